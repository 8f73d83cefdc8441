// The prognosis read from a system document, its display box, the section
// sets and their product.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "element_records_pin.h"
#include "pron_doc.h"

namespace quintcore {
namespace {

using test::MatchCodes;
using test::PronDocTest;

constexpr char kPath[] = "Pronostici\\5.120";

// Bit n-1 of the mask stands for match n, so 0x20000001 gives {1, 30}. The list comes out in
// ascending order whatever order the numbers were set in, and bits 30 and 31 are not looked at.
std::vector<int> Numbers(uint32_t mask) {
  std::vector<int> out;
  for (int n = 1; n <= 30; ++n)
    if (mask & (1u << (n - 1)))
      out.push_back(n);
  return out;
}

class PronosticoTest : public PronDocTest {
 protected:
  // Matches 1-3 developed, 4 integral, 5 and 7 in section 1, 6 in section 2.
  void SectionsGrid() {
    // Thirty characters is the longest name these tests store. The read test expects every one of
    // them back in the caption and in the box title.
    Element(kPath, std::string(30, 'P'));
    // Each pair is a match and its code: 3 developed, 4 integral, and 1 or 2 the section the match
    // belongs to.
    Grid(kPath, {{1, 3}, {2, 3}, {3, 3}, {4, 4}, {5, 1}, {7, 1}, {6, 2}});
    // The order of this list is the order of positions: match 7 takes position 0 and match 5
    // position 1. It is deliberately not ascending, so that a position cannot be mistaken for the
    // rank of the match number.
    Adat(kPath, 1, {7, 5});
    Adat(kPath, 2, {6});
    CurrentPrognosis(kPath);
  }

