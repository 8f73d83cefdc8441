/*
 * Runs the same tests on the memory set and the file set, so that callers can use either through
 * CColSet. Make opens a fresh set, the helpers fill it, and the tests then check counts, cursor,
 * column fields, comparisons and saving. The visible count limits what FetchColAt shows, while
 * FetchSigns and the calls on column fields go by the stored count. A last test covers a set made
 * without a path.
 */
#include "colset_file.h"
#include "colset_mem.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ternacore {
namespace {

using test::Col;
using test::Le32;
using test::ReadBytes;
using test::Text;

// The behaviour both kinds of set share.
template <class Set>
class ColSetTest : public ::testing::Test {
 protected:
  std::unique_ptr<Set> Make() {
    auto set = std::make_unique<Set>(dir_.File("set.res").c_str());
    // The file set needs both calls, in this order. The 0 starts the store anew, so tests that
    // call Make repeatedly on the same path get an empty set each time. EXPECT is used because
    // gtest's ASSERT works only in functions returning void.
    EXPECT_TRUE(set->CreateStore(0));
    EXPECT_TRUE(set->BeginRun());
    return set;
  }
  void Add(CColSet& set, const char* col) {
    uint8_t signs[kMatches];
    UnpackSigns(Col(col), signs);
    ASSERT_TRUE(set.AddColSigns(signs));
  }
  void AddFive(CColSet& set) {
    // The column at index k is single number 100 * k, so a fetched 200 means index 2.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(set.AddCol(test::NthSingle(i * 100)));
  }
  test::ScratchDir dir_;
};

using SetTypes = ::testing::Types<CColSetMem, CColSetFile>;
TYPED_TEST_SUITE(ColSetTest, SetTypes);

TYPED_TEST(ColSetTest, NewSetIsEmpty) {
  auto set = this->Make();
  uint8_t signs[kMatches];
  EXPECT_EQ(set->GetCount(), 0);
  EXPECT_EQ(set->GetTotalCount(), 0);
  EXPECT_EQ(set->FetchColAt(0, signs), kColNotThere);
  EXPECT_EQ(set->FetchNextCol(signs), kColNotThere);
  EXPECT_STREQ(set->GetName(), this->dir_.File("set.res").c_str());
}

TYPED_TEST(ColSetTest, VisibleAndTotalCounts) {
  auto set = this->Make();
  this->AddFive(*set);
  set->SetCount(3);
  uint8_t signs[kMatches];
  EXPECT_EQ(set->GetStoredCount(), 5);
  EXPECT_EQ(set->GetCount(), 3);
  // While no total is set, the total follows the visible count.
  EXPECT_EQ(set->GetTotalCount(), 3);
  EXPECT_EQ(set->FetchColAt(3, signs), kColNotThere);
  EXPECT_EQ(set->FetchColAt(2, signs), 3);
  EXPECT_EQ(test::SingleIndex(signs), 200);
  // FetchSigns ignores the visible count: index 4 is delivered, and the answer is the stored count
  // of 5.
  EXPECT_EQ(set->FetchSigns(4, signs), 5);
  EXPECT_EQ(set->FetchSigns(5, signs), kColNotThere);
  set->SetTotalCount(7);
  EXPECT_EQ(set->GetTotalCount(), 7);
  set->SetCount(-1);
  EXPECT_EQ(set->GetCount(), 5);
}

TYPED_TEST(ColSetTest, BusyAndOutOfRangeAnswers) {
  auto set = this->Make();
  this->AddFive(*set);
  uint8_t signs[kMatches];
  set->SetBusy();
  EXPECT_EQ(set->FetchColAt(0, signs), kColBusy);
  // FetchColAt checks the range before busy, so index 9 of five columns is not there even now.
  EXPECT_EQ(set->FetchColAt(9, signs), kColNotThere);
  EXPECT_EQ(set->FetchNextSigns(signs), kColBusy);
  set->ClearBusy();
  for (int32_t index : {-1, -6, INT32_MIN}) {
    EXPECT_EQ(set->FetchColAt(index, signs), kColNotThere) << index;
    EXPECT_EQ(set->FetchSigns(index, signs), kColNotThere) << index;
  }
}

TYPED_TEST(ColSetTest, CursorMovesWhateverTheAnswer) {
  auto set = this->Make();
  this->AddFive(*set);
  uint8_t signs[kMatches];
  set->SetColCursor(-5);
  EXPECT_EQ(set->GetColCursor(), 0);
  EXPECT_EQ(set->FetchNextCol(signs), 5);
  set->SetBusy();
  // The cursor goes from 1 to 2 although nothing was delivered, so column 1 is skipped and the
  // next call gives single 200.
  EXPECT_EQ(set->FetchNextCol(signs), kColBusy);
  set->ClearBusy();
  EXPECT_EQ(set->GetColCursor(), 2);
  EXPECT_EQ(set->FetchNextCol(signs), 5);
  EXPECT_EQ(test::SingleIndex(signs), 200);
  // FetchNextSigns moves only when it delivered.
  set->SetColCursor(4);
  EXPECT_EQ(set->FetchNextSigns(signs), 5);
  EXPECT_EQ(set->FetchNextSigns(signs), kColNotThere);
  EXPECT_EQ(set->GetColCursor(), 5);
}

TYPED_TEST(ColSetTest, ColumnFieldsByIndex) {
  auto set = this->Make();
  this->Add(*set, "1 X 2 1 X 2 1 X 2 1 X 2 1");
  EXPECT_EQ(set->GetColSign(0, 1), 2);
  EXPECT_EQ(set->GetColSign(0, 13), -1);
  EXPECT_EQ(set->SetColKind(0, 3), 1);
  EXPECT_EQ(set->GetColKind(0), 3);
  EXPECT_EQ(set->SetColValue(0, 63), 1);
  // The value holds 0 to 63. The call answers 64, but 0 is what gets stored, and the kind next to
  // it must stay 3.
  EXPECT_EQ(set->IncColValue(0), 64);
  EXPECT_EQ(set->GetColValue(0), 0);
  EXPECT_EQ(set->IncColValue(0), 1);
  // Match 13 is past the last one, 12: the answer is still 1, but no sign changes.
  EXPECT_EQ(set->SetColSign(0, 13, 4), 1);
  // The signs 1, X and 2 are the bits 1, 2 and 4. Of 0x0C (8 + 4) only the 4 is kept, so match 0
  // becomes "2".
  EXPECT_EQ(set->SetColSign(0, 0, 0x0C), 1);
  EXPECT_EQ(Text(set->GetCol(0)), "2 X 2 1 X 2 1 X 2 1 X 2 1");
  EXPECT_EQ(set->GetColKind(0), 3);
  set->ClearColKinds();
  EXPECT_EQ(set->GetColKind(0), 0);
  EXPECT_EQ(set->GetColValue(0), 1);
  // Outside the stored columns nothing is read or written.
  for (int32_t i : {-1, 1, 1000}) {
    EXPECT_EQ(set->SetColKind(i, 1), 0) << i;
    EXPECT_EQ(set->SetColValue(i, 1), 0) << i;
    EXPECT_EQ(set->IncColValue(i), 0) << i;
    EXPECT_EQ(set->SetColSign(i, 0, 1), 0) << i;
    EXPECT_EQ(set->GetColSign(i, 0), -1) << i;
    EXPECT_EQ(set->FindSingleDifference(0, i), -1) << i;
  }
  EXPECT_EQ(set->GetStoredCount(), 1);
}

TYPED_TEST(ColSetTest, SingleDifference) {
  struct Case {
    const char* a;
    const char* b;
    int32_t match;
  };
  const Case cases[] = {
      {"1 1 1 1 1 1 1 1 1 1 1 1 1", "X 1 1 1 1 1 1 1 1 1 1 1 1", 0},
      {"1 1 1 1 1 1 1 1 1 1 1 1 1", "1X 1 1 1 1 1 1 1 1 1 1 1 1", -1},  // share "1"
      {"1 1 1 1 1 1 1 1 1 1 1 1 1", "1 1 X X 1 1 1 1 1 1 1 1 1", -1},  // matches 3 and 4
      {"1 1 1 1 1 1 1 1 1 1 1 1 1", "1 X X 1 1 1 1 1 1 1 1 1 1", -1},  // two in one word
      {"1 1 1 1 1 1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1 1 1 1 1 1", -1},
      {"1 1 1 1 1 1 1 1 1 1 1 1 1X", "1 1 1 1 1 1 1 1 1 1 1 1 2", 12},
      {"1 1 1 1 1 1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 X2 1 1 1 1 1", 7},
  };
  // A match index comes back only if exactly one match differs and the two columns share no sign
  // there. "1X" against "2" at the last match gives 12; "1" against "1X" shares the 1 and gives
  // -1.
  for (const Case& k : cases) {
    auto set = this->Make();
    this->Add(*set, k.a);
    this->Add(*set, k.b);
    // Marks do not count as differences.
    set->SetColKind(1, 3);
    set->SetColValue(0, 9);
    EXPECT_EQ(set->FindSingleDifference(0, 1), k.match) << k.a << " / " << k.b;
    EXPECT_EQ(set->FindSingleDifference(1, 0), k.match) << k.a << " / " << k.b;
  }
}

TYPED_TEST(ColSetTest, CountCopiesBehindTheVisibleColumns) {
  const TotocalcioColRec a = Col("1 1 1 1 1 1 1 1 1 1 1 1 1");
  const TotocalcioColRec b = Col("X X X X X X X X X X X X X");
  struct Case {
    std::vector<int> behind;  // 0 for a, 1 for b, 2 for b with a value
    int32_t copies;
  };
  const Case cases[] = {
      {{}, 1},        {{0}, 2},       {{1, 0, 0}, 3}, {{0, 0, 1}, 3},
      {{0, 2, 0}, 2}, {{2, 0}, 2},    {{0, 1, 0}, 2}, {{0, 2}, 1},
  };
  // The result is 1 plus the copies of a in one unbroken run behind the visible column. {0, 0, 1}
  // gives 3, but {0, 1, 0} gives 2, since b parts the copies. A b with a value also cancels the
  // copies before it: {0, 2} gives 1.
  for (const Case& k : cases) {
    auto set = this->Make();
    set->AddCol(b);
    for (int x : k.behind) {
      set->AddCol(x == 0 ? a : b);
      if (x == 2) set->SetColValue(set->GetStoredCount() - 1, 1);
    }
    set->SetCount(1);
    EXPECT_EQ(set->CountCopies(a), k.copies) << ::testing::PrintToString(k.behind);
  }
  auto empty = this->Make();
  EXPECT_EQ(empty->CountCopies(a), 0);
}

TYPED_TEST(ColSetTest, SaveAsColumnFileWritesTheVisibleColumns) {
  auto set = this->Make();
  this->AddFive(*set);
  set->SetCount(3);
  const std::string path = this->dir_.File("out.tcf");
  ASSERT_TRUE(set->SaveAsColumnFile(path.c_str(), "Sistema"));
  std::vector<uint8_t> bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), 146u);
  EXPECT_EQ(Le32(bytes, 0), kMagicColonnare);
  // The total is at offset 8 and the number of columns written at 16. With no total set, both are
  // the visible count, and 128 + 3 * 6 makes the 146 bytes.
  EXPECT_EQ(Le32(bytes, 8), 3u);
  EXPECT_EQ(Le32(bytes, 16), 3u);
  EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[20]), "Sistema");
  set->SetTotalCount(40);
  ASSERT_TRUE(set->SaveAsColumnFile(path.c_str(), nullptr));
  EXPECT_EQ(Le32(ReadBytes(path), 8), 40u);
  EXPECT_FALSE(set->SaveAsColumnFile("", nullptr));
  EXPECT_FALSE(set->SaveAsColumnFile((this->dir_.path() + "/no/such/dir.tcf").c_str(), nullptr));
}

TEST(ColSetName, WithoutAPathTheSetGetsATemporaryFile) {
  CColSetMem set(nullptr);
  ASSERT_NE(set.GetName(), nullptr);
  const std::filesystem::path name(set.GetName());
  // rfind from position 0 is a test for the prefix. The file already exists once the set is
  // constructed, and it lies outside any ScratchDir, so the test removes it itself.
  EXPECT_EQ(name.filename().string().rfind("buf", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(name));
  std::filesystem::remove(name);
}

}  // namespace
}  // namespace ternacore
