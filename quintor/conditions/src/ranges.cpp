/*
 * Parses range texts such as "1-5,8", converts them to and from stored records, and keeps the list
 * that an editor works on. RangeCursor reads numbers and items, walkItems strings them together,
 * and ParseRanges and ParseRangeList build on that to count or collect. RangeList ends in an extra
 * entry line that is not part of the data: load() adds it, commit() renews it once it is filled,
 * and ranges() leaves it out.
 */
#include "quintor/conditions/ranges.h"

#include "qcrecords/kind_records.h"

#include "shell/messages.h"
#include "shell/text.h"

#include <algorithm>
#include <limits>

namespace quintor::conditions {
namespace {

// Walks the items of a trimmed text; each item is given to take(from, to).
template <typename Take>
bool walkItems(const QString& trimmed, int& position, Take take) {
  // For "1-5,8" take gets (1, 5) and (8, 8), and position ends at 5. On failure position is where
  // reading stopped, and take has already seen the items before it.
  RangeCursor c{trimmed};
  for (;;) {
    int64_t from = 0, to = 0;
    // An empty text, a trailing comma and a reversed item such as "5-3" all end here as failures.
    if (!c.item(from, to) || to < from) break;
    take(from, to);
    if (c.pos == trimmed.size()) {
      position = c.pos;
      return true;
    }
    if (!c.at(',')) break;
    ++c.pos;
  }
  position = c.pos;
  return false;
}

// The kinds whose record counts a "range" list.
bool isRangeKindCode(int code) {
  bool ranges = false;
  rec::WithKindRecord(code, [&](auto r) { ranges = requires { r.rangeCount; }; });
  return ranges;
}

}  // namespace

void RangeCursor::skipSpaces() {
  while (pos < text.size() && text[pos] == QLatin1Char(' ')) ++pos;
}

// Reads one unsigned number with spaces allowed on both sides, so "1 - 5" parses. Fails without
// digits or above the int32 limit.
bool RangeCursor::number(int64_t& value) {
  skipSpaces();
  const int start = pos;
  value = 0;
  bool fits = true;
  while (pos < text.size() && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9')) {
    if (fits) {
      value = value * 10 + (text[pos].unicode() - '0');
      // Once the limit is passed the value stops growing, which rules out int64 overflow, but the
      // remaining digits are still consumed so that pos lands behind the number.
      if (value > std::numeric_limits<int32_t>::max()) fits = false;
    }
    ++pos;
  }
  if (pos == start || !fits) return false;
  skipSpaces();
  return true;
}

// A lone number is a range of one: "8" gives 8 and 8. The minus is only a separator, so negative
// numbers cannot occur. The order of the two ends is left to walkItems.
bool RangeCursor::item(int64_t& from, int64_t& to) {
  if (!number(from)) return false;
  to = from;
  if (!at('-')) return true;
  ++pos;
  return number(to);
}

// Adds to count without resetting it, which lets CheckRanges total the items over several lines.
// position refers to the trimmed text.
bool ParseRanges(const QString& text, int& position, int& count) {
  const QString trimmed = shell::TrimBlanks(text);
  return walkItems(trimmed, position, [&](int64_t, int64_t) { ++count; });
}

bool CheckRanges(const std::vector<RangeItem>& ranges) {
  if (ranges.empty()) {
    shell::ShowError(1);
    return false;
  }
  int count = 0;
  bool warned = false;
  for (const RangeItem& r : ranges) {
    int position = 0;
    if (!ParseRanges(r.text, position, count)) {
      shell::ShowError(19);
      return false;
    }
    // The warning does not end the check: a later text that does not parse
    // would be stored, and the engine could not load the condition.
    if (count > kMaxRanges && !warned) {
      shell::ShowError(40);
      warned = true;
    }
  }
  return true;
}

// Flattens the lines to at most kMaxRanges triples, each with its line's code.
std::vector<RangeTriple> ParseRangeList(const std::vector<RangeItem>& ranges) {
  std::vector<RangeTriple> out;
  for (const RangeItem& r : ranges) {
    const uint8_t code = rec::RecCodeOf(shell::ToAnsi(r.code));
    // Collected apart first, so a text that fails halfway contributes nothing.
    std::vector<RangeTriple> items;
    int position = 0;
    if (!walkItems(shell::TrimBlanks(r.text), position,
                   [&](int64_t from, int64_t to) { items.push_back({code, int32_t(from), int32_t(to)}); }))
      continue;
    for (const RangeTriple& t : items) {
      if (int(out.size()) == kMaxRanges) return out;
      out.push_back(t);
    }
  }
  return out;
}

// Ends are inclusive and codes are ignored: 1-5 and 5-8 overlap, 1-5 and 6-8 do not.
bool RangesOverlap(const std::vector<RangeTriple>& triples) {
  for (size_t i = 0; i < triples.size(); ++i)
    for (size_t j = i + 1; j < triples.size(); ++j)
      if (triples[i].to >= triples[j].from && triples[j].to >= triples[i].from) return true;
  return false;
}

// Looks only at runs of digits, so it also works on texts that do not parse. "3-7,12" gives 3 and
// 12; without digits the result is -1 and 0.
void MinMaxOfRanges(const std::vector<RangeItem>& ranges, int64_t& lowest, int64_t& highest) {
  lowest = -1;
  highest = 0;
  for (const RangeItem& r : ranges) {
    const QString& s = r.text;
    for (int i = 0; i < s.size();) {
      if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9')) {
        ++i;
        continue;
      }
      int64_t v = 0;
      while (i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9')) {
        // The cap keeps a long run of digits from overflowing: ten times 2^40 still fits in int64.
        v = std::min<int64_t>(v * 10 + (s[i].unicode() - '0'), int64_t(1) << 40);
        ++i;
      }
      if (lowest < 0 || v < lowest) lowest = v;
      if (v > highest) highest = v;
    }
  }
}

