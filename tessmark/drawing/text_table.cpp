#include "tessmark/drawing/text_table.h"

#include <charconv>
#include <optional>
#include <system_error>

#include "platform/text_helpers.h"

namespace marvane::tessmark {
namespace {

using platform::AsciiLower;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// A whole "&H…" or "&O…" integer; nothing when the text is not one.
std::optional<bool> RadixIntegerIsNonZero(std::string_view text) {
  if (text.size() < 3 || text[0] != '&') return std::nullopt;
  const char marker = AsciiLower(text[1]);
  const int base = marker == 'h' ? 16 : marker == 'o' ? 8 : 0;
  if (base == 0) return std::nullopt;
  bool non_zero = false;
  for (const char c : text.substr(2)) {
    const int digit = platform::HexDigitValue(c);
    if (digit < 0 || digit >= base) return std::nullopt;
    non_zero = non_zero || digit != 0;
  }
  return non_zero;
}

// Converts a stored flag as the settings have always been read: "True" or "False" in any case, or
// a number, true unless it is 0. Nothing when the text is neither.
std::optional<bool> ConvertFlag(std::string_view raw) {
  const std::string_view text = platform::TrimSpacesAndTabs(raw);
  if (EqualsIgnoringCase(text, "true")) return true;
  if (EqualsIgnoringCase(text, "false")) return false;
  if (auto radix = RadixIntegerIsNonZero(text)) return radix;

  std::string_view number = text;
  if (!number.empty() && (number.front() == '+' || number.front() == '-')) number.remove_prefix(1);
  // Only plain decimal numbers: the converter would also take "inf" and "nan".
  if (number.empty() ||
      !((number.front() >= '0' && number.front() <= '9') || number.front() == '.')) {
    return std::nullopt;
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (end != number.data() + number.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) return true;  // huge or tiny, never exactly 0
  if (error != std::errc{}) return std::nullopt;
  return value != 0.0;
}

}  // namespace

TextTable::TextTable() {
  for (int i = 0; i < kSize; ++i) texts_[static_cast<std::size_t>(i)] = std::string(BuiltinText(i));
}

const std::string& TextTable::Text(int number) const {
  static const std::string kNoText;
  if (number < 0 || number >= kSize) return kNoText;
  return texts_[static_cast<std::size_t>(number)];
}

void TextTable::LoadTexts(const IniReader& read_ini) {
  for (int i = 0; i < kSize; ++i) texts_[static_cast<std::size_t>(i)] = std::string(BuiltinText(i));

  update_toolpath_ = true;
  if (!read_ini) return;
  const std::string value = read_ini("Options", "UpdateToolpath");
  if (value.empty()) return;
  if (const auto flag = ConvertFlag(value)) update_toolpath_ = *flag;
}

settings::LanguageFileOutcome TextTable::ReadLanguageFile(
    const std::filesystem::path& language_folder, const IniReader& read_ini) {
  language_file_read_ = false;
  LoadTexts(read_ini);

  const auto path = settings::FindLanguageFile(language_folder, kLanguageFileName);
  if (!path) return {};  // missing: the built-in texts stay

  auto outcome = settings::ReadLanguageFile(*path, settings::kTessmarkLanguageLines,
                                            [this](int entry, std::string_view text) {
                                              if (entry >= 0 && entry < kSize)
                                                texts_[static_cast<std::size_t>(entry)] = text;
                                            });
  language_file_read_ = outcome.status == settings::LanguageFileStatus::kRead;
  return outcome;
}

}  // namespace marvane::tessmark
