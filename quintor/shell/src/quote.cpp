/*
 * Moves odds between stored records, byte arrays and text boxes, and turns them into weights and
 * rounded percentages. One byte per match is the common form: kQuoteNotGiven marks a missing
 * value, and 0 or anything from 100 up carries no weight. CaselleStatistics sets the observed
 * share of hits beside the share expected from CalcQuoteWeights, and FillQuoteSources offers the
 * odds sets stored in a document.
 */
#include "quintor/quote.h"

#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/pronostico.h"
#include "quintor/records.h"

#include <QComboBox>
#include <QListWidget>

#include <cmath>
#include <cstring>

namespace quintor {

QuoteRec MakeQuoteRec(const OddsBytes& odds) {
  QuoteRec rec;
  std::memcpy(rec.odds, odds.data(), kMatches);
  return rec;
}

OddsBytes OddsOf(const QuoteRec& rec) {
  OddsBytes odds;
  std::memcpy(odds.data(), rec.odds, kMatches);
  return odds;
}

OddsBytes NoOdds() {
  OddsBytes odds;
  odds.fill(kQuoteNotGiven);
  return odds;
}

// Lower odds weigh more: each counts as 100 minus its value, divided by the sum. If only two are
// given, 40 and 80, they weigh 60 and 20, so 0.75 and 0.25.
QuoteWeights CalcQuoteWeights(const OddsBytes& odds) {
  QuoteWeights table;
  std::array<double, kMatches> w{};
  double total = 0;
  for (int i = 0; i < kMatches; ++i) {
    const int q = odds[size_t(i)];
    w[size_t(i)] = (q != 0 && q < 100) ? double(100 - q) : 0.0;
    total += w[size_t(i)];
  }
  table.count = kMatches;
  // Entries are indexed by match number from 1, while w starts at 0. With no usable odds the total
  // is 0 and all weights stay 0, which avoids a division by zero.
  for (int k = 1; k <= kMatches; ++k) {
    QuoteWeight& e = table.entries[size_t(k)];
    e.number = int16_t(k);
    e.weight = total > 0 ? float(w[size_t(k - 1)] / total) : 0.0f;
  }
  return table;
}

// Rounds exact halves to the even neighbour in integers: 1 of 8 is 12.5 and gives 12, 3 of 8 is
// 37.5 and gives 38. The sign is taken off first so that negatives round alike.
int32_t PercentHalfEven(int64_t num, int64_t den) {
  if (den <= 0) return 0;
  const bool negative = num < 0;
  const int64_t n = (negative ? -num : num) * 100;
  int64_t q = n / den;
  const int64_t twice = (n % den) * 2;
  if (twice > den || (twice == den && (q % 2) != 0)) ++q;
  return int32_t(negative ? -q : q);
}

void CaselleStatistics(const StatCaselleRec* rec, const OddsBytes& odds, std::array<int32_t, kMatches>& values,
                       std::array<int32_t, kMatches>& expected) {
  if (rec == nullptr) return;
  const QuoteWeights weights = CalcQuoteWeights(odds);
  // Each column holds eight numbers, so hits are measured against eight times the column count. A
  // null record returns earlier and leaves both arrays as they were.
  const int64_t columns = int64_t(rec->total) * 8;
  for (int n = 1; n <= kMatches; ++n) {
    values[size_t(n - 1)] = rec->total > 0 ? PercentHalfEven(rec->hits[n - 1], columns) : 0;
    expected[size_t(n - 1)] = int32_t(std::nearbyint(double(weights.entries[size_t(n)].weight) * 100.0));
  }
}

QString QuoteBoxText(uint8_t odds) { return odds == kQuoteNotGiven ? QString() : QString::number(odds); }

QString GridBoxText(uint8_t odds) { return (odds == 0 || odds >= 100) ? QString() : QString::number(odds); }

uint8_t QuoteFromText(const QString& text) {
  if (text.trimmed().isEmpty()) return kQuoteNotGiven;
  return TextToByte(text);
}

bool IsQuoteGridFull(const std::array<QString, kMatches>& boxes, int count) {
  for (int i = 0; i < count && i < kMatches; ++i)
    if (boxes[size_t(i)].isEmpty()) return false;
  return true;
}

// Numbers must be strictly rising, which also rules out duplicates; an empty box fails the
// conversion.
bool IsValidTestColumn(const std::array<QString, 8>& boxes) {
  int previous = 0;
  for (const QString& box : boxes) {
    bool ok = false;
    const int n = box.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > kMatches || n <= previous) return false;
    previous = n;
  }
  return true;
}

int32_t ColumnOddsValue(const TestColumn& column, const OddsBytes& odds) {
  int32_t sum = 0;
  for (uint8_t n : column)
    if (n >= 1 && n <= kMatches) sum += odds[size_t(n - 1)];
  return sum;
}

std::vector<QuoteElement> ListQuoteElements(uint32_t file) {
  std::vector<QuoteElement> out;
  if (file == 0) return out;
  const QString folder = QString::fromLatin1(kQuoteFolder);
  for (const QString& entry : FolderEntries(file, folder, true)) {
    InfoItemRec info;
    const QString path = folder + QLatin1Char('\\') + entry;
    if (!ReadItemRec(file, path + QStringLiteral("\\info"), info)) continue;
    // The name may fill its whole field without a closing zero, so its length is bounded by the
    // field size.
    out.push_back({QString::fromLatin1(info.name, int(strnlen(info.name, sizeof info.name))), path});
  }
  return out;
}

bool ReadQuoteElement(uint32_t file, const QString& path, OddsBytes& odds) {
  QuoteRec rec;
  if (file == 0 || !ReadItemRec(file, path + QStringLiteral("\\data"), rec)) return false;
  odds = OddsOf(rec);
  return true;
}

void FillQuoteSources(QComboBox* combo, QListWidget* paths, uint32_t file) {
  combo->clear();
  paths->clear();
  // This first entry has no path, so combo row n belongs to row n - 1 of paths.
  combo->addItem(QStringLiteral("Utente"));
  for (const QuoteElement& e : ListQuoteElements(file)) {
    combo->addItem(e.name);
    paths->addItem(e.path);
  }
  combo->setCurrentIndex(0);
}

}  // namespace quintor
