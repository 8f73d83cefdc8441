// The system summary after a calculation by the real engine: every figure
// the summary prints is the one the engine reported, and the accepted
// columns are those a brute force over the prognosis finds.
#include "fixture.h"

#include "qcrecords/records.h"
#include "qcrecords/store.h"
#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/entries.h"
#include "quintor/pronostico.h"
#include "quintor/reports.h"
#include "quintor/sistema.h"
#include "quintor/kinds.h"
#include "shell/settings.h"

#include <span>
#include <vector>

namespace rec = quintcore::records;

namespace {

using namespace quintor;
using qtest::ShellTest;

namespace qc = quintcore::records;

// Runs one calculation through the real engine and compares the summary record the report seam
// sees with the engine's own figures and with an independent count. The fixture creates a system
// document and hooks the opening of a report; the test stores a prognosis and a sum condition,
// writes the configuration, launches, waits, finishes and only then opens the summary. The
// engine's words are read before FinishCalc and serve as the expected values afterwards. The
// constants here feed both the stored records and the brute force, so the two sides describe the
// same problem.
const std::vector<uint8_t> kDeveloped = {1, 3, 4, 6, 8, 10, 13, 15, 17, 20, 22, 25};
constexpr int kSumFrom = 90, kSumTo = 110;

// Columns of 8 developed numbers whose sum lies in the accepted range.
uint32_t bruteForceColumns() {
  uint32_t count = 0;
  const int n = int(kDeveloped.size());
  // Each mask is one choice out of the 12 numbers: 4096 masks, of which 495 have exactly eight
  // bits set.
  for (uint32_t mask = 0; mask < (1u << n); ++mask) {
    if (__builtin_popcount(mask) != 8) continue;
    int sum = 0;
    for (int i = 0; i < n; ++i)
      if (mask & (1u << i)) sum += kDeveloped[size_t(i)];
    // Both ends count. The 12 numbers add up to 144, so leaving out 1, 3, 10 and 20 gives 110,
    // which is accepted, while the eight smallest give 60, which is not.
    if (sum >= kSumFrom && sum <= kSumTo) ++count;
  }
  return count;
}

// One run of the suite: where the calculation is kept, and whether the columns are reduced after
// the conditions.
struct Mode {
  bool memory;
  bool reduced;
};

class RealEngineSummary : public ShellTest, public ::testing::WithParamInterface<Mode> {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    useMemoryMode(GetParam().memory);
    NewSistema(file(QStringLiteral("calcolato.qsy")), tree_.get());
    ASSERT_NE(sis().sisHandle, 0u);
    // The record is copied at the moment the report opens, so the checks see what the report would
    // have printed. The counter shows that it opened exactly once.
    seams_->reports.onOpen = [this](Report, int16_t) {
      seen_ = Riepilogo();
      ++opened_;
    };
  }
  uint32_t doc() { return sis().sisHandle; }
  // Creates the folder of a new element and its info item, and returns the path under which the
  // caller writes the element's own record. EXPECT is used because ASSERT cannot leave a function
  // that returns a value.
  QString element(int code, const QString& name) {
    const int slot = shell::FindKindSlot(1, code);
    const QString path = NewElementPath(doc(), slot);
    EXPECT_NE(Docstore().CreateFolder(doc(), ItemPath(path).c_str(), nullptr), 0);
    EXPECT_TRUE(WriteInfoItem(doc(), path, MakeInfoItem(slot, name)));
    return path;
  }

  RiepilogoRec seen_;
  int opened_ = 0;
};

