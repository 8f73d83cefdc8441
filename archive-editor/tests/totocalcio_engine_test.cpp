// What Ternarch saves, read back by the Totocalcio engine's own readers and
// scored by the engine against a winning column, beside a brute force.
#include "archive/archive_file.h"
#include "colonnare.h"
#include "colonnare_storico.h"
#include "colrec.h"
#include "fixture.h"

#include <random>

namespace archive::test {
namespace {

unsigned MaskOf(char sign) { return sign == '1' ? 1u : sign == 'X' ? 2u : 4u; }

std::vector<Draw> RandomDraws(std::mt19937& rng, int count) {
  const char signs[] = {'1', 'X', '2'};
  std::vector<Draw> draws;
  for (int i = 0; i < count; ++i) {
    std::string s;
    for (int m = 0; m < 13; ++m) s += signs[rng() % 3];
    if (i % 5 == 1) s[4] = '.';   // a missing sign
    if (i % 5 == 2) s[7] = 'N';   // complete for the archive, not for a column file
    if (i % 10 == 3) s = std::string(13, '.');
    draws.push_back({int16_t(i % 99 + 1), int16_t(1995 + i / 30), {}, s, "ABCS"[i % 4]});
  }
  return draws;
}

int Shared(const std::string& a, const std::string& b) {
  int n = 0;
  for (size_t m = 0; m < 13; ++m) n += a[m] == b[m];
  return n;
}

TotocalcioColRec Column(const std::string& s) {
  TotocalcioColRec c{};
  for (int m = 0; m < 13; ++m) ternacore::SetSign(c, m, MaskOf(s[size_t(m)]));
  return c;
}

// The engine's points of every column it reads, by class, and the signs.
std::vector<int32_t> EnginePoints(ternacore::CColonnare& file, const TotocalcioColRec& winning,
                                  std::vector<std::vector<unsigned>>* columns) {
  std::vector<int32_t> classes(14, 0);
  TotocalcioColRec r;
  while (file.ReadNext(&r) != nullptr && columns->size() < 100000) {
    std::vector<unsigned> signs;
    for (int m = 0; m < 13; ++m) signs.push_back(ternacore::GetSign(r, m));
    columns->push_back(signs);
    int32_t counters[14];
    ternacore::ColPoints(r, winning, counters);
    for (int k = 0; k < 14; ++k) classes[size_t(k)] += counters[k];
  }
  return classes;
}

TEST(TotocalcioEngineReadsSavedFiles, ArchiveAndColumnFile) {
  GameScope game(kTernarch);
  QTemporaryDir dir;
  std::mt19937 rng(380);
  const std::vector<Draw> draws = RandomDraws(rng, 150);
  const std::string winning = "1X21X21X21X21";
  WriteFile(dir.filePath("work"), TotocalcioWork(draws));

  // The archive keeps "N" columns, which the engine passes over as draws
  // it cannot score: it reads the columns a column file can hold too.
  int archived = 0;
  std::vector<std::vector<unsigned>> expectedColumns;
  std::vector<int32_t> expectedClasses(14, 0);
  for (const Draw& d : draws) {
    if (d.signs.find('.') != std::string::npos) continue;
    ++archived;
    if (d.signs.find('N') != std::string::npos) continue;
    std::vector<unsigned> masks;
    for (char s : d.signs) masks.push_back(MaskOf(s));
    expectedColumns.push_back(masks);
    ++expectedClasses[size_t(Shared(d.signs, winning))];
  }
  ASSERT_GT(expectedColumns.size(), 50u);

  const SaveResult a = SaveArchive(dir.filePath("work"), dir.filePath("s.tav"));
  ASSERT_TRUE(a.written);
  EXPECT_EQ(a.saved, archived);
  const std::string archivePath = dir.filePath("s.tav").toStdString();
  ternacore::CColonnareStorico storico(archivePath.c_str());
  ASSERT_TRUE(storico.Open());
  EXPECT_EQ(storico.DrawCount(), int32_t(expectedColumns.size()));
  std::vector<std::vector<unsigned>> read;
  EXPECT_EQ(EnginePoints(storico, Column(winning), &read), expectedClasses);
  EXPECT_EQ(read, expectedColumns);

  const SaveResult c = SaveColumnFile(dir.filePath("work"), dir.filePath("s.tcf"));
  ASSERT_TRUE(c.written);
  EXPECT_EQ(c.saved, int(expectedColumns.size()));
  const std::string columnPath = dir.filePath("s.tcf").toStdString();
  ternacore::CColonnareDisco columns(columnPath.c_str(), ternacore::kMagicColonnare);
  ASSERT_TRUE(columns.Open());
  EXPECT_EQ(columns.GetRecordCount(), int32_t(expectedColumns.size()));
  read.clear();
  EXPECT_EQ(EnginePoints(columns, Column(winning), &read), expectedClasses);
  EXPECT_EQ(read, expectedColumns);
}

}  // namespace
}  // namespace archive::test
