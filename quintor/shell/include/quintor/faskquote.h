// "Quote": asks for the number of odds sets of the current system.
#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;
class QPushButton;

namespace quintor {

class FAskQuote : public QDialog {
  Q_OBJECT

 public:
  explicit FAskQuote(QWidget* parent = nullptr);

  // Shows the stored number, asks modally and stores a changed one.
  void ShowUp();

  QLineEdit* Text1;
  QPushButton* OK;
  QPushButton* Esci;

 private:
  void takeNumber();

  int32_t chosen_ = 0;
};

}  // namespace quintor
