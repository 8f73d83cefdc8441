/*
 * Asks which slips to print and holds the answer for the caller once the dialog has closed. The
 * print button runs ReadPrintOptions, which copies the widgets into the result fields, and accepts
 * the dialog when that succeeds; the caller tests confirmed before it uses bPrintOnFile and
 * rangeText. The range travels as one-based text, and an empty string stands for all slips.
 */
#include "printing/fprintoptions.h"

#include "print/printers.h"
#include "printing/sliprange.h"
#include "printing/slipdrivers.h"
#include "quintor/globals.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"
#include "ui/prompt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cstring>

namespace quintor::printing {

namespace {

// The enabled prognosis's development as the system document holds it; a
// running calculation keeps the document closed, so it is opened for this.
int32_t EnabledDevelopment() {
  const SystemDocument& s = CurrentSystem();
  int32_t development = 0;
  // A nonzero handle is a document already open, which is read as it is. With an empty path there
  // is nothing to open, so that case takes the same branch.
  if (s.sisHandle != 0 || s.sisPath.isEmpty()) {
    ReadPronostico(s.sisHandle, s.pronPath, development);
    return development;
  }
  uint32_t once = OpenStorage(s.sisPath);
  ReadPronostico(once, s.pronPath, development);
  // Closes the handle opened above and no other; the one in CurrentSystem stays as it was.
  if (once != 0) CloseStorage(once);
  return development;
}

}  // namespace

FPrintOptions::FPrintOptions(int32_t current, std::function<void()> setup, QWidget* parent)
    : QDialog(parent), current_(current), setup_(std::move(setup)) {
  setObjectName(QStringLiteral("FPrintOptions"));
  setWindowTitle(QStringLiteral("Opzioni di stampa"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* root = new QVBoxLayout(this);
  check1_ = new QCheckBox(QStringLiteral("Inserisci in spoglio"), this);
  check1_->setObjectName(QStringLiteral("Check1"));
  root->addWidget(check1_);
  auto* frame = new QGroupBox(QStringLiteral("Schede:"), this);
  auto* grid = new QVBoxLayout(frame);
  const char* names[] = {"Tutte", "Corrente", "Seleziona"};
  for (int i = 0; i < 3; ++i) {
    range_[i] = new QRadioButton(QString::fromLatin1(names[i]), frame);
    range_[i]->setObjectName(QStringLiteral("ORangeSel(%1)").arg(i));
  }
  tRange_ = new QLineEdit(frame);
  tRange_->setObjectName(QStringLiteral("TRange"));
  // The pattern limits the characters but still lets through an empty field or text such as
  // "5--,", so ReadPrintOptions checks the whole text again.
  tRange_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,\\- ]*")), tRange_));
  grid->addWidget(range_[0]);
  grid->addWidget(range_[1]);
  auto* row = new QHBoxLayout;
  row->addWidget(range_[2]);
  row->addWidget(tRange_, 1);
  grid->addLayout(row);
  root->addWidget(frame);
  printer_ = new QLabel(this);
  printer_->setObjectName(QStringLiteral("LCurrentPrinter"));
  root->addWidget(printer_);
  auto* buttons = new QHBoxLayout;
  auto* print = new QPushButton(QStringLiteral("S&tampa"), this);
  print->setObjectName(QStringLiteral("Command1"));
  print->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("&Annulla"), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  auto* setupButton = new QPushButton(QStringLiteral("&Setup..."), this);
  setupButton->setObjectName(QStringLiteral("Command3"));
  buttons->addWidget(print);
  buttons->addWidget(cancel);
  buttons->addWidget(setupButton);
  root->addLayout(buttons);

  // The starting state is set by hand because the toggled signal is connected afterwards; from
  // then on the field follows the third option.
  range_[0]->setChecked(true);
  tRange_->setEnabled(false);
  connect(range_[2], &QRadioButton::toggled, tRange_, &QLineEdit::setEnabled);
  connect(print, &QPushButton::clicked, this, [this] {
    // A bad range keeps the dialog open, so the user can correct it.
    if (!ReadPrintOptions()) return;
    confirmed = true;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    confirmed = false;
    reject();
  });
  connect(setupButton, &QPushButton::clicked, this, [this] {
    if (setup_) setup_();
    ShowSlipPrinterName();
  });

  // Only a system of whole Totogol columns (eight numbers or more) can be
  // checked against the winning column.
  check1_->setChecked(EnabledDevelopment() >= 8);
  // The user cannot change the box, so it shows the result of the test above: a development of 8
  // ticks it, 7 does not.
  check1_->setEnabled(false);
  ShowSlipPrinterName();
}

// An empty list of installed printers overrides a configured device name.
void FPrintOptions::ShowSlipPrinterName() {
  const QString device = SlipDeviceName(SlipConfig().current());
  const bool installed = !print::printers().names().isEmpty();
  printer_->setText(QStringLiteral("Stampante: ") +
                    (!installed || device.isEmpty() ? QStringLiteral("Non disponibile") : device));
}

// On a bad range this returns false after the message and leaves rangeText as it was.
bool FPrintOptions::ReadPrintOptions() {
  bPrintOnFile = check1_->isChecked();
  bool valid = true;
  if (range_[1]->isChecked()) {
    // Slip 0 is written as "1". Widening before the addition keeps the largest int32_t from
    // overflowing.
    rangeText = QString::number(int64_t(current_) + 1);
  } else if (range_[2]->isChecked()) {
    const QString text = tRange_->text().trimmed();
    valid = !text.isEmpty() && ValidateRangeText(text);
    if (valid) rangeText = text;
  } else {
    rangeText.clear();
  }
  if (!valid) {
    ui::Message m;
    m.text = QStringLiteral("Intervallo di stampa non valido.");
    m.icon = ui::Icon::Exclamation;
    ui::prompts().message(m, this);
  }
  return valid;
}

}  // namespace quintor::printing
