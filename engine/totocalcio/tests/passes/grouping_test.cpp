// The grouping of a result set, against a plain transcription of the sweep
// (every column compared with every later one) and against the single
// columns it must still stand for.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "passes/raggruppamento.h"
#include "passes_fixture.h"

namespace ternacore {
namespace {

using test::Col;
using test::Text;

// The one match where a and b differ, with disjoint signs there; -1 else.
int SingleDifference(const TotocalcioColRec& a, const TotocalcioColRec& b) {
  int match = -1;
  for (int m = 0; m < kMatches; ++m) {
    if (GetSign(a, m) == GetSign(b, m)) continue;
    if (match >= 0) return -1;
    match = m;
  }
  // Identical columns and a shared sign both end here. 1 against X gives the match, while 1
  // against 1X shares the 1 and gives -1.
  if (match < 0 || (GetSign(a, match) & GetSign(b, match))) return -1;
  return match;
}

// The grouped columns as the sweep makes them, sorted as text.
std::vector<std::string> Oracle(std::vector<TotocalcioColRec> cols) {
  // The order decides the result: a column takes up later ones as it meets them, so another order
  // could form other groups.
  std::sort(cols.begin(), cols.end(), [](const TotocalcioColRec& a, const TotocalcioColRec& b) {
    return CompareColSigns(&a, &b) < 0;
  });
  std::vector<int> kind(cols.size(), 0);
  // Sweeps repeat until one merges nothing. That point is reached because every merge marks one
  // more column as absorbed (kind 1) for good.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < cols.size(); ++i) {
      if (kind[i] == 1) continue;
      int merges = 0;
      // The limit of two holds for one sweep. A column that has taken two waits for the next
      // sweep, which leaves its further partners free for the columns after it.
      for (size_t j = i + 1; j < cols.size() && merges < 2; ++j) {
        if (kind[j] == 1) continue;
        const int m = SingleDifference(cols[i], cols[j]);
        if (m < 0) continue;
        // Widening in place matters: a 1 that took X is compared as 1X with the columns after it,
        // so it can still take 2 in the same sweep and become 1X2.
        SetSign(cols[i], m, GetSign(cols[i], m) | GetSign(cols[j], m));
        kind[j] = 1;
        ++merges;
        merged = true;
      }
    }
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < cols.size(); ++i)
    if (kind[i] != 1) out.push_back(Text(cols[i]));
  std::sort(out.begin(), out.end());
  return out;
}

// What a grouping leaves: the returned count, the columns still visible, and the total, which
// counts the single columns they stand for.
struct Grouped {
  uint32_t count = 0;
  std::vector<TotocalcioColRec> visible;
  int32_t total = 0;
};

// Groups a fresh set with a stop flag that stays clear, so the grouping runs to its end. plainScan
// picks how partners are found; the tests hold both ways to the same groups.
Grouped Group(const std::vector<TotocalcioColRec>& columns, bool plainScan) {
  CColSetMem set("");
  test::Fill(set, columns);
  std::atomic<uint32_t> stop{0};
  Grouped g;
  g.count = GroupColumns(set, stop, plainScan);
  EXPECT_EQ(set.GetCount(), static_cast<int32_t>(g.count));
  g.total = set.GetTotalCount();
  for (int32_t i = 0; i < set.GetCount(); ++i) g.visible.push_back(set.GetCol(i));
  return g;
}

// Sorted so that the order of the records does not matter. Duplicates stay, which lets the case
// with copies tell two equal columns from one.
std::vector<std::string> Texts(const std::vector<TotocalcioColRec>& cols) {
  std::vector<std::string> out;
  for (const TotocalcioColRec& c : cols) out.push_back(Text(c));
  std::sort(out.begin(), out.end());
  return out;
}

