/*
 * Keeps a modal window with a cancel button up while a job runs on the same thread. The job calls
 * start(), then step() between pieces of work, and finish() at the end. step() handles waiting
 * events and returns false once a stop was requested.
 */
#include "ui/waitwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

WaitWindow::WaitWindow(const QString& text, QWidget* parent, bool accelerator)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("WaitWindow"));
  setWindowTitle(QCoreApplication::applicationName());
  setModal(true);
  setMinimumWidth(260);
  auto* layout = new QVBoxLayout(this);
  label_ = new QLabel(text, this);
  label_->setObjectName(QStringLiteral("WaitText"));
  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);
  cancel_ = new QPushButton(accelerator ? QStringLiteral("&Annulla") : QStringLiteral("Annulla"), this);
  cancel_->setObjectName(QStringLiteral("CancelButton"));
  layout->addWidget(label_);
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
  connect(cancel_, &QPushButton::clicked, this, &WaitWindow::cancel);
}

void WaitWindow::start() {
  // Lets the same window serve another job after a cancelled one.
  cancelled_ = false;
  show();
  raise();
}

bool WaitWindow::step() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return !cancelled_;
}

void WaitWindow::finish() { hide(); }

void WaitWindow::setText(const QString& text) { label_->setText(text); }

void WaitWindow::cancel() { cancelled_ = true; }

// Escape arrives here. The base class is not called, as it would hide the window while the job
// still runs.
void WaitWindow::reject() { cancel(); }

void WaitWindow::closeEvent(QCloseEvent* e) {
  // Closing the window asks the job to stop; the job hides it when done.
  cancel();
  e->ignore();
}

}  // namespace ui
