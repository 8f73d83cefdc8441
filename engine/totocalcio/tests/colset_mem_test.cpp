/*
 * Checks the set that keeps its columns in memory: growth, sorting and searching, shuffling,
 * expansion into single columns, clearing of marks, and the way to a result file and back. The set
 * takes columns without CreateStore or BeginRun. Sort without a comparison gives the packed order,
 * which FindCol is then tested on. Where the exact order or the use of random numbers matters, a
 * test repeats the work with std::sort or its own arithmetic and compares the results.
 */
#include "colset_file.h"
#include "colset_mem.h"
#include "random.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ternacore {
namespace {

using test::Col;
using test::NthSingle;
using test::Text;

// Goes by the stored count, so columns behind the visible ones are listed too.
std::vector<std::string> Texts(CColSet& set) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < set.GetStoredCount(); ++i) out.push_back(Text(set.GetCol(i)));
  return out;
}

class ColSetMemTest : public ::testing::Test {
 protected:
  test::ScratchDir dir_;
  CColSetMem set_{dir_.File("mem.res").c_str()};
};

TEST_F(ColSetMemTest, GrowsByStepsOf1024WithoutMoving) {
  EXPECT_EQ(set_.GetCapacity(), 0);
  uint8_t signs[kMatches];
  UnpackSigns(NthSingle(0), signs);
  ASSERT_TRUE(set_.AddColSigns(signs));
  EXPECT_EQ(set_.GetCapacity(), 1024);
  EXPECT_EQ(set_.GetStoredCount(), 1);
  uint8_t first[kMatches];
  ASSERT_EQ(set_.FetchSigns(0, first), 1);
  // Column 0 is already in, so this fills the first block to exactly 1024; the next column, the
  // 1025th, brings the capacity to 2048.
  for (int i = 1; i < 1024; ++i) ASSERT_TRUE(set_.AddCol(NthSingle(i)));
  EXPECT_EQ(set_.GetCapacity(), 1024);
  ASSERT_TRUE(set_.AddCol(NthSingle(1024)));
  EXPECT_EQ(set_.GetCapacity(), 2048);
  EXPECT_EQ(set_.GetStoredCount(), 1025);
  for (int i : {0, 1023, 1024}) {
    ASSERT_EQ(set_.FetchSigns(i, signs), 1025);
    EXPECT_EQ(test::SingleIndex(signs), i);
  }
  // Emptying keeps the block.
  ASSERT_TRUE(set_.ClearSet());
  EXPECT_EQ(set_.GetStoredCount(), 0);
  ASSERT_TRUE(set_.AddCol(NthSingle(5)));
  EXPECT_EQ(set_.GetCapacity(), 2048);
}

TEST_F(ColSetMemTest, HoldsEverySingleColumnAndNoMore) {
  // The index wraps at kAllSingles, so any columns past that number are copies; the set takes them
  // like others and refuses only when the reservation is full.
  for (int32_t i = 0; i < kMemSetMaxRecords; ++i)
    ASSERT_TRUE(set_.AddCol(NthSingle(i % kAllSingles))) << i;
  EXPECT_EQ(set_.GetCapacity(), kMemSetMaxRecords);
  EXPECT_FALSE(set_.AddCol(NthSingle(0)));
  EXPECT_EQ(set_.GetStoredCount(), kMemSetMaxRecords);
  uint8_t signs[kMatches];
  ASSERT_EQ(set_.FetchSigns(kMemSetMaxRecords - 1, signs), kMemSetMaxRecords);
  EXPECT_EQ(test::SingleIndex(signs), (kMemSetMaxRecords - 1) % kAllSingles);
}

TEST_F(ColSetMemTest, SortThenFindByThePackedOrder) {
  const int n = 5000;
  // 7919 has no factor 3, so its multiples modulo 3^13 do not repeat here. The 5000 columns are
  // all different, which the strict ASSERT_LT below needs.
  for (int i = 0; i < n; ++i) ASSERT_TRUE(set_.AddCol(NthSingle((i * 7919) % kAllSingles)));
  set_.Sort(-1, nullptr);
  for (int i = 1; i < n; ++i) {
    const TotocalcioColRec a = set_.GetCol(i - 1), b = set_.GetCol(i);
    ASSERT_LT(CompareColPacked(&a, &b), 0) << i;
  }
  for (int i = 0; i < n; i += 97) {
    const TotocalcioColRec c = NthSingle((i * 7919) % kAllSingles);
    const int32_t at = set_.FindCol(c, -1);
    ASSERT_GE(at, 0) << i;
    EXPECT_TRUE(SameSigns(set_.GetCol(at), c));
  }
  // Marks do not take part in the search.
  TotocalcioColRec marked = set_.GetCol(10);
  SetXBit(marked, true);
  SetColValue(marked, 3);
  EXPECT_EQ(set_.FindCol(marked, -1), 10);
  // A limit of 10 searches indexes 0 to 9 and misses the column at 10. A limit of 0 searches
  // nothing, unlike -1, which searches all.
  EXPECT_EQ(set_.FindCol(marked, 10), -1);
  EXPECT_EQ(set_.FindCol(NthSingle(1), -1), -1);
  EXPECT_EQ(set_.FindCol(marked, 0), -1);
}

