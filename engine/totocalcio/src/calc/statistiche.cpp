// The statistics passes of a calculation: sign and formula counts of the
// kept columns, the points of the system against the test column, and the
// items that carry them into the system document.
#include <docstore.h>
#include <byteorder/little_endian.h>

#include <cstring>

#include "calcolo.h"

namespace ternacore {

namespace {

using byteorder::StoreLE32;

constexpr uint32_t kStatSegniSize = 39 * 4;
// An 8-byte head and 105 entries of 8 bytes make 848.
constexpr uint32_t kStatFormuleSize = 848;
// The pairs of ones and draws with a sum of at most 13 number 14 * 15 / 2 = 105, so each formula
// has room.
constexpr int kMaxFormule = 105;

}  // namespace

void CCalcolo::CountInto(const uint8_t* column, uint32_t* signs, uint32_t* formulas) {
  int ones = 0, draws = 0;
  for (int m = 0; m < kMatches; ++m) {
    const uint8_t mask = column[m];
    // A mask that is not exactly one sign adds nothing to the sign counts, yet its column still
    // counts as a formula below.
    if (mask != 1 && mask != 2 && mask != 4) continue;
    // The shift turns masks 1, 2 and 4 into offsets 0, 1 and 2 within the match's three counters.
    ++signs[3 * m + (mask >> 1)];
    ones += mask == 1;
    draws += mask == 2;
  }
  // Rows are 14 wide because draws run from 0 to 13: five ones and four draws go to index 74.
  ++formulas[14 * ones + draws];
}

// The counters are cleared even when there is no set, so old figures cannot remain. A stop request
// leaves partial counts.
void CCalcolo::ReducedSetStats() {
  std::memset(redSignStats_, 0, sizeof redSignStats_);
  std::memset(redOnesDraws_, 0, sizeof redOnesDraws_);
  if (!set_) return;
  const int32_t n = static_cast<int32_t>(reduced_.load());
  for (int32_t i = 0; i < n && !Stopped(); ++i) {
    uint8_t signs[kMatches];
    UnpackSigns(set_->GetCol(i), signs);
    CountInto(signs, redSignStats_, redOnesDraws_);
  }
}

void CCalcolo::ColumnAnalysis() {
  std::memset(points_, 0, sizeof points_);
  if (!set_) return;
  const int32_t n = set_->GetCount();
  const bool grouped = (flags_ & kFlagGroup) != 0;
  auto count = [this](const TotocalcioColRec& c) {
    int errors = 0;
    for (int m = 0; m < kMatches; ++m) errors += GetSign(c, m) != testColumn_[m];
    ++points_[kMatches - errors];
  };
  for (int32_t i = 0; i < n && !Stopped(); ++i) {
    const TotocalcioColRec column = set_->GetCol(i);
    if (!grouped) {
      count(column);
      continue;
    }
    // A grouped column can hold several signs per match, which would never equal a single test
    // sign. It is therefore developed, and each single column scores on its own: two errors count
    // in points_[11].
    CSviluppoColonna walk(column);
    TotocalcioColRec single{};
    while (!Stopped() && walk.Next(single)) count(single);
  }
}

int32_t CCalcolo::GetAnalysisData(int32_t* data) {
  if (!data || Stopped() || !(flags_ & kFlagAnalysis)) return 0;
  for (int k = 0; k < kPointClasses; ++k) data[k] = static_cast<int32_t>(points_[k]);
  return 1;
}

bool CCalcolo::WriteConditionStats() {
  const uint32_t file = OpenSystemFileChecked();
  if (!file) return false;
  const uint32_t which = flags_ & (kFlagStatSystem | kFlagStatArchive);
  bool all = true;
  for (int32_t i = 0; i < list_.Count(); ++i) {
    // A failed condition is recorded and the loop goes on, so the others still get their
    // statistics written.
    if (!list_.At(i)->WriteStat(file, which)) {
      AddError(kErrStatistics);
      all = false;
    }
  }
  CloseSystemFile(file);
  return all;
}

bool CCalcolo::WritePicchetti() {
  const uint32_t flags = flags_;
  const bool reduced = (flags & (kFlagReduce1 | kFlagReduce2)) != 0;
  // The reduced counters hold figures only after ReducedSetStats has run, so that pass must
  // precede this one when a reduction flag is set.
  const uint32_t* signs = reduced ? redSignStats_ : signStats_;
  const uint32_t* formulas = reduced ? redOnesDraws_ : onesDraws_;
  const uint32_t file = OpenSystemFileChecked();
  if (!file) return false;
  bool all = true;
  if (flags & kFlagStatSystem) {
    uint8_t segni[kStatSegniSize];
    for (int k = 0; k < 39; ++k) StoreLE32(segni + 4 * k, signs[k]);
    if (CreateItem(file, "Picchetti\\StatSegni", segni, sizeof segni, nullptr) != 1) {
      AddError(kErrStatistics);
      all = false;
    }
  }
  // The item keeps its full size however few entries are used; the zero fill covers the unused
  // tail and byte 3 of each entry.
  uint8_t formule[kStatFormuleSize] = {};
  StoreLE32(formule, acceptedCount());
  uint32_t entries = 0;
  for (int ones = 0; ones <= kMatches; ++ones) {
    for (int draws = 0; ones + draws <= kMatches; ++draws) {
      const uint32_t n = formulas[14 * ones + draws];
      if (!n || entries >= kMaxFormule) continue;
      uint8_t* e = formule + 8 + 8 * entries;
      e[0] = static_cast<uint8_t>(ones);
      e[1] = static_cast<uint8_t>(draws);
      // The third sign's count is the remainder: five ones and four draws leave 4.
      e[2] = static_cast<uint8_t>(kMatches - ones - draws);
      StoreLE32(e + 4, n);
      ++entries;
    }
  }
  // The entry count is known only after the loop, as formulas that never occurred are skipped.
  StoreLE32(formule + 4, entries);
  if (CreateItem(file, "Picchetti\\StatFormule", formule, sizeof formule, nullptr) != 1) {
    AddError(kErrStatistics);
    all = false;
  }
  CloseSystemFile(file);
  return all;
}

}  // namespace ternacore
