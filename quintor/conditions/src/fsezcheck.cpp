/*
 * Lists the conditions that the consistency check finds misplaced and lets the user open them or
 * change their state from there. CheckSezioni reads the current system and hands it to ShowUp,
 * which fills the list and then waits in a nested event loop until the window is hidden. The
 * calling window is disabled for that time and enabled again by closeEvent, or by ShowUp itself
 * when nothing was found. hideEvent is what ends the wait.
 */
#include "quintor/conditions/fsezcheck.h"

#include "quintor/conditions/consistency.h"
#include "quintor/conditions/editor.h"
#include "quintor/conditions/itemio.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/entries.h"
#include "quintor/globals.h"
#include "quintor/pronostico.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/placement.h"
#include "ui/prompt.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quintor::conditions {
namespace {

// Translates a slot into its kind code; a slot without a row in the kind table gives 0.
int codeOfSlot(int slot) {
  const shell::ElementKindRec* row = shell::KindRow(slot);
  return row != nullptr ? row->kindCode : 0;
}

constexpr int kInformation = 64;

}  // namespace

FSezCheck::FSezCheck(QWidget* owner)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FSezCheck"));
  MakeOwnedWindow(this, owner);
  setWindowTitle(QStringLiteral("Verifica consistenza - Condizioni malposte"));
  auto* outer = new QVBoxLayout(this);
  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setHeaderLabels({QStringLiteral("nome"), QStringLiteral("tipo"), QStringLiteral("modificata")});
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView1->setProperty("Tag", QStringLiteral("-1"));
  // With this policy the list emits customContextMenuRequested, which MBack is connected to below.
  ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
  ListView1->setMinimumSize(460, 240);
  ListView1->setColumnWidth(0, 180);
  ListView1->setColumnWidth(1, 120);
  outer->addWidget(ListView1, 1);
  auto* row = new QHBoxLayout;
  OkButton = new QPushButton(QStringLiteral("Esci"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setAutoDefault(false);
  row->addStretch(1);
  row->addWidget(OkButton);
  outer->addLayout(row);

  MBack = new QMenu(this);
  MBack->setObjectName(QStringLiteral("MBack"));
  MBackOpen = MBack->addAction(QStringLiteral("Apri"));
  MBackOpen->setObjectName(QStringLiteral("MBackOpen"));
  MBack->addSeparator();
  MBackEnable = MBack->addAction(QStringLiteral("Abilita"));
  MBackEnable->setObjectName(QStringLiteral("MBackEnable"));
  MBackDisable = MBack->addAction(QStringLiteral("Disabilita"));
  MBackDisable->setObjectName(QStringLiteral("MBackDisable"));
  MBackStatistico = MBack->addAction(QStringLiteral("Statistico"));
  MBackStatistico->setObjectName(QStringLiteral("MBackStatistico"));
  MBack->setDefaultAction(MBackOpen);
  // The entries are judged afresh at each opening, since the current row may have changed in
  // between.
  connect(MBack, &QMenu::aboutToShow, this, &FSezCheck::enableMenu);
  // The position arrives in the coordinates of the viewport, not of the whole list with its
  // header, so it is mapped from there.
  connect(ListView1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { MBack->popup(ListView1->viewport()->mapToGlobal(at)); });
  connect(MBackOpen, &QAction::triggered, this, &FSezCheck::openSelected);
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &FSezCheck::openSelected);
  // The three actions set the states 1 for enabled, 0 for disabled and 2 for Statistico on the
  // selected rows.
  connect(MBackEnable, &QAction::triggered, this, [this] { SetSelectedState(ListView1, 1); });
  connect(MBackDisable, &QAction::triggered, this, [this] { SetSelectedState(ListView1, 0); });
  connect(MBackStatistico, &QAction::triggered, this, [this] { SetSelectedState(ListView1, 2); });
  connect(OkButton, &QPushButton::clicked, this, &QWidget::close);
}

