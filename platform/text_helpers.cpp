/*
 * Searches, splits, trims and changes the case of text byte by byte, without regard to locale. The
 * two searches share one scheme: they skip eight bytes at a time while a word holds nothing of
 * interest, then a plain loop finds the exact place. The trims are mostly thin wrappers that hand
 * their own set of characters to TrimEither.
 */
#include "platform/text_helpers.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace marvane::platform {
namespace {

std::string_view TrimEither(std::string_view text, std::string_view strip) {
  const std::size_t first = text.find_first_not_of(strip);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(strip);
  return text.substr(first, last - first + 1);
}

// Multiplied by a character, this gives a word with that character in all eight bytes.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Copied with memcpy because `at` may have any alignment; eight readable bytes must follow it.
std::uint64_t EightBytes(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The high bit of every byte of the word that is zero (and possibly of bytes above a zero one,
// which only matters after the first, so a search still stops at the right word).
std::uint64_t ZeroBytes(std::uint64_t word) {
  // A zero byte borrows and becomes FF, which keeps its high bit; `~word` drops bytes such as 0x80
  // whose high bit was set from the start.
  return (word - kOnes) & ~word & kHighBits;
}

}  // namespace

std::string LineBreaksToBlanks(std::string_view text) {
  std::string out(text);
  // Each break is replaced singly, so the length stays the same and CR LF leaves two blanks.
  for (std::size_t i = FindLineBreak(out); i != std::string::npos; i = FindLineBreak(out, i + 1)) {
    out[i] = ' ';
  }
  return out;
}

std::size_t FindLineBreak(std::string_view text, std::size_t from) {
  // A start past the end, npos included, finds nothing rather than wrapping round in the sum below.
  if (from >= text.size()) return std::string_view::npos;
  std::size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    const std::uint64_t word = EightBytes(text.data() + i);
    // XOR turns a byte equal to the wanted character into zero, which ZeroBytes then detects.
    if ((ZeroBytes(word ^ (kOnes * '\r')) | ZeroBytes(word ^ (kOnes * '\n'))) != 0) break;
  }
  // Finds the place within the word that stopped the loop above, and also covers the last bytes
  // when fewer than eight remain. It goes in text order, so the machine's byte order does not
  // matter.
  for (; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') return i;
  }
  return std::string_view::npos;
}

std::size_t FindHighByte(std::string_view text, std::size_t from) {
  // Callers may pass the position just after the last byte, as Cp1252ToUtf8 does when the text
  // ends in a high byte.
  if (from >= text.size()) return std::string_view::npos;
  std::size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    if ((EightBytes(text.data() + i) & kHighBits) != 0) break;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return i;
  }
  return std::string_view::npos;
}

std::vector<std::string_view> SplitLineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Takes off one return only; a lone return inside a line does not split it, unlike in
    // SplitLines.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // For a last line without a line feed this lies past the end and stops the loop.
    start = end + 1;
  }
  return lines;
}

std::string_view TrimSpaces(std::string_view text) {
  return TrimEither(text, " ");
}

std::string_view TrimTrailingSpaces(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string AsciiLowerCopy(std::string_view text) {
  std::string out(text);
  // Bytes from 0x80 up pass unchanged, so UTF-8 text stays well-formed and keeps its length.
  for (char& c : out) c = AsciiLower(c);
  return out;
}

std::string AsciiUpperCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string_view TrimSpacesAndTabs(std::string_view text) {
  return TrimEither(text, " \t");
}

std::string_view TrimSpacesTabsAndFeeds(std::string_view text) {
  return TrimEither(text, " \t\v\f");
}

// A return at the front stops the first loop and stays, while at the end blanks and returns go in
// any mix: " a \r\r" gives "a".
std::string_view TrimSpacesTabsAndTrailingReturns(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::optional<std::string> EnvValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  // Copied at once, since a later change to the environment may invalidate the pointer from
  // getenv.
  return std::string(value);
}

}  // namespace marvane::platform
