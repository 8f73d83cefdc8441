/*
 * Lays out the prospetto page by page from the condition list and remembers where each page
 * begins. printProspetto walks the table starts_ up to the wanted page, measures pages not yet
 * known by running layoutPage with realPrint_ off, then lays out the wanted one. starts_[k] holds
 * the list index at which page k + 1 begins, or End when page k was the last. The breaks depend on
 * the surface they were measured on, so resetPages must run before a different surface uses the
 * table.
 */
#include "printing/prospetto.h"

#include "printing/summary.h"
#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/globals.h"
#include "shell/text.h"
#include "ui/prompt.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace quintor::printing {

QImage ProspettoLogo() {
  static QImage logo;
  // Drawn on the first call and reused afterwards.
  if (!logo.isNull()) return logo;
  logo = QImage(800, 240, QImage::Format_ARGB32_Premultiplied);
  logo.fill(Qt::white);
  QPainter p(&logo);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 70, 140), 8));
  p.setBrush(QColor(225, 236, 248));
  p.drawRoundedRect(QRectF(8, 8, 784, 224), 40, 40);
  QFont font(QStringLiteral("Arial"));
  // A pixel size ties the letters to the 240 pixel high image, whatever the screen resolution.
  font.setPixelSize(130);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRectF(0, 0, 800, 240), Qt::AlignCenter, QStringLiteral("Quintor"));
  return logo;
}

ProspettoLayout::ProspettoLayout() : logo(ProspettoLogo()) { resetPages(); }

void ProspettoLayout::resetPages() {
  starts_.assign(2, Start{});
  starts_[0] = {Start::At, {0, 0}};
}

int ProspettoLayout::legalPage(int32_t page) const {
  // The table must reach past the page, and no earlier entry may be End. Right after resetPages
  // the size is 2, so page 1 passes and page 2 does not.
  if (page < 1 || starts_.size() <= size_t(page)) return 0;
  for (int32_t k = 0; k < page; ++k)
    if (starts_[size_t(k)].state == Start::End) return 0;
  return -1;
}

void ProspettoLayout::failed() {
  ui::Message m;
  m.text = kProspettoTooSmall;
  m.title = programTitle;
  ui::prompts().message(m, nullptr);
}

