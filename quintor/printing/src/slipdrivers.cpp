/*
 * Drives slip printers with raw escape sequences sent through the spooler, and keeps the settings
 * they need. LoadSlipPrinterConfig reads or defaults the settings and InstallSlipPrinterConfig
 * puts them into the shared SlipConfig(). PrintRawSlipJob opens a document, lets InitSlipPrinter
 * choose the driver by type, steps through the slips and adds the trailer. The calibration tests
 * go through testJob, which runs a driver's initialisation before the test pattern. That order
 * matters, because the initialisation sets the spacing and the markChar that the patterns print.
 */
#include "printing/slipdrivers.h"

#include "print/printers.h"
#include "text/codepage.h"
#include "text/field.h"
#include "ui/prompt.h"

#include <QPrinter>

#include <algorithm>
#include <cstring>

namespace quintor::printing {

namespace {

constexpr char ESC = 27, FS = 28, DC2 = 18, DC3 = 19, DC4 = 20, SI = 15, SO = 14, FF = 12, LF = 10,
               CR = 13;

// Limits a value to one byte instead of letting it wrap: 300 becomes 255, where a plain cast would
// give 44, and -1 becomes 0.
char byteOf(int v) { return static_cast<char>(static_cast<uint8_t>(std::clamp(v, 0, 255))); }

// Builds the string by length, so zero bytes inside a sequence are kept; a C string would end at
// the first one. Values are cast without clamping, so callers pass 0 to 255.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  s.reserve(list.size());
  for (int b : list) s.push_back(static_cast<char>(static_cast<uint8_t>(b)));
  return s;
}

// The download of the mark glyph into character '>'.
std::string glyphDownload(int attribute, std::initializer_list<int> columns) {
  // The range '>' to '>' redefines just that one character. The closing ESC % 1 selects the
  // downloaded set; without it the printer would go on using its built-in shape.
  return bytes({ESC, '&', 0, '>', '>', attribute}) + bytes(columns) + bytes({ESC, '%', 1});
}
const std::string& roundGlyph() {
  static const std::string g = glyphDownload(143, {60, 126, 126, 255, 255, 255, 255, 255, 126, 126, 60});
  return g;
}
std::string squareGlyph() {
  return glyphDownload(139, {126, 255, 255, 255, 255, 255, 255, 255, 126, 0, 0});
}

// The number counts the printer's own vertical units, so the same value gives different distances
// on different types; PreviewStepsOf holds the matching fractions.
std::string lineSpacing(int l) { return std::string{ESC, '3', byteOf(l)}; }
std::string charSpacing(int s) { return std::string{ESC, ' ', byteOf(s)}; }

std::string cp1252(const QString& s) { return text::utf8ToCp1252(s.toStdString()); }

// Str() of the classic runtime: non-negative numbers get a leading blank.
std::string str(int64_t n) { return (n >= 0 ? " " : "") + std::to_string(n); }

// May hold an empty function until SetSlipCalcStarter is called, so it is tested before use.
std::function<void()>& calcStarter() {
  static std::function<void()> start;
  return start;
}

// Records keep the name as cp1252 in a field of fixed size; SlipDeviceName converts it back.
void setDevice(shell::StampanteRec& r, const QString& device) {
  text::writeField(r.stampante, sizeof r.stampante, cp1252(device));
}

}  // namespace

QString SlipDeviceName(const shell::StampanteRec& r) {
  return QString::fromStdString(text::cp1252ToUtf8(text::readField(r.stampante, sizeof r.stampante)));
}

QString SlipPrinterTypeName(int type) {
  static const char* const names[kSlipPrinterTypeCount] = {
      "Jet2000", "Jet1000/Epson 24 Aghi", "Jet600/Epson 9 Aghi prop.", "Brother",
      "Sprint900", "EuroSprint", "Grafica Generica", "Velox"};
  // The type is used directly as an index, so the order of the names has to follow the type
  // numbers. An unknown type gives an empty name.
  if (type < 0 || type >= kSlipPrinterTypeCount) return {};
  return QString::fromUtf8(names[type]);
}

