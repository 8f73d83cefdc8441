/*
 * Keeps a system's calculation settings and last figures as items of its document, and runs the
 * engine on it. LaunchCalc turns the stored settings and the caller's flags into engine parameters
 * and starts a run; FinishCalc ends it and writes the figures back. The two share the current
 * system, where curCalcKind carries the kind from start to finish. In disk mode the document is
 * closed while the engine works on it by path, so its handle must be obtained again afterwards.
 */
#include "quintor/calc.h"

#include "quintor/bindings.h"
#include "quintor/document.h"
#include "quintor/globals.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"
#include "shell/messages.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "ui/pointer.h"

#include <cmath>
#include <cstring>

namespace quintor {
namespace {

const QString kSisConfig = QStringLiteral("SisConfig");
const QString kCalcRidConfig = QStringLiteral("CalcRidConfig");
const QString kSisConfigModif = QStringLiteral("SisConfigModif");
const QString kLastCalc = QStringLiteral("LastCalc");
const QString kStoricoRange = QStringLiteral("StoricoRange");

CalcRidConfigRec ridType(const char* name, int32_t limit, int32_t delta, int32_t vincite, int32_t flags) {
  CalcRidConfigRec r;
  shell::StringToBytes(QString::fromLatin1(name), r.name);
  r.limit = limit;
  r.delta = delta;
  r.vincite = vincite;
  r.flags = flags;
  return r;
}

// Limit over delta, rounded up; a delta that is not positive counts as 1.
uint32_t limitSteps(int32_t limit, int32_t delta) {
  // Limit 11 with delta 2 gives 5 remainder 1, so 6 steps; 17 with 2 gives 9. A negative limit is
  // not rounded up, the division just drops its fraction.
  const int64_t d = delta > 0 ? delta : 1;
  const int64_t l = limit;
  int64_t q = l / d;
  if (l % d != 0 && l > 0) ++q;
  return uint32_t(int32_t(q));
}

// These kinds use the stored configuration. The others run on the caller's flags, test column and
// historical range alone.
bool configuredKind(int32_t kind) { return kind == 0 || kind == 2 || kind == 4; }

// Runs an engine call that opens the document by path. In disk mode the
// document is closed around it and reopened (message 15 when it cannot be).
template <typename Call>
void withDocumentClosed(uint32_t& file, const QString& path, Call call) {
  // In memory mode the engine works through the open handle. In disk mode it gets 0 and has to
  // open the path itself.
  if (MemoryMode()) {
    call(file);
    return;
  }
  // A document that was closed before the call stays closed after it. One that was open gets a new
  // handle in the caller's variable, or 0 when reopening fails.
  const bool wasOpen = file != 0;
  if (wasOpen) Docstore().CloseXFile(file);
  file = 0;
  call(uint32_t(0));
  if (!wasOpen) return;
  file = Docstore().OpenXFile(FsPath(path).c_str(), 0, 0);
  if (file == 0) shell::ShowError(15);
}

}  // namespace

// ridCount must agree with the number of types listed here: WriteCalcConfig refuses a list shorter
// than the count.
void DefaultCalcConfig(SisConfigRec& config, CalcRidConfigs& types) {
  config.mode = 0;
  config.saveStatistics = 0;
  config.saveResults = 0;
  config.resultPlace = 4;
  config.ridIndex = 0;
  config.ridCount = 3;
  types = {ridType("standard 1", 11, 2, 1, 0x20), ridType("standard 2", 17, 2, 1, 0x20),
           ridType("standard 3", 11, 2, 1, 0x40)};
}

// Writes the configuration, then the types, then the mark that the configuration changed, stopping
// at the first failure. Items written before a failure stay written. A list longer than ridCount
// is cut to it, and a count of 0 leaves the types item untouched.
bool WriteCalcConfig(uint32_t file, const SisConfigRec& config, const CalcRidConfigs& types) {
  bool ok = WriteItemRec(file, kSisConfig, config);
  if (ok && config.ridCount > 0) {
    ok = types.size() >= size_t(config.ridCount) &&
         WriteItemBytes(file, kCalcRidConfig, types.data(), uint32_t(config.ridCount) * sizeof(CalcRidConfigRec));
  }
  ok = ok && WriteSisConfigModif(file, -1);
  if (!ok) shell::ShowError(3, false, {QStringLiteral(". Configurazione calcolo")});
  return ok;
}

bool WriteDefaultCalcConfig(uint32_t file) {
  SisConfigRec config;
  CalcRidConfigs types;
  DefaultCalcConfig(config, types);
  return WriteCalcConfig(file, config, types);
}

// Reads into locals first, so the caller gets either a matching pair of configuration and types or
// the defaults, not a mix. Even when it returns false the outputs can be used, which is why
// LaunchCalc ignores the result.
bool ReadCalcConfig(uint32_t file, SisConfigRec& config, CalcRidConfigs& types) {
  SisConfigRec read;
  CalcRidConfigs readTypes;
  bool ok = ReadItemRec(file, kSisConfig, read) && read.ridCount >= 0;
  if (ok && read.ridCount > 0) {
    // The count is checked against the item: a shorter item is refused.
    readTypes.resize(size_t(read.ridCount));
    ok = ReadItemBytes(file, kCalcRidConfig, readTypes.data(),
                       uint32_t(read.ridCount) * sizeof(CalcRidConfigRec));
  }
  if (!ok) {
    shell::ShowError(5, false, {QStringLiteral(" (Usati valori di default)")});
    DefaultCalcConfig(config, types);
    return false;
  }
  config = read;
  types = std::move(readTypes);
  return true;
}

// Asks for only a 32-bit value of the configuration item, not the whole record. A failed read
// gives 0, the same as a stored 0.
uint32_t ReadSisConfig(uint32_t file) {
  uint32_t mode = 0;
  return ReadItemRec(file, kSisConfig, mode) ? mode : 0;
}

bool WriteSisConfigModif(uint32_t file, int16_t value) {
  if (file == 0) return false;
  return WriteItemRec(file, kSisConfigModif, value);
}

// A mark that cannot be read counts as -1, the value WriteCalcConfig stores after a change.
int16_t ReadSisConfigModif(uint32_t file) {
  int16_t v = -1;
  return ReadItemRec(file, kSisConfigModif, v) ? v : int16_t(-1);
}

// The statistics bit follows the argument, whatever info held before. info is a copy, so the
// caller's record keeps its own bit.
bool WriteLastCalc(uint32_t file, int16_t statistics, CalcInfoRec info) {
  if (statistics != 0)
    info.flags |= kCalcStatistics;
  else
    info.flags &= ~kCalcStatistics;
  return WriteItemRec(file, kLastCalc, info);
}

CalcInfoRec ReadLastCalc(uint32_t file) {
  CalcInfoRec info;
  if (file == 0 || !ReadItemRec(file, kLastCalc, info)) return CalcInfoRec{};
  return info;
}

bool WriteStoricoRange(uint32_t file, const StoricoRangeRec& range) {
  if (file == 0) return false;
  return WriteItemRec(file, kStoricoRange, range);
}

int16_t ReadStoricoRange(uint32_t file, StoricoRangeRec& range) {
  return ReadItemRec(file, kStoricoRange, range) ? -1 : 0;
}

// flags goes in as the caller's request and comes back as what the engine was really given.
// Returns 1 when the run started, otherwise 0 after a message.
int32_t LaunchCalc(uint32_t& flags, int32_t kind, const uint8_t (&testColumn)[8], const QString& path) {
  SystemDocument& s = CurrentSystem();
  if (s.sisHandle == 0) {
    shell::ShowError(6);
    return 0;
  }
  if ((kind == 0 || kind == 2 || kind == 3 || kind == 4) && path.isEmpty()) {
    shell::ShowError(13);
    return 0;
  }
  std::string name;
  // A prognosis that is not a grid is run as kind 2 on its column file. Without such a file the
  // historical archive stands in, provided its path is set.
  if (kind == 0 && !IsGridPronPath(path)) {
    const QString columns = PronFileName(s.sisHandle, path);
    if (columns.isEmpty() && AppSettings().pathStorico.isEmpty()) {
      shell::ShowError(13, false, {QStringLiteral("da file valido")});
      return 0;
    }
    kind = 2;
    name = FsPath(columns);  // empty: the historical archive
  } else if (kind == 2) {
    name = FsPath(path);
  } else {
    // The engine gets the part after the last backslash. With no backslash lastIndexOf gives -1,
    // so mid(0) passes the whole text.
    name = ItemPath(path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1));
  }