TEST(GroupingTest, MergesAsTheSweepDoesAndKeepsEverySingleColumn) {
  struct Case {
    const char* system;
    int keepOneIn;
  } const cases[] = {
      {"1X2 1X2 1X2 1 1 1 1 1 1 1 1 1 1", 1},          {"1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1 1 1", 2},
      {"1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1 1", 3},    {"1X 1X2 X2 1X2 1X 1X2 1 1X 1 1 1 1 2", 5},
      {"1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " 1/" + std::to_string(c.keepOneIn));
    // The fixed seed leaves the same gaps on every run, and a keepOneIn of 1 keeps the whole
    // system.
    const std::vector<TotocalcioColRec> columns =
        test::Thin(test::SinglesOf(c.system), 3, c.keepOneIn);
    const std::vector<std::string> expected = Oracle(columns);
    for (bool plain : {false, true}) {
      SCOPED_TRACE(plain ? "plain scan" : "lookup");
      const Grouped g = Group(columns, plain);
      EXPECT_EQ(Texts(g.visible), expected);
      // No single column may be lost or doubled, and the total goes on counting the singles after
      // the visible count has shrunk.
      EXPECT_EQ(test::Expanded(g.visible), test::Expanded(columns));
      EXPECT_EQ(g.total, static_cast<int32_t>(columns.size()));
      for (const TotocalcioColRec& v : g.visible) EXPECT_EQ(GetColKind(v), 2u);
    }
  }
}

TEST(GroupingTest, SmallSetsMergeOnlyDisjointSigns) {
  struct Case {
    std::vector<const char*> in;
    std::vector<const char*> out;
  } const cases[] = {
      {{"1 1 1 1 1 1 1 1 1 1 1 1 1", "X 1 1 1 1 1 1 1 1 1 1 1 1"}, {"1X 1 1 1 1 1 1 1 1 1 1 1 1"}},
      // A shared sign: nothing merges.
      {{"1 1 1 1 1 1 1 1 1 1 1 1 1", "1X 1 1 1 1 1 1 1 1 1 1 1 1"},
       {"1 1 1 1 1 1 1 1 1 1 1 1 1", "1X 1 1 1 1 1 1 1 1 1 1 1 1"}},
      // Two matches apart: nothing merges.
      {{"1 1 1 1 1 1 1 1 1 1 1 1 1", "X X 1 1 1 1 1 1 1 1 1 1 1"},
       {"1 1 1 1 1 1 1 1 1 1 1 1 1", "X X 1 1 1 1 1 1 1 1 1 1 1"}},
      // Copies never merge with one another.
      {{"1 1 1 1 1 1 1 1 1 1 1 1 2", "1 1 1 1 1 1 1 1 1 1 1 1 2"},
       {"1 1 1 1 1 1 1 1 1 1 1 1 2", "1 1 1 1 1 1 1 1 1 1 1 1 2"}},
      // A triple and a merge in the last match.
      {{"2 1 1 1 1 1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1 1 1 1 1 1", "X 1 1 1 1 1 1 1 1 1 1 1 1",
        "1X2 1 1 1 1 1 1 1 1 1 1 1 X"},
       {"1X2 1 1 1 1 1 1 1 1 1 1 1 1X"}},
      // A column absorbs two columns in a sweep, no more: (1, 1) would take
      // (1X, 2) third and end as (1X, 1X2), but waits, and (12, 2) gets it.
      {{"1 1 1 1 1 1 1 1 1 1 1 1 1", "X 1 1 1 1 1 1 1 1 1 1 1 1", "X X 1 1 1 1 1 1 1 1 1 1 1",
        "1X 1 1 1 1 1 1 1 1 1 1 1 1", "1X X 1 1 1 1 1 1 1 1 1 1 1", "1X 2 1 1 1 1 1 1 1 1 1 1 1",
        "2 1 1 1 1 1 1 1 1 1 1 1 1", "2 X 1 1 1 1 1 1 1 1 1 1 1", "2 2 1 1 1 1 1 1 1 1 1 1 1",
        "12 1 1 1 1 1 1 1 1 1 1 1 1", "12 X 1 1 1 1 1 1 1 1 1 1 1", "12 2 1 1 1 1 1 1 1 1 1 1 1"},
       {"1X 1X 1 1 1 1 1 1 1 1 1 1 1", "12 1X2 1 1 1 1 1 1 1 1 1 1 1", "X2 X 1 1 1 1 1 1 1 1 1 1 1",
        "1X2 12 1 1 1 1 1 1 1 1 1 1 1"}},
  };
  for (const Case& c : cases) {
    std::vector<TotocalcioColRec> in;
    for (const char* t : c.in) in.push_back(Col(t));
    std::vector<TotocalcioColRec> out;
    for (const char* t : c.out) out.push_back(Col(t));
    SCOPED_TRACE(c.in[0]);
    EXPECT_EQ(Texts(Group(in, false).visible), Texts(out));
    EXPECT_EQ(Texts(Group(in, true).visible), Texts(out));
    // The hand-written results are held against the sweep as well, so the oracle used for the
    // large systems is itself checked on cases that can be followed by eye.
    EXPECT_EQ(Oracle(in), Texts(out));
  }
}

TEST(GroupingTest, GroupsOnlyTheVisibleColumns) {
  CColSetMem set("");
  test::Fill(set, {Col("1 1 1 1 1 1 1 1 1 1 1 1 1"), Col("X 1 1 1 1 1 1 1 1 1 1 1 1"),
                   Col("2 1 1 1 1 1 1 1 1 1 1 1 1")});
  // Hides the 2, which would otherwise complete 1X2. The grouping has to stay within the two
  // visible columns, count just their singles in the total and leave the hidden record where it
  // is.
  set.SetCount(2);
  std::atomic<uint32_t> stop{0};
  EXPECT_EQ(GroupColumns(set, stop), 1u);
  EXPECT_EQ(Text(set.GetCol(0)), Text(Col("1X 1 1 1 1 1 1 1 1 1 1 1 1")));
  EXPECT_EQ(set.GetTotalCount(), 2);
  EXPECT_EQ(Text(set.GetCol(2)), Text(Col("2 1 1 1 1 1 1 1 1 1 1 1 1")));
}

TEST(GroupingTest, AStopSkipsTheFinalOrder) {
  CColSetMem set("");
  test::Fill(set, test::SinglesOf("1X2 1X2 1 1 1 1 1 1 1 1 1 1 1"));
  std::atomic<uint32_t> stop{1};
  // The stop is set before the grouping starts, so 0 comes back although all nine columns are
  // still visible. A result of 0 therefore does not mean an empty set.
  EXPECT_EQ(GroupColumns(set, stop), 0u);
  EXPECT_EQ(set.GetCount(), 9);
}

}  // namespace
}  // namespace ternacore
