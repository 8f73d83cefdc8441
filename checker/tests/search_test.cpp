// The win search of one system against a brute force over its single
// columns, for both games.
#include "checker/search.h"
#include "fixture.h"

#include <random>
#include <tuple>

namespace {

using namespace checker;
using ctest::Col;
using ctest::ContestDef;
using ctest::SystemDef;

const char kContest[] = "Concorso 5 del 01-02-2004";

using Found = std::tuple<int32_t, int32_t, int32_t, uint32_t>;  // slip, position, points, wins

// Expands each column into its single columns and counts them by points. The result is in column
// order and, within a column, by rising class; the tests compare whole vectors, so the search must
// report in that order too. Annulled columns are skipped but keep their index, so later slips and
// positions do not move.
std::vector<Found> Brute(const Game& game, const SystemDef& s, const WinColumn& w) {
  std::vector<uint8_t> winning(w.entries, w.entries + game.winEntries);
  const int32_t perSlip = s.perSlip > 0 ? s.perSlip : 4;
  std::vector<Found> out;
  for (size_t i = 0; i < s.columns.size(); ++i) {
    if (s.columns[i].annulled) continue;
    std::vector<uint32_t> classes(size_t(game.classes), 0);
    for (int p : ctest::SinglePoints(game, s.columns[i], winning)) ++classes[size_t(p)];
    // A class is reported only when it was reached and asked for. The slip counts from 0 and the
    // position from 1: column index 9 at 4 per slip gives slip 2, position 2.
    for (int k = 0; k < game.classes; ++k)
      if (classes[size_t(k)] && w.classes[k])
        out.emplace_back(int32_t(i) / perSlip, int32_t(i) % perSlip + 1, k, classes[size_t(k)]);
  }
  return out;
}

class SearchTest : public ctest::TempDir {
 protected:
  // Writes a file with this one system, opens it and searches it with a callback that never
  // cancels. The hits come back as tuples for comparison with Brute, and stay in hits_ for tests
  // that look at their texts.
  std::vector<Found> run(const Game& game, const SystemDef& s, const WinColumn& w, SearchEnd expect = SearchEnd::Done) {
    const std::string p = file("s.spo");
    EXPECT_TRUE(ctest::WriteSpoglio(game, p, {ContestDef{kContest, true, {s}}}));
    SpoglioFile f(game);
    EXPECT_EQ(f.open(QString::fromStdString(p)), OpenOutcome::Opened);
    std::vector<Hit> hits;
    const QString key = QLatin1String(kContest) + QLatin1Char('\\') + QString::fromStdString(s.name);
    EXPECT_EQ(SearchSystem(f, key, w, hits, [] { return true; }), expect);
    hits_ = hits;
    std::vector<Found> out;
    for (const Hit& h : hits) {
      EXPECT_EQ(h.system, key);
      out.emplace_back(h.slipIndex, h.position, h.points, h.wins);
    }
    return out;
  }
  std::vector<Hit> hits_;
};

// Entries beyond those given keep the value WinColumn starts with, and so do the classes not
// listed. The caller must not pass more entries than the array holds.
WinColumn Win(std::vector<uint8_t> entries, std::vector<int> classes) {
  WinColumn w;
  for (size_t i = 0; i < entries.size(); ++i) w.entries[i] = entries[i];
  for (int k : classes) w.classes[k] = true;
  return w;
}

TEST_F(SearchTest, TotogolHitsByClassAndTheirTexts) {
  const Game& g = TotogolGame();
  SystemDef s{"Sis, uno", {Col{{1, 2, 3, 4, 5, 6, 7, 8}}, Col{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}, 4};
  const WinColumn w = Win({1, 2, 3, 4, 5, 6, 7, 8}, {6, 7, 8});
  // The second column's ten numbers hold all eight winning ones and two others, which makes 45
  // single columns of eight: 1 with 8 points, 8 x 2 = 16 with 7, and 28 with 6, where both others
  // take part.
  EXPECT_EQ(run(g, s, w), (std::vector<Found>{{0, 1, 8, 1}, {0, 2, 6, 28}, {0, 2, 7, 16}, {0, 2, 8, 1}}));
  ASSERT_EQ(hits_.size(), 4u);
  const QString sys = QStringLiteral("Concorso 5 del 01-02-2004\\Sis, uno");
  // The text carries the slip index counted from 0, while the key and the node text show the same
  // slip counted from 1. The key also pads the class to two characters, hence the space before the
  // 7.
  EXPECT_EQ(hits_[2].text(), sys + QStringLiteral(", 0, 2, 7, 16"));
  EXPECT_EQ(hits_[2].key(), sys + QStringLiteral("\\ 7\\Sc: 1 Gr: 2 Vi: 16"));
  EXPECT_EQ(hits_[2].nodeText(), QStringLiteral("Sc: 1 Gr: 2 Vi: 16"));
  EXPECT_EQ(ClassKey(sys, 7), sys + QStringLiteral("\\ 7"));
}

// A void entry leaves out only itself: the numbers after it still win.
TEST_F(SearchTest, TotogolVoidEntryKeepsTheOtherNumbers) {
  const Game& g = TotogolGame();
  SystemDef s{"Sis", {Col{{1, 2, 3, 4, 5, 6, 7, 8}}, Col{{4, 5, 6, 7, 8, 9, 10, 11}}}, 4};
  // With the third entry void, the first column still matches 1, 2 and 4 to 8, which is 7 points,
  // and the second matches 4 to 8, which is 5. Every class is asked for, so a wrong score would
  // show up as another class.
  const WinColumn w = Win({1, 2, 0, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(run(g, s, w), (std::vector<Found>{{0, 1, 7, 1}, {0, 2, 5, 1}}));
}

TEST_F(SearchTest, SlipsPositionsAndAnnulledColumns) {
  for (const Game* g : {&TotogolGame(), &TotocalcioGame()}) {
    SystemDef s{"Sis", {}, 4};
    for (int i = 0; i < 10; ++i) {
      // Each column is one single column and so gives one hit at most. In Totogol only the first
      // holds all eight winning numbers; in Totocalcio the first sign changes with i % 3 and the
      // other twelve match.
      Col c;
      if (g->id == GameId::Totogol)
        c.values = {1, 2, 3, 4, 5, 6, 7, uint8_t(8 + i)};
      else
        for (int m = 0; m < 13; ++m) c.values.push_back(uint8_t(m == 0 ? (1u << (i % 3)) : 1));
      c.annulled = i >= 4 && i < 8;  // the whole of slip 2
      s.columns.push_back(c);
    }
    std::vector<uint8_t> entries(size_t(g->winEntries), 1);
    if (g->id == GameId::Totogol) entries = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int> all;
    for (int k = 0; k < g->classes; ++k) all.push_back(k);
    const WinColumn w = Win(entries, all);
    const std::vector<Found> found = run(*g, s, w);
    EXPECT_EQ(found, Brute(*g, s, w)) << g->product;
    // Ten columns less the four annulled leave six hits. The fifth is column index 8, and 8 / 4 =
    // 2 with 8 % 4 + 1 = 1.
    ASSERT_EQ(found.size(), 6u);
    EXPECT_EQ(std::get<0>(found[4]), 2);  // record 9 stays slip 3...
    EXPECT_EQ(std::get<1>(found[4]), 1);  // ...position 1
  }
}

TEST_F(SearchTest, RandomSystemsMatchTheBruteForce) {
  // The fixed seed repeats the same draws on each run with a given standard library, so a failing
  // round can be reproduced.
  std::mt19937 rng(29);
  for (const Game* g : {&TotogolGame(), &TotocalcioGame()}) {
    for (int round = 0; round < 4; ++round) {
      SystemDef s{"Sis", {}, int32_t(rng() % 7)};  // 0 stands for 4
      for (int i = 0; i < 40; ++i) {
        Col c;
        if (g->id == GameId::Totogol) {
          std::vector<uint8_t> all(30);
          for (int n = 0; n < 30; ++n) all[size_t(n)] = uint8_t(n + 1);
          std::shuffle(all.begin(), all.end(), rng);
          // Between 8 and 11 different numbers, at most 165 single columns of eight, which keeps
          // the brute force quick.
          all.resize(8 + rng() % 4);
          std::sort(all.begin(), all.end());
          c.values = all;
        } else {
          // Each value is a set of bits for one match. About one in five draws any non-empty set
          // from 1 to 7, the rest a single sign, so the number of single columns stays moderate.
          for (int m = 0; m < 13; ++m) c.values.push_back(uint8_t(rng() % 5 == 0 ? 1 + rng() % 7 : 1u << (rng() % 3)));
        }
        c.annulled = rng() % 9 == 0;
        s.columns.push_back(c);
      }
      WinColumn w;
      // For Totogol each entry draws from its own four numbers, entry 0 from 1 to 4 and entry 1
      // from 5 to 8, and about one in six is void. For Totocalcio the value 8 is a bit that no
      // column mask from 1 to 7 contains.
      for (int i = 0; i < g->winEntries; ++i)
        w.entries[i] = g->id == GameId::Totogol ? uint8_t(rng() % 6 == 0 ? 0 : 1 + (i * 4 + rng() % 4) % 30)
                                                : uint8_t(rng() % 8 == 0 ? 8 : 1u << (rng() % 3));
      // The draw may leave every class off; both sides must then find nothing.
      for (int k = 0; k < g->classes; ++k) w.classes[k] = rng() % 2 == 0;
      EXPECT_EQ(run(*g, s, w), Brute(*g, s, w)) << g->product << " round " << round;
    }
  }
}

TEST_F(SearchTest, CancelAndUnreadableSystems) {
  const Game& g = TotocalcioGame();
  SystemDef s{"Sis", {}, 4};
  // The mask 7 accepts any of the three signs, so each column holds exactly one single column with
  // 13 points and gives one hit.
  for (int i = 0; i < 10; ++i) s.columns.push_back(Col{std::vector<uint8_t>(13, 7)});
  const std::string p = file("s.spo");
  ASSERT_TRUE(ctest::WriteSpoglio(g, p, {ContestDef{kContest, true, {s}}}));
  SpoglioFile f(g);
  ASSERT_EQ(f.open(QString::fromStdString(p)), OpenOutcome::Opened);
  const QString key = QLatin1String(kContest) + QStringLiteral("\\Sis");
  std::vector<Hit> hits;
  int polls = 0;
  const WinColumn w = Win(std::vector<uint8_t>(13, 1), {13});
  // The callback agrees three times and refuses the fourth. Four polls and three hits mean that
  // the search asks once before each column, stops at the first refusal and keeps what it has
  // found.
  EXPECT_EQ(SearchSystem(f, key, w, hits, [&] { return ++polls <= 3; }), SearchEnd::Cancelled);
  EXPECT_EQ(polls, 4);
  EXPECT_EQ(hits.size(), 3u);
  // Emptied so that the last check speaks of the failed search alone and not of the three hits
  // above.
  hits.clear();
  EXPECT_EQ(SearchSystem(f, QLatin1String(kContest) + QStringLiteral("\\Nessuno"), w, hits, [] { return true; }),
            SearchEnd::Failed);
  EXPECT_TRUE(hits.empty());
}

// A header that claims more columns than the item holds: the missing ones
// are empty and score nothing, and the walk stops at the stored ones.
TEST_F(SearchTest, AHeaderCountBeyondTheRecordsScoresOnlyTheStoredOnes) {
  const Game& g = TotogolGame();
  SystemDef s{"Sis", {Col{{1, 2, 3, 4, 5, 6, 7, 8}}}, 4, 7, "", 2000000000};
  // Class 0 is asked for so that an empty column scored by mistake would appear as a hit with no
  // points.
  EXPECT_EQ(run(g, s, Win({1, 2, 3, 4, 5, 6, 7, 8}, {0, 8})), (std::vector<Found>{{0, 1, 8, 1}}));
}

}  // namespace
