/*
 * Checks how the shell's settings are laid out in the registry and in the start.ini file. The
 * fixture points both at a temporary folder, so a test writes through the shell functions and
 * inspects the raw type and bytes with stored(), or plants raw bytes with put() and watches how
 * the readers take them. Exact lengths matter as much as values, since the readers refuse what
 * does not fit their buffers. Message boxes raised on the way go to a script, which the tests can
 * query.
 */
#include "shell/settings.h"

#include "registry/registry.h"
#include "shell/text.h"
#include "ui/prompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using registry::kRegBinary;
using registry::kRegDword;
using registry::kRegSz;

// Gives each test an empty registry under a temporary folder and a scripted set of prompts.
// GoogleTest builds a new fixture object for each test, so no stored value passes from one to the
// next.
class Settings : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The environment outlives the fixture, so the value found here is kept for TearDown.
    savedRegistry = qgetenv("QUINTOR_REGISTRY_DIR");
    qputenv("QUINTOR_REGISTRY_DIR", dir.path().toLocal8Bit());
    // Without this variable start.ini is looked for in the registry folder, which is what the
    // tests expect unless they set it themselves.
    qunsetenv("QUINTOR_START_INI");
    // The product name is part of the key path, and one test changes it, so it is set again before
    // each test.
    shell::SetSettingsProduct(QStringLiteral("Quintor"));
  }
  // Runs before the members are destroyed, so the variable no longer names the folder when
  // QTemporaryDir deletes it.
  void TearDown() override {
    qputenv("QUINTOR_REGISTRY_DIR", savedRegistry);
    qunsetenv("QUINTOR_START_INI");
  }

  // Creates the key if need be, and also opens one that is there: tests use it on "Concorso" and
  // "Stampe" after the shell has written them.
  static registry::Key key(const std::string& subkey) {
    registry::Key k;
    EXPECT_EQ(registry::createKey(registry::Key::root(registry::Hive::CurrentUser),
                                  "Software\\Ardeno\\Quintor\\1.0\\" + subkey, k),
              registry::kOk);
    return k;
  }
  // The stored value: its type and exact bytes.
  static registry::Value stored(const std::string& subkey, const char* name) {
    // Stays as constructed when the key or the value is missing, so a test sees type kRegNone and
    // no data instead of an error.
    registry::Value v;
    registry::Key k;
    if (registry::openKey(registry::Key::root(registry::Hive::CurrentUser), "Software\\Ardeno\\Quintor\\1.0\\" + subkey,
                          k) == registry::kOk)
      registry::getValue(k, name, v);
    return v;
  }
  static void put(const std::string& subkey, const char* name, uint32_t type, const std::string& bytes) {
    // The bytes are stored as given, with no zero added, so a test can plant a text without its
    // end or a number of the wrong width.
    ASSERT_EQ(registry::setValue(key(subkey), name, type, bytes.data(), uint32_t(bytes.size())), registry::kOk);
  }
  static std::string bytesOf(const registry::Value& v) { return std::string(v.data.begin(), v.data.end()); }

  QTemporaryDir dir;
  QByteArray savedRegistry;
  ui::ScriptedPrompts script;
  // Must follow script, which it is built from; members are constructed in the order declared and
  // destroyed in reverse.
  ui::ScopedPrompts scope{script};
};

// A full contest in which the team names differ from match to match, so that a reader mixing up
// matches would be noticed.
shell::ConcorsoRec sampleConcorso() {
  // Zeroed first, because tests compare whole records byte by byte and the text fields are not
  // filled to their end.
  shell::ConcorsoRec c{};
  c.numero = 27;
  // Ten characters without a terminator; what follows in the field is zero from the initialisation
  // above.
  std::memcpy(c.del, "07-03-1999", 10);
  for (int m = 0; m < shell::kMatches; ++m) {
    c.picchetto[m] = uint8_t(m);
    c.picchettoEtere[m] = shell::kNoOdds;
    shell::StringToBytes(QStringLiteral("Casa %1").arg(m + 1), c.squadre[m].a);
    shell::StringToBytes(QStringLiteral("Ospite %1").arg(m + 1), c.squadre[m].b);
  }
  // Index 4 is stored under "Partita5". The accented letter shows which encoding the stored bytes
  // use.
  shell::StringToBytes(QStringLiteral("Città di Castello"), c.squadre[4].a);
  return c;
}

