// "Impostazioni": the four calibration values typed directly.
#pragma once

#include "printing/slipdrivers.h"

#include <QDialog>

class QLineEdit;

namespace quintor::printing {

class FTaraConfig final : public QDialog {
 public:
  explicit FTaraConfig(QWidget* parent = nullptr);

  void SetValues(const Taratura& t);
  Taratura GetValues() const;

  // The user confirmed values that are all within their limits.
  bool bValid = true;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void ok();

  QLineEdit* text_[4] = {};
};

}  // namespace quintor::printing
