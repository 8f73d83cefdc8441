/*
 * Previews the prospectus page by page and prints it. After loading the stored font, zoom and
 * condition list, init either prints at once or shows the first page and runs the window. Both
 * ways draw through layout_.printProspetto, on a surface backed by an image or by a print job.
 * Drawing lets events through, so busy_ holds back other commands meanwhile, and a close that
 * arrives then is noted in closeRequested_ and carried out afterwards. A change of font, printer
 * or zoom must reset the layout's pages before the next drawing.
 */
#include "printing/fprospetto.h"

#include "printing/draft.h"
#include "printing/fpreview.h"

#include "print/job.h"
#include "print/printers.h"
#include "quintor/calc.h"
#include "quintor/globals.h"
#include "quintor/reports.h"
#include "quintor/sistema.h"
#include "shell/placement.h"
#include "ui/pointer.h"
#include "ui/prompt.h"
#include "ui/waitwindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quintor::printing {

namespace {

constexpr int kScreenDpi = 96;

struct Button {
  const char* key;
  const char* text;
  const char* tip;
};
// The order here is the order of the buttons. The keys must match those tested in command, which
// ignores a key it does not know.
const Button kButtons[] = {
    {"Kprint", "Stampa", "Stampa"},   {"Ksetup", "Stampante", "Imposta stampante"},
    {"Kfont", "Font", "Font"},        {"Kzoomp", "+", "Ingrandisci"},
    {"Kzoomm", "-", "Riduci"},        {"Kprev", "<", "Pagina indietro"},
    {"Knext", ">", "Pagina avanti"},  {"Kpage", "Pagina", "Vai a Pagina"},
    {"Kclose", "Chiudi", "Chiudi"},
};

}  // namespace

