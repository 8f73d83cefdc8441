/*
 * Builds and runs the main window: a tree of systems on the left, an MDI area for list windows on
 * the right, with menus, toolbar and status bar around them. The constructor just claims the
 * current system; Load creates the widgets and must succeed before the rest is used. Clicks in the
 * tree activate a system or change the kind shown in the current list window, while menu and
 * toolbar actions go to free command functions. Panels and buttons are found again by object name,
 * so the names in the tables tie the parts together. Closing passes through QuitApplication, which
 * can refuse.
 */
#include "quintor/fmainmdi.h"

#include "quintor/calc.h"
#include "quintor/commands.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/etere.h"
#include "quintor/entries.h"
#include "quintor/flistview.h"
#include "quintor/globals.h"
#include "quintor/icons.h"
#include "quintor/pronostico.h"
#include "quintor/settingsdlg.h"
#include "quintor/sistema.h"
#include "quintor/startup.h"
#include "quintor/tools.h"
#include "registry/registry.h"
#include "shell/dialogs.h"
#include "quintor/itformat.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "ui/dde.h"
#include "ui/desktop.h"
#include "ui/scaling.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMouseEvent>
#include <QDesktopServices>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <QFile>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>

namespace quintor {

// Gives an empty string when the key or value can't be read or the value isn't a string, so
// callers need one test for "no address". The length is bounded both by what was read and by the
// first zero byte, as registry text need not end in a zero.
QString WebAddress() {
  registry::Key k;
  const std::string path = shell::ToAnsi(shell::SettingsKeyPath() + QStringLiteral("\\Web"));
  if (registry::openKey(registry::Key::root(registry::Hive::CurrentUser), path, k) != registry::kOk) return {};
  char buf[512];
  uint32_t type = 0;
  uint32_t len = sizeof buf;
  if (registry::queryValue(k, "Address", &type, buf, &len) != registry::kOk || type != registry::kRegSz) return {};
  return shell::TrimBlanks(shell::FromAnsi(std::string_view(buf, strnlen(buf, len))));
}

namespace {

// The status bar panels, in order, with their design texts.
struct PanelDesign {
  const char* name;
  const char* text;
};
// One table serves both Load, which makes a label per row, and InitStatusBar, which clears them.
// The names become object names that panel() looks up, so renaming a row means changing the
// callers too.
constexpr PanelDesign kPanels[] = {{"panelName", ""}, {"panelInt", "int:"}, {"panelCol", "cond:"},
                                   {"panelRid", "rid:"}, {"panelGrp", "grp:"}, {"panelCosto", ""},
                                   {"panelStat", "STAT"}};

// The browser stand-in: a handler for web addresses is known to the desktop.
bool DetectBrowser() { return !qEnvironmentVariableIsEmpty("BROWSER") || QFile::exists("/usr/bin/xdg-open"); }

// Without an address in the settings there is no page to offer.
void showWebEntry(QAction* web) {
  web->setVisible(!WebAddress().isEmpty());
  // The address is tested through the visibility just set, so an entry without an address is
  // disabled whatever the desktop offers.
  web->setEnabled(web->isVisible() && DetectBrowser());
}

// Tool entries of the Strumenti menu: entry, caption, key, window title, program.
struct ToolEntry {
  const char* name;
  const char* text;
  QKeyCombination key;
  const char* title;
  const char* program;
};
const ToolEntry kTools[] = {
    {"MRidImm", "&Ridotti Immediati", Qt::SHIFT | Qt::Key_F2, "Quintor-Ridotti Immediati", "Fennimo.exe"},
    {"MRidAut", "Ridotti &Automatici", Qt::SHIFT | Qt::Key_F3, "Quintor-Ridotti Automatici", "Fennauro.exe"},
    {"MIntAut", "&Integrali Automatici", Qt::SHIFT | Qt::Key_F4, "Quintor-Integrali Automatici", "Fennatro.exe"},
    {"MIntImm", "Integrali Immediati", QKeyCombination(), nullptr, nullptr},
    {"MIntAccopp", "Integrali &per Accoppiate", QKeyCombination(), nullptr, nullptr},
    {"MSpoglio", "&Spoglio", Qt::SHIFT | Qt::Key_F5, "Quintor-Spoglio", "Quintally.exe"},
    {"MEditStor", "&Editor Archivio Storico", QKeyCombination(), "Quintarch", "Quintarch.exe"},
    {"MEditColonn", "Editor File &Colonnari", QKeyCombination(), "Quintor-Editor", "Quintor-Editor.exe"},
    {"MOperFile", "&Operazioni su Colonnari", QKeyCombination(), "Quintor-Filer", "Quintor-Filer.exe"},
    {"MColVince", "Colonna &Vincente", QKeyCombination(), nullptr, nullptr},
    {"MConfig", "Co&nfigurazione", QKeyCombination(), nullptr, nullptr},
    {"MEtere", "A&ggiornamento via etere", QKeyCombination(), nullptr, nullptr},
};
// Disabled each time the Strumenti menu drops down: programs outside the suite.
const char* const kToolsOff[] = {"MRidImm", "MRidAut", "MIntAut", "MEditColonn", "MOperFile", "MColVince"};

// Toolbar buttons: key and tool tip; a null key with a tip is the kind
// combo's place, with neither a separator.
struct ButtonDesign {
  const char* key;
  const char* tip;
};

}  // namespace

// With startsEveryProgram false, just MSpoglio and MEditStor get a program to start; the other
// program entries are still listed, with an empty action.
void FillToolsMenu(QMenu* tools, bool startsEveryProgram) {
  tools->setObjectName(QStringLiteral("MTools"));
  for (const ToolEntry& t : kTools) {
    const QLatin1String name(t.name);
    std::function<void()> run;
    const bool starts = t.program != nullptr &&
                        (startsEveryProgram || name == QLatin1String("MSpoglio") || name == QLatin1String("MEditStor"));
    // The strings are copied into the closure, so the action doesn't depend on the loop variable.
    if (starts)
      run = [title = QString::fromLatin1(t.title), program = QString::fromLatin1(t.program)] { RunTool(title, program); };
    if (name == QLatin1String("MConfig")) run = ShowConfig;
    if (name == QLatin1String("MEtere")) run = AcquireEtereUpdate;
    QAction* a = AddMenuItem(tools, t.name, QString::fromUtf8(t.text), std::move(run),
                             t.key.toCombined() != 0 ? QKeySequence(t.key) : QKeySequence());
    if (name == QLatin1String("MIntImm") || name == QLatin1String("MIntAccopp")) {
      a->setVisible(false);
      a->setEnabled(false);
    }
    if (name == QLatin1String("MEtere")) a->setEnabled(false);  // the broadcast update is not offered
  }
  // The menu is also the context object of the connection, so the handler goes away with it.
  // Entries are looked up by name at each opening, which disables them again even if something
  // enabled them in between.
  QObject::connect(tools, &QMenu::aboutToShow, tools, [tools] {
    for (const char* name : kToolsOff)
      if (QAction* a = tools->findChild<QAction*>(QString::fromLatin1(name))) a->setEnabled(false);
  });
}

// The entries keep owner as a plain pointer, so it must outlive the menu. Load meets this by
// making the window both owner and parent of the menu.
void FillHelpMenu(QMenu* help, QWidget* owner) {
  help->setObjectName(QStringLiteral("MHelp"));
  AddMenuItem(help, "Mguide", QStringLiteral("&Guida in linea"), [owner] { ShowQuintorHelp(0, owner); },
              QKeySequence(Qt::Key_F1));
  QAction* web = AddMenuItem(help, "MWeb", QStringLiteral("Quintor sul &Web"), [] {
    // Read again at the click instead of being captured, so an address changed since the menu was
    // filled is the one opened.
    const QString address = WebAddress();
    if (address.isEmpty()) return;
    if (!QDesktopServices::openUrl(QUrl::fromUserInput(address))) shell::ShowError(37, false, {address});
  });
  showWebEntry(web);
  AddMenuItem(help, "Minfo", QStringLiteral("&Informazioni su..."), [owner] {
    shell::AboutInfo info;
    info.product = QStringLiteral("Quintor");
    shell::ShowAbout(info, owner);
  });
  // Visibility is worked out anew at each opening, so an address added or removed while the
  // program runs shows up without rebuilding the menu.
  QObject::connect(help, &QMenu::aboutToShow, help, [web] { showWebEntry(web); });
}

FMainMDI::FMainMDI(QWidget* parent) : QMainWindow(parent), TreeView(nullptr), mdiArea(nullptr) {
  setObjectName(QStringLiteral("FMainMDI"));
  setWindowTitle(QStringLiteral("Quintor"));
  setWindowIcon(ui::ProgramIcon(QStringLiteral("quintor")));
  // The result is kept because the destructor may release the claim only if it was obtained here.
  holdsDocument_ = HoldCurrentSystem(&document_);
}

FMainMDI::~FMainMDI() {
  // Whatever closes after this window still finds the system.
  if (holdsDocument_) ReleaseCurrentSystem(&document_);
  // The seam and the fatal-error handler point at this window.
  if (Workspace().tree == TreeView) Workspace().tree = nullptr;
  // A non-null TreeView shows that Load got past InitShell. A window that failed before that point
  // registered nothing, and so must not clear the main window or the fatal error handler.
  if (TreeView != nullptr) {
    RegisterMainWindow(nullptr);
    shell::SetFatalErrorHandler(nullptr);
  }
}

// Returns false before any widget exists if InitShell fails, leaving TreeView, Toolbar and the
// panels unusable. The order matters further down: the toolbar must exist before the kind combo is
// filled and ToolBarEnable runs, and the labels before InitStatusBar clears their design texts.
bool FMainMDI::Load() {
  if (!InitShell()) return false;

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("SSPanel"));
  auto* pictureTV = new QWidget(splitter);
  pictureTV->setObjectName(QStringLiteral("PictureTV"));
  pictureTV->setAutoFillBackground(true);
  QPalette white = pictureTV->palette();
  white.setColor(QPalette::Window, Qt::white);
  pictureTV->setPalette(white);
  auto* box = new QHBoxLayout(pictureTV);
  box->setContentsMargins(0, 0, 0, 0);
  TreeView = new QTreeWidget(pictureTV);
  TreeView->setObjectName(QStringLiteral("TreeView"));
  TreeView->setHeaderHidden(true);
  TreeView->setColumnCount(1);
  box->addWidget(TreeView);
  mdiArea = new QMdiArea(splitter);
  mdiArea->setObjectName(QStringLiteral("MDIClient"));
  splitter->addWidget(pictureTV);
  splitter->addWidget(mdiArea);
  // Extra width goes to the MDI area when the window grows, and the tree keeps its size.
  splitter->setStretchFactor(1, 1);
  TreeView->setIconSize(QSize(16, 16));
  // Wide enough for the longest kind name under a system node.
  int widest = 0;
  for (const shell::ElementKindRec& k : shell::ElementKinds())
    widest = std::max(widest, TreeView->fontMetrics().horizontalAdvance(QString::fromUtf8(k.name)));
  // Three indentations cover the levels down to a kind folder, and the last term is spare room.
  // With a widest name of 120, an indentation of 20, and 16 each for icon and scroll bar, the
  // result is 120 + 60 + 16 + 16 + 24 = 236 pixels.
  const int treeWidth = widest + 3 * TreeView->indentation() + TreeView->iconSize().width() +
                        TreeView->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24;
  splitter->setSizes({treeWidth, 800});
  splitter->handle(1)->setObjectName(QStringLiteral("PictureTVBar"));
  setCentralWidget(splitter);

