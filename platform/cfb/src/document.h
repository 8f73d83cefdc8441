// The in-memory model of one compound document over its ByteStore.
//
// FAT, mini FAT, DIFAT and directory are loaded whole and kept in memory;
// each mutating operation changes them there, writes content sectors at
// once, then flush() writes the metadata sectors that changed and the
// header, so the store is a valid compound file after every operation.
//
// A change runs between beginChange() and endChange(). With a journal
// store the document's file keeps its last durable state (open, commit,
// close): a change's writes go to one record appended to the journal, in
// one write, and to blocks held in memory that reads see; at the next
// durable point the journal is synced, the blocks reach the file, the file
// is synced and the journal goes. Long runs of whole blocks that nothing
// since the durable point has used go to the file at once, and the record
// holds their hashes, so that a playback after a power loss stops before
// the first record whose blocks did not reach the medium. A journal found
// at the next load is played first, so a kill leaves the document as it
// was before the change in flight or as it is after it, and a power loss
// leaves it at its last durable state or later. A journal of the older
// kind (images of the blocks before a change) is still played back.
// Loading reads only; nothing is written until a change.
// The caller holds `mutex` around every member call.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <map>
#include <unordered_map>
#include <string>
#include <vector>

#include "cfb/cfb.h"
#include "format.h"

namespace cfb::detail {

struct DirEntry {
  std::u16string name;
  uint8_t type = 0;  // 0 unused, else an ElementType value
  uint8_t color = kBlack;
  uint32_t left = kNoStream;
  uint32_t right = kNoStream;
  uint32_t child = kNoStream;
  uint8_t clsid[16] = {};
  uint32_t stateBits = 0;
  uint64_t ctime = 0;
  uint64_t mtime = 0;
  uint32_t start = kEndOfChain;
  uint64_t size = 0;
  // Not stored: parent in the sibling tree, storage holding the entry.
  uint32_t parent = kNoStream;
  uint32_t owner = kNoStream;
  bool open = false;
  // The document's bytes of the entry are what serialising it wrote, so a
  // later write needs only the fields changed since (kField* bits).
  bool stored = false;
  uint8_t changed = 0;
  // The chain is broken or shares sectors with another element; the
  // element cannot be opened and its sectors are never freed.
  bool damaged = false;
};

// The directory entries, in chunks of a fixed size: growing moves none of
// them and touches only the memory the new ones take (a large directory
// grown as one array is copied, and its fresh pages faulted, about twice).
class EntryTable {
 public:
  DirEntry& operator[](size_t i) { return chunks_[i >> kShift][i & (kChunk - 1)]; }
  const DirEntry& operator[](size_t i) const { return chunks_[i >> kShift][i & (kChunk - 1)]; }
  size_t size() const { return size_; }
  // New entries are as a default DirEntry; those cut off are forgotten.
  void resize(size_t n) {
    const size_t had = chunks_.size(), want = (n + kChunk - 1) >> kShift;
    // Those cut off in a chunk that stays come back as defaults.
    for (size_t i = n; i < std::min(size_, want << kShift); ++i) (*this)[i] = DirEntry{};
    chunks_.resize(want);
    for (size_t c = had; c < want; ++c) chunks_[c] = std::make_unique<DirEntry[]>(kChunk);
    size_ = n;
  }
  void clear() {
    chunks_.clear();
    size_ = 0;
  }

 private:
  static constexpr size_t kShift = 8, kChunk = size_t(1) << kShift;
  std::vector<std::unique_ptr<DirEntry[]>> chunks_;
  size_t size_ = 0;
};

// Sorts n numbers, quickly when they are few.
void sortFew(uint32_t* p, size_t n);

// A set of small numbers (sectors, blocks): a bit each and the list of
// those in it, so that inserts, tests and clearing allocate nothing once
// grown.
template <typename T>
class IndexSet {
 public:
  bool count(T i) const { return i < T(bits_.size()) * 64 && (bits_[size_t(i >> 6)] >> (i & 63) & 1); }
  [[gnu::always_inline]] void insert(T i) {
    if (i >= T(bits_.size()) * 64 || count_ == list_.size()) [[unlikely]]
      return grow(i);
    uint64_t& w = bits_[size_t(i >> 6)];
    if (w >> (i & 63) & 1) return;
    w |= uint64_t(1) << (i & 63);
    list_[count_++] = i;
  }
  bool empty() const { return count_ == 0; }
  void clear() {
    for (size_t k = 0; k < count_; ++k) bits_[size_t(list_[k] >> 6)] = 0;
    count_ = 0;
  }
  // Each once, in the order inserted; the caller may reorder them.
  const T* begin() const { return list_.data(); }
  const T* end() const { return list_.data() + count_; }
  size_t size() const { return count_; }

