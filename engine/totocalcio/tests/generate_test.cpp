// Conditions written from the columns of a column file.
#include "cond_fixture.h"
#include "conditions/cond_gruppi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace ternacore {
namespace {

using test::Bytes;
using test::SystemDoc;

constexpr const char* kFolder = "Colonne Condizionate";

class GenerateTest : public ::testing::Test {
 protected:
  // Sorted so that the tests do not depend on the order in which the document lists its elements.
  std::vector<std::string> Sorted(const std::string& folder) {
    std::vector<std::string> names = doc_.Names(folder);
    std::sort(names.begin(), names.end());
    return names;
  }

  // The two members below take their paths from this one, so it must be declared first.
  test::ScratchDir dir_;
  SystemDoc doc_{dir_.File("sistema.tsd")};
  std::string file_ = dir_.File("colonne.tcf");
};

TEST_F(GenerateTest, WritesOneConditionPerColumn) {
  test::WriteColumnFile(file_, {"1 X 2 1X2 1 1 1 1 1 1 1 1 1", "1 1 1 X2 1 1 1 1 1 1 1 1 12",
                                "2 2 2 1X 2 2 2 2 2 2 2 2 -"});
  ASSERT_EQ(GenerateConditionsFromFile(doc_.handle(), file_.c_str()), 1);
  // Numbering starts at 0 and follows the order of the columns in the file.
  EXPECT_EQ(Sorted(kFolder), (std::vector<std::string>{"0.101", "1.101", "2.101"}));

  const Bytes info = doc_.Read("Colonne Condizionate\\0.101\\Info");
  // The first four bytes are a number and the caption starts at byte 4. "Col" takes bytes 4 to 6,
  // and the rest up to byte 34 must be zero.
  ASSERT_EQ(info.size(), 35u);
  EXPECT_EQ(test::Le32(info, 0), 5u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.data() + 4)), "Col");
  EXPECT_TRUE(std::all_of(info.begin() + 7, info.end(), [](uint8_t b) { return b == 0; }));

  const Bytes a = doc_.Read("Colonne Condizionate\\0.101\\Data");
  ASSERT_EQ(a.size(), 57u);
  EXPECT_EQ(a[0] | a[1] << 8, 1);          // enabled
  EXPECT_EQ(a[2] | a[3] << 8, 0xFFFF);     // "PCons" count -1
  EXPECT_TRUE(std::all_of(a.begin() + 4, a.begin() + 18, [](uint8_t b) { return b == 1; }));
  // The three sign slots of match m, counted from 0. They start at byte 18, so match 12 takes
  // bytes 54 to 56.
  auto match = [](const Bytes& d, int m) { return Bytes(d.begin() + 18 + 3 * m, d.begin() + 21 + 3 * m); };
  EXPECT_EQ(match(a, 0), (Bytes{1, 0, 0}));
  EXPECT_EQ(match(a, 1), (Bytes{2, 0, 0}));
  EXPECT_EQ(match(a, 2), (Bytes{4, 0, 0}));
  EXPECT_EQ(match(a, 3), (Bytes{1, 4, 2}));  // a triple packs 1, 4, 2
  const Bytes b = doc_.Read("Colonne Condizionate\\1.101\\Data");
  EXPECT_EQ(match(b, 3), (Bytes{4, 2, 0}));  // X2
  EXPECT_EQ(match(b, 12), (Bytes{1, 4, 0}));
  const Bytes c = doc_.Read("Colonne Condizionate\\2.101\\Data");
  EXPECT_EQ(match(c, 3), (Bytes{1, 2, 0}));
  EXPECT_EQ(match(c, 12), (Bytes{0, 0, 0}));  // no sign: the match is left out

  // They load as conditions that accept every score.
  test::Loaded l(doc_, kListStatistical, nullptr, kFlagAnalysisKind);
  ASSERT_TRUE(l.ok);
  ASSERT_EQ(l.list.Count(), 3);
  EXPECT_TRUE(test::Develop(l.list, "1X21111111111").accepted);
  CCondizione* first = l.list.FindByName("0.101");
  // The developed column has 1, X, 2 and then ten 1s, and each of these signs is in the first
  // column of the file: 13 points.
  EXPECT_EQ(first->GetScoreClass(), 13);
  EXPECT_EQ(first->Passed(), 1u);
  EXPECT_EQ(l.list.FindByName("2.101")->GetScoreClass(), 2);  // matches 3 and 4
}