  // mode adds two things: 1 unless the stored calculation is marked out of date, and the place for
  // the results when they are saved. With the default place 4 it becomes 5 or 4.
  uint32_t mode = 0;
  const SistemaFlagsRec stored = ReadSistemaFlags(s.sisHandle, s.sisPath);
  CurrentSystem().lastStatsFlag = stored.statistics;
  if (stored.outOfDate != -1) mode = 1;

  CalcParamsRec params;
  SisConfigRec config;
  CalcRidConfigs types;
  if (configuredKind(kind)) {
    ReadCalcConfig(s.sisHandle, config, types);
    const bool reduced = ((flags | config.mode) & kCalcReduced) != 0;
    if (reduced && (config.ridIndex < 0 || size_t(config.ridIndex) >= types.size())) {
      // A chosen type that is not stored would be read past the list.
      shell::ShowError(5, false, {QStringLiteral(" (Usati valori di default)")});
      // The defaults set ridIndex to 0, so the lookup below stays inside the list. They also clear
      // mode and the save settings, leaving those to the caller's flags, while reduced keeps its
      // value.
      DefaultCalcConfig(config, types);
    }
    if (config.saveResults != 0 || (flags & kCalcSaveResults)) {
      flags |= kCalcSaveResults;
      mode += uint32_t(config.resultPlace);
    }
    if ((flags | config.mode) & kCalcGrouped) {
      flags |= kCalcGrouped;
      // The stored index counts from 0 and the limit from 1. Grouping is dropped again unless the
      // total development is exactly 8.
      params.groupLimit = uint32_t(config.groupIndex + 1);
      if (TotalDevelopment(path) != 8) flags &= ~kCalcGrouped;
    }
    if (reduced) {
      const CalcRidConfigRec& t = types[size_t(config.ridIndex)];
      flags |= uint32_t(t.flags);
      // Only the low 16 bits of the limit are passed on, but the steps come from the full value:
      // "standard 1" gives limit 11 and 6 steps.
      params.limit = uint32_t(t.limit) & 0xFFFF;
      params.limitSteps = limitSteps(t.limit, t.delta);
      params.vincite = uint32_t(t.vincite);
    }
  }
  std::memcpy(params.testColumn, testColumn, sizeof params.testColumn);
  ReadStoricoRange(s.sisHandle, params.storico);

