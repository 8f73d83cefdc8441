/*
 * Develops columns by a depth-first walk over 13 matches and then runs the reduction, grouping and
 * analysis passes on the result set. Run calls Drive, which takes groups from NextGroup, prepares
 * each with ResetWalk and walks it with Develop; accepted columns go to the set through
 * EmitColumn. A stage bit that is set means the stage is skipped, which is how a reused result
 * avoids being developed again. The counters are atomic because another thread reads them during
 * the walk, and errors gather in bits that are tested between stages.
 */
#include "calcolo.h"

#include <enginecommon/bounded_text.h>
#include <byteorder/little_endian.h>

#include <cstring>

namespace ternacore {

using byteorder::LoadLE16;
using byteorder::LoadLE32;

CCalcolo::CCalcolo(const char* systemPath, uint32_t fileHandle, uint32_t flags,
                   const uint8_t* params)
    : CalcCore(systemPath, fileHandle) {
  std::memset(rows_, 255, sizeof rows_);
  // The passes behind these flags work on stored columns, so asking for one switches keeping on.
  flags_ = flags & kFlagsNeedKeep ? flags | kFlagKeep : flags;
  CCalcolo::SetCalcParams(params);
  std::memset(testColumn_, 0, sizeof testColumn_);
}

CCalcolo::~CCalcolo() { list_.Context().ReleaseCompositeArrays(); }

// Layout: threshold at byte 0, first switch at 2, step at 4, cover at 8, then the 13 test signs
// from 12. Null restores the defaults.
void CCalcolo::SetCalcParams(const uint8_t* params) {
  if (!params) {
    threshold_ = 11;
    firstSwitch_ = 0;
    step_ = 2;
    cover_ = 1;
    std::memset(testColumn_, 0, sizeof testColumn_);
    return;
  }
  threshold_ = static_cast<int16_t>(LoadLE16(params));
  firstSwitch_ = static_cast<int16_t>(LoadLE16(params + 2));
  step_ = static_cast<int32_t>(LoadLE32(params + 4));
  cover_ = LoadLE32(params + 8);
  std::memcpy(testColumn_, params + 12, sizeof testColumn_);
}

bool CCalcolo::InitGlobals() {
  list_.Context().ReleaseCompositeArrays();
  list_.Context().ResetCompositeCounters();
  return true;
}

bool CCalcolo::LoadConditions() {
  return LoadConditionsWith([this](uint32_t file) {
    list_.Load(file, false, kListStatistical);
    return list_.ErrorBits();
  });
}

// Statistics are written only for stages that ran here: a skipped development leaves no fresh
// counts to save. The answer is false on any error, while a stop alone is no error.
bool CCalcolo::Run(CColSet* set, uint32_t stage, uint32_t flags) {
  set_ = set;
  if (!Drive(stage, flags)) return false;
  const bool stats = (flags & (kFlagStatSystem | kFlagStatArchive)) != 0;
  if (stats && !Stopped() && !(stage & kStageDevelop)) WriteConditionStats();
  if (stats && !Stopped() && !(stage & kStagePicchetti)) WritePicchetti();
  return ErrorBits() == 0;
}

bool CCalcolo::Drive(uint32_t stage, uint32_t flags) {
  // The stop flag is cleared by the controller before the worker starts: a
  // stop asked for before the worker got here must not be lost.
  flags_ = flags;
  const bool emit = (flags & kFlagKeep) != 0;
  // Counts are cleared only when development runs, so a reused run keeps the restored ones.
  if (!(stage & kStageDevelop)) {
    std::memset(signStats_, 0, sizeof signStats_);
    std::memset(onesDraws_, 0, sizeof onesDraws_);
    examined_.store(0, std::memory_order_relaxed);
    accepted_.store(0, std::memory_order_relaxed);
    for (;;) {
      const uint8_t* group = NextGroup();
      if (!group || Stopped() || ErrorBits()) break;
      ResetWalk(group);
      if (flags & kFlagStatArchive)
        for (int32_t i = 0; i < list_.Count(); ++i) list_.At(i)->StatAdvanceDelay();
      Develop(emit);
    }
    if (flags & kFlagStatArchive)
      for (int32_t i = 0; i < list_.Count(); ++i) list_.At(i)->StatCloseDelay();
    list_.Context().ReleaseCompositeArrays();
    if (sectionCount_ && emit && set_) set_->SetTotalCount(static_cast<int32_t>(acceptedCount()));
  }
  if (ErrorBits()) return false;
  if (!Stopped() && !(stage & kStageReduce) && (flags & (kFlagReduce1 | kFlagReduce2)))
    reduced_ = Reduce();
  // Counts the reduced set again only when the reduction has just run and system statistics were
  // asked for.
  if (!Stopped() && !(stage & kStageReduce) && (flags & (kFlagReduce1 | kFlagReduce2)) &&
      (flags & kFlagStatSystem))
    ReducedSetStats();
  if (ErrorBits()) return false;
  if (!Stopped() && !(stage & kStageGroup) && (flags & kFlagGroup)) grouped_ = Group();
  if (!ErrorBits() && !Stopped() && !(stage & kStageAnalysis) && (flags & kFlagAnalysis))
    ColumnAnalysis();
  return ErrorBits() == 0;
}

// Lists each match's allowed signs from slot 1, with 255 as the end mark, and computes under_[m],
// the number of columns below a node at level m. Example: three signs at match 13 and two at match
// 12 give under_[12] = 3 and under_[11] = 6.
void CCalcolo::ResetWalk(const uint8_t* group) {
  std::memset(rows_, 255, sizeof rows_);
  under_[13] = 1;
  under_[14] = 0;
  for (int m = 13; m >= 1; --m) {
    int at = 1;
    for (uint8_t bit : {uint8_t{1}, uint8_t{2}, uint8_t{4}})
      if (group[m - 1] & bit) rows_[m][at++] = bit;
    under_[m - 1] = under_[m] * static_cast<uint32_t>(at - 1);
  }
}

// Walks without recursion: pos holds the slot in use at each level. Examined and accepted counts
// carry on from earlier groups, and each column counts weight_ times.
uint32_t CCalcolo::Develop(bool emit) {
  if (Stopped()) return examinedCount();
  uint32_t examined = examinedCount();
  uint32_t accepted = acceptedCount();
  uint8_t column[13] = {};
  uint8_t pos[14] = {};
  const bool stats = (flags_ & kFlagStatSystem) != 0;
  const bool delays = (flags_ & kFlagStatArchive) != 0;
  // Plain sign counts are asked all at once, unless their statistics are
  // taken from their own state.
  const bool packed = !stats && !delays && list_.PackCounts();
  int level = 1;
  for (;;) {
    // Moves to the next sign at this level and, when the row is used up, backs up a level;
    // reaching level 0 ends the walk. A match without signs therefore lets no column through.
    for (;;) {
      ++pos[level];
      if (rows_[level][pos[level]] != 255) break;
      if (--level == 0) break;
    }
    if (level == 0) break;
    const uint8_t mask = rows_[level][pos[level]];
    column[level - 1] = mask;
    // The shift turns the sign masks 1, 2 and 4 into the indexes 0, 1 and 2.
    if (!(packed ? list_.PackedLevel(mask >> 1, level) : list_.AskLevel(mask >> 1, level))) {
      // Every column under the node is decided by this one refusal.
      examined += under_[level] * weight_;
      examined_.store(examined, std::memory_order_relaxed);
    } else if (level < 13) {
      ++level;
      // Slot 0 is never read, because the loop steps forward before it looks.
      pos[level] = 0;
    } else {
      examined += weight_;
      examined_.store(examined, std::memory_order_relaxed);
      if (packed ? list_.PackedComplete() : list_.AskComplete()) {
        if (stats) {
          CollectStats(column);
        } else if (delays) {
          for (int32_t i = 0; i < list_.Count(); ++i) list_.At(i)->StatCountResetDelay();
        }
        // A column that could not be stored ends the walk and is not counted as accepted.
        if (emit && !EmitColumn(column)) break;
        accepted += weight_;
        accepted_.store(accepted, std::memory_order_relaxed);
      }
    }
    if (Stopped()) break;
  }
  if (list_.ErrorBits() & kErrMemory) AddError(kErrMemory);
  return examined;
}

// A missing set is reported with the same error bit as a failed add.
bool CCalcolo::EmitColumn(const uint8_t* column) {
  if (!set_ || !set_->AddColSigns(column)) {
    AddError(kErrMemory);
    return false;
  }
  return true;
}

void CCalcolo::CountSigns(const uint8_t* column) { CountInto(column, signStats_, onesDraws_); }

void CCalcolo::AskStatCount() {
  for (int32_t i = 0; i < list_.Count(); ++i) list_.At(i)->StatCount();
}

void CCalcolo::CollectStats(const uint8_t* column) {
  CountSigns(column);
  AskStatCount();
}

bool CCalcolo::FillCalcInfo(int32_t* info) const {
  FillInfo(info, kFlagsReduce, 1, GetTotal());
  return true;
}

void CCalcolo::RestoreCalcInfo(const int32_t* info) { RestoreInfo(info, kFlagsReduce); }

}  // namespace ternacore
