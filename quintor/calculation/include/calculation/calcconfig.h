// "Configurazione calcolo": how the current system is calculated (plain,
// grouped or reduced with its level and type, the multiple wins, what is
// saved, the contest range of the historical statistics), kept in the
// system's "SisConfig", "CalcRidConfig" and "StoricoRange" items; with
// "Esegui" it also starts the calculation and hands it to the progress
// window.
#pragma once

#include "quintor/calc.h"
#include "quintor/records.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quintor::calculation {

// What the dialog read from its controls.
struct CalcDialogValues {
  SisConfigRec config;
  uint32_t flags = 0;
  StoricoRangeRec range;
};

// The range as stored: a pair counts only with both boxes filled, and the
// pairs come in order (earlier contest first).
StoricoRangeRec OrderedRange(const QString& fromContest, const QString& fromYear, const QString& toContest,
                             const QString& toYear, bool partial);
// A reduction was asked that has a yield table.
inline bool RiduzRequired(uint32_t flags) { return (flags & kCalcReduced) && !(flags & 0x3000u); }

class FCalc final : public QDialog {
  Q_OBJECT

 public:
  explicit FCalc(QWidget* parent = nullptr);

  // -1 configure and run, 0 configure only.
  void Fill(int16_t runCalc);
  CalcDialogValues ReadCalcDialog() const;

  // The progress window the run is handed to (the real one by default).
  std::function<void(bool riduzRequired, uint32_t flags)> showProgress;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showConfig(const StoricoRangeRec& range);
  void showType();
  void confirm();
  void modeClicked(int index);
  void levelClicked(int index);
  void typeClicked(int index);
  void vinciteDone();
  void limitDone();
  void positiveDone(QLineEdit* box, int32_t& field, const QString& fallback);
  void deltaDone();
  CalcRidConfigRec& work();

  int16_t runCalc_ = 0;
  SisConfigRec savedConfig_;
  CalcRidConfigs savedTypes_;
  CalcRidConfigs workTypes_;
  int16_t typeIndex_ = 0;
  bool repaired_ = false;  // the stored types could not be edited: defaults taken

  std::array<QRadioButton*, 3> optRid_{};
  QComboBox* comboAcc_;
  QGroupBox* frame1_;
  std::array<QRadioButton*, 4> ridTypeOpt_{};
  std::array<QRadioButton*, 3> optLevel_{};
  QLineEdit* tVincite_;
  QListWidget* tRidType_;
  QGroupBox* fRidParam_;
  QLineEdit* tLimit_;
  QLineEdit* tDelta_;
  QCheckBox* chkStat_;
  std::array<QRadioButton*, 2> storOpt_{};
  QGroupBox* selFrame_;
  QLineEdit* daConc_;
  QLineEdit* aConc_;
  QLineEdit* daAnno_;
  QLineEdit* aAnno_;
  QCheckBox* chkCache_;
  QGroupBox* fCacheMode_;
  QRadioButton* optMem_;
  QRadioButton* optFile_;
  QPushButton* okButton_;
  QPushButton* annullButton_;
};

}  // namespace quintor::calculation
