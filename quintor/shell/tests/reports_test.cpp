// The statistics entry points behind a recorded statistics window, and the
// report entries with the system summary they fill, over the engine double.
#include "fixture.h"

#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/entries.h"
#include "quintor/pronostico.h"
#include "quintor/reports.h"
#include "quintor/sistema.h"
#include "quintor/statistics.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/settings.h"

#include <QWidget>

#include <cstring>
#include <functional>
#include <memory>
#include <numeric>

namespace rec = quintcore::records;

namespace {

using namespace quintor;
using qtest::ShellTest;

// Elements are made by kind slot, while the tests name kinds by code; this finds the slot for a
// code.
int slotOf(int code) { return shell::FindKindSlot(1, code); }

// Starts each test with a new system on disk and builds elements and records in it directly. The
// statistics and report fixtures below both extend it.
class ReportsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Disk mode, in which a calculation launch closes the document. The tests can then check that
    // the code under test opens it again.
    useMemoryMode(false);
    NewSistema(file(QStringLiteral("report.qsy")), tree_.get());
    ASSERT_NE(sis().sisHandle, 0u);
    // Drops whatever creating the system may have shown, so that a test counts its own messages
    // from zero.
    prompts_.clear();
  }
  void TearDown() override {
    // The factory set by StatisticsTest holds a pointer to its fixture, so it must be gone before
    // the fixture is destroyed.
    SetStatisticsWindowFactory(nullptr);
    ShellTest::TearDown();
  }
  // Read anew at each use, because a calculation closes and reopens the document and the handle
  // may change.
  uint32_t doc() { return sis().sisHandle; }

  QString element(int slot, const QString& name) {
    // The path is chosen from the slot; the folder is then created under it and the info item
    // written with the same slot, so path and item agree on the kind.
    const QString path = NewElementPath(doc(), slot);
    EXPECT_NE(Docstore().CreateFolder(doc(), ItemPath(path).c_str(), nullptr), 0);
    EXPECT_TRUE(WriteInfoItem(doc(), path, MakeInfoItem(slot, name)));
    return path;
  }
  template <typename Rec>
  void put(const QString& path, const Rec& rec) {
    // Stores the record's raw bytes, so Rec must be a plain record without pointers. A failed
    // ASSERT returns from this helper, not from the test.
    ASSERT_TRUE(WriteItemBytes(doc(), path, &rec, sizeof rec));
  }
  // A grid prognosis made the enabled one: match m (1-based) gets codes[m-1].
  QString enabledGrid(const std::vector<uint8_t>& codes, uint8_t development) {
    const QString p = element(slotOf(rec::kKindPronostici), QStringLiteral("Pronostico"));
    TotogolPronosticoRec rec;
    // The list may be shorter than the record's codes but not longer, since the copy does not
    // check.
    std::copy(codes.begin(), codes.end(), rec.codes);
    rec.development = development;
    put(p + QStringLiteral("\\pronostico"), rec);
    // The enabled prognosis is set twice: in the document, where a reopening finds it, and in
    // sis(), where the open system keeps it.
    EXPECT_EQ(WritePronAbilitato(doc(), p), -1);
    sis().pronPath = p;
    return p;
  }
};

// ---- Statistics ----

struct RecordedWindow final : StatisticsWindow {
  // The log belongs to the fixture and both windows write to it, so it shows the order of calls
  // across the two.
  explicit RecordedWindow(QStringList& log) : log(log), window(std::make_unique<QWidget>()) {}
  bool init(const QString& path, const QString& name, int16_t mode, int16_t tipo) override {
    log << QStringLiteral("init %1 %2 %3 %4").arg(path, name).arg(mode).arg(tipo);
    // A test sets answer to false to play a window that has nothing to show.
    return answer;
  }
  void enableDatiBMenu(bool on) override { log << QStringLiteral("datiB %1").arg(on); }
  void startStat(int16_t tipo) override { log << QStringLiteral("stat %1").arg(tipo); }
  void startDistr(const QString& caption, int16_t mode, const std::array<int32_t, 30>& v) override {
    // The 30 values are kept apart from the log, where the call appears with caption and mode
    // alone.
    values = v;
    log << QStringLiteral("distr %1 %2").arg(caption).arg(mode);
  }
  QWidget* widget() override { return window.get(); }

