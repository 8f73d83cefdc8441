/*
 * Keeps a map from names to folders as text values under kFolderPrintersKey in the current-user
 * hive, one value per name. Folders come in and go out as UTF-8 but are stored in code page 1252,
 * so a folder without an exact 1252 form is refused. Each call opens or creates the key afresh,
 * and no state is kept here between calls.
 */
#include "registry/registry.h"

#include "hive.h"
#include "text/codepage.h"

namespace registry {

Status setFolderPrinter(std::string_view name, std::string_view folder) {
  std::string folder8;
  if (name.empty() || folder.empty() || !text::utf8ToCp1252Exact(folder, folder8)) {
    return kInvalidParameter;
  }
  Key key;
  const Status st = createKey(Key::root(Hive::CurrentUser), kFolderPrintersKey, key);
  if (st != kOk) return st;
  return setString(key, name, folder8);
}

Status folderPrinterFolder(std::string_view name, std::string& folder) {
  folder.clear();
  if (name.empty()) return kNotFound;
  Key key;
  Status st = openKey(Key::root(Hive::CurrentUser), kFolderPrintersKey, key);
  if (st != kOk) return st;
  std::string folder8;
  st = getString(key, name, folder8);
  if (st != kOk) return st;
  // An empty stored folder counts as no entry, the same rule folderPrinters applies.
  if (folder8.empty()) return kNotFound;
  folder = text::cp1252ToUtf8(folder8);
  return kOk;
}

Status removeFolderPrinter(std::string_view name) {
  if (name.empty()) return kNotFound;
  Key key;
  const Status st = openKey(Key::root(Hive::CurrentUser), kFolderPrintersKey, key);
  if (st != kOk) return st;
  return deleteValue(key, name);
}

Status folderPrinters(std::vector<FolderPrinter>& out) {
  out.clear();
  Key key;
  Status st = openKey(Key::root(Hive::CurrentUser), kFolderPrintersKey, key);
  // setFolderPrinter makes the key on demand, so a missing one means an empty list, not a failure.
  if (st == kNotFound) return kOk;
  if (st != kOk) return st;
  std::vector<NamedValue> values;
  st = enumValues(key, values);
  if (st != kOk) return st;
  for (const NamedValue& nv : values) {
    if (nv.name.empty() || nv.value.type != kRegSz) continue;
    const std::string folder8 = textOf(nv.value);
    if (folder8.empty()) continue;
    out.push_back({nv.name, text::cp1252ToUtf8(folder8)});
  }
  return kOk;
}

}  // namespace registry