TEST_F(ColSetMemTest, SortOfManyColumnsWithCopiesEqualsTheComparisonSort) {
  // Copies with different marks: their order is the comparison sort's.
  std::vector<TotocalcioColRec> want;
  // 4500 different columns, 1500 of them twice. Copies lie 4500 apart and 4500 % 64 is 20, so the
  // two never carry the same value: column 0 comes with 0 and again with 20.
  for (int i = 0; i < 6000; ++i) {
    TotocalcioColRec c = NthSingle((i % 4500) * 7919 % kAllSingles);
    SetColValue(c, static_cast<unsigned>(i % 64));
    want.push_back(c);
    ASSERT_TRUE(set_.AddCol(c));
  }
  set_.Sort(-1, nullptr);
  // std::sort promises no order for equal elements, so the set must arrive at the very order it
  // gives for the same input. The memcmp below sees the marks too and catches two swapped copies.
  std::sort(want.begin(), want.end(), [](const TotocalcioColRec& a, const TotocalcioColRec& b) {
    return CompareColPacked(&a, &b) < 0;
  });
  for (int32_t i = 0; i < set_.GetStoredCount(); ++i) {
    const TotocalcioColRec got = set_.GetCol(i);
    ASSERT_EQ(std::memcmp(&got, &want[static_cast<size_t>(i)], sizeof got), 0) << i;
  }
}

TEST_F(ColSetMemTest, FindGivesTheFirstOfEqualColumns) {
  // All "2" sorts first, all "1" last.
  for (int i : {0, 5, kAllSingles - 1, 5, 5}) ASSERT_TRUE(set_.AddCol(NthSingle(i)));
  set_.Sort(-1, nullptr);
  // Sorted, the set is all "2", three times column 5, then all "1". The copies are at 1, 2 and 3,
  // and the first must be found.
  EXPECT_EQ(set_.FindCol(NthSingle(5), -1), 1);
  EXPECT_EQ(set_.FindCol(NthSingle(0), -1), 4);
  EXPECT_EQ(set_.FindCol(NthSingle(kAllSingles - 1), -1), 0);
}

TEST_F(ColSetMemTest, ShuffleEndsInTheKindValueOrder) {
  for (int i = 0; i < 300; ++i) {
    TotocalcioColRec c = NthSingle(i * 11);
    SetColKind(c, static_cast<unsigned>(i % 4));
    SetColValue(c, static_cast<unsigned>(i % 7));
    ASSERT_TRUE(set_.AddCol(c));
  }
  CColSetMem other(dir_.File("other.res").c_str());
  for (int32_t i = 0; i < set_.GetStoredCount(); ++i) ASSERT_TRUE(other.AddCol(set_.GetCol(i)));
  EngineSeedRand(1);
  set_.Shuffle(-1);
  // The swaps consume one number per column.
  uint32_t x = 1;
  // Follows the generator by hand: 300 steps for the 300 swaps, then one more for the EngineRand
  // call below. A shuffle drawing more or fewer numbers would change everything random that comes
  // after it.
  for (int i = 0; i < 300; ++i) x = x * 214013u + 2531011u;
  x = x * 214013u + 2531011u;
  EXPECT_EQ(EngineRand(), static_cast<int32_t>((x >> 16) & 0x7FFF));
  other.Sort(-1, CompareColKindValue);
  // Kind and value make only 28 pairs for 300 columns, so many columns share a pair. A shuffled
  // and an unshuffled start still end alike, so the comparison must order those as well.
  EXPECT_EQ(Texts(set_), Texts(other));
  for (int32_t i = 0; i < set_.GetStoredCount(); ++i) {
    const TotocalcioColRec a = set_.GetCol(i), b = other.GetCol(i);
    EXPECT_EQ(GetColKind(a), GetColKind(b));
    EXPECT_EQ(GetColValue(a), GetColValue(b));
  }
  CColSetMem empty(dir_.File("empty.res").c_str());
  empty.Shuffle(-1);
  EXPECT_EQ(empty.GetStoredCount(), 0);
}

