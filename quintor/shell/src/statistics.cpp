/*
 * Shows statistics in two windows, one for scores and one for the historical archive, and tells
 * whether an element has any. The windows come from a factory set from outside and are kept for
 * reuse in one static record. Historical figures need a calculation first, which
 * StatStoricoOfElement chains to the display, while ShowDistrQuote hands over counts stored in the
 * open system and shares the scores window.
 */
#include "quintor/statistics.h"

#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/flistview.h"
#include "quintor/globals.h"
#include "quintor/reports.h"
#include "quintor/sistema.h"
#include "quintor/kinds.h"

#include <QPointer>
#include <QTreeWidget>
#include <QWidget>

namespace quintor {
namespace {

// The plain window pointer cannot show that its object is gone. Qt sets widget to null when the
// widget is destroyed, so both are tested before window is used again.
struct KeptWindow {
  StatisticsWindow* window = nullptr;
  QPointer<QWidget> widget;  // gone: the window has to be made again
};

struct Statistics {
  StatisticsWindowFactory factory;
  KeptWindow scores;
  KeptWindow historical;
};

Statistics& S() {
  static Statistics s;
  return s;
}

// Gives null when there is no factory or it makes nothing, so callers must test the result. The
// old entry is cleared first, so a dead pointer does not stay behind in either case.
StatisticsWindow* keptWindow(bool historical) {
  Statistics& s = S();
  KeptWindow& k = historical ? s.historical : s.scores;
  if (k.window != nullptr && k.widget != nullptr) return k.window;
  k = {};
  if (!s.factory) return nullptr;
  k.window = s.factory(historical);
  if (k.window != nullptr) k.widget = k.window->widget();
  return k.window;
}

void showWindow(StatisticsWindow* w) {
  QWidget* widget = w->widget();
  if (widget == nullptr) return;
  // show() alone would leave a minimized window minimized.
  if (widget->isMinimized()) widget->showNormal();
  widget->show();
  widget->raise();
}

// init has to succeed before the window is started or shown; on failure it stays as it was. The
// scores window starts with type 2 whatever tipo is, though init still receives tipo.
bool showStat(bool historical, const QString& elementPath, const QString& name, int16_t mode, int16_t tipo) {
  StatisticsWindow* w = keptWindow(historical);
  if (w == nullptr || !w->init(elementPath, name, mode, tipo)) return false;
  w->enableDatiBMenu(false);
  w->startStat(historical ? tipo : int16_t(2));
  showWindow(w);
  return true;
}

}  // namespace

StatisticsWindow::~StatisticsWindow() = default;

void SetStatisticsWindowFactory(StatisticsWindowFactory factory) {
  // Kept windows were made by the old factory, so they are forgotten before the new one is set.
  ResetStatisticsWindows();
  S().factory = std::move(factory);
}

void ResetStatisticsWindows() {
  S().scores = {};
  S().historical = {};
}

// Quotes are answered by one item for the whole system, other kinds by the StatInfo item below
// their own path. The flags must equal kStatsOfSystem exactly; a further bit set gives false.
bool HasStatistics(const QString& elementPath, const InfoItemRec& info) {
  const SystemDocument& s = CurrentSystem();
  if (elementPath.isEmpty() || s.sisHandle == 0) return false;
  if (ReadSistemaFlags(s.sisHandle, s.sisPath).statistics == 0) return false;
  if (KindCodeOf(info.kindSlot) == shell::kKindQuote) {
    StatCaselleRec caselle;
    return ReadItemRec(s.sisHandle, QString::fromLatin1(kStatCaselleItem), caselle);
  }
  StatInfoRec stat;
  return ReadItemRec(s.sisHandle, elementPath + QStringLiteral("\\StatInfo"), stat) && stat.flags == kStatsOfSystem;
}

bool ShowStatPunteggi(const QString& elementPath, const QString& name, int16_t mode, int16_t tipo) {
  return showStat(false, elementPath, name, mode, tipo);
}

bool ShowStatStorico(const QString& elementPath, const QString& name, int16_t mode, int16_t tipo) {
  return showStat(true, elementPath, name, mode, tipo);
}

// Runs to the end before returning. The error code is fetched before endCalc closes the run, and a
// system that cannot be reopened afterwards makes the result false even when the calculation went
// well.
bool RunStatStorico(const QString& elementPath) {
  uint32_t flags = kCalcHistorical;
  if (LaunchCalc(flags, 1, SharedTestColumn(), elementPath) != 1) return false;
  QuintcoreApi& engine = Quintcore();
  // The worker runs the whole archive; this thread only waits for it.
  engine.waitCalc();
  uint32_t errors = 0;
  engine.getCalcError(&errors);
  const bool ok = errors == 0;
  if (!ok) ShowCalcError(errors);
  // A run over the archive is no result of the system: nothing of it is
  // stored as the last calculation.
  engine.endCalc();
  if (CurrentSystem().sisHandle == 0 && !ReopenSistema()) return false;
  return ok;
}

bool StatStoricoOfElement(const QString& elementPath, const QString& name) {
  // The window opens only after a run without errors.
  return RunStatStorico(elementPath) && ShowStatStorico(elementPath, name, 1, 4);
}

// With no open system, no stored item or a total of 0, the values stay zero and the window still
// opens. hits may hold at most the 30 entries of values, as the copy has no bound of its own.
void ShowDistrQuote(const QString& caption) {
  std::array<int32_t, 30> values{};
  StatCaselleRec caselle;
  if (CurrentSystem().sisHandle != 0 && ReadItemRec(CurrentSystem().sisHandle, QString::fromLatin1(kStatCaselleItem), caselle) &&
      caselle.total > 0)
    std::copy(std::begin(caselle.hits), std::end(caselle.hits), values.begin());
  StatisticsWindow* w = keptWindow(false);
  if (w == nullptr) return;
  // showStat turns this menu off in the same kept window, so each use has to set it anew.
  w->enableDatiBMenu(true);
  w->startDistr(caption, 1, values);
  showWindow(w);
}

// Without a list window or a selected row there is no element, and nothing happens.
void StatisticsCommand() {
  FListView* w = CurrentListWindow();
  QTreeWidgetItem* item = w != nullptr ? SelectedListItem(w->ListView1) : nullptr;
  if (item == nullptr) return;
  ShowStatPunteggi(ItemKey(item), item->text(0), 1, 2);
}

}  // namespace quintor
