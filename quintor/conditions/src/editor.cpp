/*
 * The common part of the condition editors: name row, state boxes, buttons, tools menu, and the
 * cycle of loading, saving and closing. Fill loads an element or starts a new one, and Update
 * compares the controls with the loaded record and writes it back; the record itself is handled by
 * hooks such as readRecord, sameRecord and writeRecord. Salva, Nuova, the calculation and the
 * historical statistics call CommitRangeText first, so that a range still being typed is part of
 * what Update sees. The current editor is shared through shell::editorPlacement().
 */
#include "quintor/conditions/editor.h"

#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/conditions/ftoolrec.h"
#include "quintor/conditions/kinds.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/flistview.h"
#include "quintor/fmainmdi.h"
#include "quintor/globals.h"
#include "quintor/entries.h"
#include "quintor/pronostico.h"
#include "quintor/statistics.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/placement.h"
#include "shell/text.h"
#include "ui/scaling.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace quintor::conditions {
namespace {

QWidget* mainWindow() { return Workspace().tree != nullptr ? Workspace().tree->window() : nullptr; }

QTreeWidget* activeListView() {
  FListView* w = CurrentListWindow();
  return w != nullptr ? w->ListView1 : nullptr;
}

QAction* menuItem(QMenu* menu, const char* name, const QString& text) {
  QAction* a = menu->addAction(text);
  a->setObjectName(QLatin1String(name));
  return a;
}

constexpr char kOwnerProperty[] = "ownerWindow";

}  // namespace

// The window has no Qt parent, so its owner is kept as a property and its deletion is tied to the
// owner's. The window is also the context of the connection: if it is destroyed first, the
// connection goes with it and nothing is deleted twice.
void MakeOwnedWindow(QWidget* window, QWidget* owner) {
  if (window == nullptr || owner == nullptr) return;
  window->setProperty(kOwnerProperty, QVariant::fromValue(static_cast<QObject*>(owner)));
  QObject::connect(owner, &QObject::destroyed, window, [window] { delete window; });
}

void ShowOwned(QWidget* window) {
  auto* owner = qobject_cast<QWidget*>(window->property(kOwnerProperty).value<QObject*>());
  if (owner != nullptr && !window->isVisible()) {
    // Forces the native window into being. Before the first show windowHandle() would be null, and
    // the transient parent could not be set.
    window->winId();
    if (QWindow* own = owner->window()->windowHandle(); own != nullptr && window->windowHandle() != nullptr)
      window->windowHandle()->setTransientParent(own);
  }
  window->show();
}

ElementEditor::ElementEditor(int kindCode, const QString& className, QWidget* owner)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      kindCode_(kindCode) {
  setObjectName(className);
  MakeOwnedWindow(this, owner);
  // Closing hides the window and keeps the object, so that a later Fill can use it again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  slot_ = shell::FindKindSlot(1, kindCode_);
  setWindowTitle(shell::KindName(slot_));
  buildCommon();
}

ElementEditor::~ElementEditor() {
  shell::EditorPlacement& e = shell::editorPlacement();
  // Another editor may have become the current one in the meantime, and its entry must stay.
  if (e.currentEditor == this) e.currentEditor = nullptr;
}

