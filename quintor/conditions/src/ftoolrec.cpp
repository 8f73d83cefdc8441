/*
 * Provides the tool windows for the ordinary and the link recovery tables, one window for each. A
 * window edits the descriptions of the letters in table_ and lists the conditions that use the
 * chosen letter. ToolRec creates a window on first use and init ties it to its table; Reset loads
 * that table again for another system. The refresh, reset and save functions act on windows that
 * already exist, whereas RecoveryComboLines creates one if need be, because its table_ supplies
 * the lines for the editors' combos.
 */
#include "quintor/conditions/ftoolrec.h"

#include "quintor/conditions/dispatch.h"
#include "quintor/conditions/editor.h"
#include "quintor/elements.h"
#include "quintor/globals.h"
#include "shell/placement.h"
#include "shell/text.h"
#include "ui/pointer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace quintor::conditions {
namespace {

QWidget* mainWindow() { return Workspace().tree != nullptr ? Workspace().tree->window() : nullptr; }

// Holds the two windows. A QPointer becomes null when its window is deleted, so callers can test
// it before use.
QPointer<FToolRec>& window(bool link) {
  static QPointer<FToolRec> ordinary, linkWindow;
  return link ? linkWindow : ordinary;
}

}  // namespace

// Builds the controls; the window is of no use until init has told it which table it serves.
FToolRec::FToolRec(QWidget* owner) : QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FToolRec"));
  MakeOwnedWindow(this, owner);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  Picture1 = new QFrame(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setAutoFillBackground(true);
  QPalette grey = Picture1->palette();
  grey.setColor(QPalette::Window, QColor(192, 192, 192));
  Picture1->setPalette(grey);
  auto* top = new QHBoxLayout(Picture1);
  CrecT = new QComboBox(Picture1);
  CrecT->setObjectName(QStringLiteral("CrecT"));
  CrecT->setMinimumContentsLength(3);
  CrecText = new QComboBox(Picture1);
  CrecText->setObjectName(QStringLiteral("CrecText"));
  CrecText->setEditable(true);
  CrecText->addItem(QStringLiteral("Punteggio"));
  CrecText->setMinimumContentsLength(22);
  CrecText->lineEdit()->setMaxLength(int(kRecoveryDescription));
  top->addWidget(CrecT);
  top->addWidget(CrecText, 1);
  outer->addWidget(Picture1);

  SSPanel1 = new QFrame(this);
  SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
  auto* panel = new QVBoxLayout(SSPanel1);
  panel->setContentsMargins(0, 0, 0, 0);
  ListView1 = new QTreeWidget(SSPanel1);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Tipo"), QStringLiteral("Modificata")});
  ListView1->setRootIsDecorated(false);
  ListView1->header()->resizeSection(0, 160);
  panel->addWidget(ListView1);
  outer->addWidget(SSPanel1, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  Ncond = new QLabel(StatusBar1);
  Ncond->setObjectName(QStringLiteral("Ncond"));
  StatusBar1->addWidget(Ncond, 1);
  outer->addWidget(StatusBar1);
  resize(420, 300);

  // activated is sent for choices made by the user and not for setCurrentIndex, so the two combos
  // can set each other without going round in circles.
  connect(CrecT, &QComboBox::activated, this, &FToolRec::letterChosen);
  connect(CrecText, &QComboBox::activated, this, [this](int index) { CrecT->setCurrentIndex(index); });
  // Focus changes and keys may arrive at the combo or at its inner line edit, so both are watched.
  CrecText->installEventFilter(this);
  CrecText->lineEdit()->installEventFilter(this);
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { openItem(item); });
  connect(ListView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { openItem(item); });
}

// The variant and the item name must be set before Reset, which loads the table by them.
void FToolRec::init(bool asLink) {
  RecuperoNormale = !asLink;
  caption_ = asLink ? QStringLiteral("Tool recuperi (link)") : QStringLiteral("Tool recuperi");
  item_ = QLatin1String(asLink ? kItemTabRecuperiLink : kItemTabellaRecuperi);
  setProperty("Tag", QString::number(base()));
  setWindowTitle(caption_);
  Reset(CurrentSystem().sisHandle);
}

void FToolRec::Reset(uint32_t handle) {
  RecoveryTable table = DefaultRecuperiTable(RecuperoNormale);
  // The system's table is taken over if it can be read. Without a system, or after a failed read,
  // a fresh default is used instead of the local copy the read has worked on.
  if (handle != 0 && ReadRecuperiTable(handle, table, item_)) table_ = table;
  else table_ = DefaultRecuperiTable(RecuperoNormale);
  IconFill(CrecT, CrecText);
  ListView1->clear();
  ListView1->setEnabled(false);
  Ncond->clear();
}

