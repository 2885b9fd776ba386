#pragma once
// Small text helpers shared by the whole tree: ASCII case, blank tests, trimming and the
// environment. Each trim says in its name which characters it strips, because the readers differ
// on purpose (the old runtime's Trim$ cuts spaces only, the settings files also tabs and feeds) and
// a caller must keep the rule of the text it reads. Trims return a view into the text they are
// given; none allocates.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marvane::platform {

// 'A'..'Z' to 'a'..'z' and back; every other byte (UTF-8 bytes included) is left as it is.
constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The value of a hexadecimal digit in either case, -1 for any other byte.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = AsciiLower(c);
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

// A blank between fields of a line: space or tab.
constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A blank or a line break: space, tab, carriage return or line feed.
constexpr bool IsBlankOrLineBreak(char c) {
  return IsBlank(c) || c == '\r' || c == '\n';
}

// The position of the first carriage return or line feed at or after `from`, or npos. A string's
// find_first_of with the two would search the pair once per character of the text; this looks at
// eight bytes at a time, since files are read and written through it line after line.
std::size_t FindLineBreak(std::string_view text, std::size_t from = 0);

// The text with each carriage return and line feed a blank: what a one-line field keeps of it.
std::string LineBreaksToBlanks(std::string_view text);

// The position of the first byte of 0x80 or more at or after `from`, or npos: where a plain ASCII
// stretch of a text ends. Eight bytes at a time.
std::size_t FindHighByte(std::string_view text, std::size_t from = 0);

// The lines of a text split at line feeds, each without a carriage return at its end, as views
// into the text. A text that ends in a line feed has no empty line after it.
std::vector<std::string_view> SplitLineViews(std::string_view text);

// Copies of the text in ASCII lower or upper case.
std::string AsciiLowerCopy(std::string_view text);
std::string AsciiUpperCopy(std::string_view text);

// The text without spaces at either end (tabs kept), as the old runtime's Trim$ cut them.
std::string_view TrimSpaces(std::string_view text);

// The text without spaces at its end.
std::string_view TrimTrailingSpaces(std::string_view text);

// The text without spaces and tabs at either end.
std::string_view TrimSpacesAndTabs(std::string_view text);

// The text without spaces, tabs, vertical tabs and form feeds at either end.
std::string_view TrimSpacesTabsAndFeeds(std::string_view text);

// The text without spaces and tabs at either end and without carriage returns at its end: a line
// of a file whose line ends may carry a stray return (CR CR LF), read by the line feeds.
std::string_view TrimSpacesTabsAndTrailingReturns(std::string_view text);

// An environment value, or nothing when the variable is unset or empty.
std::optional<std::string> EnvValue(const std::string& name);

}  // namespace marvane::platform
