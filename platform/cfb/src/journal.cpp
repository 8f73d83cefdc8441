// The journal of a document.
//
// One journal covers everything since the document's last durable point
// (its open, its last commit): a 64-byte header saying which file it was
// made for (device, inode, size, a hash of the header sector, all as at
// that point), then one record per change, each a 16-byte head (kind,
// payload length, the store's size after the change), the payload and a
// check word. A record's entries say what the change wrote: the runs of
// bytes it altered, each at its offset, or the hash of a whole block it
// wrote to the file itself. A record whose check word is wrong ends the
// journal.
// Played back, the records are written onto the file in order, up to the
// last one whose blocks written to the file hold what their hashes say (a
// power loss may have taken them, and then the changes from there on are
// lost together). The file holds the durable state, or part of a later one
// that the records rebuild, so the playback can be repeated.
// An older kind of journal held images of blocks as they were before the
// changes (durable images, change images, commits with block hashes); one
// left by a crash is undone as it always was.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <map>
#include <unordered_map>

#include "document.h"

namespace cfb::detail {

namespace {

constexpr uint8_t kJournalMagic[7] = {'C', 'F', 'B', 'J', 'R', 'N', 'L'};
constexpr uint8_t kUndoVersion = 2;
constexpr uint8_t kRedoVersion = 4;
constexpr size_t kJournalHeader = 64;
constexpr size_t kRecordHead = 16;
constexpr size_t kRecordTail = 8;  // check word and pad
enum : uint32_t { kDurableImage = 1, kChangeImage = 2, kCommit = 3, kRedo = 4 };
// An entry: one word (offset in bits 0-47, length in 48-60, bit 63 set for
// a block's hash), then the bytes or the hash.
constexpr size_t kEntryHead = 8;
constexpr uint32_t kBytes = 0, kBlockHash = 1;
constexpr uint64_t kOffsetBits = (uint64_t(1) << 48) - 1;

uint64_t entryWord(uint64_t offset, size_t length, uint32_t flags) {
  return offset | uint64_t(length) << 48 | uint64_t(flags) << 63;
}
// A journal or the blocks held for it past this make a durable point.
constexpr uint64_t kJournalLimit = uint64_t(64) << 20;

uint64_t hash64(uint64_t seed, const uint8_t* p, size_t n) {
  uint64_t h = 0xcbf29ce484222325ull ^ seed;
  size_t i = 0;
  auto step = [&](size_t at) {
    uint64_t w;
    std::memcpy(&w, p + at, 8);
    h = (h ^ w) * 0x100000001b3ull;
    h ^= h >> 29;
  };
  // Four words a turn: the loop's own count and test once for them.
  for (; i + 32 <= n; i += 32) {
    step(i);
    step(i + 8);
    step(i + 16);
    step(i + 24);
  }
  for (; i + 8 <= n; i += 8) step(i);
  for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h ^ (h >> 32);
}

uint32_t checkWord(uint32_t salt, const uint8_t* p, size_t n) {
  return uint32_t(hash64(salt, p, n));
}

uint64_t blockHash(const uint8_t* p, size_t n) { return hash64(0x5bd1e995, p, n); }

uint32_t nextSalt() {
  static std::atomic<uint32_t> counter{uint32_t(
      uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) * 2654435761u)};
  return counter.fetch_add(0x9E3779B9u) | 1;
}

Status readBlock(ByteStore& store, uint64_t offset, uint8_t* buf, size_t count) {
  size_t got = 0;
  Status s = store.readAt(offset, buf, count, got);
  if (s == kOk && got < count) std::memset(buf + got, 0, count - got);
  return s;
}

// Only once the document is whole again, and durably so, may the journal go.
Status finishPlayback(ByteStore& store, ByteStore& journal, uint64_t size, bool invalidate,
                      bool& played) {
  Status s = store.setSize(size);
  if (s == kOk) s = store.flush();
  if (s != kOk) return s;
  played = !invalidate;
  if (!invalidate) return kOk;
  s = journal.setSize(0);
  if (s == kOk) s = journal.flush();
  played = s == kOk;
  return s;
}

struct JournalHead {
  uint32_t salt, block;
  uint64_t durableSize, headerHash;
};

Status playUndo(ByteStore& store, ByteStore& journal, uint64_t size, const JournalHead& jh,
                uint64_t storeSize, bool invalidate, bool& played, bool& foreign) {
  const uint32_t salt = jh.salt, block = jh.block;
  const uint64_t durableSize = jh.durableSize, headerHash = jh.headerHash;
  Status s;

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
  return finishPlayback(store, journal, latest ? lastSize : durableSize, invalidate, played);
}

Status playRedo(ByteStore& store, ByteStore& journal, uint64_t size, const JournalHead& jh,
                uint64_t storeSize, bool invalidate, bool& played, bool& foreign) {
  const uint32_t block = jh.block;
  std::vector<uint8_t> all(static_cast<size_t>(size));
  Status s = readBlock(journal, 0, all.data(), all.size());
  if (s != kOk) return s;
  struct Entry {
    uint64_t off;
    uint32_t len, flags;
    size_t at;  // its bytes or hash in `all`
  };
  std::vector<Entry> entries;
  std::vector<size_t> recordEnd{0};       // entries before record i
  std::vector<uint64_t> recordSize{jh.durableSize};
  std::vector<uint64_t> headers{jh.headerHash};
  uint64_t reach = std::max(storeSize, jh.durableSize);  // what a record may claim
  for (size_t at = kJournalHeader; all.size() - at >= kRecordHead + kRecordTail;) {
    const uint8_t* h = all.data() + at;
    const uint32_t kind = LoadLE32(h), len = LoadLE32(h + 4);
    const uint64_t value = LoadLE64(h + 8);
    if (kind != kRedo || len > all.size() - at - kRecordHead - kRecordTail) break;
    if (LoadLE32(h + kRecordHead + len) != checkWord(jh.salt, h, kRecordHead + len)) break;
    bool sound = value >= recordSize.back();
    const size_t first = entries.size();
    uint64_t recReach = reach;
    for (size_t p = 0; sound && p < len;) {
      if (len - p < kEntryHead) {
        sound = false;
        break;
      }
      const uint8_t* e = h + kRecordHead + p;
      const uint64_t w = LoadLE64(e);
      const uint32_t top = uint32_t(w >> 61);  // bits 61 and 62 are never set
      Entry en{w & kOffsetBits, uint32_t(w >> 48 & 0x1FFF), top == 0 ? kBytes : top == 4 ? kBlockHash : 2,
               size_t(at + kRecordHead + p + kEntryHead)};
      const size_t body = en.flags == kBlockHash ? 8 : en.len;
      sound = (en.flags == kBytes || (en.flags == kBlockHash && en.len == block && en.off % block == 0)) &&
              en.len > 0 && len - p - kEntryHead >= body && en.off <= value && en.len <= value - en.off &&
              (en.off >= kHeaderSize || (en.off == 0 && en.len == block && en.flags == kBytes));
      if (!sound) break;
      if (en.flags == kBytes) recReach = std::max(recReach, en.off + en.len);
      entries.push_back(en);
      p += kEntryHead + body;
    }
    // Growth only as far as the journal's bytes (or the file) reach.
    sound = sound && value <= (recReach + block - 1) / block * block;
    if (!sound) {
      entries.resize(first);
      break;
    }
    reach = recReach;
    for (size_t i = first; i < entries.size(); ++i)
      if (entries[i].off == 0) headers.push_back(blockHash(all.data() + entries[i].at, kHeaderSize));
    recordEnd.push_back(entries.size());
    recordSize.push_back(value);
    at += kRecordHead + len + kRecordTail;
  }
  const size_t n = recordSize.size() - 1;

  // Made for this file as it was at the durable point or at a state since.
  std::vector<uint8_t> cur(block);
  if ((s = readBlock(store, 0, cur.data(), block)) != kOk) return s;
  if (storeSize < jh.durableSize ||
      std::find(headers.begin(), headers.end(), blockHash(cur.data(), kHeaderSize)) == headers.end()) {
    foreign = true;
    return kOk;
  }

  // A block written to the file by record r must hold its hash from r on,
  // until a later record writes it again; where it does not, the state
  // ends before r.
  std::vector<int> bad(n + 2, 0);
  std::vector<std::pair<size_t, size_t>> spans;  // entry, its record
  size_t r = 1;
  std::vector<size_t> until(entries.size(), n + 1);
  std::unordered_map<uint64_t, size_t> pendingDirect;  // block -> entry index
  for (size_t i = 0; i < entries.size(); ++i) {
    while (recordEnd[r] <= i) ++r;
    const Entry& e = entries[i];
    const uint64_t b0 = e.off / block, b1 = (e.off + e.len - 1) / block;
    for (uint64_t b = b0; b <= b1; ++b) {
      auto p = pendingDirect.find(b);
      if (p == pendingDirect.end()) continue;
      until[p->second] = r;
      pendingDirect.erase(p);
    }
    if (e.flags == kBlockHash) pendingDirect[b0] = i;
    spans.emplace_back(i, r);
  }
  // A block rewritten by a later record may hold instead what a record
  // from there on left in it: a durable point under way wrote it.
  std::unordered_map<uint64_t, std::vector<size_t>> byBlock;  // bytes entries
  std::vector<uint8_t> img(block);
  auto holdsLater = [&](uint64_t off, size_t from) {
    if (byBlock.empty())
      for (size_t x = 0; x < entries.size(); ++x)
        if (entries[x].flags == kBytes)
          for (uint64_t b = entries[x].off / block; b <= (entries[x].off + entries[x].len - 1) / block; ++b)
            byBlock[b].push_back(x);
    std::fill(img.begin(), img.end(), 0);
    const auto f = byBlock.find(off / block);
    if (f == byBlock.end()) return false;
    // After any of them: a playback cut by a kill stops between two
    // entries, of one record as well.
    for (size_t x : f->second) {
      const size_t r = size_t(std::upper_bound(recordEnd.begin(), recordEnd.end(), x) - recordEnd.begin());
      if (r < from) continue;
      const Entry& w = entries[x];
      const uint64_t lo = std::max(w.off, off), hi = std::min(w.off + w.len, off + block);
      std::memcpy(img.data() + (lo - off), all.data() + w.at + (lo - w.off), size_t(hi - lo));
      if (std::memcmp(img.data(), cur.data(), block) == 0) return true;
    }
    return false;
  };
  for (const auto& [i, rec] : spans) {
    const Entry& e = entries[i];
    if (e.flags != kBlockHash || until[i] <= rec) continue;
    bool holds = e.off + block <= storeSize;
    if (holds) {
      if ((s = readBlock(store, e.off, cur.data(), block)) != kOk) return s;
      holds = blockHash(cur.data(), block) == LoadLE64(all.data() + e.at) ||
              (until[i] <= n && holdsLater(e.off, until[i]));
    }
    if (!holds) {
      ++bad[rec];
      --bad[until[i]];
    }
  }
  size_t last = 0;
  for (size_t p = 1, depth = 0; p <= n; ++p) {
    depth += size_t(bad[p]);
    if (depth == 0) last = p;
    else break;
  }

  // A kill may have left the records and the blocks written to the file
  // unsynced: they reach the medium before the file takes a byte of the
  // records, as at a durable point, or a power loss could keep those bytes
  // without what the playback found them on.
  if (invalidate && recordEnd[last] > 0 &&
      ((s = store.flush()) != kOk || (s = journal.flush()) != kOk))
    return s;
  for (size_t i = 0; i < recordEnd[last]; ++i) {
    const Entry& e = entries[i];
    if (e.flags == kBytes && (s = store.writeAt(e.off, all.data() + e.at, e.len)) != kOk) return s;
  }
  return finishPlayback(store, journal, recordSize[last], invalidate, played);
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
  const uint8_t version = head[sizeof kJournalMagic];
  if (version != kUndoVersion && version != kRedoVersion) return kOk;
  JournalHead jh;
  jh.salt = LoadLE32(head + 12);
  if (LoadLE32(head + 48) != checkWord(jh.salt, head, 48)) return kOk;
  jh.block = LoadLE32(head + 8);
  if (jh.block != 512 && jh.block != 4096) return kOk;
  jh.durableSize = LoadLE64(head + 16);
  jh.headerHash = LoadLE64(head + 40);
  if (LoadLE64(head + 24) != id.dev || LoadLE64(head + 32) != id.ino) {
    foreign = true;
    return kOk;
  }
  uint64_t storeSize = 0;
  s = store.size(storeSize);
  if (s != kOk) return s;
  return version == kUndoVersion
             ? playUndo(store, journal, size, jh, storeSize, invalidate, played, foreign)
             : playRedo(store, journal, size, jh, storeSize, invalidate, played, foreign);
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

Status Document::startJournal() {
  uint64_t old = 0;
  Status s = journal_->size(old);
  if (s == kOk && old > 0) s = journal_->setSize(0);
  if (s != kOk) return s;
  salt_ = nextSalt();
  uint8_t head[kJournalHeader] = {};
  std::memcpy(head, kJournalMagic, sizeof kJournalMagic);
  head[sizeof kJournalMagic] = kRedoVersion;
  StoreLE32(head + 8, sectorSize_);
  StoreLE32(head + 12, salt_);
  StoreLE64(head + 16, storeSize_);
  StoreLE64(head + 24, id_.dev);
  StoreLE64(head + 32, id_.ino);
  StoreLE64(head + 40, blockHash(headerOnDisk_, kHeaderSize));
  StoreLE32(head + 48, checkWord(salt_, head, 48));
  s = journal_->writeAt(0, head, sizeof head);
  if (s != kOk) return s;
  journalEnd_ = kJournalHeader;
  fileSize_ = storeSize_;
  freeAtDurable_.clear();
  freedSinceDurable_.clear();
  held_.clear();
  held_.setBlockSize(sectorSize_);
  direct_.clear();
  return kOk;
}

uint32_t HeldBlocks::add(uint64_t block, uint32_t born) {
  const uint64_t p = block >> kPageShift;
  if (p >= pages_.size()) pages_.resize(size_t(p) + 1);
  if (!pages_[p]) pages_[p] = std::make_unique<uint32_t[]>(kPage);
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = uint32_t(infos_.size());
    if ((slot & (kChunk - 1)) == 0)
      chunks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(size_t(kChunk) * blockSize_));
    infos_.emplace_back();
  }
  pages_[p][block & (kPage - 1)] = slot + 1;
  infos_[slot] = {block, born, false, true};
  ++count_;
  ++pending_;
  return slot;
}