  pictureTV_ = pictureTV;
  buildMenus();
  buildToolbar();
  // The explicit return type makes the lambda hand out a reference; without it the whole document
  // would be copied at each call. It asks for the document when called, not now.
  drag_ = new TreeDrag(TreeView, [this]() -> const SystemDocument& { return document(); }, this);

  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  // panelName stretches on the left, while the others are permanent widgets at the right end,
  // which temporary status messages don't cover.
  for (const PanelDesign& d : kPanels) {
    auto* label = new QLabel(QString::fromLatin1(d.text), this);
    label->setObjectName(QString::fromLatin1(d.name));
    if (QLatin1String(d.name) == QLatin1String("panelName"))
      statusBar()->addWidget(label, 1);
    else
      statusBar()->addPermanentWidget(label);
  }

  Workspace().tree = TreeView;
  RootNode(TreeView);
  RegisterMainWindow(this);
  SetListHost(this);
  InitLayoutTable();
  InstallListWindows();
  ResetListWindows();
  // A fatal error takes the same road as a normal close, through closeEvent. The handler captures
  // this window, so the destructor has to remove it.
  shell::SetFatalErrorHandler([this] { close(); });
  connect(TreeView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { nodeClicked(node); });
  // An expanded node shows its kind's open picture.
  const auto nodePicture = [](QTreeWidgetItem* node, bool open) {
    // Nodes without a kind row, for which KindRow gives null, keep the icon they have.
    if (const shell::ElementKindRec* k = shell::KindRow(NodeSlot(node)))
      node->setIcon(0, NodeIcon(QString::fromLatin1(open ? k->openIcon : k->closedIcon)));
  };
  connect(TreeView, &QTreeWidget::itemExpanded, this, [nodePicture](QTreeWidgetItem* node) { nodePicture(node, true); });
  connect(TreeView, &QTreeWidget::itemCollapsed, this, [nodePicture](QTreeWidgetItem* node) { nodePicture(node, false); });
  TreeView->setAcceptDrops(true);
  TreeView->viewport()->setAcceptDrops(true);
  // Both objects need the filter: focus events reach the tree itself, but mouse and drag events go
  // to its viewport.
  TreeView->installEventFilter(this);
  TreeView->viewport()->installEventFilter(this);
  InitStatusBar(QStringLiteral("Quintor"));
  shell::FillKindCombo(LVName, true);
  // Leaves the combo blank. The combo is connected through activated, which fires on user choice
  // alone, so this doesn't call ShowListKind.
  LVName->setCurrentIndex(-1);
  ToolBarEnable(false);
  setWindowState(Qt::WindowMaximized);
  return true;
}

