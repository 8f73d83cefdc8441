// The section checks of the kinds against the development of a section,
// and the save question of the protocol.
#include "fixture.h"

#include "quintor/conditions/kinds.h"
#include "quintor/conditions/protocol.h"
#include "shell/messages.h"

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

  EXPECT_EQ(consistent(add(116, consec), 116), QStringLiteral(".......1"));  // by the Azione row
  EXPECT_EQ(consistent(add(116, consecFew), 116), QStringLiteral("..111111"));
  EXPECT_EQ(consistent(add(106, sim2), 106), QStringLiteral("..111111"));
  EXPECT_EQ(consistent(add(106, sim3), 106), QStringLiteral(".....111"));
  EXPECT_EQ(consistent(add(104, interr), 104), QStringLiteral("...11111"));
  EXPECT_EQ(consistent(add(102, cadenza), 102), QStringLiteral(".......1"));
  EXPECT_EQ(consistent(add(124, punto), 124), QStringLiteral("...11111"));
  EXPECT_EQ(consistent(add(108, pari), 108), QStringLiteral("....1111"));

  // Gruppi Condizionati: a number of the group outside the developed pool.
  rec::GruppiCondRec gruppi;
  for (int l = 0; l < 8; ++l) gruppi.azione[l] = 0;
  gruppi.group[6] = 1;
  uint8_t pronost[30] = {};
  for (int i = 0; i < 10; ++i) pronost[i] = 3;
  const QString g = add(101, gruppi);
  EXPECT_EQ(consistent(g, 101, pronost), QStringLiteral("11111111"));
  pronost[6] = 1;
  EXPECT_EQ(consistent(g, 101, pronost), QStringLiteral("........"));

  // An unreadable record counts as zero: consistent (a start position of
  // 0 lies below any development).
  const QString empty = addElement(124, ++n, QStringLiteral("Vuoto"), QByteArray());
  EXPECT_EQ(consistent(empty, 124), QStringLiteral("11111111"));
}

TEST_F(SezCondizTest, TheSaveQuestion) {
  auto& confirm = quintor::G().confirmFlag;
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

}  // namespace
