// "Analisi colonna": the system's columns counted by the hits of one
// combination, as a list or a bar chart, and printed.
#pragma once

#include "quintor/systest.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace print {
class DrawTarget;
}

namespace quintor {

class BarChart;

// The printed analysis: the title and the combination, then the chart over
// the page (when given) or the nine lines of the list.
void DrawColumnAnalysis(print::DrawTarget& t, const QString& sisPath, const uint8_t (&column)[8],
                        const AnalysisData& data, const BarChart* graph);

class FAnalisiCol : public QDialog {
  Q_OBJECT

 public:
  explicit FAnalisiCol(QWidget* parent = nullptr);

  void ShowUp();
  // The window as ShowUp leaves it, before it is shown.
  void prepare();
  bool runAnalysis();

  std::array<QLineEdit*, 8> TPron{};
  QTreeWidget* ListView1 = nullptr;
  BarChart* Graph1 = nullptr;
  QCheckBox* ChkGraphMode = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* PrintButton = nullptr;
  QPushButton* AnnullButton = nullptr;

  const AnalysisData& data() const { return data_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int r) override;

 private:
  void showGraph(bool on);

  AnalysisData data_{};
  bool testBusy_ = false;
};

}  // namespace quintor
