/*
 * Shows a calculated tabulato page by page as a zoomed picture and prints it on paper through the
 * same layout object. init() loads the stored font and zoom, starts the engine's calculation, then
 * runs the dialog or goes straight to printing. Commands from menus and toolbar meet in command();
 * page changes go through drawPage() and printTabulato() to an image target, which showPicture()
 * hands to the scrolled picture. Events are processed during drawing and printing, so busy_,
 * printing_ and unloadRequested_ decide whether a command or a close may go ahead. The free
 * functions supply the menus, zoom steps and prompts.
 */
#include "printing/fpreview.h"
#include "printing/prospetto.h"

#include "print/fpvwgoto.h"
#include "print/job.h"
#include "print/preview.h"
#include "print/printers.h"
#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/globals.h"
#include "quintor/reports.h"
#include "quintor/sistema.h"
#include "shell/messages.h"
#include "shell/placement.h"
#include "shell/text.h"
#include "ui/pointer.h"
#include "ui/prompt.h"
#include "ui/waitwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstring>

namespace quintor::printing {

namespace {

constexpr int kTimerMs = 1000;
// An index into the list that AddZoomCombo() fills, not a percentage: in 25, 50, 75, 100, 150 the
// 100 stands at position 3. A change to that list must change this number too.
constexpr int kZoomFull = 3;  // 100%
// The picture's resolution at 100%; setfont() multiplies it by the zoom factor, so 50% gives 48
// dots per inch.
constexpr double kScreenDpi = 96.0;
// The printing window's counters are refreshed every so many columns.
constexpr int kProgressEvery = 256;

struct Button {
  const char* key;
  const char* tip;
};
// The order here is the order on the toolbar. The same keys choose the menu items to keep and are
// what command() compares against, so a new key needs a branch there as well.
constexpr Button kButtons[] = {{"Kprint", "Stampa"},          {"Ksetup", "Imposta stampante"},
                               {"Kfont", "Font"},             {"Kzoomp", "Ingrandisci"},
                               {"Kzoomm", "Riduci"},          {"Kprev", "Pagina indietro"},
                               {"Knext", "Pagina avanti"},    {"Kpage", "Vai a Pagina"},
                               {"Kgroup", "Vai alla scheda"}, {"Kclose", "Chiudi"}};
// The menu items of the print layer that go under "&File".
const QStringList kFileItems{QStringLiteral("Ksetup"), QStringLiteral("Kprint"), QStringLiteral("Kclose")};
// The menu items' names in this window, by key.
const QMap<QString, QString> kItemNames{
    {QStringLiteral("Ksetup"), QStringLiteral("SetupFile")},
    {QStringLiteral("Kprint"), QStringLiteral("PrintFile")},
    {QStringLiteral("Kclose"), QStringLiteral("ExitFile")},
    {QStringLiteral("Kfont"), QStringLiteral("FontVisualizza")},
    {QStringLiteral("Kzoomp"), QStringLiteral("ZoomPMenu")},
    {QStringLiteral("Kzoomm"), QStringLiteral("ZoomMMenu")},
    {QStringLiteral("Knext"), QStringLiteral("NextPageVisualizza")},
    {QStringLiteral("Kprev"), QStringLiteral("PrevPageVisualizza")},
    {QStringLiteral("Kgroup"), QStringLiteral("ChooseGroupVisualizza")},
    {QStringLiteral("Kpage"), QStringLiteral("ChoosePage")}};

QLabel* Panel(const QString& name, QStatusBar* bar) {
  auto* l = new QLabel(bar);
  l->setObjectName(name);
  l->setMinimumWidth(110);
  bar->addWidget(l);
  return l;
}

// The printable area of the current printer, in centimetres.
QSizeF PrinterArea() {
  // Qt gives the paintable rectangle in millimetres; 190 mm of width become 19.0 cm.
  const QRectF r = print::CurrentPrinter().pageLayout().paintRect(QPageLayout::Millimeter);
  return {r.width() / 10.0, r.height() / 10.0};
}

}  // namespace

// The map keeps a plain pointer while the parent owns the button. The parent is also the
// connection's context, and the key is captured by value because the reference ends with this
// call.
QToolButton* PreviewCommands::addButton(QWidget* parent, const QString& key, const QString& text, const QString& tip,
                                        const std::function<void(const QString& key)>& command) {
  auto* button = new QToolButton(parent);
  button->setObjectName(key);
  button->setText(text);
  button->setToolTip(tip);
  QObject::connect(button, &QToolButton::clicked, parent, [command, key] { command(key); });
  buttons_.insert(key, button);
  return button;
}

// Keeps the toolbar button and the menu item of one key in step. A key that has just one of them,
// or neither, is accepted.
void PreviewCommands::setEnabled(const QString& key, bool enabled) {
  if (QToolButton* b = buttons_.value(key)) b->setEnabled(enabled);
  if (QAction* a = item(key)) a->setEnabled(enabled);
}

// Disabling records the state of each button except Kclose, and enabling puts those states back.
// Calls must come in pairs: a second disable in a row would record buttons that are already off. A
// button state set between the two calls is overwritten by the restore, so callers set Kprev and
// Knext before or after a drawing.
void PreviewCommands::enable(bool flag) {
  for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it) {
    // The close button keeps working during a drawing, so that the user can interrupt it.
    if (it.key() == QLatin1String("Kclose")) continue;
    if (flag) {
      it.value()->setEnabled(saved_.value(it.key(), true));
    } else {
      saved_.insert(it.key(), it.value()->isEnabled());
      it.value()->setEnabled(false);
    }
  }
  menus_.file->setEnabled(flag);
  menus_.vista->setEnabled(flag);
}

