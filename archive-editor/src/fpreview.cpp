/*
 * Shows the printed listing of a work file page by page and prints it. Toolbar and menu entries
 * all go through Command, which changes the page, zoom, font or printer and then calls Redraw;
 * Print sends the same pages to a print job. Layout must have run before a page is drawn or looked
 * up, so whatever changes the measures asks for a new one. Drawing lets events through, so busy_
 * blocks further commands meanwhile, and a close request only sets cancel_ and exit_, to be
 * carried out once drawing has stopped.
 */
#include "archive/fpreview.h"

#include "archive/documents.h"
#include "archive/frmmdi.h"
#include "archive/game.h"
#include "archive/messages.h"
#include "print/fpvwgoto.h"
#include "print/preview.h"
#include "print/job.h"
#include "print/printers.h"
#include "shell/text.h"
#include "ui/pointer.h"
#include "ui/prompt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <climits>
#include <cmath>
#include <initializer_list>

namespace archive {
namespace {

// Totocalcio: columns per box, chosen in the preview and kept while the
// program runs.
int g_columnsPerGroup = 4;

// Percentages in rising order: SetZoom works with the index, so zooming in is one step up and the
// ends of the list are the limits.
constexpr int kZoomSteps[] = {25, 50, 75, 100, 150};

// "Stampa in corso....": the page being printed and the cancel button.
class FPvwStop final : public QDialog {
 public:
  // The callback is copied into the button's handler, so the caller may pass a temporary.
  explicit FPvwStop(QWidget* parent, const std::function<void()>& cancel) : QDialog(parent) {
    setObjectName(QStringLiteral("FPvwStop"));
    setWindowTitle(QStringLiteral("Stampa in corso...."));
    setWindowModality(Qt::ApplicationModal);
    page_ = new QLabel(this);
    page_->setObjectName(QStringLiteral("lPageNum"));
    auto* button = new QPushButton(QStringLiteral("Annulla"), this);
    button->setObjectName(QStringLiteral("Annulla"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Pagina"), this));
    row->addWidget(page_);
    row->addStretch();
    auto* all = new QVBoxLayout(this);
    all->addLayout(row);
    all->addWidget(button, 0, Qt::AlignCenter);
    setMinimumWidth(240);
    connect(button, &QPushButton::clicked, this, [this, cancel] {
      cancel();
      hide();
    });
  }
  void setPage(int page) { page_->setText(QString::number(page)); }

 protected:
  // Escape and the window's close button end up in reject(); left empty, it makes "Annulla" the
  // one way for the user to dismiss the window.
  void reject() override {}

 private:
  QLabel* page_;
};

}  // namespace

// Mode 1 opens the preview window; any other mode prints at once without showing it. Here -1 from
// CheckPrinter is the answer that lets the job go on.
void RunArchiveTabulato(FrmMdi* main, const EditDocRec& doc, int mode) {
  if (print::CheckPrinter() != -1) return;
  FPreview preview(doc, mode, main);
  if (!preview.Init()) return;
  if (mode == 1) {
    preview.setWindowState(Qt::WindowMaximized);
    preview.Redraw(true);  // the first activation's page
    ui::prompts().execDialog(preview);
  } else {
    // Printing goes through Command, as from the toolbar, so the same checks and clean-up apply.
    preview.Command(QStringLiteral("Kprint"));
  }
}

FPreview::FPreview(const EditDocRec& doc, int mode, QWidget* parent)
    : QDialog(parent), workPath_(doc.workPath), mode_(mode) {
  setObjectName(QStringLiteral("FPreview"));
  setWindowTitle(QStringLiteral("Anteprima di stampa"));
  tab_.footer = QStringLiteral("Tabulato File: ") + doc.name;
  // Must be set before BuildWindow, which selects the matching entry of the columns box; the panel
  // text below in turn needs the labels BuildWindow creates.
  tab_.columnsPerGroup = IsTotogol() ? 1 : g_columnsPerGroup;
  BuildWindow();
  panels_[0]->setText((IsTotogol() ? QStringLiteral("Col: ") : QStringLiteral("Col.: ")) +
                      shell::NumberText(doc.validCount));
}

// Finds an action by its object name, which BuildWindow sets to the key; an unknown key gives
// null.
QAction* FPreview::button(const char* key) const { return findChild<QAction*>(QString::fromLatin1(key)); }

void FPreview::BuildWindow() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QMenuBar(this);
  layout->setMenuBar(bar);

