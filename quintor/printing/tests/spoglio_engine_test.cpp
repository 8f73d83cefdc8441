// "Stampa su Spoglio" over the real engine: the system calculated, stored
// under its contest, then read back as the results checker reads it.
#include "checker/game.h"
#include "checker/spoglio.h"
#include "engine_system.h"
#include "test_contest.h"
#include "fake_columns.h"
#include "printing/slipdrivers.h"
#include "printing/spoglio.h"
#include "printing/tabulato.h"
#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/document.h"
#include "quintor/reports.h"
#include "quintor/sistema.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

using namespace quintor;

using qtest::EngineColumns;

// A file that can't be opened reads as an empty array, the same answer as for an empty file.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the store over a system the engine can calculate, with a contest and a results file of its
// own for each test.
class SpoglioEngine : public qtest::EngineSystemTest {
 protected:
  // The contest goes in before a store because its number and date make up the name the columns
  // are filed under. The three columns per slip set here come back later as perSlip in the stored
  // header.
  void SetUp() override {
    qtest::EngineSystemTest::SetUp();
    qtest::SetTestContest();
    AppSettings().pathSpoglio = file(QStringLiteral("prova.qtl"));
    printing::SlipConfig().col4group = 3;
  }
  // Texts of the recorded prompts, oldest first, so a whole list can be compared at once.
  QStringList texts() const {
    QStringList out;
    for (const auto& r : prompts_.messages()) out << r.message.text;
    return out;
  }
};

TEST_F(SpoglioEngine, StoredColumnsAreTheEngineColumnsUnderTheContest) {
  writeSystem();
  uint32_t flags = kCalcSaveResults;
  ASSERT_EQ(LaunchCalc(flags, 0, SharedTestColumn(), sis().pronPath), 1);
  // The store is called straight after the launch, before waitEngine, so it can meet an engine
  // that is still producing columns.
  ASSERT_TRUE(printing::WriteSystemToSpoglio(QStringLiteral("21-03-1999"))) << texts().join('|').toStdString();
  waitEngine();
  // Copied while the calculation is still open, so the comparisons can go on after FinishCalc.
  const std::vector<qtest::Column> engine = EngineColumns();
  FinishCalc();
  // Keeps the comparisons below from passing on a nearly empty result.
  ASSERT_GT(engine.size(), 30u);
  std::vector<qtest::Column> brute = qtest::BruteForceColumns();
  // Only copies are sorted for the brute force comparison; engine keeps its own order, which the
  // stored columns are checked against index by index.
  std::vector<qtest::Column> sorted = engine;
  std::sort(sorted.begin(), sorted.end());
  std::sort(brute.begin(), brute.end());
  EXPECT_EQ(sorted, brute);

  checker::SpoglioFile spoglio(checker::TotogolGame());
  ASSERT_EQ(spoglio.open(AppSettings().pathSpoglio), checker::OpenOutcome::Opened);
  ASSERT_EQ(spoglio.contests().size(), 1u);
  const checker::Contest& contest = spoglio.contests()[0];
  EXPECT_EQ(contest.name, QStringLiteral("Concorso 12 del 21-03-1999"));
  EXPECT_EQ(contest.systems, QStringList{QStringLiteral("calcolo")});
  // A system is addressed as contest name, backslash, system name, here "Concorso 12 del
  // 21-03-1999\calcolo".
  const QString key = contest.name + QStringLiteral("\\calcolo");
  checker::SistemaHeader header;
  ASSERT_TRUE(spoglio.readHeader(key, header));
  EXPECT_EQ(header.columns, int32_t(engine.size()));
  EXPECT_EQ(header.contest, 12);
  EXPECT_EQ(header.perSlip, 3);
  EXPECT_EQ(header.date, QStringLiteral("21-03-1999"));
  for (size_t i = 0; i < engine.size(); ++i) {
    checker::Column col;
    ASSERT_TRUE(spoglio.readColumn(key, int32_t(i), col));
    EXPECT_FALSE(col.annulled) << i;
    EXPECT_TRUE(std::equal(engine[i].begin(), engine[i].end(), col.decoded)) << i;
    // The zero after the eight numbers shows that the decoded column ends there.
    EXPECT_EQ(col.decoded[8], 0) << i;
  }
  std::vector<uint8_t> teams;
  ASSERT_TRUE(spoglio.readTeams(contest.name, teams));
  // The size is asserted first because memcmp reads 1200 bytes from both sides, the bytes behind
  // each name's terminator included.
  ASSERT_EQ(teams.size(), 1200u);
  EXPECT_EQ(std::memcmp(teams.data(), AppSettings().concorso.squadre, 1200), 0);
  // Closed before storing again: a file held open is refused with another message, and the
  // question about replacing would not be reached.
  spoglio.close();

  // Stored again: asked first, "No" keeps the columns; a second system of
  // the same contest gets its own item in the same folder.
  prompts_.answer(ui::Answer::No);
  EXPECT_FALSE(printing::WriteSystemToSpoglio(QStringLiteral("21-03-1999")));
  ASSERT_FALSE(prompts_.messages().empty());
  EXPECT_EQ(prompts_.messages().back().message.text,
            QStringLiteral("Lo spoglio contiene già un sistema con lo stesso nome. Vuoi sostituirlo?"));
  // A "No" and a failure both return false, so the absence of an "Impossibile" text is what tells
  // them apart.
  EXPECT_TRUE(texts().filter(QStringLiteral("Impossibile")).isEmpty()) << texts().join('|').toStdString();
}

