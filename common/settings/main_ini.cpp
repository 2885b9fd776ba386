#include "common/settings/main_ini.h"

#include "platform/text_helpers.h"
#include "platform/windows_paths.h"

namespace marvane::settings {
namespace {

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// A whole decimal number ("12", "-0.5", "1E3", ".5"); nothing for any other text. Only whether it
// is zero matters, so the digits are not converted.
std::optional<bool> NumberIsNonZero(std::string_view text) {
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  bool digits = false;
  bool non_zero = false;
  for (; pos < text.size() && IsAsciiDigit(text[pos]); ++pos) {
    digits = true;
    non_zero = non_zero || text[pos] != '0';
  }
  if (pos < text.size() && text[pos] == '.') {
    for (++pos; pos < text.size() && IsAsciiDigit(text[pos]); ++pos) {
      digits = true;
      non_zero = non_zero || text[pos] != '0';
    }
  }
  if (!digits) return std::nullopt;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    if (pos == text.size() || !IsAsciiDigit(text[pos])) return std::nullopt;
    while (pos < text.size() && IsAsciiDigit(text[pos])) ++pos;
  }
  if (pos != text.size()) return std::nullopt;
  return non_zero;
}

// The first `count` characters of a UTF-8 text (a character being one code point).
std::string FirstCharacters(std::string text, std::size_t count) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters == count) {
      text.resize(i);
      break;
    }
    ++characters;
  }
  return text;
}

void WithSecondChance(const IniFile& ini, const CheckWritableFn& check_writable,
                      const std::function<platform::FileError()>& change) {
  if (!change()) return;
  if (check_writable) check_writable(ini.path());
  (void)change();
}

}  // namespace

std::string ReadIni(const IniFile& ini, std::string_view section, std::string_view key,
                    std::string_view fallback) {
  std::optional<std::string> value = ini.Value(section, key);
  if (!value || value->empty()) return std::string(fallback);
  return FirstCharacters(std::move(*value), kIniReadBufferSize - 1);
}

void WriteIni(const IniFile& ini, std::string_view section, std::string_view key,
              std::string_view value, const CheckWritableFn& check_writable) {
  WithSecondChance(ini, check_writable, [&] { return ini.Write(section, key, value); });
}

std::string PerUserSection(std::string_view base_section, std::string_view current_user) {
  return std::string(base_section) + std::string(current_user);
}

std::optional<bool> ParseIniFlag(std::string_view text) {
  const std::string_view trimmed = platform::TrimSpacesTabsAndFeeds(text);
  if (platform::EqualIgnoringCase(trimmed, "true")) return true;
  if (platform::EqualIgnoringCase(trimmed, "false")) return false;
  return NumberIsNonZero(trimmed);
}

void MainIni::DeleteKey(std::string_view section, std::string_view key) const {
  WithSecondChance(file_, check_writable_, [&] { return file_.DeleteKey(section, key); });
}

void MainIni::DeleteSection(std::string_view section) const {
  WithSecondChance(file_, check_writable_, [&] { return file_.DeleteSection(section); });
}

}  // namespace marvane::settings
