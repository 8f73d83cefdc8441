// The prognosis element (kind 120) as its editor keeps, checks and writes
// it. Items of the element folder:
//
//   ITEM         SIZE               DESCRIPTION
//   "pronostico"   31               codes of matches 1..30 (0 out, 1 and 2
//                                   reduced sections, 3 in play, 4
//                                   integral), then the development
//   "partite"    1200               30 x two 20-byte team names; written
//                                   empty, read by nobody
//   "adat1/2"      30               per match its 0-based position in the
//                                   section's reducer, 255 outside it
//   "rid1/2"     128 + 5 x records  a copy of a reducer of the archive,
//                                   named by the user at offset 20
//
// The adaptation and reducer of a section are written only while it has
// matches; a section that loses them keeps its old items, the codes decide.
// Positions are shown and checked 1-based, stored 0-based as the engine
// reads them.
#pragma once

#include "quintor/records.h"

#include <QString>

#include <array>
#include <cstdint>

namespace quintor {

inline constexpr int kPronMatches = 30;
inline constexpr uint8_t kCodeOut = 0;
inline constexpr uint8_t kCodeSection1 = 1;
inline constexpr uint8_t kCodeSection2 = 2;
inline constexpr uint8_t kCodeInPlay = 3;
inline constexpr uint8_t kCodeIntegral = 4;
inline constexpr uint8_t kNoPosition = 255;
inline constexpr uint32_t kPartiteSize = 1200;

// A section's reducer as the prognosis names it.
struct RiduttoreRef {
  QString name;  // at most 31 characters
  int32_t columns = 0;
  uint8_t development = 0;
};

// The editor's record of one prognosis. Positions are 1-based here (0 or
// 255: none).
struct PronosticoRec {
  int16_t enabled = 0;
  TotogolPronosticoRec pron{};
  bool sectionUsed[2] = {false, false};
  RiduttoreRef rid[2];
  std::array<uint8_t, kPronMatches> adat[2];

  PronosticoRec();
};

// The empty record: development 8, no positions, enabled when the element
// is the enabled prognosis or none is enabled yet.
PronosticoRec EmptyPronostico(const QString& itemKey, const QString& pronPath);

// The chosen reducer paths of the two sections since the element was
// loaded; a non-empty one is copied anew from the archive on writing.
using ChosenReducers = std::array<QString, 2>;

// False after message 5 (once) when "pronostico" or the "rid" item of a
// flagged section cannot be read; what was read stays in rec.
bool ReadPronosticoItems(uint32_t file, const QString& itemKey, PronosticoRec& rec);
// True when nothing that is saved differs.
bool SamePronostico(const PronosticoRec& built, const PronosticoRec& loaded, const ChosenReducers& chosen);
// True when the record may be saved; every refusal shows its message:
// 43, 42 "(adattamento incompleto)" / "(ordine non corretto)", 20 "per i
// riduttori", the reducer check's (26, 33, 27, 36), 44.
bool CheckPronostico(const PronosticoRec& rec, const ChosenReducers& chosen, bool isNew, const QString& itemKey,
                     const QString& archivePath, uint32_t system);
// True when every item was written; message 3 " (pronostico)" otherwise,
// with the items written before the failure left in place.
bool WritePronosticoItems(uint32_t file, const QString& itemKey, const PronosticoRec& rec,
                          const ChosenReducers& chosen, const QString& archivePath);

// The matches of a section (1 or 2) by their codes.
int CountCode(const TotogolPronosticoRec& pron, uint8_t code);

// ---- Adaptation boxes of a section ----
//
// A section's boxes: per match enabled (the match is in the section) and
// its number (0 for an empty box).
struct AdatBoxes {
  std::array<bool, kPronMatches> enabled{};
  std::array<int, kPronMatches> number{};
};
// Disables the box of a match; every other enabled box numbered at or
// above its number moves down one, so the section keeps 1..k.
void DisableAdatBox(AdatBoxes& boxes, int match);
// The number a click gives: highest + 1 from an empty box, the next one
// below the count of enabled boxes, else 1.
int CycleAdaptation(const AdatBoxes& boxes, int match);
// 1, 2, 3 ... in match order unless the numbers are already exactly 1..k.
void RenumberAdaptation(AdatBoxes& boxes);
// A typed digit at the caret (0 at the start, 1 after the first
// character) over the box's text, the selection deleted first; the new
// text, or nothing when the number would leave 1..30.
bool TypeAdatDigit(const QString& text, int selStart, int selLength, int caret, int digit, QString& out);

}  // namespace quintor
