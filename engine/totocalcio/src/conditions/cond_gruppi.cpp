/*
 * Tests columns against marked signs, counting hits and the longest run of hits, for one column
 * held in the condition or for many read from a file. Both kinds step through the same function,
 * which keeps its state per level, so trying another sign at a level starts again from the earlier
 * level and needs no undo. The final test reads the state of the last level in use. A separate
 * generator turns each column of a file into a stored condition, numbered after those already in
 * the document.
 */
#include "conditions/cond_gruppi.h"

#include "colonnare.h"
#include "conditions/kinds.h"
#include "conditions/kinds/kind_util.h"
#include "operations/column_io.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

namespace ternacore {

namespace {

}  // namespace

// Derives the state at level from the state at p and tells whether the column can still be
// accepted. The entry at p is only read, so all signs of a level can start from it.
bool StepConditioned(bool hit, int p, int level, int rem, const ConditionedBounds& b,
                     uint16_t* count, uint8_t* run, uint8_t* longest) {
  if (hit) {
    count[level] = static_cast<uint16_t>(count[p] + 1);
    run[level] = static_cast<uint8_t>(run[p] + 1);
    longest[level] = std::max(longest[p], run[level]);
    // Only a hit can raise the count or the run, so the upper limits are tested in this branch
    // alone.
    return count[level] <= b.highest && count[level] + rem + 1 >= b.lowest &&
           (!b.runs || run[level] <= b.maxRun);
  }
  count[level] = count[p];
  run[level] = 0;
  longest[level] = longest[p];
  // A miss passes only while the remaining levels can still reach the lower limits: count 2 with
  // rem 2 fails a lowest score of 5.
  return count[p] + rem >= b.lowest && (!b.runs || longest[p] + rem >= b.minRun);
}

// ---------------------------------------------------- CCondGruppiCondizionati

CCondGruppiCondizionati::CCondGruppiCondizionati(CondContext& ctx, const char* elementName,
                                                 Variant variant)
    : CCondTabella(ctx, elementName, 1, true), variant_(variant) {}

const char* CCondGruppiCondizionati::GetKindName() const {
  return KindName(kKindColonneCondizionate);
}

bool CCondGruppiCondizionati::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<ColonneCondizionateData>(
      *this, file, ectx, [&](const ColonneCondizionateData& data) {
        // Without runs the PCons entries are not read, and the run table comes from the accepted
        // scores alone.
        const int n = variant_ == kWithRuns ? EntryCount(data.pconsCount) : 0;
        std::vector<uint8_t> pcons;
        return ReadEntries(file, "PCons", n, kPConsSize, ectx, pcons) &&
               SetParameters(data.recCodes, data.signs, pcons.data(), n);
      });
}

bool CCondGruppiCondizionati::SetParameters(const uint8_t* recCodes, const uint8_t* column,
                                            const uint8_t* pcons, int n) {
  ScoreCodes codes;
  CPConsTable table;
  // Nothing in the condition has changed up to here, so refused tables leave the previous
  // parameters in force.
  if (!LoadScoreTables(recCodes, pcons, n, codes, table)) return false;
  codes_ = codes;
  table_ = table;
  std::memset(hit_, 0, sizeof hit_);
  bool looksAt[kCondMatches];
  for (int m = 0; m < kCondMatches; ++m) {
    const uint8_t* signs = column + 3 * m;
    // The first byte decides whether the match takes part, so signs must be packed from the front
    // of their three bytes.
    looksAt[m] = signs[0] != 0;
    // Sign values are 1, 2 and 4; anything else marks no sign.
    for (int k = 0; k < 3; ++k) {
      // hit_ is indexed by level, one above the match, and by sign index: bytes 1, 4, 0 of match 0
      // mark hit_[1][0] and hit_[1][2].
      if (signs[k] == 1) hit_[m + 1][0] = true;
      else if (signs[k] == 2) hit_[m + 1][1] = true;
      else if (signs[k] == 4) hit_[m + 1][2] = true;
    }
  }
  // Each step builds on an earlier level's entry, so the entry the chain starts from must be zero.
  std::memset(count_, 0, sizeof count_);
  std::memset(run_, 0, sizeof run_);
  std::memset(longest_, 0, sizeof longest_);
  maxRun_ = table_.MaxRun();
  minRun_ = table_.MinRun();
  SetChain(looksAt);
  return true;
}

int32_t CCondGruppiCondizionati::StepLevel(int sign, int level) {
  const int p = level >= 1 && level <= kCondMatches ? chain_[level] : -1;
  if (p < 0) return 1;
  // A sign outside 0..2 counts as a miss and ends the current run.
  const bool hit = sign >= 0 && sign <= 2 && hit_[level][sign];
  const ConditionedBounds b{codes_.highest, codes_.lowest, maxRun_, minRun_,
                            variant_ == kWithRuns};
  if (StepConditioned(hit, p, level, remaining_[level], b, count_, run_, longest_)) return 1;
  return Fail(level);
}