FProspetto::FProspetto(QWidget* parent)
    : QDialog(parent),
      scaleCombo_(AddZoomCombo(this)),
      panelPag_(new QLabel),
      panelZoom_(new QLabel) {
  setObjectName(QStringLiteral("FProspetto"));
  setWindowTitle(QStringLiteral("Anteprima Prospetto"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
  if (QWidget* main = Workspace().tree != nullptr ? Workspace().tree->window() : nullptr) setWindowIcon(main->windowIcon());
  auto* menuBar = new QMenuBar(this);
  QStringList keys;
  for (const Button& b : kButtons) keys << QString::fromLatin1(b.key);
  commands_.setMenus(AddPreviewMenus(*menuBar, *this, [this](const QString& key) { command(key); }, keys));
  commands_.item(QStringLiteral("Kpage"))->setText(QStringLiteral("Pa&gina"));
  auto* top = new QHBoxLayout;
  for (const Button& b : kButtons)
    top->addWidget(commands_.addButton(this, QString::fromLatin1(b.key), QString::fromUtf8(b.text),
                                       QString::fromUtf8(b.tip), [this](const QString& key) { command(key); }));
  top->addStretch();

  // Must exist before the window gets its first resize event, because resizeEvent uses it.
  page_ = std::make_unique<PreviewPicture>(*this);

  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("StatusBar1"));
  panelPag_->setObjectName(QStringLiteral("panelPag"));
  panelZoom_->setObjectName(QStringLiteral("panelZoom"));
  status->addWidget(panelPag_, 1);
  status->addWidget(panelZoom_, 1);

  auto* box = new QVBoxLayout(this);
  box->setMenuBar(menuBar);
  box->addLayout(top);
  box->addLayout(page_->layout(), 1);
  box->addWidget(status);
  resize(900, 700);
}

// After init the list is already freed, and this second call finds nothing to do.
FProspetto::~FProspetto() { freeList(); }

double FProspetto::zoomFactor() const { return ZoomFactorOf(*scaleCombo_); }

void FProspetto::init() {
  const PrintLayoutRec& stored = CurrentSystem().layoutProspetto;
  font_ = QFont(QStringLiteral("Arial"), 10);
  ApplyPrintLayout(stored, font_);
  // A stored index outside the list is brought to its nearest end, so -1 selects entry 0.
  // closeEvent stores the index in the same form.
  scaleCombo_->setCurrentIndex(std::clamp<int>(stored.mode, 0, scaleCombo_->count() - 1));
  layout_.title = BuildTabulatoTitle();
  layout_.summary = Riepilogo();
  // The statistics count only while the configuration they were taken
  // under is the current one.
  const SystemDocument& sis = CurrentSystem();
  const uint32_t flags =
      ReadSistemaFlags(sis.sisHandle, sis.sisPath).statistics != 0 && ReadSisConfigModif(sis.sisHandle) == 0 ? 256u
                                                                                                               : 0u;
  // On failure the list is emptied, so freeList later sees no handle to delete.
  if (condLists().getCondList(CurrentSystem().sisHandle, layout_.list, flags) == 0) layout_.list = {};
  layout_.resetPages();
  currentPage_ = 1;
  // In this mode the window is not shown, and the visibility test at the end of print skips the
  // preview.
  if (PrintMode() == 0) {
    print();
  } else {
    showPage();
    shell::PlaceForm(1, this);
    setWindowState(windowState() | Qt::WindowMaximized);
    ui::prompts().execDialog(*this);
  }
  // The list has to last until the dialog loop ends, because page drawing works from layout_,
  // which holds it.
  freeList();
}

// Emptying the record after the delete makes repeated calls harmless.
void FProspetto::freeList() {
  if (layout_.list.list != 0) condLists().deleteCondList(layout_.list);
  layout_.list = {};
}

// Draws currentPage_ into a new image and shows it. The result is the layout's own answer, which
// goPage compares with 0.
int FProspetto::showPage() {
  busy_ = true;
  ui::Hourglass wait;
  QPrinter& printer = print::CurrentPrinter();
  const QRectF area = printer.pageRect(QPrinter::Millimeter);
  // The page size goes from millimetres to centimetres, 190 becoming 19. Zoom acts on the
  // resolution alone: 96 dots per inch at 1.0 and 144 at 1.5.
  print::ImageTarget target(area.width() / 10, area.height() / 10, kScreenDpi * zoomFactor());
  target.setFont(PreviewFontDesc(font_));
  layout_.zoom = zoomFactor();
  ProspettoSurface s;
  s.target = &target;
  s.status = [this](const QString& text) { panelPag_->setText(text); };
  s.processEvents = [] { QCoreApplication::processEvents(); };
  enableMenu(false);
  const int answer = layout_.printProspetto(s, currentPage_);
  enableMenu(true);
  image_ = target.image();
  page_->show(image_);
  panelZoom_->setText(scaleCombo_->currentText());
  busy_ = false;
  // Runs after enableMenu(true), which would otherwise undo the separate states of the two page
  // buttons.
  updateToolbar();
  // busy_ must be false by now, or closeEvent would put the close off again.
  if (closeRequested_) close();
  return answer;
}

void FProspetto::setButton(const QString& key, bool enabled) { commands_.setEnabled(key, enabled); }

void FProspetto::updateToolbar() {
  setButton(QStringLiteral("Kprev"), currentPage_ > 1);
  setButton(QStringLiteral("Knext"), !layout_.lastShown());
}

void FProspetto::enableMenu(bool flag) {
  commands_.enable(flag);
}

void FProspetto::command(const QString& key) {
  // A close while a page is laid out waits for the page (see closeEvent).
  if (busy_ && key != QLatin1String("Kclose")) return;
  if (key == QLatin1String("Kclose")) {
    close();
  } else if (key == QLatin1String("Kpage")) {
    goPage();
  } else if (key == QLatin1String("Knext")) {
    // The limits are tested here as well, so a command does not depend on the state of its button.
    if (layout_.lastShown()) return;
    ++currentPage_;
    showPage();
  } else if (key == QLatin1String("Kprev")) {
    if (currentPage_ <= 1) return;
    --currentPage_;
    showPage();
  } else if (key == QLatin1String("Kzoomp")) {
    zoomStep(1);
  } else if (key == QLatin1String("Kzoomm")) {
    zoomStep(-1);
  } else if (key == QLatin1String("Kprint")) {
    print();
  } else if (key == QLatin1String("Kfont")) {
    if (const std::optional<QFont> chosen = ChoosePreviewFont(font_, this)) {
      font_ = *chosen;
      restart();
    }
  } else if (key == QLatin1String("Ksetup")) {
    if (SetupPreviewPrinter(this)) restart();
  }
}

// A new font or printer can move the page breaks, so the old page number loses its meaning and the
// preview starts again at page 1.
void FProspetto::restart() {
  layout_.resetPages();
  currentPage_ = 1;
  showPage();
}

// Unlike restart, this keeps the current page. Nothing is redrawn when StepZoom reports no change.
void FProspetto::zoomStep(int step) {
  if (!StepZoom(*scaleCombo_, commands_, step)) return;
  layout_.resetPages();
  showPage();
}

void FProspetto::print() {
  // A second activation (a message box over the progress window, a
  // command let through while it waits) must not start a second loop.
  if (printing_) return;
  printing_ = true;
  // Clears the flag on each way out of the function, including the early return when the printer
  // dialog is cancelled.
  const struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{printing_};
  int16_t from = 1, to = 1;
  if (print::PrinterDialog(1, -1, from, to) != 1) return;
  busy_ = true;
  QPrinter& printer = print::CurrentPrinter();
  print::GraphicJob job(printer, QStringLiteral("Prospetto"));
  job.target().setFont(PreviewFontDesc(font_));
  // Paper is drawn at zoom 1; the preview's zoom is put back after the loop.
  const double zoom = layout_.zoom;
  layout_.zoom = 1;
  ProspettoSurface s;
  s.target = &job.target();
  s.isPrinter = true;
  s.processEvents = [] { QCoreApplication::processEvents(); };
  // A bound of zero or less means all pages, and the loop then runs until the layout returns 0. A
  // reversed range shrinks to its first page: from 3 to 2 gives first 3 and last 3.
  const bool all = from <= 0 || to <= 0;
  const int first = all ? 1 : std::max<int>(from, 1);
  const int last = all ? INT16_MAX : std::max<int>(to, first);
  DraftStopWindow progress(QStringLiteral("FProspettoStop"), QStringLiteral("Stampa in corso...."),
                           QStringLiteral("Annulla"), QStringLiteral("IPageNum"), this);
  ui::WaitWindow& stop = progress.window();
  bool cancelled = false;
  // Cancelling aborts the job and also asks for the preview to close, which happens once the loop
  // has ended. The captured locals outlive the progress window, which is declared after them or
  // used within their scope.
  connect(stop.cancelButton(), &QPushButton::clicked, this, [&] {
    cancelled = true;
    printCancel_ = true;
    job.abort();
    exitform();
  });
  for (int page = first; page <= last && !cancelled; ++page) {
    progress.showPage(QLatin1Char(' ') + QString::number(page));
    stop.step();
    if (cancelled) break;
    // The first page needs no call, since the job starts on a fresh one. Printing 3 to 5 asks for
    // a new page before 4 and before 5.
    if (page > first) job.newPage();
    if (layout_.printProspetto(s, page) == 0) break;
  }
  stop.finish();
  // A range starting past the last page drew nothing: nothing is sent.
  if (!cancelled) EndPrintJob(job, this);
  layout_.zoom = zoom;
  // The page records now describe the printed run, so they are dropped before the preview is drawn
  // again.
  layout_.resetPages();
  busy_ = false;
  if (closeRequested_) {
    close();
    return;
  }
  if (isVisible()) showPage();
}

// Whether a page exists is known only after trying to lay it out, so the page is drawn first. If
// the drawing returns 0 and legalPage rejects the number too, the user is told and the previous
// page comes back.
void FProspetto::goPage() {
  const std::optional<int32_t> asked = AskPreviewPage(QStringLiteral("Seleziona Pagina"), QStringLiteral("Pagina:"),
                                                      this, QStringLiteral("FProspettoGoto"), 4);
  if (!asked) return;
  const int32_t previous = currentPage_;
  // Page 0 names no page: the current one is drawn again.
  if (*asked > 0) currentPage_ = *asked;
  if (showPage() == 0 && layout_.legalPage(currentPage_) == 0) {
    PreviewNotice(QStringLiteral("Pagina non esistente"), QStringLiteral("Errore pagina"), this);
    currentPage_ = previous;
    showPage();
  }
}

// Does not close the window itself. It leaves a request that showPage and print act on when busy_
// is false again.
void FProspetto::exitform() {
  printCancel_ = true;
  ReopenClosedSistema();
  closeRequested_ = true;
}

// While a page is being drawn or printed the close is refused and turned into a request. Otherwise
// the font and zoom go back into the system's layout record before the dialog loop ends.
void FProspetto::closeEvent(QCloseEvent* event) {
  if (busy_) {
    event->ignore();
    exitform();
    return;
  }
  StorePrintLayout(font_, scaleCombo_->currentIndex(), CurrentSystem().layoutProspetto);
  event->accept();
  done(QDialog::Accepted);
}

// Sends the Escape key through closeEvent, so the busy test and the storing of the layout apply to
// it too.
void FProspetto::reject() { close(); }

void FProspetto::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  page_->place();
}

}  // namespace quintor::printing
