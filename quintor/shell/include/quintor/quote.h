// Odds of the 30 matches: the odds element's record, the expected-frequency
// weights, the box statistics percentages, the texts of the 30-box odds
// grids, the value of a test column and the odds elements of a system.
#pragma once

#include "qcrecords/kinds.h"

#include "quintor/oddskeys.h"
#include "quintor/statistics.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class QComboBox;
class QListWidget;

namespace quintor {

inline constexpr int kQuoteKind = quintcore::records::kKindQuote;
inline constexpr const char* kQuoteFolder = quintcore::records::kElementKinds[quintcore::records::kSlotQuote].name;
inline constexpr uint8_t kQuoteNotGiven = 255;
inline constexpr int kMatches = 30;

using OddsBytes = std::array<uint8_t, kMatches>;
using TestColumn = std::array<uint8_t, 8>;

#pragma pack(push, 1)
struct QuoteRec {
  int16_t state = 1;  // always written as 1
  uint8_t odds[kMatches] = {};
};
static_assert(sizeof(QuoteRec) == 32);
#pragma pack(pop)

QuoteRec MakeQuoteRec(const OddsBytes& odds);
OddsBytes OddsOf(const QuoteRec& rec);
OddsBytes NoOdds();

struct QuoteWeight {
  int16_t number = 0;
  float weight = 0;
};
// Entry 0 stays cleared; entries 1..count hold the numbers 1..30.
struct QuoteWeights {
  int16_t count = 0;
  std::array<QuoteWeight, kMatches + 1> entries{};
};

// Odds of 0, and of 100 or more (255 is "not given"), weigh nothing: a
// larger value would give a negative weight and skew all the others.
QuoteWeights CalcQuoteWeights(const OddsBytes& odds);

// round(num / den * 100), halves to the even one; 0 when den <= 0.
int32_t PercentHalfEven(int64_t num, int64_t den);

// The box statistics of an odds element: hits in percent of total x 8
// and the expected percentages from the weights. Without a record both
// arrays keep what they held.
void CaselleStatistics(const StatCaselleRec* rec, const OddsBytes& odds, std::array<int32_t, kMatches>& values,
                       std::array<int32_t, kMatches>& expected);

// The odds editor's box text: empty for "not given"; a stored 0 shows "0".
QString QuoteBoxText(uint8_t odds);
// The shared grids (Somme editor, column value): 0 and 100 up stay empty.
QString GridBoxText(uint8_t odds);
// An empty box is "not given"; a text that is not a number counts as 0.
uint8_t QuoteFromText(const QString& text);
bool IsQuoteGridFull(const std::array<QString, kMatches>& boxes, int count = kMatches);

// The eight numbers as whole numbers, each 1..30 and strictly ascending.
bool IsValidTestColumn(const std::array<QString, 8>& boxes);
// The sum of the odds of the column's numbers (odds of n at n - 1).
int32_t ColumnOddsValue(const TestColumn& column, const OddsBytes& odds);

struct QuoteElement {
  QString name;
  QString path;  // "Quote\<element>"
};
// The odds elements of the system, in enumeration order; entries without
// a readable "info" (the statistics) are left out.
std::vector<QuoteElement> ListQuoteElements(uint32_t file);
// The element's odds; false (odds untouched) when "data" cannot be read.
bool ReadQuoteElement(uint32_t file, const QString& path, OddsBytes& odds);
// A source combo of the odds grids: "Utente" first, then the names of the
// odds elements, their paths in the hidden list in the same order.
void FillQuoteSources(QComboBox* combo, QListWidget* paths, uint32_t file);

}  // namespace quintor
