/*
 * Runs the list windows of the main window: their menus, views, mouse and key handling, and their
 * layouts. A table shared by the free functions holds the host, the windows in opening order and
 * the current one; SetListHost must fill in the host before a window can open.
 * SetCurrentListWindow points the workspace focus and the host's menus at a window, and element
 * commands then work on that. SetListWindowKind makes a window current and has ShowListKind fill
 * it. Layouts are taken from the open windows, stored in the system's file or kept in memory by
 * path, and put back by ApplyListLayout.
 */
#include "quintor/flistview.h"

#include "quintor/bindings.h"
#include "quintor/commands.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/entries.h"
#include "quintor/fmainmdi.h"
#include "quintor/globals.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"
#include "quintor/tools.h"
#include "quintor/clipbuffer.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/text.h"
#include "ui/scaling.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QMimeData>
#include <QListView>
#include <QMouseEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quintor {
namespace {

// The QPointers turn null when Qt destroys a host or window by way of its parent, so the table
// does not hold dangling pointers.
struct ListTable {
  QPointer<FMainMDI> host;
  std::vector<QPointer<FListView>> windows;  // in opening order
  QPointer<FListView> current;
};

ListTable& T() {
  static ListTable t;
  return t;
}

// addSubWindow makes the frame the parent of the list window; a window outside the area has no
// frame and gives nullptr.
QMdiSubWindow* frameOf(const FListView* w) { return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr; }

// The icon views place dropped items where the user lets them go.
class IconListView : public QListView {
 public:
  using QListView::QListView;
  using QListView::setPositionForIndex;
};

// What the entries of the Modifica menu and of the context menu may do for
// the elements in hand: the kind is the selected item's when a list has the
// focus, the list window's when the tree has it.

struct EditStates {
  bool focus = false;
  bool paste = false;
  bool enable = false;
  bool disable = false;
  bool statistico = false;
  bool selectAll = false;
};

EditStates editStates() {
  EditStates e;
  QWidget* focus = Workspace().focusControl;
  e.focus = focus != nullptr;
  e.paste = shell::ClipboardHasElements();
  int code = 0;
  if (focus != nullptr && focus == Workspace().tree) {
    const FListView* w = CurrentListWindow();
    // With the tree in focus, a tag of 0 (no kind yet) or -1 (all kinds) gives code 0. The
    // function then returns early, with the flags that depend on a kind still off.
    const int slot = w != nullptr ? w->tag().toInt() : 0;
    code = slot > 0 ? KindCodeOf(slot) : 0;
  } else if (auto* list = qobject_cast<QTreeWidget*>(focus)) {
    code = KindCodeOf(ItemSlot(SelectedListItem(list)));
  }
  if (code == 0) return e;
  e.enable = code != shell::kKindQuote;
  // For kKindPronostici enable is on while disable, statistico and selectAll are off; for
  // kKindQuote enable is off and the other three are on.
  e.disable = e.selectAll = code != shell::kKindPronostici && code != shell::kKindFileColonnari;
  // Multiple groups have no statistical state.
  e.statistico = e.disable && code != quintcore::records::kKindGrupCondMultipli;
  return e;
}

}  // namespace

// Finds the entry by the object name AddMenuItem gave it. A name not found below the owner is
// passed over in silence.
void EnableMenuEntry(const QWidget* owner, const char* name, bool on) {
  if (QAction* a = owner->findChild<QAction*>(QString::fromLatin1(name))) a->setEnabled(on);
}

// The menu is the receiver of the connection, so the callback goes when the menu does. An empty fn
// leaves an entry that does nothing when chosen, as for MSaveCalc.
QAction* AddMenuItem(QMenu* menu, const char* name, const QString& text, std::function<void()> fn,
                     const QKeySequence& key) {
  QAction* a = menu->addAction(text);
  a->setObjectName(QString::fromLatin1(name));
  if (!key.isEmpty()) a->setShortcut(key);
  if (fn) QObject::connect(a, &QAction::triggered, menu, std::move(fn));
  return a;
}

// ---- The window ----

