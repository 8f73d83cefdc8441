/*
 * Holds the editing state of a score grid with an optional second level of positions, and reads
 * the same data back from stored elements. Keys and clicks change cell texts and return the cell
 * that should get the focus. When the second level works per score, combo_ lists the scores in
 * use, comboScore_ is the one on display and matrix_ keeps a row of codes for each; otherwise one
 * shared row of texts serves them all. show loads this state and buildPCons turns it back into
 * rows for storage.
 */
#include "quintor/conditions/grid.h"

#include "qcrecords/scores.h"
#include "quintor/conditions/ranges.h"
#include "shell/text.h"

#include <algorithm>

namespace quintor::conditions {

QString CellText(uint8_t code) { return code == 0 ? QString() : shell::FromAnsi(std::string(1, char(code))); }

// Inverse of CellText for second-level positions: empty text is code 0, and only the first
// character counts. Score cells go through rec::RecCodeOf and rec::RecCodeText instead.
uint8_t CellCode(const QString& text) {
  if (text.isEmpty()) return 0;
  const std::string bytes = shell::ToAnsi(text.left(1));
  return bytes.empty() ? 0 : uint8_t(bytes[0]);
}

// active_ and cellText_ are initialised from the clamped cells_, so cells_ must stay declared
// before them in the class.
ScoreGrid::ScoreGrid(int cells, int firstScore, bool secondLevel)
    : cells_(std::clamp(cells, 1, 30)), active_(cells_), first_(firstScore), second_(secondLevel), cellText_(size_t(cells_)) {}

// Cells past the active ones are emptied but still exist, so codes() keeps returning cells_
// entries.
void ScoreGrid::setActiveCells(int n) {
  active_ = std::clamp(n, 1, cells_);
  for (int i = active_; i < cells_; ++i) cellText_[size_t(i)].clear();
}

void ScoreGrid::setRecoveryLines(const QStringList& lines) {
  lines_ = lines.isEmpty() ? QStringList{QStringLiteral("*")} : lines;
  recovery_ = 0;
}

void ScoreGrid::setRecovery(int line) {
  if (line >= 0 && line < lines_.size()) recovery_ = line;
}

QString ScoreGrid::lineCode() const { return lines_.value(recovery_).left(1); }

std::vector<uint8_t> ScoreGrid::codes() const {
  std::vector<uint8_t> out;
  for (const QString& t : cellText_) out.push_back(rec::RecCodeOf(shell::ToAnsi(t)));
  return out;
}

void ScoreGrid::setCodes(const uint8_t* codes, int n) {
  for (int i = 0; i < cells_; ++i) cellText_[size_t(i)] = i < n ? shell::FromAnsi(rec::RecCodeText(codes[i])) : QString();
}

// With no filled cell the result is 255 and 0, lowest above highest, which callers can take as "no
// score".
void ScoreGrid::bounds(int& lowest, int& highest) const {
  lowest = 255;
  highest = 0;
  for (int i = 0; i < cells_; ++i) {
    if (!filled(i)) continue;
    lowest = std::min(lowest, scoreOf(i));
    highest = std::max(highest, scoreOf(i));
  }
}

void ScoreGrid::setAzioneRow(const uint8_t* flags) {
  for (int i = 0; i < 8; ++i) azione_[size_t(i)] = flags[i] != 0 ? 1 : 0;
}

bool ScoreGrid::letterLine(QChar ch, int& line) const {
  const QChar c = ch.toLower();
  if (c == QLatin1Char('*')) {
    line = 0;
    return true;
  }
  if (c < QLatin1Char('a') || c > QLatin1Char('z')) return false;
  line = c.unicode() - 'a' + 1;
  // A letter the table does not hold is ignored.
  return line < lines_.size();
}

// ---- First level ----

void ScoreGrid::setScoreCell(int i, const QString& text) {
  const int score = scoreOf(i);
  if (second_ && perScore() && score >= 0 && score < kGridScores) {
    // filled(i) must be tested before the text is written, as it tells a new score from a mere
    // change of code. The insert keeps combo_ sorted and free of duplicates: 3 added to {2, 5}
    // lands before 5.
    if (!filled(i)) {
      const auto at = std::upper_bound(combo_.begin(), combo_.end(), score);
      if (at == combo_.begin() || *(at - 1) != score) combo_.insert(at, score);
    }
    cellText_[size_t(i)] = text;
    chooseComboScore(score);
    return;
  }
  cellText_[size_t(i)] = text;
}

// An empty cell takes the code, the same code again empties the cell and drops its row, and a
// different code replaces the old one while the row of positions stays.
void ScoreGrid::toggleScoreCell(int i, const QString& text) {
  if (!filled(i)) {
    setScoreCell(i, text);
  } else if (cellText_[size_t(i)] == text) {
    cellText_[size_t(i)].clear();
    if (second_ && perScore()) removeRow(scoreOf(i));
  } else {
    setScoreCell(i, text);
  }
}

void ScoreGrid::removeRow(int score) {
  const auto at = std::find(combo_.begin(), combo_.end(), score);
  if (at == combo_.end()) return;
  combo_.erase(at);
  // The second level is emptied and disabled along with the row, since no score is selected any
  // more.
  comboScore_ = -1;
  if (score >= 0 && score < kGridScores) matrix_[size_t(score)].fill(0);
  clearSecond(false);
}

void ScoreGrid::clearSecond(bool enabled) {
  for (int p = 0; p < kGridPositions; ++p) {
    secondText_[size_t(p)].clear();
    secondOn_[size_t(p)] = enabled;
  }
}

// A letter also becomes the current recovery line, so later spaces and clicks reuse it. Space
// toggles and stays on the cell; Return toggles and moves on.
ScoreGrid::Focus ScoreGrid::keyPressScore(int i, QChar ch) {
  int line = 0;
  if (letterLine(ch, line)) {
    recovery_ = line;
    setScoreCell(i, lineCode());
    return {Focus::Score, next(i)};
  }
  if (ch == QLatin1Char(' ') || ch == QLatin1Char('\r')) {
    const QString code = lineCode();
    if (second_ && perScore())
      toggleScoreCell(i, code);
    else
      cellText_[size_t(i)] = cellText_[size_t(i)] == code ? QString() : code;
    return ch == QLatin1Char('\r') ? Focus{Focus::Score, next(i)} : Focus{Focus::Score, i};
  }
  return {};
}

ScoreGrid::Focus ScoreGrid::keyDownScore(int i, Key key) {
  switch (key) {
    case Key::Delete:
      cellText_[size_t(i)].clear();
      if (second_ && perScore()) removeRow(scoreOf(i));
      return {Focus::Score, next(i)};
    case Key::Left:
      return {Focus::Score, prev(i)};
    case Key::Right:
      return {Focus::Score, next(i)};
    case Key::Up:
      if (second_) return {};
      return {Focus::Score, prev(i)};
    case Key::Down: {
      if (!second_) return {Focus::Score, next(i)};
      // Score s leads to position index s - 1, so score 3 goes to index 2. Up in keyDownSecond
      // makes the reverse trip through cellOf(p + 1) when positions are shared.
      const int p = scoreOf(i) - 1;
      if (p >= 0 && p < kGridPositions && (filled(i) || !perScore()) && secondOn_[size_t(p)])
        return {Focus::Second, p};
      return {};
    }
    case Key::Other:
      break;
  }
  return {};
}

void ScoreGrid::clickScore(int i) {
  if (second_ && perScore()) {
    toggleScoreCell(i, lineCode());
    return;
  }
  // Unlike Space, a click empties a filled cell whatever code it holds.
  cellText_[size_t(i)] = filled(i) ? QString() : lineCode();
}

// Moving onto a filled cell brings up its row. An empty cell only clears the selection and the
// texts on display; the rows in matrix_ stay.
void ScoreGrid::focusScore(int i) {
  if (!second_ || !perScore()) return;
  const int score = scoreOf(i);
  if (filled(i) && std::find(combo_.begin(), combo_.end(), score) != combo_.end()) {
    chooseComboScore(score);
  } else if (!filled(i)) {
    comboScore_ = -1;
    for (QString& t : secondText_) t.clear();
  }
}

// ---- Second level ----

void ScoreGrid::setSecond(int p, const QString& text) {
  secondText_[size_t(p)] = text;
  if (perScore()) matrix_[size_t(comboScore_)][size_t(p)] = CellCode(text);
}

ScoreGrid::Focus ScoreGrid::keyPressSecond(int p, QChar ch) {
  const int score = secondScore();
  // Per score, nothing happens until a score with positions is chosen.
  if (score < 1 || p >= score || !secondOn_[size_t(p)]) return {};
  // Movement wraps inside the score's own positions: with score 5, index 4 is followed by 0.
  const int rowNext = (p + 1) % score;
  int line = 0;
  if (letterLine(ch, line)) {
    recovery_ = line;
    setSecond(p, lineCode());
    return {Focus::Second, rowNext};
  }
  if (ch == QLatin1Char(' ') || ch == QLatin1Char('\r')) {
    const QString code = lineCode();
    setSecond(p, secondText_[size_t(p)] == code ? QString() : code);
    return ch == QLatin1Char('\r') ? Focus{Focus::Second, rowNext} : Focus{Focus::Second, p};
  }
  return {};
}

ScoreGrid::Focus ScoreGrid::keyDownSecond(int p, Key key) {
  const int score = secondScore();
  if (score < 1 || p >= score) return {};
  switch (key) {
    case Key::Delete:
      setSecond(p, QString());
      return {Focus::Second, (p + 1) % score};
    case Key::Left:
      return {Focus::Second, (p + score - 1) % score};
    case Key::Right:
      return {Focus::Second, (p + 1) % score};
    case Key::Up: {
      const int target = perScore() ? cellOf(comboScore_) : cellOf(p + 1);
      if (target >= 0 && target < cells_) return {Focus::Score, target};
      return {};
    }
    default:
      return {};
  }
}

void ScoreGrid::clickSecond(int p) {
  const int score = secondScore();
  if (score < 1 || p >= score || !secondOn_[size_t(p)]) return;
  setSecond(p, secondText_[size_t(p)].isEmpty() ? lineCode() : QString());
}

// Ticked stores type 0 and rebuilds combo_ from the filled cells. With keep, the rows and texts
// survive the switch; without it both are wiped, and positions are enabled only for the unticked,
// shared mode.
void ScoreGrid::toggleConsType(bool ticked, bool keep) {
  consType_ = ticked ? 0 : 1;
  combo_.clear();
  comboScore_ = -1;
  if (ticked)
    for (int i = 0; i < cells_; ++i)
      if (filled(i) && scoreOf(i) >= 0 && scoreOf(i) < kGridScores) combo_.push_back(scoreOf(i));
  if (keep) return;
  for (auto& row : matrix_) row.fill(0);
  clearSecond(!ticked);
}

// Scores outside combo_ are ignored. As combo_ only takes scores from 0 to kGridScores - 1,
// showRow can index matrix_ without a check.
void ScoreGrid::chooseComboScore(int score) {
  if (std::find(combo_.begin(), combo_.end(), score) == combo_.end()) return;
  comboScore_ = score;
  showRow(score);
}

void ScoreGrid::showRow(int score) {
  for (int p = 0; p < kGridPositions; ++p) {
    secondText_[size_t(p)] = CellText(matrix_[size_t(score)][size_t(p)]);
    // Normally score s opens positions 0 to s - 1, so score 0 opens none; fullRows_ opens them
    // all.
    secondOn_[size_t(p)] = fullRows_ || p < score;
  }
}

void ScoreGrid::show(const uint8_t* codes, int n, uint8_t consType, const std::vector<rec::PConsRec>& rows) {
  // The codes go in first because filled(), used below to rebuild combo_, depends on them.
  setCodes(codes, n);
  for (auto& row : matrix_) row.fill(0);
  combo_.clear();
  comboScore_ = -1;
  consType_ = consType == 1 ? 1 : 0;
  if (!second_) {
    consType_ = 1;
    return;
  }
  if (perScore())
    for (int i = 0; i < cells_; ++i)
      if (filled(i) && scoreOf(i) >= 0 && scoreOf(i) < kGridScores) combo_.push_back(scoreOf(i));
  for (const rec::PConsRec& r : rows) {
    if (r.score >= kGridScores) continue;
    std::copy(std::begin(r.codes), std::end(r.codes), matrix_[r.score].begin());
  }
  clearSecond(!perScore());
  // The last row is the fullest: buildPCons emits rows by rising score and, without fullRows_,
  // cuts each at its own score. Texts A B C D with scores 2 and 4 are stored as AB and ABCD, and
  // ABCD is shown again.
  if (!perScore() && !rows.empty())
    for (int p = 0; p < kGridPositions; ++p) secondText_[size_t(p)] = CellText(rows.back().codes[p]);
}

// count is -1, not 0, when there is nothing to store. In shared mode matrix_ is rebuilt from the
// texts, one row per filled score. Rows of unfilled scores and rows with only zero codes are left
// out.
void ScoreGrid::buildPCons(int16_t& count, std::vector<rec::PConsRec>& rows) {
  rows.clear();
  count = -1;
  if (!second_) return;
  if (!perScore()) {
    for (auto& row : matrix_) row.fill(0);
    for (int s = 1; s < kGridScores; ++s) {
      const int i = cellOf(s);
      if (i < 0 || i >= cells_ || !filled(i)) continue;
      for (int p = 0; p < (fullRows_ ? kGridPositions : s); ++p)
        matrix_[size_t(s)][size_t(p)] = CellCode(secondText_[size_t(p)]);
    }
  }
  for (int s = 0; s < kGridScores; ++s) {
    const int i = cellOf(s);
    if (i < 0 || i >= cells_ || !filled(i)) continue;
    const auto& row = matrix_[size_t(s)];
    if (std::all_of(row.begin(), row.end(), [](uint8_t c) { return c == 0; })) continue;
    rec::PConsRec r;
    r.score = uint8_t(s);
    std::copy(row.begin(), row.end(), r.codes);
    rows.push_back(r);
  }
  if (!rows.empty()) count = int16_t(rows.size());
}

// Rows are compared by their encoded bytes and in order, so the same rows in another sequence
// count as different.
bool PConsEqual(int16_t count1, int16_t count2, uint8_t type1, uint8_t type2, const std::vector<rec::PConsRec>& rows1,
                const std::vector<rec::PConsRec>& rows2) {
  if (count1 != count2 || type1 != type2 || rows1.size() != rows2.size()) return false;
  for (size_t i = 0; i < rows1.size(); ++i)
    if (rec::Encode(rows1[i]) != rec::Encode(rows2[i])) return false;
  return true;
}

// The matrix is zeroed before anything can fail, so a count below 1 or a failed read yields an
// empty matrix rather than old data.
void ReadPConsMatrix(uint32_t file, const QString& element, int count, PConsMatrix& matrix) {
  for (auto& row : matrix) row.fill(0);
  std::vector<rec::PConsRec> rows;
  if (count < 1 || !ReadArrayItem(file, element, rec::kItemPCons, count, rows)) return;
  for (const rec::PConsRec& r : rows)
    if (r.score < kGridScores) std::copy(std::begin(r.codes), std::end(r.codes), matrix[r.score].begin());
}

namespace {

// The editors' reading of an element (itemio.h): a short item keeps the
// record's defaults past its end.
struct EditorItemReader {
  uint32_t file;
  const QString& element;
  template <class R>
  bool Record(R& r) {
    return ReadRecordItem(file, element, rec::kItemData, r);
  }
  bool Ranges(int count, std::vector<rec::RangeRec>& out) {
    return ReadArrayItem(file, element, rec::kItemRange, count, out);
  }
};

}  // namespace

void RetrieveScoresByKind(uint32_t file, const QString& element, int kindCode, std::array<uint8_t, 10>& scores,
                          int16_t& count, PConsMatrix& matrix) {
  EditorItemReader reader{file, element};
  // This sets count, which the matrix read on the next line needs.
  rec::ReadKindScores(reader, kindCode, scores, count);
  ReadPConsMatrix(file, element, count, matrix);
}

// Range kinds take the bounds of their ranges, and multiple groups are fixed at 0 to 1. For the
// rest the index is the score: entries set at 2 and 5 give 2 and 5, and none set gives 255 and 0.
void ScoreBounds(uint32_t file, const QString& element, int kindCode, int64_t& lowest, int64_t& highest) {
  if (IsRangeKind(kindCode)) {
    std::vector<RangeItem> ranges;
    LoadRangesByKind(file, element, kindCode, ranges);
    MinMaxOfRanges(ranges, lowest, highest);
    return;
  }
  if (kindCode == rec::kKindGrupCondMultipli) {
    lowest = 0;
    highest = 1;
    return;
  }
  std::array<uint8_t, 10> scores{};
  int16_t count = 0;
  PConsMatrix matrix{};
  RetrieveScoresByKind(file, element, kindCode, scores, count, matrix);
  lowest = 255;
  highest = 0;
  for (int i = 0; i < int(scores.size()); ++i) {
    if (scores[size_t(i)] == 0) continue;
    lowest = std::min<int64_t>(lowest, i);
    highest = std::max<int64_t>(highest, i);
  }
}

}  // namespace quintor::conditions