  // Fetches one box row and checks the answer of GetBox on the way. A caller expecting a refusal
  // passes 0 as expectResult and ignores the returned row.
  BoxRowRec Row(CPronostico& p, int index, int expectResult = 1) {
    BoxRowRec row;
    // The filler makes a field that GetBox leaves unset show up as 0x5A bytes instead of passing
    // by chance as zero or as an empty text.
    std::memset(&row, 0x5A, sizeof row);
    EXPECT_EQ(p.GetBox(row, index), expectResult) << "row " << index;
    return row;
  }
};

// The bytes the hosts are pinned to write read as the records they hold.
TEST_F(PronosticoTest, ThePinnedItemsOfTheHostsReadAsTheirRecords) {
  namespace pin = enginecommon::test;
  // Only the folders are made here, because both items are then written as raw bytes. Going
  // through Element or Grid would test the helpers' encoding instead of the pinned one.
  MakeFolders(kPath);
  const std::vector<uint8_t> info = pin::PinnedInfoBytes();
  const std::vector<uint8_t> grid = pin::PinnedPronosticoBytes();
  ASSERT_TRUE(records::WriteItemBytes(doc, records::ItemPath(kPath, records::kItemInfo), info.data(),
                                      info.size()));
  ASSERT_TRUE(records::WriteItemBytes(doc, records::ItemPath(kPath, kItemPronostico), grid.data(),
                                      grid.size()));
  Reopen();
  records::InfoItemRec readInfo;
  ASSERT_TRUE(records::ReadInfoItem(doc, kPath, readInfo));
  EXPECT_EQ(readInfo.kindSlot, kPronGridRow);
  EXPECT_EQ(records::FieldText(readInfo.name), "Pronostico 7");
  TotogolPronosticoRec rec;
  ASSERT_TRUE(ReadPronosticoRecord(doc, kPath, rec));
  // Comparing the encoded forms covers everything the encoder writes, without naming the fields
  // one by one.
  EXPECT_EQ(enginecommon::Encode(rec), enginecommon::Encode(pin::PinnedPronostico()));
  const PronPools pools = ClassifyMatches(rec);
  EXPECT_EQ(pools.developed, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(pools.integral, (std::vector<uint8_t>{4}));
  EXPECT_EQ(rec.development, 9);
}

TEST_F(PronosticoTest, ReadsTheCurrentGridWithItsSections) {
  SectionsGrid();
  Team(1, "Juventus", "Roma");
  Team(6, std::string(25, 'L'), "Lazio");  // longer than the store keeps
  Reopen();
  // No path is given, so Read has to find the prognosis through the current one set by
  // SectionsGrid. That is why path() is compared with kPath afterwards.
  CPronostico p;
  ASSERT_EQ(p.Read(doc), 1);
  EXPECT_EQ(p.path(), kPath);
  EXPECT_EQ(p.GetCaption(), std::string(30, 'P'));  // a full name is read whole
  EXPECT_EQ(p.GetType(), kPronGridRow);
  EXPECT_EQ(p.GetNumber(), 5);
  EXPECT_EQ(p.GetKindCode(), records::kKindPronostici);
  EXPECT_TRUE(p.isPrognosis());
  EXPECT_TRUE(p.hasSections());
  EXPECT_TRUE(p.hasIntegral());
  ASSERT_TRUE(p.adatLoaded(1));
  ASSERT_TRUE(p.adatLoaded(2));
  // The array is indexed by match minus 1 and holds positions counted from 0. Match 7 came first
  // in the list {7, 5}, so positions[6] is 0, and match 5 gives positions[4] = 1.
  EXPECT_EQ(p.adat(1).positions[6], 0);
  EXPECT_EQ(p.adat(1).positions[4], 1);
  EXPECT_EQ(p.teams().teamA[0], "Juventus");
  EXPECT_EQ(p.teams().teamA[5], std::string(20, 'L'));

  CondBoxInfoRec info;
  ASSERT_EQ(p.GetBoxInfo(info), 1);
  EXPECT_FALSE(p.compactBox());
  // Six rows: the match numbers, the teams, the developed matches, the integral ones and one row
  // for each of the two sections. With sections or an integral match present, the box keeps 30
  // cells, one for each match.
  EXPECT_EQ(info.rows, 6);
  EXPECT_EQ(info.cells, 30);
  EXPECT_EQ(info.kindRow, 3);
  EXPECT_EQ(info.number, 5);
  EXPECT_EQ(info.kindCode, records::kKindPronostici);
  EXPECT_EQ(info.enabled, 1);
  EXPECT_EQ(info.statistical, 0);
  EXPECT_EQ(std::string(info.title), std::string(30, 'P'));
  EXPECT_STREQ(info.kindName, "Pronostico");

  struct Cell {
    int row, cell;
    const char* text;
  };
  // A cell belongs to the match one above its index, and is blank in a row whose group does not
  // include that match. Section rows add the position in brackets: match 5 sits in cell 4 of row 4
  // with position 1, hence " 05 (01) ". Match 6 is in the other section, so cell 5 of that row is
  // empty.
  const Cell cells[] = {
      {0, 0, "1 "},          {0, 29, "30"},          {1, 0, "Juventus - Roma "},
      {1, 1, " -  "},          {1, 5, "LLLLLLLLLLLLLLLLLLLL - Lazio "},
      {2, 0, "  01 "},       {2, 2, "  03 "},        {2, 3, ""},
      {3, 3, "  04 "},       {3, 0, ""},             {4, 4, " 05 (01) "},
      {4, 6, " 07 (00) "},   {4, 5, ""},             {5, 5, " 06 (00) "},
  };
  for (const Cell& c : cells) {
    const BoxRowRec row = Row(p, c.row);
    EXPECT_STREQ(row.cells[c.cell], c.text) << "row " << c.row << " cell " << c.cell;
    EXPECT_EQ(row.cellCount, 30);
    EXPECT_EQ(row.style, 1u);
    EXPECT_EQ(row.empty, 0);
  }
  const char* headings[] = {"", "Partite", " Pron. ", " Int. ", " Rid.1 ", " Rid.2 "};
  for (int r = 0; r < 6; ++r)
    EXPECT_STREQ(Row(p, r).title, headings[r]) << r;
  // Valid indexes run from 0 to 5 here; the one just past the end and a negative one both answer
  // 0.
  Row(p, 6, 0);
  Row(p, -1, 0);
}

TEST_F(PronosticoTest, CompactBoxPairsTheTwoHalves) {
  Element(kPath, "Compatto");
  Grid(kPath, {{1, 3}, {16, 3}, {2, 3}, {30, 3}});  // no section, no integral
  CurrentPrognosis(kPath);
  Team(16, "Inter", "Milan");
  Reopen();
  CPronostico p;
  ASSERT_EQ(p.Read(doc), 1);
  CondBoxInfoRec info;
  // Fifteen cells serve 30 matches, so cell c stands for matches c+1 and c+16. Rows 0 and 1 hold
  // numbers and teams of the first half, rows 2 and 3 those of the second, and rows 4 and 5 the
  // developed and integral matches. Do not take info.rows as the limit for GetBox in this layout:
  // index 6 is already refused below.
  p.GetBoxInfo(info);
  EXPECT_TRUE(p.compactBox());
  EXPECT_EQ(info.rows, 8);
  EXPECT_EQ(info.cells, 15);

  EXPECT_STREQ(Row(p, 0).cells[0], "1 ");
  EXPECT_STREQ(Row(p, 2).cells[0], "16");
  EXPECT_STREQ(Row(p, 2).cells[14], "30");
  const BoxRowRec teams = Row(p, 3);
  // Match 16 opens the second half, so its teams land in cell 0 of row 3. The text is padded with
  // trailing blanks, which the comparison includes.
  EXPECT_STREQ(teams.cells[0], "Inter - Milan   ");
  EXPECT_STREQ(teams.cells[1], " -    ");  // no names stored for match 17
  EXPECT_EQ(teams.textRow, 1);
  EXPECT_EQ(Row(p, 1).textRow, 1);
  EXPECT_EQ(Row(p, 0).textRow, 0);

  const BoxRowRec pron = Row(p, 4);
  EXPECT_STREQ(pron.title, " Pron. ");
  // Each cell pairs both halves, with "__" for a match that is not developed. Cell 0 has matches 1
  // and 16, both developed; cell 1 has 2 but not 17; cell 14 has 30 but not 15.
  EXPECT_STREQ(pron.cells[0], "01 16 ");
  EXPECT_STREQ(pron.cells[1], "02 __ ");
  EXPECT_STREQ(pron.cells[14], "__ 30 ");
  EXPECT_STREQ(pron.cells[2], "__ __ ");
  EXPECT_EQ(pron.cellCount, 15);
  EXPECT_EQ(pron.empty, 0);
  // No integral match: the row shows only blanks and counts as empty.
  const BoxRowRec integral = Row(p, 5);
  EXPECT_STREQ(integral.title, " Int. ");
  EXPECT_STREQ(integral.cells[0], "__ __ ");
  EXPECT_EQ(integral.empty, 1);
  Row(p, 6, 0);
}

TEST_F(PronosticoTest, PrognosisFromAFileShowsOnlyTheMatches) {
  // No grid is written for this element. A prognosis without one fails with kRecord, as the test
  // of missing items shows, but an element of this kind reads without it.
  Element("File Colonnari\\8.122", "Da file", 4);
  Reopen();
  CPronostico p("File Colonnari\\8.122");
  ASSERT_EQ(p.Read(doc), 1);
  EXPECT_FALSE(p.isPrognosis());
  CondBoxInfoRec info;
  p.GetBoxInfo(info);
  EXPECT_STREQ(info.kindName, "Pronostico da file");
  EXPECT_EQ(info.kindCode, records::kKindFileColonnari);
  EXPECT_EQ(Row(p, 1).empty, 0);
  EXPECT_STREQ(Row(p, 3).cells[0], " -    ");  // missing "Concorso": only the separator
  // The rows for developed and integral matches still answer 1, but with no heading and no text,
  // and they are flagged empty. A caller has to look at the flag and not just at the result.
  for (int r = 4; r <= 5; ++r) {
    const BoxRowRec row = Row(p, r);
    EXPECT_EQ(row.empty, 1) << r;
    EXPECT_STREQ(row.title, "") << r;
    EXPECT_STREQ(row.cells[0], "") << r;
  }
}

TEST_F(PronosticoTest, EachMissingItemFailsTheRead) {
  struct Case {
    const char* name;
    bool root, info, grid, adat;
    CPronostico::Failure failure;
  };
  // Each case leaves out exactly one item, so the reported failure can only come from that item
  // and does not depend on the order in which Read checks them.
  const Case cases[] = {
      {"no root item", false, true, true, true, CPronostico::Failure::kRootItem},
      {"no info", true, false, true, true, CPronostico::Failure::kInfo},
      {"no grid", true, true, false, true, CPronostico::Failure::kRecord},
      {"no adaptation", true, true, true, false, CPronostico::Failure::kAdaptation},
  };
  int serial = 0;
  for (const Case& c : cases) {
    // A fresh path for each case keeps the items written by an earlier case from filling the gap
    // the current one is testing.
    const std::string path = "Pronostici\\" + std::to_string(++serial) + ".120";
    if (c.info)
      Element(path, c.name);
    else
      MakeFolders(path);
    // Match 2 is put in section 1, which is what makes the adaptation of section 1 necessary. With
    // developed matches alone, the last case would have nothing to miss.
    if (c.grid)
      Grid(path, {{1, 3}, {2, 1}});
    if (c.adat)
      Adat(path, 1, {2});
    // The root item is shared by all cases, so it has to be removed explicitly when a case wants
    // it absent. Its result is ignored because there may be none to remove.
    if (c.root)
      CurrentPrognosis(path);
    else
      DestroyElement(doc, kRootPronostico, nullptr);
    CPronostico p;
    EXPECT_EQ(p.Read(doc), 0) << c.name;
    EXPECT_EQ(p.failure(), c.failure) << c.name;
  }
}

TEST(PronPoolsTest, MatchesAreSortedByCode) {
  TotogolPronosticoRec rec;
  // Index 0 is match 1. Codes 3 at indexes 0, 4 and 7 give the developed matches 1, 5 and 8, and
  // code 4 at index 2 gives the integral match 3. Codes 1, 2 and 7 are sections. The entries not
  // listed are 0, which leaves those matches out of the system.
  const uint8_t codes[30] = {3, 0, 4, 1, 3, 2, 0, 3, 1, 7};
  std::memcpy(rec.codes, codes, sizeof codes);
  const PronPools p = ClassifyMatches(rec);
  EXPECT_EQ(p.developed, (std::vector<uint8_t>{1, 5, 8}));
  EXPECT_EQ(p.integral, (std::vector<uint8_t>{3}));
  EXPECT_EQ(p.systemNumbers, (std::vector<uint8_t>{1, 3, 4, 5, 6, 8, 9, 10}));
  EXPECT_TRUE(p.hasSections);
  EXPECT_TRUE(p.hasIntegral);
  EXPECT_EQ(p.sectionCode[3], 1);
  EXPECT_EQ(p.sectionCode[5], 2);
  EXPECT_EQ(p.sectionCode[9], 7);
  // Developed and integral matches carry section code 0, the same as unused ones, so a zero here
  // does not mean that the match is outside the system.
  EXPECT_EQ(p.sectionCode[0], 0);
  EXPECT_EQ(p.sectionCode[2], 0);
}

TEST(PositionMapTest, BytesOutsideThePositionsAreRefused) {
  AdatRec adat;
  std::memset(adat.positions, kAdatNone, sizeof adat.positions);
  // PositionMap turns the table round, from match to position into position to match. Match 10 at
  // position 0 becomes numbers[0] = 10, match 4 at position 29 becomes numbers[29] = 4, and a
  // position nobody holds stays 0.
  adat.positions[9] = 0;
  adat.positions[3] = 29;
  uint8_t numbers[30];
  ASSERT_TRUE(PositionMap(adat, numbers));
  EXPECT_EQ(numbers[0], 10);
  EXPECT_EQ(numbers[29], 4);
  EXPECT_EQ(numbers[1], 0);
  // Valid positions end at 29, and only kAdatNone may stand above them. One bad byte refuses the
  // whole table and clears the output: numbers[0] falls back to 0 although match 10 still holds
  // position 0.
  for (uint8_t bad : {30, 100, 254}) {
    adat.positions[5] = bad;
    EXPECT_FALSE(PositionMap(adat, numbers)) << int(bad);
    EXPECT_EQ(numbers[0], 0);
  }
}

TEST_F(PronosticoTest, ReducerNamesMatchesThroughTheSectionPositions) {
  Element(kPath, "Rid");
  // The records hold positions counted from 1, not matches; the section table translates them.
  // Record 1, {2, 3}, becomes matches 20 and 7, and record 2, {1, 3}, becomes 12 and 7, listed in
  // ascending order as 7, 12.
  Reduction(kPath, 1, {{1, 2}, {2, 3}, {1, 3}}, 2, 3);
  Reopen();
  const uint8_t section[30] = {12, 20, 7};  // position 1 = match 12 ...
  CRiduttore r(SectionItemPath(kPath, kItemRid, 1), section);
  ASSERT_EQ(r.LoadReducer(doc), 1);
  EXPECT_EQ(r.columnCount(), 3);
  EXPECT_EQ(r.numbersPerRecord(), 2);
  EXPECT_EQ(r.singleColumns(), 3);
  EXPECT_EQ(Numbers(r.RecordNumbers(0)), (std::vector<int>{12, 20}));
  EXPECT_EQ(Numbers(r.RecordNumbers(1)), (std::vector<int>{7, 20}));
  uint8_t out[31];
  EXPECT_EQ(r.GetColumnNumbers(2, out), 2);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[1], 12);
  EXPECT_EQ(out[2], 0);
  // Past the last record the count is 0 and the list is still ended at its first byte, so the
  // numbers of the previous call do not linger in the buffer.
  EXPECT_EQ(r.GetColumnNumbers(3, out), 0);
  EXPECT_EQ(out[0], 0);

  TotogolColRec col = test::Col({1, 2}, 0, 0x85);
  TotogolColRec combined{};
  // The result joins record 1, matches 7 and 20, with the column's own 1 and 2. The column's byte
  // 4 comes along unchanged.
  r.OrColumn(1, col, combined);
  EXPECT_EQ(Numbers(ColNumbers(combined)), (std::vector<int>{1, 2, 7, 20}));
  EXPECT_EQ(combined.bytes[4], 0x85);

  // Another magic, or no item at all, is no reduction.
  Reduction(kPath, 2, {{1}}, 1, 1, MagicColonnare);
  CRiduttore wrong(SectionItemPath(kPath, kItemRid, 2), section);
  EXPECT_EQ(wrong.LoadReducer(doc), 0);
  CRiduttore missing(SectionItemPath(kPath, kItemRid, 9), section);
  EXPECT_EQ(missing.LoadReducer(doc), 0);
}

TEST(RiduttoreTest, ProductUnitesEveryPair) {
  const uint8_t a[] = {1, 2, 3};
  const uint8_t b[] = {10, 11};
  // Built from a plain array, a reducer holds one record made of those very numbers, with no
  // document and no LoadReducer. Integral matches can be joined to the sections in this form.
  CRiduttore x(a), y(b);
  EXPECT_EQ(x.columnCount(), 1);
  EXPECT_EQ(x.numbersPerRecord(), 3);
  // The product puts every record of one factor together with every record of the other. One
  // record by one gives one, and the numbers per record add up: 3 + 2 = 5.
  auto p = CRiduttore::Product(x, y);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->columnCount(), 1);
  EXPECT_EQ(p->numbersPerRecord(), 5);
  EXPECT_EQ(Numbers(p->RecordNumbers(0)), (std::vector<int>{1, 2, 3, 10, 11}));
}

TEST_F(PronosticoTest, ProductOfThreeAndFourRowsHasTwelve) {
  Element(kPath, "Prodotto");
  Reduction(kPath, 1, {{1}, {2}, {3}}, 1, 3);
  Reduction(kPath, 2, {{1}, {2}, {3}, {4}}, 1, 4);
  Reopen();
  const uint8_t s1[30] = {1, 2, 3};
  const uint8_t s2[30] = {21, 22, 23, 24};
  CRiduttore a(SectionItemPath(kPath, kItemRid, 1), s1);
  CRiduttore b(SectionItemPath(kPath, kItemRid, 2), s2);
  ASSERT_EQ(a.LoadReducer(doc), 1);
  ASSERT_EQ(b.LoadReducer(doc), 1);
  auto p = CRiduttore::Product(a, b);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->columnCount(), 12);
  EXPECT_EQ(p->singleColumns(), 12);
  EXPECT_EQ(p->numbersPerRecord(), 2);
  // The second factor runs fastest, so record i * 4 + j pairs row i of the first with row j of the
  // second. Record 5 is i = 1, j = 1, that is matches 2 and 22.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(Numbers(p->RecordNumbers(i * 4 + j)), (std::vector<int>{i + 1, 21 + j}));
}

