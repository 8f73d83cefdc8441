// The number dialog of the previews ("Pagina...", "Scheda..."): the caller
// sets the caption and the label, shows it modally, then reads ok() and
// value().
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace print {

class FPvwGoto final : public QDialog {
  Q_OBJECT

 public:
  explicit FPvwGoto(QWidget* parent = nullptr);

  void setLabel(const QString& text);
  // The longest number typed, in digits (7 unless set).
  void setMaxDigits(int digits);
  bool ok() const { return ok_; }
  int32_t value() const { return value_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void accept() override;
  void reject() override;

  QLabel* label_;
  QLineEdit* text_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
  bool ok_ = false;
  int32_t value_ = 0;
};

}  // namespace print