FListView::FListView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FListView"));
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("SSPanel1"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(panel);
  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(0, 0, 0, 0);
  ListView1 = new QTreeWidget(panel);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView1->setHeaderLabels({QStringLiteral("nome"), QStringLiteral("tipo"), QStringLiteral("modificata")});
  ListView1->setIconSize(QSize(16, 16));
  ListView1->installEventFilter(this);
  iconView_ = new IconListView(panel);
  iconView_->setObjectName(QStringLiteral("ListView1Icons"));
  // The icon view shares model and selection with ListView1. Commands can therefore work on
  // ListView1 alone, whichever of the two is visible.
  iconView_->setModel(ListView1->model());
  iconView_->setSelectionModel(ListView1->selectionModel());
  iconView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  iconView_->setMovement(QListView::Static);
  iconView_->setResizeMode(QListView::Adjust);
  iconView_->setUniformItemSizes(true);
  iconView_->installEventFilter(this);
  // Keys and focus reach a view itself, while mouse and drag events reach its viewport. Both are
  // watched, and eventFilter tells them apart by the object.
  iconView_->viewport()->installEventFilter(this);
  inner->addWidget(iconView_);
  // Items come one by one; the widths are fitted once the burst is over.
  const auto refit = [this] {
    // fitColumns clears the flag, so changes that come before it runs share one call and the next
    // change after it queues another.
    if (fitPending_) return;
    fitPending_ = true;
    QTimer::singleShot(0, this, [this] { fitColumns(); });
  };
  connect(ListView1->model(), &QAbstractItemModel::rowsInserted, this, refit);
  connect(ListView1->model(), &QAbstractItemModel::dataChanged, this, refit);
  // Sorting starts at the first column click; from then on the list keeps
  // itself sorted and a click on the same column turns the order round.
  ListView1->header()->setSectionsClickable(true);
  connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (!ListView1->isSortingEnabled()) SortListView(ListView1, column);
  });
  inner->addWidget(ListView1);
  setTag(QStringLiteral("0"));

  QMenu* file = addMenu(QStringLiteral("&File"), "MFile");
  AddMenuItem(file, "MNew", QStringLiteral("&Nuovo"), [] { NewCommand(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
  AddMenuItem(file, "MOpen", QStringLiteral("&Apri..."), [] { OpenCommand(); }, QKeySequence(Qt::CTRL | Qt::Key_F12));
  AddMenuItem(file, "MClose", QStringLiteral("&Chiudi"), [] { CloseCommand(); });
  AddMenuItem(file, "MSave", QStringLiteral("&Salva"), [] { SaveCommand(-1); }, QKeySequence(Qt::SHIFT | Qt::Key_F12));
  AddMenuItem(file, "MSaveAs", QStringLiteral("Sa&lva col nome..."), [] { SaveCommand(0); });
  AddMenuItem(file, "MSaveCalc", QStringLiteral("Sal&va calcolo..."), nullptr)->setEnabled(false);
  buildPrintEntries(file);
  file->addSeparator();
  AddMenuItem(file, "MQuit", QStringLiteral("&Esci"), [this] {
    if (QWidget* main = window()) main->close();
  });
  connect(file, &QMenu::aboutToShow, this, [this] { updateFileMenu(); });

  buildEditMenu();

  buildViewMenu();
  buildInsertMenu();
  buildCalcMenu();

  FillToolsMenu(addMenu(QStringLiteral("&Strumenti"), "MTools"), false);
  QMenu* windows = addMenu(QStringLiteral("Fi&nestre"), "MWindow");
  AddMenuItem(windows, "MWinOpen", QStringLiteral("&Apri finestra"), [] { OpenListWindow(); }, QKeySequence(Qt::Key_F4));
  AddMenuItem(windows, "MWinClose", QStringLiteral("&Chiudi finestra"), [] { UnloadListWindow(CurrentListWindow()); });
  AddMenuItem(windows, "MTileV", QStringLiteral("A&ffianca"), [] { ArrangeListWindows(Arrangement::TileVertical); });
  AddMenuItem(windows, "MCascade", QStringLiteral("&Sovrapponi"), [] { ArrangeListWindows(Arrangement::Cascade); });
  AddMenuItem(windows, "MDispose", QStringLiteral("&Disponi icone"), [] { ArrangeListWindows(Arrangement::Icons); });
  connect(windows, &QMenu::aboutToShow, this, [this, windows] {
    // The entry follows the rule of closeEvent: the last window is not the user's to close.
    EnableMenuEntry(this, "MWinClose", ListWindowCount() > 1);
    FillWindowList(windows);
  });
  FillHelpMenu(addMenu(QStringLiteral("&?"), "MHelp"), this);

  buildBackMenu();
  ListView1->setItemDelegateForColumn(0, NewRenameDelegate(ListView1));
  // A double click is left out of the edit triggers because it opens the element.
  ListView1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  iconView_->setItemDelegate(NewRenameDelegate(ListView1));
  iconView_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  fitColumns();
  setView(view_);
  // Drag events come only to widgets that accept drops. The list needs them even for drags it
  // refuses, since a drag held at its edge scrolls it.
  ListView1->setAcceptDrops(true);
  ListView1->viewport()->setAcceptDrops(true);
  ListView1->viewport()->installEventFilter(this);
}

void FListView::buildEditMenu() {
  QMenu* edit = addMenu(QStringLiteral("&Modifica"), "MEdit");
  AddMenuItem(edit, "MCut", QStringLiteral("&Taglia"), [] { CutCommand(); }, QKeySequence(Qt::CTRL | Qt::Key_X));
  AddMenuItem(edit, "MCopy", QStringLiteral("&Copia"), [] {
    CopyCommand();
    CopyList().clear();
  }, QKeySequence(Qt::CTRL | Qt::Key_C));
  AddMenuItem(edit, "MPaste", QStringLiteral("&Incolla"), [] { PasteCommand(); }, QKeySequence(Qt::CTRL | Qt::Key_V));
  AddMenuItem(edit, "MCancel", QStringLiteral("&Elimina"), [] { DeleteSelectedElements(); },
              QKeySequence(Qt::Key_Delete));
  AddMenuItem(edit, "MEnable", QStringLiteral("Abilita"), [] { StateCommand(1); });
  AddMenuItem(edit, "MDisable", QStringLiteral("Disabilita"), [] { StateCommand(0); });
  AddMenuItem(edit, "MStatistico", QStringLiteral("Statistico"), [] { StateCommand(2); });
  AddMenuItem(edit, "MSelectAll", QStringLiteral("Seleziona tutto"), [] { SelectAllItems(); });
  connect(edit, &QMenu::aboutToShow, this, [this] { updateEditMenu(); });
}

// One menu serves both the list and the tree. The entries that differ between the two read
// backForList_ when they are chosen, so prepareBackMenu must have set it for the present use.
void FListView::buildBackMenu() {
  back_ = new QMenu(QStringLiteral("MBack"), this);
  back_->setObjectName(QStringLiteral("MBack"));
  AddMenuItem(back_, "MBackNew", QStringLiteral("Nuovo"), [] { NewElementFromList(); });
  AddMenuItem(back_, "MBackOpen", QStringLiteral("Apri"), [this] { OpenSelectedElement(ListView1); });
  AddMenuItem(back_, "MBackCopy", QStringLiteral("Copia"), [] {
    CopyCommand();
    CopyList().clear();
  });
  AddMenuItem(back_, "MBackCut", QStringLiteral("Taglia"), [] { CutCommand(); });
  AddMenuItem(back_, "MBackPaste", QStringLiteral("Incolla"), [] { PasteCommand(); });
  AddMenuItem(back_, "MBackCancel", QStringLiteral("Elimina"), [this] {
    // From the tree the whole kind is meant.
    if (!backForList_) {
      ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
      ListView1->selectAll();
    }
    DeleteSelectedElements();
  });
  // The codes are those of the Modifica menu: 1 enabled, 0 disabled, 2 statistical. From the list
  // the selected items change, from the tree the whole list does.
  const auto state = [this](int16_t s) {
    if (backForList_)
      SetSelectedState(ListView1, s);
    else
      SetAllItemsState(ListView1, s);
  };
  AddMenuItem(back_, "MBackEnable", QStringLiteral("Abilita"), [state] { state(1); });
  AddMenuItem(back_, "MBackDisable", QStringLiteral("Disabilita"), [state] { state(0); });
  AddMenuItem(back_, "MBackStatistico", QStringLiteral("Statistico"), [state] { state(2); });
  AddMenuItem(back_, "MBackSelectAll", QStringLiteral("Seleziona tutto"), [] { SelectAllItems(); });
  AddMenuItem(back_, "MBackNavigate", QStringLiteral("Barra navigazione"), [] { ShowNavigateBar(); });
  AddMenuItem(back_, "MBackPron", QStringLiteral("Pronostico"), [] { OpenPronAbilitato(); });
  AddMenuItem(back_, "MBackViewer", QStringLiteral("Riepilogo"), [] { Reports().showViewer(); });
  back_->addSeparator()->setObjectName(QStringLiteral("MBackSeparator"));
  AddMenuItem(back_, "MBackClose", QStringLiteral("Chiudi sistema"), [] { CloseCommand(); });
  connect(back_, &QMenu::aboutToShow, this, [this] { updateBackMenu(); });
}

// Visibility is set both ways on each call, because the same menu may last have been shown for the
// other side. Whether an entry is enabled is settled separately in updateBackMenu, when the menu
// is about to show.
void FListView::prepareBackMenu(bool forList) {
  backForList_ = forList;
  for (const char* name : {"MBackOpen", "MBackNavigate", "MBackPron"})
    if (QAction* a = back_->findChild<QAction*>(QString::fromLatin1(name))) a->setVisible(forList);
  for (const char* name : {"MBackSeparator", "MBackClose"})
    if (QAction* a = back_->findChild<QAction*>(QString::fromLatin1(name))) a->setVisible(!forList);
  if (QAction* open = back_->findChild<QAction*>(QStringLiteral("MBackOpen"))) back_->setDefaultAction(forList ? open : nullptr);
}

void FListView::updateEditMenu() {
  const EditStates e = editStates();
  for (const char* name : {"MCut", "MCopy", "MCancel"}) EnableMenuEntry(this, name, e.focus);
  EnableMenuEntry(this, "MPaste", e.paste);
  EnableMenuEntry(this, "MEnable", e.enable);
  EnableMenuEntry(this, "MDisable", e.disable);
  EnableMenuEntry(this, "MStatistico", e.statistico);
  EnableMenuEntry(this, "MSelectAll", e.selectAll);
}

void FListView::updateBackMenu() {
  const EditStates e = editStates();
  QTreeWidgetItem* selected = SelectedListItem(ListView1);
  const QString t = tag();
  const int slot = t.toInt();
  EnableMenuEntry(back_, "MBackOpen", selected != nullptr);
  // A window with a kind of its own can make an element at once. With a tag of -1
  // NewElementFromList takes the kind from the selected item, so there must be one.
  EnableMenuEntry(back_, "MBackNew", !t.isEmpty() && ((slot != -1 && slot != 0) || selected != nullptr));
  for (const char* name : {"MBackCopy", "MBackCut", "MBackCancel"}) EnableMenuEntry(back_, name, e.focus);
  EnableMenuEntry(back_, "MBackPaste", e.paste);
  EnableMenuEntry(back_, "MBackClose", !backForList_ && CurrentSystem().sisHandle != 0);
  EnableMenuEntry(back_, "MBackEnable", e.enable);
  EnableMenuEntry(back_, "MBackDisable", e.disable);
  EnableMenuEntry(back_, "MBackSelectAll", e.selectAll);
  EnableMenuEntry(back_, "MBackStatistico", e.statistico);
  EnableMenuEntry(back_, "MBackNavigate", true);
  EnableMenuEntry(back_, "MBackPron", !CurrentSystem().pronPath.isEmpty());
}

// Rebuilds the item's record from what the list itself holds: its slot, its name and the date text
// in column 2. A key that is not in the list changes nothing.
void FListView::ghostItem(const QString& key) {
  if (QTreeWidgetItem* item = FindListItem(ListView1, key)) {
    InfoItemRec info = MakeInfoItem(ItemSlot(item), item->text(0));
    SetElementListItem(ListView1, key, true, info, 0, item->text(2));
  }
}

// The current item counts only while it is selected. Ctrl-clicking a selected item deselects it
// but leaves it current, and then the first of the remaining selected items is taken. A null list
// and an empty selection both give nullptr.
QTreeWidgetItem* SelectedListItem(QTreeWidget* list) {
  if (list == nullptr) return nullptr;
  QTreeWidgetItem* current = list->currentItem();
  if (current != nullptr && current->isSelected()) return current;
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? nullptr : selected.front();
}

void ShowBackMenu(bool forList) {
  FListView* w = CurrentListWindow();
  if (w == nullptr) return;
  // This must precede popup, which fires aboutToShow and so runs updateBackMenu, where
  // backForList_ is read.
  w->prepareBackMenu(forList);
  w->backMenu()->popup(QCursor::pos());
}

// The QPointers still point here at this stage, since Qt clears them in the base destructors, so
// the comparison with this finds the entry. After CloseListWindow there is nothing left to remove.
FListView::~FListView() {
  ListTable& t = T();
  t.windows.erase(std::remove(t.windows.begin(), t.windows.end(), this), t.windows.end());
}

// The menu and its action carry the same name, so findChild reaches either by it. menus_ keeps the
// menus in the order they were built.
QMenu* FListView::addMenu(const QString& title, const char* name) {
  auto* m = new QMenu(title, this);
  m->setObjectName(QString::fromLatin1(name));
  m->menuAction()->setObjectName(QString::fromLatin1(name));
  menus_.append(m);
  return m;
}

// The tag is the kind slot as text, kept as a property of ListView1: positive for one kind, -1 for
// all kinds, 0 for none yet. Text that is no number reads as 0 through toInt.
QString FListView::tag() const { return ListView1->property("tag").toString(); }
void FListView::setTag(const QString& tag) { ListView1->setProperty("tag", tag); }

// Views run from 0 to 3 and other numbers are clamped. View 3 is the details list in ListView1;
// the rest are drawn by iconView_ over the same items.
void FListView::setView(int view) {
  view_ = std::clamp(view, 0, 3);
  // Only the details view has columns of its own; the other views keep the
  // name column alone.
  ListView1->setHeaderHidden(view_ != 3);
  for (int c = 1; c < ListView1->columnCount(); ++c) ListView1->setColumnHidden(c, view_ != 3);
  const bool focus = shownView()->hasFocus();
  switch (view_) {
    case 0:  // large icons in a grid, names under them
      iconView_->setViewMode(QListView::IconMode);
      iconView_->setIconSize(QSize(32, 32));
      iconView_->setFlow(QListView::LeftToRight);
      iconView_->setWordWrap(true);
      // The cell leaves room for three lines of text below the icon. With an average character
      // width of 7 and a line height of 15 it is 98 by 77 pixels.
      iconView_->setGridSize(QSize(fontMetrics().averageCharWidth() * 14, 32 + 3 * fontMetrics().height()));
      break;
    case 1:  // small icons, in rows
    case 2:  // small icons, in columns
      iconView_->setViewMode(QListView::ListMode);
      iconView_->setIconSize(QSize(16, 16));
      iconView_->setFlow(view_ == 1 ? QListView::LeftToRight : QListView::TopToBottom);
      iconView_->setWrapping(true);
      iconView_->setWordWrap(false);
      // With the same font measures a cell is 168 by 19 pixels; the lower bound of 18 keeps the
      // 16-pixel icon clear when the font is small.
      iconView_->setGridSize(QSize(fontMetrics().averageCharWidth() * 24, std::max(18, fontMetrics().height() + 4)));
      break;
    default:
      break;
  }
  // Icons may be moved about; our own drag carries them, never the view's.
  iconView_->setMovement(view_ <= 1 ? QListView::Free : QListView::Static);
  // setMovement switches dragging on for movable icons, so this has to come after it. Otherwise
  // the view would start a drag of its own beside the one from listEvent.
  iconView_->setDragEnabled(false);
  ListView1->setVisible(view_ == 3);
  iconView_->setVisible(view_ != 3);
  if (focus) shownView()->setFocus();
}

// The source is compared with ListView1 even while the icon view is on screen, because ListView1
// is what listEvent hands to StartListDrag. Views 2 and 3 have no free places, so nothing can be
// moved there.
bool FListView::movesOwnIcons(const QDropEvent* d) const {
  return view_ <= 1 && d->source() == ListView1 && d->mimeData()->hasFormat(QString::fromLatin1(kDragMime));
}

// One offset serves for the whole selection, so a group keeps its shape. For a press at 40,30 and
// a drop at 140,80 the offset is 100,50, and an icon at 20,10 is placed at 120,60.
void FListView::MoveSelectedIcons(const QPoint& by) {
  auto* icons = static_cast<IconListView*>(iconView_);
  for (const QModelIndex& index : icons->selectionModel()->selectedRows())
    icons->setPositionForIndex(icons->visualRect(index).topLeft() + by, index);
}

QAbstractItemView* FListView::shownView() const {
  if (view_ == 3) return ListView1;
  return iconView_;
}

void FListView::fitColumns() {
  fitPending_ = false;
  // These widths are in twips and act as minimums. At 15 twips to the pixel 1700 is about 113
  // pixels; a name 100 pixels wide needs 100 + 24 for the icon + 16 for margins, so its column
  // becomes 140.
  const int design[] = {1700, 1700, 1900};
  QHeaderView* header = ListView1->header();
  const QFontMetrics fm(ListView1->font());
  for (int c = 0; c < ListView1->columnCount() && c < 3; ++c) {
    // The widest text, its icon and the cell's margins.
    int wanted = fm.horizontalAdvance(ListView1->headerItem()->text(c)) + 24;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = ListView1->topLevelItem(i);
      wanted = std::max(wanted, fm.horizontalAdvance(item->text(c)) + (c == 0 ? ListView1->iconSize().width() + 8 : 0) + 16);
    }
    header->resizeSection(c, std::max(ui::TwipsToPixelsX(design[c]), wanted));
  }
}

void FListView::Enable(bool flag) {
  setEnabled(flag);
  ListView1->setEnabled(flag);
}

// Returning true keeps an event from the view, as for the keys handled here. Gaining focus only
// makes this window current and then goes on to the view as usual.
bool FListView::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ListView1 || watched == iconView_) {
    if (e->type() == QEvent::FocusIn) SetCurrentListWindow(this);
    // F1 on an element is the help of its kind, not the contents.
    if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1 &&
        SelectedListItem(ListView1) != nullptr)
      e->accept();
    if (e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Delete) {
        DeleteSelectedElements();
        return true;
      }
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A mouse press made before the key must not turn into a drag once the editor has opened.
        canDragList_ = false;
        OpenSelectedElement(ListView1);
        return true;
      }
      // Accepting the ShortcutOverride above makes Qt deliver F1 here as a key press instead of
      // firing a shortcut. With nothing selected it is not accepted, and F1 stays with the
      // shortcut.
      if (key == Qt::Key_F1) {
        if (QTreeWidgetItem* item = SelectedListItem(ListView1)) {
          const int slot = ItemSlot(item);
          // A slot outside the kind table gives context 0 instead of reading past its end.
          const int context = slot > 0 && slot < shell::kKindSlots ? shell::ElementKinds()[size_t(slot)].helpId : 0;
          ShowQuintorHelp(context, this);
          return true;
        }
      }
    }
  } else if ((watched == ListView1->viewport() || (iconView_ != nullptr && watched == iconView_->viewport())) &&
             listEvent(e)) {
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

// Mouse and drag events of the list: drags start here and end on the tree;
// a drag held near the top or bottom edge scrolls the list.
bool FListView::listEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
      break;
    default:
      return false;  // the host may be going already
  }
  FMainMDI* host = T().host;
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      // Only a left press on an item prepares a drag. The drag itself waits in MouseMove until the
      // pointer has gone the system's drag distance from pressAt_, so a slightly shaky click stays
      // a click.
      canDragList_ = m->button() == Qt::LeftButton && shownView()->indexAt(m->position().toPoint()).isValid();
      pressAt_ = m->position().toPoint();
      // Taking the focus makes this window current through eventFilter. The press still goes on to
      // the view, which selects the item under the pointer before the menu opens on release.
      if (m->button() != Qt::LeftButton) shownView()->setFocus();
      return false;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (host != nullptr && canDragList_ && (m->buttons() & Qt::LeftButton) &&
          (m->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the drag starts, so one press gives one drag at most.
        canDragList_ = false;
        host->drag().StartListDrag(ListView1);
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonDblClick:
      canDragList_ = false;
      if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) OpenSelectedElement(ListView1);
      // The list sees it too: a double click must not leave behind the
      // rename that a click on a selected item prepares.
      return false;
    case QEvent::MouseButtonRelease: {
      if (host != nullptr) host->drag().StopDragScroll();
      if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        // ShowBackMenu works on the current window, so this one must be current before the call.
        SetCurrentListWindow(this);
        ShowBackMenu(true);
        return true;
      }
      return false;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // The cast holds for both events, since Qt derives the enter and move events from
      // QDropEvent.
      auto* d = static_cast<QDropEvent*>(e);
      if (host != nullptr) host->drag().ListDragMove(ListView1, d->position().toPoint().y());
      // Copies between systems are dropped on the tree; a list takes only
      // its own icons, to move them.
      d->setDropAction(movesOwnIcons(d) ? Qt::MoveAction : Qt::IgnoreAction);
      // The event is accepted even with IgnoreAction, so that Qt goes on sending moves here. Those
      // moves drive the scrolling at the edges.
      d->accept();
      return true;
    }
    case QEvent::DragLeave:
      if (host != nullptr) host->drag().StopDragScroll();
      return true;
    case QEvent::Drop: {
      if (host != nullptr) host->drag().StopDragScroll();
      auto* d = static_cast<QDropEvent*>(e);
      // A refused drop is consumed as well: passed on, the view could handle it itself and change
      // the shared items.
      if (!movesOwnIcons(d)) {
        d->ignore();
        return true;
      }
      MoveSelectedIcons(d->position().toPoint() - pressAt_);
      d->setDropAction(Qt::MoveAction);
      d->accept();
      return true;
    }
    default:
      return false;
  }
}

