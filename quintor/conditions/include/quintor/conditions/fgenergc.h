// The window that makes Gruppi Condizionati conditions from a column file:
// the scores, second level, Azione row and state chosen once, one element
// per column, with a counter and a stop.
#pragma once

#include "quintor/conditions/grid.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace quintor {
struct ColonnareHeaderRec;
}

namespace quintor::conditions {

class ScoreGridWidget;

class FGenerGC final : public QWidget {
  Q_OBJECT

 public:
  explicit FGenerGC(QWidget* owner);

  void Fill(QWidget* lview, QWidget* caller);
  bool running() const { return running_; }

  QLineEdit* TCondName = nullptr;
  QLineEdit* TColonnare = nullptr;
  QPushButton* BrowseButton = nullptr;
  QLabel* TColNum = nullptr;
  QLineEdit* TColDescr = nullptr;
  QCheckBox* ChkEnabled = nullptr;
  QCheckBox* ChkStatist = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* AnnullButton = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Lcolonne = nullptr;
  QProgressBar* ProgBarColonne = nullptr;
  QPointer<QWidget> currLview;
  QPointer<QWidget> callingForm;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void chooseFile(const QString& text, bool typed);
  void showProgress(bool shown);
  void generate();
  void clearInfo();

  ScoreGrid grid_{kGridScores, 0, true};
  ScoreGridWidget* gridWidget_ = nullptr;
  QString lastFolder_;
  bool autoName_ = true;
  bool running_ = false;
  bool closeAfterRun_ = false;
};

}  // namespace quintor::conditions