 private:
  [[gnu::noinline]] void grow(T i) {
    if (i >= T(bits_.size()) * 64) bits_.resize(size_t(i >> 6) + 1 + bits_.size() / 2);
    if (count_ == list_.size()) list_.resize(count_ * 2 + 16);
    insert(i);
  }
  std::vector<uint64_t> bits_;
  std::vector<T> list_;  // the first count_ are in the set
  size_t count_ = 0;
};

// Free sectors or entries, handed out lowest first.
class FreeSet {
 public:
  bool empty() const { return count_ == 0; }
  void insert(uint32_t i) {
    if (i >= bits_.size() * 64) bits_.resize(size_t(i >> 6) + 1 + bits_.size() / 2);
    uint64_t& w = bits_[i >> 6];
    if (w >> (i & 63) & 1) return;
    w |= uint64_t(1) << (i & 63);
    ++count_;
    first_ = std::min(first_, size_t(i >> 6));
  }
  // The lowest; only when not empty.
  uint32_t takeFirst() {
    while (bits_[first_] == 0) ++first_;
    const uint32_t i = uint32_t(first_ * 64 + size_t(std::countr_zero(bits_[first_])));
    bits_[first_] &= bits_[first_] - 1;
    --count_;
    return i;
  }
  void clear() {
    bits_.clear();
    count_ = 0;
    first_ = 0;
  }

 private:
  std::vector<uint64_t> bits_;
  size_t count_ = 0;
  size_t first_ = 0;  // no word below holds a bit
};

// The sectors of a table (FAT, mini FAT) that changed, each with the span
// of its words that did.
class DirtyTable {
 public:
  void mark(uint32_t sector, uint32_t lo, uint32_t hi) {
    if (sector >= spans_.size()) spans_.resize(size_t(sector) + 1 + spans_.size() / 2, kClean);
    Span& s = spans_[sector];
    if (s.lo > s.hi) {
      sectors_.push_back(sector);
      s = {lo, hi};
      return;
    }
    s.lo = std::min(s.lo, lo);
    s.hi = std::max(s.hi, hi);
  }
  bool empty() const { return sectors_.empty(); }
  // In ascending order.
  std::vector<uint32_t>& sectors() {
    sortFew(sectors_.data(), sectors_.size());
    return sectors_;
  }
  uint32_t lo(uint32_t sector) const { return spans_[sector].lo; }
  uint32_t hi(uint32_t sector) const { return spans_[sector].hi; }
  void clear() {
    for (uint32_t i : sectors_) spans_[i] = kClean;
    sectors_.clear();
  }

 private:
  struct Span {
    uint32_t lo, hi;  // words, inclusive; lo > hi when clean
  };
  static constexpr Span kClean{1, 0};
  std::vector<Span> spans_;
  std::vector<uint32_t> sectors_;
};

// Bytes appended in pieces, each taken uninitialised for the caller to fill;
// the room stays for the next use once cleared.
class ByteBuffer {
 public:
  uint8_t* append(size_t n) {
    if (cap_ - size_ < n) [[unlikely]]
      grow(n);
    uint8_t* p = data_.get() + size_;
    size_ += n;
    return p;
  }
  void truncate(size_t n) { size_ = std::min(size_, n); }
  uint8_t* data() { return data_.get(); }
  size_t size() const { return size_; }

