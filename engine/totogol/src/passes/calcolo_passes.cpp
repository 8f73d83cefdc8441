/*
 * Connects a calculation run to the passes over its column set: RunPasses reduces the set or
 * counts its hits, and WriteRunStatistics writes the tables. Results travel through the
 * calculation object, where a reduction stores the count and the per-number table that the
 * statistics read, so it has to run before them. Both functions answer 0 when a pass reported
 * errors, which they also add to the calculation, and 1 otherwise, even with nothing to do.
 */
#include "passes/calcolo_passes.h"

#include "calc/calcolo.h"
#include "colset.h"
#include "passes/hit_test.h"
#include "passes/riduzione.h"
#include "passes/statistiche.h"

namespace quintcore {

namespace {

// The check keeps only the address of calc, so calc must outlive the pass that polls it.
passes::StopCheck StopOf(const CCalcolo& calc) {
  return {[](const void* c) { return static_cast<const CCalcolo*>(c)->Stopped(); }, &calc};
}

}  // namespace

int RunPasses(CalcRun& run, PassPoint point) {
  CCalcolo& calc = run.calc;
  if (!run.set)
    return 1;
  uint32_t errors = 0;
  switch (point) {
    case PassPoint::kReductions: {
      const passes::ReductionArgs args{run.set, calc.systemNumbers(), run.flags,
                                       calc.multipleWins(), StopOf(calc)};
      const int32_t kept = (run.flags & kFlagOptimised) ? passes::ReduceOptimised(args, errors)
                                                        : passes::Reduce(args, errors);
      calc.SetReducedCount(kept);
      // Counting needs the final number of kept columns, so it is left out after a stop.
      if ((run.flags & kFlagStatSystem) && !calc.Stopped())
        passes::CountReducedNumbers(*run.set, kept, calc.reducedNumberCounts());
      break;
    }
    case PassPoint::kYield:
      passes::CountHits(*run.set, calc.testColumn(), (run.flags & kFlagGroup) != 0, StopOf(calc),
                        calc.hitCounts());
      break;
  }
  if (errors)
    calc.AddError(errors);
  return errors == 0 ? 1 : 0;
}

int WriteRunStatistics(CalcRun& run) {
  CCalcolo& calc = run.calc;
  // A stop is not an error: nothing is written and the answer is still 1.
  if (calc.Stopped() || !(run.flags & (kFlagStatSystem | kFlagStatArchive)))
    return 1;
  // A reused development wrote its conditions' items already; a reused
  // reduction its per-number table too.
  const bool conditions = !(run.stages & kStageDevelop);
  const bool caselle = !(run.stages & kStageSkipCaselle);
  if (!conditions && !caselle)
    return 1;
  const uint32_t file = calc.OpenSystemFile();
  uint32_t errors = 0;
  if (conditions)
    passes::WriteConditionStats(file, calc.conditions(), run.flags, errors);
  if (caselle) {
    const passes::StatCaselleSource source{calc.numberCounts(), calc.reducedNumberCounts(),
                                           calc.acceptedCount(), calc.reducedCount()};
    passes::WriteStatCaselle(file, run.flags, source, errors);
  }
  if (file)
    calc.CloseSystemFile(file);
  if (errors)
    calc.AddError(errors);
  return errors == 0 ? 1 : 0;
}

}  // namespace quintcore
