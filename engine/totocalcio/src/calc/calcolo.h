// CCalcolo: one calculation request's engine. It develops the columns of its
// groups depth-first over the 13 matches, asking the conditions level by
// level, and then runs the passes its flags ask for. The host's thread reads
// the counters and sets the stop flag while the worker runs.
#ifndef TERNACORE_CALC_CALCOLO_H
#define TERNACORE_CALC_CALCOLO_H

#include <atomic>
#include <cstdint>

#include "colset.h"
#include "conditions/cond_lista.h"
#include "enginecommon/calc_core.h"
#include "passes/rendimento.h"
#include "temp_name.h"

namespace ternacore {

static_assert(enginecommon::CalcCore::kPathSize == kMaxPath);

class CCalcolo : public enginecommon::CalcCore {
 public:
  CCalcolo(const char* systemPath, uint32_t fileHandle, uint32_t flags, const uint8_t* params);
  virtual ~CCalcolo();
  CCalcolo(const CCalcolo&) = delete;
  CCalcolo& operator=(const CCalcolo&) = delete;

  // params: a CalcParamsRec, or null for the defaults.
  virtual void SetCalcParams(const uint8_t* params);
  virtual bool InitGlobals();
  virtual bool Prepare() { return true; }
  bool Run(CColSet* set, uint32_t stage, uint32_t flags);
  virtual void Finish() {}
  bool FillCalcInfo(int32_t* info) const;
  void RestoreCalcInfo(const int32_t* info);
  // The points distribution of the column analysis; 0 when the run was
  // stopped or had no analysis.
  virtual int32_t GetAnalysisData(int32_t* data);
  virtual int32_t InitDebugLoop(int32_t) { return 0; }
  virtual int32_t GetNextDebugItem(void*) { return 0; }
  // The yield table of the reduction over set, the result set of the run;
  // read once the worker has ended.
  virtual int32_t InitRendimLoop(CColSet* set);
  // One 16-byte row of the yield table.
  virtual int32_t GetNextRendim(void* row);
  // Per match, non-zero for the matches the conditions leave out; null
  // when none is.
  virtual const uint8_t* GetMatchMask() const { return nullptr; }
  virtual const char* GetSourceName() const { return nullptr; }
  virtual uint32_t GetTotal() const { return under_[0]; }

  CCondLista& Conditions() { return list_; }
  uint32_t SignCount(int match, int sign) const { return signStats_[3 * match + sign]; }
  uint32_t ReducedSignCount(int match, int sign) const { return redSignStats_[3 * match + sign]; }

 protected:
  bool LoadConditions();
  bool Drive(uint32_t stage, uint32_t flags);
  void ResetWalk(const uint8_t* group);
  // The next group's 13 allowed masks, or null after the last.
  virtual const uint8_t* NextGroup() = 0;
  uint32_t Develop(bool emit);
  virtual bool EmitColumn(const uint8_t* column);
  virtual void CollectStats(const uint8_t* column);
  void CountSigns(const uint8_t* column);
  // Adds one column of single masks to a sign table and a formula table.
  static void CountInto(const uint8_t* column, uint32_t* signs, uint32_t* formulas);
  void AskStatCount();
  // The reduction and grouping passes over the result set; they answer the
  // reduced and the grouped count.
  uint32_t Reduce();
  uint32_t Group();

  // Statistics passes: the kept columns of a reduction counted again, the
  // points of the visible columns against the test column, and the items
  // written into the system document at the end of a run.
  void ReducedSetStats();
  void ColumnAnalysis();
  bool WriteConditionStats();
  bool WritePicchetti();

  // Development statistics.
  uint32_t signStats_[39] = {};
  uint32_t onesDraws_[196] = {};
  uint32_t redSignStats_[39] = {};
  uint32_t redOnesDraws_[196] = {};
  uint32_t points_[kPointClasses] = {};
  CCondLista list_;
  uint32_t sectionCount_ = 0;
  uint32_t integral_ = 0;
  uint32_t weight_ = 1;
  uint32_t under_[15] = {};
  uint32_t cover_ = 1;
  CColSet* set_ = nullptr;
  uint8_t rows_[15][5];
  uint8_t slots_[39] = {};
  uint8_t testColumn_[13] = {};
  int32_t threshold_ = 11;
  int32_t step_ = 2;
  int32_t firstSwitch_ = 0;
  // Set by kinds whose result set may hold equal columns: the reduction and
  // the yield table then treat equal neighbours as one column.
  bool copiesAsOne_ = false;
  CRendimTable rendim_;
};

}  // namespace ternacore

#endif
