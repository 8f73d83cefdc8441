/*
 * Runs the checker's main window: a tree of contests and systems, a splitter, and an MDI area of
 * slip windows. Opening a file fills the tree and nodes_, which maps backslash-joined keys to bare
 * item pointers and so must lose a key whenever its item is deleted. A search adds class and hit
 * nodes below the systems, and hits_, selectedHit_ and nodesAdded_ have to change in step with
 * them. Slip windows report activation and unloading back here, and slipWindows_ finds them by
 * system key. While a search lets events through, busy_ holds off the commands.
 */
#include "checker/fmain.h"

#include "checker/art.h"
#include "checker/faskched.h"
#include "checker/fvincite.h"
#include "shell/dialogs.h"
#include "shell/filetype.h"
#include "shell/paths.h"
#include "shell/text.h"
#include "ui/dde.h"
#include "ui/help.h"
#include "ui/pointer.h"
#include "ui/prompt.h"
#include "ui/scaling.h"
#include "ui/waitwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

#ifndef CHECKER_VERSION_MAJOR
// The three defaults hang on the major number alone, so a build that defines it must define the
// minor and patch numbers too.
#define CHECKER_VERSION_MAJOR 1
#define CHECKER_VERSION_MINOR 0
#define CHECKER_VERSION_PATCH 0
#endif

namespace checker {
namespace {

constexpr int kHelpContext = 500;
// Stored under kTagRole in hit nodes, where it tells them from points class nodes. A system with
// an open window carries "1" in the same role.
const char kSearchTag[] = "SearchTag";

void inform(const QString& text, QWidget* owner) {
  ui::Message m;
  m.text = text;
  m.icon = ui::Icon::Information;
  ui::prompts().message(m, owner);
}

void exclaim(const QString& text, QWidget* owner) {
  ui::Message m;
  m.text = text;
  m.icon = ui::Icon::Exclamation;
  ui::prompts().message(m, owner);
}

// Anything but Yes counts as a refusal, including a closed message.
bool confirm(const QString& text, QWidget* owner) {
  ui::Message m;
  m.text = text;
  m.icon = ui::Icon::Question;
  m.buttons = ui::Buttons::YesNo;
  return ui::prompts().message(m, owner) == ui::Answer::Yes;
}

// A null item gives an empty key, so callers can pass the tree's current item unchecked.
QString keyOf(const QTreeWidgetItem* item) { return item ? item->data(0, kKeyRole).toString() : QString(); }

// The key up to its second backslash: a system's own key for any node
// below it.
QString systemKeyOf(const QString& key) {
  // From "C1\S1\12" this gives "C1\S1", and "C1\S1" comes back unchanged. A contest key has no
  // backslash and gives "", which runSearch reports as no system selected.
  const int first = key.indexOf(QLatin1Char('\\'));
  if (first < 0) return QString();
  const int second = key.indexOf(QLatin1Char('\\'), first + 1);
  return second < 0 ? key : key.left(second);
}

}  // namespace

FMain::FMain(const Game& game, const QString& programPath, QWidget* parent)
    : QMainWindow(parent), game_(game), programPath_(programPath), file_(game) {
  setObjectName(QStringLiteral("FMain"));
  setCaption(QString());
  // The order counts: buildActions connects Cascade to the area made by buildPanels, and
  // buildMenus looks up the actions by name as it goes.
  buildPanels();
  buildActions();
  buildMenus();
  buildToolbar();
  ui::SetTwipsGeometry(this, 0, 0, 12000, 8400);
}

FMain::~FMain() {
  // Set first, so that windows unloaded below no longer touch the tree or the status bar through
  // NotifyUnload. They are deleted here because the base class would delete its children only
  // after this object's members are gone.
  closing_ = true;
  UnloadSlipWindows();
  file_.close();
}

// ---- building ----

void FMain::buildPanels() {
  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  Picture1 = new QWidget(central);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setAutoFillBackground(true);
  QPalette pal = Picture1->palette();
  pal.setColor(QPalette::Window, Qt::white);
  Picture1->setPalette(pal);
  Picture1->setFixedWidth(ui::TwipsToPixelsX(2655 * ui::ScaleFactorX()));
  auto* inner = new QVBoxLayout(Picture1);
  inner->setContentsMargins(0, 0, 0, 0);
  TreeView1 = new QTreeWidget(Picture1);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  // Long hit texts scroll rather than being cut off.
  TreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  TreeView1->header()->setStretchLastSection(false);
  inner->addWidget(TreeView1);
  Picture2 = new QWidget(central);
  Picture2->setObjectName(QStringLiteral("Picture2"));
  // Never under 4 pixels, so the splitter can still be grabbed on a small scale.
  Picture2->setFixedWidth(std::max(4, ui::TwipsToPixelsX(60 * ui::ScaleFactorX())));
  Picture2->setCursor(Qt::SizeHorCursor);
  Picture2->installEventFilter(this);
  mdi = new QMdiArea(central);
  mdi->setObjectName(QStringLiteral("MDIClient"));
  row->addWidget(Picture1);
  row->addWidget(Picture2);
  row->addWidget(mdi, 1);
  setCentralWidget(central);

  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("StatusBar1"));
  schedaPanel_ = new QLabel(status);
  schedaPanel_->setObjectName(QStringLiteral("Scheda"));
  schedaPanel_->setMinimumWidth(160);
  status->addWidget(schedaPanel_);
  setStatusBar(status);