// The frame passes a close request on to this widget, and an ignored event keeps both open.
// UnloadListWindow hides and deletes the frame without a close event, which is how the program can
// remove the last window.
void FListView::closeEvent(QCloseEvent* e) {
  // The only list window stays while the user works; the program may close it.
  if (ListWindowCount() == 1) {
    e->ignore();
    return;
  }
  e->accept();
  CloseListWindow(this);
}

// ---- The table of list windows ----

void SetListHost(FMainMDI* host) {
  T().host = host;
  T().windows.clear();
  T().current = nullptr;
}

FMainMDI* ListHost() { return T().host; }

void ShowNavigateBar() {
  if (FMainMDI* host = T().host) host->ShowNavigate();
}

void ArrangeListWindows(Arrangement how) {
  FMainMDI* host = T().host;
  QMdiArea* area = host != nullptr ? host->mdiArea : nullptr;
  if (area == nullptr) return;
  if (how == Arrangement::Cascade) {
    area->cascadeSubWindows();
    return;
  }
  // Minimized windows are placed for both remaining arrangements, because tiling needs rowBottom
  // and rowHeight to know how much height the icons leave.
  QList<QMdiSubWindow*> normal, icons;
  for (QMdiSubWindow* f : area->subWindowList(QMdiArea::CreationOrder)) {
    if (f->isHidden()) continue;  // unloaded, waiting to go
    (f->isMinimized() ? icons : normal).append(f);
  }
  // Icons in rows along the bottom, from the left, a new row above when
  // one is full.
  const QSize room = area->viewport()->size();
  int x = 0, rowBottom = room.height(), rowHeight = 0;
  for (QMdiSubWindow* f : icons) {
    // In an area 500 wide, icons of 200 go to 0 and 200, and the third would end at 600, so it
    // starts a new row above. The test on x lets an icon wider than the area stand alone at the
    // left.
    if (x > 0 && x + f->width() > room.width()) {
      x = 0;
      rowBottom -= rowHeight;
      rowHeight = 0;
    }
    f->move(x, rowBottom - f->height());
    x += f->width();
    rowHeight = std::max(rowHeight, f->height());
  }
  if (how != Arrangement::TileVertical || normal.isEmpty()) return;
  // Side by side above the icons, each the full height left.
  const int height = std::max(1, rowBottom - rowHeight);
  const int n = int(normal.size());
  const int width = std::max(1, room.width() / n);
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* f = normal[i];
    // A maximized window has to be restored first, or it would go on filling the area.
    if (f->isMaximized()) f->showNormal();
    // The last window takes what the division leaves over: three windows in 1000 pixels get 333,
    // 333 and 334.
    f->setGeometry(i * width, 0, i == n - 1 ? std::max(1, room.width() - i * width) : width, height);
  }
}