int32_t CCondGruppiCondizionati::TestColumn() {
  const int s = count_[lastLevel_];
  return variant_ == kWithRuns
             ? AcceptScoreAndRun(ctx_, codes_, table_, s, longest_[lastLevel_])
             : AcceptScore(ctx_, codes_, s);
}

void CCondGruppiCondizionati::FillOwnRow(CondBoxRowRec& row, int32_t) {
  for (int m = 1; m <= kCondMatches; ++m) {
    // Room for three sign letters and the closing zero.
    char text[4] = {};
    int n = 0;
    for (int s = 0; s < 3; ++s)
      if (hit_[m][s]) text[n++] = kSignLetters[s];
    if (!n) continue;
    SetCell(row, m, text);
    row.empty = 0;
  }
}

// -------------------------------------------------------- CCondGruppiMultipli

CCondGruppiMultipli::CCondGruppiMultipli(CondContext& ctx, const char* elementName)
    : CCondTabella(ctx, elementName, 1, true) {}

const char* CCondGruppiMultipli::GetKindName() const { return KindName(kKindGruppiMultipli); }

bool CCondGruppiMultipli::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<GruppiMultipliData>(
      *this, file, ectx, "PCons", kPConsSize, &GruppiMultipliData::pconsCount,
      [&](const GruppiMultipliData& data, const uint8_t* pcons, int n) {
        // A path without a closing zero inside its field is refused before any string function
        // walks through it.
        if (strnlen(data.path, kPathSize) == kPathSize) return false;
        // The codes are checked before the file is read in.
        return SetParameters(data.recCodes, pcons, n) && LoadColumnFile(data.path) &&
               AllocColumnState();
      });
}

