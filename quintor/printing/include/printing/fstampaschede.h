// "Stampa Schede": the result columns of the current system as Totogol
// slips, one slip at a time, read while the window's own calculation
// still produces them; also where the system goes into the results-check
// file ("Stampa su Spoglio").
#pragma once

#include <QDialog>
#include <QImage>

#include <cstdint>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QTimer;
class QMenu;

namespace quintor::printing {

// The slip printers' setup dialog, run modally over owner; isCalc asks it
// to start the slip calculation again when confirmed. True when confirmed.
using SlipPrintSetupHandler = std::function<bool(QWidget* owner, bool isCalc)>;
void SetSlipPrintSetupHandler(SlipPrintSetupHandler handler);

class FStampaSchede final : public QDialog {
  Q_OBJECT

 public:
  explicit FStampaSchede(QWidget* parent = nullptr);
  ~FStampaSchede() override;

  // One opening by PrintMode(): 1 shows the window, 0 asks the print
  // options, 3 stores the system in the results-check file only. The calculation ends afterwards.
  void init();
  bool LoadSched(int32_t scheda);
  // A command by its toolbar key ("First", "Prev", "Next", "Last", "Spoglio").
  void command(const QString& key);
  void timerTick();

  int32_t curSched = 0;
  bool bPrintOnFile = false;
  // The print options, then the results-check file or the print job.
  void StampaSchede();
  // The print job of rangeText with its progress dialog.
  void StampaDiretta();
  // Ends the calculation, then the slip printers' setup, which starts it
  // again when confirmed.
  void PrintSetup();
  // The slips the last confirmed print options chose ("" all).
  QString rangeText;
  // The print options, modally; whether they were confirmed.
  bool AskPrintOptions();
  // "Selezione Scheda": a slip by its number.
  void ChooseScheda();
  int32_t slipCount() const { return slipCount_; }
  bool activated() const { return activated_; }
  const QImage& picture() const { return picture_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void buildControls();
  bool StartSlipCalc();
  void finishCalc();
  void ShowContest();
  void ShowConcorsoDigits(int number);
  void ClearSlip();
  void DrawSlipColumn(int c, const uint8_t (&numbers)[16]);
  void UpdateSlipStatus();
  void EnableSlipCommands(bool enable);
  void combo1Clicked(int index);
  void firstActivation();
  void storeSpoglio();
  int groups() const;
  // True when a fetch is running: it is stopped and the window closes after it.
  bool deferWhileFetching();

  QLabel* picture1_ = nullptr;
  QImage picture_;
  std::vector<QLabel*> label1_;
  QLabel* picture2_[2] = {};
  std::vector<QLabel*> teamName_;
  QLabel* lData_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QLabel* panelScheda_ = nullptr;
  QLabel* panelPrinter_ = nullptr;
  QLabel* panelOrient_ = nullptr;
  QTimer* timer1_ = nullptr;
  QMenu* schedaMenu_ = nullptr;
  std::vector<QAction*> commands_;
  int32_t slipCount_ = 0;
  bool unloadRequested_ = false;
  bool activated_ = false;
  bool fetching_ = false;
  bool cancel_ = false;
  bool calcActive_ = false;
  bool closing_ = false;
};

}  // namespace quintor::printing