// The combo is hidden and serves as the store of the current zoom: its index is what gets saved,
// its item data is the percentage used in calculations.
QComboBox* AddZoomCombo(QWidget* parent) {
  auto* zoom = new QComboBox(parent);
  zoom->setObjectName(QStringLiteral("scalecombo"));
  for (int z : {25, 50, 75, 100, 150}) zoom->addItem(QStringLiteral("%1%").arg(z), z);
  zoom->hide();
  return zoom;
}

double ZoomFactorOf(const QComboBox& zoom) { return zoom.currentData().toInt() / 100.0; }

// Returns false at either end of the list and leaves the zoom alone. From index 3 a step of 1
// gives 4, the last of five, so Kzoomp goes off and Kzoomm stays on. Setting the index also fires
// the combo's change signal before this returns, so the slot connected to it has run by then.
bool StepZoom(QComboBox& zoom, PreviewCommands& commands, int step) {
  const int index = zoom.currentIndex() + step;
  if (index < 0 || index >= zoom.count()) return false;
  zoom.setCurrentIndex(index);
  commands.setEnabled(QStringLiteral("Kzoomp"), index < zoom.count() - 1);
  commands.setEnabled(QStringLiteral("Kzoomm"), index > 0);
  return true;
}

print::FontDesc PreviewFontDesc(const QFont& font) {
  // A font whose size was set in pixels reports -1 points; 10 points are used then.
  return {font.family(), font.pointSizeF() > 0 ? font.pointSizeF() : 10.0, font.bold(), font.italic()};
}

std::optional<QFont> ChoosePreviewFont(const QFont& current, QWidget* owner) {
  ui::FontRequest request;
  request.title = QStringLiteral("Carattere");
  request.initial = current;
  return ui::prompts().chooseFont(request, owner);
}

bool SetupPreviewPrinter(QWidget* owner) {
  ui::PrintRequest request;
  request.title = QStringLiteral("Imposta stampante");
  return ui::prompts().setupPrinter(print::CurrentPrinter(), request, owner);
}

// An empty result means the dialog was not confirmed, which callers must keep apart from a number
// such as 0.
std::optional<int32_t> AskPreviewPage(const QString& title, const QString& label, QWidget* owner,
                                      const QString& name, int maxDigits) {
  print::FPvwGoto chooser(owner);
  if (!name.isEmpty()) chooser.setObjectName(name);
  chooser.setMaxDigits(maxDigits);
  chooser.setWindowTitle(title);
  chooser.setLabel(label);
  ui::prompts().execDialog(chooser);
  if (!chooser.ok()) return std::nullopt;
  return chooser.value();
}

void PreviewNotice(const QString& text, const QString& title, QWidget* owner) {
  ui::Message m;
  m.text = text;
  m.title = title;
  m.icon = ui::Icon::Information;
  ui::prompts().message(m, owner);
}

