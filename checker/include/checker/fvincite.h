// The win summary window: the table of the hits per contest, system and
// slip with the totals, and its printing on the program's printer.
#pragma once

#include "checker/game.h"
#include "checker/vincite.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QWidget;

namespace checker {

class FVincite : public QDialog {
  Q_OBJECT

 public:
  FVincite(const Game& game, const std::vector<Hit>& hits, const WinColumn& column, QWidget* parent = nullptr);

  const VinciteTable& table() const { return table_; }
  // "&Stampa": the table on the program's printer, no dialog.
  void PrintVincite();

  QTreeWidget* lstVincite;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void layOut();

  const Game& game_;
  WinColumn column_;
  VinciteTable table_;
  QWidget* panel_;
  QPushButton* chiudi_;
  QPushButton* stampa_;
};

}  // namespace checker
