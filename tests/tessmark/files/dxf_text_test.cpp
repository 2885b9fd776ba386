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

}  // namespace
}  // namespace marvane::tessmark
