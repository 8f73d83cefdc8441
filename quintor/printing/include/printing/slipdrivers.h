// The slip printers: the eight types, the configuration in use (columns per
// slip, one calibration record per type), its load, defaults, installation
// and saving, and the raw drivers that talk ESC/P-style bytes to the
// dedicated slip printers through the spooler.
//
// Values sent as one byte are clamped to 0..255 first: the calibration
// accepts larger X and Y because the graphic type uses them.
#pragma once

#include "shell/settings.h"
#include "spooler/spooler.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quintor::printing {

enum SlipPrinterType : int16_t {
  kSlipJet2000 = 0,
  kSlipJet1000 = 1,
  kSlipJet600 = 2,
  kSlipBrother = 3,
  kSlipSprint900 = 4,
  kSlipEuroSprint = 5,
  kSlipGrafica = 6,
  kSlipVelox = 7,
};
inline constexpr int kSlipPrinterTypeCount = 8;
// The name offered for a type ("Jet2000" ... "Velox"); empty past the last.
QString SlipPrinterTypeName(int type);

inline constexpr int kOrizzontale = 0;
inline constexpr int kVerticale = 1;
inline constexpr int16_t kTrue = -1;

// One orientation's calibration values of a record.
struct Taratura {
  int x = 0, y = 0, interlinea = 0, spaziatura = 0;
};
Taratura TaraturaOf(const shell::StampanteRec& r, int orientation);
void SetTaratura(shell::StampanteRec& r, int orientation, const Taratura& t);

// The calibration preview's step per unit of each value, in inches.
struct PreviewSteps {
  double x = 0, y = 0, interlinea = 0, spaziatura = 0;
};
PreviewSteps PreviewStepsOf(int type);

struct SlipPrinterConfig {
  int16_t type = kSlipGrafica;
  int16_t col4group = 6;
  int16_t jet2000 = 0;
  std::array<shell::StampanteRec, shell::kPrinterTypes> printers{};
  uint8_t markChar = 0;
  bool cancel = false;
  PreviewSteps steps;
  // No printer was installed when it was loaded: records of zeros that are
  // never saved.
  bool noPrinter = false;

  const shell::StampanteRec& current() const { return printers[static_cast<size_t>(type)]; }
};

// The configuration in use by the slip window and its jobs.
SlipPrinterConfig& SlipConfig();

// The device name a record holds, read from the 8-bit code page it is
// written in.
QString SlipDeviceName(const shell::StampanteRec& r);

// The built-in configuration, every device name set to device.
SlipPrinterConfig DefaultSlipPrinterConfig(const QString& device);

// Reads the saved configuration (the defaults, after telling the user,
// when it is incomplete; a type's own record for one without any step) and
// installs it without restarting. With no printer installed: the records
// of zeros, in memory only.
void LoadSlipPrinterConfig();
void InstallSlipPrinterConfig(int16_t type, const shell::StampanteRec* records, int16_t col4group,
                              bool restart, bool jet2000);
// False after telling the user; the no-printer records are not written.
bool SaveSlipPrinterConfig();
// What restarts the slip calculation when an installation asks for it.
void SetSlipCalcStarter(std::function<void()> start);

// ---- raw primitives: one or two writes each; false when a write failed ----
bool RawWrite(spooler::Handle h, const std::string& bytes);
bool RawCondensed(spooler::Handle h, bool on);
bool RawExpanded(spooler::Handle h, bool on);
bool RawDoubleStrike(spooler::Handle h, bool on);
bool RawAbsoluteX(spooler::Handle h, int n);
bool RawCharSpacing(spooler::Handle h, int n);
bool RawLineSpacing(spooler::Handle h, int n);
bool RawVerticalSkip(spooler::Handle h, int n);
// With the current type's record in its own orientation.
bool RawFeedLines(spooler::Handle h);

// ---- drivers ----
using VeloxHeader = std::array<uint8_t, 15>;
bool InitJetPrinter(spooler::Handle h, int spacing, int lineSpacing, bool jet2000, int type);
bool InitBrotherPrinter(spooler::Handle h, int spacing, int lineSpacing);
bool InitSprint900Printer(spooler::Handle h, int spacing, int lineSpacing);
// Asks whether the slips are in position, in the middle of the job.
bool InitEuroSprintPrinter(spooler::Handle h, int spacing, int lineSpacing, int orientation);
void BuildVeloxHeader(VeloxHeader& header, int x, int y);
// The current type's initialisation with its record's values for orientation.
bool InitSlipPrinter(spooler::Handle h, int orientation, VeloxHeader& header);
// The marks of raw slips are not sent: the step of every raw type is empty.
void PrintSlipRawStep(spooler::Handle h, int orientation, const void* slip, const VeloxHeader& header);
bool VeloxEndSequence(spooler::Handle h);
// Nothing for Velox. baseName: the system's base name (its first 8
// characters are printed).
bool PrintRawTrailer(spooler::Handle h, int64_t totalCost, int64_t totalColumns, int64_t slipsPrinted,
                     const QString& baseName);

// ---- calibration test prints, each one whole raw job "Taratura Schede" ----
struct TestPrintValues {
  int y = 0, x = 0, interlinea = 0, spaziatura = 0, type = 0;
};
void TestPrintJetHorizontal(const QString& device, const TestPrintValues& v);
void TestPrintJetVertical(const QString& device, const TestPrintValues& v);
void TestPrintBrother(const QString& device, const TestPrintValues& v);
void TestPrintSprint900(const QString& device, const TestPrintValues& v);
void TestPrintEuroSprintHorizontal(const QString& device, const TestPrintValues& v);
void TestPrintEuroSprintVertical(const QString& device, const TestPrintValues& v);

// ---- the raw slip job ----
struct RawSlipJob {
  QString device;
  int orientation = 0;
  int slips = 0;           // slips to step over
  int64_t totalCost = 0;
  int64_t totalColumns = 0;
  QString baseName;
  std::function<bool()> cancelled;  // asked after every slip
};
// False when the printer could not be used or configured (the user was
// told); true when printed or cancelled. A cancelled job leaves nothing.
bool PrintRawSlipJob(const RawSlipJob& job);

// What follows the last '/' or '\', cut at the first '.'.
QString SystemBaseName(const QString& path);

}  // namespace quintor::printing