void HeldBlocks::erase(uint64_t block) {
  const uint32_t slot = find(block);
  if (slot == kNone) return;
  pages_[block >> kPageShift][block & (kPage - 1)] = 0;
  if (!infos_[slot].inFile) --pending_;
  infos_[slot] = {};
  free_.push_back(slot);
  --count_;
}

void HeldBlocks::clear() {
  pages_.clear();
  chunks_.clear();
  infos_.clear();
  free_.clear();
  count_ = pending_ = 0;
}

bool Document::mayWriteDirect(uint64_t b) const {
  // Free at the durable point and when the change began, never written
  // since: no state a playback can stop at holds anything there.
  return b > 0 && fresh_.count(uint32_t(b - 1)) && freeAtDurable_.count(uint32_t(b - 1)) &&
         !held_.contains(b) && !direct_.count(b);
}

namespace {

// The runs of bytes where `was` and `now` differ, each as [lo, hi); runs
// closer than an entry's head go together, so a run ends where the next
// entry's head of bytes past it holds no difference.
template <typename F>
void forEachChange(const uint8_t* was, const uint8_t* now, size_t n, F&& run) {
  // The differences of bytes [at, at + 8) as a word; those at n or past it
  // count as equal.
  auto diffAt = [&](size_t at) -> uint64_t {
    if (n - at >= 8) return LoadLE64(was + at) ^ LoadLE64(now + at);
    if (n >= 8) return (LoadLE64(was + n - 8) ^ LoadLE64(now + n - 8)) >> (8 * (8 - (n - at)));
    uint64_t d = 0;
    for (size_t k = at; k < n; ++k) d |= uint64_t(was[k] ^ now[k]) << (8 * (k - at));
    return d;
  };
  static_assert(kEntryHead == 8);
  for (size_t i = 0; i < n;) {
    // Equal bytes are passed four words at a time.
    while (n - i >= 32) {
      uint64_t any = 0;
      for (size_t k = 0; k < 32; k += 8) any |= LoadLE64(was + i + k) ^ LoadLE64(now + i + k);
      if (any != 0) break;
      i += 32;
    }
    // Whole words first, then what is left as diffAt takes it.
    uint64_t d = 0;
    while (n - i >= 8 && (d = LoadLE64(was + i) ^ LoadLE64(now + i)) == 0) i += 8;
    if (d == 0) {
      if (i >= n || (d = diffAt(i)) == 0) return;
    }
    const size_t lo = i + size_t(std::countr_zero(d) >> 3);
    size_t hi = i + 8 - size_t(std::countl_zero(d) >> 3);
    while (n - hi >= 8 && (d = LoadLE64(was + hi) ^ LoadLE64(now + hi)) != 0)
      hi += 8 - size_t(std::countl_zero(d) >> 3);
    if (d != 0)
      while (hi < n && (d = diffAt(hi)) != 0) hi += 8 - size_t(std::countl_zero(d) >> 3);
    run(lo, hi);
    i = hi + 8;
  }
}

}  // namespace