void ElementEditor::buildCommon() {
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(BuildNameRow(this, TCondName));

  // Left empty here, between the name row and the state boxes, as the place for a kind's own
  // controls.
  body_ = new QVBoxLayout;
  outer->addLayout(body_);

  outer->addLayout(BuildStateBoxes(this, ChkEnabled, ChkStatist));

  auto* buttons = new QHBoxLayout;
  NewButton = new QPushButton(QStringLiteral("Nuova"), this);
  NewButton->setObjectName(QStringLiteral("NewButton"));
  OkButton = new QPushButton(QStringLiteral("Salva"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  AnnullButton = new QPushButton(QStringLiteral("Esci"), this);
  AnnullButton->setObjectName(QStringLiteral("AnnullButton"));
  buttons->addWidget(NewButton);
  buttons->addWidget(OkButton);
  buttons->addWidget(AnnullButton);
  outer->addLayout(buttons);
  for (QPushButton* b : {NewButton, OkButton, AnnullButton}) b->setAutoDefault(false);

  connect(OkButton, &QPushButton::clicked, this, [this] {
    if (!CommitRangeText()) return;
    // Update has set itemPath_ by now, even for a new element, so the refill shows the element as
    // it was stored.
    if (Update(true)) Fill(itemPath_, name_, currLview, callingForm);
  });
  connect(NewButton, &QPushButton::clicked, this, [this] {
    if (!CommitRangeText()) return;
    // Update also returns true when nothing had to be saved. The empty key then starts a new
    // element.
    if (Update(false)) Fill(QString(), QString(), currLview, callingForm);
  });
  connect(AnnullButton, &QPushButton::clicked, this, &QWidget::close);
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, this, &QWidget::close);
  // F5 anywhere in the window, before its controls see it.
  auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
  f5->setObjectName(QStringLiteral("KeyF5"));
  f5->setContext(Qt::WindowShortcut);
  connect(f5, &QShortcut::activated, this, &ElementEditor::CalcFromEditor);

  Mtool = new QMenu(QStringLiteral("strumenti"), this);
  Mtool->setObjectName(QStringLiteral("Mtool"));
  Mfn = menuItem(Mtool, "Mfn", QStringLiteral("Barra navigazione"));
  Mtool->addSeparator();
  Mpron = menuItem(Mtool, "Mpron", QStringLiteral("Pronostico"));
  Mfr = menuItem(Mtool, "Mfr", QStringLiteral("Recuperi"));
  MViewer = menuItem(Mtool, "MViewer", QStringLiteral("Riepilogo"));
  Mtool->addSeparator();
  MCalc = menuItem(Mtool, "MCalc", QStringLiteral("Calcolo"));
  Mtool->addSeparator();
  Mss = menuItem(Mtool, "Mss", QStringLiteral("Statistiche storiche"));
  Mstat = menuItem(Mtool, "Mstat", QStringLiteral("Statistiche"));
  connect(Mtool, &QMenu::aboutToShow, this, [this] {
    // Tested each time the menu opens, because the box and isNewCond change while the window is
    // up. An element not saved yet has no path to work with.
    Mss->setEnabled(ChkEnabled->isChecked() && isNewCond == 0);
    Mpron->setEnabled(!CurrentSystem().pronPath.isEmpty());
  });
  connect(Mfn, &QAction::triggered, this, [] {
    if (auto* m = qobject_cast<FMainMDI*>(mainWindow())) m->ShowNavigate();
  });
  connect(Mpron, &QAction::triggered, this, [] { OpenPronAbilitato(); });
  connect(Mfr, &QAction::triggered, this, [this] { ShowToolRec(linkRecoveries()); });
  connect(MViewer, &QAction::triggered, this, [] { Reports().showViewer(); });
  connect(MCalc, &QAction::triggered, this, &ElementEditor::CalcFromEditor);
  connect(Mss, &QAction::triggered, this, [this] {
    // Saved and loaded again first, so that the statistics start from the stored element and not
    // from what is on the screen.
    if (!CommitRangeText() || !Update(false)) return;
    const QString path = itemPath_, name = name_;
    Fill(path, name, currLview, callingForm);
    StatStoricoOfElement(path, name);
  });
  connect(Mstat, &QAction::triggered, this, [this] { ShowStatPunteggi(itemPath_, name_, 1, 2); });
}

QPushButton* AddRowButton(QBoxLayout* row, QWidget* owner, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, owner);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  row->addWidget(b);
  return b;
}

QHBoxLayout* BuildNameRow(QWidget* owner, QLineEdit*& name) {
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Nome:"), owner);
  label->setObjectName(QStringLiteral("Label2"));
  name = new QLineEdit(owner);
  name->setObjectName(QStringLiteral("TCondName"));
  // The same limit as the left(30) in Fill and Update.
  name->setMaxLength(30);
  row->addWidget(label);
  row->addWidget(name, 1);
  return row;
}

