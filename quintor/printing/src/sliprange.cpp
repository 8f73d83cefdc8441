/*
 * Checks a text of slip ranges and takes it apart item by item, turning numbers counted from 1
 * into indices counted from 0.
 */
#include "printing/sliprange.h"

#include "quintor/conditions/ranges.h"

#include <utility>
#include <vector>

namespace quintor::printing {

// The same reader as the condition ranges, so that a text cannot check one
// way and print another.
bool ValidateRangeText(const QString& text) {
  const QString t = text.trimmed();
  conditions::RangeCursor c{t};
  std::vector<std::pair<int64_t, int64_t>> seen;
  for (;;) {
    int64_t a = 0, b = 0;
    if (!c.item(a, b) || a <= 0 || b < a) return false;
    // Two ranges overlap when each starts no later than the other ends: 3 to 5 and 5 to 8 share
    // slip 5 and are refused.
    for (const auto& [x, y] : seen)
      if (a <= y && x <= b) return false;
    seen.emplace_back(a, b);
    if (c.atEnd()) return true;
    if (!c.at(',')) return false;
    ++c.pos;
  }
}

bool TakeRangeItem(QString& text, int32_t& first, int32_t& last) {
  if (text.isEmpty()) {
    first = 0;
    last = -1;
    // Empty text means all slips. The blank left behind keeps the next call from reading it as
    // empty again.
    text = QStringLiteral(" ");
    return true;
  }
  conditions::RangeCursor c{text};
  int64_t a = 0, b = 0;
  if (!c.item(a, b)) return false;
  if (c.at(',')) ++c.pos;
  QString rest = text.mid(c.pos);
  text = rest.trimmed().isEmpty() ? QStringLiteral("  ") : rest;
  first = int32_t(a - 1);
  last = int32_t(b - 1);
  return true;
}

}  // namespace quintor::printing
