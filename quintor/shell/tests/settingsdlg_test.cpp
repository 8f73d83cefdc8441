// The settings windows, driven through their controls; what they leave is
// read back from the settings store with its types and lengths.
#include "quintor/settingsdlg.h"

#include "fixture.h"
#include "quintor/records.h"
#include "quintor/sistema.h"
#include "registry/registry.h"
#include "shell/text.h"
#include "ui/desktop.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>

#include <cstring>
#include <memory>
#include <thread>

namespace {

using namespace quintor;

// Drives the settings window through its named controls and compares what it leaves in the store
// byte by byte, below the level of the settings functions. The fixture points the store at a
// folder of the test, fills it with a complete valid set and puts the environment back afterwards.
// A test opens the window, which reads the store, then edits the boxes and presses Command1 to
// store or Command2 to cancel. Anything the window is to show must therefore be written before
// open(). This helper returns an empty value when the key cannot be opened.
registry::Value stored(const std::string& subkey, const char* name) {
  registry::Value v;
  registry::Key k;
  if (registry::openKey(registry::Key::root(registry::Hive::CurrentUser), "Software\\Ardeno\\Quintor\\1.0\\" + subkey,
                        k) == registry::kOk)
    registry::getValue(k, name, v);
  return v;
}

// Built from the whole range, so zeros inside and at the end are kept and a comparison checks the
// length too.
std::string bytesOf(const registry::Value& v) { return std::string(v.data.begin(), v.data.end()); }

// The raw bytes of the user's hive file. Comparing them before and after shows whether anything at
// all was written, not just the values a test thinks of.
QByteArray hive() {
  QFile f(QString::fromStdString(registry::hiveFile(registry::Hive::CurrentUser)));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Owns at most one open window and the redirected store. The settings written in SetUp are the
// baseline that the expected values in the tests refer to.
class SettingsDialogTest : public qtest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    shell::SetSettingsProduct(QStringLiteral("Quintor"));
    // Remembered before it is replaced, so that TearDown can hand it back to the tests that
    // follow.
    savedRegistry_ = qgetenv("QUINTOR_REGISTRY_DIR");
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("reg"))));
    // Has to come before the first write below, which would otherwise go to the store that was in
    // force until now.
    qputenv("QUINTOR_REGISTRY_DIR", file(QStringLiteral("reg")).toLocal8Bit());
    // A complete, valid set of settings over real folders and files.
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("sistemi"))));
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("colonne"))));
    // The reducer archive and the results file differ in their magic number. The test of bad input
    // relies on this when it offers one in place of the other.
    riduttori_ = makeDocument(QStringLiteral("riduttori.qmr"), kMagicRiduttori, {});
    spoglio_ = makeDocument(QStringLiteral("spoglio.qtl"), kMagicSpoglio, {});
    // An empty file is enough here: the window accepts this history file in the tests that press
    // OK.
    QFile storico(file(QStringLiteral("storico.qav")));
    ASSERT_TRUE(storico.open(QIODevice::WriteOnly));
    storico.close();
    shell::DirectoryRec d{};
    shell::StringToBytes(file(QStringLiteral("sistemi")), d.sistemi);
    shell::StringToBytes(riduttori_, d.riduttori);
    shell::StringToBytes(spoglio_, d.spoglio);
    shell::StringToBytes(file(QStringLiteral("colonne")), d.colonne);
    shell::StringToBytes(file(QStringLiteral("storico.qav")), d.storico);
    ASSERT_TRUE(shell::WriteDirectorySettings(d));
    shell::ConcorsoRec c{};
    c.numero = 12;
    // Ten characters without a terminator; the OK test expects the stored date to be ten bytes
    // long as well.
    std::memcpy(c.del, "07-03-1999", 10);
    for (int m = 0; m < shell::kMatches; ++m) {
      c.picchetto[m] = uint8_t(m + 1);
      // A value the window must neither show nor keep. The test of the broadcast odds depends on
      // its not being empty.
      c.picchettoEtere[m] = 40;
      shell::StringToBytes(QStringLiteral("Casa %1").arg(m + 1), c.squadre[m].a);
      shell::StringToBytes(QStringLiteral("Ospite %1").arg(m + 1), c.squadre[m].b);
    }
    ASSERT_TRUE(shell::WriteConcorso(c));
    ASSERT_TRUE(shell::WriteColonneSettings({500, 2}));
    registry::Key shop;
    ASSERT_EQ(registry::createKey(registry::Key::root(registry::Hive::CurrentUser),
                                  "Software\\Ardeno\\Quintor\\1.0\\Ricevitoria", shop),
              registry::kOk);
    // The accented letter is written as its single Latin-1 byte, because the store holds the names
    // and texts in that form.
    const char* const names[] = {"Numero", "Descrizione", "Indirizzo", "Citt\xe0", "Telefono", "Fax"};
    const char* const values[] = {"4711", "Bar Sport", "Via Roma 1", "Siena", "0577 1", "0577 2"};
    // The length includes the terminating zero, so "4711" is stored as five bytes.
    for (int i = 0; i < 6; ++i)
      ASSERT_EQ(registry::setValue(shop, names[i], registry::kRegSz, values[i], uint32_t(std::strlen(values[i]) + 1)),
                registry::kOk);
    ASSERT_TRUE(shell::WriteFontPrint(shell::DefaultFontPrint()));
    ASSERT_TRUE(shell::WriteDraftPrint(12));
    // Starts as set (-1), so that clearing the check box in the OK test makes a visible change to
    // 0.
    ASSERT_TRUE(shell::WriteConfirmFlag(-1));
    ASSERT_TRUE(shell::WriteMemoryMode(0));
  }
  void TearDown() override {
    // The window goes first, while the store it uses is still the redirected one.
    dialog_.reset();
    qputenv("QUINTOR_REGISTRY_DIR", savedRegistry_);
    ShellTest::TearDown();
  }
  // The new window is built before the old one is destroyed, and references to the old one are
  // then invalid. Settings changed after this call do not show in the boxes.
  Fconfig& open() {
    dialog_ = std::make_unique<Fconfig>();
    return *dialog_;
  }
  // Finds a control by its object name, in which an index is part of the text, as in
  // "Tsquadra(5)". The name goes into the failure message, since the callers use the pointer at
  // once.
  template <typename W>
  W* control(const char* name) {
    W* w = dialog_->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QLineEdit* box(const char* name) { return control<QLineEdit>(name); }
  void click(const char* name) { control<QPushButton>(name)->click(); }

  QByteArray savedRegistry_;
  QString riduttori_;
  QString spoglio_;
  std::unique_ptr<Fconfig> dialog_;
};

