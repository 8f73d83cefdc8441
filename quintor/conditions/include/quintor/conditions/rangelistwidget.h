// The range list of a range editor in the frame "Punteggi (min - max)":
// the text and the code of the range being edited, the recovery types, the
// spin button that moves through the ranges, and the hidden list of them.
#pragma once

#include "quintor/conditions/ranges.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace quintor::conditions {

class RangeListWidget : public QWidget {
  Q_OBJECT

 public:
  // filterKeys: only digits, "-", "," and editing keys reach the text box
  // (the Link, Tra and X-Link editors).
  explicit RangeListWidget(bool filterKeys, QWidget* parent = nullptr);

  void setRecoveryLines(const QStringList& lines);
  void load(const std::vector<RangeItem>& ranges);
  std::vector<RangeItem> ranges() const { return list_.ranges(); }
  const RangeList& model() const { return list_; }
  // Commits the text being typed; false (after message 19) when it does
  // not parse.
  bool commitText();

  QGroupBox* FramePunt = nullptr;
  QListWidget* ListScore = nullptr;
  QLineEdit* TScoreText = nullptr;
  QLineEdit* TscoreType = nullptr;
  QComboBox* CrecT = nullptr;
  QWidget* SpinScore = nullptr;
  QToolButton* SpinUp = nullptr;
  QToolButton* SpinDown = nullptr;

 signals:
  void edited();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Move { None, Up, Down };
  bool commit(Move move);
  void showCurrent();
  void syncList();
  QString defaultCode() const;

  RangeList list_;
  bool filter_;
  bool committing_ = false;
};

}  // namespace quintor::conditions
