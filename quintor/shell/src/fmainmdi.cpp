#include "quintor/fmainmdi.h"

#include "quintor/commands.h"
#include "quintor/flistview.h"
#include "quintor/globals.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"
#include "quintor/startup.h"
#include "quintor/tools.h"
#include "shell/kinds.h"
#include "ui/scaling.h"
#include "shell/messages.h"
#include "ui/dde.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QStyle>
#include <QTimer>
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
namespace {

// The status bar panels, in order, with their design texts.
struct PanelDesign {
  const char* name;
  const char* text;
};
constexpr PanelDesign kPanels[] = {{"panelName", ""}, {"panelInt", "int:"}, {"panelCol", "cond:"},
                                   {"panelRid", "rid:"}, {"panelGrp", "grp:"}, {"panelCosto", ""},
                                   {"panelStat", "STAT"}};

// The browser stand-in: a handler for web addresses is known to the desktop.
bool DetectBrowser() { return !qEnvironmentVariableIsEmpty("BROWSER") || QFile::exists("/usr/bin/xdg-open"); }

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

// Toolbar buttons: key, tool tip, standard icon (or none).
struct ButtonDesign {
  const char* key;
  const char* tip;
  QStyle::StandardPixmap icon;
};
constexpr QStyle::StandardPixmap kNoIcon = QStyle::SP_CustomBase;

}  // namespace

FMainMDI::FMainMDI(QWidget* parent) : QMainWindow(parent), TreeView(nullptr), mdiArea(nullptr) {
  setObjectName(QStringLiteral("FMainMDI"));
  setWindowTitle(QStringLiteral("Quintor"));
}

