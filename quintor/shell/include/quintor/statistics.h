// The ways into the statistics the engine keeps with a system: whether an
// element has any, the score statistics and the historical statistics of
// one condition, and the distribution of the odds. The windows that show
// them live in the calculation room and reach the shell through the
// provider set here.
#pragma once

#include "quintor/records.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QWidget;

namespace quintor {

// What the shell needs of a statistics window.
class StatisticsWindow {
 public:
  virtual ~StatisticsWindow();
  // False when there is nothing to show.
  virtual bool init(const QString& elementPath, const QString& name, int16_t mode, int16_t tipo) = 0;
  virtual void enableDatiBMenu(bool on) = 0;
  virtual void startStat(int16_t tipo) = 0;
  // The hits of the numbers 1..30.
  virtual void startDistr(const QString& caption, int16_t mode, const std::array<int32_t, 30>& values) = 0;
  // The window to restore and show; none while it is being made.
  virtual QWidget* widget() = 0;
};

// Makes one of the two windows the shell keeps: the score statistics and
// distributions, or (historical) the statistics over the archive. The
// provider keeps ownership; a window whose widget was destroyed is asked
// for again.
using StatisticsWindowFactory = std::function<StatisticsWindow*(bool historical)>;
void SetStatisticsWindowFactory(StatisticsWindowFactory factory);
// Forgets both windows (the provider closes them).
void ResetStatisticsWindows();

inline constexpr char kStatCaselleItem[] = "Quote\\StatCaselle";
// Statistics flags of a "StatInfo" written over the developed system.
inline constexpr int32_t kStatsOfSystem = 2;

#pragma pack(push, 1)
struct StatInfoRec {
  int32_t entries = 0;
  int32_t flags = 0;
};
static_assert(sizeof(StatInfoRec) == 8);

struct StatCaselleRec {
  int32_t hits[30] = {};
  int32_t total = 0;
};
static_assert(sizeof(StatCaselleRec) == 124);
#pragma pack(pop)

// Whether the last calculation left statistics of the element in the
// current system; statistics over the archive do not count.
bool HasStatistics(const QString& elementPath, const InfoItemRec& info);
// The score distribution of the element; false when nothing opened.
bool ShowStatPunteggi(const QString& elementPath, const QString& name, int16_t mode, int16_t tipo);
// Runs the statistics of one condition over the historical archive and
// waits for the engine; false after an engine error or when the system
// cannot be opened again (message 15).
bool RunStatStorico(const QString& elementPath);
bool ShowStatStorico(const QString& elementPath, const QString& name, int16_t mode, int16_t tipo);
// "Statistiche storiche" of an editor's element, once the editor saved it.
bool StatStoricoOfElement(const QString& elementPath, const QString& name);
// The hits per number of the odds; 30 zeros when the total is not positive.
void ShowDistrQuote(const QString& caption);
// The score statistics of the current list's first selected element.
void StatisticsCommand();

}  // namespace quintor
