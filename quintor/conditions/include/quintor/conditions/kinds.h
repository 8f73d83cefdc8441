// The record logic of the condition kinds, apart from their windows: the
// check before a save, the equality that tells an edit, and the section
// check against the development of the enabled prognosis.
#pragma once

#include "quintor/conditions/itemio.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace quintor::conditions {

template <size_t N>
bool AnySet(const uint8_t (&v)[N]) {
  return std::any_of(std::begin(v), std::end(v), [](uint8_t c) { return c != 0; });
}

// Consecutivi (116): scores[v - 1] is the code of the value v.
struct ConsecutiviLogic {
  using Record = rec::ConsecutiviRec;
  static constexpr int kCells = 8;
  static constexpr int kFirstScore = 1;
  // Some score and some Azione flag set; otherwise message 1.
  static bool Validate(const Record& r);
  static bool Same(const Record& a, const Record& b);
};

// The fixed-grid kinds but Consecutivi (Cadenza, Interruzioni, Resti,
// Sequele, Simmetrie, Presenza distanze) in one shape: the kind's own
// parameter (type, modulus, step or distance index) is param.
struct GridKind {
  enum class Param { None, Options, Combo };
  enum class Red { Never, AboveDevelopment, BelowDevelopment, AboveHalf };
  int kindCode;
  int cells;
  bool azione;
  Param param;
  Red red;
  bool pattern;  // Sequele
  // A new element keeps the parameter of the record last held.
  bool keepParam;
};
// Null for a kind that is not one of them.
const GridKind* FindGridKind(int kindCode);

struct GridRecord {
  int16_t state = 1;
  int16_t param = 0;
  uint8_t scores[10] = {};
  uint8_t azione[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  char pattern[8] = {};
};

struct GridLogic {
  // The defaults of a new element of the kind.
  static GridRecord Defaults(const GridKind& kind);
  // Over the values r holds (a shorter item fills only what it has).
  static bool Read(const GridKind& kind, uint32_t file, const QString& element, GridRecord& r);
  static bool Write(const GridKind& kind, uint32_t file, const QString& element, const GridRecord& r);
  static bool Same(const GridKind& kind, const GridRecord& a, const GridRecord& b);
  // Message 1 unless a score, an Azione flag (kinds with Azione) and a
  // pattern (Sequele) are set.
  static bool Validate(const GridKind& kind, const GridRecord& r);
  // Scores above it are shown red.
  static int RedAbove(const GridKind& kind, int development);
};

// Half of slen to the nearest whole, a half to the even neighbour.
int HalfSlen(int slen);

// Somme's lowest and highest reachable sums: the values of the in-play
// matches (pron code 3) in ascending order, the numbers themselves (type
// 0) or their odds (a missing one counts 0); over the Azione positions p,
// the p-th smallest and the p-th of the development largest. Fewer values
// than the development give 0 and 0.
void SommeBounds(int type, const uint8_t* azione, const uint8_t* values, const uint8_t* pron, int development,
                 int& lowest, int& highest);

// Distanze's reachable distances: over every column of development-many
// in-play numbers (pron code 3, ascending), the gaps between successive
// Azione positions below the development. Minima scores a column by its
// smallest gap, Massima by its largest; each bound is the lowest or the
// highest such score over the columns. 0 with fewer in-play numbers than
// the development or fewer than two tested positions.
int MinimaLowBound(const rec::DistanzeRec& r, const uint8_t* pron, int development);
int MinimaHighBound(const rec::DistanzeRec& r, const uint8_t* pron, int development);
int MassimaLowBound(const rec::DistanzeRec& r, const uint8_t* pron, int development);
int MassimaHighBound(const rec::DistanzeRec& r, const uint8_t* pron, int development);
// The lowest and highest score of the record's type: the bounds above for
// Minima and Massima, 3 for Posizioni, 0 for any other type.
int DistanzeMinScore(const rec::DistanzeRec& r, const uint8_t* pron, int development);
int DistanzeMaxScore(const rec::DistanzeRec& r, const uint8_t* pron, int development);

// The checks of the range kinds before a save: Distanze needs two Azione
// positions (exactly two for "Posizioni", message 47) and a range (message
// 1); Somme ranges and an Azione position (message 1), then the ranges'
// own check.
struct RangeItem;
bool ValidateDistanze(const rec::DistanzeRec& r, const std::vector<RangeItem>& ranges);
bool ValidateSomme(const rec::SommeRec& r, const std::vector<RangeItem>& ranges);

// The section check: false when the stored condition asks for more than a
// section of development slen can give. pronost is the 30 codes of the
// enabled prognosis (Gruppi Condizionati and Posizioni: a number of the
// group, or coded at some position, must be developed, code 3). A record
// that cannot be read counts as all zero.
bool SezCondiz(uint32_t file, const QString& element, int kindCode, int slen, const uint8_t* pronost = nullptr);

}  // namespace quintor::conditions

namespace quintor::conditions {

// The engine keeps statistics of the element from the last calculation:
// the system's "flags" say so and its "StatInfo" is of a system run.
bool HasStatistics(uint32_t file, const QString& element);

}  // namespace quintor::conditions
