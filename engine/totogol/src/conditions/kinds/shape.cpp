/*
 * Two conditions on the form of a column. CCondSimmetrie counts pairs of partner numbers level by
 * level, with placed_ holding the numbers seen so far. CCondPuntoAttrazione waits for the last
 * level, then narrows the column's odd/even pattern down to one position and looks up letters for
 * that position and for the number of moves it took. The parameters must be set before the first
 * StepLevel.
 */
#include "conditions/kinds/shape.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "conditions/kinds/kind_util.h"

namespace quintcore {

void CCondSimmetrie::SetParameters(std::span<const uint8_t> scores) {
  SetScoreTable(scores);
  // Slot 0 has to be the empty set: the first tested level starts from it, and StepLevel never
  // writes it.
  std::memset(placed_, 0, sizeof placed_);
  FinishParameters();
}

int CCondSimmetrie::ReadData(uint32_t file, EnumContext* ctx) {
  records::SimmetrieRec rec;
  if (!ReadRecord(file, records::kItemData, rec, ctx, KindDataBytes(records::kKindSimmetrie)))
    return 0;
  SetParameters(rec.scores);
  SetCondState(rec.state);
  // A statistical Simmetrie is loaded as well.
  if (rec.state != 0)
    enabledFlag_ = 1;
  return 1;
}

int CCondSimmetrie::StepLevel(int level) {
  if (!TestedAt(*this, level))
    return 1;
  const int p = prevSlot_[level];
  const int n = ctx_.currentColumn[level];
  const int slot = level + 1;
  placed_[slot] = placed_[p];
  levelScore_[slot] = levelScore_[p];
  if (n < 1 || n > 30)
    return WithinBounds(level) ? 1 : 0;
  // A pair counts once, at its larger number, and only if the smaller came earlier: 28 looks for 3
  // by 31 - n, and 20 looks for 5 when parallel.
  const int partner = parallel_ ? (n <= 15 ? n + 15 : n - 15) : 31 - n;
  if (partner < n && (placed_[p] & (1u << (partner - 1))))
    ++levelScore_[slot];
  placed_[slot] |= 1u << (n - 1);
  return WithinBounds(level) ? 1 : 0;
}

CCondizione* CreateSimmetrie(CondContext& context, std::string_view elementName, uint32_t file,
                             EnumContext* ctx) {
  records::SimmetrieRec rec;
  if (!ReadElementRecord(context, records::kKindSimmetrie, elementName, file, ctx, rec,
                         KindDataBytes(records::kKindSimmetrie)) ||
      (rec.type != 0 && rec.type != 1))
    return nullptr;
  return new (std::nothrow) CCondSimmetrie(context, elementName, rec.type == 1);
}

// A startPos of 0 to 7 becomes centre 1 to 8; a value outside is refused before anything changes.
// SetScoreTable comes before Load, which reads scoreCodes_.
int CCondPuntoAttrazione::SetUp(std::span<const uint8_t> scores, int direction, int startPos,
                                std::span<const records::PConsRec> rows) {
  if (startPos < 0 || startPos >= kCondLevels)
    return 0;
  SetScoreTable(scores);
  pcons_ = CPConsTable();
  pcons_.Load(rows, std::span<const int8_t>(scoreCodes_, static_cast<size_t>(classes_)));
  azioneMask_ = 0xFF;
  FinishParameters();
  centre_ = static_cast<uint8_t>(startPos + 1);
  spiralMoves_ = 0;
  inverse_ = direction == 0;
  return 1;
}

int CCondPuntoAttrazione::ReadData(uint32_t file, EnumContext* ctx) {
  records::PuntoAttrazioneRec rec;
  std::vector<records::PConsRec> rows;
  if (!ReadRecord(file, records::kItemData, rec, ctx, KindDataBytes(records::kKindPuntoAttrazione)) ||
      !ReadPCons(*this, file, ctx, rec.pconsCount, rows))
    return 0;
  if (!SetUp(rec.scores, rec.direction, rec.startPos, rows))
    return 0;
  SetCondState(rec.state);
  return 1;
}

int CCondPuntoAttrazione::StepLevel(int level) {
  const int n = ctx_.numbersPerColumn();
  // The walk needs the whole column, so the earlier levels pass unjudged.
  if (level != n - 1)
    return 1;
  // par is 1-based and starts at the centre: with centre 3 and 8 numbers, par[1] is position 3,
  // par[6] is position 8 and par[7] wraps to position 1.
  int par[kCondLevels + 1] = {};
  for (int i = 0; i < n; ++i) {
    int q = (centre_ + i) % n;
    if (q == 0)
      q = n;
    par[i + 1] = ctx_.currentColumn[q - 1] & 1;
  }
  int a = inverse_ ? n : 1;
  int b = inverse_ ? 1 : n;
  int d = inverse_ ? -1 : 1;
  spiralMoves_ = 0;
  // Searches from the far end b for the parity of a. If found, a jumps there, the old a drops out
  // and the direction turns; if not, a moves one step. The span shrinks on each pass, so the loop
  // ends. Parities 1, 0, 1, 0 from a = 1: jump to 3, step to 2, end after 2 moves. With centre 3
  // that is column position (2 + 3 - 2) % 4 + 1 = 4.
  while (d > 0 ? a < b : a > b) {
    int found = 0;
    for (int j = b; j != a; j -= d) {
      if (par[j] == par[a]) {
        found = j;
        break;
      }
    }
    if (found == 0) {
      a += d;
    } else {
      b = a + d;
      a = found;
      d = -d;
    }
    ++spiralMoves_;
  }
  // The column position of rotated index a; a start past a short column
  // wraps as well.
  levelScore_[lastSlot_] = (a + centre_ - 2) % n + 1;
  return 1;
}

int CCondPuntoAttrazione::CountRecovery() {
  const int s = levelScore_[lastSlot_];
  const int8_t code = scoreCode(s);
  if (code == records::kRecIndexNone)
    return 0;
  // Both letters must exist before either counter moves, so a rejected column adds nothing.
  const int8_t second = pcons_.Lookup(s, spiralMoves_);
  if (second == records::kRecIndexNone)
    return 0;
  ++ctx_.recoveryCounters[code];
  ++ctx_.recoveryCounters[second];
  return 1;
}

std::vector<records::StatRec> CCondPuntoAttrazione::GetStatClasses() const {
  std::vector<records::StatRec> entries = CCondTabella::GetStatClasses();
  if (!entries.empty() && entries.front().from == 0)
    entries.erase(entries.begin());  // 0 is never a point
  return entries;
}

int CCondPuntoAttrazione::FillBoxRow(BoxRowRec& row, int index, int page) {
  char text[32];
  std::string ref;
  switch (index) {
    case 0: {
      // Both words have seven letters, one for each of the cells 0 to 6.
      const char* word = inverse_ ? "INVERSO" : "DIRETTO";
      for (int c = 0; c < 7; ++c) {
        const char letter[2] = {word[c], 0};
        SetBoxCell(row, c, letter);
      }
      std::snprintf(text, sizeof text, "In = %d", centre_);
      SetBoxCell(row, 9, text);
      row.empty = 0;
      return 1;
    }
    case 1:
      SetBoxText(row.title, "Centro");
      for (int s = 0; s < classes_; ++s) {
        if (GetRefText(static_cast<int16_t>(s), scoreCodes_[s], ref))
          SetBoxCell(row, s, ref.c_str());
      }
      return 1;
    case 2:
      SetBoxText(row.title, "Spirali");
      for (int s = 0; s < CPConsTable::kScores; ++s) {
        if (pcons_.RowText(s, ref))
          SetBoxCell(row, s, ref.c_str());
      }
      return 1;
    case 3: return CCondTabella::FillBoxRow(row, 2, page);
    default: return 0;
  }
}

}  // namespace quintcore