  // After the expansion: the view lays its items out again only then.
  connect(TreeView1, &QTreeWidget::itemExpanded, this, [this] { fitTree(); }, Qt::QueuedConnection);
  connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { treeDoubleClick(item); });
  // Qt passes a null window when none is active any more; then nothing is notified.
  connect(mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    if (auto* slip = w ? qobject_cast<FStampaSchede*>(w->widget()) : nullptr) NotifyActivate(slip->tag());
  });
}

// The object name is the handle by which the menus, the toolbar and EnableSpoglioUI find the
// action again. With a null slot the action is left unconnected, and the caller's own handler has
// to look at busy_ itself.
QAction* FMain::command(const char* name, const QString& caption, void (FMain::*slot)(), QKeySequence key) {
  auto* a = new QAction(caption, this);
  a->setObjectName(QLatin1String(name));
  if (!key.isEmpty()) a->setShortcut(key);
  // No command runs while a search lets events through.
  if (slot) connect(a, &QAction::triggered, this, [this, slot] {
      if (!busy_) (this->*slot)();
    });
  return a;
}

void FMain::buildActions() {
  command("FileApri", QStringLiteral("&Apri..."), &FMain::OpenSpoglioCommand, QKeySequence(Qt::CTRL | Qt::Key_F12));
  command("FileEsportaColonnare", QStringLiteral("E&sporta Colonnare"), nullptr)->setEnabled(false);
  command("FileClose", QStringLiteral("&Chiudi"), &FMain::CloseCommand);
  auto* quit = command("FileEsci", QStringLiteral("&Esci"), nullptr);
  connect(quit, &QAction::triggered, this, [this] {
    if (!busy_) close();
  });
  command("SchedaPrima", QStringLiteral("&Prima"), nullptr);
  command("SchedaUltima", QStringLiteral("&Ultima"), nullptr);
  command("SchedaPrev", QStringLiteral("P&recedente"), nullptr);
  command("SchedaSuccessiva", QStringLiteral("Su&ccessiva"), nullptr);
  // The position in this list is the step number ShowSlip switches on, so the two must keep the
  // same order.
  const char* const steps[4] = {"SchedaPrima", "SchedaUltima", "SchedaPrev", "SchedaSuccessiva"};
  for (int i = 0; i < 4; ++i)
    connect(findChild<QAction*>(QLatin1String(steps[i])), &QAction::triggered, this, [this, i] {
      if (!busy_) ShowSlip(i);
    });
  command("SelezionaScheda", QStringLiteral("Sele&ziona..."), &FMain::SelectSched, QKeySequence(Qt::Key_F5));
  command("EliminaScheda", QStringLiteral("&Elimina Scheda..."), &FMain::AnnulSchedaCommand);
  command("RicercaVincite", QStringLiteral("&Ricerca Vincite..."), &FMain::SearchCommand);
  command("ProssimaVincita", QStringLiteral("&Prossima Vincita"), &FMain::NextHit, QKeySequence(Qt::Key_F3));
  command("AnnullaRicerca", QStringLiteral("&Annulla Ricerca"), &FMain::AnnullaRicerca);
  command("Riepilogo", QStringLiteral("&Riepilogo"), &FMain::RiepilogoCommand);
  command("EliminaSpoglio", QStringLiteral("&Elimina Spoglio..."), &FMain::DeleteSelected);
  command("Cascade", QStringLiteral("In &Cascata"), nullptr);
  connect(findChild<QAction*>(QStringLiteral("Cascade")), &QAction::triggered, mdi, &QMdiArea::cascadeSubWindows);
  auto* icons = command("ArrangeIcons", QStringLiteral("Disponi &Icone"), nullptr);
  connect(icons, &QAction::triggered, this, [this] {
    // The minimized windows in a row along the bottom edge.
    int x = 0;
    for (QMdiSubWindow* w : mdi->subWindowList())
      if (w->isMinimized()) {
        w->move(x, mdi->viewport()->height() - w->height());
        x += w->width();
      }
  });
  command("CloseAll", QStringLiteral("Chiudi &Tutte"), &FMain::CloseAll);
  command("GuidaInLinea", QString::fromUtf8(game_.helpCaption), &FMain::ShowHelp);
  // The name depends on the game, and buildMenus has to pick it by the same test.
  command(game_.id == GameId::Totogol ? "MInfo" : "Info", QStringLiteral("&Informazioni su..."), &FMain::ShowAbout);
}

void FMain::buildMenus() {
  auto* bar = menuBar();
  auto act = [this](const char* name) { return findChild<QAction*>(QLatin1String(name)); };
  // A null entry makes a separator. Any other name must belong to an action that buildActions has
  // already made.
  auto menu = [&](const char* name, const QString& caption, std::initializer_list<const char*> items) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name) + QStringLiteral("Action"));
    for (const char* item : items) {
      if (item == nullptr)
        m->addSeparator();
      else
        m->addAction(act(item));
    }
  };
  menu("MenuFile", QStringLiteral("&File"), {"FileApri", "FileEsportaColonnare", nullptr, "FileClose", nullptr, "FileEsci"});
  menu("MenuScheda", QStringLiteral("&Scheda"),
       {"SchedaPrima", "SchedaUltima", nullptr, "SchedaPrev", "SchedaSuccessiva", nullptr, "SelezionaScheda", nullptr,
        "EliminaScheda"});
  menu("MenuSpoglio", QStringLiteral("S&poglio"),
       {"RicercaVincite", "ProssimaVincita", "AnnullaRicerca", "Riepilogo", nullptr, "EliminaSpoglio"});
  menu("MenuFinestre", QStringLiteral("Fi&nestre"), {"Cascade", "ArrangeIcons", nullptr, "CloseAll"});
  menu("MenuHelp", QStringLiteral("&?"), {"GuidaInLinea", nullptr, game_.id == GameId::Totogol ? "MInfo" : "Info"});
}

