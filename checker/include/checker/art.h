// The checkers' pictures, drawn rather than shipped: the toolbar and tree
// pictures by their numbers, the ten contest digits and the two slips, on
// which the marks of the columns land at fixed design positions.
#pragma once

#include "checker/game.h"

#include <QIcon>
#include <QPixmap>

namespace checker {

// Pictures 1..15 of the toolbar and tree list.
QIcon Picture(int number);
// Digit d (0..9), as image d + 1 of the digit list.
QPixmap DigitPicture(int digit);
// The slip of the game at its design size in pixels.
QPixmap SlipPicture(const Game& game);

}  // namespace checker
