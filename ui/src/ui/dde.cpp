#include "ui/dde.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {
namespace {

constexpr char kExecute = 'X';
constexpr char kActivate = 'A';
constexpr int kHeader = 5;

QByteArray frame(char kind, const QByteArray& payload) {
  QByteArray out;
  out.reserve(kHeader + payload.size());
  out.append(kind);
  const quint32 n = quint32(payload.size());
  for (int i = 0; i < 4; ++i) out.append(char((n >> (8 * i)) & 0xFF));
  out.append(payload);
  return out;
}

quint32 lengthAt(const QByteArray& b) {
  quint32 n = 0;
  for (int i = 0; i < 4; ++i) n |= quint32(uchar(b[1 + i])) << (8 * i);
  return n;
}

// A folder is private when it is a real folder (not a link) of this user
// that nobody else may enter or change.
bool privateFolder(const QByteArray& path) {
  struct stat st;
  return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

// The user of the process at the socket's other end; -1 when unknown.
long long peerUid(const QLocalSocket& socket) {
  struct ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
    return -1;
  return cred.uid;
}

bool samePeer(const QLocalSocket& socket) { return peerUid(socket) == (long long)::getuid(); }

DdeResult request(const QString& application, char kind, const QString& text, int timeoutMs) {
  const QByteArray payload = text.toUtf8();
  if (payload.size() > kDdeMaxCommand) return DdeResult::Failed;
  const QString name = DdeServiceName(application);
  if (name.isEmpty()) return DdeResult::NoServer;
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return DdeResult::NoServer;
  // Nothing is told to a listener of another user.
  if (!samePeer(socket)) {
    socket.abort();
    return DdeResult::Failed;
  }
  socket.write(frame(kind, payload));
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(timeoutMs)) return DdeResult::Failed;
  while (socket.bytesAvailable() < 1)
    if (!socket.waitForReadyRead(timeoutMs)) return DdeResult::Failed;
  char answer = 0;
  if (socket.read(&answer, 1) != 1) return DdeResult::Failed;
  socket.disconnectFromServer();
  return answer == 1 ? DdeResult::Accepted : DdeResult::Refused;
}

}  // namespace

// Per-conversation state, owned by its socket: bytes not yet taken and
// whether a request of it is being handled (the handler may process events,
// and so more input).
class DdeServer::Conversation : public QObject {
 public:
  explicit Conversation(QObject* socket) : QObject(socket) {}
  QByteArray pending;
  bool busy = false;
  bool open = true;
};

QString DdeToken(const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString DdeFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.startsWith('/') && privateFolder(runtime)) return QFile::decodeName(runtime);
  // Without one, a folder of the user's own in the temporary folder, made
  // private; one that another user made first is never used.
  QByteArray temp = qgetenv("TMPDIR");
  if (!temp.startsWith('/')) temp = "/tmp";
  const QByteArray folder = temp + "/qs-dde-" + QByteArray::number(uint(::getuid()));
  if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) return QString();
  return privateFolder(folder) ? QFile::decodeName(folder) : QString();
}

QString DdeServiceName(const QString& application, const QString& topic) {
  const QString folder = DdeFolder();
  if (folder.isEmpty()) return QString();
  QString safe;
  for (QChar c : application + QLatin1Char('-') + topic)
    safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('_') ? c : QLatin1Char('_');
  return folder + QStringLiteral("/qs-dde-") + safe;
}

DdeServer::DdeServer(const QString& application, QObject* parent)
    : QObject(parent), application_(application), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &DdeServer::accept);
}

DdeServer::~DdeServer() { close(); }

bool DdeServer::listen() {
  if (server_->isListening()) return true;
  // Found again at each listen: the folder may have been made since.
  name_ = DdeServiceName(application_);
  if (name_.isEmpty()) return false;
  // A live instance answers on the name; listening would take it from it
  // (the socket is made elsewhere and renamed into place). A socket that
  // nobody answers is what a dead instance left.
  QLocalSocket probe;
  probe.connectToServer(name_);
  if (probe.waitForConnected(1000)) {
    probe.abort();
    return false;
  }
  probe.abort();
  QLocalServer::removeServer(name_);
  return server_->listen(name_);
}

void DdeServer::close() {
  server_->close();
  const QList<QLocalSocket*> sockets = server_->findChildren<QLocalSocket*>();
  for (QLocalSocket* s : sockets) s->abort();
}

bool DdeServer::isListening() const { return server_->isListening(); }

void DdeServer::accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    // Only the user's own programs are heard.
    if (!samePeer(*socket)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto* c = new Conversation(socket);
    ++conversations_;
    emit conversationsChanged(conversations_);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, c] { serve(socket, c); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, c] {
      if (!c->open) return;
      c->open = false;
      --conversations_;
      emit conversationsChanged(conversations_);
      socket->deleteLater();
    });
    serve(socket, c);
  }
}

void DdeServer::serve(QLocalSocket* socket, Conversation* c) {
  QPointer<QLocalSocket> alive(socket);
  c->pending.append(socket->readAll());
  if (c->busy) return;  // the outer call takes what arrived meanwhile
  c->busy = true;
  while (c->pending.size() >= kHeader) {
    const char kind = c->pending[0];
    const quint32 n = lengthAt(c->pending);
    if ((kind != kExecute && kind != kActivate) || n > quint32(kDdeMaxCommand)) {
      // Not one of ours: refuse and hang up rather than read on.
      c->pending.clear();
      socket->write("\0", 1);
      socket->flush();
      socket->disconnectFromServer();
      break;
    }
    if (quint32(c->pending.size()) < kHeader + n) break;
    const QString text = QString::fromUtf8(c->pending.constData() + kHeader, int(n));
    c->pending.remove(0, kHeader + int(n));
    bool accepted = false;
    if (kind == kActivate) {
      bringToFront();
      accepted = true;
    } else if (handler_) {
      accepted = handler_(text);
    }
    if (!alive) return;  // the conversation went away while it was handled
    socket->write(accepted ? "\1" : "\0", 1);
    socket->flush();
  }
  if (alive) c->busy = false;
}

void DdeServer::bringToFront() {
  emit activateRequested();
  if (window_ == nullptr) return;
  if (window_->isMinimized()) window_->showNormal();
  window_->show();
  window_->raise();
  window_->activateWindow();
}

DdeResult DdeExecute(const QString& application, const QString& command, int timeoutMs) {
  return request(application, kExecute, command, timeoutMs);
}

bool ActivateRunningInstance(const QString& application, int timeoutMs) {
  return request(application, kActivate, QString(), timeoutMs) == DdeResult::Accepted;
}

}  // namespace ui
