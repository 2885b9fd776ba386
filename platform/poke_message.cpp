/*
 * Builds a poke message and parses one back. The reader keeps no state between calls, so it must
 * be given everything received so far, not just the newest bytes. Limits are tested before a
 * missing line feed counts as "more needed", so an endless field is refused early.
 */
#include "platform/poke_message.h"

namespace marvane::platform {

namespace {

constexpr std::size_t kLengthDigitLimit = 6;  // enough for kPokeTextLimit

PokeRead Bad(std::string problem) {
  PokeRead read;
  read.state = PokeReadState::kBad;
  read.problem = std::move(problem);
  return read;
}

bool IsControl(char c) {
  // Where char is signed, bytes from 0x80 up would be negative and pass as control characters
  // without this cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

// "DataIn" with "abc" gives "DataIn", line feed, "3", line feed, "abc".
std::string PokeMessage(std::string_view item, std::string_view text) {
  std::string message(item);
  message += '\n';
  message += std::to_string(text.size());
  message += '\n';
  message += text;
  return message;
}

PokeRead ReadPokeMessage(std::string_view received) {
  const std::size_t item_end = received.find('\n');
  const std::string_view item = received.substr(0, item_end);
  if (item.size() > kPokeItemLimit) return Bad("item name too long");
  for (char c : item) {
    if (IsControl(c)) return Bad("control character in the item name");
  }
  if (item_end == std::string_view::npos) return {};
  if (item.empty()) return Bad("empty item name");

  const std::string_view rest = received.substr(item_end + 1);
  const std::size_t length_end = rest.find('\n');
  const std::string_view digits = rest.substr(0, length_end);
  // Six digits keep the sum below at 999999 or less, so it cannot overflow.
  if (digits.size() > kLengthDigitLimit) return Bad("text length too long");
  std::size_t length = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return Bad("text length is not a decimal number");
    length = length * 10 + static_cast<std::size_t>(c - '0');
  }
  if (digits.size() > 1 && digits.front() == '0') return Bad("text length with a leading zero");
  if (length > kPokeTextLimit) return Bad("text longer than the limit");
  if (length_end == std::string_view::npos) return {};
  // Tested only once the line feed is there; before that, the digits may still be on their way.
  if (digits.empty()) return Bad("empty text length");

  const std::string_view text = rest.substr(length_end + 1);
  if (text.size() < length) return {};
  if (text.size() > length) return Bad("bytes after the text");
  PokeRead read;
  read.state = PokeReadState::kComplete;
  read.item = std::string(item);
  read.text = std::string(text);
  return read;
}

}  // namespace marvane::platform