// The current item alone decides what is allowed, even with several rows selected. Opening needs
// no more than a selected row and enabling excludes Quote. Disabling needs a condition kind, and
// Statistico in addition excludes Tra and Link.
void FSezCheck::enableMenu() {
  QTreeWidgetItem* item = ListView1->currentItem();
  const bool selected = item != nullptr && item->isSelected();
  const int code = selected ? codeOfSlot(ItemSlot(item)) : 0;
  MBackOpen->setEnabled(selected);
  MBackEnable->setEnabled(selected && code != rec::kKindQuote);
  const bool disable = selected && shell::IsConditionKind(code);
  MBackDisable->setEnabled(disable);
  MBackStatistico->setEnabled(disable && code != rec::kKindTra && code != rec::kKindLink);
}

void FSezCheck::openSelected() {
  QTreeWidgetItem* item = ListView1->currentItem();
  if (item == nullptr) return;
  ShowElementEditor(ItemKey(item), item->text(0), codeOfSlot(ItemSlot(item)), ListView1, this);
}

// Fills the list and does not return until the window is hidden, or returns at once after a
// message if there is nothing to list. The caller is disabled first, so it takes no input during
// the check or the wait.
void FSezCheck::ShowUp(int development, const uint8_t* pronCodes, QWidget* caller) {
  caller_ = caller;
  if (caller != nullptr) caller->setEnabled(false);
  ListView1->clear();
  const uint32_t file = CurrentSystem().sisHandle;
  for (const MisplacedCondition& m : MisplacedConditions(file, development, pronCodes)) {
    InfoItemRec info;
    ReadInfoItem(file, m.path, info);
    SetElementListItem(ListView1, m.path, false, info, m.state, FormatItemDate(file, m.path + QStringLiteral("\\info")));
  }
  if (ListView1->topLevelItemCount() == 0) {
    ui::msgBox(QStringLiteral("verifica terminata con successo"), kInformation, QStringLiteral("Verifica consistenza"));
    // No closeEvent follows on this path, so the caller has to be released here.
    if (caller_ != nullptr) caller_->setEnabled(true);
    caller_ = nullptr;
    hide();
    return;
  }
  // One row is made current and selected from the start, so the menu and openSelected have
  // something to act on.
  QTreeWidgetItem* first = ListView1->topLevelItem(0);
  ListView1->setCurrentItem(first);
  first->setSelected(true);
  ListView1->scrollToItem(first);
  // A window that is already showing stays where the user put it.
  if (!isVisible()) {
    shell::PlaceForm(1, this);
    ShowOwned(this);
  }
  // The caller's step waits here until the window goes.
  QEventLoop loop;
  // Also ends the wait if the window is deleted without being hidden first.
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  loop_ = &loop;
  // The window may be gone when this returns, so no member is touched afterwards.
  loop.exec();
}

// Any way of hiding the window ends the wait. The pointer is cleared because the loop lives on the
// stack of ShowUp and dies when that returns.
void FSezCheck::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (loop_ != nullptr) loop_->quit();
  loop_ = nullptr;
}

void FSezCheck::closeEvent(QCloseEvent* e) {
  if (caller_ != nullptr) {
    // A disabled window cannot take the focus, so it is enabled before it is activated. The
    // accepted close then hides this window, and hideEvent releases ShowUp.
    caller_->setEnabled(true);
    caller_->activateWindow();
    caller_->setFocus();
  }
  caller_ = nullptr;
  e->accept();
}

// Starts the check for the current system; without an open system or a pronostico there is just a
// message.
void CheckSezioni() {
  const SystemDocument& s = CurrentSystem();
  if (s.sisHandle == 0 || s.pronPath.isEmpty()) {
    shell::ShowError(13);
    return;
  }
  int32_t development = 8;
  PronCodes codes{};
  ReadPronostico(s.sisHandle, s.pronPath, development, &codes);
  QWidget* main = Workspace().tree != nullptr ? Workspace().tree->window() : nullptr;
  // One window serves every check. The pointer turns null if the window is destroyed, and the next
  // check then builds a new one.
  static QPointer<FSezCheck> window;
  if (window == nullptr) window = new FSezCheck(main);
  window->ShowUp(development, codes.data(), main);
}

}  // namespace quintor::conditions
