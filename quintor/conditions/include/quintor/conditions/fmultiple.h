// The editor of Grup. Cond. Multipli: every column of a column file is a
// group, with the scores, second level and Azione row of Gruppi
// Condizionati, and only the "Abilitato" state.
#pragma once

#include "quintor/conditions/editor.h"
#include "quintor/conditions/grid.h"

#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quintor {
}

namespace quintor::conditions {

class ColumnFileBox;
class ScoreGridWidget;

class FCCMultiple final : public RecordEditor<rec::GrupCondMultRec> {
  Q_OBJECT

 public:
  explicit FCCMultiple(QWidget* owner);

  // The column count of the element shown (0 for a new one); the weight of
  // the condition among the recovery masks.
  int columns() const { return stored_.columns; }
  ScoreGridWidget* gridWidget() const { return gridWidget_; }

  QGroupBox* ColonnPanel = nullptr;
  QLineEdit* TColonnare = nullptr;
  QPushButton* BrowseButton = nullptr;
  QLabel* TColNum = nullptr;
  QLineEdit* TColDescr = nullptr;
  QLabel* TSviluppo = nullptr;
  QLabel* LblSviluppo = nullptr;
  QPushButton* EditButton = nullptr;

 protected:
  void resetRecord() override;
  bool readRecord(uint32_t file, const QString& path) override;
  void showRecord() override;
  void readControls() override;
  bool sameRecord() const override;
  bool checkRecord() override;
  bool writeRecord(uint32_t file, const QString& path, int16_t state) override;
  void fillRecoveryCombo() override;

 private:
  void buildPanel();

  ScoreGrid grid_{kGridScores, 0, true};
  ScoreGridWidget* gridWidget_ = nullptr;
  ColumnFileBox* columnFile_ = nullptr;
  std::vector<rec::PConsRec> storedRows_, editRows_;
};

}  // namespace quintor::conditions
