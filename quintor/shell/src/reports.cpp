/*
 * Decides whether a report may be opened, gathers its summary figures and hands it to the report
 * service. The print and show functions all go through openReport, which needs an open document
 * with an enabled prognosis and, except for the slips, also checks the printer and whether the
 * results are current. BuildRiepilogo takes the calculation figures before the prognosis figures,
 * because the second step divides a count set by the first. Riepilogo, PrintMode and ReportRequest
 * are shared by the whole process and keep their values from one report to the next.
 */
#include "quintor/reports.h"

#include "print/printers.h"
#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/document.h"
#include "quintor/entries.h"
#include "quintor/globals.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"
#include "shell/messages.h"
#include "shell/paths.h"
#include "ui/pointer.h"
#include "ui/prompt.h"

#include <QTreeWidget>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace quintor {
namespace {

constexpr int kMaxColumnsPerSlip = 6;

// A reducer's column file keeps its kind in the second word of the user
// field.
constexpr size_t kRiduttoreTipoOffset = enginecommon::ColumnFileHeader::kUserOffset + 4;

QWidget* mainWindow() { return Workspace().tree != nullptr ? Workspace().tree->window() : nullptr; }

// A header that cannot be read leaves the fields 0.
void readReducer(uint32_t file, const QString& item, int16_t& sviluppo, int32_t& colonne, int16_t& tipo) {
  enginecommon::ColumnFileHeader head = ColonnareHeaderImage();
  // Reads just far enough to include the four bytes of the kind word. On failure nothing is
  // written to the outputs, so the caller must have zeroed them.
  if (!ReadItemBytes(file, item, head.bytes(), kRiduttoreTipoOffset + 4)) return;
  sviluppo = int16_t(head.numbers());
  colonne = int32_t(head.count());
  tipo = int16_t(qFromLittleEndian<int32_t>(head.bytes() + kRiduttoreTipoOffset));
}

bool reportAllowed() {
  const SystemDocument& s = CurrentSystem();
  if (s.sisHandle == 0) {
    shell::ShowError(6);
    return false;
  }
  if (s.pronPath.isEmpty()) {
    shell::ShowError(13);
    return false;
  }
  return true;
}

// The draft variants share the wording of their full reports. Only OK lets the report go on,
// without the results.
bool confirmOutOfDate(Report which) {
  const bool tabulato = which == Report::Tabulato || which == Report::DraftTabulato;
  ui::Message m;
  m.text = QStringLiteral("I risultati del calcolo non sono aggiornati e pertanto non saranno inclusi nel ") +
           (tabulato ? QStringLiteral("tabulato.") : QStringLiteral("prospetto.")) +
           QStringLiteral("\r\nPremere OK per continuare, Annulla per cancellare l'operazione.");
  m.title = QStringLiteral("Attenzione");
  m.icon = ui::Icon::Exclamation;
  m.buttons = ui::Buttons::OkCancel;
  return ui::prompts().message(m, mainWindow()) == ui::Answer::Ok;
}

void openReport(Report which, int16_t mode) {
  if (!reportAllowed()) return;
  // This must stay a reference: the test after the report looks at the handle and path as the
  // report left them, not as they were on entry.
  SystemDocument& s = CurrentSystem();
  // Slips skip the printer check, the out-of-date question and the summary, and leave
  // ReportRequest alone.
  if (which == Report::Schede) {
    PrintMode() = mode;
    Reports().openReport(which, mode);
    return;
  }
  if (CheckPrinter() != -1) return;
  const bool outOfDate = ResultsOutOfDate(s.sisHandle, s.sisPath);
  if (outOfDate && !confirmOutOfDate(which)) return;
  // Draft reports pass mode 0 to the service but leave the shared PrintMode as it was.
  if (which == Report::Tabulato || which == Report::Prospetto) PrintMode() = mode;
  // The request and the summary are set before the service is called, so that they are in place
  // while the report opens.
  ReportRequest() = 1;
  Riepilogo() = BuildRiepilogo(outOfDate);
  Reports().openReport(which, mode);
  // A report that ran a calculation leaves the document closed; while the
  // engine still works on the file it stays the engine's.
  if (s.sisHandle == 0 && !s.sisPath.isEmpty() && Quintcore().runningCalc() == 0) ReopenSistema();
}

}  // namespace

