// The launch of a calculation: what the engine is asked, with the document
// closed around it in disk mode; the end of a run; the engine's errors; the
// configuration items.
#include "fixture.h"

#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/document.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"
#include "shell/settings.h"
#include "shell/text.h"

#include <cstring>

namespace {

using namespace quintor;
using qtest::ShellTest;

// Eight different values, so a shuffled or shortened copy would show in the comparison with the
// engine's parameters.
constexpr uint8_t kTest[8] = {1, 2, 3, 4, 5, 6, 7, 30};

CalcParamsRec paramsOf(const DoubleCall& c) {
  CalcParamsRec p;
  std::memcpy(&p, c.params, sizeof p);
  return p;
}

// The parameter is the mode: false for disk, true for memory. Each TEST_P below runs once in each,
// since a launch closes the document in disk mode but keeps it open in memory.
class CalcTest : public ShellTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    useMemoryMode(GetParam());
    NewSistema(file(QStringLiteral("calcolo.qsy")), tree_.get());
    ASSERT_NE(sis().sisHandle, 0u);
    grid = addGrid(7, 8);
    sis().pronPath = grid;
  }
  bool memory() const { return GetParam(); }

  // Adds a prognosis and returns its key: n = 7 gives Pronostici\7.120. The first ten codes are 3
  // and the next integrals codes are 4, so integrals must fit in what codes holds past ten.
  // Failures are only recorded, since ASSERT cannot be used in a function that returns a value.
  QString addGrid(int n, uint8_t development, uint8_t integrals = 0) {
    const QString element = QStringLiteral("Pronostici\\%1.120").arg(n);
    EXPECT_NE(Docstore().CreateFolder(sis().sisHandle, ItemPath(element).c_str(), nullptr), 0);
    TotogolPronosticoRec rec;
    for (int i = 0; i < 10; ++i) rec.codes[i] = 3;
    for (int i = 0; i < integrals; ++i) rec.codes[10 + i] = 4;
    rec.development = development;
    EXPECT_TRUE(WriteItemRec(sis().sisHandle, element + QStringLiteral("\\pronostico"), rec));
    return element;
  }

  // Rewrites the whole configuration from the defaults, so what one case sets does not carry over
  // to the next. A failed ASSERT leaves only this function, not the test that called it.
  void configure(uint32_t mode, int16_t ridIndex, int16_t saveResults = 0, int16_t saveStats = 0,
                 int16_t groupIndex = 0) {
    SisConfigRec config;
    CalcRidConfigs types;
    DefaultCalcConfig(config, types);
    config.mode = mode;
    config.ridIndex = ridIndex;
    config.saveResults = saveResults;
    config.saveStatistics = saveStats;
    config.groupIndex = groupIndex;
    ASSERT_TRUE(WriteCalcConfig(sis().sisHandle, config, types));
  }

  // Expects exactly one setCalc since the engine was last reset, so call engine_.reset() between
  // launches. With none recorded it returns an empty call, because back() on an empty vector is
  // undefined.
  DoubleCall launched() {
    const std::vector<DoubleCall> calls = engine_.callsOf("setCalc");
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? DoubleCall{} : calls.back();
  }

  QString grid;
};

INSTANTIATE_TEST_SUITE_P(Modes, CalcTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "Disk"; });

