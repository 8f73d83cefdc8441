// The editor of the Posizioni conditions (groups by position): for each
// position 1..8 of a column the numbers wanted there, each with its
// recovery code, the accepted scores and the Azione row.
#pragma once

#include "quintor/conditions/editor.h"
#include "quintor/conditions/grid.h"

#include <array>
#include <vector>

class QLabel;
class QLineEdit;

namespace quintor::conditions {

class ScoreGridWidget;

class FPosiz final : public RecordEditor<rec::PosizioniRec> {
  Q_OBJECT

 public:
  explicit FPosiz(QWidget* owner);

  bool Update(bool saveMode) override;
  ScoreGridWidget* gridWidget() const { return gridWidget_; }

  // LrecP1..LrecP8: the boxes of the numbers 1..30 at each position.
  std::array<std::vector<QLineEdit*>, 8> LrecPos;
  std::vector<QLabel*> putlabel1;

 protected:
  void resetRecord() override;
  bool readRecord(uint32_t file, const QString& path) override;
  bool namesUnreadableRecord() const override { return true; }
  void showRecord() override;
  void readControls() override;
  bool sameRecord() const override;
  bool checkRecord() override;
  bool writeRecord(uint32_t file, const QString& path, int16_t state) override;
  void fillRecoveryCombo() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether number n (1..30) can stand at position p (1..8).
  bool reachable(int n, int p) const;
  void showPositions();

  ScoreGrid grid_{kGridScores, 0, false};
  std::array<ScoreGrid, 8> positions_{ScoreGrid{30, 1, false}, ScoreGrid{30, 1, false}, ScoreGrid{30, 1, false},
                                      ScoreGrid{30, 1, false}, ScoreGrid{30, 1, false}, ScoreGrid{30, 1, false},
                                      ScoreGrid{30, 1, false}, ScoreGrid{30, 1, false}};
  ScoreGridWidget* gridWidget_ = nullptr;
  bool explicitSave_ = false;
};

}  // namespace quintor::conditions
