#pragma once
// One poke as it travels on a poke link: the item, a line feed, the text's length in bytes as a
// decimal number, a line feed, then the text's bytes; one message per connection. The receiving
// side reads it from whatever a connecting program sends, so the reader takes any bytes and
// answers with "more needed", a message, or a reason it will never be one; it never reads past
// the limits below, whatever the sender claims.

#include <cstddef>
#include <string>
#include <string_view>

namespace marvane::platform {

// Item names are short words ("DataIn"); texts are commands and file paths.
inline constexpr std::size_t kPokeItemLimit = 64;
inline constexpr std::size_t kPokeTextLimit = 64 * 1024;

// The bytes of one message.
std::string PokeMessage(std::string_view item, std::string_view text);

enum class PokeReadState { kNeedMore, kComplete, kBad };

struct PokeRead {
  PokeReadState state = PokeReadState::kNeedMore;
  std::string item;     // kComplete: the item
  std::string text;     // kComplete: the text, byte for byte
  std::string problem;  // kBad: why, for the log
};

// Reads the bytes received so far on one connection. kNeedMore: a prefix of a message that is
// still within the limits. kBad: an item that is empty, too long or holds control characters, a
// length that is not a plain decimal number (digits only, no leading zero) or is above the limit,
// or bytes after the text. A message read whole is exactly PokeMessage(item, text).
PokeRead ReadPokeMessage(std::string_view received);

}  // namespace marvane::platform
