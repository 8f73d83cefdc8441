// Records of the system document. Those in the packed block are stored as
// their image, little-endian; those with Fields go through the record codec
// (enginecommon/record_layout.h), so their bytes do not hang on the host's
// layout. The records the engine reads come from the shared format headers
// and its own public header.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "enginecommon/column_header.h"
#include "enginecommon/element_records.h"
#include "enginecommon/record_layout.h"
#include "quintcore.h"

namespace quintor {

static_assert(std::endian::native == std::endian::little,
              "the records are read and written in the host's byte order");

inline constexpr uint32_t kMagicSistema = 0xF010F8BC;
inline constexpr uint32_t kMagicColonnare = 0xF010F9AA;
inline constexpr uint32_t kMagicRiduttori = 0xF010ACCA;
inline constexpr uint32_t kMagicSpoglio = 0xF010FDED;

// Fixed text fields that the engine reads as C strings keep one zero.
inline constexpr int kPathField = 255;
inline constexpr int kMaxPathText = kPathField - 1;

#pragma pack(push, 1)

struct SistemaFlagsRec {
  int16_t outOfDate = -1;  // -1: the stored results are stale or missing
  int16_t statistics = 0;  // non-zero: the last calculation saved statistics
  int16_t third = 0;
};
static_assert(sizeof(SistemaFlagsRec) == 6);

struct SisConfigRec {
  uint32_t mode = 0;          // 0 normal, 0x10 grouped, 0x20 / 0x40 reduced
  int16_t saveStatistics = 0;
  int16_t saveResults = 0;
  int32_t resultPlace = 4;    // added to the calculation mode when results are saved
  int16_t ridIndex = 0;
  int16_t ridCount = 0;
  int16_t groupIndex = 0;
};
static_assert(sizeof(SisConfigRec) == 18);
static_assert(offsetof(SisConfigRec, resultPlace) == 8 && offsetof(SisConfigRec, ridIndex) == 12 &&
              offsetof(SisConfigRec, groupIndex) == 16);

struct CalcRidConfigRec {
  char name[32] = {};
  int32_t limit = 0;
  int32_t delta = 0;
  int32_t vincite = 0;
  int32_t flags = 0;
};
static_assert(sizeof(CalcRidConfigRec) == 48);
static_assert(offsetof(CalcRidConfigRec, limit) == 32 && offsetof(CalcRidConfigRec, flags) == 44);

// The calculation request and its figures are the engine's records.
using ::CalcInfoRec;
using ::CalcParamsRec;
using ::StoricoRangeRec;

// An element's "info" item, a prognosis grid's "pronostico" item and a
// prognosis from a file's "data" item are the records the engine reads.
using enginecommon::InfoItemRec;
using enginecommon::PronFileRec;
using enginecommon::TotogolPronosticoRec;

#pragma pack(pop)

// "layoutTabulato", "layoutProspetto": a printed view's zoom and font, 41 bytes.
//   0  2  mode    zoom index
//   2  2  size    points
//   4  2  bold    -1 bold
//   6  2  italic  -1 italic
//   8 33  name    font family, zero-padded
struct PrintLayoutRec {
  static constexpr size_t kSize = 41;
  int16_t mode = 2;
  int16_t size = 10;
  int16_t bold = 0;
  int16_t italic = 0;
  char name[33] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.mode);
    f(r.size);
    f(r.bold);
    f(r.italic);
    f(r.name);
  }
};

// "LViewDescr": the list windows of a system, this count, then as many
// LViewDescrRec.
struct LViewCountRec {
  static constexpr size_t kSize = 2;
  int16_t count = 0;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.count);
  }
};

// One list window of "LViewDescr", 40 bytes.
//   0  2  slot    kind slot, -1 all condition kinds
//   2  2  state   0 normal, 1 minimised, 2 maximised
//   4  2  view    0 large icons, 1 small icons, 2 list, 3 details
//   6  2  -       zero
//   8 32  left, top, width, height: the frame in twips, IEEE 754 doubles
struct LViewDescrRec {
  static constexpr size_t kSize = 40;
  int16_t slot = 0;
  int16_t state = 0;
  int16_t view = 0;
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.slot);
    f(r.state);
    f(r.view);
    f(enginecommon::Zeros<2>{});
    f(r.left);
    f(r.top);
    f(r.width);
    f(r.height);
  }
};
static_assert(enginecommon::LayoutSize<PrintLayoutRec>() == PrintLayoutRec::kSize);
static_assert(enginecommon::LayoutSize<LViewCountRec>() == LViewCountRec::kSize);
static_assert(enginecommon::LayoutSize<LViewDescrRec>() == LViewDescrRec::kSize);

// What the windows show of a column file's header, read from its image.
struct ColonnareHeaderRec {
  uint32_t magic = 0;
  uint32_t version = 0;
  uint32_t count = 0;
  uint32_t represented = 0;
  int32_t numbers = 0;
  char description[enginecommon::ColumnFileHeader::kDescriptionSize] = {};
};

inline ColonnareHeaderRec DecodeColonnareHeader(const enginecommon::ColumnFileHeader& h) {
  ColonnareHeaderRec r;
  r.magic = h.magic();
  r.version = h.version();
  r.count = h.count();
  r.represented = h.columns();
  r.numbers = int32_t(h.numbers());
  std::memcpy(r.description, h.description(), sizeof r.description);
  return r;
}

// A header image laid out for Totogol column files.
inline enginecommon::ColumnFileHeader ColonnareHeaderImage() {
  return enginecommon::ColumnFileHeader(enginecommon::kTotogolColumnLayout);
}

}  // namespace quintor
