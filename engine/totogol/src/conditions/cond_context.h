// The evaluation state that the conditions of one calculation share: the
// development's numbers per column and current column by level, the
// recovery-letter counters, the Tra sums and the Link counters. One context
// belongs to one thread: the calculation owns the context of its run, and a
// display list builds its conditions on a context of its own, so building or
// walking a list never disturbs a running calculation.
#ifndef QUINTCORE_CONDITIONS_COND_CONTEXT_H
#define QUINTCORE_CONDITIONS_COND_CONTEXT_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conditions/kind_row.h"
#include "enginecommon/cond_composites.h"
#include "qcrecords/records.h"

namespace quintcore {

constexpr int kCondLevels = 8;  // levels 0..7, one per number of a column
constexpr int kRecoveryCounters = records::kRecoveryIndexes;  // A..Z and the star

// CalcFlags that the conditions look at.
constexpr uint32_t kCalcAnalysis = 0x01;
constexpr uint32_t kCalcStatSystem = 0x02;
constexpr uint32_t kCalcStatArchive = 0x04;

class CondContext : public enginecommon::CompositeCounters<int32_t, false> {
 public:
  // kinds: the table the factory creates conditions from (the engine's own
  // table when empty).
  explicit CondContext(std::span<const KindRow> kinds = {});

  std::span<const KindRow> kinds() const { return kinds_; }

  // Numbers per column of the development, kept within 1..8 so that every
  // per-level table of a condition is indexed inside its bounds.
  uint8_t numbersPerColumn() const { return numbersPerColumn_; }
  void SetNumbersPerColumn(int n);

  // The match number chosen at each level.
  uint8_t currentColumn[kCondLevels] = {};

  uint32_t recoveryCounters[kRecoveryCounters] = {};
  uint32_t linkRecoveryCounters[kRecoveryCounters] = {};
  void ClearRecoveryCounters();

  bool analysisMode() const { return analysisMode_; }
  void SetEngineMode(uint32_t calcFlags) { analysisMode_ = (calcFlags & kCalcAnalysis) != 0; }

  // Each Tra takes the next index at construction, each Link likewise.
  int32_t TakeTraIndex() { return traCount_++; }
  int32_t TakeLinkIndex() { return linkCount_++; }
  int32_t traCount() const { return traCount_; }
  int32_t linkCount() const { return linkCount_; }

  // Sized to the composites created so far and zeroed; called by the
  // development at each step. Indexes past the arrays (a composite made
  // after the last clear) read 0 and add nothing.
  void ClearTraSums();
  void ClearLinkCounters();

  // The global reset before a calculation loads its conditions: the arrays
  // go, the composite indexes start again at 0.
  void InitGlobals();

  // Composites whose members are being loaded, innermost last: a member
  // found here names a composite that includes itself, directly or through
  // others, and is not loaded again.
  bool IsLoading(std::string_view name) const;
  size_t loadingDepth() const { return loading_.size(); }
  void BeginLoading(std::string_view name) { loading_.emplace_back(name); }
  void EndLoading() {
    if (!loading_.empty())
      loading_.pop_back();
  }

 private:
  std::span<const KindRow> kinds_;
  uint8_t numbersPerColumn_ = kCondLevels;
  bool analysisMode_ = false;
  int32_t traCount_ = 0;
  int32_t linkCount_ = 0;
  std::vector<std::string> loading_;
};

}  // namespace quintcore

#endif
