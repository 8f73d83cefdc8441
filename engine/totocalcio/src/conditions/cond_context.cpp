#include "conditions/cond_context.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ternacore {

namespace {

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

template <class T>
T* Slot(std::vector<T>& v, int32_t ordinal) {
  return ordinal >= 0 && static_cast<size_t>(ordinal) < v.size() ? &v[ordinal] : nullptr;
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

void CondContext::AddLinkFailure(int32_t ordinal) {
  if (uint16_t* f = Slot(linkFailures_, ordinal); f && *f < UINT16_MAX) ++*f;
}

uint16_t CondContext::LinkFailures(int32_t ordinal) const {
  return ordinal >= 0 && static_cast<size_t>(ordinal) < linkFailures_.size()
             ? linkFailures_[ordinal]
             : 0;
}

uint16_t CondContext::TakeLinkFailures(int32_t ordinal) {
  uint16_t* f = Slot(linkFailures_, ordinal);
  if (!f) return 0;
  const uint16_t n = *f;
  *f = 0;
  return n;
}

void CondContext::AddTraScore(int32_t ordinal, int32_t score) {
  if (int64_t* s = Slot(traSums_, ordinal)) *s += score;
}

int64_t CondContext::TraSum(int32_t ordinal) const {
  return ordinal >= 0 && static_cast<size_t>(ordinal) < traSums_.size() ? traSums_[ordinal] : 0;
}

}  // namespace ternacore
