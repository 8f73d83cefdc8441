// The consistency check over a prognosis of 12 matches: the exact list of
// the conditions that reach matches outside it.
#include "fixture.h"

#include "qcrecords/records.h"
#include "quintor/conditions/consistency.h"
#include "quintor/conditions/fsezcheck.h"
#include "quintor/bindings.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/kinds.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

using namespace quintor;
using namespace quintor::conditions;
namespace rec = quintcore::records;

class ConsistencyTest : public ctest::ConditionsTest {};

// Conditions of two kinds over the matches 1 to 12, some inside and some reaching beyond. The
// expected list is compared in order, with path, name, slot and state.
TEST_F(ConsistencyTest, ListsOnlyTheConditionsOutsideThePrognosis) {
  std::vector<int> inPlay(12);
  for (int i = 0; i < 12; ++i) inPlay[size_t(i)] = i + 1;
  addPrognosis(inPlay);
  uint8_t pron[30] = {};
  // Match n is stored at index n - 1; the matches left at 0 are the ones outside the prognosis.
  for (int n : inPlay) pron[n - 1] = 3;

  const auto gruppi = [](std::initializer_list<int> numbers) {
    rec::GruppiCondRec r;
    for (int n : numbers) r.group[n - 1] = 1;
    r.scores[1] = 1;
    return ctest::Bytes(r);
  };
  const auto posizioni = [](int number) {
    rec::PosizioniRec r;
    r.scores[2] = 1;
    r.groups[0][number - 1] = 1;
    return ctest::Bytes(r);
  };
  addElement(rec::kKindGruppiCondizionati, 1, QStringLiteral("Dentro"), gruppi({2, 5, 12}));
  // One number outside is enough: 3 is in play, 20 is not.
  const QString outside = addElement(rec::kKindGruppiCondizionati, 2, QStringLiteral("Fuori"), gruppi({3, 20}));
  const QString posOut = addElement(rec::kKindPosizioni, 3, QStringLiteral("PosFuori"), posizioni(25));
  addElement(rec::kKindPosizioni, 4, QStringLiteral("PosDentro"), posizioni(4));
  // Outside too, but without its "info": left out.
  const QString bare = QStringLiteral("Gruppi Condizionati\\5.101");
  ASSERT_NE(Docstore().CreateFolder(doc(), ItemPath(bare).c_str(), nullptr), 0);
  const QByteArray data = gruppi({30});
  ASSERT_TRUE(WriteItemBytes(doc(), bare + QStringLiteral("\\data"), data.constData(), uint32_t(data.size())));
  // A disabled one is still listed, with its state.
  rec::GruppiCondRec off;
  off.state = 0;
  // Index 28 is match 29, outside the prognosis.
  off.group[28] = 1;
  const QString disabled = addElement(rec::kKindGruppiCondizionati, 6, QStringLiteral("Spenta"), ctest::Bytes(off));

  const int gSlot = shell::FindKindSlot(1, rec::kKindGruppiCondizionati);
  const int pSlot = shell::FindKindSlot(1, rec::kKindPosizioni);
  // Ordered by kind and then by number, so posOut (3) comes after disabled (6).
  const std::vector<MisplacedCondition> want = {
      {outside, QStringLiteral("Fuori"), gSlot, 1},
      {disabled, QStringLiteral("Spenta"), gSlot, 0},
      {posOut, QStringLiteral("PosFuori"), pSlot, 1},
  };
  const std::vector<MisplacedCondition> got = MisplacedConditions(doc(), 8, pron);
  // Fatal, because the loop below indexes got by the size of want.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].path, want[i].path);
    EXPECT_EQ(got[i].name, want[i].name);
    EXPECT_EQ(got[i].slot, want[i].slot);
    EXPECT_EQ(got[i].state, want[i].state);
  }
  // A fitting system gives nothing.
  uint8_t all[30];
  // With all 30 matches in play, the same conditions are no longer misplaced.
  std::fill(std::begin(all), std::end(all), uint8_t(3));
  EXPECT_TRUE(MisplacedConditions(doc(), 8, all).empty());
}

class SezCheckWindowTest : public ctest::EditorWindowTest {
 protected:
  // Looks only at visible windows, so null also serves as proof that none is open.
  FSezCheck* checkWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<FSezCheck*>(w); f != nullptr && f->isVisible()) return f;
    return nullptr;
  }
};

TEST_F(SezCheckWindowTest, ListsTheMisplacedAndSetsTheirState) {
  std::vector<int> inPlay(12);
  for (int i = 0; i < 12; ++i) inPlay[size_t(i)] = i + 1;
  addPrognosis(inPlay);
  rec::GruppiCondRec r;
  // Index 19 is match 20, beyond the 12 in play.
  r.group[19] = 1;
  r.scores[1] = 1;
  const QString outside = addElement(rec::kKindGruppiCondizionati, 2, QStringLiteral("Fuori"), ctest::Bytes(r));

  QStringList seen;
  bool callerDisabled = false;
  // Set up before CheckSezioni(), which returns only once its window is closed. The timer fires
  // while that window is running and works it from inside.
  QTimer::singleShot(0, [&] {
    FSezCheck* w = checkWindow();
    ASSERT_NE(w, nullptr);
    // Noted while the window is open; after the call the main window must be enabled again.
    callerDisabled = !main_->isEnabled();
    for (int i = 0; i < w->ListView1->topLevelItemCount(); ++i) seen << ItemKey(w->ListView1->topLevelItem(i));
    // Emitted by hand so that the menu sets up its entries without being shown.
    emit w->MBack->aboutToShow();
    EXPECT_TRUE(w->MBackStatistico->isEnabled());
    w->MBackStatistico->trigger();
    // Closes the window and lets CheckSezioni() return; without it the test would hang.
    QTest::mouseClick(w->OkButton, Qt::LeftButton);
  });
  CheckSezioni();
  EXPECT_EQ(seen, QStringList{outside});
  EXPECT_TRUE(callerDisabled);
  EXPECT_TRUE(main_->isEnabled());
  // The state chosen in the menu has reached the stored element.
  EXPECT_EQ(ReadElementState(doc(), rec::kKindGruppiCondizionati, outside), 2);
  EXPECT_TRUE(takeMessages().isEmpty());

  // Nothing misplaced: the box only.
  r.group[19] = 0;
  r.group[3] = 1;
  const QByteArray fits = ctest::Bytes(r);
  ASSERT_TRUE(WriteItemBytes(doc(), outside + QStringLiteral("\\data"), fits.constData(), uint32_t(fits.size())));
  // No timer this time: no window is expected, so the call returns by itself after its message.
  CheckSezioni();
  EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("verifica terminata con successo")});
  EXPECT_EQ(checkWindow(), nullptr);
  EXPECT_TRUE(main_->isEnabled());
}

}  // namespace
