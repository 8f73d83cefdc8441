/*
 * A modal box that asks for a number written in digits. Each showing starts from an empty field
 * and a zero result; accept() stores the number when the field has text, and reject() marks the
 * answer as not given. A key filter stops other characters as they are typed, and the Ok button
 * follows whether the field has text.
 */
#include "print/fpvwgoto.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

namespace print {

FPvwGoto::FPvwGoto(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FPvwGoto"));
  setModal(true);
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("Label1"));
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("Text1"));
  text_->setMaxLength(7);
  // Pasted text too: digits only.
  text_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), text_));
  text_->installEventFilter(this);
  okButton_ = new QPushButton(QStringLiteral("Ok"), this);
  okButton_->setObjectName(QStringLiteral("Ok"));
  okButton_->setDefault(true);
  cancelButton_ = new QPushButton(QStringLiteral("Annulla"), this);
  cancelButton_->setObjectName(QStringLiteral("Annulla"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(text_);
  layout->addLayout(buttons);

  connect(text_, &QLineEdit::textChanged, this, [this](const QString& t) { okButton_->setEnabled(!t.isEmpty()); });
  connect(okButton_, &QPushButton::clicked, this, &FPvwGoto::accept);
  connect(cancelButton_, &QPushButton::clicked, this, &FPvwGoto::reject);
  // The field starts empty and has sent no textChanged yet, so the button is disabled by hand.
  okButton_->setEnabled(false);
}

void FPvwGoto::setLabel(const QString& text) { label_->setText(text); }

void FPvwGoto::setMaxDigits(int digits) { text_->setMaxLength(digits); }

void FPvwGoto::showEvent(QShowEvent* event) {
  ok_ = false;
  value_ = 0;
  text_->clear();
  // clear() sends no textChanged when the field was already empty, so the button is set here too.
  okButton_->setEnabled(false);
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Half the box is taken from the screen's centre: with the centre at (959, 539), a 200 by 100
    // box has its own at (99, 49) and moves to (860, 490).
    move(area.center() - rect().center());
  }
  text_->setFocus();
  QDialog::showEvent(event);
}

bool FPvwGoto::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString t = key->text();
    // Keys that type nothing (arrows, Tab, Enter) keep their meaning.
    if (t.isEmpty()) return false;
    const QChar c = t.at(0);
    // Enter, Escape, Tab and Backspace can carry a control character as text and so pass the test
    // above; they are let through here.
    const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QChar(8) || c == QChar(1) ||
                         c == QChar(2) || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return ||
                         key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab;
    return !allowed;
  }
  return QDialog::eventFilter(watched, event);
}

void FPvwGoto::accept() {
  if (text_->text().isEmpty()) return;
  ok_ = true;
  // toInt() gives 0 beyond int's range; the constructor's limit of seven digits, at most 9999999,
  // stays within it.
  value_ = text_->text().toInt();
  QDialog::accept();
}

void FPvwGoto::reject() {
  ok_ = false;
  QDialog::reject();
}

}  // namespace print
