/*
 * Moves the program's settings between plain records and the registry, and keeps the acquisition
 * program's choices in its start INI file. Readers open the settings key step by step and fail at
 * the first missing part; writers create the key, store the values and flush at the end. Between
 * the two sits a set of small helpers that fix the byte order and the length of fields. A false
 * result from a reader may come after some fields were already replaced, so a record should hold
 * defaults again before it is used.
 */
#include "shell/settings.h"

#include "registry/registry.h"
#include "shell/profile.h"
#include "shell/text.h"
#include "ui/pointer.h"
#include "ui/prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace shell {
namespace {

// Part of the key path in both directions: a change moves the later reads and writes to another
// key.
QString product = QStringLiteral("Quintor");

std::string productName() { return ToAnsi(product); }

// Opens Software, the maker, the product, "1.0" and the subkey one step at
// a time, as every reader does; false at the first that is missing.
bool openSettings(const std::string& subkey, registry::Key& out) {
  registry::Key k = registry::Key::root(registry::Hive::CurrentUser);
  for (const std::string& name : {std::string("Software"), std::string("Ardeno"), productName(), std::string("1.0"), subkey}) {
    registry::Key next;
    if (registry::openKey(k, name, next) != registry::kOk) return false;
    k = next;
  }
  out = k;
  return true;
}

// Creates "Ardeno\<product>\1.0\<subkey>" under Software in one step.
bool createSettings(const std::string& subkey, registry::Key& out) {
  registry::Key software;
  // A fresh hive has no Software key yet; the writers make it.
  if (registry::createKey(registry::Key::root(registry::Hive::CurrentUser), "Software", software) != registry::kOk)
    return false;
  return registry::createKey(software, "Ardeno\\" + productName() + "\\1.0\\" + subkey, out) == registry::kOk;
}

// Reads a value into a buffer of exactly size bytes; a longer value is
// refused and the buffer stays as it was.
bool readFixed(const registry::Key& k, const char* name, void* buf, uint32_t size) {
  uint32_t len = size;
  return registry::queryValue(k, name, nullptr, buf, &len) == registry::kOk;
}

// A text into its field with a read buffer of readSize bytes (not above
// the field); the rest of the field is cleared, so that a shorter text does
// not keep the tail of an older one.
bool readText(const registry::Key& k, const char* name, char* field, size_t fieldSize, uint32_t readSize) {
  char buf[512];
  if (readSize > sizeof buf || readSize > fieldSize) return false;
  uint32_t len = readSize;
  if (registry::queryValue(k, name, nullptr, buf, &len) != registry::kOk) return false;
  std::memcpy(field, buf, len);
  std::memset(field + len, 0, fieldSize - len);
  return true;
}

template <size_t N>
bool readText(const registry::Key& k, const char* name, char (&field)[N], uint32_t readSize) {
  return readText(k, name, field, N, readSize);
}

// A value shorter than the integer keeps the old value's upper bytes.
template <typename Int>
bool readInt(const registry::Key& k, const char* name, Int& v) {
  uint8_t b[sizeof(Int)];
  // The buffer starts out with the old value, which is what lets a short value keep the upper
  // bytes: 0x0102 with a single stored byte 05 becomes 0x0105.
  qToLittleEndian(v, b);
  if (!readFixed(k, name, b, sizeof b)) return false;
  v = qFromLittleEndian<Int>(b);
  return true;
}

bool readI16(const registry::Key& k, const char* name, int16_t& v) { return readInt(k, name, v); }
bool readI32(const registry::Key& k, const char* name, int32_t& v) { return readInt(k, name, v); }

bool set(const registry::Key& k, const char* name, uint32_t type, const void* data, uint32_t len) {
  return registry::setValue(k, name, type, data, len) == registry::kOk;
}

// A text field as REG_SZ of its text and the terminating zero.
template <size_t N>
bool setText(const registry::Key& k, const char* name, const char (&field)[N]) {
  // strnlen stops at the field's end if the text fills it, and the string adds the zero: "abc" is
  // stored as 4 bytes.
  const size_t n = strnlen(field, N);
  std::string s(field, n);
  return set(k, name, registry::kRegSz, s.c_str(), uint32_t(n + 1));
}

template <typename Int>
bool setInt(const registry::Key& k, const char* name, uint32_t type, Int v) {
  // The bytes are laid down lowest first on any machine, in step with readInt.
  uint8_t b[sizeof(Int)];
  qToLittleEndian(v, b);
  return set(k, name, type, b, sizeof b);
}

bool setI16(const registry::Key& k, const char* name, uint32_t type, int16_t v) { return setInt(k, name, type, v); }
bool setI32(const registry::Key& k, const char* name, uint32_t type, int32_t v) { return setInt(k, name, type, v); }

bool flush(const registry::Key& k) { return registry::flushKey(k) == registry::kOk; }

// Matches are numbered from 1 and printers from 0, and the loops that call these two keep to that.
std::string matchKey(int match) { return "Partita" + std::to_string(match); }
std::string printerKey(int n) { return "Stampante" + std::to_string(n); }

// The 16-bit values of a printer, by name and offset; the calibration
// names are the field, a blank and row 0.
struct PrinterShort {
  const char* name;
  size_t offset;
};
const PrinterShort kPrinterShorts[] = {
    {"Orientamento", offsetof(StampanteRec, orientamento)},
    {"Taratura_Y_Orizzontale 0", offsetof(StampanteRec, taraturaYOrizzontale)},
    {"Taratura_Y_Verticale 0", offsetof(StampanteRec, taraturaYVerticale)},
    {"Taratura_X_Orizzontale 0", offsetof(StampanteRec, taraturaXOrizzontale)},
    {"Taratura_X_Verticale 0", offsetof(StampanteRec, taraturaXVerticale)},
    {"Interlinea_Orizzontale 0", offsetof(StampanteRec, interlineaOrizzontale)},
    {"Interlinea_Verticale 0", offsetof(StampanteRec, interlineaVerticale)},
    {"Spaziatura_Orizzontale 0", offsetof(StampanteRec, spaziaturaOrizzontale)},
    {"Spaziatura_Verticale 0", offsetof(StampanteRec, spaziaturaVerticale)},
};
const PrinterShort kPrinterFlags[] = {
    {"AllowHoriz", offsetof(StampanteRec, allowHoriz)},
    {"AllowVert", offsetof(StampanteRec, allowVert)},
};

// Packed fields are reached through their bytes.
bool readShortAt(const registry::Key& k, const PrinterShort& f, StampanteRec& p) {
  auto* at = reinterpret_cast<unsigned char*>(&p) + f.offset;
  int16_t v;
  std::memcpy(&v, at, 2);
  if (!readI16(k, f.name, v)) return false;
  std::memcpy(at, &v, 2);
  return true;
}

bool writeShortAt(const registry::Key& k, const PrinterShort& f, const StampanteRec& p) {
  int16_t v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(&p) + f.offset, 2);
  return setI16(k, f.name, registry::kRegBinary, v);
}

