// The editors of the kinds with second-level recoveries: Pari (even or
// odd numbers), Gruppi Condizionati (a group of numbers) and Punto di
// Attrazione (a start position and a direction, no Azione row).
#pragma once

#include "quintor/conditions/editor.h"
#include "quintor/conditions/grid.h"

#include <vector>

class QButtonGroup;
class QCheckBox;
class QRadioButton;

namespace quintor::conditions {

class ScoreGridWidget;

class FSecondLevelEditor final : public ElementEditor {
  Q_OBJECT

 public:
  // kindCode: Pari (108), Gruppi Condizionati (101), Punto di Attrazione (124).
  FSecondLevelEditor(int kindCode, QWidget* owner);

  ScoreGridWidget* gridWidget() const { return gridWidget_; }

  std::vector<QRadioButton*> Option1;    // Pari
  std::vector<QCheckBox*> GrpCheck;      // Gruppi Condizionati
  std::vector<QRadioButton*> OptInizio;  // Punto di Attrazione
  std::vector<QRadioButton*> Option2;

 protected:
  void resetRecord() override;
  bool readRecord(uint32_t file, const QString& path) override;
  bool namesUnreadableRecord() const override { return true; }
  void showRecord() override;
  void readControls() override;
  bool sameRecord() const override;
  bool checkRecord() override;
  bool writeRecord(uint32_t file, const QString& path, int16_t state) override;
  int16_t storedState() const override;
  void setStoredState(int16_t state) override;
  void fillRecoveryCombo() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int kind() const { return kindCode(); }
  void buildOwn();

  ScoreGrid grid_{kGridScores, 0, true};
  ScoreGridWidget* gridWidget_ = nullptr;
  QButtonGroup* type_ = nullptr;
  QButtonGroup* start_ = nullptr;
  QButtonGroup* direction_ = nullptr;
  rec::PariRec storedPari_, editPari_;
  rec::GruppiCondRec storedGruppi_, editGruppi_;
  rec::PuntoAttrazioneRec storedPunto_, editPunto_;
  std::vector<rec::PConsRec> storedRows_, editRows_;
};

}  // namespace quintor::conditions