// Buttons run the menu's commands; the unkeyed entries and "DelSearch"
// are separators, so "DelSearch" cannot be clicked.
void FMain::buildToolbar() {
  Toolbar1 = new QToolBar(this);
  Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
  Toolbar1->setMovable(false);
  Toolbar1->setIconSize(QSize(16, 16));
  addToolBar(Qt::TopToolBarArea, Toolbar1);
  auto menuCommand = [this](const char* name) {
    // The action is looked up at the click, so a button obeys its menu entry's current state.
    // Holding the bare pointer is fine because the names are string literals, which outlive the
    // local table below.
    return [this, name] {
      if (QAction* a = findChild<QAction*>(QLatin1String(name)); a && a->isEnabled()) a->trigger();
    };
  };
  struct Button {
    const char* key;
    const char* tip;
    int picture;
    const char* menuItem;
  };
  // Positions matter: EnableSpoglioUI switches the entries 2 to 15 by index, which leaves Open at
  // 0 and Help at 16 usable without a file. An entry added or moved here needs that range
  // adjusted.
  const Button buttons[17] = {
      {"Open", "Apre Spoglio", 1, "FileApri"},
      {nullptr, nullptr, 0, nullptr},
      {"Prev", "Scheda Precedente", 3, "SchedaPrev"},
      {"Next", "Scheda Successiva", 2, "SchedaSuccessiva"},
      {"First", "Prima Scheda", 5, "SchedaPrima"},
      {"Last", "Ultima Scheda", 4, "SchedaUltima"},
      {nullptr, nullptr, 0, nullptr},
      {"At", "Seleziona Scheda", 10, "SelezionaScheda"},
      {nullptr, nullptr, 0, nullptr},
      {"DelSched", "Annulla Scheda", 8, "EliminaScheda"},
      {nullptr, nullptr, 0, nullptr},
      {"Search", "Spoglio", 7, "RicercaVincite"},
      {"SNext", "Vincita Seguente", 6, "ProssimaVincita"},
      {"DelSearch", nullptr, 0, nullptr},
      {"DelSpo", "Cancella Spoglio", 9, "EliminaSpoglio"},
      {nullptr, nullptr, 0, nullptr},
      {"Help", "Aiuto", 11, "GuidaInLinea"},
  };
  // Numbers the unkeyed separators from Separator1 on; "DelSearch" keeps its own name.
  int separator = 0;
  for (const Button& b : buttons) {
    QAction* a;
    if (b.menuItem == nullptr) {
      a = Toolbar1->addSeparator();
      a->setObjectName(b.key ? QLatin1String(b.key) : QStringLiteral("Separator%1").arg(++separator));
    } else {
      a = Toolbar1->addAction(Picture(b.picture), QString::fromUtf8(b.tip));
      a->setObjectName(QLatin1String(b.key));
      a->setToolTip(QString::fromUtf8(b.tip));
      connect(a, &QAction::triggered, this, menuCommand(b.menuItem));
    }
  }
}

void FMain::Load() {
  ui::InitScreenScale();
  // Without a program path there is no command to register for the file type, so the registration
  // is skipped.
  if (!programPath_.isEmpty())
    shell::RegisterFileType(QString::fromUtf8(game_.progId), QString::fromUtf8(game_.typeDescription),
                            QString::fromUtf8(game_.extension), QString(), shell::kRegisterOpen, programPath_,
                            QFileInfo(programPath_).completeBaseName());
  suppressActivate_ = false;
  EnableSpoglioUI(false);
}

bool FMain::StartDdeServer(const QString& application) {
  // The server is made once. Later calls only listen again, and the application name of the first
  // call stays in force.
  if (dde_ == nullptr) {
    dde_ = new ui::DdeServer(application, this);
    dde_->setWindow(this);
    dde_->setExecuteHandler([this](const QString& command) { return Execute(command); });
  }
  return dde_->listen();
}

void FMain::setCaption(const QString& path) {
  const QString title = QString::fromUtf8(game_.title);
  setWindowTitle(path.isEmpty() ? title : title + QLatin1Char(' ') + path);
}

void FMain::EnableSpoglioUI(bool on) {
  const QList<QAction*> buttons = Toolbar1->actions();
  // Entries 0, 1 and 16 are left alone, so Open and Help work with no file open.
  for (int i = 2; i < 16 && i < buttons.size(); ++i) buttons[i]->setEnabled(on);
  findChild<QAction*>(QStringLiteral("FileEsportaColonnare"))->setEnabled(false);
  findChild<QAction*>(QStringLiteral("FileClose"))->setEnabled(on);
  for (const char* menu : {"MenuScheda", "MenuSpoglio", "MenuFinestre"}) {
    QMenu* m = findChild<QMenu*>(QLatin1String(menu));
    m->menuAction()->setEnabled(on);
    // Shortcuts of a disabled menu's items stay off too.
    for (QAction* a : m->actions()) a->setEnabled(on);
  }
}

// ---- files ----

void FMain::closeShown() {
  // The windows go before the file they were given. ClearPrevSearch also resets search_.done;
  // otherwise an equal search over the next file would be taken as already run. Clearing the tree
  // deletes its items, so nodes_ is emptied right after.
  if (file_.isOpen()) {
    UnloadSlipWindows();
    file_.close();
    ClearPrevSearch();
    TreeView1->clear();
    nodes_.clear();
    slots_ = 0;
  }
  setCaption(QString());
  EnableSpoglioUI(false);
}