void FMainMDI::buildMenus() {
  QMenu* file = new QMenu(QStringLiteral("&File"), this);
  file->setObjectName(QStringLiteral("MFile"));
  AddMenuItem(file, "MNew", QStringLiteral("&Nuovo"), [] { NewCommand(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
  AddMenuItem(file, "MOpen", QStringLiteral("&Apri..."), [] { OpenCommand(); }, QKeySequence(Qt::CTRL | Qt::Key_F12));
  file->addSeparator();
  AddMenuItem(file, "MQuit", QStringLiteral("&Esci"), [this] { close(); });

  QMenu* tools = new QMenu(QStringLiteral("&Strumenti"), this);
  FillToolsMenu(tools, true);
  QMenu* help = new QMenu(QStringLiteral("&?"), this);
  FillHelpMenu(help, this);

  // Must be filled before UseMenus(nullptr), which puts this set on the menu bar whenever no list
  // window supplies its own.
  ownMenus_ = {file, tools, help};
  UseMenus(nullptr);
}

void FMainMDI::buildToolbar() {
  Toolbar = new QToolBar(this);
  Toolbar->setObjectName(QStringLiteral("Toolbar"));
  Toolbar->setMovable(false);
  Toolbar->setFloatable(false);
  Toolbar->setIconSize(QSize(16, 16));
  Toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  addToolBar(Qt::TopToolBarArea, Toolbar);
  const ButtonDesign buttons[] = {
      {"TBNew", "Nuovo sistema"},
      {"TBOpen", "Apri sistema"},
      {"TBSave", "Salva"},
      {"TBPrint", "Stampa"},
      {"TBPreview", "Anteprima"},
      {nullptr, "LVName"},
      {"TBCut", "Taglia"},
      {"TBCopy", "Copia"},
      {"TBPaste", "Incolla"},
      {nullptr, nullptr},
      {"TBLrgIcon", "Icone grandi"},
      {"TBSmallIcon", "Icone piccole"},
      {"TBList", "Elenco"},
      {"TBDetails", "Dettagli"},
      {nullptr, nullptr},
      {"TBCalc", "Calcolo"},
      {"TBStat", "Statistiche"},
      {nullptr, nullptr},
      {"TBHelp", "Aiuto"},
  };
  // A row with two nulls is a separator, a row with just a null key places the combo, and the rest
  // become buttons whose key serves as both icon name and object name.
  for (const ButtonDesign& b : buttons) {
    if (b.key == nullptr && b.tip == nullptr) {
      Toolbar->addSeparator();
      continue;
    }
    if (b.key == nullptr) {
      LVName = new QComboBox(Toolbar);
      LVName->setObjectName(QStringLiteral("LVName"));
      LVName->setMinimumWidth(ui::TwipsToPixelsX(1305));
      Toolbar->addWidget(LVName);
      continue;
    }
    QAction* a = Toolbar->addAction(ToolbarIcon(QString::fromLatin1(b.key)), QString::fromLatin1(b.tip));
    a->setObjectName(QString::fromLatin1(b.key));
    a->setToolTip(QString::fromLatin1(b.tip));
  }
  // A key that matches no button is skipped silently, so a misspelt name gives a button that does
  // nothing, not an error.
  const auto on = [this](const char* key, std::function<void()> fn) {
    if (QAction* a = Toolbar->findChild<QAction*>(QString::fromLatin1(key))) connect(a, &QAction::triggered, this, fn);
  };
  on("TBNew", [] { NewCommand(); });
  on("TBOpen", [] { OpenCommand(); });
  on("TBSave", [] { SaveCommand(-1); });
  on("TBPrint", [] { Reports().doPrint(0); });
  on("TBPreview", [] { Reports().doPrint(1); });
  on("TBCut", [] { CutCommand(); });
  on("TBCopy", [] {
    CopyCommand();
    CopyList().clear();
  });
  on("TBPaste", [] { PasteCommand(); });
  on("TBCalc", [] { Calculation().calcImmediato(); });
  // The position in this array is the number passed to setView, from 0 for TBLrgIcon to 3 for
  // TBDetails, so the order can't be changed freely. The list window is looked up at the click,
  // and without one nothing happens.
  const char* views[] = {"TBLrgIcon", "TBSmallIcon", "TBList", "TBDetails"};
  for (int v = 0; v < 4; ++v)
    on(views[v], [v] {
      if (FListView* w = CurrentListWindow()) w->setView(v);
    });
  on("TBHelp", [this] { ShowQuintorHelp(0, this); });
  // Stays off the bar even in full mode, since ToolBarEnable changes the enabled state and not the
  // visibility.
  if (QAction* stat = Toolbar->findChild<QAction*>(QStringLiteral("TBStat"))) stat->setVisible(false);
  connect(LVName, &QComboBox::activated, this, [this](int index) {
    if (index >= 0) ShowListKind(LVName->itemData(index).toInt());
  });
}

void FMainMDI::ToolBarEnable(bool fullMode) {
  // Every button but TBNew, TBOpen and TBHelp.
  for (QAction* a : Toolbar->actions()) {
    const QString key = a->objectName();
    // Separators and the action wrapping the combo have no object name and are passed over here;
    // the combo is switched through LVName after the loop.
    if (key.isEmpty() || key == QLatin1String("TBNew") || key == QLatin1String("TBOpen") ||
        key == QLatin1String("TBHelp"))
      continue;
    a->setEnabled(fullMode);
  }
  LVName->setEnabled(fullMode);
}

// Disabling also drops the window behind the others. Enabling doesn't raise it again, so a caller
// that wants it in front must do that itself.
void FMainMDI::Enable(bool flag) {
  setEnabled(flag);
  if (!flag) lower();
}

// Removing an action from the bar doesn't delete its menu, so a set taken off here can be put back
// later. The loop runs over a copy of the action list, which keeps removal during the walk valid.
void FMainMDI::UseMenus(FListView* list) {
  const QList<QMenu*>& menus = list != nullptr ? list->menus() : ownMenus_;
  QMenuBar* bar = menuBar();
  for (QAction* a : bar->actions()) bar->removeAction(a);
  for (QMenu* m : menus) bar->addMenu(m);
}

// Both sizes are 0 until Load has created the panel.
int FMainMDI::treePanelWidth() const { return pictureTV_ != nullptr ? pictureTV_->width() : 0; }
int FMainMDI::treePanelHeight() const { return pictureTV_ != nullptr ? pictureTV_->height() : 0; }

void FMainMDI::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange) return;
  minimiseChanged(isMinimized());
  // The enabled test keeps a window switched off by Enable(false) from coming to the front on a
  // change of state.
  if (!isMinimized() && isEnabled()) activateWindow();
}

// The navigator is created at the first call and reused afterwards. Its hooks look up the current
// system and list window when they are called, so they stay right after a switch to another
// system. Registering it as a companion makes it hide and return with this window.
void FMainMDI::ShowNavigate() {
  if (navigate_ == nullptr) {
    shell::NavigateHooks hooks;
    hooks.hasCurrentSystem = [] { return CurrentSystem().sisHandle != 0; };
    hooks.navigateEditor = [](const QString& key) { EditorServices().navigate(key); };
    hooks.openSelected = [] {
      if (FListView* w = CurrentListWindow()) OpenSelectedElement(w->ListView1);
    };
    navigate_ = new shell::FNavigate(this, Toolbar, std::move(hooks));
    AddMinimiseCompanion(navigate_);
  }
  navigate_->ShowUp();
}

// A kind folder of the current system opens its editor for a new element.
void FMainMDI::openKindFolder(QTreeWidgetItem* node) {
  const int slot = NodeSlot(node);
  const shell::ElementKindRec* k = shell::KindRow(slot);
  // The last test rejects folders under a system other than the current one, so the editor for a
  // new element can't open against a different document from the one clicked.
  if (node == nullptr || k == nullptr || k->nodeType != 3 || SistemaNodeOf(node) != document().sisNode) return;
  FListView* list = CurrentListWindow();
  ShowElementEditor(QString(), QString(), k->kindCode, list != nullptr ? list->ListView1 : nullptr, this);
}

// Null and repeated windows are ignored. The second matters because minimiseChanged offers the two
// editors again at each change, which would otherwise make the list grow.
void FMainMDI::AddMinimiseCompanion(QWidget* window) {
  if (window == nullptr) return;
  for (const Companion& c : companions_)
    if (c.window == window) return;
  companions_.append({window, false});
}

// Hides the companion windows with the main one and brings back those that were visible. The early
// return protects that record: a second "minimised" report would find the windows already hidden,
// store wasVisible as false, and they would not come back on restore.
void FMainMDI::minimiseChanged(bool minimised) {
  // The platform may report a state more than once.
  if (minimised == minimised_) return;
  minimised_ = minimised;
  // Fetched at each change because the editors can be created or unloaded in between; null ones
  // are dropped by AddMinimiseCompanion.
  const PronEditors pron = GetPronEditors();
  for (QWidget* w : {static_cast<QWidget*>(pron.grid), static_cast<QWidget*>(pron.file)}) AddMinimiseCompanion(w);
  for (Companion& c : companions_) {
    if (c.window == nullptr) continue;
    if (minimised) {
      c.wasVisible = c.window->isVisible();
      if (c.wasVisible) c.window->hide();
    } else if (c.wasVisible) {
      // Cleared once used, so a window the user closes later isn't reopened by a restore it had no
      // part in.
      c.wasVisible = false;
      c.window->show();
      c.window->raise();
    }
  }
}

// Returning true keeps the event from the tree. Noting the focus doesn't consume it, so normal
// focus handling goes on.
bool FMainMDI::eventFilter(QObject* watched, QEvent* e) {
  if (TreeView != nullptr && watched == TreeView && e->type() == QEvent::FocusIn) Workspace().focusControl = TreeView;
  if (TreeView != nullptr && watched == TreeView->viewport() && treeEvent(e)) return true;
  return QMainWindow::eventFilter(watched, e);
}

bool FMainMDI::treeEvent(QEvent* e) {
  // The drag helper sees events first, and what it consumes leads neither to an editor nor to the
  // menu.
  if (drag_->treeEvent(e)) return true;
  switch (e->type()) {
    case QEvent::MouseButtonDblClick:
      openKindFolder(TreeView->currentItem());
      // Not consumed, so the tree still does its own double-click handling, such as expanding a
      // node.
      return false;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        ShowBackMenu(false);
        return true;
      }
      return false;
    default:
      return false;
  }
}

