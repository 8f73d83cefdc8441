// A column file on disk read or written front to back in blocks of
// records: one large read or write of the byte storage in place of a call
// (and, for each append, a seek) per record. Used by the operations
// between column files and the results-check export, which pass once over
// their inputs and write their outputs in order.
#ifndef QUINTCORE_OPERATIONS_COLUMN_IO_H
#define QUINTCORE_OPERATIONS_COLUMN_IO_H

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "colonnare.h"

namespace quintcore {

class ColumnFileStream final : public CColonnareDisco {
 public:
  explicit ColumnFileStream(const std::string& path, uint32_t magic = MagicColonnare);
  ~ColumnFileStream() override;

  // Reading, after OpenVerified: the next of the header's count of
  // records, all five bytes of it (the rest of record is cleared); false at
  // the end, or on a short read, after which readFailed() is true.
  bool Next(TotogolColRec& record);
  bool readFailed() const { return readFailed_; }

  // Writing, after Create and OpenVerified: the record's first five bytes
  // go after the last record.
  bool Put(const TotogolColRec& record);
  // Writes what is pending and the header with these counts, flushes and
  // closes; false when any write since Create failed.
  bool Finish(uint32_t columns, uint32_t numbers);

 private:
  bool WritePending();

  static constexpr uint32_t kBlockRecords = 8192;
  std::vector<uint8_t> block_;
  // Reading: records delivered from the file so far, position in block_.
  uint32_t consumed_ = 0;
  uint32_t blockPos_ = 0;
  uint32_t blockFill_ = 0;
  bool readFailed_ = false;
  // Writing: records in block_ not yet written.
  uint32_t pending_ = 0;
  bool writeFailed_ = false;
};

// Calls fn(numbers) for every k-number column of every record of the
// column file at path (ordinary magic, version 1), in file order. Stops
// after the record at which *stopped is set (answering true: the caller
// asks the flag), or as soon as fn answers false. False as well when the
// file does not open or a read fails.
template <class Fn>
bool ForEachColumnInFile(const std::string& path, int k, const std::atomic<int32_t>* stopped,
                         Fn&& fn) {
  ColumnFileStream file(path);
  if (!file.OpenVerified())
    return false;
  TotogolColRec record;
  while (file.Next(record)) {
    const uint32_t word = ColNumbers(record);
    if (CountNumbers(word) == k) {
      // A column of k numbers already: the common case, without a walk.
      if (!fn(word))
        return false;
    } else {
      CSviluppoColonna walk(record, k);
      uint32_t numbers;
      while (walk.NextNumbers(numbers))
        if (!fn(numbers))
          return false;
    }
    if (stopped && stopped->load(std::memory_order_acquire) != 0)
      return true;
  }
  return !file.readFailed();
}

}  // namespace quintcore

#endif