// Once sorting is enabled the tree answers header clicks itself. That is why the click handler of
// the window calls this only while sorting is off. A column out of range or a null list does
// nothing.
void SortListView(QTreeWidget* list, int column) {
  if (list == nullptr || column < 0 || column >= list->columnCount()) return;
  list->setSortingEnabled(true);
  list->sortByColumn(column, Qt::AscendingOrder);
}

void FillWindowList(QMenu* menu) {
  // actions() returns a list of its own, so entries can be removed while it is walked. The prefix
  // matches the separator too, and without that each opening of the menu would add another one.
  for (QAction* a : menu->actions())
    if (a->objectName().startsWith(QLatin1String("MWinList"))) {
      menu->removeAction(a);
      a->deleteLater();
    }
  if (ListWindowCount() == 0) return;
  menu->addSeparator()->setObjectName(QStringLiteral("MWinListSeparator"));
  for (int i = 0; FListView* w = GetListWindow(i); ++i) {
    // The first nine take their number as accelerator.
    const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QString::number(i + 1);
    QAction* a = menu->addAction(number + QLatin1Char(' ') + w->windowTitle());
    a->setObjectName(QStringLiteral("MWinList%1").arg(i));
    a->setCheckable(true);
    a->setChecked(w == CurrentListWindow());
    // The window may be gone by the time the entry is chosen; the QPointer is null then and the
    // callback returns.
    QPointer<FListView> target(w);
    QObject::connect(a, &QAction::triggered, menu, [target] {
      if (target == nullptr) return;
      if (QMdiSubWindow* f = frameOf(target)) {
        if (f->isMinimized()) f->showNormal();
        if (QMdiArea* area = f->mdiArea()) area->setActiveSubWindow(f);
      }
      target->ListView1->setFocus();
      SetCurrentListWindow(target);
    });
  }
}

