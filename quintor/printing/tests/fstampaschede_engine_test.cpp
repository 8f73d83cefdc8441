// The slip window over the real engine: its slips read while the engine
// works, its navigation, and "Stampa su Spoglio" storing the system.
#include "checker/game.h"
#include "checker/spoglio.h"
#include "engine_system.h"
#include "fake_columns.h"
#include "test_contest.h"
#include "print/printers.h"
#include "printing/fprintoptions.h"
#include "printing/fstampaschede.h"
#include "printing/slipdrivers.h"
#include "slip_fixture.h"
#include "quintor/bindings.h"
#include "quintor/document.h"
#include "quintor/records.h"
#include "quintor/reports.h"
#include "registry/registry.h"
#include "shell/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

using namespace quintor;
using qtest::Child;
using qtest::Column;

// Column c of a slip as its three labels read: "c:  " and numbers 1-4,
// numbers 5-9, numbers 10 on, each in two digits and two blanks.
QStringList ExpectedLabels(int c, const Column& col) {
  // c counts from 0 while the label counts from 1. For c = 0 and the numbers 1, 5, 9, 12, 20 the
  // result is "1:  01  05  09  12  ", "20  " and an empty third label.
  QStringList out{QString::number(c + 1) + QStringLiteral(":  "), QString(), QString()};
  int k = 0;
  for (uint8_t n : col) {
    // A column with fewer numbers than places is filled up with zeros, so the first 0 ends it.
    if (n == 0) break;
    // k is the position in the column, not the number: positions 0 to 3 go to the first label, 4
    // to 8 to the second, the rest to the third.
    out[k < 4 ? 0 : k < 9 ? 1 : 2] += QString::asprintf("%02d  ", int(n));
    ++k;
  }
  return out;
}

// Each test starts from contest 7, a spoglio path in the test's own folder and four columns a
// slip. The tests compare what the window shows or stores with the columns the engine produced,
// through shown() and expected(), which build the same shape of six columns with three labels
// each.
class SlipWindowEngine : public qtest::EngineSystemTest {
 protected:
  void SetUp() override {
    qtest::EngineSystemTest::SetUp();
    auto& c = AppSettings().concorso;
    c.numero = 7;
    // Eleven bytes are the ten characters of the date and its closing zero.
    std::memcpy(c.del, "14-02-1999", 11);
    AppSettings().pathSpoglio = file(QStringLiteral("prova.qtl"));
    // With four columns a slip, the tests work out the number of slips as (columns + 3) / 4.
    sis().col4group = 4;
  }
  // The labels the window shows, column by column.
  static std::vector<QStringList> shown(QDialog& w) {
    // The 18 labels are numbered through, three to a column: "Label1_7" is the second label of
    // column 2, counting columns from 0.
    std::vector<QStringList> out(6);
    for (int i = 0; i < 18; ++i) out[size_t(i / 3)] << Child<QLabel>(w, QStringLiteral("Label1_%1").arg(i))->text();
    return out;
  }
  // Slip k of the engine's columns at g columns a slip, as the labels read.
  static std::vector<QStringList> expected(const std::vector<Column>& engine, size_t k, size_t g) {
    // Columns the slip does not fill stay as empty labels. With 10 columns in all and g = 4, slip
    // 2 holds columns 8 and 9 and leaves the other places empty. g may be at most 6, the size of
    // out.
    std::vector<QStringList> out(6, QStringList{QString(), QString(), QString()});
    for (size_t i = 0; i < g && k * g + i < engine.size(); ++i) out[i] = ExpectedLabels(int(i), engine[k * g + i]);
    return out;
  }
  // The action is found by its object name and its work is done before trigger() returns, so the
  // labels can be read right after it.
  static void trigger(QDialog& w, const char* key) { Child<QAction>(w, QString::fromLatin1(key))->trigger(); }
};

