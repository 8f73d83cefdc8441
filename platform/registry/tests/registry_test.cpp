/*
 * Checks the public registry calls against a temporary folder: storing and reading values, name
 * matching, opening, creating and deleting keys, enumeration, the choice of folder, the folder
 * printer map and the clearing of leftover copies. Most tests create a key through the fixture,
 * change it and read it back, while some compare the file's text or look at which files exist. A
 * Key names a path rather than holding the data, so a later call on it sees deletions made through
 * another Key.
 */
#include "temp_registry.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using registry::Hive;
using registry::Key;

// Takes a string_view so that callers can give a length that counts embedded and closing zeros,
// which a plain literal would cut at the first one.
std::vector<uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

class Registry : public TempRegistry {
 protected:
  Key hkcu() const { return Key::root(Hive::CurrentUser); }
  Key create(std::string_view path) {
    Key k;
    EXPECT_EQ(registry::createKey(hkcu(), path, k), registry::kOk) << path;
    return k;
  }
};

// Type, length and bytes must survive as given, even where the length does not suit the type, such
// as a dword of 2, 3 or 0 bytes or text with no zero or two.
TEST_F(Registry, EveryTypeAndLengthRoundTripsThroughTheFile) {
  struct Case {
    const char* name;
    uint32_t type;
    std::vector<uint8_t> data;
  };
  std::vector<uint8_t> long200(200);
  // The cast wraps modulo 256, so i = 37 gives 259 - 256 = 3. As 7 is odd, the 200 bytes are all
  // different, and a lost or swapped byte would show.
  for (size_t i = 0; i < long200.size(); ++i) long200[i] = static_cast<uint8_t>(i * 7);
  // A fixed 20-byte text field: 8 letters and then 12 zeros, which must not be trimmed to one.
  std::vector<uint8_t> team(20, 0);
  std::memcpy(team.data(), "Juventus", 8);
  const std::vector<Case> cases = {
      {"Sistemi", registry::kRegSz, bytes(std::string_view("C:\\Quintor\\Sistemi\0", 19))},
      {"Quoted", registry::kRegSz, bytes(std::string_view("Dice \"ciao\"\0", 12))},
      {"Citt\xE0", registry::kRegSz, bytes(std::string_view("Citt\xE0 \xE8 \x80 \x81\0", 11))},
      {"Del", registry::kRegSz, bytes("07-03-1999")},  // no terminating zero
      {"EmptyText", registry::kRegSz, {0}},
      {"NoBytes", registry::kRegSz, {}},
      {"TwoZeros", registry::kRegSz, bytes(std::string_view("abc\0\0", 5))},
      {"Newline", registry::kRegSz, bytes(std::string_view("a\nb\0", 4))},
      {"SquadraA", registry::kRegSz, team},
      {"Value", registry::kRegDword, {12, 0}},  // 16-bit setting, 2 bytes
      {"Costo", registry::kRegDword, {0x1a, 0, 0, 0}},
      {"AllOnes", registry::kRegDword, {0xff, 0xff, 0xff, 0xff}},
      {"ThreeBytes", registry::kRegDword, {1, 2, 3}},
      {"EmptyDword", registry::kRegDword, {}},
      {"Min", registry::kRegBinary, {5}},
      {"Gruppi", registry::kRegBinary, {0xfe, 0xff}},
      {"Picchetto", registry::kRegBinary, std::vector<uint8_t>(30, 255)},
      {"Long", registry::kRegBinary, long200},
      {"EmptyBinary", registry::kRegBinary, {}},
      {"Expand", registry::kRegExpandSz, bytes(std::string_view("%HOME%\0", 7))},
      {"Multi", registry::kRegMultiSz, bytes(std::string_view("a\0b\0\0", 5))},
      {"Qword", registry::kRegQword, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"None", registry::kRegNone, {9}},
      {"OddType", 0x12345678, {1}},
      {"", registry::kRegSz, bytes(std::string_view("default\0", 8))},
      {"back\\slash \"name\"", registry::kRegBinary, {1}},
  };
  Key key = create("Software\\Ardeno\\Quintor\\1.0\\Prove");
  for (const Case& c : cases) {
    // For the empty cases data() may be null; that is accepted because the length is 0.
    ASSERT_EQ(registry::setValue(key, c.name, c.type, c.data.data(),
                                 static_cast<uint32_t>(c.data.size())),
              registry::kOk)
        << c.name;
  }
  const std::string written = hiveText();
  for (const Case& c : cases) {
    registry::Value v;
    ASSERT_EQ(registry::getValue(key, c.name, v), registry::kOk) << c.name;
    EXPECT_EQ(v.type, c.type) << c.name;
    EXPECT_EQ(v.data, c.data) << c.name;
  }
  std::vector<registry::NamedValue> listed;
  ASSERT_EQ(registry::enumValues(key, listed), registry::kOk);
  ASSERT_EQ(listed.size(), cases.size());
  // Values are listed in the order in which they were first set, not sorted as subkeys are.
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(listed[i].name, cases[i].name);

  // Reading the file back and writing it again gives the same text.
  const uint8_t one = 1;
  // Setting a value to what it already holds would leave the file alone, so a passing extra value
  // is used to force real rewrites.
  ASSERT_EQ(registry::setValue(key, "Temp", registry::kRegBinary, &one, 1), registry::kOk);
  ASSERT_EQ(registry::deleteValue(key, "Temp"), registry::kOk);
  EXPECT_EQ(hiveText(), written);
}