RiepilogoRec& Riepilogo() {
  static RiepilogoRec r;
  return r;
}

int16_t& PrintMode() {
  static int16_t mode = 1;
  return mode;
}

int16_t& ReportRequest() {
  static int16_t request = 0;
  return request;
}

// Returns a reference to the array itself, so its size stays part of the type and writes by a
// caller reach the column CalcImmediato uses.
uint8_t (&SharedTestColumn())[8] {
  static uint8_t column[8] = {};
  return column;
}

// Results count as stale if either the system's own flag or the configuration's modified mark says
// so.
bool ResultsOutOfDate(uint32_t file, const QString& path) {
  return ReadSistemaFlags(file, path).outOfDate == -1 || ReadSisConfigModif(file) != 0;
}

// Returns -1 when printing is possible, or 0 after telling the user why not. The font is examined
// only once a printer is known to exist.
int16_t CheckPrinter() {
  ui::Message m;
  if (!PrinterInstalled())
    m.text = QStringLiteral("Nessuna stampante definita.");
  else if (!print::printers().reportFontAvailable())
    m.text = QStringLiteral("Stampante di qualità non adeguata.");
  else
    return -1;
  m.title = QStringLiteral("Errore stampa");
  m.icon = ui::Icon::Critical;
  ui::prompts().message(m, mainWindow());
  return 0;
}

int32_t CountSchede(const CalcInfoRec& info) {
  int32_t perSlip = CurrentSystem().col4group;
  // A stored value outside the slip's columns would divide by nothing.
  if (perSlip < 1 || perSlip > kMaxColumnsPerSlip) perSlip = kMaxColumnsPerSlip;
  // Rounds up, so a partly filled slip counts: 13 columns at 4 per slip give (13 + 3) / 4 = 4. The
  // sum is made in 64 bits so that a large count cannot overflow it.
  return int32_t((int64_t(info.finalCount) + perSlip - 1) / perSlip);
}

// Reads the configuration of the current document, so info should come from that same document.
void FillRiepilogoCalc(const CalcInfoRec& info, RiepilogoRec& rec) {
  const uint32_t file = CurrentSystem().sisHandle;
  rec.engineTotal = int32_t(info.total);
  rec.colonne = int32_t(info.accepted);
  rec.ridFlags = 0;
  rec.vinciteMultiple = 0;
  if (info.flags & kCalcReduced) {
    rec.colonneRidotte = int32_t(info.reduced);
    SisConfigRec config;
    CalcRidConfigs types;
    ReadCalcConfig(file, config, types);
    // The stored index is checked against the table; outside it, the reduction flags and multiple
    // wins keep the 0 set above.
    if (config.ridIndex >= 0 && size_t(config.ridIndex) < types.size()) {
      const CalcRidConfigRec& t = types[size_t(config.ridIndex)];
      rec.vinciteMultiple = int16_t(t.vincite);
      rec.ridFlags = uint32_t(t.flags);
    }
  } else {
    // -1 means that no reduction was made, as distinct from a reduction that left 0 columns.
    rec.colonneRidotte = -1;
  }
  rec.costoTotale = CalcTotalCost(info);
  rec.schede = CountSchede(info);
  rec.numQuote = ReadNumQuote(file);
}

