// The display box of a condition as the hosts draw it: a header record and
// one record per row, handed over as the host's own fixed buffers, so they
// are packed with the sizes and offsets the hosts read. A row holds kCells
// cells, as many as the game's widest box (the prognosis); the writers and
// the rows that every condition shows (statistics, Link and Tra) are here.
#ifndef ENGINECOMMON_COND_BOX_H
#define ENGINECOMMON_COND_BOX_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace enginecommon {

constexpr size_t kBoxText = 255;
constexpr uint32_t kBoxStyleOther = 1;

#pragma pack(push, 1)

struct CondBoxInfoRec {
  uint16_t rows;
  uint16_t cells;
  int32_t kindRow;
  int32_t number;
  int32_t kindCode;
  uint16_t enabled;
  uint16_t statistical;
  uint16_t pages;  // 0 in the games that do not page their boxes
  uint16_t zero;
  char title[kBoxText];
  char kindName[kBoxText];
};

template <int kCells>
struct CondBoxRow {
  static constexpr int kRowCells = kCells;
  uint32_t style;
  uint32_t zero1;
  uint32_t zero2;
  uint16_t textRow;  // 1 on rows that list texts ("Cons.", "Link", "Tra" ...)
  uint16_t empty;    // 1 while no cell shows a value
  uint16_t cellCount;
  char title[kBoxText];
  char cells[kCells][kBoxText];
};

#pragma pack(pop)

static_assert(sizeof(CondBoxInfoRec) == 534);
static_assert(offsetof(CondBoxInfoRec, kindRow) == 4 && offsetof(CondBoxInfoRec, number) == 8 &&
              offsetof(CondBoxInfoRec, kindCode) == 12 && offsetof(CondBoxInfoRec, enabled) == 16 &&
              offsetof(CondBoxInfoRec, statistical) == 18 &&
              offsetof(CondBoxInfoRec, pages) == 20 && offsetof(CondBoxInfoRec, title) == 24 &&
              offsetof(CondBoxInfoRec, kindName) == 279);
static_assert(offsetof(CondBoxRow<1>, textRow) == 12 && offsetof(CondBoxRow<1>, empty) == 14 &&
              offsetof(CondBoxRow<1>, cellCount) == 16 && offsetof(CondBoxRow<1>, title) == 18 &&
              offsetof(CondBoxRow<1>, cells) == 273);

// Zero-terminated text into a box field, cut to fit, the rest zeroed.
void SetBoxText(char (&field)[kBoxText], const char* text);
inline void SetBoxText(char (&field)[kBoxText], const std::string& text) {
  SetBoxText(field, text.c_str());
}

// A cell of a row: cell numbers outside the row are ignored; a non-empty
// text clears the row's empty mark.
template <int kCells, class Text>
void SetBoxCell(CondBoxRow<kCells>& row, int cell, const Text& text) {
  if (cell < 0 || cell >= kCells)
    return;
  SetBoxText(row.cells[cell], text);
  if (row.cells[cell][0] != 0)
    row.empty = 0;
}

// " %d" for the plain code (26), " %d/%c" for a letter (0..25), false and
// "" for any other code; the number padded to width.
bool RefText(int score, int code, std::string& text, int width = 0);

// The header fields every condition fills; pages and the kind name are the
// caller's, the title is the caption with " (page/pages) " when it pages.
void FillBoxInfo(CondBoxInfoRec& info, int rows, int cells, int32_t kindRow, int32_t number,
                 int32_t kindCode, uint16_t enabled, uint16_t statistical, const char* caption,
                 int page, int pages, const char* kindName);

// The "Stat" row: the count of each stored class, in the cell of its range
// (byRange) or of its from-value; classes without a cell are not shown.
template <int kCells, class StatRec>
void StatBoxRow(CondBoxRow<kCells>& row, int cells, std::span<const StatRec> stats, bool byRange) {
  row.cellCount = static_cast<uint16_t>(cells);
  row.style = kBoxStyleOther;
  row.empty = stats.empty() ? 1 : 0;
  SetBoxText(row.title, "Stat");
  for (size_t k = 0; k < stats.size(); ++k) {
    const int64_t cell = byRange ? static_cast<int64_t>(k) : int64_t{stats[k].from};
    if (cell < 0 || cell >= cells)
      continue;
    SetBoxCell(row, static_cast<int>(cell), " " + std::to_string(stats[k].count) + " ");
  }
}

// The "Link" or "Tra" row: the captions of the composites that include the
// condition.
template <int kCells, class Refs>
void RefsBoxRow(CondBoxRow<kCells>& row, int cells, const char* title, const Refs& refs) {
  row.cellCount = static_cast<uint16_t>(cells);
  row.style = kBoxStyleOther;
  row.textRow = 1;
  row.empty = refs.empty() ? 1 : 0;
  SetBoxText(row.title, title);
  for (int k = 0; k < refs.count() && k < cells; ++k)
    SetBoxCell(row, k, refs[k]->GetCaption());
}

}  // namespace enginecommon

#endif
