// The tabulato: every non-empty column of a work file as a grid of boxes
// over pages, the betting shop at the top, the document and the page
// number at the bottom. Laid out in centimetres and measured on the
// printer, whichever target it is drawn on.
#pragma once

#include "print/target.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace archive {

struct TabulatoLayoutRec {
  double hGap = 0, vGap = 0, hOffset = 0, vOffset = 0;
  int across = 0, down = 0;
  double headHeight = 0, headWidth = 0, blockHeight = 0, blockWidth = 0;
  double boxHeight = 0, boxWidth = 0, lineWidth = 0;
};

inline constexpr double kTabulatoMargin = 1.0;

// Totogol: " 01 05 12 30 , 02 07 19 22 ," and the heading "1998 - 12";
// Totocalcio: year, contest and the 13 signs separated by commas.
QString FormatArchiveColumn(const QByteArray& record, QString* heading = nullptr);
// The pieces 0 to the number of commas (a text ending in a comma gives an
// empty last piece).
QStringList SplitAtCommas(const QString& text);
// "Ricevitoria " and the shop's data that is not empty.
QString TabulatoHeader();

class Tabulato {
 public:
  // Reads the work file's non-empty records; false when it cannot be read.
  bool Load(const QString& workPath);
  int columns() const { return int(columns_.size()); }

  QString header;
  QString footer;  // "Tabulato File: " and the document's name
  int columnsPerGroup = 1;

  // The layout on the printer's metrics; false after telling the user
  // that not one box fits the page.
  bool Layout(print::DrawTarget& measure);
  const TabulatoLayoutRec& layout() const { return layout_; }
  int cells() const { return layout_.across * layout_.down; }
  // The page holding slip (from 1); 0 when there is no such slip.
  int PageOfSlip(int slip) const;
  bool PageExists(int page) const;
  int PageCount() const;

  // Draws page (from 1): false when it holds no column. stop is asked
  // before each box (it may let events through); a true answer ends the
  // page there.
  bool DrawPage(print::DrawTarget& target, print::DrawTarget& measure, int page,
                const std::function<bool()>& stop = nullptr);

 private:
  struct Column {
    QString text;
    QString heading;
  };
  void PageHeader(print::DrawTarget& t);
  void PageFooter(print::DrawTarget& t, int page);

  std::vector<Column> columns_;
  TabulatoLayoutRec layout_;
};

}  // namespace archive
