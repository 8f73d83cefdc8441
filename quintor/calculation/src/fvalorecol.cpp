/*
 * Runs a modal dialog that works out the odds value of one column from eight test boxes and a grid
 * of odds. ShowUp fills the boxes from the shared test column and the grid from odds_, then runs
 * the dialog. Calcola, or a choice in Combo1, checks the entries and computes. Computing and
 * closing both write the entries back, so prepare can show them again.
 */
#include "quintor/testboxes.h"
#include "quintor/fvalorecol.h"

#include "quintor/conditions/editor.h"
#include "quintor/globals.h"
#include "quintor/oddsgrid.h"
#include "quintor/pronostico.h"
#include "quintor/reports.h"
#include "shell/messages.h"
#include "ui/prompt.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quintor {

FValoreCol::FValoreCol(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("FValoreCol"));
  setWindowTitle(QStringLiteral("Valore colonna"));
  setModal(true);
  auto* outer = new QVBoxLayout(this);

  auto* test = new QGroupBox(QStringLiteral("Test"), this);
  test->setObjectName(QStringLiteral("FrameTest"));
  auto* tl = new QHBoxLayout(test);
  for (int i = 0; i < 8; ++i) {
    QLineEdit* b = MakeTestBox(test, i, Qt::AlignRight, this);
    TPron[size_t(i)] = b;
    tl->addWidget(b);
  }
  outer->addWidget(test);

  auto* quote = new QGroupBox(QStringLiteral("Quote"), this);
  quote->setObjectName(QStringLiteral("FrameQuote"));
  grid = new OddsGrid(quote, new QGridLayout(quote), false);
  // Hidden companion of Combo1: it holds the element texts that chooseOdds looks up by position,
  // so both lists must be filled together.
  List1 = new QListWidget(quote);
  List1->setObjectName(QStringLiteral("List1"));
  List1->hide();
  outer->addWidget(quote);

  auto* row = new QHBoxLayout;
  auto* sel = new QGroupBox(QStringLiteral("Seleziona quote"), this);
  sel->setObjectName(QStringLiteral("FrameSeleziona"));
  auto* sl = new QHBoxLayout(sel);
  Combo1 = new QComboBox(sel);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  sl->addWidget(Combo1);
  row->addWidget(sel, 1);
  auto* val = new QGroupBox(QStringLiteral("Valore"), this);
  val->setObjectName(QStringLiteral("FrameValore"));
  auto* vl = new QHBoxLayout(val);
  LblVal = new QLabel(val);
  LblVal->setObjectName(QStringLiteral("LblVal"));
  LblVal->setAlignment(Qt::AlignCenter);
  LblVal->setMinimumWidth(60);
  vl->addWidget(LblVal);
  row->addWidget(val);
  outer->addLayout(row);

  auto* buttons = new QHBoxLayout;
  OkButton = conditions::AddRowButton(buttons, this, "OkButton", QStringLiteral("Calcola"));
  AnnullButton = conditions::AddRowButton(buttons, this, "AnnullButton", QStringLiteral("Esci"));
  outer->addLayout(buttons);

  connect(OkButton, &QPushButton::clicked, this, [this] {
    if (valid(true)) compute();
  });
  connect(AnnullButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(Combo1, &QComboBox::activated, this, &FValoreCol::chooseOdds);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void FValoreCol::prepare() {
  ShowTestColumn(TPron);
  grid->show(odds_, false);
  // Fills both lists in one call, which keeps their positions matched.
  FillQuoteSources(Combo1, List1, CurrentSystem().sisHandle);
  LblVal->clear();
  allowed_ = true;
}

void FValoreCol::ShowUp() {
  prepare();
  ui::prompts().execDialog(*this);
}

void FValoreCol::chooseOdds(int line) {
  if (line > 0 && line - 1 < List1->count()) {
    // While this is false compute returns at once, so no value is worked out from a half-filled
    // grid.
    allowed_ = false;
    OddsBytes odds;
    if (ReadQuoteElement(CurrentSystem().sisHandle, List1->item(line - 1)->text(), odds)) grid->show(odds, false);
    allowed_ = true;
  }
  grid->Text2[0]->setFocus();
  // Incomplete entries are passed over without a message here, unlike after a click on Calcola.
  if (valid(false)) compute();
}

bool FValoreCol::valid(bool withMessage) const {
  std::array<QString, 8> column;
  for (int i = 0; i < 8; ++i) column[size_t(i)] = TPron[size_t(i)]->text();
  if (grid->isFull() && IsValidTestColumn(column)) return true;
  if (withMessage) shell::ShowError(14, false, {QStringLiteral("o dati picchetto incompleti")});
  return false;
}

void FValoreCol::keep() {
  KeepTestColumn(TPron);
  odds_ = grid->read();
}

void FValoreCol::compute() {
  if (!allowed_) return;
  // Must come first: the column is read back from the shared copy and the odds from odds_, and
  // keep brings both up to date.
  keep();
  TestColumn column;
  std::copy_n(SharedTestColumn(), 8, column.begin());
  LblVal->setText(QString::number(ColumnOddsValue(column, odds_)));
}

// Esci arrives here through reject, so entries are kept even when nothing was computed, and
// without a validity check.
void FValoreCol::done(int r) {
  keep();
  QDialog::done(r);
}

// An empty result from TestBoxEvent means the event was not its concern and goes on to the dialog;
// otherwise its answer decides whether the event stops here.
bool FValoreCol::eventFilter(QObject* watched, QEvent* event) {
  if (const std::optional<bool> taken = TestBoxEvent(TPron, watched, event, {.digitsOnly = true})) return *taken;
  return QDialog::eventFilter(watched, event);
}

}  // namespace quintor
