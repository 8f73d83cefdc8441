/*
 * Supplies the text, the mark positions and the column fetching behind a slip view.
 * FetchSlipColumn is the step that may block: it asks the source again until a column arrives, the
 * calculation stops or the caller cancels.
 */
#include "printing/slipview.h"

#include <QCoreApplication>
#include <QThread>

#include <cstring>

namespace quintor::printing {

QString Str(int64_t n) { return (n >= 0 ? QStringLiteral(" ") : QString()) + QString::number(n); }

// Rounds up, so 10 columns at 4 per slip make 3 slips; the sum is done in 64 bits so that it
// cannot wrap.
int32_t SlipCount(uint32_t finalColumns, int g) {
  if (g < 1) return 0;
  return int32_t((uint64_t(finalColumns) + uint64_t(g) - 1) / uint64_t(g));
}

QString SlipStatusText(int32_t current, int32_t count) {
  return QStringLiteral("Scheda: ") + Str(int64_t(current) + 1) + QStringLiteral("/") + Str(count);
}

QStringList SlipColumnLabels(int c, const uint8_t (&numbers)[16]) {
  QStringList labels{QString::number(c + 1) + QStringLiteral(":  "), QString(), QString()};
  for (int k = 0; k < 16 && numbers[k] != 0; ++k) {
    const int label = k < 4 ? 0 : k < 9 ? 1 : 2;
    labels[label] += QStringLiteral("%1  ").arg(int(numbers[k]), 2, 10, QLatin1Char('0'));
  }
  return labels;
}

std::vector<QPoint> SlipMarkCentres(int c, const uint8_t (&numbers)[16]) {
  std::vector<QPoint> out;
  int s = 0;
  for (int k = 0; k < 16 && numbers[k] != 0; ++k) {
    const int n = numbers[k];
    // Once set, s holds for the rest of the column, so the numbers must be in rising order.
    if (n >= 16) s = 1;
    out.emplace_back(2866 + 420 * c + 210 * s, 1806 + 210 * ((n - 1) % 15));
  }
  return out;
}

int ContestTensDigit(int contest) { return contest >= 10 ? (contest / 10) % 10 : -1; }

void WaitForColumn() {
  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QThread::msleep(5);
}

bool FetchSlipColumn(ResultColumns& source, int32_t index, uint8_t (&numbers)[16],
                     const std::function<bool()>& cancelled, const std::function<void()>& wait) {
  if (index < 0) return false;
  for (;;) {
    // Read before the column: if the calculation ends between the two calls, the missing column is
    // asked for once more instead of being taken as absent.
    const int32_t running = source.running();
    const int32_t a = source.columnAt(index, numbers);
    if (cancelled && cancelled()) return false;
    if (a == kColBusy || ((a == 0 || a == kColNotThere) && running == 1)) {
      if (wait) wait();
      continue;
    }
    return a > 0;
  }
}

}  // namespace quintor::printing
