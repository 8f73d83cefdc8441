/*
 * Modal dialog in which the user enters a winning column, ticks the point classes to look for and
 * picks a search scope. The constructor fills the controls from the caller's SearchState, and
 * validate() writes the column and the classes back into that same object. Key presses in the
 * entry boxes pass through eventFilter() to a handler for the game in play, which decides what may
 * be typed and when the focus moves on. The search button accepts the dialog once validate()
 * succeeds, while the scope is read separately through selectedScope().
 */
#include "checker/fsearch.h"

#include "ui/prompt.h"
#include "ui/scaling.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace checker {
namespace {

void exclaim(const QString& text, QWidget* owner) {
  ui::Message m;
  m.text = text;
  m.icon = ui::Icon::Exclamation;
  ui::prompts().message(m, owner);
}

// Inverse of the mapping in validate(). The flags are single bits, so 0 (nothing stored) or a
// combination such as 3 gives an empty text.
QString signText(uint8_t flag) {
  switch (flag) {
    case 1: return QStringLiteral("1");
    case 2: return QStringLiteral("X");
    case 4: return QStringLiteral("2");
    case 8: return QStringLiteral("N");
    default: return QString();
  }
}

}  // namespace

FSearch::FSearch(const Game& game, SearchState& state, QWidget* parent)
    : QDialog(parent), game_(game), state_(state) {
  setObjectName(QStringLiteral("FSearch"));
  setWindowTitle(QStringLiteral("Ricerca"));
  const bool totogol = game.id == GameId::Totogol;
  const int n = game.winEntries;

  // Totogol: the eight boxes in a row above the frames; Totocalcio: the
  // thirteen in a column at the left.
  const double boxW = 450, boxH = 315;
  // The frames start clear of the boxes: the Totocalcio column ends at x = 420 + 450 = 870, the
  // Totogol row at y = 240 + 315 = 555.
  const double framesX = totogol ? 120 : 1020;
  const double framesY = totogol ? 720 : 120;
  for (int i = 0; i < n; ++i) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("TPron_%1").arg(i));
    box->setAlignment(Qt::AlignCenter);
    if (totogol)
      ui::SetTwipsGeometry(box, 120 + i * (boxW + 60), 240, boxW, boxH);
    else
      ui::SetTwipsGeometry(box, 420, 120 + i * (boxH + 15), boxW, boxH);
    box->installEventFilter(this);
    // A stored 0 means either N or not filled in yet. state.entered tells them apart, so a fresh
    // dialog opens with empty boxes instead of a row of N.
    if (totogol)
      box->setText(state.column.entries[i] != 0 ? QString::number(state.column.entries[i])
                                                : (state.entered ? QStringLiteral("N") : QString()));
    else
      box->setText(signText(state.column.entries[i]));
    TPron.push_back(box);
  }
  if (!totogol)
    for (int i = 0; i < n; ++i) {
      auto* number = new QLabel(QString::number(i + 1), this);
      number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      ui::SetTwipsGeometry(number, 60, 120 + i * (boxH + 15), 300, boxH);
    }

  auto* points = new QGroupBox(QStringLiteral("Punti:"), this);
  points->setObjectName(QStringLiteral("FramePunti"));
  const int perRow = totogol ? 9 : 7;
  // Division rounded up, so a part-filled row still gets its height: 14 classes at 7 per row give
  // 20 / 7 = 2 rows, 15 give 21 / 7 = 3.
  const int rows = (game.classes + perRow - 1) / perRow;
  ui::SetTwipsGeometry(points, framesX, framesY, perRow * 510 + 240, 300 + rows * 330);
  for (int k = 0; k < game.classes; ++k) {
    auto* check = new QCheckBox(QString::number(k), points);
    check->setObjectName(QStringLiteral("BPoints_%1").arg(k));
    // With 7 per row, k = 9 lands in column 2 of row 1, at x = 120 + 2 * 510 = 1140 and y = 300 +
    // 330 = 630.
    ui::SetTwipsGeometry(check, 120 + (k % perRow) * 510, 300 + (k / perRow) * 330, 500, 300);
    check->setChecked(state.column.classes[k]);
    BPoints.push_back(check);
  }
  const double actionY = framesY + 300 + rows * 330 + 120;
  auto* action = new QGroupBox(QStringLiteral("Campo Azione"), this);
  action->setObjectName(QStringLiteral("FrameCampo"));
  ui::SetTwipsGeometry(action, framesX, actionY, perRow * 510 + 240, 1380);
  const char* const kScopes[3] = {"Tutti i concorsi", "Spoglio Corrente", "Concorso Corrente"};
  for (int i = 0; i < 3; ++i) {
    RType[i] = new QRadioButton(QString::fromUtf8(kScopes[i]), action);
    RType[i]->setObjectName(QStringLiteral("RType_%1").arg(i));
    ui::SetTwipsGeometry(RType[i], 240, 300 + i * 330, 3000, 300);
  }
  // A stored scope outside 0 to 2 falls back to the first button, so the array is not indexed out
  // of range and one button starts checked.
  RType[state.scope >= 0 && state.scope < 3 ? state.scope : 0]->setChecked(true);

  const double buttonsY = actionY + 1380 + 180;
  auto* run = new QPushButton(QStringLiteral("&Ricerca"), this);
  run->setObjectName(QStringLiteral("cmdRicerca"));
  run->setDefault(true);
  // Both buttons are placed back from the right edge of the frames: this one ends 120 twips before
  // the cancel button begins.
  ui::SetTwipsGeometry(run, framesX + perRow * 510 + 240 - 2 * 1215 - 120, buttonsY, 1215, 375);
  auto* cancel = new QPushButton(QStringLiteral("&Annulla"), this);
  cancel->setObjectName(QStringLiteral("cmdAnnulla"));
  ui::SetTwipsGeometry(cancel, framesX + perRow * 510 + 240 - 1215, buttonsY, 1215, 375);
  // In Totocalcio the column of boxes can reach lower than the buttons: 13 boxes need 120 + 13 *
  // 330 + 120 = 4530 twips. The taller side decides.
  const double height = std::max(buttonsY + 375 + 180, totogol ? 0.0 : 120 + n * (boxH + 15) + 120);
  ui::SetTwipsGeometry(this, 0, 0, framesX + perRow * 510 + 240 + 180, height);
  setFixedSize(size());
  connect(run, &QPushButton::clicked, this, &FSearch::search);
  connect(cancel, &QPushButton::clicked, this, [this] {
    bIsCancel = true;
    reject();
  });
}

