// The list windows: child windows of the main window, each showing the
// elements of one kind (or of every condition kind) of the current system,
// and the layouts of those windows that a system stores and the program
// keeps for the systems that are not current.
#pragma once

#include "quintor/globals.h"
#include "quintor/records.h"

#include <QKeySequence>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QAbstractItemView;
class QAction;
class QDropEvent;
class QListView;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace quintor {

class FMainMDI;

// A menu entry named for the tests and the key table; fn may be empty.
QAction* AddMenuItem(QMenu* menu, const char* name, const QString& text, std::function<void()> fn,
                     const QKeySequence& key = {});
// The owner's entry of that name takes the state; a missing one is ignored.
void EnableMenuEntry(const QWidget* owner, const char* name, bool on);

class FListView : public QWidget, public ElementList {
  Q_OBJECT

 public:
  explicit FListView(QWidget* parent = nullptr);
  ~FListView() override;

  QTreeWidget* ListView1;
  // The icon and list views show ListView1's items and selection; the
  // details view is ListView1 itself.
  QListView* iconView() const { return iconView_; }
  // The columns widened to their texts, never below their design widths.
  void fitColumns();
  // In the two icon views: the selected icons moved by the offset (what a
  // drag of them inside the list does).
  void MoveSelectedIcons(const QPoint& by);

  // The kind slot shown, as text: "-1" every condition kind, "0" none yet.
  QString tag() const override;
  void setTag(const QString& tag);
  void ghostItem(const QString& key) override;
  // The context menu, in its list form or its tree form.
  QMenu* backMenu() const { return back_; }
  void prepareBackMenu(bool forList);
  // 0 large icons, 1 small icons, 2 list, 3 details.
  int view() const { return view_; }
  void setView(int view);

  // The program's menus as this window carries them.
  const QList<QMenu*>& menus() const { return menus_; }
  void Enable(bool flag);

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QMenu* addMenu(const QString& title, const char* name);
  void buildPrintEntries(QMenu* file);
  void buildEditMenu();
  void buildViewMenu();
  void buildInsertMenu();
  void buildCalcMenu();
  void buildBackMenu();
  void updateFileMenu();
  void updateEditMenu();
  void updateViewMenu();
  void updateInsertMenu();
  void updateCalcMenu();
  void updateAnalizeMenu();
  void updateBackMenu();
  bool listEvent(QEvent* e);

  QAbstractItemView* shownView() const;
  bool movesOwnIcons(const QDropEvent* d) const;

  QListView* iconView_ = nullptr;
  bool fitPending_ = false;
  QList<QMenu*> menus_;
  QMenu* back_ = nullptr;
  bool backForList_ = true;
  bool canDragList_ = false;
  QPoint pressAt_;
  int view_ = 0;
};

// The context menu of the current list window (for a list, or for the tree).
void ShowBackMenu(bool forList);
// The list's selected item: its current one when selected, else the first.
QTreeWidgetItem* SelectedListItem(QTreeWidget* list);

// The main window that holds the list windows; set by its load.
void SetListHost(FMainMDI* host);
FMainMDI* ListHost();
// The main window's browse bar, shown and brought to the front.
void ShowNavigateBar();

// The entries of the Finestre menu: the windows side by side above the
// minimised ones, in a cascade, or only the minimised ones lined up along
// the bottom of the area.
enum class Arrangement { TileVertical, Cascade, Icons };
// The list of the open windows at the foot of a Finestre menu, the current
// one checked; picking one makes it current.
void FillWindowList(QMenu* menu);
void ArrangeListWindows(Arrangement how);
// Sorting on, by the column (0 name, 1 kind, 2 date), ascending.
void SortListView(QTreeWidget* list, int column);

// Opens a new list window and makes it current; with a layout, at that
// place (twips) and view.
FListView* OpenListWindow();
FListView* OpenListWindow(int view, double left, double top, double width, double height);
void CloseListWindow(FListView* window);
// Takes the window out of the table and unloads it; closing by program is
// always allowed.
void UnloadListWindow(FListView* window);
void CloseAllListWindows();
void ResetListWindows();
void SetCurrentListWindow(FListView* window);
void SetListWindowKind(FListView* window, int slot);
// The list window chosen in the kind combo: the current list shows that
// slot (-1 every condition kind).
void ShowListKind(int slot);
int ListWindowCount();
FListView* GetListWindow(int n);  // null past the last
FListView* CurrentListWindow();
double DefaultListWidth();   // twips
double DefaultListHeight();  // twips

// Fills the list with the elements of the current system of the slot (-1:
// every condition kind), leaving out those whose keys exclude holds.
void FillElementList(QTreeWidget* list, int slot, const QTreeWidget* exclude = nullptr);

// ---- Layouts ----

inline constexpr char kLayoutItem[] = "LViewDescr";
// Stored counts beyond this are refused as corrupt.
inline constexpr int kMaxListLayouts = 64;

bool SaveListLayout(uint32_t file);
// The records of the stored layout; empty when missing or unreadable.
std::vector<LViewDescrRec> LoadListLayout(uint32_t file);
void ApplyListLayout(const std::vector<LViewDescrRec>& layout);
void DefaultListLayout();
void InitLayoutTable();
void KeepSistemaLayout(const QString& path);
void RestoreSistemaLayout(const QString& path);

// Registers the list windows and their layouts as the shell core's seam.
void InstallListWindows();

}  // namespace quintor
