// The yield table of a reduction, built from the marks of a result set.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "passes/rendimento.h"
#include "passes_fixture.h"

namespace ternacore {
namespace {

using test::Col;

// The expected rows below show how the kind is read: columns of kind 2 land in rows with kept 1,
// those of kind 1 in rows with kept 0.
TotocalcioColRec Marked(const std::string& signs, unsigned kind, unsigned value) {
  TotocalcioColRec c = Col(signs);
  SetColKind(c, kind);
  SetColValue(c, value);
  return c;
}

// Next hands out one row per call and answers false at the end, so this drains the table; a second
// call without another Init in between has nothing to start from.
std::vector<RendimRec> Rows(CRendimTable& table) {
  std::vector<RendimRec> rows;
  for (RendimRec r; table.Next(r);) rows.push_back(r);
  return rows;
}

// Plain vectors let one EXPECT_EQ compare the whole table, row order included, and print it on
// failure.
std::vector<std::vector<int32_t>> AsVectors(const std::vector<RendimRec>& rows) {
  std::vector<std::vector<int32_t>> out;
  for (const RendimRec& r : rows) out.push_back({r.kept, r.value, r.zero, r.count});
  return out;
}

TEST(YieldTest, RowsCountKeptAndLeftOutColumnsByValue) {
  CColSetMem set("");
  test::Fill(set,
             {Marked("1 1 1 1 1 1 1 1 1 1 1 1 1", 2, 0), Marked("X 1 1 1 1 1 1 1 1 1 1 1 1", 1, 1),
              Marked("2 1 1 1 1 1 1 1 1 1 1 1 1", 2, 0), Marked("1 X 1 1 1 1 1 1 1 1 1 1 1", 2, 1),
              Marked("1 2 1 1 1 1 1 1 1 1 1 1 1", 1, 1)});
  set.Shuffle(-1);
  std::atomic<uint32_t> stop{0};
  CRendimTable table;
  // Init answers the number of columns in the set, here 5, and not the number of rows, which is 3.
  ASSERT_EQ(table.Init(&set, 0x20, 3, false, stop), 5);
  // Kept rows come first, and higher values precede lower ones within each group. The one kept
  // column of value 1 gives {1, 1, 0, 1}, the two kept of value 0 give {1, 0, 0, 2}, and the two
  // of kind 1 give {0, 1, 0, 2}.
  EXPECT_EQ(AsVectors(Rows(table)),
            (std::vector<std::vector<int32_t>>{{1, 1, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}}));
  // Every Init starts the table again.
  ASSERT_EQ(table.Init(&set, 0x40, 3, false, stop), 5);
  EXPECT_EQ(Rows(table).size(), 3u);
}

TEST(YieldTest, NothingWithoutAReductionOrASet) {
  CColSetMem set("");
  test::Fill(set, {Marked("1 1 1 1 1 1 1 1 1 1 1 1 1", 2, 0)});
  std::atomic<uint32_t> stop{0};
  CRendimTable table;
  // With none of these flags does Init build a table, although the set holds a column; 0x20 and
  // 0x40 do so in the test above.
  for (uint32_t flags : {0x00u, 0x10u, 0x80u}) {
    EXPECT_EQ(table.Init(&set, flags, 1, false, stop), 0);
    RendimRec r;
    EXPECT_FALSE(table.Next(r));
  }
  EXPECT_EQ(table.Init(nullptr, 0x20, 1, false, stop), 0);
  CColSetMem empty("");
  EXPECT_EQ(table.Init(&empty, 0x20, 0, false, stop), 0);
  EXPECT_TRUE(Rows(table).empty());
}

TEST(YieldTest, ManyRunsGrowTheTableAndMerge) {
  // Values that alternate make a row per column: far more than 64.
  std::vector<TotocalcioColRec> cols;
  const std::vector<TotocalcioColRec> singles =
      test::SinglesOf("1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1 1 1");
  // The first 50 columns are kept and the other 150 left out. Even positions get value 1 and odd
  // ones value 2, so equal neighbours never occur, yet the merged table has four rows: 25 and 25
  // kept, 75 and 75 left out.
  for (size_t i = 0; i < 200; ++i) {
    TotocalcioColRec c = singles[i];
    SetColKind(c, i < 50 ? 2 : 1);
    SetColValue(c, 1 + i % 2);
    cols.push_back(c);
  }
  CColSetMem set("");
  test::Fill(set, cols);
  std::atomic<uint32_t> stop{0};
  CRendimTable table;
  ASSERT_EQ(table.Init(&set, 0x20, 50, false, stop), 200);
  EXPECT_EQ(AsVectors(Rows(table)),
            (std::vector<std::vector<int32_t>>{
                {1, 2, 0, 25}, {1, 1, 0, 25}, {0, 2, 0, 75}, {0, 1, 0, 75}}));
}

TEST(YieldTest, CopiesOfKeptColumnsCountWithThemAndUncoveredColumnsDoNot) {
  const char* a = "1 1 1 1 1 1 1 1 1 1 1 1 1";
  const char* b = "X 1 1 1 1 1 1 1 1 1 1 1 1";
  const char* c = "2 2 1 1 1 1 1 1 1 1 1 1 1";
  CColSetMem set("");
  // Both later copies of the first column carry kind 1 and value 0, yet they are counted in the
  // kept row of value 2: two kept columns plus two copies make 4. The third column equals no kept
  // one and stays in a left-out row of its own.
  test::Fill(set,
             {Marked(a, 2, 2), Marked(b, 2, 2), Marked(c, 1, 1), Marked(a, 1, 0), Marked(a, 1, 0)});
  set.Shuffle(-1);
  set.SetCount(2);
  std::atomic<uint32_t> stop{0};
  CRendimTable table;
  ASSERT_EQ(table.Init(&set, 0x20, 2, true, stop), 5);
  EXPECT_EQ(AsVectors(Rows(table)),
            (std::vector<std::vector<int32_t>>{{1, 2, 0, 4}, {0, 1, 0, 1}}));
  // A stopped run gives no rows of this kind.
  stop = 1;
  ASSERT_EQ(table.Init(&set, 0x20, 2, true, stop), 5);
  EXPECT_TRUE(Rows(table).empty());
}

}  // namespace
}  // namespace ternacore
