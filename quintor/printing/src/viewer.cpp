/*
 * Shows the conditions of the open system as a horizontal strip of boxes, where the scroll bar's
 * value is the number of the first box drawn. Loading fetches the list from the source, walks it
 * once to note where each box starts, the first box of each kind and the entries of the find
 * dialog, then paints the visible part into a pixmap. Painting leaves behind the right edges of
 * the boxes, and a double click is resolved against these. The menu and the find dialog move the
 * strip by setting the scroll bar, whose signal redraws it. Size, position, font size and check
 * marks outlive the window in one static state.
 */
#include "printing/viewer.h"

#include "printing/condbox.h"
#include "qcrecords/kinds.h"
#include "print/target.h"
#include "quintor/elements.h"
#include "quintor/entries.h"
#include "quintor/globals.h"
#include "quintor/sistema.h"
#include "shell/placement.h"
#include "shell/settings.h"
#include "ui/pointer.h"
#include "ui/prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quintor::printing {

namespace {
namespace rec = quintcore::records;
// The viewer's own order of the condition kinds.
constexpr std::array<int16_t, kViewerKinds> kViewerKindCodes = {
    rec::kKindSomme,       rec::kKindXLink,           rec::kKindSequele,
    rec::kKindRecuperi,    rec::kKindTra,             rec::kKindLink,
    rec::kKindCadenza,     rec::kKindSimmetrie,       rec::kKindInterruzioni,
    rec::kKindConsecutivi, rec::kKindDistanze,        rec::kKindPresenzaDistanze,
    rec::kKindPari,        rec::kKindResti,           rec::kKindGruppiCondizionati,
    rec::kKindGrupCondMultipli, rec::kKindPuntoAttrazione, rec::kKindPosizioni};
// Compilation stops when a condition kind is missing above or listed twice. The name lookup below
// dereferences its result without a test and relies on the codes being in the table.
static_assert(rec::CoversEachKindOnce(kViewerKindCodes, [](int16_t code) { return code; },
                                      [](const rec::ElementKindRow& k) { return k.role == rec::KindRole::kCondition; }));
}  // namespace

// Same order as the codes, so one index serves the names and firstBox_, and, shifted by one, the
// menu entries.
const std::array<const char*, kViewerKinds> kViewerKindNames = [] {
  std::array<const char*, kViewerKinds> names{};
  for (size_t k = 0; k < names.size(); ++k) names[k] = rec::FindKindByCode(kViewerKindCodes[k])->name;
  return names;
}();

namespace {

const QColor kStripBack(255, 255, 192);
// Lower limit of the window height; at 15 twips a pixel it becomes 134 pixels, rounded up.
constexpr double kMinHeightTwips = 2000;
// Margin left of the first box; the same amount is kept free at the right when deciding whether
// another box may start.
constexpr double kStripStart = 50;
constexpr double kBoxGap = 75;
constexpr int kDesignedWidth = 640;

// What the viewer keeps of itself while the program runs.
struct ViewerState {
  // False until a viewer that was shown has saved itself; ShowUp chooses between the designed and
  // the saved layout by it.
  bool remembered = false;
  QPoint position;
  QSize size;
  double fontSize = 7;
  // Strip height in pixels at font size 7, taken at the first showing. Later resizes scale the
  // font against it, so it must not follow the current height.
  int firstStripHeight = 0;
  bool showDisabled = false;
  bool showStats = false;
};
// Built at the first call and shared by successive viewers, since each window is destroyed when it
// closes.
ViewerState& State() {
  static ViewerState state;
  return state;
}

// The list gives the kind as text, so it is matched by name; -1 means the name is unknown.
int KindIndex(const QString& kind) {
  for (int k = 0; k < kViewerKinds; ++k)
    if (kind == QString::fromUtf8(kViewerKindNames[size_t(k)])) return k;
  return -1;
}

print::FontDesc StripFont(double size) { return {QStringLiteral("Arial"), size, false, false}; }

}  // namespace

// A viewer still open writes its own state back when it closes.
void ResetViewerState() { State() = ViewerState{}; }

// ---- Find dialog ----

