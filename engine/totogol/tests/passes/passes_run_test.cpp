// The passes in whole calculations through the exported routines: a system
// document written with the record writers, a full integral system of 12
// matches, and what the reductions, the statistics, the test column and the
// kept calculation leave for the host.
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "passes/kept_calc.h"
#include "passes/riduzione.h"
#include "passes/statistiche.h"
#include "qcrecords/records.h"
#include "qcrecords/store.h"
#include "quintcore.h"
#include "test_doc.h"
#include "test_util.h"

namespace quintcore::passes {
namespace {

using namespace records;

constexpr int kMatchesInSystem = 12;
constexpr int kFull = 495;  // C(12, 8)

struct Params {
  uint8_t bytes[36] = {};
  void Word(int i, uint32_t v) {
    for (int b = 0; b < 4; ++b)
      bytes[4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
  }
};

class PassesRunTest : public records::test::DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    for (const quintcore::records::ElementKindRow& kind : quintcore::records::kElementKinds)
      if (const char* folder = KindFolderName(kind.code)) {
        ItemHandle h{};
        if (OpenFolder(doc, folder, 0, &h))
          CloseFolder(&h);
        else
          ASSERT_NE(CreateFolder(doc, folder, nullptr), 0) << folder;
      }
    MakeFolders("Pronostici\\1.120");
    uint8_t grid[31] = {};
    for (int m = 1; m <= kMatchesInSystem; ++m)
      grid[m - 1] = 3;
    grid[30] = 8;
    ASSERT_TRUE(WriteItemBytes(doc, ItemPath("Pronostici\\1.120", "Pronostico"), grid, sizeof grid));
    InfoItemRec info;
    info.kindSlot = 3;
    SetInfoName(info, "Dodici");
    ASSERT_TRUE(WriteInfoItem(doc, "Pronostici\\1.120", info));
  }
  void TearDown() override {
    endCalc();
    quit();
    DocTest::TearDown();
  }

  // The engine opens the document by path while it runs.
  void Release() {
    if (doc) {
      ASSERT_NE(CloseXFile(doc), 0);
    }
    doc = 0;
  }
  void Take() {
    doc = OpenXFile(path_.c_str(), 0, 0);
    ASSERT_NE(doc, 0u);
  }

  void Run(uint32_t flags, const Params& params = {}, uint32_t mode = 0x05) {
    ASSERT_EQ(setCalc(path_.c_str(), 0, "1.120", params.bytes, flags, 0, mode), 1);
    ASSERT_EQ(startCalc(), 1);
    ASSERT_EQ(waitCalc(), 1);
    ASSERT_EQ(getCalcInfo(info_), 1);
    ASSERT_EQ(info_[6], 0u);
  }

  std::vector<uint32_t> Columns() {
    std::vector<uint32_t> out;
    const int32_t n = initColLoop();
    uint8_t buffer[16];
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_EQ(getColAt(i, buffer), n);
      uint32_t mask = 0;
      for (int k = 0; k < 16 && buffer[k]; ++k)
        mask |= 1u << (buffer[k] - 1);
      out.push_back(mask);
    }
    return out;
  }

  uint32_t info_[9] = {};
};

std::vector<uint32_t> FullSystem() {
  std::vector<uint32_t> out;
  for (uint32_t m = 0; m < (1u << kMatchesInSystem); ++m)
    if (CountNumbers(m) == 8)
      out.push_back(m);
  return out;
}