FListView* OpenListWindow() {
  // Each new window one title bar lower and to the right of the last, so
  // that it never hides the one before; back to the corner when it would
  // leave the area.
  double left = 0, top = 0;
  ListTable& t = T();
  QMdiSubWindow* last = t.windows.empty() ? nullptr : frameOf(t.windows.back());
  if (last != nullptr && t.host != nullptr && t.host->mdiArea != nullptr) {
    // With a title bar 24 pixels high the step is 26, so after a window at 0,0 the next one opens
    // at 26,26.
    const int step = last->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, last) + 2;
    const QPoint at = last->pos() + QPoint(step, step);
    const QSize room = t.host->mdiArea->viewport()->size();
    const int w = ui::TwipsToPixelsX(DefaultListWidth()), h = ui::TwipsToPixelsY(DefaultListHeight());
    if (at.x() + w <= room.width() && at.y() + h <= room.height()) {
      // The other overload takes its place in twips and converts it back, so the pixel position is
      // converted here.
      left = ui::PixelsToTwipsX(at.x());
      top = ui::PixelsToTwipsY(at.y());
    }
  }
  return OpenListWindow(0, left, top, DefaultListWidth(), DefaultListHeight());
}

// Place and size are in twips, as the layout records hold them. Without a host or its area no
// window is made and the result is nullptr, which callers must expect.
FListView* OpenListWindow(int view, double left, double top, double width, double height) {
  ListTable& t = T();
  if (t.host == nullptr || t.host->mdiArea == nullptr) return nullptr;
  auto* w = new FListView;
  w->setWindowIcon(t.host->windowIcon());
  QMdiSubWindow* frame = t.host->mdiArea->addSubWindow(w);
  frame->setAttribute(Qt::WA_DeleteOnClose);
  // Keep the stored place inside the area, so a layout written on a
  // larger screen (or a damaged one) never puts a window out of reach.
  const QSize area = t.host->mdiArea->size();
  // In an area 800 wide the width ends between 80 and 800 and the left edge between 0 and 760, so
  // at least 40 pixels stay inside. The inner max keeps the upper bound from falling below the
  // lower one in a tiny area, where clamp would be undefined.
  const int wpx = std::clamp(ui::TwipsToPixelsX(width), 80, std::max(80, area.width()));
  const int hpx = std::clamp(ui::TwipsToPixelsY(height), 60, std::max(60, area.height()));
  const int xpx = std::clamp(ui::TwipsToPixelsX(left), 0, std::max(0, area.width() - 40));
  const int ypx = std::clamp(ui::TwipsToPixelsY(top), 0, std::max(0, area.height() - 40));
  frame->setGeometry(xpx, ypx, wpx, hpx);
  w->setView(view);
  t.windows.emplace_back(w);
  frame->show();
  SetCurrentListWindow(w);
  return w;
}

