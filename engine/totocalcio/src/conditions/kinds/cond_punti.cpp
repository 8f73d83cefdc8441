/*
 * Adds up one amount per taking-part match and judges the total against a list of ranges.
 * SetParameters turns the record into per-level tables and a chain in which a taking-part level
 * names the one before it, 0 for the first and -1 for matches left out. StepLevel extends the
 * total of the previous chained level by the sign just placed and calls Fail once the ranges are
 * out of reach. TestColumn and the statistics calls read the total at lastLevel_, so they need the
 * steps up to that level done first.
 */
#include "conditions/kinds/cond_punti.h"

#include "conditions/kinds.h"
#include "conditions/kinds/kind_util.h"
#include "conditions/kinds/range_stats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ternacore {

// -------------------------------------------------------------- CCondRangeSum

int32_t CCondRangeSum::TestColumn() { return AcceptInRanges(ranges_, GetScore(), ctx_); }

int32_t CCondRangeSum::StatCount() {
  const int32_t v = GetScore();
  CountInRanges(ranges_, v, classCount_, nullptr);
  return v;
}

int32_t CCondRangeSum::StatCountResetDelay() {
  const int32_t v = GetScore();
  CountInRanges(ranges_, v, classCount_, currentDelay_);
  return v;
}

// ---------------------------------------------------------- CCondPuntiSquadra

CCondPuntiSquadra::CCondPuntiSquadra(CondContext& ctx, const char* elementName)
    : CCondRangeSum(ctx, elementName) {}
CCondPuntiSquadra::~CCondPuntiSquadra() = default;

const char* CCondPuntiSquadra::GetKindName() const { return KindName(kKindPuntiSquadra); }

bool CCondPuntiSquadra::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<PuntiSquadraData>(*this, file, ectx, [&](const PuntiSquadraData& data) {
    const int m = EntryCount(data.rangeCount);
    // "Range" is read even for no entries: a condition without it is refused.
    uint8_t probe;
    if (m == 0 && !ReadSubItem(file, "Range", &probe, 0, ectx)) return false;
    std::vector<uint8_t> ranges;
    // SetParameters runs only once ReadEntries has succeeded, so a short read leaves the old
    // parameters standing.
    return ReadEntries(file, "Range", m, kRangeRecSize, ectx, ranges) &&
           SetParameters(data.signs, ranges.data(), m);
  });
}

// Refusals happen while the points are still in a local array, so a false return leaves the
// members as they were.
bool CCondPuntiSquadra::SetParameters(const uint8_t* signs, const uint8_t* ranges, int m) {
  int8_t points[kCondLevels][3] = {};
  bool selected[kCondMatches];
  for (int k = 0; k < kCondMatches; ++k) {
    const uint8_t* list = signs + 3 * k;
    selected[k] = list[0] != 0;
    bool seen[3] = {};
    for (int i = 0; i < 3 && list[i] != 0; ++i) {
      const int s = SignOfMask(list[i]);
      if (s < 0) return false;
      // A sign listed again keeps the points of its first place.
      if (seen[s]) continue;
      seen[s] = true;
      // The place in the list sets the points: 2, 1, then 0, and an unlisted sign also earns 0. A
      // repeated sign still uses up its place: the masks 4, 4, 1 give mask 4 two points and mask 1
      // none. Levels count from 1, hence k + 1.
      points[k + 1][s] = static_cast<int8_t>(2 - i);
    }
  }
  CRangeList list;
  LoadRanges(ranges, m, list);
  ranges_ = list;
  // These are the outer ends of all ranges together. Gaps between ranges are not seen while
  // stepping and are left to TestColumn.
  lowest_ = ranges_.MinFrom();
  highest_ = ranges_.MaxTo();
  std::memcpy(points_, points, sizeof points_);
  SetChain(selected);
  // The most that the matches after a level can still add, at 2 points each: 3 matches to come
  // give 6. It uses remaining_, so the chain must be set before it.
  for (int l = 0; l <= kCondMatches; ++l)
    ahead_[l] = static_cast<int8_t>(remaining_[l] < 0 ? 0 : 2 * remaining_[l]);
  std::memset(count_, 0, sizeof count_);
  return true;
}

int32_t CCondPuntiSquadra::StepLevel(int sign, int level) {
  const int p = level >= 1 && level <= kCondMatches ? chain_[level] : -1;
  if (p < 0 || sign < 0 || sign > 2) return 1;
  count_[level] = static_cast<uint16_t>(count_[p] + points_[level][sign]);
  const int32_t sum = count_[level];
  // Points are not negative, so a total above highest_ cannot come back down. From below, lowest_
  // 10 with a total of 3 and 3 matches to come reaches 3 + 6 = 9 at best and fails.
  if (sum <= highest_ && sum + ahead_[level] >= lowest_) return 1;
  return Fail(level);
}

