/*
 * Plugs the calculation's windows into the rest of the program. InstallCalcHooks hands out a
 * calculation service, an opener for the quote kind, a factory for statistics windows and a
 * callback for FQuote, and callers reach the windows through those. The calculation, debug,
 * analysis and value dialogs are built on first use and kept, while the progress window is built
 * anew for each calculation.
 */
#include "calculation/calchooks.h"

#include "calculation/calcconfig.h"
#include "calculation/calcprogress.h"
#include "qcrecords/kinds.h"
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

struct Calculation final : CalculationService {
  void showCalc(int mode) override {
    // Loaded once and hidden after "Salva", as the menu expects.
    static QPointer<FCalc> dialog;
    // A QPointer turns null when its window is destroyed, for instance together with its parent,
    // so the next call builds a new one instead of using a dead pointer.
    if (!dialog) dialog = new FCalc(MainWindow());
    dialog->Fill(int16_t(mode));
  }
  void calcImmediato() override {
    CalcImmediato([](bool reductionRequired, uint32_t flags) {
      // Lives on the stack for one calculation; its destructor still ends the calculation if
      // ShowUp has not.
      FCalcStop progress(MainWindow());
      progress.ShowUp(reductionRequired, flags);
    });
  }
  void showDebug() override {
    static QPointer<FDebug> window;
    if (!window) window = new FDebug(MainWindow());
    window->ShowUp(MainWindow());
  }
  void showDistrQuote(const QString& caption) override { ShowDistrQuote(caption); }
  void showAnalisiCol() override {
    static QPointer<FAnalisiCol> window;
    if (!window) window = new FAnalisiCol(MainWindow());
    window->ShowUp();
  }
  void showValoreCol() override {
    // One window, so the odds typed there stay for the next opening.
    static QPointer<FValoreCol> window;
    if (!window) window = new FValoreCol(MainWindow());
    window->ShowUp();
  }
};

struct OddsEditor final : EditorOpener {
  void open(const ElementEditorRequest& r) override { QuoteEditor().Fill(r.itemKey, r.itemName, r.listView, r.caller); }
};

}  // namespace

void InstallCalcHooks() {
  // Static because the registrations take bare addresses, which must stay valid after this
  // function returns.
  static Calculation calculation;
  static OddsEditor odds;
  RegisterCalculation(&calculation);
  RegisterEditor(QString::fromLatin1(quintcore::records::EditorOfKind(quintcore::records::kKindQuote)), &odds);
  SetStatisticsWindowFactory([](bool historical) -> StatisticsWindow* { return StatWindow(historical); });
  FQuote::statCaselle() = [](const QString& folder, const QString& name, const OddsBytes& odds) {
    ShowStatCaselle(folder, name, odds);
  };
}

}  // namespace quintor::calculation