QHBoxLayout* BuildStateBoxes(QWidget* owner, QCheckBox*& enabled, QCheckBox*& statistical) {
  auto* row = new QHBoxLayout;
  enabled = new QCheckBox(QStringLiteral("Abilitato"), owner);
  enabled->setObjectName(QStringLiteral("ChkEnabled"));
  statistical = new QCheckBox(QStringLiteral("Statistico"), owner);
  statistical->setObjectName(QStringLiteral("ChkStatist"));
  row->addWidget(enabled);
  row->addWidget(statistical);
  row->addStretch(1);
  QCheckBox* stat = statistical;
  // Clicked rather than toggled, so that setChecked from Fill does not run this. Ticking
  // "Abilitato" clears and disables "Statistico"; unticking it enables "Statistico" again but does
  // not restore its tick.
  QObject::connect(enabled, &QCheckBox::clicked, stat, [stat](bool ticked) {
    if (ticked) stat->setChecked(false);
    stat->setEnabled(!ticked);
  });
  return row;
}

int16_t ElementEditor::stateOfChecks() const { return StateFromChecks(ChkEnabled->isChecked(), ChkStatist->isChecked()); }

// Loads the element itemKey, or starts a new one when the key is empty. The record is set to its
// defaults before the read, and again if the read fails, so the controls do not show remains of
// the previous element or half of a damaged one. The controls are filled last, once the record,
// state, development and codes are in place.
void ElementEditor::Fill(const QString& itemKey, const QString& itemName, QWidget* lview, QWidget* caller) {
  // The calling window stays disabled while the editor is open; closeEvent enables it again.
  if (caller != nullptr) caller->setEnabled(false);
  shell::PlaceForm(2, this);
  shell::editorPlacement().currentEditor = this;

  // OpenElementEditor and NavigateElement compare this slot with that of the next element to
  // decide whether the window can be kept.
  setProperty("Tag", QString::number(slot_));
  if (!itemKey.isEmpty()) {
    itemPath_ = itemKey;
    name_ = shell::TrimBlanks(itemName).left(30);
    isNewCond = 0;
  } else {
    itemPath_.clear();
    isNewCond = -1;
    QTreeWidget* active = activeListView();
    name_ = NewElementName(slot_, active != nullptr ? active->topLevelItemCount() : 0);
  }
  resetRecord();
  setStoredState(1);
  // Remembered so that Update can refuse to write once another system has become current.
  sistema_ = CurrentSystem().sisPath;
  currLview = lview;
  callingForm = caller;

  const SystemDocument& s = CurrentSystem();
  // Stays at 8 unless ReadPronostico sets another value.
  int32_t development = 8;
  ReadPronostico(s.sisHandle, s.pronPath, development, &pronCodes_);
  development_ = development;

  if (!itemPath_.isEmpty() && !readRecord(s.sisHandle, itemPath_)) {
    if (namesUnreadableRecord())
      shell::ShowError(5, false, {name_});
    else
      shell::ShowError(5);
    resetRecord();
    setStoredState(1);
  }

  const StateBoxes boxes = StateToChecks(storedState());
  ChkEnabled->setChecked(boxes.enabled);
  ChkStatist->setChecked(boxes.statistical);
  ChkStatist->setEnabled(boxes.statisticalEnabled);
  TCondName->setText(name_);
  fillRecoveryCombo();
  showRecord();
  Mstat->setEnabled(storedState() != 0 && isNewCond == 0 && HasStatistics(s.sisHandle, itemPath_));
  if (!isVisible()) ShowOwned(this);
}