// The type says DWORD but the data is two bytes, the size of the int16_t, low byte first: 12 is 0c
// 00 and -1 is ff ff.
TEST_F(Settings, SingleValuesAreTwoByteDwordsAndReadBack) {
  const struct {
    bool (*write)(int16_t);
    bool (*read)(int16_t&);
    const char* subkey;
    const char* name;
  } cases[] = {
      {shell::WriteDraftPrint, shell::ReadDraftPrint, "DraftPrint", "Value"},
      {shell::WriteMemoryMode, shell::ReadMemoryMode, "Memory Mode", "InMemoria"},
      {shell::WriteConfirmFlag, shell::ReadConfirmFlag, "Confirm Flag", "SalvaCond"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.write(12)) << c.subkey;
    const registry::Value v = stored(c.subkey, c.name);
    EXPECT_EQ(v.type, kRegDword) << c.subkey;
    // The length is given because the literal holds a zero byte, at which a plain C string would
    // stop.
    EXPECT_EQ(bytesOf(v), std::string("\x0c\x00", 2)) << c.subkey;
    int16_t back = 0;
    EXPECT_TRUE(c.read(back));
    EXPECT_EQ(back, 12);
    ASSERT_TRUE(c.write(-1));
    EXPECT_EQ(bytesOf(stored(c.subkey, c.name)), std::string("\xff\xff", 2));
    EXPECT_TRUE(c.read(back));
    EXPECT_EQ(back, -1);
  }
  // The general pair takes the subkey as an argument and stores under the name "Value", as the
  // size check below shows.
  ASSERT_TRUE(shell::WriteRegValue(-1, QStringLiteral("Viewer Mode")));
  int16_t viewer = 0;
  EXPECT_TRUE(shell::ReadRegValue(viewer, QStringLiteral("Viewer Mode")));
  EXPECT_EQ(viewer, -1);
  EXPECT_EQ(stored("Viewer Mode", "Value").data.size(), 2u);
}

TEST_F(Settings, MissingValuesFailTheReaderAndTheDefaultsStand) {
  // The readers take the variable by reference and leave it alone on failure, so a caller loads
  // the default first and may ignore the result.
  int16_t draft = shell::kDefaultDraftPrint, viewer = shell::kDefaultViewerMode;
  int16_t confirm = shell::kDefaultConfirmFlag, memory = shell::kDefaultMemoryMode;
  EXPECT_FALSE(shell::ReadDraftPrint(draft));
  EXPECT_FALSE(shell::ReadRegValue(viewer, QStringLiteral("Viewer Mode")));
  EXPECT_FALSE(shell::ReadConfirmFlag(confirm));
  EXPECT_FALSE(shell::ReadMemoryMode(memory));
  EXPECT_EQ(draft, 10);
  EXPECT_EQ(viewer, 0);
  EXPECT_EQ(confirm, -1);
  EXPECT_EQ(memory, 0);

  shell::FontPrintRec font = shell::DefaultFontPrint();
  EXPECT_FALSE(shell::ReadFontPrint(font));
  EXPECT_STREQ(font.name, "Arial");
  EXPECT_EQ(font.size, 10);
  EXPECT_EQ(font.bold, 0);
  EXPECT_EQ(font.italic, 0);

  // The defaults are built from the program's folder: systems and columns use the folder itself,
  // the other three a file in it.
  shell::DirectoryRec dirs = shell::DefaultDirectorySettings(QStringLiteral("/opt/quintor"));
  EXPECT_FALSE(shell::ReadDirectorySettings(dirs));
  EXPECT_STREQ(dirs.sistemi, "/opt/quintor");
  EXPECT_STREQ(dirs.riduttori, "/opt/quintor/riduttori.qmr");
  EXPECT_STREQ(dirs.spoglio, "/opt/quintor/spoglio.qtl");
  EXPECT_STREQ(dirs.colonne, "/opt/quintor");
  EXPECT_STREQ(dirs.storico, "/opt/quintor/storico.qav");

  // A reader stops at the first missing value and leaves the rest alone.
  put("Colonne", "Costo", kRegDword, std::string("\xe8\x03\x00\x00", 4));
  // Neither 77 nor 9 is what gets stored, so the two fields show how far the reader came. Costo is
  // there (e8 03 is 1000) and replaces 77; Min is missing, so 9 stays.
  shell::ColonneRec col{77, 9};
  EXPECT_FALSE(shell::ReadColonneSettings(col));
  EXPECT_EQ(col.costo, 1000);
  EXPECT_EQ(col.min, 9);
}

