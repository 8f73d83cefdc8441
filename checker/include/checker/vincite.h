// The win summary: the hits of a search summed per contest, stored system
// and slip, one cell per ticked points class, with a total row per contest
// and a grand total row; and its printed form, "Riepilogo Spoglio", laid
// out as plain Courier lines on any drawing target.
#pragma once

#include "checker/game.h"
#include "checker/search.h"
#include "print/target.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace checker {

struct VinciteRow {
  enum class Kind { Slip, ContestTotal, GrandTotal };
  Kind kind = Kind::Slip;
  QString contest;  // "" in a contest's total row, "Riepilogo" in the grand one
  QString system;   // "Totale Punti" in a contest's total row
  QString slip;     // the slip number from 1; "" in total rows
  std::vector<uint32_t> cells;  // one per class of VinciteTable::classes
};

struct VinciteTable {
  std::vector<int> classes;  // the ticked classes, highest first
  std::vector<VinciteRow> rows;
};

// Contests in the order of their first hit, each contest's slips in the
// order of their first hit; a slip row is one (contest, system, slip).
VinciteTable BuildVincite(const std::vector<Hit>& hits, const WinColumn& column, int classes);

// The winning column as the printed header gives it: Totogol the eight
// numbers (a void entry 0), Totocalcio the thirteen signs, one blank apart.
QString WinningColumnText(const Game& game, const WinColumn& column);

// Portrait when a line of the table (26 characters and 8 per class) is
// narrower than the portrait page's printable width.
bool FitsPortrait(print::DrawTarget& portrait, int classCount);

// Prints the table: a page header on every page, each contest's name and
// table header before its rows, the contest name and the table header again
// after a page break inside a contest. No line goes below the page:
// newPage starts the next one. Sets the target's font (Courier New 10).
void PrintVincite(print::DrawTarget& target, const VinciteTable& table, const QString& winningColumn,
                  const std::function<void()>& newPage, bool leadingEmptyLine);

}  // namespace checker
