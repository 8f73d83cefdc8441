/*
 * Generates groups from a column file and the scores set in a grid, in a window that stays
 * responsive during the run. Fill resets the window and disables its caller, chooseFile resolves
 * the file and shows its header, and generate builds the record and hands it to GenerateGroups.
 * The progress callback processes pending events, so a click or a close can clear running_ in
 * mid-run, and the callback's return value then asks the generator to stop. closeEvent gives
 * control back to the caller.
 */
#include "quintor/conditions/fgenergc.h"

#include "quintor/conditions/editor.h"
#include "quintor/conditions/ftoolrec.h"
#include "quintor/conditions/generator.h"
#include "quintor/conditions/kinds.h"
#include "quintor/conditions/protocol.h"
#include "quintor/conditions/scoregridwidget.h"
#include "quintor/globals.h"
#include "quintor/pronostico.h"
#include "shell/messages.h"
#include "shell/placement.h"
#include "shell/text.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quintor::conditions {
namespace {

// "#,###": nothing for 0.
QString countText(int n) { return n == 0 ? QString() : QLocale(QLocale::Italian).toString(n); }

}  // namespace

FGenerGC::FGenerGC(QWidget* owner) : QWidget(nullptr) {
  setObjectName(QStringLiteral("FGenerGC"));
  setWindowTitle(QStringLiteral("Genera gruppi condizionati"));
  MakeOwnedWindow(this, owner);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(BuildNameRow(this, TCondName));

  auto* panel = new QGroupBox(QStringLiteral("File colonnare"), this);
  panel->setObjectName(QStringLiteral("ColonnPanel"));
  auto* col = new QGridLayout(panel);
  TColonnare = new QLineEdit(panel);
  TColonnare->setObjectName(QStringLiteral("TColonnare"));
  TColonnare->setMinimumWidth(260);
  TColonnare->installEventFilter(this);
  BrowseButton = new QPushButton(QStringLiteral("Sfoglia..."), panel);
  BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  BrowseButton->setAutoDefault(false);
  col->addWidget(new QLabel(QStringLiteral("File"), panel), 0, 0);
  col->addWidget(TColonnare, 0, 1);
  col->addWidget(BrowseButton, 0, 2);
  auto* info = new QGroupBox(QStringLiteral("Info"), panel);
  info->setObjectName(QStringLiteral("Frame2"));
  auto* infoRow = new QHBoxLayout(info);
  TColNum = new QLabel(info);
  TColNum->setObjectName(QStringLiteral("TColNum"));
  TColNum->setFrameShape(QFrame::Panel);
  TColNum->setFrameShadow(QFrame::Sunken);
  TColNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  TColNum->setMinimumWidth(56);
  TColDescr = new QLineEdit(info);
  TColDescr->setObjectName(QStringLiteral("TColDescr"));
  TColDescr->setEnabled(false);
  infoRow->addWidget(new QLabel(QStringLiteral("col."), info));
  infoRow->addWidget(TColNum);
  infoRow->addWidget(new QLabel(QStringLiteral("note"), info));
  infoRow->addWidget(TColDescr, 1);
  col->addWidget(info, 1, 0, 1, 3);
  outer->addWidget(panel);

  gridWidget_ = new ScoreGridWidget(grid_, true, this);
  outer->addWidget(gridWidget_);

  outer->addLayout(BuildStateBoxes(this, ChkEnabled, ChkStatist));

  auto* buttons = new QHBoxLayout;
  OkButton = AddRowButton(buttons, this, "OkButton", QStringLiteral("Genera"));
  AnnullButton = AddRowButton(buttons, this, "AnnullButton", QStringLiteral("Esci"));
  outer->addLayout(buttons);
  auto* progress = new QHBoxLayout;
  Label7 = new QLabel(QStringLiteral("colonne importate"), this);
  Label7->setObjectName(QStringLiteral("Label7"));
  Lcolonne = new QLabel(this);
  Lcolonne->setObjectName(QStringLiteral("Lcolonne"));
  Lcolonne->setMinimumWidth(56);
  ProgBarColonne = new QProgressBar(this);
  ProgBarColonne->setObjectName(QStringLiteral("ProgBarColonne"));
  ProgBarColonne->setTextVisible(false);
  progress->addWidget(Label7);
  progress->addWidget(Lcolonne);
  progress->addWidget(ProgBarColonne, 1);
  outer->addLayout(progress);
  showProgress(false);

  // textChanged also fires for changes made by code, not just for typing, so setting the name from
  // here counts as well.
  connect(TCondName, &QLineEdit::textChanged, this, [this] { autoName_ = false; });
  connect(BrowseButton, &QPushButton::clicked, this, [this] {
    const QString chosen = ChooseColumnFile(false, QStringLiteral("Seleziona file colonnare"), lastFolder_,
                                            shell::TrimBlanks(TColonnare->text()));
    if (!chosen.isEmpty()) chooseFile(chosen, false);
  });
  connect(OkButton, &QPushButton::clicked, this, [this] {
    // The same button starts and stops. During a run the click arrives through processEvents in
    // the progress callback, and clearing the flag makes that callback return false.
    if (running_) {
      running_ = false;
      OkButton->setText(QStringLiteral("Genera"));
      return;
    }
    generate();
  });
  connect(AnnullButton, &QPushButton::clicked, this, &QWidget::close);
}

