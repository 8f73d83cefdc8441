// Consecutività: the longest runs of equal signs over the involved matches.
#include "conditions/kinds.h"
#include "kind_test.h"

#include <algorithm>

namespace ternacore::test {
namespace {

Bytes Data116(uint16_t state, int type, const std::string& codes) {
  Bytes b(18, 0);
  Put16(b, 0, state);
  Put16(b, 2, type);
  PutBytes(b, 4, Codes(codes));
  return b;
}

class ConsecutiviTest : public KindTest {
 protected:
  void SetUp() override { doc_.Folder(KindName(kKindConsecutivi)); }
  void Add(int type, const std::string& codes) {
    doc_.Element(KindName(kKindConsecutivi), "1.116", Data116(1, type, codes));
  }
};

TEST_F(ConsecutiviTest, OneSign) {
  // Sign X, runs 2 and 3 accepted: lowest 2, highest 3.
  Add(1, "..**..........");
  Check({
      {"1XX2XXX111111", 0, true, 3, "X runs 2 and 3"},
      {"1XXXX11111111", 5, false, 4, "fourth X in a row at level 5 passes 3"},
      {"1111111111111", 12, false, 0, "level 12: 1 level left + longest 0 < 2"},
      {"11111111111XX", 0, true, 2, "a run of 2 on the last two matches"},
      {"1111111111X1X", 0, false, 1, "level 12: 1 left + 1 = 2 goes on; runs of 1 only"},
  });
}

TEST_F(ConsecutiviTest, AnySignAndSum) {
  // Over 1 1 1 X 2 2 X 1 X 1 X 1 X the longest runs are 3 (1), 1 (X), 2 (2).
  Add(3, "**************");
  Check({
      {"111X22X1X1X1X", 0, true, 3, "the longest of 3, 1, 2"},
      {"1X21X21X21X21", 0, true, 1, "no two equal signs in a row"},
  });
}

TEST_F(ConsecutiviTest, SumPrunesWhenTheRunsAddUpPastTheHighest) {
  Add(4, "******........");
  Check({
      {"111X22X1X1X1X", 6, false, 6, "3 + 1 + 2 = 6 at level 6, over 5"},
      {"1X21X21X21X21", 0, true, 3, "1 + 1 + 1"},
      {"11XX2X1X1X1X1", 0, true, 5, "2 + 2 + 1 = 5, the highest"},
  });
}

TEST_F(ConsecutiviTest, RunsGoOnAcrossMaskedMatches) {
  // Sign 1, only score 5. Matches 3 and 4 are left out: 1 1 . . 1 1 1 is one
  // run of five.
  Add(0, ".....*........");
  uint8_t mask[16] = {};
  mask[2] = mask[3] = 1;
  Check({
      {"11XX111222222", 0, true, 5, "involved: 1 1 1 1 1 2 ...; level 8: 5 left + 5"},
      {"11111X1222222", 12, false, 3, "longest 3 (1 1 . . 1); level 12: 1 left + 3 < 5"},
  },
        mask);
}

TEST_F(ConsecutiviTest, EverySignRefusedNeverPrunes) {
  Add(0, "..............");
  Check({
      {"1111111111111", 0, false, 13, "highest taken as 13: no pruning"},
      {"2222222222222", 0, false, 0, "lowest taken as 0: no pruning"},
  });
}

TEST_F(ConsecutiviTest, ATypeWithoutSignIsUnreadable) {
  // The low byte names the sign; 5 names none.
  Add(5, "**************");
  ExpectUnreadable();
}

TEST_F(ConsecutiviTest, BoxShowsTheTypeOnEveryInvolvedMatch) {
  Add(2, "**************");
  uint8_t mask[16] = {};
  mask[0] = 1;
  Loaded l(doc_, kListStatistical, mask);
  ASSERT_TRUE(l.ok);
  CondBoxRowRec row{};
  ASSERT_EQ(l.list.At(0)->GetBox(row, 0, 0), 1);
  EXPECT_STREQ(row.cells[1], "");
  EXPECT_STREQ(row.cells[2], " 2");
  EXPECT_STREQ(row.cells[13], " 2");
}

// No runs' row: the score table's rows follow the kind's own at once.
TEST_F(ConsecutiviTest, BoxRowsAreTheTypeTheScoresAndTheStatistics) {
  Add(2, "**************");
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  ExpectBoxTitles(*l.list.At(0), {"", "Punti", "Stat"});
}

// Every column of the first eight matches, each type, a few accepted-score
// patterns, one match left out.
TEST_F(ConsecutiviTest, LevelByLevelAgreesWithTheRuns) {
  const char* patterns[] = {"..**..........", "***...........", "....***.......",
                            ".*.*.*.*.*.*.*", ".............."};
  uint8_t mask[16] = {};
  mask[4] = 1;
  for (int type = 0; type <= 4; ++type) {
    for (const char* p : patterns) {
      Add(type, p);
      const Bytes codes = Codes(p);
      BruteForce(8, "1X21X21X21X21",
                 [&](const int* col) {
                   int run[3] = {}, longest[3] = {};
                   for (int m = 0; m < 13; ++m) {
                     if (mask[m]) continue;
                     for (int t = 0; t < 3; ++t) run[t] = col[m] == t ? run[t] + 1 : 0;
                     for (int t = 0; t < 3; ++t) longest[t] = std::max(longest[t], run[t]);
                   }
                   const int score = type <= 2   ? longest[type]
                                     : type == 3 ? std::max({longest[0], longest[1], longest[2]})
                                                 : longest[0] + longest[1] + longest[2];
                   return std::pair<int, bool>(score, Accepts(codes[score]));
                 },
                 mask);
      ASSERT_EQ(DestroyElement(doc_.handle(), "Consecutivit\xE0\\1.116", nullptr), 1);
    }
  }
}

}  // namespace
}  // namespace ternacore::test
