// Opening, reading, deleting and compacting results-check files of both
// games.
#include "checker/bindings.h"
#include "checker/spoglio.h"
#include "docstore.h"
#include "fixture.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace checker;
using ctest::Col;
using ctest::ContestDef;
using ctest::SystemDef;

const char kC1[] = "Concorso 1 del 04-01-2004";
const char kC2[] = "Concorso 2 del 11-01-2004";

class SpoglioTest : public ctest::TempDir, public ::testing::WithParamInterface<const Game*> {
 protected:
  const Game& game() const { return *GetParam(); }
  bool totogol() const { return game().id == GameId::Totogol; }

  Col col(int seed, bool annulled = false) const {
    Col c;
    if (totogol())
      for (int i = 0; i < 8; ++i) c.values.push_back(uint8_t(1 + (seed + 3 * i) % 30));
    else
      for (int m = 0; m < 13; ++m) c.values.push_back(uint8_t(1u << ((seed + m) % 3)));
    if (totogol()) std::sort(c.values.begin(), c.values.end());
    c.values.erase(std::unique(c.values.begin(), c.values.end()), c.values.end());
    c.annulled = annulled;
    return c;
  }
  std::vector<Col> cols(int n) const {
    std::vector<Col> v;
    for (int i = 0; i < n; ++i) v.push_back(col(i));
    return v;
  }
  std::vector<ContestDef> sample() const {
    return {ContestDef{kC1, true, {SystemDef{"Alfa", cols(10), 0}, SystemDef{"Beta, due", cols(3), 2}}},
            ContestDef{kC2, true, {SystemDef{"Gamma", cols(5), 4}}}};
  }
  QString qsample() {
    const std::string p = file(std::string("spoglio") + game().extension);
    EXPECT_TRUE(ctest::WriteSpoglio(game(), p, sample()));
    return QString::fromStdString(p);
  }
};

TEST_P(SpoglioTest, OpensAndListsContestsAndSystems) {
  std::vector<ContestDef> contests = sample();
  contests[1].teams = false;
  contests[1].systems.push_back(SystemDef{"SQUADRE", cols(1)});  // not a system, whatever its case
  const std::string p = file("a.spo");
  ASSERT_TRUE(ctest::WriteSpoglio(game(), p, contests));
  {  // a sub-folder of a contest counts as a system
    const uint32_t f = OpenXFile(p.c_str(), 0, 0);
    ASSERT_EQ(CreateFolder(f, (std::string(kC1) + "\\Cartella").c_str(), nullptr), 1);
    CloseXFile(f);
  }
  SpoglioFile s(game());
  int count = 0;
  ASSERT_EQ(s.open(QString::fromStdString(p), &count), OpenOutcome::Opened);
  // 2 contests + (Squadre, Alfa, Beta, Cartella) + (Gamma, SQUADRE)
  EXPECT_EQ(count, 2 + 4 + 2);
  ASSERT_EQ(s.contests().size(), 2u);
  EXPECT_EQ(s.contests()[0].name, QLatin1String(kC1));
  QStringList first = s.contests()[0].systems;
  first.sort();
  EXPECT_EQ(first, (QStringList{"Alfa", "Beta, due", "Cartella"}));
  EXPECT_EQ(s.contests()[1].systems, QStringList{"Gamma"});
}