void FMain::openPath(const QString& path) {
  if (isMinimized()) showNormal();
  // The old file is closed before the new one is tried, so a failed open leaves no file open and
  // the commands switched off.
  closeShown();
  int count = 0;
  const OpenOutcome outcome = file_.open(path, &count);
  if (outcome != OpenOutcome::Opened) {
    exclaim(OpenMessage(outcome, path), this);
    return;
  }
  // Starts one above the count that open reports; removeNode takes one off at each call.
  slots_ = count + 1;
  fillTree();
  fitTree();
  setCaption(path);
  EnableSpoglioUI(true);
  QCoreApplication::processEvents();
}

void FMain::fillTree() {
  TreeView1->clear();
  nodes_.clear();
  for (const Contest& c : file_.contests()) {
    auto* contest = new QTreeWidgetItem(TreeView1, QStringList{c.name});
    contest->setData(0, kKeyRole, c.name);
    contest->setIcon(0, Picture(12));
    nodes_.insert(c.name, contest);
    for (const QString& s : c.systems) {
      auto* system = new QTreeWidgetItem(contest, QStringList{s});
      // Contest "C1" with system "S1" gives "C1\S1", the form systemKeyOf cuts out and file_ is
      // asked with.
      const QString key = c.name + QLatin1Char('\\') + s;
      system->setData(0, kKeyRole, key);
      system->setIcon(0, Picture(13));
      nodes_.insert(key, system);
    }
  }
}

// The panel widens, never narrows, so that the names shown fit whole;
// at most to half the window.
void FMain::fitTree() {
  // The layout is brought up to date first, as the size hint below is worked out from the items
  // laid out in view.
  TreeView1->doItemsLayout();
  // The cast is needed because QTreeView makes its own sizeHintForColumn protected, while the base
  // class has it public.
  int needed = static_cast<QAbstractItemView*>(TreeView1)->sizeHintForColumn(0) + 2 * TreeView1->frameWidth();
  if (TreeView1->verticalScrollBar()->isVisible()) needed += TreeView1->verticalScrollBar()->width();
  // With the panel at 200, the window at 1000 and 620 needed, the width becomes 500. A panel the
  // user has dragged to 600 counts as its own limit and stays there.
  const int width = std::min(needed, std::max(Picture1->width(), this->width() / 2));
  if (width > Picture1->width()) Picture1->setFixedWidth(width);
}

bool FMain::Execute(const QString& command) {
  // False refuses the command during a search. An unknown command is answered with true and
  // otherwise ignored.
  if (busy_) return false;
  QString rest = command;
  if (shell::ParseQuotedToken(rest).toUpper() != QLatin1String("OPEN")) return true;
  while (!rest.isEmpty()) {
    const QString path = shell::ParseQuotedPath(rest);
    // Ends the loop when the rest yields no path. With several paths each open closes the file
    // before it, so the last one is what stays.
    if (path.isEmpty()) break;
    openPath(path);
  }
  UpdateSlipStatus();
  return true;
}

void FMain::OpenSpoglioCommand() {
  // Closed before the dialog appears, so cancelling the dialog leaves no file open.
  closeShown();
  ui::FileRequest r;
  r.title = QStringLiteral("Apri");
  const QString proposed = ReadSpoglioSetting(game_);
  // A stored setting wins over the name used last; with neither, the dialog starts with whatever
  // lastDialogName_ holds.
  if (!proposed.isEmpty()) lastDialogName_ = proposed;
  r.fileName = lastDialogName_;
  // A name without a folder is looked for in the suite's data folder, not
  // wherever the program was started from.
  if (QFileInfo(r.fileName).isRelative()) r.folder = shell::UserDataFolder();
  const QString path = ui::prompts().openFile(r, this);
  if (!path.isEmpty()) {
    lastDialogName_ = path;
    openPath(path);
  }
  // 0 matches neither picture, which gets ShowAnnulState past its early return and makes it set
  // the button and menu text again.
  annulPicture_ = 0;
  ShowAnnulState(false);
  UpdateSlipStatus();
}

void FMain::CloseCommand() {
  closeShown();
  UpdateSlipStatus();
}

void FMain::closeEvent(QCloseEvent* e) {
  // The search is still running further up the call stack while this event is handled, so the
  // window must outlive it.
  if (busy_) {
    e->ignore();
    return;
  }
  ui::Hourglass wait;
  UnloadSlipWindows();
  file_.close();
  e->accept();
}

// ---- slip windows ----

FStampaSchede* FMain::slipWindow(const QString& key) const {
  // The pointer turns null once the window is deleted, so a stale entry reads as no window.
  const QPointer<QMdiSubWindow> w = slipWindows_.value(key);
  return w ? qobject_cast<FStampaSchede*>(w->widget()) : nullptr;
}

// A window being unloaded is out of the table before its last
// notification, so it never counts as the active one.
FStampaSchede* FMain::activeSlip() const {
  // Unlike activeSubWindow, this still names the window while another program has the focus.
  QMdiSubWindow* w = mdi->currentSubWindow();
  if (w == nullptr) return nullptr;
  for (const QPointer<QMdiSubWindow>& live : slipWindows_)
    if (live.data() == w) return qobject_cast<FStampaSchede*>(w->widget());
  return nullptr;
}

