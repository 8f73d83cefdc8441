/*
 * Stores records as items of a compound document and reads them back, each item addressed by an
 * element path, a backslash and the item name. Reads pass through OpenedItem, which resolves the
 * starting storage, zero-fills what a short item lacks and closes the handle. The range, row and
 * link functions build on the record templates, with counts from the data record deciding how many
 * entries are read from the companion items. With an EnumContext, paths are relative to the folder
 * being walked.
 */
#include "qcrecords/store.h"

#include "qcrecords/scores.h"

#include <algorithm>

namespace quintcore::records {

namespace {

// Above every list a record can count (32767 paths of 255 bytes): a
// forged size must not make a huge zeroed buffer.
constexpr size_t kMaxPrefix = size_t{1} << 24;

// The storage a path starts from: the document, or the folder an
// enumeration is walking.
bool StartOf(uint32_t file, const EnumContext* ctx, uint32_t& start) {
  if (!ctx) {
    start = file;
    return file != 0;
  }
  if (ctx->count == 0 || ctx->count > DS_MAX_CHAIN)
    return false;
  // With a context the file argument is ignored: the last chain entry is the folder being walked.
  start = ctx->chain[ctx->count - 1];
  return start != 0;
}

// An item open for reading, closed on every way out.
class OpenedItem {
 public:
  OpenedItem(uint32_t file, const std::string& path, EnumContext* ctx) {
    uint32_t start = 0;
    // open_ is set only when OpenItem succeeds, so the destructor closes no handle that was never
    // opened.
    open_ = StartOf(file, ctx, start) && OpenItem(start, path.c_str(), 0, &handle_) != 0;
  }
  ~OpenedItem() {
    if (open_)
      CloseItem(&handle_);
  }
  OpenedItem(const OpenedItem&) = delete;
  OpenedItem& operator=(const OpenedItem&) = delete;

  bool Size(uint64_t& size) {
    if (!open_)
      return false;
    ElementInfoRec info{};
    if (StatItem(&handle_, &info, nullptr) == 0)
      return false;
    // The size comes in two 32-bit halves; the cast before the shift keeps the high one. High 1
    // and low 5 give 4294967301.
    size = static_cast<uint64_t>(info.sizeHigh) << 32 | info.sizeLow;
    return true;
  }

  // The first n bytes; past the end of a shorter item the buffer is zeroed.
  bool Read(void* buffer, size_t n) {
    uint64_t size = 0;
    // ReadItem takes a 32-bit count, so a larger n is refused before the cast below could shorten
    // it.
    if (!Size(size) || n > UINT32_MAX)
      return false;
    const size_t take = size < n ? static_cast<size_t>(size) : n;
    // For a 10-byte item and n of 24, take is 10 and bytes 10 to 23 become zero.
    std::fill(static_cast<uint8_t*>(buffer) + take, static_cast<uint8_t*>(buffer) + n, uint8_t{0});
    // Nothing to take is a success without a read, but the item had to open for Size to get this
    // far.
    return take == 0 || ReadItem(&handle_, buffer, static_cast<uint32_t>(take)) != 0;
  }