TEST_F(Settings, ValuesLongerThanTheReadersBufferAreRefused) {
  // A 2-byte setting stored as a proper 4-byte DWORD does not fit.
  put("DraftPrint", "Value", kRegDword, std::string("\x0c\x00\x00\x00", 4));
  int16_t draft = 10;
  EXPECT_FALSE(shell::ReadDraftPrint(draft));
  EXPECT_EQ(draft, 10);

  shell::DirectoryRec d = shell::DefaultDirectorySettings(QStringLiteral("/p"));
  // 301 bytes with the zero. The refused text must not leave a part of itself behind, so the
  // default is still there afterwards.
  put("Directory", "Sistemi", kRegSz, std::string(300, 'x') + '\0');
  EXPECT_FALSE(shell::ReadDirectorySettings(d));
  EXPECT_STREQ(d.sistemi, "/p");

  shell::FontPrintRec font = shell::DefaultFontPrint();
  // The other three values are planted with a proper width, which leaves the name as the one
  // reason to refuse.
  for (const char* n : {"size", "bold", "italic"}) put("FontPrint", n, kRegBinary, std::string(2, '\0'));
  put("FontPrint", "name", kRegBinary, std::string(34, 'F') + '\0');  // 35 bytes
  EXPECT_FALSE(shell::ReadFontPrint(font));
  EXPECT_STREQ(font.name, "Arial");

  shell::ConcorsoRec c = sampleConcorso();
  // Writes a valid contest first, so that the date replaced below is the one value that does not
  // fit.
  ASSERT_TRUE(shell::WriteConcorso(c));
  put("Concorso", "Del", kRegSz, "07-03-19999X");  // 12 bytes for an 11-byte read
  shell::ConcorsoRec back{};
  EXPECT_FALSE(shell::ReadConcorso(back));
  // Numero is read before Del, so it has already arrived when the date is refused.
  EXPECT_EQ(back.numero, 27);
  EXPECT_EQ(back.del[0], '\0');
}

TEST_F(Settings, DirectoriesAreTextsWithTheirZero) {
  shell::DirectoryRec d{};
  shell::StringToBytes(QStringLiteral("/home/anna/Sistemi"), d.sistemi);
  shell::StringToBytes(QStringLiteral("/home/anna/riduttori.qmr"), d.riduttori);
  shell::StringToBytes(QStringLiteral("/home/anna/spoglio.qtl"), d.spoglio);
  shell::StringToBytes(QStringLiteral("/home/anna/Colonne"), d.colonne);
  shell::StringToBytes(QStringLiteral("/home/anna/storico.qav"), d.storico);
  ASSERT_TRUE(shell::WriteDirectorySettings(d));
  const registry::Value v = stored("Directory", "Sistemi");
  EXPECT_EQ(v.type, kRegSz);
  // 18 characters and the terminating zero: a directory is stored up to its zero, not at the full
  // width of its field.
  EXPECT_EQ(bytesOf(v), std::string("/home/anna/Sistemi\0", 19));
  shell::DirectoryRec back;
  // Filled with a letter so that any byte the reader fails to write shows up in the comparison.
  std::memset(&back, 'z', sizeof back);
  ASSERT_TRUE(shell::ReadDirectorySettings(back));
  EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0);  // the tails are cleared too
}