  QStringList& log;
  // Owned through a pointer so that a test can destroy the widget while the recorder lives on.
  std::unique_ptr<QWidget> window;
  bool answer = true;
  std::array<int32_t, 30> values{};
};

class StatisticsTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    // Notes in made which window was asked for and hands out one that the fixture owns: true is
    // the historical window, false the scores window.
    SetStatisticsWindowFactory([this](bool historical) {
      made << historical;
      return historical ? &historical_ : &scores_;
    });
  }
  // Declared before the two windows that refer to it, so it is built before them and destroyed
  // after them.
  QStringList log;
  QList<bool> made;
  RecordedWindow scores_{log};
  RecordedWindow historical_{log};
};

TEST_F(StatisticsTest, OnlyStatisticsOfTheDevelopedSystemCount) {
  const int gruppi = slotOf(rec::kKindGruppiCondizionati), quote = slotOf(rec::kKindQuote);
  // Writes a statistics item under a chosen name and cut to a chosen length: 8 bytes are the whole
  // record, 6 an incomplete one.
  const auto withStat = [&](const char* name, const QString& item, int32_t flags, uint32_t bytes) {
    const QString p = element(gruppi, QString::fromLatin1(name));
    const StatInfoRec stat{5, flags};
    EXPECT_TRUE(WriteItemBytes(doc(), p + QLatin1Char('\\') + item, &stat, bytes));
    return p;
  };
  const QString system = withStat("system", QStringLiteral("StatInfo"), kStatsOfSystem, 8);
  const QString archive = withStat("archive", QStringLiteral("HStatInfo"), kStatsOfSystem, 8);
  const QString otherFlags = withStat("other flags", QStringLiteral("StatInfo"), 4, 8);
  const QString shortItem = withStat("short", QStringLiteral("StatInfo"), kStatsOfSystem, 6);
  const QString odds = element(quote, QStringLiteral("Quote"));
  struct Case {
    const char* what;
    QString path;
    int slot;
    bool expected;
  } cases[] = {
      {"statistics of the system", system, gruppi, true},
      {"historical statistics only", archive, gruppi, false},
      {"statistics of another run", otherFlags, gruppi, false},
      {"a statistics item cut short", shortItem, gruppi, false},
      {"no path", QString(), gruppi, false},
      {"odds without their boxes", odds, quote, false},
  };
  // The system's flags say whether the last run kept statistics at all.
  ASSERT_TRUE(WriteSistemaFlags(doc(), QString(), 0, 0, 0));
  for (const Case& c : cases) EXPECT_FALSE(HasStatistics(c.path, MakeInfoItem(c.slot, QString()))) << c.what;
  // With the flag at -1 the element's own item decides: it must be named StatInfo, be complete and
  // carry the flags of the system's run.
  ASSERT_TRUE(WriteSistemaFlags(doc(), QString(), 0, -1, 0));
  for (const Case& c : cases) EXPECT_EQ(HasStatistics(c.path, MakeInfoItem(c.slot, QString())), c.expected) << c.what;
  StatCaselleRec caselle;
  // The odds have their statistics in an item of the document itself, not under their element, so
  // writing it is enough to change the answer for odds.
  put(QString::fromLatin1(kStatCaselleItem), caselle);
  EXPECT_TRUE(HasStatistics(odds, MakeInfoItem(quote, QString())));
}