PreviewMenus AddPreviewMenus(QMenuBar& bar, QWidget& window, const std::function<void(const QString& key)>& command,
                             const QStringList& keys) {
  PreviewMenus menus;
  menus.file = bar.addMenu(QStringLiteral("&File"));
  menus.file->setObjectName(QStringLiteral("FileMenu"));
  menus.vista = bar.addMenu(QStringLiteral("&Visualizza"));
  menus.vista->setObjectName(QStringLiteral("VistaMenu"));
  // A temporary menu receives the print layer's items; the wanted ones move to the two real menus,
  // and what it still owns is destroyed with it on return.
  QMenu items;
  print::AddPreviewMenuItems(items, window, command);
  for (QAction* a : items.actions()) {
    // The key is read before the action is renamed, because the object name is the one place that
    // holds it. Later lookups go through menus.items by key, not by the new name.
    const QString key = a->objectName();
    if (!keys.contains(key)) continue;
    a->setObjectName(kItemNames.value(key, key));
    // The window becomes the owner, otherwise an action belonging to the temporary menu would be
    // deleted with it.
    a->setParent(&window);
    (kFileItems.contains(key) ? menus.file : menus.vista)->addAction(a);
    menus.items.insert(key, a);
  }
  return menus;
}

FPreview::FPreview(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FPreview"));
  setWindowTitle(QStringLiteral("Anteprima di stampa"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
  if (QWidget* main = Workspace().tree != nullptr ? Workspace().tree->window() : nullptr) setWindowIcon(main->windowIcon());
  buildControls();
  // Lets the layout keep the window responsive while it works. User input can therefore arrive in
  // the middle of a drawing, which is why busy_ exists.
  layout_.processEvents = [] { QCoreApplication::processEvents(); };
  layout_.endCalc = [this] {
    finishCalc();
    busy_ = false;
  };
  // Stored columns per slip are limited to 1 to 6 and turned into an index: 4 selects index 3, 0
  // selects index 0, 9 selects index 5.
  combo1_->setCurrentIndex(std::clamp<int>(CurrentSystem().col4group, 1, 6) - 1);
}

// Ends a calculation that is still active when the window goes; after init() has ended it,
// finishCalc() just takes its ReopenClosedSistema() path.
FPreview::~FPreview() { finishCalc(); }

void FPreview::buildControls() {
  auto* menuBar = new QMenuBar(this);
  QStringList keys;
  for (const Button& b : kButtons) keys << QString::fromLatin1(b.key);
  commands_.setMenus(AddPreviewMenus(*menuBar, *this, [this](const QString& key) { command(key); }, keys));

  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("SSPanel1"));
  auto* top = new QHBoxLayout(panel_);
  top->setContentsMargins(4, 2, 4, 2);
  auto* toolbar = new QToolBar(panel_);
  toolbar->setObjectName(QStringLiteral("Toolbar1"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const Button& b : kButtons) {
    const QString tip = QString::fromUtf8(b.tip);
    toolbar->addWidget(commands_.addButton(toolbar, QString::fromLatin1(b.key), tip, tip,
                                           [this](const QString& key) { command(key); }));
  }
  top->addWidget(toolbar);
  top->addWidget(new QLabel(QStringLiteral("Colonne per scheda:"), panel_));
  combo1_ = new QComboBox(panel_);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  for (int i = 1; i <= 6; ++i) combo1_->addItem(QString::number(i));
  top->addWidget(combo1_);
  top->addStretch();
  scaleCombo_ = AddZoomCombo(panel_);
  // activated comes from a choice by the user, so the setCurrentIndex() calls in the constructor
  // and in init() do not start a drawing.
  connect(combo1_, &QComboBox::activated, this, &FPreview::columnsChanged);
  // Connected after the combo has been filled: adding the first item changes the index, and
  // zoomChanged() would then use panelZoom_ and page_, which are created further down.
  connect(scaleCombo_, &QComboBox::currentIndexChanged, this, &FPreview::zoomChanged);

  page_ = std::make_unique<PreviewPicture>(*this);

  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("StatusBar1"));
  status->setSizeGripEnabled(false);
  panelInt_ = Panel(QStringLiteral("panelInt"), status);
  panelCol_ = Panel(QStringLiteral("panelCol"), status);
  panelRid_ = Panel(QStringLiteral("panelRid"), status);
  panelGrp_ = Panel(QStringLiteral("panelGrp"), status);
  panelPag_ = Panel(QStringLiteral("panelPag"), status);
  panelZoom_ = Panel(QStringLiteral("panelZoom"), status);

  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(0, 0, 0, 0);
  all->setSpacing(0);
  all->setMenuBar(menuBar);
  all->addWidget(panel_);
  all->addLayout(page_->layout(), 1);
  all->addWidget(status);

  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(kTimerMs);
  connect(timer1_, &QTimer::timeout, this, &FPreview::timerTick);
  setButton("Kprev", false);
  resize(900, 700);
}

double FPreview::zoomFactor() const { return ZoomFactorOf(*scaleCombo_); }

void FPreview::setButton(const char* key, bool enabled) { commands_.setEnabled(QString::fromLatin1(key), enabled); }

// Prepares the layout, starts the calculation and stays here until the dialog has closed or the
// print is done. The order matters: font and zoom must be set before initscreen() builds the
// picture from them.
void FPreview::init() {
  {
    // The enclosing braces end the hourglass before the dialog or the print begins.
    ui::Hourglass wait;
    currentPage_ = 1;
    toPrinter_ = false;
    PrintLayoutRec& stored = CurrentSystem().layoutTabulato;
    ApplyPrintLayout(stored, font_);
    {
      // Without the blocker a changed index would run zoomChanged() and build the picture early.
      // Because it is blocked, the zoom panel's text is set by hand below.
      const QSignalBlocker block(scaleCombo_);
      scaleCombo_->setCurrentIndex(std::clamp<int>(stored.mode, 0, scaleCombo_->count() - 1));
    }
    panelZoom_->setText(scaleCombo_->currentText());
    layout_.printCancel = false;
    layout_.title = BuildTabulatoTitle();
    layout_.summary = Riepilogo();
    layout_.col4group = int16_t(std::clamp<int>(CurrentSystem().col4group, 1, 6));
    combo1_->setCurrentIndex(layout_.col4group - 1);
    initscreen();
    startTabulatoCalc();
  }
  // A mode other than 0 shows the preview; mode 0 prints at once through the same command as the
  // toolbar button.
  if (PrintMode() != 0) {
    shell::PlaceForm(1, this);
    CalcInfoRec info;
    uint32_t words[9] = {};
    if (Quintcore().getCalcInfo(words) == 1) std::memcpy(&info, words, sizeof info);
    panelInt_->setText(QStringLiteral("int:"));
    panelCol_->setText(QStringLiteral("col:"));
    panelRid_->setText(QStringLiteral("rid:"));
    panelRid_->setEnabled((info.flags & kCalcReduced) != 0);
    panelGrp_->setText(QStringLiteral("grp"));
    panelPag_->setText(QStringLiteral("pag:"));
    setWindowState(windowState() | Qt::WindowMaximized);
    ui::prompts().execDialog(*this);
  } else {
    command(QStringLiteral("Kprint"));
  }
  // Both paths end here, so the timer stops and the calculation is closed even if it was still
  // running when the window closed.
  timer1_->stop();
  finishCalc();
}

void FPreview::startTabulatoCalc() {
  uint32_t flags = kCalcSaveResults;
  if (LaunchCalc(flags, 0, SharedTestColumn(), CurrentSystem().pronPath) != 1) return;
  // Set as soon as the launch has succeeded, so that finishCalc() ends the request even when
  // initColLoop() reports kColNoSet. A failed launch returns above with no timer and nothing to
  // end.
  calcActive_ = true;
  if (resultColumns().initColLoop() == kColNoSet) shell::ShowError(10);
  timer1_->start();
}

// Reached from the layout's endCalc callback, exitform(), init() and the destructor. The first
// call with an active calculation runs FinishCalc(); the others go to ReopenClosedSistema().
void FPreview::finishCalc() {
  if (calcActive_) {
    // Once: the engine forgets the request, and a second end would store
    // figures it no longer has.
    calcActive_ = false;
    FinishCalc();
    return;
  }
  ReopenClosedSistema();
}

void FPreview::timerTick() {
  QuintcoreApi& engine = Quintcore();
  uint32_t errors = 0;
  // Errors are checked before the counters, and the timer stops before the message appears, so
  // that ticks do not stack up further messages while it is open.
  if (engine.getCalcError(&errors) != 0 && errors != 0) {
    timer1_->stop();
    ShowCalcError(errors);
    return;
  }
  uint32_t words[9];
  // The record is copied out and copied back just on success, so a refused query leaves the last
  // figures standing. The copies rely on CalcInfoRec being the size of nine 32-bit words, 36
  // bytes.
  std::memcpy(words, &calcInfo_, sizeof words);
  if (engine.getCalcInfo(words) == 1) std::memcpy(&calcInfo_, words, sizeof words);
  panelInt_->setText(QStringLiteral("int:") + shell::NumberText(calcInfo_.total));
  panelCol_->setText(QStringLiteral("col:") + shell::NumberText(calcInfo_.accepted));
  const bool reduced = (calcInfo_.flags & kCalcReduced) != 0;
  panelRid_->setEnabled(reduced);
  panelRid_->setText(reduced ? QStringLiteral("rid:") + shell::NumberText(calcInfo_.reduced) : QString());
  panelGrp_->setText(QStringLiteral("grp.:") + shell::NumberText(calcInfo_.finalCount));
  // Checked after the panels are filled, so the final figures are on screen when the polling ends.
  if (calcInfo_.stopped != 0 || engine.runningCalc() == 0) timer1_->stop();
}

// Replaces the picture target, so earlier drawing on it is lost; callers that stay in the preview
// have to draw a page afterwards.
void FPreview::initscreen() {
  setfont();
  layout_.margins = Margins{};
  if (!toPrinter_) screensetup();
}

void FPreview::setfont() {
  const QSizeF area = PrinterArea();
  // While printing, the preview's target is left as it is; printLoop() sets the font on the paper
  // itself.
  if (!toPrinter_) {
    // The picture is the printer's area at the zoom's resolution: the same
    // centimetres and the same text sizes as on paper.
    pictureTarget_ = std::make_unique<print::ImageTarget>(area.width(), area.height(), kScreenDpi * zoomFactor());
    pictureTarget_->setFont(PreviewFontDesc(font_));
  }
  if (testTarget_ != nullptr) testTarget_->setFont(PreviewFontDesc(font_));
}

void FPreview::screensetup() { page_->place(); }

// The label is a child of the viewport outside any layout, so place() can move it to negative
// positions and the viewport clips it. Since the label is constructed with viewport_ as its
// parent, viewport_ must be declared before pct1_. The grid gets its owner when the window adds it
// to its own layout.
PreviewPicture::PreviewPicture(QWidget& window)
    : grid_(new QGridLayout),
      viewport_(new QWidget(&window)),
      pct1_(new QLabel(viewport_)),
      hScroll_(new QScrollBar(Qt::Horizontal, &window)),
      vScroll_(new QScrollBar(Qt::Vertical, &window)) {
  viewport_->setObjectName(QStringLiteral("viewport"));
  viewport_->setAutoFillBackground(true);
  QPalette grey = viewport_->palette();
  grey.setColor(QPalette::Window, QColor(128, 128, 128));
  viewport_->setPalette(grey);
  pct1_->setObjectName(QStringLiteral("pct1"));
  hScroll_->setObjectName(QStringLiteral("HScroll1"));
  vScroll_->setObjectName(QStringLiteral("VScroll1"));
  for (QScrollBar* s : {hScroll_, vScroll_}) {
    s->setSingleStep(10);
    s->setPageStep(100);
    QObject::connect(s, &QScrollBar::valueChanged, viewport_, [this] { place(); });
  }
  grid_->setSpacing(0);
  grid_->addWidget(viewport_, 0, 0);
  grid_->addWidget(vScroll_, 0, 1);
  grid_->addWidget(hScroll_, 1, 0);
}

void PreviewPicture::show(const QImage& image) {
  pct1_->setPixmap(QPixmap::fromImage(image));
  // No layout sizes the label, so it must take the image's size before place() works out the
  // scroll ranges.
  pct1_->resize(image.size());
  place();
}

// Centres a narrow picture and scrolls a wide one. In a viewport 900 wide, a picture of 600 gets
// range 0 and x 150; one of 1200 gets range 300, and scrolled by 100 it sits at x -100. Lowering a
// maximum can change the bar's value and call this again, which ends because setting the same
// maximum once more emits nothing.
void PreviewPicture::place() {
  const QSize picture = pct1_->pixmap().isNull() ? QSize() : pct1_->pixmap().size();
  hScroll_->setMaximum(std::max(0, picture.width() - viewport_->width()));
  vScroll_->setMaximum(std::max(0, picture.height() - viewport_->height()));
  const int left = std::max(0, (viewport_->width() - picture.width()) / 2);
  pct1_->move(left - hScroll_->value(), -vScroll_->value());
}

void FPreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The picture's size depends on printer area and zoom, not on the window, so a resize needs new
  // positions but no new drawing.
  screensetup();
}

