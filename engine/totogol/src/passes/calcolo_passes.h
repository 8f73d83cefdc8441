// The passes that follow the development of a calculation: the
// reductions and their per-number counts, the yield against the test
// column, and the writing of the run's statistics into the document.
// The development calls them at fixed points; each answers 1 when it has
// nothing to do for the run's flags.
#ifndef QUINTCORE_PASSES_CALCOLO_PASSES_H
#define QUINTCORE_PASSES_CALCOLO_PASSES_H

#include <cstdint>

namespace quintcore {

class CCalcolo;
class CColSet;

struct CalcRun {
  CCalcolo& calc;
  CColSet* set;     // the result set, or null
  uint32_t stages;  // the request's mode as stage bits
  uint32_t flags;   // the run's CalcFlags
};

enum class PassPoint {
  // After the development, not stopped, with any reduction flag: sets the
  // reduced count (SetReducedCount) and, with the system statistics flag,
  // the reduced per-number counts.
  kReductions,
  // After the post passes, without errors and not stopped, with the yield
  // flag and its stage not skipped.
  kYield,
};

int RunPasses(CalcRun& run, PassPoint point);

// After a successful development: the conditions' statistics and the
// per-number items, when the flags ask for statistics and the run was not
// stopped. Sets kErrStatistics on the engine when an item is not written.
int WriteRunStatistics(CalcRun& run);

}  // namespace quintcore

#endif
