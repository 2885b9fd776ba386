#include "platform/qt/poke_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QLocalSocket>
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

std::string PokeMessage(std::string_view item, std::string_view text) {
  std::string message(item);
  message += '\n';
  message += std::to_string(text.size());
  message += '\n';
  message += text;
  return message;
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

}  // namespace marvane::platform
