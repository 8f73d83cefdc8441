/*
 * Asks for the number of quote in a modal dialog and stores it in the current system. ShowUp loads
 * the stored number and runs the dialog; takeNumber checks the text on OK and leaves the result in
 * chosen_, which ShowUp reads after acceptance.
 */
#include "quintor/faskquote.h"

#include "quintor/globals.h"
#include "quintor/sistema.h"
#include "shell/messages.h"
#include "shell/placement.h"
#include "ui/prompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace quintor {

FAskQuote::FAskQuote(QWidget* parent)
    : QDialog(parent), Text1(new QLineEdit(this)), OK(new QPushButton(QStringLiteral("OK"), this)),
      Esci(new QPushButton(QStringLiteral("Esci"), this)) {
  setObjectName(QStringLiteral("FAskQuote"));
  setWindowTitle(QStringLiteral("Quote"));
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setMaxLength(4);
  // Four digits allow 9999 at most, which fits the int16_t that ShowUp writes.
  Text1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), Text1));
  OK->setObjectName(QStringLiteral("OK"));
  OK->setDefault(true);
  Esci->setObjectName(QStringLiteral("Esci"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Quote:"), this), 0, 0);
  grid->addWidget(Text1, 0, 1);
  grid->addWidget(OK, 1, 0);
  grid->addWidget(Esci, 1, 1);
  connect(OK, &QPushButton::clicked, this, &FAskQuote::takeNumber);
  connect(Esci, &QPushButton::clicked, this, &QDialog::reject);
}

void FAskQuote::takeNumber() {
  const int32_t n = Text1->text().toInt();
  // Empty text converts to 0 and is refused like a typed 0.
  if (n <= 0) {
    shell::ShowError(48);
    return;  // the window stays
  }
  chosen_ = n;
  accept();
}

void FAskQuote::ShowUp() {
  const uint32_t file = CurrentSystem().sisHandle;
  const int16_t stored = ReadNumQuote(file);
  // A number left by an earlier run must not count for this one.
  chosen_ = 0;
  Text1->setText(QString::number(stored));
  Text1->selectAll();
  shell::PlaceForm(1, this);
  if (ui::prompts().execDialog(*this) != QDialog::Accepted) return;
  if (chosen_ > 0 && chosen_ != stored) WriteNumQuote(file, int16_t(chosen_));
}

}  // namespace quintor
