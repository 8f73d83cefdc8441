#include "printing/sliprange.h"

#include <limits>
#include <utility>
#include <vector>

namespace quintor::printing {

namespace {

// Validating and taking read the text with this one cursor, so that a text
// cannot check one way and print another.
struct RangeCursor {
  const QString& text;
  qsizetype i = 0;

  void skipBlanks() {
    while (i < text.size() && text[i] == u' ') ++i;
  }
  bool number(int64_t& n) {
    skipBlanks();
    const qsizetype start = i;
    n = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
      n = n * 10 + (text[i].unicode() - u'0');
      if (n > std::numeric_limits<int32_t>::max()) return false;
      ++i;
    }
    if (i == start) return false;
    skipBlanks();
    return true;
  }
  // "n" or "a-b".
  bool item(int64_t& a, int64_t& b) {
    if (!number(a)) return false;
    b = a;
    if (i < text.size() && text[i] == u'-') {
      ++i;
      return number(b);
    }
    return true;
  }
  bool atEnd() const { return i >= text.size(); }
};

}  // namespace

bool ValidateRangeText(const QString& text) {
  const QString t = text.trimmed();
  RangeCursor c{t};
  std::vector<std::pair<int64_t, int64_t>> seen;
  for (;;) {
    int64_t a = 0, b = 0;
    if (!c.item(a, b) || a <= 0 || b < a) return false;
    for (const auto& [x, y] : seen)
      if (a <= y && x <= b) return false;
    seen.emplace_back(a, b);
    if (c.atEnd()) return true;
    if (t[c.i] != u',') return false;
    ++c.i;
  }
}

bool TakeRangeItem(QString& text, int32_t& first, int32_t& last) {
  if (text.isEmpty()) {
    first = 0;
    last = -1;
    text = QStringLiteral(" ");
    return true;
  }
  RangeCursor c{text};
  int64_t a = 0, b = 0;
  if (!c.item(a, b)) return false;
  if (!c.atEnd() && text[c.i] == u',') ++c.i;
  QString rest = text.mid(c.i);
  text = rest.trimmed().isEmpty() ? QStringLiteral("  ") : rest;
  first = int32_t(a - 1);
  last = int32_t(b - 1);
  return true;
}

}  // namespace quintor::printing