ProspettoLayout::PageEnd ProspettoLayout::layoutPage(ProspettoSurface& s, int32_t page, CondIndexRec& index) {
  print::DrawTarget& t = *s.target;
  // The gaps use the printer's text metrics when a printer is given, while the boxes are measured
  // on the target itself.
  print::DrawTarget& printer = s.printer != nullptr ? *s.printer : t;
  CondListSource& source = condLists();
  // A measuring pass skips clearing, header and footer, so it leaves the surface as it was.
  if (realPrint_) {
    if (!s.isPrinter && s.clear) s.clear();
    PrintPageHeader(t, margins, QString(), title.shopLine);
    PrintPageFooter(t, margins, QString(), page);
  }
  if (s.status) s.status(QStringLiteral("Pag: ") + shell::NumberText(page));

  const double limitX = t.pageWidth() - margins.left - margins.right;
  const double limitY = t.pageHeight() - margins.top - margins.bottom;
  const double gapX = printer.textWidth(QStringLiteral("AA"));
  const double gapY = printer.textHeight(QStringLiteral("A"));
  double X = margins.left, Y = margins.top, rowH = 0;
  QString prevKind;

  if (page == 1) {
    if (!logo.isNull() && logo.width() > 0) {
      const double w = std::min(limitX, limitY) / 2;
      // Keeps the proportions of the image: at 800 by 240, a width of 400 gives a height of 120.
      const double h = w * logo.height() / logo.width();
      if (realPrint_) t.drawImage(margins.left + (limitX - w) / 2, Y, w, h, logo);
      // Y advances even when nothing is drawn, so a measured page breaks at the same box as a
      // drawn one.
      Y += h + gapY;
    }
    const bool hasPron = source.getPron(list) != 0;
    const BoxSize sum = MeasureSummaryBox(t, summary, title.contestLine);
    if (Y + sum.height > limitY || sum.width > limitX) {
      failed();
      return PageEnd::Failed;
    }
    if (realPrint_) DrawSummaryBox(t, margins.left + (limitX - sum.width) / 2, Y, summary, title.contestLine, true);
    X = margins.left;
    Y += sum.height + gapY;
    // This box shares its row with the first boxes of the list, because X and rowH carry on into
    // the loop. prevKind stays empty, so the first list box still gets a label of its own.
    CondBoxInfoRec info{};
    if (hasPron && source.getCondBoxInfo(list, info) != 0) {
      const QString kind = BoxText(info.kindName);
      const double lw = MeasureKindLabel(t, kind, int(info.kindRow), zoom).width;
      const BoxSize box = MeasureCondBox(t, source, list, info);
      X += lw + gapX;
      if (Y + box.height > limitY || X + box.width > limitX) {
        failed();
        return PageEnd::Failed;
      }
      DrawKindLabel(t, kind, margins.left, Y, int(info.kindRow), lw, zoom, realPrint_);
      DrawCondBox(t, source, list, info, X, Y, box, {realPrint_, false});
      X += box.width + gapX;
      rowH = box.height;
    }
  }

  for (;;) {
    if (s.processEvents) s.processEvents();
    if (source.getCondAt(list, index) == 0) return PageEnd::Last;
    CondBoxInfoRec info{};
    source.getCondBoxInfo(list, info);
    const BoxSize box = MeasureCondBox(t, source, list, info);
    const double bw = box.width, bh = box.height;
    // Taken before the box may leave the row: the finished row is as high
    // as the box that moves on, which the pages are cut by.
    rowH = std::max(rowH, bh);
    if (bw > limitX || bh > limitY) {
      failed();
      return PageEnd::Failed;
    }
    const QString kind = BoxText(info.kindName);
    const int kindRow = int(info.kindRow);
    if (kind != prevKind) {
      const double lw = MeasureKindLabel(t, kind, kindRow, zoom).width;
      if (X + lw + gapX + bw > limitX) {
        // A box too wide for its label on an empty row fits nowhere.
        if (X == margins.left) {
          failed();
          return PageEnd::Failed;
        }
        X = margins.left;
        Y += rowH + gapY;
        rowH = bh;
        // The index still points at the box that did not fit, since getNextIndex runs only after a
        // box is placed. The next page therefore starts with it.
        if (Y + rowH > limitY) return PageEnd::More;
      }
      if (Y + bh > limitY) return PageEnd::More;
      DrawKindLabel(t, kind, X, Y, kindRow, lw, zoom, realPrint_);
      X += lw + gapX;
      prevKind = kind;
    } else if (X + bw > limitX) {
      X = margins.left;
      Y += rowH + gapY;
      if (Y + rowH > limitY) return PageEnd::More;
      rowH = bh;
      // The kind label is repeated at the start of a continued row, so its width has to be checked
      // again together with the box.
      const double lw = MeasureKindLabel(t, kind, kindRow, zoom).width;
      if (X + lw + gapX + bw > limitX) {
        failed();
        return PageEnd::Failed;
      }
      DrawKindLabel(t, kind, X, Y, kindRow, lw, zoom, realPrint_);
      X += lw + gapX;
    }
    // A taller box of the same kind would run into the footer.
    if (Y + bh > limitY) return PageEnd::More;
    DrawCondBox(t, source, list, info, X, Y, box, {realPrint_, false});
    X += bw + gapX;
    source.getNextIndex(list, index);
  }
}

int ProspettoLayout::printProspetto(ProspettoSurface& s, int32_t page, bool draw) {
  lastShown_ = true;
  if (page < 1) return 0;
  // Breaks found on a preview may not hold with the printer's metrics, so they are measured
  // afresh.
  if (s.isPrinter) resetPages();
  if (starts_.size() < size_t(page) + 1) starts_.resize(size_t(page) + 1);

  CondIndexRec index{0, 0};
  // For page 3 with only the first entry known, i = 0 loads index {0, 0}, i = 1 measures page 1
  // and i = 2 measures page 2. Each result is stored, so a later call skips that work.
  for (int32_t i = 0; i < page; ++i) {
    if (s.processEvents) s.processEvents();
    Start& e = starts_[size_t(i)];
    if (e.state == Start::End) return 0;
    if (e.state == Start::At) {
      index = e.index;
      continue;
    }
    realPrint_ = false;
    const PageEnd end = layoutPage(s, i, index);
    e = end == PageEnd::Last ? Start{Start::End, {}} : Start{Start::At, index};
    if (end == PageEnd::Last) return 0;
  }

  realPrint_ = draw;
  const PageEnd end = layoutPage(s, page, index);
  realPrint_ = false;
  // Stored for the wanted page too, so the following page can begin without measuring this one
  // again.
  starts_[size_t(page)] = end == PageEnd::Last ? Start{Start::End, {}} : Start{Start::At, index};
  lastShown_ = end == PageEnd::Last;
  // Returns -1 only when more pages follow. The last page and a failed layout both return 0, and
  // lastShown_ is true just for the former.
  return end == PageEnd::More ? -1 : 0;
}

bool ReopenClosedSistema() {
  const SystemDocument& s = CurrentSystem();
  // Having nothing to reopen counts as success: the handle is open, no path is known, or a
  // calculation is running.
  if (s.sisHandle != 0 || s.sisPath.isEmpty() || Quintcore().runningCalc() != 0) return true;
  return ReopenSistema();
}

}  // namespace quintor::printing