void FPreview::showPicture() {
  // With a test target the drawing went there, and the picture has nothing new to show.
  if (testTarget_ != nullptr || !pictureTarget_) return;
  image_ = pictureTarget_->image();
  page_->show(image_);
}

void FPreview::enableMenu(bool flag) {
  if (toPrinter_) return;
  commands_.enable(flag);
  combo1_->setEnabled(flag);
}

// Returns the layout's answer, of which callers take -1 as "page drawn"; 0 also stands for having
// no target. The page is passed on by reference, so the layout can hand back the number it
// reached.
int FPreview::printTabulato(int32_t& page, int32_t groupNum) {
  print::DrawTarget* target = testTarget_ != nullptr ? testTarget_ : pictureTarget_.get();
  if (target == nullptr) return 0;
  TabulatoSurface surface;
  surface.target = target;
  surface.clear = [this, target] {
    if (auto* rec = dynamic_cast<print::RecordingTarget*>(target)) {
      rec->clear();
    } else {
      // The image still carries the page drawn before, so it is painted white; a recording target
      // drops its recorded calls instead.
      target->fillRect(0, 0, target->pageWidth(), target->pageHeight(), Qt::white);
    }
  };
  surface.pageShown = [this](int32_t p) { panelPag_->setText(QStringLiteral("Pag.:") + shell::NumberText(p)); };
  enableMenu(false);
  const int r = layout_.printTabulato(surface, page, groupNum);
  enableMenu(true);
  showPicture();
  return r;
}

