/*
 * Lets the user type the four calibration values directly. SetValues fills the boxes, a key filter
 * limits what can be typed, and ok checks each box against its maximum before it sets bValid and
 * accepts. GetValues is meant to be read after that, since at other times a box may hold no usable
 * number.
 */
#include "printing/ftaraconfig.h"

#include "ui/prompt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quintor::printing {

namespace {

// Largest accepted value per box, in the order X, Y, interlinea, spaziatura, which the captions,
// SetValues and GetValues share.
constexpr int kMaximum[4] = {32767, 32767, 255, 127};

QString str(int v) { return (v >= 0 ? QStringLiteral(" ") : QString()) + QString::number(v); }

// The box's number, or -1 when it holds none.
int numberOf(const QLineEdit* box) {
  bool ok = false;
  // Trimming drops the space that str puts in front, so " 12" gives 12. Empty text or a number too
  // large for an int fails to convert and yields -1.
  const int v = box->text().trimmed().toInt(&ok);
  return ok ? v : -1;
}

}  // namespace

FTaraConfig::FTaraConfig(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FTaraConfig"));
  setWindowTitle(QStringLiteral("Impostazioni"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const char* captions[4] = {"Taratura X:", "Taratura Y:", "Interlinea:", "Spaziatura:"};
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(QString::fromLatin1(captions[i]), this);
    label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    text_[i] = new QLineEdit(this);
    text_[i]->setObjectName(QStringLiteral("Text%1").arg(i + 1));
    // Sends the box's key presses through eventFilter first.
    text_[i]->installEventFilter(this);
    label->setBuddy(text_[i]);
    grid->addWidget(label, i, 0);
    grid->addWidget(text_[i], i, 1);
  }
  root->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  auto* okButton = new QPushButton(QStringLiteral("&Ok"), this);
  okButton->setObjectName(QStringLiteral("Command1"));
  okButton->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("&Annulla"), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  buttons->addStretch();
  buttons->addWidget(okButton);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  connect(okButton, &QPushButton::clicked, this, &FTaraConfig::ok);
  connect(cancel, &QPushButton::clicked, this, &FTaraConfig::reject);
}

void FTaraConfig::SetValues(const Taratura& t) {
  const int values[4] = {t.x, t.y, t.interlinea, t.spaziatura};
  for (int i = 0; i < 4; ++i) text_[i]->setText(str(values[i]));
}

Taratura FTaraConfig::GetValues() const {
  // Once ok has passed, the numbers lie between 0 and 32767, so the 16-bit conversion leaves them
  // unchanged.
  auto v = [this](int i) { return int(int16_t(numberOf(text_[i]))); };
  return {v(0), v(1), v(2), v(3)};
}

// Stops at the first bad box, so each attempt shows at most one message. A box without a number
// reads as -1 and fails the same test as a negative one.
void FTaraConfig::ok() {
  bValid = false;
  for (int i = 0; i < 4; ++i) {
    const int v = numberOf(text_[i]);
    // For the third box 255 passes and 256 is refused.
    if (v >= 0 && v <= kMaximum[i]) continue;
    ui::Message m;
    m.text = QStringLiteral("Inserire un numero compreso tra 0 e") + str(kMaximum[i]);
    m.icon = ui::Icon::Exclamation;
    ui::prompts().message(m, this);
    text_[i]->setFocus();
    text_[i]->selectAll();
    return;
  }
  bValid = true;
  done(Accepted);
}

void FTaraConfig::reject() {
  // Clears a true left by an earlier ok, so a cancelled dialog does not count as valid.
  bValid = false;
  QDialog::reject();
}

// Returning true swallows the key press before the box sees it. Letters and the minus sign stop
// here, while keys without text, such as the arrows, pass. Text can also arrive without key
// presses, so ok still checks the number.
bool FTaraConfig::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Enter and Escape still reach the dialog's buttons.
    const int k = key->key();
    const QChar c = text.size() == 1 ? text[0] : QChar();
    const bool passes = text.isEmpty() || k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape ||
                        k == Qt::Key_Delete || (c >= u'0' && c <= u'9') || c == u'\t' || c == u'\b' || c == QChar(3) ||
                        key->matches(QKeySequence::Copy);
    if (!passes) return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace quintor::printing