 private:
  void grow(size_t n) {
    const size_t cap = std::max(size_ + n, cap_ * 2 + 256);
    auto bigger = std::make_unique_for_overwrite<uint8_t[]>(cap);
    if (size_ != 0) std::memcpy(bigger.get(), data_.get(), size_);
    data_ = std::move(bigger);
    cap_ = cap;
  }
  std::unique_ptr<uint8_t[]> data_;
  size_t size_ = 0, cap_ = 0;
};

// Blocks held in memory by block number: their images in large chunks and
// a two-level index, so that holding a block seldom allocates and letting
// them all go frees a few chunks.
class HeldBlocks {
 public:
  static constexpr uint32_t kNone = ~uint32_t(0);
  struct Info {
    uint64_t block = 0;
    uint32_t born = 0;    // the change that first held it
    bool inFile = false;  // the file holds this image (a write-back put it there)
    bool used = false;
  };
  // Only while empty.
  void setBlockSize(uint32_t size) { blockSize_ = size; }
  uint32_t find(uint64_t block) const {
    const uint64_t p = block >> kPageShift;
    if (p >= pages_.size() || !pages_[p]) return kNone;
    return pages_[p][block & (kPage - 1)] - 1;
  }
  bool contains(uint64_t block) const { return find(block) != kNone; }
  // A new slot for a block not held; its image is left for the caller.
  uint32_t add(uint64_t block, uint32_t born);
  void erase(uint64_t block);
  uint8_t* image(uint32_t slot) {
    return chunks_[slot >> kChunkShift].get() + size_t(slot & (kChunk - 1)) * blockSize_;
  }
  const Info& info(uint32_t slot) const { return infos_[slot]; }
  void setInFile(uint32_t slot, bool inFile) {
    Info& i = infos_[slot];
    if (i.inFile != inFile) pending_ += inFile ? size_t(-1) : 1;
    i.inFile = inFile;
  }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Held blocks the file does not hold yet.
  bool anyPending() const { return pending_ != 0; }
  // Each held block the file does not hold, by ascending block number.
  template <typename F>
  void forEachPending(F&& f) {
    for (uint64_t p = 0; p < pages_.size(); ++p) {
      if (!pages_[p]) continue;
      const uint32_t* page = pages_[p].get();
      for (uint32_t k = 0; k < kPage; ++k)
        if (page[k] != 0 && !infos_[page[k] - 1].inFile) f((p << kPageShift) | k, page[k] - 1);
    }
  }
  void clear();

 private:
  static constexpr uint32_t kPageShift = 12, kPage = 1u << kPageShift;
  static constexpr uint32_t kChunkShift = 6, kChunk = 1u << kChunkShift;
  uint32_t blockSize_ = 512;
  std::vector<std::unique_ptr<uint32_t[]>> pages_;  // slot + 1, 0 when not held
  std::vector<std::unique_ptr<uint8_t[]>> chunks_;
  std::vector<Info> infos_;
  std::vector<uint32_t> free_;
  size_t count_ = 0;
  size_t pending_ = 0;
};

// The hash of a name that names comparing equal share (upper-case folded).
uint32_t nameHash(const std::u16string& name);

// Entry ids by the hashes of their names, for the look-ups in one storage:
// open addressing with linear probes, at most half full.
class NameIndex {
 public:
  // False when a probe would grow long (names crowding a few hashes); the
  // index is then of no use.
  bool insert(uint32_t id, uint32_t hash);
  // Room for n ids without growing.
  void reserve(size_t n);
  void erase(uint32_t id, uint32_t hash);
  // The id whose name `same` accepts among those of this hash, or kNoStream.
  template <typename Same>
  uint32_t find(uint32_t hash, Same&& same) const {
    if (cells_.empty()) return kNoStream;
    const size_t mask = cells_.size() - 1;
    for (size_t i = hash & mask; cells_[i].id != kNoStream; i = (i + 1) & mask)
      if (cells_[i].hash == hash && same(cells_[i].id)) return cells_[i].id;
    return kNoStream;
  }
  // A storage whose names crowd: its look-ups go down the tree.
  bool refused = false;

 private:
  struct Cell {
    uint32_t id = kNoStream;
    uint32_t hash = 0;
  };
  static constexpr size_t kMaxProbe = 64;
  bool place(Cell c);
  std::vector<Cell> cells_;  // a power of two long
  size_t count_ = 0;
};

// The sectors of one stream in order: regular sectors, or mini sectors when
// the stream is below the cutoff.
struct Chain {
  std::vector<uint32_t> sectors;
  bool mini = true;
};

// What identifies the file under a document: its device and inode (zeros
// for a store in memory).
struct FileId {
  uint64_t dev = 0;
  uint64_t ino = 0;
};

class Document {
 public:
  std::mutex mutex;