TEST_F(Registry, NamesIgnoreCaseAndKeepTheirOwn) {
  Key made = create("Software\\Ardeno\\Quintor");
  // Opens the existing part by other letter case and adds only 1.0. The path then shows the
  // spelling from the first creation, not the one asked for here.
  Key again = create("SOFTWARE\\ardeno\\QUINTOR\\1.0");
  EXPECT_EQ(again.path(), "Software\\Ardeno\\Quintor\\1.0");
  Key opened;
  ASSERT_EQ(registry::openKey(hkcu(), "software\\ARDENO", opened), registry::kOk);
  EXPECT_EQ(opened.path(), "Software\\Ardeno");

  ASSERT_EQ(registry::setString(made, "Stampante", "Epson"), registry::kOk);
  // Matches the existing value, so it replaces the data and keeps the old name; a second entry
  // would make the count below 2.
  ASSERT_EQ(registry::setString(made, "STAMPANTE", "Brother"), registry::kOk);
  std::vector<registry::NamedValue> values;
  ASSERT_EQ(registry::enumValues(made, values), registry::kOk);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, "Stampante");
  std::string s;
  ASSERT_EQ(registry::getString(made, "stampante", s), registry::kOk);
  EXPECT_EQ(s, "Brother");

  // Letters of the code page beyond ASCII fold too.
  create("Software\\Citt\xE0");
  // 0xC0 is the capital of 0xE0 in the code page, so folding ASCII letters alone would miss this
  // key.
  ASSERT_EQ(registry::openKey(hkcu(), "Software\\CITT\xC0", opened), registry::kOk);
  EXPECT_EQ(opened.names().back(), "Citt\xE0");
}

