/*
 * Runs one calculation: it builds columns from pools of match numbers, asks the conditions about
 * them and stores those that pass. Run calls Drive, which takes a block from NextGroup, lays it
 * out with SetPool and lets Develop walk its combinations, then goes on to reductions or grouping
 * and to the yield. The walk lives in pool_, poolIndex_ and level_, while the conditions see the
 * column through ctx_. SetLastLevel and LoadConditions have to come before the run. Progress
 * counters are relaxed atomics, and a stop request or an error bit ends the loops early.
 */
#include "calc/calcolo.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "passes/calcolo_passes.h"
#include "colset.h"
#include "conditions/cond_lista.h"
#include "conditions/condizione.h"
#include "enginecommon/bounded_text.h"
#include "passes/hit_test.h"

namespace quintcore {

namespace {

// Number 1 is bit 0. Zero is not allowed, as it would shift by -1; SetPool ends the pool at the
// first zero.
inline uint32_t Bit(int number) { return 1u << (number - 1); }

}  // namespace

CCalcolo::CCalcolo(const char* systemPath, uint32_t file, uint32_t flags, const CalcParams* params)
    : CalcCore(systemPath, file) {
  // These passes work on stored columns, so any one of them brings in kFlagKeep.
  if (flags & (kFlagGroup | kFlagReduce1 | kFlagReduce2 | kFlagYield | kFlagOptimised |
               kFlagOrthogonal))
    flags |= kFlagKeep;
  flags_.store(flags, std::memory_order_relaxed);
  statKinds_ = flags & (kFlagStatSystem | kFlagStatArchive);
  SetCalcParams(params);
}

CCalcolo::~CCalcolo() = default;

void CCalcolo::SetCalcParams(const CalcParams* params) {
  // Without parameters groupLimit_ is left as it was.
  if (!params) {
    multipleWins_ = 1;
    std::memset(testColumn_, 0, sizeof testColumn_);
    return;
  }
  multipleWins_ = static_cast<int32_t>(params->Word(2));
  // The host's word sizes the grouping buffers: kept to what a column of
  // the readers' buffer can hold.
  const int32_t limit = static_cast<int32_t>(params->Word(8));
  // A zero or negative word gives 0, which turns widening off in GroupColumns.
  groupLimit_ = std::clamp(limit, 0, kMaxColumnNumbers - kSingleNumbers);
  std::memcpy(testColumn_, params->bytes + kParamsTestColumn, kSingleNumbers);
  testColumn_[kSingleNumbers] = 0;
}

int CCalcolo::InitGlobals() {
  ctx_.InitGlobals();
  ctx_.SetEngineMode(calcFlags());
  return 1;
}

// Levels count from 0, so a column of 8 numbers has lastLevel_ 7.
void CCalcolo::SetLastLevel(int numbers) {
  numbers = std::clamp(numbers, 1, kSingleNumbers);
  lastLevel_ = numbers - 1;
  ctx_.SetNumbersPerColumn(numbers);
  maxNumbers_.store(numbers, std::memory_order_relaxed);
}

// Numbers out of range and repeats are dropped silently; the others keep the order in which they
// first came.
void CCalcolo::AddSystemNumber(int number) {
  if (number < 1 || number > kMatches)
    return;
  if (std::find(systemNumbers_.begin(), systemNumbers_.end(), number) == systemNumbers_.end())
    systemNumbers_.push_back(static_cast<uint8_t>(number));
}

int CCalcolo::LoadConditions() {
  return LoadConditionsWith([this](uint32_t file) {
           list_.Load(ctx_, file, false, kCondListStatistical);
           return list_.errors;
         })
             ? 1
             : 0;
}

int32_t CCalcolo::GetAnalysisData(void* data) {
  uint32_t out[10];
  const int32_t answer = passes::GetAnalysisData(hitCounts_, calcFlags(), Stopped(), out);
  // The host's buffer is written only on a non-zero answer and must then hold ten words.
  if (answer)
    std::memcpy(data, out, sizeof out);
  return answer;
}

int32_t CCalcolo::InitRendimLoop() { return yield_.Start(resultSet_, calcFlags(), reducedCount()); }

// InitRendimLoop has to come first. The row is overwritten even when the answer is 0, with zeros
// wherever Next filled nothing.
int32_t CCalcolo::GetNextRendim(void* row) {
  passes::RendimRec rec{};
  const int32_t answer = yield_.Next(rec);
  std::memcpy(row, &rec, sizeof rec);
  return answer;
}

std::string CCalcolo::GetPronosticoPath() const {
  const char* name = GetElementName();
  if (!name)
    return {};
  return std::string("Pronostici\\") + name;
}

// For a pool of 10 numbers and lastLevel_ 7 this is 10 over 8, or 45 columns.
uint32_t CCalcolo::GetTotal() const {
  return Binomial(totalPool_.load(std::memory_order_relaxed), lastLevel_ + 1);
}

int CCalcolo::FillCalcInfo(uint32_t* info) const {
  FillInfo(info, 1);
  return 1;
}

void CCalcolo::FillInfo(uint32_t* info, uint32_t factor) const {
  CalcCore::FillInfo(info, kFlagsReduction, factor, GetTotal());
  // This can exceed GetNumbers(), because WidenColumn raises it when a column gains numbers.
  info[kInfoNumbers] = static_cast<uint32_t>(maxNumbers());
}

void CCalcolo::RestoreCalcInfo(const uint32_t* info) {
  maxNumbers_.store(static_cast<int32_t>(info[kInfoNumbers]), std::memory_order_relaxed);
  RestoreInfo(info, kFlagsReduction);
}

int CCalcolo::Run(CColSet* set, uint32_t stages, uint32_t flags) {
  // EmitColumn, GroupColumns and InitRendimLoop reach the set through this member, so it is set
  // before Drive.
  resultSet_ = set;
  if (!Drive(stages, flags))
    return 0;
  // A stopped run without errors gets here too. The error bits are read again afterwards because
  // writing the statistics may add some.
  CalcRun run{*this, set, stages, flags};
  WriteRunStatistics(run);
  return ErrorBits() == 0 ? 1 : 0;
}

int CCalcolo::Drive(uint32_t stages, uint32_t flags) {
  // The stop flag was cleared when the run was started: a stop asked for
  // between the start and this point still counts.
  flags_.store(flags, std::memory_order_relaxed);
  // A set bit means that the stage is skipped: the counters and columns of the earlier calculation
  // then stay untouched.
  if (!(stages & kStageDevelop)) {
    maxNumbers_.store(GetNumbers(), std::memory_order_relaxed);
    std::memset(numberCounts_, 0, sizeof numberCounts_);
    std::memset(reducedNumberCounts_, 0, sizeof reducedNumberCounts_);
    accepted_.store(0, std::memory_order_relaxed);
    examined_.store(0, std::memory_order_relaxed);
    for (;;) {
      const uint8_t* block = NextGroup();
      if (!block || Stopped() || ErrorBits() != 0)
        break;
      SetPool(block);
      // Delays advance before the block is developed, so an accepted column in this block can
      // still reset them through StatCountResetDelay.
      if (flags & kFlagStatArchive)
        for (int32_t i = 0; i < list_.count(); ++i)
          list_.GetAt(i)->StatAdvanceDelay();
      Develop((flags & kFlagKeep) != 0);
    }
    if (flags & kFlagStatArchive)
      for (int32_t i = 0; i < list_.count(); ++i)
        list_.GetAt(i)->StatCloseDelay();
  }
  if (!(stages & kStageSkipPost)) {
    // An earlier grouping may have raised the width, so it starts again from the plain column.
    // When both flags are set, reductions win over grouping.
    maxNumbers_.store(GetNumbers(), std::memory_order_relaxed);
    if (!Stopped()) {
      if (flags & kFlagsReduction) {
        CalcRun run{*this, resultSet_, stages, flags};
        RunPasses(run, PassPoint::kReductions);
      } else if (flags & kFlagGroup) {
        // Readers see 0 while the grouping is at work, not the count of an earlier one.
        grouped_.store(0, std::memory_order_relaxed);
        grouped_.store(static_cast<uint32_t>(GroupColumns()), std::memory_order_relaxed);
      }
    }
  }
  if (ErrorBits() == 0 && !Stopped() && !(stages & kStageSkipYield) && (flags & kFlagYield)) {
    CalcRun run{*this, resultSet_, stages, flags};
    RunPasses(run, PassPoint::kYield);
  }
  return ErrorBits() == 0 ? 1 : 0;
}

// The block holds up to kMatches numbers, ended by a zero if there are fewer, and one more byte at
// index kMatches that goes to poolTail_.
void CCalcolo::SetPool(const uint8_t* block) {
  // The first column takes the pool positions 0, 1, 2 and so on.
  for (int l = 0; l < kSingleNumbers; ++l)
    poolIndex_[l] = static_cast<int8_t>(l);
  level_ = 0;
  poolSize_ = 0;
  while (poolSize_ < kMatches && block[poolSize_] != 0) {
    pool_[poolSize_] = block[poolSize_];
    ++poolSize_;
  }
  std::memset(pool_ + poolSize_, 0, sizeof pool_ - static_cast<size_t>(poolSize_));
  poolTail_ = block[kMatches];
  SetTotalPool(poolSize_);
}

// Counts the columns that share the numbers chosen so far, times the weight. With 10 numbers and
// lastLevel_ 7, refusing the first number at level 0 skips 9 over 7, or 36 columns; at the last
// level the binomial is 1.
uint32_t CCalcolo::SkipCount() const {
  return Binomial(poolSize_ - poolIndex_[level_] - 1, lastLevel_ - level_) * columnWeight_;
}

// A condition whose breach mask holds the level's bit is passed over. For the others the mask is
// cleared, and LevelCheck is asked only if azioneMask names the level. The first refusal ends the
// round, so later conditions are not asked.
bool CCalcolo::AskLevel(int level) {
  const uint16_t bit = static_cast<uint16_t>(1u << level);
  for (CCondizione* c : asked_) {
    if (c->breachMask() & bit)
      continue;
    c->ClearBreachMask();
    if ((c->azioneMask() & bit) && !c->LevelCheck(level))
      return false;
  }
  return true;
}

bool CCalcolo::AskFinal() {
  // The whole column has the bit above its last level: with lastLevel_ 7 that is 1 << 8.
  // Statistical conditions are not asked here, so they cannot refuse a column at this point.
  const uint16_t bit = static_cast<uint16_t>(1u << (lastLevel_ + 1));
  for (CCondizione* c : asked_) {
    if (c->statistical() || (c->breachMask() & bit))
      continue;
    c->ClearBreachMask();
    if (!c->FinalCheck())
      return false;
  }
  return true;
}

// Walks the combinations depth first with rising pool positions, so each comes up once. SetPool
// must have run. The counts start from the stored totals and so add up over the blocks.
uint32_t CCalcolo::Develop(bool emit) {
  uint32_t examined = examinedCount();
  uint32_t accepted = acceptedCount();
  if (Stopped())
    return examined;
  asked_.clear();
  asked_.reserve(static_cast<size_t>(list_.count()));
  for (int32_t i = 0; i < list_.count(); ++i)
    asked_.push_back(list_.GetAt(i));

  const uint32_t statFlags = calcFlags() & (kFlagStatSystem | kFlagStatArchive);
  const int last = lastLevel_;
  // The composites are all made while the list loads.
  const bool tras = ctx_.traCount() > 0;
  const bool links = ctx_.linkCount() > 0;
  // Nothing to ask and nothing to count: the last level takes every number
  // left in the pool.
  const bool plain = asked_.empty() && !tras && !links && statFlags == 0;
  // Holds the bits of the levels below level_ only; the number under trial is added on the way
  // down and removed on the way back.
  uint32_t mask = 0;
  while (!Stopped()) {
    // A level is used up when too few numbers remain for the levels after it. With 10 numbers and
    // last 7, level 0 may go up to position 2 and level 7 up to 9.
    while (level_ > 0 && poolIndex_[level_] > poolSize_ - last - 1 + level_) {
      mask &= ~Bit(pool_[poolIndex_[level_ - 1]]);
      --level_;
      ++poolIndex_[level_];
    }
    // Also ends at once when the pool has fewer numbers than a column.
    if (poolIndex_[0] > poolSize_ - last - 1)
      break;
    if (plain && level_ == last) {
      bool failed = false;
      for (int p = poolIndex_[last]; p < poolSize_; ++p) {
        ctx_.currentColumn[last] = pool_[p];
        TotogolColRec record;
        ClearCol(record);
        SetColWord(record, mask | Bit(pool_[p]));
        if (emit && !EmitColumn(record)) {
          // The refused column is left out of both counts, and the position stays on it.
          poolIndex_[last] = static_cast<int8_t>(p);
          failed = true;
          break;
        }
        accepted += columnWeight_;
        examined += columnWeight_;
      }
      accepted_.store(accepted, std::memory_order_relaxed);
      examined_.store(examined, std::memory_order_relaxed);
      if (failed)
        break;
      // One past the end, so the next turn steps back a level, or leaves the loop if the column
      // has a single level.
      poolIndex_[last] = static_cast<int8_t>(poolSize_);
      continue;
    }
    const uint8_t number = pool_[poolIndex_[level_]];
    ctx_.currentColumn[level_] = number;
    // Cleared before the conditions are asked, so sums from the previous number do not leak into
    // this check.
    if (links)
      ctx_.ClearLinkCounters();
    if (tras)
      ctx_.ClearTraSums();
    const bool passed = AskLevel(level_);
    if (level_ < last) {
      if (!passed) {
        // Everything below a refused number counts as examined without being visited.
        examined += SkipCount();
        ++poolIndex_[level_];
      } else {
        mask |= Bit(number);
        ++level_;
        poolIndex_[level_] = static_cast<int8_t>(poolIndex_[level_ - 1] + 1);
      }
    } else if (!passed) {
      examined += SkipCount();
      ++poolIndex_[level_];
    } else {
      if (!asked_.empty())
        ctx_.ClearRecoveryCounters();
      if (!AskFinal()) {
        examined += columnWeight_;
        ++poolIndex_[level_];
      } else {
        TotogolColRec record;
        ClearCol(record);
        SetColWord(record, mask | Bit(number));
        if (statFlags & kFlagStatSystem) {
          CollectStats();
        } else if (statFlags & kFlagStatArchive) {
          for (CCondizione* c : asked_)
            c->StatCountResetDelay();
        }
        if (emit && !EmitColumn(record))
          break;
        accepted += columnWeight_;
        examined += columnWeight_;
        accepted_.store(accepted, std::memory_order_relaxed);
        ++poolIndex_[level_];
      }
    }
    examined_.store(examined, std::memory_order_relaxed);
  }
  examined_.store(examined, std::memory_order_relaxed);
  accepted_.store(accepted, std::memory_order_relaxed);
  return examined;
}

// A missing set is reported like a failed store; the error bit then also stops Drive from taking
// another block.
int CCalcolo::EmitColumn(const TotogolColRec& record) {
  if (resultSet_ && resultSet_->AddColumn(record))
    return 1;
  AddError(kErrMemory);
  return 0;
}

void CCalcolo::CollectStats() {
  for (int l = 0; l <= lastLevel_; ++l) {
    const int n = ctx_.currentColumn[l];
    if (n >= 1 && n <= kMatches)
      numberCounts_[n - 1] += columnWeight_;
  }
  for (CCondizione* c : asked_)
    c->StatCount();
}

// Merges stored columns into wider ones. Kind 0 is a column still free, 1 one covered by a wider
// column, 2 one that stays. The answer is the number that stay.
int32_t CCalcolo::GroupColumns() {
  CColSet* set = resultSet_;
  if (!set)
    return 0;
  const int numbers = GetNumbers();
  const int limit = std::min(groupLimit_, kMaxColumnNumbers - numbers);
  // Wider columns (sections added) are kept as they are.
  const bool widen = limit > 0 && numbers >= 2 && numbers <= kSingleNumbers;
  std::vector<std::pair<int32_t, int>> pairs;
  std::vector<int32_t> indexes;
  try {
    if (widen)
      indexes.reserve(Binomial(numbers + limit, numbers - 1) + 1);
  } catch (const std::bad_alloc&) {
    AddError(kErrMemory);
    return 0;
  }
  const int32_t colCount = set->GetStoredCount();
  set->SortByNumbers(-1);
  for (int32_t i = 0; i < colCount && !Stopped(); ++i) {
    if (!widen || set->GetColKind(i) != 0)
      continue;
    if (!WidenColumn(i, pairs, indexes, limit)) {
      AddError(kErrMemory);
      return 0;
    }
  }
  // Numbers are added only after all the searches, because changing a stored column earlier would
  // alter what Find compares.
  for (const auto& [i, p] : pairs)
    set->AddColNumber(i, p);
  int32_t count = 0;
  for (int32_t i = 0; i < colCount; ++i) {
    const int32_t kind = set->GetColKind(i);
    if (kind == 2) {
      ++count;
    } else if (kind == 0) {
      // A free column that could not be widened and was not covered stays as it is.
      ++count;
      set->SetColKind(i, 2);
    }
  }
  // After a stop nothing is removed from the set. Otherwise the count becomes the columns that
  // stay, while SetColumns gets the number there was before grouping.
  if (!Stopped()) {
    set->KeepMarked(count);
    set->SetCount(count);
    set->SetColumns(colCount);
  }
  return count;
}

// Adds a pool number only if every plain column this creates is stored and still free. For 8
// numbers the first addition needs 8 other columns and the second 36; with the starting one that
// makes 45, or 10 over 8. False means out of memory only.
bool CCalcolo::WidenColumn(int32_t index, std::vector<std::pair<int32_t, int>>& pairs,
                           std::vector<int32_t>& indexes, int limit) {
  CColSet* set = resultSet_;
  TotogolColRec record;
  if (!set->GetColRecord(record, index))
    return true;
  const int numbers = GetNumbers();
  uint32_t working = ColNumbers(record);
  int added = 0;
  for (int k = 0; k < poolSize_ && added < limit; ++k) {
    const int p = pool_[k];
    if (working & Bit(p))
      continue;
    indexes.clear();
    bool complete = true;
    CSviluppoColonna walk(working, numbers - 1);
    uint32_t subset;
    while (walk.NextNumbers(subset)) {
      TotogolColRec probe;
      ClearCol(probe);
      SetColWord(probe, subset | Bit(p));
      const int32_t found = set->Find(probe, -1);
      // A column already covered or widened cannot be used again, so no stored column is counted
      // in two groups.
      if (found < 0 || set->GetColKind(found) != 0) {
        complete = false;
        break;
      }
      try {
        indexes.push_back(found);
      } catch (const std::bad_alloc&) {
        return false;
      }
    }
    if (!complete)
      continue;
    // Marks are set only once the whole test has passed, so a failed number leaves the others
    // free.
    for (int32_t j : indexes)
      set->SetColKind(j, 1);
    set->SetColKind(index, 2);
    try {
      pairs.emplace_back(index, p);
    } catch (const std::bad_alloc&) {
      return false;
    }
    // The next number is tested against the widened column, whose subsets now include this one.
    working |= Bit(p);
    ++added;
    maxNumbers_.store(std::max(maxNumbers(), numbers + added), std::memory_order_relaxed);
  }
  return true;
}

}  // namespace quintcore