// The caller stays disabled until closeEvent enables it again.
void FGenerGC::Fill(QWidget* lview, QWidget* caller) {
  if (caller != nullptr) caller->setEnabled(false);
  shell::PlaceForm(2, this);
  shell::editorPlacement().currentEditor = this;
  currLview = lview;
  callingForm = caller;
  // The folder of the last file used is kept from one opening to the next; the settings only
  // supply the first one.
  if (lastFolder_.isEmpty()) lastFolder_ = AppSettings().dirColonne;
  SystemDocument& s = CurrentSystem();
  // 8 stands unless ReadPronostico stores another value.
  int32_t development = 8;
  PronCodes codes{};
  ReadPronostico(s.sisHandle, s.pronPath, development, &codes);
  // A default-constructed record supplies the starting scores and azione row, so nothing from an
  // earlier use of the window remains in the grid.
  const rec::GruppiCondRec initial;
  grid_.setAzioneRow(initial.azione);
  grid_.show(initial.scores, kGridScores, initial.particolare, {});
  gridWidget_->refresh();
  gridWidget_->setDevelopment(development);
  gridWidget_->setRecoveryLines(RecoveryComboLines(false));
  ChkEnabled->setChecked(true);
  ChkStatist->setChecked(false);
  ChkStatist->setEnabled(false);
  TColonnare->clear();
  clearInfo();
  TCondName->clear();
  // Must follow the clear above: emptying a field that held text fires textChanged, whose handler
  // sets the flag to false.
  autoName_ = true;
  running_ = closeAfterRun_ = false;
  OkButton->setText(QStringLiteral("Genera"));
  Lcolonne->clear();
  if (!isVisible()) ShowOwned(this);
}

void FGenerGC::clearInfo() {
  TColNum->clear();
  TColDescr->clear();
}

void FGenerGC::showProgress(bool shown) {
  for (QWidget* w : std::initializer_list<QWidget*>{Label7, Lcolonne, ProgBarColonne}) w->setVisible(shown);
  // Hiding or showing the progress row changes the size hint, so the fixed size has to be set
  // again each time.
  setFixedSize(sizeHint());
}

bool FGenerGC::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TColonnare && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Both the main and the keypad key confirm the file name. The key is consumed even when the
    // field is blank, so it goes no further.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      const QString text = shell::TrimBlanks(TColonnare->text());
      if (!text.isEmpty()) chooseFile(text, true);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// A typed name that cannot be resolved clears the file, its info and the condition name. A failed
// choice from the dialog leaves the previous values standing. On success the field shows the
// resolved path, and its folder becomes the starting point for the next search.
void FGenerGC::chooseFile(const QString& text, bool typed) {
  ColonnareHeaderRec header;
  const QString full = ResolveColumnFile(lastFolder_, text, header);
  if (full.isEmpty()) {
    if (typed) {
      TColonnare->clear();
      clearInfo();
      TCondName->clear();
    }
    return;
  }
  TColonnare->setText(full);
  TColDescr->setText(shell::BytesToString(header.description));
  TColNum->setText(QString::number(header.count));
  lastFolder_ = QFileInfo(full).absolutePath();
  if (autoName_) TCondName->setText(GeneratorBaseName(full));
}

