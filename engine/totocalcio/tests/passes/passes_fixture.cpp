/*
 * Turns sign text into column lists and result sets, and lists back into text the tests can
 * compare. SinglesOf develops a system, Thin punches repeatable gaps into it and Fill loads the
 * outcome into a set. After a pass, Stored reads the set back, while Distance and Expanded support
 * the brute-force checks.
 */
#include "passes_fixture.h"

#include <algorithm>

namespace ternacore::test {

std::vector<TotocalcioColRec> SinglesOf(const std::string& system) {
  std::vector<TotocalcioColRec> out;
  CSviluppoColonna walk(Col(system));
  TotocalcioColRec single{};
  while (walk.Next(single)) out.push_back(single);
  return out;
}

std::vector<TotocalcioColRec> Thin(const std::vector<TotocalcioColRec>& columns, uint32_t seed,
                                   int keepOneIn) {
  std::vector<TotocalcioColRec> out;
  uint32_t x = seed;
  for (const TotocalcioColRec& c : columns) {
    // The unsigned product wraps by design. The test below uses the high bits, as the low bits of
    // such a generator repeat quickly.
    x = x * 1103515245u + 12345u;
    if ((x >> 16) % static_cast<uint32_t>(keepOneIn) == 0) out.push_back(c);
  }
  return out;
}

void Fill(CColSetMem& set, const std::vector<TotocalcioColRec>& columns) {
  set.ClearSet();
  for (const TotocalcioColRec& c : columns) set.AddCol(c);
  set.SetCount(-1);
  set.SetTotalCount(-1);
}

std::vector<TotocalcioColRec> Stored(CColSet& set) {
  std::vector<TotocalcioColRec> out;
  // Runs to the stored count, so columns hidden by a pass are included.
  for (int32_t i = 0; i < set.GetStoredCount(); ++i) out.push_back(set.GetCol(i));
  return out;
}

int Distance(const TotocalcioColRec& a, const TotocalcioColRec& b) {
  int d = 0;
  for (int m = 0; m < kMatches; ++m) d += GetSign(a, m) != GetSign(b, m);
  return d;
}

std::vector<std::string> Expanded(const std::vector<TotocalcioColRec>& columns) {
  std::vector<std::string> out;
  for (const TotocalcioColRec& c : columns) {
    CSviluppoColonna walk(c);
    TotocalcioColRec single{};
    while (walk.Next(single)) out.push_back(Text(single));
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace ternacore::test