TEST_F(SettingsDialogTest, OkStoresEveryValueWithItsTypeAndLength) {
  Fconfig& f = open();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(box("Tnumc")->text(), QStringLiteral("12"));
  // The teams alternate: match m, counted from zero, has boxes 2m and 2m + 1. Box 5 is thus the
  // second team of m = 2, stored as "Ospite 3".
  EXPECT_EQ(box("Tsquadra(5)")->text(), QStringLiteral("Ospite 3"));
  EXPECT_EQ(control<QLabel>("Tdescr")->text(), QStringLiteral("Bar Sport"));
  EXPECT_TRUE(control<QRadioButton>("OptPoints(1)")->isChecked());
  EXPECT_FALSE(f.SSTab1->isTabEnabled(4));
  // Two neighbouring boxes with different limits, 19 and 15 characters, so a single limit for all
  // the boxes would fail here.
  EXPECT_EQ(box("Tsquadra(7)")->maxLength(), 19);
  EXPECT_EQ(box("Tsquadra(8)")->maxLength(), 15);

  box("Tnumc")->setText(QStringLiteral("13"));
  box("Tsquadra(0)")->setText(QStringLiteral("Città di Castello"));
  box("Text2(29)")->setText(QStringLiteral("0"));
  box("TTelefono")->setText(QStringLiteral("055 999"));
  box("Tcosto")->setText(QStringLiteral("12345"));
  box("Tnscheda")->setText(QStringLiteral("4"));
  // Typed with a separator at the end; the row for "Sistemi" below expects the path without it.
  box("Tsiscond")->setText(file(QStringLiteral("sistemi/")));
  control<QRadioButton>("OptPoints(2)")->setChecked(true);
  control<QCheckBox>("chkConfirm")->setChecked(false);
  // The answer must be waiting before the click, because the font window is asked for while the
  // click is being handled.
  prompts_.answerFont(QFont(QStringLiteral("Courier"), 14, QFont::Bold, true));
  click("ButtonFont");
  EXPECT_EQ(control<QLabel>("lblFontStyle")->text(), QStringLiteral("grassetto corsivo"));
  click("Command1");
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f.result(), QDialog::Accepted);

  // Lengths are given explicitly, since a literal would end at its first zero. 12345 is 0x3039,
  // hence the bytes 39 30 00 00. The 17 characters of the town name are filled with zeros to 20.
  // The draft and confirm values carry the DWORD type but only two bytes, so type and length are
  // checked apart.
  const struct {
    const char* subkey;
    const char* name;
    uint32_t type;
    std::string bytes;
  } rows[] = {
      {"Concorso", "Numero", registry::kRegBinary, std::string("\x0d", 1)},
      {"Concorso", "Del", registry::kRegSz, "07-03-1999"},
      {"Concorso", "PicchettoEtere", registry::kRegBinary, std::string(30, '\xff')},
      {"Concorso\\Partita1", "SquadraA", registry::kRegSz, std::string("Citt\xe0 di Castello\0\0\0", 20)},
      {"Colonne", "Costo", registry::kRegDword, std::string("\x39\x30\0\0", 4)},
      {"Colonne", "Min", registry::kRegBinary, std::string("\x04", 1)},
      {"Ricevitoria", "Telefono", registry::kRegSz, std::string("055 999\0", 8)},
      {"Ricevitoria", "Numero", registry::kRegSz, std::string("4711\0", 5)},
      {"Directory", "Sistemi", registry::kRegSz, (file(QStringLiteral("sistemi")).toStdString() + '\0')},
      {"FontPrint", "name", registry::kRegBinary, std::string("Courier\0", 8)},
      {"FontPrint", "size", registry::kRegBinary, std::string("\x0e\0", 2)},
      {"FontPrint", "bold", registry::kRegBinary, std::string("\xff\xff", 2)},
      {"FontPrint", "italic", registry::kRegBinary, std::string("\xff\xff", 2)},
      {"DraftPrint", "Value", registry::kRegDword, std::string("\x0f\0", 2)},
      {"Confirm Flag", "SalvaCond", registry::kRegDword, std::string("\0\0", 2)},
  };
  for (const auto& r : rows) {
    const registry::Value v = stored(r.subkey, r.name);
    EXPECT_EQ(v.type, r.type) << r.subkey << " " << r.name;
    EXPECT_EQ(bytesOf(v), r.bytes) << r.subkey << " " << r.name;
  }
  // One byte for each of the 30 matches. The first keeps the 1 from SetUp, the last holds the 0
  // typed above: zero is a valid entry, unlike an empty box.
  const registry::Value odds = stored("Concorso", "Picchetto");
  ASSERT_EQ(odds.data.size(), 30u);
  EXPECT_EQ(odds.data[0], 1);
  EXPECT_EQ(odds.data[29], 0);
  EXPECT_EQ(AppSettings().confirmFlag, 0);
  // SetUp stored 12, shown as the second option; the third one chosen above stands for 15. The
  // running settings follow the store at once.
  EXPECT_EQ(AppSettings().draftPrint, 15);
  // Only the team names and the like changed: no results go stale.
  EXPECT_TRUE(engine_.callsOf("invalidateCalc").empty());
}

