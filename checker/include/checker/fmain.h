// The checker's main window: the tree of the open results-check file, the
// slip windows, the menus and toolbar, the execute channel, help and the
// about box; and the win search over the tree.
#pragma once

#include "checker/fsearch.h"
#include "checker/fstampaschede.h"
#include "checker/search.h"
#include "checker/spoglio.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <vector>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
class DdeServer;
class WaitWindow;
}  // namespace ui

namespace checker {

// Tree item data: the node's key and its tag ("1" while a system has its
// window, "SearchTag" on hits).
inline constexpr int kKeyRole = Qt::UserRole;
inline constexpr int kTagRole = Qt::UserRole + 1;

class FMain : public QMainWindow, public SlipHost {
  Q_OBJECT

 public:
  // programPath: where the file type's verbs point; empty registers nothing.
  FMain(const Game& game, const QString& programPath, QWidget* parent = nullptr);
  ~FMain() override;

  // Start-up: scale, registration, commands off.
  void Load();
  // Serves the execute channel under the program's name.
  bool StartDdeServer(const QString& application);
  // The execute string of the channel; true when taken.
  bool Execute(const QString& command);

  // Commands.
  void OpenSpoglioCommand();
  void CloseCommand();
  void ShowSlip(int step);  // 0 first, 1 last, 2 previous, 3 next
  void SelectSched();
  void SearchCommand();
  void NextHit();
  void AnnullaRicerca();
  void RiepilogoCommand();
  // "&Elimina Scheda...": annuls the active window's slip, or restores it.
  void AnnulSchedaCommand();
  // "&Elimina Spoglio...": the selected contest or system.
  void DeleteSelected();
  void CloseAll();
  void ShowHelp();
  void ShowAbout();

  void EnableSpoglioUI(bool on);
  void UpdateSlipStatus();
  void ClearPrevSearch();
  void UnloadSlipWindows();

  // SlipHost
  void NotifyActivate(const QString& tag) override;
  void NotifyUnload(const QString& tag) override;
  void ShowAnnulState(bool annulled) override;

  const Game& game() const { return game_; }
  SpoglioFile& file() { return file_; }
  SearchState& searchState() { return search_; }
  const std::vector<Hit>& hits() const { return hits_; }
  int selectedHit() const { return selectedHit_; }
  QTreeWidgetItem* node(const QString& key) const { return nodes_.value(key); }
  FStampaSchede* slipWindow(const QString& key) const;
  FStampaSchede* activeSlip() const;
  int slotCount() const { return slots_; }

  QTreeWidget* TreeView1;
  QMdiArea* mdi;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void buildActions();
  void buildMenus();
  void buildToolbar();
  void buildPanels();
  QAction* command(const char* name, const QString& caption, void (FMain::*slot)(), QKeySequence key = {});
  void openPath(const QString& path);
  void closeShown();
  void fillTree();
  void fitTree();
  void treeDoubleClick(QTreeWidgetItem* item);
  FStampaSchede* openSlipWindow(QTreeWidgetItem* systemNode);
  void showHit();
  void showSummary();
  bool DeleteSistema(QTreeWidgetItem* systemNode);
  bool deleteContest(QTreeWidgetItem* contestNode);
  void removeNode(QTreeWidgetItem* node);
  void runSearch(int16_t scope, const QString& selectedKey, const QString& selectedContest);
  SearchEnd searchSystem(QTreeWidgetItem* systemNode, ui::WaitWindow& wait);
  void addHitNodes(size_t from);
  void setCaption(const QString& path);

  const Game& game_;
  QString programPath_;
  SpoglioFile file_;
  SearchState search_;
  std::vector<Hit> hits_;  // the hidden hit list, in the order found
  WinColumn searched_;     // the column and classes the hits were found with
  int selectedHit_ = -1;
  size_t nodesAdded_ = 0;  // hits already in the tree
  QHash<QString, QTreeWidgetItem*> nodes_;
  QHash<QString, QPointer<QMdiSubWindow>> slipWindows_;
  int slots_ = 0;
  bool suppressActivate_ = false;
  bool busy_ = false;      // a search pumps events: no command runs meanwhile
  bool closing_ = false;
  int annulPicture_ = 8;
  QString lastDialogName_;  // the open dialog keeps the name it had last
  QWidget* Picture1;
  QWidget* Picture2;
  QToolBar* Toolbar1;
  QLabel* schedaPanel_;
  ui::DdeServer* dde_ = nullptr;
};

}  // namespace checker
