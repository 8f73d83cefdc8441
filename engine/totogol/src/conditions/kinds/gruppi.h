// Gruppi Condizionati and Pari: how many tested numbers of a column belong
// to a set of match numbers, and the longest run of set members at
// successive tested levels (by the set's own order for Gruppi, by parity
// for Pari) as the second-level value.
#ifndef QUINTCORE_CONDITIONS_KINDS_GRUPPI_H
#define QUINTCORE_CONDITIONS_KINDS_GRUPPI_H

#include <cstdint>
#include <span>

#include "conditions/cond_tabella.h"
#include "conditions/pcons_table.h"

namespace quintcore {

// The running state of one set at one tested level, from slot p: the count
// of members, the run of members ending at the level (follows: whether the
// member n goes on from the previous tested number) and the longest run.
template <class Score, class Follows>
inline void StepGroup(Score* score, int8_t* run, int8_t* maxRun, int p, int slot, int n,
                      uint32_t mask, Follows follows) {
  score[slot] = score[p];
  run[slot] = 0;
  maxRun[slot] = maxRun[p];
  if (n < 1 || n > 30 || !(mask & (1u << (n - 1))))
    return;
  ++score[slot];
  run[slot] = static_cast<int8_t>(p > 0 && follows() ? run[p] + 1 : 1);
  if (run[slot] > maxRun[slot])
    maxRun[slot] = run[slot];
}

// The four bounds of a set's count and longest run with `left` tested
// levels to come.
inline bool GroupWithin(int score, int maxRun, int left, int minAccepted, int maxAccepted,
                        int minCons, int maxCons) {
  return score <= maxAccepted && score + left >= minAccepted && maxRun <= maxCons &&
         maxRun + left >= minCons;
}

// The member just below each member of a set (-1 for the lowest and for
// non-members).
inline void BuildGroupPred(uint32_t mask, int8_t (&pred)[30]) {
  int previous = -1;
  for (int i = 0; i < 30; ++i) {
    pred[i] = -1;
    if (!(mask & (1u << i)))
      continue;
    pred[i] = static_cast<int8_t>(previous);
    previous = i;
  }
}

class CCondGruppiCondizionati : public CCondTabella {
 public:
  static constexpr int kNumbers = 30;

  CCondGruppiCondizionati(CondContext& context, std::string_view elementName);
  const char* GetKindName() const override { return "Gruppi Condizionati"; }
  int ReadData(uint32_t file, EnumContext* ctx) override;
  int StepLevel(int level) override;
  int CountRecovery() override;
  int16_t GetBoxLines() const override { return 5; }

  // flags: one byte per match number 1..30, not 0 for a member.
  void SetParameters(std::span<const uint8_t> azione, std::span<const uint8_t> flags,
                     std::span<const uint8_t> scores, std::span<const records::PConsRec> rows);

  // The longest run after the last tested level.
  int32_t GetLongestRun() const { return maxRunLen_[lastSlot_]; }
  uint32_t groupMask() const { return groupMask_; }
  const CPConsTable& pcons() const { return pcons_; }

 protected:
  int FillBoxRow(BoxRowRec& row, int index, int page) override;
  // Whether the run through the previous tested number p goes on to n
  // (both members of the set).
  virtual bool Continues(int previous, int n) const { return groupPred_[n - 1] + 1 == previous; }

  CPConsTable pcons_;
  uint32_t groupMask_ = 0;
  int8_t groupPred_[kNumbers] = {};
  int8_t runLen_[kCondLevels + 1] = {};
  int8_t maxRunLen_[kCondLevels + 1] = {};
  int8_t maxCons_ = 0;
  int8_t minCons_ = 0;
};

class CCondPari : public CCondGruppiCondizionati {
 public:
  CCondPari(CondContext& context, std::string_view elementName)
      : CCondGruppiCondizionati(context, elementName) {}
  const char* GetKindName() const override { return "Pari"; }
  int ReadData(uint32_t file, EnumContext* ctx) override;
  int16_t GetBoxLines() const override { return 4; }

  // isOdd: the set is 1, 3 .. 29 instead of 2, 4 .. 30.
  void SetParity(bool isOdd, std::span<const uint8_t> azione, std::span<const uint8_t> scores,
                 std::span<const records::PConsRec> rows);
  bool isOdd() const { return isOdd_; }

 protected:
  int FillBoxRow(BoxRowRec& row, int index, int page) override;
  const char* VariantLabel() const override { return isOdd_ ? "Disp." : "Pari"; }
  bool Continues(int previous, int n) const override { return (previous - n) % 2 == 0; }

 private:
  bool isOdd_ = false;
};

}  // namespace quintcore

#endif
