// CCondTabella: the base of the kinds that judge a column by a table of
// score codes, and, those that judge runs too, by a second-level table. It
// keeps both tables, gives the statistics classes and fills the box: the
// kind's own rows, then "Punti", the runs' row of the kinds with runs, then
// "Stat".
#ifndef TERNACORE_CONDITIONS_COND_TABELLA_H
#define TERNACORE_CONDITIONS_COND_TABELLA_H

#include "conditions/condizione.h"

namespace ternacore {

class CCondTabella : public CCondizione {
 public:
  StatClasses GetStatClasses() override { return AcceptedScoreClasses(codes_); }
  int32_t GetBoxLines() const override { return ownRows_ + (withRuns_ ? 3 : 2); }

 protected:
  // ownRows: the kind's rows ahead of "Punti"; withRuns: whether the runs'
  // row follows "Punti".
  CCondTabella(CondContext& ctx, const char* elementName, int ownRows, bool withRuns)
      : CCondizione(ctx, elementName), ownRows_(ownRows), withRuns_(withRuns) {}

  void FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t page) final;
  // One of the kind's own rows, 0 .. ownRows - 1.
  virtual void FillOwnRow(CondBoxRowRec& row, int32_t index) = 0;

  ScoreCodes codes_;
  CPConsTable table_;

 private:
  int ownRows_;
  bool withRuns_;
};

}  // namespace ternacore

#endif
