// The kept calculation stored in a results-check file, and the yield table,
// as a host reaches them: the library loaded by file name, each routine
// bound by its name.
#include <docstore.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "calc_fixture.h"
#include "conditions/kinds.h"
#include "library_fixture.h"
#include "passes_fixture.h"

namespace ternacore {
namespace {

using SetCalcFn = int32_t(const char*, uint32_t, const char*, const void*, int32_t, int32_t,
                          int32_t);
using VoidFn = int32_t();
using InfoFn = int32_t(int32_t*);
using RowFn = int32_t(void*);
using SaveFn = int32_t(const char*, const char*, const char*, const void*);
using SpoglioSaveFn = int32_t(const char*, int32_t, const char*, const char*, const char*,
                              const void*);

// Folder and item name in one path. SetUp creates the folder only; the item comes into being with
// a successful save.
constexpr const char* kItem = "Concorso 3\\Ridotto";

class ExportsPassesTest : public test::Library {
 protected:
  void SetUp() override {
    test::Library::SetUp();
    // The library keeps its calculation between calls. Running quit before and after each test
    // keeps one test's result out of the next.
    Bind<VoidFn>("quit")();
    {
      // The inner block ends the life of doc before setCalc is given the same file by its path.
      test::SystemDoc doc(System());
      // Two matches with three signs and eleven with one make 3 x 3 = 9 columns; the condition
      // below takes out one and leaves eight.
      test::WritePronostico(doc, "1.112", "1X2 1X2 1 1 1 1 1 1 1 1 1 1 1");
      // Refuses X X on matches 1 and 2, the column whose neighbours are all
      // there: an n-2 reduction brings it in.
      doc.Element(KindName(102), "1.102",
                  test::Data102(1, 1, 0, "**............", "xx..........."));
    }
    const uint32_t ttl = CreateXFile(Spoglio().c_str());
    ASSERT_NE(ttl, 0u);
    ASSERT_EQ(CreateFolder(ttl, "Concorso 3", nullptr), 1);
    CloseXFile(ttl);
    const int16_t threshold = 11;
    const int32_t step = 2, cover = 1;
    // The block is filled by offset: a 16-bit value at 0 and 32-bit values at 4 and 8. Bytes 2 and
    // 3 and those from 12 on stay zero.
    std::memcpy(params_, &threshold, 2);
    std::memcpy(params_ + 4, &step, 4);
    std::memcpy(params_ + 8, &cover, 4);
  }
  void TearDown() override { Bind<VoidFn>("quit")(); }
  std::string System() const { return dir_.File("sys.tcs"); }
  std::string Spoglio() const { return dir_.File("spoglio.ttl"); }
  std::vector<int32_t> Run(int32_t flags) {
    // Run returns a value, so it cannot use ASSERT; a step that fails is reported and the
    // following ones still run.
    EXPECT_EQ(Bind<SetCalcFn>("setCalc")(System().c_str(), 0, "1.112", params_, flags, 0, 4), 1);
    EXPECT_EQ(Bind<VoidFn>("startCalc")(), 1);
    EXPECT_EQ(Bind<VoidFn>("waitCalc")(), 1);
    // The tests read slot 0 as the columns stored, slot 2 as those kept and slot 3 as the number a
    // save writes out.
    std::vector<int32_t> info(8);
    EXPECT_EQ(Bind<InfoFn>("getCalcInfo")(info.data()), 1);
    return info;
  }
  std::vector<uint8_t> Item() { return test::ReadDocItem(Spoglio(), kItem); }