  // The children of this widget have no layout: ScreenSetup places them by hand, and the event
  // filter calls it again on each resize.
  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("PreviewBody"));
  body_->setAutoFillBackground(true);
  body_->setBackgroundRole(QPalette::Dark);
  body_->installEventFilter(this);
  layout->addWidget(body_, 1);
  picture_ = new QLabel(body_);
  picture_->setObjectName(QStringLiteral("pct1"));
  auto* panel = new QWidget(body_);
  panel_ = panel;
  panel->setObjectName(QStringLiteral("SSPanel1"));
  panel->setAutoFillBackground(true);
  auto* panelRow = new QHBoxLayout(panel);
  panelRow->setContentsMargins(2, 2, 2, 2);
  auto* tools = new QToolBar(panel);
  tools->setObjectName(QStringLiteral("Toolbar1"));
  tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
  QStyle* s = style();
  struct Button {
    const char* key;
    const char* caption;
    const char* theme;
    QStyle::StandardPixmap fallback;
  };
  const Button buttons[] = {
      {"Kprint", "Stampa", "document-print", QStyle::SP_DialogSaveButton},
      {"Ksetup", "Imposta stampante", "document-properties", QStyle::SP_FileDialogDetailedView},
      {nullptr, nullptr, nullptr, {}},
      {"Kfont", "Font", "preferences-desktop-font", QStyle::SP_FileDialogInfoView},
      {nullptr, nullptr, nullptr, {}},
      {"Kzoomp", "Ingrandisci", "zoom-in", QStyle::SP_ArrowUp},
      {"Kzoomm", "Riduci", "zoom-out", QStyle::SP_ArrowDown},
      {nullptr, nullptr, nullptr, {}},
      {"Kprev", "Pagina indietro", "go-previous", QStyle::SP_ArrowLeft},
      {"Knext", "Pagina avanti", "go-next", QStyle::SP_ArrowRight},
      {"Kpage", "Vai a Pagina", "go-jump", QStyle::SP_FileDialogContentsView},
      {"Kgroup", "Vai alla scheda", "edit-find", QStyle::SP_FileDialogListView},
      {nullptr, nullptr, nullptr, {}},
      {"Kclose", "Chiudi", "window-close", QStyle::SP_DialogCloseButton},
  };
  for (const Button& b : buttons) {
    // An entry without a key stands for a separator. It also stays without an object name, by
    // which EnableMenu passes over it.
    if (b.key == nullptr) {
      tools->addSeparator();
      continue;
    }
    QAction* a = tools->addAction(QIcon::fromTheme(QString::fromLatin1(b.theme), s->standardIcon(b.fallback)),
                                  QString::fromLatin1(b.caption));
    a->setObjectName(QString::fromLatin1(b.key));
    // The handler keeps its own copy of the key, since it runs long after this loop.
    const QString key = QString::fromLatin1(b.key);
    connect(a, &QAction::triggered, this, [this, key] { Command(key); });
  }
  panelRow->addWidget(tools);
  zoom_ = new QComboBox(panel);
  zoom_->setObjectName(QStringLiteral("scalecombo"));
  // The number stored with each entry is what zoom() reads, not the caption.
  for (int z : kZoomSteps) zoom_->addItem(QStringLiteral("%1%").arg(z), z);
  // The box is never shown by this code; it serves as the place where the current zoom is kept.
  zoom_->hide();
  panelRow->addWidget(zoom_);
  if (!IsTotogol()) {
    groups_ = new QComboBox(panel);
    groups_->setObjectName(QStringLiteral("Combo1"));
    for (int i = 1; i <= 4; ++i) groups_->addItem(QString::number(i), i);
    groups_->setCurrentIndex(tab_.columnsPerGroup - 1);
    connect(groups_, &QComboBox::activated, this, [this](int index) {
      // activated also fires when the same entry is picked again; nothing has changed then, so no
      // redraw is needed.
      if (index + 1 == tab_.columnsPerGroup) return;
      g_columnsPerGroup = tab_.columnsPerGroup = index + 1;
      // Another number of columns per box moves records to other pages, so the old page number
      // means nothing any more.
      page_ = 1;
      Redraw(true);
    });
    panelRow->addWidget(groups_);
  }
  panelRow->addStretch();
  panel->adjustSize();

