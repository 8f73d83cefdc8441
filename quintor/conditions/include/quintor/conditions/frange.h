// The editors of the range kinds Distanze and Somme: the type options, the
// Azione row and the range list; Somme also the values of the 30 numbers,
// typed or taken from an odds element, and the bounds of the sums in the
// range frame's caption.
#pragma once

#include "quintor/conditions/editor.h"
#include "quintor/conditions/ranges.h"

#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace quintor::conditions {

class RangeListWidget;

class FRangeEditor final : public ElementEditor {
  Q_OBJECT

 public:
  // kindCode: Distanze (103) or Somme (105).
  FRangeEditor(int kindCode, QWidget* owner);

  bool CommitRangeText() override;
  RangeListWidget* rangeWidget() const { return ranges_; }
  // Distanze: the lowest and highest score of the record's type that the
  // enabled prognosis of the last fill lets a column reach.
  int DistanzeMinScore(const rec::DistanzeRec& r) const;
  int DistanzeMaxScore(const rec::DistanzeRec& r) const;

  std::vector<QRadioButton*> Option1;
  std::vector<QCheckBox*> Check1;
  std::vector<QLabel*> check1label;
  std::vector<QLineEdit*> Text2;
  std::vector<QLabel*> Label7;
  QGroupBox* FrameQuote = nullptr;
  QGroupBox* FrameCombo = nullptr;
  QComboBox* Combo1 = nullptr;
  QListWidget* List1 = nullptr;  // hidden: the paths behind Combo1

 protected:
  void resetRecord() override;
  bool readRecord(uint32_t file, const QString& path) override;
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
  bool somme() const { return kindCode() == rec::kKindSomme; }
  void buildType();
  void buildAzione();
  void buildValues();
  void showType(int16_t type);
  int16_t readType(int16_t stored) const;
  void enableValues();
  void refreshCaption();
  void loadOdds(int line);
  bool moveInValues(int index, QKeyEvent* key);

  QButtonGroup* options_ = nullptr;
  RangeListWidget* ranges_ = nullptr;
  rec::DistanzeRec storedDist_, editDist_;
  rec::SommeRec storedSum_, editSum_;
  std::vector<RangeItem> storedRanges_, editRanges_;
  bool showing_ = false;
};

}  // namespace quintor::conditions
