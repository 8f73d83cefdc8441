// "Valore colonna": the sum of the odds of a test column's numbers, with
// odds typed or taken from an odds element of the system.
#pragma once

#include "quintor/quote.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quintor {

class OddsGrid;

class FValoreCol : public QDialog {
  Q_OBJECT

 public:
  explicit FValoreCol(QWidget* parent = nullptr);

  // Fills the boxes from the kept column and odds and shows the window modal.
  void ShowUp();
  // The boxes as ShowUp leaves them, for a caller that shows the window itself.
  void prepare();

  std::array<QLineEdit*, 8> TPron{};
  OddsGrid* grid = nullptr;
  QComboBox* Combo1 = nullptr;
  QListWidget* List1 = nullptr;
  QLabel* LblVal = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* AnnullButton = nullptr;

  const OddsBytes& odds() const { return odds_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int r) override;

 private:
  bool valid(bool withMessage) const;
  void compute();
  void keep();
  void chooseOdds(int line);

  OddsBytes odds_ = NoOdds();
  bool allowed_ = true;
};

}  // namespace quintor