  void setFileId(const FileId& id) { id_ = id; }
  // journal may be null (memory documents need none).
  Status create(std::shared_ptr<ByteStore> store, std::shared_ptr<ByteStore> journal);
  // A valid journal is played back first; when readOnly, onto a copy held
  // in memory, so the file itself stays as it is.
  Status load(std::shared_ptr<ByteStore> store, std::shared_ptr<ByteStore> journal,
              bool readOnly);
  bool isClosed() const { return closed_; }
  bool isReadOnly() const { return readOnly_; }
  // Makes what was written durable, then lets the stores go.
  void close();
  // kAccessDenied on a read-only document. A journaled change that fails
  // leaves the document as it was before it; without a journal the
  // document is unusable after a change whose writes failed.
  Status beginChange();
  // Writes the dirty metadata and commits the change; the first failure of
  // the change or of its writes.
  Status endChange(Status status);
  // Everything written so far reaches the medium.
  Status sync();
  // The file itself holds everything written so far, and a power loss from
  // here on leaves it whole at this state or later: the journal reaches the
  // medium, the blocks it holds go to the file, and it stays to redo them
  // until the next sync.
  Status writeBack();

  DirEntry& entry(uint32_t id) { return entries_[id]; }
  static constexpr uint32_t kRootId = 0;

  Status find(uint32_t storage, const std::u16string& name, uint32_t& id) const;
  // Creates (or replaces) a child; the new entry is not marked open.
  Status createElement(uint32_t storage, const std::u16string& name, ElementType type,
                       uint32_t& id);
  // Creates or replaces a stream with exactly these bytes; the old element
  // goes only once the new content is written, so a failure keeps it.
  Status replaceStream(uint32_t storage, const std::u16string& name, const void* buf,
                       size_t count);
  Status destroyElement(uint32_t storage, const std::u16string& name);
  Status renameElement(uint32_t storage, const std::u16string& oldName,
                       const std::u16string& newName);
  // Direct children in sibling-tree order.
  void children(uint32_t storage, std::vector<uint32_t>& out) const;
  void fillStat(uint32_t id, ElementStat& out) const;
  // True when `ancestor` is `id` or holds it, directly or further down.
  bool contains(uint32_t ancestor, uint32_t id) const;

  Status loadChain(uint32_t id, Chain& chain) const;
  Status readStream(uint32_t id, const Chain& chain, uint64_t offset, void* buf, size_t count,
                    size_t& got);
  Status writeStream(uint32_t id, Chain& chain, uint64_t offset, const void* buf, size_t count);
  Status resizeStream(uint32_t id, Chain& chain, uint64_t size);

  // Copies every child of `from` into `to` of `dest` (which may be this).
  Status copyChildren(uint32_t from, Document& dest, uint32_t to);

  // Plays a valid journal back onto store (a no-op for an invalid or empty
  // one) and, with invalidate, removes it; kOk when there was nothing to do.
  // foreign: the journal was made for another file, or for this one as it
  // no longer is; it is left alone.
  static Status playJournal(ByteStore& store, ByteStore& journal, const FileId& id,
                            bool invalidate, bool& played, bool& foreign);
  // Gives every record of journal-shaped bytes a right check word (for
  // fuzzing the playback past them).
  static void sealJournal(std::vector<uint8_t>& journal);