// Stops at the first value that is missing or too long; fields read before it keep their new
// content.
bool readPrinter(const registry::Key& k, StampanteRec& p) {
  for (const PrinterShort& f : kPrinterShorts)
    if (!readShortAt(k, f, p)) return false;
  if (!readText(k, "Stampante", p.stampante, 256) || !readFixed(k, "TipoScheda", &p.tipoScheda, 1)) return false;
  for (const PrinterShort& f : kPrinterFlags)
    if (!readShortAt(k, f, p)) return false;
  return true;
}

// Writes the same names and widths that readPrinter expects, so an entry added to either table is
// covered in both directions.
bool writePrinter(const registry::Key& k, const StampanteRec& p) {
  for (const PrinterShort& f : kPrinterShorts)
    if (!writeShortAt(k, f, p)) return false;
  if (!setText(k, "Stampante", p.stampante) || !set(k, "TipoScheda", registry::kRegBinary, &p.tipoScheda, 1))
    return false;
  for (const PrinterShort& f : kPrinterFlags)
    if (!writeShortAt(k, f, p)) return false;
  return true;
}

// Clears the field first and copies at most 256 bytes, so a longer path is cut and the text still
// ends with a zero.
void putPath(char (&field)[257], const QString& path) {
  const std::string s = ToAnsi(path);
  std::memset(field, 0, sizeof field);
  std::memcpy(field, s.data(), std::min(s.size(), sizeof field - 1));
}

