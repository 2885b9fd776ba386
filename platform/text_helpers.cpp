#include "platform/text_helpers.h"

#include <cstdlib>

namespace marvane::platform {
namespace {

std::string_view TrimEither(std::string_view text, std::string_view strip) {
  const std::size_t first = text.find_first_not_of(strip);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(strip);
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string_view TrimSpaces(std::string_view text) {
  return TrimEither(text, " ");
}

std::string_view TrimTrailingSpaces(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string AsciiLowerCopy(std::string_view text) {
  std::string out(text);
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

std::optional<std::string> EnvValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace marvane::platform
