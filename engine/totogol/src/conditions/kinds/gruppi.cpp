/*
 * Counts how many tested numbers belong to a set and tracks the longest run of members, rejecting
 * a column when either value can no longer end within its bounds. SetParameters turns the flags
 * into a bit mask and a predecessor table, which StepLevel uses to extend the state of the
 * previous tested slot. CountRecovery then reads the last slot and counts one code for the score
 * and one for the run. Pari reuses all of this with a parity set and its own rule for what
 * continues a run.
 */
#include "conditions/kinds/gruppi.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "conditions/kinds/kind_util.h"

namespace quintcore {

CCondGruppiCondizionati::CCondGruppiCondizionati(CondContext& context,
                                                 std::string_view elementName)
    : CCondTabella(context, elementName, 9) {
  // Filling every byte with 0xFF makes each int8_t entry -1; a 0 would name number 1 as
  // predecessor.
  std::memset(groupPred_, -1, sizeof groupPred_);
}

void CCondGruppiCondizionati::SetParameters(std::span<const uint8_t> azione,
                                            std::span<const uint8_t> flags,
                                            std::span<const uint8_t> scores,
                                            std::span<const records::PConsRec> rows) {
  SetAzione(azione);
  SetScoreTable(scores);
  // Starting from a fresh table drops the rows of an earlier call. Load takes the class codes, so
  // it follows SetScoreTable.
  pcons_ = CPConsTable();
  pcons_.Load(rows, std::span<const int8_t>(scoreCodes_, static_cast<size_t>(classes_)));
  groupMask_ = 0;
  for (int i = 0; i < kNumbers && static_cast<size_t>(i) < flags.size(); ++i) {
    if (flags[static_cast<size_t>(i)] != 0)
      groupMask_ |= 1u << i;
  }
  // For the set 3, 8, 12 the entry of 12 (index 11) is 7, the zero-based index of 8.
  BuildGroupPred(groupMask_, groupPred_);
  std::memset(runLen_, 0, sizeof runLen_);
  std::memset(maxRunLen_, 0, sizeof maxRunLen_);
  maxCons_ = static_cast<int8_t>(pcons_.MaxRun());
  minCons_ = static_cast<int8_t>(pcons_.MinRun());
  FinishParameters();
}

int CCondGruppiCondizionati::ReadData(uint32_t file, EnumContext* ctx) {
  records::GruppiCondRec rec;
  std::vector<records::PConsRec> rows;
  if (!ReadRecord(file, records::kItemData, rec, ctx,
                  KindDataBytes(records::kKindGruppiCondizionati)) ||
      !ReadPCons(*this, file, ctx, rec.pconsCount, rows))
    return 0;
  SetParameters(rec.azione, rec.group, rec.scores, rows);
  SetCondState(rec.state);
  return 1;
}

int CCondGruppiCondizionati::StepLevel(int level) {
  if (!TestedAt(*this, level))
    return 1;
  const int p = prevSlot_[level];
  const int n = ctx_.currentColumn[level];
  const int slot = level + 1;
  // With the set 3, 8, 12, the column 3, 8, 10, 12 gives runs 1, 2, 0, 1: count 3, longest run 2.
  // StepGroup calls the lambda only when p > 0, so index p - 1 is never negative.
  StepGroup(levelScore_, runLen_, maxRunLen_, p, slot, n, groupMask_,
            [&] { return Continues(ctx_.currentColumn[p - 1], n); });
  return GroupWithin(levelScore_[slot], maxRunLen_[slot], levelsLeft_[level], minAccepted_,
                     maxAccepted_, minCons_, maxCons_)
             ? 1
             : 0;
}

int CCondGruppiCondizionati::CountRecovery() {
  const int s = levelScore_[lastSlot_];
  const int8_t code = scoreCode(s);
  if (code == records::kRecIndexNone)
    return 0;
  // Both codes are looked up before either counter moves, so a rejected column leaves the counters
  // unchanged.
  const int8_t second = pcons_.Lookup(s, maxRunLen_[lastSlot_]);
  if (second == records::kRecIndexNone)
    return 0;
  ++ctx_.recoveryCounters[second];
  ++ctx_.recoveryCounters[code];
  return 1;
}

int CCondGruppiCondizionati::FillBoxRow(BoxRowRec& row, int index, int page) {
  switch (index) {
    case 0: return CCondTabella::FillBoxRow(row, 0, page);
    case 1: {
      SetBoxText(row.title, "Gruppo");
      row.textRow = 1;
      std::string cells[kCondBoxCells];
      int count = 0;
      char text[8];
      for (int i = 0; i < kNumbers; ++i) {
        if (!(groupMask_ & (1u << i)))
          continue;
        std::snprintf(text, sizeof text, " %02d", i + 1);
        // Members are dealt out cell by cell and wrap round, so a cell can hold several numbers.
        cells[count % kCondBoxCells] += text;
        ++count;
      }
      for (int c = 0; c < count % kCondBoxCells; ++c)
        cells[c] += ' ';
      for (int c = 0; c < kCondBoxCells; ++c)
        SetBoxCell(row, c, cells[c].c_str());
      row.empty = 0;
      return 1;
    }
    case 2: return CCondTabella::FillBoxRow(row, 1, page);
    case 3: return BoxCons(row, pcons_);
    case 4: return CCondTabella::FillBoxRow(row, 2, page);
    default: return 0;
  }
}

void CCondPari::SetParity(bool isOdd, std::span<const uint8_t> azione,
                          std::span<const uint8_t> scores,
                          std::span<const records::PConsRec> rows) {
  isOdd_ = isOdd;
  uint8_t flags[kNumbers];
  // Index i stands for number i + 1, so even indexes are the odd numbers.
  for (int i = 0; i < kNumbers; ++i)
    flags[i] = static_cast<uint8_t>(isOdd ? i % 2 == 0 : i % 2 == 1);
  SetParameters(azione, flags, scores, rows);
}

int CCondPari::ReadData(uint32_t file, EnumContext* ctx) {
  records::PariRec rec;
  std::vector<records::PConsRec> rows;
  if (!ReadRecord(file, records::kItemData, rec, ctx,
                  KindDataBytes(records::kKindPari)) ||
      !ReadPCons(*this, file, ctx, rec.pconsCount, rows))
    return 0;
  // Any type other than 0 selects the odd set.
  SetParity(rec.type != 0, rec.azione, rec.scores, rows);
  SetCondState(rec.state);
  return 1;
}

int CCondPari::FillBoxRow(BoxRowRec& row, int index, int page) {
  switch (index) {
    case 0: return CCondTabella::FillBoxRow(row, 0, page);
    case 1: return CCondTabella::FillBoxRow(row, 1, page);
    case 2: return BoxCons(row, pcons_);
    case 3: return CCondTabella::FillBoxRow(row, 2, page);
    default: return 0;
  }
}

}  // namespace quintcore