TEST_F(SpoglioEngine, RefusedWhenHeldBadMagicOrBadName) {
  // A file a checker holds: refused, untouched.
  uint32_t created = CreateMagicFile(AppSettings().pathSpoglio, printing::kMagicSpoglio);
  ASSERT_NE(created, 0u);
  Docstore().CloseXFile(created);
  const QByteArray before = readAll(AppSettings().pathSpoglio);
  // This handle stays open during the attempt and plays the part of the other program.
  const uint32_t holder = Docstore().OpenXFile(FsPath(AppSettings().pathSpoglio).c_str(), 0, 0);
  ASSERT_NE(holder, 0u);
  EXPECT_FALSE(printing::WriteSystemToSpoglio(QStringLiteral("21-03-1999")));
  EXPECT_EQ(texts(), QStringList{QStringLiteral(
                         "Impossibile aprire il file di spoglio. Il file potrebbe essere usato da altre applicazioni.")});
  Docstore().CloseXFile(holder);
  EXPECT_EQ(readAll(AppSettings().pathSpoglio), before);

  // Not a results-check file.
  prompts_.clear();
  const QString other = file(QStringLiteral("altro.qtl"));
  // A well-formed container whose magic number differs from kMagicSpoglio, so the refusal comes
  // from the magic and not from a failed open.
  created = CreateMagicFile(other, 0x12345678u);
  ASSERT_NE(created, 0u);
  Docstore().CloseXFile(created);
  AppSettings().pathSpoglio = other;
  EXPECT_FALSE(printing::WriteSystemToSpoglio(QStringLiteral("21-03-1999")));
  EXPECT_EQ(texts(), QStringList{other + QStringLiteral(" non è un file di spoglio.")});

  // Names the file cannot hold whole are refused, not cut.
  AppSettings().pathSpoglio = file(QStringLiteral("nuovo.qtl"));
  // The item name comes from the file name without its extension: here an empty one, one with a
  // colon, and one of 42 letters.
  for (const char* name : {"/x/.qsy", "/x/a:b.qsy", "/x/NomeMoltoLungoCheNonStaInTrentunoCaratteri.qsy"}) {
    prompts_.clear();
    sis().sisPath = QString::fromLatin1(name);
    EXPECT_FALSE(printing::WriteSystemToSpoglio(QStringLiteral("21-03-1999"))) << name;
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Impossibile creare spoglio.")}) << name;
    // The name has to be checked before the file is created, or a refused store would leave an
    // empty file behind.
    EXPECT_FALSE(QFile::exists(AppSettings().pathSpoglio)) << name;
  }
}

}  // namespace
