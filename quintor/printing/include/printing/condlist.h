// The engine's condition list as the printing windows read it: the box
// header and box rows that the engine fills, and the routines that walk a
// list, behind a small interface so that tests can hand in boxes of
// their own.
#pragma once

#include "quintcore.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace quintor::printing {

#pragma pack(push, 1)

/* CondBoxInfoRec, 534 bytes: the header of a condition's (or the
 * prognosis's) display box.
 *   OFFSET SIZE FIELD
 *        0    2 rows: box lines + 2 (the "Link" and "Tra" rows)
 *        2    2 cells per row: 11; the prognosis 15, or 30 with 6 rows
 *        4    4 kind row of the element-kind table
 *        8    4 element number
 *       12    4 kind code
 *       16    2 enabled (1 for the prognosis)
 *       18    2 statistic
 *       20    4 0
 *       24  255 caption: the name, then " (%d/%d)" on a box of several pages
 *      279  255 kind name ("Pronostico" or "Pronostico da file" for the prognosis)
 */
struct CondBoxInfoRec {
  uint16_t rows;
  uint16_t cellsPerRow;
  uint32_t kindRow;
  uint32_t number;
  uint32_t kindCode;
  uint16_t enabled;
  uint16_t statistic;
  uint32_t reserved;
  char caption[255];
  char kindName[255];
};

/* CondBoxRowRec, 7923 bytes: one row (a column on paper) of a box.
 *   OFFSET SIZE FIELD
 *        0    4 separator mask: bit i, a rule above cell i
 *        4    4 0
 *        8    4 0
 *       12    2 alignment (left 0 by the engine)
 *       14    2 empty: 1, the row is not shown
 *       16    2 cell count
 *       18  255 title ("Stat", "Azione", "Punti", "Cons.", "Link", "Tra" ...)
 *      273 7650 30 cells of 255
 */
struct CondBoxRowRec {
  uint32_t mask;
  uint32_t reserved1;
  uint32_t reserved2;
  uint16_t alignment;
  uint16_t empty;
  uint16_t cellCount;
  char title[255];
  char cells[30][255];
};

#pragma pack(pop)

static_assert(sizeof(CondBoxInfoRec) == 534);
static_assert(offsetof(CondBoxInfoRec, caption) == 24 && offsetof(CondBoxInfoRec, kindName) == 279);
static_assert(sizeof(CondBoxRowRec) == 7923);
static_assert(offsetof(CondBoxRowRec, empty) == 14 && offsetof(CondBoxRowRec, title) == 18 &&
              offsetof(CondBoxRowRec, cells) == 273);

// A zero-padded 8-bit field of a box as text.
QString BoxText(const char* field, size_t width = 255);

// The engine's condition-list routines.
class CondListSource {
 public:
  virtual ~CondListSource();
  virtual int32_t getCondList(uint32_t file, CondListRec& list, uint32_t flags) = 0;
  virtual uint32_t getPron(CondListRec& list) = 0;
  virtual uint32_t getCondAt(CondListRec& list, CondIndexRec& index) = 0;
  virtual void getNextIndex(CondListRec& list, CondIndexRec& index) = 0;
  virtual int32_t getCondBoxInfo(CondListRec& list, CondBoxInfoRec& info) = 0;
  virtual int32_t getCondBox(CondListRec& list, CondBoxRowRec& row, int32_t number) = 0;
  virtual int32_t deleteCondList(CondListRec& list) = 0;
};

// Quintcore's routines, bound at their first call; tests install theirs.
CondListSource& condLists();
void setCondLists(CondListSource* source);

}  // namespace quintor::printing
