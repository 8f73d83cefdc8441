// "Configura Stampante" driven through its controls: what "&Ok" leaves in
// the registry and in the configuration in use.
#include "printing/fprintsetup.h"

#include "ftara_fixture.h"
#include "printing/ftara.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <fstream>

namespace {

namespace printing = quintor::printing;
using printing::SlipConfig;

// Drives the setup window through its controls, found by object name, and reads back what was
// stored.
class FPrintSetupTest : public ftaratest::SlipSetupFixture {
 protected:
  // Picks an entry by its exact text and emits activated by hand, as setCurrentIndex alone does
  // not. A failed ASSERT leaves this helper only; the calling test goes on.
  static void choose(QDialog& d, const char* combo, const QString& text) {
    auto* c = d.findChild<QComboBox*>(QString::fromLatin1(combo));
    ASSERT_NE(c, nullptr);
    const int i = c->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    c->setCurrentIndex(i);
    emit c->activated(i);
  }
  static void click(QDialog& d, const QString& name) {
    auto* b = d.findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    b->click();
  }
  // Option 0 is horizontal and option 1 vertical, the same values the record's orientamento takes.
  static QRadioButton* option(QDialog& d, int o) {
    return d.findChild<QRadioButton*>(QStringLiteral("OrOption(%1)").arg(o));
  }
  static QString device(QDialog& d) { return d.findChild<QComboBox*>(QStringLiteral("Combo1"))->currentText(); }

  // The bytes the installed type's initialisation sends.
  std::string initialisation() {
    // Opens "Cartella" whichever printer the configuration names. The document is ended and the
    // printer closed before the job is read back.
    spooler::Handle h = 0;
    EXPECT_TRUE(spooler::openPrinter("Cartella", &h));
    EXPECT_NE(spooler::startDocPrinter(h, "Prova", "RAW"), 0u);
    printing::VeloxHeader header{};
    EXPECT_TRUE(printing::InitSlipPrinter(h, SlipConfig().current().orientamento, header));
    spooler::endDocPrinter(h);
    spooler::closePrinter(h);
    return onlyJob();
  }
};

// The setup's printer list is the program's own, folder printers included.
TEST_F(FPrintSetupTest, FolderPrintersAreAmongThePrintersToChoose) {
  // Puts the program's own printer list back in use in place of a catalog set earlier.
  print::setPrinters(nullptr);
  QStringList listed;
  prompts_.answerDialog([&](QDialog& d) {
    auto* c = d.findChild<QComboBox*>(QStringLiteral("Combo1"));
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < c->count(); ++i) listed << c->itemText(i);
    choose(d, "Combo1", QStringLiteral("Ufficio"));
    click(d, QStringLiteral("Command1"));
  });
  EXPECT_TRUE(printing::RunSlipPrintSetup(nullptr, false));
  ASSERT_GE(listed.size(), 2);
  // Only the first two are compared, so further printers on the machine do not matter.
  EXPECT_EQ(listed.mid(0, 2), (QStringList{QStringLiteral("Cartella"), QStringLiteral("Ufficio")}));
  EXPECT_EQ(printing::SlipDeviceName(SlipConfig().current()), QStringLiteral("Ufficio"));
}