TEST_F(SettingsDialogTest, CancelWritesNothing) {
  // Taken before the window opens, so a write made merely by opening it would be noticed too.
  const QByteArray before = hive();
  open();
  box("Tnumc")->setText(QStringLiteral("44"));
  box("Tcosto")->setText(QStringLiteral("1"));
  click("Command2");
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
  EXPECT_EQ(hive(), before);
}

TEST_F(SettingsDialogTest, BadInputIsRefusedOnItsTabInOrderAndNothingIsWritten) {
  const QByteArray before = hive();
  // Each row spoils one box of an otherwise valid window and names the message and the tab
  // expected for it. The paths fail in different ways: a file that does not exist, an archive of
  // the wrong kind, and a file where a folder is needed.
  const struct {
    const char* control;
    const char* value;
    const char* message;
    int tab;
  } cases[] = {
      {"Tcosto", "", "Configurazione costo colonna errata o incompleta", 3},
      {"Tnscheda", "", "Configurazione costo colonna errata o incompleta", 3},
      {"Text2(17)", "", "Configurazione concorso errata o incompleta", 0},
      {"Tnumc", "", "Configurazione concorso errata o incompleta", 0},
      {"MDate", "31-02-1999", "Configurazione concorso errata o incompleta", 0},
      {"Tfstor", "nowhere.qav", "Configurazione directory errata o incompleta", 2},
      {"Trid", "spoglio.qtl", "Configurazione directory errata o incompleta", 2},
      {"Tfcol", "storico.qav", "Configurazione directory errata o incompleta", 2},
      {"Tsiscond", "", "Configurazione directory errata o incompleta", 2},
  };
  for (const auto& c : cases) {
    prompts_.clear();
    Fconfig& f = open();
    QString value = QString::fromLatin1(c.value);
    // A value with a dot and no dash is a file name and becomes a path in the test's folder. The
    // date "31-02-1999" and the empty values stay as they are.
    if (value.contains(QLatin1Char('.')) && !value.contains(QLatin1Char('-'))) value = file(value);
    box(c.control)->setText(value);
    // A later fault never hides an earlier one.
    if (c.tab == 3) box("Text2(0)")->clear();
    // No row expects tab 1, so ending on the right tab proves that the window moved there by
    // itself.
    f.SSTab1->setCurrentIndex(1);
    click("Command1");
    QStringList shown = messages();
    ASSERT_FALSE(shown.isEmpty()) << c.control;
    // Only the last box is compared, so a message shown ahead of the refusal does not disturb the
    // case.
    EXPECT_EQ(shown.last(), QString::fromLatin1(c.message)) << c.control;
    EXPECT_EQ(prompts_.messages().back().message.title, QStringLiteral("Dati errati"));
    EXPECT_EQ(f.SSTab1->currentIndex(), c.tab) << c.control;
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(hive(), before) << c.control;
  }
  // No draft pitch.
  prompts_.clear();
  Fconfig& f = open();
  // A checked button of an exclusive group cannot be switched off directly. With the exclusivity
  // lifted, the window is left with no pitch chosen.
  control<QRadioButton>("OptPoints(1)")->setAutoExclusive(false);
  control<QRadioButton>("OptPoints(1)")->setChecked(false);
  click("Command1");
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Configurazione Stampa errata o incompleta")});
  EXPECT_EQ(f.SSTab1->currentIndex(), 5);
  EXPECT_EQ(hive(), before);
}