TEST_F(ColSetMemTest, ShuffleOfASetInPackedOrderEqualsTheSwapsAndSort) {
  for (int i = 0; i < 3000; ++i) {
    TotocalcioColRec c = NthSingle((i * 7919) % kAllSingles);
    SetColKind(c, static_cast<unsigned>(i % 3));
    SetColValue(c, static_cast<unsigned>(i % 5 == 0 ? 63 : i % 9));
    ASSERT_TRUE(set_.AddCol(c));
  }
  set_.Sort(-1, nullptr);
  std::vector<TotocalcioColRec> want;
  for (int32_t i = 0; i < set_.GetStoredCount(); ++i) want.push_back(set_.GetCol(i));
  EngineSeedRand(7);
  set_.Shuffle(-1);
  // The next number after the shuffle. Getting the same one after the hand-made swaps shows that
  // both drew equally many.
  const int32_t after = EngineRand();
  EngineSeedRand(7);
  const int32_t n = static_cast<int32_t>(want.size());
  // The swap rule to keep: position k, counting up from 0, changes places with EngineRand() % n
  // over the whole set, and k itself may be drawn.
  for (int32_t k = 0; k < n; ++k)
    std::swap(want[static_cast<size_t>(k)], want[static_cast<size_t>(EngineRand() % n)]);
  std::sort(want.begin(), want.end(), [](const TotocalcioColRec& a, const TotocalcioColRec& b) {
    return CompareColKindValue(&a, &b) < 0;
  });
  EXPECT_EQ(EngineRand(), after);
  ASSERT_EQ(set_.GetStoredCount(), n);
  for (int32_t i = 0; i < n; ++i) {
    const TotocalcioColRec got = set_.GetCol(i);
    ASSERT_EQ(std::memcmp(&got, &want[static_cast<size_t>(i)], sizeof got), 0) << i;
  }
}

TEST_F(ColSetMemTest, ExpandReplacesTheVisibleColumnsBySortedSingles) {
  ASSERT_TRUE(set_.AddCol(Col("1X 1 1 1 1 1 1 1 1 1 1 1 1X2")));
  EXPECT_TRUE(set_.ExpandToSingles());  // visible -1: nothing changes
  EXPECT_EQ(set_.GetStoredCount(), 1);

  // Only visible columns are expanded. The first gives 2 x 3 = 6 singles; the one added behind it
  // is dropped, not expanded.
  set_.SetCount(1);
  ASSERT_TRUE(set_.AddCol(Col("2 2 2 2 2 2 2 2 2 2 2 2 2")));  // behind the visible one
  EXPECT_TRUE(set_.ExpandToSingles());
  EXPECT_EQ(Texts(set_), (std::vector<std::string>{
                             "1 1 1 1 1 1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1 1 1 1 1 X",
                             "1 1 1 1 1 1 1 1 1 1 1 1 2", "X 1 1 1 1 1 1 1 1 1 1 1 1",
                             "X 1 1 1 1 1 1 1 1 1 1 1 X", "X 1 1 1 1 1 1 1 1 1 1 1 2"}));
  EXPECT_EQ(set_.GetCount(), 6);
  EXPECT_EQ(set_.GetTotalCount(), 6);
}

TEST_F(ColSetMemTest, ExpandOfManyColumnsIntoFewerSingles) {
  // Three singles expand to three singles; a column without a sign to none.
  for (const char* c : {"2 2 2 2 2 2 2 2 2 2 2 2 2", "1 1 1 1 1 1 1 1 1 1 1 1 1",
                        "1X2 1 1 1 1 1 1 1 1 1 1 1 -", "X X X X X X X X X X X X X"})
    ASSERT_TRUE(set_.AddCol(Col(c)));
  set_.SetCount(4);
  EXPECT_TRUE(set_.ExpandToSingles());
  // The order here is 1, X, 2 by sign, not the packed order, in which all "2" comes first. The
  // source with an empty match gives 3 x 0 = 0 singles.
  EXPECT_EQ(Texts(set_), (std::vector<std::string>{"1 1 1 1 1 1 1 1 1 1 1 1 1",
                                                   "X X X X X X X X X X X X X",
                                                   "2 2 2 2 2 2 2 2 2 2 2 2 2"}));
}

TEST_F(ColSetMemTest, ExpandPastTheReservationStopsAndSaysSo) {
  // Each of these stands for 3^13 = 1594323 singles, and two of them are more than the set can
  // hold.
  const TotocalcioColRec all = Col("1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2");
  ASSERT_TRUE(set_.AddCol(all));
  ASSERT_TRUE(set_.AddCol(all));
  set_.SetCount(2);
  EXPECT_FALSE(set_.ExpandToSingles());
  // Only the singles that were stored: the reservation less the two sources.
  EXPECT_EQ(set_.GetStoredCount(), kMemSetMaxRecords - 2);
  EXPECT_EQ(set_.GetCount(), kMemSetMaxRecords - 2);
  for (int32_t i = 1; i < set_.GetStoredCount(); i += 9973) {
    const TotocalcioColRec a = set_.GetCol(i - 1), b = set_.GetCol(i);
    // Equal neighbours are allowed, because both sources expand to the same singles.
    ASSERT_LE(CompareColSigns(&a, &b), 0) << i;
    uint8_t signs[kMatches];
    UnpackSigns(b, signs);
    ASSERT_GE(test::SingleIndex(signs), 0) << i;
  }
}

