// FPronost: the window in which the user edits a prognosis element (kind
// 120), or sees the enabled prognosis read-only. The record, its checks and
// the save flow live in pronrec.h and pronflow.h; the window shows the
// record and builds it back from its controls.
#pragma once

#include "quintor/proneditorwindow.h"

#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace quintor {

// "Concorso n. " + the number left in 3 ("___" for 0) + " del " + the
// date ("DD-MM-YYYY") in the medium date form of the locale.
QString FormatContestHeader(int number, const QString& date);

class FPronost : public PronEditorWindow {
  Q_OBJECT

 public:
  explicit FPronost(QWidget* parent = nullptr);
  ~FPronost() override;

  void Fill(const QString& itemKey, const QString& itemName, QWidget* lview, QWidget* caller) override;
  bool Update(int saveMode) override;
  void Enable(bool flag);

  QGroupBox* PronostPanel;
  std::array<QLineEdit*, 30> TPron;
  std::array<QLabel*, 30> LPronChk;
  std::array<QLabel*, 30> IntLabel;
  std::array<QLabel*, 30> Sez1Label;
  std::array<QLabel*, 30> Sez2Label;
  std::array<QLineEdit*, 30> TAdat;
  std::array<QLineEdit*, 30> TAdat2;
  QLabel* LNpartite;
  QComboBox* LenCombo;
  QLabel* LPronHeader;
  QPushButton* AllButton;
  QPushButton* Command1;
  QGroupBox* SezPanel;
  QPushButton* CloseSezButton;
  std::array<QLineEdit*, 2> TRid;
  std::array<QLabel*, 2> LCol;
  std::array<QLabel*, 2> LSvil;
  QPushButton* RiduttButton;
  QPushButton* RiduttButton2;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void build();
  void ShowPronostico(const PronosticoRec& rec);
  PronosticoRec BuildPronostico() const;
  // Roles: the code of a match drawn on its four labels.
  void setCode(int match, uint8_t code);
  void drawLabels(int match);
  void toggleRole(int match, uint8_t code);
  // Adaptation boxes of section s (0 or 1).
  AdatBoxes boxes(int s) const;
  void showBoxes(int s, const AdatBoxes& b);
  void adatKey(int s, int match, QKeyEvent* e, bool& eat);
  void moveAdatFocus(int s, int match, int step);
  void ChooseReducer(int s);
  void showSections(bool on);
  void fitTeamBoxes();

  PronosticoRec loaded_;
  ChosenReducers chosen_;
  std::array<uint8_t, 30> codes_{};
  int inPlay_ = 0;
};

}  // namespace quintor
