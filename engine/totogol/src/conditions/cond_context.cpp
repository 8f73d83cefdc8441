/*
 * Resets and sizes the counters that conditions share, and searches the stack of composites being
 * loaded. InitGlobals must come before the composites are constructed, and the two clears after,
 * since they size the arrays from the indexes taken.
 */
#include "conditions/cond_context.h"

#include <algorithm>
#include <cstring>

#include "conditions/kinds.h"

namespace quintcore {

CondContext::CondContext(std::span<const KindRow> kinds)
    : kinds_(kinds.empty() ? EngineKinds() : kinds) {}

void CondContext::SetNumbersPerColumn(int n) {
  // Clamping precedes the narrowing, so 256 becomes 8 and not 0.
  numbersPerColumn_ = static_cast<uint8_t>(std::clamp(n, 1, kCondLevels));
}

void CondContext::ClearRecoveryCounters() {
  std::memset(recoveryCounters, 0, sizeof recoveryCounters);
  std::memset(linkRecoveryCounters, 0, sizeof linkRecoveryCounters);
}

void CondContext::ClearTraSums() { traSums_.assign(static_cast<size_t>(traCount_), 0); }

void CondContext::ClearLinkCounters() {
  linkFailures_.assign(static_cast<size_t>(linkCount_), 0);
}

void CondContext::InitGlobals() {
  traSums_.clear();
  linkFailures_.clear();
  traCount_ = 0;
  linkCount_ = 0;
}

bool CondContext::IsLoading(std::string_view name) const {
  return std::find(loading_.begin(), loading_.end(), name) != loading_.end();
}

}  // namespace quintcore
