/*
 * Asks which of three outputs the user wants and starts it. DoPrint passes its mode to the dialog,
 * where 0 gives the print wording and any other value the preview wording, and then to the chosen
 * output. An accepted choice is remembered for the next time.
 */
#include "printing/fprintwhat.h"

#include "quintor/entries.h"
#include "ui/prompt.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quintor::printing {

// The reference leads to one value that lasts as long as the program runs and starts at 0.
int& RememberedPrintChoice() {
  static int choice = 0;
  return choice;
}

FPrintWhat::FPrintWhat(int16_t mode, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FPrintWhat"));
  const bool print = mode == 0;
  setWindowTitle(print ? QStringLiteral("Stampa...") : QStringLiteral("Anteprima..."));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* root = new QVBoxLayout(this);
  auto* frame = new QGroupBox(this);
  auto* options = new QVBoxLayout(frame);
  const char* names[] = {"Prospetto", "Tabulato", "Schede"};
  // Taking the remembered choice here means that OK without a click on any option still returns
  // the option shown as checked.
  choice = RememberedPrintChoice();
  for (int i = 0; i < 3; ++i) {
    option1_[i] = new QRadioButton(QString::fromLatin1(names[i]), frame);
    option1_[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    option1_[i]->setChecked(i == choice);
    options->addWidget(option1_[i]);
    connect(option1_[i], &QRadioButton::clicked, this, [this, i] { choice = i; });
  }
  root->addWidget(frame);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(print ? QStringLiteral("Stampa") : QStringLiteral("Anteprima"), this);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Annulla"), this);
  cancel->setObjectName(QStringLiteral("AnnullButton"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void DoPrint(int16_t mode, QWidget* parent) {
  FPrintWhat what(mode, parent);
  // Closed any way but by OK counts as "Annulla".
  const int choice = ui::prompts().execDialog(what) == QDialog::Accepted ? what.choice : -1;
  if (choice < 0) return;
  // Stored after the cancel test, so a cancelled dialog leaves the earlier choice in place.
  RememberedPrintChoice() = choice;
  if (choice == 0)
    ShowProspetto(mode);
  else if (choice == 1)
    ShowTabulato(mode);
  else
    PrintSchede(mode);
}

}  // namespace quintor::printing