TEST_P(SpoglioTest, EveryFailedOpenSaysWhyAndChangesNothing) {
  const QString good = qsample();
  const std::string other = file("other.spo");
  const Game& foreign = totogol() ? TotocalcioGame() : TotogolGame();
  ASSERT_TRUE(ctest::WriteSpoglio(foreign, other, {ContestDef{kC1, true, {SystemDef{"Alfa", {}}}}}));
  const std::string text = file("text.spo");
  { QFile f(QString::fromStdString(text)); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("not a document"); }
  const std::string damaged = file("damaged.spo");
  {
    std::vector<uint8_t> b = ctest::FileBytes(good.toStdString());
    b.resize(700);
    QFile f(QString::fromStdString(damaged));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(b.data()), qint64(b.size()));
  }
  const std::string none = file("none.spo");
  ASSERT_TRUE(ctest::WriteSpoglio(game(), none, {}));
  const std::string emptyContest = file("emptycontest.spo");
  ASSERT_TRUE(ctest::WriteSpoglio(game(), emptyContest,
                                  {ContestDef{kC1, true, {SystemDef{"Alfa", cols(2)}}}, ContestDef{kC2, false, {}}}));
  const std::string noMagic = file("nomagic.spo");
  ASSERT_TRUE(ctest::WriteSpoglio(game(), noMagic, sample(), 0x12345678u));

  struct Case {
    std::string path;
    OpenOutcome outcome;
    QString message;
  };
  const QString missing = qfile("missing.spo");
  const std::vector<Case> cases = {
      {missing.toStdString(), OpenOutcome::Missing, QStringLiteral("Impossibile aprire ") + missing},
      {text, OpenOutcome::Invalid, QString::fromStdString(text) + QStringLiteral(" è un file non valido o in uso da altre applicazioni.")},
      {damaged, OpenOutcome::Invalid, {}},
      {other, OpenOutcome::Invalid, {}},
      {noMagic, OpenOutcome::Invalid, {}},
      {none, OpenOutcome::Empty, QString::fromStdString(none) + QStringLiteral(" non contiene sviluppi")},
      {emptyContest, OpenOutcome::Empty, {}},
  };
  SpoglioFile s(game());
  for (const Case& c : cases) {
    const std::vector<uint8_t> before = ctest::FileBytes(c.path);
    // A file open before is closed by the failed open.
    ASSERT_EQ(s.open(good), OpenOutcome::Opened);
    int count = -1;
    EXPECT_EQ(s.open(QString::fromStdString(c.path), &count), c.outcome) << c.path;
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(s.isOpen());
    EXPECT_TRUE(s.contests().empty());
    if (!c.message.isEmpty()) {
      EXPECT_EQ(OpenMessage(c.outcome, QString::fromStdString(c.path)), c.message);
    }
    EXPECT_EQ(ctest::FileBytes(c.path), before) << c.path;
  }
  EXPECT_FALSE(QFile::exists(missing));
  EXPECT_TRUE(leftovers().isEmpty());
}

