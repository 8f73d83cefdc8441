/*
 * Checks the set that keeps its columns in a result file, both through its calls and by reading
 * the raw bytes. CreateStore comes first, where 0 starts a new file and 1 keeps the one at the
 * path; BeginRun then writes the header of a new file or checks the one it finds. A file is a
 * 128-byte header and 6 bytes a column, so three columns make 146 bytes. CommitStore, CloseStore
 * or the end of the set brings changes to the file.
 */
#include "colset_file.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ternacore {
namespace {

using test::Le32;
using test::PutLe32;
using test::ReadBytes;
using test::WriteBytes;

class ColSetFileTest : public ::testing::Test {
 protected:
  test::ScratchDir dir_;
  std::string path_ = dir_.File("calc.res");

  static std::vector<uint32_t> Counts(const std::vector<uint8_t>& bytes) {
    // The stored count is at 52, the visible at 60, the total at 64. Read as unsigned, an unset
    // count of -1 is 0xFFFFFFFF.
    return {Le32(bytes, 52), Le32(bytes, 56), Le32(bytes, 60), Le32(bytes, 64)};
  }
  void AddThree(CColSetFile& set) {
    for (int i = 0; i < 3; ++i) {
      uint8_t signs[kMatches];
      UnpackSigns(test::NthSingle(i), signs);
      ASSERT_TRUE(set.AddColSigns(signs));
    }
  }
};

TEST_F(ColSetFileTest, NewStoreHoldsTheCountsInItsUserField) {
  CColSetFile set(path_.c_str());
  ASSERT_TRUE(set.CreateStore(0));
  ASSERT_TRUE(set.BeginRun());
  std::vector<uint8_t> bytes = ReadBytes(path_);
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(Le32(bytes, 0), kMagicRisultato);
  EXPECT_EQ(Counts(bytes), (std::vector<uint32_t>{0, 0, 0xFFFFFFFF, 0xFFFFFFFF}));
  for (int i = 68; i < 128; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(set.GetStoredCount(), 0);
  EXPECT_EQ(set.GetAddedCount(), 0);

  AddThree(set);
  ASSERT_TRUE(set.CloseStore());
  bytes = ReadBytes(path_);
  ASSERT_EQ(bytes.size(), 146u);
  EXPECT_EQ(Le32(bytes, 16), 3u);
  EXPECT_EQ(Counts(bytes), (std::vector<uint32_t>{3, 3, 0xFFFFFFFF, 0xFFFFFFFF}));
}

TEST_F(ColSetFileTest, AKeptFileIsTakenUpAsItStands) {
  {
    // Ends with its block and without a commit, so the counts read back below reached the file
    // when the set was destroyed.
    CColSetFile set(path_.c_str());
    ASSERT_TRUE(set.CreateStore(0));
    ASSERT_TRUE(set.BeginRun());
    AddThree(set);
    set.SetCount(2);
    set.SetTotalCount(9);
  }
  CColSetFile set(path_.c_str());
  ASSERT_TRUE(set.CreateStore(1));
  ASSERT_TRUE(set.BeginRun());
  EXPECT_EQ(set.GetStoredCount(), 3);
  EXPECT_EQ(set.GetCount(), 2);
  EXPECT_EQ(set.GetTotalCount(), 9);
  uint8_t signs[kMatches];
  EXPECT_EQ(set.FetchColAt(1, signs), 2);
  EXPECT_EQ(test::SingleIndex(signs), 1);
  // Column 2 is stored but lies past the visible count of 2: FetchColAt refuses it, while FindCol
  // still finds it.
  EXPECT_EQ(set.FetchColAt(2, signs), kColNotThere);
  EXPECT_EQ(set.FindCol(test::NthSingle(2), -1), 2);
  // The last argument is how many columns to search: 2 covers indexes 0 and 1, -1 all stored ones.
  EXPECT_EQ(set.FindCol(test::NthSingle(2), 2), -1);
  EXPECT_EQ(set.FindCol(test::NthSingle(7), -1), -1);
}

TEST_F(ColSetFileTest, CountsChangedWithoutAColumnStillReachTheFile) {
  CColSetFile set(path_.c_str());
  ASSERT_TRUE(set.CreateStore(0));
  ASSERT_TRUE(set.BeginRun());
  AddThree(set);
  ASSERT_TRUE(set.CommitStore());
  set.SetCount(1);
  ASSERT_TRUE(set.CommitStore());
  EXPECT_EQ(Counts(ReadBytes(path_)), (std::vector<uint32_t>{3, 3, 1, 0xFFFFFFFF}));
}

TEST_F(ColSetFileTest, ClearMarksKeepsXBitsAndRearrangingDoesNothing) {
  CColSetFile set(path_.c_str());
  ASSERT_TRUE(set.CreateStore(0));
  ASSERT_TRUE(set.BeginRun());
  for (int i = 0; i < 3; ++i) {
    TotocalcioColRec c = test::NthSingle(10 - i);
    SetXBit(c, i == 1);
    SetColKind(c, 2);
    SetColValue(c, 5);
    ASSERT_TRUE(set.AddCol(c));
  }
  set.SetCount(2);
  ASSERT_TRUE(set.CommitStore());
  const std::vector<uint8_t> before = ReadBytes(path_);
  set.Sort(-1, nullptr);
  set.Shuffle(-1);
  EXPECT_TRUE(set.ExpandToSingles());
  ASSERT_TRUE(set.CommitStore());
  EXPECT_EQ(ReadBytes(path_), before);

  set.ClearMarks();
  EXPECT_EQ(set.GetStoredCount(), 3);
  // The visible count of 2 is gone, and the column with the X bit stays; ClearMarks of CColSetMem
  // drops such a column.
  EXPECT_EQ(set.GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const TotocalcioColRec c = set.GetCol(i);
    EXPECT_EQ(GetXBit(c), i == 1) << i;
    EXPECT_EQ(GetColKind(c), 0u) << i;
    EXPECT_EQ(GetColValue(c), 0u) << i;
    EXPECT_TRUE(SameSigns(c, test::NthSingle(10 - i))) << i;
  }
}

TEST_F(ColSetFileTest, BusyAnswersBeforeTheCountIsLookedAt) {
  CColSetFile set(path_.c_str());
  ASSERT_TRUE(set.CreateStore(0));
  ASSERT_TRUE(set.BeginRun());
  AddThree(set);
  uint8_t signs[kMatches];
  set.SetBusy();
  EXPECT_EQ(set.FetchSigns(0, signs), kColBusy);
  // FetchSigns tests for busy first, so even index 50 of three columns is busy. FetchColAt looks
  // at the count first.
  EXPECT_EQ(set.FetchSigns(50, signs), kColBusy);
  set.ClearBusy();
  EXPECT_EQ(set.FetchSigns(50, signs), kColNotThere);
}

TEST_F(ColSetFileTest, ClearSetStartsTheFileAnew) {
  CColSetFile set(path_.c_str());
  ASSERT_TRUE(set.CreateStore(0));
  ASSERT_TRUE(set.BeginRun());
  AddThree(set);
  ASSERT_TRUE(set.ClearSet());
  EXPECT_FALSE(set.IsBusy());
  EXPECT_EQ(set.GetStoredCount(), 0);
  EXPECT_EQ(std::filesystem::file_size(path_), 128u);
  AddThree(set);
  EXPECT_EQ(set.GetStoredCount(), 3);
}

TEST_F(ColSetFileTest, DamagedOrForgedResultFilesAreRefused) {
  {
    CColSetFile set(path_.c_str());
    ASSERT_TRUE(set.CreateStore(0));
    ASSERT_TRUE(set.BeginRun());
    AddThree(set);
  }
  const std::vector<uint8_t> good = ReadBytes(path_);
  struct Case {
    const char* what;
    size_t offset;
    uint32_t value;
    size_t length;
  };
  const Case cases[] = {
      {"stored count past the records", 52, 4, good.size()},
      {"negative stored count", 52, 0xFFFFFFF0u, good.size()},
      {"visible count past the stored", 60, 4, good.size()},
      {"visible count below -1", 60, 0xFFFFFFFEu, good.size()},
      {"total count below -1", 64, 0x80000000u, good.size()},
      {"truncated records", 52, 3, good.size() - 1},
      {"plain column file", 0, 0x8010F9AAu, good.size()},
      {"version 2", 4, 2, good.size()},
  };
  for (const Case& k : cases) {
    // Each case starts again from the good bytes. The truncated one writes the 3 that is already
    // there, so only the lost last byte makes it wrong.
    std::vector<uint8_t> bytes(good.begin(), good.begin() + k.length);
    PutLe32(bytes, k.offset, k.value);
    WriteBytes(path_, bytes);
    CColSetFile set(path_.c_str());
    // Opening succeeds even on a damaged file. BeginRun does the checking, and once it refuses,
    // the set neither gives nor takes columns.
    ASSERT_TRUE(set.CreateStore(1));
    EXPECT_FALSE(set.BeginRun()) << k.what;
    uint8_t signs[kMatches];
    EXPECT_EQ(set.FetchColAt(0, signs), kColNotThere) << k.what;
    EXPECT_FALSE(set.AddColSigns(signs)) << k.what;
  }
}

TEST_F(ColSetFileTest, AColumnThatCannotBeReadIsNotDelivered) {
  CColSetFile set(path_.c_str());
  ASSERT_TRUE(set.CreateStore(0));
  ASSERT_TRUE(set.BeginRun());
  AddThree(set);
  // The records must be in the file before it is cut; 128 + 6 bytes then leave column 0 alone.
  ASSERT_TRUE(set.CommitStore());
  // Someone cuts the file behind the set's back.
  std::filesystem::resize_file(path_, 128 + 6);
  uint8_t signs[kMatches] = {};
  EXPECT_EQ(set.FetchColAt(0, signs), 3);
  // The set still counts three columns, so the index is in range and it is the read that fails:
  // FetchSigns answers 0, FetchColAt kColNotThere.
  EXPECT_EQ(set.FetchSigns(2, signs), 0);
  EXPECT_EQ(set.FetchColAt(2, signs), kColNotThere);
}

}  // namespace
}  // namespace ternacore
