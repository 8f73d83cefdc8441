// The section checks of the kinds against the development of a section,
// and the save question of the protocol.
#include "fixture.h"

#include "quintor/conditions/kinds.h"
#include "quintor/conditions/protocol.h"
#include "shell/messages.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using namespace quintor::conditions;
using ctest::ConditionsTest;
namespace rec = quintcore::records;

using ctest::Bytes;

class SezCondizTest : public ConditionsTest {
 protected:
  // The developments 1..8 for which the element is consistent.
  QString consistent(const QString& element, int kind, const uint8_t* pronost = nullptr) {
    QString out;
    for (int slen = 1; slen <= 8; ++slen) out += SezCondiz(doc(), element, kind, slen, pronost) ? '1' : '.';
    return out;
  }
  int n = 0;
  template <class R>
  QString add(int kind, const R& r) {
    return addElement(kind, ++n, QStringLiteral("E"), Bytes(r));
  }
};

TEST_F(SezCondizTest, EachKindAgainstTheDevelopments) {
  rec::ConsecutiviRec consec;  // value 3, every level
  consec.scores[2] = 1;
  rec::ConsecutiviRec consecFew = consec;  // value 3, levels 1..3
  for (int l = 3; l < 8; ++l) consecFew.azione[l] = 0;
  rec::SimmetrieRec sim2;
  sim2.scores[2] = 1;
  rec::SimmetrieRec sim3;
  sim3.scores[3] = 1;
  rec::InterruzioniRec interr;
  interr.scores[3] = 1;
  for (int l = 0; l < 8; ++l) interr.azione[l] = 0;
  interr.azione[0] = 1;
  rec::CadenzaRec cadenza;
  cadenza.scores[9] = 1;
  rec::PuntoAttrazioneRec punto;
  punto.startPos = 3;
  rec::PariRec pari;
  for (int l = 0; l < 8; ++l) pari.azione[l] = l < 2 ? 1 : 0;
  pari.scores[5] = 1;  // score 5 needs a development of 5

  EXPECT_EQ(consistent(add(rec::kKindConsecutivi, consec), rec::kKindConsecutivi), QStringLiteral(".......1"));  // by the Azione row
  EXPECT_EQ(consistent(add(rec::kKindConsecutivi, consecFew), rec::kKindConsecutivi), QStringLiteral("..111111"));
  EXPECT_EQ(consistent(add(rec::kKindSimmetrie, sim2), rec::kKindSimmetrie), QStringLiteral("..111111"));
  EXPECT_EQ(consistent(add(rec::kKindSimmetrie, sim3), rec::kKindSimmetrie), QStringLiteral(".....111"));
  EXPECT_EQ(consistent(add(rec::kKindInterruzioni, interr), rec::kKindInterruzioni), QStringLiteral("...11111"));
  EXPECT_EQ(consistent(add(rec::kKindCadenza, cadenza), rec::kKindCadenza), QStringLiteral(".......1"));
  EXPECT_EQ(consistent(add(rec::kKindPuntoAttrazione, punto), rec::kKindPuntoAttrazione), QStringLiteral("...11111"));
  EXPECT_EQ(consistent(add(rec::kKindPari, pari), rec::kKindPari), QStringLiteral("....1111"));

  // Gruppi Condizionati: a number of the group outside the developed pool.
  rec::GruppiCondRec gruppi;
  for (int l = 0; l < 8; ++l) gruppi.azione[l] = 0;
  gruppi.group[6] = 1;
  uint8_t pronost[30] = {};
  for (int i = 0; i < 10; ++i) pronost[i] = 3;
  const QString g = add(rec::kKindGruppiCondizionati, gruppi);
  EXPECT_EQ(consistent(g, rec::kKindGruppiCondizionati, pronost), QStringLiteral("11111111"));
  pronost[6] = 1;
  EXPECT_EQ(consistent(g, rec::kKindGruppiCondizionati, pronost), QStringLiteral("........"));

  // An unreadable record counts as zero: consistent (a start position of
  // 0 lies below any development).
  const QString empty = addElement(rec::kKindPuntoAttrazione, ++n, QStringLiteral("Vuoto"), QByteArray());
  EXPECT_EQ(consistent(empty, rec::kKindPuntoAttrazione), QStringLiteral("11111111"));
}

