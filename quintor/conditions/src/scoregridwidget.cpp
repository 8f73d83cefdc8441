/*
 * Shows a ScoreGrid in Qt widgets and turns the user's input into calls on it. The grid holds the
 * state, and the boxes are read-only pictures of it. eventFilter() finds the box an event belongs
 * to and passes the key or click to the grid; refresh() then copies the grid back into the
 * widgets, and focusTo() moves the focus where the grid asked. Combos and check boxes reach the
 * grid through their signals instead. Input that changes the boxes or ticks ends in edited().
 */
#include "quintor/conditions/scoregridwidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace quintor::conditions {
// Joins name and index with an underscore: ("LrecP", 3) gives "LrecP_3".
QString IndexedName(const char* name, int i) { return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i); }

// The box is read-only because its text comes from refresh(); typed keys are caught by the event
// filter and go to the grid.
QLineEdit* MakeGridBox(const QString& name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setReadOnly(true);
  // A right click goes on to the editor, whose tool menu opens.
  box->setContextMenuPolicy(Qt::NoContextMenu);
  box->setMaxLength(1);
  box->setAlignment(Qt::AlignCenter);
  box->setFixedWidth(24);
  QFont f = box->font();
  f.setBold(true);
  box->setFont(f);
  return box;
}

QLabel* MakeGridLabel(const QString& name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setAlignment(Qt::AlignCenter);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

// Keys without a case of their own come back as Other, which makes eventFilter() send the
// character from GridCharOf() instead.
ScoreGrid::Key GridKeyOf(int key) {
  switch (key) {
    case Qt::Key_Delete:
      return ScoreGrid::Key::Delete;
    case Qt::Key_Left:
      return ScoreGrid::Key::Left;
    case Qt::Key_Right:
      return ScoreGrid::Key::Right;
    case Qt::Key_Up:
      return ScoreGrid::Key::Up;
    case Qt::Key_Down:
      return ScoreGrid::Key::Down;
    default:
      return ScoreGrid::Key::Other;
  }
}

// Both Enter keys become '\r', whatever text the event carries. A key without text, such as Shift
// alone, gives a null QChar, which is still passed to the grid.
QChar GridCharOf(const QKeyEvent* k) {
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return QLatin1Char('\r');
  const QString t = k->text();
  return t.isEmpty() ? QChar() : t[0];
}

// Sets both roles, so that one call serves widgets that draw with WindowText, such as labels, and
// those that draw with ButtonText.
void SetTextColour(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colour);
  p.setColor(QPalette::ButtonText, colour);
  w->setPalette(p);
}

// A temporary widget without a parent has the default palette, so a colour set on some other
// widget does not affect the result.
QColor WindowTextColour() { return QWidget().palette().color(QPalette::WindowText); }

// An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while all are
// cleared. An index without a button leaves the whole group unchecked.
void CheckOption(QButtonGroup* group, int index) {
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
  if (QAbstractButton* b = group->button(index)) b->setChecked(true);
}

namespace {

// Both roles are set because a line edit draws its content with Text and a label with WindowText.
void setRed(QWidget* w, bool red) {
  QPalette p = w->palette();
  p.setColor(QPalette::Text, red ? QColor(255, 0, 0) : w->palette().color(QPalette::WindowText));
  p.setColor(QPalette::WindowText, red ? QColor(255, 0, 0) : QWidget().palette().color(QPalette::WindowText));
  w->setPalette(p);
}

}  // namespace