int16_t FSearch::selectedScope() const {
  for (int16_t i = 0; i < 3; ++i)
    if (RType[i]->isChecked()) return i;
  return 0;
}

// Selecting the whole text lets the next digit replace the old value; totogolKey() leaves selected
// characters out of its length check for this reason.
void FSearch::focusBox(int i) {
  TPron[size_t(i)]->setFocus();
  TPron[size_t(i)]->selectAll();
}

bool FSearch::eventFilter(QObject* o, QEvent* e) {
  for (int i = 0; i < int(TPron.size()); ++i) {
    if (o != TPron[size_t(i)]) continue;
    // The selection waits for the event loop because the box has not handled the focus event yet,
    // and a mouse click would then place the cursor and drop the selection.
    if (e->type() == QEvent::FocusIn && game_.id == GameId::Totogol)
      QTimer::singleShot(0, TPron[size_t(i)], &QLineEdit::selectAll);
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      return game_.id == GameId::Totogol ? totogolKey(i, k) : totocalcioKey(i, k);
    }
  }
  return QDialog::eventFilter(o, e);
}

// True when the key is swallowed.
bool FSearch::totogolKey(int i, QKeyEvent* k) {
  QLineEdit* box = TPron[size_t(i)];
  const int n = int(TPron.size());
  // Enter is swallowed even in the last box, so it moves through the column and does not reach the
  // dialog's default button.
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
    if (i + 1 < n) focusBox(i + 1);
    return true;
  }
  if (k->key() == Qt::Key_Up) {
    if (i > 0) focusBox(i - 1);
    return true;
  }
  if (k->key() == Qt::Key_Backspace || k->matches(QKeySequence::Copy)) {
    if (box->text() == QLatin1String("N")) {
      box->clear();
      return true;
    }
    return false;
  }
  const QString text = k->text();
  // Keys without printable text, such as Tab or Delete, and Ctrl combinations go on to the box for
  // its normal handling.
  if (text.isEmpty() || !text.at(0).isPrint() || (k->modifiers() & Qt::ControlModifier)) return false;
  const QChar ch = text.at(0);
  if (ch == QLatin1Char('n') || ch == QLatin1Char('N')) {
    box->setText(QStringLiteral("N"));
    // The focus wraps, so N typed in the last box leads back to the first.
    focusBox((i + 1) % n);
    return true;
  }
  if (!ch.isDigit()) return true;
  // What a typed digit would replace does not count.
  const int kept = int(box->text().size()) - int(box->selectedText().size());
  // A digit after an unselected N would give a text such as N5. With the N selected, the digit
  // replaces it and is let through.
  if (box->text() == QLatin1String("N") && !box->hasSelectedText()) return true;
  // Two digits are the limit: "12" without a selection keeps 2 and swallows the key, while "12"
  // fully selected keeps 0 and lets it in.
  return kept >= 2;
}

