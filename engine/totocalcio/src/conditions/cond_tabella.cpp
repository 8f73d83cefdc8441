/*
 * Turns an index into a box row: with one own row and runs, 1 is "Punti", 2 "Cons.", 3 "Stat".
 */
#include "conditions/cond_tabella.h"

namespace ternacore {

void CCondTabella::FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t) {
  if (index >= 0 && index < ownRows_)
    FillOwnRow(row, index);
  else if (index == ownRows_)
    BoxPunti(row, codes_.code, kCondScores - 1);
  else if (withRuns_ && index == ownRows_ + 1)
    BoxCons(row, table_);
  else
    BoxStat(row);
}

}  // namespace ternacore