// While busy_ is set, command() refuses everything but Kclose, and closeEvent() cancels the
// drawing instead of closing.
int FPreview::drawPage(int32_t& page, int32_t groupNum) {
  busy_ = true;
  const int r = printTabulato(page, groupNum);
  busy_ = false;
  return r;
}

void FPreview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_ || PrintMode() == 0) return;
  activated_ = true;
  // The first page is drawn from the event loop, after the show event has been handled. activated_
  // keeps a later show, such as after minimising, from drawing it again.
  QTimer::singleShot(0, this, [this] {
    drawPage(currentPage_);
    afterAction();
  });
}

// Carries out the close that exitform() asked for; exitform() itself just leaves the request.
void FPreview::afterAction() {
  if (unloadRequested_) close();
}

void FPreview::command(const QString& key) {
  if (busy_ && key != QLatin1String("Kclose")) return;
  if (key == QLatin1String("Knext")) goNext();
  else if (key == QLatin1String("Kprev")) goPrev();
  else if (key == QLatin1String("Kpage")) goPage(false);
  else if (key == QLatin1String("Kgroup")) goPage(true);
  else if (key == QLatin1String("Kzoomp")) zoomStep(1);
  else if (key == QLatin1String("Kzoomm")) zoomStep(-1);
  else if (key == QLatin1String("Kprint")) print();
  else if (key == QLatin1String("Kclose")) close();
  else if (key == QLatin1String("Kfont")) {
    if (const std::optional<QFont> chosen = ChoosePreviewFont(font_, this)) {
      font_ = *chosen;
      // The new font needs a new target and a fresh drawing from page 1. Kprev is set after
      // drawPage(), whose restore would otherwise overwrite it.
      initscreen();
      currentPage_ = 1;
      drawPage(currentPage_);
      setButton("Kprev", false);
    }
  } else if (key == QLatin1String("Ksetup")) {
    if (SetupPreviewPrinter(this)) {
      // Another printer or paper can have another printable area, so the picture is rebuilt at its
      // size; the page number is kept.
      initscreen();
      drawPage(currentPage_);
    }
  }
  afterAction();
}