void startIniMissing() {
  ui::Message m;
  m.text = QStringLiteral("File configurazione acquisizione errato o mancante.");
  m.title = QStringLiteral("Configurazione");
  m.icon = ui::Icon::Exclamation;
  ui::prompts().message(m, nullptr);
}

QString startIni() { return QString::fromStdString(registry::startIniPath()); }

}  // namespace

// Call it before the first read or write that should go to this product, as the path is put
// together anew at each access.
void SetSettingsProduct(const QString& name) { product = name; }

QString SettingsKeyPath() { return QStringLiteral("Software\\Ardeno\\") + product + QStringLiteral("\\1.0"); }

// ---- Directory ----

namespace {
// The order must match the fields in directoryField, since one index serves both.
const char* const kDirectoryNames[] = {"Sistemi", "Riduttori", "Spoglio", "Colonne", "Storico"};

// There is no range check: i must be below the number of names above.
char* directoryField(DirectoryRec& r, size_t i) {
  char* fields[] = {r.sistemi, r.riduttori, r.spoglio, r.colonne, r.storico};
  return fields[i];
}
}  // namespace

// A stored path of more than 256 bytes is refused and ends the read, with the paths before it
// already replaced.
bool ReadDirectorySettings(DirectoryRec& r) {
  registry::Key k;
  if (!openSettings("Directory", k)) return false;
  for (size_t i = 0; i < std::size(kDirectoryNames); ++i)
    if (!readText(k, kDirectoryNames[i], directoryField(r, i), 257, 256)) return false;
  return true;
}

bool WriteDirectorySettings(const DirectoryRec& r) {
  registry::Key k;
  if (!createSettings("Directory", k)) return false;
  // directoryField hands out writable pointers, so it works on a copy of the constant record.
  DirectoryRec copy = r;
  for (size_t i = 0; i < std::size(kDirectoryNames); ++i) {
    const char* f = directoryField(copy, i);
    const std::string s(f, strnlen(f, 257));
    if (!set(k, kDirectoryNames[i], registry::kRegSz, s.c_str(), uint32_t(s.size() + 1))) return false;
  }
  return flush(k);
}

// Two of the paths are the program folder itself, the other three are files in it. A path over 256
// bytes is cut by putPath.
DirectoryRec DefaultDirectorySettings(const QString& programFolder) {
  DirectoryRec r{};
  const QDir dir(programFolder);
  putPath(r.sistemi, programFolder);
  putPath(r.riduttori, dir.filePath(QStringLiteral("riduttori.qmr")));
  putPath(r.spoglio, dir.filePath(QStringLiteral("spoglio.qtl")));
  putPath(r.colonne, programFolder);
  putPath(r.storico, dir.filePath(QStringLiteral("storico.qav")));
  return r;
}

// ---- Concorso ----

bool ReadConcorso(ConcorsoRec& r) {
  // Both arrays are cleared before the key is opened, so their old content is gone even when the
  // read fails.
  std::memset(r.picchetto, 0, sizeof r.picchetto);
  std::memset(r.picchettoEtere, 0, sizeof r.picchettoEtere);
  registry::Key k;
  if (!openSettings("Concorso", k)) return false;
  if (!readFixed(k, "Numero", &r.numero, 1)) return false;
  if (!readText(k, "Del", r.del, 11)) return false;
  if (!readFixed(k, "Picchetto", r.picchetto, kMatches)) return false;
  (void)readFixed(k, "PicchettoEtere", r.picchettoEtere, kMatches);  // may be missing
  // A missing first match makes the result false, but the loop goes on and still fills in the
  // others. A later match that is missing is skipped and leaves its two names as they were in the
  // record.
  bool ok = true;
  for (int m = 1; m <= kMatches; ++m) {
    registry::Key match;
    if (registry::openKey(k, matchKey(m), match) != registry::kOk) {
      if (m == 1) ok = false;  // the first match must be there
      continue;
    }
    ConcorsoRec::Squadre& s = r.squadre[m - 1];
    // Once a match key exists, both of its names must be readable, or the whole read ends here.
    if (!readText(match, "SquadraA", s.a, 20) || !readText(match, "SquadraB", s.b, 20)) return false;
  }
  return ok;
}

