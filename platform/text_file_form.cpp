/*
 * Finds out which encoding a text file uses, and takes its bytes apart into a body and puts them
 * together again. DetectTextFileForm looks at the bytes once; the form it gives is then passed to
 * TextFileBody for reading and to TextFileBytes for writing, so the caller has to keep it in
 * between. Only the UTF-16 forms are converted, through Utf16ToUtf8 and Utf8ToUtf16; the others
 * differ just by a mark.
 */
#include "platform/text_file_form.h"

#include <cstdint>

#include "platform/text_encoding.h"
#include "platform/text_helpers.h"

namespace marvane::platform {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

// substr stops at the end of the text, so a text shorter than the prefix compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string Utf16ToUtf8(std::string_view bytes, bool little_endian) {
  std::string utf8;
  utf8.reserve(bytes.size());
  // Reads bytes i and i + 1, so each use first checks that both exist. Little-endian 42 04 and
  // big-endian 04 42 both give 0x0442.
  const auto unit = [bytes, little_endian](std::size_t i) {
    const auto lo = static_cast<std::uint8_t>(bytes[little_endian ? i : i + 1]);
    const auto hi = static_cast<std::uint8_t>(bytes[little_endian ? i + 1 : i]);
    return static_cast<char32_t>(lo | (hi << 8));
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(utf8, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        // With the loop's own step this passes all four bytes of the pair.
        i += 2;
        continue;
      }
    }
    // A high half without its low half is replaced alone; the unit after it is read again on its
    // own and not lost.
    AppendUtf8(utf8, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
  }
  if (i < bytes.size()) AppendUtf8(utf8, kReplacement);  // half a unit at a cut
  return utf8;
}

// Takes a single 16-bit unit; code points from 0x10000 up must be split into halves first.
void AppendUnit(std::string& out, char32_t u, bool little_endian) {
  const char lo = static_cast<char>(u & 0xFF);
  const char hi = static_cast<char>((u >> 8) & 0xFF);
  out.push_back(little_endian ? lo : hi);
  out.push_back(little_endian ? hi : lo);
}

std::string Utf8ToUtf16(std::string_view utf8, bool little_endian) {
  std::string bytes;
  // Enough for any input: no UTF-8 byte, malformed ones included, yields more than one two-byte
  // unit.
  bytes.reserve(utf8.size() * 2 + 2);
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    std::size_t length = DecodeUtf8(utf8, i, cp);
    if (length == 0) {
      cp = kReplacement;
      // Steps over one bad byte only, so decoding picks up again at the next character.
      length = 1;
    }
    if (cp >= 0x10000) {
      AppendUnit(bytes, 0xD800 + ((cp - 0x10000) >> 10), little_endian);
      AppendUnit(bytes, 0xDC00 + ((cp - 0x10000) & 0x3FF), little_endian);
    } else {
      AppendUnit(bytes, cp, little_endian);
    }
    i += length;
  }
  return bytes;
}

}  // namespace

TextFileForm DetectTextFileForm(std::string_view bytes) {
  if (StartsWith(bytes, kUtf8Mark)) return TextFileForm::kUtf8Bom;
  if (StartsWith(bytes, kUtf16LeMark)) return TextFileForm::kUtf16LeBom;
  if (StartsWith(bytes, kUtf16BeMark)) return TextFileForm::kUtf16BeBom;
  // The test for a high byte is needed because IsValidUtf8 also accepts pure ASCII, which has to
  // end up as Windows-1252.
  if (FindHighByte(bytes) != std::string_view::npos && IsValidUtf8(bytes)) {
    return TextFileForm::kUtf8;
  }
  return TextFileForm::kCp1252;
}

// `form` must be the one detected for these same bytes: the mark is cut off by length without
// another look, and substr throws if the bytes are shorter than the mark.
std::string TextFileBody(std::string_view bytes, TextFileForm form) {
  switch (form) {
    case TextFileForm::kCp1252:
    case TextFileForm::kUtf8:
      return std::string(bytes);
    case TextFileForm::kUtf8Bom:
      return std::string(bytes.substr(kUtf8Mark.size()));
    case TextFileForm::kUtf16LeBom:
      return Utf16ToUtf8(bytes.substr(kUtf16LeMark.size()), true);
    case TextFileForm::kUtf16BeBom:
      return Utf16ToUtf8(bytes.substr(kUtf16BeMark.size()), false);
  }
  return std::string(bytes);
}

// A Windows-1252 body must already be in Windows-1252 bytes, as nothing is converted for that
// form.
std::string TextFileBytes(std::string_view body, TextFileForm form) {
  switch (form) {
    case TextFileForm::kCp1252:
    case TextFileForm::kUtf8:
      return std::string(body);
    case TextFileForm::kUtf8Bom:
      return std::string(kUtf8Mark) + std::string(body);
    case TextFileForm::kUtf16LeBom:
      return std::string(kUtf16LeMark) + Utf8ToUtf16(body, true);
    case TextFileForm::kUtf16BeBom:
      return std::string(kUtf16BeMark) + Utf8ToUtf16(body, false);
  }
  return std::string(body);
}

}  // namespace marvane::platform
