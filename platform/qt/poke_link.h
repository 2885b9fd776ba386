#pragma once
// The client side of a poke link: one program hands a short text to an item of another running
// program, named by the application and a topic, the way a Windows program pokes a DDE item. Here
// the receiving program listens on a local socket in the user's runtime folder, named after the
// application and topic; only the user can reach that folder, so no other account can listen in
// or answer in the receiver's place.
//
// Message on the socket (UTF-8): the item, a line feed, the text's length in bytes as a decimal
// number, a line feed, then the text's bytes. One message per connection.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// The bytes of one message.
std::string PokeMessage(std::string_view item, std::string_view text);

// Sends the text to the item. False when nothing listens, the folder is not safe or the message
// could not be handed over within timeout_ms; callers that poke "when the program runs" ignore
// the result.
bool PokeText(std::string_view application, std::string_view topic, std::string_view item,
              std::string_view text, int timeout_ms = 1000);

}  // namespace marvane::platform
