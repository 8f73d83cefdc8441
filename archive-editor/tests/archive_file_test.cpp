#include "archive/archive_file.h"
#include "archive/messages.h"
#include "fixture.h"

#include <QDir>
#include <QFileInfo>


namespace archive::test {
namespace {

const std::vector<int> kCol1 = {1, 4, 9, 12, 17, 22, 25, 30};
const std::vector<int> kCol2 = {2, 3, 5, 7, 11, 13, 19, 23};

class ArchiveFileTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir_;
};

TEST_F(ArchiveFileTest, Completeness) {
  GameScope game(kQuintarch);
  struct Case {
    std::vector<uint8_t> numbers;
    int count;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8}, 8},
      {{0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {{1, 2, 3, 4, 5, 6, 7, 7}, 7},    // a number given twice
      {{1, 2, 3, 0, 5, 6, 7, 8}, 7},
      {{1, 2, 3, 4, 5, 6, 7, 31}, 7},   // not a number the engine can take
      {{200, 0, 0, 0, 0, 0, 0, 0}, 1},  // not empty either
  };
  for (const Case& c : cases) {
    StoricoWorkRec w{};
    std::copy(c.numbers.begin(), c.numbers.end(), w.numbers);
    EXPECT_EQ(CountColumnNumbers(w), c.count);
  }
  TotocalcioStoricoRec t{};
  std::memcpy(t.signs, "1X2N1X2N1X2N1", 13);
  EXPECT_EQ(CountColumnSigns(t), 13);
  uint8_t masks[13];
  EXPECT_FALSE(ToSignMasks(t, masks));  // "N" cannot go into a column file
  t.signs[12] = 0;
  EXPECT_EQ(CountColumnSigns(t), 12);
}

// Import and save of an archive whose records are all complete gives the
// same bytes back.
TEST_F(ArchiveFileTest, TotogolRoundTripIsByteIdentical) {
  GameScope game(kQuintarch);
  const QByteArray original = TotogolArchive({{1, 1998, kCol1}, {2, 1998, kCol2}, {40, 2001, kCol1}});
  WriteFile(Path("a.qav"), original);
  const ImportResult r = ImportArchive(Path("a.qav"), Path("work"));
  ASSERT_TRUE(r.ok) << r.refusal.toStdString();
  EXPECT_EQ(r.records, 3);
  EXPECT_EQ(ReadFile(Path("work")), TotogolWork({{1, 1998, kCol1}, {2, 1998, kCol2}, {40, 2001, kCol1}}));
  const SaveResult s = SaveArchive(Path("work"), Path("b.qav"));
  ASSERT_TRUE(s.written);
  EXPECT_EQ(s.saved, 3);
  EXPECT_EQ(s.notSaved, 0);
  EXPECT_EQ(ReadFile(Path("b.qav")), original);
}

TEST_F(ArchiveFileTest, TotogolImportEdges) {
  GameScope game(kQuintarch);
  // No records: an empty work file.
  WriteFile(Path("empty.qav"), TotogolArchive({}));
  ImportResult r = ImportArchive(Path("empty.qav"), Path("w1"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(QFileInfo(Path("w1")).size(), 0);

  // A trailing partial record is left out, and said so.
  QByteArray partial = TotogolArchive({{1, 1998, kCol1}});
  partial.append(QByteArray(9, '\x01'));
  WriteFile(Path("partial.qav"), partial);
  r = ImportArchive(Path("partial.qav"), Path("w2"));
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.partialDropped);
  EXPECT_EQ(ReadFile(Path("w2")), TotogolWork({{1, 1998, kCol1}}));

  // A mask of nine numbers keeps its contest and year, with no numbers.
  WriteFile(Path("nine.qav"), TotogolArchive({{3, 1999, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {4, 1999, kCol2}}));
  r = ImportArchive(Path("nine.qav"), Path("w3"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.overfull, 1);
  EXPECT_EQ(ReadFile(Path("w3")), TotogolWork({{3, 1999, {}}, {4, 1999, kCol2}}));
}

// Damaged and foreign archives are refused whole: no work file, and the
// archive on disk as it was.
TEST_F(ArchiveFileTest, HostileArchivesAreRefused) {
  struct Case {
    const GameTraits* game;
    const char* what;
    QByteArray bytes;
    const char* reason;
  };
  QByteArray shortHeader = TotogolArchive({}).left(60);
  QByteArray truncated = TotogolArchive({{1, 1998, kCol1}, {2, 1998, kCol2}});
  truncated.chop(5);
  QByteArray highBits = TotogolArchive({{1, 1998, kCol1}});
  PutLE32(highBits, 128, Mask(kCol1) | 0x80000000u);
  QByteArray badSign = TotocalcioArchive({{1, 1998, {}, "1X21X21X21X21"}});
  badSign[7 + 4] = 'Q';
  const Case cases[] = {
      {&kQuintarch, "short header", shortHeader, "intestazione"},
      {&kQuintarch, "counts differ", TotogolArchive({{1, 1998, kCol1}}, 1, 2), "non coincidono"},
      {&kQuintarch, "counts past the end", TotogolArchive({{1, 1998, kCol1}}, 5, 5), "ne contiene 1"},
      {&kQuintarch, "truncated record", truncated, "ne contiene 1"},
      {&kQuintarch, "number bits past 30", highBits, "1-30"},
      {&kQuintarch, "contest 120", TotogolArchive({{120, 1998, kCol1}}), "concorso"},
      {&kQuintarch, "negative contest", TotogolArchive({{-1, 1998, kCol1}}), "concorso"},
      {&kQuintarch, "year 1850", TotogolArchive({{1, 1850, kCol1}}), "anno"},
      {&kTernarch, "year 2150", TotocalcioArchive({{1, 2150, {}, "1X21X21X21X21"}}), "anno"},
      {&kTernarch, "foreign sign", badSign, "segni"},
      {&kTernarch, "foreign series", TotocalcioArchive({{1, 1998, {}, "1X21X21X21X21", 'Z'}}), "serie"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameScope game(*c.game);
    const QString path = Path("hostile");
    const QString work = Path("hostile.work");
    WriteFile(path, c.bytes);
    const ImportResult r = ImportArchive(path, work);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.opened);
    EXPECT_TRUE(r.refusal.contains(QString::fromUtf8(c.reason))) << r.refusal.toStdString();
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_EQ(ReadFile(path), c.bytes);
  }
  GameScope game(kQuintarch);
  WriteFile(Path("text.qav"), "not an archive at all");
  EXPECT_FALSE(CheckArchiveMagic(Path("text.qav")));
  bool opened = true;
  EXPECT_FALSE(CheckArchiveMagic(Path("missing.qav"), &opened));
  EXPECT_FALSE(opened);
}

TEST_F(ArchiveFileTest, TotogolSaveKeepsOnlyCompleteColumns) {
  GameScope game(kQuintarch);
  WriteFile(Path("work"), TotogolWork({{1, 1998, kCol1}, {2, 1998, {}}, {3, 1998, {1, 2, 3, 4, 5, 6, 7, 7}},
                                        {4, 1998, kCol2}, {0, 0, {}}}));
  const SaveResult s = SaveArchive(Path("work"), Path("out.qav"));
  ASSERT_TRUE(s.written);
  EXPECT_EQ(s.saved, 2);
  EXPECT_EQ(s.notSaved, 3);  // empty records count too
  EXPECT_EQ(ReadFile(Path("out.qav")), TotogolArchive({{1, 1998, kCol1}, {4, 1998, kCol2}}));
  EXPECT_EQ(UnsavedColumnsText(2),
            QStringLiteral("Non tutte le colonne sono state salvate !\n 2 colonne sono incomplete o contengono "
                           "simboli duplicati."));
  EXPECT_EQ(UnsavedColumnsText(1),
            QStringLiteral("Non tutte le colonne sono state salvate !\n 1 colonna è incompleta o contiene simboli "
                           "duplicati."));
}

TEST_F(ArchiveFileTest, TotocalcioSaveKeepsRecordsWhole) {
  GameScope game(kTernarch);
  QByteArray work = TotocalcioWork({{1, 1998, {}, "1X21X21X21X2N"},  // "N" counts as a sign
                                    {2, 1998, {}, "............."},  // empty: dropped, not counted
                                    {3, 1998, {}, "1X21X21X21X2."},  // 12 signs
                                    {4, 1998, {}, "2222222222222", 'S'}});
  work[0] = 7;         // bytes 0, 6 and 20 are carried over as read
  work[63 + 6] = 9;
  work[63 + 20] = 5;
  WriteFile(Path("work"), work);
  const SaveResult s = SaveArchive(Path("work"), Path("out.tav"));
  ASSERT_TRUE(s.written);
  EXPECT_EQ(s.saved, 2);
  EXPECT_EQ(s.notSaved, 1);
  EXPECT_EQ(ReadFile(Path("out.tav")), work.left(21) + work.mid(63, 21));
  EXPECT_EQ(UnsavedColumnsText(1), QStringLiteral("Non tutte le colonne sono state salvate !\n 1 colonna è incompleta."));
  EXPECT_EQ(UnsavedColumnsText(3), QStringLiteral("Non tutte le colonne sono state salvate !\n 3 colonne sono incomplete."));
}

TEST_F(ArchiveFileTest, ColumnFiles) {
  {
    GameScope game(kQuintarch);
    WriteFile(Path("work"), TotogolWork({{1, 1998, kCol1}, {2, 1998, kCol2}, {3, 1998, kCol1}, {4, 1998, {}}}));
    const SaveResult s = SaveColumnFile(Path("work"), Path("out.qcf"));
    ASSERT_TRUE(s.written);
    EXPECT_EQ(s.notSaved, 1);
    const QByteArray b = ReadFile(Path("out.qcf"));
    ASSERT_EQ(b.size(), 143);
    EXPECT_EQ(GetLE32(b, 0), 0xF010F9AAu);
    EXPECT_EQ(GetLE32(b, 4), 1u);
    EXPECT_EQ(GetLE32(b, 8), 3u);
    EXPECT_EQ(GetLE32(b, 12), 3u);
    EXPECT_EQ(GetLE32(b, 16), 8u);
    EXPECT_EQ(b.mid(20, 108), QByteArray(108, '\0'));
    EXPECT_EQ(GetLE32(b, 128), Mask(kCol1));
    EXPECT_EQ(b[132], '\0');
    EXPECT_EQ(GetLE32(b, 133), Mask(kCol2));
  }
  GameScope game(kTernarch);
  WriteFile(Path("work"), TotocalcioWork({{1, 1998, {}, "............."}}));
  SaveResult s = SaveColumnFile(Path("work"), Path("empty.tcf"));
  ASSERT_TRUE(s.written);
  EXPECT_EQ(s.notSaved, 0);
  QByteArray b = ReadFile(Path("empty.tcf"));
  ASSERT_EQ(b.size(), 128);
  EXPECT_EQ(GetLE32(b, 0), 0x8010F9AAu);
  EXPECT_EQ(GetLE32(b, 8), 0u);
  EXPECT_EQ(GetLE32(b, 12), 13u);
  EXPECT_EQ(GetLE32(b, 16), 0u);

  WriteFile(Path("work"), TotocalcioWork({{1, 1998, {}, "1X21X21X21X2N"}, {2, 1998, {}, "1111111111111"}}));
  s = SaveColumnFile(Path("work"), Path("n.tcf"));
  EXPECT_EQ(s.saved, 1);
  EXPECT_EQ(s.notSaved, 1);
  EXPECT_EQ(ReadFile(Path("n.tcf")).size(), 128 + 6);
}

// A save that cannot be written leaves the old file byte for byte, and no
// temporary file behind.
TEST_F(ArchiveFileTest, FailedSaveKeepsTheOldFile) {
  GameScope game(kQuintarch);
  std::vector<Draw> many;
  for (int16_t i = 1; i <= 40; ++i) many.push_back({i, 1999, kCol1});
  WriteFile(Path("work"), TotogolWork(many));
  const QByteArray old = TotogolArchive({{1, 1998, kCol2}});
  WriteFile(Path("keep.qav"), old);

  // The new archive (688 bytes) does not fit under the file size limit.
  SaveResult s;
  {
    FileSizeLimit limit(300);
    s = SaveArchive(Path("work"), Path("keep.qav"));
  }

  EXPECT_FALSE(s.written);
  EXPECT_FALSE(s.error.isEmpty());
  EXPECT_EQ(ReadFile(Path("keep.qav")), old);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // work and keep.qav

  // A missing work file is told apart from a failed write.
  EXPECT_FALSE(SaveArchive(Path("nowork"), Path("keep.qav")).opened);
  EXPECT_EQ(ReadFile(Path("keep.qav")), old);
}

}  // namespace
}  // namespace archive::test