TEST_F(FPrintSetupTest, OkInstallsAndSavesTwoByteValuesUnderTheirSubkeys) {
  struct Case {
    int type;
    bool isCalc;
    std::string jet2000;   // as stored
    size_t initBytes;      // type 2 downloads the mark glyph unless confirmed as type 0
  };
  for (const Case& c : {Case{0, true, std::string("\xff\xff", 2), 26}, Case{2, false, std::string("\0\0", 2), 46},
                        Case{1, false, std::string("\0\0", 2), 26}}) {
    // Each case starts from the defaults again, with 4 columns a slip, which the setup must carry
    // through unchanged.
    SlipConfig() = printing::DefaultSlipPrinterConfig(QStringLiteral("Cartella"));
    SlipConfig().col4group = 4;
    int restarts = 0;
    printing::SetSlipCalcStarter([&] { ++restarts; });
    // Drops the prompts of the case before, so the message count at the end belongs to this one.
    prompts_.clear();
    prompts_.answerDialog([&](QDialog& d) {
      // The type is chosen before the printer because the printer's name is kept in the chosen
      // type's record: for type 2 it is stored under "\Stampante2".
      choose(d, "PrnTypeCombo", printing::SlipPrinterTypeName(c.type));
      choose(d, "Combo1", QStringLiteral("Ufficio"));
      click(d, QStringLiteral("Command1"));
    });
    EXPECT_TRUE(printing::RunSlipPrintSetup(nullptr, c.isCalc));
    // A confirmed setup restarts the calculation once if it was opened with isCalc, otherwise not
    // at all.
    EXPECT_EQ(restarts, c.isCalc ? 1 : 0) << c.type;
    EXPECT_EQ(SlipConfig().type, c.type);
    EXPECT_EQ(SlipConfig().col4group, 4);

    const registry::Value type = stored("", "Tipo Stampante");
    EXPECT_EQ(type.type, registry::kRegBinary);
    // Two bytes, low byte first: type 2 is stored as 02 00.
    EXPECT_EQ(bytesOf(type), std::string({char(c.type), 0}));
    EXPECT_EQ(bytesOf(stored("", "Gruppi")), std::string("\x04\0", 2));
    EXPECT_EQ(stored("", "Jet2000").type, registry::kRegBinary);
    EXPECT_EQ(bytesOf(stored("", "Jet2000")), c.jet2000) << c.type;
    const std::string sub = "\\Stampante" + std::to_string(c.type);
    // Seven letters and the closing zero, hence 8 bytes; the length is given because a plain
    // literal would stop at the zero.
    EXPECT_EQ(bytesOf(stored(sub, "Stampante")), std::string("Ufficio\0", 8));
    EXPECT_EQ(bytesOf(stored(sub, "AllowVert")), std::string("\xff\xff", 2));
    // The records of types not chosen are saved too. Here 0x81 + 0x01 * 256 = 129 + 256 = 385.
    EXPECT_EQ(bytesOf(stored("\\Stampante6", "Taratura_X_Orizzontale 0")), std::string("\x81\x01", 2));  // 385
    EXPECT_EQ(bytesOf(stored("\\Stampante8", "Orientamento")), std::string("\0\0", 2));

    EXPECT_EQ(initialisation().size(), c.initBytes) << c.type;
    EXPECT_EQ(prompts_.messages().size(), 0u);
  }
}

TEST_F(FPrintSetupTest, TheRecordsDeviceIsSelectedOnlyWhenItMatchesExactly) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  // The match is case-sensitive: "ufficio" counts as absent, just like an unknown or empty name,
  // and the first printer in the list is shown instead.
  for (const Case& c : {Case{"Ufficio", "Ufficio"}, Case{"ufficio", "Cartella"}, Case{"Assente", "Cartella"},
                        Case{"", "Cartella"}}) {
    SlipConfig() = printing::DefaultSlipPrinterConfig(QString::fromLatin1(c.stored));
    prompts_.clear();
    QString shown;
    prompts_.answerDialog([&](QDialog& d) {
      shown = device(d);
      click(d, QStringLiteral("Command1"));
    });
    EXPECT_TRUE(printing::RunSlipPrintSetup(nullptr, false));
    EXPECT_EQ(shown, QString::fromLatin1(c.shown)) << c.stored;
    // The first printer, when taken in place of the stored name, is what is saved.
    EXPECT_EQ(bytesOf(stored("\\Stampante6", "Stampante")), std::string(c.shown) + '\0') << c.stored;
  }
}

