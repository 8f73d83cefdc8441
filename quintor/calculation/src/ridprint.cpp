/*
 * Draws the list of an archive's reducers page by page on a drawing target, and sends it to the
 * printer through PrintGraphic. The line height measured in the list font decides how many lines
 * fit, ReducerListPages splits the entries accordingly, and each page then gets its header, lines
 * and footer. The caller's newPage runs before each page except the first, so the target must
 * already be on a fresh page.
 */
#include "quintor/ridprint.h"

#include "print/job.h"
#include "print/printers.h"
#include "print/target.h"
#include "printing/tabulato.h"
#include "quintor/graphicprint.h"
#include "quintor/riduttori.h"
#include "shell/text.h"
#include "ui/prompt.h"

namespace quintor {
namespace {

const print::FontDesc kListFont{QStringLiteral("Courier New"), 12, false, false};

// The page header: the shop line with a rule under it, the bold centred
// title, the column heading; it fills the list's first five lines.
void drawHeader(print::DrawTarget& t, const ReducerListPage& p, double lineHeight) {
  t.setFont({QStringLiteral("Arial"), 12, false, false});
  t.drawText(0, 0, p.shopLine);
  // Measured while the shop line's font is still set, so the rule falls directly under that text.
  const double rule = t.textHeight(QStringLiteral("A"));
  t.drawLine(0, rule, t.pageWidth(), rule);
  t.setFont({kListFont.name, kListFont.size, true, false});
  // The bold font has to be set before this, since the width used for centring depends on it.
  t.drawText((t.pageWidth() - t.textWidth(p.title)) / 2, 2 * lineHeight, p.title);
  t.setFont(kListFont);
  t.drawText(0, 3 * lineHeight, p.heading);
}

}  // namespace

QString ShopLine() { return printing::BuildTabulatoTitle().shopLine; }

void DrawListingFooter(print::DrawTarget& t, int page) {
  // The caller's font is put back at the end, so the footer can be drawn in the middle of other
  // output.
  const print::FontDesc kept = t.font();
  t.setFont({QStringLiteral("Arial"), 8, true, false});
  // Leaves two footer text heights at the bottom of the page.
  const double y = t.pageHeight() - 2 * t.textHeight(QStringLiteral("AA"));
  t.drawLine(0, y, t.pageWidth(), y);
  t.drawText(0, y, printing::VersionText());
  const QString pageText = QStringLiteral("Pag. ") + shell::NumberText(page);
  t.drawText(t.pageWidth() - t.textWidth(pageText), y, pageText);
  t.setFont(kept);
}

int DrawReducerList(print::DrawTarget& t, uint32_t archive, const QString& archivePath, const QString& shopLine,
                    const std::function<void()>& newPage) {
  // Must precede the measuring: the page split is only right for the font the lines are drawn in.
  t.setFont(kListFont);
  const double lineHeight = t.textHeight(QStringLiteral("text"));
  const int perPage = ReducerLinesPerPage(t.pageHeight(), lineHeight);
  const std::vector<ReducerListPage> pages = ReducerListPages(archive, archivePath, shopLine, perPage);
  for (const ReducerListPage& p : pages) {
    // Page numbers start at 1, and the first page is already open.
    if (p.number > 1) newPage();
    drawHeader(t, p, lineHeight);
    double y = kReducerListHeaderLines * lineHeight;
    for (const QString& line : p.lines) {
      t.drawText(0, y, line);
      y += t.textHeight(QStringLiteral("a"));
    }
    DrawListingFooter(t, p.number);
    t.setFont(kListFont);
  }
  return int(pages.size());
}

void PrintReducerListOnPrinter(uint32_t archive, const QString& archivePath) {
  PrintGraphic(
      QStringLiteral("Riduttori"),
      [&](print::GraphicJob& job) {
        DrawReducerList(job.target(), archive, archivePath, ShopLine(), [&job] { job.newPage(); });
      },
      false);
}

}  // namespace quintor
