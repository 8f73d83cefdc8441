#include "operations/operations.h"

#include "operations/colonne_bitmap.h"
#include "operations/column_io.h"
#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <new>
#include <random>

namespace ternacore {

namespace {

// 3^(13 - m) for match m = 1..13, at index m - 1: the weight of its digit.
constexpr int32_t kWeight[kMatches] = {531441, 177147, 59049, 19683, 6561, 2187, 729,
                                       243,    81,     27,    9,     3,    1};

int32_t ClampTotal(uint64_t n) { return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n); }

// A new plain column file at path, open for appending.
class Output {
 public:
  explicit Output(const char* path) : file_(path, kMagicColonnare) {}

  bool Begin() { return file_.Create(nullptr, 0) && file_.Open(); }
  bool Append(const TotocalcioColRec& rec) {
    if (!file_.Append(rec)) return false;
    ++appended_;
    return true;
  }
  // TotalCount = total, then the close checked against the disk.
  bool Finish(uint64_t total) {
    file_.SetTotalCount(static_cast<uint32_t>(ClampTotal(total)));
    return CloseVerified(file_);
  }
  bool Finish() { return Finish(appended_); }
  CColonnareDisco& file() { return file_; }

 private:
  CColonnareDisco file_;
  uint64_t appended_ = 0;
};

bool WriteBitmap(CColonneBitmap& set, const char* path, const StopSignal& stop) {
  Output out(path);
  TotocalcioColRec single;
  if (!set.BeginWalk() || !out.Begin()) return false;
  while (set.NextColumn(single)) {
    if (!out.Append(single)) return false;
  }
  return !stop.Requested() && out.Finish();
}

// The columns of a and not of b.
bool WriteDifference(const CColonneBitmap& a, const CColonneBitmap& b, const char* path,
                     const StopSignal& stop) {
  Output out(path);
  if (!a.Allocated() || !b.Allocated() || !out.Begin()) return false;
  for (int32_t w = 0; w < CColonneBitmap::kWords; ++w) {
    if (stop.Requested()) return false;
    for (uint32_t bits = a.Word(w) & ~b.Word(w); bits != 0; bits &= bits - 1) {
      if (!out.Append(SingleOfIndex(w * 32 + std::countr_zero(bits)))) return false;
    }
  }
  return out.Finish();
}

// Loads the first input, applies step with each further one in order, and
// writes what is left.
bool EachAfterFirst(const std::vector<std::string>& inputs, const char* output,
                    const StopSignal& stop, bool (CColonneBitmap::*step)(const char*)) {
  CColonneBitmap set(&stop);
  if (inputs.empty() || !set.LoadFile(inputs[0].c_str()) || stop.Requested()) return false;
  for (size_t i = 1; i < inputs.size(); ++i) {
    if (!(set.*step)(inputs[i].c_str()) || stop.Requested()) return false;
  }
  return WriteBitmap(set, output, stop);
}

// The columns of some inputs but not of all.
bool Fusion(const std::vector<std::string>& inputs, const char* output, const StopSignal& stop) {
  CColonneBitmap any(&stop), all(&stop);
  if (inputs.empty() || !any.LoadFile(inputs[0].c_str()) || !all.LoadFile(inputs[0].c_str()) ||
      stop.Requested())
    return false;
  for (size_t i = 1; i < inputs.size(); ++i) {
    if (!any.OrAndFile(all, inputs[i].c_str()) || stop.Requested()) return false;
  }
  return WriteDifference(any, all, output, stop);
}

// Whether some column at distance up to 1 (or 2) of the single column s is
// in set: s itself, s with one match changed, and for distance 2 s with two
// matches changed.
bool NearIn(const CColonneBitmap& set, const TotocalcioColRec& s, int distance) {
  const int32_t index = IndexOfSingle(s);
  if (set.GetBit(index)) return true;
  int32_t digit[kMatches];
  for (int m = 0; m < kMatches; ++m) digit[m] = static_cast<int32_t>(GetSign(s, m) >> 1);
  for (int i = 0; i < kMatches; ++i) {
    for (int32_t a = 0; a < 3; ++a) {
      if (a == digit[i]) continue;
      const int32_t one = index + (a - digit[i]) * kWeight[i];
      if (set.GetBit(one)) return true;
      if (distance < 2) continue;
      for (int j = i + 1; j < kMatches; ++j) {
        for (int32_t b = 0; b < 3; ++b) {
          if (b != digit[j] && set.GetBit(one + (b - digit[j]) * kWeight[j])) return true;
        }
      }
    }
  }
  return false;
}

// The single columns of the first input, as often as they occur, that lie
// farther than distance from every single column of the second.
bool DistanceDifference(const std::vector<std::string>& inputs, const char* output,
                        const StopSignal& stop, int distance) {
  if (inputs.size() != 2) return false;
  CColonneBitmap far(&stop);
  if (!far.LoadFile(inputs[1].c_str()) || stop.Requested()) return false;
  CColonnareLettura a(inputs[0].c_str());
  Output out(output);
  if (!OpenInput(a) || !out.Begin()) return false;
  bool written = true;
  const bool read = ForEachSingle(a, &stop, [&](const TotocalcioColRec& s) {
    if (written && !NearIn(far, s, distance)) written = out.Append(s);
  });
  return read && written && !stop.Requested() && out.Finish();
}

// Every input's records in list order, unchanged.
bool Sum(const std::vector<std::string>& inputs, const char* output, const StopSignal& stop) {
  Output out(output);
  if (inputs.empty() || !out.Begin()) return false;
  uint64_t total = 0;
  TotocalcioColRec rec;
  for (const std::string& path : inputs) {
    CColonnareLettura in(path.c_str());
    if (!OpenInput(in)) return false;
    total += static_cast<uint64_t>(in.GetMaxCount());
    const int32_t n = in.GetRecordCount();
    for (int32_t i = 0; i < n; ++i) {
      if (stop.Requested()) return false;
      if (!in.ReadNext(&rec) || !out.Append(rec)) return false;
    }
  }
  return !stop.Requested() && out.Finish(total);
}

// Adds to counters[k] the number of single columns of the column rec that
// have exactly k matches with the sign of the single column s. A match
// where rec holds s's sign among c signs gives one way to agree and c - 1 to
// differ; elsewhere c ways to differ: the counts are the coefficients of the
// product over the matches.
void AddPoints(const TotocalcioColRec& s, const TotocalcioColRec& rec, int64_t* counters) {
  bool single = true;
  for (int m = 0; m < kMatches && single; ++m) single = std::popcount(GetSign(rec, m)) == 1;
  if (single) {
    // One bit per match in each: the common bits are the equal matches.
    const int k = std::popcount(static_cast<unsigned>(s.words[0] & rec.words[0] & kSignMask0)) +
                  std::popcount(static_cast<unsigned>(s.words[1] & rec.words[1] & kSignMask12)) +
                  std::popcount(static_cast<unsigned>(s.words[2] & rec.words[2] & kSignMask12));
    ++counters[k];
    return;
  }
  int64_t ways[kPointClasses + 1] = {1};
  for (int m = 0; m < kMatches; ++m) {
    const unsigned signs = GetSign(rec, m);
    const int64_t agree = (signs & GetSign(s, m)) ? 1 : 0;
    const int64_t differ = std::popcount(signs) - agree;
    for (int k = m + 1; k >= 0; --k) ways[k] = ways[k] * differ + (k ? ways[k - 1] * agree : 0);
  }
  for (int k = 0; k < kPointClasses; ++k) counters[k] += ways[k];
}

// The single columns of the first input whose score counts against every
// single column of the second lie inside the table.
bool Points(const std::vector<std::string>& inputs, const PointsTable& table, const char* output,
            const StopSignal& stop) {
  if (inputs.size() != 2) return false;
  Output out(output);
  if (!out.Begin()) return false;
  CColonnareLettura a(inputs[0].c_str()), b(inputs[1].c_str());
  if (!OpenInput(a) || !OpenInput(b)) return false;
  // The second input is walked once for each single column of the first:
  // its records are read once and kept (no more than the file holds).
  std::vector<TotocalcioColRec> others;
  try {
    others.resize(static_cast<size_t>(b.GetRecordCount()));
  } catch (...) {
    return false;
  }
  for (TotocalcioColRec& rec : others) {
    if (!b.ReadNext(&rec)) return false;
  }
  b.Close();
  bool ok = true;
  const bool read = ForEachSingle(a, &stop, [&](const TotocalcioColRec& s) {
    if (!ok || stop.Requested()) return;
    int64_t counters[kPointClasses] = {};
    for (const TotocalcioColRec& rec : others) {
      AddPoints(s, rec, counters);
      if (stop.Requested()) return;
    }
    for (int k = 0; k < kPointClasses; ++k) {
      if (counters[k] < table[2 * k] || counters[k] > table[2 * k + 1]) return;
    }
    ok = out.Append(s);
  });
  return read && ok && !stop.Requested() && out.Finish();
}

// A copy of the first input with its records in random order; the header
// stays the input's.
bool Shuffle(const std::vector<std::string>& inputs, const char* output, const StopSignal& stop) {
  if (inputs.empty() ||
      !enginecommon::CopyFileBytes(inputs[0].c_str(), output, [] { return false; }))
    return false;
  CColonnareDisco file(output, kMagicColonnare);
  if (!OpenInput(file)) return false;
  // Not the engine's 15-bit sequence: no stored result depends on this
  // order, and a file may hold more records than that sequence can reach.
  std::mt19937 random(
      static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  const int32_t n = file.GetRecordCount();
  TotocalcioColRec ri, rj;
  for (int32_t i = 0; i < n; ++i) {
    if (stop.Requested()) return false;
    const int32_t j = std::uniform_int_distribution<int32_t>(0, n - 1)(random);
    if (!file.ReadAt(i, &ri) || !file.ReadAt(j, &rj) || !file.WriteAt(i, rj) ||
        !file.WriteAt(j, ri))
      return false;
  }
  return CloseVerified(file);
}

}  // namespace

bool RunOperation(const OperationRequest& request, const char* output, const StopSignal& stop) {
  if (!output || !output[0]) return false;
  const std::vector<std::string>& in = request.inputs;
  switch (request.kind) {
    case OperationKind::kUnion:
      return EachAfterFirst(in, output, stop, &CColonneBitmap::OrFile);
    case OperationKind::kIntersection:
      return EachAfterFirst(in, output, stop, &CColonneBitmap::AndFile);
    case OperationKind::kDifference:
      return EachAfterFirst(in, output, stop, &CColonneBitmap::SubtractFile);
    case OperationKind::kFusion:
      return Fusion(in, output, stop);
    case OperationKind::kDifferenceN1:
      return DistanceDifference(in, output, stop, 1);
    case OperationKind::kDifferenceN2:
      return DistanceDifference(in, output, stop, 2);
    case OperationKind::kSum:
      return Sum(in, output, stop);
    case OperationKind::kShuffle:
      return Shuffle(in, output, stop);
    case OperationKind::kPoints:
      return Points(in, request.points, output, stop);
  }
  return false;
}

}  // namespace ternacore
