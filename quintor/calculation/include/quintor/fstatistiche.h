// "Statistiche": the score and historical statistics the engine stored for
// a condition, and the distributions of the numbers 1..30, as bar charts
// that can be copied and printed; "Statistiche - Dati", the numbers of a
// distribution as a printed sheet.
#pragma once

#include "quintor/statistics.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;

namespace print {
class DrawTarget;
}

namespace quintor {

class BarChart;
struct BarSet;

#pragma pack(push, 1)
struct StatRec {
  int32_t fromScore = 0;
  int32_t toScore = 0;
  int32_t frequency = 0;
  int16_t maxDelay = 0;
  int16_t curDelay = 0;
};
static_assert(sizeof(StatRec) == 16);
#pragma pack(pop)

// The statistics of one element: kind 2 over the developed system, kind 4
// over the archive. False when the info item cannot be read (records
// untouched) or the records cannot (records all zero).
bool ReadStatistics(uint32_t file, const QString& elementPath, int16_t tipo, StatInfoRec& info,
                    std::vector<StatRec>& records);

// What one chart shows.
struct ChartContent {
  QString title;
  QString bottomTitle;
  QString leftTitle;
  QStringList labels;
  std::vector<BarSet> sets;
  // One-set charts: each point's legend ("Pt. 3-5: 7"); empty past the records.
  QStringList legends;
};

QString ScoreLabel(const StatRec& r);
ChartContent ScoreChart(const std::vector<StatRec>& records, const QString& name, const QString& bottomTitle);
ChartContent DelayChart(const std::vector<StatRec>& records, const QString& name);
QString StoricoTitle(const StoricoRangeRec& range, uint32_t columns);
ChartContent BoxDistributionChart(const std::array<int32_t, 30>& values, const QString& name);
ChartContent OddsDistributionChart(const std::array<int32_t, 30>& expected, const std::array<int32_t, 30>& values,
                                   const QString& name);

// The data sheet's lines: the header and fifteen rows of two numbers.
QStringList DatiNumLines(const std::array<int32_t, 30>& values);
void DrawDatiNum(print::DrawTarget& t, const QString& sisPath, const std::array<int32_t, 30>& values);

class FDatiNum : public QDialog {
  Q_OBJECT

 public:
  FDatiNum(const std::array<int32_t, 30>& values, QWidget* parent = nullptr);

  std::array<QLabel*, 30> Label2{};
  QPushButton* printCmd = nullptr;
  QPushButton* ExitCmd = nullptr;

 private:
  std::array<int32_t, 30> values_;
};

class FStatistiche : public QWidget, public StatisticsWindow {
  Q_OBJECT

 public:
  enum ViewKind : int16_t { kOdds = 1, kScores = 2, kHistorical = 4, kBoxes = 1024 };

  explicit FStatistiche(QWidget* parent = nullptr);

  bool init(const QString& elementPath, const QString& name, int16_t mode, int16_t tipo) override;
  void enableDatiBMenu(bool on) override;
  void startStat(int16_t tipo) override;
  void startDistr(const QString& caption, int16_t mode, const std::array<int32_t, 30>& values) override;
  QWidget* widget() override { return this; }
  void startStatCaselle(const QString& caption, const std::array<int32_t, 30>& values,
                        const std::array<int32_t, 30>& expected);

  // "Copia" and "Stampa" of the chart chosen by the last popup (top or bottom).
  void copyGraph(bool bottom);
  void printGraph(bool bottom, bool colour);
  // The chart printed from that graph, drawn on the target's page.
  void drawGraph(print::DrawTarget& t, bool bottom, bool colour) const;
  // What that print shows: the historical scores without the range line.
  ChartContent printedContent(bool bottom) const;

  int16_t viewKind() const { return viewKind_; }
  const std::vector<StatRec>& records() const { return records_; }

  BarChart* Graph1 = nullptr;
  BarChart* Graph2 = nullptr;
  QSplitter* SSPanel1 = nullptr;
  QMenu* Mroot = nullptr;
  QAction* Mdati = nullptr;
  QAction* Msep1 = nullptr;
  QAction* Mcopy = nullptr;
  QAction* Mcolori = nullptr;
  QAction* MBW = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 public:
  // Showing the window places it where it was last closed.
  void setVisible(bool visible) override;

 private:
  void draw(BarChart* graph, const ChartContent& c);
  // F5 is the calculation key of the editor in use, or of the main window.
  void forwardF5();
  void remember();
  void applyRemembered();

  StatInfoRec info_;
  std::vector<StatRec> records_;
  QString name_;
  int16_t viewKind_ = kScores;
  bool popupBottom_ = false;
  std::array<int32_t, 30> values_{};
  std::array<int32_t, 30> expected_{};
  // Where the window was last closed in its normal state, kept while this
  // object lives.
  struct Placement {
    bool set = false;
    double left = 0, top = 0;  // twips
    QSize size;
    int splitter = -1;  // the top graph's height, historical view only
  } placement_;
  bool closedOutOfNormal_ = false;
};

// The two windows the shell keeps: the historical one, and the one shared
// by the scores and the distributions.
FStatistiche* StatWindow(bool historical);
// The odds editor's "Statistiche": the box distribution of an odds element.
void ShowStatCaselle(const QString& folderName, const QString& caption, const std::array<uint8_t, 30>& odds);

}  // namespace quintor
