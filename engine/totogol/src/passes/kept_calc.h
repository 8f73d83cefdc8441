// The kept calculation: the reuse test between a new request and the one
// kept from before, the kept calculation a system document carries
// ("Status\Data" and "Status\Info"), and the safe removal of what an
// invalidated calculation leaves behind.
#ifndef QUINTCORE_PASSES_KEPT_CALC_H
#define QUINTCORE_PASSES_KEPT_CALC_H

#include <cstddef>
#include <cstdint>

#include "calc/calc_types.h"
#include "qcrecords/layout.h"

namespace quintcore::passes {

constexpr int kCalcParamsWords = 9;

inline constexpr char kItemStatusData[] = "Status\\Data";
inline constexpr char kItemStatusInfo[] = "Status\\Info";

// "Status\Data": the request of the kept calculation.
struct CalcStatusRec {
  static constexpr size_t kSize = 576;
  char element[260] = {};
  char resultFile[260] = {};
  uint32_t flags = 0;
  uint32_t kind = 0;
  uint32_t mode = 0;
  uint32_t setType = 0;  // not 0: the columns are in the result file
  uint32_t params[kCalcParamsWords] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.element);
    f(r.resultFile);
    f(r.flags);
    f(r.kind);
    f(r.mode);
    f(r.setType);
    f(records::Zeros<4>{});
    f(r.params);
  }
};

// "Status\Info": the counters of its run.
struct CalcInfoRec {
  static constexpr size_t kSize = 36;
  int32_t words[kCalcInfoWords] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.words);
  }
};

struct KeptCalc {
  CalcStatusRec status;
  CalcInfoRec info;
};

// Both items of an open document; false when either is missing. An item
// shorter than its record reads as far as it goes, the rest 0. The texts
// always end within their fields.
bool ReadKeptCalc(uint32_t file, KeptCalc& kept);
// Both items, the folder "Status" made when missing.
bool WriteKeptCalc(uint32_t file, const KeptCalc& kept);
// The same through the given handle, or the document opened (and closed)
// by path when it is 0.
bool FindKeptCalc(const char* systemPath, uint32_t file, KeptCalc& kept);

// A regular file that starts with the header of a result column file.
bool IsEngineResultFile(const char* path);
// Deletes path only when it is one of this engine's result files: a
// regular file with the result header, or one with the "buf" prefix inside
// the temporary directory. Anything else a document names stays.
bool DeleteResultFile(const char* path);
// Forgets the kept calculation a document carries: deletes whichever of
// the two Status items exist and, when the columns were kept in a file,
// that file (through DeleteResultFile). 0 only when there were items and
// they could not be deleted; 1 otherwise.
int32_t ForgetKeptCalc(const char* systemPath, uint32_t file);

// Two names of one system document: the same file once both are resolved,
// compared exactly (two files may differ only in case here).
bool SameSystemPath(const char* a, const char* b);

// What the reuse test reads of a request.
struct ReuseView {
  const char* systemPath = nullptr;
  uint32_t file = 0;
  const char* element = nullptr;
  uint32_t kind = 0;
  uint32_t flags = 0;
  uint32_t mode = 0;
  uint32_t pending = 0;
  const uint32_t* params = nullptr;  // kCalcParamsWords, or null for zeros
  int32_t errors = 0;                // info [6]
  int32_t stopped = 0;               // info [7]
  // The earlier request holds a result set; the new one asks for one.
  bool resultSet = false;
};

struct ReuseAnswer {
  bool reuse = false;
  uint32_t stages = 0;   // added to the new request's mode
  uint32_t pending = 0;  // the new request's pending set work
};

// Whether the new request takes the earlier one's engine and result set
// over, and what it then skips.
ReuseAnswer TestReuse(const ReuseView& next, const ReuseView* earlier);

}  // namespace quintcore::passes

#endif
