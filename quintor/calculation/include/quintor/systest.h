// The test of one combination against the system: the column the engine
// gets, the engine's walk over the conditions the combination fails or
// passes, and the texts of the list.
#pragma once

#include "quintor/pronostico.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace quintor {

#pragma pack(push, 1)
struct DebugItemRec {
  int32_t kind = 0;  // 0 condition, 1 or 2 reduced section, 255 prognosis
  int32_t score = 0;
  char path[256] = {};
};
static_assert(sizeof(DebugItemRec) == 264);
#pragma pack(pop)

inline constexpr int32_t kDebugPronostico = 255;

struct TestColumnCheck {
  bool valid = false;               // eight ascending numbers 1..30
  std::array<bool, 8> red{};        // left out: in a reduced section or integral
  uint8_t column[8] = {};           // the kept numbers, then a 0
};
// Numbers whose match is out (code 0) stay, so the prognosis shows among
// the failures; codes 1, 2 and 4 are left out.
TestColumnCheck PrepareTestColumn(const std::array<uint8_t, 8>& numbers, const PronCodes& codes);

struct DebugItem {
  int32_t kind = 0;
  int32_t score = 0;
  QString path;
};

enum class DebugRun { Done, Refused, EngineError, NotReopened, NoWalk };
// Runs the test (kind 3) and waits for the engine; failed conditions when
// errate is set, else passed ones. Messages are shown here; FinishCalc ends
// the run in every case the engine started.
DebugRun RunDebugTest(const uint8_t (&column)[8], const QString& pronPath, bool errate, std::vector<DebugItem>& items);

// The column analysis: runs the system's own calculation (its stored
// configuration) with the combination as winning column and waits; the
// result columns by hits 0..8 (word 9 stays 0). All zero when the engine
// gave no data.
inline constexpr uint32_t kCalcAnalisiColonna = 0x80;
using AnalysisData = std::array<int32_t, 10>;
DebugRun RunColumnAnalysis(const uint8_t (&column)[8], const QString& pronPath, AnalysisData& data, bool& hasData);
// " 3" and "       1.234": the list's two columns.
QString AnalysisPointsText(int hits);
QString AnalysisCountText(int32_t count);

// "Tipo errore" of an item: "Condizione", "Sez. ridotta 1", "Pronostico".
QString DebugErrorText(int32_t kind);
// A row listed again keeps its text and gets the new one after a comma.
QString AppendErrorText(const QString& present, const QString& text);

}  // namespace quintor