// Takes the window out of the table and chooses a successor, but does not destroy it. A window no
// longer in the table returns at once, so a second call for the same window does no harm.
void CloseListWindow(FListView* window) {
  ListTable& t = T();
  auto it = std::find(t.windows.begin(), t.windows.end(), window);
  if (it == t.windows.end()) return;
  const auto index = it - t.windows.begin();
  t.windows.erase(it);
  if (t.windows.empty()) {
    ResetListWindows();
    return;
  }
  // After the erase the same index names the window that followed the closed one. Closing the last
  // of three gives min(2, 1) = 1, the one before it.
  FListView* next = t.windows[std::min<size_t>(index, t.windows.size() - 1)];
  // SetCurrentListWindow may refuse the successor, for instance while the host is disabled, so the
  // closed window is dropped as current first.
  if (t.current == window) t.current = nullptr;
  if (next != nullptr && next->isEnabled()) SetCurrentListWindow(next);
}

void UnloadListWindow(FListView* window) {
  if (window == nullptr) return;
  // The window leaves the table now although its deletion comes later, so the count is right at
  // once. The loops that unload windows until a count is reached depend on this.
  CloseListWindow(window);
  // A command of the window's own menu may be running: the window goes
  // when that is over.
  QWidget* frame = frameOf(window);
  if (frame == nullptr) frame = window;
  // Until deleteLater takes effect the frame is still in the area; ArrangeListWindows passes over
  // it because it is hidden.
  frame->hide();
  frame->deleteLater();
}

// Sets the state that goes with having no list window: nothing current, no list in focus for
// commands, the toolbar off and no window's menus in use. It does not empty the table.
void ResetListWindows() {
  ListTable& t = T();
  t.current = nullptr;
  Workspace().focusControl = nullptr;
  if (t.host != nullptr) {
    t.host->ToolBarEnable(false);
    if (t.host->LVName != nullptr) t.host->LVName->setCurrentIndex(-1);
    t.host->UseMenus(nullptr);
  }
}

void CloseAllListWindows() {
  while (ListWindowCount() > 0) UnloadListWindow(GetListWindow(ListWindowCount() - 1));
  // Unloading the last window has already reset this state; the call here covers a table that was
  // empty from the start.
  ResetListWindows();
}

