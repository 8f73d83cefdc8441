// The passes a calculation runs on its result set after the development.
#include <cstring>

#include "calc/calcolo.h"
#include "raggruppamento.h"
#include "riduzione.h"

namespace ternacore {

uint32_t CCalcolo::Reduce() {
  if (!set_) return 0;
  ReductionParams params;
  params.threshold = threshold_;
  params.step = step_;
  params.firstSwitch = firstSwitch_;
  params.cover = cover_;
  CRiduzione reduction(*set_, slots_, params, stop_, errors_, copiesAsOne_);
  // The flags are read once and passed by value, so a later change to flags_ cannot switch the
  // method midway.
  return reduction.Reduce(flags_.load());
}

uint32_t CCalcolo::Group() { return set_ ? GroupColumns(*set_, stop_) : 0; }

int32_t CCalcolo::InitRendimLoop(CColSet* set) {
  return rendim_.Init(set, flags_.load(), reduced_.load(), copiesAsOne_, stop_);
}

int32_t CCalcolo::GetNextRendim(void* row) {
  RendimRec r;
  // The null test comes first so that such a call does not use up a row. The buffer must hold the
  // 16 bytes of a RendimRec.
  if (!row || !rendim_.Next(r)) return 0;
  std::memcpy(row, &r, sizeof r);
  return 1;
}

}  // namespace ternacore
