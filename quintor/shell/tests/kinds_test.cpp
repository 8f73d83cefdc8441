/*
 * Pins the table of element kinds and the functions that read it: lookups by code, kind combos and
 * tree keys. The table is compared with a literal copy, because a slot number is also stored in
 * documents and a moved row would change what they mean. The combo tests then count rows from the
 * same slots. The key tests share one counter that runs on from key to key, so what an earlier
 * call made decides the number of the next.
 */
#include "quintor/kinds.h"
#include "ui/prompt.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <cstring>

namespace rec = quintcore::records;

namespace {

// One expected row. The slot is the index into ElementKinds(), and the other fields are compared
// one by one with the record found there.
struct Row {
  int slot;
  const char* name;
  int code;
  int nodeType;
  int check;
  int icon;
  const char* open;
  const char* closed;
  int help;
};

// The table as stored documents know it: a slot never moves.
const Row kRows[] = {
    {0, "Sistemi Condizionati", 0, 1, 0, 0, "OpenBox", "CloseBox", 0},
    {1, "Sistemi condizionati", 1, 2, 0, 0, "OpenFolder", "CloseFolder", 0},
    {2, "Quote", 117, 3, 0, 1, "OpenFolder", "CloseFolder", 35},
    {3, "Pronostici", 120, 3, 0, 2, "OpenFolder", "CloseFolder", 101},
    {4, "File Colonnari", 122, 3, 0, 3, "OpenFolder", "CloseFolder", 101},
    {5, "Gruppi Condizionati", 101, 3, 1, 4, "OpenFolder", "CloseFolder", 102},
    {6, "Cadenza", 102, 3, 0, 5, "OpenFolder", "CloseFolder", 110},
    {7, "Simmetrie", 106, 3, 1, 6, "OpenFolder", "CloseFolder", 108},
    {8, "Interruzioni", 104, 3, 1, 7, "OpenFolder", "CloseFolder", 105},
    {9, "Somme", 105, 3, 0, 8, "OpenFolder", "CloseFolder", 107},
    {10, "Distanze", 103, 3, 1, 9, "OpenFolder", "CloseFolder", 111},
    {11, "Presenza distanze", 110, 3, 1, 10, "OpenFolder", "CloseFolder", 109},
    {12, "Resti", 107, 3, 0, 11, "OpenFolder", "CloseFolder", 104},
    {13, "Pari", 108, 3, 1, 12, "OpenFolder", "CloseFolder", 106},
    {14, "Consecutivi", 116, 3, 0, 14, "OpenFolder", "CloseFolder", 113},
    {15, "Sequele", 109, 3, 1, 15, "OpenFolder", "CloseFolder", 103},
    {16, "Tra", 112, 3, 0, 16, "OpenFolder", "CloseFolder", 115},
    {17, "Link", 113, 3, 0, 17, "OpenFolder", "CloseFolder", 114},
    {18, "Recuperi", 115, 3, 0, 18, "OpenFolder", "CloseFolder", 116},
    {19, "X-Link", 119, 3, 0, 19, "OpenFolder", "CloseFolder", 53},
    {20, "Grup. Cond. Multipli", 123, 3, 0, 21, "OpenFolder", "CloseFolder", 119},
    {21, "Punto di Attrazione", 124, 3, 1, 20, "OpenFolder", "CloseFolder", 117},
    {22, "Posizioni", 125, 3, 1, 22, "OpenFolder", "CloseFolder", 118},
};

TEST(Kinds, TheTableHoldsItsThirtyOneSlotsExactly) {
  const shell::ElementKindTable& t = shell::ElementKinds();
  ASSERT_EQ(t.size(), 31u);
  for (const Row& r : kRows) {
    const shell::ElementKindRec& k = t[size_t(r.slot)];
    EXPECT_STREQ(k.name, r.name) << r.slot;
    EXPECT_EQ(k.inUse, 1) << r.slot;
    EXPECT_EQ(k.kindCode, r.code) << r.slot;
    EXPECT_EQ(k.nodeType, r.nodeType) << r.slot;
    EXPECT_EQ(k.checkFlag, r.check) << r.slot;
    EXPECT_EQ(k.iconIndex, r.icon) << r.slot;
    EXPECT_STREQ(k.openIcon, r.open) << r.slot;
    EXPECT_STREQ(k.closedIcon, r.closed) << r.slot;
    EXPECT_EQ(k.helpId, r.help) << r.slot;
  }
  // The rows above cover slots 0 to 22. The remaining eight, 23 to 30, must be empty, which makes
  // up the 31.
  for (size_t slot = 23; slot < 31; ++slot) {
    EXPECT_EQ(t[slot].inUse, 0) << slot;
    EXPECT_EQ(t[slot].kindCode, 0) << slot;
    EXPECT_STREQ(t[slot].name, "") << slot;
    EXPECT_EQ(t[slot].helpId, 0) << slot;
  }
  EXPECT_STREQ(t[3].editor, "FPronost");
  EXPECT_STREQ(t[16].editor, "FTra");
}

TEST(Kinds, LookupsAndKindTests) {
  EXPECT_EQ(shell::FindKindSlot(1, rec::kKindPronostici), 3);
  EXPECT_EQ(shell::FindKindSlot(1, 0), 0);
  EXPECT_EQ(shell::FindKindSlot(1, 999), -1);
  // The first argument is matched against inUse. Code 0 is held by slot 0 and by the empty rows
  // alike, so asking with 1 gives 0 and asking with 0 gives 23. Code 120 belongs to a row in use
  // and is not found among the empty ones.
  EXPECT_EQ(shell::FindKindSlot(0, 0), 23);  // the first empty slot
  EXPECT_EQ(shell::FindKindSlot(0, 120), -1);
  for (int code : {117, 120, 122}) EXPECT_FALSE(shell::IsConditionKind(code)) << code;
  // The answer is yes for whatever is not one of the three codes above, so 0, 1 and even the
  // unknown 999 count as conditions.
  for (int code : {101, 112, 125, 0, 1, 999}) EXPECT_TRUE(shell::IsConditionKind(code)) << code;
  EXPECT_TRUE(shell::IsPronKind(120));
  EXPECT_TRUE(shell::IsPronKind(122));
  EXPECT_FALSE(shell::IsPronKind(117));
}

// Slots come from stored records and item data: one outside the table has
// neither a row nor a name.
TEST(Kinds, ASlotOutsideTheTableHasNoRow) {
  ASSERT_NE(shell::KindRow(3), nullptr);
  EXPECT_EQ(shell::KindRow(3)->kindCode, rec::kKindPronostici);
  // The highest valid slot is kKindSlots - 1, and it must give the table's own last record, not a
  // copy.
  EXPECT_EQ(shell::KindRow(shell::kKindSlots - 1), &shell::ElementKinds().back());
  for (int slot : {-1, shell::kKindSlots, 32767}) {
    EXPECT_EQ(shell::KindRow(slot), nullptr) << slot;
    EXPECT_TRUE(shell::KindName(slot).isEmpty()) << slot;
  }
}

TEST(Kinds, TheKindComboListsConditionFoldersThenTutte) {
  QComboBox combo;
  shell::FillKindCombo(&combo, false);
  // From 5 to 22 there are 18 kinds, and the closing entry makes 19. That entry carries -1 in
  // place of a slot.
  ASSERT_EQ(combo.count(), 19);  // slots 5..22, then "Tutte"
  EXPECT_EQ(combo.itemText(0), QStringLiteral("Gruppi Condizionati"));
  EXPECT_EQ(combo.itemData(0).toInt(), 5);
  EXPECT_EQ(combo.itemText(17), QStringLiteral("Posizioni"));
  EXPECT_EQ(combo.itemText(18), QStringLiteral("Tutte"));
  EXPECT_EQ(combo.itemData(18).toInt(), -1);
  EXPECT_EQ(combo.findText(QStringLiteral("Quote")), -1);
  EXPECT_EQ(combo.findText(QStringLiteral("Pronostici")), -1);
  EXPECT_EQ(combo.currentIndex(), -1);

  QComboBox all;
  shell::FillKindCombo(&all, true);
  // With true the list starts at slot 2, so 21 kinds and the closing entry make 22.
  ASSERT_EQ(all.count(), 22);  // slots 2..22, then "Tutte"
  EXPECT_EQ(all.itemText(0), QStringLiteral("Quote"));
  EXPECT_EQ(all.itemData(1).toInt(), 3);
  EXPECT_EQ(all.itemText(21), QStringLiteral("Tutte"));
}

TEST(Kinds, NodeKeysOfTheRootAndOfKindFolders) {
  ui::ScriptedPrompts script;
  ui::ScopedPrompts scope(script);
  EXPECT_EQ(shell::MakeNodeKey(1, 0, 1), QStringLiteral("Box 1"));
  // The first kind-folder key of the run counts 0, the next 1.
  EXPECT_EQ(shell::MakeNodeKey(1, 117, 3), QStringLiteral("C_ 117 0"));
  // The number counts folder keys of all kinds together, which is why code 120 gets 1 although it
  // is the first key of its kind. These exact numbers need a process in which no folder key was
  // made before.
  EXPECT_EQ(shell::MakeNodeKey(1, 120, 3), QStringLiteral("C_ 120 1"));
  EXPECT_TRUE(script.messages().empty());

  EXPECT_EQ(shell::MakeNodeKey(1, 1, 2), QString());
  EXPECT_EQ(shell::MakeNodeKey(2, 117, 3), QString());
  const auto boxes = script.messages();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].message.text, QStringLiteral("chiave non disponibile"));
  EXPECT_EQ(boxes[0].message.icon, ui::Icon::None);
  // A refused key does not use up a number.
  EXPECT_EQ(shell::MakeNodeKey(1, 101, 3), QStringLiteral("C_ 101 2"));
}

TEST(Kinds, KeysStayUniqueLongPastSixteenBits) {
  ui::ScriptedPrompts script;
  ui::ScopedPrompts scope(script);
  // Takes the last part of the key, so "C_ 101 7" gives 7.
  auto counterOf = [](const QString& key) { return key.section(QLatin1Char(' '), -1).toLongLong(); };
  const long long first = counterOf(shell::MakeNodeKey(1, 101, 3));
  QString last;
  // The counter is compared with its own first value, not with a fixed number, because earlier
  // tests may have moved it. 40000 steps carry it past 32767 from any start of 0 or more.
  for (int i = 0; i < 40000; ++i) last = shell::MakeNodeKey(1, 101, 3);
  EXPECT_EQ(counterOf(last), first + 40000);
  EXPECT_GT(counterOf(last), 32767);
}

}  // namespace
