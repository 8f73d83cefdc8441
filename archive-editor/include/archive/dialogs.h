// The small windows over the active document: the search for a contest,
// a column's contest data, and the check with its progress and totals.
#pragma once

#include "archive/documents.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace archive {

class FrmMdi;

// "Cerca...": shown modeless, kept with its texts between searches.
class FrmFind final : public QDialog {
  Q_OBJECT

 public:
  explicit FrmFind(FrmMdi* main);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Search();
  void UpdateOk();

  FrmMdi* main_;
  QLineEdit* contest_;
  QLineEdit* year_;
  QLineEdit* series_ = nullptr;
  QPushButton* ok_;
};

// "Informazioni": the contest, year and (Totocalcio) series of one column.
class FrmColInfo final : public QDialog {
  Q_OBJECT

 public:
  FrmColInfo(const Heading& h, int column, QWidget* parent = nullptr);
  // The values confirmed; false when cancelled.
  bool Result(Heading& h) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void Confirm();

  QLineEdit* contest_;
  QLineEdit* year_;
  QLineEdit* series_ = nullptr;
  bool confirmed_ = false;
};

// "Controllo Correttezza File": the progress of a check and its cancel.
class FrmCheckFile final : public QDialog {
  Q_OBJECT

 public:
  explicit FrmCheckFile(QWidget* owner);
  QProgressBar* bar() const { return bar_; }
  QLabel* status() const { return status_; }
  bool cancelled() const { return cancelled_; }

 protected:
  void reject() override {}  // only its button stops the check

 private:
  QProgressBar* bar_;
  QLabel* status_;
  bool cancelled_ = false;
};

// "Riepilogo Verifica File": the totals of an interactive check.
class FrmCheckReport final : public QDialog {
  Q_OBJECT

 public:
  FrmCheckReport(int examined, int good, int bad, QWidget* parent = nullptr);
};

// Digits of a box as its filter lets them through; the rule of the
// Totocalcio year box: the number stays below 2100.
bool YearKeyAllowed(const QString& text, QChar key);

}  // namespace archive
