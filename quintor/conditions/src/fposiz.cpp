/*
 * Edits a score grid and a table of group codes for thirty numbers in eight positions. Each
 * position has its own ScoreGrid in positions_; the line edits just display its cells, and
 * eventFilter translates keys and clicks into calls on it. The recovery selection is shared with
 * the main grid_ by copying it in before an input and out again after it. Numbers that cannot
 * stand at a position under the current development have disabled boxes, and their stored codes
 * are hidden but survive until an explicit save.
 */
#include "quintor/conditions/fposiz.h"

#include "quintor/conditions/ftoolrec.h"
#include "quintor/conditions/kinds.h"
#include "quintor/conditions/scoregridwidget.h"
#include "shell/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace quintor::conditions {
namespace {

// Needs no alpha byte, as a QColor made from a QRgb is opaque.
constexpr QRgb kGrey = 0xC0C0C0;

}  // namespace

FPosiz::FPosiz(QWidget* owner) : RecordEditor(rec::kKindPosizioni, QLatin1String(rec::EditorOfKind(rec::kKindPosizioni)), owner) {
  gridWidget_ = new ScoreGridWidget(grid_, true, this);
  body()->addWidget(gridWidget_);
  // The frame is created inside ScoreGridWidget, so it is found by its object name; without a
  // match the title simply stays.
  if (auto* az = gridWidget_->findChild<QGroupBox*>(QStringLiteral("FrameAzione")))
    az->setTitle(QStringLiteral("Azione e gruppi"));

  auto* frame = new QGroupBox(QStringLiteral("Gruppi per posizione"), this);
  frame->setObjectName(QStringLiteral("FrameGruppi"));
  auto* halves = new QHBoxLayout(frame);
  // Numbers 1..15 and 16..30 side by side, the eight positions in columns.
  for (int half = 0; half < 2; ++half) {
    auto* g = new QGridLayout;
    g->setSpacing(2);
    for (int p = 0; p < 8; ++p) {
      auto* head = new QLabel(QString::number(p + 1), frame);
      head->setAlignment(Qt::AlignCenter);
      g->addWidget(head, 0, p + 1);
    }
    for (int r = 0; r < 15; ++r) {
      // Zero-based index of the number: the first row of the second half gives 1 * 15 + 0 = 15,
      // shown as "16".
      const int n = half * 15 + r;
      QLabel* label = MakeGridLabel(QStringLiteral("putlabel1_%1").arg(n), QString::number(n + 1), frame);
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      label->installEventFilter(this);
      putlabel1.push_back(label);
      g->addWidget(label, r + 1, 0);
    }
    halves->addLayout(g);
  }
  // Qt's default tab order follows creation, so building position by position makes Tab run down
  // one position before entering the next. It also makes the index in LrecPos[p] equal to n, which
  // eventFilter relies on.
  for (int p = 0; p < 8; ++p)
    for (int n = 0; n < 30; ++n) {
      QLineEdit* box = MakeGridBox(QStringLiteral("LrecP%1_%2").arg(p + 1).arg(n), frame);
      box->setFixedSize(22, 20);
      box->installEventFilter(this);
      LrecPos[size_t(p)].push_back(box);
      // Picks the half by n / 15, so the frame's layout must contain the two grids first and in
      // this order. For n = 17 that is the second grid, row 17 % 15 + 1 = 3; row 0 and column 0
      // hold the headings.
      auto* g = static_cast<QGridLayout*>(halves->itemAt(n / 15)->layout());
      g->addWidget(box, n % 15 + 1, p + 1);
    }
  body()->addWidget(frame);
  setWindowTitle(QStringLiteral("Gruppi per posizione"));
  MCalc->setObjectName(QStringLiteral("Mcalc"));
  setFixedSize(sizeHint());
}