TEST_F(FPrintSetupTest, OrientationOptionsFollowTheTypesRecord) {
  // Set before the window opens, since a type with both options disabled gives no way to choose an
  // orientation there.
  SlipConfig().printers[3].orientamento = 1;
  prompts_.answerDialog([&](QDialog& d) {
    // Type 6 offers both, horizontal chosen.
    EXPECT_TRUE(option(d, 0)->isEnabled());
    EXPECT_TRUE(option(d, 0)->isChecked());
    choose(d, "PrnTypeCombo", QStringLiteral("Jet1000/Epson 24 Aghi"));
    EXPECT_FALSE(option(d, 0)->isEnabled());
    EXPECT_TRUE(option(d, 1)->isEnabled());
    EXPECT_TRUE(option(d, 1)->isChecked());
    choose(d, "PrnTypeCombo", QStringLiteral("Brother"));
    EXPECT_FALSE(option(d, 0)->isEnabled());
    EXPECT_FALSE(option(d, 1)->isEnabled());
    EXPECT_TRUE(option(d, 1)->isChecked());
    // A slip's picture chooses its orientation only where it is offered.
    choose(d, "PrnTypeCombo", QStringLiteral("Jet1000/Epson 24 Aghi"));
    // Image1 stands for horizontal, which this type does not offer, so the click changes nothing.
    // Image2 below stands for vertical, which Jet2000 does offer.
    QTest::mouseClick(d.findChild<QLabel*>(QStringLiteral("Image1")), Qt::LeftButton);
    EXPECT_TRUE(option(d, 1)->isChecked());
    choose(d, "PrnTypeCombo", QStringLiteral("Jet2000"));
    QTest::mouseClick(d.findChild<QLabel*>(QStringLiteral("Image2")), Qt::LeftButton);
    EXPECT_TRUE(option(d, 1)->isChecked());
    click(d, QStringLiteral("Command1"));
  });
  EXPECT_TRUE(printing::RunSlipPrintSetup(nullptr, false));
  // One "&Ok" saves the orientation in each type's own record, not just in that of the type chosen
  // last.
  EXPECT_EQ(bytesOf(stored("\\Stampante1", "Orientamento")), std::string("\x01\0", 2));
  EXPECT_EQ(bytesOf(stored("\\Stampante0", "Orientamento")), std::string("\x01\0", 2));
  EXPECT_EQ(bytesOf(stored("\\Stampante3", "Orientamento")), std::string("\x01\0", 2));
  EXPECT_EQ(SlipConfig().current().orientamento, 1);
}

TEST_F(FPrintSetupTest, AnnullaDropsTheWorkingCopy) {
  prompts_.answerDialog([&](QDialog& d) {
    choose(d, "PrnTypeCombo", QStringLiteral("Jet2000"));
    click(d, QStringLiteral("OrOption(1)"));
    choose(d, "Combo1", QStringLiteral("Ufficio"));
    click(d, QStringLiteral("Command2"));
  });
  // Opened with isCalc, yet cancelling still returns false.
  EXPECT_FALSE(printing::RunSlipPrintSetup(nullptr, true));
  EXPECT_EQ(SlipConfig().type, printing::kSlipGrafica);
  EXPECT_EQ(SlipConfig().printers[0].orientamento, 0);
  // No value at all, rather than the old type written again.
  EXPECT_EQ(stored("", "Tipo Stampante").type, registry::kRegNone);
}

TEST_F(FPrintSetupTest, AFailedSaveIsReportedAndTheChoiceStaysInstalled) {
  {
    // Text that is no registry file makes the save fail. The inner block closes the stream, so the
    // contents are on disk before the window opens.
    std::ofstream hive(registry::hiveFile(registry::Hive::CurrentUser));
    hive << "not a registry file\n";
  }
  prompts_.answerDialog([&](QDialog& d) {
    choose(d, "PrnTypeCombo", QStringLiteral("Sprint900"));
    click(d, QStringLiteral("Command1"));
  });
  // Still true: the configuration in memory was taken over even though it could not be stored.
  EXPECT_TRUE(printing::RunSlipPrintSetup(nullptr, false));
  const auto shown = prompts_.messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].message.text, QStringLiteral("Impossibile salvare configurazione."));
  EXPECT_EQ(shown[0].message.icon, ui::Icon::Exclamation);
  EXPECT_EQ(SlipConfig().type, printing::kSlipSprint900);
}

