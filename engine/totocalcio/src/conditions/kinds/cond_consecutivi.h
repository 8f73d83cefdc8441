// Consecutività (116): runs of one sign over consecutive involved matches.
// The score is the longest run of one sign, the longest run of any sign, or
// the sum of the three signs' longest runs.
#ifndef TERNACORE_KINDS_COND_CONSECUTIVI_H
#define TERNACORE_KINDS_COND_CONSECUTIVI_H

#include "conditions/cond_tabella.h"

namespace ternacore {

class CCondConsecutivi : public CCondTabella {
 public:
  static constexpr uint32_t kDataSize = 18;
  static constexpr int kTypeMassimo = 3;
  static constexpr int kTypeSomma = 4;

  CCondConsecutivi(CondContext& ctx, const char* elementName);
  ~CCondConsecutivi() override;

  const char* GetKindName() const override;
  // A type that no class has (above 4) makes the condition unreadable.
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  int32_t TestColumn() override;
  // recCodes: 14 RecCode bytes. False, nothing changed, for a type the
  // class does not take.
  virtual bool SetParameters(const uint8_t* recCodes, int type);

 protected:
  void FillOwnRow(CondBoxRowRec& row, int32_t index) override;
  // Sets the codes and the chain over every involved match.
  bool SetCommon(const uint8_t* recCodes);
  // Carries every sign's run and longest run from the previous level.
  void StepAll(int sign, int level, int prev);
  int LongestAt(int t, int level) const { return longest_[t][level]; }
  virtual const char* CellText(char* buffer) const = 0;

  int highest_ = 0;
  uint8_t run_[3][kCondLevels] = {};
  uint8_t longest_[3][kCondLevels] = {};
};

class CCondConsecutiviSegno : public CCondConsecutivi {
 public:
  using CCondConsecutivi::CCondConsecutivi;
  ~CCondConsecutiviSegno() override;
  bool SetParameters(const uint8_t* recCodes, int type) override;
  int32_t StepLevel(int sign, int level) override;
  int32_t GetScoreClass() override { return longest_[sign_][lastLevel_]; }

 protected:
  const char* CellText(char* buffer) const override;

 private:
  int sign_ = 0;
  int lowest_ = 0;
};

class CCondConsecutiviMassimo : public CCondConsecutivi {
 public:
  using CCondConsecutivi::CCondConsecutivi;
  ~CCondConsecutiviMassimo() override;
  bool SetParameters(const uint8_t* recCodes, int type) override;
  int32_t StepLevel(int sign, int level) override;
  int32_t GetScoreClass() override { return Score(lastLevel_); }

 protected:
  const char* CellText(char* buffer) const override;

 private:
  int Score(int level) const;
};

class CCondConsecutiviSomma : public CCondConsecutivi {
 public:
  using CCondConsecutivi::CCondConsecutivi;
  ~CCondConsecutiviSomma() override;
  bool SetParameters(const uint8_t* recCodes, int type) override;
  int32_t StepLevel(int sign, int level) override;
  int32_t GetScoreClass() override { return Score(lastLevel_); }

 protected:
  const char* CellText(char* buffer) const override;

 private:
  int Score(int level) const;
};

}  // namespace ternacore

#endif