// Both arguments count from 1. In an ascending column of development() numbers, position p has p -
// 1 smaller numbers before it and development() - p larger ones after it. With a development of
// 10, position 3 can hold 3 to 30 - 10 + 3 = 23.
bool FPosiz::reachable(int n, int p) const { return p <= n && n <= 30 - development() + p; }

bool FPosiz::eventFilter(QObject* watched, QEvent* event) {
  const auto label = std::find(putlabel1.begin(), putlabel1.end(), watched);
  if (label != putlabel1.end()) {
    // A click on a number goes to its box in the first position.
    if (event->type() == QEvent::MouseButtonPress) LrecPos[0][size_t(label - putlabel1.begin())]->setFocus();
    return false;
  }
  int p = -1, n = -1;
  // Finds the position and number of the box by searching the columns; p stays -1 for other
  // widgets, which are left to the base class.
  for (int q = 0; q < 8 && p < 0; ++q) {
    const auto& column = LrecPos[size_t(q)];
    const auto at = std::find(column.begin(), column.end(), watched);
    if (at != column.end()) {
      p = q;
      n = int(at - column.begin());
    }
  }
  if (p < 0) return ElementEditor::eventFilter(watched, event);
  ScoreGrid& g = positions_[size_t(p)];
  ScoreGrid::Focus f;
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // These keys keep their usual meaning for the window and must not reach the grid.
    if (k->key() == Qt::Key_F1 || k->key() == Qt::Key_F5 || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab ||
        k->key() == Qt::Key_Escape)
      return false;
    // The column works with the recovery chosen in the main grid; further down a changed choice is
    // handed back, so the main grid and the columns agree.
    g.setRecovery(grid_.recovery());
    const ScoreGrid::Key key = GridKeyOf(k->key());
    if (key != ScoreGrid::Key::Other) {
      f = g.keyDownScore(n, key);
    } else {
      f = g.keyPressScore(n, GridCharOf(k));
    }
  } else if (event->type() == QEvent::MouseButtonPress &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    g.setRecovery(grid_.recovery());
    // The click is swallowed at the end of the method, so the box would not get the focus by
    // itself.
    LrecPos[size_t(p)][size_t(n)]->setFocus(Qt::MouseFocusReason);
    g.clickScore(n);
  } else {
    return false;
  }
  grid_.setRecovery(g.recovery());
  gridWidget_->refresh();
  for (int i = 0; i < 30; ++i) LrecPos[size_t(p)][size_t(i)]->setText(g.cell(i));
  if (f.where == ScoreGrid::Focus::Score) {
    // Past the disabled boxes, the way the keys went.
    const int step = f.index == (n + 1) % 30 ? 1 : f.index == (n + 29) % 30 ? -1 : 0;
    int target = f.index;
    // Walks on in the same direction to a box that is enabled. With a development of 10, position
    // 1 ends at number 21; moving on from there passes 22 to 30 and lands on 1. The limit of 30
    // tries ends the loop if no box is reachable.
    for (int tries = 0; step != 0 && tries < 30 && !reachable(target + 1, p + 1); ++tries)
      target = (target + step + 30) % 30;
    LrecPos[size_t(p)][size_t(target)]->setFocus(Qt::TabFocusReason);
  }
  // Swallowing the event keeps the line edit from changing its own text, which would then differ
  // from the grid.
  return true;
}

void FPosiz::resetRecord() { stored_ = rec::PosizioniRec{}; }

bool FPosiz::readRecord(uint32_t file, const QString& path) {
  rec::PosizioniRec read = stored_;
  if (!ReadRecordItem(file, path, rec::kItemData, read)) return false;
  stored_ = read;
  return true;
}