TEST_F(SlipWindowEngine, SlipsAreTheEngineColumnsAndSpoglioStoresThem) {
  writeSystem();
  PrintMode() = 1;
  std::vector<Column> engine;
  bool driven = false;
  prompts_.answerDialog([&](QDialog& w) {
    auto& slips = static_cast<printing::FStampaSchede&>(w);
    // Waiting here keeps events running, which the window needs to become active; after 5 seconds
    // the handler gives up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return slips.activated(); }, 5000));
    EXPECT_EQ(Child<QLabel>(w, QStringLiteral("LData"))->text(), QStringLiteral("14-02-1999"));
    // Slip 0 is read while the engine may still run; the rest after it ended.
    const std::vector<QStringList> first = shown(w);
    ASSERT_TRUE(QTest::qWaitFor([] { return Quintcore().runningCalc() == 0; }, 20000));
    engine = qtest::EngineColumns();
    // More than 30 columns give at least 8 slips, so the first, second, last and last but one are
    // all different slips.
    ASSERT_GT(engine.size(), 30u);
    // Rounded up and counted from 0: 33 columns make 9 slips, so the last is 8.
    const size_t last = (engine.size() + 3) / 4 - 1;
    EXPECT_EQ(first, expected(engine, 0, 4));

    trigger(w, "Prev");  // on slip 0: nothing
    EXPECT_EQ(slips.curSched, 0);
    trigger(w, "Next");
    EXPECT_EQ(slips.curSched, 1);
    EXPECT_EQ(shown(w), expected(engine, 1, 4));
    trigger(w, "Last");
    EXPECT_EQ(size_t(slips.curSched), last);
    EXPECT_EQ(shown(w), expected(engine, last, 4));
    // The status counts slips from 1, while curSched counts from 0.
    const QString status = QString::asprintf("Scheda:  %d/ %d", int(last) + 1, int(last) + 1);
    EXPECT_EQ(Child<QLabel>(w, QStringLiteral("Scheda"))->text(), status);
    trigger(w, "Next");  // past the last: the same slip again
    EXPECT_EQ(size_t(slips.curSched), last);
    EXPECT_EQ(shown(w), expected(engine, last, 4));
    trigger(w, "Prev");
    EXPECT_EQ(shown(w), expected(engine, last - 1, 4));
    trigger(w, "First");
    EXPECT_EQ(slips.curSched, 0);

    // Fewer columns a slip: slip 0 again, the number kept for the printers.
    QComboBox* combo = Child<QComboBox>(w, QStringLiteral("Combo1"));
    combo->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt sends for a choice by the user, so the
    // test emits it itself. Index 1 stands for two columns a slip.
    emit combo->activated(1);
    EXPECT_EQ(shown(w), expected(engine, 0, 2));
    EXPECT_EQ(printing::SlipConfig().col4group, 2);

    // Storing comes after the change to two columns a slip, so the header read back below must say
    // 2 and not the 4 of SetUp().
    trigger(w, "Spoglio");
    // Set only when none of the ASSERTs above has left the handler early, so the check after
    // init() shows that the whole sequence ran.
    driven = true;
    trigger(w, "FileExit");
  });
  printing::FStampaSchede window;
  window.init();
  ASSERT_TRUE(driven);
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  std::vector<Column> brute = qtest::BruteForceColumns();
  // The brute force list is compared as a set, so a copy is sorted. engine itself keeps its order,
  // which the stored columns are compared with below.
  std::vector<Column> sorted = engine;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, brute);

  checker::SpoglioFile spoglio(checker::TotogolGame());
  ASSERT_EQ(spoglio.open(AppSettings().pathSpoglio), checker::OpenOutcome::Opened);
  ASSERT_EQ(spoglio.contests().size(), 1u);
  // The system lies under its contest's name, in the entry "calcolo".
  const QString key = spoglio.contests()[0].name + QStringLiteral("\\calcolo");
  EXPECT_EQ(spoglio.contests()[0].name, QStringLiteral("Concorso 7 del 14-02-1999"));
  checker::SistemaHeader header;
  ASSERT_TRUE(spoglio.readHeader(key, header));
  EXPECT_EQ(header.columns, int32_t(engine.size()));
  EXPECT_EQ(header.perSlip, 2);
  // Column i of the file must be column i of the engine, so the order is checked as well as the
  // contents.
  for (size_t i = 0; i < engine.size(); ++i) {
    checker::Column col;
    ASSERT_TRUE(spoglio.readColumn(key, int32_t(i), col));
    EXPECT_TRUE(std::equal(engine[i].begin(), engine[i].end(), col.decoded)) << i;
  }
}

