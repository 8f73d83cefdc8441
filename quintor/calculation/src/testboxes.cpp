/*
 * Builds the row of small edit boxes for a test column, moves their values to and from the shared
 * column, and handles their keys. The filter object given at creation receives the boxes' events
 * and can pass them to TestBoxEvent. That answers nullopt for an object that is not one of the
 * boxes, true for an event it has used up, and false for one that should go on to the box.
 */
#include "quintor/testboxes.h"

#include "quintor/pronostico.h"
#include "quintor/reports.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace quintor {

QLineEdit* MakeTestBox(QWidget* parent, int index, Qt::Alignment alignment, QObject* filter) {
  auto* b = new QLineEdit(parent);
  // Object names count from 0, while the labels above the boxes count from 1.
  b->setObjectName(QStringLiteral("TPron_%1").arg(index));
  b->setMaxLength(2);
  b->setFixedWidth(34);
  b->setAlignment(alignment);
  b->installEventFilter(filter);
  return b;
}

QGroupBox* MakeNumberedTestBoxes(QWidget* parent, const QString& title, Qt::Alignment alignment, QObject* filter,
                                 TestBoxes& boxes) {
  auto* frame = new QGroupBox(title, parent);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* g = new QGridLayout(frame);
  for (int i = 0; i < int(boxes.size()); ++i) {
    auto* l = new QLabel(QString::number(i + 1), frame);
    l->setAlignment(Qt::AlignCenter);
    boxes[size_t(i)] = MakeTestBox(frame, i, alignment, filter);
    g->addWidget(l, 0, i);
    g->addWidget(boxes[size_t(i)], 1, i);
  }
  return frame;
}

void ShowTestColumn(const TestBoxes& boxes) {
  const uint8_t(&column)[8] = SharedTestColumn();
  for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setText(QString::number(column[i]));
}

void KeepTestColumn(const TestBoxes& boxes) {
  // A reference and not a copy, so the assignments below change the shared column that
  // ShowTestColumn reads.
  uint8_t(&column)[8] = SharedTestColumn();
  for (size_t i = 0; i < boxes.size(); ++i) column[i] = TextToByte(boxes[i]->text());
}

std::optional<bool> TestBoxEvent(const TestBoxes& boxes, QObject* watched, QEvent* event, TestBoxKeys keys) {
  const auto at = std::find(boxes.begin(), boxes.end(), watched);
  if (at == boxes.end()) return std::nullopt;
  QLineEdit* box = *at;
  const int index = int(at - boxes.begin());
  if (event->type() == QEvent::FocusIn) {
    // Deferred until the current event is over, because a mouse click that gives the focus would
    // otherwise clear the selection again. Passing box as context drops the call if the box is
    // destroyed first.
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  int step = 0;
  switch (k->key()) {
    case Qt::Key_Up:
      step = -1;
      break;
    case Qt::Key_Down:
      step = 1;
      break;
    case Qt::Key_Left:
      // Without sideways movement the step stays 0, and the arrow moves the caret as usual.
      step = keys.sideways ? -1 : 0;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
      step = keys.sideways ? 1 : 0;
      break;
    default:
      break;
  }
  if (step != 0) {
    const int target = index + step;
    // At either end of the row the key is still used up, but the focus stays where it is.
    if (target >= 0 && target < int(boxes.size())) boxes[size_t(target)]->setFocus(Qt::OtherFocusReason);
    return true;
  }
  if (!keys.digitsOnly) return false;
  // Either key empties the whole box instead of editing one character.
  if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Period || k->text() == QLatin1String(".")) {
    box->clear();
    return true;
  }
  const QString t = k->text();
  // Tab, Escape and Enter can carry a one-character text, so they are let through by name for the
  // dialog to handle.
  if (t.size() != 1 || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Escape ||
      k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
    return false;
  // True swallows the key. The limit of 128 is needed because isDigit also accepts digits of other
  // scripts.
  return !(t[0].isDigit() && t[0].unicode() < 128);
}

}  // namespace quintor
