#pragma once
// A poke link: one program hands a short text to an item of another running program, named by
// the application and a topic, the way a Windows program pokes a DDE item. The receiving program
// listens on a local socket in the user's runtime folder, named after the application and topic;
// only the user can reach that folder and the socket, so no other account can listen in, answer
// in the receiver's place or poke it. `PokeText` is the client, `PokeServer` the receiver.
//
// Message on the socket: see platform/poke_message.h. One message per connection.

#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/poke_message.h"

class QLocalServer;
class QLocalSocket;

namespace marvane::platform {

// The folder of the link sockets: $XDG_RUNTIME_DIR when it is an absolute path to a folder of
// this user that nobody else may enter, else "marvane-<uid>" in the temp folder, made with
// owner-only access when missing. Nothing when neither can be had safely (a folder owned by
// someone else, open to others, or a link in its place).
std::optional<std::filesystem::path> PokeSocketFolder();

// The socket's file name: application and topic joined by ".", every character other than a
// letter, a digit, "-" or "_" written as "_" ("Marvane V5 Post" and "Status" give
// "Marvane_V5_Post.Status").
std::string PokeSocketName(std::string_view application, std::string_view topic);

// The full socket path; nothing when there is no safe folder.
std::optional<std::filesystem::path> PokeSocketPath(std::string_view application,
                                                    std::string_view topic);

// Sends the text to the item. False when nothing listens, the folder is not safe or the message
// could not be handed over within timeout_ms; callers that poke "when the program runs" ignore
// the result.
bool PokeText(std::string_view application, std::string_view topic, std::string_view item,
              std::string_view text, int timeout_ms = 1000);

// The receiving side of one application and topic. Each connection may hand over one message;
// a connection that sends something else, stays silent too long or arrives while too many are
// open is dropped. The socket goes when the server does.
class PokeServer : public QObject {
 public:
  PokeServer(std::string application, std::string topic, QObject* parent = nullptr);
  ~PokeServer() override;
  PokeServer(const PokeServer&) = delete;
  PokeServer& operator=(const PokeServer&) = delete;

  // Starts listening: true when the socket is in place, readable and writable by the user only.
  // False, with `Problem()` saying why, when the folder is not safe or a live server of another
  // process already answers under the name (its socket is left alone); a socket left behind by a
  // program that died is replaced.
  bool Listen();
  bool IsListening() const;
  const std::string& Problem() const { return problem_; }
  std::optional<std::filesystem::path> SocketPath() const { return path_; }

  // A message received whole: item and text as sent.
  std::function<void(const std::string& item, const std::string& text)> OnPoke;
  // A connection dropped for what it sent (or did not send in time), with the reason.
  std::function<void(const std::string& problem)> OnRefused;

  // Connections are dropped when they have not handed over a message within this time.
  static constexpr int kConnectionTimeoutMs = 2000;
  static constexpr int kConnectionLimit = 8;

 private:
  void Accept();
  void ReadFrom(QLocalSocket* socket);
  void Refuse(QLocalSocket* socket, const std::string& problem);

  std::string application_;
  std::string topic_;
  std::optional<std::filesystem::path> path_;
  std::string problem_;
  QLocalServer* server_ = nullptr;
  int open_connections_ = 0;
};

}  // namespace marvane::platform