bool WriteConcorso(const ConcorsoRec& r) {
  registry::Key k;
  if (!createSettings("Concorso", k)) return false;
  const size_t delLength = strnlen(r.del, 11);  // as much as an 11-byte read takes
  // The date goes out without a terminating zero; readText clears the rest of the field when it
  // comes back.
  if (!set(k, "Numero", registry::kRegBinary, &r.numero, 1) ||
      !set(k, "Del", registry::kRegSz, r.del, uint32_t(delLength)) ||
      !set(k, "Picchetto", registry::kRegBinary, r.picchetto, kMatches) ||
      !set(k, "PicchettoEtere", registry::kRegBinary, r.picchettoEtere, kMatches))
    return false;
  for (int m = 1; m <= kMatches; ++m) {
    registry::Key match;
    if (registry::createKey(k, matchKey(m), match) != registry::kOk) return false;
    const ConcorsoRec::Squadre& s = r.squadre[m - 1];
    // The full 20 bytes are stored, whatever follows the name's end included. That is also the
    // most ReadConcorso accepts, so the two sizes have to change together.
    if (!set(match, "SquadraA", registry::kRegSz, s.a, 20) || !set(match, "SquadraB", registry::kRegSz, s.b, 20))
      return false;
  }
  return flush(k);
}

// ---- Colonne ----

bool ReadColonneSettings(ColonneRec& r) {
  registry::Key k;
  if (!openSettings("Colonne", k)) return false;
  // The value is read into a local that starts with the record's number; the record changes after
  // the read has worked. If "Min" then fails, the new cost stays.
  int32_t costo = r.costo;
  if (!readI32(k, "Costo", costo)) return false;
  r.costo = costo;
  return readFixed(k, "Min", &r.min, 1);
}

bool WriteColonneSettings(const ColonneRec& r) {
  registry::Key k;
  if (!createSettings("Colonne", k)) return false;
  // The cost takes four bytes and the minimum one, the same widths the reader asks for. The chain
  // stops at the first failure, and values stored before it are not taken back.
  return setI32(k, "Costo", registry::kRegDword, r.costo) && set(k, "Min", registry::kRegBinary, &r.min, 1) &&
         flush(k);
}

// ---- Ricevitoria ----

bool ReadRicevitoria(RicevitoriaRec& r) {
  registry::Key k;
  if (!openSettings("Ricevitoria", k)) return false;
  // The numbers are the longest stored values accepted, in bytes with any terminating zero. \xe0
  // is the single byte for "à" in the Windows code page; in UTF-8 the name would have two bytes
  // there and would not match.
  return readText(k, "Numero", r.numero, 15) && readText(k, "Descrizione", r.descrizione, 30) &&
         readText(k, "Indirizzo", r.indirizzo, 30) && readText(k, "Citt\xe0", r.citta, 30) &&
         readText(k, "Telefono", r.telefono, 15) && readText(k, "Fax", r.fax, 15);
}

// Stores the two phone numbers and leaves the other values of the key alone, so it can't be used
// to save the whole record.
bool WriteRicevitoriaPhone(const RicevitoriaRec& r) {
  registry::Key k;
  if (!createSettings("Ricevitoria", k)) return false;
  return setText(k, "Telefono", r.telefono) && setText(k, "Fax", r.fax) && flush(k);
}

// ---- Stampe ----

bool ReadStampeSettings(StampeRec& r) {
  ui::Hourglass busy;
  registry::Key k;
  if (!openSettings("Stampe", k)) return false;
  // The three numbers reach the record together, once all of them have been read. The printers
  // below are filled in place, so a failure at printer 2 leaves 0 and 1 already replaced.
  int16_t gruppi = r.gruppi, tipo = r.tipoStampante, jet = r.jet2000;
  if (!readI16(k, "Gruppi", gruppi) || !readI16(k, "Tipo Stampante", tipo) || !readI16(k, "Jet2000", jet))
    return false;
  r.gruppi = gruppi;
  r.tipoStampante = tipo;
  r.jet2000 = jet;
  for (int n = 0; n < kPrinterTypes; ++n) {
    registry::Key printer;
    // The printer is opened by its full subkey from the root, not from k, and a missing one fails
    // the whole read.
    if (!openSettings("Stampe\\" + printerKey(n), printer)) return false;
    if (!readPrinter(printer, r.stampanti[n])) return false;
  }
  return true;
}