void Document::logWrite(uint64_t b, size_t within, const uint8_t* buf, size_t count) {
  uint32_t slot = held_.find(b);
  // The header and a block the file holds from an earlier change of this
  // journal go whole, so that the playback knows the header and needs no
  // longer the hash of what the file held.
  bool whole = b == 0;
  uint8_t* img;
  if (slot == HeldBlocks::kNone) {
    slot = held_.add(b, change_);
    img = held_.image(slot);
    // Past the file's end a block holds zeros, as the playback finds it.
    size_t got = 0;
    if ((b << shift_) < fileSize_ && store_->readAt(b << shift_, img, sectorSize_, got) != kOk)
      got = 0;
    std::memset(img + got, 0, sectorSize_ - got);
    whole = whole || direct_.count(b);
    undo_.push_back({b, kNotHeld, 0, 0});
  } else {
    img = held_.image(slot);
    if (held_.info(slot).born != change_) {
      // Only the bytes this write covers need keeping for a rollback.
      undo_.push_back({b, undoBytes_.size(), uint32_t(within), uint32_t(count)});
      std::memcpy(undoBytes_.append(count), img + within, count);
    }
  }
  held_.setInFile(slot, false);
  auto entry = [&](uint64_t at, const uint8_t* bytes, size_t n) {
    uint8_t* e = record_.append(kEntryHead + n);
    StoreLE64(e, entryWord(at, n, kBytes));
    std::memcpy(e + kEntryHead, bytes, n);
  };
  if (whole) {
    std::memcpy(img + within, buf, count);
    entry(b << shift_, img, sectorSize_);
    return;
  }
  forEachChange(img + within, buf, count, [&](size_t lo, size_t hi) {
    entry((b << shift_) + within + lo, buf + lo, hi - lo);
  });
  std::memcpy(img + within, buf, count);
}

