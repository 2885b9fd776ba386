#include "tessmark/files/dxf_text.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/text_encoding.h"
#include "platform/text_helpers.h"

namespace marvane::tessmark {

namespace {

std::optional<int> DecimalDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return std::nullopt;
}

// The character that "%%" and the three digits at text[at] stand for (empty for a control
// character), or nothing when they are not three digits of a number up to 255.
std::optional<std::string> NumberedCharacter(std::string_view text, std::size_t at) {
  if (at + 3 > text.size()) return std::nullopt;
  int number = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::optional<int> digit = DecimalDigit(text[at + k]);
    if (!digit) return std::nullopt;
    number = number * 10 + *digit;
  }
  if (number > 255) return std::nullopt;
  if (number < 0x20) return std::string();
  return platform::Cp1252ToUtf8(std::string(1, static_cast<char>(number)));
}

// The character of a "\M+" form at text[at] ("\M+", the page digit, four hex digits), or nothing
// when it names none.
std::optional<std::string> DoubleByteCharacter(std::string_view text, std::size_t at) {
  constexpr std::size_t kLength = 8;
  if (at + kLength > text.size() || text[at] != '\\' ||
      (text[at + 1] != 'M' && text[at + 1] != 'm') || text[at + 2] != '+') {
    return std::nullopt;
  }
  // The digit after "\M+" numbers the page the two bytes belong to.
  static constexpr std::array<std::string_view, 5> kPages = {"ANSI_932", "ANSI_950", "ANSI_949",
                                                             "ANSI_1361", "ANSI_936"};
  const std::optional<int> page = DecimalDigit(text[at + 3]);
  if (!page || *page < 1 || *page > static_cast<int>(kPages.size())) return std::nullopt;
  std::string bytes;
  for (std::size_t k = 0; k < 2; ++k) {
    const int high = platform::HexDigitValue(text[at + 4 + 2 * k]);
    const int low = platform::HexDigitValue(text[at + 5 + 2 * k]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  if (static_cast<unsigned char>(bytes[0]) < 0x80) return std::nullopt;
  const platform::CodePageDecoder decoder(kPages[static_cast<std::size_t>(*page - 1)]);
  const std::string character = decoder.ToUtf8(bytes);
  // The decoder falls back to Windows-1252 for bytes its page does not know: two characters.
  char32_t cp = 0;
  if (platform::DecodeUtf8(character, 0, cp) != character.size()) return std::nullopt;
  return character;
}

// Appends what the "%%" code at text[at] stands for and gives the bytes it takes, or 0 when
// there is no code there.
std::size_t AppendPercentCode(std::string_view text, std::size_t at, std::string& out) {
  if (at + 2 >= text.size() || text[at] != '%' || text[at + 1] != '%') return 0;
  if (const std::optional<std::string> numbered = NumberedCharacter(text, at + 2)) {
    out += *numbered;
    return 5;
  }
  switch (platform::AsciiUpper(text[at + 2])) {
    case 'C':
      out += "\u00D8";
      return 3;
    case 'D':
      out += "\u00B0";
      return 3;
    case 'P':
      out += "\u00B1";
      return 3;
    case '%':
      out += '%';
      return 3;
    default: {
      // Underline and overline switches, and codes of no meaning here, take their letter with
      // them.
      std::size_t end = at + 3;
      while (end < text.size() && platform::IsUtf8Continuation(text[end])) ++end;
      return end - at;
    }
  }
}

}  // namespace

std::string DxfTextCharacters(std::string_view text) {
  if (const std::size_t brace = text.find("}\""); brace != std::string_view::npos) {
    text.remove_prefix(brace + 2);
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t taken = AppendPercentCode(text, i, out)) {
      i += taken;
      continue;
    }
    if (const std::optional<std::string> character = DoubleByteCharacter(text, i)) {
      out += *character;
      i += 8;
      continue;
    }
    out += text[i++];
  }
  // A text element is one line.
  return platform::LineBreaksToBlanks(out);
}

std::string DxfTextWritten(std::string_view text) {
  if (text.find("%%") == std::string_view::npos && text.find("}\"") == std::string_view::npos) {
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      out += "%%%";
    } else if (text[i] == '}' && i + 1 < text.size() && text[i + 1] == '"') {
      out += "%%125";
    } else {
      out += text[i];
    }
  }
  return out;
}

bool UndeclaredBytesAreUtf8(std::string_view bytes) {
  if (!platform::IsValidUtf8(bytes)) return false;
  // Lead bytes of two-byte characters from U+0500 on: in Windows-1252 the letters "Ô" to "ß"
  // and the signs "×" and "Ø", which a fraction, a sign or a quote may follow.
  constexpr unsigned char kFirstDoubtfulLead = 0xD4;
  constexpr unsigned char kFirstThreeByteLead = 0xE0;
  return std::none_of(bytes.begin(), bytes.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= kFirstDoubtfulLead && byte < kFirstThreeByteLead;
  });
}

}  // namespace marvane::tessmark
