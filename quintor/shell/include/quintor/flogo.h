// The splash window of start-up. While the main window loads it serves the
// execute channel and only queues what it receives; the queue is handed
// over when it is unloaded.
#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;
class QListWidget;

namespace ui {
class DdeServer;
}

namespace quintor {

class FLogo : public QWidget {
  Q_OBJECT

 public:
  // application names the execute channel (the program's file name).
  explicit FLogo(const QString& application, QWidget* parent = nullptr);
  ~FLogo() override;

  // -1 while no conversation with the splash is open.
  int16_t bCanExit = -1;

  // Stops serving; open conversations are dropped.
  void EndDdeService();
  // The query-unload step: waits for open conversations to end, then hands
  // the queued strings to the program's queue in arrival order.
  void HandOverQueue();
  bool serving() const;

  QListWidget* DdeCmdList;
  QLabel* PictDescription;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  ui::DdeServer* dde_;
};

}  // namespace quintor
