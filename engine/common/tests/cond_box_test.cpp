/*
 * Checks how the rows and header of a condition box are filled for display. Row is a fixed record
 * with a title, four text cells and a mark that says whether it is empty; SetBoxCell writes one
 * cell, while StatBoxRow and RefsBoxRow fill a whole row from statistics or from referenced
 * objects. The tests start from zeroed rows, so a cell that stays blank was not written.
 */
#include "enginecommon/cond_box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "enginecommon/cond_refs.h"

namespace {

using enginecommon::CondBoxInfoRec;
using Row = enginecommon::CondBoxRow<4>;

struct Stat {
  int32_t from;
  uint32_t count;
};

// RefsBoxRow is a template over the referenced type and takes the text of its cells from
// GetCaption().
struct Composite {
  std::string caption;
  const std::string& GetCaption() const { return caption; }
};

std::unique_ptr<Row> Zeroed() {
  auto row = std::make_unique<Row>();
  std::memset(row.get(), 0, sizeof *row);
  return row;
}

TEST(CondBoxTest, RefTexts) {
  struct Case {
    int score, code, width;
    bool shown;
    const char* text;
  };
  // Codes 0 and 1 add the letters A and B, and 26 shows the score alone; 27, -1 and 255 are
  // refused and clear the text. A width of 3 pads 12 to " 12" after the leading space.
  const Case cases[] = {{3, 26, 0, true, " 3"},  {3, 1, 0, true, " 3/B"},
                        {12, 0, 3, true, "  12/A"}, {3, 27, 0, false, ""},
                        {3, -1, 0, false, ""},  {3, 255, 0, false, ""}};
  for (const Case& c : cases) {
    std::string text = "x";
    EXPECT_EQ(enginecommon::RefText(c.score, c.code, text, c.width), c.shown) << c.code;
    EXPECT_EQ(text, c.text) << c.code;
  }
}

TEST(CondBoxTest, CellsTextsAndTheEmptyMark) {
  auto row = Zeroed();
  row->empty = 1;
  // Cells run from 0 to 3; an index outside them, or an empty text, leaves the empty mark set.
  enginecommon::SetBoxCell(*row, 4, "past");  // no such cell
  enginecommon::SetBoxCell(*row, -1, "before");
  enginecommon::SetBoxCell(*row, 0, "");
  EXPECT_EQ(row->empty, 1);
  enginecommon::SetBoxCell(*row, 3, std::string(300, 'x'));
  EXPECT_EQ(row->empty, 0);
  EXPECT_EQ(std::strlen(row->cells[3]), enginecommon::kBoxText - 1);

  // Leaves the title without a terminator, so stale characters would show after the shorter text.
  std::memset(row->title, 'y', sizeof row->title);
  enginecommon::SetBoxText(row->title, "Stat");
  EXPECT_STREQ(row->title, "Stat");
  EXPECT_EQ(row->title[enginecommon::kBoxText - 1], 0);  // the rest is zeroed
}

TEST(CondBoxTest, StatRowByRangeOrByValue) {
  const std::vector<Stat> stats{{2, 7}, {-1, 8}, {9, 1}};
  auto byValue = Zeroed();
  // By value, from is the cell index: {2, 7} puts " 7 " in cell 2.
  enginecommon::StatBoxRow(*byValue, 4, std::span<const Stat>(stats), false);
  EXPECT_STREQ(byValue->title, "Stat");
  EXPECT_EQ(byValue->cellCount, 4);
  EXPECT_EQ(byValue->style, enginecommon::kBoxStyleOther);
  EXPECT_EQ(byValue->empty, 0);
  EXPECT_STREQ(byValue->cells[2], " 7 ");
  EXPECT_STREQ(byValue->cells[0], "");  // -1 and 9 have no cell
  EXPECT_STREQ(byValue->cells[3], "");

  auto byRange = Zeroed();
  // By range, the position in the list is the cell index and from plays no part, so -1 and 9 are
  // shown too.
  enginecommon::StatBoxRow(*byRange, 4, std::span<const Stat>(stats), true);
  EXPECT_STREQ(byRange->cells[0], " 7 ");
  EXPECT_STREQ(byRange->cells[1], " 8 ");
  EXPECT_STREQ(byRange->cells[2], " 1 ");

  auto none = Zeroed();
  enginecommon::StatBoxRow(*none, 4, std::span<const Stat>(), true);
  EXPECT_EQ(none->empty, 1);
}

TEST(CondBoxTest, RefsRowAndHeader) {
  Composite a{"Link uno"}, b{"Tra due"};
  enginecommon::CondRefs<Composite> refs;
  auto row = Zeroed();
  enginecommon::RefsBoxRow(*row, 4, "Link", refs);
  EXPECT_EQ(row->empty, 1);
  EXPECT_EQ(row->textRow, 1);
  refs.Add(&a);
  refs.Add(&b);
  // The same row is filled again, so the mark has to go back from 1 to 0; captions follow the
  // order of Add.
  enginecommon::RefsBoxRow(*row, 4, "Link", refs);
  EXPECT_EQ(row->empty, 0);
  EXPECT_STREQ(row->title, "Link");
  EXPECT_STREQ(row->cells[1], "Tra due");

  CondBoxInfoRec info;
  // The page is counted from zero: 1 of 3 is shown as "(2/3)" after the title.
  enginecommon::FillBoxInfo(info, 6, 11, 3, 12, 105, 1, 2, "Somme", 1, 3, "Kind");
  EXPECT_EQ(info.rows, 6);
  EXPECT_EQ(info.cells, 11);
  EXPECT_EQ(info.kindCode, 105);
  EXPECT_EQ(info.statistical, 2);
  EXPECT_EQ(info.pages, 0);  // the caller's
  EXPECT_STREQ(info.title, "Somme (2/3) ");
  EXPECT_STREQ(info.kindName, "Kind");
  // With a single page the title gets no suffix, and a null kind name replaces the earlier "Kind"
  // with empty text.
  enginecommon::FillBoxInfo(info, 6, 11, 3, 12, 105, 1, 0, "Somme", 0, 1, nullptr);
  EXPECT_STREQ(info.title, "Somme");
  EXPECT_STREQ(info.kindName, "");
}

}  // namespace