// The server is created once, so the application name counts at the first call alone; later calls
// just listen again. The result tells whether listening succeeded.
bool FMainMDI::StartDdeServer(const QString& application) {
  if (dde_ == nullptr) {
    dde_ = new ui::DdeServer(application, this);
    dde_->setWindow(this);
    dde_->setExecuteHandler([](const QString& command) {
      // RunDdeCommand reports through this reference. It starts at 0, so a command counts as
      // accepted unless the call sets it to something else.
      int16_t refused = 0;
      RunDdeCommand(command, refused);
      return refused == 0;
    });
  }
  return dde_->listen();
}

bool FMainMDI::serving() const { return dde_ != nullptr && dde_->isListening(); }

// Gives null when no label has that name, as before Load, so callers test the result.
QLabel* FMainMDI::panel(const char* name) const { return findChild<QLabel*>(QString::fromLatin1(name)); }

// Without a current system the title is the bare text and the panels are emptied. With one named
// Prova, "Quintor" becomes "Quintor (Prova)" and the figure panels go back to captions without
// numbers. The rid panel is hidden until ShowSistemaStatus finds a reduced result.
void FMainMDI::InitStatusBar(const QString& text) {
  const SystemDocument& s = document();
  if (s.sisNode == nullptr) {
    setWindowTitle(text);
    for (const PanelDesign& d : kPanels)
      if (QLabel* p = panel(d.name)) p->clear();
    return;
  }
  const QString name = s.sisNode->text(0);
  setWindowTitle(text + QStringLiteral(" (") + name + QLatin1Char(')'));
  const struct {
    const char* panel;
    QString text;
  } shown[] = {{"panelName", name},
               {"panelCol", QStringLiteral("col:")},
               {"panelInt", QStringLiteral("int:")},
               {"panelRid", QStringLiteral("rid:")},
               {"panelGrp", QStringLiteral("grp:")},
               {"panelStat", QString()},
               {"panelCosto", shell::CurrencySymbol()}};
  for (const auto& p : shown)
    if (QLabel* l = panel(p.panel)) l->setText(p.text);
  if (QLabel* rid = panel("panelRid")) rid->hide();
}