TEST_F(SettingsDialogTest, ChangingTheReducerArchiveMarksTheCurrentSystemsResultsStale) {
  NewSistema(file(QStringLiteral("corrente.qsy")), tree_.get());
  ASSERT_NE(sis().sisHandle, 0u);
  ASSERT_TRUE(WriteSistemaFlags(sis().sisHandle, QString(), 0, -1, 0));
  // Forgets the calls made while the system was created, so an invalidateCalc found at the end
  // comes from the window.
  engine_.reset();
  open();
  // A missing reducer archive chosen through "...": made on request.
  prompts_.answerPath(file(QStringLiteral("nuovo")));
  prompts_.answer(ui::Answer::Yes);
  click("Command3(1)");
  const QString made = file(QStringLiteral("nuovo.qmr"));
  EXPECT_EQ(box("Trid")->text(), made);
  ASSERT_EQ(messages(), QStringList{made + QStringLiteral(" non esiste. Creare nuovo file?")});
  QByteArray magic;
  // Reads the new file back to show that it is a real reducer archive with its magic number and
  // not just an empty file.
  ASSERT_TRUE(qtest::ReadFileItem(made, QStringLiteral("Magic"), magic));
  ASSERT_EQ(magic.size(), 4);
  uint32_t m = 0;
  std::memcpy(&m, magic.constData(), 4);
  EXPECT_EQ(m, kMagicRiduttori);
  EXPECT_TRUE(qtest::DocumentFree(made)) << "closed again";
  click("Command1");
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(shell::BytesToString(stored("Directory", "Riduttori").data.data(), 257), made);
  // Choosing another reducer archive is enough: the flag in the system document and the call to
  // the engine must both follow from OK.
  EXPECT_EQ(ReadSistemaFlags(sis().sisHandle, sis().sisPath).outOfDate, -1);
  EXPECT_FALSE(engine_.callsOf("invalidateCalc").empty());
  EXPECT_EQ(AppSettings().pathRiduttori, made) << "the paths are taken up again";
}

