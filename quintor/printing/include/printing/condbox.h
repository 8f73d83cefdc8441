// Condition boxes and kind labels on any drawing target: the prospetto
// page in centimetres and the viewer's strip in twips share one layout.
// With draw off nothing reaches the target, yet every size is the same,
// so the pages can be laid out before they are drawn.
#pragma once

#include "printing/condlist.h"
#include "print/target.h"

#include <QImage>
#include <QString>

#include <optional>

namespace quintor::printing {

struct BoxSize {
  double width = 0;
  double height = 0;
};

struct BoxMode {
  bool draw = true;
  bool screen = false;  // screen colours by the condition's state
};

inline QString Padded(const QString& text) { return QLatin1Char(' ') + text + QLatin1Char(' '); }

BoxSize MeasureText(print::DrawTarget& target, const QString& text);
// The current box of list, whose header is info.
BoxSize MeasureCondBox(print::DrawTarget& target, CondListSource& source, CondListRec& list,
                       const CondBoxInfoRec& info);
void DrawCondBox(print::DrawTarget& target, CondListSource& source, CondListRec& list, const CondBoxInfoRec& info,
                 double x, double y, const BoxSize& size, BoxMode mode);
// One row as a column at (x, y); answers its width.
double DrawBoxColumn(print::DrawTarget& target, const CondBoxRowRec& row, double x, double y, bool draw,
                     std::optional<double> forcedWidth = std::nullopt);
void DrawFrame(print::DrawTarget& target, double x, double y, double width, double height, bool draw);

// The paper label: the kind's icon 0.8 wide over its name, one word a
// line, in Arial 10 x zoom.
BoxSize MeasureKindLabel(print::DrawTarget& target, const QString& kindName, int kindRow, double zoom);
void DrawKindLabel(print::DrawTarget& target, const QString& kindName, double x, double y, int kindRow,
                   double width, double zoom, bool draw);
// The screen label: the name in the background colour on black, after
// clearing from clearLeft before x to clearRight after it.
void DrawStripLabel(print::DrawTarget& target, const QString& kindName, double clearLeft, double x, double y,
                    double clearRight, double height, bool draw);

// The picture of a kind row's icon.
QImage KindIcon(int kindRow);

}  // namespace quintor::printing