// Fills both combos in the same order and skips entries without a letter, so one index fits letter
// and description alike. Without a combo for the texts, the letters alone are filled.
void FToolRec::IconFill(QComboBox* letters, QComboBox* texts) const {
  letters->clear();
  if (texts != nullptr) texts->clear();
  for (const RecoveryEntry& e : table_) {
    if (e.letter.isEmpty()) continue;
    letters->addItem(e.letter);
    if (texts != nullptr) texts->addItem(e.description);
  }
  letters->setCurrentIndex(letters->count() > 0 ? 0 : -1);
  if (texts != nullptr) texts->setCurrentIndex(texts->count() > 0 ? 0 : -1);
  // For the window's own combo, remembers which table entry each row came from. If entries 0, 1
  // and 3 have letters and 2 has none, the map is 0, 1, 3 and row 2 leads to entry 3.
  if (letters == CrecT) {
    entryOfIndex_.clear();
    for (int k = 0; k < kRecoveryEntries; ++k)
      if (!table_[size_t(k)].letter.isEmpty()) entryOfIndex_.push_back(k);
  }
}

// Stores the typed description under the letter that CrecT shows, so it must run before that index
// changes. Without a valid row it does nothing.
void FToolRec::saveRecModif(uint32_t handle) {
  const int index = CrecT->currentIndex();
  if (index < 0 || index >= int(entryOfIndex_.size())) return;
  const QString text = CrecText->currentText();
  if (index < CrecText->count()) CrecText->setItemText(index, text);
  RecoveryEntry& entry = table_[size_t(entryOfIndex_[size_t(index)])];
  // Trailing blanks do not count as a change, which spares a write of the table each time the
  // field is merely left.
  if (shell::RTrimBlanks(text) != shell::RTrimBlanks(entry.description)) {
    entry.description = text.left(int(kRecoveryDescription));
    WriteRecuperiTable(handle, table_, item_);
  }
  // Keeps the description combo on the same row as CrecT after the text was edited.
  CrecText->setCurrentIndex(index);
}

// Brings description and list into line with the letter and puts the focus in the description.
// Leaving that field later triggers the save.
void FToolRec::letterChosen(int index) {
  CrecText->setCurrentIndex(index);
  fillList(CurrentSystem().sisHandle);
  CrecText->setFocus();
}

// Lists the conditions that use the current letter. For an empty letter or "*" the list stays
// empty and disabled.
void FToolRec::fillList(uint32_t handle) {
  ListView1->clear();
  Ncond->clear();
  const QString letter = CrecT->currentText();
  if (letter.isEmpty() || letter == QLatin1String("*")) {
    ListView1->setEnabled(false);
    return;
  }
  ui::Hourglass busy;
  ListView1->setEnabled(true);
  const std::vector<RecCondition> found = ListRecConditions(handle, base(), letter);
  for (const RecCondition& c : found)
    SetElementListItem(ListView1, c.path, false, MakeInfoItem(c.slot, c.name), c.state, c.modified);
  Ncond->setText(QStringLiteral("N. Condizioni: ") + shell::NumberText(qint64(found.size())));
}

void FToolRec::openItem(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  // An element deleted since the list was made is not opened; the list
  // is made again instead.
  InfoItemRec info;
  if (!ReadInfoItem(CurrentSystem().sisHandle, ItemKey(item), info)) {
    // This deletes the item along with the other rows, so it must not be used after the call.
    fillList(CurrentSystem().sisHandle);
    return;
  }
  OpenElementEditor(ItemKey(item), item->text(0), ItemSlot(item), nullptr, nullptr);
}

void FToolRec::ShowUp() {
  if (!isVisible()) {
    const QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const QRect g = s != nullptr ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    int left = lastLeft_, top = lastTop_;
    // The last position is used again unless it is unset or would push the window past the right
    // edge. On a screen 1920 wide, a window of 420 may start at 1500 at most; otherwise it goes to
    // 1920 / 40 = 48.
    if (left <= 0 || left > g.width() - width()) left = g.width() / 40;
    // The link window starts one window height lower so that the two do not cover each other. With
    // a screen height of 1080 and a window of 300 they start at 270 and 570.
    if (top <= 0) top = g.height() / 4 + (caption_.contains(QLatin1String("link")) ? height() : 0);
    if (top > g.height() - height()) top = g.height() / 4;
    move(g.x() + left, g.y() + top);
    ShowOwned(this);
  }
  setWindowTitle(caption_);
  raise();
  activateWindow();
}

