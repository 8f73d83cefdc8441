// Calculations whose pools come from column sources: one condition over the
// draws of the historical archive, and the filter of the archive itself.
#include "calc/calcolo_sorgenti.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "colset_mem.h"
#include "byteorder/little_endian.h"
#include "pron_doc.h"
#include "registry/registry.h"

namespace quintcore {
namespace {

using namespace records;

// Checks the statistics and filter calculations against an archive file and a document holding one
// condition. SetUp writes the condition, which accepts sums from 36 to 60. Archive, called by a
// test that wants draws, writes the file, points the settings entry at it and keeps the sum of
// each draw. A test then builds a calculation, calls InitGlobals and after it Run, and compares
// the counters with a count made from those sums. Until Archive has run the settings entry is
// unset, which is how the missing archive is produced.
class SorgentiTest : public quintcore::test::PronDocTest {
 protected:
  void SetUp() override {
    PronDocTest::SetUp();
    for (const quintcore::records::ElementKindRow& kind : quintcore::records::kElementKinds) {
      // Kinds without a folder of their own give a null name and are skipped.
      if (const char* folder = KindFolderName(kind.code)) {
        ASSERT_NE(CreateFolder(doc, folder, nullptr), 0);
      }
    }
    // Somme of the numbers within 36..60 on every level.
    MakeFolders("Somme\\2.105");
    SommeRec rec;
    rec.rangeCount = 1;
    RangeRec r;
    r.code = kRecCodeStar;
    SetFieldText(r.text, "36-60");
    ASSERT_TRUE(WriteCondition(doc, "Somme\\2.105", rec, std::span<const RangeRec>(&r, 1)));
    InfoItemRec info;
    info.kindSlot = KindSlotOfCode(kKindSomme);
    SetInfoName(info, "Somma");
    ASSERT_TRUE(WriteInfoItem(doc, "Somme\\2.105", info));
  }

  // Draw i of contest i + 1 of 2000 holds the numbers start + 0..7 with
  // start = 1 + i % 23.
  void Archive(int draws) {
    std::vector<uint8_t> bytes(128, 0);
    byteorder::StoreLE32(&bytes[0], MagicStorico);
    byteorder::StoreLE32(&bytes[4], 2);
    byteorder::StoreLE32(&bytes[8], static_cast<uint32_t>(draws));
    byteorder::StoreLE32(&bytes[12], static_cast<uint32_t>(draws));
    for (int i = 0; i < draws; ++i) {
      const size_t at = bytes.size();
      bytes.resize(at + 14, 0);
      const int start = 1 + i % 23;
      // Bit n - 1 stands for number n, so start 1 gives bits 0 to 7 and start 23, the highest,
      // gives bits 22 to 29, the numbers 23 to 30.
      byteorder::StoreLE32(&bytes[at], 0xFFu << (start - 1));
      byteorder::StoreLE16(&bytes[at + 8], static_cast<uint16_t>(i + 1));
      byteorder::StoreLE16(&bytes[at + 10], 2000);
      // Eight numbers from start add up to 8 * start + 0 + 1 + ... + 7. Start 1 gives 36 and start
      // 4 gives 60, so exactly the starts 1 to 4 meet the condition.
      sums_.push_back(8 * start + 28);
    }
    const std::string path = (dir_ / "storico.dat").string();
    quintcore::test::WriteAll(path, bytes);
    registry::Key key;
    ASSERT_EQ(registry::createKey(registry::Key::root(registry::Hive::CurrentUser),
                                  "Software\\Ardeno\\Quintor\\1.0\\Directory", key),
              registry::kOk);
    ASSERT_EQ(registry::setString(key, "Storico", path), registry::kOk);
  }

  // Sum of each draw, where index i belongs to contest i + 1. Archive appends, so a second call in
  // one test would break that match.
  std::vector<int> sums_;
};

TEST_F(SorgentiTest, OneConditionOverTheDrawsOfARange) {
  Archive(60);
  CalcParams params;
  // Contests 11 to 50 of 2000.
  const int16_t range[5] = {1, 11, 2000, 50, 2000};
  for (int i = 0; i < 5; ++i)
    byteorder::StoreLE16(params.bytes + 20 + 2 * i, static_cast<uint16_t>(range[i]));
  // The host names the element by its path.
  CCalcoloStatistiche calc("", doc, "Somme\\2.105", &params);
  ASSERT_EQ(calc.InitGlobals(), 1) << calc.ErrorBits();
  EXPECT_EQ(calc.GetTotal(), 40u);
  ASSERT_EQ(calc.conditions().count(), 1);
  EXPECT_EQ(calc.conditions().GetAt(0)->GetElementName(), "2.105");
  ASSERT_EQ(calc.Run(nullptr, 0, kFlagStatArchive), 1);
  calc.Finish();
  // Contest 11 is index 10 and contest 50 is index 49. Starts 1 to 4 fall on indices 23 to 26 and
  // 46 to 49, so 8 draws hold.
  const auto held = std::count_if(sums_.begin() + 10, sums_.begin() + 50,
                                  [](int s) { return s >= 36 && s <= 60; });
  EXPECT_EQ(calc.examinedCount(), 40u);
  EXPECT_EQ(calc.acceptedCount(), static_cast<uint32_t>(held));
}

TEST_F(SorgentiTest, FailuresOfTheSources) {
  CCalcoloStatistiche noArchive("", doc, "Somme\\2.105", nullptr);
  EXPECT_EQ(noArchive.InitGlobals(), 0);
  EXPECT_EQ(noArchive.ErrorBits(), kErrArchive);
  CCalcoloFiltro noArchiveFilter("", doc, "", kFlagKeep, nullptr);
  EXPECT_EQ(noArchiveFilter.InitGlobals(), 0);
  EXPECT_EQ(noArchiveFilter.ErrorBits(), kErrArchive);

  // From here the archive exists, so the next two failures can only come from the condition and
  // the column file.
  Archive(5);
  CCalcoloStatistiche missing("", doc, "Somme\\9.105", nullptr);
  EXPECT_EQ(missing.InitGlobals(), 0);
  EXPECT_EQ(missing.ErrorBits(), kErrCondition);
  const std::string noFile = (dir_ / "none.col").string();
  CCalcoloFiltro noSource("", doc, noFile.c_str(), kFlagKeep, nullptr);
  EXPECT_EQ(noSource.InitGlobals(), 0);
  EXPECT_EQ(noSource.ErrorBits(), kErrColumnFile);
}

TEST_F(SorgentiTest, FilterOfTheWholeArchive) {
  Archive(30);
  CCalcoloFiltro calc("", doc, "", kFlagKeep, nullptr);
  ASSERT_EQ(calc.InitGlobals(), 1) << calc.ErrorBits();
  EXPECT_EQ(calc.GetTotal(), 30u);
  // The union of the draws: 1..30.
  std::vector<uint8_t> all(30);
  // The starts repeat after 23 draws, so 30 draws reach start 23 and with it number 30.
  std::iota(all.begin(), all.end(), uint8_t{1});
  EXPECT_EQ(calc.systemNumbers(), all);
  CColSetMem set;
  ASSERT_EQ(calc.Run(&set, 0, kFlagKeep), 1);
  const auto held =
      std::count_if(sums_.begin(), sums_.end(), [](int s) { return s >= 36 && s <= 60; });
  EXPECT_EQ(set.GetStoredCount(), held);
  EXPECT_EQ(calc.examinedCount(), 30u);
}

}  // namespace
}  // namespace quintcore