// File -> Esci closes the window at once, the calculation ended with it.
TEST_F(SlipWindowEngine, FileExitClosesTheWindow) {
  writeSystem();
  PrintMode() = 1;
  bool closed = false;
  prompts_.answerDialog([&](QDialog& w) {
    auto& slips = static_cast<printing::FStampaSchede&>(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slips.activated(); }, 5000));
    ASSERT_TRUE(w.isVisible());
    trigger(w, "FileExit");
    // Read straight after the action, without letting events run, to show that the window closes
    // at once.
    closed = !w.isVisible();
  });
  printing::FStampaSchede window;
  window.init();
  EXPECT_TRUE(closed);
  EXPECT_EQ(Quintcore().runningCalc(), 0);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(SlipWindowEngine, SlipChosenByNumber) {
  writeSystem();
  PrintMode() = 1;
  std::vector<QStringList> said;
  // -1 is no slip number, so a handler that never ran cannot pass for a right answer.
  int32_t afterWrong = -1, afterRight = -1;
  size_t count = 0;
  prompts_.answerDialog([&](QDialog& w) {
    auto& slips = static_cast<printing::FStampaSchede&>(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slips.activated(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([] { return Quintcore().runningCalc() == 0; }, 20000));
    count = (qtest::EngineColumns().size() + 3) / 4;
    // Moving to slip 1 first makes two things visible: the dialog offers " 2", and a refused
    // number leaves slip 1 in place instead of going back to 0.
    trigger(w, "Next");
    // This second answer is queued from within the first one and is used up by "ChooseScheda"
    // below. Its captures are still alive then, since the trigger returns only after the dialog
    // has ended.
    prompts_.answerDialog([&](QDialog& ask) {
      QLineEdit* text = Child<QLineEdit>(ask, QStringLiteral("IScheda"));
      EXPECT_EQ(text->text(), QStringLiteral(" 2"));
      // The wrong entries are zero, nothing at all, which gets the same message as zero, and the
      // first number past the last slip.
      for (const QString& t : {QStringLiteral("0"), QString(), QString::number(count + 1)}) {
        // Cleared before each try, so that messages() holds the answer to this entry alone.
        prompts_.clear();
        text->setText(t);
        Child<QPushButton>(ask, QStringLiteral("OkButton"))->click();
        said.push_back(messages());
      }
      afterWrong = slips.curSched;
      // The dialog is still open after the three refusals, so the same field takes the right
      // number. Slip number count is index count - 1.
      text->setText(QString::number(count));
      Child<QPushButton>(ask, QStringLiteral("OkButton"))->click();
      afterRight = slips.curSched;
    });
    trigger(w, "ChooseScheda");
    trigger(w, "FileExit");
  });
  printing::FStampaSchede window;
  window.init();
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[0], QStringList{QStringLiteral("Inserire un numero maggiore di zero")});
  EXPECT_EQ(said[1], QStringList{QStringLiteral("Inserire un numero maggiore di zero")});
  EXPECT_EQ(said[2], QStringList{QStringLiteral("Scheda %1 non esistente.").arg(count + 1)});
  EXPECT_EQ(afterWrong, 1);
  EXPECT_EQ(afterRight, int32_t(count) - 1);
}