namespace {

// The runs here are mostly a few bytes long: those take a word or two.
inline void copyBytes(uint8_t* to, const uint8_t* from, size_t n) {
  if (n >= 8 && n <= 16) {
    uint64_t x, y;
    std::memcpy(&x, from, 8);
    std::memcpy(&y, from + n - 8, 8);
    std::memcpy(to, &x, 8);
    std::memcpy(to + n - 8, &y, 8);
  } else if (n >= 4 && n < 8) {
    uint32_t x, y;
    std::memcpy(&x, from, 4);
    std::memcpy(&y, from + n - 4, 4);
    std::memcpy(to, &x, 4);
    std::memcpy(to + n - 4, &y, 4);
  } else if (n < 4) {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, n);
  }
}

}  // namespace

void Document::logHeld(uint64_t b, uint32_t slot, const uint8_t* buf, const Run* runs, size_t n) {
  uint8_t* img = held_.image(slot);
  const bool born = held_.info(slot).born == change_;
  held_.setInFile(slot, false);
  for (size_t r = 0; r < n; ++r) {
    const uint32_t within = runs[r].lo, count = runs[r].hi - runs[r].lo;
    const uint8_t* was = img + within;
    const uint8_t* now = buf + within;
    if (count <= 32) {
      // A short run goes as one entry from its first differing byte to its
      // last, and only those are kept for a rollback.
      size_t first = count, end = 0;
      if (count >= 8 && count <= 16) {
        // Two words, overlapping, cover it.
        const uint64_t d0 = LoadLE64(was) ^ LoadLE64(now);
        const uint64_t d1 = LoadLE64(was + count - 8) ^ LoadLE64(now + count - 8);
        if ((d0 | d1) == 0) continue;
        first = d0 != 0 ? size_t(std::countr_zero(d0) >> 3) : count - 8 + size_t(std::countr_zero(d1) >> 3);
        end = d1 != 0 ? count - size_t(std::countl_zero(d1) >> 3) : 8 - size_t(std::countl_zero(d0) >> 3);
      } else if (count >= 8) {
        for (size_t at = 0; at < count; at += 8) {
          uint64_t d = count - at >= 8 ? LoadLE64(was + at) ^ LoadLE64(now + at)
                                       : (LoadLE64(was + count - 8) ^ LoadLE64(now + count - 8)) >> (8 * (8 - (count - at)));
          if (d == 0) continue;
          if (first == count) first = at + size_t(std::countr_zero(d) >> 3);
          end = at + 8 - size_t(std::countl_zero(d) >> 3);
        }
      } else {
        for (size_t at = 0; at < count; ++at)
          if (was[at] != now[at]) {
            if (first == count) first = at;
            end = at + 1;
          }
      }
      if (first == count) continue;
      const size_t len = end - first;
      if (!born) {
        undo_.push_back({b, undoBytes_.size(), uint32_t(within + first), uint32_t(len)});
        copyBytes(undoBytes_.append(len), was + first, len);
      }
      uint8_t* e = record_.append(kEntryHead + len);
      StoreLE64(e, entryWord((b << shift_) + within + first, len, kBytes));
      copyBytes(e + kEntryHead, now + first, len);
      copyBytes(img + within + first, now + first, len);
      continue;
    }
    if (!born) {
      undo_.push_back({b, undoBytes_.size(), within, count});
      copyBytes(undoBytes_.append(count), img + within, count);
    }
    forEachChange(img + within, buf + within, count, [&](size_t lo, size_t hi) {
      uint8_t* e = record_.append(kEntryHead + (hi - lo));
      StoreLE64(e, entryWord((b << shift_) + within + lo, hi - lo, kBytes));
      copyBytes(e + kEntryHead, buf + within + lo, hi - lo);
    });
    copyBytes(img + within, buf + within, count);
  }
}

