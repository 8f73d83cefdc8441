/*
 * Three conditions that compare a number with an earlier one and keep a running score: the longest
 * consecutive run, the number of breaks, and the adjacent pairs at a fixed distance. Each
 * StepLevel writes slot level + 1 from an earlier slot, so going back to a lower level needs no
 * undo, and returns 0 when WithinBounds turns the score down.
 */
#include "conditions/kinds/runs.h"

#include <cstdio>
#include <new>

#include "conditions/kinds/kind_util.h"

namespace quintcore {

void CCondConsecutivi::SetParameters(std::span<const uint8_t> azione,
                                     std::span<const uint8_t> scores) {
  SetAzione(azione);
  // There is no run of length 0: class s takes the code of length s.
  uint8_t codes[9] = {};
  // Shifts the codes up by one: scores[0] is the code of length 1 and lands in codes[1]. A short
  // span leaves the remaining lengths at 0, like class 0.
  for (size_t s = 1; s < 9 && s - 1 < scores.size(); ++s)
    codes[s] = scores[s - 1];
  SetScoreTable(codes);
  FinishParameters();
}

int CCondConsecutivi::ReadData(uint32_t file, EnumContext* ctx) {
  records::ConsecutiviRec rec;
  if (!ReadRecord(file, records::kItemData, rec, ctx, KindDataBytes(records::kKindConsecutivi)))
    return 0;
  SetParameters(rec.azione, rec.scores);
  SetCondState(rec.state);
  return 1;
}

int CCondConsecutivi::StepLevel(int level) {
  if (!TestedAt(*this, level))
    return 1;
  const int p = prevSlot_[level];
  const int slot = level + 1;
  // 4, 5, 6, 9 gives runs of 1, 2, 3, 1 and a score that stays at 3. With the level of 5 unticked,
  // 6 is compared with 4 and starts a new run.
  runLen_[slot] = 1;
  if (p > 0 && ctx_.currentColumn[level] == ctx_.currentColumn[p - 1] + 1)
    runLen_[slot] = static_cast<uint8_t>(runLen_[p] + 1);
  // The floor of 1 serves the first tested level, where a single number is already a run.
  int32_t score = levelScore_[p] > 1 ? levelScore_[p] : 1;
  if (runLen_[slot] > score)
    score = runLen_[slot];
  levelScore_[slot] = score;
  return WithinBounds(level) ? 1 : 0;
}

void CCondInterruzioni::SetParameters(std::span<const uint8_t> azione,
                                      std::span<const uint8_t> scores) {
  SetAzione(azione);
  SetScoreTable(scores);
  FinishParameters();
}

int CCondInterruzioni::ReadData(uint32_t file, EnumContext* ctx) {
  records::InterruzioniRec rec;
  if (!ReadRecord(file, records::kItemData, rec, ctx, KindDataBytes(records::kKindInterruzioni)))
    return 0;
  SetParameters(rec.azione, rec.scores);
  SetCondState(rec.state);
  return 1;
}

int CCondInterruzioni::StepLevel(int level) {
  if (!TestedAt(*this, level))
    return 1;
  const int p = prevSlot_[level];
  levelScore_[level + 1] = levelScore_[p];
  if (p > 0) {
    const int n = ctx_.currentColumn[level];
    const int m = ctx_.currentColumn[p - 1];
    // 4, 5, 8, 9 has one break by succession and three by parity. The remainder is compared with
    // 0, not 1, because it is -1 when n is below m by an odd amount.
    if (parity_ ? (n - m) % 2 != 0 : n != m + 1)
      ++levelScore_[level + 1];
  }
  return WithinBounds(level) ? 1 : 0;
}

CCondizione* CreateInterruzioni(CondContext& context, std::string_view elementName,
                                uint32_t file, EnumContext* ctx) {
  // Just the type is used here, since the constructor needs it; ReadData reads the record again
  // for the tables. The new object belongs to the caller, and is null when memory runs out.
  records::InterruzioniRec rec;
  if (!ReadElementRecord(context, records::kKindInterruzioni, elementName, file, ctx, rec,
                         KindDataBytes(records::kKindInterruzioni)) ||
      (rec.type != 0 && rec.type != 1))
    return nullptr;
  return new (std::nothrow) CCondInterruzioni(context, elementName, rec.type == 1);
}

CCondPresenzaDistanze::CCondPresenzaDistanze(CondContext& context, std::string_view elementName)
    : CCondTabella(context, elementName, 8) {
  // Bits 1 to 7: the first level has no number before it to pair with.
  azioneMask_ = 0xFE;
  FinishParameters();
}

int CCondPresenzaDistanze::SetParameters(int distIndex, std::span<const uint8_t> scores) {
  // Refused before anything changes; index 4 becomes distance 5.
  if (distIndex < 0 || distIndex >= kMaxDistance)
    return 0;
  distance_ = distIndex + 1;
  SetScoreTable(scores);
  FinishParameters();
  return 1;
}

int CCondPresenzaDistanze::ReadData(uint32_t file, EnumContext* ctx) {
  records::PresenzaDistanzeRec rec;
  if (!ReadRecord(file, records::kItemData, rec, ctx,
                  KindDataBytes(records::kKindPresenzaDistanze)) ||
      !SetParameters(rec.distIndex, rec.scores))
    return 0;
  SetCondState(rec.state);
  return 1;
}

int CCondPresenzaDistanze::StepLevel(int level) {
  // With distance 5, the numbers 3, 8, 13, 20 score 2. Level 0 returns without writing, so slot 1
  // has to hold 0 for the count to start right.
  if (level < 1 || level >= kCondLevels || prevSlot_[level] < 0)
    return 1;
  // Always the adjacent pair of the column.
  levelScore_[level + 1] =
      levelScore_[level] +
      (ctx_.currentColumn[level] - ctx_.currentColumn[level - 1] == distance_ ? 1 : 0);
  return WithinBounds(level) ? 1 : 0;
}

int CCondPresenzaDistanze::FillBoxRow(BoxRowRec& row, int index, int page) {
  if (index != 0)
    return CCondTabella::FillBoxRow(row, index, page);
  SetBoxText(row.title, "Azione");
  char text[32];
  for (int i = 1; i <= kCondLevels; ++i) {
    std::snprintf(text, sizeof text, " %d ", i);
    SetBoxCell(row, i, text);
  }
  std::snprintf(text, sizeof text, " dist = %d ", distance_);
  SetBoxCell(row, 9, text);
  row.empty = 0;
  return 1;
}

}  // namespace quintcore
