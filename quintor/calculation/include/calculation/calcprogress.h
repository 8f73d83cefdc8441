// "Calcolo in corso...": the modal window that watches a calculation.
// Twice a second it reads the engine's counters (never more: the worker
// runs undisturbed); at the end it shows the outcome, the slips and the
// cost and, for a reduction, the yield table, which it can print.
// Closing it ends the calculation (stopping a running worker).
#pragma once

#include "print/target.h"
#include "quintor/records.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace quintor::calculation {

/* RendimRec, 16 bytes: one row of the reduction yields.
 *   OFFSET SIZE FIELD
 *        0    4 first-category wins (-1: none)
 *        4    4 second-category wins
 *        8    4 third-category wins
 *       12    4 number of columns */
struct RendimRec {
  int32_t first = 0;
  int32_t second = 0;
  int32_t third = 0;
  int32_t columns = 0;
};
static_assert(sizeof(RendimRec) == 16);

// The engine's routines the window polls.
class CalcMonitor {
 public:
  virtual ~CalcMonitor();
  virtual int32_t getCalcInfo(CalcInfoRec& info) = 0;  // 0: no request, info unchanged
  virtual int32_t running() = 0;
  virtual uint32_t calcError() = 0;
  virtual int32_t initRendimLoop() = 0;
  virtual int32_t getNextRendim(RendimRec& row) = 0;
};
// Quintcore's routines, bound at their first call; tests install theirs.
CalcMonitor& calcMonitor();
void setCalcMonitor(CalcMonitor* monitor);

// The texts of one yield row: I, II, [III], count, "%".
QStringList YieldRowTexts(const RendimRec& row, int32_t total, bool thirdCategory);

class FCalcStop final : public QDialog {
  Q_OBJECT

 public:
  explicit FCalcStop(QWidget* parent = nullptr);
  ~FCalcStop() override;

  // Shows the window modally until it is closed.
  void ShowUp(bool riduzRequired, uint32_t flags = 0);
  // The timer's work, also run by tests.
  void tick();
  // The yield listing on target, a new page through newPage.
  void printYields(print::DrawTarget& target, const std::function<void()>& newPage);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void load();
  void showCalcProgress(const CalcInfoRec& info);
  void fillYieldTable();
  void headerClicked(int column);
  void printClicked();
  void endCalcWindow();

  uint32_t resultFlags_ = 0;
  double elapsed_ = 0;
  bool ended_ = false;
  bool finished_ = false;  // the calculation was ended through the shell
  int sortColumn_ = -1;
  bool ascending_ = false;

  std::array<QLabel*, 4> counts_{};
  std::array<QProgressBar*, 4> bars_{};
  QLabel* lStatus_;
  QLabel* lTime_;
  QLabel* lSchede_;
  QLabel* lCostoTot_;
  QPushButton* annullButton_;
  QWidget* yieldPart_;
  QTreeWidget* lvRendim_;
  QPushButton* printButton_;
  QTimer* timer_;
};

}  // namespace quintor::calculation
