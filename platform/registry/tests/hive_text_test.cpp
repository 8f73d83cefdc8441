/*
 * Pins down the text form of a hive file from both sides: the exact text that writes produce, and
 * what the reader accepts or refuses. The tests either build keys through the registry calls and
 * compare hiveText(), or put text in place with writeHive() and query it. Text in the file is
 * UTF-8, while names and values in memory are bytes of a single-byte code page, so several cases
 * check the conversion. A file that is refused must stay byte for byte as it was.
 */
#include "temp_registry.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using registry::Hive;
using registry::Key;

using HiveText = TempRegistry;

// Creates the missing parents on the way too. It uses EXPECT_EQ because the ASSERT macros need a
// function that returns void.
Key settingsKey(std::string_view sub) {
  Key k;
  EXPECT_EQ(registry::createKey(Key::root(Hive::CurrentUser),
                                std::string("Software\\Ardeno\\Quintor\\1.0\\") + std::string(sub),
                                k),
            registry::kOk);
  return k;
}

TEST_F(HiveText, WrittenFileIsPlainRegistryEditorText) {
  Key draft = settingsKey("DraftPrint");
  // Only two bytes of a dword type: the dword: form stands for four, so this value is written as
  // hex(4):0c,00 to keep its length.
  const uint8_t twelve[2] = {12, 0};
  ASSERT_EQ(registry::setValue(draft, "Value", registry::kRegDword, twelve, 2), registry::kOk);
  Key colonne = settingsKey("Colonne");
  const uint8_t cost[4] = {0x1a, 0, 0, 0};
  ASSERT_EQ(registry::setValue(colonne, "Costo", registry::kRegDword, cost, 4), registry::kOk);
  const uint8_t min = 3;
  ASSERT_EQ(registry::setValue(colonne, "Min", registry::kRegBinary, &min, 1), registry::kOk);
  Key dir = settingsKey("Directory");
  ASSERT_EQ(registry::setString(dir, "Storico", "C:\\Quintor\\storico \"vecchio\".qav"),
            registry::kOk);
  Key concorso = settingsKey("Concorso");
  // The length 10 leaves out the terminating zero. A quoted string would bring one back when read,
  // so the bytes are written as hex(1).
  ASSERT_EQ(registry::setValue(concorso, "Del", registry::kRegSz, "07-03-1999", 10),
            registry::kOk);
  // Long enough to wrap: 16 characters of name and prefix, 21 bytes of 3 characters and the
  // backslash make a line of 80, and the other 9 bytes follow on the next.
  ASSERT_EQ(registry::setValue(concorso, "Picchetto", registry::kRegBinary,
                               std::vector<uint8_t>(30, 0xff).data(), 30),
            registry::kOk);
  Key team = settingsKey("Concorso\\Partita1");
  // The code page bytes 0xE0 and 0x80 must come out as the UTF-8 letters à and €.
  ASSERT_EQ(registry::setString(team, "SquadraA", "Citt\xE0 \x80"), registry::kOk);

  // Subkeys come out sorted, not in the order of creation: DraftPrint was made first and stands
  // last. Parents without values still get a header of their own.
  EXPECT_EQ(hiveText(),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_CURRENT_USER]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Ardeno]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Ardeno\\Quintor]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Ardeno\\Quintor\\1.0]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Ardeno\\Quintor\\1.0\\Colonne]\n"
            "\"Costo\"=dword:0000001a\n"
            "\"Min\"=hex:03\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Ardeno\\Quintor\\1.0\\Concorso]\n"
            "\"Del\"=hex(1):30,37,2d,30,33,2d,31,39,39,39\n"
            "\"Picchetto\"=hex:ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,\\\n"
            "  ff,ff,ff,ff,ff,ff,ff,ff,ff\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Ardeno\\Quintor\\1.0\\Concorso\\Partita1]\n"
            "\"SquadraA\"=\"Città €\"\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Ardeno\\Quintor\\1.0\\Directory]\n"
            "\"Storico\"=\"C:\\\\Quintor\\\\storico \\\"vecchio\\\".qav\"\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Ardeno\\Quintor\\1.0\\DraftPrint]\n"
            "\"Value\"=hex(4):0c,00\n"
            "\n");
}

TEST_F(HiveText, HandEditedFileIsRead) {
  // What a person might leave: a byte-order mark, CR LF line ends, comments,
  // other letter case, short dword digits, upper-case hex, blanks around
  // list items, a wrapped list, a key given only by its deepest name.
  writeHive(
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; impostazioni di prova\r\n"
      "[hkey_current_user\\Software\\Ardeno\\Quintor\\1.0\\Memory Mode]\r\n"
      "\"InMemoria\"=hex(4):FF,FF\r\n"
      "\"Numero\"=dword:1A\r\n"
      "\"Lista\"=hex: 01 , 02,\\\r\n"
      "    03\r\n"
      "@=\"predefinito è\"\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Ardeno\\Quintor\\1.0\\Memory Mode]\r\n"
      "\"Numero\"=dword:0000002b\r\n");
  Key k;
  ASSERT_EQ(registry::openKey(Key::root(Hive::CurrentUser),
                              "Software\\Ardeno\\Quintor\\1.0\\Memory Mode", k),
            registry::kOk);
  // The default value, @ in the file, is asked for by the empty name. Its quoted text gains a
  // terminating zero, and è becomes the single byte 0xe8.
  struct Expect {
    const char* name;
    uint32_t type;
    std::vector<uint8_t> data;
  } expected[] = {
      {"InMemoria", registry::kRegDword, {0xff, 0xff}},
      {"Numero", registry::kRegDword, {0x2b, 0, 0, 0}},  // the later line wins
      {"Lista", registry::kRegBinary, {1, 2, 3}},
      {"", registry::kRegSz, {'p', 'r', 'e', 'd', 'e', 'f', 'i', 'n', 'i', 't', 'o', ' ', 0xe8, 0}},
  };
  for (const Expect& e : expected) {
    registry::Value v;
    ASSERT_EQ(registry::getValue(k, e.name, v), registry::kOk) << e.name;
    EXPECT_EQ(v.type, e.type) << e.name;
    EXPECT_EQ(v.data, e.data) << e.name;
  }
  // Its first change rewrites it in the usual form, keeping every value.
  ASSERT_EQ(registry::setString(k, "Nuovo", "x"), registry::kOk);
  // The two sections for the same key are merged into one. Numero keeps the place of its first
  // line but the data of its second, and the new value goes last.
  const std::string text = hiveText();
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Ardeno\\Quintor\\1.0\\Memory Mode]\n"
                      "\"InMemoria\"=hex(4):ff,ff\n"
                      "\"Numero\"=dword:0000002b\n"
                      "\"Lista\"=hex:01,02,03\n"
                      "@=\"predefinito è\"\n"
                      "\"Nuovo\"=\"x\"\n"),
            std::string::npos)
      << text;
}