// The number of pages is not asked beforehand: the next page is simply tried. On page 3 of 3 the
// attempt at 4 does not return -1, so a notice appears and page 3 is drawn again, as the target
// may have been wiped.
void FPreview::goNext() {
  const int32_t previous = currentPage_;
  currentPage_ = currentPage_ < 1 ? 1 : currentPage_ + 1;
  if (drawPage(currentPage_) == -1) {
    setButton("Kprev", currentPage_ > 1);
    return;
  }
  PreviewNotice(QStringLiteral("Pagina non esistente"), QStringLiteral("Errore pagina"), this);
  currentPage_ = previous;
  drawPage(currentPage_);
}

void FPreview::goPrev() {
  if (currentPage_ > 1) {
    --currentPage_;
    drawPage(currentPage_);
  }
  if (currentPage_ <= 1) setButton("Kprev", false);
  setButton("Knext", true);
}

// Jumps to a page, or with slip set to the page holding a given slip. Zero and negative numbers
// draw nothing, and a failed jump returns to the page shown before.
void FPreview::goPage(bool slip) {
  const std::optional<int32_t> asked =
      AskPreviewPage(slip ? QStringLiteral("Seleziona scheda") : QStringLiteral("Seleziona Pagina"),
                     slip ? QStringLiteral("Scheda:") : QStringLiteral("Pagina:"), this);
  if (!asked) return;
  const int32_t number = *asked;
  const int32_t previous = currentPage_;
  if (number > 0) {
    int answer = 0;
    uint8_t numbers[16];
    // Looks up the slip's first column, counted from 0: slip 3 with 4 columns per slip starts at
    // column 8. The product is formed in 64 bits and capped, so a huge number cannot overflow.
    if (slip && layout_.getAcol(int32_t(std::min<int64_t>(int64_t(number - 1) * layout_.col4group, INT32_MAX)),
                                numbers) == 0) {
      // A slip after the last one may fall on the last page: it is not
      // there all the same.
      answer = 0;
    } else if (slip) {
      // Page 0 together with a slip number leaves it to the layout to find the page; currentPage_
      // goes in by reference to receive it.
      currentPage_ = 0;
      answer = drawPage(currentPage_, number);
    } else {
      currentPage_ = number;
      answer = drawPage(currentPage_);
    }
    if (answer != -1) {
      PreviewNotice(slip ? QStringLiteral("Scheda non esistente") : QStringLiteral("Pagina non esistente"),
             slip ? QStringLiteral("Errore scheda") : QStringLiteral("Errore pagina"), this);
      currentPage_ = previous;
      drawPage(currentPage_);
    }
  }
  setButton("Kprev", currentPage_ > 1);
  setButton("Knext", true);
}

