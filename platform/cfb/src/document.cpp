/*
 * Keeps a compound file as an in-memory model of sector tables, chains and directory entries, and
 * brings the store into step with it. load checks the header and hands over to parse, which builds
 * the tables, verifies the sibling trees and marks colliding streams; create lays out a minimal
 * document instead. Stream transfers turn a chain into runs of adjacent sectors, while allocation
 * and directory edits change the model and mark what they touched. flush then writes the marked
 * tables and entries, the header last. Allocating an entry can grow entries_, so no reference into
 * it may be held across that.
 */
#include "document.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <new>
#include <span>

namespace cfb::detail {

namespace {

// Given to walkChain in place of a sector count, this means the chain runs to its end mark. All
// ones is far above what a table can hold, so it cannot be mistaken for a real count.
constexpr uint64_t kUntilEnd = ~uint64_t(0);
// A mini stream longer than 64 MiB is not cached at all; transferChain then reads its mini sectors
// straight from the file.
constexpr uint64_t kMiniCacheLimit = uint64_t(64) << 20;
constexpr size_t kMiniCacheRun = 256;          // sectors
// With 512-byte sectors one read covers up to 512 sectors, with 4096-byte sectors up to 64, gaps
// between wanted sectors included.
constexpr uint64_t kReadSpan = 256u << 10;     // bytes one read may cover
constexpr size_t kLoadBatch = 256;             // sectors

// Rounds up without forming a + b - 1, which could overflow for a size taken from a damaged file.
// 1000 bytes in 512-byte sectors give 1 + 1 = 2, 1024 give 2, and 0 gives 0.
uint64_t ceilDiv(uint64_t a, uint64_t b) { return a / b + (a % b != 0); }

// compareNames, the names of one length that part below 'a' decided here.
inline int orderOf(const std::u16string& a, const std::u16string& b) {
  const size_t n = a.size();
  // Length decides before any letter does, so "b" sorts ahead of "aa".
  if (n != b.size()) return n < b.size() ? -1 : 1;
  const char16_t* p = a.data();
  const char16_t* q = b.data();
  size_t i = 0;
  for (; n - i >= 4; i += 4) {
    uint64_t x, y;
    std::memcpy(&x, p + i, 8);
    std::memcpy(&y, q + i, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little) {
        // On a little-endian machine the lowest differing bit lies in the first differing
        // character. If the third of the four differs, that bit is one of 32 to 47, and the shift
        // by 4 gives index 2.
        i += size_t(std::countr_zero(x ^ y) >> 4);
        goto differ;
      }
      // With the other byte order the bit trick does not hold, so the loop below finds the
      // character within this group of four.
      break;
    }
  }
  while (i < n && p[i] == q[i]) ++i;
  if (i == n) return 0;
differ:
  // The OR is at least as large as either character, so a result below 'a' proves that both are.
  // Everything before them is equal, which lets this one pair settle the order; 'B' against '_'
  // ends here, while 'b' against 'C' goes on to compareNames.
  if ((p[i] | q[i]) < u'a') return p[i] < q[i] ? -1 : 1;
  return compareNames(a, b);
}

// Walks a chain of at most 16 sectors into o, checking it against itself:
// how many sectors were found good (count when all were).
size_t walkFew(const uint32_t* table, uint32_t limit, uint32_t s, size_t count, uint32_t* o) {
  for (size_t i = 0; i < count; ++i) {
    // The bound is tested before the table is read at s, so limit must not exceed the table's
    // length. An end mark met too early is also above the limit and stops the walk here.
    if (s >= limit) return i;
    // Comparing with what was already collected finds a loop without a map; for 16 sectors that is
    // at most 120 compares.
    for (size_t j = 0; j < i; ++j)
      if (o[j] == s) return i;
    o[i] = s;
    // The link after the last counted sector is fetched but not judged, so a chain may run on
    // beyond the sectors its stream needs.
    s = table[s];
  }
  return count;
}

}  // namespace

void sortFew(uint32_t* p, size_t n) {
  // A change marks a few; insertion needs no more than that.
  if (n > 24) return std::sort(p, p + n);
  // The part before i is already in order; larger values shift up by one until v fits. With n of 0
  // or 1 nothing happens.
  for (size_t i = 1; i < n; ++i) {
    const uint32_t v = p[i];
    size_t j = i;
    for (; j > 0 && p[j - 1] > v; --j) p[j] = p[j - 1];
    p[j] = v;
  }
}

namespace {

}  // namespace

uint64_t fileTimeNow() {
  // 100 ns ticks between 1601-01-01 and 1970-01-01.
  constexpr uint64_t kEpochDelta = 116444736000000000ull;
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
  // A clock set before 1970 gives the 1970 value instead of wrapping round. One second after it
  // adds 10,000,000 ticks.
  return ticks > 0 ? kEpochDelta + uint64_t(ticks) : kEpochDelta;
}

// ---------------------------------------------------------------------------
// Raw access

Status Document::readRaw(uint64_t offset, void* buf, size_t count) {
  size_t got = 0;
  Status s = store_->readAt(offset, buf, count, got);
  if (s != kOk) return s;
  // A last sector cut short by the writer reads as zeros.
  if (got < count) std::memset(static_cast<uint8_t*>(buf) + got, 0, count - got);
  // Blocks in held_ take precedence over what the store returned, so their images are laid over
  // the bytes just read. Without this step a reader would see the state from before those blocks
  // changed.
  if (held_.empty() || count == 0) return kOk;
  const uint64_t end = offset + count;
  // Blocks are as large as sectors. Reading 100 bytes at offset 1000 with 512-byte blocks touches
  // block 1 for its last 24 bytes and block 2 for its first 76.
  for (uint64_t b = offset >> shift_; (b << shift_) < end; ++b) {
    const uint32_t h = held_.find(b);
    if (h == HeldBlocks::kNone) continue;
    const uint64_t lo = std::max(b << shift_, offset), hi = std::min((b + 1) << shift_, end);
    std::memcpy(static_cast<uint8_t*>(buf) + (lo - offset), held_.image(h) + (lo - (b << shift_)),
                size_t(hi - lo));
  }
  return kOk;
}

// Fills `out` in list order, whatever the order in the file. Ranks from at() run upwards through
// the file, near neighbours are grouped into one read, and the pieces are copied back to their
// list positions. The sectors must be distinct, which the chain walks ensure for the lists passed
// in.
Status Document::readSectors(const uint32_t* list, size_t n, uint8_t* out) {
  // Chains mostly run upwards through the file; only others need an order.
  std::vector<size_t> order;
  const bool ascending = std::is_sorted(list, list + n);
  if (!ascending) {
    order.resize(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [list](size_t a, size_t b) { return list[a] < list[b]; });
  }
  auto at = [&](size_t x) { return ascending ? x : order[x]; };
  std::unique_ptr<uint8_t[]> span;
  size_t spanSize = 0;
  const uint64_t most = kReadSpan >> shift_;
  for (size_t g = 0; g < n;) {
    // The groups run upwards, so the subtraction below cannot wrap. Sectors 10, 12 and 13 form one
    // group: four sectors are read, then one copy is made for 10 and one for 12 and 13.
    const uint32_t first = list[at(g)];
    size_t e = g + 1;
    while (e < n && list[at(e)] - first < most) ++e;
    const uint32_t last = list[at(e - 1)];
    // Sectors that lie in the file as they lie in `out` need no staging.
    bool inPlace = last - first == e - g - 1;
    // In an unsorted list the sectors may be adjacent in the file yet belong at scattered places
    // in `out`, so both must advance together. For an ascending list the distance test above is
    // enough, since no sector repeats.
    for (size_t x = g; !ascending && inPlace && x < e; ++x)
      inPlace = at(x) == at(g) + (x - g) && list[at(x)] == first + (x - g);
    if (inPlace) {
      Status s = readRaw(sectorOffset(first), out + (at(g) << shift_), (e - g) << shift_);
      if (s != kOk) return s;
      g = e;
      continue;
    }
    // Every byte staged is read before it is copied, so the room takes no zeros.
    const size_t need = size_t(last - first + 1) << shift_;
    // The staging buffer is kept from group to group and replaced only when one needs more room.
    if (spanSize < need) {
      span = std::make_unique_for_overwrite<uint8_t[]>(need);
      spanSize = need;
    }
    Status s = readRaw(sectorOffset(first), span.get(), need);
    if (s != kOk) return s;
    // During parse miniAt_ is filled, and the gaps just read may hold mini stream sectors. Keeping
    // them here saves reading them again later.
    if (!miniAt_.empty()) fillMini(first, span.get(), last - first + 1);
    // One copy per run that is adjacent both in the file and in `out`.
    while (g < e) {
      size_t r = g + 1;
      while (r < e && list[at(r)] == list[at(r - 1)] + 1 && at(r) == at(r - 1) + 1) ++r;
      std::memcpy(out + (at(g) << shift_), span.get() + (size_t(list[at(g)] - first) << shift_),
                  (r - g) << shift_);
      g = r;
    }
  }
  return kOk;
}

// Returns a pointer to the given byte of the mini stream, or null when the caller has to read the
// file itself. Only the sector holding that byte is sure to be loaded, and the pointer holds only
// until the cache grows or is dropped.
uint8_t* Document::cachedMini(uint64_t miniByte) {
  const uint64_t k = miniByte >> shift_;
  if (k >= miniStream_.size() || (uint64_t(miniStream_.size()) << shift_) > kMiniCacheLimit)
    return nullptr;
  if (miniCached_.size() < miniStream_.size()) {
    // Only sectors marked as read are ever copied out, so the room takes no
    // zeros; it grows by halves again so that a stream growing by a sector
    // at a time is not copied each time.
    const size_t had = miniCached_.size();
    // The size test above keeps the stream within the limit, so the capped room still covers it. A
    // cache of 100 sectors that meets a stream of 101 gets room for 200.
    const size_t room =
        std::max(miniStream_.size(), std::min(had * 2, size_t(kMiniCacheLimit >> shift_)));
    auto bigger = std::make_unique_for_overwrite<uint8_t[]>(room << shift_);
    if (had != 0) std::memcpy(bigger.get(), miniCache_.get(), had << shift_);
    miniCache_ = std::move(bigger);
    // The new marks start at zero, which says that the sectors are not loaded. There can now be
    // more marks than the stream has sectors, so the loop below stops at miniStream_.size().
    miniCached_.resize(room);
  }
  if (!miniCached_[k]) {
    // The sectors that follow come in with it, in as few reads as they allow.
    size_t n = 1;
    while (n < kMiniCacheRun && k + n < miniStream_.size() && !miniCached_[k + n]) ++n;
    // If the read fails no mark is set. transferChain takes the null as a miss, reads the bytes
    // itself and reports the error if it meets it there too.
    if (readSectors(miniStream_.data() + k, n, miniCache_.get() + (k << shift_)) != kOk)
      return nullptr;
    std::fill_n(miniCached_.begin() + k, n, uint8_t(1));
  }
  return miniCache_.get() + miniByte;
}