TEST_F(SlipWindowEngine, PrintOptionsChooseTheSlips) {
  writeSystem();
  // One row per try: the radio button, the text typed as range, whether it is accepted, and the
  // range text that results.
  struct Case {
    int option;
    const char* range;
    bool confirmed;
    const char* text;
  };
  // Option 0 gives an empty range and option 1 the current slip. In a typed range the outer blanks
  // are cut and the inner ones kept, and parts may come in any order; an empty text, a backward
  // range, a slip named twice or a trailing comma is refused.
  const Case cases[] = {{0, "", true, ""},         {1, "", true, "5"},          {2, " 1-3, 5 ", true, "1-3, 5"},
                        {2, "4-6,1-3", true, "4-6,1-3"}, {2, "", false, nullptr}, {2, "3-1", false, nullptr},
                        {2, "1-3,3", false, nullptr},    {2, "2,", false, nullptr}};
  for (const Case& c : cases) {
    prompts_.clear();
    // The argument is the current slip counted from 0, which is why option 1 yields "5".
    printing::FPrintOptions options(4);
    QCheckBox* check = Child<QCheckBox>(options, QStringLiteral("Check1"));
    // The system's columns are whole Totogol columns: it may be stored.
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(check->isEnabled());
    QLineEdit* range = Child<QLineEdit>(options, QStringLiteral("TRange"));
    EXPECT_FALSE(range->isEnabled());
    Child<QRadioButton>(options, QStringLiteral("ORangeSel(%1)").arg(c.option))->click();
    EXPECT_EQ(range->isEnabled(), c.option == 2);
    // setText() works on a disabled field too, so the same steps serve for the options that do not
    // use the range.
    range->setText(QString::fromLatin1(c.range));
    Child<QPushButton>(options, QStringLiteral("Command1"))->click();
    EXPECT_EQ(options.confirmed, c.confirmed) << c.range;
    // The box is ticked and locked, so this stays true even when the range was refused.
    EXPECT_TRUE(options.bPrintOnFile);
    if (c.confirmed) {
      EXPECT_EQ(options.rangeText, QString::fromLatin1(c.text)) << c.range;
      EXPECT_TRUE(messages().isEmpty());
    } else {
      EXPECT_EQ(messages(), QStringList{QStringLiteral("Intervallo di stampa non valido.")}) << c.range;
    }
  }
}

// The slip printer's name is kept in the 8-bit code page: a character the
// code page holds in 0x80-0x9F comes back as itself, in the options and in
// the slip window's status.
TEST_F(SlipWindowEngine, SlipPrinterNameReadInItsCodePage) {
  writeSystem();
  sliptest::Catalog catalog;
  // The euro sign is one byte, 0x80, in the Windows code page. Read as Latin-1 that byte would
  // become a control character instead, which is the mistake this name would reveal.
  catalog.list = {QStringLiteral("Cassa \u20ac")};
  print::setPrinters(&catalog);
  QTemporaryDir registryDir;
  ASSERT_TRUE(registryDir.isValid());
  // qgetenv() returns an empty value for an unset variable as well, so whether it was set is
  // remembered separately for the end of the test.
  const bool hadRegistry = qEnvironmentVariableIsSet("QUINTOR_REGISTRY_DIR");
  const QByteArray previousRegistry = qgetenv("QUINTOR_REGISTRY_DIR");
  // The registry folder is switched before anything is saved, so the stored settings of whoever
  // runs the test are not touched.
  qputenv("QUINTOR_REGISTRY_DIR", registryDir.path().toLocal8Bit());
  const printing::SlipPrinterConfig kept = printing::SlipConfig();
  printing::SlipConfig() = printing::DefaultSlipPrinterConfig(QStringLiteral("Cassa \u20ac"));
  // The slip window loads the stored configuration.
  ASSERT_TRUE(printing::SaveSlipPrinterConfig());
  const shell::StampanteRec& r = printing::SlipConfig().current();
  // Seven bytes: six for "Cassa " with its blank and one for the euro sign. The length is passed
  // because the field is compared as raw bytes.
  EXPECT_EQ(std::string(r.stampante, 7), std::string("Cassa \x80", 7));
  EXPECT_EQ(printing::SlipDeviceName(r), QStringLiteral("Cassa \u20ac"));
  {
    printing::FPrintOptions options(0);
    EXPECT_EQ(Child<QLabel>(options, QStringLiteral("LCurrentPrinter"))->text(),
              QStringLiteral("Stampante: Cassa \u20ac"));
  }
  PrintMode() = 1;
  prompts_.answerDialog([&](QDialog& w) {
    auto& slips = static_cast<printing::FStampaSchede&>(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slips.activated(); }, 5000));
    EXPECT_EQ(Child<QLabel>(w, QStringLiteral("Printer"))->text(), QStringLiteral("Cassa \u20ac"));
    trigger(w, "FileExit");
  });
  {
    // The inner block destroys the window before the configuration, the printers and the registry
    // folder are put back.
    printing::FStampaSchede window;
    window.init();
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  printing::SlipConfig() = kept;
  // catalog is a local object, so the pointer to it must be dropped before the test returns.
  print::setPrinters(nullptr);
  if (hadRegistry) {
    qputenv("QUINTOR_REGISTRY_DIR", previousRegistry);
  } else {
    qunsetenv("QUINTOR_REGISTRY_DIR");
  }
}

