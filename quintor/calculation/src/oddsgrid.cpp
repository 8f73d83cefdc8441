/*
 * Builds and runs a grid of numbered odds boxes inside a layout owned by the caller. Odds go in
 * through show and come out through read, with QuoteFromText turning the box texts back into
 * values. The grid filters the events of its own boxes: navigation keys move the focus between
 * them, and other typed characters are limited to digits and two control codes.
 */
#include "quintor/oddsgrid.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace quintor {

OddsGrid::OddsGrid(QWidget* parent, QGridLayout* layout, bool selectOnFocus)
    : QObject(parent), selectOnFocus_(selectOnFocus) {
  for (int i = 0; i < kMatches; ++i) {
    auto* label = new QLabel(QString::number(i + 1), parent);
    label->setObjectName(QStringLiteral("Label7_%1").arg(i));
    label->setAlignment(Qt::AlignCenter);
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("Text2_%1").arg(i));
    box->setMaxLength(2);
    box->setFixedWidth(30);
    box->setAlignment(Qt::AlignCenter);
    box->setFrame(false);
    box->installEventFilter(this);
    Text2[size_t(i)] = box;
    // Ten matches per band, each band a label row above a box row: index 9 gives rows 0 and 1,
    // column 9, while index 10 would start rows 2 and 3 at column 0.
    const int row = (i / 10) * 2, col = i % 10;
    layout->addWidget(label, row, col);
    layout->addWidget(box, row + 1, col);
  }
}

std::array<QString, kMatches> OddsGrid::texts() const {
  std::array<QString, kMatches> t;
  for (int i = 0; i < kMatches; ++i) t[size_t(i)] = Text2[size_t(i)]->text();
  return t;
}

bool OddsGrid::isFull(int count) const { return IsQuoteGridFull(texts(), count); }

OddsBytes OddsGrid::read() const {
  OddsBytes odds;
  for (int i = 0; i < kMatches; ++i) odds[size_t(i)] = QuoteFromText(Text2[size_t(i)]->text());
  return odds;
}

void OddsGrid::show(const OddsBytes& odds, bool editorTexts) {
  for (int i = 0; i < kMatches; ++i)
    Text2[size_t(i)]->setText(editorTexts ? QuoteBoxText(odds[size_t(i)]) : GridBoxText(odds[size_t(i)]));
}

// A target outside the grid is ignored, and a disabled box sends the focus to the first one.
void OddsGrid::moveFocus(int target) {
  if (target < 0 || target >= kMatches) return;
  QLineEdit* box = Text2[size_t(target)];
  if (!box->isEnabled()) box = Text2[0];
  box->setFocus(Qt::OtherFocusReason);
  box->selectAll();
}

// Returning true swallows the event and returning false lets the box handle it.
bool OddsGrid::eventFilter(QObject* watched, QEvent* event) {
  const auto at = std::find(Text2.begin(), Text2.end(), watched);
  if (at == Text2.end()) return QObject::eventFilter(watched, event);
  auto* box = *at;
  const int index = int(at - Text2.begin());
  if (event->type() == QEvent::FocusIn && selectOnFocus_) {
    // After the click that gave the focus has placed the caret.
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  const GridKey key = OddsGridKey(k->key());
  if (key != GridKey::Other) {
    // A selection counts from its start, as the caret stood there.
    const int caret = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    const int target = NavigateQuoteTarget(index, key, caret, int(box->text().size()));
    // A negative target means the key does not leave this box, so the line edit moves its own
    // caret.
    if (target < 0) return false;
    moveFocus(target);
    return true;
  }
  const QString t = k->text();
  // Keys that yield no single character, and the editing and focus keys listed, must reach the box
  // or the dialog as usual.
  if (t.size() != 1 || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab ||
      k->key() == Qt::Key_Escape)
    return false;
  // With "7" the test below gives false and the box takes it; with "x" it gives true and the key
  // is dropped. The limit of 128 keeps out digits of other scripts, which isDigit also accepts.
  const QChar c = t[0];
  // Digits and the control codes 1 and 2 only.
  return !(c.isDigit() && c.unicode() < 128) && c != QChar(1) && c != QChar(2);
}

}  // namespace quintor
