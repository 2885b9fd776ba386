#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace marvane::platform {
namespace {

TEST(TextEncoding, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(TextEncoding, WindowsSpecialsMapToTheirCodePoints) {
  struct Case {
    std::string cp1252;
    std::string utf8;
  };
  const Case cases[] = {
      {"\x80", "\u20AC"},            // euro sign
      {"\xAE", "\u00AE"},            // registered sign
      {"\xB7\xB7", "\u00B7\u00B7"},  // middle dots
      {"\x93Q\x94", "\u201CQ\u201D"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
  }
}

TEST(TextEncoding, UnencodableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1252("\u4E2D"), "?");          // no Windows-1252 form
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");          // truncated sequence
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "??");       // overlong form
  EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "???");  // surrogate
}

// The code pages DXF files name: known ones decode as themselves; an unknown name, Windows-1252
// itself and bytes that are no text of the page read as Windows-1252.
TEST(TextEncoding, DxfCodePagesDecodeAsTheirPage) {
  struct Case {
    const char* page;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"ANSI_1251", "\xCF\xF0\xE8 \xB9", "\u041F\u0440\u0438 \u2116"},
      {" ansi_1250 ", "\x8A\xE8", "\u0160\u010D"},
      {"ANSI_932", "\x93\xFA\x96\x7B", "\u65E5\u672C"},
      {"ANSI_1252", "\x80\xE9", "\u20AC\u00E9"},
      {"ANSI_99999", "\x80", "\u20AC"},
      {"DOS850", "\xE9", "\u00E9"},
      {"", "plain", "plain"},
      {"ANSI_932", "ab\x81", "ab\u0081"},  // a lead byte without its second byte
  };
  for (const Case& c : cases) {
    const CodePageDecoder decoder(c.page);
    EXPECT_EQ(decoder.ToUtf8(c.bytes), c.utf8) << c.page;
  }
}

TEST(TextEncoding, Utf8IsTestedForWellFormedSequences) {
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("Gr\u00F6\u00DFe \u20AC \U0001F600"));
  EXPECT_FALSE(
      IsValidUtf8("Gr\xF6\xDF"
                  "e"));                      // Windows-1252 bytes
  EXPECT_FALSE(IsValidUtf8("a\xC3"));         // truncated sequence
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong form
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
}

TEST(TextEncoding, CodePointsAreWrittenInOneToFourBytes) {
  const struct {
    char32_t cp;
    const char* utf8;
  } kCases[] = {{U'A', "A"},
                {0x7F, "\x7F"},
                {0xB0, "\xC2\xB0"},
                {0x7FF, "\xDF\xBF"},
                {0x4E2D, "\xE4\xB8\xAD"},
                {0xFFFF, "\xEF\xBF\xBF"},
                {0x10000, "\xF0\x90\x80\x80"},
                {0x1F600, "\xF0\x9F\x98\x80"},
                {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
  for (const auto& c : kCases) {
    std::string out;
    AppendUtf8(out, c.cp);
    EXPECT_EQ(out, c.utf8) << static_cast<std::uint32_t>(c.cp);
    EXPECT_TRUE(IsValidUtf8(out)) << static_cast<std::uint32_t>(c.cp);
  }
}

TEST(TextEncoding, ControlsAndStrayBytesAreWrittenOutForMessages) {
  EXPECT_EQ(EscapeControlCharacters(std::string("a\0b", 3)), "a\\x00b");
  EXPECT_EQ(EscapeControlCharacters("tab\there\r\n\x7F"), "tab\\x09here\\x0D\\x0A\\x7F");
  EXPECT_EQ(EscapeControlCharacters("\u0085 \u00E9 \u20AC"), "\\x85 \u00E9 \u20AC");
  EXPECT_EQ(EscapeControlCharacters("x\xF6y"), "x\\xF6y");
}

TEST(TextEncoding, DxfTextsWriteControlsAndCaretsInCaretForm) {
  struct Case {
    std::string plain;
    std::string written;
  };
  const Case cases[] = {
      {"x^2", "x^ 2"},    {"two\r\nlines", "two^M^Jlines"},
      {"a\tb", "a^Ib"},   {std::string("nul\0", 4), "nul^@"},
      {"\x1F^", "^_^ "},  {"\u00E9 \u00B0 ^^", "\u00E9 \u00B0 ^ ^ "},
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeDxfCarets(c.plain), c.written) << c.written;
    EXPECT_EQ(DecodeDxfCarets(c.written), c.plain) << c.written;
  }
  // A caret before anything but a blank or "@" to "_" is kept, as is one at the end.
  for (const std::string kept : {"x^2", "^a", "end^", "^~"}) {
    EXPECT_EQ(DecodeDxfCarets(kept), kept);
  }
}

// A character Windows-1252 lacks goes out in its "\U+" form and comes back; a backslash that
// would itself read as the start of such a form goes out in that form too, so that a typed
// "\U+0041" comes back as typed rather than as "A".
TEST(TextEncoding, TheEscapedFormComesBackAsTheTextThatWasWritten) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"\u4E2D \u00E9", "\\U+4E2D \xE9"},
      {"\\U+0041", "\\U+005CU+0041"},
      {"\\u+00e9!", "\\U+005Cu+00e9!"},
      {"C:\\Users\\x", "C:\\Users\\x"},
      {"\\U+zz \\U+12", "\\U+zz \\U+12"},
      {"\\U+D800", "\\U+D800"},
      {"end \\", "end \\"},
  };
  for (const Case& c : cases) {
    const std::string written = Utf8ToCp1252Escaped(c.text);
    EXPECT_EQ(written, c.written) << c.text;
    EXPECT_EQ(DecodeUnicodeEscapes(Cp1252ToUtf8(written)), c.text) << c.text;
  }
}

// Beyond U+FFFF a character is written as the "\U+" forms of its two surrogate halves, which read
// back as the one character; a typed pair of such forms comes back as typed, and a half without
// its partner stays as written.
TEST(TextEncoding, CharactersBeyondTheFirstPlaneGoOutAsSurrogatePairs) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"\U0001F600 \U00020B9F", "\\U+D83D\\U+DE00 \\U+D842\\U+DF9F"},
      {"\\U+D83D\\U+DE00", "\\U+005CU+D83D\\U+DE00"},
      {"\\U+D83D\\U+0041", "\\U+D83D\\U+005CU+0041"},
      {"\\U+DE00\\U+D83D", "\\U+DE00\\U+D83D"},
      {"\\U+D83D", "\\U+D83D"},
      {"\u4E2D", "\\U+4E2D"},
  };
  for (const Case& c : cases) {
    const std::string written = Utf8ToCp1252Escaped(c.text, BeyondFirstPlane::kSurrogatePair);
    EXPECT_EQ(written, c.written) << c.text;
    EXPECT_EQ(DecodeUnicodeEscapes(Cp1252ToUtf8(written)), c.text) << c.text;
  }
  EXPECT_EQ(Utf8ToCp1252Escaped("\U0001F600"), "?");
}

TEST(TextEncoding, LineEndsBecomeCrLf) {
  EXPECT_EQ(ToCrLf("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(ToCrLf("\r\n\r\n"), "\r\n\r\n");
  EXPECT_EQ(ToCrLf(""), "");
}

TEST(TextEncoding, SplitLinesAcceptsEveryLineEnd) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n"), (V{"a"}));
  EXPECT_EQ(SplitLines("a\r\n\r\nb"), (V{"a", "", "b"}));
  EXPECT_EQ(SplitLines(""), V{});
}

}  // namespace
}  // namespace marvane::platform