// Finds the mini stream's chain from the root entry before the directory has been parsed, so that
// reads of the directory and mini FAT can fill the cache on the way. It needs fat_, sectorCount_
// and a non-empty dirChain_. Any doubt leaves `chain` empty and the filling off, and parse later
// compares the guess with the real chain.
void Document::startMiniFill(std::vector<uint32_t>& chain) {
  chain.clear();
  dropMiniCache();
  uint8_t p[kDirEntrySize];
  if (readRaw(sectorOffset(dirChain_[0]), p, kDirEntrySize) != kOk ||
      p[kEntType] != uint8_t(ElementType::Root))
    return;
  const uint64_t size = major_ == 3 ? LoadLE32(p + kEntSize) : LoadLE64(p + kEntSize);
  if (size == 0 ||
      walkChain(fat_, sectorCount_, LoadLE32(p + kEntStart), ceilDiv(size, sectorSize_), chain) !=
          kOk ||
      (uint64_t(chain.size()) << shift_) > kMiniCacheLimit) {
    // A failed walk can leave the good part of a chain behind, and that must not be taken for a
    // guess.
    chain.clear();
    return;
  }
  miniCache_ = std::make_unique_for_overwrite<uint8_t[]>(chain.size() << shift_);
  miniCached_.assign(chain.size(), 0);
  miniAt_.assign(sectorCount_, kNoStream);
  // Turns the chain round: from a sector's number in the file to its place in the mini stream.
  // Sectors outside the mini stream keep kNoStream.
  for (size_t k = 0; k < chain.size(); ++k) miniAt_[chain[k]] = uint32_t(k);
}

// Takes what a staged read brought in, sector by sector. Sectors that are not part of the mini
// stream, or that were loaded before, are passed over.
void Document::fillMini(uint32_t first, const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n && first + i < miniAt_.size(); ++i) {
    const uint32_t k = miniAt_[first + i];
    if (k == kNoStream || miniCached_[k]) continue;
    std::memcpy(miniCache_.get() + (size_t(k) << shift_), bytes + (i << shift_), sectorSize_);
    miniCached_[k] = 1;
  }
}

// Keeps a loaded sector equal to what was just written. A sector not yet loaded needs nothing, as
// it will be read with the new bytes; the range must stay inside one sector because only one mark
// is tested.
void Document::updateMiniCache(uint64_t miniByte, const uint8_t* bytes, size_t count) {
  const uint64_t k = miniByte >> shift_;
  if (k < miniCached_.size() && miniCached_[k])
    std::memcpy(miniCache_.get() + miniByte, bytes, count);
}

// Gives the memory back along with the marks. The next cachedMini starts again from an empty
// cache.
void Document::dropMiniCache() {
  miniCache_ = {};
  miniCached_ = {};
}

Status Document::writeDirect(uint64_t offset, const uint8_t* buf, size_t count) {
  if (count == 0) return kOk;
  const uint64_t end = offset + count;
  const uint64_t last = (end - 1) >> shift_;
  written_ = true;
  // A write past the end fills its last sector with the zeros it reads as,
  // so that the file needs no size change of its own.
  const uint64_t padded = (last + 1) << shift_;
  Status s;
  // With 512-byte sectors, 100 bytes written at 1024 to a store of 1024 bytes go out as 512 bytes,
  // and storeSize_ becomes 1536. A write that ends on a sector boundary needs no copy.
  if (end > storeSize_ && padded > end) {
    padBuf_.assign(buf, buf + count);
    padBuf_.resize(size_t(padded - offset));
    s = store_->writeAt(offset, padBuf_.data(), padBuf_.size());
  } else {
    s = store_->writeAt(offset, buf, count);
  }
  // The size moves only after the store took the write, so a failed write does not make the
  // document believe in bytes that are not there.
  if (s == kOk && end > storeSize_) storeSize_ = padded;
  return s;
}

uint64_t Document::maxStreamSize() const {
  // Version 3 streams stop at 2 GiB; otherwise the number of regular sectors sets the bound.
  return major_ == 3 ? 0x80000000ull : uint64_t(kMaxRegSect) << shift_;
}

// ---------------------------------------------------------------------------
// Creating and loading

void Document::writeFreshHeader() {
  // The counts and first-sector fields stay zero here; serializeHeader fills them from the model
  // at each writing.
  std::memset(header_, 0, sizeof header_);
  std::memcpy(header_, kSignature, sizeof kSignature);
  StoreLE16(header_ + kHdrMinorVersion, 0x003E);
  StoreLE16(header_ + kHdrMajorVersion, major_);
  StoreLE16(header_ + kHdrByteOrder, 0xFFFE);
  StoreLE16(header_ + kHdrSectorShift, uint16_t(shift_));
  StoreLE16(header_ + kHdrMiniSectorShift, uint16_t(kMiniShift));
  StoreLE32(header_ + kHdrMiniCutoff, kMiniCutoff);
  // Differs from any header we produce, so the first flush writes it.
  std::memset(headerOnDisk_, 0, sizeof headerOnDisk_);
  headerKnown_ = false;
}

// Empties both stores and builds the smallest document: sector 0 is the FAT, the next one the
// directory, and its first entry the root. The closing flush puts all of it in the store.
Status Document::create(std::shared_ptr<ByteStore> store, std::shared_ptr<ByteStore> journal) {
  store_ = std::move(store);
  journal_ = std::move(journal);
  // A journal left by an earlier holder must not be played onto the new
  // content.
  Status s = journal_ ? journal_->setSize(0) : kOk;
  if (s == kOk) s = store_->setSize(0);
  if (s != kOk) return s;
  storeSize_ = 0;
  major_ = 3;
  shift_ = 9;
  sectorSize_ = 512;
  writeFreshHeader();

  fat_.assign(entriesPerSector(), kFreeSect);
  fatSectors_.assign(1, 0);
  sectorCount_ = 1;
  dirtyFat_.mark(0, 0, entriesPerSector() - 1);
  // The FAT sector has an entry in itself and must be marked as taken, or it could be handed out
  // as stream space.
  setFat(0, kFatSect);
  dirtyDifat_ = true;

  uint32_t root;
  // The first entry handed out has to be kRootId, since the rest of the code finds the root by
  // that id. The directory sector is allocated inside this call.
  s = allocEntry(root);
  if (s != kOk) return s;
  DirEntry& e = entries_[root];
  e.name = u"Root Entry";
  e.type = uint8_t(ElementType::Root);
  e.color = kBlack;
  e.start = kEndOfChain;
  return flush();
}

// Collects a chain into `out`, either exactly `count` sectors or, with kUntilEnd, up to the end
// mark. A sector outside the table or met twice makes it fail. With a count, the link after the
// last sector is not looked at.
Status Document::walkChain(const std::vector<uint32_t>& table, uint32_t limit, uint32_t start,
                           uint64_t count, std::vector<uint32_t>& out) const {
  out.clear();
  limit = uint32_t(std::min<uint64_t>(limit, table.size()));
  // No chain can hold more distinct sectors than there are, so a huge size from a damaged entry is
  // refused before anything is reserved or walked.
  if (count != kUntilEnd && count > limit) return kDocFileCorrupt;
  // A short chain is checked against itself, without a map of the table.
  if (count <= 16) {
    uint32_t few[16];
    const size_t good = walkFew(table.data(), limit, start, size_t(count), few);
    out.assign(few, few + good);
    return good == count ? kOk : kDocFileCorrupt;
  }
  std::vector<bool> seen(limit);
  uint32_t s = start;
  for (uint64_t i = 0; count == kUntilEnd || i < count; ++i) {
    // A start that is itself the end mark gives an empty chain and success, so callers that need
    // at least one sector must check for that.
    if (count == kUntilEnd && s == kEndOfChain) break;
    // With a count, an early end mark fails here as well, because it is larger than any sector
    // number.
    if (s >= limit || seen[s]) return kDocFileCorrupt;
    seen[s] = true;
    out.push_back(s);
    s = table[s];
  }
  return kOk;
}

// Brings the store to a settled state through the journal, checks the header and leaves the rest
// to parse. Header faults give kInvalidHeader, while faults in the structure behind it give
// kDocFileCorrupt.
Status Document::load(std::shared_ptr<ByteStore> store, std::shared_ptr<ByteStore> journal,
                      bool readOnly) {
  store_ = std::move(store);
  journal_ = std::move(journal);
  readOnly_ = readOnly;
  Status s;
  if (journal_) {
    bool played = false, foreign = false;
    if (readOnly_) {
      // The file cannot be mended here; read it as the playback would leave it.
      uint64_t fileSize = 0;
      s = store_->size(fileSize);
      if (s != kOk) return s;
      std::vector<uint8_t> bytes(static_cast<size_t>(fileSize));
      size_t got = 0;
      s = store_->readAt(0, bytes.data(), bytes.size(), got);
      if (s != kOk) return s;
      bytes.resize(got);
      auto copy = std::make_shared<MemoryByteStore>(std::move(bytes));
      s = playJournal(*copy, *journal_, id_, false, played, foreign);
      if (s != kOk) return s;
      // The copy in memory takes over only when the journal changed it. Otherwise the document
      // goes on reading the file itself.
      if (played) store_ = std::move(copy);
      journal_.reset();
    } else {
      s = playJournal(*store_, *journal_, id_, true, played, foreign);
      if (s != kOk) return s;
      // What is left is not ours to play; our own journal needs the place.
      uint64_t left = 0;
      s = journal_->size(left);
      if (s == kOk && left > 0) s = journal_->setSize(0);
      if (s != kOk) return s;
    }
  }
  uint64_t size = 0;
  s = store_->size(size);
  if (s != kOk) return s;
  if (size < kHeaderSize) return kInvalidHeader;
  s = readRaw(0, header_, kHeaderSize);
  if (s != kOk) return s;
  std::memcpy(headerOnDisk_, header_, kHeaderSize);
  headerKnown_ = false;
  if (std::memcmp(header_, kSignature, sizeof kSignature) != 0) return kInvalidHeader;
  if (LoadLE16(header_ + kHdrByteOrder) != 0xFFFE) return kInvalidHeader;
  major_ = LoadLE16(header_ + kHdrMajorVersion);
  shift_ = LoadLE16(header_ + kHdrSectorShift);
  // The sector size is tied to the major version: 512 bytes with 3 and 4096 with 4. Later code
  // relies on shift_ having one of these two values.
  if (!((major_ == 3 && shift_ == 9) || (major_ == 4 && shift_ == 12))) return kInvalidHeader;
  if (LoadLE16(header_ + kHdrMiniSectorShift) != kMiniShift) return kInvalidHeader;
  if (LoadLE32(header_ + kHdrMiniCutoff) != kMiniCutoff) return kInvalidHeader;
  sectorSize_ = 1u << shift_;
  // The header takes up a whole sector, so with 4096-byte sectors a file of 512 bytes passes the
  // first size test but fails this one.
  if (size < sectorSize_) return kInvalidHeader;
  storeSize_ = size;
  return parse();
}

