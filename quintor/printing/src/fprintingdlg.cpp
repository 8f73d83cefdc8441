/*
 * Runs a slip print job from inside its own dialog and shows how far it has got. Once shown, the
 * dialog lets run() reset the shared SlipJob() state and call the graphic or raw printing, which
 * returns when the job ends. Meanwhile the timer reads the engine's counters, and the button, a
 * close or an engine error set SlipJob().cancel. running_ keeps the dialog open until the printing
 * call has returned.
 */
#include "printing/fprintingdlg.h"

#include "print/printers.h"
#include "printing/slipdrivers.h"
#include "printing/slipjob.h"
#include "printing/slipview.h"
#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/records.h"
#include "ui/prompt.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

namespace quintor::printing {

FPrintingDlg::FPrintingDlg(const QString& range, QWidget* parent) : QDialog(parent), range_(range) {
  setObjectName(QStringLiteral("FPrintingDlg"));
  setWindowTitle(QStringLiteral("Stampa in corso..."));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(18, 14, 18, 12);
  lStatus_ = new QLabel(this);
  lStatus_->setObjectName(QStringLiteral("LStatus"));
  lStatus_->setAlignment(Qt::AlignCenter);
  lStatus_->setMinimumWidth(240);
  root->addWidget(lStatus_);
  command1_ = new QPushButton(QStringLiteral("&Annulla"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  root->addWidget(command1_, 0, Qt::AlignHCenter);
  // Just raises the flag; run() closes the dialog when the printing call comes back.
  connect(command1_, &QPushButton::clicked, this, [] { SlipJob().cancel = true; });
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, &FPrintingDlg::Timer1_Timer);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void FPrintingDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Queued, so that the show event is finished before the long call begins.
  if (!started_) QTimer::singleShot(0, this, &FPrintingDlg::run);
}

void FPrintingDlg::run() {
  // A repeated show may have queued a second call, and the dialog may have been hidden before this
  // one ran.
  if (started_ || !isVisible()) return;
  started_ = true;
  if (print::printers().names().isEmpty() && !print::printers().pdfAvailable()) {
    ui::msgBox(QStringLiteral("Nessuna stampante installata!"), 48, QString(), this);
    done(QDialog::Rejected);
    return;
  }
  SlipJobState& job = SlipJob();
  // Clears what an earlier job left, including its cancel flag.
  job = SlipJobState{};
  running_ = true;
  timer1_->start();
  printed_ = SlipConfig().type == kSlipGrafica ? PrintSlipsGraphic(range_) : PrintSlipsRaw(range_);
  timer1_->stop();
  running_ = false;
  done(printed_ ? QDialog::Accepted : QDialog::Rejected);
}

void FPrintingDlg::Timer1_Timer() {
  QuintcoreApi& engine = Quintcore();
  const SlipJobState& job = SlipJob();
  uint32_t words[9] = {};
  if (engine.getCalcInfo(words) == 1) {
    CalcInfoRec info;
    std::memcpy(&info, words, sizeof info);
    const int32_t s = SlipCount(info.finalCount, SlipConfig().col4group);
    const int64_t lastShown = s < job.first ? 0 : job.last != -1 ? int64_t(job.last) + 1 : int64_t(s) - job.first;
    // Positions count from 0 and are shown from 1: current 6, first 4 and last 9 read as slip 7 of
    // 5 to 10.
    lStatus_->setText(QStringLiteral("Scheda") + Str(int64_t(job.current) + 1) + QStringLiteral("/(") +
                      Str(int64_t(job.first) + 1) + QStringLiteral("-") + Str(lastShown) + QStringLiteral(")"));
    command1_->setText(QStringLiteral("C&hiudi"));
  }
  uint32_t errors = 0;
  if (engine.getCalcError(&errors) == 1 && errors != 0) {
    // Once: the job stops and the dialog closes with it.
    timer1_->stop();
    ShowCalcError(errors);
    SlipJob().cancel = true;
    // During a job run() ends the dialog itself.
    if (!running_) done(QDialog::Rejected);
  }
}

void FPrintingDlg::closeEvent(QCloseEvent* event) {
  SlipJob().cancel = true;
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Escape during a job requests the cancel and leaves the dialog standing, as closeEvent() does.
void FPrintingDlg::reject() {
  SlipJob().cancel = true;
  if (!running_) QDialog::reject();
}

}  // namespace quintor::printing
