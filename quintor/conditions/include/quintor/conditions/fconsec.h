// The editor of the Consecutivi conditions (116): eight score boxes for the
// longest run of consecutive numbers 1..8 and the Azione row.
#pragma once

#include "quintor/conditions/editor.h"
#include "quintor/conditions/grid.h"
#include "quintor/conditions/kinds.h"

namespace quintor::conditions {

class ScoreGridWidget;

class FConsec final : public RecordEditor<rec::ConsecutiviRec> {
  Q_OBJECT

 public:
  explicit FConsec(QWidget* owner);

  // The section check of one stored element.
  static bool sezCondiz(uint32_t file, const QString& element, int slen);

  ScoreGridWidget* gridWidget() const { return gridWidget_; }
  const rec::ConsecutiviRec& storedRecord() const { return stored_; }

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
  ScoreGrid grid_{ConsecutiviLogic::kCells, ConsecutiviLogic::kFirstScore, false};
  ScoreGridWidget* gridWidget_ = nullptr;
};

}  // namespace quintor::conditions
