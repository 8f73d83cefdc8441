// Records and constants of the Totocalcio conditions: what the system
// document holds for a condition, and the display box handed to the host.
#ifndef TERNACORE_COND_RECORDS_H
#define TERNACORE_COND_RECORDS_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "enginecommon/calc_words.h"
#include "enginecommon/cond_box.h"
#include "enginecommon/cond_list.h"
#include "enginecommon/element_records.h"
#include "enginecommon/record_layout.h"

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
constexpr uint32_t kPConsSize = 15;
constexpr uint32_t kRangeRecSize = 32;
constexpr uint32_t kLinkPathSize = 255;

// The display box: enginecommon's records, 14 cells a row.
using enginecommon::CondBoxInfoRec;
using enginecommon::kBoxStyleOther;
using enginecommon::kBoxText;
constexpr int kBoxCells = 14;
constexpr uint32_t kBoxStyleFirst = 1170;
using CondBoxRowRec = enginecommon::CondBoxRow<kBoxCells>;

// "info": the record both games and the hosts share.
using enginecommon::InfoItemRec;

#pragma pack(push, 1)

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

// The "Data" records of the condition kinds, as the codec of
// enginecommon/record_layout.h reads them. Every record starts with the
// CondState word; Zeros<N> are bytes no kind reads.

// An entry count of a "Data" record: negative counts none.
constexpr int EntryCount(int16_t n) { return n < 0 ? 0 : n; }

// Consecutività (116), 18 bytes.
struct ConsecutiviData {
  static constexpr size_t kSize = 18;
  uint16_t state = 0;
  uint16_t type = 0;
  uint8_t recCodes[kCondScores] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.type);
    f(r.recCodes);
  }
};

// Formule derivate, 45 bytes; "FDItems" holds itemCount entries.
struct FormuleData {
  static constexpr size_t kSize = 45;
  uint16_t state = 0;
  int16_t itemCount = 0;
  uint8_t scoreCodes[2] = {};
  uint8_t runCodes[3 * kCondMatches] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.itemCount);
    f(r.scoreCodes);
    f(r.runCodes);
  }
};

// Interruzioni, 33 bytes.
struct InterruzioniData {
  static constexpr size_t kSize = 33;
  uint16_t state = 0;
  int16_t pconsCount = 0;
  uint8_t matches[kCondMatches] = {};
  uint8_t recCodes[kCondScores] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(enginecommon::Zeros<2>{});
    f(r.pconsCount);
    f(r.matches);
    f(r.recCodes);
  }
};

// Pari e dispari, 31 bytes.
struct PariData {
  static constexpr size_t kSize = 31;
  uint16_t state = 0;
  uint16_t type = 0;
  uint8_t recCodes[kCondScores] = {};
  uint8_t selected[kCondMatches] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.type);
    f(r.recCodes);
    f(r.selected);
  }
};

// Sequenze, 31 bytes.
struct SequenzeData {
  static constexpr size_t kSize = 31;
  uint16_t state = 0;
  uint8_t type = 0;
  uint8_t selected[kCondMatches] = {};
  uint8_t recCodes[kCondScores] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.type);
    f(enginecommon::Zeros<1>{});
    f(r.selected);
    f(r.recCodes);
  }
};

// Punto di attrazione, 22 bytes; centre 0..12 stands for match 1..13.
struct PuntoAttrazioneData {
  static constexpr size_t kSize = 22;
  uint16_t state = 0;
  uint16_t diretto = 0;
  int16_t pconsCount = 0;
  uint8_t centre = 0;
  uint8_t recCodes[kCondScores] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.diretto);
    f(r.pconsCount);
    f(r.centre);
    f(enginecommon::Zeros<1>{});
    f(r.recCodes);
  }
};

// Percentuali, 58 bytes.
struct PercentualiData {
  static constexpr size_t kSize = 58;
  uint16_t state = 0;
  int16_t rangeCount = 0;
  uint8_t percentages[3 * kCondMatches] = {};
  uint8_t selected[kCondMatches] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(enginecommon::Zeros<2>{});
    f(r.rangeCount);
    f(r.percentages);
    f(r.selected);
  }
};

