/*
 * Keeps the path box of a column file and the fields beside it in step. Leaving the box, or Enter
 * in it, resolves the typed path when it differs from the last one taken as checked; the browse
 * button resolves the chosen file at once. A path that resolves fills the fields from the file's
 * header, and a typed one that does not empties them and the box.
 */
#include "quintor/conditions/columnfilebox.h"

#include "quintor/globals.h"
#include "quintor/pronostico.h"
#include "shell/text.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quintor::conditions {

ColumnFileBox::ColumnFileBox(const Controls& controls, QObject* parent) : QObject(parent), c_(controls) {
  c_.path->installEventFilter(this);
  connect(c_.browse, &QPushButton::clicked, this, [this] { browse(); });
}

void ColumnFileBox::clear(bool withPath) {
  if (withPath) c_.path->clear();
  c_.count->clear();
  c_.development->clear();
  c_.note->clear();
}

void ColumnFileBox::show(const QString& path, const ColonnareHeaderRec& header) {
  c_.path->setText(path);
  c_.note->setText(shell::BytesToString(header.description));
  c_.count->setText(QString::number(header.count));
  c_.development->setText(QString::number(header.numbers));
  takeAsChecked();
}

// Trimmed and in lower case, so a change of case or of outer blanks alone does not open the file
// again.
void ColumnFileBox::takeAsChecked() { focusText_ = shell::TrimBlanks(c_.path->text()).toLower(); }

QString ColumnFileBox::resolve(const QString& path, ColonnareHeaderRec& header) {
  // Set for the whole call, because a FocusOut during it comes back to left() before
  // ResolveColumnFile returns.
  checking_ = true;
  const QString full = ResolveColumnFile(AppSettings().dirColonne, path, header);
  checking_ = false;
  return full;
}

void ColumnFileBox::left() {
  // The message boxes of the check take the focus away again.
  if (checking_) return;
  const QString text = shell::TrimBlanks(c_.path->text());
  if (text.isEmpty()) {
    clear(false);
  } else if (text.toLower() != focusText_) {
    ColonnareHeaderRec header;
    const QString full = resolve(text, header);
    if (full.isEmpty())
      clear(true);
    else
      show(full, header);
  }
  takeAsChecked();
}

void ColumnFileBox::browse() {
  const QString chosen = ChooseColumnFile(false, QStringLiteral("Seleziona file colonnare"), AppSettings().dirColonne,
                                          shell::TrimBlanks(c_.path->text()));
  if (chosen.isEmpty()) return;
  ColonnareHeaderRec header;
  const QString full = resolve(chosen, header);
  // A chosen file that does not resolve leaves the box and its fields as they were.
  if (!full.isEmpty()) show(full, header);
}

bool ColumnFileBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched != c_.path) return false;
  if (event->type() == QEvent::FocusIn) takeAsChecked();
  if (event->type() == QEvent::FocusOut) left();
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      left();
      // Consumed, so that Enter does not go on to the box after the check.
      return true;
    }
  }
  return false;
}

}  // namespace quintor::conditions