rec::RangeRec ToRangeRec(const RangeItem& item) {
  rec::RangeRec r;
  r.code = rec::RecCodeOf(shell::ToAnsi(item.code));
  const std::string text = shell::ToAnsi(item.text);
  // A text of 31 characters fills the field with no terminator.
  for (size_t i = 0; i < text.size() && i < rec::RangeRec::kTextLength; ++i) r.text[i] = text[i];
  return r;
}

RangeItem FromRangeRec(const rec::RangeRec& r) {
  RangeItem item;
  item.code = shell::FromAnsi(rec::RecCodeText(r.code));
  item.text = shell::FromAnsi(rec::FieldText(r.text));
  return item;
}

bool ReadRanges(uint32_t file, const QString& element, int count, std::vector<RangeItem>& out, const QString& suffix) {
  out.clear();
  std::vector<rec::RangeRec> stored;
  // The byte array must outlive the call that uses its constData().
  const QByteArray item = (QLatin1String(rec::kItemRange) + suffix).toLatin1();
  if (!ReadArrayItem(file, element, item.constData(), count, stored)) {
    shell::ShowError(5);
    return false;
  }
  for (const rec::RangeRec& r : stored) out.push_back(FromRangeRec(r));
  return true;
}

bool WriteRanges(uint32_t file, const QString& element, const std::vector<RangeItem>& ranges, const QString& suffix) {
  // Nothing is written for an empty list, so an item stored earlier is not touched here.
  if (ranges.empty()) return true;
  std::vector<rec::RangeRec> stored;
  for (const RangeItem& r : ranges) stored.push_back(ToRangeRec(r));
  const QByteArray item = (QLatin1String(rec::kItemRange) + suffix).toLatin1();
  if (!WriteArrayItem(file, element, item.constData(), stored)) {
    shell::ShowError(3);
    return false;
  }
  return true;
}

bool IsRangeKind(int kindCode) { return isRangeKindCode(kindCode); }

// Gives 0 both for a kind without ranges and for a record that cannot be read.
int RetrieveRangeCount(uint32_t file, const QString& element, int kindCode) {
  int count = 0;
  rec::WithKindRecord(kindCode, [&](auto r) {
    if constexpr (requires { r.rangeCount; }) {
      r.rangeCount = 0;
      if (ReadRecordItem(file, element, rec::kItemData, r)) count = r.rangeCount;
    }
  });
  return count;
}

// Returns false only when the kind has no ranges. A failed read gives true with an empty list, and
// unlike ReadRanges no error is shown here.
bool LoadRangesByKind(uint32_t file, const QString& element, int kindCode, std::vector<RangeItem>& out) {
  out.clear();
  if (!isRangeKindCode(kindCode)) return false;
  const int count = RetrieveRangeCount(file, element, kindCode);
  std::vector<rec::RangeRec> stored;
  if (count > 0 && ReadArrayItem(file, element, rec::kItemRange, count, stored))
    for (const rec::RangeRec& r : stored) out.push_back(FromRangeRec(r));
  return true;
}

// ---- The list an editor edits ----

void RangeList::load(const std::vector<RangeItem>& ranges) {
  lines_ = ranges;
  lines_.push_back({QStringLiteral("*"), QString()});
  current_ = 0;
}

// Needs lines_ to hold at least the entry line.
std::vector<RangeItem> RangeList::ranges() const { return {lines_.begin(), lines_.end() - 1}; }

void RangeList::select(int line) { current_ = std::clamp(line, 0, int(lines_.size()) - 1); }

// Blank text removes a stored line, after which current_ points at the line that followed it; on
// the entry line blank text changes nothing. Text that does not parse leaves the list unchanged
// and its position in stop_.
RangeList::Commit RangeList::commit(const QString& text, const QString& code, const QString& defaultCode) {
  removed_ = false;
  if (shell::TrimBlanks(text).isEmpty()) {
    if (!onLastLine()) {
      lines_.erase(lines_.begin() + current_);
      removed_ = true;
    }
    return Commit::Done;
  }
  int count = 0;
  stop_ = 0;
  if (!ParseRanges(text, stop_, count)) return Commit::Invalid;
  const bool wasLast = onLastLine();
  lines_[size_t(current_)] = {code.left(1), text};
  // Filling the entry line uses it up, so a new one with the default code is appended.
  if (wasLast) lines_.push_back({defaultCode.left(1), QString()});
  return Commit::Done;
}

RangeList::Commit RangeList::commitUp(const QString& text, const QString& code, const QString& defaultCode) {
  if (commit(text, code, defaultCode) == Commit::Invalid) return Commit::Invalid;
  select(current_ - 1);
  return Commit::Done;
}

RangeList::Commit RangeList::commitDown(const QString& text, const QString& code, const QString& defaultCode) {
  const bool emptyLast = onLastLine() && shell::TrimBlanks(text).isEmpty();
  if (commit(text, code, defaultCode) == Commit::Invalid) return Commit::Invalid;
  if (emptyLast || removed_) {
    select(current_);
    return Commit::Done;
  }
  // Down goes no further than line index kMaxRanges - 1, or the entry line if that comes sooner.
  select(std::min(current_ + 1, kMaxRanges - 1));
  return Commit::Done;
}

}  // namespace quintor::conditions