// Punti squadra, 43 bytes.
struct PuntiSquadraData {
  static constexpr size_t kSize = 43;
  uint16_t state = 0;
  int16_t rangeCount = 0;
  uint8_t signs[3 * kCondMatches] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.rangeCount);
    f(r.signs);
  }
};

// Distanza colonne, 56 bytes.
struct DistanzaColonneData {
  static constexpr size_t kSize = 56;
  uint16_t state = 0;
  int16_t rangeCount = 0;
  uint8_t reference[kCondMatches] = {};
  uint8_t values[3 * kCondMatches] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.rangeCount);
    f(r.reference);
    f(r.values);
  }
};

// Recuperi, 31 bytes.
struct RecuperiData {
  static constexpr size_t kSize = 31;
  uint16_t state = 0;
  int16_t rangeCount = 0;
  uint8_t letters[kRecoveryCodes] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.rangeCount);
    f(r.letters);
  }
};

// Sequele, 55 bytes: six pattern positions of three bytes.
struct SequeleData {
  static constexpr size_t kSize = 55;
  uint16_t state = 0;
  int16_t pconsCount = 0;
  uint8_t step = 0;
  uint8_t sharing = 0;
  uint8_t recCodes[kCondScores] = {};
  uint8_t pattern[6 * 3] = {};
  uint8_t selected[kCondMatches] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(enginecommon::Zeros<2>{});
    f(r.pconsCount);
    f(r.step);
    f(enginecommon::Zeros<1>{});
    f(r.sharing);
    f(enginecommon::Zeros<1>{});
    f(r.recCodes);
    f(r.pattern);
    f(r.selected);
  }
};

// Simmetrie e paralleli, 33 bytes; paralleli 0 counts the symmetries.
struct SimmetrieData {
  static constexpr size_t kSize = 33;
  uint16_t state = 0;
  int16_t pconsCount = 0;
  uint16_t paralleli = 0;
  uint8_t recCodes[kCondScores] = {};
  uint8_t selected[kCondMatches] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.pconsCount);
    f(r.paralleli);
    f(r.recCodes);
    f(r.selected);
  }
};

// Accoppiate simmetriche, 33 bytes.
struct AccoppiateData {
  static constexpr size_t kSize = 33;
  uint16_t state = 0;
  uint16_t couple = 0;
  uint8_t step = 0;
  uint8_t selected[kCondMatches] = {};
  uint8_t recCodes[kCondScores] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.couple);
    f(r.step);
    f(enginecommon::Zeros<1>{});
    f(r.selected);
    f(r.recCodes);
  }
};

// Colonne condizionate (101) and its variant with runs, 57 bytes; the
// signs are three bytes a match (1, 4, 2 for 1, X, 2; 0 for none).
struct ColonneCondizionateData {
  static constexpr size_t kSize = 57;
  uint16_t state = 0;
  int16_t pconsCount = 0;
  uint8_t recCodes[kCondScores] = {};
  uint8_t signs[3 * kCondMatches] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.pconsCount);
    f(r.recCodes);
    f(r.signs);
  }
};

// Col. Cond. Multiple, 278 bytes; the column file's path ends in a zero.
struct GruppiMultipliData {
  static constexpr size_t kSize = 278;
  static constexpr size_t kPathSize = 256;
  uint16_t state = 0;
  int16_t pconsCount = 0;
  uint8_t recCodes[kCondScores] = {};
  char path[kPathSize] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.pconsCount);
    f(enginecommon::Zeros<4>{});
    f(r.recCodes);
    f(r.path);
  }
};

// Segni, 33 bytes; only the low byte of the sign counts.
struct SegniData {
  static constexpr size_t kSize = 33;
  uint16_t state = 0;
  uint8_t sign = 0;
  int16_t pconsCount = 0;
  uint8_t recCodes[kCondScores] = {};
  uint8_t chosen[kCondMatches] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.sign);
    f(enginecommon::Zeros<1>{});
    f(r.pconsCount);
    f(r.recCodes);
    f(r.chosen);
  }
};

// Distanza segni, 31 bytes; only the low byte of the sign counts.
struct DistanzaSegniData {
  static constexpr size_t kSize = 31;
  uint16_t state = 0;
  uint8_t sign = 0;
  uint8_t recCodes[kCondScores] = {};
  uint8_t chosen[kCondMatches] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.sign);
    f(enginecommon::Zeros<1>{});
    f(r.recCodes);
    f(r.chosen);
  }
};