// The model from the bytes as the document holds them (storeSize_ long).
Status Document::parse() {
  const uint64_t size = storeSize_;
  Status s = readRaw(0, header_, kHeaderSize);
  if (s != kOk) return s;
  std::memcpy(headerOnDisk_, header_, kHeaderSize);
  headerKnown_ = false;
  // All derived state is reset first, so the model can be parsed again over an earlier one without
  // remains of it.
  fatSectors_.clear();
  difatSectors_.clear();
  miniFatChain_.clear();
  miniStream_.clear();
  miniFat_.clear();
  entries_.clear();
  nameIndex_.clear();
  // lastIndex_ pointed into the map just cleared; forgetting the storage keeps indexOf from
  // returning it.
  lastIndexed_ = kNoStream;
  freeEntries_.clear();
  freeSectors_.clear();
  freeMini_.clear();
  dirtyFat_.clear();
  dirtyMiniFat_.clear();
  dirtyEntries_.clear();
  dirtyDifat_ = false;

  // The header's sector is not counted, and a cut-off last sector is, because readRaw fills it
  // with zeros. 1700 bytes with 512-byte sectors leave 1188 after the header, hence 3 sectors.
  const uint64_t fileSectors64 = ceilDiv(size - sectorSize_, sectorSize_);
  const uint32_t fileSectors = uint32_t(std::min<uint64_t>(fileSectors64, kMaxRegSect));
  const uint32_t per = entriesPerSector();
  const uint32_t numFat = LoadLE32(header_ + kHdrNumFatSectors);
  const uint32_t numDifat = LoadLE32(header_ + kHdrNumDifat);
  if (numFat == 0 || numFat > fileSectors) return kDocFileCorrupt;
  // The header lists the first 109 FAT sectors. Each DIFAT sector lists per - 1 more, its last
  // word being the link to the next. For 300 FAT sectors and 512-byte sectors, 191 remain at 127
  // each, so 2 are needed.
  const uint64_t needDifat =
      numFat > kHeaderDifatCount ? ceilDiv(numFat - kHeaderDifatCount, per - 1) : 0;
  if (needDifat > numDifat || needDifat > fileSectors) return kDocFileCorrupt;

  std::vector<bool> seen(fileSectors);
  // FAT and DIFAT sectors share one map, so a sector listed twice, or used as both, is refused.
  // This also bounds the walk through the DIFAT.
  auto takeFatSector = [&](uint32_t sector) {
    if (sector >= fileSectors || seen[sector]) return false;
    seen[sector] = true;
    fatSectors_.push_back(sector);
    return true;
  };
  fatSectors_.clear();
  fatSectors_.reserve(numFat);
  for (uint32_t i = 0; i < kHeaderDifatCount && fatSectors_.size() < numFat; ++i)
    if (!takeFatSector(LoadLE32(header_ + kHdrDifat + 4 * i))) return kDocFileCorrupt;

  std::vector<uint8_t> buf(sectorSize_);
  uint32_t next = LoadLE32(header_ + kHdrFirstDifat);
  // Only as many DIFAT sectors are read as the FAT count calls for, even when the header declares
  // more.
  for (uint64_t k = 0; k < needDifat; ++k) {
    if (next >= fileSectors || seen[next]) return kDocFileCorrupt;
    seen[next] = true;
    difatSectors_.push_back(next);
    s = readRaw(sectorOffset(next), buf.data(), sectorSize_);
    if (s != kOk) return s;
    for (uint32_t j = 0; j + 1 < per && fatSectors_.size() < numFat; ++j)
      if (!takeFatSector(LoadLE32(buf.data() + 4 * j))) return kDocFileCorrupt;
    next = LoadLE32(buf.data() + 4 * (per - 1));
  }

  // Tables and directory are read in batches of sectors, few reads each.
  std::vector<uint8_t> batch;
  // Gives the bytes of the list's sector i. A batch is loaded only when i is a multiple of
  // kLoadBatch, so each list must be walked from 0 upwards without skipping, and the pointer holds
  // only until the next batch.
  auto sectorOf = [&](const std::vector<uint32_t>& list, size_t i, const uint8_t*& p) -> Status {
    if (i % kLoadBatch == 0) {
      const size_t n = std::min(kLoadBatch, list.size() - i);
      batch.resize(n << shift_);
      Status r = readSectors(list.data() + i, n, batch.data());
      if (r != kOk) return r;
    }
    p = batch.data() + ((i % kLoadBatch) << shift_);
    return kOk;
  };
  const uint8_t* sec = nullptr;
  fat_.resize(size_t(numFat) * per);
  for (uint32_t i = 0; i < numFat; ++i) {
    s = sectorOf(fatSectors_, i, sec);
    if (s != kOk) return s;
    for (uint32_t j = 0; j < per; ++j) fat_[size_t(i) * per + j] = LoadLE32(sec + 4 * j);
  }
  // A sector needs both bytes in the file and an entry in the FAT. The smaller of the two counts
  // is the range that every later chain is checked against.
  sectorCount_ = uint32_t(std::min<uint64_t>(fileSectors, fat_.size()));
  // These lists were checked against the file only, and the FAT may cover fewer sectors than that.
  for (uint32_t f : fatSectors_)
    if (f >= sectorCount_) return kDocFileCorrupt;
  for (uint32_t d : difatSectors_)
    if (d >= sectorCount_) return kDocFileCorrupt;

  // Directory.
  firstDir_ = LoadLE32(header_ + kHdrFirstDirSector);
  // The chain is followed to its end mark, since no directory length has been read that could
  // serve as a count.
  s = walkChain(fat_, sectorCount_, firstDir_, kUntilEnd, dirChain_);
  if (s != kOk) return s;
  if (dirChain_.empty()) return kDocFileCorrupt;
  const uint32_t perDir = sectorSize_ / kDirEntrySize;
  std::vector<uint32_t> miniGuess;
  startMiniFill(miniGuess);
  // Clears miniAt_ on every way out of parse. If it stayed filled, later calls of readSectors
  // would go on feeding the cache through a map that no longer fits.
  struct StopFill {
    std::vector<uint32_t>& at;
    ~StopFill() { at = {}; }
  } stopFill{miniAt_};
  entries_.resize(dirChain_.size() * perDir);
  for (size_t i = 0; i < dirChain_.size(); ++i) {
    s = sectorOf(dirChain_, i, sec);
    if (s != kOk) return s;
    for (uint32_t j = 0; j < perDir; ++j) {
      const uint8_t* p = sec + j * kDirEntrySize;
      DirEntry& e = entries_[i * perDir + j];
      e.type = p[kEntType];
      // An unused slot keeps the default entry; its other bytes are not read.
      if (e.type == 0) continue;
      if (e.type != uint8_t(ElementType::Storage) && e.type != uint8_t(ElementType::Stream) &&
          e.type != uint8_t(ElementType::Root))
        return kDocFileCorrupt;
      uint16_t nameBytes = LoadLE16(p + kEntNameLength);
      // The length is in bytes and includes the closing zero. "Root Entry" has 10 characters and
      // so 22 bytes, and 64 bytes leave room for 31 characters.
      if (nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0) return kDocFileCorrupt;
      // Built whole and moved in: no fill of the string first.
      char16_t name[32];
      const size_t len = nameBytes / 2 - 1;
      for (size_t c = 0; c < len; ++c) name[c] = char16_t(LoadLE16(p + 2 * c));
      e.name = std::u16string(name, len);
      e.color = p[kEntColor] == kRed ? kRed : kBlack;
      e.left = LoadLE32(p + kEntLeft);
      e.right = LoadLE32(p + kEntRight);
      e.child = LoadLE32(p + kEntChild);
      std::memcpy(e.clsid, p + kEntClsid, 16);
      e.stateBits = LoadLE32(p + kEntStateBits);
      e.ctime = LoadLE64(p + kEntCtime);
      e.mtime = LoadLE64(p + kEntMtime);
      e.start = LoadLE32(p + kEntStart);
      // Old writers left garbage in the high half of version 3 sizes.
      e.size = major_ == 3 ? LoadLE32(p + kEntSize) : LoadLE64(p + kEntSize);
    }
  }
  if (entries_[kRootId].type != uint8_t(ElementType::Root)) return kDocFileCorrupt;
  // The root has no siblings, so whatever the file says here is ignored; the tree code must not
  // follow it.
  entries_[kRootId].left = entries_[kRootId].right = kNoStream;

  // Mini FAT and mini stream.
  const uint32_t numMiniFat = LoadLE32(header_ + kHdrNumMiniFat);
  firstMiniFat_ = LoadLE32(header_ + kHdrFirstMiniFat);
  if (numMiniFat == 0) {
    firstMiniFat_ = kEndOfChain;
  } else {
    s = walkChain(fat_, sectorCount_, firstMiniFat_, numMiniFat, miniFatChain_);
    if (s != kOk) return s;
  }
  miniFat_.resize(miniFatChain_.size() * size_t(per));
  for (size_t i = 0; i < miniFatChain_.size(); ++i) {
    s = sectorOf(miniFatChain_, i, sec);
    if (s != kOk) return s;
    for (uint32_t j = 0; j < per; ++j) miniFat_[i * per + j] = LoadLE32(sec + 4 * j);
  }
  DirEntry& root = entries_[kRootId];
  if (root.size == 0) {
    root.start = kEndOfChain;
  } else {
    s = walkChain(fat_, sectorCount_, root.start, ceilDiv(root.size, sectorSize_), miniStream_);
    if (s != kOk) return s;
  }
  // Sectors cached by way of the guess are right only if the guess was the real chain. On a
  // mismatch they would lie at the wrong places.
  if (miniStream_ != miniGuess) dropMiniCache();
  // A mini sector counts only if the root's size, the mini FAT and the mini stream all reach it. A
  // root size of 1000 gives 16, and with 512-byte sectors a mini stream of two sectors holds just
  // those 16.
  miniCount_ = uint32_t(std::min<uint64_t>(
      {ceilDiv(root.size, kMiniSectorSize), miniFat_.size(),
       uint64_t(miniStream_.size()) * (sectorSize_ / kMiniSectorSize)}));

  // The directory goes first: it refuses entries in use that no tree reaches, so the sector check
  // deals only with elements that can be found.
  s = loadDirectory();
  if (s != kOk) return s;
  return checkSectors();
}

// Every sector may belong to one chain only. A stream whose chain is broken
// or meets another chain is damaged, and so is the other stream; metadata
// chains that meet are fatal. Free space is what the tables call free and
// no chain uses.
Status Document::checkSectors() {
  constexpr uint32_t kNone = 0xFFFFFFFF;
  constexpr uint32_t kMeta = 0xFFFFFFFE;
  std::vector<uint32_t> owner(sectorCount_, kNone);
  // The metadata lists are entered before any stream, so a stream that runs into them finds the
  // place taken and is the one marked damaged.
  for (const std::vector<uint32_t>* list :
       {&fatSectors_, &difatSectors_, &dirChain_, &miniFatChain_, &miniStream_}) {
    for (uint32_t x : *list) {
      if (x >= sectorCount_ || owner[x] != kNone) return kDocFileCorrupt;
      owner[x] = kMeta;
    }
  }
  std::vector<uint32_t> miniOwner(miniCount_, kNone);
  Chain chain;
  // The root is left out because its start names the mini stream, which is already entered as
  // metadata.
  for (uint32_t id = 1; id < entries_.size(); ++id) {
    DirEntry& e = entries_[id];
    if (e.type == uint8_t(ElementType::Storage)) {
      // A storage has no content of its own. A start of 0 is accepted because createElement writes
      // that value.
      if (e.size != 0 || !(e.start == 0 || e.start == kEndOfChain || e.start == kFreeSect))
        e.damaged = true;
      continue;
    }
    if (e.type != uint8_t(ElementType::Stream)) continue;
    // Most streams are short: such a chain is walked as loadChain would,
    // into a local array.
    const bool mini = e.size < kMiniCutoff;
    // An empty stream gives a count of 0: the walk succeeds at once, its start is not looked at,
    // and it claims no sector.
    const uint64_t count = ceilDiv(e.size, mini ? kMiniSectorSize : sectorSize_);
    uint32_t few[16];
    const uint32_t* list = few;
    size_t len = size_t(count);
    if (count <= 16) {
      const std::vector<uint32_t>& table = mini ? miniFat_ : fat_;
      const uint32_t limit =
          uint32_t(std::min<uint64_t>(mini ? miniCount_ : sectorCount_, table.size()));
      if (walkFew(table.data(), limit, e.start, len, few) != len) {
        e.damaged = true;
        continue;
      }
    } else {
      if (loadChain(id, chain) != kOk) {
        e.damaged = true;
        continue;
      }
      list = chain.sectors.data();
      len = chain.sectors.size();
    }
    std::vector<uint32_t>& own = mini ? miniOwner : owner;
    // Each x is below the limit used by the walk, so it fits the owner table of its kind.
    for (uint32_t x : std::span(list, len)) {
      uint32_t& o = own[x];
      if (o == kNone) {
        o = id;
        continue;
      }
      e.damaged = true;
      // If streams 3 and 5 both use sector 40, stream 3 enters itself first, 5 finds it there, and
      // both are marked. Against metadata there is no second entry to mark.
      if (o != kMeta) entries_[o].damaged = true;
    }
  }
  // Both tests are needed: a broken file may call a sector free that a chain still uses, and
  // handing it out would overwrite that chain. A sector marked as used that no chain reaches is
  // simply left alone.
  for (uint32_t i = 0; i < sectorCount_; ++i)
    if (fat_[i] == kFreeSect && owner[i] == kNone) freeSectors_.insert(i);
  for (uint32_t i = 0; i < miniCount_; ++i)
    if (miniFat_[i] == kFreeSect && miniOwner[i] == kNone) freeMini_.insert(i);
  return kOk;
}