TEST_F(SettingsDialogTest, AMissingFolderIsMadeOnlyWhenTheUserSaysYes) {
  // Two levels are missing, "nuovi" and "sistemi" inside it, so a Yes has to create the parent
  // folder as well.
  const QString folder = file(QStringLiteral("nuovi/sistemi"));
  const QString question = folder + QStringLiteral(" non esiste. Creare una nuova directory?");
  open();
  box("Tsiscond")->setText(folder + QLatin1Char('/'));
  // A refusal leaves the path invalid. The question is therefore followed by the ordinary
  // directory error, and the window stays open for the second attempt.
  prompts_.answer(ui::Answer::No);
  click("Command1");
  EXPECT_EQ(messages(), (QStringList{question, QStringLiteral("Configurazione directory errata o incompleta")}));
  EXPECT_FALSE(QFileInfo::exists(folder));
  // Empties the recorded messages, so the second attempt is judged by its own question alone.
  prompts_.clear();
  prompts_.answer(ui::Answer::Yes);
  click("Command1");
  EXPECT_EQ(messages(), QStringList{question});
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(box("Tsiscond")->text(), folder) << "written back without its separator";
  EXPECT_EQ(shell::BytesToString(stored("Directory", "Sistemi").data.data(), 257), folder);
}

TEST_F(SettingsDialogTest, ApplicaWritesTheAcquisitionSettingsFile) {
  const QString ini = file(QStringLiteral("start.ini"));
  // Redirects the acquisition file to the test's folder; the variable is removed again at the end
  // of the test.
  qputenv("QUINTOR_START_INI", ini.toLocal8Bit());
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Dir]\nPath=/acq\n");
  f.close();
  open();
  // The tab is disabled when the window opens, and a disabled box takes no keys.
  dialog_->SSTab1->setTabEnabled(4, true);
  click("pbApplica");
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Dati incompleti")});
  QTest::keyClicks(box("ConfigPageNumText"), QStringLiteral("97;98"));
  QTest::keyClicks(box("ConfigFileExtText"), QStringLiteral("zip"));
  click("pbApplica");
  // Still the one message from the first attempt: the second press, with both boxes filled, adds
  // none.
  EXPECT_EQ(messages().size(), 1);
  QString folder, extension, pages;
  EXPECT_TRUE(shell::ReadStartIni(folder, extension, pages));
  EXPECT_EQ(extension, QStringLiteral("ZIP"));
  // The list is written with a closing semicolon: "97;98" becomes "97;98;".
  EXPECT_EQ(pages, QStringLiteral("97;98;"));
  qunsetenv("QUINTOR_START_INI");
}