 private:
  Status flush();
  Status parse();
  Status startJournal();
  void forgetChange();
  Status writeRecord();
  void rollback();
  Status writeDirect(uint64_t offset, const uint8_t* buf, size_t count);
  // Into the journal's record of the change and the block held in memory.
  void logWrite(uint64_t block, size_t within, const uint8_t* buf, size_t count);
  // The same for runs [lo, hi) of a block held already, buf holding the
  // block's bytes as they are to be there.
  struct Run {
    uint32_t lo, hi;
  };
  void logHeld(uint64_t block, uint32_t slot, const uint8_t* buf, const Run* runs, size_t n);
  bool mayWriteDirect(uint64_t block) const;
  Status checkSectors();
  // Sectors and chains.
  uint64_t sectorOffset(uint32_t sector) const { return (uint64_t(sector) + 1) << shift_; }
  uint32_t entriesPerSector() const { return sectorSize_ / 4; }
  void setFat(uint32_t sector, uint32_t value);
  void setMiniFat(uint32_t sector, uint32_t value);
  Status allocSector(uint32_t& out);
  Status growFat();
  Status appendSector(std::vector<uint32_t>& chain, uint32_t& start);
  Status allocMiniSector(uint32_t& out);
  void freeChain(const Chain& chain);
  Status walkChain(const std::vector<uint32_t>& table, uint32_t limit, uint32_t start,
                   uint64_t count, std::vector<uint32_t>& out) const;
  Status resize(uint32_t id, Chain& chain, uint64_t size, uint64_t zeroEnd);
  Status transferChain(const Chain& chain, uint64_t offset, uint8_t* in, const uint8_t* out,
                       size_t count);
  Status zeroRange(const Chain& chain, uint64_t from, uint64_t to);
  uint64_t unitOffset(const Chain& chain, size_t index) const;
  Status readRaw(uint64_t offset, void* buf, size_t count);
  // The mini stream's sectors as the document holds them (staged writes
  // included), read in runs at the first use and kept up to date by every
  // write through a mini chain; small reads then need no store call.
  uint8_t* cachedMini(uint64_t miniByte);
  // Reads sector list[i] to out + i sectors, nearby ones together.
  Status readSectors(const uint32_t* list, size_t n, uint8_t* out);
  // The mini stream's sectors often lie between the directory's, and the
  // reads of the directory stage them: they go to the mini cache on the way.
  // Where the root entry puts the mini stream, ahead of the directory's
  // parse (which still decides it); empty when its cache would not be kept.
  void startMiniFill(std::vector<uint32_t>& chain);
  void fillMini(uint32_t first, const uint8_t* bytes, size_t n);
  void updateMiniCache(uint64_t miniByte, const uint8_t* bytes, size_t count);
  void dropMiniCache();
  Status writeRaw(uint64_t offset, const void* buf, size_t count);
  uint64_t maxStreamSize() const;

  // Directory.
  Status allocEntry(uint32_t& id);
  void freeEntry(uint32_t id);
  // Which fields of an entry changed: colour and links; modification
  // time, start and size; anything else.
  static constexpr uint8_t kFieldTree = 1, kFieldTail = 2, kFieldAll = 0x80;
  [[gnu::always_inline]] void markEntry(uint32_t id, uint8_t fields = kFieldAll) {
    dirtyEntries_.insert(id);
    entries_[id].changed |= fields;
  }
  bool hasOpen(uint32_t id) const;
  Status removeSubtree(uint32_t id);
  void touch(uint32_t storage);
  Status loadDirectory();
  Status checkTree(uint32_t storage, std::vector<uint32_t>& nodes, std::vector<uint32_t>& scratch);
  void rebuildTree(uint32_t storage, std::vector<uint32_t>& sorted);
  uint32_t buildBalanced(const std::vector<uint32_t>& sorted, size_t lo, size_t hi, uint32_t depth,
                         uint32_t redDepth);

  // Sibling tree (red-black).
  static constexpr int kLeft = 0;
  static constexpr int kRight = 1;
  uint32_t link(uint32_t node, int side) const {
    return side == kLeft ? entries_[node].left : entries_[node].right;
  }
  void setLink(uint32_t node, int side, uint32_t value);
  void setColor(uint32_t node, uint8_t color);
  void setRoot(uint32_t storage, uint32_t node);
  void replaceInParent(uint32_t storage, uint32_t oldNode, uint32_t newNode);
  void rotate(uint32_t storage, uint32_t x, int side);
  // Where a name not in a tree goes: under `parent` (kNoStream: as its
  // root), on `side`.
  struct Slot {
    uint32_t parent = kNoStream;
    int side = kLeft;
  };
  // `adding`: the name is about to be added, and likely after the others.
  Status findSlot(uint32_t storage, const std::u16string& name, uint32_t& id, Slot& slot,
                  bool adding = false) const;
  // A storage's index follows every insert into and erase from its tree,
  // and goes with the storage; a parse drops them all.
  void indexInsert(uint32_t storage, uint32_t id);
  void indexErase(uint32_t storage, uint32_t id);
  void buildIndex(uint32_t storage) const;
  NameIndex* indexOf(uint32_t storage) const;
  void dropIndex(uint32_t storage);
  void treeInsert(uint32_t storage, uint32_t node);
  void treeInsertAt(uint32_t storage, uint32_t node, Slot slot);
  void treeErase(uint32_t storage, uint32_t node);
  void eraseFixup(uint32_t storage, uint32_t x, uint32_t xParent);
  bool isRed(uint32_t node) const { return node != kNoStream && entries_[node].color == kRed; }

