/*
 * Edits a list of score ranges one line at a time, with a text box for the ranges and a one-letter
 * box for the recovery code. list_ holds the real data; the boxes and the hidden ListScore are
 * copies refreshed from it. Arrow keys, spin buttons, loss of focus and code changes lead to
 * commit(), which offers both boxes to list_ and then either shows the new current line and emits
 * edited(), or marks the bad text. load() replaces the list without emitting the signal.
 */
#include "quintor/conditions/rangelistwidget.h"

#include "shell/messages.h"
#include "shell/text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quintor::conditions {
namespace {

// The empty last line carries the code of "*" as a character (42); the
// stored ranges carry their RecCode.
constexpr int kEmptyLineData = 42;

// Digits, minus and comma are the only characters that may be typed. Keyboard paste is refused,
// since its key text is none of these, while copy is let through.
bool allowedInText(const QKeyEvent* k) {
  if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Delete ||
      k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Home || k->key() == Qt::Key_End)
    return true;
  if (k->matches(QKeySequence::Copy)) return true;
  const QString t = k->text();
  if (t.size() != 1) return false;
  const QChar c = t[0];
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char(',');
}

}  // namespace

RangeListWidget::RangeListWidget(bool filterKeys, QWidget* parent) : QWidget(parent), filter_(filterKeys) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  FramePunt = new QGroupBox(QStringLiteral("Punteggi (min - max)"), this);
  FramePunt->setObjectName(QStringLiteral("FramePunt"));
  auto* g = new QGridLayout(FramePunt);
  TscoreType = new QLineEdit(FramePunt);
  TscoreType->setObjectName(QStringLiteral("TscoreType"));
  TscoreType->setMaxLength(1);
  TscoreType->setReadOnly(true);
  TscoreType->setFixedWidth(24);
  TscoreType->setAlignment(Qt::AlignCenter);
  TScoreText = new QLineEdit(FramePunt);
  TScoreText->setObjectName(QStringLiteral("TScoreText"));
  // Keeps the text within the record field, where ToRangeRec would cut a longer one.
  TScoreText->setMaxLength(int(rec::RangeRec::kTextLength));
  SpinScore = new QWidget(FramePunt);
  SpinScore->setObjectName(QStringLiteral("SpinScore"));
  auto* spin = new QVBoxLayout(SpinScore);
  spin->setContentsMargins(0, 0, 0, 0);
  spin->setSpacing(0);
  SpinUp = new QToolButton(SpinScore);
  SpinUp->setObjectName(QStringLiteral("SpinUp"));
  SpinUp->setArrowType(Qt::UpArrow);
  SpinDown = new QToolButton(SpinScore);
  SpinDown->setObjectName(QStringLiteral("SpinDown"));
  SpinDown->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {SpinUp, SpinDown}) {
    b->setFixedSize(18, 12);
    spin->addWidget(b);
  }
  auto* typeLabel = new QLabel(QStringLiteral("Tipo recupero"), FramePunt);
  typeLabel->setObjectName(QStringLiteral("Label3"));
  CrecT = new QComboBox(FramePunt);
  CrecT->setObjectName(QStringLiteral("CrecT"));
  ListScore = new QListWidget(FramePunt);
  ListScore->setObjectName(QStringLiteral("ListScore"));
  ListScore->hide();
  g->addWidget(TscoreType, 0, 0);
  g->addWidget(TScoreText, 0, 1);
  g->addWidget(SpinScore, 0, 2);
  g->addWidget(typeLabel, 1, 0, 1, 1);
  g->addWidget(CrecT, 1, 1, 1, 2);
  outer->addWidget(FramePunt);

  TScoreText->installEventFilter(this);
  TscoreType->installEventFilter(this);
  connect(SpinUp, &QToolButton::clicked, this, [this] { commit(Move::Up); });
  connect(SpinDown, &QToolButton::clicked, this, [this] { commit(Move::Down); });
  // Gives list_ its empty entry line, so showCurrent() has a line to show from the start.
  load({});
}

// Call this before the first commit: until then CrecT is empty, and defaultCode() would give new
// lines an empty code.
void RangeListWidget::setRecoveryLines(const QStringList& lines) {
  CrecT->clear();
  CrecT->addItems(lines.isEmpty() ? QStringList{QStringLiteral("*")} : lines);
  CrecT->setCurrentIndex(0);
}

QString RangeListWidget::defaultCode() const { return CrecT->currentText().left(1); }

void RangeListWidget::load(const std::vector<RangeItem>& ranges) {
  list_.load(ranges);
  syncList();
  showCurrent();
}

