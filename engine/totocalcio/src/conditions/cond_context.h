// The evaluation state that the conditions of one list share while a
// development asks them: the sign of each level, the match mask, the
// analysis flag, the recovery-use counters and the per-level counters of the
// composite conditions. Each condition list owns one, so a list the host
// builds for display never touches the state of a running calculation.
#ifndef TERNACORE_COND_CONTEXT_H
#define TERNACORE_COND_CONTEXT_H

#include "conditions/cond_records.h"

#include <enginecommon/cond_composites.h>

#include <cstdint>
#include <vector>

namespace ternacore {

class CondContext : public enginecommon::CompositeCounters<int64_t, true> {
 public:
  CondContext();
  CondContext(const CondContext&) = delete;
  CondContext& operator=(const CondContext&) = delete;

  // mask: 16 bytes, bytes 0..12 non-zero for the matches the conditions
  // leave out (null: none). Call before the conditions are read: their
  // level chains are built from it.
  void SetCalcContext(const uint8_t* mask, uint32_t calcFlags);
  bool LeftOut(int level) const { return level >= 1 && level <= kCondMatches && mask_[level - 1]; }
  bool Analysis() const { return analysis_; }

  // Sign index 0..2 of the column being developed at level 1..13; level 0
  // (and any level not yet developed) has none.
  void SetLevelSign(int level, int sign);
  int LevelSign(int level) const {
    return level >= 1 && level <= kCondMatches ? levelSigns_[level] : kNoSign;
  }
  static constexpr int kNoSign = 255;

  // Runs for every complete column: counters no condition touched since
  // are left as they are (all zero).
  void ResetRecoveryCounters() {
    if (recoveryCounted_) ClearRecoveryCounters();
  }
  void CountRecovery(uint8_t code) {
    if (code < kRecoveryCodes) {
      ++recoveryUse_[code];
      recoveryCounted_ = true;
    }
  }
  void CountLinkRecovery(uint8_t code) {
    if (code < kRecoveryCodes) {
      ++linkRecoveryUse_[code];
      recoveryCounted_ = true;
    }
  }
  uint32_t RecoveryUse(int code) const {
    return code >= 0 && code < kRecoveryCodes ? recoveryUse_[code] : 0;
  }
  uint32_t LinkRecoveryUse(int code) const {
    return code >= 0 && code < kRecoveryCodes ? linkRecoveryUse_[code] : 0;
  }

  // Ordinals of the composites constructed on this context.
  int32_t NewLinkOrdinal() { return linkOrdinals_++; }
  int32_t NewTraOrdinal() { return traOrdinals_++; }
  int32_t LinkOrdinals() const { return linkOrdinals_; }
  int32_t TraOrdinals() const { return traOrdinals_; }
  void ResetCompositeCounters();
  // Zero the per-level arrays, sized to the composites constructed so far;
  // false when they cannot be had.
  bool ClearLinkFailures();
  bool ClearTraSums();
  void ReleaseCompositeArrays();

 private:
  void ClearRecoveryCounters();

  uint8_t mask_[16] = {};
  bool analysis_ = false;
  uint8_t levelSigns_[kCondLevels];
  uint32_t recoveryUse_[kRecoveryCodes] = {};
  uint32_t linkRecoveryUse_[kRecoveryCodes] = {};
  bool recoveryCounted_ = false;
  int32_t linkOrdinals_ = 0;
  int32_t traOrdinals_ = 0;
};

}  // namespace ternacore

#endif
