// What Quintarch saves, read back by the Totogol engine's own readers and
// scored by the engine against a winning column, beside a brute force.
#include "archive/archive_file.h"
#include "colrec.h"
#include "colonnare.h"
#include "fixture.h"
#include "quintcore.h"
#include "colonnare_storico.h"

#include <algorithm>
#include <random>
#include <set>

namespace archive::test {
namespace {

// A work file of random columns, every fourth one spoiled in its own way.
std::vector<Draw> RandomDraws(std::mt19937& rng, int count) {
  // With a count of 120, 30 draws get a repeat, 30 come up short and 10 are empty, which leaves 50
  // complete. The three tests pick different remainders of i, so no draw is spoiled twice.
  std::vector<Draw> draws;
  for (int i = 0; i < count; ++i) {
    std::vector<int> pool(30);
    for (int n = 0; n < 30; ++n) pool[size_t(n)] = n + 1;
    std::shuffle(pool.begin(), pool.end(), rng);
    std::vector<int> numbers(pool.begin(), pool.begin() + 8);
    // The list still has eight entries but only seven different numbers, so looking at its size
    // alone would let it pass.
    if (i % 4 == 1) numbers[3] = numbers[5];  // a number given twice
    if (i % 4 == 2) numbers.resize(5);        // missing numbers
    if (i % 12 == 3) numbers.clear();         // empty
    draws.push_back({int16_t(i % 99 + 1), int16_t(1990 + i / 40), numbers});
  }
  return draws;
}

// Counting through a set rejects both short lists and repeats: {1,2,3,6,5,6,7,8} collapses to
// seven values.
bool Complete(const Draw& d) { return std::set<int>(d.numbers.begin(), d.numbers.end()).size() == 8; }

// For two complete columns the result runs from 0 to 8, which is why the class tables have nine
// places.
int Shared(const std::vector<int>& a, const std::vector<int>& b) {
  int n = 0;
  for (int x : a) n += std::count(b.begin(), b.end(), x) > 0;
  return n;
}

TotogolColRec Record(uint32_t mask) {
  TotogolColRec r{};
  quintcore::SetColWord(r, mask);
  return r;
}

// The engine's points of every column it reads from file, by class.
std::vector<uint32_t> EnginePoints(quintcore::CColonnare& file, const TotogolColRec& winning,
                                   std::vector<uint32_t>* masks) {
  // The size of masks also bounds the loop, so a reader that never reports its end fails the
  // comparison instead of hanging. The caller must pass masks in empty.
  std::vector<uint32_t> classes(9, 0);
  TotogolColRec r;
  while (file.ReadNext(&r) != nullptr && masks->size() < 100000) {
    masks->push_back(quintcore::ColNumbers(r));
    uint32_t counters[9];
    GetColPoints(&r, &winning, counters);
    for (int k = 0; k < 9; ++k) classes[size_t(k)] += counters[k];
  }
  return classes;
}

TEST(TotogolEngineReadsSavedFiles, ArchiveAndColumnFile) {
  GameScope game(kQuintarch);
  QTemporaryDir dir;
  std::mt19937 rng(38);
  const std::vector<Draw> draws = RandomDraws(rng, 120);
  const std::vector<int> winning = {3, 8, 11, 14, 20, 21, 27, 29};
  WriteFile(dir.filePath("work"), TotogolWork(draws));

  std::vector<uint32_t> expectedMasks;
  std::vector<uint32_t> expectedClasses(9, 0);
  for (const Draw& d : draws) {
    if (!Complete(d)) continue;
    expectedMasks.push_back(Mask(d.numbers));
    ++expectedClasses[size_t(Shared(d.numbers, winning))];
  }
  // Guards against an empty comparison passing: the 120 draws should give 50 complete ones.
  ASSERT_GT(expectedMasks.size(), 40u);

  const SaveResult a = SaveArchive(dir.filePath("work"), dir.filePath("s.qav"));
  ASSERT_TRUE(a.written);
  EXPECT_EQ(a.saved, int(expectedMasks.size()));
  EXPECT_EQ(a.notSaved, int(draws.size() - expectedMasks.size()));
  const std::string archivePath = dir.filePath("s.qav").toStdString();
  quintcore::CColonnareStorico storico(archivePath.c_str());
  ASSERT_TRUE(storico.OpenVerified());
  EXPECT_EQ(storico.GetColumns(), expectedMasks.size());
  std::vector<uint32_t> masks;
  EXPECT_EQ(EnginePoints(storico, Record(Mask(winning)), &masks), expectedClasses);
  // Compares the order too, since expectedMasks was filled in the order of the draws in the work
  // file.
  EXPECT_EQ(masks, expectedMasks);

  const SaveResult c = SaveColumnFile(dir.filePath("work"), dir.filePath("s.qcf"));
  ASSERT_TRUE(c.written);
  const std::string columnPath = dir.filePath("s.qcf").toStdString();
  quintcore::CColonnareDisco columns(columnPath.c_str(), quintcore::MagicColonnare);
  ASSERT_TRUE(columns.OpenVerified());
  EXPECT_EQ(columns.GetColumns(), expectedMasks.size());
  EXPECT_EQ(columns.GetNumbers(), 8u);
  // EnginePoints appends, so the archive's masks must go before the second file is read.
  masks.clear();
  EXPECT_EQ(EnginePoints(columns, Record(Mask(winning)), &masks), expectedClasses);
  EXPECT_EQ(masks, expectedMasks);
}

}  // namespace
}  // namespace archive::test
