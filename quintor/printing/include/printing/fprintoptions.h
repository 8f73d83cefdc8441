// "Opzioni di stampa" of the slips: which slips, or the system into the
// results-check file in their place.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace quintor::printing {

class FPrintOptions final : public QDialog {
  Q_OBJECT

 public:
  // current: the slip shown, 0-based; setup runs the printer setup.
  explicit FPrintOptions(int32_t current, std::function<void()> setup = nullptr, QWidget* parent = nullptr);

  // False after telling the user the range is not valid.
  bool ReadPrintOptions();
  void ShowSlipPrinterName();

  bool confirmed = false;
  bool bPrintOnFile = false;
  QString rangeText;

 private:
  int32_t current_;
  std::function<void()> setup_;
  QCheckBox* check1_ = nullptr;
  QRadioButton* range_[3] = {};
  QLineEdit* tRange_ = nullptr;
  QLabel* printer_ = nullptr;
};

}  // namespace quintor::printing
