// Settings hives with typed values, kept as text files in the registry
// editor's export format ("Windows Registry Editor Version 5.00"), one file
// per hive in directory().
//
// Key names, value names and text values are 8-bit Windows-1252 strings;
// the files hold them as UTF-8. Names compare without regard to case and
// keep the case they were created with. A value keeps its type and its
// exact byte length.
//
// Every call sees the hive file as it is now: a read checks the file's
// inode, size and times and parses it again only when they changed (and
// compares its bytes while those times are too recent to be trusted).
// Every change takes the hive's lock, re-reads the file, applies the change
// and, when the hive's content changed, replaces the file whole (temporary
// file, fsync, rename), so programs of the suite that write at the same
// time never lose each other's values.
// A missing hive file is an empty hive; a file that cannot be parsed is
// reported as kCorrupt and never rewritten.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace registry {

// Status codes use the platform's error numbers.
using Status = int32_t;
inline constexpr Status kOk = 0;                  // ERROR_SUCCESS
inline constexpr Status kNotFound = 2;            // key or value missing
inline constexpr Status kAccessDenied = 5;        // deleting a key that has subkeys
inline constexpr Status kInvalidParameter = 87;   // bad name, null data
inline constexpr Status kMoreData = 234;          // buffer too small; length set
inline constexpr Status kCorrupt = 1015;          // hive file cannot be parsed
inline constexpr Status kIoFailed = 1016;         // hive file cannot be read or written
inline constexpr Status kKeyDeleted = 1018;       // the key was deleted since it was opened
inline constexpr Status kWrongType = 1630;        // a text was asked of a value that holds none

// Value types.
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiSz = 7;
inline constexpr uint32_t kRegQword = 11;

enum class Hive : uint8_t { CurrentUser, ClassesRoot };

// An open key: the hive and the path of names from its root. Closing is
// letting it go. Every operation looks the path up again, so a key deleted
// by anyone meanwhile answers kKeyDeleted.
class Key {
 public:
  Key() = default;  // the root of HKEY_CURRENT_USER
  static Key root(Hive hive) {
    Key k;
    k.hive_ = hive;
    return k;
  }
  Hive hive() const { return hive_; }
  // Names as stored, from the hive root down; empty for the root itself.
  const std::vector<std::string>& names() const { return names_; }
  // The names joined by backslashes.
  std::string path() const;

 private:
  friend class KeyAccess;
  Hive hive_ = Hive::CurrentUser;
  std::vector<std::string> names_;
};

struct Value {
  uint32_t type = kRegNone;
  std::vector<uint8_t> data;
};

struct NamedValue {
  std::string name;  // empty for the default value
  Value value;
};

// The folder of the hive files: $QUINTOR_REGISTRY_DIR, else
// $XDG_CONFIG_HOME/quintor-suite, else ~/.config/quintor-suite.
std::string directory();
// The file of a hive in directory(), e.g. ".../HKEY_CURRENT_USER.reg".
std::string hiveFile(Hive hive);
// "HKEY_CURRENT_USER" or "HKEY_CLASSES_ROOT".
const char* hiveName(Hive hive);

// Opens subkey (one name or a backslash path) under parent; kNotFound when
// any name on the way is missing. An empty subkey opens parent again.
Status openKey(const Key& parent, std::string_view subkey, Key& out);
// Opens subkey, creating every missing name on the way in one change.
// *created (optional) tells whether the last name was new.
Status createKey(const Key& parent, std::string_view subkey, Key& out, bool* created = nullptr);
// Deletes the last name of subkey under parent with its values; a key that
// still has subkeys is refused with kAccessDenied.
Status deleteKey(const Key& parent, std::string_view subkey);

// Sets value name (empty: the default value) to exactly len bytes of data.
Status setValue(const Key& key, std::string_view name, uint32_t type, const void* data,
                uint32_t len);
// The usual query: *len holds the buffer size on entry and the value's
// length on return. data may be null to learn type and length; a buffer
// that is too small answers kMoreData and receives nothing.
Status queryValue(const Key& key, std::string_view name, uint32_t* type, void* data,
                  uint32_t* len);
Status getValue(const Key& key, std::string_view name, Value& out);
Status deleteValue(const Key& key, std::string_view name);

// Subkey names in the hive's order (by name, without regard to case).
Status enumSubkeys(const Key& key, std::vector<std::string>& names);
// Values in the order they were first set.
Status enumValues(const Key& key, std::vector<NamedValue>& values);

// Changes are on disk when their call returns; this only checks the key.
Status flushKey(const Key& key);

// Text values: REG_SZ holding the text and its terminating zero.
Status setString(const Key& key, std::string_view name, std::string_view text);
// The text of a REG_SZ or REG_EXPAND_SZ value up to its first zero.
Status getString(const Key& key, std::string_view name, std::string& text);

// Several keys and values of one hive set as one change: one locked read,
// every step applied in order, and the file replaced once, only when what
// it holds changed. Nothing is written when a step fails.
class Batch {
 public:
  explicit Batch(Hive hive) : hive_(hive) {}
  // keyPath: a backslash path from the hive root; every missing name on the
  // way is created.
  void createKey(std::string_view keyPath);
  void setValue(std::string_view keyPath, std::string_view name, uint32_t type, const void* data,
                uint32_t len);
  void setString(std::string_view keyPath, std::string_view name, std::string_view text);
  // kOk, or the answer of the first step that failed (kInvalidParameter
  // for a bad name, path or length).
  Status commit();

 private:
  struct Step {
    std::string keyPath;
    bool hasValue = false;
    std::string name;
    Value value;
  };
  Hive hive_;
  std::vector<Step> steps_;
  bool invalid_ = false;
};

// The broadcast-acquisition settings file, a profile of sections and keys:
// $QUINTOR_START_INI, else start.ini in directory().
std::string startIniPath();

// Folder printers: a printer name mapped to a folder that receives each
// print job as a file. Names are 8-bit texts; folders are file-system paths
// (UTF-8), kept under HKEY_CURRENT_USER kFolderPrintersKey.
inline constexpr std::string_view kFolderPrintersKey = "Software\\Ardeno\\Suite\\FolderPrinters";
struct FolderPrinter {
  std::string name;
  std::string folder;
};
Status setFolderPrinter(std::string_view name, std::string_view folder);
Status folderPrinterFolder(std::string_view name, std::string& folder);
Status removeFolderPrinter(std::string_view name);
// No printers (and kOk) when the key is missing.
Status folderPrinters(std::vector<FolderPrinter>& out);

}  // namespace registry
