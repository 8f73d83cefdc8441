// Result columns in memory for the tabulato: a set that grows while the
// "engine" runs, answers busy now and then, or has no set at all.
#pragma once

#include "printing/tabulato.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace qtest {

// The columns the engine holds, in its order, each ending with its 0.
inline std::vector<std::array<uint8_t, 8>> EngineColumns() {
  std::vector<std::array<uint8_t, 8>> out;
  quintor::printing::ResultColumns& source = quintor::printing::resultColumns();
  uint8_t numbers[16];
  for (int32_t i = 0;; ++i) {
    const int32_t r = source.columnAt(i, numbers);
    if (r == quintor::printing::kColBusy) continue;
    if (r < 0) break;
    std::array<uint8_t, 8> c{};
    std::copy(numbers, numbers + 8, c.begin());
    EXPECT_EQ(numbers[8], 0);
    out.push_back(c);
  }
  return out;
}

// The three lines of every column drawn among texts, in order.
inline QStringList ColumnLines(const std::vector<QString>& texts) {
  static const QRegularExpression label(QStringLiteral("^ \\d: "));
  QStringList out;
  for (size_t i = 0; i + 2 < texts.size(); ++i)
    if (label.match(texts[i]).hasMatch() && texts[i].size() == 15) out << texts[i] << texts[i + 1] << texts[i + 2];
  return out;
}

class FakeColumns final : public quintor::printing::ResultColumns {
 public:
  using Column = std::array<uint8_t, 16>;

  // count columns of 8 numbers, column i starting with (i % 23) + 1.
  static std::vector<Column> Make(int count, int numbers = 8) {
    std::vector<Column> out;
    for (int i = 0; i < count; ++i) {
      Column c{};
      const int start = i % 23 + 1;
      for (int k = 0; k < numbers && start + k <= 30; ++k) c[size_t(k)] = uint8_t(start + k);
      out.push_back(c);
    }
    return out;
  }

  std::vector<Column> columns;
  size_t available = 0;   // the columns produced so far
  bool runningNow = false;
  bool noSet = false;
  int busyEvery = 0;      // every n-th request answers busy
  int requests = 0;

  int32_t running() override { return runningNow ? 1 : 0; }
  int32_t initColLoop() override { return noSet ? quintor::printing::kColNoSet : int32_t(available); }
  int32_t columnAt(int32_t index, uint8_t (&numbers)[16]) override {
    ++requests;
    std::memset(numbers, 0, sizeof numbers);
    if (noSet) return quintor::printing::kColNoSet;
    if (busyEvery > 0 && requests % busyEvery == 0) return quintor::printing::kColBusy;
    if (index < 0 || size_t(index) >= available) return quintor::printing::kColNotThere;
    std::memcpy(numbers, columns[size_t(index)].data(), 16);
    return int32_t(available);
  }
};

}  // namespace qtest