  // The held blocks the file does not hold yet go there, in runs.
  Status writeHeld();
  void serializeHeader(uint8_t* out) const;
  void serializeEntry(uint32_t id, uint8_t* out) const;
  // Only the fields named (kField* bits).
  void serializeFields(uint32_t id, uint8_t fields, uint8_t* out) const;
  void writeFreshHeader();

  std::shared_ptr<ByteStore> store_;
  std::shared_ptr<ByteStore> journal_;
  bool closed_ = false;
  bool readOnly_ = false;
  bool broken_ = false;
  bool written_ = false;  // since the last sync
  uint64_t storeSize_ = 0;

  FileId id_;
  // Since the last durable point.
  uint64_t journalEnd_ = 0;        // 0: no journal under way
  uint32_t salt_ = 0;
  uint64_t fileSize_ = 0;          // what the file itself holds
  IndexSet<uint32_t> freeAtDurable_;     // sectors free then, allocated since
  IndexSet<uint32_t> freedSinceDurable_;
  // Blocks changed since the durable point, as the document holds them;
  // the journal redoes every one of them until the next durable point.
  HeldBlocks held_;
  IndexSet<uint64_t> direct_;    // blocks written to the file itself

  // The change under way.
  bool inChange_ = false;
  uint64_t changeSize_ = 0;        // store size when it began
  IndexSet<uint32_t> fresh_;     // sectors that were free when it began
  IndexSet<uint32_t> freedNow_;  // sectors it freed
  ByteBuffer record_;    // its journal record: room for the head, the entries
  uint32_t change_ = 1;
  // What it wrote over in blocks of held_, in order: the bytes before each
  // write (where in undoBytes_), or that the block was not held.
  static constexpr size_t kNotHeld = ~size_t(0);
  struct Undo {
    uint64_t block;
    size_t at;  // in undoBytes_, or kNotHeld
    uint32_t within, count;
  };
  std::vector<Undo> undo_;
  ByteBuffer undoBytes_;
  std::vector<uint64_t> directNow_;
  std::vector<uint8_t> padBuf_;
  std::vector<uint8_t> sectorBuf_;  // the flush's, kept between flushes
  Chain replaceChain_;

  uint16_t major_ = 3;
  uint32_t shift_ = 9;
  uint32_t sectorSize_ = 512;
  uint8_t header_[kHeaderSize] = {};      // as last written; unknown fields kept
  uint8_t headerOnDisk_[kHeaderSize] = {};
  // What the header's fields come from, as when it was last serialised;
  // while they stay so, the header needs no serialising.
  struct HeaderKey {
    size_t dirs = 0, fats = 0, minis = 0, difats = 0;
    uint32_t firstDir = 0, firstMini = 0, firstDifat = 0;
    bool operator==(const HeaderKey&) const = default;
  };
  HeaderKey headerKey() const;
  HeaderKey headerKey_;
  bool headerKnown_ = false;

  uint32_t sectorCount_ = 0;  // sectors in use or allocatable below the high-water mark
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> fatSectors_;
  std::vector<uint32_t> difatSectors_;
  FreeSet freeSectors_;

  std::vector<uint32_t> miniFat_;
  std::vector<uint32_t> miniFatChain_;
  uint32_t firstMiniFat_ = kEndOfChain;
  std::vector<uint32_t> miniStream_;  // regular sectors of the root's stream
  uint32_t miniCount_ = 0;            // mini sectors below the high-water mark
  FreeSet freeMini_;
  std::unique_ptr<uint8_t[]> miniCache_;  // by position in the mini stream
  std::vector<uint8_t> miniCached_;       // per sector of its room
  std::vector<uint32_t> miniAt_;  // while the directory is read: by file sector, or kNoStream

  std::vector<uint32_t> dirChain_;
  uint32_t firstDir_ = kEndOfChain;
  EntryTable entries_;
  FreeSet freeEntries_;
  // Of storages where a look-up went deep down the tree.
  mutable std::unordered_map<uint32_t, NameIndex> nameIndex_;
  // The last one found there (look-ups come in runs in one storage).
  mutable uint32_t lastIndexed_ = kNoStream;
  mutable NameIndex* lastIndex_ = nullptr;

  DirtyTable dirtyFat_;      // by index into fatSectors_
  DirtyTable dirtyMiniFat_;  // by index into miniFatChain_
  IndexSet<uint32_t> dirtyEntries_;  // directory entries
  bool dirtyDifat_ = false;
};

uint64_t fileTimeNow();

}  // namespace cfb::detail