  hbar_ = new QScrollBar(Qt::Horizontal, body_);
  hbar_->setObjectName(QStringLiteral("HScroll1"));
  vbar_ = new QScrollBar(Qt::Vertical, body_);
  vbar_->setObjectName(QStringLiteral("VScroll1"));
  for (QScrollBar* b : {hbar_, vbar_}) {
    b->setRange(0, 0);
    b->setSingleStep(10);
    b->setPageStep(100);
    connect(b, &QScrollBar::valueChanged, this, &FPreview::PlacePicture);
  }

  status_ = new QStatusBar(body_);
  status_->setObjectName(QStringLiteral("StatusBar1"));
  status_->setSizeGripEnabled(false);
  status_->setAutoFillBackground(true);
  for (int i = 0; i < 3; ++i) {
    panels_[i] = new QLabel(status_);
    panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
    panels_[i]->setMinimumWidth(120);
    status_->addWidget(panels_[i], i == 2 ? 1 : 0);
  }

  // Menu entries carry the toolbar's keys but object names of their own, so code that enables or
  // disables a command has to set both.
  auto item = [this](QMenu* m, const char* name, const QString& caption, const QString& key) {
    QAction* a = m->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, key] { Command(key); });
  };
  fileMenu_ = bar->addMenu(QStringLiteral("&File"));
  fileMenu_->setObjectName(QStringLiteral("FileMenu"));
  item(fileMenu_, "SetupFile", QStringLiteral("&Imposta Stampante..."), QStringLiteral("Ksetup"));
  item(fileMenu_, "PrintFile", QStringLiteral("&Stampa..."), QStringLiteral("Kprint"));
  item(fileMenu_, "ExitFile", QStringLiteral("&Chiudi"), QStringLiteral("Kclose"));
  viewMenu_ = bar->addMenu(QStringLiteral("&Visualizza"));
  viewMenu_->setObjectName(QStringLiteral("VistaMenu"));
  item(viewMenu_, "FontVisualizza", QStringLiteral("&Carattere..."), QStringLiteral("Kfont"));
  item(viewMenu_, "ZoomPMenu", QStringLiteral("&Ingrandisci"), QStringLiteral("Kzoomp"));
  item(viewMenu_, "ZoomMMenu", QStringLiteral("&Riduci"), QStringLiteral("Kzoomm"));
  item(viewMenu_, "NextPageVisualizza", QStringLiteral("Pagina &Successiva"), QStringLiteral("Knext"));
  item(viewMenu_, "PrevPageVisualizza", QStringLiteral("Pagina &Precedente"), QStringLiteral("Kprev"));
  item(viewMenu_, "ChooseGroupVisualizza", QStringLiteral("Sc&heda..."), QStringLiteral("Kgroup"));
  item(viewMenu_, "ChoosePage", QStringLiteral("Pa&gina...."), QStringLiteral("Kpage"));
  resize(900, 700);
}

// An inch is 2.54 cm: at 96 dots per inch a pixel is about 0.0265 cm.
double FPreview::CmPerPixel() const { return 2.54 / body_->logicalDpiX(); }