TEST_F(SettingsDialogTest, KeysTheBoxesRefuse) {
  open();
  // Keys are sent one at a time, since setText would bypass the filtering. "1a2" loses its letter,
  // the sixth 9 of the cost does not fit, and 16 typed digits of the telephone number leave 14.
  const struct {
    const char* control;
    const char* typed;
    const char* kept;
  } cases[] = {
      {"Tnumc", "1a2", "12"},         {"Tcosto", "9x99999", "99999"}, {"Tnscheda", "05", "0"},
      {"Tsquadra(3)", "Roma,Lazio", "RomaLazio"},
      {"TTelefono", "0123456789012345", "01234567890123"},
  };
  for (const auto& c : cases) {
    QLineEdit* b = box(c.control);
    b->clear();
    QTest::keyClicks(b, QString::fromLatin1(c.typed));
    // Handled apart because two things are checked: 0 and 5 are both refused and leave the box
    // empty, then 3 is taken.
    if (std::strcmp(c.control, "Tnscheda") == 0) {
      EXPECT_TRUE(b->text().isEmpty()) << "only 1 to 4";
      QTest::keyClicks(b, QStringLiteral("3"));
      EXPECT_EQ(b->text(), QStringLiteral("3"));
      continue;
    }
    EXPECT_EQ(b->text(), QString::fromLatin1(c.kept)) << c.control;
  }
  // The acquisition boxes, with their tab switched on for the test.
  dialog_->SSTab1->setTabEnabled(4, true);
  QLineEdit* pages = box("ConfigPageNumText");
  QTest::keyClicks(pages, QStringLiteral("0;9999;;5"));
  // The 0 cannot begin a page number, nor a semicolon the list; the fourth 9 and the second
  // semicolon in a row are dropped as well.
  EXPECT_EQ(pages->text(), QStringLiteral("999;5"));
  QLineEdit* ext = box("ConfigFileExtText");
  QTest::keyClicks(ext, QStringLiteral("q.p1k"));
  // The dot is refused, the letters are made capital, and the k would be a fourth character.
  EXPECT_EQ(ext->text(), QStringLiteral("QP1"));
  // The team boxes move two on with Enter, wrapping round.
  dialog_->show();
  dialog_->activateWindow();
  // A control has the focus only inside the active window, so the checks below have to wait for
  // it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
  box("Tsquadra(59)")->setFocus();
  QTest::keyClick(box("Tsquadra(59)"), Qt::Key_Return);
  // With 60 boxes, 59 + 2 wraps round to 1, and Up goes back from 1 to 59. The step of two keeps
  // to the same side of the matches.
  EXPECT_TRUE(box("Tsquadra(1)")->hasFocus());
  QTest::keyClick(box("Tsquadra(1)"), Qt::Key_Up);
  EXPECT_TRUE(box("Tsquadra(59)")->hasFocus());
  // The date takes one form or none.
  QLineEdit* date = box("MDate");
  date->setText(QStringLiteral("7-3-1999"));
  // setText does not emit this signal, so the test sends it as leaving the box would.
  emit date->editingFinished();
  EXPECT_EQ(date->text(), QStringLiteral("07-03-1999"));
  date->setText(QStringLiteral("30-02-1999"));
  emit date->editingFinished();
  EXPECT_TRUE(date->text().isEmpty());
}

TEST_F(SettingsDialogTest, TabWalksTheTeamsMatchByMatchThenTheOdds) {
  open();
  dialog_->show();
  dialog_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
  // Samples of the order: into the first team, across a match, on to the next match, over the
  // middle of the list, and from the last team into the odds.
  const struct {
    const char* from;
    const char* to;
  } cases[] = {{"MDate", "Tsquadra(0)"},        {"Tsquadra(0)", "Tsquadra(1)"}, {"Tsquadra(1)", "Tsquadra(2)"},
               {"Tsquadra(29)", "Tsquadra(30)"}, {"Tsquadra(59)", "Text2(0)"},   {"Text2(0)", "Text2(1)"}};
  for (const auto& c : cases) {
    box(c.from)->setFocus();
    ASSERT_TRUE(box(c.from)->hasFocus()) << c.from;
    QTest::keyClick(box(c.from), Qt::Key_Tab);
    // The message names the control that did get the focus, which shows where the order of the
    // tabs is broken.
    EXPECT_TRUE(box(c.to)->hasFocus()) << c.from << " -> " << c.to << ", reached "
                                       << QApplication::focusWidget()->objectName().toStdString();
  }
}