TEST_F(PassesRunTest, ReductionsCoverTheSystemAndShowTheirYield) {
  Release();
  const std::vector<uint32_t> all = FullSystem();
  for (uint32_t flags : {0x20u, 0x40u, 0x820u, 0x840u}) {
    SCOPED_TRACE(flags);
    Run(flags);
    EXPECT_EQ(info_[0], static_cast<uint32_t>(kFull));
    const std::vector<uint32_t> kept = Columns();
    ASSERT_GT(kept.size(), 0u);
    EXPECT_EQ(info_[2], kept.size());
    EXPECT_EQ(info_[3], kept.size());
    const int reach = (flags & 0x40) ? 2 : 1;
    for (uint32_t a : all) {
      bool covered = false;
      for (uint32_t k : kept)
        covered = covered || CountNumbers(a & ~k) <= reach;
      ASSERT_TRUE(covered) << std::hex << a;
    }
    // The yield rows stand for every developed column, the kept ones first.
    EXPECT_EQ(initRendimLoop(), kFull);
    RendimRec row;
    ASSERT_EQ(getNextRendim(&row), 1);
    EXPECT_EQ(row.first, 1);
    EXPECT_EQ(row.columns, static_cast<int32_t>(kept.size()));
    int32_t total = row.columns;
    while (getNextRendim(&row) == 1) {
      EXPECT_EQ(row.first, 0);
      EXPECT_GT(row.columns, 0);
      total += row.columns;
    }
    EXPECT_EQ(total, kFull);
    uint32_t analysis[10];
    EXPECT_EQ(getAnalysisData(analysis), 0);  // no test column asked for
  }
  // Without a reduction there is no yield table.
  Run(0x08);
  EXPECT_EQ(initRendimLoop(), 0);
}

TEST_F(PassesRunTest, HitsAgainstTheWinningColumn) {
  Release();
  Params params;
  const uint8_t winning[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::memcpy(params.bytes + 12, winning, 8);
  Run(0x80, params);
  uint32_t hits[10];
  std::memset(hits, 0xEE, sizeof hits);
  ASSERT_EQ(getAnalysisData(hits), 1);
  // C(8, h) x C(4, 8 - h) columns share h numbers with the winning one.
  EXPECT_EQ(std::vector<uint32_t>(hits, hits + 10),
            (std::vector<uint32_t>{0, 0, 0, 0, 70, 224, 168, 32, 1, 0}));

  // After a reduction only the kept columns count.
  Run(0xA0, params);
  ASSERT_EQ(getAnalysisData(hits), 1);
  uint32_t sum = 0;
  for (uint32_t h : hits)
    sum += h;
  EXPECT_EQ(sum, info_[2]);
  EXPECT_EQ(hits[9], 0u);
}

TEST_F(PassesRunTest, StatisticsItemsAfterARun) {
  ASSERT_NE(CreateFolder(doc, "Quote", nullptr), 0);
  Release();
  Run(0x02, {}, 0x04);
  Take();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadWholeItem(doc, kItemStatCaselle, nullptr, 1024, bytes));
  std::vector<uint8_t> want(124, 0);
  for (int n = 0; n < kMatchesInSystem; ++n)
    quintcore::test::PutLE32(want, 4 * static_cast<size_t>(n), 330);  // C(11, 7)
  quintcore::test::PutLE32(want, 120, kFull);
  EXPECT_EQ(bytes, want);
  Release();

  // After a reduction: the kept columns and their count.
  Run(0x22, {}, 0x04);
  const std::vector<uint32_t> kept = Columns();
  Take();
  ASSERT_TRUE(ReadWholeItem(doc, kItemStatCaselle, nullptr, 1024, bytes));
  std::fill(want.begin(), want.end(), 0);
  uint32_t counts[kNumberCountSlots] = {};
  for (uint32_t m : kept)
    AddNumberCounts(counts, m, 1);
  for (int n = 0; n < 30; ++n)
    quintcore::test::PutLE32(want, 4 * static_cast<size_t>(n), counts[n]);
  quintcore::test::PutLE32(want, 120, static_cast<uint32_t>(kept.size()));
  EXPECT_EQ(bytes, want);
}