TEST_F(PronosticoTest, CoveringStopsAtTheFirstWholeRecord) {
  Element(kPath, "Copertura");
  Reduction(kPath, 1, {{1, 2}, {3, 4}, {1, 3}}, 2, 3);
  Reopen();
  const uint8_t s[30] = {1, 2, 3, 4};
  CRiduttore r(SectionItemPath(kPath, kItemRid, 1), s);
  ASSERT_EQ(r.LoadReducer(doc), 1);
  struct Case {
    uint32_t mask;
    int covers, best;
  };
  // best is the largest number of matches that one record shares with the mask. For {1, 4} all
  // three records share just one, so nothing is covered; for {3, 4} the second record lies wholly
  // inside and gives 2.
  const Case cases[] = {
      {test::Mask({1, 2, 3, 4}), 1, 2},  // the first record is inside already
      {test::Mask({3, 4}), 1, 2},
      {test::Mask({1, 4}), 0, 1},
      {test::Mask({9}), 0, 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that best is written even when no record shares a match, as with {9},
    // where it must become 0.
    int32_t best = -1;
    EXPECT_EQ(r.CoversColumn(c.mask, best), c.covers) << c.mask;
    EXPECT_EQ(best, c.best) << c.mask;
  }
}

TEST_F(PronosticoTest, SectionSetIsTheProductOfIntegralAndEachSectionOnce) {
  Element(kPath, "Sistema");
  // 4 and 9 integral; 5 and 7 in section 1 (read once), 6 in section 2.
  Grid(kPath, {{1, 3}, {2, 3}, {4, 4}, {9, 4}, {5, 1}, {7, 1}, {6, 2}});
  Adat(kPath, 1, {5, 7});
  Adat(kPath, 2, {6});
  // Section 1 turns into {5}, {7} and {5, 7}. Joined with the integral 4 and 9 and with match 6 of
  // section 2, that is 1 * 3 * 1 = 3 records. Joining section 1 once for each of its two matches
  // would give 9. The developed 1 and 2 do not enter the set.
  Reduction(kPath, 1, {{1}, {2}, {1, 2}}, 1, 3);
  Reduction(kPath, 2, {{1}}, 1, 1);
  Reopen();
  TotogolPronosticoRec rec;
  ASSERT_TRUE(ReadPronosticoRecord(doc, kPath, rec));
  const PronPools pools = ClassifyMatches(rec);
  std::unique_ptr<CRiduttore> set;
  ASSERT_EQ(BuildSectionSet(doc, kPath, pools, set), 0u);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->columnCount(), 3);
  EXPECT_EQ(Numbers(set->RecordNumbers(0)), (std::vector<int>{4, 5, 6, 9}));
  EXPECT_EQ(Numbers(set->RecordNumbers(1)), (std::vector<int>{4, 6, 7, 9}));
  EXPECT_EQ(Numbers(set->RecordNumbers(2)), (std::vector<int>{4, 5, 6, 7, 9}));

  // Developed matches only: no set, no error.
  TotogolPronosticoRec plain;
  plain.codes[0] = kPronDeveloped;
  std::unique_ptr<CRiduttore> none;
  // A null set together with 0 is a valid outcome, so a caller must test the pointer as well as
  // the error before using it.
  EXPECT_EQ(BuildSectionSet(doc, kPath, ClassifyMatches(plain), none), 0u);
  EXPECT_EQ(none, nullptr);
}