void FPreview::zoomStep(int step) {
  // StepZoom() has already run zoomChanged() through the combo's signal, so the new target exists
  // and just needs the page.
  if (StepZoom(*scaleCombo_, commands_, step)) drawPage(currentPage_);
}

void FPreview::zoomChanged() {
  panelZoom_->setText(scaleCombo_->currentText());
  initscreen();
}

// The new count goes to the layout and to the stored system alike. Slips and page contents shift
// with it, so the slip total is recounted and the view returns to page 1.
void FPreview::columnsChanged(int index) {
  const int16_t columns = int16_t(index + 1);
  if (columns == layout_.col4group) return;
  layout_.col4group = columns;
  CurrentSystem().col4group = columns;
  // While the engine holds the document, its own counters stand in for
  // the stored ones.
  const uint32_t file = CurrentSystem().sisHandle;
  if (file == 0) {
    uint32_t words[9];
    std::memcpy(words, &calcInfo_, sizeof words);
    if (Quintcore().getCalcInfo(words) == 1) std::memcpy(&calcInfo_, words, sizeof words);
  }
  layout_.summary.schede = CountSchede(file != 0 ? ReadLastCalc(file) : calcInfo_);
  // The shared summary is updated along with the layout's own copy, so both show the same number
  // of slips.
  Riepilogo().schede = layout_.summary.schede;
  currentPage_ = 1;
  setButton("Kprev", false);
  drawPage(currentPage_);
}

// Borrows the preview's state for the paper run and puts zoom and page back afterwards. A
// dismissed printer dialog returns before either has been touched.
void FPreview::print() {
  const int32_t keptPage = currentPage_;
  const int keptZoom = scaleCombo_->currentIndex();
  layout_.printCancel = false;
  int16_t from = 0, to = 0;
  if (print::PrinterDialog(1, -1, from, to) != 1) return;
  toPrinter_ = true;
  {
    const QSignalBlocker block(scaleCombo_);
    scaleCombo_->setCurrentIndex(kZoomFull);
  }
  printLoop(from, to);
  // Must come before the zoom is restored: with it still set, initscreen() would not build a
  // picture target.
  toPrinter_ = false;
  scaleCombo_->setCurrentIndex(keptZoom);
  // Needed even after the line above, because a zoom that was already 100% emits no change signal.
  initscreen();
  // With a close requested, or with no preview on screen, redrawing the page would be wasted work.
  if (unloadRequested_ || PrintMode() == 0) return;
  currentPage_ = keptPage;
  drawPage(currentPage_);
}