TEST_F(SettingsDialogTest, TheArrowKeysAndEnterMoveThroughTheOddsGrid) {
  open();
  dialog_->show();
  dialog_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
  // The setup stored the odds m + 1, so box m holds one or two digits.
  const struct {
    int from;
    Qt::Key key;
    int caret;  // -1: the whole text selected
    int to;
  } cases[] = {
      {0, Qt::Key_Return, 0, 1},  {0, Qt::Key_Enter, -1, 1}, {29, Qt::Key_Down, 0, 0},  {0, Qt::Key_Up, 1, 29},
      {14, Qt::Key_Down, 2, 15},  {15, Qt::Key_Up, 0, 14},   {10, Qt::Key_Left, 0, 9},  {10, Qt::Key_Left, 1, 10},
      {10, Qt::Key_Right, 2, 11}, {10, Qt::Key_Right, 1, 10}, {0, Qt::Key_Left, 0, 29}, {29, Qt::Key_Right, 2, 0},
      {12, Qt::Key_Left, -1, 11}, {12, Qt::Key_Right, -1, 12},
  };
  for (const char* grid : {"Text2(%1)", "TPiccEtere(%1)"}) {
    // Puts the index into the object name, so "Text2(%1)" with 14 finds "Text2(14)" and both grids
    // share the same steps.
    const auto at = [&](int i) { return box(QString::fromLatin1(grid).arg(i).toLatin1().constData()); };
    // Written again for both grids, because the broadcast boxes open empty and the caret positions
    // in the table need their one or two digits.
    for (int i = 0; i < shell::kMatches; ++i) at(i)->setText(QString::number(i + 1));
    if (std::strcmp(grid, "TPiccEtere(%1)") == 0) {
      // Behind the removed tab: brought forward only for the keys.
      at(0)->parentWidget()->parentWidget()->setProperty("currentIndex", 1);
    }
    for (const auto& c : cases) {
      QLineEdit* from = at(c.from);
      from->setFocus();
      ASSERT_TRUE(from->hasFocus()) << grid << " " << c.from;
      if (c.caret < 0)
        from->selectAll();
      else
        from->setCursorPosition(c.caret);
      QTest::keyClick(from, c.key);
      EXPECT_TRUE(at(c.to)->hasFocus()) << grid << " from " << c.from << " key " << c.key << " caret " << c.caret;
      // Arriving by key selects the whole text. Where the caret merely moves inside the box there
      // is no such selection to check.
      if (c.to != c.from) {
        EXPECT_EQ(at(c.to)->selectedText(), at(c.to)->text()) << grid << " " << c.to;
      }
    }
    // A box reached by the keys is overwritten by what is typed next.
    at(4)->setFocus();
    QTest::keyClick(at(4), Qt::Key_Return);
    // The 7 replaces the selected "6" instead of following it, and the letter is refused.
    QTest::keyClicks(at(5), QStringLiteral("7a"));
    EXPECT_EQ(at(5)->text(), QStringLiteral("7")) << grid;
  }
}

TEST_F(SettingsDialogTest, TheBroadcastOddsBoxesStandEmptyBehindTheUserOddsAndOkStoresNone) {
  Fconfig& f = open();
  // Visibility can be checked only once the window itself is shown.
  dialog_->show();
  ASSERT_EQ(f.TabPicc->count(), 1);
  EXPECT_EQ(f.TabPicc->tabText(0), QStringLiteral("utente"));
  for (int m = 0; m < shell::kMatches; ++m) {
    // The store holds 40 for every broadcast odd; the window shows none of them.
    QLineEdit* etere = box(QStringLiteral("TPiccEtere(%1)").arg(m).toLatin1().constData());
    EXPECT_TRUE(etere->text().isEmpty()) << m;
    EXPECT_EQ(etere->maxLength(), 2);
    EXPECT_FALSE(etere->isVisible()) << m;
    EXPECT_TRUE(box(QStringLiteral("Text2(%1)").arg(m).toLatin1().constData())->isVisible()) << m;
  }
  QLineEdit* typed = box("TPiccEtere(3)");
  // The keys go straight to the box although it is not visible; it filters them like the other
  // odds and keeps the two digits.
  QTest::keyClicks(typed, QStringLiteral("9x9"));
  EXPECT_EQ(typed->text(), QStringLiteral("99"));
  // Clicking the single remaining tab must not bring the broadcast boxes forward.
  QTest::mouseClick(f.TabPicc, Qt::LeftButton, {}, f.TabPicc->tabRect(0).center());
  EXPECT_TRUE(box("Text2(3)")->isVisible());
  click("Command1");
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  const registry::Value etere = stored("Concorso", "PicchettoEtere");
  EXPECT_EQ(etere.type, registry::kRegBinary);
  // All 30 bytes are 0xff: neither the 40 from the store nor the 99 typed into box 3 is kept.
  EXPECT_EQ(bytesOf(etere), std::string(30, '\xff'));
}