bool WriteStampeSettings(const StampeRec& r) {
  ui::Hourglass busy;
  registry::Key k;
  if (!createSettings("Stampe", k)) return false;
  if (!setI16(k, "Gruppi", registry::kRegBinary, r.gruppi) ||
      !setI16(k, "Tipo Stampante", registry::kRegBinary, r.tipoStampante) ||
      !setI16(k, "Jet2000", registry::kRegBinary, r.jet2000))
    return false;
  for (int n = 0; n < kPrinterTypes; ++n) {
    registry::Key printer;
    // A failure here returns before the flush and leaves the printers already written in the
    // registry.
    if (!createSettings("Stampe\\" + printerKey(n), printer) || !writePrinter(printer, r.stampanti[n])) return false;
  }
  return flush(k);
}

// ---- FontPrint ----

bool ReadFontPrint(FontPrintRec& r) {
  ui::Hourglass busy;
  registry::Key k;
  if (!openSettings("FontPrint", k)) return false;
  int16_t size = r.size, bold = r.bold, italic = r.italic;
  // The name goes straight into the record, the three numbers through locals. A missing "italic"
  // therefore leaves a new name beside the old size and style.
  if (!readText(k, "name", r.name, 34) || !readI16(k, "size", size) || !readI16(k, "bold", bold) ||
      !readI16(k, "italic", italic))
    return false;
  r.size = size;
  r.bold = bold;
  r.italic = italic;
  return true;
}

bool WriteFontPrint(const FontPrintRec& r) {
  ui::Hourglass busy;
  registry::Key k;
  if (!createSettings("FontPrint", k)) return false;
  const size_t n = strnlen(r.name, sizeof r.name);
  const std::string name(r.name, n);
  // The name is stored as binary with its terminating zero, so "Arial" takes 6 bytes.
  return set(k, "name", registry::kRegBinary, name.c_str(), uint32_t(n + 1)) &&
         setI16(k, "size", registry::kRegBinary, r.size) && setI16(k, "bold", registry::kRegBinary, r.bold) &&
         setI16(k, "italic", registry::kRegBinary, r.italic) && flush(k);
}

FontPrintRec DefaultFontPrint() {
  // The zeros from {} end the name after the 5 bytes copied below and leave bold and italic off.
  FontPrintRec r{};
  std::memcpy(r.name, "Arial", 5);
  r.size = 10;
  return r;
}

// ---- Single values ----

namespace {

// The value changes on success alone, so callers can pass in their default. A stored value longer
// than two bytes counts as a failure.
bool readShort(const std::string& subkey, const char* name, int16_t& value) {
  registry::Key k;
  if (!openSettings(subkey, k)) return false;
  int16_t v = value;
  if (!readI16(k, name, v)) return false;
  value = v;
  return true;
}

// The subkey is created if needed and flushed at once, as there is a single value to store.
bool writeShort(const std::string& subkey, const char* name, int16_t value) {
  registry::Key k;
  if (!createSettings(subkey, k)) return false;
  // Stored as a REG_DWORD of two bytes, as the settings always were.
  return setI16(k, name, registry::kRegDword, value) && flush(k);
}

}  // namespace

// These pairs differ in just the subkey and the value name. A reader and its writer must keep both
// the same, or a saved setting would not be found again.
bool ReadRegValue(int16_t& value, const QString& subkey) { return readShort(ToAnsi(subkey), "Value", value); }
bool WriteRegValue(int16_t value, const QString& subkey) { return writeShort(ToAnsi(subkey), "Value", value); }
bool ReadDraftPrint(int16_t& value) { return ReadRegValue(value, QStringLiteral("DraftPrint")); }
bool WriteDraftPrint(int16_t value) { return WriteRegValue(value, QStringLiteral("DraftPrint")); }
bool ReadMemoryMode(int16_t& value) { return readShort("Memory Mode", "InMemoria", value); }
bool WriteMemoryMode(int16_t value) { return writeShort("Memory Mode", "InMemoria", value); }
bool ReadConfirmFlag(int16_t& value) { return readShort("Confirm Flag", "SalvaCond", value); }
bool WriteConfirmFlag(int16_t value) { return writeShort("Confirm Flag", "SalvaCond", value); }

// ---- Paths ----

