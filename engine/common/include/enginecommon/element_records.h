// The element records that both the engines and the hosts that bind them
// at run time read or write: the "info" item of every element, and the two
// items of a Totogol prognosis (the grid's "Pronostico", the "data" of a
// prognosis from a file). Each record lists its fields once
// (record_layout.h), so its bytes come only from Encode and go only through
// Decode, on either side. Header-only.
#ifndef ENGINECOMMON_ELEMENT_RECORDS_H
#define ENGINECOMMON_ELEMENT_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "enginecommon/record_layout.h"

namespace enginecommon {

// "info", 35 bytes, in every element of either game:
//   0 i32 the element-kind table row (slot) of the element
//   4 31 the name, zero-padded; at most 30 characters, the last byte 0
struct InfoItemRec {
  static constexpr size_t kSize = 35;
  static constexpr size_t kNameLength = 30;
  int32_t kindSlot = 0;
  char name[kNameLength + 1] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.kindSlot);
    f(r.name);
  }
};

// "Pronostico" of a Totogol prognosis grid, 31 bytes:
//   0 30 a code per match, codes[m - 1] for match m
//  30  1 the numbers per developed column
struct TotogolPronosticoRec {
  static constexpr size_t kSize = 31;
  static constexpr int kMatches = 30;
  uint8_t codes[kMatches] = {};
  uint8_t development = 0;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.codes);
    f(r.development);
  }
};

// "data" of a Totogol prognosis from a file, 299 bytes:
//   0   2 i16 enabled when saved
//   2   2 0
//   4   4 i32 column count of the column file (0 for the archive)
//   8   4 i32 numbers per column of the column file (0 for the archive)
//  12 255 column-file path, zero-padded, its last byte 0; empty: the
//         historical archive
// 267  32 note: the column file's description, zero-padded
// The engine reads only the bytes before the note (kEngineRead).
struct PronFileRec {
  static constexpr size_t kSize = 299;
  static constexpr size_t kPathField = 255;
  static constexpr size_t kPathOffset = 12;
  static constexpr size_t kNoteOffset = kPathOffset + kPathField;
  static constexpr size_t kEngineRead = kNoteOffset;
  int16_t enabled = 0;
  int32_t columns = 0;
  int32_t development = 0;
  char path[kPathField] = {};
  char note[32] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.enabled);
    f(Zeros<2>{});
    f(r.columns);
    f(r.development);
    f(r.path);
    f(r.note);
  }
};

static_assert(LayoutSize<InfoItemRec>() == InfoItemRec::kSize);
static_assert(LayoutOffset(&InfoItemRec::name) == 4);
static_assert(LayoutSize<TotogolPronosticoRec>() == TotogolPronosticoRec::kSize);
static_assert(LayoutOffset(&TotogolPronosticoRec::development) == 30);
static_assert(LayoutSize<PronFileRec>() == PronFileRec::kSize);
static_assert(LayoutOffset(&PronFileRec::columns) == 4 &&
              LayoutOffset(&PronFileRec::development) == 8);
static_assert(LayoutOffset(&PronFileRec::path) == PronFileRec::kPathOffset &&
              LayoutOffset(&PronFileRec::note) == PronFileRec::kNoteOffset);

}  // namespace enginecommon

#endif