// Rebuilds the whole mirror, because one commit can change, remove or append a line.
void RangeListWidget::syncList() {
  ListScore->clear();
  const auto& lines = list_.lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    auto* item = new QListWidgetItem(lines[i].text, ListScore);
    const bool last = i + 1 == lines.size();
    item->setData(Qt::UserRole, last ? kEmptyLineData : int(rec::RecCodeOf(shell::ToAnsi(lines[i].code))));
  }
  ListScore->setCurrentRow(list_.current());
}

void RangeListWidget::showCurrent() {
  // The index is valid because list_ keeps at least its entry line and current() stays inside the
  // list.
  const RangeItem& line = list_.lines()[size_t(list_.current())];
  TScoreText->setText(line.text);
  TscoreType->setText(line.code);
  ListScore->setCurrentRow(list_.current());
}

// Stores the two boxes in the current line and then moves as asked. Returns false only for text
// that does not parse; the list and the boxes then stay as they were.
bool RangeListWidget::commit(Move move) {
  // Setting focus or showing a message during a commit can send TScoreText another FocusOut, and
  // this stops it from committing again.
  if (committing_) return true;
  committing_ = true;
  const QString text = TScoreText->text(), code = TscoreType->text();
  RangeList::Commit r = RangeList::Commit::Done;
  switch (move) {
    case Move::None:
      r = list_.commit(text, code, defaultCode());
      break;
    case Move::Up:
      r = list_.commitUp(text, code, defaultCode());
      break;
    case Move::Down:
      r = list_.commitDown(text, code, defaultCode());
      break;
  }
  if (r == RangeList::Commit::Invalid) {
    TScoreText->setFocus();
    // Selects what was read before the parser stopped: for "1-5,x" the position is 4, so "1-5," is
    // marked.
    TScoreText->setSelection(0, list_.stopPosition());
    shell::ShowError(19);
    committing_ = false;
    return false;
  }
  syncList();
  showCurrent();
  // Cleared before the signal, so a slot that calls commitText() gets a real commit.
  committing_ = false;
  // Sent after each successful commit, even if the line holds the same text as before.
  emit edited();
  return true;
}

bool RangeListWidget::commitText() { return commit(Move::None); }

// Returning true swallows the event; returning false lets the watched box handle it as usual.
bool RangeListWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TScoreText) {
    if (event->type() == QEvent::FocusOut && !committing_) {
      commit(Move::None);
      // The box must still see its own FocusOut, whatever the commit gave.
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    switch (k->key()) {
      case Qt::Key_Down:
        commit(Move::Down);
        return true;
      case Qt::Key_Up:
        commit(Move::Up);
        return true;
      case Qt::Key_Left:
        // Left at the very start, with nothing selected, steps over into the code box; anywhere
        // else it moves the cursor.
        if (TScoreText->cursorPosition() == 0 && !TScoreText->hasSelectedText()) {
          TscoreType->setFocus();
          TscoreType->selectAll();
          return true;
        }
        return false;
      default:
        // With the filter on, a disallowed key is swallowed, but F5, Escape and Enter pass so that
        // the surrounding window can react to them.
        return filter_ && !allowedInText(k) && k->key() != Qt::Key_F5 && k->key() != Qt::Key_Escape &&
               k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter;
    }
  }
  if (watched == TscoreType) {
    // A click gives the current line the code selected in CrecT. The commit also takes the text
    // box, so an empty text removes a stored line.
    if (event->type() == QEvent::MouseButtonPress) {
      TscoreType->setText(defaultCode());
      commit(Move::None);
      return true;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Right) {
      TScoreText->setFocus();
      return true;
    }
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_F5 || k->key() == Qt::Key_Escape)
      return false;
    const QString t = k->text().toUpper();
    if (t.size() == 1) {
      int line = -1;
      if (t[0] == QLatin1Char('*')) line = 0;
      // The key picks a line by position: '*' is 0, 'A' is 1, 'C' is 3. The code itself is then
      // read from that line, so a table with lowercase letters works too.
      if (t[0] >= QLatin1Char('A') && t[0] <= QLatin1Char('Z')) line = t[0].unicode() - 'A' + 1;
      if (line >= 0 && line < CrecT->count()) {
        CrecT->setCurrentIndex(line);
        TscoreType->setText(defaultCode());
        TscoreType->selectAll();
        commit(Move::None);
      }
    }
    // Every key is taken here: the box is never typed into.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quintor::conditions
