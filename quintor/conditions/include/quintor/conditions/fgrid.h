// The editors of the fixed-grid kinds Cadenza, Interruzioni, Resti,
// Sequele, Simmetrie and Presenza distanze: a row of score boxes, the
// Azione row where the kind has one, and the kind's own parameter (the
// type options, the modulus, step or distance list, the Sequele pattern).
#pragma once

#include "quintor/conditions/editor.h"
#include "quintor/conditions/grid.h"
#include "quintor/conditions/kinds.h"

#include <vector>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace quintor::conditions {

class ScoreGridWidget;

class FGridEditor final : public RecordEditor<GridRecord> {
  Q_OBJECT

 public:
  // kindCode: one of FindGridKind's kinds.
  FGridEditor(int kindCode, QWidget* owner);

  static bool sezCondiz(uint32_t file, const QString& element, int kindCode, int slen);

  ScoreGridWidget* gridWidget() const { return gridWidget_; }
  const GridRecord& storedRecord() const { return stored_; }

  std::vector<QRadioButton*> Option1;
  QComboBox* CmodT = nullptr;
  QComboBox* Cpasso = nullptr;
  QLineEdit* Seq = nullptr;

 protected:
  void resetRecord() override;
  bool readRecord(uint32_t file, const QString& path) override;
  void showRecord() override;
  void readControls() override;
  bool sameRecord() const override;
  bool checkRecord() override;
  bool writeRecord(uint32_t file, const QString& path, int16_t state) override;
  void fillRecoveryCombo() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildParameter();
  QComboBox* paramCombo() const { return Cpasso != nullptr ? Cpasso : CmodT; }
  void showParam(int16_t value);
  int16_t readParam() const;

  const GridKind& kind_;
  ScoreGrid grid_;
  ScoreGridWidget* gridWidget_ = nullptr;
  QButtonGroup* options_ = nullptr;
};

// The class name of a fixed-grid kind's window; empty for other kinds.
QString GridEditorClass(int kindCode);

}  // namespace quintor::conditions