TEST_P(CalcTest, TheRequestIsSentWithTheDocumentClosedInDiskModeAndReopenedAtTheEnd) {
  StoricoRangeRec range{-1, 3, 2001, 20, 2003};
  ASSERT_TRUE(WriteStoricoRange(sis().sisHandle, range));
  // The zeros mark the results as current, which is what makes the requested mode 1 below; without
  // a flags item the mode is 0, as the configuration test shows.
  ASSERT_TRUE(WriteSistemaFlags(sis().sisHandle, QString(), 0, 0, 0));
  // Kept from before the launch, because in disk mode the current handle is 0 afterwards.
  const uint32_t memoryRoot = sis().sisHandle;
  uint32_t flags = 0;
  ASSERT_EQ(LaunchCalc(flags, 0, kTest, grid), 1);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  EXPECT_EQ(engine_.routines(), (std::vector<std::string>{"setCalc", "startCalc"}));

  const DoubleCall c = launched();
  EXPECT_EQ(QString::fromUtf8(c.path), sis().sisPath);
  EXPECT_STREQ(c.name, "7.120");
  EXPECT_EQ(c.kind, 0);
  EXPECT_EQ(c.flags, 0u);
  EXPECT_EQ(c.mode, 1u) << "results current: the engine may reuse its calculation";
  const CalcParamsRec p = paramsOf(c);
  EXPECT_EQ(std::memcmp(p.testColumn, kTest, 8), 0);
  EXPECT_EQ(std::memcmp(&p.storico, &range, sizeof range), 0);
  EXPECT_EQ(p.limit, 0u);
  EXPECT_EQ(p.groupLimit, 0u);
  if (memory()) {
    EXPECT_EQ(c.handle, memoryRoot);
    EXPECT_TRUE(c.handleLive);
    EXPECT_EQ(sis().sisHandle, memoryRoot);
  } else {
    EXPECT_EQ(c.handle, 0u);
    EXPECT_TRUE(c.pathFree) << "the engine opens the document itself";
    EXPECT_EQ(sis().sisHandle, 0u);
    EXPECT_TRUE(qtest::DocumentFree(sis().sisPath));
  }

  // Forgets the launch, so the routine list below holds only what FinishCalc asks.
  engine_.reset();
  CalcInfoRec info;
  info.accepted = 1234;
  info.flags = kCalcStatistics;
  info.numbers = 8;
  engine_.setInfo(info);
  engine_.setRunning(true);
  FinishCalc();
  // A run still going is stopped first, and its figures are read before endCalc.
  EXPECT_EQ(engine_.routines(), (std::vector<std::string>{"runningCalc", "stopCalc", "getCalcInfo", "endCalc"}));
  ASSERT_NE(sis().sisHandle, 0u);
  if (!memory()) {
    EXPECT_FALSE(qtest::DocumentFree(sis().sisPath)) << "held again";
  }
  const CalcInfoRec last = ReadLastCalc(sis().sisHandle);
  EXPECT_EQ(last.accepted, 1234u);
  EXPECT_EQ(last.flags & kCalcStatistics, kCalcStatistics);
  const SistemaFlagsRec f = ReadSistemaFlags(sis().sisHandle, QString());
  EXPECT_EQ(f.outOfDate, 0);
  EXPECT_EQ(f.statistics, -1);
  // 0 after a stored run; the runs that store nothing in the next test leave -1.
  EXPECT_EQ(ReadSisConfigModif(sis().sisHandle), 0);
  if (memory()) {
    EXPECT_EQ(GetMemFileModified(sis().sisHandle), -1) << "the run wrote into the memory copy";
  }
}

TEST_P(CalcTest, AStoppedRunOrATestStoresNothing) {
  uint32_t flags = 0;
  // Kind 0 is stopped early, kind 3 finishes but is a test; either reason is enough to leave
  // LastCalc unwritten.
  for (int kind : {0, 3}) {
    ASSERT_EQ(LaunchCalc(flags, kind, kTest, grid), 1);
    CalcInfoRec info;
    info.accepted = 5;
    info.stopped = kind == 0 ? 1 : 0;
    engine_.setInfo(info);
    FinishCalc();
    ASSERT_NE(sis().sisHandle, 0u);
    EXPECT_FALSE(ItemExists(sis().sisHandle, QStringLiteral("LastCalc"))) << kind;
    EXPECT_EQ(ReadSisConfigModif(sis().sisHandle), -1);
  }
  // An engine that no longer holds the request has no figures: its zeroed
  // block must not become the system's current results.
  ASSERT_TRUE(WriteSistemaFlags(sis().sisHandle, QString(), -1, 0, 0));
  // This run is of kind 0 and not stopped, so only the engine's answer of 0 can keep its figures
  // from being stored.
  ASSERT_EQ(LaunchCalc(flags, 0, kTest, grid), 1);
  engine_.setInfo(CalcInfoRec{});
  engine_.setInfoAnswer(0);
  FinishCalc();
  ASSERT_NE(sis().sisHandle, 0u);
  EXPECT_FALSE(ItemExists(sis().sisHandle, QStringLiteral("LastCalc")));
  EXPECT_EQ(ReadSisConfigModif(sis().sisHandle), -1);
  EXPECT_EQ(ReadSistemaFlags(sis().sisHandle, QString()).outOfDate, -1);
}

