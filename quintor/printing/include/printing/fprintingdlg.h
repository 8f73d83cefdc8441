// "Stampa in corso...": runs the slip print job of a range from its first
// activation, shows which slip it is at and stops it after the current
// slip on request.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;

namespace quintor::printing {

class FPrintingDlg final : public QDialog {
  Q_OBJECT

 public:
  explicit FPrintingDlg(const QString& range, QWidget* parent = nullptr);

  void Timer1_Timer();
  // The job ran and did not fail.
  bool printed() const { return printed_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void run();

  QString range_;
  QLabel* lStatus_ = nullptr;
  QPushButton* command1_ = nullptr;
  QTimer* timer1_ = nullptr;
  bool started_ = false;
  bool running_ = false;
  bool printed_ = false;
};

}  // namespace quintor::printing