void FPreview::printLoop(int16_t from, int16_t to) {
  print::GraphicJob job(print::CurrentPrinter(), QStringLiteral("Tabulato"));
  ui::WaitWindow stop(QStringLiteral("Stampa in corso..."), this);
  stop.setObjectName(QStringLiteral("FPvwStop"));
  stop_ = &stop;
  bool cancelled = false;
  // The click handler refers to local variables; the button belongs to the local wait window, so
  // no click can arrive after this function has ended. Cancelling also asks for the preview itself
  // to close, through exitform().
  connect(stop.cancelButton(), &QPushButton::clicked, this, [&] {
    cancelled = true;
    layout_.printCancel = true;
    exitform();
  });
  print::DrawTarget& paper = job.target();
  paper.setFont(PreviewFontDesc(font_));
  TabulatoSurface surface;
  surface.target = &paper;
  surface.printer = true;
  surface.newPage = [&job] { job.newPage(); };
  surface.abandon = [&job] { job.abort(); };
  int32_t shownPage = 0;
  int fetched = 0;
  const auto label = [&] {
    stop.setText(QStringLiteral("Stampa in corso...\nPagina: %1   Colonne: %2   Gruppi: %3")
                     .arg(shownPage)
                     .arg(calcInfo_.accepted)
                     .arg(CountSchede(calcInfo_)));
  };
  surface.pageStarted = [&](int32_t page) {
    shownPage = page;
    label();
  };
  surface.progress = [&] {
    // Rewrites the label at the 256th, 512th and so on call, since doing so for each column would
    // slow the print.
    if (++fetched % kProgressEvery == 0) label();
  };
  if (PrintMode() != 0 || isVisible()) stop.start();
  // printTabulato() of the layout is called directly here, without drawPage() and its busy_, so
  // this flag is what makes closeEvent() cancel the print.
  printing_ = true;
  // A range counts when both ends are above 0: 2 to 4 prints pages 2, 3 and 4. Otherwise printing
  // starts at 1 and goes on until the layout answers something other than -1.
  const bool range = from > 0 && to > 0;
  for (int32_t page = range ? from : 1;; ++page) {
    QCoreApplication::processEvents();
    if (layout_.printCancel) break;
    // The layout takes the page by reference, so it gets a copy and cannot disturb the loop's
    // counter.
    int32_t asked = page;
    if (layout_.printTabulato(surface, asked, 0) != -1 || layout_.printCancel) break;
    if (range && page >= to) break;
  }
  printing_ = false;
  stop.finish();
  stop_ = nullptr;
  if (cancelled || layout_.printCancel) {
    job.abort();
    return;
  }
  EndPrintJob(job, this);
}

void EndPrintJob(print::GraphicJob& job, QWidget* owner) {
  // Nothing drawn and nothing wrong: a range past the last page.
  if (job.end() || (job.pagesDrawn() == 0 && job.error().isEmpty())) return;
  ui::Message m;
  m.text = job.error();
  m.title = QStringLiteral("Errore stampa");
  m.icon = ui::Icon::Critical;
  ui::prompts().message(m, owner);
}

// Cancels the drawing or print, ends the calculation and records the wish to close. busy_ is
// cleared so that the next close() can pass closeEvent().
void FPreview::exitform() {
  layout_.printCancel = true;
  timer1_->stop();
  activated_ = false;
  finishCalc();
  unloadRequested_ = true;
  busy_ = false;
}

void FPreview::closeEvent(QCloseEvent* event) {
  if (busy_ || printing_) {
    // The drawing sees the cancel and returns; the window closes then.
    event->ignore();
    exitform();
    return;
  }
  // Stored on the accepted path alone; the zoom index saved here is what init() reads back as the
  // layout's mode.
  StorePrintLayout(font_, scaleCombo_->currentIndex(), CurrentSystem().layoutTabulato);
  timer1_->stop();
  event->accept();
  done(QDialog::Accepted);
}

// Escape arrives here in a QDialog; sending it through close() makes the rules of closeEvent()
// apply to it too.
void FPreview::reject() { close(); }

}  // namespace quintor::printing