TEST_F(PronosticoTest, BrokenSectionItemsAreReported) {
  struct Case {
    const char* name;
    bool adat, badAdat, rid;
  };
  const Case cases[] = {
      {"no adaptation", false, false, true},
      {"adaptation past the positions", true, true, true},
      {"no reduction", true, false, false},
  };
  int serial = 0;
  for (const Case& c : cases) {
    const std::string path = "Pronostici\\" + std::to_string(++serial) + ".120";
    Element(path, c.name);
    if (c.adat) {
      std::vector<uint8_t> bytes(30, kAdatNone);
      // Match 2 is the one in section 1 below, so its byte is the one that counts. Position 40
      // lies past the last valid one, 29, while 0 is good and leaves the absent reduction as the
      // only fault of the third case.
      bytes[1] = c.badAdat ? 40 : 0;
      AdatBytes(path, 1, bytes);
    }
    if (c.rid)
      Reduction(path, 1, {{1}}, 1, 1);
    TotogolPronosticoRec rec;
    rec.codes[0] = kPronDeveloped;
    rec.codes[1] = kPronSection1;
    std::unique_ptr<CRiduttore> set;
    // All three causes share one error code, and the set stays null, so a caller cannot tell from
    // the result which item was at fault.
    EXPECT_EQ(BuildSectionSet(doc, path, ClassifyMatches(rec), set), kSectionErrorItems)
        << c.name;
    EXPECT_EQ(set, nullptr) << c.name;
  }
}