 private:
  ItemHandle handle_{};
  bool open_ = false;
};

std::string Trimmed(std::string s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  const size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

}  // namespace

std::string ItemPath(std::string_view element, std::string_view item) {
  std::string path;
  path.reserve(element.size() + 1 + item.size());
  path.append(element);
  path.push_back('\\');
  path.append(item);
  return path;
}

bool WriteItemBytes(uint32_t file, const std::string& path, const void* data, size_t size) {
  if (file == 0 || size > UINT32_MAX)
    return false;
  // An empty item may come with a null data pointer, so CreateItem gets the address of a real byte
  // and a size of 0.
  static const uint8_t kNothing = 0;
  return CreateItem(file, path.c_str(), size ? data : &kNothing, static_cast<uint32_t>(size),
                    nullptr) != 0;
}

bool ItemSize(uint32_t file, const std::string& path, EnumContext* ctx, uint64_t& size) {
  OpenedItem item(file, path, ctx);
  return item.Size(size);
}

bool ReadItemStart(uint32_t file, const std::string& path, void* buffer, size_t size,
                   EnumContext* ctx) {
  OpenedItem item(file, path, ctx);
  return item.Read(buffer, size);
}

bool ReadItemPrefix(uint32_t file, const std::string& path, size_t size, EnumContext* ctx,
                    std::vector<uint8_t>& out) {
  out.clear();
  OpenedItem item(file, path, ctx);
  uint64_t held = 0;
  // The cap is checked before the resize. The item must exist even when size is 0.
  if (!item.Size(held) || size > kMaxPrefix)
    return false;
  out.resize(size);
  if (!item.Read(out.data(), size)) {
    out.clear();
    return false;
  }
  return true;
}

bool ReadWholeItem(uint32_t file, const std::string& path, EnumContext* ctx, size_t maxSize,
                   std::vector<uint8_t>& out) {
  out.clear();
  OpenedItem item(file, path, ctx);
  uint64_t size = 0;
  // An item above maxSize is refused as a whole, never cut, and the limit also bounds the buffer
  // allocated below.
  if (!item.Size(size) || size > maxSize)
    return false;
  out.resize(static_cast<size_t>(size));
  if (!item.Read(out.data(), out.size())) {
    out.clear();
    return false;
  }
  return true;
}

bool WriteInfoItem(uint32_t file, std::string_view element, const InfoItemRec& info) {
  return WriteRecord(file, element, kItemInfo, info);
}

bool ReadInfoItem(uint32_t file, std::string_view element, InfoItemRec& info, EnumContext* ctx) {
  return ReadRecord(file, element, kItemInfo, info, ctx);
}

// The span may hold more entries than count; with three ranges and a count of 2, the first two are
// stored.
bool WriteRanges(uint32_t file, std::string_view element, std::span<const RangeRec> ranges,
                 int count) {
  return WriteCountedItem(file, element, kItemRange, ranges, count);
}

bool ReadRanges(uint32_t file, std::string_view element, int count, std::vector<RangeRec>& out,
                EnumContext* ctx) {
  return ReadCountedItem(file, element, kItemRange, count, out, ctx);
}

bool WritePConsRows(uint32_t file, std::string_view element, std::span<const PConsRec> rows,
                    int count) {
  return WriteCountedItem(file, element, kItemPCons, rows, count);
}

bool ReadPconsRows(uint32_t file, std::string_view element, int count, std::vector<PConsRec>& out,
                   EnumContext* ctx) {
  return ReadCountedItem(file, element, kItemPCons, count, out, ctx);
}

bool WriteLinkTra(uint32_t file, std::string_view element, int kindCode, const LinkTraRec& rec,
                  std::span<const RangeRec> ranges, std::span<const std::string> paths) {
  const char* memberItem = MemberItemName(kindCode);
  // Both counts must match the spans exactly, since the reader has only the counts in the record
  // to go by. These checks and the path conversion come before the first write, so a refusal
  // leaves the document as it was.
  if (!memberItem || rec.memberCount < 0 || rec.rangeCount < 0 ||
      static_cast<size_t>(rec.memberCount) != paths.size() ||
      static_cast<size_t>(rec.rangeCount) != ranges.size())
    return false;
  std::vector<LinkPathRec> entries(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!SetFieldText(entries[i].path, paths[i], LinkPathRec::kPathLength))
      return false;
  }
  // A write that fails stops the chain but leaves the items before it stored. The member item is
  // written even for zero paths, so it then exists and is empty.
  return WriteRecord(file, element, kItemData, rec) &&
         WriteRanges(file, element, ranges, rec.rangeCount) &&
         WriteRecordArray(file, element, memberItem, std::span<const LinkPathRec>(entries));
}

bool ReadLinkTraPaths(uint32_t file, std::string_view element, int kindCode, LinkTraRec& rec,
                      std::vector<RangeRec>& ranges, std::vector<std::string>& paths,
                      EnumContext* ctx) {
  ranges.clear();
  paths.clear();
  const char* memberItem = MemberItemName(kindCode);
  std::vector<LinkPathRec> entries;
  // The data record is read first because its counts size the two other reads. On failure paths
  // stays empty, but rec and ranges may already be filled.
  if (!memberItem || !ReadRecord(file, element, kItemData, rec, ctx) ||
      !ReadRanges(file, element, rec.rangeCount, ranges, ctx) ||
      !ReadCountedItem(file, element, memberItem, rec.memberCount, entries, ctx))
    return false;
  paths.reserve(entries.size());
  // Spaces around a stored path are dropped, so a path written with outer spaces does not come
  // back identical.
  for (const LinkPathRec& entry : entries)
    paths.push_back(Trimmed(FieldText(entry.path)));
  return true;
}

namespace {

// The engine's reading of an element: an item shorter than its record reads
// as zeros past its end.
struct EngineItemReader {
  // Gives ReadKindScores its access to the element's data record and ranges. The element is a
  // view, so its text must outlive the reader.
  uint32_t file;
  std::string_view element;
  EnumContext* ctx;
  template <class R>
  bool Record(R& rec) {
    return ReadRecord(file, element, kItemData, rec, ctx);
  }
  bool Ranges(int count, std::vector<RangeRec>& out) {
    return ReadRanges(file, element, count, out, ctx);
  }
};

}  // namespace

bool RetrieveScores(uint32_t file, std::string_view element, int kindCode,
                    std::span<uint8_t> scores, int16_t& numConsec, EnumContext* ctx) {
  EngineItemReader reader{file, element, ctx};
  return ReadKindScores(reader, kindCode, scores, numConsec);
}

namespace {

template <class R>
int RangeCountOf(uint32_t file, std::string_view element, EnumContext* ctx) {
  R rec;
  // A failed read gives 0, the same as a stored count of 0; a negative stored count is passed on
  // as it is.
  return ReadRecord(file, element, kItemData, rec, ctx) ? rec.rangeCount : 0;
}

}  // namespace

int RetrieveRangeCount(uint32_t file, std::string_view element, int kindCode, EnumContext* ctx) {
  switch (kindCode) {
    case kKindDistanze: return RangeCountOf<DistanzeRec>(file, element, ctx);
    case kKindSomme: return RangeCountOf<SommeRec>(file, element, ctx);
    default: return 0;
  }
}

}  // namespace quintcore::records
