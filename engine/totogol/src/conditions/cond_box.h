// The display box of a condition as the host draws it: a header record and
// one record per row. Both cross to the host as its own fixed buffers, so
// they are packed with the sizes and offsets the host reads.
#ifndef QUINTCORE_CONDITIONS_COND_BOX_H
#define QUINTCORE_CONDITIONS_COND_BOX_H

#include <cstddef>
#include <cstdint>

namespace quintcore {

constexpr size_t kBoxText = 255;
constexpr int kCondBoxCells = 11;  // cells of a condition's row
constexpr int kMaxBoxCells = 30;   // cells a row record holds (the prognosis uses them all)
constexpr uint32_t kBoxStyleFirst = 0x201;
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
  uint32_t zero;
  char title[kBoxText];
  char kindName[kBoxText];
};

struct BoxRowRec {
  uint32_t style;
  uint32_t zero1;
  uint32_t zero2;
  uint16_t listRow;  // 1 on rows that list texts ("Cons.", "Link", "Tra" ...)
  uint16_t empty;    // 1 while no cell shows a value
  uint16_t cellCount;
  char heading[kBoxText];
  char cells[kMaxBoxCells][kBoxText];
};

#pragma pack(pop)

static_assert(sizeof(CondBoxInfoRec) == 534, "CondBoxInfoRec is 534 bytes");
static_assert(offsetof(CondBoxInfoRec, kindCode) == 12 && offsetof(CondBoxInfoRec, enabled) == 16 &&
                  offsetof(CondBoxInfoRec, title) == 24 &&
                  offsetof(CondBoxInfoRec, kindName) == 279,
              "CondBoxInfoRec fields");
static_assert(sizeof(BoxRowRec) == 7923, "BoxRowRec is 7923 bytes");
static_assert(offsetof(BoxRowRec, listRow) == 12 && offsetof(BoxRowRec, cellCount) == 16 &&
                  offsetof(BoxRowRec, heading) == 18 && offsetof(BoxRowRec, cells) == 273,
              "BoxRowRec fields");

// Zero-terminated text into a box field, cut to fit.
void SetBoxText(char (&field)[kBoxText], const char* text);
// A cell of a row: cell numbers outside the row are ignored; a non-empty
// text clears the row's empty mark.
void SetBoxCell(BoxRowRec& row, int cell, const char* text);

}  // namespace quintcore

#endif
