#include "platform/qt/poke_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>
#include <cerrno>
#include <cstdlib>

namespace marvane::platform {

namespace {

// A folder of this user that no one else may enter or write to, and not a link.
bool PrivateFolder(const std::filesystem::path& folder) {
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool SafeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

}  // namespace

std::optional<std::filesystem::path> PokeSocketFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr) {
    const std::filesystem::path folder(runtime);
    if (folder.is_absolute() && PrivateFolder(folder)) return folder;
  }
  std::error_code error;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) temp = "/tmp";
  const std::filesystem::path folder = temp / ("marvane-" + std::to_string(geteuid()));
  // mkdir never follows a link and leaves an existing entry alone; what stands there is checked.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!PrivateFolder(folder)) return std::nullopt;
  return folder;
}

std::string PokeSocketName(std::string_view application, std::string_view topic) {
  std::string name;
  for (char c : application) name += SafeChar(c) ? c : '_';
  name += '.';
  for (char c : topic) name += SafeChar(c) ? c : '_';
  return name;
}

std::optional<std::filesystem::path> PokeSocketPath(std::string_view application,
                                                    std::string_view topic) {
  const auto folder = PokeSocketFolder();
  if (!folder) return std::nullopt;
  return *folder / PokeSocketName(application, topic);
}

bool PokeText(std::string_view application, std::string_view topic, std::string_view item,
              std::string_view text, int timeout_ms) {
  const auto path = PokeSocketPath(application, topic);
  if (!path) return false;
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(path->string()), QIODevice::WriteOnly);
  if (!socket.waitForConnected(timeout_ms)) return false;
  const std::string message = PokeMessage(item, text);
  if (socket.write(message.data(), static_cast<qint64>(message.size())) !=
      static_cast<qint64>(message.size())) {
    return false;
  }
  bool sent = socket.bytesToWrite() == 0 || socket.waitForBytesWritten(timeout_ms);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) {
    sent = socket.waitForDisconnected(timeout_ms) && sent;
  }
  return sent;
}

PokeServer::PokeServer(std::string application, std::string topic, QObject* parent)
    : QObject(parent), application_(std::move(application)), topic_(std::move(topic)) {}

PokeServer::~PokeServer() {
  if (server_ != nullptr) server_->close();
}

bool PokeServer::IsListening() const {
  return server_ != nullptr && server_->isListening();
}

bool PokeServer::Listen() {
  if (IsListening()) return true;
  path_ = PokeSocketPath(application_, topic_);
  if (!path_) {
    problem_ = "no private folder for the link socket";
    return false;
  }
  const QString name = QString::fromStdString(path_->string());
  {
    // A server that answers belongs to a running program: its socket is not taken over.
    QLocalSocket probe;
    probe.connectToServer(name, QIODevice::WriteOnly);
    if (probe.waitForConnected(200)) {
      probe.abort();
      problem_ = "another program already listens at " + path_->string();
      return false;
    }
  }
  QLocalServer::removeServer(name);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  server_->setMaxPendingConnections(kConnectionLimit);
  if (!server_->listen(name)) {
    problem_ = "cannot listen at " + path_->string() + ": " + server_->errorString().toStdString();
    delete server_;
    server_ = nullptr;
    return false;
  }
  // Whatever the socket options did, the socket is the user's alone.
  ::chmod(path_->c_str(), 0600);
  connect(server_, &QLocalServer::newConnection, this, [this]() { Accept(); });
  problem_.clear();
  return true;
}

void PokeServer::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (open_connections_ >= kConnectionLimit) {
      socket->abort();
      socket->deleteLater();
      if (OnRefused) OnRefused("too many connections at once");
      continue;
    }
    ++open_connections_;
    socket->setProperty("received", QByteArray());
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, socket,
            [this, socket]() { Refuse(socket, "no whole message in time"); });
    timer->start(kConnectionTimeoutMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket]() { ReadFrom(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket]() {
      // What arrived before the sender closed is all there is.
      ReadFrom(socket);
      if (socket->property("done").toBool()) return;
      socket->setProperty("done", true);
      --open_connections_;
      socket->deleteLater();
    });
    ReadFrom(socket);
  }
}

void PokeServer::ReadFrom(QLocalSocket* socket) {
  if (socket->property("done").toBool()) return;
  QByteArray received = socket->property("received").toByteArray();
  // Never more than one message's worth is kept, whatever the sender pushes.
  received += socket->read(static_cast<qint64>(kPokeItemLimit + kPokeTextLimit + 16));
  socket->setProperty("received", received);
  const PokeRead read = ReadPokeMessage(
      std::string_view(received.constData(), static_cast<std::size_t>(received.size())));
  if (read.state == PokeReadState::kBad) {
    Refuse(socket, read.problem);
    return;
  }
  if (read.state == PokeReadState::kNeedMore) return;
  socket->setProperty("done", true);
  --open_connections_;
  socket->disconnectFromServer();
  socket->deleteLater();
  if (OnPoke) OnPoke(read.item, read.text);
}

void PokeServer::Refuse(QLocalSocket* socket, const std::string& problem) {
  if (socket->property("done").toBool()) return;
  socket->setProperty("done", true);
  --open_connections_;
  socket->abort();
  socket->deleteLater();
  if (OnRefused) OnRefused(problem);
}

}  // namespace marvane::platform
