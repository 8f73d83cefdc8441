#include "archive/archive_file.h"
#include "archive/messages.h"
#include "archive/records.h"
#include "archive/safe_file.h"
#include "archive/work_file.h"
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>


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

  // A mask of nine numbers keeps its contest and year and seven numbers,
  // marked so that it stays incomplete.
  WriteFile(Path("nine.qav"), TotogolArchive({{3, 1999, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {4, 1999, kCol2}}));
  r = ImportArchive(Path("nine.qav"), Path("w3"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.overfull, 1);
  EXPECT_EQ(ReadFile(Path("w3")), TotogolWork({{3, 1999, {1, 2, 3, 4, 5, 6, 7, kOverfullMark}}, {4, 1999, kCol2}}));
  const QByteArray w3 = ReadFile(Path("w3"));
  const auto* first = reinterpret_cast<const uint8_t*>(w3.constData());
  EXPECT_FALSE(IsComplete(first));
  EXPECT_FALSE(IsEmpty(first));
}

// Whatever an archive's records hold, the file opens with all its whole
// records: those holding values no control stands for are incomplete, and
// neither a save nor a column file takes them.
TEST_F(ArchiveFileTest, DamagedArchivesImportWithTheirRecordsIncomplete) {
  struct Case {
    const GameTraits* game;
    const char* what;
    QByteArray bytes;
    QByteArray work;  // expected work file
    int bad;          // index of the record that must read as incomplete, or -1
  };
  const std::vector<int> seven = {1, 4, 9, 12, 17, 22, 25};
  QByteArray truncated = TotogolArchive({{1, 1998, kCol1}, {2, 1998, kCol2}});
  truncated.chop(5);
  QByteArray bit31 = TotogolArchive({{1, 1998, kCol1}, {2, 1998, seven}});
  PutLE32(bit31, 128 + 14, Mask(seven) | 0x80000000u);
  QByteArray bit30 = TotogolArchive({{1, 1998, kCol1}, {2, 1998, seven}});
  PutLE32(bit30, 128 + 14, Mask(seven) | 0x40000000u);
  const QByteArray good = TotocalcioArchive({{1, 1998, {}, "1X21X21X21X21"}});
  QByteArray badSign = TotocalcioArchive({{1, 1998, {}, "1X21X21X21X21"}, {2, 1998, {}, "1X21X21X21X21"}});
  badSign[21 + 7 + 4] = 'Q';
  QByteArray lowerX = badSign;
  lowerX[21 + 7 + 4] = 'x';
  QByteArray tail = good + TotocalcioArchive({{2, 2150, {}, "1X21X21X21X21"}});
  tail[21] = 7;        // bytes 0 and 20 of a record are carried as read
  tail[21 + 20] = 9;
  const QByteArray tailWork = tail;
  tail.append("\x01\x02\x03", 3);
  const Case cases[] = {
      {&kQuintarch, "short header", TotogolArchive({}).left(60), QByteArray(), -1},
      {&kQuintarch, "counts differ", TotogolArchive({{1, 1998, kCol1}}, 1, 2), TotogolWork({{1, 1998, kCol1}}), -1},
      {&kQuintarch, "counts past the end", TotogolArchive({{1, 1998, kCol1}}, 5, 5), TotogolWork({{1, 1998, kCol1}}),
       -1},
      {&kQuintarch, "counts short of the records", TotogolArchive({{1, 1998, kCol1}, {2, 1998, kCol2}}, 0, 0),
       TotogolWork({{1, 1998, kCol1}, {2, 1998, kCol2}}), -1},
      {&kQuintarch, "cut inside a record", truncated, TotogolWork({{1, 1998, kCol1}}), -1},
      {&kQuintarch, "number bit 31", bit31, TotogolWork({{1, 1998, kCol1}, {2, 1998, {1, 4, 9, 12, 17, 22, 25, 32}}}), 1},
      {&kQuintarch, "number bit 30", bit30, TotogolWork({{1, 1998, kCol1}, {2, 1998, {1, 4, 9, 12, 17, 22, 25, 31}}}), 1},
      {&kQuintarch, "contest 120", TotogolArchive({{120, 1998, kCol1}}), TotogolWork({{120, 1998, kCol1}}), 0},
      {&kQuintarch, "negative contest", TotogolArchive({{-1, 1998, kCol1}}), TotogolWork({{-1, 1998, kCol1}}), 0},
      {&kQuintarch, "year 1850", TotogolArchive({{1, 1850, kCol1}}), TotogolWork({{1, 1850, kCol1}}), 0},
      {&kTernarch, "year 2150, a partial record after it", tail, tailWork, 1},
      {&kTernarch, "foreign sign", badSign, badSign, 1},
      {&kTernarch, "lower-case x", lowerX, lowerX, 1},
      {&kTernarch, "foreign series", TotocalcioArchive({{1, 1998, {}, "1X21X21X21X21", 'Z'}}),
       TotocalcioArchive({{1, 1998, {}, "1X21X21X21X21", 'Z'}}), 0},
      {&kTernarch, "contest 100", TotocalcioArchive({{100, 1998, {}, "1X21X21X21X21"}}),
       TotocalcioArchive({{100, 1998, {}, "1X21X21X21X21"}}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameScope game(*c.game);
    const QString path = Path("damaged");
    const QString work = Path("damaged.work");
    WriteFile(path, c.bytes);
    const ImportResult r = ImportArchive(path, work);
    ASSERT_TRUE(r.ok) << r.refusal.toStdString();
    EXPECT_TRUE(r.refusal.isEmpty());
    EXPECT_EQ(ReadFile(work), c.work);
    EXPECT_EQ(ReadFile(path), c.bytes);
    const int size = int(c.game->workRecordSize);
    const int records = int(c.work.size()) / size;
    EXPECT_EQ(r.records, records);
    EXPECT_EQ(r.foreign, c.bad >= 0 ? 1 : 0);
    for (int i = 0; i < records; ++i) {
      const auto* rec = reinterpret_cast<const uint8_t*>(c.work.constData() + i * size);
      EXPECT_EQ(IsComplete(rec), i != c.bad) << "record " << i;
      EXPECT_FALSE(IsEmpty(rec)) << "record " << i;
    }
    // Saved and exported, the incomplete record is left out and counted.
    int saved = 0, notSaved = 0;
    BuildArchive(c.work, &saved, &notSaved);
    EXPECT_EQ(saved, records - (c.bad >= 0 ? 1 : 0));
    EXPECT_EQ(notSaved, c.bad >= 0 ? 1 : 0);
    BuildColumnFile(c.work, &saved, &notSaved);
    EXPECT_EQ(notSaved, c.bad >= 0 ? 1 : 0);
  }

  // Only a file too big for any archive is refused, unread.
  GameScope game(kQuintarch);
  {
    QFile huge(Path("huge.qav"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.write(TotogolArchive({})) == 128 && huge.resize(qint64(65) * 1024 * 1024));
  }
  const ImportResult r = ImportArchive(Path("huge.qav"), Path("huge.work"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.refusal, QStringLiteral("Il file è troppo grande per essere un archivio storico."));
  EXPECT_FALSE(QFileInfo::exists(Path("huge.work")));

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

  // The header of a file of three columns, among an empty and an
  // incomplete record: both counts say three.
  WriteFile(Path("work"), TotocalcioWork({{1, 1998, {}, "1X21X21X21X21"},
                                          {2, 1998, {}, "............."},
                                          {3, 1998, {}, "2222222222222"},
                                          {4, 1998, {}, "1X2.........."},
                                          {5, 1998, {}, "XXXXXXXXXXXXX"}}));
  s = SaveColumnFile(Path("work"), Path("three.tcf"));
  ASSERT_TRUE(s.written);
  EXPECT_EQ(s.saved, 3);
  EXPECT_EQ(s.notSaved, 1);
  b = ReadFile(Path("three.tcf"));
  ASSERT_EQ(b.size(), 128 + 3 * 6);
  EXPECT_EQ(GetLE32(b, 0), 0x8010F9AAu);   // magic
  EXPECT_EQ(GetLE32(b, 4), 1u);            // version
  EXPECT_EQ(GetLE32(b, 8), 3u);            // total count
  EXPECT_EQ(GetLE32(b, 12), 13u);          // matches
  EXPECT_EQ(GetLE32(b, 16), 3u);           // record count
  EXPECT_EQ(b.mid(20, 108), QByteArray(108, '\0'));  // description, user field, rest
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

// The copies of saves killed before their rename go when the folder is
// next saved into or opened from; a copy a live writer holds, a link, and
// the copies of other programs stay.
TEST_F(ArchiveFileTest, LeftoverCopiesOfKilledSavesAreRemoved) {
  GameScope game(kQuintarch);
  const QString sub = Path("folder");
  ASSERT_TRUE(QDir().mkpath(sub));
  auto at = [&](const char* name) { return sub + QLatin1Char('/') + QLatin1String(name); };
  for (const char* name : {".keep.qav.Ab12Cd", ".other.tcf.x9Y8z7", ".OLD.QCF.qwerty", ".keep.qav.held00",
                           ".notes.txt.abcdef", ".keep.qav.toolong1", "keep.qav"})
    WriteFile(at(name), "copy");
  WriteFile(Path("elsewhere"), "not ours to remove");
  ASSERT_TRUE(QFile::link(Path("elsewhere"), at(".link.qav.Zz11Zz")));
  // A writer still at work holds its copy.
  const int held = ::open(QFile::encodeName(at(".keep.qav.held00")).constData(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  WriteFile(Path("work"), TotogolWork({{1, 1998, kCol1}}));
  ASSERT_TRUE(SaveArchive(Path("work"), at("keep.qav")).written);
  ::close(held);

  QStringList left = QDir(sub).entryList(QDir::Files | QDir::Hidden | QDir::System);
  left.sort();
  EXPECT_EQ(left, (QStringList{QStringLiteral(".keep.qav.held00"), QStringLiteral(".keep.qav.toolong1"),
                               QStringLiteral(".link.qav.Zz11Zz"), QStringLiteral(".notes.txt.abcdef"),
                               QStringLiteral("keep.qav")}));
  EXPECT_EQ(ReadFile(Path("elsewhere")), QByteArray("not ours to remove"));

  // Opening from the folder clears it too, now that the writer is gone.
  RemoveLeftoverCopies(sub);
  EXPECT_FALSE(QFileInfo::exists(at(".keep.qav.held00")));
}

// Writes into a work file that fail are told, never taken for done: the
// count of complete columns stays as it was.
TEST_F(ArchiveFileTest, FailedWorkFileWritesAreReported) {
  for (const GameTraits* g : {&kQuintarch, &kTernarch}) {
    GameScope game(*g);
    const QByteArray rec = g == &kQuintarch ? TotogolWork({{1, 1998, kCol1}}) : TotocalcioWork({{1, 1998, {}, "1X21X21X21X21"}});
    QString error;
    EXPECT_FALSE(WriteWorkRecords(QStringLiteral("/dev/full"), 0, {rec}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(WriteWorkRecords(Path("no/such/folder/work"), 0, {rec}, &error));

    WriteFile(Path("source"), rec);
    const QByteArray block = CopyRecords(Path("source"), 0, 0).value_or(QByteArray());
    ASSERT_EQ(block.size(), 4 + rec.size());
    int32_t valid = 5;
    error.clear();
    EXPECT_EQ(PasteRecords(QStringLiteral("/dev/full"), 0, block, valid, &error), PasteResult::WriteFailed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(valid, 5);

    // A work file at the file size limit: the paste past its end fails.
    WriteFile(Path("work"), rec + rec);
    {
      FileSizeLimit limit(uint64_t(rec.size()) * 2);
      EXPECT_EQ(PasteRecords(Path("work"), 2, block, valid, &error), PasteResult::WriteFailed);
    }
    EXPECT_EQ(valid, 5);
    EXPECT_EQ(PasteRecords(Path("work"), 2, block, valid, &error), PasteResult::Pasted);
    EXPECT_EQ(valid, 6);
  }
}

}  // namespace
}  // namespace archive::test
