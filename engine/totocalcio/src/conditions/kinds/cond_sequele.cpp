/*
 * Cuts the signs of the taking-part matches into windows of p_ signs and keeps the count, the
 * current run and the longest run per level. SetParameters lays out the window ends and prepares
 * either the expanded pattern list or one counter per sequence. StepLevel shifts the new sign into
 * code_ and, at a window end, lets StepPattern or StepRepeat carry the totals on from the previous
 * end. The marks in cover_ and the counts in seq_ and occurrences_ outlast a step back to a
 * shallower level, so the steps themselves must clear what a deeper branch left. TestColumn judges
 * the totals at lastLevel_.
 */
#include "conditions/kinds/cond_sequele.h"

#include "conditions/kinds.h"
#include "conditions/kinds/kind_util.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace ternacore {

namespace {

constexpr uint8_t kM = 'M', kN = 'N', kO = 'O', kB = 'B', kT = 'T';
// The order matters: entries 0, 2 and 4 start with three different signs, which ExpandPattern
// relies on when a single letter is in use.
constexpr uint8_t kOrderings[6][3] = {{1, 2, 4}, {1, 4, 2}, {2, 1, 4}, {2, 4, 1}, {4, 1, 2}, {4, 2, 1}};

// The sign bits a letter stands for; 0 for the letters that are no signs.
uint8_t LetterBits(uint8_t c) {
  switch (c) {
    case 'X': return 2;
    case 'A': return 3;
    case 'C': return 5;
    case 'D': return 6;
    case 'F': return 7;
    default: return 0;
  }
}

bool IsLetterElement(uint8_t e) { return e == kM || e == kN || e == kO || e == kB || e == kT; }

}  // namespace

CCondSequele::CCondSequele(CondContext& ctx, const char* elementName, int variant)
    : CCondTabella(ctx, elementName, 2, true), variant_(variant) {
  // The mark for "none" has to be -1, since 0 is a real value both for a first window's previous
  // end and for a sequence number.
  std::memset(prevEnd_, -1, sizeof prevEnd_);
  std::memset(next_, -1, sizeof next_);
  std::fill(std::begin(seq_), std::end(seq_), int16_t{-1});
  std::fill(std::begin(seen_), std::end(seen_), int16_t{-1});
}
CCondSequele::~CCondSequele() = default;

const char* CCondSequele::GetKindName() const { return KindName(kKindSequele); }

bool CCondSequele::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<SequeleData>(*this, file, ectx, "PCons", kPConsSize, &SequeleData::pconsCount,
                                   [&](const SequeleData& data, const uint8_t* pcons, int n) {
                                     return SetParameters(data.recCodes, data.step, data.sharing,
                                                          data.pattern, data.selected, pcons, n);
                                   });
}