// rec.colonne must be set before this call, as it is divided at the end. All counters are zeroed
// first because matches are counted by increment and readReducer may write nothing.
void FillRiepilogoPron(RiepilogoRec& rec) {
  const SystemDocument& s = CurrentSystem();
  rec.sourceFile.clear();
  rec.fromArchive = 0;
  rec.partiteCondizionate = rec.partiteIntegrali = rec.partiteRid1 = rec.partiteRid2 = 0;
  rec.sviluppoCondizionato = 0;
  rec.sviluppoRid1 = rec.sviluppoRid2 = 0;
  rec.colonneRid1 = rec.colonneRid2 = 0;
  rec.tipoRid1 = rec.tipoRid2 = 0;
  // Only a grid has match codes to count. For a column file the match counts stay 0; if no file
  // path can be read, the archive path from the settings is used and fromArchive is set.
  if (IsGridPronPath(s.pronPath)) {
    int32_t development = 0;
    PronCodes codes{};
    ReadPronostico(s.sisHandle, s.pronPath, development, &codes);
    for (uint8_t c : codes) {
      if (c == 3) ++rec.partiteCondizionate;
      if (c == 4) ++rec.partiteIntegrali;
      if (c == 1) ++rec.partiteRid1;
      if (c == 2) ++rec.partiteRid2;
    }
    rec.sviluppoCondizionato = int16_t(development);
  } else {
    rec.sourceFile = fileColName(s.sisHandle, s.pronPath);
    if (rec.sourceFile.isEmpty()) {
      rec.fromArchive = -1;
      rec.sourceFile = AppSettings().pathStorico;
    }
  }
  rec.partite = int16_t(rec.partiteCondizionate + rec.partiteIntegrali + rec.partiteRid1 + rec.partiteRid2);
  // Each integral match adds exactly one to the development, as in TotalDevelopment.
  rec.sviluppoIntegrali = rec.partiteIntegrali;
  rec.haIntegrali = rec.partiteIntegrali > 0 ? 1 : 0;
  if (rec.partiteRid1 > 0)
    readReducer(s.sisHandle, s.pronPath + QStringLiteral("\\rid1"), rec.sviluppoRid1, rec.colonneRid1, rec.tipoRid1);
  if (rec.partiteRid2 > 0)
    readReducer(s.sisHandle, s.pronPath + QStringLiteral("\\rid2"), rec.sviluppoRid2, rec.colonneRid2, rec.tipoRid2);
  rec.sviluppoTotale = int16_t(rec.sviluppoCondizionato + rec.sviluppoRid1 + rec.sviluppoRid2 + rec.sviluppoIntegrali);
  // An unreadable reducer counts as one column, not as a division by zero.
  const int64_t divisor = int64_t(std::max(rec.colonneRid1, 1)) * int64_t(std::max(rec.colonneRid2, 1));
  // Removes the reducers' share from the column count: 1200 columns with a 10-column first reducer
  // and no second give 1200 / (10 * 1) = 120.
  rec.colonneCondizionate = int32_t(rec.colonne / divisor);
}

RiepilogoRec BuildRiepilogo(bool outOfDate) {
  const SystemDocument& s = CurrentSystem();
  RiepilogoRec rec;
  rec.sistemaName = shell::GetFileNamePart(s.sisPath);
  rec.resultsCurrent = outOfDate ? 0 : -1;
  // With stale results the count stays 0, so the conditioned columns come out as 0 too, while the
  // prognosis figures are still filled in.
  if (outOfDate) {
    rec.colonne = 0;
    rec.colonneRidotte = 0;
    rec.engineTotal = 0;
    rec.schede = 0;
    rec.costoTotale = 0;
    rec.numQuote = 0;
  } else {
    FillRiepilogoCalc(ReadLastCalc(s.sisHandle), rec);
  }
  FillRiepilogoPron(rec);
  return rec;
}

// Progress is shown only after a launch that returned 1, since the flags it needs are filled in by
// LaunchCalc. The callback may be empty.
bool CalcImmediato(const std::function<void(bool reductionRequired, uint32_t flags)>& showProgress) {
  ui::Hourglass wait;
  uint32_t flags = 0;
  if (LaunchCalc(flags, 0, SharedTestColumn(), CurrentSystem().pronPath) != 1) return false;
  if (showProgress) showProgress((flags & kCalcReduced) != 0, flags);
  return true;
}

void PrintSchede(int16_t mode) { openReport(Report::Schede, mode); }
void ShowTabulato(int16_t mode) { openReport(Report::Tabulato, mode); }
void ShowProspetto(int16_t mode) { openReport(Report::Prospetto, mode); }
void DraftPrintTabulato() { openReport(Report::DraftTabulato, 0); }
void DraftPrintProspetto() { openReport(Report::DraftProspetto, 0); }

}  // namespace quintor