// While the host is disabled the current window stays as it is.
void SetCurrentListWindow(FListView* window) {
  ListTable& t = T();
  if (window == nullptr || (t.host != nullptr && !t.host->isEnabled())) return;
  t.current = window;
  // An empty list offers no element to work on, so the focus is cleared and editStates finds no
  // kind.
  Workspace().focusControl = window->ListView1->topLevelItemCount() > 0 ? window->ListView1 : nullptr;
  if (t.host != nullptr) t.host->UseMenus(window);
}

int ListWindowCount() { return int(T().windows.size()); }

// An index out of range gives nullptr, which the loops written as "for (int i = 0; w =
// GetListWindow(i); ++i)" rely on to stop.
FListView* GetListWindow(int n) {
  const auto& w = T().windows;
  return n >= 0 && size_t(n) < w.size() ? w[size_t(n)].data() : nullptr;
}

FListView* CurrentListWindow() { return T().current; }

// Takes 60 percent of the room beside the tree, in twips. With a main window 1000 pixels wide, a
// tree panel of 250 and 15 twips to the pixel this gives 6750.
double DefaultListWidth() {
  const FMainMDI* h = T().host;
  if (h == nullptr) return 4755;
  return 0.6 * ui::PixelsToTwipsX(std::max(0, h->width() - h->treePanelWidth()));
}

double DefaultListHeight() {
  const FMainMDI* h = T().host;
  if (h == nullptr) return 2955;
  return 0.6 * ui::PixelsToTwipsY(h->treePanelHeight());
}

void SetListWindowKind(FListView* window, int slot) {
  if (window == nullptr) return;
  const QString caption = slot == -1 ? QStringLiteral("Tutte") : shell::KindName(slot);
  window->setWindowTitle(caption);
  if (QMdiSubWindow* f = frameOf(window)) f->setWindowTitle(caption);
  // ShowListKind fills the current window, so this one has to become current first.
  SetCurrentListWindow(window);
  ListTable& t = T();
  if (t.host != nullptr && t.host->LVName != nullptr) {
    // A slot the box does not list gives -1, which leaves the box with nothing chosen.
    const int i = t.host->LVName->findData(slot);
    t.host->LVName->setCurrentIndex(i);
  }
  ShowListKind(slot);
}

void ShowListKind(int slot) {
  FListView* w = CurrentListWindow();
  if (w == nullptr) return;
  w->ListView1->clear();
  const QString caption = slot == -1 ? QStringLiteral("Tutte") : shell::KindName(slot);
  w->setWindowTitle(caption);
  if (QMdiSubWindow* f = frameOf(w)) f->setWindowTitle(caption);
  // The tag is set before the tree's current item changes, so whatever reacts to that change and
  // compares tags, as SelectKindNode does, finds the kind already in place.
  w->setTag(QString::number(slot));
  QTreeWidgetItem* node = CurrentSystem().sisNode;
  QTreeWidget* tree = Workspace().tree;
  if (slot != -1 && node != nullptr) {
    for (int i = 0; i < node->childCount(); ++i)
      if (NodeSlot(node->child(i)) == slot) node = node->child(i);
  }
  if (tree != nullptr && node != nullptr) tree->setCurrentItem(node);
  FillElementList(w->ListView1, slot);
  // SetCurrentListWindow looked at the list before it was filled and may have cleared the focus,
  // so the focus is set again now that there are items.
  if (w->ListView1->topLevelItemCount() > 0) Workspace().focusControl = w->ListView1;
}

// ---- Layouts ----

