// Records and constants of the Totocalcio conditions: what the system
// document holds for a condition, and the display box handed to the host.
#ifndef TERNACORE_COND_RECORDS_H
#define TERNACORE_COND_RECORDS_H

#include <bit>
#include <cstddef>
#include <cstdint>

#include "enginecommon/calc_words.h"
#include "enginecommon/cond_box.h"
#include "enginecommon/cond_list.h"

namespace ternacore {

// The request words, the info block and the column answers.
using namespace enginecommon::calc;
using namespace enginecommon::calc::totocalcio;

static_assert(std::endian::native == std::endian::little,
              "condition records are kept in their little-endian item layout");

// Levels are the matches 1..13; index 0 is the root of the development.
constexpr int kCondLevels = 14;
// Scores 0..13, and as many score classes.
constexpr int kCondScores = 14;
constexpr int kCondMatches = 13;

// Recovery codes: 0..25 the letters "A".."Z", 26 accepted plainly, 255
// refused. The recovery-use arrays have one counter per accepting code.
constexpr uint8_t kCodeRefused = 255;
constexpr uint8_t kCodePlain = 26;
constexpr int kRecoveryCodes = 27;

// CondListFlags.
constexpr uint32_t kListDisabled = enginecommon::kCondListDisabled;
constexpr uint32_t kListStatistical = enginecommon::kCondListStatistical;
constexpr uint32_t kListReadStat = enginecommon::kCondListReadStat;

// CondState bits.
constexpr uint16_t kStateEnabled = 0x01;
constexpr uint16_t kStateStatistical = 0x02;

// Breach mask bits past the levels.
constexpr uint16_t kBreachComplete = 0x2000;
constexpr uint16_t kBreachStat = 0x8000;

// Item sizes.
constexpr uint32_t kInfoSize = 35;
constexpr uint32_t kPConsSize = 15;
constexpr uint32_t kRangeRecSize = 32;
constexpr uint32_t kLinkPathSize = 255;
constexpr uint32_t kCaptionField = 31;

// The display box: enginecommon's records, 14 cells a row.
using enginecommon::CondBoxInfoRec;
using enginecommon::kBoxStyleOther;
using enginecommon::kBoxText;
constexpr int kBoxCells = 14;
constexpr uint32_t kBoxStyleFirst = 1170;
using CondBoxRowRec = enginecommon::CondBoxRow<kBoxCells>;

#pragma pack(push, 1)

struct InfoItemRec {
  int32_t kindRow;
  char caption[kCaptionField];
};

struct PConsRec {
  int16_t score;
  uint8_t codes[kCondMatches];
};

struct RangeRec {
  uint8_t code;
  char text[31];
};

struct StatInfoRec {
  uint32_t count;
  uint32_t kind;
};

struct StatRec {
  int32_t from;
  int32_t to;
  uint32_t count;
  uint16_t longest;
  uint16_t current;
};

#pragma pack(pop)

static_assert(sizeof(InfoItemRec) == kInfoSize);
static_assert(sizeof(PConsRec) == kPConsSize && offsetof(PConsRec, codes) == 2);
static_assert(sizeof(RangeRec) == kRangeRecSize);
static_assert(sizeof(StatInfoRec) == 8);
static_assert(sizeof(StatRec) == 16 && offsetof(StatRec, count) == 8 &&
              offsetof(StatRec, longest) == 12 && offsetof(StatRec, current) == 14);
static_assert(sizeof(CondBoxRowRec) == 3843);

// The statistics classes a kind reports: at most one per score class.
// The most statistics classes of a condition: one per formula of 13
// matches, (13 + 1)(13 + 2) / 2.
constexpr int kMaxStatClasses = 105;

struct StatClasses {
  int32_t count = 0;
  StatRec recs[kMaxStatClasses] = {};
};

}  // namespace ternacore

#endif