  // This is the kind after a possible change from 0 to 2. FinishCalc reads it to tell which runs
  // leave no figures.
  CurrentSystem().curCalcKind = kind;
  if (configuredKind(kind) && config.saveStatistics != 0) flags |= kCalcStatistics;
  // Every run that the engine or the end of the run writes into the
  // document makes the memory copy unsaved.
  if (flags & (kCalcStatistics | kCalcHistorical | kCalcSaveResults | kCalcGrouped | kCalcReduced))
    SetMemFileModified(s.sisHandle, -1);
  // The engine opens the file by path in disk mode, so everything read from the document above
  // must come before this.
  if (!MemoryMode()) CloseStorage(s.sisHandle);

  bool started = false;
  {
    // The block ends the hourglass before an error message can appear. startCalc is reached only
    // when setCalc accepted the request.
    ui::Hourglass hourglass;
    QuintcoreApi& engine = Quintcore();
    started = engine.setCalc(FsPath(s.sisPath).c_str(), s.sisHandle, name.c_str(), &params, flags, kind, mode) != 0 &&
              engine.startCalc() != 0;
  }
  if (started) return 1;
  uint32_t errors = 0;
  Quintcore().getCalcError(&errors);
  ShowCalcError(errors);
  // A failed start has to reopen the document itself, having closed it above.
  if (!MemoryMode()) s.sisHandle = Docstore().OpenXFile(FsPath(s.sisPath).c_str(), 0, 0);
  return 0;
}