bool CCondSequele::SetParameters(const uint8_t* recCodes, int step, int r, const uint8_t* pattern,
                                 const uint8_t* selected, const uint8_t* pcons, int n) {
  const bool stepped = variant_ == kSchemaPasso || variant_ == kRipetizioniPasso;
  // The window ends are counted in steps: a step of 0 has none to count.
  if (stepped && step <= 0) return false;
  ScoreCodes codes;
  CPConsTable table;
  if (!LoadScoreTables(recCodes, pcons, n, codes, table)) return false;
  int p = 0;
  uint8_t element[kPositions] = {};
  bool hasB = false, hasT = false;
  for (int i = 0; i < kPositions; ++i) {
    const uint8_t* pos = pattern + 3 * i;
    // Blank positions are dropped and the rest close up, so p counts filled positions. The
    // repetition variants need nothing but that count.
    if (!pos[0] && !pos[1] && !pos[2]) continue;
    if (Repeats()) {
      ++p;
      continue;
    }
    uint8_t e = 0;
    int letter = -1;
    for (int b = 0; b < 3 && letter < 0; ++b)
      if (std::isalpha(pos[b])) letter = pos[b];
    // The first letter found decides the position, and sign bytes beside it are ignored. Without a
    // letter the sign bytes are joined: 1 and 4 give 5, which accepts either sign.
    if (letter >= 0) {
      const uint8_t bits = LetterBits(uint8_t(letter));
      // Any other letter, lower-case ones included, fits no window.
      e = bits ? bits : IsLetterElement(uint8_t(letter)) ? uint8_t(letter) : 0;
    } else {
      for (int b = 0; b < 3; ++b)
        if (pos[b] == 1 || pos[b] == 2 || pos[b] == 4) e |= pos[b];
    }
    hasB = hasB || e == kB;
    hasT = hasT || e == kT;
    element[p++] = e;
  }
  // ExpandPattern assigns signs to one group letter at a time, so B and T cannot share a pattern.
  if (hasB && hasT) return false;
  std::vector<uint8_t> occurrences;
  if (Repeats()) {
    // One counter for each of the 3^p possible sequences, 729 at six positions.
    size_t sequences = 1;
    for (int i = 0; i < p; ++i) sequences *= 3;
    try {
      occurrences.assign(sequences, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  // Refusals and the allocation lie behind this point, so a false return has left the previous
  // settings in place.
  occurrences_.swap(occurrences);
  r_ = r;
  // Outside 1 to 12, r is still stored and shown but switches the sharing test off.
  rTest_ = Repeats() && r >= 1 && r <= 12;
  codes_ = codes;
  table_ = table;
  maxRun_ = table_.MaxRun();
  step_ = stepped ? step : 1;
  p_ = p;
  std::memcpy(element_, element, sizeof element_);
  // Three bits per sign: p_ = 2 gives 63, the low six bits.
  windowMask_ = p_ > 0 ? (1u << (3 * p_)) - 1 : 0;

  bool sel[kCondMatches];
  SelectedMatches(selected, sel);
  SetChain(sel);
  std::memset(prevEnd_, -1, sizeof prevEnd_);
  std::memset(next_, -1, sizeof next_);
  std::memset(endsAfter_, 0, sizeof endsAfter_);
  int k = 0, lastEnd = 0, lastTaking = 0;
  for (int l = 1; l <= kCondMatches; ++l) {
    if (chain_[l] == -1) continue;
    if (lastTaking) next_[lastTaking] = static_cast<int8_t>(l);
    lastTaking = l;
    ++k;
    // The k-th taking-part match ends a window once p_ signs are there, and then at every step_-th
    // one: p_ = 3 with a step of 2 ends windows at k = 3, 5, 7 and so on. The first end gets 0 as
    // its previous end, where the totals are zero.
    if (p_ > 0 && k >= p_ && (k - p_) % step_ == 0) {
      prevEnd_[l] = static_cast<int8_t>(lastEnd);
      lastEnd = l;
    }
  }
  int ends = 0;
  // Stored before the level's own end is added, so endsAfter_ excludes the window that ends at the
  // level itself.
  for (int l = kCondMatches; l >= 0; --l) {
    endsAfter_[l] = static_cast<uint8_t>(ends);
    if (l > 0 && prevEnd_[l] != -1) ++ends;
  }
  // Matches after the last stepped window end complete no window and get no totals, so the stepped
  // variants must read their result at that end.
  lastLevel_ = static_cast<int8_t>(stepped ? lastEnd : lastTaking);
  std::fill(std::begin(seq_), std::end(seq_), int16_t{-1});
  std::fill(std::begin(seen_), std::end(seen_), int16_t{-1});
  std::memset(count_, 0, sizeof count_);
  std::memset(code_, 0, sizeof code_);
  std::memset(run_, 0, sizeof run_);
  std::memset(longest_, 0, sizeof longest_);
  std::memset(cover_, 0, sizeof cover_);
  return Repeats() || ExpandPattern();
}

// Writes out each reading of the pattern as one entry of three bits per position. M, N and O stand
// for different signs, the same one wherever the letter recurs. The positions of a B group
// together hold exactly two different signs, those of a T group all three. The longest list, from
// six T positions, has 540 entries and stays within kMaxPattern.
bool CCondSequele::ExpandPattern() {
  entries_ = 0;
  pattern_[0] = 0;
  if (p_ == 0) return true;
  bool letters[3] = {};
  int nSpecial = 0;
  const bool useB = std::count(element_, element_ + p_, kB) > 0;
  for (int i = 0; i < p_; ++i) {
    if (element_[i] == kM) letters[0] = true;
    if (element_[i] == kN) letters[1] = true;
    if (element_[i] == kO) letters[2] = true;
    if (element_[i] == (useB ? kB : kT)) ++nSpecial;
  }
  const int v = letters[0] + letters[1] + letters[2];
  int orderings[6];
  int nOrderings = 0;
  if (v == 0) {
    orderings[nOrderings++] = 0;
  } else if (v == 1) {
    // These three orderings give a lone letter each sign once; all six would write every entry
    // twice.
    for (int o : {0, 2, 4}) orderings[nOrderings++] = o;
  } else {
    for (int o = 0; o < 6; ++o) orderings[nOrderings++] = o;
  }
  const uint8_t groupLetter = useB ? kB : kT;
  auto write = [&](const uint8_t* assigned) {
    for (int j = 0; j < nOrderings && entries_ < kMaxPattern; ++j) {
      const uint8_t* ord = kOrderings[orderings[j]];
      uint32_t entry = 0;
      for (int i = 0, s = 0; i < p_; ++i) {
        uint8_t bits = element_[i];
        if (bits == kM || bits == kN || bits == kO) {
          // One letter alone takes the first value of each ordering.
          const int slot = v == 1 ? 0 : bits - kM;
          bits = ord[slot];
        } else if (bits == groupLetter) {
          bits = assigned[s++];
        } else if (IsLetterElement(bits)) {
          bits = 0;
        }
        // The first position ends up in the highest bits, matching code_, where older signs are
        // shifted upward.
        entry = (entry << 3) | bits;
      }
      pattern_[entries_++] = entry;
    }
  };
  if (nSpecial == 0) {
    write(nullptr);
  } else {
    // Counts through all sign choices for the group's positions like a base-3 number. Two B
    // positions have 9 choices, of which the 6 with different signs are kept; two T positions
    // cannot hold three signs, so they yield no entry and no window fits.
    int digit[kPositions] = {};
    for (;;) {
      uint8_t assigned[kPositions];
      unsigned seen = 0;
      for (int i = 0; i < nSpecial; ++i) {
        assigned[i] = static_cast<uint8_t>(1u << digit[i]);
        seen |= assigned[i];
      }
      const int distinct = (seen & 1) + ((seen >> 1) & 1) + ((seen >> 2) & 1);
      if (distinct == (useB ? 2 : 3)) write(assigned);
      int i = nSpecial - 1;
      while (i >= 0 && ++digit[i] == 3) digit[i--] = 0;
      if (i < 0) break;
    }
  }
  // Lookup stops at a 0 entry; the array has one slot more than kMaxPattern for it.
  pattern_[entries_] = 0;
  return true;
}

// A window has one bit set per position and fits when each lies within the entry: signs X, 1 (010
// 001) fit the entry 1X, 1 (011 001). A position without bits fits no sign.
bool CCondSequele::Lookup(uint32_t window) const {
  for (int i = 0; i < entries_ && pattern_[i] != 0; ++i)
    if ((pattern_[i] & window) == window) return true;
  return false;
}

bool CCondSequele::Fits(const int* signs) const {
  uint32_t w = 0;
  for (int i = 0; i < p_; ++i) w = (w << 3) | (1u << signs[i]);
  return p_ > 0 && Lookup(w);
}

// A fitting window at level, counted after the window end w.
int32_t CCondSequele::Counted(int level, int w) {
  count_[level] = static_cast<uint16_t>(count_[w] + 1);
  run_[level] = static_cast<uint8_t>(run_[w] + 1);
  longest_[level] = std::max(longest_[w], run_[level]);
  // The totals are stored even when a limit is passed; the 0 tells the caller to fail the level.
  return count_[level] > codes_.highest || run_[level] > maxRun_ ? 0 : 1;
}

int32_t CCondSequele::StepLevel(int sign, int level) {
  const int p = level >= 1 && level <= kCondMatches ? chain_[level] : -1;
  if (p < 0 || sign < 0 || sign > 2) return 1;
  // The mask keeps the last six signs, the longest window. This is done at levels that end no
  // window too, since later windows include their signs.
  code_[level] = ((code_[p] << 3) | (1u << sign)) & 0x3FFFFu;
  const int w = prevEnd_[level];
  if (w < 0) return 1;
  return Repeats() ? StepRepeat(level, w) : StepPattern(level, w);
}

int32_t CCondSequele::StepPattern(int level, int w) {
  const uint32_t window = code_[level] & windowMask_;
  if (variant_ == kSchema) {
    // Marks run from p_ at the end of a fitting window down to 1 on the following levels, so a
    // value in between means that a window ending here would overlap it. With p_ = 3 the two
    // levels after the end are barred. The value p_ is this level's own mark from an earlier sign,
    // and the window is tested again. A barred level carries the run on, so fitting windows back
    // to back still form one run.
    if (cover_[level] != 0 && cover_[level] != p_) {
      count_[level] = count_[w];
      run_[level] = run_[w];
      longest_[level] = longest_[w];
      return 1;
    }
    // No shallower window covers this level, so any marks from here on come from an abandoned
    // branch and would bar windows wrongly.
    for (int l = level; l <= kCondMatches; ++l) cover_[l] = 0;
    if (!Lookup(window)) {
      count_[level] = count_[w];
      run_[level] = 0;
      longest_[level] = longest_[w];
      return 1;
    }
    if (!Counted(level, w)) return Fail(level);
    for (int l = level, mark = p_; l > 0 && mark > 0; l = next_[l], --mark)
      cover_[l] = static_cast<uint8_t>(mark);
    return 1;
  }
  if (Lookup(window)) return Counted(level, w) ? 1 : Fail(level);
  // A window that does not fit ends the current run, while the longest one so far is kept.
  count_[level] = count_[w];
  run_[level] = 0;
  longest_[level] = longest_[w];
  // Each window end still to come can add one at most.
  if (endsAfter_[level] + count_[level] < codes_.lowest) return Fail(level);
  return 1;
}

int CCondSequele::SequenceAt(int level) const {
  // Walking back from the end makes the end's sign the highest digit.
  int number = 0;
  // With p_ = 2, an end sign of 2 after a sign of 0 gives 2 * 3 + 0 = 6. A sign outside 0 to 2
  // gives -1, and StepRepeat then counts nothing.
  for (int i = 0, l = level; i < p_ && l > 0; ++i, l = chain_[l]) {
    const int sign = ctx_.LevelSign(l);
    if (sign < 0 || sign > 2) return -1;
    number = number * 3 + sign;
  }
  return number;
}

// Takes back the one occurrence this level added. Clearing seq_ makes a second call harmless, so
// it can be called for levels that counted nothing.
void CCondSequele::Drop(int level) {
  const int16_t s = seq_[level];
  if (s >= 0 && size_t(s) < occurrences_.size() && occurrences_[size_t(s)] > 0)
    --occurrences_[size_t(s)];
  seq_[level] = -1;
}

int32_t CCondSequele::StepRepeat(int level, int w) {
  const int number = SequenceAt(level);
  if (number < 0 || size_t(number) >= occurrences_.size()) return 1;
  int run;
  if (variant_ == kRipetizioniPasso) {
    // Whatever a deeper branch counted is undone.
    for (int l = level; l <= kCondMatches; ++l) Drop(l);
    run = seq_[w] == number ? run_[w] + 1 : 1;
  } else {
    Drop(level);
    bool overlaps = false;
    // The windows ending at the p_ - 1 taking-part levels before this one share signs with it.
    // With p_ = 2 and three equal signs, the second window repeats the first and is not counted.
    for (int i = 1, l = chain_[level]; i < p_ && l > 0; ++i, l = chain_[l])
      overlaps = overlaps || seq_[l] == number;
    if (overlaps) {
      count_[level] = count_[w];
      longest_[level] = longest_[w];
      seen_[level] = static_cast<int16_t>(number);
      run_[level] = 1;
      return 1;
    }
    // Stale counts of this very number would distort the counter read below. Other deeper counts
    // can stay, because each level drops its own when it is stepped again.
    for (int l = level + 1; l <= kCondMatches; ++l)
      if (seq_[l] == number) Drop(l);
    seen_[level] = static_cast<int16_t>(number);
    int back = level;
    // The neighbouring window without overlap ends p_ taking-part levels back. It is compared
    // through seen_, which also remembers windows that were not counted.
    for (int i = 0; i < p_ && back > 0; ++i) back = chain_[back];
    run = back > 0 && seen_[back] == number ? run_[back] + 1 : 1;
  }
  seq_[level] = static_cast<int16_t>(number);
  run_[level] = static_cast<uint8_t>(run);
  uint8_t& counter = occurrences_[size_t(number)];
  if (counter < UINT8_MAX) ++counter;
  count_[level] = std::max<uint16_t>(count_[w], counter);
  longest_[level] = std::max<uint8_t>(longest_[w], run_[level]);
  // One more match can raise the highest count by one at most. Using all levels left, taking part
  // or not, may overestimate but does not fail a column too early.
  if (counter > codes_.highest || count_[level] + (kCondMatches - level) < codes_.lowest)
    return Fail(level);
  return 1;
}

int32_t CCondSequele::TestColumn() {
  if (rTest_) {
    // Of the sequences that occur an accepted number of times, as many as r
    // must share the highest such count.
    int best = -1, sharing = 0;
    bool listed[729] = {};
    for (int l = 1; l <= kCondMatches; ++l) {
      const int s = seq_[l];
      // A sequence may be counted at several levels but is weighed once. With r = 2, sequences
      // found 3, 3 and 1 times pass if those counts are accepted, as two share the highest.
      if (s < 0 || size_t(s) >= occurrences_.size() || listed[s]) continue;
      listed[s] = true;
      const int c = occurrences_[size_t(s)];
      if (!codes_.Accepts(c)) continue;
      if (c > best) {
        best = c;
        sharing = 1;
      } else if (c == best) {
        ++sharing;
      }
    }
    if (sharing != r_) return 0;
  }
  return AcceptScoreAndRun(ctx_, codes_, table_, GetScoreClass(), longest_[lastLevel_]);
}

void CCondSequele::FillOwnRow(CondBoxRowRec& row, int32_t index) {
  static const char* const kBits[8] = {"", "1", "X", "1X", "2", "12", "2X", "1X2"};
  if (index == 1) {
    row.style = kBoxStyleFirst;
    SetTitle(row, "Az.");
    FillChainCells(row, chain_, " *");
    return;
  }
  row.style = 130;
  for (int i = 0; i < p_ && Repeats(); ++i) SetCell(row, i + 1, " G ");
  for (int i = 0; i < p_ && !Repeats(); ++i) {
    const uint8_t e = element_[i];
    char text[4] = {};
    // Values below 8 are sign bits and index kBits directly, 3 giving "1X"; the letters have
    // larger codes and are shown as they are.
    if (e < 8) std::snprintf(text, sizeof text, "%s", kBits[e]);
    else text[0] = static_cast<char>(e);
    SetCell(row, i + 1, text);
  }
  char text[16];
  if (variant_ == kSchemaPasso || variant_ == kRipetizioniPasso)
    std::snprintf(text, sizeof text, "p = %d", step_);
  else
    std::snprintf(text, sizeof text, "p = N");
  SetCell(row, 7, text);
  if (Repeats()) {
    std::snprintf(text, sizeof text, "r = %d", r_);
    SetCell(row, 8, text);
  }
  row.empty = 0;
}

}  // namespace ternacore
