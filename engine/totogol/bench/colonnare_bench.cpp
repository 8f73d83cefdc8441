// Column files of every single column (5,852,925 records of 5 bytes), on
// disk and as an item of a document, beside a plain file written and read
// through a 64 KB buffer.
#include <vector>

#include "colmodel.h"
#include "colonnare.h"
#include "column_file_bench.h"

namespace {

using namespace quintcore;

struct Totogol : enginecommon::bench::ColumnFileTraits<TotogolColRec, CColonnareDisco,
                                                        CColonnareItem, kHeaderSize,
                                                        kDiskRecordSize> {
  static constexpr const char* kSuffix = ".qcf";
  static const std::vector<Rec>& Records() {
    static const std::vector<Rec> records = [] {
      std::vector<Rec> out;
      CSviluppoColonna walk(kNumbersMask, 8);
      Rec r;
      while (walk.NextColumn(r)) out.push_back(r);
      return out;
    }();
    return records;
  }
  static void Create(CColonnare& f) { f.Create() && f.OpenVerified(); }
  static void Open(CColonnare& f) { f.OpenVerified(); }
};

COLUMN_FILE_BENCHMARKS(Totogol);

}  // namespace

BENCHMARK_MAIN();