TEST_F(FPrintSetupTest, TaraturaHandsTheValuesOverAndTakesThemBackOnlyWhenSaved) {
  struct Case {
    int orientation;
    ui::Answer save;
    const char* window;
    const char* panel;    // the status as the window opens
    // Three "Left" steps add 1 each: 100 becomes 103 and 21 becomes 24, while answering No keeps
    // 100.
    int16_t x;            // stored afterwards
  };
  for (const Case& c : {Case{0, ui::Answer::Yes, "FHorzTara", "Taratura X: 100 ", 103},
                        Case{0, ui::Answer::No, "FHorzTara", "Taratura X: 100 ", 100},
                        Case{1, ui::Answer::Yes, "FVertTara", "Taratura X: 21", 24}}) {
    SlipConfig() = printing::DefaultSlipPrinterConfig(QStringLiteral("Cartella"));
    prompts_.clear();
    QString panel;
    prompts_.answerDialog([&](QDialog& d) {
      choose(d, "PrnTypeCombo", QStringLiteral("Jet2000"));
      click(d, QStringLiteral("OrOption(%1)").arg(c.orientation));
      // Opens the calibration window from inside the setup, so the second queued dialog answer
      // runs within this click; "&Ok" is pressed once it has closed.
      click(d, QStringLiteral("Command3"));
      click(d, QStringLiteral("Command1"));
    });
    prompts_.answerDialog([&](QDialog& w) {
      // Read before the first step, so it shows the value handed over from the setup's record.
      panel = w.findChild<QLabel*>(QStringLiteral("Panel1"))->text();
      for (int i = 0; i < 3; ++i) trigger(w, "Left");
      w.close();  // the close box asks as "&Chiudi" does
    });
    prompts_.answer(c.save);
    EXPECT_TRUE(printing::RunSlipPrintSetup(nullptr, false));
    const auto& records = prompts_.records();
    ASSERT_GE(records.size(), 2u);
    // Record 0 is the setup itself; record 1 is the calibration window, picked by the orientation.
    EXPECT_EQ(records[1].name, QString::fromLatin1(c.window));
    EXPECT_EQ(panel, QString::fromLatin1(c.panel));
    const auto asked = prompts_.messages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message.text, QStringLiteral("Salvare impostazioni correnti?"));
    const char* name = c.orientation == 0 ? "Taratura_X_Orizzontale 0" : "Taratura_X_Verticale 0";
    // The values tested are below 128, so the low byte holds the whole number and the high byte is
    // 0.
    EXPECT_EQ(bytesOf(stored("\\Stampante0", name)), std::string({char(c.x), 0})) << c.window;
    EXPECT_EQ(printing::TaraturaOf(SlipConfig().printers[0], c.orientation).x, c.x);
  }
}

TEST_F(FPrintSetupTest, TaraturaOpensNothingForVelox) {
  prompts_.answerDialog([&](QDialog& d) {
    choose(d, "PrnTypeCombo", QStringLiteral("Velox"));
    click(d, QStringLiteral("Command3"));
    click(d, QStringLiteral("Command2"));
  });
  EXPECT_FALSE(printing::RunSlipPrintSetup(nullptr, false));
  // The setup is the one prompt recorded, and none came up without a queued answer.
  EXPECT_EQ(prompts_.records().size(), 1u);
  EXPECT_EQ(prompts_.unscripted(), 0);
}

}  // namespace
