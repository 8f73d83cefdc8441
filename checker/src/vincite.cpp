#include "checker/vincite.h"

#include "checker/spoglio.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace checker {

VinciteTable BuildVincite(const std::vector<Hit>& hits, const WinColumn& column, int classes) {
  VinciteTable t;
  for (int k = std::min(classes, kMaxClasses) - 1; k >= 0; --k)
    if (column.classes[k]) t.classes.push_back(k);
  const size_t n = t.classes.size();
  auto cellOf = [&](int points) -> int {
    const auto it = std::find(t.classes.begin(), t.classes.end(), points);
    return it == t.classes.end() ? -1 : int(it - t.classes.begin());
  };

  // Shape: hits in list order; a contest's rows are gathered under it in the
  // order of their first hit, whatever hits of other contests come between.
  struct ContestRows {
    QString name;
    std::vector<VinciteRow> rows;
    std::vector<uint32_t> total;
  };
  std::vector<ContestRows> contests;
  std::map<QString, size_t> contestIndex;
  std::map<std::tuple<QString, QString, int32_t>, size_t> slipIndex;  // (contest, system, slip) -> row
  for (const Hit& h : hits) {
    const int cell = cellOf(h.points);
    if (cell < 0) continue;
    const QString contest = ContestOf(h.system);
    const QString system = h.system.mid(contest.size() + 1).section(QLatin1Char('\\'), 0, 0);
    auto [c, added] = contestIndex.try_emplace(contest, contests.size());
    if (added) contests.push_back(ContestRows{contest, {}, std::vector<uint32_t>(n, 0)});
    ContestRows& rows = contests[c->second];
    auto [r, newRow] = slipIndex.try_emplace(std::make_tuple(contest, system, h.slipIndex), rows.rows.size());
    if (newRow)
      rows.rows.push_back(VinciteRow{VinciteRow::Kind::Slip, contest, system, QString::number(int64_t(h.slipIndex) + 1),
                                     std::vector<uint32_t>(n, 0)});
    rows.rows[r->second].cells[size_t(cell)] += h.wins;
    rows.total[size_t(cell)] += h.wins;
  }

  std::vector<uint32_t> grand(n, 0);
  for (ContestRows& c : contests) {
    for (VinciteRow& r : c.rows) t.rows.push_back(std::move(r));
    t.rows.push_back(VinciteRow{VinciteRow::Kind::ContestTotal, QString(), QStringLiteral("Totale Punti"), QString(), c.total});
    for (size_t i = 0; i < n; ++i) grand[i] += c.total[i];
  }
  if (!contests.empty())
    t.rows.push_back(VinciteRow{VinciteRow::Kind::GrandTotal, QStringLiteral("Riepilogo"), QString(), QString(), grand});
  return t;
}

QString WinningColumnText(const Game& game, const WinColumn& column) {
  QStringList parts;
  for (int i = 0; i < game.winEntries; ++i) {
    const uint8_t e = column.entries[i];
    if (game.id == GameId::Totogol) {
      parts << QString::number(e);
      continue;
    }
    switch (e) {
      case 1: parts << QStringLiteral("1"); break;
      case 2: parts << QStringLiteral("X"); break;
      case 4: parts << QStringLiteral("2"); break;
      default: parts << QStringLiteral("N"); break;
    }
  }
  return parts.join(QLatin1Char(' '));
}

namespace {

constexpr int kLabelColumns = 26;  // the blank, "Sistema" 15 and "Scheda" 10
constexpr int kCellColumns = 8;

const print::FontDesc kFont{QStringLiteral("Courier New"), 10.0, false, false};

QString cell(const QString& value) { return QLatin1Char(' ') + value.leftJustified(kCellColumns - 1); }

// Plain text lines from the top of the page, one Courier line each; the
// page holds as many lines as fit its printable height.
class LinePrinter {
 public:
  LinePrinter(print::DrawTarget& t, const std::function<void()>& newPage) : t_(t), newPage_(newPage) {
    t_.setFont(kFont);
    lineHeight_ = t_.textHeight(QStringLiteral("ygiLITABC"));
    perPage_ = lineHeight_ > 0 ? std::max(1, int(std::floor(t_.pageHeight() / lineHeight_))) : 1;
  }

  int left() const { return perPage_ - count_; }
  bool bold() const { return t_.font().bold; }
  void setBold(bool on) {
    print::FontDesc f = t_.font();
    f.bold = on;
    t_.setFont(f);
  }
  double x(int columns) { return t_.textWidth(QString(columns, QLatin1Char(' '))); }
  double y() const { return y_; }
  double lineHeight() const { return lineHeight_; }
  int columnsPerLine() {
    const double a = t_.textWidth(QStringLiteral("A"));
    return a > 0 ? int(std::floor(t_.pageWidth() / a)) : 0;
  }
  print::DrawTarget& target() { return t_; }