TEST_F(Registry, OpeningStepByStepFailsAtTheMissingStep) {
  Key k;
  EXPECT_EQ(registry::openKey(hkcu(), "Software", k), registry::kNotFound);
  // Opening must not leave a file behind; the hive first appears with the createKey below.
  EXPECT_FALSE(std::filesystem::exists(hivePath())) << "a reader created the hive";

  bool created = false;
  // created is true only when the call added the last key of the path; the second call finds it
  // and must reset the flag to false.
  ASSERT_EQ(registry::createKey(hkcu(), "Software\\Ardeno\\Quintor\\1.0\\Directory", k, &created),
            registry::kOk);
  EXPECT_TRUE(created);
  ASSERT_EQ(registry::createKey(hkcu(), "Software\\Ardeno\\Quintor\\1.0\\Directory", k, &created),
            registry::kOk);
  EXPECT_FALSE(created);

  Key software, ardeno, quintor, version, sub;
  ASSERT_EQ(registry::openKey(hkcu(), "Software", software), registry::kOk);
  ASSERT_EQ(registry::openKey(software, "Ardeno", ardeno), registry::kOk);
  ASSERT_EQ(registry::openKey(ardeno, "Quintor", quintor), registry::kOk);
  ASSERT_EQ(registry::openKey(quintor, "1.0", version), registry::kOk);
  EXPECT_EQ(registry::openKey(version, "Concorso", sub), registry::kNotFound);
  ASSERT_EQ(registry::openKey(version, "Directory", sub), registry::kOk);
  EXPECT_EQ(registry::openKey(software, "Ardeno\\Ternal\\1.0", sub), registry::kNotFound);
  // An empty path opens the key itself.
  ASSERT_EQ(registry::openKey(software, "", sub), registry::kOk);
  EXPECT_EQ(sub.path(), "Software");
  EXPECT_EQ(registry::flushKey(version), registry::kOk);

  // Invalid names are refused, not created.
  EXPECT_EQ(registry::createKey(hkcu(), "Software\\a\tb", sub), registry::kInvalidParameter);
  // One character too long: a name of 256 is refused.
  EXPECT_EQ(registry::createKey(hkcu(), std::string(256, 'x'), sub), registry::kInvalidParameter);
  std::string deep;
  // Builds 512 levels, the deepest path allowed; the backslash left at the end adds no empty name.
  // One more level below it must fail, the same limit the hive reader applies.
  for (int i = 0; i < 512; ++i) deep += "k\\";
  ASSERT_EQ(registry::createKey(hkcu(), deep, sub), registry::kOk);
  EXPECT_EQ(registry::createKey(sub, "troppo", sub), registry::kInvalidParameter);
}

TEST_F(Registry, QueryFollowsTheBufferSize) {
  Key k = create("Software\\Ardeno\\Quintor\\1.0\\Concorso");
  ASSERT_EQ(registry::setValue(k, "Del", registry::kRegSz, "07-03-1999", 10), registry::kOk);

  // One byte larger than the value, so that the x left in the last place proves nothing is written
  // past the 10 bytes.
  char buf[11];
  std::memset(buf, 'x', sizeof buf);
  uint32_t type = 0, len = sizeof buf;
  ASSERT_EQ(registry::queryValue(k, "Del", &type, buf, &len), registry::kOk);
  EXPECT_EQ(type, registry::kRegSz);
  EXPECT_EQ(len, 10u);
  EXPECT_EQ(std::string(buf, 11), "07-03-1999x");

  char small[4] = {'a', 'b', 'c', 'd'};
  len = sizeof small;
  // Too small a buffer is left untouched, not partly filled, and len reports the 10 bytes needed.
  EXPECT_EQ(registry::queryValue(k, "Del", &type, small, &len), registry::kMoreData);
  EXPECT_EQ(len, 10u);
  EXPECT_EQ(std::string(small, 4), "abcd");

  len = 0;
  // Without a buffer the call only reports the size, and a length of 0 going in is no error.
  EXPECT_EQ(registry::queryValue(k, "Del", nullptr, nullptr, &len), registry::kOk);
  EXPECT_EQ(len, 10u);
  EXPECT_EQ(registry::queryValue(k, "Numero", &type, buf, &len), registry::kNotFound);
  // The length pointer is required whenever a buffer is given.
  EXPECT_EQ(registry::queryValue(k, "Del", &type, buf, nullptr), registry::kInvalidParameter);
  // Null data is refused when the length says there are bytes to read.
  EXPECT_EQ(registry::setValue(k, "X", registry::kRegBinary, nullptr, 3),
            registry::kInvalidParameter);

  std::string s;
  const uint8_t b = 1;
  ASSERT_EQ(registry::setValue(k, "Numero", registry::kRegBinary, &b, 1), registry::kOk);
  EXPECT_EQ(registry::getString(k, "Numero", s), registry::kWrongType);
  // The text was stored without a terminating zero, and its last character must not be taken for
  // one.
  ASSERT_EQ(registry::getString(k, "Del", s), registry::kOk);
  EXPECT_EQ(s, "07-03-1999");
}