// Walks every storage's sibling tree once: each entry may be reached only
// once, which rules out cycles and shared subtrees. Sets parent and owner.
Status Document::loadDirectory() {
  const size_t n = entries_.size();
  std::vector<uint8_t> reached(n);
  reached[kRootId] = 1;
  std::vector<uint32_t> storages{kRootId};
  std::vector<uint32_t> stack, nodes, scratch(n);
  while (!storages.empty()) {
    uint32_t storage = storages.back();
    storages.pop_back();
    nodes.clear();
    uint32_t top = entries_[storage].child;
    if (top != kNoStream) {
      if (top >= n) return kDocFileCorrupt;
      // No parent means the top of a sibling tree; the rotations rely on it to know when to change
      // the storage's child link.
      entries_[top].parent = kNoStream;
      stack.assign(1, top);
    }
    while (!stack.empty()) {
      uint32_t x = stack.back();
      stack.pop_back();
      // This test also ends the walk on a cyclic tree, since an entry met a second time fails at
      // once.
      if (reached[x]) return kDocFileCorrupt;
      reached[x] = 1;
      DirEntry& e = entries_[x];
      if (e.type != uint8_t(ElementType::Storage) && e.type != uint8_t(ElementType::Stream))
        return kDocFileCorrupt;
      e.owner = storage;
      nodes.push_back(x);
      // Children are pushed after their parent was noted, so `nodes` has each parent before its
      // children. checkTree depends on that order.
      for (uint32_t c : {e.left, e.right}) {
        if (c == kNoStream) continue;
        if (c >= n) return kDocFileCorrupt;
        entries_[c].parent = x;
        stack.push_back(c);
      }
      // Storages wait here for a walk of their own. A stream has nothing below it, so its child
      // link from the file is discarded, and removeSubtree and hasOpen can follow child links
      // without asking for the type.
      if (e.type == uint8_t(ElementType::Storage))
        storages.push_back(x);
      else
        e.child = kNoStream;
    }
    Status s = checkTree(storage, nodes, scratch);
    if (s != kOk) return s;
  }
  // An entry in use that no tree reaches is damage, not free space: it may
  // be an element whose link was lost.
  for (uint32_t i = 0; i < n; ++i) {
    if (reached[i]) continue;
    if (entries_[i].type != 0) return kDocFileCorrupt;
    entries_[i] = DirEntry{};
    freeEntries_.insert(i);
  }
  return kOk;
}

// `nodes` lists the storage's tree in pre-order. A tree that is out of
// order, or that breaks the red-black rules, is rebuilt so that later
// inserts and erases can rely on both.
Status Document::checkTree(uint32_t storage, std::vector<uint32_t>& nodes,
                           std::vector<uint32_t>& scratch) {
  if (nodes.empty()) return kOk;
  std::vector<uint32_t> order;
  children(storage, order);
  bool sorted = true;
  for (size_t i = 1; i < order.size(); ++i) {
    int c = orderOf(entries_[order[i - 1]].name, entries_[order[i]].name);
    // Two children with the same name cannot be told apart by a look-up, so this is refused and
    // not mended.
    if (c == 0) return kDocFileCorrupt;
    if (c > 0) sorted = false;
  }
  if (!sorted) {
    std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
      return compareNames(entries_[a].name, entries_[b].name) < 0;
    });
    // Equal names may have stood apart in the unsorted list; only after sorting are they sure to
    // be neighbours.
    for (size_t i = 1; i < order.size(); ++i)
      if (compareNames(entries_[order[i - 1]].name, entries_[order[i]].name) == 0)
        return kDocFileCorrupt;
    rebuildTree(storage, order);
    return kOk;
  }
  // Black height of each subtree, counting the empty leaf as one; children
  // come before their parent when walking the pre-order list backwards.
  bool valid = !isRed(entries_[storage].child);
  // A black node with two empty sides gets 1 + 1 = 2 and a red one gets 1. The two sides of a node
  // must agree, and a red node must not have a red child.
  for (size_t i = nodes.size(); valid && i-- > 0;) {
    const DirEntry& e = entries_[nodes[i]];
    uint32_t lh = e.left == kNoStream ? 1 : scratch[e.left];
    uint32_t rh = e.right == kNoStream ? 1 : scratch[e.right];
    if (lh != rh || (e.color == kRed && (isRed(e.left) || isRed(e.right)))) valid = false;
    scratch[nodes[i]] = lh + (e.color == kBlack ? 1 : 0);
  }
  if (!valid) rebuildTree(storage, order);
  return kOk;
}

// Turns names already in order into a balanced tree that meets the red-black rules. `sorted` must
// not be empty, which checkTree ensures. The entries are marked, so the new links reach the file
// with a later flush.
void Document::rebuildTree(uint32_t storage, std::vector<uint32_t>& sorted) {
  const size_t n = sorted.size();
  // Five nodes need depth 2, where a full tree would have 7, so the nodes at depth 2 become red.
  // Seven nodes fill the tree and all stay black.
  uint32_t depth = 0;  // depth of the deepest node
  while ((size_t(2) << depth) - 1 < n) ++depth;
  // Every level above the deepest is full; colouring an incomplete deepest
  // level red keeps black heights equal.
  uint32_t redDepth = (size_t(2) << depth) - 1 == n ? ~0u : depth;
  uint32_t top = buildBalanced(sorted, 0, n, 0, redDepth);
  setRoot(storage, top);
}

uint32_t Document::buildBalanced(const std::vector<uint32_t>& sorted, size_t lo, size_t hi,
                                 uint32_t depth, uint32_t redDepth) {
  if (lo >= hi) return kNoStream;
  // With five names the middle one, index 2, is the top, with 1 and 4 below it; 0 and 3 hang from
  // those at depth 2.
  size_t mid = lo + (hi - lo) / 2;
  uint32_t x = sorted[mid];
  uint32_t l = buildBalanced(sorted, lo, mid, depth + 1, redDepth);
  uint32_t r = buildBalanced(sorted, mid + 1, hi, depth + 1, redDepth);
  DirEntry& e = entries_[x];
  e.left = l;
  e.right = r;
  e.color = depth == redDepth ? kRed : kBlack;
  if (l != kNoStream) entries_[l].parent = x;
  if (r != kNoStream) entries_[r].parent = x;
  markEntry(x);
  return x;
}

// ---------------------------------------------------------------------------
// Flushing

Document::HeaderKey Document::headerKey() const {
  // Holds the values the serialized header depends on, so flush can skip building it when none has
  // changed. Lengths are enough for the FAT and DIFAT lists because between parses they only grow
  // at the end.
  HeaderKey k;
  k.dirs = dirChain_.size();
  k.fats = fatSectors_.size();
  k.minis = miniFatChain_.size();
  k.difats = difatSectors_.size();
  k.firstDir = firstDir_;
  k.firstMini = firstMiniFat_;
  k.firstDifat = difatSectors_.empty() ? kEndOfChain : difatSectors_[0];
  return k;
}

void Document::serializeHeader(uint8_t* out) const {
  // Starting from the header as read carries over the fields the model does not track, such as the
  // directory sector count of a version 3 file.
  std::memcpy(out, header_, kHeaderSize);
  if (major_ == 4) StoreLE32(out + kHdrNumDirSectors, uint32_t(dirChain_.size()));
  StoreLE32(out + kHdrNumFatSectors, uint32_t(fatSectors_.size()));
  StoreLE32(out + kHdrFirstDirSector, firstDir_);
  StoreLE32(out + kHdrFirstMiniFat, miniFatChain_.empty() ? kEndOfChain : firstMiniFat_);
  StoreLE32(out + kHdrNumMiniFat, uint32_t(miniFatChain_.size()));
  StoreLE32(out + kHdrFirstDifat, difatSectors_.empty() ? kEndOfChain : difatSectors_[0]);
  StoreLE32(out + kHdrNumDifat, uint32_t(difatSectors_.size()));
  const size_t listed = std::min(fatSectors_.size(), size_t(kHeaderDifatCount));
  for (size_t i = 0; i < listed; ++i) StoreLE32(out + kHdrDifat + 4 * i, fatSectors_[i]);
  static_assert(kFreeSect == 0xFFFFFFFFu);
  // Unlisted places must hold kFreeSect. It is all ones, so filling the bytes with 0xFF writes it.
  std::memset(out + kHdrDifat + 4 * listed, 0xFF, 4 * (kHeaderDifatCount - listed));
}

void Document::serializeEntry(uint32_t id, uint8_t* out) const {
  std::memset(out, 0, kDirEntrySize);
  const DirEntry& e = entries_[id];
  // A free entry is zeros with its three links set to none, as zero would be a valid link to the
  // root.
  if (e.type == 0) {
    StoreLE32(out + kEntLeft, kNoStream);
    StoreLE32(out + kEntRight, kNoStream);
    StoreLE32(out + kEntChild, kNoStream);
    return;
  }
  size_t len = std::min(e.name.size(), kMaxNameLength);
  for (size_t i = 0; i < len; ++i) StoreLE16(out + 2 * i, uint16_t(e.name[i]));
  // The closing zero counts in the length and is already there from the clearing above.
  StoreLE16(out + kEntNameLength, uint16_t((len + 1) * 2));
  out[kEntType] = e.type;
  out[kEntColor] = e.color;
  StoreLE32(out + kEntLeft, e.left);
  StoreLE32(out + kEntRight, e.right);
  StoreLE32(out + kEntChild, e.child);
  std::memcpy(out + kEntClsid, e.clsid, 16);
  StoreLE32(out + kEntStateBits, e.stateBits);
  StoreLE64(out + kEntCtime, e.ctime);
  StoreLE64(out + kEntMtime, e.mtime);
  StoreLE32(out + kEntStart, e.start);
  StoreLE64(out + kEntSize, major_ == 3 ? (e.size & 0xFFFFFFFFu) : e.size);
}

// Writes only the chosen groups of fields and leaves the other bytes of `out` as they were. The
// byte ranges that flush hands on must match what is written here, otherwise stale buffer bytes
// would be taken along.
void Document::serializeFields(uint32_t id, uint8_t fields, uint8_t* out) const {
  if (fields & kFieldAll) return serializeEntry(id, out);
  const DirEntry& e = entries_[id];
  if (fields & kFieldTree) {
    out[kEntColor] = e.color;
    StoreLE32(out + kEntLeft, e.left);
    StoreLE32(out + kEntRight, e.right);
    StoreLE32(out + kEntChild, e.child);
  }
  if (fields & kFieldTail) {
    StoreLE64(out + kEntMtime, e.mtime);
    StoreLE32(out + kEntStart, e.start);
    StoreLE64(out + kEntSize, major_ == 3 ? (e.size & 0xFFFFFFFFu) : e.size);
  }
}