TEST_F(PronosticoTest, TruncatedItemsReadAsFarAsTheyGo) {
  // The grid and the adaptation one byte short: what is missing reads as 0
  // (the development count, the position of match 30).
  struct Case {
    const char* name;
    size_t gridBytes, adatBytes;
  };
  const Case cases[] = {
      {"short grid", TotogolPronosticoRec::kSize - 1, AdatRec::kSize},
      {"short adaptation", TotogolPronosticoRec::kSize, AdatRec::kSize - 1},
  };
  int serial = 0;
  for (const Case& c : cases) {
    const std::string path = "Pronostici\\" + std::to_string(++serial) + ".120";
    Element(path, c.name);
    // Filling with 9 makes a development count that was read distinguishable from the 0 that
    // stands in for a missing byte.
    std::vector<uint8_t> grid(c.gridBytes, 9);
    grid[0] = kPronSection1;
    ASSERT_TRUE(records::WriteItemBytes(doc, records::ItemPath(path, kItemPronostico), grid.data(),
                                        grid.size()));
    AdatBytes(path, 1, std::vector<uint8_t>(c.adatBytes, kAdatNone));
    CurrentPrognosis(path);
    CPronostico p;
    ASSERT_EQ(p.Read(doc), 1) << c.name;
    EXPECT_EQ(p.failure(), CPronostico::Failure::kNone) << c.name;
    EXPECT_EQ(p.record().development, c.gridBytes < TotogolPronosticoRec::kSize ? 0 : 9) << c.name;
    // A cut adaptation does not read as kAdatNone at its end. The 0 is itself a valid position,
    // the first, so match 30 looks as if it had been placed there.
    EXPECT_EQ(p.adat(1).positions[kPronMatches - 1],
              c.adatBytes < AdatRec::kSize ? 0 : kAdatNone)
        << c.name;
  }
}