TEST_F(SlipWindowEngine, PrintModeStoresWhenConfirmedOnly) {
  writeSystem();
  PrintMode() = 0;
  // In mode 0 the options come up without the slip window. "Command2" declines them, and no file
  // may appear.
  prompts_.answerDialog([](QDialog& d) { Child<QPushButton>(d, QStringLiteral("Command2"))->click(); });
  {
    printing::FStampaSchede window;
    window.init();
  }
  EXPECT_FALSE(QFile::exists(AppSettings().pathSpoglio));
  prompts_.answerDialog([](QDialog& d) {
    Child<QRadioButton>(d, QStringLiteral("ORangeSel(1)"))->click();
    Child<QPushButton>(d, QStringLiteral("Command1"))->click();
  });
  printing::FStampaSchede window;
  window.init();
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // Option 1 takes the current slip, index 0 here, so the range reads "1".
  EXPECT_EQ(window.rangeText, QStringLiteral("1"));
  checker::SpoglioFile spoglio(checker::TotogolGame());
  ASSERT_EQ(spoglio.open(AppSettings().pathSpoglio), checker::OpenOutcome::Opened);
  ASSERT_EQ(spoglio.contests().size(), 1u);
}

// The settings of a registry folder of the test's own while it lives.
class PrivateRegistry {
 public:
  // The old value is saved in the initialisers, before the body overwrites the variable. had_
  // tells an unset variable from an empty one, which qgetenv() alone cannot.
  PrivateRegistry() : had_(qEnvironmentVariableIsSet("QUINTOR_REGISTRY_DIR")), previous_(qgetenv("QUINTOR_REGISTRY_DIR")) {
    EXPECT_TRUE(dir_.isValid());
    qputenv("QUINTOR_REGISTRY_DIR", dir_.path().toLocal8Bit());
  }
  // The variable is put back before dir_ deletes the folder, since members are destroyed after
  // this body.
  ~PrivateRegistry() {
    if (had_)
      qputenv("QUINTOR_REGISTRY_DIR", previous_);
    else
      qunsetenv("QUINTOR_REGISTRY_DIR");
  }
  // A value of the slip printers' settings; empty when it is not stored.
  static std::string stored(const std::string& subkey, const char* name) {
    // v keeps its empty data when the key or the value is missing, so both cases return an empty
    // string. The bytes come back as stored, and the test only asks whether there are any.
    registry::Value v;
    registry::Key k;
    if (registry::openKey(registry::Key::root(registry::Hive::CurrentUser),
                          "Software\\Ardeno\\Quintor\\1.0\\Stampe" + subkey, k) == registry::kOk)
      registry::getValue(k, name, v);
    return std::string(v.data.begin(), v.data.end());
  }

 private:
  QTemporaryDir dir_;
  bool had_;
  QByteArray previous_;
};