TEST_F(StatisticsTest, TheTwoWindowsAreKeptAndOpenOnlyWithSomethingToShow) {
  const QString p = QStringLiteral("Somme\\3.105");
  EXPECT_TRUE(ShowStatPunteggi(p, QStringLiteral("Somma"), 1, 2));
  // The window is prepared first, then its menu is set, and the statistics start last.
  EXPECT_EQ(log, (QStringList{QStringLiteral("init Somme\\3.105 Somma 1 2"), QStringLiteral("datiB 0"),
                              QStringLiteral("stat 2")}));
  EXPECT_TRUE(scores_.window->isVisible());
  log.clear();
  scores_.window->showMinimized();
  EXPECT_TRUE(ShowStatPunteggi(p, QStringLiteral("Somma"), 1, 2));
  EXPECT_FALSE(scores_.window->isMinimized()) << "a minimised window is restored";
  EXPECT_TRUE(ShowStatStorico(p, QStringLiteral("Somma"), 1, 4));
  EXPECT_EQ(log.last(), QStringLiteral("stat 4"));
  EXPECT_EQ(made, (QList<bool>{false, true})) << "each window is made once";

  log.clear();
  // A refusing init must end the attempt: no menu call and no start follow it in the log. The
  // window is hidden first because the call above had left it showing.
  historical_.answer = false;
  historical_.window->hide();
  EXPECT_FALSE(ShowStatStorico(p, QStringLiteral("Somma"), 1, 4));
  EXPECT_EQ(log, QStringList{QStringLiteral("init Somme\\3.105 Somma 1 4")});
  EXPECT_FALSE(historical_.window->isVisible());

  // A window that was destroyed is asked for again.
  scores_.window.reset();
  // The factory will hand out the same recorder again, so it needs a living widget before the next
  // call. The third entry in made shows that the destroyed window was noticed.
  scores_.window = std::make_unique<QWidget>();
  EXPECT_TRUE(ShowStatPunteggi(p, QStringLiteral("Somma"), 1, 2));
  EXPECT_EQ(made, (QList<bool>{false, true, false}));
}

TEST_F(StatisticsTest, TheOddsDistributionShowsTheHitsOrZeros) {
  StatCaselleRec caselle;
  // Hits of 1 to 30 add up to 30 x 31 / 2 = 465, which the first case expects to see unchanged.
  for (int n = 0; n < 30; ++n) caselle.hits[n] = n + 1;
  struct Case {
    int32_t total;
    int32_t sum;  // of the values shown
  } cases[] = {{465, 465}, {0, 0}, {-3, 0}};
  // The total decides whether the hits are shown at all: at zero or below the window still opens,
  // but with 30 zeros.
  for (const Case& c : cases) {
    caselle.total = c.total;
    put(QString::fromLatin1(kStatCaselleItem), caselle);
    log.clear();
    ShowDistrQuote(QStringLiteral("report.qsy"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("datiB 1"), QStringLiteral("distr report.qsy 1")})) << c.total;
    EXPECT_EQ(std::accumulate(scores_.values.begin(), scores_.values.end(), 0), c.sum) << c.total;
  }
  EXPECT_EQ(scores_.values[29], 0);
}

TEST_F(StatisticsTest, AHistoricalRunWaitsForTheEngineAndStoresNoResult) {
  const QString cond = element(slotOf(rec::kKindSomme), QStringLiteral("Somma"));
  ASSERT_TRUE(WriteSistemaFlags(doc(), QString(), 0, -1, 0));
  // Taken before the run for a comparison byte by byte afterwards: a historical run must leave the
  // stored result as it was.
  const CalcInfoRec before = ReadLastCalc(doc());
  EXPECT_TRUE(StatStoricoOfElement(cond, QStringLiteral("Somma")));
  const std::vector<DoubleCall> set = engine_.callsOf("setCalc");
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].kind, 1);
  EXPECT_EQ(set[0].flags, kCalcHistorical);
  // The engine gets just the last part of the element's path, without the folder.
  EXPECT_EQ(QString::fromLatin1(set[0].name), cond.mid(cond.lastIndexOf(QLatin1Char('\\')) + 1));
  const std::vector<std::string> routines = engine_.routines();
  // Gives the place of a routine's first call, or the length of the list when it was not called.
  // The getCalcInfo check uses the second case to show that the routine was left out.
  const auto at = [&](const char* r) { return std::find(routines.begin(), routines.end(), r) - routines.begin(); };
  EXPECT_LT(at("startCalc"), at("waitCalc"));
  EXPECT_LT(at("waitCalc"), at("getCalcError"));
  EXPECT_LT(at("getCalcError"), at("endCalc"));
  EXPECT_EQ(at("getCalcInfo"), std::ptrdiff_t(routines.size())) << "nothing of the run is taken as a result";
  // Disk mode closed the document for the engine, so a handle other than 0 means it was opened
  // again after the run.
  ASSERT_NE(doc(), 0u) << "the system is open again";
  const CalcInfoRec after = ReadLastCalc(doc());
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  // Still the -1 written at the start: the historical run did not replace it with a flag of its
  // own.
  EXPECT_EQ(ReadSistemaFlags(doc(), QString()).statistics, -1) << "the flags are the last calculation's";
  EXPECT_EQ(log.last(), QStringLiteral("stat 4"));
  EXPECT_EQ(made, QList<bool>{true});

  // An engine error: its message and no window.
  engine_.reset();
  engine_.setAnswers(1, 1, 0x04);
  log.clear();
  EXPECT_FALSE(StatStoricoOfElement(cond, QStringLiteral("Somma")));
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Impossibile attivare il calcolo - Errore nella lettura della condizione")});
  EXPECT_TRUE(log.isEmpty());
  // A run that ends in an error is still closed with endCalc, and the document is open again
  // afterwards.
  EXPECT_EQ(engine_.callsOf("endCalc").size(), 1u);
  EXPECT_NE(doc(), 0u);
}

