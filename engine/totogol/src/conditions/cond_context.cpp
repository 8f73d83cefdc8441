#include "conditions/cond_context.h"

#include <algorithm>
#include <cstring>

#include "conditions/kinds.h"

namespace quintcore {

CondContext::CondContext(std::span<const KindRow> kinds)
    : kinds_(kinds.empty() ? EngineKinds() : kinds) {}

void CondContext::SetNumbersPerColumn(int n) {
  numbersPerColumn_ = static_cast<uint8_t>(std::clamp(n, 1, kCondLevels));
}

void CondContext::ClearRecoveryCounters() {
  std::memset(recoveryCounters, 0, sizeof recoveryCounters);
  std::memset(linkRecoveryCounters, 0, sizeof linkRecoveryCounters);
}

void CondContext::ClearTraSums() { traSums_.assign(static_cast<size_t>(traCount_), 0); }

void CondContext::ClearLinkCounters() { linkCounters_.assign(static_cast<size_t>(linkCount_), 0); }

void CondContext::AddTraScore(int32_t index, int32_t score) {
  if (index >= 0 && static_cast<size_t>(index) < traSums_.size())
    traSums_[static_cast<size_t>(index)] += score;
}

int32_t CondContext::TraSum(int32_t index) const {
  if (index >= 0 && static_cast<size_t>(index) < traSums_.size())
    return traSums_[static_cast<size_t>(index)];
  return 0;
}

void CondContext::AddLinkFailure(int32_t index) {
  if (index >= 0 && static_cast<size_t>(index) < linkCounters_.size())
    ++linkCounters_[static_cast<size_t>(index)];
}

uint16_t CondContext::TakeLinkFailures(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= linkCounters_.size())
    return 0;
  const uint16_t n = linkCounters_[static_cast<size_t>(index)];
  linkCounters_[static_cast<size_t>(index)] = 0;
  return n;
}

uint16_t CondContext::LinkFailures(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= linkCounters_.size())
    return 0;
  return linkCounters_[static_cast<size_t>(index)];
}

void CondContext::InitGlobals() {
  traSums_.clear();
  linkCounters_.clear();
  traCount_ = 0;
  linkCount_ = 0;
}

bool CondContext::IsLoading(std::string_view name) const {
  return std::find(loading_.begin(), loading_.end(), name) != loading_.end();
}

}  // namespace quintcore
