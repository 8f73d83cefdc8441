/*
 * Paints the pictures of the checker windows at run time: the icons of toolbar and tree, a framed
 * digit, and the blank slip of either game. Picture turns a number into an icon, taken from the
 * application's style or painted by arrow or glyph at a fixed 16 by 16 pixels. The digit and the
 * slip are laid out in twips and go through the screen scale factors, the slip by way of px, py
 * and cell, so one set of coordinates serves at different scales.
 */
#include "checker/art.h"

#include "ui/scaling.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace checker {
namespace {

// Needs a live QApplication; the icon's look follows the platform's style.
QIcon standard(QStyle::StandardPixmap p) { return QApplication::style()->standardIcon(p); }

// A small arrow picture for the slip steps, which the style lacks.
QIcon arrow(bool right, bool toEnd) {
  QPixmap pm(16, 16);
  // A new pixmap holds undefined pixels until filled, so this must come before any painting.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0, 96, 160));
  p.setPen(Qt::NoPen);
  QPolygonF tri;
  if (right)
    tri << QPointF(4, 2) << QPointF(12, 8) << QPointF(4, 14);
  else
    tri << QPointF(12, 2) << QPointF(4, 8) << QPointF(12, 14);
  p.drawPolygon(tri);
  // The bar starts or ends at the arrow's tip: the tip is at x 12 to the right and x 4 to the
  // left, and the bar covers 12 to 14 or 2 to 4.
  if (toEnd) p.drawRect(right ? QRectF(12, 2, 2, 12) : QRectF(2, 2, 2, 12));
  return QIcon(pm);
}

QIcon glyph(const QString& text, const QColor& color) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QFont f(QStringLiteral("Arial"));
  // Pixels rather than points, so the sign fits the 16 pixel square at any screen resolution.
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  p.setPen(color);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
  return QIcon(pm);
}

// The scale is applied while still in twips, so the value becomes whole pixels once, at the end.
int px(double twips) { return ui::TwipsToPixelsX(twips * ui::ScaleFactorX()); }
int py(double twips) { return ui::TwipsToPixelsY(twips * ui::ScaleFactorY()); }

// Here x and y are the cell's centre in twips. The half side r comes from px for both directions,
// which keeps the box square when the two scales differ.
void cell(QPainter& p, double x, double y, const QString& text) {
  const int r = px(75);
  const QRect box(px(x) - r, py(y) - r, 2 * r, 2 * r);
  // Pen, brush and font are put back at the end, because SlipPicture goes on writing its column
  // numbers with the small font it set before the cells.
  p.save();
  p.setPen(QColor(200, 80, 60));
  p.setBrush(Qt::white);
  p.drawRect(box);
  QFont f(QStringLiteral("Arial"));
  // Two characters get 60 percent of the box side and one gets 80: with r 5 that is 6 or 8 pixels.
  // The floor of 5 keeps the size positive on a tiny scale.
  f.setPixelSize(std::max(5, text.size() > 1 ? 2 * r * 6 / 10 : 2 * r * 8 / 10));
  p.setFont(f);
  p.drawText(box, Qt::AlignCenter, text);
  p.restore();
}

}  // namespace

// Numbers 2 to 5 are the slip steps next, previous, last and first. Any number outside 1 to 15
// gives a null icon.
QIcon Picture(int number) {
  switch (number) {
    case 1: return standard(QStyle::SP_DialogOpenButton);
    case 2: return arrow(true, false);
    case 3: return arrow(false, false);
    case 4: return arrow(true, true);
    case 5: return arrow(false, true);
    case 6: return glyph(QStringLiteral("»"), QColor(0, 128, 0));
    case 7: return standard(QStyle::SP_FileDialogContentsView);
    case 8: return standard(QStyle::SP_DialogCancelButton);
    case 9: return standard(QStyle::SP_TrashIcon);
    case 10: return glyph(QStringLiteral("#"), QColor(0, 96, 160));
    case 11: return standard(QStyle::SP_DialogHelpButton);
    case 12: return standard(QStyle::SP_DirIcon);
    case 13: return standard(QStyle::SP_FileIcon);
    case 14: return standard(QStyle::SP_BrowserReload);
    case 15: return glyph(QStringLiteral("X"), QColor(192, 0, 0));
    default: return QIcon();
  }
}

