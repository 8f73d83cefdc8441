// The rules by which a condition answers the development, the same in both
// games; the kind's own test and the bookkeeping of the game come in as
// callables, inlined at each call, so a column costs no call through a
// pointer more than the kind's test itself.
#ifndef ENGINECOMMON_COND_RULES_H
#define ENGINECOMMON_COND_RULES_H

namespace enginecommon {

// A partial column that the kind refused: a Link member records the
// breach and lets it through (the Link judges), an analysis or a
// statistical condition lets it through, anything else prunes it (0).
template <class Breach>
int LevelFailure(bool linkMember, bool analysis, bool statistical, Breach&& breach) {
  if (linkMember) {
    breach();
    return 1;
  }
  return analysis || statistical ? 1 : 0;
}

// A complete column: held tells whether the condition holds. One that holds
// gives its score to the Tras that include it; one that fails lets the
// column through when a Link includes it (the Link counts the failure) or
// in an analysis, where the Tras still get its score. 0 refuses the column.
// held is set before the test, which may read it.
template <class Flag, class Test, class ToTras, class ToLinks>
int CompleteColumn(bool linkMember, bool analysis, Flag& held, Test&& test, ToTras&& toTras,
                   ToLinks&& toLinks) {
  held = 1;
  if (test()) {
    toTras();
    return 1;
  }
  if (linkMember) {
    toLinks();
    return 1;
  }
  held = 0;
  if (!analysis)
    return 0;
  toTras();
  return 1;
}

}  // namespace enginecommon

#endif