TEST_F(PassesRunTest, TheKeptCalculation) {
  Release();
  char path[260];
  EXPECT_EQ(pendingCalc(path), 0);
  const std::string spoglio = (dir_ / "spoglio.qsp").string();
  const uint32_t h = CreateXFile(spoglio.c_str());
  ASSERT_NE(h, 0u);
  CloseXFile(h);
  SpoglioHeaderRec header{};
  EXPECT_EQ(saveAsPrintFile(spoglio.c_str(), "sistema", "Dodici", &header), 0);

  Run(0x28);
  std::memset(path, 0, sizeof path);
  ASSERT_EQ(pendingCalc(path), 1);
  EXPECT_EQ(std::string(path), path_);
  EXPECT_EQ(saveAsPrintFile(spoglio.c_str(), "sistema", "Dodici", &header), 1);

  // Another name of another file is not the kept one's.
  const std::string other = (dir_ / "SYSTEM.qsy").string();
  EXPECT_EQ(changeCalcName(other.c_str(), "/x.qsy"), 0);
  const std::string renamed = (dir_ / "renamed.qsy").string();
  EXPECT_EQ(changeCalcName(path_.c_str(), renamed.c_str()), 1);
  ASSERT_EQ(pendingCalc(path), 1);
  EXPECT_EQ(std::string(path), renamed);
  EXPECT_EQ(invalidateCalc(path_.c_str(), 0), 1);
  EXPECT_EQ(pendingCalc(path), 1);  // that was not its document
  EXPECT_EQ(invalidateCalc(renamed.c_str(), 0), 1);
  EXPECT_EQ(pendingCalc(path), 0);
  EXPECT_EQ(saveAsPrintFile(spoglio.c_str(), "sistema", "Dodici", &header), 0);
}

// The second request reuses the kept development: a condition added to the
// document in between (without invalidating) does not reach it, and a new
// reduction runs on the kept columns. Without the reuse bit it develops.
TEST_F(PassesRunTest, ReuseSkipsTheDevelopment) {
  Release();
  Run(0x08);
  EXPECT_EQ(Columns().size(), static_cast<size_t>(kFull));

  Take();
  MakeFolders("Somme\\2.105");
  SommeRec rec;
  rec.state = 1;
  rec.rangeCount = 1;
  RangeRec r;
  r.code = 1;
  SetFieldText(r.text, "1-2");  // no column of 8 numbers sums so little
  ASSERT_TRUE(WriteCondition(doc, "Somme\\2.105", rec, std::span<const RangeRec>(&r, 1)));
  InfoItemRec info;
  info.kindSlot = KindSlotOfCode(kKindSomme);
  SetInfoName(info, "Somma");
  ASSERT_TRUE(WriteInfoItem(doc, "Somme\\2.105", info));
  Release();

  Run(0x08);
  EXPECT_EQ(Columns().size(), static_cast<size_t>(kFull));
  Run(0x28);
  EXPECT_EQ(info_[0], static_cast<uint32_t>(kFull));
  EXPECT_GT(info_[2], 0u);
  EXPECT_EQ(Columns().size(), info_[2]);
  Run(0x08, {}, 0x04);
  EXPECT_EQ(info_[0], 0u);
  EXPECT_EQ(Columns().size(), 0u);
}

// A document that names a file of the user's as its kept result file.
TEST_F(PassesRunTest, InvalidateLeavesAForeignFileAlone) {
  const std::string foreign = (dir_ / "thesis.doc").string();
  quintcore::test::WriteAll(foreign, {'m', 'y', ' ', 'w', 'o', 'r', 'k'});
  KeptCalc k;
  std::strcpy(k.status.element, "1.120");
  std::snprintf(k.status.resultFile, sizeof k.status.resultFile, "%s", foreign.c_str());
  k.status.flags = 0x28;
  k.status.mode = 0x05;
  k.status.setType = 4;
  ASSERT_TRUE(WriteKeptCalc(doc, k));
  Release();
  EXPECT_EQ(invalidateCalc(path_.c_str(), 0), 1);
  EXPECT_TRUE(std::filesystem::exists(foreign));
  Take();
  uint64_t size = 0;
  EXPECT_FALSE(ItemSize(doc, kItemStatusData, nullptr, size));
  EXPECT_FALSE(ItemSize(doc, kItemStatusInfo, nullptr, size));
}

}  // namespace
}  // namespace quintcore::passes
