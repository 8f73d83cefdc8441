// The column-file box of a window: the path typed or chosen, checked when
// the box is left, and the file's column count, development and note shown
// beside it. Each window lays the controls out itself.
#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quintor {
struct ColonnareHeaderRec;
}

namespace quintor::conditions {

class ColumnFileBox : public QObject {
 public:
  struct Controls {
    QLineEdit* path = nullptr;
    QPushButton* browse = nullptr;
    QLabel* count = nullptr;
    QLabel* development = nullptr;
    QLineEdit* note = nullptr;
  };
  ColumnFileBox(const Controls& controls, QObject* parent);

  void clear(bool withPath);
  void show(const QString& path, const ColonnareHeaderRec& header);
  // The path as it stands is taken as checked: leaving the box keeps it.
  void takeAsChecked();
  // The file's full path and header (empty when it is refused, with its
  // message); the box is not checked again while the message has the focus.
  QString resolve(const QString& path, ColonnareHeaderRec& header);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void left();
  void browse();

  Controls c_;
  QString focusText_;
  bool checking_ = false;
};

}  // namespace quintor::conditions