Status Document::writeRaw(uint64_t offset, const void* data, size_t count) {
  const auto* buf = static_cast<const uint8_t*>(data);
  if (!(journal_ && inChange_)) return writeDirect(offset, buf, count);
  constexpr size_t kDirectRun = 16u << 10;
  const uint64_t end = offset + count;
  for (uint64_t at = offset; at < end;) {
    const uint64_t b = at >> shift_;
    uint64_t run = at;
    if (count >= kDirectRun)
      while ((run & (sectorSize_ - 1)) == 0 && end - run >= sectorSize_ && mayWriteDirect(run >> shift_))
        run += sectorSize_;
    if (run > at) {
      // Marked first: a write that fails may have left part of its bytes.
      for (uint64_t x = at; x < run; x += sectorSize_) direct_.insert(x >> shift_);
      fileSize_ = std::max(fileSize_, run);
      Status s = writeDirect(at, buf + (at - offset), size_t(run - at));
      if (s != kOk) return s;
      for (uint64_t x = at; x < run; x += sectorSize_) {
        directNow_.push_back(x >> shift_);
        uint8_t* e = record_.append(kEntryHead + 8);
        StoreLE64(e, entryWord(x, sectorSize_, kBlockHash));
        StoreLE64(e + kEntryHead, blockHash(buf + (x - offset), sectorSize_));
      }
      at = run;
      continue;
    }
    const uint64_t blockEnd = std::min((b + 1) << shift_, end);
    logWrite(b, size_t(at - (b << shift_)), buf + (at - offset), size_t(blockEnd - at));
    at = blockEnd;
  }
  storeSize_ = std::max(storeSize_, ((end - 1) >> shift_ << shift_) + sectorSize_);
  return kOk;
}