TEST_P(CalcTest, ALaunchNeedsASystemAndAPrognosis) {
  uint32_t flags = 0;
  EXPECT_EQ(LaunchCalc(flags, 0, kTest, QString()), 0);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Operazione non disponibile: occorre selezionare un pronostico")});
  // A prognosis from a file that names no column file, with no archive.
  const QString element = QStringLiteral("File Colonnari\\8.122");
  ASSERT_NE(Docstore().CreateFolder(sis().sisHandle, ItemPath(element).c_str(), nullptr), 0);
  QByteArray data(299, '\0');
  ASSERT_TRUE(WriteItemBytes(sis().sisHandle, element + QStringLiteral("\\data"), data.constData(), 299));
  prompts_.clear();
  EXPECT_EQ(LaunchCalc(flags, 0, kTest, element), 0);
  EXPECT_EQ(messages(), QStringList{QStringLiteral(
                            "Operazione non disponibile: occorre selezionare un pronostico da file valido")});
  EXPECT_TRUE(engine_.calls().empty());
  // With an archive configured it runs over the archive: kind 2, no name.
  AppSettings().pathStorico = file(QStringLiteral("storico.qav"));
  ASSERT_EQ(LaunchCalc(flags, 0, kTest, element), 1);
  EXPECT_EQ(launched().kind, 2);
  EXPECT_STREQ(launched().name, "");
  FinishCalc();

  const QString path = sis().sisPath;
  ASSERT_TRUE(CloseSistema(path, tree_.get()));
  prompts_.clear();
  // Drops the calls of the archive run, or the last check could not show that this refusal left
  // the engine alone.
  engine_.reset();
  EXPECT_EQ(LaunchCalc(flags, 0, kTest, grid), 0);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Operazione non disponibile: occorre selezionare un sistema ")});
  EXPECT_TRUE(engine_.calls().empty());
}

TEST_P(CalcTest, TheConfigurationShapesFlagsModeAndParameters) {
  // The fields up to development are what a case sets up; those from flags on are what the engine
  // must receive.
  struct Case {
    const char* what;
    uint32_t callerFlags;
    int32_t kind;
    uint32_t mode;
    int16_t ridIndex, saveResults, saveStats, groupIndex;
    uint8_t development;
    uint32_t flags, calcMode, limit, steps, vincite, groupLimit;
  };
  // In the case of standard 2, index 1 picks the second reduction type, giving limit 17 and 9
  // steps. Group index 2 gives a group limit of 3, and development 9 loses the 0x10 flag yet keeps
  // that limit. A caller's 0x08 works like the stored setting and asks for mode 4. Kinds 1 and 3
  // ignore the configuration, so only the caller's own flags reach the engine.
  const Case cases[] = {
      {"plain", 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0},
      {"reduced standard 2", 0, 0, 0x20, 1, 0, 0, 0, 8, 0x20, 0, 17, 9, 1, 0},
      {"reduced standard 3", 0, 0, 0x40, 2, 0, 0, 0, 8, 0x40, 0, 11, 6, 1, 0},
      {"save results", 0, 0, 0, 0, -1, 0, 0, 8, 0x08, 4, 0, 0, 0, 0},
      {"caller's save results", 0x08, 0, 0, 0, 0, 0, 0, 8, 0x08, 4, 0, 0, 0, 0},
      {"statistics", 0, 0, 0, 0, 0, -1, 0, 8, 0x02, 0, 0, 0, 0, 0},
      {"grouped on eight", 0, 0, 0x10, 0, 0, 0, 2, 8, 0x10, 0, 0, 0, 0, 3},
      {"grouped on nine", 0, 0, 0x10, 0, 0, 0, 2, 9, 0, 0, 0, 0, 0, 3},
      {"historical statistics read no configuration", 0x04, 1, 0x20, 1, -1, -1, 0, 8, 0x04, 0, 0, 0, 0, 0},
      {"a test reads no configuration", 0, 3, 0x20, 1, -1, -1, 0, 8, 0, 0, 0, 0, 0, 0},
  };
  int n = 10;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    engine_.reset();
    prompts_.clear();
    const QString element = addGrid(++n, k.development);
    configure(k.mode, k.ridIndex, k.saveResults, k.saveStats, k.groupIndex);
    // No "flags" item: the results are not current, no reuse.
    Docstore().DestroyElement(sis().sisHandle, "flags", nullptr);
    // Reset so that the check after the launch sees only a change made by the launch itself.
    SetMemFileModified(sis().sisHandle, 0);
    // LaunchCalc takes the caller's flags here and writes the final ones back, so each case needs
    // its own copy.
    uint32_t flags = k.callerFlags;
    ASSERT_EQ(LaunchCalc(flags, k.kind, kTest, element), 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    const DoubleCall c = launched();
    EXPECT_EQ(c.flags, k.flags);
    EXPECT_EQ(flags, k.flags) << "the flags come back as sent";
    EXPECT_EQ(c.kind, k.kind);
    EXPECT_EQ(c.mode, k.calcMode);
    const CalcParamsRec p = paramsOf(c);
    EXPECT_EQ(p.limit, k.limit);
    EXPECT_EQ(p.limitSteps, k.steps);
    EXPECT_EQ(p.vincite, k.vincite);
    EXPECT_EQ(p.groupLimit, k.groupLimit);
    if (memory()) {
      // 0x7E covers bits 0x02 to 0x40. A launch with 0x08 marks the memory copy as changed; a
      // plain one with 0 must leave it unmarked.
      EXPECT_EQ(GetMemFileModified(sis().sisHandle) != 0, (k.flags & 0x7E) != 0);
    }
    FinishCalc();
  }
}

