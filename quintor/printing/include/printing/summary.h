// The "Riepilogo Sistema" box of the prospetto and the tabulato: the
// system, its prognosis source, the sizes of the development and the
// results, cost and slips, and the prognosis sections beside them.
#pragma once

#include "printing/condbox.h"
#include "quintor/riepilogo.h"

#include <QString>
#include <QStringList>

namespace quintor::printing {

// The two columns of texts, each line only under its condition.
struct SummaryLines {
  QStringList left;
  QStringList right;  // empty: no right column
};
SummaryLines BuildSummaryLines(const RiepilogoRec& r, const QString& contestLine);
// The left column's first lines: the contest, the system, its prognosis.
QStringList SummaryHead(const RiepilogoRec& r, const QString& contestLine);
// The right column: the prognosis sections, their detail lines indented.
QStringList SummarySections(const RiepilogoRec& r, const QString& indent);

// Draws the box at (x, y) in the target's font when realPrint is on; the
// size either way.
BoxSize DrawSummaryBox(print::DrawTarget& target, double x, double y, const RiepilogoRec& r,
                       const QString& contestLine, bool realPrint);
// The size only; nothing is drawn.
BoxSize MeasureSummaryBox(print::DrawTarget& target, const RiepilogoRec& r, const QString& contestLine);

}  // namespace quintor::printing
