/*
 * Exercises the column sets through their public calls: stored and shown counts, the busy answer,
 * values, kinds and annul marks, sorting, expansion, and the bytes that reach the disk. The
 * parameterised suite runs its cases on both the memory form and the file form, and branches only
 * where the two answer differently. The save and load suite opens a second set on the same name,
 * so what that set reports has gone through the file. A record holds its numbers as bits of a
 * 32-bit word with the kind in the top two bits, then a byte with a 7-bit value and the annul mark
 * in bit 7. FetchColAt answers -1 for busy, -2 for past the end, and otherwise the shown count.
 */
#include "colset_file.h"
#include "colset_mem.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "docstore.h"
#include "test_util.h"

namespace quintcore {
namespace {

using test::Col;
using test::GetLE32;
using test::Mask;
using test::PutLE32;
using test::ReadAll;
using test::WriteAll;

// Both forms answer the shared rules alike.
class ColSetFormsTest : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter picks the form: false gives the memory set, true the file set. The file set
  // needs Init and then Open before use, with 0 passed to Init for a fresh file. The checks here
  // are EXPECT because ASSERT cannot return from a function that yields a value.
  std::unique_ptr<CColSet> Make() {
    if (!GetParam())
      return std::make_unique<CColSetMem>(dir_.File("mem.buf").c_str());
    auto set = std::make_unique<CColSetFile>(dir_.File("file.buf").c_str());
    EXPECT_EQ(set->Init(0), 1);
    EXPECT_EQ(set->Open(), 1);
    return set;
  }
  // Belongs to the fixture, so it outlives the set that each test holds in a local variable; a
  // file set can still write its counters on destruction.
  test::ScratchDir dir_;
};

// Follows one set of five columns through the two counts, the busy flag and the cursor. Column i
// ends in 9 + i, so the last number read tells which column was delivered.
TEST_P(ColSetFormsTest, CountsAndReaders) {
  auto set = Make();
  EXPECT_EQ(set->GetCount(), 0);
  uint8_t buffer[kColumnBufferSize];
  EXPECT_EQ(set->FetchColAt(0, buffer), -2);
  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(set->AddColumn(Col({1, 2, 3, 4, 5, 6, 7, 9 + i})), 1);
  // Lowers only the shown count: five records stay stored, but readers now stop after index 2.
  // GetColumns follows the shown count until SetColumns gives it a value of its own.
  set->SetCount(3);
  EXPECT_EQ(set->GetCount(), 3);
  EXPECT_EQ(set->GetStoredCount(), 5);
  EXPECT_EQ(set->GetColumns(), 3);
  // Index 3 is stored but not shown, so it counts as past the end, just as a negative index does.
  EXPECT_EQ(set->FetchColAt(3, buffer), -2);
  EXPECT_EQ(set->FetchColAt(-1, buffer), -2);
  // The 0xEE fill proves that the reader writes the closing zero itself; on a zeroed buffer the
  // comparison would pass without it.
  std::memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(set->FetchColAt(2, buffer), 3);
  const uint8_t expected[] = {1, 2, 3, 4, 5, 6, 7, 11, 0};
  EXPECT_EQ(std::memcmp(buffer, expected, sizeof expected), 0);
  set->SetColumns(40);
  EXPECT_EQ(set->GetColumns(), 40);

  set->SetBusy();
  EXPECT_EQ(set->FetchColAt(0, buffer), -1);
  // The busy fetch below consumes index 0 without delivering it, so the first fetch after
  // ClearBusy reads index 1, whose last number is 9 + 1 = 10.
  set->SetColCursor(0);
  EXPECT_EQ(set->FetchNextCol(buffer), -1);
  EXPECT_EQ(set->GetColCursor(), 1);  // moves on even while busy
  set->ClearBusy();
  EXPECT_EQ(set->FetchNextCol(buffer), 3);
  EXPECT_EQ(buffer[7], 10);

  // A negative cursor is brought up to 0 rather than kept or refused.
  set->SetColCursor(-4);
  EXPECT_EQ(set->GetColCursor(), 0);
  // Answers 5, the stored count, where FetchNextCol answered the shown count 3; both move the
  // cursor on by one.
  EXPECT_EQ(set->GetNextNumbers(buffer), 5);
  EXPECT_EQ(set->GetColCursor(), 1);
}

// Runs the setters over one plain and one annulled column, then resets the marks, which is where
// the two forms part.
TEST_P(ColSetFormsTest, ValuesKindsAndMarks) {
  auto set = Make();
  ASSERT_EQ(set->AddColumn(Col({1, 2, 3, 4, 5, 6, 7, 8}, 0, 126)), 1);
  ASSERT_EQ(set->AddColumn(Col({1, 2, 3, 4, 5, 6, 7, 9}, 3, 0x80 | 5)), 1);  // annulled
  // The value starts at 126, so this step reaches 127, which reads back as -1. The next increment
  // wraps to 0 within the seven value bits. A carry into bit 7 would annul the column, and the
  // memory form would then drop it at the reset below.
  ASSERT_NE(set->IncColValue(0), 0);
  EXPECT_EQ(set->GetColValue(0), -1);  // 127 is "no value"
  set->IncColValue(0);
  EXPECT_EQ(set->GetColValue(0), 0);
  // The record held 0x80 | 5; writing 9 must replace only the low seven bits, which the ColXBit
  // check further down confirms.
  EXPECT_EQ(set->SetColValue(1, 9), 1);
  EXPECT_EQ(set->GetColValue(1), 9);
  EXPECT_EQ(set->GetColKind(1), 3);
  EXPECT_EQ(set->SetColKind(0, 2), 1);
  EXPECT_EQ(set->GetColKind(0), 2);
  EXPECT_EQ(set->AddColNumber(0, 30), 1);
  TotogolColRec r;
  ASSERT_EQ(set->GetColRecord(r, 0), 1);
  EXPECT_EQ(ColNumbers(r), Mask({1, 2, 3, 4, 5, 6, 7, 8, 30}));
  ASSERT_EQ(set->GetColRecord(r, 1), 1);
  EXPECT_TRUE(ColXBit(r));  // value setters keep the mark
  EXPECT_EQ(set->GetColRecord(r, 2), 0);
  EXPECT_EQ(set->SetColKind(2, 1), 0);  // past the end: refused

  // Hides one column first, to show that the reset also brings the shown count back to the number
  // stored.
  set->SetCount(1);
  set->ResetColMarks();
  EXPECT_EQ(set->GetCount(), set->GetStoredCount());
  if (GetParam()) {
    // The file form keeps annulled records, with kind and value zeroed.
    ASSERT_EQ(set->GetStoredCount(), 2);
    ASSERT_EQ(set->GetColRecord(r, 1), 1);
    EXPECT_EQ(ColKind(r), 0u);
    // The value 9 is gone and only the annul mark in bit 7 is left.
    EXPECT_EQ(r.bytes[4], 0x80);
  } else {
    // The memory form drops them.
    ASSERT_EQ(set->GetStoredCount(), 1);
    ASSERT_EQ(set->GetColRecord(r, 0), 1);
    EXPECT_EQ(ColNumbers(r), Mask({1, 2, 3, 4, 5, 6, 7, 8, 30}));
    EXPECT_EQ(ColKind(r), 0u);
    EXPECT_EQ(r.bytes[4], 0);
  }
}

// Reads the written item back as raw bytes, so it pins the layout: a 128-byte header, then five
// bytes for each column.
TEST_P(ColSetFormsTest, WritePrintFileWritesAResultsCheckItem) {
  auto set = Make();
  ASSERT_EQ(set->AddColumn(Col({1, 2, 3, 4, 5, 6, 7, 8}, 1, 0x80 | 4)), 1);
  ASSERT_EQ(set->AddColumn(Col({2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, 7)), 1);
  // Ends up at header offset 12, apart from the column count 2 at offset 8.
  set->SetColumns(10);
  const std::string doc = dir_.File("spoglio.qsp");
  // The document has to exist before WritePrintFile is called on it; the handle is closed first
  // because the call takes the path and not the handle.
  uint32_t h = CreateXFile(doc.c_str());
  ASSERT_NE(h, 0u);
  CloseXFile(h);
  SpoglioHeaderRec header{};
  header.contest = 42;
  header.columnsPerSlip = 0;
  std::strcpy(header.date, "12/05/2024");
  // Without an item name or without a document path the call is refused with 0.
  EXPECT_EQ(set->WritePrintFile(doc.c_str(), nullptr, "x", &header, 8), 0);
  EXPECT_EQ(set->WritePrintFile(nullptr, "x", "x", &header, 8), 0);
  ASSERT_EQ(set->WritePrintFile(doc.c_str(), "sistema", "Il sistema", &header, 8), 1);

  h = OpenXFile(doc.c_str(), 1, 0);
  ASSERT_NE(h, 0u);
  // Room for the header, two records of five bytes and one guard byte: 128 + 10 + 1 = 139. The
  // guard, index 138, keeps its 0xAB only if the item is no longer than 138 bytes.
  std::vector<uint8_t> item(128 + 10 + 1, 0xAB);
  ASSERT_EQ(GetItem(h, "sistema", item.data(), static_cast<uint32_t>(item.size()), nullptr), 1);
  CloseXFile(h);
  EXPECT_EQ(GetLE32(item, 0), MagicSpoglio);
  EXPECT_EQ(GetLE32(item, 8), 2u);
  EXPECT_EQ(GetLE32(item, 12), 10u);
  EXPECT_EQ(GetLE32(item, 16), 8u);
  EXPECT_STREQ(reinterpret_cast<const char*>(item.data() + 20), "Il sistema");
  EXPECT_EQ(GetLE32(item, 52), 42u);
  EXPECT_EQ(GetLE32(item, 56), 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(item.data() + 60), "12/05/2024");
  EXPECT_EQ(item[128 + 4], 0x80 | 4);  // value and annul mark travel
  // Byte 3 of a record holds the top of its 32-bit word, so shifting by 6 leaves the kind. The
  // second record starts at 128 + 5 = 133.
  EXPECT_EQ(item[128 + 3] >> 6, 1);
  EXPECT_EQ(item[133 + 4], 7);
  EXPECT_EQ(item[138], 0xAB);  // exactly two records
}

// A 9-number system holds 9 different 8-number columns, one for each number left out. With the
// plain column that makes 10 records, so the file has 128 + 10 * 5 = 178 bytes.
TEST_P(ColSetFormsTest, SaveExpandedWritesSingleColumns) {
  auto set = Make();
  ASSERT_EQ(set->AddColumn(Col({1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, 0x85)), 1);
  ASSERT_EQ(set->AddColumn(Col({11, 12, 13, 14, 15, 16, 17, 18}, 0, 3)), 1);
  const std::string path = dir_.File("expanded.qcf");
  ASSERT_EQ(set->SaveExpanded(path.c_str(), "esp", 8), 1);
  const std::vector<uint8_t> bytes = ReadAll(path);
  ASSERT_EQ(bytes.size(), 128u + 10 * 5);
  EXPECT_EQ(GetLE32(bytes, 0), MagicColonnare);
  EXPECT_EQ(GetLE32(bytes, 8), 10u);
  EXPECT_EQ(GetLE32(bytes, 12), 10u);
  EXPECT_EQ(GetLE32(bytes, 16), 8u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(bytes[128 + 5 * i + 4], 0) << i;  // values and marks are not carried
    EXPECT_EQ(bytes[128 + 5 * i + 3] >> 6, 0) << i;
  }
  // The first record written is the system's lowest column, the one that leaves out the 9.
  EXPECT_EQ(GetLE32(bytes, 128), Mask({1, 2, 3, 4, 5, 6, 7, 8}));
  // A null path and a folder that does not exist both give 0 instead of a crash or a partial
  // success.
  EXPECT_EQ(set->SaveExpanded(nullptr, "x", 8), 0);
  EXPECT_EQ(set->SaveExpanded(dir_.File("no/such/dir.qcf").c_str(), "x", 8), 0);
}

// Bool() yields false and then true, and the lambda turns them into the test name suffixes Memory
// and File.
INSTANTIATE_TEST_SUITE_P(MemoryAndFile, ColSetFormsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

class ColSetMemTest : public ::testing::Test {
 protected:
  // Built with no file name, as none of the tests on this fixture saves or loads.
  CColSetMem set_{nullptr};
};

// Sort(0) puts higher kinds first and, within one kind, lower ranks first. Among the kind 1
// columns the one ending in 9 therefore comes before the one ending in 30.
TEST_F(ColSetMemTest, SortByKindThenRank) {
  const TotogolColRec in[] = {
      Col({2, 3, 4, 5, 6, 7, 8, 9}, 0),  Col({1, 2, 3, 4, 5, 6, 7, 8}, 2),
      Col({1, 2, 3, 4, 5, 6, 7, 30}, 1), Col({1, 2, 3, 4, 5, 6, 7, 8}, 0),
      Col({1, 2, 3, 4, 5, 6, 7, 9}, 1),  Col({3, 4, 5, 6, 7, 8, 9, 10}, 2),
  };
  for (const auto& r : in)
    ASSERT_EQ(set_.AddRecord(r), 1);
  set_.Sort(0);
  const TotogolColRec out[] = {
      Col({1, 2, 3, 4, 5, 6, 7, 8}, 2), Col({3, 4, 5, 6, 7, 8, 9, 10}, 2),
      Col({1, 2, 3, 4, 5, 6, 7, 9}, 1), Col({1, 2, 3, 4, 5, 6, 7, 30}, 1),
      Col({1, 2, 3, 4, 5, 6, 7, 8}, 0), Col({2, 3, 4, 5, 6, 7, 8, 9}, 0),
  };
  for (int i = 0; i < 6; ++i) {
    TotogolColRec r;
    ASSERT_EQ(set_.GetColRecord(r, i), 1);
    // Compares the whole word, kind bits included, so a kind that became parted from its numbers
    // would show.
    EXPECT_EQ(ColWord(r), ColWord(out[i])) << i;
  }
  EXPECT_FALSE(set_.IsBusy());  // the sort's own busy window is closed again
}

// Sort(1) orders by kind, then value, both descending. The stored 127 has to count as -1 here:
// taken as a plain number it would come before 50 instead of after 0. The byte 0x80 | 50 ranks by
// its value, 50.
TEST_F(ColSetMemTest, SortByKindThenValue) {
  const TotogolColRec in[] = {
      Col({1, 2, 3, 4, 5, 6, 7, 8}, 1, 127),        Col({1, 2, 3, 4, 5, 6, 7, 9}, 1, 0),
      Col({1, 2, 3, 4, 5, 6, 7, 10}, 1, 0x80 | 50), Col({1, 2, 3, 4, 5, 6, 7, 11}, 3, 1),
      Col({1, 2, 3, 4, 5, 6, 7, 12}, 1, 0),
  };
  for (const auto& r : in)
    ASSERT_EQ(set_.AddRecord(r), 1);
  set_.Sort(1);
  // Kind 3 first; then value 50, value 0 (numbers descending), "no value" last.
  const uint32_t order[] = {Mask({1, 2, 3, 4, 5, 6, 7, 11}), Mask({1, 2, 3, 4, 5, 6, 7, 10}),
                            Mask({1, 2, 3, 4, 5, 6, 7, 12}), Mask({1, 2, 3, 4, 5, 6, 7, 9}),
                            Mask({1, 2, 3, 4, 5, 6, 7, 8})};
  for (int i = 0; i < 5; ++i) {
    TotogolColRec r;
    ASSERT_EQ(set_.GetColRecord(r, i), 1);
    EXPECT_EQ(ColNumbers(r), order[i]) << i;
  }
}

// Equal numbers must be neighbours before RemoveDuplicates is called, hence the sort. The value
// byte serves as a label that shows which record of a run survived.
TEST_F(ColSetMemTest, RemoveDuplicatesKeepsTheLastOfEachRun) {
  const uint32_t a = Mask({1, 2, 3, 4, 5, 6, 7, 8}), b = Mask({1, 2, 3, 4, 5, 6, 7, 9}),
                 c = Mask({1, 2, 3, 4, 5, 6, 7, 10});
  struct In {
    uint32_t numbers;
    uint8_t value;
  };
  const In in[] = {{c, 6}, {a, 1}, {b, 3}, {a, 2}, {b, 4}, {b, 5}};
  for (const In& i : in) {
    TotogolColRec r{};
    SetColWord(r, i.numbers);
    r.bytes[4] = i.value;
    ASSERT_EQ(set_.AddRecord(r), 1);
  }
  set_.SortByNumbers(-1);  // std::sort is not stable: fix the order within runs
  // After the sort the order is a, a, b, b, b, c. Labelled 1 to 6 by position, the last records of
  // the runs are 2, 5 and 6, as the table below expects.
  const uint8_t runOrder[] = {1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 6; ++i)
    set_.SetColValue(i, runOrder[i]);
  EXPECT_EQ(set_.RemoveDuplicates(), 3);
  const struct {
    uint32_t numbers;
    int32_t value;
  } out[] = {{a, 2}, {b, 5}, {c, 6}};
  for (int i = 0; i < 3; ++i) {
    TotogolColRec r;
    ASSERT_EQ(set_.GetColRecord(r, i), 1);
    EXPECT_EQ(ColNumbers(r), out[i].numbers);
    EXPECT_EQ(ColValue(r), out[i].value);
  }
  // A limit of -1 searches the whole set. The limit of 2 in the last check hides c, which sits at
  // index 2.
  EXPECT_EQ(set_.Find(Col({1, 2, 3, 4, 5, 6, 7, 9}), -1), 1);
  EXPECT_EQ(set_.Find(Col({1, 2, 3, 4, 5, 6, 7, 11}), -1), -1);
  EXPECT_EQ(set_.Find(Col({1, 2, 3, 4, 5, 6, 7, 10}), 2), -1);  // only the first two
}

// A column counts as marked when bit 1 of its kind is set, that is for kinds 2 and 3; kind 1 does
// not count. The number kept is the smaller of n and the marked columns.
TEST_F(ColSetMemTest, KeepMarked) {
  struct Case {
    std::vector<uint32_t> kinds;
    int32_t n;
    int32_t kept;
  };
  const Case cases[] = {
      {{0, 2, 0, 3, 2}, 2, 2}, {{0, 2, 0, 3, 2}, 10, 3},  // more asked than marked
      {{2, 3, 2}, 5, 3},                                  // n past the stored count
      {{0, 1, 0}, 2, 0},       {{3, 0, 2}, 0, 0},        {{}, 3, 0},
  };
  for (const Case& c : cases) {
    // A fresh set for each case, since KeepMarked drops records for good.
    CColSetMem set(nullptr);
    for (size_t i = 0; i < c.kinds.size(); ++i)
      ASSERT_EQ(set.AddRecord(Col({1, 2, 3, 4, 5, 6, 7, 9 + static_cast<int>(i)}, c.kinds[i])), 1);
    EXPECT_EQ(set.KeepMarked(c.n), c.kept);
    EXPECT_EQ(set.GetStoredCount(), c.kept);
    for (int32_t i = 0; i < c.kept; ++i)
      EXPECT_TRUE(set.GetColKind(i) & 2) << i;
  }
}

// Expands only the shown records: the 9-number system gives 9 columns and the plain one 1, so 10
// in all. The third record lies past the shown count and adds nothing.
TEST_F(ColSetMemTest, ExpandSystemsIntoSortedSingleColumns) {
  EXPECT_EQ(set_.Expand(8), -1);  // shown count -1: nothing
  ASSERT_EQ(set_.AddRecord(Col({1, 2, 3, 4, 5, 6, 7, 8, 9}, 2)), 1);
  ASSERT_EQ(set_.AddRecord(Col({1, 2, 3, 4, 5, 6, 7, 8})), 1);
  ASSERT_EQ(set_.AddRecord(Col({20, 21, 22, 23, 24, 25, 26, 27, 28})),
            1);  // beyond the shown count
  set_.SetCount(2);
  EXPECT_EQ(set_.Expand(8), 10);
  EXPECT_EQ(set_.GetStoredCount(), 10);
  // The shown count was 2 before and now covers the whole expanded set.
  EXPECT_EQ(set_.GetCount(), 10);
  TotogolColRec first, second;
  ASSERT_EQ(set_.GetColRecord(first, 0), 1);
  ASSERT_EQ(set_.GetColRecord(second, 1), 1);
  EXPECT_EQ(ColNumbers(first), Mask({1, 2, 3, 4, 5, 6, 7, 8}));  // the shared column is kept twice
  EXPECT_EQ(ColNumbers(second), Mask({1, 2, 3, 4, 5, 6, 7, 8}));
  for (int i = 0; i < 10; ++i) {
    TotogolColRec r;
    ASSERT_EQ(set_.GetColRecord(r, i), 1);
    // The system was of kind 2; its single columns come out with kind 0.
    EXPECT_EQ(ColKind(r), 0u);
    EXPECT_EQ(CountNumbers(ColNumbers(r)), 8);
  }
}

TEST_F(ColSetMemTest, ExtraCounterAndNumbers) {
  // Sixteen numbers out of order, ended by a zero. The first fourteen are 1 to 14 in some order,
  // which sets the low fourteen bits, 0x3FFF; 15 and 16 are left out.
  const uint8_t numbers[] = {3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0};
  ASSERT_EQ(set_.AddNumbers(numbers), 1);  // at most 14 numbers
  TotogolColRec r;
  ASSERT_EQ(set_.GetColRecord(r, 0), 1);
  EXPECT_EQ(ColNumbers(r), 0x3FFFu);
  // The largest value of a 16-bit counter must come back whole, not as -1.
  EXPECT_EQ(set_.SetColExtra(0, 65535), 1);
  EXPECT_EQ(set_.GetColExtra(0), 65535);
  EXPECT_EQ(set_.DecColExtra(0), 1);
  EXPECT_EQ(set_.GetColExtra(0), 65534);
  // Index 1 is past the only record and reads as 0.
  EXPECT_EQ(set_.GetColExtra(1), 0);
  EXPECT_EQ(set_.Reset(), -1);
  EXPECT_EQ(set_.GetCount(), 0);
}

// A record with every number bit set decodes to far more than a reader's buffer takes. The reader
// stops after fifteen numbers and closes with a zero at index 15.
TEST_F(ColSetMemTest, ReaderBufferHoldsAtMost15Numbers) {
  TotogolColRec wide{};
  SetColWord(wide, kNumbersMask);
  ASSERT_EQ(set_.AddRecord(wide), 1);
  // The four extra bytes lie behind the size a reader may rely on, so a write past the limit
  // changes the 0xEE fill instead of foreign memory.
  uint8_t buffer[kColumnBufferSize + 4];
  std::memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(set_.FetchColAt(0, buffer), 1);
  EXPECT_EQ(buffer[14], 15);
  EXPECT_EQ(buffer[15], 0);
  EXPECT_EQ(buffer[16], 0xEE);
}

// Only 20 different columns go in, 250 times each, and all are stored: AddRecord does not look for
// duplicates.
TEST_F(ColSetMemTest, GrowsPastManySteps) {
  for (int i = 0; i < 5000; ++i)
    ASSERT_EQ(set_.AddRecord(Col({1 + i % 20, 21, 22, 23, 24, 25, 26, 27})), 1);
  EXPECT_EQ(set_.capacity(), 5120);
  EXPECT_EQ(set_.GetStoredCount(), 5000);
  EXPECT_EQ(set_.Clear(), 1);
  EXPECT_EQ(set_.GetStoredCount(), 0);
  EXPECT_EQ(set_.capacity(), 5120);  // the block stays
}

class ColSetSaveLoadTest : public ::testing::Test {
 protected:
  test::ScratchDir dir_;
};

// Kinds run through i % 4 and values through i, so record 6 must come back with last number 15,
// kind 2 and value 6.
TEST_F(ColSetSaveLoadTest, MemorySaveThenLoad) {
  const std::string name = dir_.File("risultato.buf");
  {
    CColSetMem set(name.c_str());
    for (int i = 0; i < 7; ++i)
      ASSERT_EQ(set.AddRecord(Col({1, 2, 3, 4, 5, 6, 7, 9 + i}, static_cast<uint32_t>(i % 4),
                                  static_cast<uint8_t>(i))),
                1);
    // Makes the shown count differ from the stored one; Save still writes all seven records, 128 +
    // 7 * 5 = 163 bytes.
    set.SetCount(5);
    ASSERT_EQ(set.Save(), 1);
  }
  const std::vector<uint8_t> bytes = ReadAll(name);
  ASSERT_EQ(bytes.size(), 128u + 7 * 5);
  EXPECT_EQ(GetLE32(bytes, 0), MagicRisultato);
  EXPECT_EQ(GetLE32(bytes, 52), 7u);           // stored
  EXPECT_EQ(GetLE32(bytes, 60), 0xFFFFFFFFu);  // the shown count is not carried

  CColSetMem loaded(name.c_str());
  ASSERT_EQ(loaded.Load(), 1);
  EXPECT_EQ(loaded.GetStoredCount(), 7);
  // With no shown count in the file, the loaded set shows everything it stores.
  EXPECT_EQ(loaded.GetCount(), 7);
  EXPECT_FALSE(loaded.IsBusy());
  TotogolColRec r;
  ASSERT_EQ(loaded.GetColRecord(r, 6), 1);
  EXPECT_EQ(ColNumbers(r), Mask({1, 2, 3, 4, 5, 6, 7, 15}));
  EXPECT_EQ(ColKind(r), 2u);
  EXPECT_EQ(r.bytes[4], 6);
  // The file carries five bytes for each record, so byte 5, which exists only in memory, has to be
  // cleared by Load.
  EXPECT_EQ(r.bytes[5], 0);

  CColSetMem nothing(dir_.File("missing.buf").c_str());
  EXPECT_EQ(nothing.Load(), 0);
}

// Init(0) starts a new file, while Init(1) takes up the one that is there. Each block ends the
// life of its set before the next one opens the file.
TEST_F(ColSetSaveLoadTest, FileSetCountersSurviveReopen) {
  const std::string name = dir_.File("file.buf");
  {
    CColSetFile set(name.c_str());
    ASSERT_EQ(set.Init(0), 1);
    ASSERT_EQ(set.Open(), 1);
    for (int i = 0; i < 4; ++i)
      ASSERT_EQ(set.AddColumn(Col({1, 2, 3, 4, 5, 6, 7, 9 + i})), 1);
    set.SetCount(3);
    set.SetColumns(30);
  }  // destruction stores the counters
  {
    // Counts changed with no column added reach the file too.
    CColSetFile set(name.c_str());
    ASSERT_EQ(set.Init(1), 1);
    ASSERT_EQ(set.Open(), 1);
    set.SetCount(2);
    set.SetColumns(31);
    ASSERT_EQ(set.StoreCounters(), 1);
    // Opened while the first set is still alive, so the counts it sees can only come from
    // StoreCounters and not from the destructor.
    CColSetFile reread(name.c_str());
    ASSERT_EQ(reread.Init(1), 1);
    ASSERT_EQ(reread.Open(), 1);
    EXPECT_EQ(reread.GetCount(), 2);
    EXPECT_EQ(reread.GetColumns(), 31);
    // Puts the old counts back for the checks after this block. The second set is declared later
    // and so destroyed first, which leaves these counters as the last ones stored.
    set.SetCount(3);
    set.SetColumns(30);
  }
  CColSetFile set(name.c_str());
  ASSERT_EQ(set.Init(1), 1);  // keeps the existing file
  ASSERT_EQ(set.Open(), 1);
  EXPECT_EQ(set.GetStoredCount(), 4);
  EXPECT_EQ(set.GetCount(), 3);
  EXPECT_EQ(set.GetColumns(), 30);
  ASSERT_EQ(set.Clear(), 1);
  EXPECT_EQ(set.GetStoredCount(), 0);
  EXPECT_EQ(set.GetCount(), 0);
  EXPECT_FALSE(set.IsBusy());
}

// A forged set file: counters that claim more records than exist, and a
// record that cannot be read, answer "past the end", never "busy".
TEST_F(ColSetSaveLoadTest, ForgedFileSetNeverAnswersBusyForever) {
  const std::string name = dir_.File("forged.buf");
  constexpr uint32_t kRecords = 2000;
  std::vector<uint8_t> bytes(128, 0);
  PutLE32(bytes, 0, MagicRisultato);
  PutLE32(bytes, 4, 1);
  PutLE32(bytes, 8, kRecords);
  PutLE32(bytes, 52, 1000000);  // the counters claim far more
  PutLE32(bytes, 60, 0xFFFFFFFFu);
  PutLE32(bytes, 64, 0xFFFFFFFFu);
  // Sized for exactly 2000 records, and the value bytes stay zero. The claim of 1000000 must come
  // down to that number when the set is opened.
  bytes.resize(128 + 5 * kRecords);
  for (uint32_t i = 0; i < kRecords; ++i)
    PutLE32(bytes, 128 + 5 * i, Mask({1, 2, 3, 4, 5, 6, 7, 8}));
  WriteAll(name, bytes);

  CColSetFile set(name.c_str());
  ASSERT_EQ(set.Init(1), 1);
  ASSERT_EQ(set.Open(), 1);
  EXPECT_EQ(set.GetStoredCount(), static_cast<int32_t>(kRecords));
  uint8_t buffer[kColumnBufferSize];
  EXPECT_EQ(set.FetchColAt(0, buffer), static_cast<int32_t>(kRecords));
  EXPECT_EQ(set.FetchColAt(kRecords, buffer), -2);

  // The records vanish behind the set's back: a record that cannot be read
  // is past the end, not busy (a host would ask again for ever).
  ASSERT_EQ(truncate(name.c_str(), 128 + 5 * 1000), 0);
  // Index 1500 is below the count of 2000 the set still holds but beyond the 1000 records left, so
  // the range check passes and the read itself fails.
  EXPECT_EQ(set.FetchColAt(1500, buffer), -2);

  // Neither Init nor Open is called here, so the set has no file to read from.
  CColSetFile closed(dir_.File("none.buf").c_str());
  EXPECT_EQ(closed.GetNumbersAt(0, buffer), -2);  // no file
}

// Each word carries its own low byte as value, so a sort that moved words without their values
// would be noticed.
TEST(ColonneBuffer, SortFindAndGet) {
  CColonneBuffer buffer;
  const uint32_t words[] = {50, 0xC0000001u, 7, 0x40000000u, 0x3FFFFFFFu, 7};
  for (uint32_t w : words)
    ASSERT_EQ(buffer.Add(w, static_cast<uint8_t>(w & 0xFF)), 1);
  buffer.Sort(-1);
  // Signed order: the word with bit 31 set comes first.
  const uint32_t sorted[] = {0xC0000001u, 7, 7, 50, 0x3FFFFFFFu, 0x40000000u};
  for (int i = 0; i < 6; ++i) {
    TotogolColRec r;
    ASSERT_EQ(buffer.GetAt(r, i), 1);
    EXPECT_EQ(ColWord(r), sorted[i]) << i;
    EXPECT_EQ(r.bytes[4], sorted[i] & 0xFF);
  }
  // The positions are those of the sorted order: 50 follows the word with bit 31 set and the two
  // sevens. The word with bit 31 set must be found at 0, so the search has to agree with the
  // signed order.
  EXPECT_EQ(buffer.Find(50, -1), 3);
  EXPECT_EQ(buffer.Find(51, -1), -1);
  EXPECT_EQ(buffer.Find(0xC0000001u, -1), 0);
  TotogolColRec r;
  EXPECT_EQ(buffer.GetAt(r, 6), 0);
  // Lowers the count in use while the six records stay stored.
  buffer.SetCount(2);
  EXPECT_EQ(buffer.GetCount(), 2);
  EXPECT_EQ(buffer.GetStoredCount(), 6);
}

}  // namespace
}  // namespace quintcore
