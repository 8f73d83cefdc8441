/*
 * Holds the rules of the condition kinds: conversion between stored records and the common
 * GridRecord, validation before saving, score bounds and the check that an element fits a system
 * length. GridLogic serves the kinds listed in kGridKinds through withGridRecord, which supplies a
 * record of the right type. Somme and Distanze derive their bounds from the numbers whose forecast
 * code is 3. SezCondiz reads stored elements directly and decides whether they can be used with a
 * given length and forecast.
 */
#include "quintor/conditions/kinds.h"

#include "qcrecords/kind_records.h"
#include "quintor/conditions/ranges.h"
#include "shell/messages.h"

#include <algorithm>
#include <cstring>

namespace quintor::conditions {
namespace {

// Levels L > slen with their Azione flag set.
bool levelBeyond(const uint8_t (&azione)[8], int slen) {
  for (int l = std::max(slen, 0); l < 8; ++l)
    if (azione[l] != 0) return true;
  return false;
}

// A value v above bound accepted, where scores[i] is the value i + first.
template <size_t N>
bool valueBeyond(const uint8_t (&scores)[N], int first, int bound) {
  for (size_t i = 0; i < N; ++i)
    if (scores[i] != 0 && int(i) + first > bound) return true;
  return false;
}

// Starts from a record decoded from zero bytes instead of R's own defaults. The read result is not
// checked, so a field the item does not fill stays zero and counts as unset in SezCondiz.
template <class R>
R zeroRecord(uint32_t file, const QString& element) {
  R r;
  const R zero = [] {
    R z;
    std::vector<uint8_t> bytes(R::kSize, 0);
    rec::Decode(bytes.data(), bytes.size(), z);
    return z;
  }();
  r = zero;
  ReadRecordItem(file, element, rec::kItemData, r);
  return r;
}

// The requires tests pick the members each record type has. param goes to whichever selector
// exists (type, modIndex, stepIndex or distIndex), and fromRecord must mirror the same list or a
// value would be lost on a round trip.
template <class R>
void toRecord(const GridRecord& g, R& r) {
  r.state = g.state;
  std::copy_n(g.scores, std::size(r.scores), r.scores);
  if constexpr (requires { r.azione; }) std::copy_n(g.azione, 8, r.azione);
  if constexpr (requires { r.type; }) r.type = g.param;
  if constexpr (requires { r.modIndex; }) r.modIndex = g.param;
  if constexpr (requires { r.stepIndex; }) r.stepIndex = g.param;
  if constexpr (requires { r.distIndex; }) r.distIndex = g.param;
  if constexpr (requires { r.pattern; }) std::copy_n(g.pattern, 8, r.pattern);
}

template <class R>
void fromRecord(const R& r, GridRecord& g) {
  // The reset clears what this kind does not store, such as score cells past the record's own
  // array, so no values from a previous kind remain.
  g = GridRecord{};
  g.state = r.state;
  std::copy_n(r.scores, std::size(r.scores), g.scores);
  if constexpr (requires { r.azione; }) std::copy_n(r.azione, 8, g.azione);
  if constexpr (requires { r.type; }) g.param = r.type;
  if constexpr (requires { r.modIndex; }) g.param = r.modIndex;
  if constexpr (requires { r.stepIndex; }) g.param = r.stepIndex;
  if constexpr (requires { r.distIndex; }) g.param = r.distIndex;
  if constexpr (requires { r.pattern; }) std::copy_n(r.pattern, 8, g.pattern);
}

// f with a default record of a fixed-grid kind.
template <class F>
void withGridRecord(int kindCode, F&& f) {
  if (FindGridKind(kindCode) == nullptr) return;
  rec::WithKindRecord(kindCode, [&](auto r) {
    if constexpr (requires { r.scores; }) f(r);
  });
}

using P = GridKind::Param;
using Red = GridKind::Red;
// The Red column follows the score limits SezCondiz applies to the same kinds, so change both
// together.
constexpr GridKind kGridKinds[] = {
    {rec::kKindCadenza, 10, true, P::None, Red::Never, false, false},
    {rec::kKindInterruzioni, 8, true, P::Options, Red::BelowDevelopment, false, false},
    {rec::kKindResti, 9, true, P::Combo, Red::Never, false, true},
    {rec::kKindSequele, 9, true, P::Combo, Red::AboveDevelopment, true, false},
    {rec::kKindSimmetrie, 5, false, P::Options, Red::AboveHalf, false, false},
    {rec::kKindPresenzaDistanze, 8, false, P::Combo, Red::BelowDevelopment, false, true},
};

}  // namespace

// Half the length, with odd lengths rounded to the even neighbour: 6 gives 3, 5 gives 2, and 7
// gives 4.
int HalfSlen(int slen) {
  const int whole = slen / 2;
  if (slen % 2 == 0) return whole;
  return whole % 2 == 0 ? whole : whole + 1;
}

const GridKind* FindGridKind(int kindCode) {
  for (const GridKind& k : kGridKinds)
    if (k.kindCode == kindCode) return &k;
  return nullptr;
}

GridRecord GridLogic::Defaults(const GridKind& kind) {
  GridRecord g;
  withGridRecord(kind.kindCode, [&](const auto& r) { fromRecord(r, g); });
  return g;
}

bool GridLogic::Read(const GridKind& kind, uint32_t file, const QString& element, GridRecord& r) {
  bool ok = false;
  withGridRecord(kind.kindCode, [&](auto record) {
    // The caller's values are loaded first, so fields a short item does not reach keep them. On
    // failure r is left untouched.
    toRecord(r, record);
    ok = ReadRecordItem(file, element, rec::kItemData, record);
    if (ok) fromRecord(record, r);
  });
  return ok;
}

bool GridLogic::Write(const GridKind& kind, uint32_t file, const QString& element, const GridRecord& r) {
  bool ok = false;
  withGridRecord(kind.kindCode, [&](auto record) {
    // The record starts from the kind's defaults, so anything GridRecord does not carry is stored
    // with its default.
    toRecord(r, record);
    ok = WriteRecordItem(file, element, rec::kItemData, record);
  });
  return ok;
}

bool GridLogic::Same(const GridKind& kind, const GridRecord& a, const GridRecord& b) {
  bool same = false;
  withGridRecord(kind.kindCode, [&](auto ra) {
    // Both sides start from the same default record and are compared encoded, so only what this
    // kind stores can make them differ.
    auto rb = ra;
    toRecord(a, ra);
    toRecord(b, rb);
    same = rec::Encode(ra) == rec::Encode(rb);
  });
  return same;
}

// Only the first kind.cells scores count. Azione and pattern are required just for the kinds that
// have them, and a pattern is judged by its first entry alone.
bool GridLogic::Validate(const GridKind& kind, const GridRecord& r) {
  const bool score = std::any_of(r.scores, r.scores + kind.cells, [](uint8_t c) { return c != 0; });
  const bool azione = !kind.azione || AnySet(r.azione);
  const bool pattern = !kind.pattern || r.pattern[0] != 0;
  if (score && azione && pattern) return true;
  shell::ShowError(1);
  return false;
}

// Highest score not shown in red. For a development of 5 this gives 5, 4 or 2 for
// AboveDevelopment, BelowDevelopment and AboveHalf; Never returns a number no score reaches.
int GridLogic::RedAbove(const GridKind& kind, int development) {
  switch (kind.red) {
    case Red::Never:
      return 1 << 20;
    case Red::AboveDevelopment:
      return development;
    case Red::BelowDevelopment:
      return development - 1;
    case Red::AboveHalf:
      return HalfSlen(development);
  }
  return development;
}

bool ConsecutiviLogic::Validate(const Record& r) {
  if (AnySet(r.scores) && AnySet(r.azione)) return true;
  shell::ShowError(1);
  return false;
}

bool ConsecutiviLogic::Same(const Record& a, const Record& b) { return rec::Encode(a) == rec::Encode(b); }

// Adds up, over the tested positions, the smallest and largest value each can take in a sorted
// column. With values 1 4 6 9 12, development 3 and positions 0 and 2 tested, lowest is 1 + 6 = 7
// and highest 6 + 12 = 18. Fewer values than the development leaves both at 0.
void SommeBounds(int type, const uint8_t* azione, const uint8_t* values, const uint8_t* pron, int development,
                 int& lowest, int& highest) {
  lowest = highest = 0;
  std::vector<int> v;
  for (int i = 0; i < 30; ++i) {
    if (pron[i] != 3) continue;
    // Type 0 sums the numbers themselves; other types sum their assigned values, where 100 or more
    // counts as 0.
    v.push_back(type == 0 ? i + 1 : values[i] < 100 ? values[i] : 0);
  }
  const int d = std::clamp(development, 0, 8);
  const int n = int(v.size());
  if (n < d) return;
  // Sorting is needed because position p is read as the p-th smallest value, counted from the low
  // end or within the top d.
  std::sort(v.begin(), v.end());
  for (int p = 0; p < d; ++p) {
    if (azione[p] == 0) continue;
    lowest += v[size_t(p)];
    highest += v[size_t(n - d + p)];
  }
}

namespace {

// The best score over the columns, walked tested position by tested
// position: the state is the pool index the last tested position took, and
// it keeps the best running score of the gaps so far (the smallest when the
// lowest bound is asked, the largest otherwise). A later gap folds into the
// running score with min or max, which is monotone in it, so keeping one
// best score per index loses no column. Between tested positions p < q the
// column needs q - p - 1 numbers, before the first p0 and after the last
// d - 1 - q, which bounds the indexes each may take.
int distanceBound(const rec::DistanzeRec& r, const uint8_t* pron, int development, bool minima, bool lowest) {
  std::vector<int> pool;
  for (int i = 0; i < 30; ++i)
    if (pron[i] == 3) pool.push_back(i + 1);
  const int d = std::clamp(development, 0, 8);
  const int n = int(pool.size());
  std::vector<int> tested;
  for (int p = 0; p < d; ++p)
    if (r.azione[p] != 0) tested.push_back(p);
  // A gap needs two tested positions and a pool that can fill a column; otherwise the bound is 0.
  if (n < d || tested.size() < 2) return 0;

  // -1 cannot be mistaken for a gap, since the pool rises strictly and every gap is at least 1.
  constexpr int kNone = -1;
  std::vector<int> best(size_t(n), kNone);
  std::vector<bool> reached(size_t(n), false);
  for (int j = tested[0]; j <= n - d + tested[0]; ++j) reached[size_t(j)] = true;
  for (size_t t = 1; t < tested.size(); ++t) {
    const int step = tested[t] - tested[t - 1];
    std::vector<int> next(size_t(n), kNone);
    std::vector<bool> nextReached(size_t(n), false);
    for (int j = 0; j < n; ++j) {
      if (!reached[size_t(j)]) continue;
      // Starting at j + step leaves room for the numbers in between, and the upper limit leaves
      // enough for the positions after this one.
      for (int k = j + step; k <= n - d + tested[t]; ++k) {
        const int gap = pool[size_t(k)] - pool[size_t(j)];
        const int folded = best[size_t(j)] == kNone ? gap
                           : minima                 ? std::min(best[size_t(j)], gap)
                                                    : std::max(best[size_t(j)], gap);
        int& b = next[size_t(k)];
        // The first arrival at k must be stored whatever its size, as the initial -1 would win
        // every lowest comparison.
        if (!nextReached[size_t(k)] || (lowest ? folded < b : folded > b)) b = folded;
        nextReached[size_t(k)] = true;
      }
    }
    best = std::move(next);
    reached = std::move(nextReached);
  }
  int out = kNone;
  for (int j = 0; j < n; ++j)
    if (reached[size_t(j)] && (out == kNone || (lowest ? best[size_t(j)] < out : best[size_t(j)] > out)))
      out = best[size_t(j)];
  return out == kNone ? 0 : out;
}

}  // namespace

int MinimaLowBound(const rec::DistanzeRec& r, const uint8_t* pron, int development) {
  return distanceBound(r, pron, development, true, true);
}

int MinimaHighBound(const rec::DistanzeRec& r, const uint8_t* pron, int development) {
  return distanceBound(r, pron, development, true, false);
}

int MassimaLowBound(const rec::DistanzeRec& r, const uint8_t* pron, int development) {
  return distanceBound(r, pron, development, false, true);
}

int MassimaHighBound(const rec::DistanzeRec& r, const uint8_t* pron, int development) {
  return distanceBound(r, pron, development, false, false);
}

// Type 0 scores by the smallest gap and type 1 by the largest. Type 2 does not look at the pool:
// minimum and maximum are both 3.
int DistanzeMinScore(const rec::DistanzeRec& r, const uint8_t* pron, int development) {
  switch (r.type) {
    case 0:
      return MinimaLowBound(r, pron, development);
    case 1:
      return MassimaLowBound(r, pron, development);
    case 2:
      return 3;
    default:
      return 0;
  }
}

int DistanzeMaxScore(const rec::DistanzeRec& r, const uint8_t* pron, int development) {
  switch (r.type) {
    case 0:
      return MinimaHighBound(r, pron, development);
    case 1:
      return MassimaHighBound(r, pron, development);
    case 2:
      return 3;
    default:
      return 0;
  }
}

// A distance lies between two positions, so at least two must be tested, and type 2 takes exactly
// two. This is checked before the ranges, so only one message appears.
bool ValidateDistanze(const rec::DistanzeRec& r, const std::vector<RangeItem>& ranges) {
  const int k = int(std::count_if(std::begin(r.azione), std::end(r.azione), [](uint8_t c) { return c != 0; }));
  if (k < 2 || (r.type == 2 && k > 2)) {
    shell::ShowError(47);
    return false;
  }
  if (ranges.empty()) {
    shell::ShowError(1);
    return false;
  }
  return true;
}

// CheckRanges has the last word, but is reached only when there are ranges and a tested position.
bool ValidateSomme(const rec::SommeRec& r, const std::vector<RangeItem>& ranges) {
  if (!ranges.empty() && AnySet(r.azione)) return CheckRanges(ranges);
  shell::ShowError(1);
  return false;
}

// Returns true when the element asks for nothing beyond slen positions and, for the kinds that
// select numbers, nothing outside those with forecast code 3. A null pronost skips the number
// check. Kinds without a case always fit.
bool SezCondiz(uint32_t file, const QString& element, int kindCode, int slen, const uint8_t* pronost) {
  switch (kindCode) {
    case rec::kKindGruppiCondizionati: {
      const auto r = zeroRecord<rec::GruppiCondRec>(file, element);
      for (int i = std::max(slen, 0); i < 8; ++i)
        if (r.azione[i] != 0 || r.scores[i + 1] != 0) return false;
      if (pronost != nullptr)
        for (int n = 0; n < 30; ++n)
          if (r.group[n] != 0 && pronost[n] != 3) return false;
      return true;
    }
    case rec::kKindGrupCondMultipli: {
      const auto r = zeroRecord<rec::GrupCondMultRec>(file, element);
      for (int i = std::max(slen, 0); i < 8; ++i)
        if (r.azione[i] != 0 || r.scores[i + 1] != 0) return false;
      return true;
    }
    case rec::kKindPari: {
      const auto r = zeroRecord<rec::PariRec>(file, element);
      for (int i = std::max(slen, 0); i < 8; ++i)
        if (r.azione[i] != 0 || r.scores[i + 1] != 0) return false;
      return true;
    }
    case rec::kKindPosizioni: {
      const auto r = zeroRecord<rec::PosizioniRec>(file, element);
      for (int i = std::max(slen, 0); i < 8; ++i)
        if (r.azione[i] != 0 || r.scores[i + 1] != 0) return false;
      if (pronost != nullptr)
        for (int n = 0; n < 30; ++n)
          for (int p = 0; p < 8; ++p)
            if (r.groups[p][n] != 0 && pronost[n] != 3) return false;
      return true;
    }
    case rec::kKindPuntoAttrazione:
      // startPos counts from 0, so it must be strictly below the length.
      return zeroRecord<rec::PuntoAttrazioneRec>(file, element).startPos < slen;
    case rec::kKindCadenza:
      return !levelBeyond(zeroRecord<rec::CadenzaRec>(file, element).azione, slen);
    case rec::kKindInterruzioni: {
      const auto r = zeroRecord<rec::InterruzioniRec>(file, element);
      // A column of slen numbers has at most slen - 1 breaks between neighbours, so length 5
      // allows values up to 4.
      return !levelBeyond(r.azione, slen) && !valueBeyond(r.scores, 0, slen - 1);
    }
    case rec::kKindConsecutivi: {
      const auto r = zeroRecord<rec::ConsecutiviRec>(file, element);
      // Here scores[0] stands for 1, hence first is 1 and the bound is the full length.
      return !levelBeyond(r.azione, slen) && !valueBeyond(r.scores, 1, slen);
    }
    case rec::kKindSimmetrie:
      return !valueBeyond(zeroRecord<rec::SimmetrieRec>(file, element).scores, 0, HalfSlen(slen));
    case rec::kKindResti:
      return !levelBeyond(zeroRecord<rec::RestiRec>(file, element).azione, slen);
    case rec::kKindPresenzaDistanze:
      return !valueBeyond(zeroRecord<rec::PresenzaDistanzeRec>(file, element).scores, 0, slen - 1);
    case rec::kKindSequele: {
      const auto r = zeroRecord<rec::SequeleRec>(file, element);
      return !levelBeyond(r.azione, slen) && !valueBeyond(r.scores, 0, slen);
    }
    case rec::kKindDistanze:
      return !levelBeyond(zeroRecord<rec::DistanzeRec>(file, element).azione, slen);
    case rec::kKindSomme:
      return !levelBeyond(zeroRecord<rec::SommeRec>(file, element).azione, slen);
    default:
      return true;
  }
}

}  // namespace quintor::conditions

#include "quintor/sistema.h"

namespace quintor::conditions {

// The system's own statistics flag is checked first, so the element's item is read only when that
// is set. A missing or short item means no statistics, and only a flags value of exactly 2 counts.
bool HasStatistics(uint32_t file, const QString& element) {
  if (file == 0 || ReadSistemaFlags(file, QString()).statistics == 0) return false;
  rec::StatInfoRec info;
  info.flags = 0;
  QByteArray bytes;
  if (!ReadItem(file, ItemOf(element, rec::kItemStatInfo), bytes) || bytes.size() < qsizetype(rec::StatInfoRec::kSize))
    return false;
  rec::Decode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), info);
  return info.flags == 2;
}

}  // namespace quintor::conditions
