// Focus movement in a grid of the 30 odds boxes, shared by every window
// that shows one.
#pragma once

#include <QtCore/qnamespace.h>

namespace quintor {

enum class GridKey { Left, Right, Up, Down, Enter, Other };

inline GridKey OddsGridKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Left: return GridKey::Left;
    case Qt::Key_Right: return GridKey::Right;
    case Qt::Key_Up: return GridKey::Up;
    case Qt::Key_Down: return GridKey::Down;
    case Qt::Key_Return:
    case Qt::Key_Enter: return GridKey::Enter;
    default: return GridKey::Other;
  }
}

// Where a key moves the focus from box index with the caret at caret;
// -1 when it does not move. Left and Right leave only at the text's ends;
// the move wraps over 0..29.
inline int NavigateQuoteTarget(int index, GridKey key, int caret, int textLength) {
  constexpr int kBoxes = 30;
  int target = -2;
  switch (key) {
    case GridKey::Left:
      if (caret == 0) target = index - 1;
      break;
    case GridKey::Up:
      target = index - 1;
      break;
    case GridKey::Right:
      if (caret >= textLength) target = index + 1;
      break;
    case GridKey::Down:
    case GridKey::Enter:
      target = index + 1;
      break;
    case GridKey::Other:
      break;
  }
  if (target == -2) return -1;
  if (target < 0) return kBoxes - 1;
  if (target >= kBoxes) return 0;
  return target;
}

}  // namespace quintor