void FMain::UnloadSlipWindows() {
  // A guarded copy of the list, since deleting windows changes the area's own list. A window that
  // has gone meanwhile reads as null, and deleting null does nothing.
  QList<QPointer<QMdiSubWindow>> windows;
  for (QMdiSubWindow* w : mdi->subWindowList()) windows.append(w);
  for (const QPointer<QMdiSubWindow>& w : windows) delete w.data();
  slipWindows_.clear();
}

FStampaSchede* FMain::openSlipWindow(QTreeWidgetItem* systemNode) {
  const QString key = keyOf(systemNode);
  // One window per system: an open one is brought forward and keeps the slip it shows.
  if (FStampaSchede* existing = slipWindow(key)) {
    mdi->setActiveSubWindow(slipWindows_.value(key));
    return existing;
  }
  // An item that is empty or a folder holds no system to show.
  SistemaHeader header;
  if (!file_.readHeader(key, header)) {
    exclaim(OpenMessage(OpenOutcome::Invalid, key), this);
    return nullptr;
  }
  // Marks the system as having a window; NotifyUnload empties it again.
  systemNode->setData(0, kTagRole, QStringLiteral("1"));
  auto* slip = new FStampaSchede(file_, *this);
  QMdiSubWindow* sub = mdi->addSubWindow(slip, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                                                   Qt::MSWindowsFixedSizeDialogHint);
  // Closing must destroy the window, not just hide it, or slipWindow would go on finding it.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowIcon(Picture(13));
  // Entered before the window is shown, because activation leads to UpdateSlipStatus, and
  // activeSlip recognises only windows in this table.
  slipWindows_.insert(key, sub);
  slip->SetItem(keyOf(systemNode->parent()), key);
  sub->show();
  mdi->setActiveSubWindow(sub);
  return slip;
}

void FMain::NotifyActivate(const QString& tag) {
  // The flag swallows one notification and clears itself, so a later activation by the user moves
  // the tree selection as usual.
  if (suppressActivate_) {
    suppressActivate_ = false;
    return;
  }
  if (QTreeWidgetItem* n = nodes_.value(tag)) TreeView1->setCurrentItem(n);
  UpdateSlipStatus();
}

void FMain::NotifyUnload(const QString& tag) {
  // The entry goes in any case, also while closing. It has to go before UpdateSlipStatus, so that
  // the dying window is not asked for its slip.
  slipWindows_.remove(tag);
  if (closing_) return;
  if (QTreeWidgetItem* n = nodes_.value(tag)) n->setData(0, kTagRole, QString());
  UpdateSlipStatus();
}

void FMain::ShowAnnulState(bool annulled) {
  const int picture = annulled ? 14 : 15;
  // Spares the button and menu a needless update when the state shown is already right.
  if (annulPicture_ == picture) return;
  annulPicture_ = picture;
  const QString caption = annulled ? QStringLiteral("Ripristina &scheda") : QStringLiteral("Elimina &scheda");
  if (QAction* b = findChild<QAction*>(QStringLiteral("DelSched"))) {
    b->setToolTip(caption);
    b->setIcon(Picture(picture));
  }
  findChild<QAction*>(QStringLiteral("EliminaScheda"))->setText(caption);
}

void FMain::UpdateSlipStatus() {
  FStampaSchede* slip = activeSlip();
  if (slip == nullptr) {
    schedaPanel_->clear();
    return;
  }
  const QString text = QStringLiteral("Scheda:") + shell::NumberText(slip->curSched) + QLatin1Char('/') +
                       shell::NumberText(slip->lastSched);
  // Compared first so that an unchanged text causes no repaint.
  if (schedaPanel_->text() != text) schedaPanel_->setText(text);
  slip->ShowInfo();
}

void FMain::ShowSlip(int step) {
  FStampaSchede* slip = activeSlip();
  if (slip == nullptr) return;
  // Previous and next do nothing at the first and last slip. First and last load their slip even
  // when it is already shown.
  switch (step) {
    case 0: slip->LoadSched(1); break;
    case 1: slip->LoadSched(slip->lastSched); break;
    case 2:
      if (slip->curSched > 1) slip->LoadSched(slip->curSched - 1);
      break;
    default:
      if (slip->curSched < slip->lastSched) slip->LoadSched(slip->curSched + 1);
      break;
  }
  UpdateSlipStatus();
}

void FMain::SelectSched() {
  FStampaSchede* slip = activeSlip();
  if (slip == nullptr) return;
  // The dialog loads the chosen slip through this callback before it closes, so its result is not
  // needed afterwards.
  FAskSched dialog(slip->curSched, slip->lastSched, [slip](int32_t n) { slip->LoadSched(n); }, this);
  ui::prompts().execDialog(dialog);
  UpdateSlipStatus();
}

// The active window first, then the one active before it, and so on.
void FMain::CloseAll() {
  QList<QPointer<QMdiSubWindow>> windows;
  // Qt lists the windows in the order they were activated, and prepending turns that round:
  // activated A, B, C gives C, B, A.
  for (QMdiSubWindow* w : mdi->subWindowList(QMdiArea::ActivationHistoryOrder)) windows.prepend(w);
  for (const QPointer<QMdiSubWindow>& w : windows) delete w.data();
  UpdateSlipStatus();
}