// ---- Report entries ----

class ReportEntriesTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    // Called where a report would open. It notes the report's number and mode and copies the
    // summary at that moment, as the report would find it.
    seams_->reports.onOpen = [this](Report r, int16_t mode) {
      reached << QStringLiteral("%1 %2").arg(int(r)).arg(mode);
      seen = Riepilogo();
    };
  }
  // Keeps just the messages with OK and Cancel, so a notice such as the missing printer is not
  // taken for a question.
  QStringList questions() const {
    QStringList out;
    for (const auto& r : prompts_.messages())
      if (r.message.buttons == ui::Buttons::OkCancel) out << r.message.title + QLatin1Char('|') + r.message.text;
    return out;
  }

  QStringList reached;
  RiepilogoRec seen;
};

const QString kTabulatoQuestion = QStringLiteral(
    "Attenzione|I risultati del calcolo non sono aggiornati e pertanto non saranno inclusi nel tabulato.\r\n"
    "Premere OK per continuare, Annulla per cancellare l'operazione.");
const QString kProspettoQuestion = QStringLiteral(
    "Attenzione|I risultati del calcolo non sono aggiornati e pertanto non saranno inclusi nel prospetto.\r\n"
    "Premere OK per continuare, Annulla per cancellare l'operazione.");

TEST_F(ReportEntriesTest, EachEntryChecksThePrinterAndAsksWhenTheResultsAreOutOfDate) {
  enabledGrid(std::vector<uint8_t>(10, 3), 8);
  // With 45 final columns and slips of six, current results need 45 / 6 = 7.5, so 8 slips. The
  // total of 77 is a separate figure, so the two cannot be mixed up unnoticed.
  CalcInfoRec last;
  last.accepted = 45;
  last.finalCount = 45;
  last.total = 77;
  ASSERT_TRUE(WriteLastCalc(doc(), 0, last));
  // Results count as out of date in three ways: the system's flag says so, the configuration was
  // changed, or the item that records such a change is missing.
  enum Results { Current, Stale, ConfigChanged, ConfigMissing };
  struct Case {
    const char* what;
    std::function<void()> entry;
    bool printer;
    Results results;
    ui::Answer answer;  // None: nothing is asked
    QString question;
    QString reached;     // empty: no report opens
    int16_t printMode;   // -9: left as it was
    int16_t request;
  } cases[] = {
      {"tabulato preview, current", [] { ShowTabulato(1); }, true, Current, ui::Answer::None, {}, "1 1", 1, 1},
      {"tabulato print, no printer", [] { ShowTabulato(0); }, false, Current, ui::Answer::None, {}, {}, -9, 0},
      {"tabulato, stale, OK", [] { ShowTabulato(0); }, true, Stale, ui::Answer::Ok, kTabulatoQuestion, "1 0", 0, 1},
      {"tabulato, stale, cancel", [] { ShowTabulato(1); }, true, Stale, ui::Answer::Cancel, kTabulatoQuestion, {}, -9, 0},
      {"prospetto, configuration changed", [] { ShowProspetto(1); }, true, ConfigChanged, ui::Answer::Ok,
       kProspettoQuestion, "2 1", 1, 1},
      {"draft tabulato, configuration never saved", DraftPrintTabulato, true, ConfigMissing, ui::Answer::Ok,
       kTabulatoQuestion, "3 0", -9, 1},
      {"draft prospetto, current", DraftPrintProspetto, true, Current, ui::Answer::None, {}, "4 0", -9, 1},
      {"draft prospetto, no printer", DraftPrintProspetto, false, Stale, ui::Answer::None, {}, {}, -9, 0},
      {"slips need no printer and ask nothing", [] { PrintSchede(3); }, false, Stale, ui::Answer::None, {}, "0 3", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Just the Stale case sets the system's flag; the two configuration cases keep it at 0, so
    // their question can come only from the configuration.
    ASSERT_TRUE(WriteSistemaFlags(doc(), QString(), c.results == Stale ? -1 : 0, 0, 0));
    if (c.results == ConfigMissing)
      Docstore().DestroyElement(doc(), "SisConfigModif", nullptr);
    else
      ASSERT_TRUE(WriteSisConfigModif(doc(), c.results == ConfigChanged ? -1 : 0));
    seams_->reports.printer = c.printer;
    // Values that no entry sets, or that stand for no request, so that a case which stops early
    // shows both untouched.
    PrintMode() = -9;
    ReportRequest() = 0;
    reached.clear();
    seen = RiepilogoRec{};
    prompts_.clear();
    // An answer is queued just for the cases that expect a question.
    if (c.answer != ui::Answer::None) prompts_.answer(c.answer);
    c.entry();
    EXPECT_EQ(questions(), c.question.isEmpty() ? QStringList{} : QStringList{c.question});
    EXPECT_EQ(reached, c.reached.isEmpty() ? QStringList{} : QStringList{c.reached});
    EXPECT_EQ(PrintMode(), c.printMode);
    EXPECT_EQ(ReportRequest(), c.request);
    // Without a printer the entry stops at this one notice, before it asks about the results. That
    // is why the draft prospetto case is stale and yet has no question.
    if (!c.printer && c.reached.isEmpty()) {
      ASSERT_EQ(prompts_.messages().size(), 1u);
      EXPECT_EQ(prompts_.messages()[0].message.text, QStringLiteral("Nessuna stampante definita."));
      EXPECT_EQ(prompts_.messages()[0].message.title, QStringLiteral("Errore stampa"));
    }
    // Cases that open no report have no summary to look at, and the slips, report 0, are not
    // checked for one.
    if (c.reached.isEmpty() || c.reached.startsWith(QLatin1Char('0'))) continue;
    // The summary: stale results print no columns, slips or cost.
    const bool current = c.results == Current;
    EXPECT_EQ(seen.sistemaName, QStringLiteral("report.qsy"));
    EXPECT_EQ(seen.resultsCurrent, current ? -1 : 0);
    EXPECT_EQ(seen.colonne, current ? 45 : 0);
    EXPECT_EQ(seen.engineTotal, current ? 77 : 0);
    // -1 stands for results without a reduction; with stale results the field is 0 like the other
    // figures.
    EXPECT_EQ(seen.colonneRidotte, current ? -1 : 0);
    EXPECT_EQ(seen.schede, current ? 8 : 0) << "45 columns, 6 to a slip";
    EXPECT_EQ(seen.partiteCondizionate, 10) << "the prognosis is always there";
  }
}

TEST_F(ReportEntriesTest, AReportThatRanACalculationFindsTheSystemOpenAgain) {
  enabledGrid(std::vector<uint8_t>(10, 3), 8);
  ASSERT_TRUE(WriteSistemaFlags(doc(), QString(), 0, 0, 0));
  ASSERT_TRUE(WriteSisConfigModif(doc(), 0));
  // The report's own run closes the document, as a launch in disk mode does.
  seams_->reports.onOpen = [this](Report, int16_t) { CloseStorage(sis().sisHandle); };
  ShowTabulato(1);
  // The report's opening closed the document, and the entry must have opened it again before
  // returning.
  EXPECT_NE(doc(), 0u);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // A run still going keeps the file to the engine.
  engine_.setRunning(true);
  DraftPrintTabulato();
  // While the engine runs, the entry must not reopen the file. FinishCalc does it once the run is
  // over.
  EXPECT_EQ(doc(), 0u);
  engine_.setRunning(false);
  FinishCalc();
  EXPECT_NE(doc(), 0u);
}

TEST_F(ReportEntriesTest, TheSummaryCountsThePrognosisSectionsAndTheirReducers) {
  // Matches 1-5 developed, 6-7 integral, 8-10 first reducer, 11-12 second.
  std::vector<uint8_t> codes(30, 0);
  // Codes by match: 3 for the first five, 4 for the next two, 1 for three more, 2 for the last
  // two. The other eighteen stay at 0 and are not counted.
  for (int m = 0; m < 12; ++m) codes[size_t(m)] = m < 5 ? 3 : m < 7 ? 4 : m < 10 ? 1 : 2;
  const QString p = enabledGrid(codes, 4);
  // Three figures of the reducer are set: its columns at byte 8, its numbers at byte 16 and its
  // type at byte 56.
  QByteArray rid1(80, '\0');
  const int32_t count = 9, numbers = 3, tipo = 5;
  std::memcpy(rid1.data() + 8, &count, 4);
  std::memcpy(rid1.data() + 16, &numbers, 4);
  std::memcpy(rid1.data() + 56, &tipo, 4);
  ASSERT_TRUE(WriteItemBytes(doc(), p + QStringLiteral("\\rid1"), rid1.constData(), uint32_t(rid1.size())));
  // "rid2" is missing: its figures stay 0 and it divides as one column.
  RiepilogoRec rec;
  // The 90 columns divided by the first reducer's 9 and by 1 for the missing second give the 10
  // conditioned columns expected below.
  rec.colonne = 90;
  FillRiepilogoPron(rec);
  EXPECT_EQ(rec.partiteCondizionate, 5);
  EXPECT_EQ(rec.partiteIntegrali, 2);
  EXPECT_EQ(rec.sviluppoIntegrali, 2);
  EXPECT_EQ(rec.haIntegrali, 1u);
  EXPECT_EQ(rec.partiteRid1, 3);
  EXPECT_EQ(rec.partiteRid2, 2);
  EXPECT_EQ(rec.partite, 12);
  EXPECT_EQ(rec.sviluppoCondizionato, 4);
  EXPECT_EQ(rec.colonneRid1, 9);
  EXPECT_EQ(rec.sviluppoRid1, 3);
  EXPECT_EQ(rec.tipoRid1, 5);
  EXPECT_EQ(rec.colonneRid2, 0);
  // 4 developed + 3 from the first reducer + 0 from the missing second + 2 integrals = 9.
  EXPECT_EQ(rec.sviluppoTotale, 4 + 3 + 0 + 2);
  EXPECT_EQ(rec.colonneCondizionate, 10);
  EXPECT_TRUE(rec.sourceFile.isEmpty());

  // A prognosis from a file: its column file, or the archive when it names none.
  AppSettings().pathStorico = QStringLiteral("/archivio/storico.qst");
  const QString f = element(slotOf(rec::kKindFileColonnari), QStringLiteral("Da file"));
  // All zeros, so the path that starts at byte 12 is empty and the archive is used in its place.
  QByteArray data(12 + kPathField, '\0');
  ASSERT_TRUE(WriteItemBytes(doc(), f + QStringLiteral("\\data"), data.constData(), uint32_t(data.size())));
  sis().pronPath = f;
  // The same record is filled again on purpose: the figures of the grid must be cleared, so the 12
  // matches go back to 0 and, with no reducer to divide by, the 90 columns stay 90.
  FillRiepilogoPron(rec);
  EXPECT_EQ(rec.fromArchive, -1);
  EXPECT_EQ(rec.sourceFile, AppSettings().pathStorico);
  EXPECT_EQ(rec.partite, 0);
  EXPECT_EQ(rec.colonneCondizionate, 90);
  // Copies the 16 characters without their terminator; the zeros already in the buffer end the
  // path.
  std::memcpy(data.data() + 12, "/colonne/mie.qcl", 16);
  ASSERT_TRUE(WriteItemBytes(doc(), f + QStringLiteral("\\data"), data.constData(), uint32_t(data.size())));
  FillRiepilogoPron(rec);
  EXPECT_EQ(rec.fromArchive, 0);
  EXPECT_EQ(rec.sourceFile, QStringLiteral("/colonne/mie.qcl"));
}

TEST_F(ReportEntriesTest, TheCalculationFiguresFollowTheReductionInUse) {
  // Sets the price of a column to 800, the factor in the costs expected below.
  ASSERT_TRUE(shell::WriteColonneSettings(shell::ColonneRec{800, 1}));
  ASSERT_TRUE(WriteNumQuote(doc(), 3));
  SisConfigRec config;
  CalcRidConfigs types;
  DefaultCalcConfig(config, types);
  config.mode = kCalcReducedN1;
  // Points at the second reduction entry, whose vincite of 2 must turn up in the summary when a
  // reduction is in use.
  config.ridIndex = 1;
  types[1].vincite = 2;
  ASSERT_TRUE(WriteCalcConfig(doc(), config, types));
  // The flags of the calculation decide, not the saved configuration: the first case has none and
  // reports no reduction although the configuration asks for one. Slips are the 13 final columns
  // divided by the group and rounded up: 13 / 4 gives 4, and 13 / 6 gives 3. A group of 0 or 7
  // falls back on six.
  struct Case {
    uint32_t flags;
    int16_t col4group;
    int32_t ridotte, schede;
    double cost;
    int16_t vincite;
    uint32_t ridFlags;
  } cases[] = {
      {0, 4, -1, 4, 50 * 800.0, 0, 0},
      {kCalcReducedN1, 4, 20, 4, 20 * 800.0, 2, 0x20},
      {kCalcReducedN2, 0, 20, 3, 20 * 800.0, 2, 0x20},  // a slip of no columns counts as six
      {kCalcReducedN1, 7, 20, 3, 20 * 800.0, 2, 0x20},
  };
  for (const Case& c : cases) {
    CalcInfoRec info;
    // Three different counts show which one each figure uses: cost follows the 50 accepted or the
    // 20 reduced columns, slips follow the 13 final ones.
    info.accepted = 50;
    info.reduced = 20;
    info.finalCount = 13;
    info.total = 1234;
    info.flags = c.flags;
    sis().col4group = c.col4group;
    RiepilogoRec rec;
    FillRiepilogoCalc(info, rec);
    EXPECT_EQ(rec.colonne, 50) << c.flags;
    EXPECT_EQ(rec.engineTotal, 1234) << c.flags;
    EXPECT_EQ(rec.colonneRidotte, c.ridotte) << c.flags;
    EXPECT_EQ(rec.schede, c.schede) << c.col4group;
    EXPECT_DOUBLE_EQ(rec.costoTotale, c.cost) << c.flags;
    EXPECT_EQ(rec.vinciteMultiple, c.vincite) << c.flags;
    EXPECT_EQ(rec.ridFlags, c.ridFlags) << c.flags;
    EXPECT_EQ(rec.numQuote, 3);
    // The separate count of slips must agree with the one in the summary.
    EXPECT_EQ(CountSchede(info), c.schede);
  }
}

TEST_F(ReportEntriesTest, TheImmediateCalculationTellsTheProgressWindowWhetherItReduces) {
  enabledGrid(std::vector<uint8_t>(10, 3), 8);
  SisConfigRec config;
  CalcRidConfigs types;
  DefaultCalcConfig(config, types);
  config.mode = kCalcReducedN1;
  // Two flag bits together make 0x1020; the progress callback writes them in hexadecimal, so the
  // expected text is "1 1020".
  types[0].flags = 0x20 | 0x1000;
  ASSERT_TRUE(WriteCalcConfig(doc(), config, types));
  QStringList shown;
  const auto progress = [&](bool reduction, uint32_t flags) { shown << QStringLiteral("%1 %2").arg(reduction).arg(flags, 0, 16); };
  EXPECT_TRUE(CalcImmediato(progress));
  EXPECT_EQ(shown, QStringList{QStringLiteral("1 1020")});
  const std::vector<DoubleCall> set = engine_.callsOf("setCalc");
  ASSERT_EQ(set.size(), 1u);
  // An ordinary calculation is kind 0, where the historical run above used kind 1.
  EXPECT_EQ(set[0].kind, 0);
  // Ends the first run before the second is started.
  FinishCalc();

  // Now the engine answers with an error: the call returns false with one message, and the
  // progress window is not told a second time.
  engine_.setAnswers(0, 1, 0x02);
  prompts_.clear();
  EXPECT_FALSE(CalcImmediato(progress));
  EXPECT_EQ(shown.size(), 1);
  EXPECT_EQ(prompts_.messages().size(), 1u);
}

}  // namespace
