/*
 * Counts how often a pattern of even, odd and free places occurs in the parities of the tested
 * numbers. SetParameters turns the pattern into a mask and a value, and BuildWindows works out at
 * which levels a complete window ends. StepLevel then shifts one parity bit in per tested level
 * and compares at those window ends, carrying the count from one window end to the next. A step of
 * 0 counts occurrences that do not overlap; any other step compares windows at that fixed
 * distance.
 */
#include "conditions/kinds/cond_sequele.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "conditions/kinds/kind_util.h"

namespace quintcore {

int CCondSequele::SetParameters(std::span<const uint8_t> azione, std::span<const uint8_t> scores,
                                std::span<const uint8_t> pattern, int stepIndex) {
  if (stepIndex < 0 || stepIndex > kMaxStep)
    return 0;
  // Decoded into a local array first, so a refused character leaves the stored pattern as it was.
  int8_t entries[kMaxPattern];
  int len = 0;
  for (; len < kMaxPattern && static_cast<size_t>(len) < pattern.size() &&
         pattern[static_cast<size_t>(len)] != 0;
       ++len) {
    switch (pattern[static_cast<size_t>(len)]) {
      case 'P':
      case 'p': entries[len] = 0; break;
      case 'D':
      case 'd': entries[len] = 1; break;
      case '*': entries[len] = -1; break;
      default: return 0;  // the editor writes no other character
    }
  }
  if (len == 0)
    return 0;
  std::memcpy(pattern_, entries, static_cast<size_t>(len));
  patternLen_ = static_cast<int16_t>(len);
  step_ = static_cast<int16_t>(stepIndex);
  matchMask_ = 0;
  matchValue_ = 0;
  for (int j = 0; j < len; ++j) {
    if (pattern_[j] < 0)
      continue;
    // This order matches StepLevel, which shifts older parities upward. "PD*" gives mask 6 and
    // value 2: the '*' sets no bit in either.
    const unsigned bit = 1u << (len - 1 - j);  // oldest entry in the highest bit
    matchMask_ = static_cast<uint8_t>(matchMask_ | bit);
    if (pattern_[j] == 1)
      matchValue_ = static_cast<uint8_t>(matchValue_ | bit);
  }
  SetAzione(azione);
  SetScoreTable(scores);
  FinishParameters();
  BuildWindows();
  return 1;
}

// Needs the tested levels, pattern length and step already set. With length 3, step 2 and levels 0
// to 5 tested, windows end at levels 2 and 4: windowPrev_ holds 0 and 3 there and -1 elsewhere,
// and lastSlot_ becomes 5.
void CCondSequele::BuildWindows() {
  std::memset(windowPrev_, -1, sizeof windowPrev_);
  std::memset(nextSlot_, -1, sizeof nextSlot_);
  std::memset(blockCount_, 0, sizeof blockCount_);
  std::memset(parityBits_, 0, sizeof parityBits_);
  int k = 0;
  int lastEnd = 0;
  int previousSlot = 0;
  for (int level = 0; level < ctx_.numbersPerColumn(); ++level) {
    if (!(azioneMask_ & (1u << level)))
      continue;
    nextSlot_[previousSlot] = static_cast<int8_t>(level + 1);
    previousSlot = level + 1;
    ++k;
    if (k < patternLen_ || (step_ > 0 && (k - patternLen_) % step_ != 0))
      continue;
    windowPrev_[level] = static_cast<int8_t>(lastEnd);
    lastEnd = level + 1;
  }
  lastSlot_ = static_cast<uint8_t>(lastEnd);
}

int CCondSequele::ReadData(uint32_t file, EnumContext* ctx) {
  records::SequeleRec rec;
  if (!ReadRecord(file, records::kItemData, rec, ctx, KindDataBytes(records::kKindSequele)) ||
      !SetParameters(rec.azione, rec.scores,
                     std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(rec.pattern),
                                              sizeof rec.pattern),
                     rec.stepIndex))
    return 0;
  SetCondState(rec.state);
  return 1;
}

int CCondSequele::StepLevel(int level) {
  if (!TestedAt(*this, level))
    return 1;
  const int p = prevSlot_[level];
  const int slot = level + 1;
  // Stored even where no window ends, because later windows include this parity.
  parityBits_[slot] =
      static_cast<uint8_t>((parityBits_[p] << 1) | (ctx_.currentColumn[level] & 1u));
  const int w = windowPrev_[level];
  if (w < 0)
    return 1;
  levelScore_[slot] = levelScore_[w];
  if (step_ > 0) {
    if (Matches(parityBits_[slot]) && ++levelScore_[slot] > maxAccepted_)
      return 0;
    return 1;
  }
  // Inside an occurrence found earlier on this path.
  if (blockCount_[level] != 0 && blockCount_[level] != patternLen_)
    return 1;
  // Marks from this level on belong to a path that has been left and would wrongly block the new
  // one.
  std::memset(blockCount_ + level, 0, static_cast<size_t>(kCondLevels - level));
  if (!Matches(parityBits_[slot]))
    return 1;
  if (++levelScore_[slot] > maxAccepted_)
    return 0;
  blockCount_[level] = static_cast<int8_t>(patternLen_);
  // Blocks the next patternLen_ - 1 tested levels so that occurrences cannot share numbers. "DD"
  // on 1, 3, 5, 7 counts 2 this way, against 3 with step 1. The -1 after the last tested level
  // ends the loop.
  int next = nextSlot_[slot];
  for (int left = patternLen_ - 1; left > 0 && next > 0; --left) {
    blockCount_[next - 1] = static_cast<int8_t>(left);
    next = nextSlot_[next];
  }
  return 1;
}

int CCondSequele::FillBoxRow(BoxRowRec& row, int index, int page) {
  const int r = CCondTabella::FillBoxRow(row, index, page);
  if (index == 0) {
    std::string text = "Seq = ";
    for (int j = 0; j < patternLen_; ++j)
      text += pattern_[j] == 0 ? 'P' : pattern_[j] == 1 ? 'D' : '*';
    SetBoxCell(row, 9, text.c_str());
    char step[24];
    if (step_ == 0)
      std::snprintf(step, sizeof step, "passo = N");
    else
      std::snprintf(step, sizeof step, "passo = %d", step_);
    SetBoxCell(row, 10, step);
  }
  return r;
}

}  // namespace quintcore
