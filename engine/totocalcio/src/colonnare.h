// Column files: a 128-byte header followed by 6-byte column records, kept in
// a plain file or in an item of a compound document.
#ifndef TERNACORE_COLONNARE_H
#define TERNACORE_COLONNARE_H

#include "colrec.h"
#include "temp_name.h"

#include <enginecommon/column_bytes.h>
#include <enginecommon/column_file.h>
#include <enginecommon/column_file_bytes.h>
#include <enginecommon/column_header.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ternacore {

constexpr uint32_t kMagicColonnare = 0x8010F9AAu;
constexpr uint32_t kMagicRisultato = 0x8010FA61u;
constexpr uint32_t kMagicSpoglio = 0x8010FDEDu;
constexpr uint32_t kMagicRiduttore = 0x8010ACCAu;

constexpr uint64_t kColonnareHeaderSize = 128;
constexpr uint64_t kColRecSize = 6;

// Where the Totocalcio header keeps its words: RecordCount at 16,
// TotalCount at 8, the match count at 12.
inline constexpr enginecommon::ColumnHeaderLayout kColonnareLayout = enginecommon::kTotocalcioColumnLayout;
constexpr size_t kDescriptionSize = enginecommon::ColumnFileHeader::kDescriptionSize;
static_assert(enginecommon::ColumnFileHeader::kSize == kColonnareHeaderSize);

inline uint64_t RecordOffset(uint64_t index) { return kColonnareHeaderSize + kColRecSize * index; }

struct ColonnareTraits {
  using Record = TotocalcioColRec;
  using Index = int64_t;
  using Count = int32_t;
  static constexpr uint32_t kRecordSize = kColRecSize;
  static constexpr uint32_t kMaxRecords = INT32_MAX;
  static constexpr uint32_t kMagicColonnare = ternacore::kMagicColonnare;
  static constexpr enginecommon::ColumnHeaderLayout kLayout = kColonnareLayout;
  static constexpr uint32_t kNumbers = kMatches;
  static constexpr bool kCheckHeaderCount = false;
  static constexpr bool kFlushAnswers = false;
  static uint8_t* Bytes(TotocalcioColRec& r) { return reinterpret_cast<uint8_t*>(&r); }
  static const uint8_t* Bytes(const TotocalcioColRec& r) {
    return reinterpret_cast<const uint8_t*>(&r);
  }
};

// The header and record logic; the storage comes from the variants. An
// object belongs to one thread at a time.
class CColonnare : public enginecommon::ColumnFile<ColonnareTraits> {
 public:
  // Bytes the open storage holds; every read stays inside them.
  virtual uint64_t StorageSize() const = 0;

  int32_t GetMaxCount();
  // RecordCount, but never more records than the storage holds: the count
  // a walk over an open file can trust.
  int32_t GetWalkCount();
  void Rewind() { SeekTo(kColonnareHeaderSize); }
  void SetTotalCount(uint32_t total) {
    header_.setColumns(total);
    dirty_ = true;
  }

  const char* Name() const { return name_; }

 protected:
  explicit CColonnare(uint32_t magic) : ColumnFile(magic) {}
  // Copies a name; false (and an empty name) when it does not fit.
  bool SetName(const char* name);

  char name_[kMaxPath] = {};
  // The name given did not fit: the object never reaches any storage.
  bool badName_ = false;
};

// The storage primitives over the byte access of the engines' common layer;
// the variants only choose the storage.
using CColonnareBytes = enginecommon::ColumnFileBytes<CColonnare>;

// A column file on disk.
class CColonnareDisco : public CColonnareBytes {
 public:
  // A missing or empty path names a new temporary file ("fcol").
  CColonnareDisco(const char* path, uint32_t magic);
  ~CColonnareDisco() override;

 protected:
  // For readers of a file that must exist: no temporary name is made.
  CColonnareDisco(const char* path, uint32_t magic, bool makeTempName);
};

// A column file kept as an item of a compound document.
class CColonnareItem : public CColonnareBytes {
 public:
  // Opens the document at documentPath with the file, exclusively, and
  // closes it again with the file.
  CColonnareItem(const char* documentPath, const char* itemPath, uint32_t magic);
  // Works inside a document the caller holds open; never closes it.
  CColonnareItem(const char* itemPath, uint32_t document, uint32_t magic);
  ~CColonnareItem() override;

  const char* ItemPath() const { return itemPath_; }

 private:
  char itemPath_[kMaxPath] = {};
};

}  // namespace ternacore

#endif
