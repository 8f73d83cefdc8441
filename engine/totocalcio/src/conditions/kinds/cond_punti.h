// The kinds whose score is a sum over the selected matches, judged against
// score ranges: Punti Squadra (107) totals the points the column's signs
// earn, Distanza Colonne (117) the distance of the column from a reference
// column under per-sign values.
#ifndef TERNACORE_KINDS_COND_PUNTI_H
#define TERNACORE_KINDS_COND_PUNTI_H

#include "conditions/condizione.h"

namespace ternacore {

class CCondRangeSum : public CCondizione {
 public:
  int32_t GetScore() override { return count_[lastLevel_]; }
  int32_t GetScoreClass() override { return ranges_.FindRange(GetScore()); }
  int32_t TestColumn() override;
  int32_t StatCount() override;
  int32_t StatCountResetDelay() override;
  bool HasRanges() const override { return true; }
  const CRangeList& Ranges() const { return ranges_; }

 protected:
  using CCondizione::CCondizione;
  CRangeList ranges_;
};

class CCondPuntiSquadra : public CCondRangeSum {
 public:
  static constexpr uint32_t kDataSize = 43;

  CCondPuntiSquadra(CondContext& ctx, const char* elementName);
  ~CCondPuntiSquadra() override;

  const char* GetKindName() const override;
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  // signs: 13 x 3 sign masks in the order of their points, 0 ends a match's
  // list; any byte that is no single sign is refused.
  bool SetParameters(const uint8_t* signs, const uint8_t* ranges, int m);
  int32_t StepLevel(int sign, int level) override;
  StatClasses GetStatClasses() override;
  int32_t GetBoxLines() const override { return 3; }

 protected:
  void FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t page) override;

 private:
  int8_t points_[kCondLevels][3] = {};
  int8_t ahead_[kCondLevels] = {};
  int32_t lowest_ = 0;
  int32_t highest_ = 0;
};

class CCondDistanzaColonne : public CCondRangeSum {
 public:
  static constexpr uint32_t kDataSize = 56;

  CCondDistanzaColonne(CondContext& ctx, const char* elementName);
  ~CCondDistanzaColonne() override;

  const char* GetKindName() const override;
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  // reference: 13 sign masks (0 = not selected, else 1, 2 or 4); values:
  // 13 x 3 signed bytes.
  bool SetParameters(const uint8_t* reference, const uint8_t* values, const uint8_t* ranges, int m);
  int32_t StepLevel(int sign, int level) override;
  StatClasses GetStatClasses() override;

 protected:
  void FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t page) override;

 private:
  int8_t values_[kCondLevels][3] = {};
  int8_t reference_[kCondLevels] = {};
  int32_t highest_ = 0;
};

}  // namespace ternacore

#endif