// Resets the panels first, so each early return leaves captions without figures instead of numbers
// from the system shown before.
void FMainMDI::ShowSistemaStatus() {
  InitStatusBar(QStringLiteral("Quintor"));
  const SystemDocument& s = document();
  if (s.sisNode == nullptr || s.sisHandle == 0) return;
  // Stale results have no figures worth showing.
  const SistemaFlagsRec flags = ReadSistemaFlags(s.sisHandle, s.sisPath);
  if (flags.outOfDate == -1) return;
  const CalcInfoRec info = ReadLastCalc(s.sisHandle);
  const auto show = [this](const char* name, const QString& text) {
    if (QLabel* l = panel(name)) l->setText(text);
  };
  show("panelCol", QStringLiteral("col: ") + shell::FormatCount(info.accepted));
  show("panelInt", QStringLiteral("int: ") + shell::FormatCount(info.total));
  // The final count, as the progress window and the tabulato give it.
  show("panelGrp", QStringLiteral("grp: ") + shell::FormatCount(info.finalCount));
  // The reduced count is meaningful just when this flag is set. Otherwise the panel gets 0 and
  // stays hidden.
  const bool reduced = (info.flags & kCalcReduced) != 0;
  show("panelRid", QStringLiteral("rid: ") + shell::FormatCount(reduced ? info.reduced : 0));
  if (QLabel* rid = panel("panelRid")) rid->setVisible(reduced);
  show("panelCosto", shell::FormatCurrency(CalcTotalCost(info)));
  show("panelStat", flags.statistics != 0 ? QStringLiteral("STAT") : QString());
}