StatClasses CCondPuntiSquadra::GetStatClasses() {
  // Zeros go in for both delay arrays, so this kind reports no delays of its own, unlike Distanza
  // Colonne.
  static const uint16_t kNoDelays[kCondScores] = {};
  return RangeStatClasses(ranges_, classCount_, kNoDelays, kNoDelays);
}

void CCondPuntiSquadra::FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t) {
  switch (index) {
    case 0:
      for (int m = 1; m <= kCondMatches; ++m) {
        if (chain_[m] == -1) continue;
        // The three places of the cell stand for 2, 1 and 0 points. Where signs tie, the lowest
        // index is shown: the points 2, 0, 0 give the letter of sign 0, a blank, then the letter
        // of sign 1.
        char text[4] = "   ";
        for (int pts = 2; pts >= 0; --pts)
          for (int s = 0; s < 3; ++s)
            if (points_[m][s] == pts && text[2 - pts] == ' ') text[2 - pts] = kSignLetters[s];
        SetCell(row, m, text);
        row.empty = 0;
      }
      break;
    case 1:
      BoxRanges(row, ranges_);
      break;
    default:
      BoxStat(row);
      break;
  }
}

// ------------------------------------------------------- CCondDistanzaColonne

CCondDistanzaColonne::CCondDistanzaColonne(CondContext& ctx, const char* elementName)
    : CCondRangeSum(ctx, elementName) {}
CCondDistanzaColonne::~CCondDistanzaColonne() = default;

const char* CCondDistanzaColonne::GetKindName() const { return KindName(kKindDistanzaColonne); }

bool CCondDistanzaColonne::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<DistanzaColonneData>(
      *this, file, ectx, "Range", kRangeRecSize, &DistanzaColonneData::rangeCount,
      [&](const DistanzaColonneData& data, const uint8_t* ranges, int m) {
        return SetParameters(data.reference, data.values, ranges, m);
      });
}

bool CCondDistanzaColonne::SetParameters(const uint8_t* reference, const uint8_t* values,
                                         const uint8_t* ranges, int m) {
  int8_t refs[kCondLevels];
  // No reference is marked by -1, because 0 is a valid sign index.
  std::memset(refs, -1, sizeof refs);
  for (int k = 0; k < kCondMatches; ++k) {
    if (reference[k] == 0) continue;
    const int s = SignOfMask(reference[k]);
    if (s < 0) return false;
    refs[k + 1] = static_cast<int8_t>(s);
  }
  CRangeList list;
  LoadRanges(ranges, m, list);
  ranges_ = list;
  highest_ = ranges_.MaxTo();
  std::memcpy(reference_, refs, sizeof reference_);
  // The bytes are read as signed, so 255 becomes -1.
  for (int k = 0; k < kCondMatches; ++k)
    for (int s = 0; s < 3; ++s) values_[k + 1][s] = static_cast<int8_t>(values[3 * k + s]);
  // Every match with a reference takes part, masked or not.
  ClearChain();
  // Links the levels that have a reference: with references at matches 2 and 5, chain_[2] is 0,
  // chain_[5] is 2 and lastLevel_ is 5. With none, lastLevel_ is 0 and the score is the zero in
  // count_[0].
  int prev = 0;
  for (int l = 1; l <= kCondMatches; ++l) {
    if (reference_[l] < 0) continue;
    chain_[l] = static_cast<int8_t>(prev);
    prev = l;
  }
  lastLevel_ = static_cast<int8_t>(prev);
  BuildLevelMap();
  std::memset(count_, 0, sizeof count_);
  return true;
}

int32_t CCondDistanzaColonne::StepLevel(int sign, int level) {
  const int p = level >= 1 && level <= kCondMatches ? chain_[level] : -1;
  if (p < 0 || sign < 0 || sign > 2) return 1;
  // The reference sign itself adds 0; a reference value of 40 against -10 adds 50. The chain test
  // above also guarantees that reference_[level] is a usable index.
  const int d = std::abs(values_[level][reference_[level]] - values_[level][sign]);
  count_[level] = static_cast<uint16_t>(count_[p] + d);
  // Distances are not negative, so passing highest_ is final. A total still too low is let through
  // and judged by TestColumn.
  return count_[level] <= highest_ ? 1 : Fail(level);
}

StatClasses CCondDistanzaColonne::GetStatClasses() {
  return RangeStatClasses(ranges_, classCount_, longestDelay_, currentDelay_);
}

void CCondDistanzaColonne::FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t) {
  switch (index) {
    case 0:
      for (int m = 1; m <= kCondMatches; ++m) {
        if (chain_[m] == -1) continue;
        const char text[2] = {kSignLetters[reference_[m]], '\0'};
        SetCell(row, m, text);
        row.empty = 0;
      }
      break;
    case 1:
      FillPicchetto(row, values_);
      break;
    case 2:
      BoxRanges(row, ranges_);
      break;
    default:
      BoxStat(row);
      break;
  }
}

}  // namespace ternacore
