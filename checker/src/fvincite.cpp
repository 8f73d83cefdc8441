/*
 * Lists the winnings found by a search, one row per VinciteRow with a column for each point class,
 * and prints the same list on request. The constructor builds table_ once, and both the list on
 * screen and PrintVincite() work from it, so the two agree. The controls are placed by hand in
 * layOut(), which runs at the end of construction and again at every resize.
 */
#include "checker/fvincite.h"

#include "print/job.h"
#include "print/printers.h"
#include "ui/pointer.h"
#include "ui/prompt.h"
#include "ui/scaling.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>

namespace checker {
namespace {

void printError(const QString& text, QWidget* owner) {
  ui::Message m;
  m.text = text;
  m.title = QStringLiteral("Errore stampa");
  m.icon = ui::Icon::Critical;
  ui::prompts().message(m, owner);
}

}  // namespace

FVincite::FVincite(const Game& game, const std::vector<Hit>& hits, const WinColumn& column, QWidget* parent)
    : QDialog(parent), game_(game), column_(column) {
  setObjectName(QStringLiteral("FVincite"));
  setWindowTitle(QStringLiteral("Vincite"));
  lstVincite = new QTreeWidget(this);
  lstVincite->setObjectName(QStringLiteral("lstVincite"));
  lstVincite->setRootIsDecorated(false);
  lstVincite->setUniformRowHeights(true);
  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("Panel1"));
  chiudi_ = new QPushButton(QStringLiteral("&Chiudi"), panel_);
  chiudi_->setObjectName(QStringLiteral("cmdChiudi"));
  chiudi_->setDefault(true);
  stampa_ = new QPushButton(QStringLiteral("&Stampa"), panel_);
  stampa_->setObjectName(QStringLiteral("cmdStampa"));
  // Otherwise the print button would become the default while it has the focus, and Enter would
  // print instead of closing.
  stampa_->setAutoDefault(false);
  connect(chiudi_, &QPushButton::clicked, this, &QDialog::accept);
  connect(stampa_, &QPushButton::clicked, this, &FVincite::PrintVincite);

  {
    ui::Hourglass wait;
    table_ = BuildVincite(hits, column, game.classes);
    QStringList headers{QStringLiteral("Concorso"), QStringLiteral("Sistema"), QStringLiteral("Scheda")};
    for (int k : table_.classes) headers << QString::number(k);
    lstVincite->setHeaderLabels(headers);
    for (const VinciteRow& r : table_.rows) {
      QStringList texts{r.contest, r.system, r.slip};
      // The cells follow the three text columns in the order of table_.classes, which also
      // supplied the headers, so both must have the same length.
      for (uint32_t v : r.cells) texts << QString::number(v);
      auto* item = new QTreeWidgetItem(lstVincite, texts);
      for (int c = 3; c < texts.size(); ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int c = 0; c < 3; ++c) lstVincite->resizeColumnToContents(c);
    // Class columns share one width, room for four digits plus 12 pixels, so their number alone
    // decides how wide this part gets.
    const int cellWidth = QFontMetrics(lstVincite->font()).horizontalAdvance(QStringLiteral("9999")) + 12;
    for (int c = 3; c < headers.size(); ++c) {
      lstVincite->setColumnWidth(c, cellWidth);
      lstVincite->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Stretching would widen the last class column beyond the others and upset the sum of widths
    // taken below.
    lstVincite->header()->setStretchLastSection(false);
  }
  ui::SetTwipsGeometry(this, 0, 0, 9000, 4800);
  // Wide enough for every class column, within the screen.
  int wanted = 2 * lstVincite->frameWidth() + lstVincite->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
  for (int c = 0; c < lstVincite->columnCount(); ++c) wanted += lstVincite->columnWidth(c);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    wanted = std::min(wanted, screen->availableGeometry().width() - 40);
  // The window only grows from its basic size; a narrow table does not shrink it.
  if (wanted > width()) resize(wanted, height());
  // A hidden window gets its resize event when it is shown, so the first layout is made directly.
  layOut();
}

void FVincite::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  layOut();
}

// The table above the button panel; the two buttons centred in it, half a
// button apart.
void FVincite::layOut() {
  const int w = width();
  const int h = height();
  const int buttonH = chiudi_->sizeHint().height();
  // Six pixels above the buttons and six below.
  const int panelH = buttonH + 12;
  if (w > 0) lstVincite->setGeometry(0, 0, w, std::max(0, h - panelH));
  panel_->setGeometry(0, std::max(0, h - panelH), w, panelH);
  const int cw = std::max(chiudi_->sizeHint().width(), 90);
  const int sw = std::max(stampa_->sizeHint().width(), 90);
  // The total is both buttons plus a gap of half the print button. With w = 600 and both 90 wide,
  // left is (600 - 225) / 2 = 187, and the print button starts at 187 + 90 + 45 = 322.
  const int left = (w - cw - sw - sw / 2) / 2;
  // In a window too narrow for both, the row starts at the left edge, so the close button stays
  // reachable.
  chiudi_->setGeometry(std::max(0, left), 6, cw, buttonH);
  stampa_->setGeometry(chiudi_->x() + cw + sw / 2, 6, sw, buttonH);
}

// The program's printer as it stands when it is a printer; a PDF file was
// chosen for another job, so then the print dialog asks. The orientation
// is picked for the width of the table.
void FVincite::PrintVincite() {
  if (print::printers().names().isEmpty() && !print::printers().pdfAvailable()) {
    printError(QStringLiteral("Nessuna stampante definita."), this);
    return;
  }
  print::JobPrinter own;
  // This reference points into own, which must therefore outlive the measuring target and the job
  // below.
  QPrinter& printer = own.printer();
  if (!print::ChooseJobPrinter(printer, print::CurrentPrinterDevice())) return;
  ui::Hourglass wait;
  // The fit is judged on a portrait page, so this orientation has to be in place before measuring.
  printer.setPageOrientation(QPageLayout::Portrait);
  bool portrait = true;
  {
    // The block ends the measuring target before the orientation is set for good and the job opens
    // the same printer.
    print::PainterTarget measure(printer, print::kCentimetres);
    portrait = FitsPortrait(measure, int(table_.classes.size()));
  }
  printer.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
  bool ok = true;
  QString error;
  {
    print::GraphicJob job(printer, QStringLiteral("Riepilogo Spoglio"));
    // The qualified name is needed because this method hides the free function of the same name.
    // The callback lets that function start pages without knowing the job.
    checker::PrintVincite(job.target(), table_, WinningColumnText(game_, column_), [&job] { job.newPage(); },
                          game_.id == GameId::Totocalcio);
    ok = job.end();
    // The error text is copied while the job still exists; the message appears after the job and
    // its use of the printer are over.
    error = job.error();
  }
  // A failure without a text ends silently.
  if (!ok && !error.isEmpty()) printError(error, this);
}

}  // namespace checker