// With no printer the slip window works on records of zeros that are never
// stored; a stored record without any step reads as its type's own once a
// printer is there.
TEST_F(SlipWindowEngine, NoPrinterRecordsStayInMemoryAndZeroStepsReadAsTheDefaults) {
  writeSystem();
  // Declared before the window and the saves, so the whole test reads and writes in the private
  // folder.
  PrivateRegistry settings;
  sliptest::Catalog catalog;
  catalog.list.clear();
  print::setPrinters(&catalog);
  const printing::SlipPrinterConfig kept = printing::SlipConfig();
  PrintMode() = 1;
  // Opens the window once, changes the columns a slip so that there is a setting to keep, and
  // leaves. It runs first without a printer and then with one.
  auto openAndLeave = [&] {
    prompts_.answerDialog([&](QDialog& w) {
      auto& slips = static_cast<printing::FStampaSchede&>(w);
      ASSERT_TRUE(QTest::qWaitFor([&] { return slips.activated(); }, 5000));
      QComboBox* combo = Child<QComboBox>(w, QStringLiteral("Combo1"));
      combo->setCurrentIndex(2);
      emit combo->activated(2);
      trigger(w, "FileExit");
    });
    printing::FStampaSchede window;
    window.init();
  };
  openAndLeave();
  // Neither the printer's record nor the columns a slip may have reached the registry, although
  // the choice in the window was made.
  EXPECT_EQ(PrivateRegistry::stored("\\Stampante6", "Taratura_X_Orizzontale 0"), std::string());
  EXPECT_EQ(PrivateRegistry::stored(std::string(), "Gruppi"), std::string());
  EXPECT_EQ(printing::SlipConfig().current().taraturaXOrizzontale, 0);

  // A configuration stored with every step 0 for "Grafica Generica".
  printing::SlipPrinterConfig zeros = printing::DefaultSlipPrinterConfig(QStringLiteral("Cassa"));
  shell::StampanteRec& grafica = zeros.printers[printing::kSlipGrafica];
  // A copy of another record, taken before the save, to show later that only the record without
  // steps is replaced.
  const shell::StampanteRec jet = zeros.printers[0];
  // Both directions and both allow values are set to 0, so no step is left anywhere in the record.
  printing::SetTaratura(grafica, printing::kOrizzontale, {0, 0, 0, 0});
  printing::SetTaratura(grafica, printing::kVerticale, {0, 0, 0, 0});
  grafica.allowHoriz = grafica.allowVert = 0;
  printing::SlipConfig() = zeros;
  // The window loads its configuration from the registry, so the zeros have to be saved there, not
  // just set in memory.
  ASSERT_TRUE(printing::SaveSlipPrinterConfig());
  catalog.list = {QStringLiteral("Cassa")};
  openAndLeave();
  const shell::StampanteRec want = printing::DefaultSlipPrinterConfig(QStringLiteral("Cassa")).printers[printing::kSlipGrafica];
  const shell::StampanteRec& got = printing::SlipConfig().printers[printing::kSlipGrafica];
  // The records are compared byte for byte, so each field of the record has to match the default,
  // not just the steps.
  EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
  EXPECT_EQ(std::memcmp(&printing::SlipConfig().printers[0], &jet, sizeof jet), 0);
  // With a printer present the record is stored, the opposite of the first run.
  EXPECT_NE(PrivateRegistry::stored("\\Stampante6", "Taratura_X_Orizzontale 0"), std::string());
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  printing::SlipConfig() = kept;
  print::setPrinters(nullptr);
}

