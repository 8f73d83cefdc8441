// The display box of a condition as the host draws it (enginecommon's
// records): a row holds the prognosis's 30 cells, a condition uses 11.
#ifndef QUINTCORE_CONDITIONS_COND_BOX_H
#define QUINTCORE_CONDITIONS_COND_BOX_H

#include <cstdint>

#include "enginecommon/cond_box.h"

namespace quintcore {

using enginecommon::CondBoxInfoRec;
using enginecommon::kBoxStyleOther;
using enginecommon::kBoxText;
using enginecommon::SetBoxCell;
using enginecommon::SetBoxText;

constexpr int kCondBoxCells = 11;  // cells of a condition's row
constexpr int kMaxBoxCells = 30;   // cells a row record holds (the prognosis uses them all)
constexpr uint32_t kBoxStyleFirst = 0x201;

using BoxRowRec = enginecommon::CondBoxRow<kMaxBoxCells>;
static_assert(sizeof(BoxRowRec) == 7923, "BoxRowRec is 7923 bytes");

}  // namespace quintcore

#endif
