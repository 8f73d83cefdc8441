// The win search dialog: the winning column, the point classes and the
// scope, remembered for as long as the program runs.
#pragma once

#include "checker/game.h"
#include "checker/search.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <vector>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace checker {

enum SearchScope : int16_t { kAllContests = 0, kCurrentSystem = 1, kCurrentContest = 2 };

struct SearchState {
  WinColumn column;         // searchColumn and searchPoints
  int16_t scope = kAllContests;
  bool done = false;        // the hits listed are a whole search's
  QString lastPath;         // system searched last
  QString lastContest;      // contest of the last scope-2 search
  bool entered = false;     // a column was stored once, so 0 means "N"
};

class FSearch : public QDialog {
  Q_OBJECT

 public:
  FSearch(const Game& game, SearchState& state, QWidget* parent = nullptr);

  bool bIsCancel = false;
  int16_t selectedScope() const;

  std::vector<QLineEdit*> TPron;
  std::vector<QCheckBox*> BPoints;
  QRadioButton* RType[3];

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void search();
  bool validate();
  void focusBox(int i);
  bool totogolKey(int i, QKeyEvent* k);
  bool totocalcioKey(int i, QKeyEvent* k);

  const Game& game_;
  SearchState& state_;
};

}  // namespace checker