// The bars around the picture, in the window's centimetres; their values
// are hundredths of a centimetre.
void FPreview::ScreenSetup() {
  const double cm = CmPerPixel();
  const int w = body_->width();
  const int h = body_->height();
  // The panel and the status bar are placed first because their heights go into the measures
  // below.
  panel_->setGeometry(0, 0, w, panel_->sizeHint().height());
  const int statusHeight = status_->sizeHint().height();
  status_->setGeometry(0, h - statusHeight, w, statusHeight);
  print::PreviewMeasures m;
  m.innerWidth = w * cm;
  m.innerHeight = h * cm;
  m.vScrollWidth = vbar_->sizeHint().width() * cm;
  m.statusHeight = statusHeight * cm;
  m.topPanelHeight = panel_->height() * cm;
  m.pictureLeft = pictureLeft_;
  // pictureTop_ is counted from the lower edge of the panel, so the panel's height is added here,
  // and again in pixels in PlacePicture.
  m.pictureTop = pictureTop_ + m.topPanelHeight;
  m.pictureWidth = picture_->width() * cm;
  m.pictureHeight = picture_->height() * cm;
  const print::PreviewScrollBars bars = print::ScreenSetup(m);
  auto place = [cm](QScrollBar* bar, const print::ScrollPlace& p, int thickness, bool horizontal) {
    if (!p.placed) return;
    // Back from centimetres to pixels: at 96 dots per inch, 10 cm become 378 pixels.
    const int left = int(std::lround(p.left / cm));
    const int top = int(std::lround(p.top / cm));
    if (horizontal)
      bar->setGeometry(left, top, int(std::lround(p.width / cm)), thickness);
    else
      bar->setGeometry(left, top, thickness, int(std::lround(p.height / cm)));
    bar->setMaximum(p.maximum);
  };
  place(hbar_, bars.horizontal, hbar_->sizeHint().height(), true);
  place(vbar_, bars.vertical, vbar_->sizeHint().width(), false);
  // Called even though the bars are connected to it, because their values may not have changed
  // while the panel or the picture did.
  PlacePicture();
  // The picture slides under the panel and the bars when scrolled, so it has to stay lowest.
  picture_->lower();
  for (QWidget* top : std::initializer_list<QWidget*>{panel_, status_, hbar_, vbar_}) top->raise();
}

// Turns the two bar values into the picture's position. Both bars call it on every change.
void FPreview::PlacePicture() {
  const double cm = CmPerPixel();
  const double left = print::PictureOffset(pictureLeft_, hbar_->value());
  const double top = print::PictureOffset(pictureTop_, vbar_->value());
  picture_->move(int(std::lround(left / cm)), panel_->height() + int(std::lround(top / cm)));
}

bool FPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == body_ && event->type() == QEvent::Resize) {
    hbar_->hide();
    vbar_->hide();
    ScreenSetup();
    hbar_->show();
    vbar_->show();
  }
  return QDialog::eventFilter(watched, event);
}

// Loads the work file and sets the starting state; it draws nothing. A failed load is reported
// here, so the caller only has to stop.
bool FPreview::Init() {
  if (!tab_.Load(workPath_)) {
    ShowMessage(kMsgCannotOpen, {workPath_});
    return false;
  }
  tab_.header = TabulatoHeader();
  page_ = 1;
  cancel_ = false;
  font_ = print::FontDesc{};  // Arial 10
  SetZoom(2);                  // 75%
  return true;
}

double FPreview::zoom() const { return zoom_->currentData().toInt() / 100.0; }

// Expects an index inside the list. It keeps button and menu entry in step and turns off the
// direction with no step left: at 150% zooming in is disabled. The picture changes only with the
// next Redraw.
void FPreview::SetZoom(int index) {
  zoom_->setCurrentIndex(index);
  panels_[2]->setText(zoom_->currentText());
  const int last = zoom_->count() - 1;
  button("Kzoomp")->setEnabled(index < last);
  findChild<QAction*>(QStringLiteral("ZoomPMenu"))->setEnabled(index < last);
  button("Kzoomm")->setEnabled(index > 0);
  findChild<QAction*>(QStringLiteral("ZoomMMenu"))->setEnabled(index > 0);
}