ViewerFindForm::ViewerFindForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ViewerFindForm"));
  setWindowTitle(QStringLiteral("Trova..."));
  nameText_ = new QLineEdit(this);
  nameText_->setObjectName(QStringLiteral("NameText"));
  condNames_ = new QListWidget(this);
  condNames_->setObjectName(QStringLiteral("CondNames"));
  // Sorting makes row numbers differ from box numbers, which is why each item carries its box as
  // data.
  condNames_->setSortingEnabled(true);
  auto* ok = new QPushButton(QStringLiteral("Ok"), this);
  ok->setObjectName(QStringLiteral("OkCommand"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Annulla"), this);
  cancel->setObjectName(QStringLiteral("CancelCommand"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(nameText_);
  layout->addWidget(condNames_);
  layout->addLayout(buttons);
  resize(320, 360);

  // textEdited comes from typing alone, so the setText of a clicked item does not start a new
  // search.
  connect(nameText_, &QLineEdit::textEdited, this, &ViewerFindForm::findPrefix);
  connect(condNames_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { nameText_->setText(item->text()); });
  connect(condNames_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The form is kept between searches; without this a cancelled search would still report the item
  // selected before.
  connect(this, &QDialog::rejected, this, [this] { condNames_->setCurrentItem(nullptr); });
}

void ViewerFindForm::clearEntries() { condNames_->clear(); }

void ViewerFindForm::addEntry(const QString& caption, int box) {
  auto* item = new QListWidgetItem(caption);
  item->setData(Qt::UserRole, box);
  condNames_->addItem(item);
}

// Gives -1 unless the current item is also selected, because a list can have a current item
// without a selection.
int ViewerFindForm::chosenBox() const {
  const QListWidgetItem* item = condNames_->currentItem();
  return item != nullptr && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

// Selects the first item, in sorted order, that starts with the text, ignoring case: "so" finds
// "Somme4". Empty text matches the first item, and text without a match leaves the selection as it
// was.
void ViewerFindForm::findPrefix(const QString& text) {
  const QString wanted = text.toUpper();
  for (int i = 0; i < condNames_->count(); ++i) {
    QListWidgetItem* item = condNames_->item(i);
    if (item->text().left(wanted.size()).toUpper() == wanted) {
      condNames_->setCurrentItem(item);
      return;
    }
  }
}

void ViewerFindForm::closeEvent(QCloseEvent* event) {
  // From the title bar: hidden like "Annulla", so nothing is chosen.
  event->ignore();
  reject();
}

// ---- Strip ----

ViewerStrip::ViewerStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Content"));
  // Qt then skips erasing the background, so paintEvent has to cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ViewerStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Covers what the picture leaves free, for example after an empty viewer was enlarged without a
  // redraw.
  p.fillRect(rect(), kStripBack);
  p.drawPixmap(0, 0, picture_);
}

void ViewerStrip::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit leftReleased(event->position().toPoint());
  if (event->button() == Qt::RightButton) emit rightReleased(event->position().toPoint());
}

void ViewerStrip::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

// ---- Viewer ----

Viewer::Viewer(QWidget* owner) : QWidget(owner, Qt::Tool) {
  setObjectName(QStringLiteral("Viewer"));
  setWindowTitle(QStringLiteral("Lista Condizioni"));
  setAttribute(Qt::WA_DeleteOnClose);
  if (owner != nullptr) setWindowIcon(owner->windowIcon());
  // -1 marks the viewer as open, and RefreshViewer does nothing under another value. Closing by
  // the user sets 0.
  AppSettings().viewerMode = -1;
  content_ = new ViewerStrip(this);
  hScroll_ = new QScrollBar(Qt::Horizontal, this);
  hScroll_->setObjectName(QStringLiteral("HScroll"));
  hScroll_->setRange(0, 0);
  // The scroll value counts boxes, so a step moves the strip by one whole box.
  hScroll_->setSingleStep(1);
  hScroll_->setPageStep(1);
  // The children get key presses when they have the focus; the filter lets F3 and F5 work there
  // too.
  content_->installEventFilter(this);
  hScroll_->installEventFilter(this);
  buildMenu();

  connect(hScroll_, &QScrollBar::valueChanged, this, [this](int value) { drawViewerStrip(value); });
  // Qt sends the first release before the double click, so the position is already stored when
  // doubleClicked arrives.
  connect(content_, &ViewerStrip::leftReleased, this, [this](QPoint at) { lastLeft_ = at; });
  connect(content_, &ViewerStrip::rightReleased, this, [this](QPoint at) {
    lastLeft_.reset();
    menu_->popup(content_->mapToGlobal(at));
  });
  connect(content_, &ViewerStrip::doubleClicked, this, [this] {
    if (!lastLeft_) return;
    // hitTest counts from the first box drawn. With the scroll bar at 10, the third visible box
    // gives 2 and opens box 12.
    const int box = hitTest(lastLeft_->x() * twipsPerPixel());
    if (box >= 0) openBox(box + hScroll_->value());
  });
}

// Destruction by the owner does not pass through closeEvent, so the state is saved here as well.
Viewer::~Viewer() {
  rememberState();
  condLists().deleteCondList(list_);
}

void Viewer::buildMenu() {
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("ViewerMenu"));
  QMenu* kinds = menu_->addMenu(QStringLiteral("Tipo Condizione"));
  kinds->setObjectName(QStringLiteral("ViewerMenuCondType"));
  // Entry 0 is a hidden, disabled placeholder, which puts kind k at entry k + 1.
  for (int k = 0; k <= kViewerKinds; ++k) {
    const QString name = k == 0 ? QString() : QString::fromUtf8(kViewerKindNames[size_t(k - 1)]);
    QAction* item = kinds->addAction(name);
    item->setObjectName(QStringLiteral("ViewerMenuCondTypes"));
    item->setProperty("index", k);
    item->setVisible(k != 0);
    item->setEnabled(false);
    // firstBox_ is read when the entry is chosen, so a reload needs no new connection. Entry 0
    // must stay disabled, as k - 1 would fall outside the array.
    connect(item, &QAction::triggered, this, [this, k] { scrollViewerTo(firstBox_[size_t(k - 1)]); });
    kindItems_[size_t(k)] = item;
  }
  findItem_ = menu_->addAction(QStringLiteral("Trova..."), this, &Viewer::findByName);
  findItem_->setObjectName(QStringLiteral("ViewerMenuFindByName"));
  menu_->addSeparator();
  showDisabled_ = menu_->addAction(QStringLiteral("Mostra Condizioni Disabilitate"));
  showDisabled_->setObjectName(QStringLiteral("ViewerMenuShowDisabled"));
  showStats_ = menu_->addAction(QStringLiteral("Mostra Condizioni Statistiche"));
  showStats_->setObjectName(QStringLiteral("ViewerMenuShowStats"));
  for (QAction* check : {showDisabled_, showStats_}) {
    check->setCheckable(true);
    // triggered does not fire on setChecked, so restoring the check marks in ShowUp causes no
    // reload.
    connect(check, &QAction::triggered, this, &Viewer::RefreshViewer);
  }
  menu_->addSeparator();
  update_ = menu_->addAction(QStringLiteral("Aggiorna"), this, &Viewer::RefreshViewer);
  update_->setObjectName(QStringLiteral("ViewerMenuUpdate"));
  firstBox_.fill(-1);
}

bool Viewer::systemOpen() const { return CurrentSystem().sisHandle != 0; }

// Uses the resolution of the picture once there is one, because edges_ was computed on it. 1440
// twips at 96 dpi make 15 a pixel.
double Viewer::twipsPerPixel() const {
  const int dpi = content_->picture().isNull() ? content_->logicalDpiX() : content_->picture().logicalDpiX();
  return print::kTwips / std::max(1, dpi);
}

// Sets up font, check marks and size only while hidden; the list is reloaded and the window
// brought forward in either case.
void Viewer::ShowUp() {
  if (!isVisible()) {
    ViewerState& s = State();
    if (!s.remembered) {
      fontSize_ = 7;
      showDisabled_->setChecked(false);
      showStats_->setChecked(false);
      resize(kDesignedWidth, height());
      // Needs fontSize_ and the width set before it. The height it gives the strip then becomes
      // the reference for scaling.
      fitStripHeight();
      s.firstStripHeight = content_->height();
    } else {
      fontSize_ = s.fontSize;
      showDisabled_->setChecked(s.showDisabled);
      showStats_->setChecked(s.showStats);
      resize(s.size);
      // A hidden widget gets its resize event only when it is shown, so the children are placed
      // directly.
      layoutControls();
      move(s.position);
    }
    firstStripHeight_ = s.firstStripHeight;
    // Set before show(), so that the resize event delivered then sees no change of height and
    // leaves the font alone.
    lastSize_ = size();
    shown_ = true;
    show();
  }
  loadViewerList();
  enableViewerMenus();
  raise();
  activateWindow();
}

// Loading puts the scroll bar back to 0, so its value is saved first. If the new list is too short
// for it, say 40 with 30 boxes left, the strip stays at the first box.
void Viewer::RefreshViewer() {
  if (AppSettings().viewerMode != -1) return;
  ui::Hourglass hourglass;
  const int remembered = hScroll_->value();
  loadViewerList();
  enableViewerMenus();
  scrollViewerTo(remembered);
}

void Viewer::UpdateViewerCaption() {
  if (AppSettings().viewerMode == 0) return;
  const QTreeWidgetItem* node = CurrentSystem().sisNode;
  const QString name = node != nullptr ? node->text(0) : QStringLiteral("Lista Condizioni");
  setWindowTitle(name + QStringLiteral(" [") + QString::number(boxCount_) + QStringLiteral(" Condizioni]"));
}

// The flag makes closeEvent leave viewerMode and the stored setting alone, unlike a close by the
// user.
void Viewer::closeByProgram() {
  programClose_ = true;
  close();
}

void Viewer::loadViewerList() {
  // Bit 1 asks for disabled conditions and bit 2 for statistical ones. These reach 3 at most, so
  // adding 256 below sets a separate bit: all three together give 259.
  uint32_t flags = (showDisabled_->isChecked() ? 1u : 0u) | (showStats_->isChecked() ? 2u : 0u);
  CondListSource& source = condLists();
  // The old list is released before its handle is overwritten, and list_ stays empty if no system
  // is open or the new list fails.
  source.deleteCondList(list_);
  list_ = {};
  if (systemOpen()) {
    if (ReadSistemaFlags(CurrentSystem().sisHandle, CurrentSystem().sisPath).statistics != 0) flags += 256;
    if (source.getCondList(CurrentSystem().sisHandle, list_, flags) == 0) list_ = {};
  }
  boxCount_ = scanViewerList();
  UpdateViewerCaption();
  {
    // Setting range and value could emit valueChanged and draw too early. The explicit draw below
    // is needed anyway, since a value that stays 0 emits nothing.
    const QSignalBlocker block(hScroll_);
    // The last box can be scrolled to the left edge: 12 boxes give 0 to 11. An empty list gives 0
    // to 0.
    hScroll_->setRange(0, std::max(0, boxCount_ - 1));
    hScroll_->setValue(0);
  }
  drawViewerStrip(0);
}

// Rebuilds starts, first boxes and find entries in one pass, so the three agree on box numbers.
// Returns the number of boxes.
int Viewer::scanViewerList() {
  if (findForm_) findForm_->clearEntries();
  boxStarts_.clear();
  firstBox_.fill(-1);
  CondListSource& source = condLists();
  if (list_.list == 0) return 0;
  CondIndexRec index{0, 0};
  int n = 0;
  while (source.getCondAt(list_, index) != 0) {
    // Stored before getNextIndex moves the index on; drawing and opening later start from this
    // copy.
    boxStarts_.push_back(index);
    CondBoxInfoRec info{};
    source.getCondBoxInfo(list_, info);
    if (!findForm_) findForm_ = new ViewerFindForm(this);
    findForm_->addEntry(BoxText(info.caption), n);
    const QString kind = BoxText(info.kindName);
    const int k = KindIndex(kind);
    // An unknown kind is reported but still counted, so the numbers of the boxes after it stay
    // right.
    if (k < 0)
      ui::prompts().message({QStringLiteral("Tipo di Condizione errato: ") + kind, QString(), ui::Icon::None},
                            this);
    else if (firstBox_[size_t(k)] < 0)
      firstBox_[size_t(k)] = n;
    source.getNextIndex(list_, index);
    ++n;
  }
  return n;
}

// Paints from box first until the next box would start beyond the right limit; a box that starts
// before it may be cut off. An out-of-range first leaves an empty strip.
void Viewer::drawViewerStrip(int first) {
  QPixmap& picture = content_->picture();
  // A new pixmap is made when the size differs, at least 1 by 1 because a null pixmap cannot be
  // painted on.
  if (picture.size() != content_->size()) picture = QPixmap(content_->size().expandedTo(QSize(1, 1)));
  picture.fill(kStripBack);
  edges_.clear();
  if (first >= 0 && first < int(boxStarts_.size())) {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    print::PainterTarget target(picture, print::kTwips, &painter);
    target.setFont(StripFont(fontSize_));
    target.setBackColor(kStripBack);
    CondListSource& source = condLists();
    CondIndexRec index = boxStarts_[size_t(first)];
    const double limit = target.pageWidth() - kStripStart;
    // x is the left side of the next box, clearLeft how far a label clears to the left of x, and
    // th the label height, under which the boxes hang.
    double x = kStripStart, clearLeft = kStripStart, th = 0;
    QString prevKind;
    while (source.getCondAt(list_, index) != 0) {
      CondBoxInfoRec info{};
      source.getCondBoxInfo(list_, info);
      const BoxSize size = MeasureCondBox(target, source, list_, info);
      const QString kind = BoxText(info.kindName);
      // The label appears where the kind changes, so the first box drawn gets one even in the
      // middle of its kind.
      if (kind != prevKind) {
        th = target.textHeight(kind);
        if (x > limit) break;
        DrawStripLabel(target, kind, clearLeft, x, 0, 1000, th, true);
        // The first label clears the margin; later ones clear the gap back to the previous box.
        clearLeft = kBoxGap;
        prevKind = kind;
      }
      if (x > limit) break;
      DrawCondBox(target, source, list_, info, x, th, size, {true, true});
      x += size.width + kBoxGap;
      // The edge includes the gap, which thus belongs to the box on its left: a box 1000 wide at
      // 50 has its edge at 1125.
      edges_.push_back(x);
      source.getNextIndex(list_, index);
    }
  }
  content_->update();
}

// Finds the drawn box under x. With edges 1125 and 2000, x = 1500 gives 1. A point exactly on an
// edge or past the last one gives -1.
int Viewer::hitTest(double xTwips) const {
  double previous = 0;
  for (size_t i = 0; i < edges_.size(); ++i) {
    if (previous < xTwips && xTwips < edges_[i]) return int(i);
    previous = edges_[i];
  }
  return -1;
}

// Reads firstBox_, so it has to run after the list was loaded.
void Viewer::enableViewerMenus() {
  const bool open = systemOpen();
  bool any = false;
  for (int k = 1; k <= kViewerKinds; ++k) {
    const bool has = firstBox_[size_t(k - 1)] >= 0;
    any = any || has;
    kindItems_[size_t(k)]->setEnabled(has && open);
  }
  findItem_->setEnabled(any && open);
  update_->setEnabled(open);
}

// Also rejects the -1 of a kind without boxes. The redraw comes from the scroll bar's signal, so
// an unchanged value draws nothing.
void Viewer::scrollViewerTo(int box) {
  if (box < hScroll_->minimum() || box > hScroll_->maximum()) return;
  hScroll_->setValue(box);
}

void Viewer::findByName() {
  if (!findForm_) findForm_ = new ViewerFindForm(this);
  ui::prompts().execDialog(*findForm_);
  const int box = findForm_->chosenBox();
  if (box >= 0) scrollViewerTo(box);
}

void Viewer::openBox(int box) {
  if (box < 0 || box >= boxCount_) return;
  CondIndexRec index = boxStarts_[size_t(box)];
  CondListSource& source = condLists();
  if (source.getCondAt(list_, index) == 0) return;
  CondBoxInfoRec info{};
  source.getCondBoxInfo(list_, info);
  // The path is kind name, backslash, number, dot and kind code: "Somme", 4 and code 7 give
  // Somme\4.7.
  const QString path = BoxText(info.kindName) + QLatin1Char('\\') + QString::number(info.number) +
                       QLatin1Char('.') + QString::number(info.kindCode);
  InfoItemRec item;
  QString name;
  // If the item cannot be read, the editor is still opened, with an empty name.
  if (ReadInfoItem(CurrentSystem().sisHandle, path, item)) name = InfoName(item);
  ShowElementEditor(path, name, int(info.kindCode), nullptr, nullptr);
}

void Viewer::fitStripHeight() {
  QPixmap probe(1, 1);
  print::PainterTarget target(probe, print::kTwips);
  target.setFont(StripFont(fontSize_));
  // One label line and the 13 lines of an ordinary box, plus a gap. With lines of 160 twips that
  // is 2315 twips, or 154 pixels at 15 twips each.
  const double stripTwips = 14 * target.textHeight(QStringLiteral("l")) + kBoxGap;
  const int strip = int(std::lround(stripTwips / twipsPerPixel()));
  resize(width(), strip + hScroll_->sizeHint().height());
  layoutControls();
}

void Viewer::layoutControls() {
  const int bar = hScroll_->sizeHint().height();
  content_->setGeometry(0, 0, width(), std::max(0, height() - bar));
  hScroll_->setGeometry(0, std::max(0, height() - bar), width(), bar);
}

void Viewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The resize calls below can re-enter this handler; the inner call just places the children,
  // which prevents endless recursion.
  if (resizing_) {
    layoutControls();
    return;
  }
  resizing_ = true;
  const int minHeight = int(std::ceil(kMinHeightTwips / twipsPerPixel()));
  // A window made too low is put back to the minimum and keeps its font size and lastSize_.
  if (height() < minHeight) {
    resize(width(), minHeight);
    layoutControls();
    resizing_ = false;
    return;
  }
  layoutControls();
  const QSize before = lastSize_;
  lastSize_ = size();
  if (boxCount_ == 0 && list_.prognosis == 0) {
    resizing_ = false;
    return;
  }
  // A wider window has room for more boxes and is redrawn; a narrower one just shows less of the
  // same picture.
  if (height() == before.height()) {
    if (width() > before.width()) drawViewerStrip(hScroll_->value());
  } else if (firstStripHeight_ > 0) {
    // Font size follows the strip height: with a reference of 150 pixels, 300 give 14, and 50
    // would give 2.3 but are held at 3.
    fontSize_ = std::max(3.0, 7.0 * content_->height() / firstStripHeight_);
    fitStripHeight();
    // fitStripHeight has adjusted the height to the new font, and the next event must be compared
    // with that final size.
    lastSize_ = size();
    drawViewerStrip(hScroll_->value());
  }
  resizing_ = false;
}

// The filter is installed on the children, so keys sent to the window itself are passed through it
// by hand.
void Viewer::keyPressEvent(QKeyEvent* event) {
  if (!eventFilter(this, event)) QWidget::keyPressEvent(event);
}

bool Viewer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_F5) {
    // F5 goes to the current editor or else to the owner, if that is enabled. It is activated
    // first and the key is sent to its focused child; without a target the key is swallowed.
    QWidget* target = shell::editorPlacement().currentEditor;
    if (target == nullptr && parentWidget() != nullptr && parentWidget()->isEnabled()) target = parentWidget();
    if (target != nullptr) {
      target->activateWindow();
      target->setFocus();
      // sendEvent delivers at once and does not take ownership, so the event can live on the
      // stack.
      QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
      QApplication::sendEvent(target->focusWidget() != nullptr ? target->focusWidget() : target, &f5);
    }
    return true;
  }
  if (key->key() == Qt::Key_F3) {
    ToggleViewer();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void Viewer::closeEvent(QCloseEvent* event) {
  if (!programClose_) {
    AppSettings().viewerMode = 0;
    shell::WriteRegValue(0, QStringLiteral("Viewer Mode"));
  }
  rememberState();
  QWidget::closeEvent(event);
}

void Viewer::rememberState() {
  // A viewer that was not shown would overwrite the saved layout with values nobody chose.
  if (!shown_) return;
  ViewerState& s = State();
  s.remembered = true;
  s.position = pos();
  s.size = size();
  s.fontSize = fontSize_;
  s.showDisabled = showDisabled_->isChecked();
  s.showStats = showStats_->isChecked();
}

}  // namespace quintor::printing