// Writes whatever was marked since the last call. The marks of a table are cleared only after its
// sectors were written, so a failed call leaves them for the next try.
Status Document::flush() {
  if (!store_) return kReverted;
  Status s;
  // Sectors handed out but not yet written must still lie inside the file.
  const uint64_t need = sectorOffset(sectorCount_);
  if (storeSize_ < need) {
    // Under a journal the file grows when its blocks reach it.
    if (!(journal_ && inChange_) && (s = store_->setSize(need)) != kOk) return s;
    storeSize_ = need;
  }
  const uint32_t per = entriesPerSector();
  uint8_t header[kHeaderSize];
  const HeaderKey key = headerKey();
  bool headerChanged = false;
  if (!headerKnown_ || !(key == headerKey_)) {
    serializeHeader(header);
    headerChanged = std::memcmp(header, headerOnDisk_, kHeaderSize) != 0;
    // Some key value differed or was unknown, yet the bytes are the same; remembering the key
    // spares this work next time.
    if (!headerChanged) {
      headerKey_ = key;
      headerKnown_ = true;
    }
  }
  std::vector<uint8_t>& buf = sectorBuf_;
  buf.resize(sectorSize_);
  // A table sector the journal holds already takes only the span of words
  // that changed; the bytes around it are the same in the held block.
  const bool heldOnly = journal_ && inChange_;
  auto writeTable = [&](DirtyTable& dirty, const std::vector<uint32_t>& table,
                        const std::vector<uint32_t>& where) -> Status {
    for (uint32_t i : dirty.sectors()) {
      const uint64_t at = sectorOffset(where[i]);
      const uint32_t* words = table.data() + size_t(i) * per;
      const uint32_t h = heldOnly ? held_.find(at >> shift_) : HeldBlocks::kNone;
      if (h != HeldBlocks::kNone) {
        const uint32_t lo = dirty.lo(i), hi = dirty.hi(i);
        for (uint32_t j = lo; j <= hi; ++j) StoreLE32(buf.data() + 4 * j, words[j]);
        // The range is half open and in bytes: changed words 3 to 5 give 12 to 24.
        const Run run{4 * lo, 4 * (hi + 1)};
        logHeld(at >> shift_, h, buf.data(), &run, 1);
        continue;
      }
      for (uint32_t j = 0; j < per; ++j) StoreLE32(buf.data() + 4 * j, words[j]);
      Status w = writeRaw(at, buf.data(), sectorSize_);
      if (w != kOk) return w;
    }
    dirty.clear();
    return kOk;
  };
  s = writeTable(dirtyFat_, fat_, fatSectors_);
  if (s != kOk) return s;
  if (dirtyDifat_) {
    // The first FAT sectors are listed in the header, so the DIFAT starts counting after them and
    // `next` runs on across its sectors.
    size_t next = kHeaderDifatCount;
    for (size_t k = 0; k < difatSectors_.size(); ++k) {
      for (uint32_t j = 0; j + 1 < per; ++j, ++next)
        StoreLE32(buf.data() + 4 * j, next < fatSectors_.size() ? fatSectors_[next] : kFreeSect);
      StoreLE32(buf.data() + 4 * (per - 1),
            k + 1 < difatSectors_.size() ? difatSectors_[k + 1] : kEndOfChain);
      s = writeRaw(sectorOffset(difatSectors_[k]), buf.data(), sectorSize_);
      if (s != kOk) return s;
    }
    dirtyDifat_ = false;
  }
  s = writeTable(dirtyMiniFat_, miniFat_, miniFatChain_);
  if (s != kOk) return s;
  // Four entries share a 512-byte sector and 32 share one of 4096 bytes. With four, entry 9 lies
  // in directory sector 2 at place 1.
  const uint32_t perDir = sectorSize_ / kDirEntrySize;
  // In the order marked: a block the journal holds takes each entry's
  // changes apart, any other goes whole with the first entry met in it.
  const uint32_t* dirty = dirtyEntries_.begin();
  const size_t dirtyCount = dirtyEntries_.size();
  for (size_t k = 0; k < dirtyCount; ++k) {
    DirEntry& d = entries_[dirty[k]];
    if (d.changed == 0) continue;  // its block went whole
    const uint32_t i = dirty[k] / perDir;
    const uint64_t at = sectorOffset(dirChain_[i]);
    const uint32_t h = heldOnly ? held_.find(at >> shift_) : HeldBlocks::kNone;
    if (h != HeldBlocks::kNone) {
      // An entry the block holds as written takes only the fields that
      // changed; any other goes whole. Entries of the block marked soon
      // after go with it, in one pass over the block.
      constexpr size_t kAhead = 16;
      // An entry gives at most two runs, one for the tree fields and one for the tail, so 16
      // entries fit.
      Run runs[2 * kAhead];
      size_t n = 0;
      const size_t until = std::min(dirtyCount, k + kAhead);
      for (size_t j = k; j < until; ++j) {
        DirEntry& e = entries_[dirty[j]];
        // Entries of other blocks are passed over; they keep their marks and the outer loop comes
        // to them later.
        if (dirty[j] / perDir != i || e.changed == 0) continue;
        const uint32_t base = dirty[j] % perDir * kDirEntrySize;
        const uint8_t fields = !e.stored || (e.changed & kFieldAll) ? uint8_t(kFieldAll) : e.changed;
        serializeFields(dirty[j], fields, buf.data() + base);
        if (fields & kFieldAll) {
          runs[n++] = {base, base + kDirEntrySize};
        } else {
          // Colour, the three sibling and child links lie together just before the class id, and
          // modified time, start and size fill the end of the entry. Two ranges therefore cover
          // all that serializeFields writes.
          if (fields & kFieldTree) runs[n++] = {base + kEntColor, base + kEntClsid};
          if (fields & kFieldTail) runs[n++] = {base + kEntMtime, base + kDirEntrySize};
        }
        e.stored = true;
        e.changed = 0;
      }
      logHeld(at >> shift_, h, buf.data(), runs, n);
      continue;
    }
    // The whole sector is built from the model, so its unmarked entries are written too. Clearing
    // their change flags lets the outer loop skip them.
    for (uint32_t j = 0; j < perDir; ++j) {
      serializeEntry(i * perDir + j, buf.data() + j * kDirEntrySize);
      entries_[i * perDir + j].stored = true;
      entries_[i * perDir + j].changed = 0;
    }
    s = writeRaw(at, buf.data(), sectorSize_);
    if (s != kOk) return s;
  }
  dirtyEntries_.clear();
  // The header goes out after the tables and the directory it refers to.
  if (headerChanged) {
    s = writeRaw(0, header, kHeaderSize);
    if (s != kOk) return s;
    std::memcpy(headerOnDisk_, header, kHeaderSize);
    headerKey_ = key;
    headerKnown_ = true;
  }
  return kOk;
}

// May be called more than once; later calls do nothing. Once store_ is gone, flush answers
// kReverted.
void Document::close() {
  if (closed_) return;
  closed_ = true;
  // Every change was written when it was made; what is left is to make it
  // durable, then to let the journal go.
  if (store_ && !readOnly_) sync();
  // The journal may go only after sync, since until then it may still be needed to bring the file
  // to a settled state.
  journal_.reset();
  store_.reset();
  fat_ = {};
  miniFat_ = {};
  entries_.clear();
  dropMiniCache();
  freeSectors_ = {};
  freeMini_ = {};
  freeEntries_ = {};
}

// ---------------------------------------------------------------------------
// Sector allocation

void Document::setFat(uint32_t sector, uint32_t value) {
  // Changes to single FAT words go through here, because flush writes only marked sectors. With
  // 128 words per sector, sector 300 marks word 44 of FAT sector 2.
  fat_[sector] = value;
  const uint32_t per = entriesPerSector(), j = sector % per;
  dirtyFat_.mark(sector / per, j, j);
}

void Document::setMiniFat(uint32_t sector, uint32_t value) {
  // Works as setFat does, for the mini FAT; `sector` is a mini sector number.
  miniFat_[sector] = value;
  const uint32_t per = entriesPerSector(), j = sector % per;
  dirtyMiniFat_.mark(sector / per, j, j);
}

// Adds one FAT sector, and DIFAT sectors if the list of FAT sectors no longer fits. allocSector
// calls it only when the FAT has no entry left for the next sector.
Status Document::growFat() {
  if (sectorCount_ >= kMaxRegSect) return kMediumFull;
  // The new FAT sector is the first sector it describes.
  uint32_t sector = sectorCount_;
  if (inChange_) fresh_.insert(sector);
  if (journal_) freeAtDurable_.insert(sector);
  fat_.resize(fat_.size() + entriesPerSector(), kFreeSect);
  fatSectors_.push_back(sector);
  // Whatever the block held before, it takes the whole new table sector.
  dirtyFat_.mark(uint32_t(fatSectors_.size() - 1), 0, entriesPerSector() - 1);
  ++sectorCount_;
  setFat(sector, kFatSect);
  dirtyDifat_ = true;
  // The 110th FAT sector is the first that the header cannot list and brings the first DIFAT
  // sector. allocSector does not come back into this method from here, as the FAT has just gained
  // free entries.
  while (kHeaderDifatCount + difatSectors_.size() * (entriesPerSector() - 1) < fatSectors_.size()) {
    uint32_t d;
    Status s = allocSector(d);
    if (s != kOk) return s;
    // allocSector marked it as the end of a chain; a DIFAT sector carries its own mark instead.
    setFat(d, kDifSect);
    difatSectors_.push_back(d);
  }
  return kOk;
}

// Hands out a free sector if there is one, otherwise the next at the end of the file. It is
// entered as a chain of one, and its old content is not cleared, so the caller must write or zero
// it.
Status Document::allocSector(uint32_t& out) {
  if (!freeSectors_.empty()) {
    out = freeSectors_.takeFirst();
    // A sector freed earlier in this same change was in use when the change began, so it does not
    // count as fresh. The next line draws the same distinction since the last durable state.
    if (inChange_ && !freedNow_.count(out)) fresh_.insert(out);
    if (journal_ && !freedSinceDurable_.count(out)) freeAtDurable_.insert(out);
  } else {
    // growFat itself takes sectors, so the room is tested again after it.
    while (sectorCount_ >= fat_.size()) {
      Status s = growFat();
      if (s != kOk) return s;
    }
    if (sectorCount_ >= kMaxRegSect) return kMediumFull;
    out = sectorCount_++;
    if (inChange_) fresh_.insert(out);
    if (journal_) freeAtDurable_.insert(out);
  }
  setFat(out, kEndOfChain);
  return kOk;
}

// Extends the table's chain and its copy in memory together. `start` changes only when the chain
// was empty; otherwise the old last sector is linked to the new one.
Status Document::appendSector(std::vector<uint32_t>& chain, uint32_t& start) {
  uint32_t s;
  Status st = allocSector(s);
  if (st != kOk) return st;
  if (chain.empty())
    start = s;
  else
    setFat(chain.back(), s);
  chain.push_back(s);
  return kOk;
}

Status Document::allocMiniSector(uint32_t& out) {
  if (!freeMini_.empty()) {
    out = freeMini_.takeFirst();
    setMiniFat(out, kEndOfChain);
    return kOk;
  }
  const uint32_t k = miniCount_;
  if (k >= kMaxRegSect) return kMediumFull;
  Status s;
  // If the mini FAT grows but the mini stream then cannot, miniCount_ stays as it was. The next
  // call finds the room already there and does not extend it twice.
  if (k >= miniFat_.size()) {
    s = appendSector(miniFatChain_, firstMiniFat_);
    if (s != kOk) return s;
    miniFat_.resize(miniFat_.size() + entriesPerSector(), kFreeSect);
    dirtyMiniFat_.mark(uint32_t(miniFatChain_.size() - 1), 0, entriesPerSector() - 1);
  }
  // With 512-byte sectors one holds 8 mini sectors, so mini sector 8 starts at byte 512 and needs
  // a second sector.
  if (uint64_t(k) * kMiniSectorSize >= uint64_t(miniStream_.size()) * sectorSize_) {
    s = appendSector(miniStream_, entries_[kRootId].start);
    if (s != kOk) return s;
  }
  ++miniCount_;
  // The root's size is the length of the mini stream. parse works out miniCount_ from it, so the
  // two have to move together.
  entries_[kRootId].size = uint64_t(miniCount_) * kMiniSectorSize;
  markEntry(kRootId, kFieldTail);
  out = k;
  setMiniFat(k, kEndOfChain);
  return kOk;
}