bool FSearch::totocalcioKey(int i, QKeyEvent* k) {
  const QString text = k->text().toUpper();
  if (text.isEmpty() || !text.at(0).isPrint()) return false;
  QLineEdit* box = TPron[size_t(i)];
  // Clearing comes before the character is checked, so an unsuitable key such as 5 empties the box
  // and leaves the focus there.
  box->clear();
  QChar ch = text.at(0);
  // 3 is accepted as another way to type X, which keeps entry on the digit keys.
  if (ch == QLatin1Char('3')) ch = QLatin1Char('X');
  if (ch == QLatin1Char('1') || ch == QLatin1Char('2') || ch == QLatin1Char('X') || ch == QLatin1Char('N')) {
    box->setText(QString(ch));
    focusBox((i + 1) % int(TPron.size()));
  }
  return true;
}

// Each box's value is stored as soon as it passes, as the check goes.
bool FSearch::validate() {
  // Stops at the first box that fails. Values of earlier boxes are already in the caller's state
  // by then and stay there.
  for (int i = 0; i < int(TPron.size()); ++i) {
    const QString text = TPron[size_t(i)]->text().trimmed();
    if (text.isEmpty()) {
      focusBox(i);
      exclaim(QStringLiteral("Colonna Incompleta"), this);
      return false;
    }
    uint8_t value;
    if (game_.id == GameId::Totogol) {
      if (text.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0) {
        value = 0;
      } else {
        bool ok = false;
        const int v = text.toInt(&ok);
        if (!ok || v < 1 || v > 30) {
          focusBox(i);
          exclaim(QStringLiteral("Inserire un numero compreso tra 1 e 30"), this);
          return false;
        }
        value = uint8_t(v);
      }
    } else {
      // The flags that signText() turns back into text; N is the 8 left over after 1, X and 2.
      value = text == QLatin1String("1") ? 1 : text == QLatin1String("X") ? 2 : text == QLatin1String("2") ? 4 : 8;
    }
    state_.column.entries[i] = value;
  }
  // Set once all boxes have passed, because the constructor shows stored zeros as N from then on,
  // even if the class check below fails.
  state_.entered = true;
  bool any = false;
  for (int k = 0; k < game_.classes; ++k) {
    state_.column.classes[k] = BPoints[size_t(k)]->isChecked();
    // The class is stored on the line before, outside this expression, so the short circuit cannot
    // skip storing the later ones.
    any = any || state_.column.classes[k];
  }
  if (!any) {
    exclaim(QStringLiteral("Nessun Punteggio"), this);
    return false;
  }
  return true;
}

void FSearch::search() {
  // On failure the dialog stays open with its contents, ready for correction.
  if (validate()) accept();
}

}  // namespace checker