// Any orientation other than kVerticale reads the horizontal set. SetTaratura makes the same
// choice, so the two stay symmetric.
Taratura TaraturaOf(const shell::StampanteRec& r, int o) {
  if (o == kVerticale)
    return {r.taraturaXVerticale, r.taraturaYVerticale, r.interlineaVerticale, r.spaziaturaVerticale};
  return {r.taraturaXOrizzontale, r.taraturaYOrizzontale, r.interlineaOrizzontale, r.spaziaturaOrizzontale};
}

void SetTaratura(shell::StampanteRec& r, int o, const Taratura& t) {
  // The record fields have 16 bits: 40000 is stored as 32767 rather than wrapping to a negative
  // number.
  auto s16 = [](int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  if (o == kVerticale) {
    r.taraturaXVerticale = s16(t.x);
    r.taraturaYVerticale = s16(t.y);
    r.interlineaVerticale = s16(t.interlinea);
    r.spaziaturaVerticale = s16(t.spaziatura);
  } else {
    r.taraturaXOrizzontale = s16(t.x);
    r.taraturaYOrizzontale = s16(t.y);
    r.interlineaOrizzontale = s16(t.interlinea);
    r.spaziaturaOrizzontale = s16(t.spaziatura);
  }
}

// Gives the preview the size of one calibration step. An interlinea of 37 is 37/216, about 0.171,
// on the Jet2000 but 37/180, about 0.206, on the Jet1000. Types without a case keep the starting
// values.
PreviewSteps PreviewStepsOf(int type) {
  PreviewSteps p{1.0 / 80, 1.0 / 280, 0, 1.0 / 240};
  switch (type) {
    case kSlipJet2000:
    case kSlipJet600: p.interlinea = 1.0 / 216; break;
    case kSlipJet1000: p.interlinea = 1.0 / 180; break;
    case kSlipEuroSprint: p.interlinea = 1.0 / 260; break;
    case kSlipGrafica: p.interlinea = 1.0 / 100; break;
    default: break;
  }
  return p;
}

// One configuration serves the whole program. Driver initialisation writes markChar into it, so
// even a test print changes this shared state.
SlipPrinterConfig& SlipConfig() {
  static SlipPrinterConfig config;
  return config;
}

SlipPrinterConfig DefaultSlipPrinterConfig(const QString& device) {
  SlipPrinterConfig c;
  c.type = kSlipGrafica;
  c.col4group = 6;
  c.jet2000 = 0;
  // Every record gets the device name and zeros first; those without a fill call below keep just
  // that.
  for (auto& r : c.printers) {
    std::memset(&r, 0, sizeof r);
    setDevice(r, device);
  }
  // The two calibrations come horizontal first, then vertical, each as x, y, interlinea,
  // spaziatura. The last call thus gives record 6 a horizontal x of 385 and a vertical x of 58.
  auto fill = [&](int n, int16_t orient, bool horiz, Taratura h, Taratura v) {
    auto& r = c.printers[static_cast<size_t>(n)];
    r.orientamento = orient;
    r.allowHoriz = horiz ? kTrue : 0;
    r.allowVert = kTrue;
    SetTaratura(r, kOrizzontale, h);
    SetTaratura(r, kVerticale, v);
  };
  fill(0, 0, true, {100, 275, 37, 12}, {21, 335, 39, 11});
  fill(1, 1, false, {90, 214, 31, 12}, {8, 259, 33, 11});
  fill(2, 0, true, {100, 275, 37, 12}, {21, 335, 39, 11});
  fill(6, 0, true, {385, 279, 44, 47}, {58, 370, 47, 44});
  return c;
}

void SetSlipCalcStarter(std::function<void()> start) { calcStarter() = std::move(start); }

// The caller must pass at least kPrinterTypes records. They are copied, so the array may go away
// afterwards.
void InstallSlipPrinterConfig(int16_t type, const shell::StampanteRec* records, int16_t col4group,
                              bool restart, bool jet2000) {
  auto& c = SlipConfig();
  c.cancel = false;
  c.noPrinter = false;
  c.col4group = col4group;
  c.jet2000 = jet2000 ? kTrue : 0;
  c.type = type;
  for (int n = 0; n < shell::kPrinterTypes; ++n) {
    c.printers[static_cast<size_t>(n)] = records[n];
    auto& r = c.printers[static_cast<size_t>(n)];
    std::string name = text::readField(r.stampante, sizeof r.stampante);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // A name made only of blanks is empty by now, and the search returns npos. Passing npos to
    // substr would throw, hence the separate case.
    size_t start = name.find_first_not_of(' ');
    name = start == std::string::npos ? std::string() : name.substr(start);
    text::writeField(r.stampante, sizeof r.stampante, name);
  }
  // The steps depend on the type, so they have to be renewed whenever the type changes.
  c.steps = PreviewStepsOf(type);
  // Runs last, so that the restarted calculation finds the complete new configuration.
  if (restart && calcStarter()) calcStarter()();
}

void LoadSlipPrinterConfig() {
  const QStringList installed = print::printers().names();
  if (installed.isEmpty()) {
    std::array<shell::StampanteRec, shell::kPrinterTypes> zero{};
    std::memset(zero.data(), 0, sizeof zero);
    InstallSlipPrinterConfig(kSlipGrafica, zero.data(), 6, false, false);
    // Set after the install, which clears the flag. SaveSlipPrinterConfig tests it and then writes
    // nothing, so these zeroed records do not replace the stored settings.
    SlipConfig().noPrinter = true;
    return;
  }
  // The folder printer is preferred, then the current printer; a name that is empty or not
  // installed gives way to the first installed printer.
  QString device = print::FolderPrinterOf(print::CurrentPrinter());
  if (device.isEmpty()) device = print::CurrentPrinter().printerName();
  if (device.isEmpty() || !installed.contains(device)) device = installed.first();
  const SlipPrinterConfig defaults = DefaultSlipPrinterConfig(device);
  shell::StampeRec rec;
  std::memset(&rec, 0, sizeof rec);
  // A type outside the eight would pick a record past the table.
  const bool read = shell::ReadStampeSettings(rec);
  // A failed read or an unknown type replaces the whole record, not only the type, so no
  // half-valid settings are kept.
  if (!read || rec.tipoStampante < 0 || rec.tipoStampante >= kSlipPrinterTypeCount) {
    ui::msgBox(QStringLiteral("Configurazione stampante non valida. Utilizzo valori predefiniti."), 64);
    rec.gruppi = defaults.col4group;
    rec.tipoStampante = defaults.type;
    rec.jet2000 = defaults.jet2000;
    std::copy(defaults.printers.begin(), defaults.printers.end(), rec.stampanti);
  }
  // A record without a single step was never calibrated: the type's own
  // values, on the printer it names.
  for (int n = 0; n < shell::kPrinterTypes; ++n) {
    shell::StampanteRec& r = rec.stampanti[n];
    const Taratura h = TaraturaOf(r, kOrizzontale), v = TaraturaOf(r, kVerticale);
    // All eight values must be zero. One value other than zero is enough to keep the record as it
    // was stored.
    const bool none = h.x == 0 && h.y == 0 && h.interlinea == 0 && h.spaziatura == 0 && v.x == 0 && v.y == 0 &&
                      v.interlinea == 0 && v.spaziatura == 0;
    if (!none) continue;
    // Read before the next line overwrites the record, otherwise the stored printer name would be
    // lost.
    const QString named = SlipDeviceName(r);
    r = defaults.printers[size_t(n)];
    if (!named.isEmpty()) setDevice(r, named);
  }
  InstallSlipPrinterConfig(rec.tipoStampante, rec.stampanti, rec.gruppi, false, rec.jet2000 != 0);
}

bool SaveSlipPrinterConfig() {
  const auto& c = SlipConfig();
  // Without a printer there is nothing worth storing, and that counts as success.
  if (c.noPrinter) return true;
  shell::StampeRec rec;
  std::memset(&rec, 0, sizeof rec);
  rec.gruppi = c.col4group;
  rec.tipoStampante = c.type;
  rec.jet2000 = c.jet2000;
  std::copy(c.printers.begin(), c.printers.end(), rec.stampanti);
  if (shell::WriteStampeSettings(rec)) return true;
  ui::msgBox(QStringLiteral("Impossibile salvare configurazione."), 48);
  return false;
}

// ---- primitives ----

bool RawWrite(spooler::Handle h, const std::string& b) {
  uint32_t written = 0;
  // A short write counts as a failure, even when the spooler call itself succeeds. The explicit
  // size lets zero bytes through.
  return spooler::writePrinter(h, b.data(), static_cast<uint32_t>(b.size()), &written) &&
         written == b.size();
}

// SI switches condensed print on and DC2 switches it off.
bool RawCondensed(spooler::Handle h, bool on) { return RawWrite(h, std::string(1, on ? SI : DC2)); }

// Expanded print is paired with double strike (ESC G and ESC H), so switching it off also ends a
// double strike set through RawDoubleStrike.
bool RawExpanded(spooler::Handle h, bool on) {
  if (on) return RawWrite(h, std::string(1, SO)) && RawWrite(h, {ESC, 'G'});
  return RawWrite(h, std::string(1, DC4)) && RawWrite(h, {ESC, 'H'});
}

bool RawDoubleStrike(spooler::Handle h, bool on) { return RawWrite(h, {ESC, on ? 'G' : 'H'}); }
// The position takes two bytes, low then high. The high one is fixed at 0, so positions end at 255
// and anything larger is clamped to that.
bool RawAbsoluteX(spooler::Handle h, int n) { return RawWrite(h, {ESC, '$', byteOf(n), 0}); }
bool RawCharSpacing(spooler::Handle h, int n) { return RawWrite(h, charSpacing(n)); }
bool RawLineSpacing(spooler::Handle h, int n) { return RawWrite(h, lineSpacing(n)); }

// One ESC J moves at most 255 units, so longer skips are split. For 600 the remainder 90 goes
// first, followed by two feeds of 255: 90 + 510 = 600.
bool RawVerticalSkip(spooler::Handle h, int n) {
  n = std::clamp(n, 0, 32767);
  if (!RawWrite(h, {' ', ESC, 'J', byteOf(n % 255)})) return false;
  for (int i = 0; i < n / 255; ++i)
    if (!RawWrite(h, {' ', ESC, 'J', byteOf(255)})) return false;
  return true;
}

bool RawFeedLines(spooler::Handle h) {
  const auto& r = SlipConfig().current();
  const int o = r.orientamento;
  const Taratura t = TaraturaOf(r, o);
  bool ok = RawAbsoluteX(h, t.x) && RawCharSpacing(h, t.spaziatura);
  // A vertical slip advances by 14 line feeds. A horizontal one moves sideways by 14 blanks, each
  // widened by the spaziatura set just before.
  for (int i = 0; i < 14 && ok; ++i) ok = o == kVerticale ? RawWrite(h, {LF, CR}) : RawWrite(h, " ");
  ok = ok && RawCharSpacing(h, 0);
  // The carriage returns have put the head back at the left edge, so X must be set again.
  if (ok && o == kVerticale) ok = RawAbsoluteX(h, t.x);
  return ok;
}

// ---- drivers ----

bool InitJetPrinter(spooler::Handle h, int s, int l, bool jet2000, int type) {
  // On the Jet600 the mark is '>', the character that roundGlyph redefines; the other types print
  // code 223.
  SlipConfig().markChar = type == kSlipJet600 ? '>' : 223;
  // ESC @ (byte 64) resets the printer and must come first, or it would wipe the settings that
  // follow. ESC ':' copies the built-in characters into the downloadable set, so the glyph has to
  // come after it or be overwritten.
  std::string b = bytes({ESC, 64, ESC, 'M', ESC, 'k', 2, ESC, 'x', 0, ESC, ':', 0, 0, 0}) +
                  lineSpacing(l) + charSpacing(s) + bytes({ESC, 'U', 0});
  if (type == kSlipJet600 && !jet2000) b += roundGlyph();
  b += bytes({ESC, 'P'});
  return RawWrite(h, b);
}

bool InitBrotherPrinter(spooler::Handle h, int s, int l) {
  SlipConfig().markChar = '>';
  // Reset and character copy come before the glyph download, in the same order as for the Jet
  // printers.
  if (!RawWrite(h, bytes({ESC, 64, ESC, 'M', ESC, '!', 0, ESC, ':', 0, 0, 0}))) return false;
  if (!RawWrite(h, squareGlyph())) return false;
  // ESC C gives the page length in lines of the current spacing, so the line spacing has to be
  // sent before it.
  return RawWrite(h, lineSpacing(l) + charSpacing(s) + bytes({ESC, 'U', 0, ESC, 'C', 40}));
}

bool InitSprint900Printer(spooler::Handle h, int s, int l) {
  SlipConfig().markChar = '>';
  // ESC j feeds the paper backwards, here by 255 + 220 = 475 units in two steps because one
  // command takes a single byte.
  return RawWrite(h, bytes({ESC, 64, ESC, 'j', 255, ESC, 'j', 220}) + lineSpacing(l) + charSpacing(s) +
                         bytes({ESC, 'U', 0, ESC, 'C', 40}) + roundGlyph());
}

bool InitEuroSprintPrinter(spooler::Handle h, int s, int l, int o) {
  // The question appears at each initialisation, before any bytes of it are written. An answer
  // other than Yes counts as slips not in position.
  const bool inPlace =
      ui::prompts().message({QStringLiteral("Le schedine sono in posizione ?"), QStringLiteral("Stampante EuroSprint"),
                             ui::Icon::Question, ui::Buttons::YesNo, 0},
                            nullptr) == ui::Answer::Yes;
  SlipConfig().markChar = '>';
  if (!RawWrite(h, bytes({ESC, 64, FF, ESC, 'P', ESC, 'R', 0, ESC, 'x', 0})) ||
      !RawWrite(h, bytes({ESC, ':', 0, 0, 0})) || !RawWrite(h, squareGlyph()) ||
      !RawWrite(h, bytes({ESC, 'M', ESC, '!', 0}) + lineSpacing(l)))
    return false;
  std::string reverse;
  // Moves the paper back by an amount that depends on the answer and the orientation. This case
  // totals 3 × 250 + 2 = 752 units, the next 150 + 150 + 70 + 30 = 400, and the last 6 × 250 + 2 =
  // 1502. Each ends by setting a page length of 6 lines.
  if ((inPlace && o == kVerticale) || (!inPlace && o == kOrizzontale)) {
    reverse = bytes({ESC, 'j', 250, ESC, 'j', 250, ESC, 'j', 250, ESC, 'j', 2, ESC, 'C', 6});
  } else if (inPlace && o == kOrizzontale) {
    reverse = bytes({ESC, 'j', 150, ESC, 'j', 150, ESC, 'j', 70, ESC, 'j', 30, ESC, 'C', 6});
  } else if (!inPlace && o == kVerticale) {
    for (int i = 0; i < 6; ++i) reverse += bytes({ESC, 'j', 250});
    reverse += bytes({ESC, 'j', 2, ESC, 'C', 6});
  }
  if (!reverse.empty() && !RawWrite(h, reverse)) return false;
  return RawWrite(h, charSpacing(s));
}

void BuildVeloxHeader(VeloxHeader& header, int x, int y) {
  // Blanks fill whatever the five leading bytes do not set. Both x and y take one byte, so they
  // are clamped to 0 to 255.
  header.fill(' ');
  header[0] = FS;
  header[1] = '$';
  header[2] = DC3;
  header[3] = static_cast<uint8_t>(byteOf(x));
  header[4] = static_cast<uint8_t>(byteOf(y));
}

bool InitSlipPrinter(spooler::Handle h, int o, VeloxHeader& header) {
  const auto& c = SlipConfig();
  const Taratura t = TaraturaOf(c.current(), o);
  // kSlipGrafica has no raw driver and ends in the default; the false makes the caller report that
  // the printer cannot be configured.
  switch (c.type) {
    case kSlipJet2000:
    case kSlipJet1000:
    case kSlipJet600: return InitJetPrinter(h, t.spaziatura, t.interlinea, c.jet2000 != 0, c.type);
    case kSlipBrother: return InitBrotherPrinter(h, t.spaziatura, t.interlinea);
    case kSlipSprint900: return InitSprint900Printer(h, t.spaziatura, t.interlinea);
    case kSlipEuroSprint: return InitEuroSprintPrinter(h, t.spaziatura, t.interlinea, o);
    // Sends nothing to the printer: it only fills the header, which the caller passes on with each
    // slip.
    case kSlipVelox: BuildVeloxHeader(header, t.x, t.y); return true;
    default: return false;
  }
}

void PrintSlipRawStep(spooler::Handle, int, const void*, const VeloxHeader&) {}

// Sends 50 bytes in all: 200, 204, 47 zeros and a carriage return. The zeros need a string with an
// explicit length, since an empty literal would send nothing.
bool VeloxEndSequence(spooler::Handle h) {
  bool ok = RawWrite(h, bytes({200})) && RawWrite(h, bytes({204}));
  for (int i = 0; i < 47 && ok; ++i) ok = RawWrite(h, std::string(1, '\0'));
  return ok && RawWrite(h, std::string(1, CR));
}

bool PrintRawTrailer(spooler::Handle h, int64_t totalCost, int64_t totalColumns, int64_t slipsPrinted,
                     const QString& baseName) {
  const auto& c = SlipConfig();
  // The Velox has no text trailer; its job ends with VeloxEndSequence instead.
  if (c.type == kSlipVelox) return true;
  const auto& r = c.current();
  const int o = r.orientamento;
  const Taratura t = TaraturaOf(r, o);
  // Expanded print set by SO lasts for one line only, so both modes are switched on again for each
  // line of text.
  auto line = [&](const std::string& s) {
    return RawCondensed(h, true) && RawExpanded(h, true) && RawWrite(h, s) && RawWrite(h, {LF, CR});
  };
  // Returns to normal print and to X before the next line. A horizontal slip also repeats the
  // sideways shift, so that its lines start one below the other.
  auto between = [&] {
    return RawCondensed(h, false) && RawExpanded(h, false) && RawAbsoluteX(h, t.x) &&
           (o == kVerticale || RawFeedLines(h));
  };
  // The chain stops at the first failed write and returns false. The numbers carry a leading blank
  // from str, so 12 groups print as "Gruppi: 12"; the system name is cut to 8 characters.
  return RawVerticalSkip(h, t.y) && RawCharSpacing(h, 0) && (o != kVerticale || RawAbsoluteX(h, t.x)) &&
         RawFeedLines(h) && line("Sistema " + cp1252(baseName.left(8))) && between() &&
         line("Schede stampate:" + str(slipsPrinted)) && between() && line("Gruppi:" + str(totalColumns)) &&
         between() && line("Costo:" + str(totalCost)) && RawCondensed(h, false) && RawExpanded(h, false) &&
         RawCharSpacing(h, t.spaziatura) && RawWrite(h, std::string(1, FF));
}

// ---- test prints ----

namespace {

// One raw job on device: the pattern runs after the initialisation.
void testJob(const QString& device, const std::function<bool(spooler::Handle)>& init,
             const std::function<void(spooler::Handle)>& pattern) {
  spooler::Handle h = 0;
  const std::string name = cp1252(device);
  if (!spooler::openPrinter(name.c_str(), &h)) {
    ui::msgBox(QStringLiteral("Impossibile usare la stampante"), 48);
    return;
  }
  // The printer is already open here, so this failure has to close the handle before returning.
  if (!spooler::startDocPrinter(h, "Taratura Schede", "RAW")) {
    spooler::closePrinter(h);
    ui::msgBox(QStringLiteral("Impossibile usare la stampante"), 48);
    return;
  }
  spooler::startPagePrinter(h);
  if (!init(h))
    ui::msgBox(QStringLiteral("Impossibile configurare la stampante"), 48);
  else
    pattern(h);
  // Reached after a failed initialisation too, so the started document is ended and the handle
  // closed in both cases.
  spooler::endDocPrinter(h);
  spooler::closePrinter(h);
}

// Uses the markChar left by the last driver initialisation, so it must run after one.
void marks(spooler::Handle h, int count) { RawWrite(h, std::string(static_cast<size_t>(count), static_cast<char>(SlipConfig().markChar))); }

// Prints the text condensed and without extra spacing, then restores the spacing s for marks that
// may follow.
void label(spooler::Handle h, int s, const char* text) {
  RawCharSpacing(h, 0);
  RawCondensed(h, true);
  RawWrite(h, text);
  RawCondensed(h, false);
  RawCharSpacing(h, s);
}

constexpr const char* kLabel = "Sistema # Num L. XXXXXX";

// 15 rows of 12 marks, each from X.
void horizontalRows(spooler::Handle h, const TestPrintValues& v) {
  for (int i = 0; i < 15; ++i) {
    RawAbsoluteX(h, v.x);
    marks(h, 12);
    RawWrite(h, {LF, CR});
  }
}

}  // namespace

void TestPrintJetHorizontal(const QString& device, const TestPrintValues& v) {
  // v.type == 0 takes the place of the jet2000 flag, which a real job reads from SlipConfig().
  // Reference captures are fine because testJob runs both functions before it returns.
  testJob(
      device, [&](spooler::Handle h) { return InitJetPrinter(h, v.spaziatura, v.interlinea, v.type == 0, v.type); },
      [&](spooler::Handle h) {
        RawVerticalSkip(h, v.y);
        horizontalRows(h, v);
        RawAbsoluteX(h, v.x);
        label(h, v.spaziatura, kLabel);
        RawWrite(h, std::string(1, FF));
      });
}

void TestPrintJetVertical(const QString& device, const TestPrintValues& v) {
  testJob(
      device, [&](spooler::Handle h) { return InitJetPrinter(h, v.spaziatura, v.interlinea, v.type == 0, v.type); },
      [&](spooler::Handle h) {
        RawVerticalSkip(h, v.y);
        for (int line = 0; line < 12; ++line) {
          RawAbsoluteX(h, v.x);
          RawCharSpacing(h, v.spaziatura);
          for (int m = 1; m <= 15; ++m) {
            // Marks 8 to 10 are set one unit closer. With a spaziatura of 12, the 15 marks add 12
            // × 12 + 3 × 11 = 177 units of spacing instead of 180.
            if (m == 8) RawCharSpacing(h, v.spaziatura - 1);
            marks(h, 1);
            if (m == 10) RawCharSpacing(h, v.spaziatura);
          }
          RawWrite(h, {LF, CR});
        }
        RawAbsoluteX(h, v.x);
        label(h, v.spaziatura, kLabel);
        RawWrite(h, std::string(1, FF));
      });
}

void TestPrintBrother(const QString& device, const TestPrintValues& v) {
  testJob(
      device, [&](spooler::Handle h) { return InitBrotherPrinter(h, v.spaziatura, v.interlinea); },
      [&](spooler::Handle h) {
        static const std::string text = "#N L XXXXXX";
        RawVerticalSkip(h, v.y);
        RawLineSpacing(h, v.interlinea);
        RawCharSpacing(h, v.spaziatura);
        for (size_t j = 0; j < 15; ++j) {
          RawAbsoluteX(h, v.x);
          marks(h, 12);
          // The label runs down the right side, one character per row. It has 11 characters, so
          // rows 0 to 10 carry one each and the last four send a zero byte.
          RawWrite(h, std::string(1, j < text.size() ? text[j] : '\0'));
          RawWrite(h, {LF, CR});
        }
        RawWrite(h, std::string(1, FF));
      });
}

void TestPrintSprint900(const QString& device, const TestPrintValues& v) {
  testJob(
      device, [&](spooler::Handle h) { return InitSprint900Printer(h, v.spaziatura, v.interlinea); },
      [&](spooler::Handle h) {
        RawLineSpacing(h, v.interlinea);
        RawCharSpacing(h, v.spaziatura);
        RawVerticalSkip(h, v.y);
        horizontalRows(h, v);
        RawAbsoluteX(h, v.x);
        label(h, v.spaziatura, kLabel);
        RawWrite(h, std::string(1, FF));
      });
}

void TestPrintEuroSprintHorizontal(const QString& device, const TestPrintValues& v) {
  // Initialising this printer asks whether the slips are in position, so the test waits for an
  // answer.
  testJob(
      device,
      [&](spooler::Handle h) { return InitEuroSprintPrinter(h, v.spaziatura, v.interlinea, kOrizzontale); },
      [&](spooler::Handle h) {
        RawCharSpacing(h, v.spaziatura);
        RawVerticalSkip(h, v.y);
        horizontalRows(h, v);
        RawAbsoluteX(h, v.x);
        label(h, v.spaziatura, kLabel);
        RawWrite(h, {LF, CR});
      });
}

void TestPrintEuroSprintVertical(const QString& device, const TestPrintValues& v) {
  testJob(
      device,
      [&](spooler::Handle h) { return InitEuroSprintPrinter(h, v.spaziatura, v.interlinea, kVerticale); },
      [&](spooler::Handle h) {
        RawCharSpacing(h, v.spaziatura);
        RawLineSpacing(h, v.interlinea);
        RawVerticalSkip(h, v.y);
        for (int line = 1; line <= 12; ++line) {
          RawAbsoluteX(h, v.x);
          RawCharSpacing(h, v.spaziatura);
          for (int m = 1; m <= 15; ++m) {
            // From mark 8 to the end of the line the spacing is one unit smaller. With 11 this
            // gives 7 × 11 + 8 × 10 = 157 instead of 165; the next line starts again with the full
            // value.
            if (m == 8) RawCharSpacing(h, v.spaziatura - 1);
            marks(h, 1);
          }
          RawWrite(h, {LF, CR});
          if (line == 1 || line == 9) RawLineSpacing(h, v.interlinea + 1);
        }
        RawAbsoluteX(h, v.x);
        label(h, v.spaziatura, "# Num L. XXXXXX");
        RawWrite(h, {LF, CR});
        RawWrite(h, std::string(1, FF));
      });
}

// ---- the raw slip job ----

bool PrintRawSlipJob(const RawSlipJob& job) {
  spooler::Handle h = 0;
  const std::string name = cp1252(job.device);
  if (!spooler::openPrinter(name.c_str(), &h) || !spooler::startDocPrinter(h, "Quintor - Stampa Sistema", "RAW")) {
    // h starts at 0, so it is closed only if the open stored a handle and the document could not
    // be started.
    if (h) spooler::closePrinter(h);
    ui::msgBox(QStringLiteral("Impossibile usare la stampante"), 48);
    return false;
  }
  spooler::startPagePrinter(h);
  VeloxHeader header{};
  const bool velox = SlipConfig().type == kSlipVelox;
  // The document has been started by now, so a failure here must end it as well as close the
  // printer.
  if (!InitSlipPrinter(h, job.orientation, header)) {
    ui::msgBox(QStringLiteral("Impossibile configurare la stampante"), 48);
    spooler::endDocPrinter(h);
    spooler::closePrinter(h);
    return false;
  }
  for (int k = 0; k < job.slips; ++k) {
    PrintSlipRawStep(h, job.orientation, nullptr, header);
    // Asked after each slip, so a cancellation takes effect between two slips. It returns true,
    // because the user's choice is not a printing error.
    if (job.cancelled && job.cancelled()) {
      // The spooler drops an aborted document whole, so the end sequence
      // written after it never reaches the printer either.
      spooler::abortPrinter(h);
      if (velox) VeloxEndSequence(h);
      spooler::endDocPrinter(h);
      spooler::closePrinter(h);
      return true;
    }
  }
  // A column total of zero leaves the trailer out.
  if (job.totalColumns != 0) PrintRawTrailer(h, job.totalCost, job.totalColumns, job.slips, job.baseName);
  if (velox) VeloxEndSequence(h);
  spooler::endDocPrinter(h);
  spooler::closePrinter(h);
  return true;
}

QString SystemBaseName(const QString& path) {
  // Accepts both separators, whichever comes last. Without one, both searches give -1 and the name
  // starts at 0.
  const qsizetype sep = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  QString name = path.mid(sep + 1);
  // Cuts at the first dot, not the last: "dir/prova.2.sis" gives "prova", and a name that begins
  // with a dot gives an empty string.
  const qsizetype dot = name.indexOf(u'.');
  return dot < 0 ? name : name.left(dot);
}

}  // namespace quintor::printing
