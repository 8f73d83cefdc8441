/*
 * Writes text into the fixed cells of a box row, zero-filling each and cutting long text so that a
 * terminator remains.
 */
#include "conditions/cond_box.h"

#include <cstring>

namespace quintcore {

void SetBoxText(char (&field)[kBoxText], const char* text) {
  std::memset(field, 0, kBoxText);
  if (text)
    std::memcpy(field, text, strnlen(text, kBoxText - 1));
}

void SetBoxCell(BoxRowRec& row, int cell, const char* text) {
  if (cell < 0 || cell >= kMaxBoxCells)
    return;
  SetBoxText(row.cells[cell], text);
  // Blank text leaves row.empty as it was.
  if (text && text[0] != 0)
    row.empty = 0;
}

}  // namespace quintcore
