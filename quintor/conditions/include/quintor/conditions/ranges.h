// Score ranges: the grammar of a range text, the check before a save, the
// value triples the recovery sums use, and the list of ranges an editor
// edits (one line per range and an empty last line for a new one).
//
// Grammar (only spaces may stand around the numbers):
//   list   := item ( "," item )*
//   item   := number [ "-" number ]      the second not below the first
//   number := digits, a signed 32-bit value
// An item with a second dash ("3-5-4") is refused, as the engine's reader
// takes one pair per item.
#pragma once

#include "quintor/conditions/itemio.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace quintor::conditions {

// At most this many ranges (items) count in one condition.
inline constexpr int kMaxRanges = 9;

// In memory: the recovery code as its text ("", "*" or a letter) and the
// range text.
struct RangeItem {
  QString code;
  QString text;
  bool operator==(const RangeItem&) const = default;
};

struct RangeTriple {
  uint8_t code = 0;
  int32_t from = 0;
  int32_t to = 0;
  bool operator==(const RangeTriple&) const = default;
};

// The reader of one range text, item by item, for every reader of range
// texts (the check before a save, the printed and the calculated ranges),
// so that a text cannot check one way and be taken another.
struct RangeCursor {
  const QString& text;
  int pos = 0;

  void skipSpaces();
  bool at(char c) const { return pos < text.size() && text[pos] == QLatin1Char(c); }
  bool atEnd() const { return pos >= text.size(); }
  // Blanks, digits, blanks; false without a digit or beyond 32 bits.
  bool number(int64_t& value);
  // "n" or "a-b" (to is from for "n"); false when a number is missing. The
  // order of the two is the caller's to check.
  bool item(int64_t& from, int64_t& to);
};

// True when the text (trimmed of blanks) follows the grammar. position is
// where the parser stopped in the trimmed text; count grows by the items
// read (it is not reset, so several texts can be counted together).
bool ParseRanges(const QString& text, int& position, int& count);

// The check before a save: no range is message 1; a text that does not
// parse is message 19; more than 9 items in all warns once with message 40
// and still checks the remaining texts.
bool CheckRanges(const std::vector<RangeItem>& ranges);

// Each item of each text as (code, from, to), at most 9 in all; texts that
// do not parse give nothing.
std::vector<RangeTriple> ParseRangeList(const std::vector<RangeItem>& ranges);
bool RangesOverlap(const std::vector<RangeTriple>& triples);
// The smallest and largest number written in the texts; lowest stays -1
// and highest 0 when there is none.
void MinMaxOfRanges(const std::vector<RangeItem>& ranges, int64_t& lowest, int64_t& highest);

// Stored form: the code byte (RecCodeOf) and the text, 8-bit, cut to 31.
rec::RangeRec ToRangeRec(const RangeItem& item);
RangeItem FromRangeRec(const rec::RangeRec& r);

// "<element>\range" + suffix. Writing 0 ranges writes nothing (an older
// item stays; readers go by the count). Reading shows message 5, writing
// message 3, on failure.
bool ReadRanges(uint32_t file, const QString& element, int count, std::vector<RangeItem>& out,
                const QString& suffix = QString());
bool WriteRanges(uint32_t file, const QString& element, const std::vector<RangeItem>& ranges,
                 const QString& suffix = QString());
// The range count a range kind keeps in its "data" (Distanze, Somme, Tra,
// Link, Recuperi, X-Link); 0 for other kinds or an unreadable record.
int RetrieveRangeCount(uint32_t file, const QString& element, int kindCode);
bool IsRangeKind(int kindCode);
// The ranges of a range kind's element; false for other kinds. A list that
// cannot be read is empty.
bool LoadRangesByKind(uint32_t file, const QString& element, int kindCode, std::vector<RangeItem>& out);

// The list an editor edits: lines() always ends with the empty line.
class RangeList {
 public:
  enum class Commit { Done, Invalid };

  RangeList() { load({}); }
  void load(const std::vector<RangeItem>& ranges);
  // The ranges, the empty last line left out.
  std::vector<RangeItem> ranges() const;
  const std::vector<RangeItem>& lines() const { return lines_; }
  int current() const { return current_; }
  void select(int line);
  bool onLastLine() const { return current_ == int(lines_.size()) - 1; }

  // Commits text and code into the current line. An empty text removes a
  // line that is not the last; a valid text on the last line appends a new
  // empty line with defaultCode. Invalid: stopPosition tells where.
  Commit commit(const QString& text, const QString& code, const QString& defaultCode);
  Commit commitUp(const QString& text, const QString& code, const QString& defaultCode);
  // Never moves beyond line 8.
  Commit commitDown(const QString& text, const QString& code, const QString& defaultCode);
  int stopPosition() const { return stop_; }

 private:
  std::vector<RangeItem> lines_;
  int current_ = 0;
  int stop_ = 0;
  bool removed_ = false;
};

}  // namespace quintor::conditions
