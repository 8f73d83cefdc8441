/*
 * Formats score texts and fills the info record for one page of a box.
 */
#include "enginecommon/cond_box.h"

#include <cstdio>
#include <cstring>

namespace enginecommon {

// At most kBoxText - 1 characters are copied over zeros, so the field is terminated even when the
// text is cut.
void SetBoxText(char (&field)[kBoxText], const char* text) {
  std::memset(field, 0, kBoxText);
  if (text)
    std::memcpy(field, text, strnlen(text, kBoxText - 1));
}

bool RefText(int score, int code, std::string& text, int width) {
  text.clear();
  // Codes 0 to 25 become the letters A to Z and 26 leaves the letter out: score 12, width 2 and
  // code 2 give " 12/C".
  if (code < 0 || code > 26)
    return false;
  char buffer[24];
  if (code == 26)
    std::snprintf(buffer, sizeof buffer, " %*d", width, score);
  else
    std::snprintf(buffer, sizeof buffer, " %*d/%c", width, score, 'A' + code);
  text = buffer;
  return true;
}

void FillBoxInfo(CondBoxInfoRec& info, int rows, int cells, int32_t kindRow, int32_t number,
                 int32_t kindCode, uint16_t enabled, uint16_t statistical, const char* caption,
                 int page, int pages, const char* kindName) {
  std::memset(&info, 0, sizeof info);
  info.rows = static_cast<uint16_t>(rows);
  info.cells = static_cast<uint16_t>(cells);
  info.kindRow = kindRow;
  info.number = number;
  info.kindCode = kindCode;
  info.enabled = enabled;
  info.statistical = statistical;
  std::string title = caption ? caption : "";
  // page counts from 0, so page 0 of 3 adds " (1/3) ".
  if (pages > 1)
    title += " (" + std::to_string(page + 1) + "/" + std::to_string(pages) + ") ";
  SetBoxText(info.title, title);
  SetBoxText(info.kindName, kindName ? kindName : "");
}

}  // namespace enginecommon
