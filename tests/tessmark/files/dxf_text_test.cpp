#include "tessmark/files/dxf_text.h"

#include <gtest/gtest.h>

#include <string>

namespace marvane::tessmark {
namespace {

struct TextCase {
  const char* in;
  const char* shown;
};

// The codes other programs put in texts become the characters a reader of the drawing expects;
// anything else, including what merely looks like a code, stays as written.
TEST(DxfText, CodesBecomeTheCharactersTheyStandFor) {
  const TextCase cases[] = {
      {"%%c10", "\u00D810"},
      {"%%C10 %%D %%P", "\u00D810 \u00B0 \u00B1"},
      {"45%%d", "45\u00B0"},
      {"12 %%p0.1", "12 \u00B10.1"},
      {"50%%%", "50%"},
      {"%%%%%c", "%\u00D8"},
      {"%%177%%176%%248", "\u00B1\u00B0\u00F8"},
      {"%%128 %%065", "\u20AC A"},
      {"%%uUNDER%%u %%oOVER%%O", "UNDER OVER"},
      {"%%17", "7"},
      {"%%010x", "x"},
      {"%%999", "99"},
      {"%%x unknown", " unknown"},
      {"%%\u00E9x", "x"},
      {"end%%", "end%%"},
      {"end%", "end%"},
      {"100% sure", "100% sure"},
      {"{\\fArial;X}\"value", "value"},
      {"\\M+18140", "\u3000"},
      {"\\M+182A0 \\M+5B0A1 \\M+3B0A1 \\M+2A4A4", "\u3042 \u554A \uAC00 \u4E2D"},
      {"\\m+18140", "\u3000"},
      {"\\M+6B0A1 \\M+0B0A1", "\\M+6B0A1 \\M+0B0A1"},
      {"\\M+18G40 \\M+181", "\\M+18G40 \\M+181"},
      {"\\M+10041", "\\M+10041"},
      {"C:\\Mill\\M+", "C:\\Mill\\M+"},
      {"", ""},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(DxfTextCharacters(c.in), c.shown) << c.in;
  }
}

// A text element is one line: a line break in a text (a caret form "^J" or "^M" read before, or
// a "\U+000A") reads as a blank, as a drawing file keeps it; a tab stays.
TEST(DxfText, ALineBreakReadsAsABlank) {
  const TextCase cases[] = {
      {"AB\nCD", "AB CD"}, {"AB\r\nCD", "AB  CD"},        {"\rAB\r", " AB "},
      {"A\tB", "A\tB"},    {"%%c\n%%d", "\u00D8 \u00B0"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(DxfTextCharacters(c.in), c.shown) << c.in;
  }
}

struct BytesCase {
  const char* bytes;
  bool utf8;
};

// Bytes a file gives without saying how they are written: well-formed UTF-8 is taken as UTF-8,
// except where a pair of Windows-1252 characters that machining texts hold (a diameter, times or
// sharp s sign followed by a fraction or a quote) happens to be well-formed UTF-8 too.
// A drawing's text written for a DXF file reads back as the same text, whatever it holds that
// looks like a code; a text without such a thing is written as it is.
TEST(DxfText, AWrittenTextReadsBackAsItself) {
  const TextCase cases[] = {
      {"PLAIN 50% \u00D810", "PLAIN 50% \u00D810"},
      {"A%%B", "A%%%%%%B"},
      {"%%c10 100%%", "%%%%%%c10 100%%%%%%"},
      {"%}\"x", "%%%%%125\"x"},
      {"{a}\"b}", "{a%%125\"b}"},
      {"%%", "%%%%%%"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(DxfTextWritten(c.in), c.shown) << c.in;
    EXPECT_EQ(DxfTextCharacters(DxfTextWritten(c.in)), c.in) << c.in;
  }
}

TEST(DxfText, UndeclaredBytesAreUtf8WhenNoWindows1252TextIsLikelier) {
  const BytesCase cases[] = {
      {"plain", true},
      {"Ma\xC3\x9F \xC3\x98"
       "10 \xC2\xB1"
       "0,1",
       true},
      {"\xD0\x9F\xD1\x80\xD0\xB8", true},
      {"\xCE\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80", true},
      {"\xD8\xBD\" DRILL", false},
      {"2\xD7\xBD", false},
      {"Ma\xDF\x93", false},
      {"Gr\xF6\xDF"
       "e",
       false},
      {"\xC3", false},
  };
  for (const BytesCase& c : cases) {
    EXPECT_EQ(UndeclaredBytesAreUtf8(c.bytes), c.utf8) << c.bytes;
  }
}

}  // namespace
}  // namespace marvane::tessmark
