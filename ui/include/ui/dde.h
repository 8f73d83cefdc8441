// The programs' execute channel, in place of DDE: each main window serves a
// local socket named after its program and the topic "System". A client
// sends one execute string whole and is told whether it was accepted. The
// same channel finds a running instance and asks it to come to the front.
//
// Wire format, both ways little-endian: a request is one kind byte ('X'
// execute, 'A' activate), a 32-bit length and that many bytes of UTF-8
// text; the answer is one byte, 1 accepted or 0 not.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace ui {

inline constexpr char kDdeTopic[] = "System";
// Longest execute string taken; anything longer is refused unread.
inline constexpr int kDdeMaxCommand = 64 * 1024;

// The folder of the user's sockets: $XDG_RUNTIME_DIR, or else a folder of
// the user's own in the temporary folder; either only when it is a real
// folder of this user that nobody else can enter. Empty when there is none.
QString DdeFolder();
// The socket's full path for a program and topic, in that folder; empty
// when there is none.
QString DdeServiceName(const QString& application, const QString& topic = QLatin1String(kDdeTopic));

// The text as one token of an execute string: in double quotes, each
// quote in it doubled (shell::ParseQuotedPath reads it back whole).
QString DdeToken(const QString& text);

class DdeServer : public QObject {
  Q_OBJECT

 public:
  using ExecuteHandler = std::function<bool(const QString& command)>;

  explicit DdeServer(const QString& application, QObject* parent = nullptr);
  ~DdeServer() override;

  // False when a running instance already serves the name (a socket left by
  // an instance that is gone is taken over), or when the user has no
  // private folder for it. Only the user's own processes are heard.
  bool listen();
  // Stops serving; open conversations are dropped.
  void close();
  bool isListening() const;

  // Without a handler every execute string is refused.
  void setExecuteHandler(ExecuteHandler handler) { handler_ = std::move(handler); }
  // The window brought to the front when a client asks for it.
  void setWindow(QWidget* window) { window_ = window; }

  // Connected clients, each one conversation.
  int conversations() const { return conversations_; }

 signals:
  void conversationsChanged(int count);
  void activateRequested();

 private:
  class Conversation;

  void accept();
  void serve(QLocalSocket* socket, Conversation* c);
  void bringToFront();

  QString application_;
  QString name_;
  QLocalServer* server_;
  ExecuteHandler handler_;
  QPointer<QWidget> window_;
  int conversations_ = 0;
};

enum class DdeResult { Accepted, Refused, NoServer, Failed };

// Blocking client calls, for use from another process (or thread) than the
// server's; timeoutMs bounds each wait on the channel. A server of another
// user is told nothing (Failed).
DdeResult DdeExecute(const QString& application, const QString& command, int timeoutMs = 5000);
// True when a running instance answered and was asked to come to the front.
bool ActivateRunningInstance(const QString& application, int timeoutMs = 2000);

}  // namespace ui