bool CheckPathSetting(const QString& path, int kind, uint32_t magic, const QString& extension,
                      const FileHasMagicFn& fileHasMagic) {
  // One closing separator is taken off, except from a path that is nothing else, such as "/". For
  // kinds 2 and 3 it has to happen before the extension is added: "dir/" with "qmr" becomes
  // "dir.qmr", not "dir/.qmr".
  QString p = path;
  if (p.isEmpty()) return false;
  if (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')))) p.chop(1);
  if (kind == 2 || kind == 3) {
    // Only the name counts: a point in a folder's name is not an extension.
    if (!QFileInfo(p).fileName().contains(QLatin1Char('.'))) p += QLatin1Char('.') + extension;
  }
  const QFileInfo info(p);
  if (!info.exists()) return false;
  switch (kind) {
    case 1: return info.isDir();
    case 2: return !info.isDir();
    // An empty check function makes kind 3 fail. The file's content is looked at last, after the
    // path has proved to be an existing file.
    case 3: return !info.isDir() && fileHasMagic && fileHasMagic(p, magic);
    default: return false;
  }
}

// ---- Acquisition settings ----

int TakeListNumber(QString& text) {
  // Takes the number off the front and cuts the text after the first semicolon: "98@;12@;" returns
  // 98 and leaves "12@;". An empty text gives -1 and a piece without a leading number gives 0, so
  // callers that loop while the result is above 0 stop at either.
  if (text.isEmpty()) return -1;
  // The leading number, as the number-from-text conversion reads it.
  qsizetype i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) negative = text[i++] == QLatin1Char('-');
  long long n = 0;
  // isDigit also accepts digits of other scripts, for which taking away '0' would give a wrong
  // number; the test for 128 keeps to ASCII.
  while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
    // Capped at 2 to the 31st, so a long row of digits can't overflow. That is one more than a
    // positive int holds, which lets the lowest negative number through; the clamp at the end
    // brings the positive one down.
    n = std::min<long long>(n * 10 + (text[i].unicode() - '0'), 1LL << 31);
    ++i;
  }
  const qsizetype semi = text.indexOf(QLatin1Char(';'));
  text = semi < 0 ? QString() : TrimBlanks(text.mid(semi + 1));
  if (negative) n = -n;
  return int(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
}

bool ReadStartIni(QString& folder, QString& extension, QString& pages) {
  const QString file = startIni();
  QString path;
  // The folder is the one entry that must be there. Without it the user sees a message and the
  // three outputs stay as they were.
  if (!ReadProfileString(file, QStringLiteral("Dir"), QStringLiteral("Path"), path) || path.isEmpty()) {
    startIniMissing();
    return false;
  }
  folder = CutAtNul(path);  // its case stays: the folder names of Linux have one
  QString ext;
  // A missing extension is no error and gives the default; one found in the file is made upper
  // case.
  extension = ReadProfileString(file, QStringLiteral("Quintor"), QStringLiteral("Ext"), ext) ? ext.toUpper()
                                                                                           : QStringLiteral("QPK");
  QString stored;
  if (!ReadProfileString(file, QStringLiteral("Quintor"), QStringLiteral("Pagina"), stored)) {
    pages = QStringLiteral("98");
    return true;
  }
  pages.clear();
  // Rewrites the stored list without the "@" signs: "98@;12@;" becomes "98;12;". The first entry
  // that is not above 0 ends the list, so "98@;0@;5@;" gives "98;".
  for (int n = TakeListNumber(stored); n > 0; n = TakeListNumber(stored)) pages += QString::number(n) + QLatin1Char(';');
  return true;
}

bool WriteStartIni(const QString& extension, const QString& pages) {
  const QString file = startIni();
  // The two entries are saved one after the other, each with its own rewrite of the file. If the
  // second write fails, the new extension is already stored.
  if (!WriteProfileString(file, QStringLiteral("Quintor"), QStringLiteral("Ext"), extension)) return false;
  QString list = pages;
  QString stored;
  // Puts an "@" after each number, so "98;12" is stored as "98@;12@;". The list ends at the first
  // entry not above 0, as it does when read back, and later pages are dropped.
  for (int n = TakeListNumber(list); n > 0; n = TakeListNumber(list)) stored += QString::number(n) + QStringLiteral("@;");
  return WriteProfileString(file, QStringLiteral("Quintor"), QStringLiteral("Pagina"), stored);
}

}  // namespace shell