// "Inserisci in spoglio" follows the enabled prognosis's development, read
// from the document whether the slips' calculation holds it closed or not.
TEST_F(SlipWindowEngine, ResultsCheckBoxFollowsTheDevelopmentInEitherOrder) {
  writeSystem();
  quintor::TotogolPronosticoRec grid;
  const QString item = sis().pronPath + QStringLiteral("\\pronostico");
  // The item is read, changed in one field and written back, so the rest of the prognosis stays as
  // writeSystem() left it.
  ASSERT_TRUE(ReadItemRec(doc(), item, grid));
  // With this development the box must be clear; in PrintOptionsChooseTheSlips, where the
  // prognosis is left as written, it is ticked.
  grid.development = 6;
  ASSERT_TRUE(WriteItemRec(doc(), item, grid));
  sliptest::Catalog catalog;
  catalog.list = {QStringLiteral("Cassa")};
  print::setPrinters(&catalog);
  PrintMode() = 1;
  std::vector<bool> ticked;
  // Opens the options from the slip window, notes the state of the box and declines, so nothing is
  // printed or stored.
  auto askOptions = [&](QDialog& w) {
    prompts_.answerDialog([&](QDialog& d) {
      ticked.push_back(Child<QCheckBox>(d, QStringLiteral("Check1"))->isChecked());
      Child<QPushButton>(d, QStringLiteral("Command2"))->click();
    });
    trigger(w, "FilePrint");
  };
  prompts_.answerDialog([&](QDialog& w) {
    auto& slips = static_cast<printing::FStampaSchede&>(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slips.activated(); }, 5000));
    askOptions(w);
    // The options are asked for once before and once after the printer setup, and the box must
    // read the same both times.
    trigger(w, "FilePrintSetup");
    askOptions(w);
    trigger(w, "FileExit");
  });
  {
    printing::FStampaSchede window;
    window.init();
  }
  print::setPrinters(nullptr);
  // Two entries also prove that the options really came up twice.
  EXPECT_EQ(ticked, (std::vector<bool>{false, false}));
  EXPECT_FALSE(QFile::exists(AppSettings().pathSpoglio));
}

TEST_F(SlipWindowEngine, ResultsCheckModeStoresWithoutShowing) {
  writeSystem();
  // Mode 3 needs no answers: none is queued, and the window stores the system without being shown.
  PrintMode() = 3;
  printing::FStampaSchede window;
  window.init();
  EXPECT_FALSE(window.isVisible());
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  checker::SpoglioFile spoglio(checker::TotogolGame());
  ASSERT_EQ(spoglio.open(AppSettings().pathSpoglio), checker::OpenOutcome::Opened);
  ASSERT_EQ(spoglio.contests().size(), 1u);
  checker::SistemaHeader header;
  ASSERT_TRUE(spoglio.readHeader(spoglio.contests()[0].name + QStringLiteral("\\calcolo"), header));
  // The file is read straight after init(), so the count also shows that init() returns only once
  // the last column is stored.
  EXPECT_EQ(header.columns, int32_t(qtest::BruteForceColumns().size()));
  EXPECT_EQ(header.perSlip, 4);
}

}  // namespace

namespace {

#ifdef QS_SCREENSHOTS
TEST_F(SlipWindowEngine, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  writeSystem();
  // The contest is replaced after SetUp() has filled in its own, so the picture shows the one set
  // here.
  qtest::SetTestContest();
  PrintMode() = 1;
  prompts_.answerDialog([&](QDialog& w) {
    auto& slips = static_cast<printing::FStampaSchede&>(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slips.activated(); }, 5000));
    QTest::qWait(1200);  // the slip count's first tick
    w.grab().save(folder + QStringLiteral("/fstampaschede.png"));
    trigger(w, "FileExit");
  });
  printing::FStampaSchede window;
  window.init();
}
#endif

}  // namespace

namespace {

#ifdef QS_SCREENSHOTS
TEST_F(SlipWindowEngine, ScreenshotPrintOptions) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  writeSystem();
  printing::FPrintOptions options(0);
  // The range field starts disabled, and choosing this option enables it, so the picture shows it
  // in use.
  Child<QRadioButton>(options, QStringLiteral("ORangeSel(2)"))->click();
  Child<QLineEdit>(options, QStringLiteral("TRange"))->setText(QStringLiteral("1-3,7"));
  // show() returns at once, unlike a modal run, so the test can wait for the painting and take the
  // picture itself.
  options.show();
  QTest::qWait(200);
  options.grab().save(folder + QStringLiteral("/fprintoptions.png"));
}
#endif

}  // namespace