// Draws page_ into the picture and tells whether it exists. newScreen asks for a new layout;
// without it the last one is used, which is enough for turning pages. While drawing, busy_ is set
// and the commands are disabled, because events are still handled between boxes.
bool FPreview::Redraw(bool newScreen) {
  ui::Hourglass wait;
  busy_ = true;
  EnableMenu(false);
  QPrinter& printer = print::CurrentPrinter();
  print::PainterTarget measure(printer, print::kCentimetres);
  measure.setFont(font_);
  bool drawn = false;
  // The picture is the printer's page at the zoom, in its own centimetres.
  print::ImageTarget picture(measure.pageWidth(), measure.pageHeight(), picture_->logicalDpiX() * zoom());
  picture.setFont(font_);
  if (!newScreen || tab_.Layout(measure)) {
    // Page 0 is the sign that slip_ holds a slip to look for. If the answer is not above zero,
    // nothing is drawn and the result is false.
    if (page_ == 0) page_ = tab_.PageOfSlip(slip_);
    if (page_ > 0)
      drawn = tab_.DrawPage(picture, measure, page_, [this] {
        if (duringDraw) duringDraw();
        // Lets a close request arrive during a long page; it sets cancel_, which the next line
        // hands to the drawing.
        QApplication::processEvents();
        return cancel_;
      });
  }
  // The picture is replaced even when nothing was drawn, so after a failure the caller has to draw
  // a good page again.
  picture_->setPixmap(QPixmap::fromImage(picture.image()));
  picture_->adjustSize();
  ScreenSetup();
  if (drawn) panels_[1]->setText(QStringLiteral("Pag.:") + shell::NumberText(page_));
  busy_ = false;
  EnableMenu(true);
  // Must follow EnableMenu, which brings back the arrows' state from before this page.
  EnableArrows();
  // Carries out a close put off while drawing. busy_ must be false by now, or closeEvent would put
  // it off again.
  if (exit_) close();
  return drawn;
}

// False saves the state of each button and disables it; true restores it. The calls must come in
// pairs: a second false in a row would save everything as disabled.
void FPreview::EnableMenu(bool restore) {
  for (QAction* a : findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions()) {
    if (a->objectName().isEmpty() || a->objectName() == QLatin1String("Kclose")) continue;
    if (restore) {
      a->setEnabled(kept_[a->objectName()]);
    } else {
      kept_[a->objectName()] = a->isEnabled();
      a->setEnabled(false);
    }
  }
  fileMenu_->setEnabled(restore);
  viewMenu_->setEnabled(restore);
}

void FPreview::EnableArrows() {
  button("Kprev")->setEnabled(page_ > 1);
  // The next page is looked up in the layout, so the arrow goes off on the last page.
  button("Knext")->setEnabled(tab_.PageExists(page_ + 1));
  findChild<QAction*>(QStringLiteral("PrevPageVisualizza"))->setEnabled(button("Kprev")->isEnabled());
  findChild<QAction*>(QStringLiteral("NextPageVisualizza"))->setEnabled(button("Knext")->isEnabled());
}

// Asks for an end rather than making one: cancel_ stops the drawing, and exit_ has Redraw or
// Command close the window afterwards.
void FPreview::ExitForm() {
  cancel_ = true;
  exit_ = true;
}