TEST_F(Registry, EnumerateAndDelete) {
  Key stampe = create("Software\\Ardeno\\Quintor\\1.0\\Stampe");
  // Created out of order and in mixed case: sorting by plain bytes would put the small-letter
  // stampante0 last, while the order that ignores case puts it first.
  for (const char* n : {"Stampante2", "stampante0", "Stampante1"}) {
    Key sub;
    ASSERT_EQ(registry::createKey(stampe, n, sub), registry::kOk);
  }
  std::vector<std::string> names;
  ASSERT_EQ(registry::enumSubkeys(stampe, names), registry::kOk);
  EXPECT_EQ(names, (std::vector<std::string>{"stampante0", "Stampante1", "Stampante2"}));

  Key deep;
  ASSERT_EQ(registry::createKey(stampe, "Stampante1\\Sotto", deep), registry::kOk);
  // A key that still has subkeys cannot be deleted; the subkey has to go first.
  EXPECT_EQ(registry::deleteKey(stampe, "Stampante1"), registry::kAccessDenied);
  ASSERT_EQ(registry::deleteKey(stampe, "STAMPANTE1\\sotto"), registry::kOk);
  // deep still names the deleted path. Using such a Key gives kKeyDeleted, as distinct from the
  // kNotFound for a name that is looked up and missing.
  EXPECT_EQ(registry::setString(deep, "x", "y"), registry::kKeyDeleted);
  EXPECT_EQ(registry::enumSubkeys(deep, names), registry::kKeyDeleted);
  ASSERT_EQ(registry::deleteKey(stampe, "Stampante1"), registry::kOk);
  EXPECT_EQ(registry::deleteKey(stampe, "Stampante1"), registry::kNotFound);
  // An empty path would mean the key itself, which deleteKey refuses.
  EXPECT_EQ(registry::deleteKey(stampe, ""), registry::kInvalidParameter);
  ASSERT_EQ(registry::enumSubkeys(stampe, names), registry::kOk);
  EXPECT_EQ(names, (std::vector<std::string>{"stampante0", "Stampante2"}));

  const uint8_t two[2] = {2, 0};
  ASSERT_EQ(registry::setValue(stampe, "Gruppi", registry::kRegBinary, two, 2), registry::kOk);
  ASSERT_EQ(registry::setValue(stampe, "Jet2000", registry::kRegBinary, two, 2), registry::kOk);
  ASSERT_EQ(registry::deleteValue(stampe, "GRUPPI"), registry::kOk);
  EXPECT_EQ(registry::deleteValue(stampe, "Gruppi"), registry::kNotFound);
  std::vector<registry::NamedValue> values;
  ASSERT_EQ(registry::enumValues(stampe, values), registry::kOk);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, "Jet2000");
}

TEST_F(Registry, HivesAreSeparateFiles) {
  Key cls;
  ASSERT_EQ(registry::createKey(Key::root(Hive::ClassesRoot), ".qsy", cls), registry::kOk);
  // The empty name is the default value, written as @ in the file.
  ASSERT_EQ(registry::setString(cls, "", "Quintor.Sistema"), registry::kOk);
  Key k;
  EXPECT_EQ(registry::openKey(hkcu(), ".qsy", k), registry::kNotFound);
  EXPECT_EQ(readFile(dir_ + "/HKEY_CLASSES_ROOT.reg"),
            "Windows Registry Editor Version 5.00\n\n"
            "[HKEY_CLASSES_ROOT]\n\n"
            "[HKEY_CLASSES_ROOT\\.qsy]\n"
            "@=\"Quintor.Sistema\"\n\n");
}

