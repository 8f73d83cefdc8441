// Column files: a 128-byte header and 5-byte column records, in a plain
// file (CColonnareDisco) or an item of a compound document
// (CColonnareItem). One object is used by one thread at a time.
#ifndef QUINTCORE_COLONNARE_H
#define QUINTCORE_COLONNARE_H

#include <cstdint>
#include <memory>
#include <string>

#include "colrec.h"
#include "enginecommon/column_bytes.h"
#include "enginecommon/column_file.h"
#include "enginecommon/column_file_bytes.h"
#include "enginecommon/column_header.h"

namespace quintcore {

constexpr uint32_t MagicColonnare = 0xF010F9AAu;
constexpr uint32_t MagicRisultato = 0x9D76FA61u;
constexpr uint32_t MagicSpoglio = 0xF010FDEDu;
constexpr uint32_t MagicRiduttore = 0xF010ACCAu;
constexpr uint32_t MagicStorico = 0xF010FFDEu;

constexpr enginecommon::ColumnHeaderLayout kHeaderLayout = enginecommon::kTotogolColumnLayout;
constexpr uint32_t kHeaderSize = enginecommon::ColumnFileHeader::kSize;

inline uint64_t RecordOffset(uint32_t index) {
  return kHeaderSize + uint64_t{kDiskRecordSize} * index;
}

struct ColonnareTraits {
  using Record = TotogolColRec;
  using Index = uint32_t;
  using Count = uint32_t;
  static constexpr uint32_t kRecordSize = kDiskRecordSize;
  static constexpr uint32_t kMaxRecords = UINT32_MAX;
  static constexpr uint32_t kMagicColonnare = MagicColonnare;
  static constexpr enginecommon::ColumnHeaderLayout kLayout = kHeaderLayout;
  static constexpr uint32_t kNumbers = 0;
  static constexpr bool kCheckHeaderCount = true;
  static constexpr bool kFlushAnswers = true;
  // The five bytes a record has in a file.
  static uint8_t* Bytes(TotogolColRec& r) { return r.bytes; }
  static const uint8_t* Bytes(const TotogolColRec& r) { return r.bytes; }
};

class CColonnare : public enginecommon::ColumnFile<ColonnareTraits> {
 public:
  // Header columns / numbers, opening with OpenVerified first when closed;
  // 0 when that fails.
  virtual uint32_t GetColumns();
  virtual uint32_t GetNumbers();
  bool OpenVerified() { return Open(); }
  // Bytes the open storage holds; every read stays inside them.
  virtual uint64_t StorageSize() const = 0;

  const std::string& name() const { return name_; }
  enginecommon::ColumnFileHeader& header() { return header_; }
  void setDirty() { dirty_ = true; }

 protected:
  // name empty or null: a fresh "fcol" temporary name; magic 0: MagicColonnare.
  CColonnare(const char* name, uint32_t magic);

  std::string name_;
};

// The storage primitives over the byte access; the concrete classes make
// the storage. A header that counts more records than the data holds is
// refused, so no reader trusts a count past the end.
using CColonnareBytes = enginecommon::ColumnFileBytes<CColonnare>;

class CColonnareDisco : public CColonnareBytes {
 public:
  CColonnareDisco(const char* path, uint32_t magic);
  ~CColonnareDisco() override;

  // ORs the word of every record from the current position to the end into
  // record's word, then seeks back to the first record.
  bool OrNumbers(TotogolColRec& record);

 protected:
  enginecommon::DiskColumnBytes& disk() {
    return *static_cast<enginecommon::DiskColumnBytes*>(bytes_.get());
  }
};

class CColonnareItem : public CColonnareBytes {
 public:
  // The item opens (and closes) its own document.
  CColonnareItem(const char* documentPath, const char* itemPath, uint32_t magic);
  // The caller's open document, never closed here.
  CColonnareItem(const char* itemPath, uint32_t document, uint32_t magic);
  ~CColonnareItem() override;
};

}  // namespace quintcore

#endif