// The score group is always built, "Particolare" only for a grid with a second level, and "Azione"
// only on request. Code that walks LrecC or Check1 therefore goes by their size or by ChkConsType.
ScoreGridWidget::ScoreGridWidget(ScoreGrid& grid, bool azione, QWidget* parent) : QWidget(parent), grid_(grid) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);

  auto* scores = new QGroupBox(QStringLiteral("Punteggi e recuperi"), this);
  scores->setObjectName(QStringLiteral("FramePunteggi"));
  auto* sv = new QVBoxLayout(scores);
  auto* sg = new QGridLayout;
  sv->addLayout(sg);
  // The position in putlabel and LrecP is the grid's cell index; eventFilter() relies on that to
  // turn a widget back into a cell.
  for (int i = 0; i < grid_.cells(); ++i) {
    putlabel.push_back(MakeGridLabel(IndexedName("putlabel", i), QString::number(grid_.scoreOf(i)), scores));
    LrecP.push_back(MakeGridBox(IndexedName("LrecP", i), scores));
    sg->addWidget(putlabel.back(), 0, i);
    sg->addWidget(LrecP.back(), 1, i);
    LrecP.back()->installEventFilter(this);
    putlabel.back()->installEventFilter(this);
  }
  auto* typeLabel = new QLabel(QStringLiteral("Tipo recupero"), scores);
  typeLabel->setObjectName(QStringLiteral("Label3"));
  CrecT = new QComboBox(scores);
  CrecT->setObjectName(QStringLiteral("CrecT"));
  CrecT->setMinimumContentsLength(14);
  auto* typeRow = new QHBoxLayout;
  typeRow->addWidget(typeLabel);
  typeRow->addWidget(CrecT, 1);
  sv->addLayout(typeRow);
  // activated comes only from a choice by the user, so the setCurrentIndex() in refresh() does not
  // call back into the grid.
  connect(CrecT, &QComboBox::activated, this, [this](int line) { grid_.setRecovery(line); });
  outer->addWidget(scores);

  if (grid_.hasSecondLevel()) {
    auto* cons = new QGroupBox(QStringLiteral("Particolare"), this);
    cons->setObjectName(QStringLiteral("framecons"));
    auto* cg = new QGridLayout(cons);
    ChkConsType = new QCheckBox(QStringLiteral("Particolare"), cons);
    ChkConsType->setObjectName(QStringLiteral("ChkConsType"));
    auto* punti = new QLabel(QStringLiteral("Punti"), cons);
    punti->setObjectName(QStringLiteral("LabelPunti"));
    ComboCons = new QComboBox(cons);
    ComboCons->setObjectName(QStringLiteral("ComboCons"));
    // One row of its own, so that a long caption leaves the boxes even.
    auto* head = new QHBoxLayout;
    head->addWidget(ChkConsType);
    head->addStretch(1);
    head->addWidget(punti);
    head->addWidget(ComboCons);
    cg->addLayout(head, 0, 0, 1, kGridPositions);
    for (int p = 0; p < kGridPositions; ++p) {
      cg->addWidget(MakeGridLabel(IndexedName("lbl2", p), QString::number(p + 1), cons), 1, p);
      LrecC.push_back(MakeGridBox(IndexedName("LrecC", p), cons));
      cg->addWidget(LrecC.back(), 2, p);
      LrecC.back()->installEventFilter(this);
    }
    // clicked, unlike toggled, is not emitted by the setChecked() in refresh(), so showing the
    // grid's state cannot start another change.
    connect(ChkConsType, &QCheckBox::clicked, this, [this](bool ticked) {
      grid_.toggleConsType(ticked, showing_);
      refresh();
      emit edited();
    });
    connect(ComboCons, &QComboBox::activated, this, [this](int index) {
      // The score is taken from the item's data, since the row number says only where it stands in
      // the current list.
      grid_.chooseComboScore(ComboCons->itemData(index).toInt());
      refresh();
    });
    outer->addWidget(cons);
  }

  if (azione) {
    auto* az = new QGroupBox(QStringLiteral("Azione"), this);
    az->setObjectName(QStringLiteral("FrameAzione"));
    auto* ag = new QGridLayout(az);
    for (int i = 0; i < 8; ++i) {
      check1label.push_back(MakeGridLabel(IndexedName("check1label", i), QString::number(i + 1), az));
      Check1.push_back(new QCheckBox(az));
      Check1.back()->setObjectName(IndexedName("Check1", i));
      ag->addWidget(check1label.back(), 0, i, Qt::AlignCenter);
      ag->addWidget(Check1.back(), 1, i, Qt::AlignCenter);
      Check1.back()->installEventFilter(this);
      // toggled also covers the toggle() that eventFilter() makes on Enter, so mouse and keyboard
      // share this one path.
      connect(Check1.back(), &QCheckBox::toggled, this, [this, i](bool on) {
        grid_.setAzione(i, on);
        emit edited();
      });
    }
    outer->addWidget(az);
  }
  // Must come last: it writes to the widgets of all the groups built above.
  refresh();
}

void ScoreGridWidget::setRecoveryLines(const QStringList& lines) {
  grid_.setRecoveryLines(lines);
  CrecT->clear();
  // Filled from what the grid holds after the call, not from the argument, so rows and grid
  // indices agree.
  CrecT->addItems(grid_.recoveryLines());
  CrecT->setCurrentIndex(0);
}

// With development 6, the action labels 7 and 8 turn red, and so do the boxes of scores above 6,
// unless setRedScoresAbove() has given the boxes a bound of their own.
void ScoreGridWidget::setDevelopment(int development) {
  development_ = development;
  if (!customRed_) redAbove_ = development;
  paintColours();
}

// From here on setDevelopment() moves only the bound of the action labels.
void ScoreGridWidget::setRedScoresAbove(int bound) {
  customRed_ = true;
  redAbove_ = bound;
  paintColours();
}

// With 3 active cells, boxes 0 to 2 stay enabled and the rest are disabled; focusTo() then passes
// over those.
void ScoreGridWidget::setActiveCells(int n) {
  grid_.setActiveCells(n);
  for (int i = 0; i < grid_.cells(); ++i) LrecP[size_t(i)]->setEnabled(i < grid_.activeCells());
  refresh();
}

// Scores are compared by value and labels by zero-based index, hence > in one and >= in the other:
// for a bound of 6, score 7 and the label at index 6, which reads "7", are the first red ones.
void ScoreGridWidget::paintColours() {
  for (int i = 0; i < grid_.cells(); ++i) setRed(LrecP[size_t(i)], grid_.scoreOf(i) > redAbove_);
  for (int i = 0; i < int(check1label.size()); ++i) setRed(check1label[size_t(i)], i >= development_);
}