void FPosiz::showPositions() {
  const auto& pron = pronCodes();
  for (int p = 0; p < 8; ++p) {
    uint8_t shown[30];
    // Codes out of reach are loaded as 0 for display, while stored_ keeps them. readControls
    // depends on this difference.
    for (int n = 0; n < 30; ++n) shown[n] = reachable(n + 1, p + 1) ? stored_.groups[p][n] : 0;
    positions_[size_t(p)].setRecoveryLines(grid_.recoveryLines());
    positions_[size_t(p)].setCodes(shown, 30);
    for (int n = 0; n < 30; ++n) {
      QLineEdit* box = LrecPos[size_t(p)][size_t(n)];
      const bool on = reachable(n + 1, p + 1);
      box->setText(positions_[size_t(p)].cell(n));
      box->setEnabled(on);
      // Starts from a fresh palette, so grey or red from the record shown before does not linger.
      QPalette pal = QWidget().palette();
      if (!on) pal.setColor(QPalette::Base, QColor(kGrey));
      if (pron[size_t(n)] != 0 && pron[size_t(n)] != 3) pal.setColor(QPalette::Text, QColor(255, 0, 0));
      box->setPalette(pal);
    }
  }
  for (int n = 0; n < 30; ++n) {
    QPalette pal = putlabel1[size_t(n)]->palette();
    if (pron[size_t(n)] == 3)
      pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    else if (pron[size_t(n)] != 0)
      pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
    putlabel1[size_t(n)]->setPalette(pal);
  }
}

void FPosiz::showRecord() {
  grid_.setCodes(stored_.scores, kGridScores);
  grid_.setAzioneRow(stored_.azione);
  gridWidget_->refresh();
  gridWidget_->setDevelopment(development());
  showPositions();
}

bool FPosiz::Update(bool saveMode) {
  // Codes out of reach of the development are dropped by "Salva" only;
  // leaving or moving on keeps them.
  explicitSave_ = saveMode;
  // readControls takes no argument, so the save mode reaches it through explicitSave_. The flag is
  // cleared afterwards, so a later read outside a save keeps the hidden codes.
  const bool ok = ElementEditor::Update(saveMode);
  explicitSave_ = false;
  return ok;
}

void FPosiz::readControls() {
  edit_ = stored_;
  const std::vector<uint8_t> codes = grid_.codes();
  std::copy_n(codes.begin(), kGridScores, edit_.scores);
  const auto azione = grid_.azioneRow();
  std::copy(azione.begin(), azione.end(), edit_.azione);
  for (int p = 0; p < 8; ++p) {
    const std::vector<uint8_t> column = positions_[size_t(p)].codes();
    // An unreachable cell holds 0 in the grid, so taking it on an explicit save erases the code;
    // otherwise the stored one is copied back and does not count as a change. With a development
    // of 10, a code at number 25 in position 1 survives leaving the record but is written as 0 by
    // a save.
    for (int n = 0; n < 30; ++n)
      edit_.groups[p][n] = reachable(n + 1, p + 1) || explicitSave_ ? column[size_t(n)] : stored_.groups[p][n];
  }
}

bool FPosiz::sameRecord() const { return rec::Encode(edit_) == rec::Encode(stored_); }

// Needs a score and a group code in at least one position; an empty action row is accepted. On an
// explicit save the hidden codes are already gone from edit_, so a record whose group codes were
// all out of reach is refused.
bool FPosiz::checkRecord() {
  bool anyPosition = false;
  for (const auto& column : edit_.groups) anyPosition = anyPosition || AnySet(column);
  if (AnySet(edit_.scores) && anyPosition) return true;
  shell::ShowError(1);
  return false;
}

bool FPosiz::writeRecord(uint32_t file, const QString& path, int16_t state) {
  edit_.state = state;
  if (!WriteRecordItem(file, path, rec::kItemData, edit_)) return false;
  stored_ = edit_;
  return true;
}

void FPosiz::fillRecoveryCombo() {
  // The main grid comes first, because the columns below copy their lines from it.
  gridWidget_->setRecoveryLines(RecoveryComboLines(false));
  for (ScoreGrid& g : positions_) g.setRecoveryLines(grid_.recoveryLines());
}

}  // namespace quintor::conditions