// Stops a run still going, takes its figures and only then ends the request, since the figures
// belong to it.
void FinishCalc() {
  QuintcoreApi& engine = Quintcore();
  if (engine.runningCalc() != 0) engine.stopCalc();
  uint32_t words[9] = {};
  // 0: the engine holds no request any more, so there are no figures to keep.
  const bool reported = engine.getCalcInfo(words) != 0;
  engine.endCalc();
  CalcInfoRec info;
  static_assert(sizeof words == sizeof info);
  std::memcpy(&info, words, sizeof info);

  SystemDocument& s = CurrentSystem();
  if (s.sisPath.isEmpty()) return;  // the system went away meanwhile
  if (s.sisHandle == 0 && !ReopenSistema()) return;
  // Tested after the reopening, so that a stopped run or one of kind 3 still gives the document
  // back, though its figures are not stored.
  if (!reported || info.stopped != 0 || CurrentSystem().curCalcKind == 3) return;
  CurrentSystem().lastStatsFlag = (info.flags & kCalcStatistics) ? -1 : 0;
  WriteLastCalc(s.sisHandle, CurrentSystem().lastStatsFlag, info);
  WriteSistemaFlags(s.sisHandle, s.sisPath, 0, CurrentSystem().lastStatsFlag, 0);
  MainWindowServices().showSistemaStatus();
  // The stored figures now match the configuration, so the mark set by WriteCalcConfig is cleared.
  WriteSisConfigModif(s.sisHandle, 0);
  SetMemFileModified(s.sisHandle, -1);
}

bool ReopenSistema() {
  SystemDocument& s = CurrentSystem();
  s.sisHandle = OpenStorage(s.sisPath);
  if (s.sisHandle != 0) return true;
  shell::ShowError(15);
  return false;
}

void ShowCalcError(uint32_t errors) {
  struct Cause {
    uint32_t bits;
    const char* text;
  };
  // The first matching row wins, so the order is the priority: errors 0x42 reports the prognosis
  // (0x02), not the system data (0x40).
  static const Cause causes[] = {
      {0x01 | 0x10 | 0x20, " - Errore di accesso al sistema"},
      {0x02, " - Errore nella lettura del pronostico"},
      {0x40, " - Errore nei dati del sistema"},
      {0x08, " - Archivio storico mancante"},
      {0x04, " - Errore nella lettura della condizione"},
      {0x100, " - Il livello di riduzione specificato è superiore allo sviluppo"},
  };
  for (const Cause& c : causes) {
    if (errors & c.bits) {
      shell::ShowError(10, false, {QString::fromUtf8(c.text)});
      return;
    }
  }
  shell::ShowError(errors & 0x80 ? 34 : 10);
}

// Charges the reduced columns when the run was reduced, otherwise the accepted ones: 120 columns
// at 0.5 cost 60. Returns 0 also when the price cannot be read or the product is not finite.
double CalcTotalCost(const CalcInfoRec& info) {
  shell::ColonneRec price{};
  if (!shell::ReadColonneSettings(price)) return 0;
  const uint32_t columns = (info.flags & kCalcReduced) ? info.reduced : info.accepted;
  const double cost = double(columns) * double(price.costo);
  if (!std::isfinite(cost)) {
    shell::ShowError(46, false, {QStringLiteral(" (Overflow durante il calcolo del costo totale)")});
    return 0;
  }
  return cost;
}

void InvalidateStoredCalc(uint32_t& file, const QString& path) {
  // The flags are written and the handle compared while the document is still open;
  // withDocumentClosed may replace the handle.
  WriteSistemaFlags(file, path, -1, 0, 0);
  if (file != 0 && file == CurrentSystem().sisHandle) MainWindowServices().clearPanelStat();
  withDocumentClosed(file, path, [&path](uint32_t handle) {
    Quintcore().invalidateCalc(FsPath(path).c_str(), handle);
  });
}

// Has the engine drop its stored results but, unlike InvalidateStoredCalc, leaves the system's
// flags and the statistics panel alone.
void DropKeptCalc() {
  SystemDocument& s = CurrentSystem();
  const QString path = s.sisPath;
  withDocumentClosed(s.sisHandle, path, [&path](uint32_t handle) {
    Quintcore().invalidateCalc(FsPath(path).c_str(), handle);
  });
}

}  // namespace quintor
