// Column files of every single column of 13 triples (1,594,323 records of
// 6 bytes), on disk and as an item of a document, beside a plain file
// written and read through a 64 KB buffer.
#include <vector>

#include "colonnare.h"
#include "colrec.h"
#include "column_file_bench.h"

namespace {

using namespace ternacore;

struct Totocalcio
    : enginecommon::bench::ColumnFileTraits<TotocalcioColRec, CColonnareDisco, CColonnareItem,
                                            kColonnareHeaderSize, kColRecSize> {
  static constexpr const char* kSuffix = ".tcf";
  static const std::vector<Rec>& Records() {
    static const std::vector<Rec> records = [] {
      std::vector<Rec> out;
      uint8_t signs[kMatches];
      for (int32_t k = 0; k < 1594323; ++k) {
        int32_t rest = k;
        for (int m = kMatches - 1; m >= 0; --m, rest /= 3)
          signs[m] = static_cast<uint8_t>(1u << (rest % 3));
        Rec r;
        PackSigns(signs, r);
        out.push_back(r);
      }
      return out;
    }();
    return records;
  }
  static void Create(CColonnare& f) { f.Create(nullptr, 0) && f.Open(); }
  static void Open(CColonnare& f) { f.Open(); }
};

COLUMN_FILE_BENCHMARKS(Totocalcio);

}  // namespace

BENCHMARK_MAIN();