void ScoreGridWidget::refresh() {
  showing_ = true;
  for (int i = 0; i < grid_.cells(); ++i) LrecP[size_t(i)]->setText(grid_.cell(i));
  if (CrecT->currentIndex() != grid_.recovery()) CrecT->setCurrentIndex(grid_.recovery());
  if (ChkConsType != nullptr) {
    ChkConsType->setChecked(grid_.perScore());
    ChkConsType->setProperty("Tag", QString::number(grid_.consType()));
    ComboCons->clear();
    for (int s : grid_.comboScores()) ComboCons->addItem(QString::number(s), s);
    // The list was just rebuilt, so the row is looked up by score; a score that is not in it
    // leaves the combo without a selection.
    ComboCons->setCurrentIndex(ComboCons->findData(grid_.comboScore()));
    ComboCons->setEnabled(grid_.comboEnabled());
    for (int p = 0; p < kGridPositions; ++p) {
      LrecC[size_t(p)]->setText(grid_.secondCell(p));
      LrecC[size_t(p)]->setEnabled(grid_.secondEnabled(p));
    }
  }
  for (int i = 0; i < int(Check1.size()); ++i) {
    // Unblocked, setChecked() would emit toggled, write to the grid again and report an edit that
    // nobody made.
    const QSignalBlocker block(Check1[size_t(i)]);
    Check1[size_t(i)]->setChecked(grid_.azione(i));
  }
  paintColours();
  showing_ = false;
}

// Leaves the focus alone when the target is neither kind of box, out of range or disabled.
// Otherwise it selects the first character of a filled box.
void ScoreGridWidget::focusTo(const ScoreGrid::Focus& f) {
  QLineEdit* box = nullptr;
  if (f.where == ScoreGrid::Focus::Score && f.index >= 0 && f.index < int(LrecP.size())) box = LrecP[size_t(f.index)];
  if (f.where == ScoreGrid::Focus::Second && f.index >= 0 && f.index < int(LrecC.size())) box = LrecC[size_t(f.index)];
  if (box == nullptr || !box->isEnabled()) return;
  box->setFocus(Qt::TabFocusReason);
  if (!box->text().isEmpty()) box->setSelection(0, 1);
}

// Returning true consumes the event; false lets the widget handle it as usual.
bool ScoreGridWidget::eventFilter(QObject* watched, QEvent* event) {
  const auto indexIn = [watched](const auto& boxes) {
    for (size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i] == watched) return int(i);
    return -1;
  };
  const int score = indexIn(LrecP);
  const int second = indexIn(LrecC);
  const int label = indexIn(putlabel);
  const int check = indexIn(Check1);

  if (label >= 0 && event->type() == QEvent::MouseButtonPress) {
    // The label stands in for its box, and the FocusIn that follows tells the grid which score is
    // current.
    LrecP[size_t(label)]->setFocus(Qt::MouseFocusReason);
    return true;
  }
  if (score < 0 && second < 0 && check < 0) return QWidget::eventFilter(watched, event);

  if (check >= 0) {
    if (event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        Check1[size_t(check)]->toggle();
        // Enter ticks and moves on, wrapping from the last box to the first: (7 + 1) % 8 is 0.
        Check1[size_t((check + 1) % 8)]->setFocus(Qt::TabFocusReason);
        return true;
      }
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      QFont f = check1label[size_t(check)]->font();
      f.setUnderline(event->type() == QEvent::FocusIn);
      check1label[size_t(check)]->setFont(f);
    }
    return false;
  }

  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(event);
      // Left to the normal Qt handling, so the grid never sees them.
      if (k->key() == Qt::Key_F1 || k->key() == Qt::Key_F5 || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab ||
          k->key() == Qt::Key_Escape)
        return false;
      ScoreGrid::Focus f;
      const ScoreGrid::Key key = GridKeyOf(k->key());
      if (key != ScoreGrid::Key::Other) {
        f = score >= 0 ? grid_.keyDownScore(score, key) : grid_.keyDownSecond(second, key);
      } else {
        const QChar ch = GridCharOf(k);
        f = score >= 0 ? grid_.keyPressScore(score, ch) : grid_.keyPressSecond(second, ch);
      }
      // Before focusTo(), which looks at the enabled state and text that this call brings up to
      // date.
      refresh();
      focusTo(f);
      emit edited();
      // The boxes are never edited directly.
      return true;
    }
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(event);
      if (m->button() != Qt::LeftButton) return false;
      if (score >= 0) {
        // If the box did not have the focus, the FocusIn raised here runs focusScore() before
        // clickScore().
        LrecP[size_t(score)]->setFocus(Qt::MouseFocusReason);
        grid_.clickScore(score);
      } else {
        grid_.clickSecond(second);
      }
      refresh();
      emit edited();
      return true;
    }
    case QEvent::FocusIn:
      if (score >= 0) {
        grid_.focusScore(score);
        refresh();
      }
      // After refresh(), because its setText() would drop a selection made earlier.
      if (auto* box = qobject_cast<QLineEdit*>(watched); box && !box->text().isEmpty()) box->setSelection(0, 1);
      return false;
    default:
      return false;
  }
}

}  // namespace quintor::conditions