void FPreview::closeEvent(QCloseEvent* e) {
  // Never under a page being drawn: it stops at its next box, then closes.
  if (busy_) {
    ExitForm();
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// The single entry for toolbar, menus and direct printing. Commands arriving while a page is drawn
// or printed are dropped.
void FPreview::Command(const QString& key) {
  if (busy_) return;
  const int former = page_;
  // By the time a page proves missing the picture has already been replaced, so the former page is
  // drawn again after the message.
  auto missing = [this, former](const QString& text, const QString& title) {
    ui::prompts().message({text, title, ui::Icon::Information, ui::Buttons::Ok, 0}, this);
    page_ = former;
    Redraw(false);
  };
  if (key == QLatin1String("Kprint")) {
    Print();
  } else if (key == QLatin1String("Ksetup")) {
    ui::PrintRequest r;
    r.title = QStringLiteral("Imposta stampante");
    // The page size and the text measures come from the printer, so another setup needs a new
    // layout.
    if (ui::prompts().setupPrinter(print::CurrentPrinter(), r, this)) Redraw(true);
  } else if (key == QLatin1String("Kfont")) {
    ui::FontRequest r;
    r.title = QStringLiteral("Carattere");
    r.initial = QFont(font_.name);
    r.initial.setPointSizeF(font_.size);
    r.initial.setBold(font_.bold);
    r.initial.setItalic(font_.italic);
    if (const std::optional<QFont> f = ui::prompts().chooseFont(r, this)) {
      font_.name = f->family();
      // A font sized in pixels reports a point size of -1; the former size is kept then.
      font_.size = f->pointSizeF() > 0 ? f->pointSizeF() : font_.size;
      font_.bold = f->bold();
      font_.italic = f->italic();
      page_ = 1;
      Redraw(true);
    }
  } else if (key == QLatin1String("Kzoomp") || key == QLatin1String("Kzoomm")) {
    const int index = zoom_->currentIndex() + (key == QLatin1String("Kzoomp") ? 1 : -1);
    if (index >= 0 && index < zoom_->count()) {
      SetZoom(index);
      Redraw(true);
    }
  } else if (key == QLatin1String("Kprev")) {
    if (page_ > 1) {
      --page_;
      Redraw(false);
    }
  } else if (key == QLatin1String("Knext")) {
    // From a page below 1 the command goes to the first page instead of counting on.
    page_ = page_ < 1 ? 1 : page_ + 1;
    if (!Redraw(false)) missing(QStringLiteral("Pagina non esistente"), QStringLiteral("Errore pagina"));
  } else if (key == QLatin1String("Kpage") || key == QLatin1String("Kgroup")) {
    const bool slip = key == QLatin1String("Kgroup");
    print::FPvwGoto ask(this);
    ask.setWindowTitle(slip ? QStringLiteral("Seleziona Scheda") : QStringLiteral("Seleziona Pagina"));
    ask.setLabel(slip ? QStringLiteral("Scheda:") : QStringLiteral("Pagina:"));
    ui::prompts().execDialog(ask);
    // A cancelled dialog or a number below 1 leaves the page as it is.
    if (ask.ok() && ask.value() > 0) {
      if (slip) {
        slip_ = ask.value();
        // Redraw finds the page from slip_ when it meets this 0.
        page_ = 0;
      } else {
        page_ = ask.value();
      }
      if (!Redraw(false)) {
        if (slip)
          missing(QStringLiteral("Scheda non esistente"), QStringLiteral("Errore scheda"));
        else
          missing(QStringLiteral("Pagina non esistente"), QStringLiteral("Errore pagina"));
      }
    }
  } else if (key == QLatin1String("Kclose")) {
    close();
    return;
  }
  EnableArrows();
  // Print does not close the window itself when it was cancelled; that happens here.
  if (exit_) close();
}

// Lays the listing out for the print job and draws page after page until the range ends, a page
// draws nothing or the user cancels. In preview mode the screen is laid out again afterwards,
// because the job's layout replaced it.
void FPreview::Print() {
  const int kept = page_;
  cancel_ = false;
  int16_t from = -1, to = -1;
  if (print::PrinterDialog(1, -1, from, to) == 1) {
    print::GraphicJob job(print::CurrentPrinter(), QStringLiteral("Tabulato"));
    print::DrawTarget& target = job.target();
    target.setFont(font_);
    if (tab_.Layout(target)) {
      // Cancelling calls ExitForm, so it ends the print and closes the preview as well.
      FPvwStop stop(this, [this] { ExitForm(); });
      stop.show();
      // Both limits must be above zero to make a range. From 2 to 4 prints pages 2, 3 and 4;
      // otherwise printing starts at 1 and the first page that draws nothing ends it.
      const bool range = from > 0 && to > 0;
      const int last = range ? to : INT_MAX;
      // Set before events are handled in the loop, so that commands are dropped and closing the
      // preview is put off until the job is finished.
      busy_ = true;
      for (int p = range ? from : 1; p <= last && !cancel_; ++p) {
        QApplication::processEvents();
        if (cancel_) break;
        stop.setPage(p);
        // A page that draws nothing ends the job; a new sheet is only
        // started by the drawing that follows a break, never left blank.
        if (!tab_.DrawPage(target, target, p, [this] {
              if (duringDraw) duringDraw();
              QApplication::processEvents();
              return cancel_;
            }))
          break;
        job.newPage();
      }
      busy_ = false;
      // A cancelled job is aborted and never ended; a message appears only when ending fails with
      // an error text.
      if (cancel_) {
        job.abort();
      } else if (!job.end() && !job.error().isEmpty()) {
        ui::prompts().message({job.error(), QStringLiteral("Errore di stampa"), ui::Icon::Critical, ui::Buttons::Ok, 0},
                              this);
      }
    } else {
      job.abort();
    }
  }
  page_ = kept;
  // Skipped when the window is about to close.
  if (mode_ == 1 && !exit_) Redraw(true);
}

}  // namespace archive