TEST_F(SezCondizTest, TheSaveQuestion) {
  auto& confirm = quintor::AppSettings().confirmFlag;
  // The "Salva" button saves whatever the setting.
  confirm = -1;
  EXPECT_TRUE(AskSaveCondition(true, false));
  EXPECT_TRUE(takeMessages().isEmpty());
  // Confirm off: the modified flag decides, silently.
  confirm = 0;
  EXPECT_TRUE(AskSaveCondition(false, true));
  EXPECT_FALSE(AskSaveCondition(false, false));
  EXPECT_TRUE(takeMessages().isEmpty());
  // Confirm on: a modified element asks message 8; an unmodified one is not
  // saved and nothing is asked.
  confirm = -1;
  prompts_.answer(ui::Answer::Yes);
  EXPECT_TRUE(AskSaveCondition(false, true));
  prompts_.answer(ui::Answer::No);
  EXPECT_FALSE(AskSaveCondition(false, true));
  EXPECT_FALSE(AskSaveCondition(false, false));
  EXPECT_EQ(takeMessages(), (QStringList{shell::MessageText(8), shell::MessageText(8)}));

  // The state boxes, damaged states included.
  const std::pair<int16_t, StateBoxes> states[] = {
      {1, {true, false, false}}, {0, {false, false, true}}, {2, {false, true, true}}, {3, {false, false, true}}};
  for (auto [state, want] : states) {
    const StateBoxes got = StateToChecks(state);
    EXPECT_EQ(got.enabled, want.enabled) << state;
    EXPECT_EQ(got.statistical, want.statistical) << state;
    EXPECT_EQ(got.statisticalEnabled, want.statisticalEnabled) << state;
  }
  EXPECT_EQ(StateFromChecks(true, true), 1);
  EXPECT_EQ(StateFromChecks(false, true), 2);
  EXPECT_EQ(StateFromChecks(false, false), 0);
  EXPECT_EQ(NewElementName(6, 4), QStringLiteral("Cadenz4"));
  EXPECT_EQ(NewElementName(11, 0), QStringLiteral("Presen0"));
}

// Distanze's reachable scores over the columns of an in-play pool, against
// every column counted here.
TEST(DistanzeBounds, LowestAndHighestDistancesOfEachType) {
  struct Case {
    std::vector<uint8_t> pool;
    int development;
    const char* azione;  // '1' for a tested position
    int16_t type;
    int minScore, maxScore;
  };
  std::vector<uint8_t> oneToTen, odds;
  for (uint8_t n = 1; n <= 10; ++n) oneToTen.push_back(n);
  for (uint8_t n = 1; n <= 23; n += 2) odds.push_back(n);
  const Case cases[] = {
      {oneToTen, 8, "11111111", 0, 1, 1},
      {oneToTen, 8, "11111111", 1, 1, 3},
      {oneToTen, 8, "10000001", 0, 7, 9},
      {oneToTen, 8, "10000001", 1, 7, 9},
      {odds, 4, "11110000", 0, 2, 6},
      {odds, 4, "11110000", 1, 2, 18},
      {odds, 6, "01010100", 0, 4, 10},
      {odds, 6, "01010100", 1, 4, 16},
      {{2, 3, 7, 8, 15, 16, 29}, 5, "10101000", 0, 5, 13},
      {{2, 3, 7, 8, 15, 16, 29}, 5, "10101000", 1, 8, 22},
      {{1, 2, 3, 4, 5}, 8, "11111111", 0, 0, 0},   // fewer numbers than the development
      {oneToTen, 8, "00100000", 0, 0, 0},          // one tested position
      {oneToTen, 3, "00011111", 1, 0, 0},          // tested only past the development
      {oneToTen, 8, "11000000", 2, 3, 3},          // Posizioni
      {oneToTen, 8, "11111111", 5, 0, 0},          // no such type
  };
  for (const Case& c : cases) {
    rec::DistanzeRec r;
    r.type = c.type;
    for (int p = 0; p < 8; ++p) r.azione[p] = c.azione[p] == '1' ? 1 : 0;
    std::array<uint8_t, 30> pron{};
    for (uint8_t n : c.pool) pron[n - 1] = 3;
    const std::string what = std::string(c.azione) + " type " + std::to_string(c.type) + " d " +
                             std::to_string(c.development);
    EXPECT_EQ(DistanzeMinScore(r, pron.data(), c.development), c.minScore) << what;
    EXPECT_EQ(DistanzeMaxScore(r, pron.data(), c.development), c.maxScore) << what;

    // Each column's smallest and largest gap between successive tested
    // positions, the lowest and highest of them over the columns.
    std::vector<int> tested;
    for (int p = 0; p < c.development; ++p)
      if (r.azione[p] != 0) tested.push_back(p);
    int minLow = 0, minHigh = 0, maxLow = 0, maxHigh = 0;
    bool any = false;
    if (tested.size() >= 2)
      for (const ctest::Column& col : ctest::Combinations(c.pool, size_t(c.development))) {
        int smallest = 1000, largest = 0;
        for (size_t t = 1; t < tested.size(); ++t) {
          const int gap = col[size_t(tested[t])] - col[size_t(tested[t - 1])];
          smallest = std::min(smallest, gap);
          largest = std::max(largest, gap);
        }
        minLow = any ? std::min(minLow, smallest) : smallest;
        minHigh = any ? std::max(minHigh, smallest) : smallest;
        maxLow = any ? std::min(maxLow, largest) : largest;
        maxHigh = any ? std::max(maxHigh, largest) : largest;
        any = true;
      }
    EXPECT_EQ(MinimaLowBound(r, pron.data(), c.development), minLow) << what;
    EXPECT_EQ(MinimaHighBound(r, pron.data(), c.development), minHigh) << what;
    EXPECT_EQ(MassimaLowBound(r, pron.data(), c.development), maxLow) << what;
    EXPECT_EQ(MassimaHighBound(r, pron.data(), c.development), maxHigh) << what;
  }
}

}  // namespace
