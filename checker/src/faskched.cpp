/*
 * Asks for a slip number in a small fixed dialog and passes a valid one to the load callback. The
 * event filter holds back unwanted keys, while ok parses the text, checks it against 1 to last_,
 * and either loads and closes or complains and stays open. The check in ok is needed besides the
 * filter, as text can also come in without key presses, for example by the edit's context menu.
 */
#include "checker/faskched.h"

#include "shell/text.h"
#include "ui/prompt.h"
#include "ui/scaling.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace checker {

FAskSched::FAskSched(int32_t curSched, int32_t lastSched, std::function<void(int32_t)> load, QWidget* parent)
    : QDialog(parent), last_(lastSched), load_(std::move(load)) {
  setObjectName(QStringLiteral("FAskSched"));
  setWindowTitle(QStringLiteral("Selezione Scheda"));
  ui::SetTwipsGeometry(this, 0, 0, 3300, 1500);
  // Comes after the geometry call, since size() must already be the converted size.
  setFixedSize(size());
  auto* caption = new QLabel(QStringLiteral("Scheda:"), this);
  caption->setObjectName(QStringLiteral("Label1"));
  ui::SetTwipsGeometry(caption, 240, 240, 900, 300);
  IScheda = new QLineEdit(shell::NumberText(curSched), this);
  IScheda->setObjectName(QStringLiteral("IScheda"));
  ui::SetTwipsGeometry(IScheda, 1140, 200, 1800, 345);
  // Key presses go to the edit that has the focus, not to the dialog, so the filter has to sit on
  // the edit.
  IScheda->installEventFilter(this);
  auto* okButton = new QPushButton(QStringLiteral("&Ok"), this);
  okButton->setObjectName(QStringLiteral("cmdOk"));
  okButton->setDefault(true);
  ui::SetTwipsGeometry(okButton, 360, 780, 1215, 375);
  auto* cancel = new QPushButton(QStringLiteral("&Annulla"), this);
  cancel->setObjectName(QStringLiteral("cmdAnnulla"));
  ui::SetTwipsGeometry(cancel, 1725, 780, 1215, 375);
  connect(okButton, &QPushButton::clicked, this, &FAskSched::ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Digits, Backspace, Tab and Ctrl+C go through; every other key is
// swallowed.
bool FAskSched::eventFilter(QObject* o, QEvent* e) {
  if (o == IScheda && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool digit = k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9 && !(k->modifiers() & Qt::ControlModifier);
    // Return, Enter and Escape pass as well: the default button and closing by Escape depend on
    // them.
    const bool pass = digit || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Tab ||
                      k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape ||
                      k->matches(QKeySequence::Copy);
    if (!pass) return true;
  }
  return QDialog::eventFilter(o, e);
}

void FAskSched::ok() {
  // The leading digits, blanks skipped; none reads as 0.
  const QString text = shell::LTrimBlanks(IScheda->text());
  int64_t n = 0;
  for (QChar ch : text) {
    if (!ch.isDigit()) break;
    // Capping at each step keeps a long run of digits from overflowing and makes the later cast to
    // 32 bits exact. "0012x" gives 12.
    n = std::min<int64_t>(n * 10 + ch.digitValue(), INT32_MAX);
  }
  // With last_ at 0 no number is accepted. The slip is loaded before the dialog closes.
  if (n >= 1 && n <= last_) {
    load_(int32_t(n));
    accept();
    return;
  }
  ui::Message m;
  m.text = QStringLiteral("Inserire un numero compreso tra 1 e") + shell::NumberText(last_);
  m.icon = ui::Icon::Exclamation;
  ui::prompts().message(m, this);
  IScheda->setFocus();
}

}  // namespace checker