void FMain::treeDoubleClick(QTreeWidgetItem* item) {
  if (busy_ || item == nullptr) return;
  {
    ui::Hourglass wait;
    // One parent and no grandparent means a system node. Contest and points class nodes match
    // neither branch, so a double click on them opens nothing.
    if (item->parent() != nullptr && item->parent()->parent() == nullptr) {
      // Asked before openSlipWindow, after which a window would exist either way. Only a new
      // window is put on slip 1.
      const bool existed = slipWindow(keyOf(item)) != nullptr;
      FStampaSchede* slip = openSlipWindow(item);
      if (slip != nullptr && !existed) slip->LoadSched(1);
    } else if (item->data(0, kTagRole).toString() == QLatin1String(kSearchTag)) {
      const QString key = keyOf(item);
      for (size_t i = 0; i < hits_.size(); ++i)
        if (hits_[i].key() == key) {
          // NextHit carries on from the hit picked here.
          selectedHit_ = int(i);
          break;
        }
      showHit();
    }
  }
  UpdateSlipStatus();
}

// ---- help ----

void FMain::ShowHelp() { ui::ShowHelp(QString::fromUtf8(game_.helpFile), kHelpContext, this); }

void FMain::ShowAbout() {
  shell::AboutInfo info;
  info.product = QString::fromUtf8(game_.product);
  info.description = QString::fromUtf8(game_.comments);
  info.icon = Picture(7);
  info.major = CHECKER_VERSION_MAJOR;
  info.minor = CHECKER_VERSION_MINOR;
  info.revision = CHECKER_VERSION_PATCH;
  shell::ShowAbout(info, this);
}

// ---- win search ----

void FMain::SearchCommand() {
  if (!file_.isOpen()) return;
  // Copied because the dialog is handed search_ itself and may change the column.
  const WinColumn before = search_.column;
  // Taken before the search clears the class and hit nodes it may point to.
  QTreeWidgetItem* selected = TreeView1->currentItem();
  const QString selectedKey = keyOf(selected);
  // Filled only when a contest node itself is selected; a node below it does not stand for its
  // contest.
  const QString contestKey = selected && selected->parent() == nullptr ? selectedKey : QString();
  FSearch dialog(game_, search_, this);
  const bool accepted = ui::prompts().execDialog(dialog) == QDialog::Accepted && !dialog.bIsCancel;
  if (accepted) {
    const int16_t scope = dialog.selectedScope();
    const QString systemKey = systemKeyOf(selectedKey);
    // A search is run again unless the same one ran to its end over the
    // same systems and nothing changed in them.
    const bool reuse = before == search_.column && scope == search_.scope &&
                       (scope != kCurrentSystem || (systemKey == search_.lastPath && !file_.changed())) &&
                       (scope != kCurrentContest || (!contestKey.isEmpty() && contestKey == search_.lastContest));
    if (!(reuse && search_.done)) {
      ClearPrevSearch();
      search_.scope = scope;
      search_.done = false;
      runSearch(scope, systemKey, contestKey);
    }
    // With no hits and done still false the search was cancelled or had nothing selected, and no
    // "no column" message is due.
    if (!hits_.empty()) {
      showSummary();
      showHit();
    } else if (search_.done)
      inform(QStringLiteral("Nessuna colonna"), this);
  }
  UpdateSlipStatus();
}

void FMain::runSearch(int16_t scope, const QString& systemKey, const QString& contestKey) {
  // The systems are gathered before the search starts, since it adds nodes to the tree as it runs.
  std::vector<QTreeWidgetItem*> systems;
  if (scope == kCurrentSystem) {
    QTreeWidgetItem* n = nodes_.value(systemKey);
    if (systemKey.isEmpty() || n == nullptr) {
      exclaim(QStringLiteral("Selezionare Spoglio"), this);
      return;
    }
    systems.push_back(n);
  } else if (scope == kCurrentContest) {
    QTreeWidgetItem* c = nodes_.value(contestKey);
    if (contestKey.isEmpty() || c == nullptr) {
      exclaim(QStringLiteral("Selezionare Concorso"), this);
      return;
    }
    for (int i = 0; i < c->childCount(); ++i) systems.push_back(c->child(i));
  } else {
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
      for (int j = 0; j < TreeView1->topLevelItem(i)->childCount(); ++j)
        systems.push_back(TreeView1->topLevelItem(i)->child(j));
  }

  // The summary prints with this copy, so its header fits the hits even when search_.column is
  // altered later without a new run.
  searched_ = search_.column;
  ui::WaitWindow wait(QStringLiteral("Ricerca in corso..."), this);
  wait.setObjectName(QStringLiteral("FWaitRicerca"));
  wait.setWindowTitle(QStringLiteral("Ricerca"));
  auto* system = new QLabel(&wait);
  system->setObjectName(QStringLiteral("lSystem"));
  system->setAlignment(Qt::AlignCenter);
  if (auto* box = qobject_cast<QVBoxLayout*>(wait.layout())) box->insertWidget(1, system);
  // Set before the wait window starts, as events can come through from then on.
  busy_ = true;
  wait.start();
  bool cancelled = false;
  for (QTreeWidgetItem* n : systems) {
    // The second test catches a cancel that came so late that the system was still searched to its
    // end.
    if (searchSystem(n, wait) == SearchEnd::Cancelled || wait.cancelled()) {
      cancelled = true;
      break;
    }
  }
  wait.finish();
  busy_ = false;
  // A cancelled search keeps nothing, not even the hits of systems already finished.
  if (cancelled) {
    ClearPrevSearch();
    return;
  }
  search_.done = true;
  // Left empty for the other scopes, so a later contest search cannot match by accident.
  search_.lastContest = scope == kCurrentContest ? contestKey : QString();
}