TEST_F(Settings, TheContestRoundTripsWithItsDateOfTenBytes) {
  const shell::ConcorsoRec c = sampleConcorso();
  ASSERT_TRUE(shell::WriteConcorso(c));
  EXPECT_EQ(stored("Concorso", "Numero").type, kRegBinary);
  // 27 is 0x1b, kept in a single byte.
  EXPECT_EQ(bytesOf(stored("Concorso", "Numero")), std::string(1, '\x1b'));
  const registry::Value del = stored("Concorso", "Del");
  EXPECT_EQ(del.type, kRegSz);
  EXPECT_EQ(bytesOf(del), "07-03-1999");  // no terminating zero
  EXPECT_EQ(stored("Concorso", "Picchetto").data.size(), 30u);
  EXPECT_EQ(stored("Concorso", "PicchettoEtere").type, kRegBinary);
  const registry::Value team = stored("Concorso\\Partita5", "SquadraA");
  EXPECT_EQ(team.type, kRegSz);
  // A team name is stored at a fixed 20 bytes, unlike the directories, which stop after their
  // zero.
  EXPECT_EQ(team.data.size(), 20u);
  // 17 characters and the zero. The accented letter is the single byte e0, not the two bytes of
  // UTF-8.
  EXPECT_EQ(bytesOf(team).substr(0, 18), std::string("Citt\xe0 di Castello\0", 18));

  shell::ConcorsoRec back;
  // A fill that is neither zero nor sample data, so a field skipped by the reader cannot pass for
  // a correct one.
  std::memset(&back, 0x55, sizeof back);
  ASSERT_TRUE(shell::ReadConcorso(back));
  EXPECT_EQ(std::memcmp(&back, &c, sizeof c), 0);
  EXPECT_EQ(shell::BytesToString(back.squadre[4].a), QStringLiteral("Città di Castello"));
}

TEST_F(Settings, MatchSubkeysAndBroadcastOddsThatAreMissing) {
  ASSERT_TRUE(shell::WriteConcorso(sampleConcorso()));
  const registry::Key concorso = key("Concorso");
  // Takes away the match at index 4. The reader skips it and goes on, as the name read for the
  // match after it shows.
  ASSERT_EQ(registry::deleteKey(concorso, "Partita5"), registry::kOk);
  ASSERT_EQ(registry::deleteValue(concorso, "PicchettoEtere"), registry::kOk);
  shell::ConcorsoRec back{};
  shell::StringToBytes(QStringLiteral("prima"), back.squadre[4].a);
  // Filled with sevens to prove that the reader itself writes the zeros when the value is missing.
  std::memset(back.picchettoEtere, 7, sizeof back.picchettoEtere);
  ASSERT_TRUE(shell::ReadConcorso(back));
  EXPECT_EQ(shell::BytesToString(back.squadre[4].a), QStringLiteral("prima"));  // left as it was
  EXPECT_EQ(shell::BytesToString(back.squadre[5].a), QStringLiteral("Casa 6"));
  for (uint8_t odd : back.picchettoEtere) EXPECT_EQ(odd, 0);

  // The first match is treated differently from the fifth: without its subkey the whole reading
  // fails.
  ASSERT_EQ(registry::deleteKey(concorso, "Partita1"), registry::kOk);
  EXPECT_FALSE(shell::ReadConcorso(back));

  // A team value missing in a match that is there ends the reading.
  ASSERT_TRUE(shell::WriteConcorso(sampleConcorso()));
  // Match 3 keeps its subkey and loses one value. That is an error, while the missing subkey of
  // match 5 above was not.
  registry::Key match;
  ASSERT_EQ(registry::openKey(concorso, "Partita3", match), registry::kOk);
  ASSERT_EQ(registry::deleteValue(match, "SquadraB"), registry::kOk);
  EXPECT_FALSE(shell::ReadConcorso(back));
}

