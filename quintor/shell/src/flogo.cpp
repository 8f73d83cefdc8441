/*
 * Paints a frameless splash window while a DDE server collects the commands sent to the starting
 * program. Listening begins in the constructor, and a received command is kept as text in a hidden
 * list instead of being run. HandOverQueue waits for the open conversations to end and copies the
 * texts to the workspace queue. The conversation signal and that wait meet in bCanExit, where 0
 * means a conversation is still open.
 */
#include "quintor/flogo.h"

#include "quintor/globals.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "ui/dde.h"
#include "ui/scaling.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>

namespace quintor {

FLogo::FLogo(const QString& application, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      DdeCmdList(new QListWidget(this)),
      PictDescription(new QLabel(this)),
      dde_(new ui::DdeServer(application, this)) {
  setObjectName(QStringLiteral("FLogo"));
  ui::SetTwipsGeometry(this, 0, 0, 7815, 3705);

  DdeCmdList->setObjectName(QStringLiteral("DdeCmdList"));
  DdeCmdList->setEnabled(false);
  DdeCmdList->hide();

  PictDescription->setObjectName(QStringLiteral("PictDescription"));
  ui::SetTwipsGeometry(PictDescription, 1905, 2775, 2655, 225);
  PictDescription->setAlignment(Qt::AlignCenter);
  shell::RicevitoriaRec shop{};
  if (shell::ReadRicevitoria(shop)) PictDescription->setText(shell::BytesToString(shop.descrizione));

  connect(dde_, &ui::DdeServer::conversationsChanged, this,
          [this](int open) { bCanExit = open == 0 ? int16_t(-1) : int16_t(0); });
  dde_->setExecuteHandler([this](const QString& command) {
    DdeCmdList->addItem(command);
    return true;
  });
  dde_->listen();
}

FLogo::~FLogo() = default;

bool FLogo::serving() const { return dde_->isListening(); }

void FLogo::EndDdeService() { dde_->close(); }

// Keeps handling events while it waits, because the signal that changes bCanExit needs a running
// event loop. With no commands the workspace queue stays as it was; otherwise it is replaced, in
// order of arrival.
void FLogo::HandOverQueue() {
  while (bCanExit == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const int n = DdeCmdList->count();
  if (n == 0) return;
  QStringList queue;
  for (int i = 0; i < n; ++i) queue.append(DdeCmdList->item(i)->text());
  Workspace().ddeQueue = queue;
}

void FLogo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  QLinearGradient sky(r.topLeft(), r.bottomLeft());
  sky.setColorAt(0, QColor(0, 51, 102));
  sky.setColorAt(1, QColor(0, 102, 153));
  p.fillRect(r, sky);
  p.setPen(QPen(QColor(255, 204, 0), 3));
  // The 3 pixel pen straddles the outline, so the inset keeps the whole border inside the widget.
  p.drawRect(r.adjusted(1, 1, -2, -2));
  QFont title = font();
  title.setPointSize(36);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  // The title is centred in the upper two thirds: in a window 240 pixels high its middle is at 80,
  // and that of the smaller line at 130.
  p.drawText(r.adjusted(0, 0, 0, -r.height() / 3), Qt::AlignCenter, QStringLiteral("Quintor"));
  QFont sub = font();
  sub.setPointSize(11);
  p.setFont(sub);
  p.drawText(r.adjusted(0, r.height() / 3, 0, -r.height() / 4), Qt::AlignCenter, QStringLiteral("Totogol"));
}

}  // namespace quintor
