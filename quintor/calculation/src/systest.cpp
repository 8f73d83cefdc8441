/*
 * Runs the engine on a single column, either to analyse it or to list its debug items, and
 * prepares the values shown around such runs. Both runs go through launchAndWait, which blocks
 * until the engine is done and reduces the outcome to one DebugRun. Results are fetched only after
 * a clean run and before FinishCalc, which closes every run that was not refused.
 */
#include "quintor/systest.h"

#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/globals.h"
#include "shell/messages.h"

#include <cstring>

namespace quintor {

// The numbers must rise strictly within 1..30, so a zero, a duplicate or a wrong order returns
// with valid still unset.
TestColumnCheck PrepareTestColumn(const std::array<uint8_t, 8>& numbers, const PronCodes& codes) {
  TestColumnCheck out;
  int previous = 0;
  for (uint8_t n : numbers) {
    if (n == 0 || n > 30 || n <= previous) return out;
    previous = n;
  }
  out.valid = true;
  int kept = 0;
  for (size_t i = 0; i < 8; ++i) {
    const uint8_t code = codes[size_t(numbers[i] - 1)];
    // A number whose code is neither 0 nor 3 is flagged red and left out, and the others close up:
    // with 2, 5, 9 and only 5 red, the column starts 2, 9. red keeps the original box index.
    out.red[i] = code != 0 && code != 3;
    if (!out.red[i]) out.column[kept++] = numbers[i];
  }
  return out;
}

namespace {

// Launches, waits for the worker without taking events, and opens the
// system again when the run closed it.
DebugRun launchAndWait(uint32_t flags, int32_t kind, const uint8_t (&column)[8], const QString& pronPath) {
  // Nothing was started in this case, so the callers return without FinishCalc.
  if (LaunchCalc(flags, kind, column, pronPath) != 1) return DebugRun::Refused;
  QuintcoreApi& engine = Quintcore();
  engine.waitCalc();
  uint32_t errors = 0;
  engine.getCalcError(&errors);
  DebugRun result = DebugRun::Done;
  if (errors != 0) {
    ShowCalcError(errors);
    result = DebugRun::EngineError;
  }
  // Reopening is tried after an engine error too, but that error stays the reported result.
  if (CurrentSystem().sisHandle == 0 && !ReopenSistema() && result == DebugRun::Done) result = DebugRun::NotReopened;
  return result;
}

}  // namespace

DebugRun RunColumnAnalysis(const uint8_t (&column)[8], const QString& pronPath, AnalysisData& data, bool& hasData) {
  // Cleared before the launch, so a refused or failed run cannot leave an earlier analysis behind.
  data.fill(0);
  hasData = false;
  DebugRun result = launchAndWait(kCalcAnalisiColonna, 0, column, pronPath);
  if (result == DebugRun::Refused) return result;
  if (result == DebugRun::Done) {
    static ui::Routine<decltype(::getAnalysisData)> getAnalysisData{Quintcore().library, "getAnalysisData", 0};
    AnalysisData read{};
    // Read into a local first, so data stays zeroed when the engine has nothing to give.
    hasData = getAnalysisData(read.data()) != 0;
    if (hasData) data = read;
  }
  FinishCalc();
  return result;
}

QString AnalysisPointsText(int hits) { return QString::number(hits).rightJustified(2); }

QString AnalysisCountText(int32_t count) {
  // Thousands grouped with dots, as the Italian number format writes them.
  QString digits = QString::number(count < 0 ? -qint64(count) : qint64(count));
  // Dots go in from the right: 1234567 becomes 1234.567, then 1.234.567. The sign is added
  // afterwards so that it never counts as a digit.
  for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char('.'));
  if (count < 0) digits.prepend(QLatin1Char('-'));
  return digits.rightJustified(12);
}

DebugRun RunDebugTest(const uint8_t (&column)[8], const QString& pronPath, bool errate, std::vector<DebugItem>& items) {
  items.clear();
  QuintcoreApi& engine = Quintcore();
  DebugRun result = launchAndWait(0, 3, column, pronPath);
  if (result == DebugRun::Refused) return result;
  if (result == DebugRun::Done) {
    static ui::Routine<decltype(::initDebugLoop)> initDebugLoop{engine.library, "initDebugLoop", 0};
    static ui::Routine<decltype(::getNextDebugItem)> getNextDebugItem{engine.library, "getNextDebugItem", 0};
    if (initDebugLoop(errate ? 0 : -1) == 0) {
      shell::ShowError(15, false, {QStringLiteral("Impossibile accedere alle condizioni non verificate")});
      result = DebugRun::NoWalk;
    } else {
      // Room beyond the record, should the engine write a little more.
      alignas(8) unsigned char buffer[sizeof(DebugItemRec) + 8];
      for (;;) {
        // Cleared on each turn, so a short path cannot be followed by remains of the previous
        // item's.
        std::memset(buffer, 0, sizeof buffer);
        if (getNextDebugItem(buffer) == 0) break;
        DebugItemRec rec;
        std::memcpy(&rec, buffer, sizeof rec);
        items.push_back({rec.kind, rec.score,
                         QString::fromLatin1(rec.path, int(strnlen(rec.path, 255))).trimmed()});
      }
    }
  }
  FinishCalc();
  return result;
}

QString DebugErrorText(int32_t kind) {
  if (kind == 0) return QStringLiteral("Condizione");
  if (kind == 1 || kind == 2) return QStringLiteral("Sez. ridotta ") + QString::number(kind);
  if (kind == kDebugPronostico) return QStringLiteral("Pronostico");
  return QString();
}

// Joins without a leading comma: "Condizione" and then "Pronostico" give "Condizione,Pronostico".
QString AppendErrorText(const QString& present, const QString& text) {
  return present.isEmpty() ? text : present + QLatin1Char(',') + text;
}

}  // namespace quintor
