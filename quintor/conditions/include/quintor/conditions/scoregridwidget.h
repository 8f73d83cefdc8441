// The frames "Punteggi e recuperi", "Particolare" and "Azione" over a
// ScoreGrid: the boxes show the model and hand it every key and click.
// Control arrays are named with their index: LrecP_0, LrecC_7, Check1_3.
#pragma once

#include "quintor/conditions/grid.h"

#include <QWidget>

#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace quintor::conditions {

// The pieces the editors' own grids share with this one: a locked,
// one-character bold box; a bold centred label; the grid key of a Qt key
// and the grid character of a key press (Enter is "\r").
QLineEdit* MakeGridBox(const QString& name, QWidget* parent);
// A control array's member name: "Check1_3".
QString IndexedName(const char* name, int i);
QLabel* MakeGridLabel(const QString& name, const QString& text, QWidget* parent);
ScoreGrid::Key GridKeyOf(int key);
QChar GridCharOf(const QKeyEvent* k);
// A label's or a button's text colour.
void SetTextColour(QWidget* w, const QColor& colour);
QColor WindowTextColour();
// Checks the option of index in group; an index none stands for (a
// damaged record) leaves all unchecked.
void CheckOption(QButtonGroup* group, int index);

class ScoreGridWidget : public QWidget {
  Q_OBJECT

 public:
  // labelsFrom: the score shown on the first box; azione: with the row.
  ScoreGridWidget(ScoreGrid& grid, bool azione, QWidget* parent = nullptr);

  ScoreGrid& grid() { return grid_; }
  // Shows the model again (after the editor changed it).
  void refresh();
  // The recovery lines of CrecT ("*" first); the model's too.
  void setRecoveryLines(const QStringList& lines);
  // Scores above it and Azione levels from it on are red.
  void setDevelopment(int development);
  // Scores above bound red instead (set before setDevelopment).
  void setRedScoresAbove(int bound);
  // Boxes from n on disabled (and emptied in the model).
  void setActiveCells(int n);

  QComboBox* CrecT = nullptr;
  QCheckBox* ChkConsType = nullptr;
  QComboBox* ComboCons = nullptr;
  std::vector<QLineEdit*> LrecP;
  std::vector<QLabel*> putlabel;
  std::vector<QLineEdit*> LrecC;
  std::vector<QCheckBox*> Check1;
  std::vector<QLabel*> check1label;

 signals:
  void edited();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void focusTo(const ScoreGrid::Focus& f);
  void paintColours();

  ScoreGrid& grid_;
  int development_ = 8;
  int redAbove_ = 8;
  bool customRed_ = false;
  bool showing_ = false;
};

}  // namespace quintor::conditions