void FToolRec::closeEvent(QCloseEvent* e) {
  // A close only hides the window; it goes with its owner at the
  // program's end.
  e->ignore();
  // The position is kept for the next ShowUp.
  lastLeft_ = x();
  lastTop_ = y();
  hide();
  // The focus goes to the current editor if that is enabled, otherwise to the main window on the
  // same condition.
  QWidget* editor = shell::editorPlacement().currentEditor;
  if (editor != nullptr && editor->isEnabled())
    editor->activateWindow();
  else if (QWidget* m = mainWindow(); m != nullptr && m->isEnabled())
    m->activateWindow();
}

bool FToolRec::eventFilter(QObject* watched, QEvent* event) {
  if (watched == CrecText || watched == CrecText->lineEdit()) {
    if (event->type() == QEvent::FocusOut) saveRecModif(CurrentSystem().sisHandle);
    if (event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      const int index = CrecT->currentIndex();
      if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
        // Saved before the index moves, or the text would end up under the neighbouring letter.
        saveRecModif(CurrentSystem().sisHandle);
        const int target = k->key() == Qt::Key_Down ? index + 1 : index - 1;
        if (target >= 0 && target < CrecT->count() && target <= kRecoveryEntries - 1) {
          CrecT->setCurrentIndex(target);
          CrecText->setCurrentIndex(target);
          fillList(CurrentSystem().sisHandle);
        }
        // The key is consumed even at either end of the table, so the combo does not also step by
        // itself.
        return true;
      }
      if (k->key() == Qt::Key_F5) {
        forwardF5();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FToolRec::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F5) {
    forwardF5();
    return;
  }
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && ListView1->hasFocus()) {
    openItem(ListView1->currentItem());
    return;
  }
  QWidget::keyPressEvent(e);
}

// Passes F5 on from the tool window to the window it is meant for. An element editor is brought to
// the front and calculates directly; for another target, or none, SendF5 takes over.
void FToolRec::forwardF5() {
  QWidget* target = shell::F5Target(mainWindow(), true);
  auto* editor = qobject_cast<ElementEditor*>(target);
  if (editor == nullptr) {
    shell::SendF5(target);
    return;
  }
  editor->activateWindow();
  editor->setFocus();
  editor->CalcFromEditor();
}

// Returns the window for the table and creates it on first demand. init runs once, right after
// creation, and loads the table of the system current at that moment.
FToolRec* ToolRec(bool link) {
  QPointer<FToolRec>& w = window(link);
  if (w == nullptr) {
    w = new FToolRec(mainWindow());
    w->init(link);
  }
  return w;
}

void CreateToolRecs() {
  ToolRec(false);
  ToolRec(true);
}

void ShowToolRecWindow(bool link) { ToolRec(link)->ShowUp(); }

// Looks the window up without creating it, and leaves a hidden one or one without a chosen letter
// alone.
void RefreshToolRecList(uint32_t handle) {
  FToolRec* w = window(false);
  if (w != nullptr && w->isVisible() && w->CrecT->currentIndex() >= 0) w->fillList(handle);
}

void RefreshToolRecLinkList(uint32_t handle) {
  FToolRec* w = window(true);
  if (w != nullptr && w->isVisible() && w->CrecT->currentIndex() >= 0) w->fillList(handle);
}

void RefreshToolRecListsOfKinds(uint32_t handle, const std::vector<int>& kindSlots) {
  bool ordinary = false, link = false;
  // The slots are examined before anything is refreshed, so each list is rebuilt at most once,
  // however many slots are given.
  for (int slot : kindSlots) GetRecTablesOfKind(slot, ordinary, link);
  if (ordinary) RefreshToolRecList(handle);
  if (link) RefreshToolRecLinkList(handle);
}

void ResetToolRecs(uint32_t handle) {
  for (bool link : {false, true})
    if (FToolRec* w = window(link)) w->Reset(handle);
}

// Saves a description still being typed, which would otherwise wait for the field to lose the
// focus or for an arrow key.
void SaveToolRecEdits(uint32_t handle) {
  for (bool link : {false, true})
    if (FToolRec* w = window(link)) w->saveRecModif(handle);
}

// Gives one line for each entry that has a letter: letter A with description Primo becomes "A -
// Primo".
QStringList RecoveryComboLines(bool link) {
  QStringList lines;
  for (const RecoveryEntry& e : ToolRec(link)->table())
    if (!e.letter.isEmpty()) lines << e.letter + QStringLiteral(" - ") + e.description;
  return lines;
}

}  // namespace quintor::conditions