namespace {

// Entries are reused: an empty path marks a free one, which the next KeepSistemaLayout may take.
struct KeptLayout {
  QString path;  // empty: free
  std::vector<LViewDescrRec> entries;
};

std::vector<KeptLayout>& kept() {
  static std::vector<KeptLayout> k;
  return k;
}

constexpr size_t kKeptGrowth = 10;
constexpr size_t kKeptLimit = 1000;

std::vector<LViewDescrRec> currentLayout() {
  std::vector<LViewDescrRec> out;
  for (int i = 0; i < ListWindowCount(); ++i) {
    FListView* w = GetListWindow(i);
    QMdiSubWindow* f = frameOf(w);
    LViewDescrRec r;
    // The states are 0 for normal, 1 for minimized and 2 for maximized.
    r.state = f != nullptr && f->isMinimized() ? 1 : f != nullptr && f->isMaximized() ? 2 : 0;
    if (r.state != 0 || f == nullptr) {
      // The frame's present geometry is not the normal place of a minimized or maximized window,
      // so a staggered place and the default size are recorded. The third window gets left and top
      // 200.
      r.left = r.top = i * 100.0;
      r.width = DefaultListWidth();
      r.height = DefaultListHeight();
    } else {
      r.left = ui::PixelsToTwipsX(f->x());
      r.top = ui::PixelsToTwipsY(f->y());
      r.width = ui::PixelsToTwipsX(f->width());
      r.height = ui::PixelsToTwipsY(f->height());
    }
    r.view = int16_t(w->view());
    r.slot = int16_t(w->tag().toInt());
    out.push_back(r);
  }
  return out;
}

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

// The item holds a count followed by that many records, the order in which LoadListLayout reads
// it. A file handle of 0 writes nothing and gives false.
bool SaveListLayout(uint32_t file) {
  if (file == 0) return false;
  const std::vector<LViewDescrRec> layout = currentLayout();
  const enginecommon::RecordBytes<LViewCountRec> count = enginecommon::Encode(LViewCountRec{int16_t(layout.size())});
  std::vector<uint8_t> bytes(count.begin(), count.end());
  const std::vector<uint8_t> records = enginecommon::EncodeArray(layout.data(), layout.size());
  bytes.insert(bytes.end(), records.begin(), records.end());
  return WriteItemBytes(file, QString::fromLatin1(kLayoutItem), bytes.data(), uint32_t(bytes.size()));
}

// An absent, short or inconsistent item gives an empty list, which DefaultListLayout takes to mean
// that no layout is stored.
std::vector<LViewDescrRec> LoadListLayout(uint32_t file) {
  std::vector<LViewDescrRec> out;
  QByteArray bytes;
  constexpr size_t head = LViewCountRec::kSize;
  // The read is limited to the size of a full layout, so a larger item is not loaded on the word
  // of the file.
  const uint32_t limit = head + kMaxListLayouts * LViewDescrRec::kSize;
  if (file == 0 || !ReadWholeItem(file, QString::fromLatin1(kLayoutItem), bytes, limit) || size_t(bytes.size()) < head)
    return out;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  LViewCountRec count;
  enginecommon::Decode(data, head, count);
  const int16_t n = count.count;
  // The count is believed only as far as the item holds records.
  if (n < 0 || n > kMaxListLayouts || head + size_t(n) * LViewDescrRec::kSize > size_t(bytes.size())) return out;
  out = enginecommon::DecodeArray<LViewDescrRec>(data + head, size_t(n) * LViewDescrRec::kSize);
  const double w = DefaultListWidth(), h = DefaultListHeight();
  // The stored numbers may be anything. A left of -50 or NaN becomes 0, an infinite width becomes
  // the default, and a view of 7 becomes 3.
  for (LViewDescrRec& r : out) {
    r.left = std::max(0.0, finiteOr(r.left, 0));
    r.top = std::max(0.0, finiteOr(r.top, 0));
    r.width = finiteOr(r.width, w);
    r.height = finiteOr(r.height, h);
    r.state = std::clamp<int16_t>(r.state, 0, 2);
    r.view = std::clamp<int16_t>(r.view, 0, 3);
  }
  return out;
}

// Entries are matched to open windows by position: those already open are reused, further ones are
// opened and surplus windows are unloaded from the end.
void ApplyListLayout(const std::vector<LViewDescrRec>& layout) {
  for (size_t i = 0; i < layout.size(); ++i) {
    const LViewDescrRec& r = layout[i];
    FListView* w = GetListWindow(int(i));
    if (w == nullptr) {
      w = OpenListWindow(r.view, r.left, r.top, r.width, r.height);
      if (w == nullptr) return;
    } else {
      SetCurrentListWindow(w);
      QMdiSubWindow* f = frameOf(w);
      if (f != nullptr) {
        // A minimized or maximized window must be normal before it takes the geometry, which then
        // becomes the place it returns to if the state below changes again.
        f->showNormal();
        f->setGeometry(ui::TwipsToPixelsX(r.left), ui::TwipsToPixelsY(r.top), ui::TwipsToPixelsX(r.width),
                       ui::TwipsToPixelsY(r.height));
      }
      w->setView(r.view);
    }
    if (QMdiSubWindow* f = frameOf(w)) {
      if (r.state == 1) f->showMinimized();
      if (r.state == 2) f->showMaximized();
    }
    w->setTag(QString::number(r.slot));
    // A slot of 0 stands for no kind, so there is nothing to list and the tag alone is set.
    if (r.slot != 0) SetListWindowKind(w, r.slot);
  }
  while (size_t(ListWindowCount()) > layout.size()) UnloadListWindow(GetListWindow(ListWindowCount() - 1));
}

// Uses the layout stored in the current system, or else a single window of default size showing
// the kKindPronostici kind. Without an open system the handle is 0 and the load comes back empty,
// so the single window is used then too.
void DefaultListLayout() {
  std::vector<LViewDescrRec> layout = LoadListLayout(CurrentSystem().sisHandle);
  if (layout.empty()) {
    static const int slot = shell::FindKindSlot(1, shell::kKindPronostici);
    LViewDescrRec r;
    r.slot = int16_t(slot);
    r.width = DefaultListWidth();
    r.height = DefaultListHeight();
    layout.push_back(r);
  }
  ApplyListLayout(layout);
}

void InitLayoutTable() { kept().clear(); }

// Takes the first free entry and adds ten when there is none. At the limit of 1000 it reports
// error 15 and the layout is not kept.
void KeepSistemaLayout(const QString& path) {
  std::vector<KeptLayout>& k = kept();
  auto free = std::find_if(k.begin(), k.end(), [](const KeptLayout& e) { return e.path.isEmpty(); });
  if (free == k.end()) {
    if (k.size() >= kKeptLimit) {
      shell::ShowError(15);
      return;
    }
    k.resize(k.size() + kKeptGrowth);
    // resize may move the table, which makes the earlier iterator invalid, so the search is
    // repeated.
    free = std::find_if(k.begin(), k.end(), [](const KeptLayout& e) { return e.path.isEmpty(); });
  }
  // RestoreSistemaLayout canonicalizes its path in the same way, so two spellings of one path meet
  // in the same entry.
  free->path = CanonicalPath(path);
  free->entries = currentLayout();
}

// A kept layout serves once: its entry is freed before it is applied. When no layout is found, or
// the one found is empty, the open windows are replaced by one new window.
void RestoreSistemaLayout(const QString& path) {
  const QString key = CanonicalPath(path);
  for (KeptLayout& e : kept()) {
    if (e.path.isEmpty() || e.path != key) continue;
    const std::vector<LViewDescrRec> layout = std::move(e.entries);
    e.path.clear();
    e.entries.clear();
    if (!layout.empty()) {
      ApplyListLayout(layout);
      return;
    }
    break;
  }
  CloseAllListWindows();
  OpenListWindow();
}

void InstallListWindows() {
  struct Windows final : ListWindows {
    void keepLayout(const QString& path) override { KeepSistemaLayout(path); }
    void restoreLayout(const QString& path) override { RestoreSistemaLayout(path); }
    void defaultLayout() override { DefaultListLayout(); }
    void saveLayout(uint32_t handle) override { SaveListLayout(handle); }
    void closeAll() override { CloseAllListWindows(); }
    // The lists come in opening order, and the loop ends at the first nullptr from GetListWindow.
    std::vector<ElementList*> openLists() override {
      std::vector<ElementList*> lists;
      for (int i = 0; FListView* w = GetListWindow(i); ++i) lists.push_back(w);
      return lists;
    }
  };
  // A pointer to this object is registered, so it must outlive the function; being static, it also
  // stays the same object on a second call.
  static Windows windows;
  RegisterListWindows(&windows);
}

}  // namespace quintor