SearchEnd FMain::searchSystem(QTreeWidgetItem* systemNode, ui::WaitWindow& wait) {
  const QString key = keyOf(systemNode);
  if (auto* label = wait.findChild<QLabel*>(QStringLiteral("lSystem"))) {
    label->setText(ContestOf(key) + QStringLiteral(" - ") + systemNode->text(0));
    // Painted at once, because the label would otherwise wait until events are next let through.
    label->repaint();
  }
  search_.lastPath = key;
  QElapsedTimer clock;
  clock.start();
  uint32_t polls = 0;
  // Events go through at the first record and then about every 50 ms, so
  // the tree grows and the cancel button answers at a steady pace.
  const auto keepGoing = [&] {
    // The clock is read at one call in 64, which keeps the test cheap. If 64 records take 20 ms,
    // calls 65 and 129 find 20 and 40 ms and go on, and call 193 finds 60 and steps.
    if ((polls++ & 63) == 0 && (polls == 1 || clock.elapsed() >= 50)) {
      addHitNodes(nodesAdded_);
      wait.step();
      clock.restart();
    }
    return !wait.cancelled();
  };
  const SearchEnd end = SearchSystem(file_, key, search_.column, hits_, keepGoing);
  // Picks up the hits found since the last step inside the search.
  addHitNodes(nodesAdded_);
  // The first hit is selected once; later systems leave the selection alone.
  if (!hits_.empty() && selectedHit_ < 0) selectedHit_ = 0;
  return end;
}

void FMain::addHitNodes(size_t from) {
  // Starting at from avoids double nodes: with 5 hits already shown and 3 new ones, it handles
  // indexes 5 to 7 and leaves nodesAdded_ at 8.
  for (size_t i = from; i < hits_.size(); ++i) {
    const Hit& h = hits_[i];
    QTreeWidgetItem* system = nodes_.value(h.system);
    if (system == nullptr) continue;
    // The folder picture shows that the system has hits; ClearPrevSearch puts the file picture
    // back.
    system->setIcon(0, Picture(12));
    const QString classKey = ClassKey(h.system, h.points);
    QTreeWidgetItem* cls = nodes_.value(classKey);
    // The class node is made at its first hit, so classes stand in the order they turn up, not by
    // points.
    if (cls == nullptr) {
      cls = new QTreeWidgetItem(system, QStringList{shell::NumberText(h.points)});
      cls->setData(0, kKeyRole, classKey);
      cls->setIcon(0, Picture(12));
      nodes_.insert(classKey, cls);
    }
    auto* hit = new QTreeWidgetItem(cls, QStringList{h.nodeText()});
    const QString key = h.key();
    hit->setData(0, kKeyRole, key);
    hit->setData(0, kTagRole, QLatin1String(kSearchTag));
    hit->setIcon(0, Picture(13));
    nodes_.insert(key, hit);
  }
  nodesAdded_ = hits_.size();
}

void FMain::ClearPrevSearch() {
  ui::Hourglass wait;
  search_.done = false;
  hits_.clear();
  selectedHit_ = -1;
  nodesAdded_ = 0;
  for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* contest = TreeView1->topLevelItem(i);
    for (int j = 0; j < contest->childCount(); ++j) {
      QTreeWidgetItem* system = contest->child(j);
      // Deleting a tree item takes it out of its parent, so child 0 is a new node each time round.
      while (system->childCount() > 0) {
        QTreeWidgetItem* cls = system->child(0);
        // The keys must go while the items still exist: keyOf reads the item, and deleting the
        // class node deletes its hits with it.
        for (int k = 0; k < cls->childCount(); ++k) nodes_.remove(keyOf(cls->child(k)));
        nodes_.remove(keyOf(cls));
        delete cls;
      }
      system->setIcon(0, Picture(13));
    }
  }
  // Open windows stay open but drop the marks of the hit they showed.
  for (const QPointer<QMdiSubWindow>& w : slipWindows_)
    if (w)
      if (auto* slip = qobject_cast<FStampaSchede*>(w->widget())) slip->ClearGroup();
}

void FMain::showHit() {
  // Covers -1, the value for no selection, and an index left over from a longer list.
  if (selectedHit_ < 0 || selectedHit_ >= int(hits_.size())) return;
  // A copy, so nothing below depends on hits_ staying as it is.
  const Hit hit = hits_[size_t(selectedHit_)];
  ui::Hourglass wait;
  if (QTreeWidgetItem* n = nodes_.value(hit.key())) TreeView1->setCurrentItem(n);
  QTreeWidgetItem* system = nodes_.value(hit.system);
  if (system == nullptr) return;
  // The window's own activation must not move the selection off the hit.
  suppressActivate_ = true;
  FStampaSchede* slip = openSlipWindow(system);
  // Cleared here as well, because an already active window may send no notification to use the
  // flag up.
  suppressActivate_ = false;
  if (slip == nullptr) return;
  // The hit counts slips from 0 and LoadSched from 1: index 4 is slip 5.
  slip->LoadSched(hit.slipIndex + 1);
  slip->SetGroup(hit.position, hit.points, hit.wins);
}

void FMain::NextHit() {
  if (hits_.empty())
    inform(QStringLiteral("Nessuna colonna"), this);
  else if (selectedHit_ >= int(hits_.size()) - 1)
    inform(QStringLiteral("Nessun'altra colonna"), this);
  else {
    ++selectedHit_;
    showHit();
  }
  UpdateSlipStatus();
}

void FMain::AnnullaRicerca() {
  ClearPrevSearch();
  if (FStampaSchede* slip = activeSlip()) slip->LoadSched(slip->curSched);
  UpdateSlipStatus();
}

// ---- summary ----