QPixmap DigitPicture(int digit) {
  QPixmap pm(ui::TwipsToPixelsX(210 * ui::ScaleFactorX()), ui::TwipsToPixelsY(300 * ui::ScaleFactorY()));
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setPen(QColor(160, 40, 30));
  // One less at the right and bottom, since Qt's one pixel pen would draw those edges just outside
  // the pixmap.
  p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(pm.height() - 4);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::black);
  // The last decimal digit alone is drawn, so 17 shows a 7.
  p.drawText(pm.rect(), Qt::AlignCenter, QString::number(digit % 10));
  return pm;
}

// The cells under the marks sit where the columns' marks are drawn, so
// every mark covers its printed number or sign.
QPixmap SlipPicture(const Game& game) {
  const bool totogol = game.id == GameId::Totogol;
  const double w = totogol ? 7560 : 8010;
  const double h = totogol ? 5250 : 4530;
  QPixmap pm(px(w), py(h));
  pm.fill(totogol ? QColor(255, 236, 214) : QColor(226, 240, 255));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QFont title(QStringLiteral("Arial"));
  title.setPixelSize(py(300));
  title.setBold(true);
  p.setFont(title);
  p.setPen(totogol ? QColor(200, 60, 40) : QColor(30, 80, 170));
  const QString name = totogol ? QStringLiteral("TOTOGOL") : QStringLiteral("TOTOCALCIO");
  if (totogol)
    p.drawText(QRect(px(3400), py(120), px(2100), py(420)), Qt::AlignLeft | Qt::AlignVCenter, name);
  else
    p.drawText(QRect(px(900), py(250), px(3200), py(420)), Qt::AlignLeft | Qt::AlignVCenter, name);
  QFont small(QStringLiteral("Arial"));
  small.setPixelSize(py(110));
  p.setFont(small);
  p.setPen(QColor(120, 60, 40));
  if (totogol) {
    p.drawText(QRect(px(1000), py(180), px(560), py(240)), Qt::AlignLeft, QStringLiteral("del"));
    p.drawText(QRect(px(2300), py(390), px(520), py(300)), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Conc."));
    // Each column holds 1 to 15 on its left and 16 to 30 on its right, 210 twips further. Number
    // 17 in the second column (c 1) lands at x 2866 + 420 + 210 = 3496 and y 1806 + 210 * 1 =
    // 2016.
    for (int c = 0; c < 6; ++c)
      for (int n = 1; n <= 30; ++n)
        cell(p, 2866 + 420 * c + (n > 15 ? 210 : 0), 1806 + 210 * ((n - 1) % 15), QString::number(n));
    p.setPen(QColor(200, 80, 60));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(px(5520), py(1250), px(1980), py(3800)));
    for (int c = 0; c < 6; ++c)
      p.drawText(QRect(px(2866 - 80 + 420 * c), py(1500), px(380), py(180)), Qt::AlignCenter, QString::number(c + 1));
  } else {
    p.drawText(QRect(px(1000), py(1185), px(560), py(240)), Qt::AlignLeft, QStringLiteral("del"));
    const char* signs[3] = {"1", "X", "2"};
    // Columns are 600 twips apart, signs 180 and rows 210: the X of row 3 in column 2 lands at x
    // 2886 + 600 + 180 = 3666 and y 1701 + 420 = 2121.
    for (int c = 0; c < 4; ++c) {
      for (int m = 0; m < 13; ++m)
        for (int j = 0; j < 3; ++j) cell(p, 2886 + 600 * c + 180 * j, 1701 + 210 * m, QLatin1String(signs[j]));
      p.drawText(QRect(px(2886 - 90 + 600 * c), py(1400), px(540), py(180)), Qt::AlignCenter, QString::number(c + 1));
    }
    // The same 210 step as the cells keeps these row numbers level with them.
    for (int m = 0; m < 13; ++m)
      p.drawText(QRect(px(20), py(1605 + 210 * m), px(240), py(200)), Qt::AlignRight, QString::number(m + 1));
    p.setPen(QColor(30, 80, 170));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(px(5700), py(1500), px(2160), py(2850)));
  }
  return pm;
}

}  // namespace checker
