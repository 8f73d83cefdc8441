// "Configura Stampante": the slip printer's type, device and orientation,
// and the way into its calibration. "&Ok" installs and saves the choice.
#pragma once

#include "printing/slipdrivers.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QRadioButton;

namespace quintor::printing {

class FPrintSetup final : public QDialog {
 public:
  explicit FPrintSetup(QWidget* parent = nullptr);

  // The slip calculation restarts after "&Ok".
  bool bIsCalc = false;

  int16_t workingType() const { return type_; }
  const shell::StampanteRec& workingRecord(int type) const { return records_[size_t(type)]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showType();
  void selectDevice();
  void typeClicked(int index);
  void orientationClicked(int orientation);
  void deviceClicked(int index);
  void taratura();
  void ok();
  shell::StampanteRec& record() { return records_[size_t(type_)]; }

  QComboBox* combo1_ = nullptr;
  QComboBox* prnTypeCombo_ = nullptr;
  QRadioButton* orOption_[2] = {};
  QLabel* image_[2] = {};
  int16_t type_ = kSlipGrafica;
  std::array<shell::StampanteRec, shell::kPrinterTypes> records_{};
};

// The setup dialog, modally; true when its choice was installed.
bool RunSlipPrintSetup(QWidget* parent, bool isCalc);

}  // namespace quintor::printing