FMainMDI::~FMainMDI() {
  // The hooks and the fatal-error handler point at this window.
  ShellGlobals& g = G();
  if (g.tree == TreeView) g.tree = nullptr;
  if (TreeView != nullptr) {
    g.hooks.initStatusBar = nullptr;
    g.hooks.showSistemaStatus = nullptr;
    g.hooks.restoreMainWindow = nullptr;
    shell::SetFatalErrorHandler(nullptr);
  }
}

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
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 800});
  splitter->handle(1)->setObjectName(QStringLiteral("PictureTVBar"));
  setCentralWidget(splitter);

  pictureTV_ = pictureTV;
  buildMenus();
  buildToolbar();
  TimerScroll = new QTimer(this);
  TimerScroll->setObjectName(QStringLiteral("TimerScroll"));
  TimerScroll->setInterval(500);
  connect(TimerScroll, &QTimer::timeout, this, [this] { scrollTick(); });

  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  for (const PanelDesign& d : kPanels) {
    auto* label = new QLabel(QString::fromLatin1(d.text), this);
    label->setObjectName(QString::fromLatin1(d.name));
    if (QLatin1String(d.name) == QLatin1String("panelName"))
      statusBar()->addWidget(label, 1);
    else
      statusBar()->addPermanentWidget(label);
  }

  ShellGlobals& g = G();
  g.tree = TreeView;
  RootNode(TreeView);
  g.hooks.initStatusBar = [this] { InitStatusBar(QStringLiteral("Quintor")); };
  g.hooks.showSistemaStatus = [this] { InitStatusBar(QStringLiteral("Quintor")); };
  g.hooks.restoreMainWindow = [this] {
    if (isMinimized()) showNormal();
  };
  g.hooks.toolBarEnable = [this](bool fullMode) { ToolBarEnable(fullMode); };
  SetListHost(this);
  InitLayoutTable();
  InstallListWindowHooks();
  ResetListWindows();
  shell::SetFatalErrorHandler([this] { close(); });
  connect(TreeView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { nodeClicked(node); });
  InitStatusBar(QStringLiteral("Quintor"));
  shell::FillKindCombo(LVName, true);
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
  tools->setObjectName(QStringLiteral("MTools"));
  for (const ToolEntry& t : kTools) {
    std::function<void()> run;
    if (t.program != nullptr)
      run = [title = QString::fromLatin1(t.title), program = QString::fromLatin1(t.program)] { RunTool(title, program); };
    QAction* a = AddMenuItem(tools, t.name, QString::fromUtf8(t.text), std::move(run),
                         t.key.toCombined() != 0 ? QKeySequence(t.key) : QKeySequence());
    const QLatin1String name(t.name);
    if (name == QLatin1String("MIntImm") || name == QLatin1String("MIntAccopp")) {
      a->setVisible(false);
      a->setEnabled(false);
    }
    if (name == QLatin1String("MEtere")) a->setEnabled(false);  // the broadcast update is not offered
  }
  connect(tools, &QMenu::aboutToShow, this, [tools] {
    for (const char* name : kToolsOff)
      if (QAction* a = tools->findChild<QAction*>(QString::fromLatin1(name))) a->setEnabled(false);
  });

  QMenu* help = new QMenu(QStringLiteral("&?"), this);
  help->setObjectName(QStringLiteral("MHelp"));
  AddMenuItem(help, "Mguide", QStringLiteral("&Guida in linea"), [this] { ShowQuintorHelp(0, this); },
          QKeySequence(Qt::Key_F1));
  QAction* web = AddMenuItem(help, "MWeb", QStringLiteral("Quintor sul &Web"), [] {
    if (!QDesktopServices::openUrl(QUrl(QStringLiteral("https://www.quintor.example/"))))
      shell::ShowError(37, false, {QStringLiteral("https://www.quintor.example/")});
  });
  web->setEnabled(DetectBrowser());
  AddMenuItem(help, "Minfo", QStringLiteral("&Informazioni su..."), nullptr);
  connect(help, &QMenu::aboutToShow, this, [web] { web->setEnabled(DetectBrowser()); });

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
      {"TBNew", "Nuovo sistema", QStyle::SP_FileIcon},
      {"TBOpen", "Apri sistema", QStyle::SP_DialogOpenButton},
      {"TBSave", "Salva", QStyle::SP_DialogSaveButton},
      {"TBPrint", "Stampa", kNoIcon},
      {"TBPreview", "Anteprima", kNoIcon},
      {nullptr, "LVName", kNoIcon},
      {"TBCut", "Taglia", kNoIcon},
      {"TBCopy", "Copia", kNoIcon},
      {"TBPaste", "Incolla", kNoIcon},
      {nullptr, nullptr, kNoIcon},
      {"TBLrgIcon", "Icone grandi", QStyle::SP_FileDialogContentsView},
      {"TBSmallIcon", "Icone piccole", QStyle::SP_FileDialogInfoView},
      {"TBList", "Elenco", QStyle::SP_FileDialogListView},
      {"TBDetails", "Dettagli", QStyle::SP_FileDialogDetailedView},
      {nullptr, nullptr, kNoIcon},
      {"TBCalc", "Calcolo", QStyle::SP_MediaPlay},
      {"TBStat", "Statistiche", kNoIcon},
      {nullptr, nullptr, kNoIcon},
      {"TBHelp", "Aiuto", QStyle::SP_DialogHelpButton},
  };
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
    QAction* a = Toolbar->addAction(QString::fromLatin1(b.tip));
    a->setObjectName(QString::fromLatin1(b.key));
    a->setToolTip(QString::fromLatin1(b.tip));
    if (b.icon != kNoIcon) a->setIcon(style()->standardIcon(b.icon));
  }
  const auto on = [this](const char* key, std::function<void()> fn) {
    if (QAction* a = Toolbar->findChild<QAction*>(QString::fromLatin1(key))) connect(a, &QAction::triggered, this, fn);
  };
  on("TBNew", [] { NewCommand(); });
  on("TBOpen", [] { OpenCommand(); });
  on("TBSave", [] { SaveCommand(-1); });
  const char* views[] = {"TBLrgIcon", "TBSmallIcon", "TBList", "TBDetails"};
  for (int v = 0; v < 4; ++v)
    on(views[v], [v] {
      if (FListView* w = CurrentListWindow()) w->setView(v);
    });
  on("TBHelp", [this] { ShowQuintorHelp(0, this); });
  if (QAction* stat = Toolbar->findChild<QAction*>(QStringLiteral("TBStat"))) stat->setVisible(false);
  connect(LVName, &QComboBox::activated, this, [this](int index) {
    if (index >= 0) ShowListKind(LVName->itemData(index).toInt());
  });
}

