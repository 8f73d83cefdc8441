// The main toolbar's chooser of what to print or preview: the prospetto,
// the tabulato or the slips. The choice is remembered for the program's run.
#pragma once

#include <QDialog>

#include <cstdint>

class QRadioButton;

namespace quintor::printing {

class FPrintWhat final : public QDialog {
  Q_OBJECT

 public:
  // mode 0 prints, any other previews.
  explicit FPrintWhat(int16_t mode, QWidget* parent = nullptr);

  // The option chosen (0 prospetto, 1 tabulato, 2 slips), -1 cancelled.
  int choice = 0;

 private:
  QRadioButton* option1_[3] = {};
};

// The choice last confirmed in this run, 0 at first.
int& RememberedPrintChoice();
// The chooser, then the report chosen with the mode; nothing when cancelled.
void DoPrint(int16_t mode, QWidget* parent = nullptr);

}  // namespace quintor::printing
