// Formule Derivate: the counts of 1, X and 2 over the involved matches.
#include "conditions/kinds.h"
#include "kind_test.h"
#include "conditions/kinds/cond_formule.h"

#include <algorithm>

namespace ternacore::test {
namespace {

// runs: 39 characters as Codes (13 for each of 1, X, 2).
Bytes Data105(int items, char code0, char code1, const std::string& runs) {
  // The record is 45 bytes: two 16-bit fields at 0 and 2, the codes for score 0 and score 1 at 4
  // and 5, then 3 x 13 run codes at 6..44.
  Bytes b(45, 0);
  Put16(b, 0, 1);
  Put16(b, 2, items);
  const Bytes c = Codes(std::string{code0, code1});
  b[4] = c[0];
  b[5] = c[1];
  // Run codes lie sign after sign, so length n of sign t (0 for 1, 1 for X, 2 for 2) sits at 6 +
  // 13 * t + n - 1. A short string leaves zero bytes behind it.
  for (size_t i = 0; i < 39 && i < runs.size(); ++i) b[6 + i] = Codes(runs.substr(i, 1))[0];
  return b;
}

// Packs each formula as three bytes, the counts of 1, X and 2 in that order, with nothing between
// formulas.
Bytes Items(std::initializer_list<std::array<uint8_t, 3>> items) {
  Bytes b;
  for (const auto& e : items) b.insert(b.end(), e.begin(), e.end());
  return b;
}

const std::string kAllRuns(39, '*');

class FormuleTest : public KindTest {
 protected:
  void SetUp() override { doc_.Folder(KindName(kKindFormuleDerivate)); }
  void Add(char code0, char code1, const std::string& runs, const Bytes& items = {}) {
    // The record's formula count comes from the item's size, so the two cannot disagree: {{5, 4,
    // 4}, {6, 4, 3}} is 6 bytes and gives 2.
    doc_.Element("Formule Derivate", "1.105", Data105(int(items.size() / 3), code0, code1, runs));
    if (!items.empty()) doc_.Item("Formule Derivate\\1.105\\FDItems", items);
  }
  // Needed before the same element name is added again in a loop. The ASSERT only leaves this
  // helper, not the test that calls it.
  void Remove() { ASSERT_EQ(DestroyElement(doc_.handle(), "Formule Derivate\\1.105", nullptr), 1); }
};

TEST_F(FormuleTest, FormulasAreNumberedTwoOuterXInner) {
  CondContext ctx;
  CCondFormuleDerivate c(ctx, "1.105");
  const Bytes codes = Codes("**");
  const Bytes runs(39, '*');
  ASSERT_TRUE(c.Apply(codes.data(), runs.data(), nullptr, 0));
  // Counts of three signs adding up to 13: 14 * 15 / 2 = 105.
  EXPECT_EQ(c.FormulaCount(), 105);
  EXPECT_EQ(c.Formula(13, 0, 0), 1);
  EXPECT_EQ(c.Formula(12, 1, 0), 2);
  EXPECT_EQ(c.Formula(0, 13, 0), 14);
  // The 14 formulas without a 2 come first, numbered by their X count, so one 2 and no X is 14 + 0
  // + 1 = 15.
  EXPECT_EQ(c.Formula(12, 0, 1), 15);
  // The blocks for 0 to 12 signs 2 hold 14 + 13 + ... + 2 = 104 formulas, which leaves 105 for the
  // last.
  EXPECT_EQ(c.Formula(0, 0, 13), 105);
  EXPECT_EQ(c.Formula(5, 4, 3), 0) << "12 matches are no formula of 13";
  EXPECT_EQ(c.Formula(14, 0, 0), 0) << "past the table";
  EXPECT_EQ(c.Formula(200, 200, 200), 0);
}

TEST_F(FormuleTest, AnEmptyListAcceptsEveryFormula) {
  // Score 0 is refused here, so these columns pass only if an empty list gives every formula score
  // 1. All run codes refuse too, and a sign whose 13 codes all refuse has its runs left untested.
  Add('.', '*', std::string(39, '.'));
  Check({
      {"1X21X21X21X21", 0, true, 1, "listed; every run length plain"},
      {"1111111111111", 0, true, 1, "(13, 0, 0) listed; run 13 plain"},
  });
}

TEST_F(FormuleTest, RefusedScoreZeroPrunesOnTheListedCounts) {
  // (5, 4, 4) and (6, 4, 3): 1 in 5..6, X in 4..4, 2 in 3..4.
  Add('.', '*', kAllRuns, Items({{5, 4, 4}, {6, 4, 3}}));
  // With score 0 refused, a column can be dropped as soon as one sign's count leaves its bounds.
  // Too many of a sign shows at once: six 1s are still allowed at level 6, the seventh is not. Too
  // few shows only when the matches left cannot make up the shortfall.
  Check({
      {"11111XXXX2222", 0, true, 1, "(5, 4, 4)"},
      {"111111XXXX222", 0, true, 1, "(6, 4, 3)"},
      {"1111111XXXX22", 7, false, 0, "the seventh 1 passes 6 at level 7"},
      {"XXXXX11111222", 5, false, 0, "the fifth X passes 4"},
      {"XXXX211111111", 12, false, 0, "level 12: one 2 and one match left, 1 + 1 < 3 (and seven 1s)"},
      {"11111XXXX1222", 0, true, 1, "(6, 4, 3) in another order"},
  });
}

TEST_F(FormuleTest, RunCodesOfOneSign) {
  // X accepts runs of 1 and 2 only; 1 and 2 refuse every length, so plain.
  Add('*', '*', std::string(13, '.') + "**" + std::string(11, '.') + std::string(13, '.'));
  // The run test changes the verdict but not the score: XXX1111111111 keeps score 1 and is refused
  // by the third X code, with no level pruning it.
  Check({
      {"XXX1111111111", 0, false, 1, "an X run of 3"},
      {"1111111111111", 0, true, 1, "no X: X not tested"},
      {"XX1XX1XX1XX12", 0, true, 1, "X runs of 2"},
  });
}

TEST_F(FormuleTest, MaskedMatchesLeaveElevenAndBadEntriesNeverMatch) {
  // N = 11: 78 formulas; (5, 4, 4) adds up to 13 and (14, 0, 0) would index
  // past the table: both shown with "*".
  Add('*', '*', kAllRuns, Items({{5, 4, 4}, {14, 0, 0}, {5, 3, 3}}));
  uint8_t mask[16] = {};
  // Mask index 0 is match 1, so matches 1 and 2 drop out and the counts must add up to 11: 12 * 13
  // / 2 = 78.
  mask[0] = mask[1] = 1;
  Loaded l(doc_, kListStatistical, mask);
  ASSERT_TRUE(l.ok);
  auto* c = static_cast<CCondFormuleDerivate*>(l.list.At(0));
  EXPECT_EQ(c->FormulaCount(), 78);
  CondBoxRowRec row{};
  ASSERT_EQ(c->GetBox(row, 0, 0), 1);
  // The first character of a cell marks the entry: "*" when it can match no column, a space when
  // it can. Such entries keep their place in the list, so the cells follow the stored order.
  EXPECT_STREQ(row.cells[0], "*05-04-04");
  EXPECT_STREQ(row.cells[1], "*14-00-00");
  EXPECT_STREQ(row.cells[2], " 05-03-03");
  Check({
          {"XX11111XXX222", 0, true, 1, "(5, 3, 3) over matches 3..13"},
          {"1111111XXXX22", 0, true, 0, "(5, 4, 2) not listed; score 0 accepted"},
      },
        mask);
}

TEST_F(FormuleTest, StatisticsPerFormula) {
  Add('*', '*', kAllRuns, Items({{5, 4, 4}, {6, 4, 3}}));
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  auto* c = static_cast<CCondFormuleDerivate*>(l.list.At(0));
  // The column must be developed before the statistics calls, which count the result it leaves in
  // the condition.
  Develop(l.list, "11111XXXX2222");
  c->StatCount();
  c->StatCount();
  c->StatAdvanceDelay();
  const StatClasses classes = c->GetStatClasses();
  ASSERT_EQ(classes.count, 2);
  // For this kind from and to are not a range: they hold the counts of 1 and X, so to may be the
  // smaller. The 2s follow from the total, 13 - 5 - 4 = 4.
  EXPECT_EQ(classes.recs[0].from, 5);
  EXPECT_EQ(classes.recs[0].to, 4);
  EXPECT_EQ(classes.recs[0].count, 2u);
  EXPECT_EQ(classes.recs[1].from, 6);
  EXPECT_EQ(classes.recs[1].count, 0u);
  // The formula that was not met reads a current delay of 1 after two counts and a single advance.
  EXPECT_EQ(classes.recs[1].current, 1);
  CondContext ctx;
  CCondFormuleDerivate all(ctx, "1.105");
  const Bytes codes = Codes("**");
  const Bytes runs(39, '*');
  ASSERT_TRUE(all.Apply(codes.data(), runs.data(), nullptr, 0));
  // Without a list there is one class for each possible formula.
  EXPECT_EQ(all.GetStatClasses().count, 105);
}

TEST_F(FormuleTest, LevelByLevelAgreesWithTheFormulas) {
  // Matches 10..13 fixed as 1 X 2 1; the first nine take every sign.
  uint8_t mask[16] = {};
  // Masks match 5, one of the nine that vary, so 12 matches count and the listed formulas below
  // add up to 12.
  mask[4] = 1;
  // X accepts longest runs of 1, 2 and 4. The refused 3 between accepted lengths shows that the
  // code of the exact length is read, not a limit.
  const std::string xRuns = std::string(13, '*') + "**.*" + std::string(9, '.') + std::string(13, '*');
  for (char code0 : {'.', '*'}) {
    for (const Bytes& items : {Items({{5, 4, 3}, {6, 2, 4}, {4, 4, 4}}), Items({{3, 3, 6}}), Bytes{}}) {
      Add(code0, '*', xRuns, items);
      std::vector<std::array<int, 3>> listed;
      for (size_t i = 0; i + 2 < items.size(); i += 3) listed.push_back({items[i], items[i + 1], items[i + 2]});
      BruteForce(
          9, "1X21X21X21X21",
          [&](const int* col) {
            int cnt[3] = {}, run[3] = {}, longest[3] = {};
            for (int m = 0; m < 13; ++m) {
              // A masked match neither counts nor breaks a run: X at matches 4 and 6 makes a run
              // of 2 across match 5.
              if (mask[m]) continue;
              for (int t = 0; t < 3; ++t) {
                run[t] = col[m] == t ? run[t] + 1 : 0;
                longest[t] = std::max(longest[t], run[t]);
              }
              ++cnt[col[m]];
            }
            bool in = listed.empty();
            for (const auto& e : listed) in = in || (e[0] == cnt[0] && e[1] == cnt[1] && e[2] == cnt[2]);
            // The code for score 1 is "*" in every setup, so only an unlisted formula can be
            // refused by its score.
            bool ok = in || code0 == '*';
            // Signs 1 and 2 accept every length, so only X needs checking. A longest X run of 3
            // reads index 13 + 3 - 1 = 15, the refused one. With no X the index would fall among
            // the codes of sign 1, hence the test of cnt[1].
            if (cnt[1] > 0 && xRuns[size_t(13 + longest[1] - 1)] != '*') ok = false;
            return std::pair<int, bool>(in ? 1 : 0, ok);
          },
          mask);
      Remove();
    }
  }
}

}  // namespace
}  // namespace ternacore::test