bool CCondGruppiMultipli::LoadColumnFile(const char* path) {
  cols_.clear();
  path_[0] = baseName_[0] = '\0';
  if (!path || !path[0] || strnlen(path, kPathSize) == kPathSize) return false;
  std::strcpy(path_, path);
  const char* base = path_;
  for (const char* p = path_; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  std::strcpy(baseName_, base);
  // Only the last extension goes: "a.b.col" shows as "a.b", and a name like ".col" stays whole
  // because its only dot comes first.
  if (char* dot = std::strrchr(baseName_, '.'); dot && dot != baseName_) *dot = '\0';

  CColonnareLettura f(path_);
  if (!f.Open()) return false;
  const int32_t n = f.GetWalkCount();
  try {
    cols_.reserve(static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    f.Close();
    return false;
  }
  TotocalcioColRec rec;
  for (int32_t i = 0; i < n && f.ReadNext(&rec); ++i) cols_.push_back(rec);
  f.Close();
  return true;
}

// Sets aside one block of kCondLevels entries per column, so it has to run after LoadColumnFile
// has settled the number of columns. Column i at level L is found at i * kCondLevels + L.
bool CCondGruppiMultipli::AllocColumnState() {
  const size_t n = cols_.size() * kCondLevels;
  try {
    counts_.assign(n, 0);
    runs_.assign(n, 0);
    longest_.assign(n, 0);
  } catch (const std::bad_alloc&) {
    counts_.clear();
    runs_.clear();
    longest_.clear();
    return false;
  }
  return true;
}

bool CCondGruppiMultipli::SetParameters(const uint8_t* recCodes, const uint8_t* pcons, int n) {
  ScoreCodes codes;
  CPConsTable table;
  if (!LoadScoreTables(recCodes, pcons, n, codes, table)) return false;
  codes_ = codes;
  table_ = table;
  bounds_ = ConditionedBounds{codes_.highest, codes_.lowest, table_.MaxRun(), table_.MinRun(), true};
  bool all[kCondMatches];
  std::fill(std::begin(all), std::end(all), true);
  SetChain(all);
  return true;
}

int32_t CCondGruppiMultipli::StepLevel(int sign, int level) {
  const int p = level >= 1 && level <= kCondMatches ? chain_[level] : -1;
  // State that does not match the loaded columns is never indexed; the level simply lets the
  // column through.
  if (p < 0 || counts_.size() != cols_.size() * kCondLevels) return 1;
  // Stopping at the first failing column is allowed only when nobody needs the full state. With
  // links, analysis or statistics each column is stepped to the end, so that later levels find
  // valid counts.
  const bool prunes = LinkCount() == 0 && !ctx_.Analysis() && !Statistical();
  bool failed = false;
  for (size_t i = 0; i < cols_.size(); ++i) {
    const size_t at = i * kCondLevels;
    const bool hit = sign >= 0 && sign <= 2 && ((GetSign(cols_[i], level - 1) >> sign) & 1u);
    if (StepConditioned(hit, p, level, remaining_[level], bounds_, &counts_[at], &runs_[at],
                        &longest_[at]))
      continue;
    // The columns after this one keep old state at this level, so the development must not go
    // deeper from here.
    if (prunes) return 0;
    failed = true;
  }
  // One breach is recorded for the level, however many columns failed in it.
  if (failed && LinkCount() > 0) RecordBreach(level);
  return 1;
}

// Every column of the file has to be accepted, by its score code and by the run table; one refusal
// refuses the whole condition. An empty file accepts everything, as the loop has nothing to
// refuse.
bool CCondGruppiMultipli::Judge(bool count) {
  if (counts_.size() != cols_.size() * kCondLevels) return cols_.empty();
  for (size_t i = 0; i < cols_.size(); ++i) {
    const size_t at = i * kCondLevels + static_cast<size_t>(lastLevel_);
    const uint8_t code = codes_.Code(counts_[at]);
    const uint8_t second = table_.Lookup(counts_[at], longest_[at]);
    if (code == kCodeRefused || second == kCodeRefused) return false;
    if (count) {
      ctx_.CountRecovery(second);
      ctx_.CountRecovery(code);
    }
  }
  return true;
}

int32_t CCondGruppiMultipli::TestColumn() { return Judge(true) ? 1 : 0; }

// Asks without counting, so reading the class leaves the recovery counters unchanged.
int32_t CCondGruppiMultipli::GetScoreClass() { return Judge(false) ? 1 : 0; }

void CCondGruppiMultipli::FillOwnRow(CondBoxRowRec& row, int32_t) {
  row.style = kBoxStyleOther;
  SetCell(row, 4, "File:");
  SetCell(row, 5, baseName_);
  row.empty = 0;
}

// ------------------------------------------------------------ GenerateFromFile

namespace {

constexpr const char* kGeneratedFolder = "Colonne Condizionate";

// The first number after every element already in the kind folder; -1 when
// the folder cannot be read.
int64_t FirstFreeNumber(uint32_t file) {
  EnumContext ectx{};
  ElementStatusRec scratch{};
  if (EnumStart(file, kGeneratedFolder, &ectx, &scratch) != 1) return -1;
  int64_t next = 0;
  for (;;) {
    ElementInfoRec info{};
    const uint32_t r = EnumGetNext(&ectx, &scratch, &info);
    if (r == DS_S_FALSE) break;
    if (r != DS_S_OK) {
      // A failed enumeration leaves the loop instead of returning, because EnumStop still has to
      // run.
      next = -1;
      break;
    }
    info.name[sizeof info.name - 1] = '\0';
    // Gaps are not filled: with elements 3 and 7 the result is 8, and an empty folder gives 0. The
    // 64-bit type keeps the addition from overflowing.
    next = std::max<int64_t>(next, int64_t{ElementNumber(info.name)} + 1);
  }
  EnumStop(file, &ectx, &scratch);
  return next;
}

bool WriteGenerated(uint32_t file, int64_t number, const InfoItemRec& info,
                    const ColonneCondizionateData& data) {
  char folder[64], item[80];
  // Number 8 gives the folder "Colonne Condizionate\8.101". It has to exist before the Info and
  // Data items are created inside it.
  std::snprintf(folder, sizeof folder, "%s\\%lld.101", kGeneratedFolder,
                static_cast<long long>(number));
  if (CreateFolder(file, folder, nullptr) != 1) return false;
  std::snprintf(item, sizeof item, "%s\\Info", folder);
  const auto infoBytes = enginecommon::Encode(info);
  if (CreateItem(file, item, infoBytes.data(), static_cast<uint32_t>(infoBytes.size()), nullptr) != 1)
    return false;
  std::snprintf(item, sizeof item, "%s\\Data", folder);
  const auto bytes = enginecommon::Encode(data);
  return CreateItem(file, item, bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr) == 1;
}

}  // namespace

// Returns 1 only when all columns were written and the file closed properly. Elements written
// before a failure are not removed here.
int32_t GenerateConditionsFromFile(uint32_t file, const char* path) {
  if (file == 0 || !path || !path[0]) return 0;
  CColonnareLettura f(path);
  if (!f.Open()) return 0;
  int64_t number = FirstFreeNumber(file);
  if (number < 0) return 0;

  InfoItemRec info{};
  info.kindSlot = 5;
  std::strcpy(info.name, "Col");
  ColonneCondizionateData data;
  data.state = kStateEnabled;
  data.pconsCount = -1;  // no second level
  // Byte 1 is a plain acceptance, so a new condition accepts all scores from 0 to 13 and excludes
  // no column yet.
  std::memset(data.recCodes, 1, kCondScores);

  const int32_t n = f.GetWalkCount();
  for (int32_t i = 0; i < n; ++i, ++number) {
    TotocalcioColRec rec;
    if (number > INT32_MAX || !f.ReadNext(&rec)) return 0;
    uint8_t* signs = data.signs;
    // The same record serves all columns, so signs of the previous one must be cleared.
    std::memset(signs, 0, 3 * kCondMatches);
    for (int m = 0; m < kCondMatches; ++m) {
      const unsigned mask = GetSign(rec, m);
      uint8_t* b = signs + 3 * m;
      // Writing through a moving pointer packs the signs from the front, as SetParameters expects:
      // a mask with bits 1 and 2 set gives 4, 2, 0.
      if (mask & 1u) *b++ = 1;
      if (mask & 4u) *b++ = 4;
      if (mask & 2u) *b++ = 2;
    }
    if (!WriteGenerated(file, number, info, data)) return 0;
  }
  return f.Close() ? 1 : 0;
}

}  // namespace ternacore