TEST_P(CalcTest, AConfigurationThatDoesNotHoldTogetherFallsBackOnTheDefaults) {
  // A delta of 0 counts as 1; a chosen type past the stored ones is not read.
  SisConfigRec config;
  CalcRidConfigs types;
  DefaultCalcConfig(config, types);
  config.mode = 0x20;
  types[1].delta = 0;
  config.ridIndex = 1;
  ASSERT_TRUE(WriteCalcConfig(sis().sisHandle, config, types));
  uint32_t flags = 0;
  ASSERT_EQ(LaunchCalc(flags, 0, kTest, grid), 1);
  // The same type gave 9 steps in the table above; with its delta of 0 read as 1 it gives 17.
  EXPECT_EQ(paramsOf(launched()).limitSteps, 17u);
  FinishCalc();

  // Three types are stored, so valid indexes are 0 to 2; 3 and -1 lie just outside on either side.
  // The launch still goes through, after one message, with the first standard type.
  for (int16_t index : {int16_t(3), int16_t(-1)}) {
    engine_.reset();
    prompts_.clear();
    config.ridIndex = index;
    ASSERT_TRUE(WriteCalcConfig(sis().sisHandle, config, types));
    flags = 0;
    ASSERT_EQ(LaunchCalc(flags, 0, kTest, grid), 1);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Impossibile leggere sul file  (Usati valori di default)")});
    const CalcParamsRec p = paramsOf(launched());
    EXPECT_EQ(p.limit, 11u) << "standard 1";
    EXPECT_EQ(p.limitSteps, 6u);
    FinishCalc();
  }

  // A count that the stored item does not hold.
  prompts_.clear();
  config.ridIndex = 0;
  config.ridCount = 5;
  // Written as a bare record, past WriteCalcConfig, so the count of 5 does not match the stored
  // types. Reading then fails with one message and gives the defaults: three types and mode 0, not
  // the 0x20 set above.
  ASSERT_TRUE(WriteItemRec(sis().sisHandle, QStringLiteral("SisConfig"), config));
  SisConfigRec read;
  CalcRidConfigs readTypes;
  EXPECT_FALSE(ReadCalcConfig(sis().sisHandle, read, readTypes));
  EXPECT_EQ(readTypes.size(), 3u);
  EXPECT_EQ(read.mode, 0u);
  EXPECT_EQ(messages().size(), 1);
  // A count of 0 is a configuration without reduction types.
  prompts_.clear();
  config.ridCount = 0;
  ASSERT_TRUE(WriteItemRec(sis().sisHandle, QStringLiteral("SisConfig"), config));
  // Not an error, unlike the count of 5: the read succeeds with an empty list and no message.
  EXPECT_TRUE(ReadCalcConfig(sis().sisHandle, read, readTypes));
  EXPECT_TRUE(readTypes.empty());
  EXPECT_TRUE(messages().isEmpty());
}

TEST_P(CalcTest, AnEngineRefusalShowsTheEnginesReasonAndReopensTheDocument) {
  // In order: the answer of setCalc, that of startCalc, and the error word. Here setCalc refuses,
  // so startCalc is never reached.
  engine_.setAnswers(0, 1, 0x02);
  uint32_t flags = 0;
  EXPECT_EQ(LaunchCalc(flags, 0, kTest, grid), 0);
  EXPECT_EQ(messages(),
            QStringList{QStringLiteral("Impossibile attivare il calcolo - Errore nella lettura del pronostico")});
  EXPECT_EQ(engine_.routines(), (std::vector<std::string>{"setCalc", "getCalcError"}));
  ASSERT_NE(sis().sisHandle, 0u);
  EXPECT_EQ(ReadMagic(sis().sisHandle), kMagicSistema);

  // A worker that cannot start is a refusal too.
  prompts_.clear();
  engine_.reset();
  engine_.setAnswers(1, 0, 0x80);
  EXPECT_EQ(LaunchCalc(flags, 0, kTest, grid), 0);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Operazione abortita (memoria esaurita)")});
  EXPECT_NE(sis().sisHandle, 0u);
}

