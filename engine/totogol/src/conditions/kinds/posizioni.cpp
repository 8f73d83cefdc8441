/*
 * Scores a column by how many of its tested positions hold a number from that position's own set.
 * SetParameters turns the coded sets into one bit mask per position for StepLevel and keeps the
 * letters for CountRecovery and the box. StepLevel adds up hits without rejecting anything, so the
 * final count is judged in CountRecovery.
 */
#include "conditions/kinds/posizioni.h"

#include <cstdio>

#include "conditions/kinds/kind_util.h"

namespace quintcore {

CCondPosizioni::CCondPosizioni(CondContext& context, std::string_view elementName)
    : CCondTabella(context, elementName, 9) {
  for (auto& codes : posCodes_)
    for (int8_t& c : codes)
      c = records::kRecIndexNone;
}

void CCondPosizioni::SetParameters(std::span<const uint8_t> azione,
                                   const uint8_t (&sets)[kCondLevels][kNumbers],
                                   std::span<const uint8_t> scores) {
  SetScoreTable(scores);
  azioneMask_ = 0;
  for (int p = 0; p < kCondLevels; ++p) {
    posMask_[p] = 0;
    for (int n = 1; n <= kNumbers; ++n) {
      posCodes_[n - 1][p] = records::RecCodeIndex(sets[p][n - 1]);
      if (posCodes_[n - 1][p] == records::kRecIndexNone)
        continue;
      posMask_[p] |= 1u << (n - 1);
      // The bit is set inside the loop over numbers because a position needs at least one coded
      // number to be tested; a ticked position with an empty set stays out. Positions past the end
      // of a short span count as unticked.
      if (static_cast<size_t>(p) < azione.size() && azione[static_cast<size_t>(p)] != 0)
        azioneMask_ = static_cast<uint8_t>(azioneMask_ | (1u << p));
    }
  }
  FinishParameters();
}

int CCondPosizioni::ReadData(uint32_t file, EnumContext* ctx) {
  records::PosizioniRec rec;
  if (!ReadRecord(file, records::kItemData, rec, ctx, KindDataBytes(records::kKindPosizioni)))
    return 0;
  SetParameters(rec.azione, rec.groups, rec.scores);
  SetCondState(rec.state);
  return 1;
}

int CCondPosizioni::StepLevel(int level) {
  if (!TestedAt(*this, level))
    return 1;
  const int n = ctx_.currentColumn[level];
  // Number 7 at the third position tests bit 6 of posMask_[2]. The count goes on from the slot of
  // the previous tested level, as untested levels leave their own slots unwritten.
  const bool hit = n >= 1 && n <= kNumbers && (posMask_[level] & (1u << (n - 1)));
  levelScore_[level + 1] = levelScore_[prevSlot_[level]] + (hit ? 1 : 0);
  return 1;
}

int CCondPosizioni::CountRecovery() {
  const int8_t code = scoreCode(GetScoreClass());
  // Checked before any counter moves, so a rejected column leaves them as they were.
  if (code == records::kRecIndexNone)
    return 0;
  ++ctx_.recoveryCounters[code];
  // Only the positions the column has: a shorter column leaves the others 0.
  for (int i = 0; i < ctx_.numbersPerColumn(); ++i) {
    const int n = ctx_.currentColumn[i];
    if (n < 1 || n > kNumbers)
      continue;
    const int8_t letter = posCodes_[n - 1][i];
    if (letter != records::kRecIndexNone)
      ++ctx_.recoveryCounters[letter];
  }
  return 1;
}

int CCondPosizioni::GetRefText(int16_t number, int8_t recIndex, std::string& text) {
  return CCondizione::GetRefText(number, recIndex, text, 2);
}

int CCondPosizioni::FillBoxRow(BoxRowRec& row, int index, int /*page*/) {
  row.style = kBoxStyleOther;
  std::string text;
  if (index < kCondLevels) {
    // An untested position still yields a row, with nothing but its style set.
    if (!(azioneMask_ & (1u << index)))
      return 1;
    char heading[16];
    std::snprintf(heading, sizeof heading, "P. %d", index + 1);
    SetBoxText(row.title, heading);
    std::string cell;
    int inCell = 0, cellIndex = 0;
    for (int n = 1; n <= kNumbers; ++n) {
      if (!GetRefText(static_cast<int16_t>(n), posCodes_[n - 1][index], text))
        continue;
      cell += text;
      // Three references share a cell: seven coded numbers fill two cells and leave one for a
      // third, which is written after the loop.
      if (++inCell == 3) {
        cell += ' ';
        SetBoxCell(row, cellIndex++, cell.c_str());
        cell.clear();
        inCell = 0;
      }
    }
    if (!cell.empty())
      SetBoxCell(row, cellIndex, cell.c_str());
    row.empty = 0;
    return 1;
  }
  if (index == kCondLevels) {
    SetBoxText(row.title, "Punti");
    for (int s = 0; s < classes_; ++s) {
      if (GetRefText(static_cast<int16_t>(s), scoreCodes_[s], text))
        SetBoxCell(row, s, text.c_str());
    }
    return 1;
  }
  return index == kCondLevels + 1 ? BoxStat(row) : 0;
}

}  // namespace quintcore