// Returns every sector of the chain to its free set and leaves the Chain object as it is. Freed
// mini sectors can be reused, but the mini stream does not shrink.
void Document::freeChain(const Chain& chain) {
  for (uint32_t s : chain.sectors) {
    if (chain.mini) {
      setMiniFat(s, kFreeSect);
      freeMini_.insert(s);
    } else {
      setFat(s, kFreeSect);
      freeSectors_.insert(s);
      if (inChange_) freedNow_.insert(s);
      // A sector that was in use at the last durable state is noted, so that allocSector does not
      // later count it among those that were free then.
      if (journal_ && !freeAtDurable_.count(s)) freedSinceDurable_.insert(s);
    }
  }
}

// ---------------------------------------------------------------------------
// Stream content

Status Document::loadChain(uint32_t id, Chain& chain) const {
  const DirEntry& e = entries_[id];
  // The size alone says which table the chain lives in, so the entry's size and its chain have to
  // change together, as resize does.
  chain.mini = e.size < kMiniCutoff;
  chain.sectors.clear();
  if (e.size == 0) return kOk;
  if (chain.mini)
    return walkChain(miniFat_, miniCount_, e.start, ceilDiv(e.size, kMiniSectorSize),
                     chain.sectors);
  return walkChain(fat_, sectorCount_, e.start, ceilDiv(e.size, sectorSize_), chain.sectors);
}

uint64_t Document::unitOffset(const Chain& chain, size_t index) const {
  if (!chain.mini) return sectorOffset(chain.sectors[index]);
  // Mini sector 11 starts at byte 704 of the mini stream. With 512-byte sectors that is byte 192
  // of the stream's sector 1, wherever that sector lies in the file.
  uint64_t byte = uint64_t(chain.sectors[index]) * kMiniSectorSize;
  return sectorOffset(miniStream_[byte >> shift_]) + (byte & (sectorSize_ - 1));
}

// Moves `count` bytes between the stream at `offset` and `in` (read) or
// `out` (write), one store call per run of adjacent units.
Status Document::transferChain(const Chain& chain, uint64_t offset, uint8_t* in,
                               const uint8_t* out, size_t count) {
  const uint32_t unit = chain.mini ? kMiniSectorSize : sectorSize_;
  while (count > 0) {
    uint64_t index = offset / unit;
    // Reaching past the chain means that the size and the sectors disagree; nothing beyond the
    // last sector is touched.
    if (index >= chain.sectors.size()) return kDocFileCorrupt;
    if (in && chain.mini) {
      const uint64_t within = offset % unit;
      const uint64_t at = uint64_t(chain.sectors[index]) * unit + within;
      if (const uint8_t* c = cachedMini(at)) {
        // Mini sectors that follow in the same cached sector come along.
        size_t len = size_t(std::min<uint64_t>(unit - within, count));
        // The pointer covers one cached sector, so the copy stops at its edge even if the next
        // mini sector is adjacent.
        while (len < count && index + 1 < chain.sectors.size() &&
               chain.sectors[index + 1] == chain.sectors[index] + 1 &&
               ((at + len) >> shift_) == (at >> shift_)) {
          ++index;
          len = size_t(std::min<uint64_t>(len + unit, count));
        }
        std::memcpy(in, c, len);
        in += len;
        offset += len;
        count -= len;
        continue;
      }
    }
    const uint64_t firstIndex = index;
    uint64_t within = offset % unit;
    uint64_t start = unitOffset(chain, index);
    uint64_t runEnd = start + unit;
    uint64_t n = unit - within;
    // Chain sectors 20, 21 and 30 of 512 bytes take two store calls, one of 1024 bytes and one of
    // 512.
    while (n < count && index + 1 < chain.sectors.size() && unitOffset(chain, index + 1) == runEnd) {
      ++index;
      runEnd += unit;
      n += unit;
    }
    size_t len = size_t(std::min<uint64_t>(n, count));
    Status s;
    if (in) {
      s = readRaw(start + within, in, len);
    } else {
      s = writeRaw(start + within, out, len);
      if (chain.mini && s == kOk) {
        // The run is taken apart again, because each mini sector has its own place in the cache.
        // 100 bytes starting 10 into a mini sector give parts of 54 and 46.
        size_t done = 0;
        for (uint64_t i = firstIndex; done < len; ++i) {
          const size_t from = i == firstIndex ? size_t(within) : 0;
          const size_t part = std::min<size_t>(unit - from, len - done);
          updateMiniCache(uint64_t(chain.sectors[i]) * unit + from, out + done, part);
          done += part;
        }
      } else if (chain.mini) {
        // Part of the run may have reached the store.
        dropMiniCache();
      }
    }
    if (s != kOk) return s;
    if (in) in += len;
    if (out) out += len;
    offset += len;
    count -= len;
  }
  return kOk;
}

Status Document::zeroRange(const Chain& chain, uint64_t from, uint64_t to) {
  // One constant block serves every call; 100000 bytes go out as 65536 and 34464.
  static const uint8_t kZeros[65536] = {};
  while (from < to) {
    size_t n = size_t(std::min<uint64_t>(to - from, sizeof kZeros));
    Status s = transferChain(chain, from, nullptr, kZeros, n);
    if (s != kOk) return s;
    from += n;
  }
  return kOk;
}

// Reads up to the stream's end and reports the number of bytes in `got`. At or past the end this
// is a success with 0, and after a failure `got` is 0 too, whatever already reached the buffer.
Status Document::readStream(uint32_t id, const Chain& chain, uint64_t offset, void* buf,
                            size_t count, size_t& got) {
  got = 0;
  const uint64_t size = entries_[id].size;
  if (offset >= size || count == 0) return kOk;
  size_t n = size_t(std::min<uint64_t>(count, size - offset));
  Status s = transferChain(chain, offset, static_cast<uint8_t*>(buf), nullptr, n);
  if (s == kOk) got = n;
  return s;
}

Status Document::writeStream(uint32_t id, Chain& chain, uint64_t offset, const void* buf,
                             size_t count) {
  if (count == 0) return kOk;
  const uint64_t max = maxStreamSize();
  // Written as a subtraction because offset + count could overflow.
  if (offset > max || count > max - offset) return kMediumFull;
  const uint64_t end = offset + count;
  if (end > entries_[id].size) {
    // Zeros are asked for only up to `offset`, since the data overwrites the rest. Writing 50
    // bytes at 300 to a stream of 100 zeroes 100 to 300 and makes the size 350.
    Status s = resize(id, chain, end, offset);
    if (s != kOk) return s;
  }
  return transferChain(chain, offset, nullptr, static_cast<const uint8_t*>(buf), count);
}

// Grows or cuts the stream; here all the new bytes must read as zeros, so zeroEnd is the new size.
Status Document::resizeStream(uint32_t id, Chain& chain, uint64_t size) {
  if (size > maxStreamSize()) return kMediumFull;
  return resize(id, chain, size, size);
}

// Sets the stream's length; new bytes below `zeroEnd` read as zeros. A stream
// that crosses the cutoff moves between the mini stream and regular sectors.
Status Document::resize(uint32_t id, Chain& chain, uint64_t size, uint64_t zeroEnd) {
  const uint64_t old = entries_[id].size;
  if (size == old) return kOk;
  const bool wantMini = size < kMiniCutoff;
  // Without sectors there is nothing to move, so the chain simply takes the kind that the new size
  // calls for.
  if (chain.sectors.empty()) chain.mini = wantMini;
  Status s;
  uint64_t zeroFrom = old;
  auto extend = [this](Chain& c) -> Status {
    uint32_t sector;
    Status st = c.mini ? allocMiniSector(sector) : allocSector(sector);
    if (st != kOk) return st;
    if (!c.sectors.empty()) {
      if (c.mini)
        setMiniFat(c.sectors.back(), sector);
      else
        setFat(c.sectors.back(), sector);
    }
    c.sectors.push_back(sector);
    return kOk;
  };
  const uint32_t unit = wantMini ? kMiniSectorSize : sectorSize_;
  const uint64_t need = ceilDiv(size, unit);
  if (wantMini != chain.mini) {
    // What survives is below the cutoff on one side or the other.
    const size_t keep = size_t(std::min(old, size));
    uint8_t tmp[kMiniCutoff];
    s = transferChain(chain, 0, tmp, nullptr, keep);
    if (s != kOk) return s;
    Chain fresh;
    fresh.mini = wantMini;
    fresh.sectors.reserve(need);
    // The new chain is completed and filled before the old one is freed. If space runs out the
    // stream keeps its old sectors and content. Growing from 4000 to 5000 bytes swaps 63 mini
    // sectors for 10 sectors of 512.
    while (fresh.sectors.size() < need && (s = extend(fresh)) == kOk) {
    }
    if (s == kOk) s = transferChain(fresh, 0, nullptr, tmp, keep);
    if (s != kOk) {
      freeChain(fresh);
      return s;
    }
    freeChain(chain);
    chain = std::move(fresh);
    zeroFrom = keep;
  } else if (chain.sectors.size() < need) {
    // Doubling the room keeps a stream that grows a sector at a time from being copied at each
    // step.
    if (chain.sectors.capacity() < need)
      chain.sectors.reserve(std::max<size_t>(need, 2 * chain.sectors.capacity()));
    while (chain.sectors.size() < need) {
      s = extend(chain);
      if (s != kOk) return s;
    }
  } else if (chain.sectors.size() > need) {
    Chain tail;
    tail.mini = chain.mini;
    tail.sectors.assign(chain.sectors.begin() + need, chain.sectors.end());
    chain.sectors.resize(need);
    freeChain(tail);
    // The new last sector still links to one just freed, so its chain has to be ended here.
    if (need > 0) {
      if (chain.mini)
        setMiniFat(chain.sectors.back(), kEndOfChain);
      else
        setFat(chain.sectors.back(), kEndOfChain);
    }
  }
  if (zeroEnd > size) zeroEnd = size;
  // Starting at the old size also clears the rest of the last sector, which may hold older bytes.
  // When the stream shrinks the range is empty.
  if (zeroEnd > zeroFrom) {
    s = zeroRange(chain, zeroFrom, zeroEnd);
    if (s != kOk) return s;
  }
  DirEntry& e = entries_[id];
  e.size = size;
  e.start = chain.sectors.empty() ? kEndOfChain : chain.sectors[0];
  markEntry(id, kFieldTail);
  return kOk;
}

// ---------------------------------------------------------------------------
// Directory operations

Status Document::allocEntry(uint32_t& id) {
  // When the directory is full it grows by one sector, and entries_ may move in memory. Callers
  // have to look up their DirEntry references again afterwards.
  if (freeEntries_.empty()) {
    Status s = appendSector(dirChain_, firstDir_);
    if (s != kOk) return s;
    const uint32_t perDir = sectorSize_ / kDirEntrySize;
    const uint32_t base = uint32_t(entries_.size());
    entries_.resize(entries_.size() + perDir);
    // All entries of the new sector are marked, including the ones that stay free, because its old
    // content is not a valid directory.
    for (uint32_t i = 0; i < perDir; ++i) {
      freeEntries_.insert(base + i);
      markEntry(base + i);
    }
  }
  id = freeEntries_.takeFirst();
  entries_[id] = DirEntry{};
  markEntry(id);
  return kOk;
}