// New numbers start after the highest one present and do not fill gaps. With 0 and 7 there, two
// columns become 8 and 9.
TEST_F(GenerateTest, KeepsTheConditionsAlreadyThere) {
  const Bytes mine = test::Data101(1, 0, "*", "1 - - - - - - - - - - - -");
  doc_.Element(kFolder, "0.101", mine, "Mia");
  doc_.Element(kFolder, "0007.101", mine, "Altra");
  doc_.Folder("Segni\\20.102");  // other kinds do not count
  test::WriteColumnFile(file_, {"X X X X X X X X X X X X X", "2 2 2 2 2 2 2 2 2 2 2 2 2"});
  ASSERT_EQ(GenerateConditionsFromFile(doc_.handle(), file_.c_str()), 1);
  // The order is that of characters, not numbers: "." sorts before "0", so "0.101" comes ahead of
  // "0007.101". The leading zeros still count as the number 7.
  EXPECT_EQ(Sorted(kFolder), (std::vector<std::string>{"0.101", "0007.101", "8.101", "9.101"}));
  EXPECT_EQ(doc_.Read("Colonne Condizionate\\0.101\\Data"), mine);
  EXPECT_EQ(doc_.Read("Colonne Condizionate\\0.101\\Info")[4], 'M');
  // A second run adds again, after those.
  ASSERT_EQ(GenerateConditionsFromFile(doc_.handle(), file_.c_str()), 1);
  EXPECT_EQ(Sorted(kFolder).size(), 6u);
  // The second run adds 10 and 11, even though the file's columns are already in the document.
  EXPECT_TRUE(doc_.Exists("Colonne Condizionate\\11.101\\Data"));
}

TEST_F(GenerateTest, RefusesWhatItCannotReadOrWrite) {
  // Not a column file: nothing is written.
  test::WriteBytes(file_, Bytes(200, 7));
  // The refusal comes before any write, so the folder must still be empty afterwards.
  EXPECT_EQ(GenerateConditionsFromFile(doc_.handle(), file_.c_str()), 0);
  EXPECT_TRUE(doc_.Names(kFolder).empty());
  EXPECT_EQ(GenerateConditionsFromFile(doc_.handle(), dir_.File("none.tcf").c_str()), 0);
  EXPECT_EQ(GenerateConditionsFromFile(doc_.handle(), ""), 0);
  EXPECT_EQ(GenerateConditionsFromFile(doc_.handle(), nullptr), 0);
  // From here the file is a good one, so the refusals that follow can only come from the document.
  test::WriteColumnFile(file_, {"1 1 1 1 1 1 1 1 1 1 1 1 1"});
  EXPECT_EQ(GenerateConditionsFromFile(0, file_.c_str()), 0);
  EXPECT_EQ(GenerateConditionsFromFile(0xDEAD, file_.c_str()), 0);
  // A document without the kind's folder cannot take the conditions.
  SystemDoc bare(dir_.File("nudo.tsd"), false);
  EXPECT_EQ(GenerateConditionsFromFile(bare.handle(), file_.c_str()), 0);
  // The missing folder is not created along the way: the document stays empty.
  EXPECT_TRUE(bare.Names("").empty());
}

// A valid file with no columns is a success with nothing to do, unlike a file that cannot be read,
// which answers 0.
TEST_F(GenerateTest, AnEmptyColumnFileWritesNothing) {
  test::WriteColumnFile(file_, std::vector<TotocalcioColRec>{});
  EXPECT_EQ(GenerateConditionsFromFile(doc_.handle(), file_.c_str()), 1);
  EXPECT_TRUE(doc_.Names(kFolder).empty());
}

}  // namespace
}  // namespace ternacore