Status Document::writeRecord() {
  ByteBuffer& buf = record_;
  // The head's place is kept at the front from the change's start.
  if (buf.size() < kRecordHead) {
    buf.truncate(0);
    buf.append(kRecordHead);
  }
  const size_t len = buf.size() - kRecordHead;
  StoreLE32(buf.data(), kRedo);
  StoreLE32(buf.data() + 4, uint32_t(len));
  StoreLE64(buf.data() + 8, storeSize_);
  uint8_t* tail = buf.append(kRecordTail);
  StoreLE32(tail, checkWord(salt_, buf.data(), kRecordHead + len));
  std::memset(tail + 4, 0, kRecordTail - 4);
  Status s = journal_->writeAt(journalEnd_, buf.data(), buf.size());
  if (s != kOk) return s;
  journalEnd_ += buf.size();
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
  fresh_.clear();
  freedNow_.clear();
  record_.truncate(0);
  record_.append(kRecordHead);
  undo_.clear();
  undoBytes_.truncate(0);
  ++change_;
  directNow_.clear();
}

// The blocks go back as they were and the model is read again from them;
// the record, if any of it was written, is cut off.
void Document::rollback() {
  // Latest first, so that each byte ends as it was before the earliest.
  for (auto u = undo_.rbegin(); u != undo_.rend(); ++u) {
    if (u->at == kNotHeld)
      held_.erase(u->block);
    else
      std::memcpy(held_.image(held_.find(u->block)) + u->within, undoBytes_.data() + u->at, u->count);
  }
  // Blocks it wrote to the file stay marked: the file holds its bytes there,
  // which a power loss may take, so a later change writes them whole.
  storeSize_ = changeSize_;
  journal_->setSize(journalEnd_);
  forgetChange();
  dropMiniCache();
  std::vector<uint32_t> open;
  for (uint32_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].open) open.push_back(i);
  if (parse() != kOk) {
    broken_ = true;
    return;
  }
  for (uint32_t i : open)
    if (i < entries_.size()) entries_[i].open = true;
}

