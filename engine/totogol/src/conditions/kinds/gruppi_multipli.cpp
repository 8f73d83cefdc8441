/*
 * Tests a column against several sets of numbers at once, one set per record of a column file, and
 * rejects it at the first set that fails. ReadData loads the sets, then the score and run tables.
 * StepLevel keeps each set's member count and longest run in one slot per level, so stepping back
 * needs no undo. GroupAccepted turns the last slot into two letters, which GetScoreClass checks
 * and CountRecovery also counts.
 */
#include "conditions/kinds/gruppi_multipli.h"

#include <new>

#include "colrec.h"
#include "colonnare.h"
#include "conditions/kinds/gruppi.h"
#include "conditions/kinds/kind_util.h"

namespace quintcore {

int CCondGruppiMultipli::SetParameters(const std::string& path) {
  columnFile_ = path;
  const size_t slash = path.find_last_of("/\\");
  fileTitle_ = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = fileTitle_.rfind('.');
  if (dot != std::string::npos)
    fileTitle_.resize(dot);
  // Emptied before the file is opened, so a failed load leaves no sets of an earlier file behind.
  groups_.clear();
  CColonnareDisco file(path.c_str(), MagicColonnare);
  if (!file.OpenVerified())
    return 0;
  const uint32_t count = file.GetRecordCount();
  std::vector<Group> groups;
  try {
    groups.resize(count);
  } catch (const std::bad_alloc&) {
    file.Close();
    return 0;
  }
  // The header's count bounds the reading even if more records follow.
  TotogolColRec rec{};
  size_t read = 0;
  while (read < groups.size() && file.ReadNext(&rec)) {
    Group& g = groups[read++];
    g.mask = ColNumbers(rec);
    BuildGroupPred(g.mask, g.pred);
  }
  // A file with fewer records than its header counts keeps just those read; a leftover set with no
  // members would score 0 on every column.
  groups.resize(read);
  file.Close();
  groups_ = std::move(groups);
  return 1;
}

void CCondGruppiMultipli::SetGroups(std::span<const uint8_t> azione,
                                    std::span<const uint8_t> scores,
                                    std::span<const records::PConsRec> rows) {
  SetAzione(azione);
  SetScoreTable(scores);
  // The score table must be set by now, since Load reads scoreCodes_. The run bounds that
  // StepLevel prunes by come from the loaded rows.
  pcons_ = CPConsTable();
  pcons_.Load(rows, std::span<const int8_t>(scoreCodes_, static_cast<size_t>(classes_)));
  maxCons_ = static_cast<int8_t>(pcons_.MaxRun());
  minCons_ = static_cast<int8_t>(pcons_.MinRun());
  BuildPositions();
  BuildLevelMap();
}

int CCondGruppiMultipli::ReadData(uint32_t file, EnumContext* ctx) {
  records::GrupCondMultRec rec;
  std::vector<records::PConsRec> rows;
  if (!ReadRecord(file, records::kItemData, rec, ctx, KindDataBytes(records::kKindGrupCondMultipli)) ||
      !ReadPCons(*this, file, ctx, rec.pconsCount, rows))
    return 0;
  if (!SetParameters(records::FieldText(rec.columnFile, records::GrupCondMultRec::kPathLength)))
    return 0;
  SetGroups(rec.azione, rec.scores, rows);
  SetCondState(rec.state);
  return 1;
}

int CCondGruppiMultipli::StepLevel(int level) {
  if (!TestedAt(*this, level))
    return 1;
  const int p = prevSlot_[level];
  const int n = ctx_.currentColumn[level];
  const int slot = level + 1;
  // For the set 3, 7, 12, pred[6] is 2, so 7 extends the run when the previous tested number is 3.
  // StepGroup checks n and p > 0 before it calls the lambda, so neither index goes below 0.
  for (Group& g : groups_) {
    StepGroup(g.score, g.run, g.maxRun, p, slot, n, g.mask,
              [&] { return g.pred[n - 1] + 1 == ctx_.currentColumn[p - 1]; });
    // With 1 member so far, 2 tested levels left and a minimum of 4, 1 + 2 falls short and the
    // branch ends.
    if (!GroupWithin(g.score[slot], g.maxRun[slot], levelsLeft_[level], minAccepted_, maxAccepted_,
                     minCons_, maxCons_))
      return 0;
  }
  return 1;
}

bool CCondGruppiMultipli::GroupAccepted(const Group& g, int8_t* classCode, int8_t* second) const {
  const int s = g.score[lastSlot_];
  *classCode = scoreCode(s);
  if (*classCode == records::kRecIndexNone)
    return false;
  *second = pcons_.Lookup(s, g.maxRun[lastSlot_]);
  return *second != records::kRecIndexNone;
}

int32_t CCondGruppiMultipli::GetScoreClass() const {
  int8_t code, second;
  for (const Group& g : groups_) {
    if (!GroupAccepted(g, &code, &second))
      return 0;
  }
  return 1;
}

int CCondGruppiMultipli::CountRecovery() {
  int8_t code, second;
  for (const Group& g : groups_) {
    if (!GroupAccepted(g, &code, &second))
      return 0;
    ++ctx_.recoveryCounters[second];
    ++ctx_.recoveryCounters[code];
  }
  return 1;
}

int CCondGruppiMultipli::FillBoxRow(BoxRowRec& row, int index, int page) {
  switch (index) {
    case 0:
      row.style = kBoxStyleOther;
      SetBoxCell(row, 4, "File:");
      SetBoxCell(row, 5, fileTitle_.c_str());
      row.empty = 0;
      return 1;
    case 1: return CCondTabella::FillBoxRow(row, 0, page);
    case 2: return CCondTabella::FillBoxRow(row, 1, page);
    case 3: return BoxCons(row, pcons_);
    default: return 0;
  }
}

}  // namespace quintcore