// True means that the editor may go on, not that something was written: an unchanged element, or a
// save that was declined, gives true as well. False means that a check or a write failed. Until
// the writes are through, itemPath_, name_ and the stored state keep their old values, so a failed
// save of a new element leaves it new.
bool ElementEditor::Update(bool saveMode) {
  readControls();
  const QString newName = shell::TrimBlanks(TCondName->text()).left(30);
  const int16_t state = stateOfChecks();
  const bool changed = !sameRecord() || state != storedState();
  const bool nameChanged = newName != name_;
  if (!AskSaveCondition(saveMode, changed || nameChanged)) return true;
  // Checked only once a save is due, so an element that is not being saved can be left whatever
  // its controls hold.
  if (!checkRecord()) return false;
  if (newName.isEmpty()) {
    shell::ShowError(7);
    return false;
  }

  SystemDocument& s = CurrentSystem();
  // Never into another system than the element's own.
  if (s.sisHandle == 0 || !SamePath(s.sisPath, sistema_)) {
    shell::ShowError(6);
    return false;
  }
  const bool isNew = isNewCond != 0;
  QString path = itemPath_;
  if (isNew) {
    // The path stays in the local variable until the element is complete; dropNew uses it to
    // remove the folder.
    path = NewElementPath(s.sisHandle, slot_);
    if (path.isEmpty()) return false;
    if (Docstore().CreateFolder(s.sisHandle, ItemPath(path).c_str(), nullptr) == 0) {
      shell::ShowError(3);
      return false;
    }
  }
  // A new element's half-built folder goes; its number stays used.
  const auto dropNew = [&] {
    if (isNew) Docstore().DestroyElement(s.sisHandle, ItemPath(path).c_str(), nullptr);
  };
  const InfoItemRec info = MakeInfoItem(slot_, newName);
  if (!WriteInfoItem(s.sisHandle, path, info) && isNew) {
    dropNew();
    return false;
  }
  // A change of name alone touches just the info item and leaves the record as it is.
  if (changed || isNew) {
    // Cleared before the call so that writeRecord can report that it has shown a message of its
    // own; the general message 3 is then left out.
    writeFailureShown_ = false;
    if (!writeRecord(s.sisHandle, path, state)) {
      if (!writeFailureShown_) shell::ShowError(3, false, {QStringLiteral("(condizione)")});
      dropNew();
      return false;
    }
  }

  // Taken before setStoredState replaces it, for the comparison in the list update below.
  const int16_t oldState = storedState();
  itemPath_ = path;
  name_ = newName;
  setStoredState(state);
  if (isNew || changed || nameChanged) {
    RefreshElementInLists(isNew, path, info, state);
    auto* list = qobject_cast<QTreeWidget*>(currLview.data());
    // The list the editor was opened from need not be the active one. It is then updated here, and
    // only for a new name or state.
    if (list != nullptr && list != activeListView() && (nameChanged || state != oldState))
      SetElementListItem(list, path, true, info, state, NowDateText());
    Reports().refreshViewer();
    if (linkRecoveries())
      RefreshToolRecLinkList(s.sisHandle);
    else
      RefreshToolRecList(s.sisHandle);
  }
  isNewCond = 0;
  // Also reached by Salva on an unchanged element, which drops the stored calculation and marks
  // the document too.
  InvalidateStoredCalc(s.sisHandle, s.sisPath);
  MarkDocumentModified(s.sisHandle);
  return true;
}

void ElementEditor::CalcFromEditor() {
  // The calculation starts only after the changes are settled. The refill afterwards tests again
  // whether the element has statistics for the menu.
  if (!CommitRangeText() || !Update(false)) return;
  Calculation().calcImmediato();
  Fill(itemPath_, name_, currLview, callingForm);
}

void ElementEditor::storePosition() {
  shell::EditorPlacement& e = shell::editorPlacement();
  e.editorTop = ui::PixelsToTwipsY(frameGeometry().y());
  e.editorLeft = ui::PixelsToTwipsX(frameGeometry().x());
}

// There are two ways out. With noAskUnload set the window closes without saving and leaves its
// caller disabled, for code that goes on to another window. Otherwise SaveEditorChanges decides,
// and on a refusal the event is ignored, which makes close() return false to whoever called it.
void ElementEditor::closeEvent(QCloseEvent* e) {
  shell::EditorPlacement& placement = shell::editorPlacement();
  if (Workspace().noAskUnload != 0) {
    if (placement.currentEditor == this) placement.currentEditor = nullptr;
    storePosition();
    e->accept();
    return;
  }
  if (!SaveEditorChanges(*this, false)) {
    e->ignore();
    return;
  }
  if (callingForm) {
    if (placement.currentEditor == this) placement.currentEditor = nullptr;
    // Enabled before it is activated, as a disabled window cannot take the focus.
    callingForm->setEnabled(true);
    callingForm->activateWindow();
    callingForm->setFocus();
  }
  storePosition();
  e->accept();
}

void ElementEditor::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Several editors can be open at once, since composites get a window each; the one activated
  // last is the current one.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) shell::editorPlacement().currentEditor = this;
}

void ElementEditor::contextMenuEvent(QContextMenuEvent* e) { Mtool->popup(e->globalPos()); }

}  // namespace quintor::conditions