TEST_F(HiveText, MissingFileIsAnEmptyHive) {
  std::vector<std::string> names;
  EXPECT_EQ(registry::enumSubkeys(Key::root(Hive::CurrentUser), names), registry::kOk);
  EXPECT_TRUE(names.empty());
  // Blank lines may precede the header, and a header without any key is a sound, empty hive. A
  // file of no bytes at all is corrupt, as the next test shows.
  writeHive("\n\nWindows Registry Editor Version 5.00\n");
  EXPECT_EQ(registry::enumSubkeys(Key::root(Hive::CurrentUser), names), registry::kOk);
}

TEST_F(HiveText, CorruptFileIsReportedAndKept) {
  const char* const header = "Windows Registry Editor Version 5.00\n\n";
  std::string tooDeep = std::string(header) + "[HKEY_CURRENT_USER";
  // 513 levels below the root, one more than the 512 that createKey still accepts.
  for (int i = 0; i < 513; ++i) tooDeep += "\\k";
  tooDeep += "]\n";
  // Each text breaks one rule. Among the less obvious ones are a lone backslash before a letter, a
  // list that ends in a continuation, a Greek letter that the code page lacks, a cut-off UTF-8
  // sequence, and the minus forms that ask for a deletion.
  const std::string bad[] = {
      tooDeep,
      "",
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n",
      "Windows Registry Editor Version 4.00\n",
      std::string(header) + "\"orfano\"=\"senza chiave\"\n",
      std::string(header) + "[HKEY_CLASSES_ROOT\\.qsy]\n",
      std::string(header) + "[HKEY_CURRENT_USER\\Software\n",
      std::string(header) + "[HKEY_CURRENT_USER\\Software\\\\Doppia]\n",
      std::string(header) + "[-HKEY_CURRENT_USER\\Software]\n",
      std::string(header) + "[HKEY_CURRENT_USER\\Software]\n\"v\"=-\n",
      std::string(header) + "[HKEY_CURRENT_USER\\Software]\n\"v\"=\"C:\\dir\"\n",
      std::string(header) + "[HKEY_CURRENT_USER\\Software]\n\"v\"=\"aperta\n",
      std::string(header) + "[HKEY_CURRENT_USER\\Software]\n\"v\"=\"x\" resto\n",
      std::string(header) + "[HKEY_CURRENT_USER\\Software]\n\"v\"=dword:123456789\n",
      std::string(header) + "[HKEY_CURRENT_USER\\Software]\n\"v\"=dword:\n",
      std::string(header) + "[HKEY_CURRENT_USER\\Software]\n\"v\"=hex:1,zz\n",
      std::string(header) + "[HKEY_CURRENT_USER\\Software]\n\"v\"=hex:123\n",
      std::string(header) + "[HKEY_CURRENT_USER\\Software]\n\"v\"=hex(4:00\n",
      std::string(header) + "[HKEY_CURRENT_USER\\Software]\n\"v\"=hex:01,\\\n",
      std::string(header) + "[HKEY_CURRENT_USER\\Software]\n\"v\"=str:x\n",
      std::string(header) + "[HKEY_CURRENT_USER\\Software]\n\"\xCE\xA9\"=\"greco\"\n",
      std::string(header) + "[HKEY_CURRENT_USER\\Software]\n\"v\"=\"\xC3\"\n",
      std::string(header) + "[HKEY_CURRENT_USER\\Software]\nrumore\n",
  };
  for (const std::string& text : bad) {
    writeHive(text);
    Key k;
    // Several of these texts hold a good Software header before the bad line, so kCorrupt here
    // also shows that no half-read tree is used. The two calls after it try the same on the
    // writing path.
    EXPECT_EQ(registry::openKey(Key::root(Hive::CurrentUser), "Software", k), registry::kCorrupt)
        << text;
    EXPECT_EQ(registry::createKey(Key::root(Hive::CurrentUser), "Software\\Nuova", k),
              registry::kCorrupt)
        << text;
    const uint8_t b = 1;
    EXPECT_EQ(registry::setValue(Key::root(Hive::CurrentUser), "v", registry::kRegBinary, &b, 1),
              registry::kCorrupt)
        << text;
    EXPECT_EQ(hiveText(), text) << "the corrupt hive was rewritten";
  }
  // A sound file in the other hive is not affected.
  Key cls;
  EXPECT_EQ(registry::createKey(Key::root(Hive::ClassesRoot), ".qtl", cls), registry::kOk);
}

}  // namespace
