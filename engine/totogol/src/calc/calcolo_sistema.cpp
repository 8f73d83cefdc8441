/*
 * Develops the matches of a prognosis element into columns and joins the accepted ones with the
 * rows of its section set. InitGlobals checks the record, builds the section set and leaves one
 * pool, which NextGroup gives once per run; EmitColumn then turns an accepted column into one
 * result per section row. When the joined columns hold more than eight numbers, SingleFactor
 * converts between stored columns and single eight-number columns, in the totals, in the counters
 * shown and in the counters restored.
 */
#include "calc/calcolo_sistema.h"

#include <algorithm>
#include <cstring>

#include "colset.h"
#include "enginecommon/bounded_text.h"

namespace quintcore {

namespace {

// A grid whose development the 8-level walk cannot take, or whose codes
// name a section beyond the two a prognosis has, is no prognosis to run.
bool ValidPrognosis(const TotogolPronosticoRec& rec) {
  if (rec.development < 1 || rec.development > kSingleNumbers)
    return false;
  for (uint8_t code : rec.codes)
    if (code > kPronIntegral)
      return false;
  return true;
}

}  // namespace

CCalcoloSistema::CCalcoloSistema(const char* systemPath, uint32_t file, const char* elementName,
                                 uint32_t flags, const CalcParams* params)
    : CCalcolo(systemPath, file, flags, params) {
  enginecommon::CopyCutText(elementName_, kMaxPath, elementName);
}

int CCalcoloSistema::InitGlobals() {
  const std::string path = GetPronosticoPath();
  const uint32_t file = OpenSystemFileChecked();
  if (!file)
    return 0;
  TotogolPronosticoRec rec;
  PronPools pools;
  if (!ReadPronosticoRecord(file, path, rec) || !ValidPrognosis(rec)) {
    AddError(kErrPrognosis);
  } else {
    SetLastLevel(rec.development);
    pools = ClassifyMatches(rec);
    for (uint8_t n : pools.systemNumbers)
      AddSystemNumber(n);
  }
  CloseSystemFile(file);
  if (ErrorBits())
    return 0;

  CCalcolo::InitGlobals();
  // Repeated after the base set-up and before LoadConditions, because the conditions size their
  // levels from this value.
  SetLastLevel(rec.development);

  if (pools.hasSections || pools.hasIntegral) {
    const uint32_t sectionFile = OpenSystemFileChecked();
    if (!sectionFile)
      return 0;
    const uint32_t bits = BuildSectionSet(sectionFile, path, pools, sections_);
    CloseSystemFile(sectionFile);
    // An empty set has to be refused here: EmitColumn loops over the rows, so with none it would
    // accept columns without storing any.
    if (bits || !sections_ || sections_->columnCount() == 0) {
      AddError(bits ? bits : kErrColumnFile);
      return 0;
    }
    SetColumnWeight(static_cast<uint32_t>(sections_->columnCount()));
  }
  if (!LoadConditions())
    return 0;

  std::memset(block_, 0, sizeof block_);
  // The cap on the count leaves a 0 behind the last number, and that 0 is what ends a pool.
  developed_ = static_cast<int>(std::min<size_t>(pools.developed.size(), kMatches));
  std::copy_n(pools.developed.begin(), developed_, block_);
  blockGiven_ = false;
  SetTotalPool(developed_);
  return 1;
}

const uint8_t* CCalcoloSistema::NextGroup() {
  if (blockGiven_) {
    blockGiven_ = false;  // ready for the next run
    return nullptr;
  }
  blockGiven_ = true;
  return block_;
}

int CCalcoloSistema::GetNumbers() const {
  int n = lastLevel_ + 1;
  // Row 0 stands for all rows of the set: 6 developed numbers and a row of 4 make columns of 10.
  if (sections_ && sections_->columnCount() > 0)
    n += CountNumbers(sections_->RecordNumbers(0));
  return n;
}

uint32_t CCalcoloSistema::SingleFactor() const {
  const int n = std::min(GetNumbers(), kMatches);
  // A column of 10 numbers contains C(10, 8) = 45 single columns.
  return n > kSingleNumbers ? Binomial(n, kSingleNumbers) : 1;
}

uint32_t CCalcoloSistema::GetTotal() const {
  // With 10 matches developed 6 at a time, 12 section rows and columns of 10 numbers, the total is
  // 210 * 12 * 45 = 113400. A binomial of 0 leaves the section rows alone as the base.
  const uint32_t developed = Binomial(developed_, lastLevel_ + 1);
  const uint32_t total = developed ? developed * columnWeight() : columnWeight();
  return total * SingleFactor();
}

int CCalcoloSistema::EmitColumn(const TotogolColRec& record) {
  if (!sections_)
    return CCalcolo::EmitColumn(record);
  TotogolColRec out;
  for (int32_t i = 0; i < sections_->columnCount(); ++i) {
    sections_->OrColumn(i, record, out);
    // A 0 from the base stops the remaining rows and is passed on to the caller.
    if (!CCalcolo::EmitColumn(out))
      return 0;
  }
  return 1;
}

void CCalcoloSistema::CollectStats() {
  CCalcolo::CollectStats();
  if (!sections_)
    return;
  uint8_t numbers[kMatches + 1];
  for (int32_t i = 0; i < sections_->columnCount(); ++i) {
    const int n = sections_->GetColumnNumbers(i, numbers);
    // Match numbers start at 1 and the counters at 0, so number 7 is counted in entry 6.
    for (int k = 0; k < n; ++k)
      if (numbers[k] >= 1 && numbers[k] <= kMatches)
        ++numberCounts()[numbers[k] - 1];
  }
}

int CCalcoloSistema::FillCalcInfo(uint32_t* info) const {
  // Columns of more than 8 numbers: the counters stand for the single
  // columns; the final count stays the count of stored columns.
  FillInfo(info, SingleFactor());
  return 1;
}

void CCalcoloSistema::RestoreCalcInfo(const uint32_t* info) {
  // Undoes the scaling of FillCalcInfo before the base takes the counters back: with a factor of
  // 45, a shown count of 9000 returns as 200. The final count is not divided, since it was not
  // multiplied.
  const uint32_t c = SingleFactor();
  if (c == 1) {
    CCalcolo::RestoreCalcInfo(info);
    return;
  }
  uint32_t scaled[kCalcInfoWords];
  std::memcpy(scaled, info, sizeof scaled);
  scaled[kInfoAccepted] = info[kInfoAccepted] / c;
  scaled[kInfoExamined] = info[kInfoExamined] / c;
  scaled[kInfoReduced] = info[kInfoReduced] / c;
  // The current maximum replaces the host's word, which is not used when the counters are scaled.
  scaled[kInfoNumbers] = static_cast<uint32_t>(maxNumbers());
  CCalcolo::RestoreCalcInfo(scaled);
}

}  // namespace quintcore
