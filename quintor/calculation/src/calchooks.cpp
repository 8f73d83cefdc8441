#include "calculation/calchooks.h"

#include "calculation/calcconfig.h"
#include "calculation/calcprogress.h"
#include "quintor/conditions/dispatch.h"
#include "quintor/fanalisicol.h"
#include "quintor/fdebug.h"
#include "quintor/fquote.h"
#include "quintor/fstatistiche.h"
#include "quintor/fvalorecol.h"
#include "quintor/globals.h"
#include "quintor/reports.h"
#include "quintor/statistics.h"

#include <QPointer>
#include <QTreeWidget>

namespace quintor::calculation {

namespace {

QWidget* MainWindow() { return Workspace().tree != nullptr ? Workspace().tree->window() : nullptr; }

}  // namespace

void InstallCalcHooks() {
  ShellHooks& hooks = Hooks();
  hooks.showCalc = [](int mode) {
    // Loaded once and hidden after "Salva", as the menu expects.
    static QPointer<FCalc> dialog;
    if (!dialog) dialog = new FCalc(MainWindow());
    dialog->Fill(int16_t(mode));
  };
  hooks.calcImmediato = [] {
    CalcImmediato([](bool reductionRequired, uint32_t flags) {
      FCalcStop progress(MainWindow());
      progress.ShowUp(reductionRequired, flags);
    });
  };
  hooks.showDebug = [] {
    static QPointer<FDebug> window;
    if (!window) window = new FDebug(MainWindow());
    window->ShowUp(MainWindow());
  };
  hooks.showAnalisiCol = [] {
    static QPointer<FAnalisiCol> window;
    if (!window) window = new FAnalisiCol(MainWindow());
    window->ShowUp();
  };
  hooks.showValoreCol = [] {
    // One window, so the odds typed there stay for the next opening.
    static QPointer<FValoreCol> window;
    if (!window) window = new FValoreCol(MainWindow());
    window->ShowUp();
  };
  SetStatisticsWindowFactory([](bool historical) -> StatisticsWindow* { return StatWindow(historical); });
  hooks.showDistrQuote = [](const QString& caption) { ShowDistrQuote(caption); };
  FQuote::statCaselle() = [](const QString& folder, const QString& name, const OddsBytes& odds) {
    ShowStatCaselle(folder, name, odds);
  };
  conditions::RegisterElementEditor(QStringLiteral("FQuote"), [](const ElementEditorRequest& r) {
    QuoteEditor().Fill(r.itemKey, r.itemName, r.listView, r.caller);
  });
}

}  // namespace quintor::calculation
