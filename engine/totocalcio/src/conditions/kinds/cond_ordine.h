// The kinds that look at the order of the signs along the matches: Pari e
// Dispari (108) counts the runs of even or odd length, Sequenze (111) counts
// runs or sign changes, Punto di Attrazione (109) walks a spiral from a
// centre match and scores the match where it ends.
#ifndef TERNACORE_KINDS_COND_ORDINE_H
#define TERNACORE_KINDS_COND_ORDINE_H

#include "conditions/cond_tabella.h"

namespace ternacore {

class CCondPari : public CCondTabella {
 public:
  static constexpr uint32_t kDataSize = 31;

  CCondPari(CondContext& ctx, const char* elementName);
  ~CCondPari() override;

  const char* GetKindName() const override;
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  // type 0 counts the even runs, any other the odd ones.
  bool SetParameters(const uint8_t* recCodes, int type, const uint8_t* selected);
  int32_t StepLevel(int sign, int level) override;
  int32_t TestColumn() override;
  int32_t GetScoreClass() override { return count_[lastLevel_]; }

 protected:
  void FillOwnRow(CondBoxRowRec& row, int32_t index) override;

 private:
  bool Target(int run) const { return (run & 1) == parity_; }

  int highest_ = 255;
  int lowest_ = 255;
  int parity_ = 0;
  uint8_t bound_[kCondLevels] = {};
  uint8_t run_[kCondLevels] = {};
};

class CCondSequenze : public CCondTabella {
 public:
  static constexpr uint32_t kDataSize = 31;
  enum Type { kM = 1, kB = 2, kT = 3 };

  CCondSequenze(CondContext& ctx, const char* elementName);
  ~CCondSequenze() override;

  const char* GetKindName() const override;
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  // type: 0 "M", 1 "B", any other "T" (its low byte).
  bool SetParameters(const uint8_t* recCodes, int type, const uint8_t* selected);
  int32_t StepLevel(int sign, int level) override;
  int32_t TestColumn() override;
  int32_t GetScoreClass() override { return score_; }

 protected:
  void FillOwnRow(CondBoxRowRec& row, int32_t index) override;

 private:
  int type_ = kT;
  uint8_t score_ = 0;
};

class CCondPuntoAttrazione : public CCondizione {
 public:
  static constexpr uint32_t kDataSize = 22;

  CCondPuntoAttrazione(CondContext& ctx, const char* elementName);
  ~CCondPuntoAttrazione() override;

  const char* GetKindName() const override;
  // A centre past match 13 makes the condition unreadable.
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  // centre: 1..13.
  bool SetParameters(const uint8_t* recCodes, bool diretto, int centre, const uint8_t* pcons,
                     int n);
  int32_t StepLevel(int sign, int level) override;
  int32_t TestColumn() override;
  int32_t GetScoreClass() override { return point_; }
  StatClasses GetStatClasses() override { return AcceptedScoreClasses(codes_); }
  int32_t SpiralSteps() const { return steps_; }

 protected:
  void FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t page) override;

 private:
  ScoreCodes codes_;
  CPConsTable table_;
  int centre_ = 1;
  bool diretto_ = true;
  int32_t point_ = 0;
  int32_t steps_ = 0;
};

}  // namespace ternacore

#endif