// Everything the run needs is copied into locals before it starts, so changing the controls while
// events are processed does not alter the groups being generated. Each check that fails reports or
// clears and returns before running_ is set.
void FGenerGC::generate() {
  rec::GruppiCondRec record;
  record.state = StateFromChecks(ChkEnabled->isChecked(), ChkStatist->isChecked());
  const std::vector<uint8_t> codes = grid_.codes();
  std::copy_n(codes.begin(), kGridScores, record.scores);
  std::vector<rec::PConsRec> rows;
  // Fills the count in the record and the rows together; both go to GenerateGroups and must stay
  // matched.
  grid_.buildPCons(record.pconsCount, rows);
  record.particolare = grid_.consType();
  const auto azione = grid_.azioneRow();
  std::copy(azione.begin(), azione.end(), record.azione);
  const QString path = shell::TrimBlanks(TColonnare->text());
  QString base = shell::TrimBlanks(TCondName->text());
  if (base.isEmpty()) {
    base = GeneratorBaseName(path);
    TCondName->setText(base);
  }
  // At least one score and at least one azione entry are needed; either row being empty stops the
  // run.
  if (!AnySet(record.scores) || !AnySet(record.azione)) {
    shell::ShowError(1);
    return;
  }
  ColonnareHeaderRec header;
  // The text is resolved again here, so a name typed without confirming it is accepted too, and
  // the header is fresh for the progress range.
  const QString full = ResolveColumnFile(lastFolder_, path, header);
  if (full.isEmpty()) {
    if (path.isEmpty()) shell::ShowError(31);
    TColonnare->clear();
    clearInfo();
    return;
  }
  TColonnare->setText(full);
  TColDescr->setText(shell::BytesToString(header.description));
  TColNum->setText(QString::number(header.count));
  // Still empty only if neither the name field nor the file text gave a name.
  if (base.isEmpty()) {
    shell::ShowError(7);
    return;
  }
  running_ = true;
  OkButton->setText(QStringLiteral("Annulla"));
  // The header count is unsigned while the bar takes an int, so 3,000,000,000 is capped at
  // 2,147,483,647. A count of 0 gives the range 0 to 0, which Qt shows as a busy indicator.
  ProgBarColonne->setRange(0, int(std::min<uint32_t>(header.count, 0x7FFFFFFF)));
  ProgBarColonne->setValue(0);
  Lcolonne->setText(countText(0));
  showProgress(true);
  // Paints at once, as a queued update would wait until events are next processed.
  repaint();
  const GenerationResult r = GenerateGroups(CurrentSystem().sisHandle, full, base, record, rows, [this](int n) {
    // Grouped the Italian way: 1234567 appears as 1.234.567.
    Lcolonne->setText(countText(n));
    // A file with more columns than its header counts stays within the bar.
    ProgBarColonne->setValue(std::min(n, ProgBarColonne->maximum()));
    // Without this, clicks and close requests would wait until the run is over. They may clear
    // running_, which is why it is read afterwards.
    QApplication::processEvents();
    return running_;
  });
  // Has to be cleared before close(), because closeEvent refuses to close while it is set.
  running_ = false;
  // Closes when the result says opened, or when a close was asked for during the run. Otherwise
  // the window returns to its idle look for another attempt.
  if (r.opened || closeAfterRun_) {
    closeAfterRun_ = false;
    close();
    return;
  }
  showProgress(false);
  OkButton->setText(QStringLiteral("Genera"));
}

// A close during a run is only noted: the event is ignored and generate calls close() again after
// GenerateGroups has returned. Destroying or releasing things earlier would happen while generate
// is still on the stack.
void FGenerGC::closeEvent(QCloseEvent* event) {
  // "Esci" during a run: the run stops at its next look, then closes.
  if (running_) {
    running_ = false;
    closeAfterRun_ = true;
    event->ignore();
    return;
  }
  // Cleared only if it still points here, so another editor that has registered since keeps its
  // place.
  if (shell::editorPlacement().currentEditor == this) shell::editorPlacement().currentEditor = nullptr;
  if (callingForm) {
    // Enabled first, since a disabled window cannot take the focus.
    callingForm->setEnabled(true);
    callingForm->activateWindow();
    callingForm->setFocus();
  }
  event->accept();
}

}  // namespace quintor::conditions
