// The rollback journal of a document: copies of the blocks a change
// overwrites, taken before it overwrites them.
//
// Layout: a 32-byte header (magic, block size, salt, the store's size when
// the change began, a check word), then records of the block's offset, its
// bytes and a check word. The header is zeroed when the change is complete;
// a record whose check word is wrong ends the journal, which is how a
// record torn by a crash (whose block was not yet overwritten) is left out.
#include <atomic>
#include <chrono>

#include "document.h"

namespace cfb::detail {

namespace {

constexpr uint8_t kJournalMagic[8] = {'C', 'F', 'B', 'J', 'R', 'N', 'L', 1};
constexpr size_t kJournalHeader = 32;
constexpr size_t kRecordExtra = 16;  // offset before the bytes, check word and pad after

// Eight bytes at a time: records are a block and a word or two long.
uint32_t checkWord(uint32_t salt, const uint8_t* p, size_t n) {
  uint64_t h = 0xcbf29ce484222325ull ^ salt;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0x100000001b3ull;
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return uint32_t(h ^ (h >> 32));
}

uint32_t nextSalt() {
  static std::atomic<uint32_t> counter{uint32_t(
      std::chrono::steady_clock::now().time_since_epoch().count() * 2654435761u)};
  return counter.fetch_add(0x9E3779B9u) | 1;
}

Status readExactly(ByteStore& store, uint64_t offset, uint8_t* buf, size_t count, bool& whole) {
  size_t got = 0;
  Status s = store.readAt(offset, buf, count, got);
  whole = s == kOk && got == count;
  return s;
}

}  // namespace

Status Document::playJournal(ByteStore& store, ByteStore& journal, bool invalidate,
                             bool& played) {
  played = false;
  uint64_t size = 0;
  Status s = journal.size(size);
  if (s != kOk) return s;
  if (size < kJournalHeader) return kOk;
  uint8_t head[kJournalHeader];
  bool whole = false;
  s = readExactly(journal, 0, head, sizeof head, whole);
  if (s != kOk) return s;
  if (!whole || std::memcmp(head, kJournalMagic, sizeof kJournalMagic) != 0) return kOk;
  const uint32_t block = get32(head + 8);
  const uint32_t salt = get32(head + 12);
  const uint64_t original = get64(head + 16);
  if (get32(head + 24) != checkWord(salt, head, 24)) return kOk;
  if (block != 512 && block != 4096) return kOk;

  std::vector<uint8_t> rec(block + kRecordExtra);
  for (uint64_t at = kJournalHeader; at + rec.size() <= size; at += rec.size()) {
    s = readExactly(journal, at, rec.data(), rec.size(), whole);
    if (s != kOk) return s;
    if (!whole || get32(rec.data() + 8 + block) != checkWord(salt, rec.data(), 8 + block)) break;
    const uint64_t offset = get64(rec.data());
    if (offset >= original) continue;
    s = store.writeAt(offset, rec.data() + 8, block);
    if (s != kOk) return s;
  }
  s = store.setSize(original);
  if (s == kOk) s = store.flush();
  if (s != kOk) return s;
  played = !invalidate;
  if (!invalidate) return kOk;
  // Only once the document is whole again may the journal stop counting.
  static const uint8_t kZero[kJournalHeader] = {};
  s = journal.writeAt(0, kZero, sizeof kZero);
  if (s == kOk) s = journal.flush();
  played = s == kOk;
  return s;
}

bool Document::needsJournal(uint64_t block) const {
  if (!journal_ || !inChange_) return false;
  if ((block << shift_) >= changeSize_) return false;
  if (block > 0 && fresh_.count(uint32_t(block - 1))) return false;
  return !journaled_.count(block);
}

Status Document::journalBlocks(uint64_t first, uint64_t last) {
  std::vector<uint64_t> blocks;
  for (uint64_t b = first; b <= last; ++b)
    if (needsJournal(b)) blocks.push_back(b);
  return journalList(blocks);
}

Status Document::journalList(const std::vector<uint64_t>& blocks) {
  if (blocks.empty() && journalEnd_ != 0) return kOk;
  const size_t recSize = sectorSize_ + kRecordExtra;
  std::vector<uint8_t> buf;
  buf.reserve((journalEnd_ == 0 ? kJournalHeader : 0) + blocks.size() * recSize);
  if (journalEnd_ == 0) {
    salt_ = nextSalt();
    buf.resize(kJournalHeader);
    std::memcpy(buf.data(), kJournalMagic, sizeof kJournalMagic);
    put32(buf.data() + 8, sectorSize_);
    put32(buf.data() + 12, salt_);
    put64(buf.data() + 16, changeSize_);
    put32(buf.data() + 24, checkWord(salt_, buf.data(), 24));
  }
  for (uint64_t b : blocks) {
    const size_t at = buf.size();
    buf.resize(at + recSize);
    uint8_t* rec = buf.data() + at;
    put64(rec, b << shift_);
    // The block as the medium holds it, never as staged.
    uint8_t* image = rec + 8;
    auto k = known_.find(b);
    if (k != known_.end()) {
      std::memcpy(image, k->second.data(), sectorSize_);
    } else {
      size_t got = 0;
      Status s = store_->readAt(b << shift_, image, sectorSize_, got);
      if (s != kOk) return s;
      std::memset(image + got, 0, sectorSize_ - got);
    }
    put32(rec + 8 + sectorSize_, checkWord(salt_, rec, 8 + sectorSize_));
  }
  Status s = journal_->writeAt(journalEnd_, buf.data(), buf.size());
  if (s != kOk) return s;
  journalEnd_ += buf.size();
  written_ = true;
  journaled_.insert(blocks.begin(), blocks.end());
  return kOk;
}

Status Document::beginChange() {
  if (readOnly_) return kAccessDenied;
  if (broken_ || !store_) return kWriteFault;
  inChange_ = true;
  changeSize_ = storeSize_;
  journalEnd_ = 0;
  wroteDirect_ = false;
  journaled_.clear();
  fresh_.clear();
  freedNow_.clear();
  freshMini_.clear();
  freedMiniNow_.clear();
  return kOk;
}

Status Document::endChange(Status status) {
  Status f = flush();
  if (f == kOk && journalEnd_ > 0) {
    static const uint8_t kZero[kJournalHeader] = {};
    f = journal_->writeAt(0, kZero, sizeof kZero);
  }
  inChange_ = false;
  pending_.clear();
  pendingBlocks_.clear();
  freshMini_.clear();
  freedMiniNow_.clear();
  journaled_.clear();
  fresh_.clear();
  freedNow_.clear();
  if (f != kOk) {
    // The file may hold part of the change: put it back as it was. The
    // model in memory is ahead of it now, so nothing more is done with it.
    broken_ = true;
    bool played = false;
    if (journal_ && journalEnd_ > 0) playJournal(*store_, *journal_, true, played);
  }
  return status != kOk ? status : f;
}

Status Document::sync() {
  if (!store_ || !written_) return kOk;
  Status s = store_->flush();
  if (s == kOk && journal_) s = journal_->flush();
  if (s == kOk) written_ = false;
  return s;
}

}  // namespace cfb::detail