TEST(CalcError, TheFirstCauseThatHoldsIsShown) {
  ui::ScriptedPrompts prompts;
  ui::ScopedPrompts scoped(prompts);
  // Words with two bits set fix the order of the causes, which is not that of the bit values: 0x20
  // wins over 0x02, 0x02 over 0x40, 0x40 over 0x08, 0x08 over 0x04, 0x04 over 0x100 and 0x100 over
  // 0x80. A word without a known bit, 0 or 0x200, gets the bare text.
  const struct {
    uint32_t word;
    const char* text;
  } cases[] = {
      {0x01, "Impossibile attivare il calcolo - Errore di accesso al sistema"},
      {0x22, "Impossibile attivare il calcolo - Errore di accesso al sistema"},
      {0x42, "Impossibile attivare il calcolo - Errore nella lettura del pronostico"},
      {0x48, "Impossibile attivare il calcolo - Errore nei dati del sistema"},
      {0x0C, "Impossibile attivare il calcolo - Archivio storico mancante"},
      {0x104, "Impossibile attivare il calcolo - Errore nella lettura della condizione"},
      {0x180, "Impossibile attivare il calcolo - Il livello di riduzione specificato è superiore allo sviluppo"},
      {0x80, "Operazione abortita (memoria esaurita)"},
      {0x200, "Impossibile attivare il calcolo"},
      {0, "Impossibile attivare il calcolo"},
  };
  for (const auto& c : cases) {
    prompts.clear();
    ShowCalcError(c.word);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].message.text, QString::fromUtf8(c.text)) << c.word;
    EXPECT_EQ(prompts.messages()[0].message.title, QStringLiteral("Errore"));
  }
}

// DropKeptCalc reaches the engine but leaves the stored flags alone; InvalidateStoredCalc also
// marks the results out of date and clears the statistics flag. Hence two invalidateCalc calls but
// one change of the flags.
TEST_P(CalcTest, InvalidationMarksTheResultsStaleAndDropKeepsThem) {
  ASSERT_TRUE(WriteSistemaFlags(sis().sisHandle, QString(), 0, -1, 0));
  DropKeptCalc();
  ASSERT_NE(sis().sisHandle, 0u);
  EXPECT_EQ(ReadSistemaFlags(sis().sisHandle, QString()).outOfDate, 0);
  InvalidateStoredCalc(sis().sisHandle, sis().sisPath);
  ASSERT_NE(sis().sisHandle, 0u);
  const SistemaFlagsRec f = ReadSistemaFlags(sis().sisHandle, QString());
  EXPECT_EQ(f.outOfDate, -1);
  EXPECT_EQ(f.statistics, 0);
  const std::vector<DoubleCall> calls = engine_.callsOf("invalidateCalc");
  ASSERT_EQ(calls.size(), 2u);
  for (const DoubleCall& c : calls) {
    EXPECT_EQ(QString::fromUtf8(c.path), sis().sisPath);
    if (memory())
      EXPECT_TRUE(c.handleLive);
    else
      EXPECT_TRUE(c.handle == 0 && c.pathFree) << "closed around the call";
  }
}

TEST(CalcCost, ColumnsTimesThePriceInDoublePrecision) {
  CalcInfoRec info;
  EXPECT_EQ(CalcTotalCost(info), 0.0) << "no price stored yet";
  ASSERT_TRUE(shell::WriteColonneSettings(shell::ColonneRec{800, 1}));
  info.accepted = 3000000;
  info.reduced = 10;
  // 3,000,000 columns at 800 make 2,400,000,000, past the largest signed 32-bit integer, so a
  // product in that type would overflow.
  EXPECT_DOUBLE_EQ(CalcTotalCost(info), 2400000000.0);
  info.flags = kCalcReducedN2;
  // With this flag the reduced count is charged instead: 10 at 800 makes 8000.
  EXPECT_DOUBLE_EQ(CalcTotalCost(info), 8000.0);
}

}  // namespace
