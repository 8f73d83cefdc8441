/*
 * Resets and sizes the counters that the conditions of one list share. Composites take their
 * ordinals when constructed, and the arrays are then cleared to that many entries, so clearing has
 * to follow the construction of the composites.
 */
#include "conditions/cond_context.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ternacore {

namespace {

// Storage of the right size is zeroed in place, without a new allocation. A count of zero or less
// succeeds and leaves the vector alone.
template <class T>
bool ClearSized(std::vector<T>& v, int32_t n) {
  if (n <= 0) return true;
  try {
    if (v.size() != static_cast<size_t>(n)) v.assign(static_cast<size_t>(n), T{});
    else std::fill(v.begin(), v.end(), T{});
  } catch (const std::bad_alloc&) {
    v.clear();
    return false;
  }
  return true;
}

}  // namespace

CondContext::CondContext() { std::memset(levelSigns_, kNoSign, sizeof levelSigns_); }

void CondContext::SetCalcContext(const uint8_t* mask, uint32_t calcFlags) {
  if (mask) std::memcpy(mask_, mask, sizeof mask_);
  else std::memset(mask_, 0, sizeof mask_);
  analysis_ = (calcFlags & kFlagAnalysisKind) != 0;
}

void CondContext::SetLevelSign(int level, int sign) {
  if (level >= 1 && level <= kCondMatches)
    levelSigns_[level] = static_cast<uint8_t>(sign >= 0 && sign <= 2 ? sign : kNoSign);
}

void CondContext::ClearRecoveryCounters() {
  std::memset(recoveryUse_, 0, sizeof recoveryUse_);
  std::memset(linkRecoveryUse_, 0, sizeof linkRecoveryUse_);
  recoveryCounted_ = false;
}

// Numbering restarts at 0, so composites constructed earlier would share ordinals with new ones
// and must no longer be used.
void CondContext::ResetCompositeCounters() {
  linkOrdinals_ = 0;
  traOrdinals_ = 0;
  ReleaseCompositeArrays();
}

bool CondContext::ClearLinkFailures() { return ClearSized(linkFailures_, linkOrdinals_); }

bool CondContext::ClearTraSums() { return ClearSized(traSums_, traOrdinals_); }

void CondContext::ReleaseCompositeArrays() {
  std::vector<uint16_t>().swap(linkFailures_);
  std::vector<int64_t>().swap(traSums_);
}

}  // namespace ternacore
