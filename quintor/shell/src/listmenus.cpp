// The menus of a list window that open the windows of other rooms: the
// print entries of File, Visualizza, Inserisci, Calcolo and the hidden
// Analisi, with the states they take each time they drop down.
#include "quintor/flistview.h"

#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/entries.h"
#include "quintor/faskquote.h"
#include "quintor/globals.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"
#include "quintor/statistics.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/paths.h"

#include <QMenu>
#include <QTreeWidget>

namespace quintor {
namespace {

// The name goes on both the menu and its action, because the update methods address submenus such
// as MSort by name just like plain entries.
QMenu* addSubMenu(QMenu* parent, const QString& title, const char* name) {
  auto* m = new QMenu(title, parent);
  m->setObjectName(QString::fromLatin1(name));
  m->menuAction()->setObjectName(QString::fromLatin1(name));
  parent->addMenu(m);
  return m;
}

// An entry that is never shown and does nothing.
void addHiddenItem(QMenu* menu, const char* name, const QString& text = QString()) {
  AddMenuItem(menu, name, text, nullptr)->setVisible(false);
}

bool hasSistema() { return CurrentSystem().sisHandle != 0; }
// A path alone is not enough: without a system handle the answer is false.
bool hasPronostico() { return hasSistema() && !CurrentSystem().pronPath.isEmpty(); }

// The last calculation's results are current and kept statistics.
bool hasStatistics() {
  // Leaves early so that the flags are not read with a zero handle.
  if (!hasSistema()) return false;
  const SistemaFlagsRec flags = ReadSistemaFlags(CurrentSystem().sisHandle, CurrentSystem().sisPath);
  // An outOfDate of -1 rules the statistics out even when the statistics flag is set.
  return flags.outOfDate != -1 && flags.statistics != 0;
}

// Looks up the list window at the moment of the click, so the entry acts on the current window,
// not necessarily on the one that built the menu. With no list window nothing happens.
void setCurrentView(int view) {
  if (FListView* w = CurrentListWindow()) w->setView(view);
}

// One row of the print section. The texts are UTF-8, with an ampersand before the mnemonic letter,
// and startsGroup puts a separator above the entry.
struct PrintEntry {
  const char* name;
  const char* text;
  QKeyCombination key;
  void (*run)();  // none: never enabled
  bool startsGroup = false;
};

// The row order is the menu order. The number passed on tells the variants of a command apart: the
// preview entries pass 1, the plain print entries 0, and MPrintSpoglio passes 3 to PrintSchede.
const PrintEntry kPrintEntries[] = {
    {"MPreviewProspetto", "Anteprima stampa prospetto", QKeyCombination(Qt::Key_F8), [] { ShowProspetto(1); }, true},
    {"MPrintProspetto", "Stampa prospetto", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_F8, [] { ShowProspetto(0); }},
    {"MDraftPrintProspetto", "Stampa draft prospetto", Qt::ControlModifier | Qt::Key_F8, DraftPrintProspetto},
    {"MPreview", "Ante&prima stampa tabulato", QKeyCombination(Qt::Key_F11), [] { ShowTabulato(1); }, true},
    {"MPrint", "S&tampa tabulato", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_F11, [] { ShowTabulato(0); }},
    {"MDraftPrint", "Stampa draft tabulato", Qt::ControlModifier | Qt::Key_F11, DraftPrintTabulato},
    {"MPreviewSchede", "Anteprima stampa schede", QKeyCombination(Qt::Key_F12), [] { PrintSchede(1); }, true},
    {"MPrintSchede", "Stampa schede", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_F12, [] { PrintSchede(0); }},
    {"MPrintImmSchede", "Stampa Schede Immediata", QKeyCombination(Qt::Key_F6), nullptr},
    {"MPrintSpoglio", "Stampa su Spoglio", QKeyCombination(Qt::Key_F7), [] { PrintSchede(3); }},
};

}  // namespace

void FListView::buildPrintEntries(QMenu* file) {
  for (const PrintEntry& e : kPrintEntries) {
    if (e.startsGroup) file->addSeparator();
    std::function<void()> run;
    if (e.run != nullptr) run = e.run;
    AddMenuItem(file, e.name, QString::fromUtf8(e.text), std::move(run), QKeySequence(e.key));
  }
  // This row has no command, so it is disabled once here; updateFileMenu skips rows without one
  // and leaves it that way.
  EnableMenuEntry(this, "MPrintImmSchede", false);
}

// Closing and saving need only an open system, while the print entries also need a prognosis path
// and an installed printer.
void FListView::updateFileMenu() {
  const bool current = hasSistema();
  for (const char* name : {"MClose", "MSave", "MSaveAs"}) EnableMenuEntry(this, name, current);
  const bool printable = PrinterInstalled() && hasPronostico();
  for (const PrintEntry& e : kPrintEntries)
    if (e.run != nullptr) EnableMenuEntry(this, e.name, printable);
}

void FListView::buildViewMenu() {
  QMenu* view = addMenu(QStringLiteral("&Visualizza"), "MView");
  AddMenuItem(view, "MLargeIcon", QStringLiteral("Icone &grandi"), [] { setCurrentView(0); });
  AddMenuItem(view, "MSmallIcon", QStringLiteral("Icone &piccole"), [] { setCurrentView(1); });
  AddMenuItem(view, "MList", QStringLiteral("&Elenco"), [] { setCurrentView(2); });
  AddMenuItem(view, "MDetails", QStringLiteral("&Dettagli"), [] { setCurrentView(3); });
  view->addSeparator();
  QMenu* sort = addSubMenu(view, QStringLiteral("&Ordina icone"), "MSort");
  const char* by[] = {"Per &nome", "Per &tipo", "Per &data"};
  for (int i = 0; i < 3; ++i) {
    // The index is captured by value, since the loop variable is gone by the time of the click.
    // The three entries share one object name, and the index property tells them apart: 0 for
    // name, 1 for type, 2 for date.
    QAction* a = AddMenuItem(sort, "MSortBy", QString::fromUtf8(by[i]), [i] {
      if (FListView* w = CurrentListWindow()) SortListView(w->ListView1, i);
    });
    a->setProperty("index", i);
  }
  QMenu* rec = addSubMenu(view, QStringLiteral("&Recuperi"), "MRec");
  AddMenuItem(rec, "MRecGlob", QStringLiteral("Recuperi"), [] { ShowToolRec(false); });
  AddMenuItem(rec, "MRecLink", QStringLiteral("Recuperi delle link"), [] { ShowToolRec(true); });
  view->addSeparator();
  AddMenuItem(view, "Mnavigate", QStringLiteral("&Barra di navigazione"), [] { ShowNavigateBar(); });
  AddMenuItem(view, "MPronoAbil", QStringLiteral("Pronostico &abilitato"), [] { OpenPronAbilitato(); });
  // Checkable from the start, but its mark is set from the settings each time the menu drops down.
  AddMenuItem(view, "MViewer", QStringLiteral("&Riepilogo"), [] { ToggleViewer(); },
              QKeySequence(Qt::Key_F3))
      ->setCheckable(true);
  // Refreshes the states just before the menu shows. With this window as the context object, the
  // connection ends when the window is destroyed.
  connect(view, &QMenu::aboutToShow, this, [this] { updateViewMenu(); });
}

void FListView::updateViewMenu() {
  // The order must follow the numbers given to setCurrentView: a view_ of 2 checks MList, the
  // third name.
  const char* views[] = {"MLargeIcon", "MSmallIcon", "MList", "MDetails"};
  const bool windows = ListWindowCount() > 0;
  for (int i = 0; i < 4; ++i)
    if (QAction* a = findChild<QAction*>(QString::fromLatin1(views[i]))) {
      a->setCheckable(true);
      a->setChecked(view_ == i);
      a->setEnabled(windows);
    }
  EnableMenuEntry(this, "MSort", windows);
  // The sort entries share a name, so all matches are fetched; findChild would return just one of
  // them.
  for (QAction* a : findChildren<QAction*>(QStringLiteral("MSortBy"))) a->setEnabled(windows);
  EnableMenuEntry(this, "MRec", hasSistema());
  EnableMenuEntry(this, "MPronoAbil", hasPronostico());
  // Takes the mark from the stored viewer mode, so it is right even if the mode changed without a
  // click on this entry.
  if (QAction* viewer = findChild<QAction*>(QStringLiteral("MViewer"))) viewer->setChecked(AppSettings().viewerMode != 0);
}

// Builds the entries that create elements. Most of them pass a kind code to NewElementOfKind, and
// the enabled states are left to updateInsertMenu.
void FListView::buildInsertMenu() {
  QMenu* insert = addMenu(QStringLiteral("&Inserisci"), "MInsert");
  QMenu* prono = addSubMenu(insert, QStringLiteral("&Pronostico"), "MProno");
  AddMenuItem(prono, "MPronoStd", QStringLiteral("Standard"), [] { NewElementOfKind(shell::kKindPronostici); });
  AddMenuItem(prono, "MPronoFile", QStringLiteral("File"), [] { NewElementOfKind(shell::kKindFileColonnari); });
  addHiddenItem(prono, "MPronoAccopp", QStringLiteral("Accoppiate"));
  addHiddenItem(insert, "MCorsaPiu");
  AddMenuItem(insert, "MPicch", QStringLiteral("&Quotazioni"), [] { NewElementOfKind(shell::kKindQuote); });
  // One entry per condition kind, the kind code in its data; entry 0 is
  // the array's hidden first element.
  QMenu* cond = addSubMenu(insert, QStringLiteral("&Condizione"), "MCond");
  addHiddenItem(cond, "MOpenCond");
  int index = 0;
  for (const shell::ElementKindRec& k : shell::ElementKinds()) {
    // Keeps the same kinds as FillKindCombo does without allKinds: used slots of node type 3 with
    // a condition code.
    if (k.inUse == 0 || k.nodeType != 3 || !shell::IsConditionKind(k.kindCode)) continue;
    // Copied so that the lambda holds the number itself and not a reference into the table.
    const int code = k.kindCode;
    QAction* a = AddMenuItem(cond, "MOpenCond", QString::fromUtf8(k.name), [code] { NewElementOfKind(code); });
    a->setData(code);
    // Incremented before use, so the first visible condition gets index 1 and leaves 0 to the
    // hidden entry.
    a->setProperty("index", ++index);
  }
  addHiddenItem(insert, "MImport123");
  EnableMenuEntry(insert, "MImport123", false);
  // Starts disabled; updateInsertMenu enables it once a system is open.
  AddMenuItem(insert, "MImportCC", QStringLiteral("&Importa da file colonnare "), [] { ImportColumnFile(); })
      ->setEnabled(false);
  insert->addSeparator();
  AddMenuItem(insert, "MQuote", QStringLiteral("&Numero quote"), [this] {
    FAskQuote ask(window());
    ask.ShowUp();
  });
  connect(insert, &QMenu::aboutToShow, this, [this] { updateInsertMenu(); });
}

void FListView::updateInsertMenu() {
  const bool current = hasSistema();
  for (const char* name : {"MProno", "MPicch", "MCond", "MQuote"}) EnableMenuEntry(this, name, current);
  EnableMenuEntry(this, "MImportCC", current);
  // Disabled on each drop-down whatever the system's state, besides being hidden.
  for (const char* name : {"MPronoAccopp", "MCorsaPiu"}) EnableMenuEntry(this, name, false);
}

// Fills two menus: the visible Calcolo and the hidden Analisi. MExec and MConf call the same
// showCalc and differ only in the argument, -1 against 0.
void FListView::buildCalcMenu() {
  QMenu* calc = addMenu(QStringLiteral("&Calcolo"), "MCalc");
  AddMenuItem(calc, "MExec", QStringLiteral("&Calcola..."), [] { Calculation().showCalc(-1); });
  AddMenuItem(calc, "MCalcImm", QStringLiteral("Calcolo &immediato"), [] { Calculation().calcImmediato(); },
              QKeySequence(Qt::Key_F5));
  AddMenuItem(calc, "MConf", QStringLiteral("Con&figura..."), [] { Calculation().showCalc(0); });
  calc->addSeparator();
  AddMenuItem(calc, "MDebug", QStringLiteral("&Test sistema..."), [] { Calculation().showDebug(); });
  AddMenuItem(calc, "MCheckSez", QStringLiteral("&Verifica consistenza"), [] {
    // Tested again at the call, because the enabled state dates from the last refresh of the menu
    // and the system may have changed since.
    if (!hasPronostico()) {
      shell::ShowError(13);
      return;
    }
    EditorServices().checkSezioni();
  });
  calc->addSeparator();
  AddMenuItem(calc, "MDistr", QStringLiteral("&Analisi sistemi"), [] {
    // The system's name is read at the click, so the current one is passed on.
    Calculation().showDistrQuote(GetSistemaName());
  });
  addHiddenItem(calc, "MDistrFD");
  AddMenuItem(calc, "MAnalisiCol", QStringLiteral("Analisi &colonna..."), [] { Calculation().showAnalisiCol(); });
  AddMenuItem(calc, "MValoreCol", QStringLiteral("Valore c&olonna..."), [] { Calculation().showValoreCol(); });
  addHiddenItem(calc, "MAnalisiStat");
  EnableMenuEntry(calc, "MAnalisiStat", false);
  connect(calc, &QMenu::aboutToShow, this, [this] { updateCalcMenu(); });

  QMenu* analize = addMenu(QStringLiteral("&Analisi"), "MAnalize");
  // Only the title is hidden; the menu and its entries still exist and can be found by name.
  analize->menuAction()->setVisible(false);
  AddMenuItem(analize, "MMStat", QStringLiteral("Statistiche"), [] { StatisticsCommand(); });
  AddMenuItem(analize, "MMStatStor", QStringLiteral("Statistiche storiche"), [] {
    const FListView* w = CurrentListWindow();
    // Without a list window or a selected row the item is null, and the command does nothing.
    if (QTreeWidgetItem* item = w != nullptr ? SelectedListItem(w->ListView1) : nullptr)
      StatStoricoOfElement(ItemKey(item), item->text(0));
  });
  connect(analize, &QMenu::aboutToShow, this, [this] { updateAnalizeMenu(); });
}

// Applies three levels of need: calculating wants a prognosis path, configuring just an open
// system, and the distribution entries current results with statistics. The flags are read once
// for both of those.
void FListView::updateCalcMenu() {
  const bool pron = hasPronostico();
  for (const char* name : {"MExec", "MCalcImm", "MCheckSez", "MDebug"}) EnableMenuEntry(this, name, pron);
  EnableMenuEntry(this, "MConf", hasSistema());
  const bool stats = hasStatistics();
  for (const char* name : {"MDistr", "MDistrFD"}) EnableMenuEntry(this, name, stats);
}

void FListView::updateAnalizeMenu() {
  const bool pron = hasPronostico();
  // MDebug sits in the Calcolo menu and gets the same condition there, so the two updates agree.
  EnableMenuEntry(this, "MDebug", pron);
  const FListView* w = CurrentListWindow();
  QTreeWidgetItem* item = w != nullptr ? SelectedListItem(w->ListView1) : nullptr;
  // A row in the slot of kKindPronostici doesn't count as an element here, so selecting one leaves
  // both statistics entries disabled.
  const bool element = pron && item != nullptr && ItemSlot(item) != shell::FindKindSlot(1, shell::kKindPronostici);
  for (const char* name : {"MMStat", "MMStatStor"}) EnableMenuEntry(this, name, element);
}

}  // namespace quintor