  test::ScratchDir dir_;
  uint8_t params_[50] = {};
  const uint8_t header_[24] = {3,   0,   0,   0,   2,   0,   0, 0, '0', '4', '/', '0',
                               '1', '/', '2', '0', '2', '7', 0, 0, 0,   0,   0,   0};
};

// Both save routines refuse before touching the file, so the item is still absent, and the yield
// table has no rows to offer.
TEST_F(ExportsPassesTest, NothingIsWrittenWithoutAKeptCalculation) {
  EXPECT_EQ(Bind<SaveFn>("saveAsPrintFile")(Spoglio().c_str(), kItem, "x", header_), 0);
  EXPECT_EQ(Bind<SpoglioSaveFn>("SpoglioSave")("t", 7, Spoglio().c_str(), kItem, "x", header_), 0);
  EXPECT_TRUE(Item().empty());
  EXPECT_EQ(Bind<VoidFn>("initRendimLoop")(), 0);
}

TEST_F(ExportsPassesTest, AReducedSystemGoesOutWithoutItsWorkingMarks) {
  const std::vector<int32_t> info = Run(0x40);
  ASSERT_EQ(info[6], 0);
  ASSERT_EQ(Bind<SaveFn>("saveAsPrintFile")(Spoglio().c_str(), kItem, "Ridotto n-2", header_), 1);
  const std::vector<uint8_t> bytes = Item();
  // A 128-byte header and 6 bytes a column: eight columns, for example, would give 176 bytes.
  ASSERT_EQ(bytes.size(), 128u + 6u * static_cast<size_t>(info[3]));
  EXPECT_EQ(test::Le32(bytes, 0), 0x8010FDEDu);
  EXPECT_EQ(test::Le32(bytes, 4), 1u);
  EXPECT_EQ(test::Le32(bytes, 8), static_cast<uint32_t>(info[3]));
  EXPECT_EQ(test::Le32(bytes, 12), 13u);
  EXPECT_EQ(test::Le32(bytes, 16), static_cast<uint32_t>(info[3]));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 20)), "Ridotto n-2");
  EXPECT_EQ(std::memcmp(bytes.data() + 52, header_, 24), 0);
  // The caller's 24 bytes start at 52 and end at 76; the rest of the header must be zero.
  for (size_t k = 76; k < 128; ++k) EXPECT_EQ(bytes[k], 0) << k;
  int added = 0;
  for (int32_t r = 0; r < info[3]; ++r) {
    TotocalcioColRec c;
    std::memcpy(&c, bytes.data() + 128 + 6 * r, 6);
    // No annul bit, no value, no kind: the signs only.
    EXPECT_EQ(c.words[0] & 0x7F, 0) << r;
    EXPECT_EQ(c.words[1] & 0x8000, 0) << r;
    EXPECT_EQ(c.words[2] & 0x8000, 0) << r;
    // Sign 2 on both of the first matches is X X, the column that the condition refuses. Finding
    // it shows that the reduction looked beyond the accepted columns.
    added += GetSign(c, 0) == 2 && GetSign(c, 1) == 2;
  }
  EXPECT_GT(added, 0) << "the reduction brought no column in from outside";

  // SpoglioSave writes the same stream whatever its first two arguments.
  ASSERT_EQ(
      Bind<SpoglioSaveFn>("SpoglioSave")("a", 1, Spoglio().c_str(), kItem, "Ridotto n-2", header_),
      1);
  EXPECT_EQ(Item(), bytes);
  ASSERT_EQ(Bind<SpoglioSaveFn>("SpoglioSave")(nullptr, -9, Spoglio().c_str(), kItem, "Ridotto n-2",
                                               header_),
            1);
  EXPECT_EQ(Item(), bytes);
  // Without a header the contest fields are zero.
  ASSERT_EQ(
      Bind<SpoglioSaveFn>("SpoglioSave")("a", 1, Spoglio().c_str(), kItem, "Ridotto n-2", nullptr),
      1);
  // The expected stream is the earlier one with only the 24 bytes at offset 52 cleared, so a
  // change anywhere else would show.
  std::vector<uint8_t> zeroHeader = bytes;
  std::memset(zeroHeader.data() + 52, 0, 24);
  EXPECT_EQ(Item(), zeroHeader);
}

TEST_F(ExportsPassesTest, TheYieldTableCountsEveryStoredColumn) {
  const std::vector<int32_t> info = Run(0x20);
  const int32_t stored = Bind<VoidFn>("initRendimLoop")();
  EXPECT_EQ(stored, info[0]);
  int32_t kept = 0, left = 0;
  int32_t row[4];
  // The guard ends the loop after 200 rows, so a table that never finishes cannot hang the test.
  // In each row, slot 0 tells kept columns from the others and slot 3 is how many the row stands
  // for.
  for (int guard = 0; Bind<RowFn>("getNextRendim")(row) == 1 && guard < 200; ++guard)
    (row[0] ? kept : left) += row[3];
  EXPECT_EQ(kept, info[2]);
  // Kept and left together must give the stored count, so no column is missed or counted twice.
  EXPECT_EQ(left, stored - info[2]);
  EXPECT_EQ(Bind<RowFn>("getNextRendim")(nullptr), 0);
}

}  // namespace
}  // namespace ternacore
