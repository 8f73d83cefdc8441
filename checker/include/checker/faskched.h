// The slip-selection dialog: the number of the slip to show.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

class QLineEdit;
class QPushButton;

namespace checker {

class FAskSched : public QDialog {
  Q_OBJECT

 public:
  // load: shows slip n of the active window.
  FAskSched(int32_t curSched, int32_t lastSched, std::function<void(int32_t)> load, QWidget* parent = nullptr);

  QLineEdit* IScheda;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void ok();

  int32_t last_;
  std::function<void(int32_t)> load_;
};

}  // namespace checker
