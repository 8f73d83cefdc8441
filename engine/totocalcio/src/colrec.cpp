/*
 * Packs, compares and develops column records. CSviluppoColonna turns a column with several signs
 * per match into its single columns, working like an odometer whose last match turns fastest, and
 * ColPoints uses it to score a system against a winning column.
 */
#include "colrec.h"

namespace ternacore {

namespace {

// Ends a match's list of choices; it cannot be mistaken for one of the sign masks 1, 2 and 4.
constexpr uint8_t kNoChoice = 255;

// Larger words come first. The masks leave only sign bits, so columns that differ just in their
// other bits compare equal.
int CompareWordsDesc(const TotocalcioColRec* a, const TotocalcioColRec* b) {
  const unsigned a0 = a->words[0] & kSignMask0, b0 = b->words[0] & kSignMask0;
  if (a0 != b0) return a0 > b0 ? -1 : 1;
  const unsigned a1 = a->words[1] & kSignMask12, b1 = b->words[1] & kSignMask12;
  if (a1 != b1) return a1 > b1 ? -1 : 1;
  const unsigned a2 = a->words[2] & kSignMask12, b2 = b->words[2] & kSignMask12;
  if (a2 != b2) return a2 > b2 ? -1 : 1;
  return 0;
}

}  // namespace

void PackSigns(const uint8_t* signs, TotocalcioColRec& c) {
  c = TotocalcioColRec{};
  for (int m = 0; m < kMatches; ++m) SetSign(c, m, signs[m]);
}

void UnpackSigns(const TotocalcioColRec& c, uint8_t* signs) {
  for (int m = 0; m < kMatches; ++m) signs[m] = static_cast<uint8_t>(GetSign(c, m));
}

// Orders by the first differing match with the smaller mask first, whereas the packed comparison
// puts larger words first.
int CompareColSigns(const TotocalcioColRec* a, const TotocalcioColRec* b) {
  for (int m = 0; m < kMatches; ++m) {
    const unsigned sa = GetSign(*a, m), sb = GetSign(*b, m);
    if (sa != sb) return sa < sb ? -1 : 1;
  }
  return 0;
}

int CompareColPacked(const TotocalcioColRec* a, const TotocalcioColRec* b) {
  return CompareWordsDesc(a, b);
}

// Higher kinds lead, then higher values; the signs decide only between records equal in both.
int CompareColKindValue(const TotocalcioColRec* a, const TotocalcioColRec* b) {
  const unsigned ka = GetColKind(*a), kb = GetColKind(*b);
  if (ka != kb) return ka > kb ? -1 : 1;
  const unsigned va = GetColValue(*a), vb = GetColValue(*b);
  if (va != vb) return va > vb ? -1 : 1;
  return CompareWordsDesc(a, b);
}

CSviluppoColonna::CSviluppoColonna(const TotocalcioColRec& source) { Reset(source); }

CSviluppoColonna::CSviluppoColonna(const uint8_t* signs) {
  TotocalcioColRec c;
  PackSigns(signs, c);
  Reset(c);
}

void CSviluppoColonna::Reset(const TotocalcioColRec& source) {
  source_ = source;
  Reset();
}

void CSviluppoColonna::Reset() {
  depth_ = 0;
  bool empty = false;
  for (int m = 0; m < kMatches; ++m) {
    cursor_[m] = 0;
    const unsigned mask = GetSign(source_, m);
    int n = 0;
    for (unsigned bit = 0; bit < 3; ++bit)
      if (mask & (1u << bit)) choices_[m][n++] = static_cast<uint8_t>(1u << bit);
    // At most three signs fit a match, so the fourth place always holds the end mark: mask 5 gives
    // 1, 4, 255, 255.
    for (; n < 4; ++n) choices_[m][n] = kNoChoice;
    empty |= mask == 0;
  }
  // A match without a sign yields no single column; the odometer would find
  // that out only after walking every choice of the matches before it.
  if (empty) {
    for (int m = 0; m < kMatches; ++m) choices_[m][0] = kNoChoice;
  }
}

// Each call resumes at the depth where the last one stopped and rewrites only the signs that
// change. The caller must therefore pass the same record again with its signs untouched. Masks 3
// for the first match and 5 for the last, single signs between, yield the pairs 1-1, 1-4, 2-1,
// 2-4.
bool CSviluppoColonna::Next(TotocalcioColRec& out) {
  SetXBit(out, false);
  SetColValue(out, 0);
  SetColKind(out, 0);
  for (;;) {
    const int d = depth_;
    const uint8_t choice = choices_[d][cursor_[d]];
    if (choice != kNoChoice) {
      SetSign(out, d, choice);
      if (d == kMatches - 1) {
        ++cursor_[d];
        return true;
      }
      depth_ = static_cast<int8_t>(d + 1);
    } else {
      // The first match's cursor stays on the end mark, so further calls keep answering false
      // until Reset.
      if (d == 0) return false;
      // An exhausted match starts over and the one before it moves to its next sign.
      cursor_[d] = 0;
      depth_ = static_cast<int8_t>(d - 1);
      ++cursor_[d - 1];
    }
  }
}

void ColPoints(const TotocalcioColRec& system, const TotocalcioColRec& winning,
               int32_t* counters) {
  for (int k = 0; k < kPointClasses; ++k) counters[k] = 0;
  uint8_t win[kMatches];
  UnpackSigns(winning, win);
  CSviluppoColonna walk(system);
  TotocalcioColRec single{};
  while (walk.Next(single)) {
    int wrong = 0;
    for (int m = 0; m < kMatches; ++m) wrong += GetSign(single, m) != win[m];
    // The index is the number of right matches: 2 wrong ones count in counters[11]. A system with
    // an empty match leaves all counters at 0.
    ++counters[kMatches - wrong];
  }
}

}  // namespace ternacore