void FMain::RiepilogoCommand() {
  // With no finished search this opens the search dialog, and SearchCommand shows the summary
  // itself if there are hits. Hits can be gone after a finished search when their systems were
  // deleted.
  if (!search_.done)
    SearchCommand();
  else if (hits_.empty())
    inform(QStringLiteral("Nessuna colonna"), this);
  else
    showSummary();
  UpdateSlipStatus();
}

void FMain::showSummary() {
  FVincite summary(game_, hits_, searched_, this);
  ui::prompts().execDialog(summary);
  // Back to the first hit, which SearchCommand then shows and from which NextHit counts on.
  if (!hits_.empty()) selectedHit_ = 0;
}

// ---- annulling and deleting ----

// The whole slip takes the state opposite to the one shown.
void FMain::AnnulSchedaCommand() {
  if (FStampaSchede* slip = activeSlip(); slip && confirm(QStringLiteral("Sei sicuro?"), this)) {
    if (!file_.setSchedaAnnul(slip->tag(), slip->curSched, slip->col_per_sched, !slip->IsRemoved()))
      exclaim(QStringLiteral("Non posso annullare scheda"), this);
    // Loaded again also after a failure, so the window shows the state the file really has.
    slip->LoadSched(slip->curSched);
  }
  UpdateSlipStatus();
  ClearPrevSearch();
}

void FMain::DeleteSelected() {
  if (!file_.isOpen()) return;
  QTreeWidgetItem* n = TreeView1->currentItem();
  if (n == nullptr) {
    exclaim(QStringLiteral("Selezionare Spoglio o Concorso"), this);
  } else if (n->parent() == nullptr) {
    if (confirm(QStringLiteral("Eliminare ") + keyOf(n) + QLatin1Char('?'), this)) {
      // The first system that cannot be deleted ends the loop, and the contest stays with the
      // systems left in it.
      bool ok = true;
      while (ok && n->childCount() > 0) ok = DeleteSistema(n->child(0));
      if (ok) deleteContest(n);
    }
  } else if (n->parent()->parent() == nullptr) {
    if (confirm(QStringLiteral("Eliminare ") + keyOf(n) + QLatin1Char('?'), this)) {
      // Fetched first, because DeleteSistema deletes n.
      QTreeWidgetItem* contest = n->parent();
      // A contest goes along with its last system.
      if (DeleteSistema(n) && contest->childCount() == 0) deleteContest(contest);
    }
  } else {
    exclaim(QStringLiteral("Selezionare Spoglio"), this);
  }
  // Once the last contest is gone the file is closed too.
  if (file_.isOpen() && TreeView1->topLevelItemCount() == 0) closeShown();
  UpdateSlipStatus();
}

// An element that cannot be destroyed keeps its node, its window and its
// hits, and the user is told which one it was.
bool FMain::DeleteSistema(QTreeWidgetItem* systemNode) {
  const QString key = keyOf(systemNode);
  // SearchCommand reads this mark and does not reuse a search of the current system after it.
  file_.setChanged();
  if (!file_.deleteElement(key)) {
    exclaim(QStringLiteral("Non posso eliminare ") + key, this);
    return false;
  }
  // Held in a copy, since unloading takes the entry out of slipWindows_. The node is still there
  // at this point, so NotifyUnload can look it up.
  if (const QPointer<QMdiSubWindow> w = slipWindows_.value(key)) delete w.data();
  // Only this system's own hits: another system's key may start with it.
  std::erase_if(hits_, [&](const Hit& h) { return h.system == key; });
  nodesAdded_ = hits_.size();
  // Erasing shifts the indexes, so the selection starts over at the first hit left.
  selectedHit_ = hits_.empty() ? -1 : 0;
  removeNode(systemNode);
  return true;
}

bool FMain::deleteContest(QTreeWidgetItem* contestNode) {
  const QString key = keyOf(contestNode);
  // Both callers get here only when the contest has no systems left.
  if (!file_.deleteElement(key)) {
    exclaim(QStringLiteral("Non posso eliminare ") + key, this);
    return false;
  }
  removeNode(contestNode);
  return true;
}

// The node with everything below it, and its window slot.
void FMain::removeNode(QTreeWidgetItem* node) {
  // The whole branch is walked to drop its keys before the delete, which frees the items below as
  // well and would leave nodes_ with dangling pointers.
  std::vector<QTreeWidgetItem*> walk{node};
  while (!walk.empty()) {
    QTreeWidgetItem* n = walk.back();
    walk.pop_back();
    nodes_.remove(keyOf(n));
    for (int i = 0; i < n->childCount(); ++i) walk.push_back(n->child(i));
  }
  slots_ = std::max(0, slots_ - 1);
  delete node;
}

// ---- splitter ----

bool FMain::eventFilter(QObject* o, QEvent* e) {
  if (o == Picture2) {
    // The mouse position of the last event, in screen coordinates, because the splitter itself
    // moves along with the panel's edge.
    static int dragX = 0;
    if (e->type() == QEvent::MouseButtonPress) {
      dragX = static_cast<QMouseEvent*>(e)->globalPosition().toPoint().x();
      return true;
    }
    if (e->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton)) {
      const int x = static_cast<QMouseEvent*>(e)->globalPosition().toPoint().x();
      // Pressed at 300 and moved to 330, a panel of 200 becomes 230. The width stops at 0, as a
      // negative one is not allowed.
      Picture1->setFixedWidth(std::max(0, Picture1->width() + x - dragX));
      dragX = x;
      return true;
    }
  }
  return QMainWindow::eventFilter(o, e);
}

}  // namespace checker