// A file held open elsewhere, in this program or in another one, is
// refused as "in uso"; the holder keeps it and nothing is lost.
TEST_P(SpoglioTest, AFileHeldOpenElsewhereIsRefusedBothWays) {
  const QString p = qsample();
  const std::vector<uint8_t> before = ctest::FileBytes(p.toStdString());
  {
    const uint32_t held = OpenXFile(p.toStdString().c_str(), 0, 0);
    ASSERT_NE(held, 0u);
    SpoglioFile s(game());
    EXPECT_EQ(s.open(p), OpenOutcome::Invalid);
    CloseXFile(held);
  }
  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The other program: holds the file until told to try it again.
    const uint32_t h = OpenXFile(p.toStdString().c_str(), 0, 0);
    char c = h ? 'y' : 'n';
    (void)!write(fromChild[1], &c, 1);
    (void)!read(toChild[0], &c, 1);
    if (h) CloseXFile(h);
    c = 'c';
    (void)!write(fromChild[1], &c, 1);
    (void)!read(toChild[0], &c, 1);
    const uint32_t again = OpenXFile(p.toStdString().c_str(), 0, 0);  // the checker holds it now
    c = again ? 'y' : 'n';
    (void)!write(fromChild[1], &c, 1);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(fromChild[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  SpoglioFile s(game());
  EXPECT_EQ(s.open(p), OpenOutcome::Invalid);
  (void)!write(toChild[1], &c, 1);  // the other program lets go...
  ASSERT_EQ(read(fromChild[0], &c, 1), 1);
  EXPECT_EQ(c, 'c');
  ASSERT_EQ(s.open(p), OpenOutcome::Opened);  // ...and the checker opens it
  (void)!write(toChild[1], &c, 1);
  ASSERT_EQ(read(fromChild[0], &c, 1), 1);
  EXPECT_EQ(c, 'n');
  int status = 0;
  waitpid(pid, &status, 0);
  s.close();
  EXPECT_EQ(ctest::FileBytes(p.toStdString()), before);
}

TEST_P(SpoglioTest, HeadersAndColumns) {
  std::vector<ContestDef> contests = sample();
  std::vector<Col> c = cols(6);
  c[5].annulled = true;
  contests[0].systems.push_back(SystemDef{"Delta", c, 4, 103, "11-01-2004"});
  const std::string p = file("h.spo");
  ASSERT_TRUE(ctest::WriteSpoglio(game(), p, contests));
  SpoglioFile s(game());
  ASSERT_EQ(s.open(QString::fromStdString(p)), OpenOutcome::Opened);

  SistemaHeader h;
  ASSERT_TRUE(s.readHeader(QStringLiteral("%1\\Alfa").arg(kC1), h));
  EXPECT_EQ(h.columns, 10);   // Totocalcio's total (30) is never taken
  EXPECT_EQ(h.perSlip, 4);    // stored as 0
  EXPECT_EQ(h.slips, 3);
  EXPECT_EQ(h.contest, 7);
  EXPECT_EQ(h.date, QStringLiteral("04-01-2004"));
  ASSERT_TRUE(s.readHeader(QStringLiteral("%1\\Beta, due").arg(kC1), h));
  EXPECT_EQ(h.perSlip, 2);
  EXPECT_EQ(h.slips, 2);
  SistemaHeader kept = h;
  EXPECT_FALSE(s.readHeader(QStringLiteral("%1\\Nessuno").arg(kC1), h));
  EXPECT_EQ(h.slips, kept.slips);

  const QString delta = QStringLiteral("%1\\Delta").arg(kC1);
  for (int i = 0; i < 6; ++i) {
    Column col;
    ASSERT_TRUE(s.readColumn(delta, i, col));
    EXPECT_EQ(col.annulled, i == 5);
    const std::vector<uint8_t>& v = c[size_t(i)].values;
    if (totogol()) {
      EXPECT_EQ(std::vector<uint8_t>(col.decoded, col.decoded + v.size()), v);
      EXPECT_EQ(col.decoded[v.size()], 0);
    } else {
      EXPECT_EQ(std::vector<uint8_t>(col.decoded, col.decoded + 13), v);
    }
  }
  // At and past the end: an empty column, not annulled.
  for (int i : {6, 7, 1000}) {
    Column col;
    ASSERT_TRUE(s.readColumn(delta, i, col));
    EXPECT_FALSE(col.annulled);
    EXPECT_EQ(col.decoded[0], 0);
  }
  std::vector<uint8_t> teams;
  ASSERT_TRUE(s.readTeams(QLatin1String(kC1), teams));
  EXPECT_EQ(teams, ctest::Teams(game()));
}

TEST_P(SpoglioTest, DeletingAndClosingCompactsInPlace) {
  // Big enough that the destroyed system's sectors are worth reclaiming.
  std::vector<ContestDef> contests = sample();
  contests[0].systems.push_back(SystemDef{"Grande", cols(20000)});
  const std::string p = file("c.spo");
  ASSERT_TRUE(ctest::WriteSpoglio(game(), p, contests));
  const QString q = QString::fromStdString(p);
  const std::vector<uint8_t> original = ctest::FileBytes(p);

  {  // annul bits only (none here) and no deletion: nothing is rewritten
    struct stat before {}, after {};
    ::stat(p.c_str(), &before);
    SpoglioFile s(game());
    ASSERT_EQ(s.open(q), OpenOutcome::Opened);
    s.close();
    ::stat(p.c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(ctest::FileBytes(p), original);
  }

  SpoglioFile s(game());
  ASSERT_EQ(s.open(q), OpenOutcome::Opened);
  EXPECT_TRUE(s.deleteElement(QStringLiteral("%1\\Grande").arg(kC1)));
  EXPECT_TRUE(s.deleteElement(QLatin1String(kC2)));
  EXPECT_FALSE(s.deleteElement(QStringLiteral("Nessuno")));
  EXPECT_TRUE(s.modified());
  s.close();
  EXPECT_FALSE(s.isOpen());
  EXPECT_LT(ctest::FileBytes(p).size(), original.size() / 2);
  EXPECT_TRUE(leftovers().isEmpty());

  int count = 0;
  ASSERT_EQ(s.open(q, &count), OpenOutcome::Opened);
  EXPECT_EQ(count, 1 + 3);
  ASSERT_EQ(s.contests().size(), 1u);
  QStringList systems = s.contests()[0].systems;
  systems.sort();
  EXPECT_EQ(systems, (QStringList{"Alfa", "Beta, due"}));
  Column col;
  ASSERT_TRUE(s.readColumn(QStringLiteral("%1\\Alfa").arg(kC1), 9, col));
  Column expected;
  s.close();
  ASSERT_EQ(ctest::WriteSpoglio(game(), file("ref.spo"), sample()), true);
  ASSERT_EQ(s.open(qfile("ref.spo")), OpenOutcome::Opened);
  ASSERT_TRUE(s.readColumn(QStringLiteral("%1\\Alfa").arg(kC1), 9, expected));
  EXPECT_EQ(std::vector<uint8_t>(col.record, col.record + game().recordSize),
            std::vector<uint8_t>(expected.record, expected.record + game().recordSize));
}

// Whatever goes wrong between the copy and the rename, the file is the
// old one, it is open again, and no temporary file is left behind.
TEST_P(SpoglioTest, AFailedCompactionLeavesTheFileAsItWas) {
  const QString q = qsample();
  const std::vector<uint8_t> original = ctest::FileBytes(q.toStdString());
  SpoglioFile s(game());
  ASSERT_EQ(s.open(q), OpenOutcome::Opened);
  ASSERT_TRUE(s.deleteElement(QLatin1String(kC2)));
  QString seen;
  SpoglioFile::setCompactionHook([&](const QString& temp) {
    seen = temp;
    EXPECT_EQ(QFileInfo(temp).absolutePath(), QFileInfo(q).absolutePath());
    EXPECT_TRUE(QFileInfo(temp).fileName().startsWith(QLatin1String("TTL")));
    QFile::remove(temp);  // the rename now fails
  });
  EXPECT_FALSE(s.compact());
  SpoglioFile::setCompactionHook(nullptr);
  EXPECT_FALSE(seen.isEmpty());
  EXPECT_TRUE(s.isOpen());
  EXPECT_TRUE(leftovers().isEmpty());
  // The destroyed contest is gone from the open file, which is still whole.
  SistemaHeader h;
  EXPECT_TRUE(s.readHeader(QStringLiteral("%1\\Alfa").arg(kC1), h));
  s.close();  // compacts for real now
  EXPECT_TRUE(leftovers().isEmpty());
  int count = 0;
  ASSERT_EQ(s.open(q, &count), OpenOutcome::Opened);
  EXPECT_EQ(count, 1 + 3);
  EXPECT_NE(ctest::FileBytes(q.toStdString()), original);
}

// A program that opens the file in the moment between the checker letting
// go and the rename keeps its file: the compaction gives way.
TEST_P(SpoglioTest, ACompactionNeverReplacesAFileAnotherProgramHolds) {
  const QString q = qsample();
  SpoglioFile s(game());
  ASSERT_EQ(s.open(q), OpenOutcome::Opened);
  ASSERT_TRUE(s.deleteElement(QLatin1String(kC2)));
  uint32_t held = 0;
  std::vector<uint8_t> before;
  SpoglioFile::setCompactionHook([&](const QString&) {
    before = ctest::FileBytes(q.toStdString());
    held = OpenXFile(q.toStdString().c_str(), 0, 0);
  });
  EXPECT_FALSE(s.compact());
  SpoglioFile::setCompactionHook(nullptr);
  ASSERT_NE(held, 0u);
  EXPECT_EQ(ctest::FileBytes(q.toStdString()), before);
  EXPECT_TRUE(leftovers().isEmpty());
  CloseXFile(held);
  // Once the other program lets go, the same compaction goes through.
  ASSERT_EQ(s.open(q), OpenOutcome::Opened);
  EXPECT_TRUE(s.compact());
  EXPECT_LT(ctest::FileBytes(q.toStdString()).size(), before.size());
}

// A compaction killed before its rename leaves its copy and the copy's
// journal beside the file; the next open in that folder removes them, and
// nothing else: not a copy that a compaction running now holds, not a link,
// not a name of another shape.
TEST_P(SpoglioTest, CopiesLeftByAKilledCompactionAreRemovedWhenTheFolderIsNextUsed) {
  const QString q = qsample();
  const auto copy = [&](const char* name) {
    EXPECT_TRUE(QFile::copy(q, qfile(name)));
    return qfile(name);
  };
  const auto touch = [&](const char* name) {
    QFile f(qfile(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("journal");
  };
  copy("TTLa1B2c3");
  touch(".TTLa1B2c3-journal");
  copy("TTLzz9999");
  touch(".TTLgone00-journal");  // its copy is already gone
  const QString held = copy("TTLheld00");
  copy("TTLshort");
  copy("TTLa1B2c3x");
  copy("ttla1b2c3");
  ASSERT_EQ(::symlink(q.toLocal8Bit().constData(), file("TTLlink00").c_str()), 0);
  const uint32_t holder = OpenXFile(held.toStdString().c_str(), 0, 0);
  ASSERT_NE(holder, 0u);

  SpoglioFile s(game());
  ASSERT_EQ(s.open(q), OpenOutcome::Opened);
  QStringList left = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  left.sort();
  QStringList expected = {QFileInfo(q).fileName(), "TTLa1B2c3x", "TTLheld00", "TTLlink00", "TTLshort", "ttla1b2c3"};
  expected.sort();
  EXPECT_EQ(left, expected);
  CloseXFile(holder);
}

// A folder where no file can be made: Docstore keeps the journal of a
// change beside the document, so the deletion is refused and the file stays
// byte for byte as it was; the close still closes it and leaves nothing
// behind. Run as another user when the tests run as root, whom no folder
// refuses.
TEST_P(SpoglioTest, AnUnwritableFolderLeavesTheFileAsItStands) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("ro")));
  const std::string p = file(std::string("ro/spoglio") + game().extension);
  ASSERT_TRUE(ctest::WriteSpoglio(game(), p, sample()));
  const std::string folder = file("ro");
  ASSERT_EQ(::chmod(p.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(dir_.path().toLocal8Bit().constData(), 0755), 0);
  const QString q = QString::fromStdString(p);
  const std::vector<uint8_t> original = ctest::FileBytes(p);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    SpoglioFile s(game());
    int opened = 0;
    if (s.open(q, &opened) != OpenOutcome::Opened) ::_exit(11);
    if (s.deleteElement(QLatin1String(kC2))) ::_exit(12);
    s.close();
    if (s.isOpen()) ::_exit(13);
    if (ctest::FileBytes(p) != original) ::_exit(14);
    const QStringList left = QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden);
    if (left != QStringList{QStringLiteral("spoglio") + QLatin1String(game().extension)}) ::_exit(15);
    int count = 0;
    if (s.open(q, &count) != OpenOutcome::Opened || count != opened) ::_exit(16);
    s.close();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(folder.c_str(), 0755);
  ::chmod(dir_.path().toLocal8Bit().constData(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Games, SpoglioTest, ::testing::Values(&TotogolGame(), &TotocalcioGame()),
                         [](const auto& info) { return std::string(info.param->product); });

}  // namespace
