// Reading and writing condition items in a compound document through
// Docstore. Element paths are relative to the document root, or to the
// folder of an enumeration in progress when ctx is given. Reads take the
// first bytes asked for: an item that holds fewer gives what it holds and
// the rest reads as 0, so a record or list cut short is read as far as it
// goes. The routines show no messages; the editors do that on a false
// answer.
#ifndef QCRECORDS_STORE_H
#define QCRECORDS_STORE_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "docstore.h"
#include "qcrecords/layout.h"
#include "qcrecords/records.h"

namespace quintcore::records {

// element + "\" + item.
std::string ItemPath(std::string_view element, std::string_view item);

// Raw items.
bool WriteItemBytes(uint32_t file, const std::string& path, const void* data, size_t size);
// The item's size; false when it cannot be opened.
bool ItemSize(uint32_t file, const std::string& path, EnumContext* ctx, uint64_t& size);
// The first size bytes of an item, zero past the end of a shorter one; a
// zero-byte read still needs the item to exist.
bool ReadItemStart(uint32_t file, const std::string& path, void* buffer, size_t size,
                   EnumContext* ctx);
// The first size bytes into out as ReadItemStart reads them; refused above
// 16 MiB, far beyond any list a record counts.
bool ReadItemPrefix(uint32_t file, const std::string& path, size_t size, EnumContext* ctx,
                    std::vector<uint8_t>& out);
// The whole item, refused when it is larger than maxSize.
bool ReadWholeItem(uint32_t file, const std::string& path, EnumContext* ctx, size_t maxSize,
                   std::vector<uint8_t>& out);

// One record as the item `item` of an element. Reading takes the first
// `bytes` of the record (the whole record by default; fewer where only a
// prefix is read), leaving the fields past them as they were.
template <class R>
bool WriteRecord(uint32_t file, std::string_view element, std::string_view item, const R& rec) {
  const RecordBytes<R> bytes = Encode(rec);
  return WriteItemBytes(file, ItemPath(element, item), bytes.data(), bytes.size());
}

template <class R>
bool ReadRecord(uint32_t file, std::string_view element, std::string_view item, R& rec,
                EnumContext* ctx = nullptr, size_t bytes = R::kSize) {
  if (bytes > R::kSize)
    return false;
  RecordBytes<R> buffer{};
  if (!ReadItemStart(file, ItemPath(element, item), buffer.data(), bytes, ctx))
    return false;
  Decode(buffer.data(), bytes, rec);
  return true;
}

// count entries back to back; count 0 reads nothing but needs the item.
template <class R>
bool ReadRecordArray(uint32_t file, std::string_view element, std::string_view item, size_t count,
                     std::vector<R>& out, EnumContext* ctx = nullptr) {
  out.clear();
  if (count > SIZE_MAX / R::kSize)
    return false;
  std::vector<uint8_t> bytes;
  if (!ReadItemPrefix(file, ItemPath(element, item), count * R::kSize, ctx, bytes))
    return false;
  out = DecodeArray<R>(bytes.data(), bytes.size());
  return true;
}

template <class R>
bool WriteRecordArray(uint32_t file, std::string_view element, std::string_view item,
                      std::span<const R> entries) {
  const std::vector<uint8_t> bytes = EncodeArray(entries.data(), entries.size());
  return WriteItemBytes(file, ItemPath(element, item), bytes.data(), bytes.size());
}

// "info".
bool WriteInfoItem(uint32_t file, std::string_view element, const InfoItemRec& info);
bool ReadInfoItem(uint32_t file, std::string_view element, InfoItemRec& info,
                  EnumContext* ctx = nullptr);

// "range": with count > 0 writes the first count ranges (false when fewer
// are given); count 0 or less writes nothing (an older item stays) and is
// true.
bool WriteRanges(uint32_t file, std::string_view element, std::span<const RangeRec> ranges,
                 int count);
// count ranges; a count below 1 reads nothing and gives an empty list.
bool ReadRanges(uint32_t file, std::string_view element, int count, std::vector<RangeRec>& out,
                EnumContext* ctx = nullptr);

// "pcons": the same rules with the second-level rows.
bool WritePConsRows(uint32_t file, std::string_view element, std::span<const PConsRec> rows,
                    int count);
bool ReadPconsRows(uint32_t file, std::string_view element, int count, std::vector<PConsRec>& out,
                   EnumContext* ctx = nullptr);

// The list item a record counts and the entries it holds.
template <class R>
struct CompanionOf;
template <class R>
requires(R::kCompanion == Companion::kRange) struct CompanionOf<R> {
  using Entry = RangeRec;
  static constexpr const char* kItem = kItemRange;
};
template <class R>
requires(R::kCompanion == Companion::kPCons) struct CompanionOf<R> {
  using Entry = PConsRec;
  static constexpr const char* kItem = kItemPCons;
};

// With count > 0 writes the first count entries as the item (false when
// fewer are given); a count of 0 or less writes nothing (an older item
// stays) and is true.
template <class E>
bool WriteCountedItem(uint32_t file, std::string_view element, std::string_view item,
                      std::span<const E> entries, int count) {
  if (count <= 0)
    return true;
  if (static_cast<size_t>(count) > entries.size())
    return false;
  return WriteRecordArray(file, element, item, entries.first(static_cast<size_t>(count)));
}
// count entries; a count below 1 reads nothing, without needing the item.
template <class E>
bool ReadCountedItem(uint32_t file, std::string_view element, std::string_view item, int count,
                     std::vector<E>& out, EnumContext* ctx) {
  out.clear();
  if (count < 1)
    return true;
  return ReadRecordArray(file, element, item, static_cast<size_t>(count), out, ctx);
}

// A condition's "data" record and then, when it counts one, its list item
// ("range" or "pcons") with the count the record holds. True only when
// everything was written. Nothing is deleted: a count of 0 leaves an older
// list item in place, so readers go by the count.
template <class R>
bool WriteCondition(uint32_t file, std::string_view element, const R& rec) {
  static_assert(R::kCompanion == Companion::kNone, "this record counts a list item");
  return WriteRecord(file, element, kItemData, rec);
}
template <class R>
bool WriteCondition(uint32_t file, std::string_view element, const R& rec,
                    std::span<const typename CompanionOf<R>::Entry> entries) {
  return WriteRecord(file, element, kItemData, rec) &&
         WriteCountedItem(file, element, CompanionOf<R>::kItem, entries, rec.companionCount());
}

// Reads back what WriteCondition wrote: the record, then its list item by
// the record's count (none for a count below 1).
template <class R>
bool ReadCondition(uint32_t file, std::string_view element, R& rec, EnumContext* ctx = nullptr) {
  static_assert(R::kCompanion == Companion::kNone, "this record counts a list item");
  return ReadRecord(file, element, kItemData, rec, ctx);
}
template <class R>
bool ReadCondition(uint32_t file, std::string_view element, R& rec,
                   std::vector<typename CompanionOf<R>::Entry>& entries,
                   EnumContext* ctx = nullptr) {
  entries.clear();
  return ReadRecord(file, element, kItemData, rec, ctx) &&
         ReadCountedItem(file, element, CompanionOf<R>::kItem, rec.companionCount(), entries, ctx);
}

// Tra (112) and Link (113): "data", the ranges, and one 255-byte path per
// member in "tra" / "link" (always written, also when empty). The record's
// counts must match the lists given; a path of 255 characters or more has
// no room for its terminator and is refused.
bool WriteLinkTra(uint32_t file, std::string_view element, int kindCode, const LinkTraRec& rec,
                  std::span<const RangeRec> ranges, std::span<const std::string> paths);
// The record, its ranges and its member paths (each up to its first zero or
// the end of the field, trimmed of blanks).
bool ReadLinkTraPaths(uint32_t file, std::string_view element, int kindCode, LinkTraRec& rec,
                      std::vector<RangeRec>& ranges, std::vector<std::string>& paths,
                      EnumContext* ctx = nullptr);

// The score codes of a condition as the editors read them
// (ReadKindScores, scores.h), through the engine's reading of the items.
bool RetrieveScores(uint32_t file, std::string_view element, int kindCode,
                    std::span<uint8_t> scores, int16_t& numConsec, EnumContext* ctx = nullptr);
// rangeCount of a Distanze or Somme element; 0 when unreadable.
int RetrieveRangeCount(uint32_t file, std::string_view element, int kindCode,
                       EnumContext* ctx = nullptr);

}  // namespace quintcore::records

#endif
