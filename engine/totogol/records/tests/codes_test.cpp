/*
 * Checks the conversions that need no document: recovery codes to text and index, kind codes to
 * slots and names, and the fixed-width text and letter fields. Edge values carry most of the
 * weight: the neighbours of the letter ranges, full fields without a terminator, and texts one
 * character too long.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "qcrecords/records.h"

namespace quintcore::records {
namespace {

TEST(RecCodeTest, TextAndBack) {
  struct Case {
    uint8_t code;
    const char* text;
  };
  // 200 is the byte 0xC8; it checks that a value above 127 survives the trip through char, which
  // may be signed.
  const Case cases[] = {{0, ""}, {1, "*"}, {'B', "B"}, {'z', "z"}, {200, "\xC8"}};
  for (const Case& c : cases) {
    EXPECT_EQ(RecCodeText(c.code), c.text) << int(c.code);
    EXPECT_EQ(RecCodeOf(c.text), c.code) << c.text;
  }
  // Only the first character counts; "*" stands alone for the star.
  EXPECT_EQ(RecCodeOf("Bx"), 'B');
  EXPECT_EQ(RecCodeOf("*a"), '*');
}

TEST(RecCodeTest, IndexIsAlwaysUsableOnATableOf27) {
  EXPECT_EQ(RecCodeIndex(0), -1);
  EXPECT_EQ(RecCodeIndex(1), 26);
  EXPECT_EQ(RecCodeIndex('*'), 26);
  EXPECT_EQ(RecCodeIndex('A'), 0);
  EXPECT_EQ(RecCodeIndex('Z'), 25);
  EXPECT_EQ(RecCodeIndex('a'), 0);
  EXPECT_EQ(RecCodeIndex('z'), 25);
  int accepted = 0;
  // Tries each possible byte, so no code can lead to an index outside -1 to 26.
  for (int c = 0; c < 256; ++c) {
    const int index = RecCodeIndex(static_cast<uint8_t>(c));
    ASSERT_GE(index, -1) << c;
    ASSERT_LT(index, kRecoveryIndexes) << c;
    if (index >= 0)
      ++accepted;
  }
  // 52 letters, 1 and '*': punctuation between the cases and high bytes are none.
  EXPECT_EQ(accepted, 54);
  // '[' directly follows 'Z' and '`' directly precedes 'a'. 0xC1 is 'A' with the high bit set.
  EXPECT_EQ(RecCodeIndex('['), -1);
  EXPECT_EQ(RecCodeIndex('`'), -1);
  EXPECT_EQ(RecCodeIndex(0xC1), -1);
}

TEST(ElementKindsTest, SlotsAndCodes) {
  EXPECT_EQ(KindSlotOfCode(kKindQuote), kSlotQuote);
  EXPECT_EQ(KindSlotOfCode(kKindPronostici), kSlotPronostici);
  EXPECT_EQ(KindSlotOfCode(kKindFileColonnari), kSlotFileColonnari);
  EXPECT_EQ(KindSlotOfCode(kKindGruppiCondizionati), 5);
  EXPECT_EQ(KindSlotOfCode(kKindPosizioni), 22);
  EXPECT_EQ(KindCodeOfSlot(4), kKindFileColonnari);
  EXPECT_EQ(KindCodeOfSlot(17), kKindLink);
  // Slot 22 is taken by kKindPosizioni, so 23 is the first slot past it.
  EXPECT_EQ(KindCodeOfSlot(23), -1);
  EXPECT_EQ(KindSlotOfCode(111), -1);
  EXPECT_EQ(KindSlotOfCode(1), -1);
  EXPECT_STREQ(KindFolderName(kKindGrupCondMultipli), "Grup. Cond. Multipli");
  EXPECT_STREQ(KindFolderName(kKindXLink), "X-Link");
  EXPECT_EQ(KindFolderName(118), nullptr);
  EXPECT_STREQ(MemberItemName(kKindTra), "tra");
  EXPECT_STREQ(MemberItemName(kKindLink), "link");
  EXPECT_EQ(MemberItemName(kKindRecuperi), nullptr);
  // Each row sits at the index equal to its slot; a row inserted out of order fails here.
  for (size_t i = 0; i < std::size(kElementKinds); ++i)
    EXPECT_EQ(kElementKinds[i].slot, static_cast<int>(i));
}

TEST(FieldTextTest, FullFieldsAreReadToTheirEnd) {
  char field[8];
  // No terminator anywhere, so only the field width can stop the read.
  std::memset(field, 'x', sizeof field);
  EXPECT_EQ(FieldText(field), "xxxxxxxx");
  EXPECT_TRUE(SetFieldText(field, "PpD"));
  EXPECT_EQ(FieldText(field), "PpD");
  // Bytes after the shorter text must be zero, not the 'x' left from before.
  EXPECT_EQ(field[3], 0);
  EXPECT_EQ(field[7], 0);
  EXPECT_TRUE(SetFieldText(field, "PPPPPPPP"));
  EXPECT_FALSE(SetFieldText(field, "PPPPPPPPP"));
  // Eight characters fit the field, but the limit of 7 refuses them.
  EXPECT_FALSE(SetFieldText(field, "PPPPPPPP", 7));
  EXPECT_EQ(FieldText(field), "PPPPPPPP");  // untouched by the refused texts
}

TEST(FieldTextTest, InfoNameIsCutTo30) {
  InfoItemRec info;
  std::memset(info.name, 'x', sizeof info.name);
  SetInfoName(info, std::string(35, 'n'));
  EXPECT_EQ(FieldText(info.name), std::string(30, 'n'));
  // The byte after the 30 kept characters held 'x' and must now end the text.
  EXPECT_EQ(info.name[30], 0);
}

TEST(RecuperiLettersTest, EndMarkAndLimits) {
  RecuperiRec rec;
  EXPECT_EQ(RecuperiLetters(rec), "");
  ASSERT_TRUE(SetRecuperiLetters(rec, "BD"));
  EXPECT_EQ(rec.letters[0], 'B');
  EXPECT_EQ(rec.letters[1], 'D');
  EXPECT_EQ(rec.letters[2], 255);
  EXPECT_EQ(rec.letters[3], 0);
  EXPECT_EQ(RecuperiLetters(rec), "BD");
  EXPECT_TRUE(SetRecuperiLetters(rec, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  EXPECT_EQ(rec.letters[26], 255);
  // The field has 28 bytes and one goes to the end mark, so 27 letters is the longest list. The
  // refusal leaves the alphabet in place.
  EXPECT_FALSE(SetRecuperiLetters(rec, std::string(28, 'A')));
  EXPECT_EQ(RecuperiLetters(rec), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // A field without its end mark is read to its end.
  std::memset(rec.letters, 'C', sizeof rec.letters);
  EXPECT_EQ(RecuperiLetters(rec), std::string(28, 'C'));
}

}  // namespace
}  // namespace quintcore::records