Status Document::endChange(Status status) {
  const bool touched = !undo_.empty() || !directNow_.empty() || !dirtyFat_.empty() ||
                       !dirtyMiniFat_.empty() || !dirtyEntries_.empty() || dirtyDifat_ ||
                       storeSize_ != changeSize_;
  Status f = kOk;
  if (!journal_) {
    f = flush();
    forgetChange();
    if (f != kOk) {
      broken_ = true;
      dropMiniCache();
    }
    return status != kOk ? status : f;
  }
  if (status == kOk) {
    f = flush();
    if (f == kOk && record_.size() > kRecordHead) f = writeRecord();
    else if (f == kOk && storeSize_ != changeSize_) f = writeRecord();
  }
  if (status != kOk || f != kOk) {
    // Nothing of a change that failed stays, in the file or in memory.
    if (touched || f != kOk) rollback();
    forgetChange();
    return status != kOk ? status : f;
  }
  forgetChange();
  // A document open for long would grow its journal without end: a
  // durable point starts it anew. The change stands whether or not it can
  // be made now; the next change tries again.
  if (journalEnd_ > kJournalLimit || uint64_t(held_.size()) * sectorSize_ > kJournalLimit) (void)sync();
  return kOk;
}

Status Document::writeHeld() {
  std::vector<std::pair<uint64_t, uint32_t>> blocks;
  blocks.reserve(held_.size());
  held_.forEachPending([&](uint64_t b, uint32_t slot) { blocks.emplace_back(b, slot); });
  std::vector<uint8_t> run;
  for (size_t i = 0; i < blocks.size();) {
    size_t j = i + 1;
    while (j < blocks.size() && blocks[j].first == blocks[j - 1].first + 1 && j - i < 256) ++j;
    run.resize((j - i) << shift_);
    for (size_t k = i; k < j; ++k)
      std::memcpy(run.data() + ((k - i) << shift_), held_.image(blocks[k].second), sectorSize_);
    Status s = store_->writeAt(blocks[i].first << shift_, run.data(), run.size());
    if (s != kOk) return s;
    for (size_t k = i; k < j; ++k) held_.setInFile(blocks[k].second, true);
    i = j;
  }
  return kOk;
}