// Link and Tra, 6 bytes: the counts of their members and ranges.
struct CompositeData {
  static constexpr size_t kSize = 6;
  uint16_t state = 0;
  int16_t memberCount = 0;
  int16_t rangeCount = 0;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.memberCount);
    f(r.rangeCount);
  }
};

// The first word after the state of a kind with variants names the variant.
struct VariantHead {
  static constexpr size_t kSize = 4;
  uint16_t state = 0;
  int16_t variant = 0;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.variant);
  }
};

static_assert(enginecommon::LayoutSize<ConsecutiviData>() == ConsecutiviData::kSize);
static_assert(enginecommon::LayoutSize<FormuleData>() == FormuleData::kSize);
static_assert(enginecommon::LayoutSize<InterruzioniData>() == InterruzioniData::kSize);
static_assert(enginecommon::LayoutSize<PariData>() == PariData::kSize);
static_assert(enginecommon::LayoutSize<SequenzeData>() == SequenzeData::kSize);
static_assert(enginecommon::LayoutSize<PuntoAttrazioneData>() == PuntoAttrazioneData::kSize);
static_assert(enginecommon::LayoutSize<PercentualiData>() == PercentualiData::kSize);
static_assert(enginecommon::LayoutSize<PuntiSquadraData>() == PuntiSquadraData::kSize);
static_assert(enginecommon::LayoutSize<DistanzaColonneData>() == DistanzaColonneData::kSize);
static_assert(enginecommon::LayoutSize<RecuperiData>() == RecuperiData::kSize);
static_assert(enginecommon::LayoutSize<SequeleData>() == SequeleData::kSize);
static_assert(enginecommon::LayoutSize<SimmetrieData>() == SimmetrieData::kSize);
static_assert(enginecommon::LayoutSize<AccoppiateData>() == AccoppiateData::kSize);
static_assert(enginecommon::LayoutSize<ColonneCondizionateData>() == ColonneCondizionateData::kSize);
static_assert(enginecommon::LayoutSize<GruppiMultipliData>() == GruppiMultipliData::kSize);
static_assert(enginecommon::LayoutSize<SegniData>() == SegniData::kSize);
static_assert(enginecommon::LayoutSize<DistanzaSegniData>() == DistanzaSegniData::kSize);
static_assert(enginecommon::LayoutSize<CompositeData>() == CompositeData::kSize);
static_assert(enginecommon::LayoutSize<VariantHead>() == VariantHead::kSize);

// A kind's "Data" item into its record: its first R::kSize bytes, the
// fields past a short item's end 0.
template <class R, class Cond, class Ctx>
bool ReadDataRecord(const Cond& cond, uint32_t file, Ctx* ectx, R& rec) {
  enginecommon::RecordBytes<R> bytes{};
  if (!cond.ReadSubItem(file, "Data", bytes.data(), R::kSize, ectx)) return false;
  enginecommon::Decode(bytes.data(), bytes.size(), rec);
  return true;
}

// The steps of a kind's ReadData: its "Data" record, then apply(rec) (its
// parameters; false refuses the condition), then its state.
template <class R, class Cond, class Ctx, class Apply>
bool ReadKindData(Cond& cond, uint32_t file, Ctx* ectx, Apply apply) {
  R rec;
  if (!ReadDataRecord(cond, file, ectx, rec) || !apply(rec)) return false;
  cond.SetState(rec.state);
  return true;
}

// The same with the entries of a list item between record and parameters:
// the record's field count says how many; apply(rec, entries, n).
template <class R, class Cond, class Ctx, class Apply>
bool ReadKindData(Cond& cond, uint32_t file, Ctx* ectx, const char* item, uint32_t entrySize,
                  int16_t R::*count, Apply apply) {
  return ReadKindData<R>(cond, file, ectx, [&](const R& rec) {
    const int n = EntryCount(rec.*count);
    std::vector<uint8_t> entries;
    return cond.ReadEntries(file, item, n, entrySize, ectx, entries) &&
           apply(rec, entries.data(), n);
  });
}

}  // namespace ternacore

#endif
