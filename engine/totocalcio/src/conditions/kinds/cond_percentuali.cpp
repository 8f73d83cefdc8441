/*
 * Adds up a value per involved match, either the plain percentage or its fixed-point logarithm,
 * and judges the total against ranges. SetParameters prepares the logarithms, a converted copy of
 * the ranges and the pruning ceiling; StepLevel extends the running sum from the previous involved
 * level. Measure turns the last sum into the value that the test and the statistics share, while
 * GetScore converts it back to a readable number.
 */
#include "conditions/kinds/cond_percentuali.h"

#include "conditions/kinds.h"
#include "conditions/kinds/kind_util.h"
#include "conditions/kinds/range_stats.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ternacore {

int32_t LogFix(double x) {
  // The negated test also catches NaN, which would slip through x <= 0.
  if (!(x > 0)) x = 1e-7;
  const double v = std::trunc(std::log10(x) * 1e7);
  // Clamped before the cast, since converting an out-of-range double to an integer is undefined.
  if (v >= double(INT32_MAX)) return INT32_MAX;
  if (v <= double(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

CCondPercentuali::CCondPercentuali(CondContext& ctx, const char* elementName, int variant)
    : CCondizione(ctx, elementName), variant_(variant) {}
CCondPercentuali::~CCondPercentuali() = default;

const char* CCondPercentuali::GetKindName() const { return KindName(kKindPercentuali); }

bool CCondPercentuali::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<PercentualiData>(
      *this, file, ectx, "Range", kRangeRecSize, &PercentualiData::rangeCount,
      [&](const PercentualiData& data, const uint8_t* ranges, int m) {
        return SetParameters(data.percentages, data.selected, ranges, m);
      });
}

bool CCondPercentuali::SetParameters(const uint8_t* percentages, const uint8_t* selected,
                                     const uint8_t* ranges, int m) {
  CRangeList raw;
  LoadRanges(ranges, m, raw);
  ranges_ = raw;
  converted_ = CRangeList();
  for (int i = 0; i < ranges_.Count(); ++i) {
    const CRangeList::Range& r = ranges_.At(i);
    // The bounds move to the logarithmic scale of Measure, so judging a column needs no power.
    // Converted ranges are added in the order of the raw ones.
    const int32_t from = r.from >= kUnbounded ? kCap : LogFix(r.from);
    const int32_t to = r.to >= kUnbounded ? INT32_MAX : LogFix(r.to);
    converted_.Add(r.code, from, to);
  }
  // Must follow the conversion: variant 1 takes its ceiling from the converted list.
  ceiling_ = Judged().MaxTo();
  for (int k = 0; k < kCondMatches; ++k) {
    for (int s = 0; s < 3; ++s) {
      const int8_t p = static_cast<int8_t>(percentages[3 * k + s]);
      percent_[k + 1][s] = p;
      // A percentage of 0 or less takes LogFix's floor of about -70,000,000 instead of an infinite
      // logarithm.
      log_[k + 1][s] = LogFix(p * 0.01);
    }
  }
  bool sel[kCondMatches];
  SelectedMatches(selected, sel);
  SetChain(sel);
  std::memset(sum_, 0, sizeof sum_);
  return true;
}

int32_t CCondPercentuali::StepLevel(int sign, int level) {
  const int p = level >= 1 && level <= kCondMatches ? chain_[level] : -1;
  if (p < 0 || sign < 0 || sign > 2) return 1;
  if (variant_ == kSomma) {
    sum_[level] = sum_[p] + percent_[level][sign];
    return sum_[level] <= ceiling_ ? 1 : Fail(level);
  }
  // sum_[0] holds 0, which suits the plain sum, so the logarithmic base is supplied here at the
  // first involved match.
  sum_[level] = (p == 0 ? int64_t{kBase} : sum_[p]) + log_[level][sign];
  // The measure only grows along the walk (no percentage above 100 lowers
  // it), unless a range has no upper limit.
  if (kCap <= ceiling_ || kRef - sum_[level] <= ceiling_) return 1;
  return Fail(level);
}

int64_t CCondPercentuali::Measure() const {
  if (variant_ == kSomma) return sum_[lastLevel_];
  // With no involved match no step has added the base, so it is used directly.
  const int64_t sum = lastLevel_ > 0 ? sum_[lastLevel_] : int64_t{kBase};
  return kRef - sum;
}

int32_t CCondPercentuali::GetScore() {
  const int64_t v = Measure();
  if (variant_ == kSomma) return static_cast<int32_t>(v);
  // Undoes the fixed-point logarithm. Thirteen signs at 33 give a sum of 60000000 - 13 * 4814860 =
  // -2593180, a measure of 24008618 and a score of 251.
  const double r = std::trunc(std::pow(10.0, double(v) / 1e7));
  return r >= double(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(r);
}

int32_t CCondPercentuali::TestColumn() { return AcceptInRanges(Judged(), Measure(), ctx_); }

// The classes are the user's ranges; a column counts in those whose
// converted range holds its measure, which for variant 1 is how it was
// judged (the raw bounds of 4000 and more mean no limit there).
int32_t CCondPercentuali::StatCount() {
  CountInRanges(Judged(), Measure(), classCount_, nullptr);
  return GetScore();
}

int32_t CCondPercentuali::StatCountResetDelay() {
  CountInRanges(Judged(), Measure(), classCount_, currentDelay_);
  return GetScore();
}

StatClasses CCondPercentuali::GetStatClasses() {
  // Shows the user's raw bounds beside counts gathered on the judged ranges.
  return RangeStatClasses(ranges_, classCount_, longestDelay_, currentDelay_);
}

void CCondPercentuali::FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t) {
  switch (index) {
    case 0:
      FillChainCells(row, chain_, variant_ == kSomma ? "S" : "V");
      break;
    case 1:
      FillPicchetto(row, percent_);
      break;
    case 2:
      BoxRanges(row, ranges_);
      break;
    default:
      BoxStat(row);
      break;
  }
}

}  // namespace ternacore