TEST_F(Registry, FolderAndStartIniFollowTheEnvironment) {
  EXPECT_EQ(registry::directory(), dir_);
  EXPECT_EQ(registry::hiveFile(Hive::CurrentUser), dir_ + "/HKEY_CURRENT_USER.reg");
  EXPECT_EQ(registry::startIniPath(), dir_ + "/start.ini");
  // This variable moves start.ini alone and wins over the registry folder.
  setenv("QUINTOR_START_INI", "/srv/etere/start.ini", 1);
  EXPECT_EQ(registry::startIniPath(), "/srv/etere/start.ini");
  unsetenv("QUINTOR_START_INI");

  const char* home = std::getenv("HOME");
  // Copied at once, because later setenv and unsetenv calls may invalidate the pointer that getenv
  // returned.
  const std::string savedHome = home ? home : "";
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string savedXdg = xdg ? xdg : "";
  unsetenv("QUINTOR_REGISTRY_DIR");
  setenv("HOME", "/home/prova", 1);
  setenv("XDG_CONFIG_HOME", "/home/prova/cfg", 1);
  EXPECT_EQ(registry::directory(), "/home/prova/cfg/quintor-suite");
  // A relative XDG_CONFIG_HOME is ignored and the folder falls back to .config under HOME, just as
  // when the variable is not set.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(registry::directory(), "/home/prova/.config/quintor-suite");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(registry::directory(), "/home/prova/.config/quintor-suite");
  EXPECT_EQ(registry::startIniPath(), "/home/prova/.config/quintor-suite/start.ini");

  // Puts the process-wide environment back for the tests that follow. The checks above are
  // EXPECTs, so a failed one does not skip this. XDG_CONFIG_HOME is already unset here and needs
  // setting only if it had a value.
  setenv("QUINTOR_REGISTRY_DIR", dir_.c_str(), 1);
  if (home) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
  if (xdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

TEST_F(Registry, FolderPrinterMap) {
  std::vector<registry::FolderPrinter> list;
  ASSERT_EQ(registry::folderPrinters(list), registry::kOk);
  EXPECT_TRUE(list.empty());

  ASSERT_EQ(registry::setFolderPrinter("Schedine", "/srv/stampe/schedine"), registry::kOk);
  // The printer name is in code page bytes but the folder is UTF-8, as a path on disk; both must
  // come back in the form they were given.
  ASSERT_EQ(registry::setFolderPrinter("Bozze Citt\xE0", "/srv/stampe/città"), registry::kOk);
  std::string folder;
  ASSERT_EQ(registry::folderPrinterFolder("SCHEDINE", folder), registry::kOk);
  EXPECT_EQ(folder, "/srv/stampe/schedine");
  ASSERT_EQ(registry::folderPrinters(list), registry::kOk);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].name, "Bozze Citt\xE0");
  EXPECT_EQ(list[1].folder, "/srv/stampe/città");
  EXPECT_NE(hiveText().find("[HKEY_CURRENT_USER\\Software\\Ardeno\\Suite\\FolderPrinters]\n"
                            "\"Schedine\"=\"/srv/stampe/schedine\"\n"),
            std::string::npos);

  // The folder is stored as registry text, so a letter outside the code page cannot be kept. The
  // call fails and leaves no entry behind.
  EXPECT_EQ(registry::setFolderPrinter("Greco", "/srv/\xCE\xA9"), registry::kInvalidParameter);
  EXPECT_EQ(registry::folderPrinterFolder("Greco", folder), registry::kNotFound);
  ASSERT_EQ(registry::removeFolderPrinter("schedine"), registry::kOk);
  EXPECT_EQ(registry::folderPrinterFolder("Schedine", folder), registry::kNotFound);
}

}  // namespace

// A writer killed between its temporary copy and the rename leaves the copy;
// the next writer of that hive clears it, and nothing else.
TEST_F(Registry, TheNextWriterRemovesCopiesLeftByInterruptedOnes) {
  // A leftover is the hive's file name, a dot and exactly six letters or digits.
  const std::vector<std::string> leftovers = {"HKEY_CURRENT_USER.reg.a1B2c3",
                                              "HKEY_CURRENT_USER.reg.ZZZZZZ"};
  // Near misses: a suffix of seven letters, one with a dash, a copy that belongs to the other
  // hive, and an unrelated file.
  const std::vector<std::string> kept = {"HKEY_CURRENT_USER.reg.notours", "HKEY_CURRENT_USER.reg.ab-12x",
                                         "HKEY_CLASSES_ROOT.reg.q1w2e3", "notes.txt"};
  for (const auto& name : leftovers) writeFile(dir_ + "/" + name, "half a hive");
  for (const auto& name : kept) writeFile(dir_ + "/" + name, "other");
  Key k;
  // Creating the key is the write that does the clearing, and it concerns the CurrentUser hive
  // only.
  ASSERT_EQ(registry::createKey(hkcu(), "Software", k), registry::kOk);
  for (const auto& name : leftovers) EXPECT_FALSE(std::filesystem::exists(dir_ + "/" + name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(dir_ + "/" + name)) << name;
  EXPECT_EQ(registry::openKey(hkcu(), "Software", k), registry::kOk);
}