TEST_F(Settings, ColumnsShopAndFontKeepTheirTypesAndLengths) {
  ASSERT_TRUE(shell::WriteColonneSettings({2500, 3}));
  EXPECT_EQ(stored("Colonne", "Costo").type, kRegDword);
  // 2500 is 0x09c4, four bytes with the low one first. Unlike the single settings, this one fills
  // a whole DWORD.
  EXPECT_EQ(bytesOf(stored("Colonne", "Costo")), std::string("\xc4\x09\x00\x00", 4));
  EXPECT_EQ(stored("Colonne", "Min").type, kRegBinary);
  EXPECT_EQ(stored("Colonne", "Min").data.size(), 1u);
  shell::ColonneRec col{};
  ASSERT_TRUE(shell::ReadColonneSettings(col));
  EXPECT_EQ(col.costo, 2500);
  EXPECT_EQ(col.min, 3);

  shell::RicevitoriaRec shop{};
  shell::StringToBytes(QStringLiteral("0577 123456"), shop.telefono);
  shell::StringToBytes(QStringLiteral("0577 654321"), shop.fax);
  // Stores the telephone and the fax. The reader wants the number, description, address and city
  // too, so it fails until those are planted below.
  ASSERT_TRUE(shell::WriteRicevitoriaPhone(shop));
  EXPECT_EQ(bytesOf(stored("Ricevitoria", "Telefono")), std::string("0577 123456\0", 12));
  EXPECT_FALSE(shell::ReadRicevitoria(shop));  // the installation's values are not there yet
  put("Ricevitoria", "Numero", kRegSz, std::string("1234\0", 5));
  put("Ricevitoria", "Descrizione", kRegSz, std::string("Bar Sport\0", 10));
  put("Ricevitoria", "Indirizzo", kRegSz, std::string("Via Roma 1\0", 11));
  // The value's name carries the accented letter as the one byte e0.
  put("Ricevitoria", "Citt\xe0", kRegSz, std::string("Siena\0", 6));
  shell::RicevitoriaRec read{};
  ASSERT_TRUE(shell::ReadRicevitoria(read));
  EXPECT_STREQ(read.descrizione, "Bar Sport");
  EXPECT_STREQ(read.citta, "Siena");
  EXPECT_STREQ(read.fax, "0577 654321");

  shell::FontPrintRec font = shell::DefaultFontPrint();
  font.size = 12;
  // True is kept as -1, so the stored bytes are ff ff.
  font.bold = -1;
  ASSERT_TRUE(shell::WriteFontPrint(font));
  const registry::Value name = stored("FontPrint", "name");
  EXPECT_EQ(name.type, kRegBinary);
  // The name is binary here, not text, and is stored with its zero: five letters and one more
  // byte.
  EXPECT_EQ(bytesOf(name), std::string("Arial\0", 6));
  EXPECT_EQ(bytesOf(stored("FontPrint", "bold")), std::string("\xff\xff", 2));
  EXPECT_EQ(stored("FontPrint", "size").type, kRegBinary);
  shell::FontPrintRec back{};
  ASSERT_TRUE(shell::ReadFontPrint(back));
  EXPECT_EQ(std::memcmp(&back, &font, sizeof font), 0);
}

TEST_F(Settings, PrintersRoundTripUnderTheirSubkeys) {
  shell::StampeRec st{};
  st.gruppi = 4;
  st.tipoStampante = 2;
  st.jet2000 = -1;
  // The numbers and names depend on n, so values read into the wrong printer would fail the
  // comparison at the end.
  for (int n = 0; n < shell::kPrinterTypes; ++n) {
    shell::StampanteRec& p = st.stampanti[n];
    p.orientamento = int16_t(n);
    p.taraturaYOrizzontale = int16_t(-10 - n);
    p.spaziaturaVerticale = int16_t(300 + n);
    shell::StringToBytes(QStringLiteral("Stampante %1").arg(n), p.stampante);
    p.tipoScheda = uint8_t(n + 1);
    p.allowHoriz = -1;
    p.allowVert = 0;
  }
  ASSERT_TRUE(shell::WriteStampeSettings(st));
  EXPECT_EQ(stored("Stampe", "Tipo Stampante").type, kRegBinary);
  EXPECT_EQ(stored("Stampe", "Gruppi").data.size(), 2u);
  // The value's name ends in " 0"; the same name without it must not exist, as checked below.
  // Printer subkeys count from zero, so Stampante3 holds n = 3, while match subkeys count from
  // one.
  const registry::Value cal = stored("Stampe\\Stampante3", "Taratura_Y_Orizzontale 0");
  EXPECT_EQ(cal.type, kRegBinary);
  // -10 - 3 = -13, which is fff3 in 16 bits, low byte first.
  EXPECT_EQ(bytesOf(cal), std::string("\xf3\xff", 2));
  EXPECT_EQ(stored("Stampe\\Stampante3", "Taratura_Y_Orizzontale").type, registry::kRegNone);
  EXPECT_EQ(bytesOf(stored("Stampe\\Stampante8", "Stampante")), std::string("Stampante 8\0", 12));
  EXPECT_EQ(stored("Stampe\\Stampante8", "TipoScheda").data.size(), 1u);

  shell::StampeRec back{};
  ASSERT_TRUE(shell::ReadStampeSettings(back));
  EXPECT_EQ(std::memcmp(&back, &st, sizeof st), 0);

  // A missing printer fails the whole reading, unlike a missing fifth match in the contest.
  ASSERT_EQ(registry::deleteKey(key("Stampe"), "Stampante6"), registry::kOk);
  EXPECT_FALSE(shell::ReadStampeSettings(back));
}