TEST_P(RealEngineSummary, EveryFigureIsTheOneTheEngineReported) {
  const bool reduced = GetParam().reduced;
  const QString pron = element(rec::kKindPronostici, QStringLiteral("Pronostico"));
  TotogolPronosticoRec grid;
  // The grid is indexed from zero while the numbers start at 1: number 25 sets codes[24].
  for (uint8_t m : kDeveloped) grid.codes[m - 1] = 3;
  grid.development = 8;
  ASSERT_TRUE(WriteItemBytes(doc(), pron + QStringLiteral("\\pronostico"), &grid, sizeof grid));
  ASSERT_EQ(WritePronAbilitato(doc(), pron), -1);
  sis().pronPath = pron;

  const QString somme = element(rec::kKindSomme, QStringLiteral("Somma"));
  qc::SommeRec rec;
  rec.state = 1;
  rec.rangeCount = 1;
  qc::RangeRec range;
  range.code = 1;
  // The range is stored as text, here "90-110", built from the constants the brute force uses.
  ASSERT_TRUE(qc::SetFieldText(range.text, std::to_string(kSumFrom) + "-" + std::to_string(kSumTo)));
  ASSERT_TRUE(qc::WriteCondition(doc(), ItemPath(somme), rec, std::span<const qc::RangeRec>(&range, 1)));

  SisConfigRec config;
  CalcRidConfigs types;
  // The defaults come first, since the reduced mode is set on top of them. types[0] is read again
  // below as the expected reduction flags and prize setting.
  DefaultCalcConfig(config, types);
  if (reduced) config.mode = kCalcReducedN1;
  ASSERT_TRUE(WriteCalcConfig(doc(), config, types));
  ASSERT_TRUE(WriteNumQuote(doc(), 2));
  // The 800 is the price of one column, by which the expected total cost is multiplied below.
  ASSERT_TRUE(shell::WriteColonneSettings(shell::ColonneRec{800, 1}));
  sis().col4group = 4;

  uint32_t flags = 0;
  ASSERT_EQ(LaunchCalc(flags, 0, SharedTestColumn(), pron), 1) << messages().join('|').toStdString();
  QuintcoreApi& engine = Quintcore();
  engine.waitCalc();
  uint32_t words[9] = {};
  ASSERT_EQ(engine.getCalcInfo(words), 1);
  // Starts at a nonzero value, so a call that left it untouched would fail the check for 0.
  uint32_t errors = 0xFFFF;
  engine.getCalcError(&errors);
  ASSERT_EQ(errors, 0u);
  FinishCalc();
  ASSERT_NE(doc(), 0u);
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

  const uint32_t accepted = bruteForceColumns();
  // Keeps the comparison meaningful: a condition that let almost nothing through would leave the
  // reduction nothing to shorten.
  ASSERT_GT(accepted, 8u);
  EXPECT_EQ(words[0], accepted);
  if (reduced) {
    EXPECT_NE(words[5] & kCalcReducedN1, 0u);
    EXPECT_LT(words[2], words[0]) << words[0] << " " << words[2] << " " << words[3] << " " << words[4];
  }

  ShowTabulato(1);
  ASSERT_EQ(opened_, 1) << messages().join('|').toStdString();
  // The cost follows the columns actually played: the reduced count in a reduced run, otherwise
  // the accepted count.
  const uint32_t counted = reduced ? words[2] : words[0];
  EXPECT_EQ(seen_.sistemaName, QStringLiteral("calcolato.qsy"));
  EXPECT_TRUE(seen_.sourceFile.isEmpty());
  EXPECT_EQ(seen_.fromArchive, 0);
  EXPECT_EQ(seen_.resultsCurrent, -1);
  EXPECT_EQ(seen_.ridFlags, reduced ? uint32_t(types[0].flags) : 0u);
  EXPECT_EQ(seen_.engineTotal, int32_t(words[4]));
  EXPECT_EQ(seen_.vinciteMultiple, reduced ? int16_t(types[0].vincite) : 0);
  EXPECT_EQ(seen_.partite, int16_t(kDeveloped.size()));
  EXPECT_EQ(seen_.sviluppoTotale, 8);
  EXPECT_EQ(seen_.colonne, int32_t(words[0]));
  // Without a reduction the field holds -1, not 0, so "not reduced" differs from "reduced to
  // nothing".
  EXPECT_EQ(seen_.colonneRidotte, reduced ? int32_t(words[2]) : -1);
  EXPECT_EQ(seen_.partiteCondizionate, int16_t(kDeveloped.size()));
  EXPECT_EQ(seen_.sviluppoCondizionato, 8);
  EXPECT_EQ(seen_.colonneCondizionate, int32_t(words[0]));
  // This system has neither of the two partial reductions nor an integral part, so their fields
  // stay zero in all four runs.
  for (int16_t v : {seen_.partiteRid1, seen_.sviluppoRid1, seen_.tipoRid1, seen_.partiteRid2, seen_.sviluppoRid2,
                    seen_.tipoRid2, seen_.partiteIntegrali, seen_.sviluppoIntegrali})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(seen_.colonneRid1, 0);
  EXPECT_EQ(seen_.colonneRid2, 0);
  EXPECT_EQ(seen_.haIntegrali, 0u);
  // Four columns go on one slip and a started slip counts as whole: 9 columns give (9 + 3) / 4 =
  // 3.
  EXPECT_EQ(seen_.schede, int32_t((words[3] + 3) / 4));
  EXPECT_DOUBLE_EQ(seen_.costoTotale, double(counted) * 800.0);
  EXPECT_EQ(seen_.numQuote, 2);
}

INSTANTIATE_TEST_SUITE_P(Runs, RealEngineSummary,
                         ::testing::Values(Mode{false, false}, Mode{false, true}, Mode{true, false}, Mode{true, true}),
                         [](const auto& info) {
                           // The name must be unique and free of punctuation for the test
                           // framework; Mode{false, true} becomes "DiskReduced".
                           return std::string(info.param.memory ? "Memory" : "Disk") +
                                  (info.param.reduced ? "Reduced" : "Developed");
                         });

}  // namespace