void FMainMDI::ToolBarEnable(bool fullMode) {
  // Every button but TBNew, TBOpen and TBHelp.
  for (QAction* a : Toolbar->actions()) {
    const QString key = a->objectName();
    if (key.isEmpty() || key == QLatin1String("TBNew") || key == QLatin1String("TBOpen") ||
        key == QLatin1String("TBHelp"))
      continue;
    a->setEnabled(fullMode);
  }
  LVName->setEnabled(fullMode);
}

void FMainMDI::Enable(bool flag) {
  setEnabled(flag);
  if (!flag) lower();
}

void FMainMDI::UseMenus(FListView* list) {
  const QList<QMenu*>& menus = list != nullptr ? list->menus() : ownMenus_;
  QMenuBar* bar = menuBar();
  for (QAction* a : bar->actions()) bar->removeAction(a);
  for (QMenu* m : menus) bar->addMenu(m);
}

int FMainMDI::treePanelWidth() const { return pictureTV_ != nullptr ? pictureTV_->width() : 0; }
int FMainMDI::treePanelHeight() const { return pictureTV_ != nullptr ? pictureTV_->height() : 0; }

void FMainMDI::scrollTick() {
  if (scrollBusy_) return;
  scrollBusy_ = true;
  // One visible node towards the edge the drag is held at.
  const QPoint at = TreeView->viewport()->mapFromGlobal(QCursor::pos());
  QTreeWidgetItem* node = TreeView->itemAt(at);
  if (node != nullptr) {
    QTreeWidgetItem* next = at.y() < TreeView->viewport()->height() / 2 ? TreeView->itemAbove(node)
                                                                         : TreeView->itemBelow(node);
    if (next != nullptr) TreeView->scrollToItem(next);
  }
  scrollBusy_ = false;
}

void FMainMDI::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange && !isMinimized() && isEnabled()) activateWindow();
}

bool FMainMDI::StartDdeServer(const QString& application) {
  if (dde_ == nullptr) {
    dde_ = new ui::DdeServer(application, this);
    dde_->setWindow(this);
    dde_->setExecuteHandler([](const QString& command) {
      int16_t refused = 0;
      RunDdeCommand(command, refused);
      return refused == 0;
    });
  }
  return dde_->listen();
}

bool FMainMDI::serving() const { return dde_ != nullptr && dde_->isListening(); }

QLabel* FMainMDI::panel(const char* name) const { return findChild<QLabel*>(QString::fromLatin1(name)); }

void FMainMDI::InitStatusBar(const QString& text) {
  const CurrentSistema& s = G().sis;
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
               {"panelCosto", QStringLiteral("L.")}};
  for (const auto& p : shown)
    if (QLabel* l = panel(p.panel)) l->setText(p.text);
  if (QLabel* rid = panel("panelRid")) rid->hide();
}

void FMainMDI::nodeClicked(QTreeWidgetItem* node) {
  if (node == nullptr || NodeSlot(node) == 0) return;
  QTreeWidgetItem* sistema = SistemaNodeOf(node);
  const int wanted = node == sistema ? -1 : NodeSlot(node);
  switch (ActivateSistema(sistema)) {
    case 2:
      UnloadPronEditors();
      CallHook(G().hooks.restoreSistemaLayout, G().sis.sisPath);
      CallHook(G().hooks.refreshViewer);
      TreeView->setCurrentItem(node);
      break;
    case 1:
      if (FListView* list = CurrentListWindow(); list != nullptr && list->tag() != QString::number(wanted))
        SetListWindowKind(list, wanted);
      TreeView->setCurrentItem(node);
      break;
    default:
      if (G().sis.sisNode == nullptr) {
        CallHook(G().hooks.closeAllListWindows);
        UnloadPronEditors();
      } else {
        TreeView->setCurrentItem(G().sis.sisNode);
      }
      break;
  }
  G().focusControl = TreeView;
}

void FMainMDI::closeEvent(QCloseEvent* e) {
  if (!QuitApplication()) {
    e->ignore();
    return;
  }
  if (dde_ != nullptr) dde_->close();
  e->accept();
}

}  // namespace quintor
