#include "quintor/fmainmdi.h"

#include "quintor/commands.h"
#include "quintor/globals.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"
#include "quintor/startup.h"
#include "shell/messages.h"
#include "ui/dde.h"

#include <QCloseEvent>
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

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("MFile"));
  QAction* mNew = file->addAction(QStringLiteral("&Nuovo"), this, [] { NewCommand(); });
  mNew->setObjectName(QStringLiteral("MNew"));
  mNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  QAction* mOpen = file->addAction(QStringLiteral("&Apri..."), this, [] { OpenCommand(); });
  mOpen->setObjectName(QStringLiteral("MOpen"));
  mOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
  file->addSeparator();
  QAction* mQuit = file->addAction(QStringLiteral("&Esci"), this, [this] { close(); });
  mQuit->setObjectName(QStringLiteral("MQuit"));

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
  shell::SetFatalErrorHandler([this] { close(); });
  connect(TreeView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { nodeClicked(node); });
  InitStatusBar(QStringLiteral("Quintor"));
  setWindowState(Qt::WindowMaximized);
  return true;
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
  switch (ActivateSistema(sistema)) {
    case 2:
      UnloadPronEditors();
      CallHook(G().hooks.restoreSistemaLayout, G().sis.sisPath);
      CallHook(G().hooks.refreshViewer);
      TreeView->setCurrentItem(node);
      break;
    case 1:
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