void FMainMDI::initStatusBar() { InitStatusBar(QStringLiteral("Quintor")); }
void FMainMDI::showSistemaStatus() { ShowSistemaStatus(); }

// Removes the statistics mark alone and leaves the counts and cost in place.
void FMainMDI::clearPanelStat() {
  if (QLabel* stat = panel("panelStat")) stat->clear();
}

void FMainMDI::toolBarEnable(bool fullMode) { ToolBarEnable(fullMode); }

void FMainMDI::restore() {
  // Tested first because showNormal would also take a maximised window out of that state.
  if (isMinimized()) showNormal();
}

void FMainMDI::nodeClicked(QTreeWidgetItem* node) {
  if (node == nullptr || NodeSlot(node) == 0) return;
  QTreeWidgetItem* sistema = SistemaNodeOf(node);
  // The system node itself stands for -1; a node below it stands for its own slot. This is the
  // value compared with the list window's tag.
  const int wanted = node == sistema ? -1 : NodeSlot(node);
  // Result 2 rebuilds the view around the document now current: editors unloaded, layout restored,
  // viewer refreshed. Result 1 keeps the windows and changes at most the kind listed. Any other
  // result leaves the clicked node unselected: the selection returns to the current system, or the
  // windows are closed if there is none.
  switch (ActivateSistema(sistema)) {
    case 2:
      UnloadPronEditors();
      RestoreSistemaLayout(document().sisPath);
      Reports().refreshViewer();
      TreeView->setCurrentItem(node);
      break;
    case 1:
      // The tag holds the kind as text, so clicking the system node while the tag is "-1" leaves
      // the list alone. Without the comparison, each click on the same folder would set the kind
      // again.
      if (FListView* list = CurrentListWindow(); list != nullptr && list->tag() != QString::number(wanted))
        SetListWindowKind(list, wanted);
      TreeView->setCurrentItem(node);
      break;
    default:
      if (document().sisNode == nullptr) {
        CloseAllListWindows();
        UnloadPronEditors();
      } else {
        TreeView->setCurrentItem(document().sisNode);
      }
      break;
  }
  Workspace().focusControl = TreeView;
}

// The DDE server is closed after QuitApplication agrees, so a refused close leaves the window
// still answering commands.
void FMainMDI::closeEvent(QCloseEvent* e) {
  if (!QuitApplication()) {
    e->ignore();
    return;
  }
  if (dde_ != nullptr) dde_->close();
  e->accept();
}

}  // namespace quintor
