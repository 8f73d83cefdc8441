// The rollback journal of a document.
//
// One journal covers everything since the document's last durable point
// (its open, its last commit): a 64-byte header saying which file it was
// made for (device, inode, size, a hash of the header sector, all as at
// that point), then records, each a 16-byte head (kind, payload length,
// value), the payload and a check word:
// - a durable image: a block as it was at the durable point, synced to the
//   medium before the block is first overwritten;
// - a change image: a block as it was when the change under way began;
// - a commit: the store's size after a change and a hash of every block it
//   wrote.
// A record whose check word is wrong ends the journal. After a kill every
// write is there, so undoing the images after the last commit leaves each
// block as that commit left it; after a power loss some writes may be
// missing, which shows as a block unlike the commits' hashes, and then the
// durable images put back the durable point, which they always can.
#include <atomic>
#include <chrono>
#include <map>

#include "document.h"

namespace cfb::detail {

namespace {

constexpr uint8_t kJournalMagic[8] = {'C', 'F', 'B', 'J', 'R', 'N', 'L', 2};
constexpr size_t kJournalHeader = 64;
constexpr size_t kRecordHead = 16;
constexpr size_t kRecordTail = 8;  // check word and pad
enum : uint32_t { kDurableImage = 1, kChangeImage = 2, kCommit = 3 };
constexpr uint64_t kJournalLimit = uint64_t(64) << 20;

uint64_t hash64(uint64_t seed, const uint8_t* p, size_t n) {
  uint64_t h = 0xcbf29ce484222325ull ^ seed;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0x100000001b3ull;
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h ^ (h >> 32);
}

uint32_t checkWord(uint32_t salt, const uint8_t* p, size_t n) {
  return uint32_t(hash64(salt, p, n));
}

uint64_t blockHash(const uint8_t* p, size_t n) { return hash64(0x5bd1e995, p, n); }

uint32_t nextSalt() {
  static std::atomic<uint32_t> counter{uint32_t(
      std::chrono::steady_clock::now().time_since_epoch().count() * 2654435761u)};
  return counter.fetch_add(0x9E3779B9u) | 1;
}

Status readBlock(ByteStore& store, uint64_t offset, uint8_t* buf, size_t count) {
  size_t got = 0;
  Status s = store.readAt(offset, buf, count, got);
  if (s == kOk && got < count) std::memset(buf + got, 0, count - got);
  return s;
}

}  // namespace

Status Document::playJournal(ByteStore& store, ByteStore& journal, const FileId& id,
                             bool invalidate, bool& played, bool& foreign) {
  played = false;
  foreign = false;
  uint64_t size = 0;
  Status s = journal.size(size);
  if (s != kOk) return s;
  if (size < kJournalHeader) return kOk;
  uint8_t head[kJournalHeader];
  s = readBlock(journal, 0, head, sizeof head);
  if (s != kOk) return s;
  if (std::memcmp(head, kJournalMagic, sizeof kJournalMagic) != 0) return kOk;
  const uint32_t salt = LoadLE32(head + 12);
  if (LoadLE32(head + 48) != checkWord(salt, head, 48)) return kOk;
  const uint32_t block = LoadLE32(head + 8);
  if (block != 512 && block != 4096) return kOk;
  const uint64_t durableSize = LoadLE64(head + 16);
  const uint64_t headerHash = LoadLE64(head + 40);
  if (LoadLE64(head + 24) != id.dev || LoadLE64(head + 32) != id.ino) {
    foreign = true;
    return kOk;
  }
  uint64_t storeSize = 0;
  s = store.size(storeSize);
  if (s != kOk) return s;

  // Where each image's bytes lie in the journal.
  std::map<uint64_t, uint64_t> durable, inFlight;
  std::map<uint64_t, uint64_t> committed;               // block -> hash of its latest commit
  uint64_t lastSize = durableSize;
  std::vector<uint8_t> rec;
  for (uint64_t at = kJournalHeader; size - at >= kRecordHead + kRecordTail;) {
    uint8_t h[kRecordHead];
    s = readBlock(journal, at, h, sizeof h);
    if (s != kOk) return s;
    const uint32_t kind = LoadLE32(h), len = LoadLE32(h + 4);
    const uint64_t value = LoadLE64(h + 8);
    if (len > size - at - kRecordHead - kRecordTail) break;
    rec.resize(kRecordHead + len + 4);
    s = readBlock(journal, at, rec.data(), rec.size());
    if (s != kOk) return s;
    if (LoadLE32(rec.data() + kRecordHead + len) != checkWord(salt, rec.data(), kRecordHead + len))
      break;
    const uint64_t payload = at + kRecordHead;
    if (kind == kDurableImage || kind == kChangeImage) {
      if (len != block || value % block != 0 || value >= (kind == kDurableImage ? durableSize : lastSize))
        break;
      if (kind == kDurableImage) durable.emplace(value, payload);
      inFlight.emplace(value, payload);
    } else if (kind == kCommit) {
      if (len % 16 != 0 || value < lastSize) break;
      for (uint32_t i = 0; i < len; i += 16) {
        const uint64_t off = LoadLE64(rec.data() + kRecordHead + i);
        const uint64_t hash = LoadLE64(rec.data() + kRecordHead + i + 8);
        committed[off] = hash;
      }
      lastSize = value;
      inFlight.clear();
    } else {
      break;
    }
    at += kRecordHead + len + kRecordTail;
  }

  std::vector<uint8_t> cur(block), img(block);
  auto image = [&](uint64_t pos, uint8_t* out) { return readBlock(journal, pos, out, block); };
  // Is the file as the last commit left it, once the change in flight is undone?
  bool latest = lastSize <= storeSize;
  auto check = [&](uint64_t off, uint64_t expected) -> Status {
    auto f = inFlight.find(off);
    Status r = f != inFlight.end() ? image(f->second, cur.data()) : readBlock(store, off, cur.data(), block);
    if (r == kOk && blockHash(cur.data(), block) != expected) latest = false;
    return r;
  };
  for (const auto& [off, hash] : committed) {
    if (!latest) break;
    if ((s = check(off, hash)) != kOk) return s;
  }
  for (const auto& [off, pos] : durable) {
    if (!latest) break;
    if (committed.count(off)) continue;
    if ((s = image(pos, img.data())) != kOk) return s;
    if ((s = check(off, blockHash(img.data(), block))) != kOk) return s;
  }
  if (latest && !committed.count(0) && !durable.count(0)) {
    auto f = inFlight.find(0);
    s = f != inFlight.end() ? image(f->second, cur.data()) : readBlock(store, 0, cur.data(), block);
    if (s != kOk) return s;
    latest = blockHash(cur.data(), kHeaderSize) == headerHash;
  }

  if (!latest) {
    // Back to the durable point, only onto a file that can have been at it.
    // (A block unlike every state this journal knows may be one whose
    // change image a power cut took, so it does not tell another file.)
    if (storeSize < durableSize) {
      foreign = true;
      return kOk;
    }
    auto d = durable.find(0);
    s = d != durable.end() ? image(d->second, cur.data()) : readBlock(store, 0, cur.data(), block);
    if (s != kOk) return s;
    if (blockHash(cur.data(), kHeaderSize) != headerHash) {
      foreign = true;
      return kOk;
    }
  }

  for (const auto& [off, pos] : latest ? inFlight : durable) {
    if ((s = image(pos, img.data())) != kOk) return s;
    if ((s = store.writeAt(off, img.data(), block)) != kOk) return s;
  }
  s = store.setSize(latest ? lastSize : durableSize);
  if (s == kOk) s = store.flush();
  if (s != kOk) return s;
  played = !invalidate;
  if (!invalidate) return kOk;
  // Only once the document is whole again, and durably so, may the journal go.
  s = journal.setSize(0);
  if (s == kOk) s = journal.flush();
  played = s == kOk;
  return s;
}

void Document::sealJournal(std::vector<uint8_t>& j) {
  if (j.size() < kJournalHeader) return;
  const uint32_t salt = LoadLE32(j.data() + 12);
  StoreLE32(j.data() + 48, checkWord(salt, j.data(), 48));
  for (size_t at = kJournalHeader; j.size() - at >= kRecordHead + kRecordTail;) {
    const size_t len = LoadLE32(j.data() + at + 4);
    if (len > j.size() - at - kRecordHead - kRecordTail) break;
    StoreLE32(j.data() + at + kRecordHead + len, checkWord(salt, j.data() + at, kRecordHead + len));
    at += kRecordHead + len + kRecordTail;
  }
}

// What a write over block b needs first: 0 nothing, 1 a change image, 2 a
// durable image. deadNow and deadAtDurable say that the bytes written held
// nothing when the change began, or at the durable point.
int Document::recordNeeded(uint64_t b, bool deadNow, bool deadAtDurable) const {
  if (!journal_ || !inChange_ || (b << shift_) >= changeSize_) return 0;
  const bool freshSector = b > 0 && fresh_.count(uint32_t(b - 1));
  const bool freeAtDurable = b > 0 && freeAtDurable_.count(uint32_t(b - 1));
  if (!deadAtDurable && !freeAtDurable && (b << shift_) < durableSize_ && !durableJournaled_.count(b))
    return 2;
  if (journaled_.count(b)) return 0;
  // A block the journal knows must stay as a commit left it, or the next
  // playback takes it for a write lost to a power cut.
  if (tracked_.count(b)) return 1;
  return deadNow || freshSector ? 0 : 1;
}

Status Document::journalList(const std::map<uint64_t, int>& blocks) {
  if (blocks.empty()) return kOk;
  const size_t recSize = kRecordHead + sectorSize_ + kRecordTail;
  std::vector<uint8_t> buf(blocks.size() * recSize);
  bool durable = false;
  size_t at = 0;
  for (const auto& [b, need] : blocks) {
    uint8_t* rec = buf.data() + at;
    at += recSize;
    StoreLE32(rec, need == 2 ? kDurableImage : kChangeImage);
    StoreLE32(rec + 4, sectorSize_);
    StoreLE64(rec + 8, b << shift_);
    durable = durable || need == 2;
    // The block as the medium holds it, never as staged.
    uint8_t* image = rec + kRecordHead;
    auto k = known_.find(b);
    if (k != known_.end()) {
      std::memcpy(image, k->second.data(), sectorSize_);
    } else {
      size_t got = 0;
      Status s = store_->readAt(b << shift_, image, sectorSize_, got);
      if (s != kOk) return s;
      std::memset(image + got, 0, sectorSize_ - got);
    }
    StoreLE32(rec + kRecordHead + sectorSize_, checkWord(salt_, rec, kRecordHead + sectorSize_));
  }
  Status s = journal_->writeAt(journalEnd_, buf.data(), buf.size());
  // A durable image must be on the medium before its block is overwritten.
  if (s == kOk && durable) s = journal_->flush();
  if (s != kOk) return s;
  journalSynced_ = durable;
  journalEnd_ += buf.size();
  for (const auto& [b, need] : blocks) {
    journaled_.insert(b);
    tracked_.insert(b);
    if (need == 2) durableJournaled_.insert(b);
  }
  return kOk;
}

Status Document::startJournal() {
  uint64_t old = 0;
  Status s = journal_->size(old);
  if (s == kOk && old > 0) s = journal_->setSize(0);
  if (s != kOk) return s;
  salt_ = nextSalt();
  uint8_t head[kJournalHeader] = {};
  std::memcpy(head, kJournalMagic, sizeof kJournalMagic);
  StoreLE32(head + 8, sectorSize_);
  StoreLE32(head + 12, salt_);
  StoreLE64(head + 16, storeSize_);
  StoreLE64(head + 24, id_.dev);
  StoreLE64(head + 32, id_.ino);
  StoreLE64(head + 40, blockHash(headerOnDisk_, kHeaderSize));
  StoreLE32(head + 48, checkWord(salt_, head, 48));
  s = journal_->writeAt(0, head, sizeof head);
  if (s != kOk) return s;
  journalSynced_ = false;
  journalEnd_ = kJournalHeader;
  durableSize_ = storeSize_;
  durableJournaled_.clear();
  tracked_.clear();
  freeAtDurable_.clear();
  freedSinceDurable_.clear();
  freeMiniAtDurable_.clear();
  freedMiniSinceDurable_.clear();
  miniGrownSinceDurable_.clear();
  return kOk;
}

Status Document::writeCommit() {
  std::vector<uint8_t> buf(kRecordHead + 16 * changed_.size() + kRecordTail);
  StoreLE32(buf.data(), kCommit);
  StoreLE32(buf.data() + 4, uint32_t(16 * changed_.size()));
  StoreLE64(buf.data() + 8, storeSize_);
  std::vector<uint8_t> block(sectorSize_);
  size_t at = kRecordHead;
  for (uint64_t b : changed_) {
    auto k = known_.find(b);
    const uint8_t* bytes = block.data();
    if (k != known_.end()) {
      bytes = k->second.data();
    } else {
      Status s = readBlock(*store_, b << shift_, block.data(), sectorSize_);
      if (s != kOk) return s;
    }
    StoreLE64(buf.data() + at, b << shift_);
    StoreLE64(buf.data() + at + 8, blockHash(bytes, sectorSize_));
    at += 16;
  }
  StoreLE32(buf.data() + at, checkWord(salt_, buf.data(), at));
  Status s = journal_->writeAt(journalEnd_, buf.data(), buf.size());
  if (s != kOk) return s;
  journalSynced_ = false;
  journalEnd_ += buf.size();
  tracked_.insert(changed_.begin(), changed_.end());
  return kOk;
}

Status Document::beginChange() {
  if (readOnly_) return kAccessDenied;
  if (broken_ || !store_) return kWriteFault;
  // The journal is made before anything is written, so that a folder where
  // none can be made refuses the change untouched.
  if (journal_ && journalEnd_ == 0) {
    Status s = startJournal();
    if (s != kOk) return s;
  }
  forgetChange();
  inChange_ = true;
  changeSize_ = storeSize_;
  return kOk;
}

void Document::forgetChange() {
  inChange_ = false;
  pending_.clear();
  pendingBlocks_.clear();
  journaled_.clear();
  fresh_.clear();
  freedNow_.clear();
  freshMini_.clear();
  freedMiniNow_.clear();
  miniGrownNow_.clear();
  changed_.clear();
}

Status Document::endChange(Status status) {
  Status f = flush();
  if (f == kOk && journal_ && (!changed_.empty() || storeSize_ > changeSize_)) f = writeCommit();
  forgetChange();
  if (f != kOk) {
    // The file may hold part of the change: put it back as it was. The
    // model in memory is ahead of it now, so nothing more is done with it.
    broken_ = true;
    dropMiniCache();
    bool played = false, foreign = false;
    if (journal_ && journalEnd_ > 0) playJournal(*store_, *journal_, id_, true, played, foreign);
    journalEnd_ = 0;
  } else if (journal_ && journalEnd_ > kJournalLimit) {
    // A document open for long would grow its journal without end: a
    // durable point starts it anew.
    f = sync();
  }
  return status != kOk ? status : f;
}

// A durable point: the document as it is now reaches the medium, and only
// then does the journal of the one before it go.
Status Document::sync() {
  if (!store_ || broken_) return kOk;
  // Every commit record first: a journal that outlived its end could
  // otherwise take the last change for one in flight and undo it.
  if (journal_ && journalEnd_ > 0 && !journalSynced_) {
    Status s = journal_->flush();
    if (s != kOk) return s;
    journalSynced_ = true;
  }
  if (written_) {
    Status s = store_->flush();
    if (s != kOk) return s;
    written_ = false;
  }
  if (journal_ && journalEnd_ > 0) {
    Status s = journal_->setSize(0);
    if (s == kOk) s = journal_->flush();
    if (s != kOk) return s;
    journalEnd_ = 0;
  }
  return kOk;
}

}  // namespace cfb::detail
