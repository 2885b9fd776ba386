/*
 * Converts text between UTF-8, Windows-1252 and other ANSI code pages, and adds or undoes the
 * escapes used in DXF texts and messages. DecodeUtf8 and AppendUtf8 are the base: one turns bytes
 * into a checked code point, the other writes it back. Both writers to Windows-1252 run through
 * ToCp1252, which asks the same EscapedCodePointAt that DecodeUnicodeEscapes reads with, so the
 * two directions agree on what a form is. Only CodePageDecoder keeps state, an iconv descriptor it
 * owns, and it falls back to Cp1252ToUtf8.
 */
#include "platform/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/text_helpers.h"

namespace marvane::platform {
namespace {

// Code points of bytes 0x80 to 0x9F; the rest of the upper half equals Latin-1.
constexpr std::array<char32_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Gives "?" both for a real question mark and for a character without a byte, so a caller that
// must tell them apart also compares the code point with "?".
char EncodeCodePoint(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  // The index in the table is the byte's distance from 0x80: U+2122 stands at 25 and becomes 0x99.
  // C1 code points are looked up here too, so only the five the table lists come back as bytes.
  for (std::size_t i = 0; i < kHighTable.size(); ++i) {
    if (kHighTable[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

// Needs i < text.size(), as the first byte is read before any length check. After a result of 0,
// `cp` may hold a half-built value and must not be used.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<std::uint8_t>(text[i]);
  std::size_t len = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  // Checked before the loop so that it never reads past the end of the text.
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<std::uint8_t>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Indexed by length: the smallest code point that needs that many bytes. C0 80 decodes to 0,
  // below the 0x80 that two bytes require, and is refused as overlong.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Writes whatever it is given without testing for surrogates or values beyond U+10FFFF, so callers
// must pass a real code point.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  // Drawing files are almost all plain ASCII, which reads the same in both: copy that stretch
  // whole.
  std::size_t high = FindHighByte(bytes);
  if (high == std::string_view::npos) return std::string(bytes);
  std::string out;
  // Only an estimate: a byte of 0x80 or more grows to two or three bytes, and the string grows
  // further if there are many.
  out.reserve(bytes.size() + bytes.size() / 8);
  std::size_t plain = 0;
  while (high != std::string_view::npos) {
    // Empty when two high bytes stand side by side, since `plain` then equals `high`.
    out.append(bytes.substr(plain, high - plain));
    const auto b = static_cast<std::uint8_t>(bytes[high]);
    AppendUtf8(out, b < 0xA0 ? kHighTable[b - 0x80] : b);
    plain = high + 1;
    high = FindHighByte(bytes, plain);
  }
  out.append(bytes.substr(plain));
  return out;
}

namespace {

// The four hex digits of a "\U+" (or "\u+") form at text[i], whatever they name.
std::optional<char32_t> EscapedUnitAt(std::string_view text, std::size_t i) {
  // The length test comes first and covers all seven bytes, so a position at or past the end gives
  // nothing; EscapedCodePointAt relies on this when it looks for a second form.
  if (i + 6 >= text.size() || text[i] != '\\' || (text[i + 1] != 'U' && text[i + 1] != 'u') ||
      text[i + 2] != '+') {
    return std::nullopt;
  }
  char32_t unit = 0;
  for (std::size_t k = 3; k < 7; ++k) {
    const int digit = HexDigitValue(text[i + k]);
    if (digit < 0) return std::nullopt;
    unit = unit * 16 + static_cast<char32_t>(digit);
  }
  return unit;
}

constexpr std::size_t kEscapeLength = 7;

bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

struct EscapedCharacter {
  char32_t cp;
  std::size_t length;  // bytes of the form, or of the pair of forms
};

// The character the "\U+" form at text[i] names: one form that is no surrogate half, or the forms
// of a high and a low half one after the other.
std::optional<EscapedCharacter> EscapedCodePointAt(std::string_view text, std::size_t i) {
  const std::optional<char32_t> unit = EscapedUnitAt(text, i);
  if (!unit) return std::nullopt;
  if (!IsHighSurrogate(*unit) && !IsLowSurrogate(*unit))
    return EscapedCharacter{*unit, kEscapeLength};
  // A low half with no high half before it names no character.
  if (!IsHighSurrogate(*unit)) return std::nullopt;
  const std::optional<char32_t> low = EscapedUnitAt(text, i + kEscapeLength);
  if (!low || !IsLowSurrogate(*low)) return std::nullopt;
  // Ten bits come from each half: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and
  // the pair takes 14 bytes.
  return EscapedCharacter{0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00), 2 * kEscapeLength};
}

// Writes the low 16 bits only, so `cp` must be below 0x10000; U+0416 becomes "\U+0416".
void AppendEscaped(std::string& out, char32_t cp) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\U+";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(cp >> shift) & 0xF]);
}

// Shared by both public writers. Without `escape` a character that has no byte becomes "?" and
// `beyond` plays no part.
std::string ToCp1252(std::string_view utf8, bool escape, BeyondFirstPlane beyond) {
  // Plain ASCII is copied as it is, up to the first byte that may need more.
  std::size_t i = FindHighByte(utf8);
  // npos is the largest value, so the minimum is whichever position was found, or npos when
  // neither was. Backslashes count only here because one may need escaping itself.
  if (escape) i = std::min(i, utf8.find('\\'));
  if (i == std::string_view::npos) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  out.append(utf8.substr(0, i));
  while (i < utf8.size()) {
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(utf8, i, cp);
    if (len == 0) {
      out.push_back('?');
      ++i;
    } else {
      const char encoded = EncodeCodePoint(cp);
      // The comparison with "?" keeps a real question mark from being escaped.
      if (escape && encoded == '?' && cp != '?' && cp < 0x10000) {
        AppendEscaped(out, cp);
      } else if (escape && encoded == '?' && cp >= 0x10000 &&
                 beyond == BeyondFirstPlane::kSurrogatePair) {
        // The reverse of the sum in EscapedCodePointAt: U+1F600 leaves 0xF600, whose upper ten
        // bits give D83D and lower ten DE00.
        AppendEscaped(out, 0xD800 + ((cp - 0x10000) >> 10));
        AppendEscaped(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else if (escape && EscapedCodePointAt(utf8, i)) {
        // A backslash the reader would take for the start of a form is written as one itself.
        AppendEscaped(out, '\\');
      } else {
        // Also the way out for a character beyond U+FFFF under kQuestionMark, where `encoded` is
        // "?".
        out.push_back(encoded);
      }
      i += len;
    }
  }
  return out;
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
  return ToCp1252(utf8, false, BeyondFirstPlane::kQuestionMark);
}

std::string Utf8ToCp1252Escaped(std::string_view utf8, BeyondFirstPlane beyond) {
  return ToCp1252(utf8, true, beyond);
}

// The scan goes byte by byte, since a backslash byte never occurs inside a multi-byte UTF-8
// sequence. Decoded output is not scanned again: "\U+005CU+0041" gives the plain text "\U+0041",
// undoing what the writer did to a literal backslash.
std::string DecodeUnicodeEscapes(std::string text) {
  if (text.find('\\') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const std::optional<EscapedCharacter> escaped = EscapedCodePointAt(text, i)) {
      AppendUtf8(out, escaped->cp);
      // One less than the length, because the loop's own increment adds the last byte.
      i += escaped->length - 1;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string EscapeDxfCarets(std::string_view text) {
  constexpr char kCaret = '^';
  constexpr unsigned char kFirstPrintable = 0x20;
  constexpr char kCaretShift = 64;
  const auto needs = [](char c) {
    // Compared as unsigned: where char is signed, UTF-8 bytes of 0x80 and up would be negative and
    // pass for control characters.
    return c == kCaret || static_cast<unsigned char>(c) < kFirstPrintable;
  };
  if (std::find_if(text.begin(), text.end(), needs) == text.end()) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    if (!needs(c)) {
      out += c;
    } else if (c == kCaret) {
      // The blank keeps a literal caret apart from an escape: "^J" as typed is written "^ J" and
      // reads back as "^J", not as a line feed.
      out += "^ ";
    } else {
      out += kCaret;
      out += static_cast<char>(c + kCaretShift);
    }
  }
  return out;
}

std::string DecodeDxfCarets(std::string text) {
  if (text.find('^') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The zero stands for no next character; it matches neither form, so a caret at the very end
    // is copied as it is.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '^' && next == ' ') {
      out += '^';
      ++i;
    } else if (text[i] == '^' && next >= '@' && next <= '_') {
      // "J" is 74 and "@" is 64, so "^J" gives 10, the line feed.
      out += static_cast<char>(next - '@');
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Only sequences that begin at a high byte need decoding. Empty and pure ASCII text therefore
// count as valid, which a caller guessing an encoding has to rule out separately.
bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = FindHighByte(bytes);
  while (i != std::string_view::npos) {
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(bytes, i, cp);
    if (len == 0) return false;
    i = FindHighByte(bytes, i + len);
  }
  return true;
}

std::string EscapeControlCharacters(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size());
  // Two digits hold one byte, enough for the values passed: raw bytes and code points up to
  // U+009F.
  auto escape = [&](unsigned value) {
    out += "\\x";
    out += kHex[(value >> 4) & 0xF];
    out += kHex[value & 0xF];
  };
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      if (b < 0x20 || b == 0x7F) {
        escape(b);
      } else {
        out += static_cast<char>(b);
      }
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(utf8, i, cp);
    if (len == 0) {
      // Only this byte is escaped and decoding resumes at the next, so valid characters after a
      // broken one still show.
      escape(b);
      ++i;
    } else if (cp <= 0x9F) {
      // Shows the code point and not its bytes: U+0085, stored as C2 85, becomes "\x85".
      escape(static_cast<unsigned>(cp));
      i += len;
    } else {
      out.append(utf8.substr(i, len));
      i += len;
    }
  }
  return out;
}

std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  std::size_t i = 0;
  while (i < text.size()) {
    // Copy each stretch up to a line break whole.
    const std::size_t brk = FindLineBreak(text, i);
    out.append(text.substr(i, brk == std::string_view::npos ? std::string_view::npos : brk - i));
    if (brk == std::string_view::npos) break;
    out += "\r\n";
    // CR LF counts as one break and is stepped over whole; otherwise its LF would add a second CR
    // LF.
    i = brk + (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n' ? 2 : 1);
  }
  return out;
}

// Returns copies that outlive `text`. Empty lines in between are kept ("a\n\nb" gives three
// lines), while empty text gives no line.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

CodePageDecoder::CodePageDecoder(std::string_view dxf_name) {
  const std::string name = AsciiUpperCopy(TrimSpacesAndTabs(dxf_name));
  constexpr std::string_view kPrefix = "ANSI_";
  // rfind with start 0 tests the beginning of the name only.
  if (name.rfind(kPrefix, 0) != 0) return;
  const std::string number = name.substr(kPrefix.size());
  // Only digits go into the converter's name. 1252 is left out so that `converter_` stays null and
  // IsWindows1252 holds for it.
  if (number.empty() || number.size() > 5 || number == "1252" ||
      !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return;
  }
  iconv_t converter = iconv_open("UTF-8", ("CP" + number).c_str());
  // iconv_open reports failure as -1, not null. Storing only a real descriptor keeps null as the
  // one mark for Windows-1252, which the destructor and ToUtf8 test.
  if (converter != reinterpret_cast<iconv_t>(-1)) converter_ = converter;
}

CodePageDecoder::~CodePageDecoder() {
  if (converter_ != nullptr) iconv_close(static_cast<iconv_t>(converter_));
}

// Although const, this changes the state inside the shared descriptor, so calls on one decoder
// must not overlap.
std::string CodePageDecoder::ToUtf8(std::string_view bytes) const {
  if (converter_ == nullptr || FindHighByte(bytes) == std::string_view::npos) {
    return Cp1252ToUtf8(bytes);
  }
  const auto converter = static_cast<iconv_t>(converter_);
  // Puts the descriptor back in its initial state, which an earlier call that stopped halfway may
  // have left.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  // A byte of these pages is at most three bytes of UTF-8.
  std::string out(bytes.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* to = out.data();
  std::size_t out_left = out.size();
  if (iconv(converter, &in, &in_left, &to, &out_left) == static_cast<std::size_t>(-1) ||
      in_left != 0) {
    // Starts again from the first byte, so the result never mixes two code pages.
    return Cp1252ToUtf8(bytes);
  }
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace marvane::platform