TEST_F(ColSetMemTest, ClearMarksDropsMarkedColumns) {
  TotocalcioColRec a = Col("1 1 1 1 1 1 1 1 1 1 1 1 1"), b = Col("X X X X X X X X X X X X X"),
                   c = Col("2 2 2 2 2 2 2 2 2 2 2 2 2"), d = Col("1X 1 1 1 1 1 1 1 1 1 1 1 1");
  SetXBit(a, true);
  SetXBit(c, true);
  SetColKind(b, 3);
  SetColValue(d, 12);
  for (const auto& r : {a, b, c, d}) ASSERT_TRUE(set_.AddCol(r));
  set_.SetCount(3);
  set_.ClearMarks();
  // The order is not kept: d, stored last, now stands where the dropped a was. It survives
  // although it lay behind the three visible columns, and the visible count becomes 2.
  EXPECT_EQ(Texts(set_), (std::vector<std::string>{Text(d), Text(b)}));
  EXPECT_EQ(set_.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(GetColKind(set_.GetCol(i)), 0u);
    EXPECT_EQ(GetColValue(set_.GetCol(i)), 0u);
  }
  CColSetMem empty(dir_.File("e.res").c_str());
  empty.SetCount(0);
  empty.ClearMarks();
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST_F(ColSetMemTest, SaveAndLoadThroughTheResultFile) {
  for (int i = 0; i < 2500; ++i) {
    TotocalcioColRec c = NthSingle(i * 13);
    SetColValue(c, static_cast<unsigned>(i % 64));
    SetXBit(c, i % 5 == 0);
    ASSERT_TRUE(set_.AddCol(c));
  }
  set_.SetTotalCount(99);
  ASSERT_TRUE(set_.SaveToFile());
  {
    // Opened without CreateStore: BeginRun alone takes up the saved file. The block ends this set
    // before another one loads the same file.
    CColSetFile file(set_.GetName());
    ASSERT_TRUE(file.BeginRun());
    EXPECT_EQ(file.GetStoredCount(), 2500);
    EXPECT_EQ(file.GetCount(), 2500);
  }
  CColSetMem loaded(set_.GetName());
  ASSERT_TRUE(loaded.AddCol(NthSingle(1)));  // replaced by the load
  ASSERT_TRUE(loaded.LoadFromFile());
  EXPECT_FALSE(loaded.IsBusy());
  ASSERT_EQ(loaded.GetStoredCount(), 2500);
  EXPECT_EQ(loaded.GetCount(), 2500);  // -1 comes back as the stored count
  EXPECT_EQ(loaded.GetTotalCount(), 99);
  for (int32_t i = 0; i < 2500; ++i) {
    const TotocalcioColRec a = set_.GetCol(i), b = loaded.GetCol(i);
    // Whole words are compared, so values and X bits must survive the trip as well as the signs.
    ASSERT_EQ(a.words[0], b.words[0]) << i;
    ASSERT_EQ(a.words[1], b.words[1]) << i;
    ASSERT_EQ(a.words[2], b.words[2]) << i;
  }

  set_.SetCount(7);
  ASSERT_TRUE(set_.SaveToFile());
  CColSetMem again(set_.GetName());
  ASSERT_TRUE(again.LoadFromFile());
  EXPECT_EQ(again.GetCount(), 7);
  EXPECT_EQ(again.GetStoredCount(), 2500);
}

TEST_F(ColSetMemTest, LoadOfADamagedFileFails) {
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(set_.AddCol(NthSingle(i)));
  ASSERT_TRUE(set_.SaveToFile());
  std::vector<uint8_t> bytes = test::ReadBytes(set_.GetName());
  // Takes off one whole column, so the header promises ten and nine are there. The load must fail
  // and still leave the set not busy.
  bytes.resize(bytes.size() - 6);
  test::WriteBytes(set_.GetName(), bytes);
  CColSetMem loaded(set_.GetName());
  EXPECT_FALSE(loaded.LoadFromFile());
  EXPECT_FALSE(loaded.IsBusy());
  CColSetMem missing(dir_.File("none.res").c_str());
  EXPECT_FALSE(missing.LoadFromFile());
  // A path of 300 characters is not taken: the set has no name, and saving fails.
  CColSetMem unnamed(std::string(300, 'x').c_str());
  EXPECT_EQ(unnamed.GetName(), nullptr);
  EXPECT_FALSE(unnamed.SaveToFile());
}

}  // namespace
}  // namespace ternacore