// The id can be given to another element later, so an index kept under it has to go as well. The
// sectors are not freed here; removeSubtree does that first.
void Document::freeEntry(uint32_t id) {
  dropIndex(id);
  entries_[id] = DirEntry{};
  markEntry(id);
  freeEntries_.insert(id);
}

// Puts the cell at the first free place from its hash onwards, wrapping round by the mask, which
// requires a power-of-two table. False means that kMaxProbe places in a row were taken.
bool NameIndex::place(Cell c) {
  const size_t mask = cells_.size() - 1;
  for (size_t i = c.hash & mask, probe = 0;; i = (i + 1) & mask) {
    if (cells_[i].id == kNoStream) {
      cells_[i] = c;
      return true;
    }
    if (++probe == kMaxProbe) return false;
  }
}

// Sizes an empty index so that n names fill it to at most half: 100 names give 256 cells. An index
// with content is left alone.
void NameIndex::reserve(size_t n) {
  if (count_ == 0 && cells_.size() < 2 * n)
    cells_.assign(std::bit_ceil(std::max<size_t>(64, 2 * n)), Cell{});
}

// Keeps the table at most half full by doubling it, from 64 cells upwards. After false the index
// may lack names, so the caller must discard it or stop using it.
bool NameIndex::insert(uint32_t id, uint32_t hash) {
  if (2 * (count_ + 1) > cells_.size()) {
    std::vector<Cell> old(std::max<size_t>(64, cells_.size() * 2));
    old.swap(cells_);
    for (const Cell& c : old)
      if (c.id != kNoStream && !place(c)) return false;
  }
  if (!place({id, hash})) return false;
  ++count_;
  return true;
}

void NameIndex::erase(uint32_t id, uint32_t hash) {
  if (cells_.empty()) return;
  const size_t mask = cells_.size() - 1;
  size_t i = hash & mask;
  for (; cells_[i].id != id; i = (i + 1) & mask)
    if (cells_[i].id == kNoStream) return;
  // The cells after it in its run move back into the hole unless that would
  // put them before the place their hash starts them at.
  for (size_t j = (i + 1) & mask; cells_[j].id != kNoStream; j = (j + 1) & mask) {
    const size_t home = cells_[j].hash & mask;
    // Compares how far the cell is from its home with how far it is from the hole. With the hole
    // at 2, a cell at 3 with home 3 stays, and one at 4 with home 2 moves. Leaving the hole empty
    // would cut off names placed beyond it.
    if (((j - home) & mask) >= ((j - i) & mask)) {
      cells_[i] = cells_[j];
      i = j;
    }
  }
  cells_[i] = Cell{};
  --count_;
}

Status Document::find(uint32_t storage, const std::u16string& name, uint32_t& id) const {
  // A descent this deep says the storage has many children: hashing the
  // name then costs less than its compares.
  constexpr uint32_t kDeep = 8;
  // An index holds all the children of its storage, so a miss in it is final and the tree is not
  // asked. The hash only selects candidates; orderOf decides.
  const NameIndex* index = indexOf(storage);
  if (index && !index->refused) {
    const uint32_t x = index->find(
        nameHash(name), [&](uint32_t e) { return orderOf(name, entries_[e].name) == 0; });
    if (x == kNoStream) return kFileNotFound;
    id = x;
    return kOk;
  }
  uint32_t depth = 0;
  Status s = kFileNotFound;
  for (uint32_t x = entries_[storage].child; x != kNoStream; ++depth) {
    const int c = orderOf(name, entries_[x].name);
    if (c == 0) {
      id = x;
      s = kOk;
      break;
    }
    x = c < 0 ? entries_[x].left : entries_[x].right;
  }
  // The index is built after the answer is known, so it serves later look-ups. A refused index
  // counts as present, which avoids a new attempt each time.
  if (depth > kDeep && !index) buildIndex(storage);
  return s;
}

void Document::buildIndex(uint32_t storage) const {
  // Short of memory the tree goes on answering.
  try {
    std::vector<uint32_t> ids;
    children(storage, ids);
    NameIndex index;
    index.reserve(ids.size());
    for (uint32_t x : ids)
      if (!index.insert(x, nameHash(entries_[x].name))) {
        // A storage whose names crowd together is remembered as refused, and its look-ups stay
        // with the tree.
        index = NameIndex{};
        index.refused = true;
        break;
      }
    nameIndex_.emplace(storage, std::move(index));
  } catch (const std::bad_alloc&) {
  }
}

NameIndex* Document::indexOf(uint32_t storage) const {
  // Repeated work in one storage skips the map. Only hits are remembered, so an index built later
  // is still found.
  if (storage == lastIndexed_) return lastIndex_;
  if (nameIndex_.empty()) return nullptr;
  auto f = nameIndex_.find(storage);
  if (f == nameIndex_.end()) return nullptr;
  lastIndexed_ = storage;
  lastIndex_ = &f->second;
  return lastIndex_;
}

void Document::dropIndex(uint32_t storage) {
  if (nameIndex_.empty()) return;
  nameIndex_.erase(storage);
  if (lastIndexed_ == storage) lastIndexed_ = kNoStream;
}

void Document::indexInsert(uint32_t storage, uint32_t id) {
  NameIndex* index = indexOf(storage);
  if (!index || index->refused) return;
  bool placed = false;
  try {
    placed = index->insert(id, nameHash(entries_[id].name));
  } catch (const std::bad_alloc&) {
  }
  // An index that lacks a child would hide it; the tree answers instead
  // until a look-up makes it anew.
  if (!placed) dropIndex(storage);
}

// Finds the cell through the entry's present name, so it must run before the name is changed.
void Document::indexErase(uint32_t storage, uint32_t id) {
  if (NameIndex* index = indexOf(storage)) index->erase(id, nameHash(entries_[id].name));
}

// Looks up a name and, when it is missing, reports where a new node would hang. The slot holds
// ids, so it survives a growing directory but not a change to the tree. An empty tree leaves the
// default slot.
Status Document::findSlot(uint32_t storage, const std::u16string& name, uint32_t& id,
                          Slot& slot, bool adding) const {
  slot = Slot{};
  uint32_t x = entries_[storage].child;
  // Names added in order (a folder filled item by item) go after the last
  // one, which the right edge of the tree alone tells; the parse keeps
  // every tree in order.
  if (adding && x != kNoStream) {
    uint32_t last = x;
    while (entries_[last].right != kNoStream) last = entries_[last].right;
    const int c = orderOf(name, entries_[last].name);
    if (c == 0) {
      id = last;
      return kOk;
    }
    // Greater than the last name means greater than all, and the last node has no right child, so
    // the new one goes there.
    if (c > 0) {
      slot = {last, kRight};
      return kFileNotFound;
    }
  }
  while (x != kNoStream) {
    int c = orderOf(name, entries_[x].name);
    if (c == 0) {
      id = x;
      return kOk;
    }
    slot = {x, c < 0 ? kLeft : kRight};
    x = c < 0 ? entries_[x].left : entries_[x].right;
  }
  return kFileNotFound;
}

bool Document::contains(uint32_t ancestor, uint32_t id) const {
  // Climbs the owner links, starting with the element itself, so an element counts as containing
  // itself.
  for (uint32_t x = id; x != kNoStream; x = entries_[x].owner)
    if (x == ancestor) return true;
  return false;
}

bool Document::hasOpen(uint32_t id) const {
  if (entries_[id].open) return true;
  std::vector<uint32_t> stack;
  // Starting at the child keeps the element's own siblings out; below it all three links are
  // followed.
  if (entries_[id].child != kNoStream) stack.push_back(entries_[id].child);
  while (!stack.empty()) {
    const DirEntry& e = entries_[stack.back()];
    stack.pop_back();
    if (e.open) return true;
    for (uint32_t c : {e.left, e.right, e.child})
      if (c != kNoStream) stack.push_back(c);
  }
  return false;
}

// Frees an element already taken out of its parent's tree, with everything
// below it.
Status Document::removeSubtree(uint32_t id) {
  std::vector<uint32_t> stack{id}, doomed;
  bool top = true;
  while (!stack.empty()) {
    uint32_t x = stack.back();
    stack.pop_back();
    const DirEntry& e = entries_[x];
    // For the topmost element only the child link is followed, as its siblings are not to be
    // freed.
    if (!top) {
      if (e.left != kNoStream) stack.push_back(e.left);
      if (e.right != kNoStream) stack.push_back(e.right);
    }
    if (e.child != kNoStream) stack.push_back(e.child);
    top = false;
    doomed.push_back(x);
  }
  Chain chain;
  // Freeing starts only after the whole list is made, since freeEntry wipes the links that the
  // walk needs.
  for (uint32_t x : doomed) {
    // A damaged chain is left allocated: its sectors may be another's.
    if (entries_[x].type == uint8_t(ElementType::Stream) && !entries_[x].damaged &&
        loadChain(x, chain) == kOk)
      freeChain(chain);
    freeEntry(x);
  }
  return kOk;
}

void Document::touch(uint32_t storage) {
  // The root gets no modification time here.
  if (storage == kRootId) return;
  entries_[storage].mtime = fileTimeNow();
  markEntry(storage, kFieldTail);
}

// Adds an element, replacing one of the same name together with all below it. The open check comes
// before any change, so a refusal leaves the tree as it was.
Status Document::createElement(uint32_t storage, const std::u16string& name, ElementType type,
                               uint32_t& id) {
  if (!isValidName(name)) return kInvalidName;
  uint32_t old;
  Slot slot;
  const bool had = findSlot(storage, name, old, slot, true) == kOk;
  if (had) {
    if (hasOpen(old)) return kAccessDenied;
    treeErase(storage, old);
    removeSubtree(old);
  }
  Status s = allocEntry(id);
  if (s != kOk) return s;
  // The reference is taken only now because allocEntry may have moved entries_.
  DirEntry& e = entries_[id];
  e.name = name;
  e.type = uint8_t(type);
  if (type == ElementType::Storage) {
    e.ctime = e.mtime = fileTimeNow();
    e.start = 0;
  }
  // The erase moved the tree about; otherwise the place found above holds.
  if (had)
    treeInsert(storage, id);
  else
    treeInsertAt(storage, id, slot);
  touch(storage);
  return kOk;
}

// Writes the new content under an entry that no tree holds yet and swaps it in at the end. If
// space runs out or a write fails, the old stream is still in place.
Status Document::replaceStream(uint32_t storage, const std::u16string& name, const void* buf,
                               size_t count) {
  if (!isValidName(name)) return kInvalidName;
  uint32_t old;
  Slot slot;
  const bool had = findSlot(storage, name, old, slot, true) == kOk;
  if (had && hasOpen(old)) return kAccessDenied;
  uint32_t id;
  Status s = allocEntry(id);
  if (s != kOk) return s;
  entries_[id].name = name;
  entries_[id].type = uint8_t(ElementType::Stream);
  // Its room stays for the next replacement.
  Chain& chain = replaceChain_;
  // The chain object is reused and still lists the sectors of the previous stream. They must be
  // forgotten, not freed, since they belong to that stream.
  chain.sectors.clear();
  chain.mini = true;
  s = writeStream(id, chain, 0, buf, count);
  if (s != kOk) {
    freeChain(chain);
    freeEntry(id);
    return s;
  }
  if (had) {
    treeErase(storage, old);
    removeSubtree(old);
    treeInsert(storage, id);
  } else {
    treeInsertAt(storage, id, slot);
  }
  touch(storage);
  return kOk;
}

Status Document::destroyElement(uint32_t storage, const std::u16string& name) {
  uint32_t id;
  Status s = find(storage, name, id);
  if (s != kOk) return s;
  if (hasOpen(id)) return kAccessDenied;
  // The element leaves the tree first, while its name and links are intact; removeSubtree then
  // clears them.
  treeErase(storage, id);
  removeSubtree(id);
  touch(storage);
  return kOk;
}