TEST_F(SettingsDialogTest, TheDiskModeChosenInMemoryModeIsStoredForTheNextStart) {
  useMemoryMode(true);
  // The stored mode agrees with the running one before the window opens, so the only difference
  // comes from the choice made below.
  ASSERT_TRUE(shell::WriteMemoryMode(-1));
  open();
  // Queued before the click, because the advanced window is modal and this code has to work it
  // from inside. Entry 0 is the central memory, entry 1 the disk.
  prompts_.answerDialog([](QDialog& d) {
    auto* combo = d.findChild<QComboBox*>(QStringLiteral("ComboMem"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LblCurrMode"))->text(), QStringLiteral(" memoria centrale"));
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setCurrentIndex(1);
    d.findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
  });
  click("advancedButton");
  EXPECT_EQ(messages(), QStringList{QStringLiteral(
                            "La modifica avrà effetto solo dopo la chiusura ed il riavvio dell'applicazione")});
  click("Command1");
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  // Choosing the disk alone stores nothing; the value is written by OK in the main window, as two
  // zero bytes.
  EXPECT_EQ(bytesOf(stored("Memory Mode", "InMemoria")), std::string("\0\0", 2));
  EXPECT_TRUE(MemoryMode()) << "the running mode stays until the next start";
}

TEST_F(SettingsDialogTest, AFailedReadShowsOneBox) {
  registry::Key k;
  ASSERT_EQ(registry::openKey(registry::Key::root(registry::Hive::CurrentUser), "Software\\Ardeno\\Quintor\\1.0", k),
            registry::kOk);
  // Two groups of settings are taken away, yet a single message is expected: the failures are
  // gathered, not reported one by one.
  ASSERT_EQ(registry::deleteKey(k, "Colonne"), registry::kOk);
  ASSERT_EQ(registry::deleteKey(k, "FontPrint"), registry::kOk);
  open();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Errore lettura file configurazione")});
  EXPECT_EQ(prompts_.messages()[0].message.title, QStringLiteral("Configurazione"));
}

TEST_F(SettingsDialogTest, AnotherWriterAtTheSameMomentLosesNothing) {
  open();
  box("Tcosto")->setText(QStringLiteral("777"));
  box("Tsquadra(59)")->setText(QStringLiteral("Ultima"));
  // Another program of the suite writes its own values meanwhile.
  std::thread other([] {
    registry::Key k;
    ASSERT_EQ(registry::createKey(registry::Key::root(registry::Hive::CurrentUser),
                                  "Software\\Ardeno\\Quintor\\1.0\\Stampe", k),
              registry::kOk);
    for (uint8_t i = 0; i < 40; ++i)
      ASSERT_EQ(registry::setValue(k, "Altro" + std::to_string(i), registry::kRegBinary, &i, 1), registry::kOk);
  });
  click("Command1");
  // Joined before anything is read, so that all 40 values have been written by the time they are
  // checked.
  other.join();
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  shell::ColonneRec col{};
  ASSERT_TRUE(shell::ReadColonneSettings(col));
  EXPECT_EQ(col.costo, 777);
  shell::ConcorsoRec c{};
  ASSERT_TRUE(shell::ReadConcorso(c));
  // Box 59 is 2 * 29 + 1, the second team of the last match.
  EXPECT_EQ(shell::BytesToString(c.squadre[29].b), QStringLiteral("Ultima"));
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(bytesOf(stored("Stampe", ("Altro" + std::to_string(i)).c_str())), std::string(1, char(i))) << i;
}

#ifdef QS_SCREENSHOTS
TEST_F(SettingsDialogTest, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  const QString target = folder + QStringLiteral("/fconfig.png");
  // The translation is installed before the window is built, so that its texts come out in
  // Italian.
  ui::UseItalian(*QCoreApplication::instance());
  Fconfig& f = open();
  f.show();
  for (int tab = 0; tab < f.SSTab1->count(); ++tab) {
    f.SSTab1->setCurrentIndex(tab);
    // Gives the window time to lay out and paint the tab before it is captured.
    QTest::qWait(50);
    // A fresh copy for each tab, because insert changes the string itself. The number goes before
    // the last dot, so tab 0 is saved as "fconfig-0.png".
    QString path = target;
    ASSERT_TRUE(f.grab().save(path.insert(path.lastIndexOf(QLatin1Char('.')), QStringLiteral("-%1").arg(tab))));
  }
  FConfAvanz a;
  a.show();
  QTest::qWait(50);
  QString path = target;
  ASSERT_TRUE(a.grab().save(path.insert(path.lastIndexOf(QLatin1Char('.')), QStringLiteral("-avanzate"))));
}
#endif

}  // namespace