// A durable point: the journal reaches the medium, then the blocks held
// for it the file, then the file the medium, and only then may the journal
// go. Blocks written to the file at once go first, so that no record can
// rely on one a power loss may take once the file holds later blocks.
Status Document::sync() {
  if (!store_ || broken_) return kOk;
  if (journal_ && journalEnd_ > 0) {
    Status s = writeBack();
    if (s != kOk) return s;
    if ((s = store_->flush()) != kOk) return s;
    held_.clear();
    direct_.clear();
    fileSize_ = storeSize_;
    // A journal that stays is played onto what it already made; the next
    // change removes it before it starts its own.
    journalEnd_ = 0;
    s = journal_->setSize(0);
    return s == kOk ? journal_->flush() : s;
  }
  if (written_) {
    Status s = store_->flush();
    if (s != kOk) return s;
    written_ = false;
  }
  return kOk;
}

// As the first steps of a durable point, in the same order; the file is
// not synced and the journal stays, so that a power loss that takes some
// of these writes finds every record to redo them. Nothing is done when
// the file holds everything already.
Status Document::writeBack() {
  if (!store_ || broken_ || !journal_ || journalEnd_ == 0) return kOk;
  const bool pending = held_.anyPending();
  uint64_t size = 0;
  Status s = store_->size(size);
  if (s != kOk) return s;
  if (!pending && !written_ && size == storeSize_) return kOk;
  if (written_ && (s = store_->flush()) != kOk) return s;
  written_ = false;
  if ((s = journal_->flush()) != kOk) return s;
  if ((s = writeHeld()) != kOk) return s;
  return size != storeSize_ ? store_->setSize(storeSize_) : kOk;
}

}  // namespace cfb::detail
