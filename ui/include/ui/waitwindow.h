// The small modal window that long jobs of the user-interface thread run
// under: a text and an "Annulla" button. The job processes pending events
// after each unit of work (step()) and stops once the cancel flag is set.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ui {

class WaitWindow : public QDialog {
  Q_OBJECT

 public:
  // With accelerator the button reads "&Annulla" (Alt+A).
  explicit WaitWindow(const QString& text, QWidget* parent = nullptr, bool accelerator = true);

  // Shows the window modally without blocking the caller.
  void start();
  // Lets pending events through; false once the user cancelled.
  bool step();
  void finish();

  bool cancelled() const { return cancelled_; }
  void setText(const QString& text);

  QPushButton* cancelButton() const { return cancel_; }

 public slots:
  void cancel();

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* e) override;

 private:
  QLabel* label_;
  QPushButton* cancel_;
  bool cancelled_ = false;
};

}  // namespace ui
