// The 30 odds boxes shared by the odds windows: their key filter and
// movement.
#pragma once

#include "quintor/quote.h"

#include <QObject>
#include <QString>

#include <array>
#include <vector>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace quintor {

class OddsGrid : public QObject {
  Q_OBJECT

 public:
  // Boxes "Text2_0".."Text2_29" under their match numbers, in three rows;
  // selectOnFocus makes a box select its text when it gets the focus.
  OddsGrid(QWidget* parent, QGridLayout* layout, bool selectOnFocus);

  std::array<QLineEdit*, kMatches> Text2{};

  std::array<QString, kMatches> texts() const;
  bool isFull(int count = kMatches) const;
  // Empty boxes read as "not given".
  OddsBytes read() const;
  // With the odds editor's texts (a stored 0 shows "0") or the grids' own.
  void show(const OddsBytes& odds, bool editorTexts);
  void moveFocus(int target);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool selectOnFocus_;
};

}  // namespace quintor
