#pragma once
// The files this system exchanges are 8-bit Windows-1252 text with CR LF line ends; in memory every
// text is UTF-8. Conversion happens only at the edges, where a file is read or written.

#include <string>
#include <string_view>
#include <vector>

namespace marvane::platform {

// Every byte maps to one code point; the five bytes Windows-1252 leaves undefined map to the C1
// control of the same number, as the Windows conversion does, so nothing read is ever lost.
std::string Cp1252ToUtf8(std::string_view bytes);

// Bytes of one of the ANSI code pages that DXF files name in "$DWGCODEPAGE" ("ANSI_1251",
// "ANSI_932", ...) as UTF-8. A name it does not know, or one the system cannot convert, reads as
// Windows-1252; so do bytes that are not text of the page.
class CodePageDecoder {
 public:
  explicit CodePageDecoder(std::string_view dxf_name);
  ~CodePageDecoder();
  CodePageDecoder(const CodePageDecoder&) = delete;
  CodePageDecoder& operator=(const CodePageDecoder&) = delete;

  std::string ToUtf8(std::string_view bytes) const;
  // Whether the bytes read as Windows-1252: no page was named, or one this decoder does not know.
  bool IsWindows1252() const { return converter_ == nullptr; }

 private:
  void* converter_ = nullptr;  // none for Windows-1252
};

// Decodes the UTF-8 sequence starting at text[i] into `cp` and gives its length in bytes, or 0
// when it is malformed, cut off, overlong, a surrogate or beyond U+10FFFF.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp);

// Whether the byte continues a UTF-8 sequence rather than starting a character.
constexpr bool IsUtf8Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Appends the UTF-8 form of a code point (one to four bytes).
void AppendUtf8(std::string& out, char32_t cp);

// Characters with no Windows-1252 form, and malformed UTF-8, become "?".
std::string Utf8ToCp1252(std::string_view utf8);

// What becomes of a character beyond U+FFFF, which one "\U+" form cannot name: "?" where other
// programs read the text (they take each form as one character), or the forms of its two
// surrogate halves where only this system's readers do.
enum class BeyondFirstPlane { kQuestionMark, kSurrogatePair };

// The same, but a character with no Windows-1252 form below U+10000 becomes "\U+" and four
// upper-case hex digits, as DXF texts write such characters; a backslash that would read as the
// start of such a form (or of a surrogate pair of them) is written in that form itself
// ("\U+005C"), so the text reads back as it was written.
std::string Utf8ToCp1252Escaped(std::string_view utf8,
                                BeyondFirstPlane beyond = BeyondFirstPlane::kQuestionMark);

// The other way: each "\U+" (or "\u+") and four hex digits becomes its character, and the forms of
// a high and a low surrogate half one after the other the character they make; a half without
// its partner stays as written.
std::string DecodeUnicodeEscapes(std::string text);

// A DXF text value holds no control character: each of U+0000 to U+001F is written as "^" and the
// character 64 places up ("^J" for a line feed), and a caret itself as "^ ", which is how DXF
// readers take a caret followed by any character. The value then stays on its one line.
std::string EscapeDxfCarets(std::string_view text);

// The other way: "^ " becomes a caret and "^" followed by "@" to "_" its control character. A
// caret followed by anything else stays as written.
std::string DecodeDxfCarets(std::string text);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points beyond
// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The text as it may be shown in a message: every control character (C0, DEL and C1) and every
// byte that is not part of well-formed UTF-8 is written as "\x" and two hex digits, so that bytes
// of a broken file never reach a box as raw controls or unreadable squares.
std::string EscapeControlCharacters(std::string_view utf8);

// Line ends made CR LF: a lone LF or a lone CR becomes CR LF; an existing CR LF is kept.
std::string ToCrLf(std::string_view text);

// Splits at CR LF, LF or a lone CR. A final line without an end is kept; a text ending in a
// line end gives no empty last line.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace marvane::platform