  void line(const QString& text = QString()) {
    if (!text.isEmpty()) t_.drawText(0, y_, text);
    y_ += lineHeight_;
    ++count_;
  }
  void centred(const QString& text) {
    const int blanks = std::max(0, (columnsPerLine() - int(text.size())) / 2);
    line(QString(blanks, QLatin1Char(' ')) + text);
  }
  void breakPage() {
    newPage_();
    y_ = 0;
    count_ = 0;
  }

 private:
  print::DrawTarget& t_;
  const std::function<void()>& newPage_;
  double lineHeight_ = 0;
  int perPage_ = 1;
  int count_ = 0;
  double y_ = 0;
};

// A vertical rule one line high at the left edge of the class cells.
void cellRule(LinePrinter& p, double top) {
  const double x = p.x(kLabelColumns);
  p.target().drawLine(x, top, x, top + p.lineHeight());
}

void pageHeader(LinePrinter& p, const QString& winning) {
  p.line();
  p.setBold(true);
  p.centred(QStringLiteral("Riepilogo Spoglio"));
  p.centred(QStringLiteral("Colonna Vincente: ") + winning);
}

void tableHeader(LinePrinter& p, const VinciteTable& t, bool systemForm) {
  p.line();
  QString text = systemForm ? QStringLiteral("Sistema").leftJustified(15) + QStringLiteral("Scheda").leftJustified(10)
                            : QStringLiteral("Totale").leftJustified(15) + QString(10, QLatin1Char(' '));
  for (int k : t.classes) text += cell(QString::number(k));
  const double top = p.y();
  p.line(QLatin1Char(' ') + text);
  // Underlined from the first heading on, as far as the text goes.
  const double under = top + p.lineHeight() * 0.85;
  p.target().drawLine(p.x(1), under, p.x(1 + int(text.size())), under);
  cellRule(p, top);
}
constexpr int kTableHeaderLines = 2;

QString cells(const VinciteRow& r) {
  QString text;
  for (uint32_t v : r.cells) text += cell(QString::number(v));
  return text;
}

void slipRow(LinePrinter& p, const VinciteRow& r) {
  const bool filled = !r.system.isEmpty() && !r.slip.isEmpty();
  const QString label = filled ? QLatin1Char(' ') + r.system.left(14).leftJustified(15) + r.slip.left(10).leftJustified(10)
                               : QString(kLabelColumns, QLatin1Char(' '));
  const double top = p.y();
  p.line(label + cells(r));
  cellRule(p, top);
}

void totalRow(LinePrinter& p, const VinciteRow& r) {
  const double top = p.y();
  p.line(QString(kLabelColumns, QLatin1Char(' ')) + cells(r));
  cellRule(p, top);
  p.target().drawLine(p.x(kLabelColumns), top, p.x(kLabelColumns + kCellColumns * int(r.cells.size())), top);
}

}  // namespace

bool FitsPortrait(print::DrawTarget& portrait, int classCount) {
  portrait.setFont(kFont);
  return portrait.textWidth(QString(kLabelColumns + kCellColumns * classCount, QLatin1Char(' '))) < portrait.pageWidth();
}

// Shape: the rows in table order. A row that starts a contest (its text is
// set and differs from the contest printed last) comes with the contest's
// name and the table header; a page break inside a contest repeats both.
// Before each row the lines it needs are checked against what is left of
// the page, so nothing is printed past the printable height.
void PrintVincite(print::DrawTarget& target, const VinciteTable& table, const QString& winningColumn,
                  const std::function<void()>& newPage, bool leadingEmptyLine) {
  LinePrinter p(target, newPage);
  if (leadingEmptyLine) p.line();
  pageHeader(p, winningColumn);
  QString lastContest;
  QString currentContest;  // of the slip and total rows being printed
  for (const VinciteRow& r : table.rows) {
    const bool starts = !r.contest.isEmpty() && r.contest != lastContest;
    const bool systemForm = !r.system.isEmpty() && !r.slip.isEmpty();
    const int headLines = (p.bold() ? 0 : 1) + 1 + kTableHeaderLines;
    if (p.left() < (starts ? headLines : 0) + 1) {
      p.breakPage();
      pageHeader(p, winningColumn);
      if (!starts) {
        p.line(currentContest);
        p.setBold(false);
        tableHeader(p, table, systemForm);
      }
    }
    if (starts) {
      lastContest = currentContest = r.contest;
      if (!p.bold()) {
        p.setBold(true);
        p.line();
      }
      p.line(r.contest);
      p.setBold(false);
      tableHeader(p, table, systemForm);
    }
    if (r.kind == VinciteRow::Kind::ContestTotal)
      totalRow(p, r);
    else
      slipRow(p, r);
  }
}

}  // namespace checker
