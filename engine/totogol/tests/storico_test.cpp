/*
 * Builds draw archives byte by byte in a scratch folder and checks what the reader makes of them:
 * which draws it keeps for a range of contests, where it stops, and which archives it refuses. A
 * draw's word is its position in the file, counted from 1, so the words read back name the draws
 * kept. The column count can be asked before opening. The last fixture points the settings store
 * at a folder of its own and checks how the archive path and other values are found there.
 */
#include "colonnare_storico.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame.h"
#include "registry/registry.h"
#include "settings.h"
#include "test_util.h"

namespace quintcore {
namespace {

using test::PutLE32;
using test::WriteAll;

struct Draw {
  int16_t contest;
  int16_t year;
};

// Draw i carries the word i + 1, so the kept words tell which draws count.
std::vector<uint8_t> Archive(const std::vector<Draw>& draws, uint32_t magic = MagicStorico) {
  // A 128-byte header comes first, with the draw count stored twice, then 14 bytes per draw: the
  // word at offset 0, the contest at 8 and the year at 10.
  std::vector<uint8_t> bytes(128, 0);
  PutLE32(bytes, 0, magic);
  PutLE32(bytes, 4, 2);
  PutLE32(bytes, 8, static_cast<uint32_t>(draws.size()));
  PutLE32(bytes, 12, static_cast<uint32_t>(draws.size()));
  for (size_t i = 0; i < draws.size(); ++i) {
    const size_t at = bytes.size();
    // Bytes 4 to 7 of the record keep the filler 0xEE, so a reader that passed them on would be
    // noticed.
    bytes.resize(at + 14, 0xEE);
    byteorder::StoreLE32(&bytes[at], static_cast<uint32_t>(i + 1));
    byteorder::StoreLE16(&bytes[at + 8], static_cast<uint16_t>(draws[i].contest));
    byteorder::StoreLE16(&bytes[at + 10], static_cast<uint16_t>(draws[i].year));
    byteorder::StoreLE16(&bytes[at + 12], 0);
  }
  return bytes;
}

// The cap of 5000 ends the walk if ReadNext fails to report the end. It lies above the largest
// archive built here, 3000 draws, so it cannot hide a surplus.
std::vector<uint32_t> Walk(CColonnare& file) {
  std::vector<uint32_t> words;
  TotogolColRec r;
  while (file.ReadNext(&r) && words.size() < 5000)
    words.push_back(ColWord(r));
  return words;
}

class StoricoTest : public ::testing::Test {
 protected:
  // The name is fixed, so a second call in the same test replaces the first archive.
  std::string Write(const std::vector<uint8_t>& bytes) {
    const std::string path = dir_.File("storico.dat");
    WriteAll(path, bytes);
    return path;
  }
  test::ScratchDir dir_;
};

TEST_F(StoricoTest, RangeSelection) {
  const std::vector<Draw> draws = {{40, 1997}, {10, 1998}, {40, 1998},
                                   {5, 1999},  {6, 1999},  {1, 2000}};
  const std::string path = Write(Archive(draws));
  struct Case {
    StoricoRangeRec range;
    std::vector<uint32_t> kept;
  };
  // After the leading flag, a range gives the first contest and year, then the last. The year
  // decides before the contest: in the second case 40/1998 is kept though 40 is above the final
  // contest 5. The fourth range falls in the gap between 40/1997 and 10/1998; the file still
  // opens, with no columns.
  const Case cases[] = {
      {{0, 99, 2050, 1, 1990}, {1, 2, 3, 4, 5, 6}},  // partial 0: every draw
      {{1, 10, 1998, 5, 1999}, {2, 3, 4}},           // 40/1998 in, 6/1999 out
      {{1, 6, 1999, 0, 0}, {5, 6}},                  // open upper end
      {{1, 41, 1997, 9, 1998}, {}},
      {{1, 1, 1990, 0, 1999}, {1, 2, 3, 4, 5}},  // to-contest 0: up to the end of 1999
  };
  for (const Case& c : cases) {
    CColonnareStorico storico(path.c_str(), &c.range);
    ASSERT_TRUE(storico.OpenVerified());  // version 2, yet accepted
    EXPECT_EQ(storico.GetColumns(), c.kept.size());
    EXPECT_EQ(storico.GetRecordCount(), c.kept.size());
    EXPECT_EQ(Walk(storico), c.kept);
  }
}

TEST_F(StoricoTest, KeepsTheFirst2500InFileOrder) {
  std::vector<Draw> draws;
  // Forty contests a year from 1950 make 3000 distinct draws in date order, ending with 40/2024,
  // so 500 are over the limit.
  for (int i = 0; i < 3000; ++i)
    draws.push_back({static_cast<int16_t>(i % 40 + 1), static_cast<int16_t>(1950 + i / 40)});
  const std::string path = Write(Archive(draws));
  CColonnareStorico storico(path.c_str());
  EXPECT_EQ(storico.GetColumns(), 2500u);
  const std::vector<uint32_t> words = Walk(storico);
  ASSERT_EQ(words.size(), 2500u);
  EXPECT_EQ(words.front(), 1u);
  // Word 2500 belongs to the draw at index 2499: the surplus is dropped from the end of the file,
  // not from its start.
  EXPECT_EQ(words.back(), 2500u);
}

TEST_F(StoricoTest, SeekRestartsAtTheFirstDrawAndWritesAreRefused) {
  const std::string path = Write(Archive({{1, 2000}, {2, 2000}, {3, 2000}, {4, 2000}}));
  CColonnareStorico storico(path.c_str());
  EXPECT_EQ(storico.GetNumbers(), 8u);  // before opening
  ASSERT_TRUE(storico.OpenVerified());
  TotogolColRec r;
  for (int i = 0; i < 3; ++i)
    ASSERT_NE(storico.ReadNext(&r), nullptr);
  EXPECT_EQ(ColWord(r), 3u);
  ASSERT_NE(storico.ReadAt(3, &r), nullptr);  // any offset: the first draw
  EXPECT_EQ(ColWord(r), 1u);
  // The archive has the filler 0xEE right after the word, so this zero is set by the reader, not
  // copied.
  EXPECT_EQ(r.bytes[4], 0);
  EXPECT_FALSE(storico.Append(r));
  EXPECT_FALSE(storico.Create());
  EXPECT_EQ(storico.GetNumbers(), 8u);

  // Closing and opening again serves the loaded draws from the start.
  EXPECT_TRUE(storico.Close());
  ASSERT_TRUE(storico.OpenVerified());
  EXPECT_EQ(Walk(storico).size(), 4u);
}

TEST_F(StoricoTest, BadArchives) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> cut = Archive({{1, 2000}, {2, 2000}});
  // This leaves 128 + 2 * 14 - 3 = 153 bytes while the header still says two draws. The whole
  // first record is kept, and the broken one is left out without the file being refused.
  cut.resize(cut.size() - 3);  // the last record ends early
  const Case refused[] = {
      {"zero length", {}},
      {"short header", std::vector<uint8_t>(100, 0)},
      {"wrong magic", Archive({{1, 2000}}, MagicColonnare)},
  };
  for (const Case& c : refused) {
    CColonnareStorico storico(Write(c.bytes).c_str());
    EXPECT_FALSE(storico.OpenVerified()) << c.what;
    EXPECT_EQ(storico.GetColumns(), 0u) << c.what;
    // With no draws to deliver, ReadNext reports the end even for a null buffer.
    EXPECT_EQ(storico.ReadNext(nullptr), nullptr) << c.what;
  }
  CColonnareStorico storico(Write(cut).c_str());
  ASSERT_TRUE(storico.OpenVerified());
  EXPECT_EQ(Walk(storico), std::vector<uint32_t>{1});
  CColonnareStorico missing(dir_.File("nothing").c_str());
  EXPECT_FALSE(missing.OpenVerified());
}

// The settings hives in a scratch folder of the test's own.
class ArchiveSettingTest : public ::testing::Test {
 protected:
  test::ScratchDir dir_;
  // Built after dir_, whose path it needs, and destroyed before it, so the variable is restored
  // before the folder goes.
  test::ScopedEnv registry_{"QUINTOR_REGISTRY_DIR", dir_.path().c_str()};
};

TEST_F(ArchiveSettingTest, PathComesFromTheMainProgramsSettings) {
  char path[kMaxPath];
  // No value is stored yet, so there is no path, and the factory returns null rather than an empty
  // reader.
  EXPECT_FALSE(GetArchivePath(path));
  EXPECT_EQ(CColonnareStorico::FromSettings(nullptr), nullptr);

  const std::string archive = dir_.File("storico.dat");
  WriteAll(archive, Archive({{1, 2000}, {2, 2000}}));
  registry::Key key;
  ASSERT_EQ(registry::createKey(registry::Key::root(registry::Hive::CurrentUser),
                                "Software\\Ardeno\\Quintor\\1.0\\Directory", key),
            registry::kOk);
  ASSERT_EQ(registry::setString(key, "Storico", archive), registry::kOk);
  ASSERT_TRUE(GetArchivePath(path));
  EXPECT_EQ(std::string(path), archive);
  // The null range selects both draws, and they are counted without opening.
  auto storico = CColonnareStorico::FromSettings(nullptr);
  ASSERT_NE(storico, nullptr);
  EXPECT_EQ(storico->GetColumns(), 2u);

  // A value that does not fit a path is missing, not cut.
  ASSERT_EQ(registry::setString(key, "Storico", std::string(300, 'p')), registry::kOk);
  EXPECT_FALSE(GetArchivePath(path));

  // Team names: 20-byte values, read as stored.
  registry::Key match;
  ASSERT_EQ(registry::createKey(registry::Key::root(registry::Hive::CurrentUser),
                                "Software\\Ardeno\\Quintor\\1.0\\Concorso\\Partita7", match),
            registry::kOk);
  // The 8 letters are followed by 12 zero bytes, so the value is 20 bytes long and still reads as
  // a terminated string.
  const char team[20] = "Juventus";
  ASSERT_EQ(registry::setValue(match, "SquadraA", registry::kRegBinary, team, 20), registry::kOk);
  char got[20] = {};
  uint32_t length = 0;
  ASSERT_TRUE(ReadUserSetting("Software\\Ardeno\\Quintor\\1.0\\Concorso\\Partita7", "SquadraA", got,
                              sizeof got, &length, false));
  EXPECT_EQ(length, 20u);
  EXPECT_STREQ(got, "Juventus");
  // The key exists but this value does not, which counts as a failure too.
  EXPECT_FALSE(ReadUserSetting("Software\\Ardeno\\Quintor\\1.0\\Concorso\\Partita7", "SquadraB",
                               got, sizeof got, &length, false));
}

}  // namespace
}  // namespace quintcore