Status Document::renameElement(uint32_t storage, const std::u16string& oldName,
                               const std::u16string& newName) {
  uint32_t id, other;
  Status s = find(storage, oldName, id);
  if (s != kOk) return s;
  if (!isValidName(newName)) return kInvalidName;
  // A new name that compares equal to the old one finds the element itself. Its place in the tree
  // stays right, so the name is changed where it is, relying on nameHash to give equal names the
  // same hash.
  bool sameSlot = find(storage, newName, other) == kOk;
  if (sameSlot && other != id) return kFileAlreadyExists;
  if (entries_[id].open) return kAccessDenied;
  if (sameSlot) {
    entries_[id].name = newName;
    markEntry(id);
  } else {
    // The order matters: the removal needs the old name for the index, and the insertion needs the
    // new one for its place.
    treeErase(storage, id);
    entries_[id].name = newName;
    markEntry(id);
    treeInsert(storage, id);
  }
  touch(storage);
  return kOk;
}

void Document::children(uint32_t storage, std::vector<uint32_t>& out) const {
  out.clear();
  std::vector<uint32_t> stack;
  uint32_t x = entries_[storage].child;
  // Goes left as far as it can, emits the node and continues with its right side, which gives the
  // names in tree order. The explicit stack keeps a deep tree from a damaged file off the call
  // stack.
  while (x != kNoStream || !stack.empty()) {
    while (x != kNoStream) {
      stack.push_back(x);
      x = entries_[x].left;
    }
    x = stack.back();
    stack.pop_back();
    out.push_back(x);
    x = entries_[x].right;
  }
}

void Document::fillStat(uint32_t id, ElementStat& out) const {
  const DirEntry& e = entries_[id];
  out.name = e.name;
  out.type = ElementType(e.type);
  // The root's size is the length of the mini stream and not content of its own, so it is reported
  // as 0.
  out.size = e.type == uint8_t(ElementType::Stream) ? e.size : 0;
  out.ctime = e.ctime;
  out.mtime = e.mtime;
  std::memcpy(out.clsid, e.clsid, 16);
  out.stateBits = e.stateBits;
}

// Copies the tree below `from` storage by storage with a work list, so nesting depth does not
// matter. Class id and state bits are carried over, times are not. The first error ends the copy.
Status Document::copyChildren(uint32_t from, Document& dest, uint32_t to) {
  std::vector<std::pair<uint32_t, uint32_t>> work{{from, to}};
  std::vector<uint32_t> kids;
  std::vector<uint8_t> buf;
  while (!work.empty()) {
    auto [src, dst] = work.back();
    work.pop_back();
    children(src, kids);
    for (uint32_t c : kids) {
      // Copies, not references: creating in dest may grow this directory.
      const DirEntry se = entries_[c];
      uint32_t existing;
      // Within one document, createElement would delete an existing element of that name. If the
      // source lies inside that element it would vanish during the copy, so this is refused.
      if (&dest == this && dest.find(dst, se.name, existing) == kOk && contains(existing, from))
        return kAccessDenied;
      uint32_t n;
      Status s = dest.createElement(dst, se.name, ElementType(se.type), n);
      if (s != kOk) return s;
      DirEntry& de = dest.entries_[n];
      std::memcpy(de.clsid, se.clsid, 16);
      de.stateBits = se.stateBits;
      if (se.type == uint8_t(ElementType::Storage)) {
        work.emplace_back(c, n);
        continue;
      }
      Chain from_chain, to_chain;
      s = se.damaged ? kDocFileCorrupt : loadChain(c, from_chain);
      if (s != kOk) return s;
      // The buffer takes at most 1 MiB. An empty stream skips the loop below and is finished with
      // its creation.
      buf.resize(size_t(std::min<uint64_t>(se.size, 1 << 20)));
      for (uint64_t off = 0; off < se.size;) {
        size_t got = 0;
        s = readStream(c, from_chain, off, buf.data(), buf.size(), got);
        if (s == kOk) s = dest.writeStream(n, to_chain, off, buf.data(), got);
        if (s != kOk) return s;
        off += got;
      }
    }
  }
  return kOk;
}

// ---------------------------------------------------------------------------
// Red-black sibling trees. Parent links live only in memory.

void Document::setLink(uint32_t node, int side, uint32_t value) {
  uint32_t& slot = side == kLeft ? entries_[node].left : entries_[node].right;
  // An unchanged link is not marked, so rebalancing writes only entries that really differ.
  if (slot == value) return;
  slot = value;
  markEntry(node, kFieldTree);
}

void Document::setColor(uint32_t node, uint8_t color) {
  // A missing child counts as black and has no colour to set; accepting kNoStream lets the callers
  // skip that test.
  if (node == kNoStream || entries_[node].color == color) return;
  entries_[node].color = color;
  markEntry(node, kFieldTree);
}

void Document::setRoot(uint32_t storage, uint32_t node) {
  if (entries_[storage].child != node) {
    entries_[storage].child = node;
    markEntry(storage, kFieldTree);
  }
  // The old parent link has to be cleared even if the storage already pointed to this node.
  if (node != kNoStream) entries_[node].parent = kNoStream;
}

// Hangs newNode where oldNode hung and leaves oldNode's own links alone. newNode may be kNoStream,
// which empties the place.
void Document::replaceInParent(uint32_t storage, uint32_t oldNode, uint32_t newNode) {
  uint32_t p = entries_[oldNode].parent;
  if (p == kNoStream)
    setRoot(storage, newNode);
  else
    setLink(p, entries_[p].left == oldNode ? kLeft : kRight, newNode);
  if (newNode != kNoStream) entries_[newNode].parent = p;
}

// Moves x down to `side`; its child on the other side takes its place.
void Document::rotate(uint32_t storage, uint32_t x, int side) {
  // The child on the opposite side must exist, as it moves up. The names keep their order, because
  // its inner subtree lies between the two nodes and changes hands.
  uint32_t y = link(x, !side);
  uint32_t b = link(y, side);
  setLink(x, !side, b);
  if (b != kNoStream) entries_[b].parent = x;
  // This needs x's old parent, so it has to come before x is placed under y.
  replaceInParent(storage, x, y);
  setLink(y, side, x);
  entries_[x].parent = y;
}

void Document::treeInsert(uint32_t storage, uint32_t z) {
  Slot slot;
  uint32_t x = entries_[storage].child;
  while (x != kNoStream) {
    // Equal names would go right, but the callers have already ruled them out.
    slot = {x, orderOf(entries_[z].name, entries_[x].name) < 0 ? kLeft : kRight};
    x = link(x, slot.side);
  }
  treeInsertAt(storage, z, slot);
}

void Document::treeInsertAt(uint32_t storage, uint32_t z, Slot slot) {
  // The index is keyed by the name, so the entry's name must be set before it is inserted.
  indexInsert(storage, z);
  {
    DirEntry& e = entries_[z];
    e.left = e.right = kNoStream;
    e.color = kRed;
    e.owner = storage;
    markEntry(z, kFieldTree);
  }
  const uint32_t y = slot.parent;
  const int side = slot.side;
  if (y == kNoStream)
    setRoot(storage, z);
  else
    setLink(y, side, z);
  entries_[z].parent = y;

  // A new red node leaves black heights alone, so the only rule it can break is that a red node
  // has no red child.
  while (isRed(entries_[z].parent)) {
    uint32_t p = entries_[z].parent;
    uint32_t g = entries_[p].parent;
    if (g == kNoStream) break;  // a red root; blackened below
    const int ps = p == entries_[g].left ? kLeft : kRight;
    uint32_t u = link(g, !ps);
    // With a red uncle, recolouring is enough, but the grandparent is now red and may clash with
    // its own parent, so the work goes on from there.
    if (isRed(u)) {
      setColor(p, kBlack);
      setColor(u, kBlack);
      setColor(g, kRed);
      z = g;
      continue;
    }
    // A node on the inner side is first turned to the outer side, since the rotation at the
    // grandparent repairs only that shape.
    if (z == link(p, !ps)) {
      z = p;
      rotate(storage, z, ps);
      p = entries_[z].parent;
    }
    setColor(p, kBlack);
    setColor(g, kRed);
    rotate(storage, g, !ps);
  }
  setColor(entries_[storage].child, kBlack);
}

void Document::treeErase(uint32_t storage, uint32_t z) {
  // Comes first because it reads the name, which the entry still has here.
  indexErase(storage, z);
  uint32_t x, xParent;
  uint8_t removedColor = entries_[z].color;
  const uint32_t zl = entries_[z].left, zr = entries_[z].right;
  if (zl == kNoStream || zr == kNoStream) {
    x = zl == kNoStream ? zr : zl;
    xParent = entries_[z].parent;
    replaceInParent(storage, z, x);
  } else {
    // With two children the next name in order takes the node's place. It has no left child, so it
    // is easily taken out of its own.
    uint32_t y = zr;
    while (entries_[y].left != kNoStream) y = entries_[y].left;
    // The successor inherits z's colour, so the colour lost from the tree is the successor's own.
    removedColor = entries_[y].color;
    x = entries_[y].right;
    if (entries_[y].parent == z) {
      xParent = y;
    } else {
      // The parent is kept separately because x may be kNoStream, which has no entry to store it
      // in.
      xParent = entries_[y].parent;
      replaceInParent(storage, y, x);
      setLink(y, kRight, zr);
      entries_[zr].parent = y;
    }
    replaceInParent(storage, z, y);
    setLink(y, kLeft, zl);
    entries_[zl].parent = y;
    setColor(y, entries_[z].color);
  }
  // Detached links keep the removed node from leading back into the tree. Its child link stays, as
  // removeSubtree follows it.
  entries_[z].left = entries_[z].right = entries_[z].parent = kNoStream;
  // Losing a red node changes no black height, so only a black one calls for repair.
  if (removedColor == kBlack) eraseFixup(storage, x, xParent);
}

void Document::eraseFixup(uint32_t storage, uint32_t x, uint32_t xp) {
  // Paths through x are one black node short. The loop moves that shortage up or removes it, and
  // at a red x the blackening after the loop makes it good.
  while (x != entries_[storage].child && !isRed(x) && xp != kNoStream) {
    const int side = x == entries_[xp].left ? kLeft : kRight;
    uint32_t w = link(xp, !side);
    if (w == kNoStream) break;  // cannot happen in a valid tree
    // A red sibling is turned above the parent, so that the cases below deal with a black one.
    if (isRed(w)) {
      setColor(w, kBlack);
      setColor(xp, kRed);
      rotate(storage, xp, side);
      w = link(xp, !side);
      if (w == kNoStream) break;
    }
    // The sibling can give up its black, which evens out both sides but leaves the whole subtree
    // one short, so the parent is next.
    if (!isRed(entries_[w].left) && !isRed(entries_[w].right)) {
      setColor(w, kRed);
      x = xp;
      xp = entries_[x].parent;
      continue;
    }
    // Only the near nephew is red; this rotation brings a red node to the far side, where the last
    // step needs it.
    if (!isRed(link(w, !side))) {
      setColor(link(w, side), kBlack);
      setColor(w, kRed);
      rotate(storage, w, !side);
      w = link(xp, !side);
    }
    // The sibling takes the parent's place and colour, and the parent and far nephew turn black.
    // This adds the missing black node on x's side and keeps the count on the other.
    setColor(w, entries_[xp].color);
    setColor(xp, kBlack);
    setColor(link(w, !side), kBlack);
    rotate(storage, xp, side);
    x = entries_[storage].child;
    break;
  }
  setColor(x, kBlack);
}

}  // namespace cfb::detail