TEST_F(Settings, TheTotocalcioKeyIsItsOwn) {
  shell::SetSettingsProduct(QStringLiteral("Ternal"));
  EXPECT_EQ(shell::SettingsKeyPath(), QStringLiteral("Software\\Ardeno\\Ternal\\1.0"));
  ASSERT_TRUE(shell::WriteDraftPrint(15));
  // Back on the first product, the value just written under the other must not be found, since the
  // name is part of the path.
  shell::SetSettingsProduct(QStringLiteral("Quintor"));
  int16_t v = 0;
  EXPECT_FALSE(shell::ReadDraftPrint(v));
}

TEST_F(Settings, CheckPathSettingByKind) {
  QDir base(dir.path());
  // The dot in the folder's name is there to trip a check for an extension that looks at the whole
  // path.
  ASSERT_TRUE(base.mkpath(QStringLiteral("Sistemi.old")));
  for (const char* f : {"riduttori.qmr", "storico.qav", "Sistemi.old/archivio.qmr"}) {
    QFile file(base.filePath(QLatin1String(f)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QStringList probed;
  // Answers yes to one magic number without opening the file, and notes the path it was asked
  // about, so the test can see what the shell really probes.
  const shell::FileHasMagicFn magic = [&probed](const QString& path, uint32_t m) {
    probed << path;
    return m == 0xF010ACCA;
  };
  const QString folder = base.filePath(QStringLiteral("Sistemi.old"));
  EXPECT_FALSE(shell::CheckPathSetting(QString(), 1, 0, QString()));
  // Kind 1 is a folder, and a trailing slash does no harm. Kind 2 is a file, and kind 3 a file
  // whose magic number must match as well.
  EXPECT_TRUE(shell::CheckPathSetting(folder + QLatin1Char('/'), 1, 0, QString()));
  EXPECT_FALSE(shell::CheckPathSetting(folder, 2, 0, QStringLiteral("qav")));  // a folder is not a file
  EXPECT_FALSE(shell::CheckPathSetting(base.filePath(QStringLiteral("missing")), 1, 0, QString()));
  // The path has no extension, so the given one is added and storico.qav is found.
  EXPECT_TRUE(shell::CheckPathSetting(base.filePath(QStringLiteral("storico")), 2, 0, QStringLiteral("qav")));
  // The reverse of the case above: an existing file does not pass as a folder.
  EXPECT_FALSE(shell::CheckPathSetting(base.filePath(QStringLiteral("storico.qav")), 1, 0, QString()));
  EXPECT_TRUE(shell::CheckPathSetting(base.filePath(QStringLiteral("riduttori")), 3, 0xF010ACCA, QStringLiteral("qmr"), magic));
  // The same file as before with another magic number, which the checker turns down.
  EXPECT_FALSE(shell::CheckPathSetting(base.filePath(QStringLiteral("riduttori")), 3, 0xF010FDED, QStringLiteral("qmr"), magic));
  EXPECT_FALSE(shell::CheckPathSetting(base.filePath(QStringLiteral("riduttori.qmr")), 3, 0xF010ACCA, QString()));
  // A kind beyond 3 is refused even though the file exists.
  EXPECT_FALSE(shell::CheckPathSetting(base.filePath(QStringLiteral("riduttori.qmr")), 4, 0, QString()));
  // The point of a folder's name is no extension of the file's.
  EXPECT_TRUE(shell::CheckPathSetting(folder + QStringLiteral("/archivio"), 3, 0xF010ACCA, QStringLiteral("qmr"), magic));
  // The three calls that were handed the checker. It received the path with the extension already
  // added.
  ASSERT_EQ(probed.size(), 3);
  EXPECT_EQ(probed[0], base.filePath(QStringLiteral("riduttori.qmr")));
  EXPECT_EQ(probed[2], folder + QStringLiteral("/archivio.qmr"));
}

TEST(StartIni, ListNumbersAreTakenOneByOne) {
  // The function cuts the first number off the text it is given and leaves the rest there.
  // "98@;99@;" gives 98 and leaves "99@;". An empty text gives -1, which ends a loop over the
  // list, while an empty or unreadable entry gives 0, so the two can be told apart.
  const struct {
    const char* text;
    int number;
    const char* rest;
  } cases[] = {
      {"98@;99@;", 98, "99@;"}, {"99@;", 99, ""}, {"", -1, ""},       {"98;  99", 98, "99"},
      {"12", 12, ""},           {"x;5", 0, "5"}, {" 7 ; 8", 7, "8"}, {";", 0, ""},
  };
  for (const auto& c : cases) {
    QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(shell::TakeListNumber(text), c.number) << c.text;
    EXPECT_EQ(text, QString::fromUtf8(c.rest)) << c.text;
  }
}

TEST_F(Settings, TheAcquisitionFileLivesInTheRegistryFolderOrWhereTheSettingSays) {
  // The list is given without marks; the file gets an "@" and a semicolon after each number, as
  // the text read back below shows.
  ASSERT_TRUE(shell::WriteStartIni(QStringLiteral("QPK"), QStringLiteral("98;99")));
  const QString defaultIni = QDir(dir.path()).filePath(QStringLiteral("start.ini"));
  ASSERT_TRUE(QFile::exists(defaultIni));
  QFile f(defaultIni);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_TRUE(text.contains("Pagina=98@;99@;")) << text.constData();
  EXPECT_TRUE(text.contains("Ext=QPK"));

  // Without "Dir" "Path" the acquisition cannot run.
  QString folder, ext, pages;
  // The file just written has pages and an extension but no folder, so reading fails and shows one
  // box, which the script catches.
  EXPECT_FALSE(shell::ReadStartIni(folder, ext, pages));
  const auto boxes = script.messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message.text, QStringLiteral("File configurazione acquisizione errato o mancante."));
  EXPECT_EQ(boxes[0].message.title, QStringLiteral("Configurazione"));
  EXPECT_EQ(boxes[0].message.icon, ui::Icon::Exclamation);

  const QString elsewhere = QDir(dir.path()).filePath(QStringLiteral("acq/START.INI"));
  qputenv("QUINTOR_START_INI", elsewhere.toLocal8Bit());
  // QFile does not create folders, so the one for the new place must exist before the file is
  // opened.
  QDir().mkpath(QFileInfo(elsewhere).absolutePath());
  QFile ini(elsewhere);
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // Section and key names are in another case, there are blanks around the path and the lines end
  // in CR LF; the reader has to cope with all of it.
  ini.write("[dir]\r\npath = /home/Anna/Acquisizione \r\n[QUINTOR]\r\next=qpk\r\npagina=98@;99@;\r\n");
  ini.close();
  ASSERT_TRUE(shell::ReadStartIni(folder, ext, pages));
  EXPECT_EQ(folder, QStringLiteral("/home/Anna/Acquisizione"));  // its case kept
  // The extension comes back in capitals although the file has it in small letters.
  EXPECT_EQ(ext, QStringLiteral("QPK"));
  // The marks are dropped and the semicolons stay.
  EXPECT_EQ(pages, QStringLiteral("98;99;"));

  ASSERT_TRUE(shell::WriteStartIni(QStringLiteral("ZIP"), QStringLiteral("101")));
  ASSERT_TRUE(shell::ReadStartIni(folder, ext, pages));
  EXPECT_EQ(ext, QStringLiteral("ZIP"));
  EXPECT_EQ(pages, QStringLiteral("101;"));
  // Writing changes the extension and the pages and leaves the folder in the same file as it was.
  EXPECT_EQ(folder, QStringLiteral("/home/Anna/Acquisizione"));
}

TEST_F(Settings, AMissingPageListReadsAsPage98AndAMissingExtensionAsQpk) {
  QFile ini(QDir(dir.path()).filePath(QStringLiteral("start.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // The folder alone, the one entry without which reading fails; the other two have defaults.
  ini.write("[Dir]\nPath=/srv/etere\n");
  ini.close();
  QString folder, ext, pages;
  ASSERT_TRUE(shell::ReadStartIni(folder, ext, pages));
  EXPECT_EQ(folder, QStringLiteral("/srv/etere"));
  EXPECT_EQ(ext, QStringLiteral("QPK"));
  EXPECT_EQ(pages, QStringLiteral("98"));
}

}  // namespace