TEST_F(PronosticoTest, ACutReductionIsRefused) {
  // A reduction whose last record was cut: its header promises more than
  // the item holds.
  const std::string path = "Pronostici\\9.120";
  Element(path, "short reduction");
  Adat(path, 1, {2, 3});
  Reduction(path, 1, {{1}, {2}, {1, 2}}, 1, 3);
  const std::string item = SectionItemPath(path, kItemRid, 1);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(records::ReadWholeItem(doc, item, nullptr, 1 << 16, bytes));
  // Guards the subtraction below: an empty item would make size() - 1 wrap to a huge length.
  ASSERT_GT(bytes.size(), 1u);
  ASSERT_TRUE(records::WriteItemBytes(doc, item, bytes.data(), bytes.size() - 1));
  TotogolPronosticoRec rec;
  rec.codes[1] = kPronSection1;
  rec.codes[2] = kPronSection1;
  std::unique_ptr<CRiduttore> set;
  // Unlike the grid and the adaptation, which read as far as they go, a reduction is taken whole
  // or not at all. One missing byte in the last of three records loses the first two as well.
  EXPECT_EQ(BuildSectionSet(doc, path, ClassifyMatches(rec), set), kSectionErrorItems);
  EXPECT_EQ(set, nullptr);
}

}  // namespace
}  // namespace quintcore
