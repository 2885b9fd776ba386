#include "platform/text_file_form.h"

#include <gtest/gtest.h>

#include <string>

namespace marvane::platform {
namespace {

// The bytes of a UTF-16 text as an editor saves it, mark included; the compiler makes the units.
std::string Utf16File(std::u16string_view units, bool little_endian) {
  std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t u : units) {
    const char lo = static_cast<char>(u & 0xFF);
    const char hi = static_cast<char>(u >> 8);
    bytes += little_endian ? std::string{lo, hi} : std::string{hi, lo};
  }
  return bytes;
}

// One text, "Fräser Ø6 €" on two lines, in every form; each reads as the same UTF-8 and writes
// back to the same bytes.
TEST(TextFileForm, EachFormReadsAsUtf8AndWritesBackAsItCame) {
  struct Case {
    std::string bytes;
    TextFileForm form;
    std::string body;
  };
  const std::string utf8 =
      "Fr\u00E4ser\r\n\u00D8"
      "6 \u20AC";
  const Case cases[] = {
      {"Fr\xE4ser\r\n\xD8"
       "6 \x80",
       TextFileForm::kCp1252,
       "Fr\xE4ser\r\n\xD8"
       "6 \x80"},
      {utf8, TextFileForm::kUtf8, utf8},
      {"\xEF\xBB\xBF" + utf8, TextFileForm::kUtf8Bom, utf8},
      {Utf16File(u"Fr\u00E4ser\r\n\u00D8"
                 "6 \u20AC",
                 true),
       TextFileForm::kUtf16LeBom, utf8},
      {Utf16File(u"Fr\u00E4ser\r\n\u00D8"
                 "6 \u20AC",
                 false),
       TextFileForm::kUtf16BeBom, utf8},
      {"plain ASCII\n", TextFileForm::kCp1252, "plain ASCII\n"},
      {"", TextFileForm::kCp1252, ""},
      {Utf16File(u"\U0001F527", true), TextFileForm::kUtf16LeBom, "\U0001F527"},  // a pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectTextFileForm(c.bytes), c.form) << c.body;
    EXPECT_EQ(TextFileBody(c.bytes, c.form), c.body);
    EXPECT_EQ(TextFileBytes(c.body, c.form), c.bytes) << c.body;
  }
}

TEST(TextFileForm, BrokenUtf16ReadsWithReplacementCharacters) {
  const std::string cut = Utf16File(u"ab", true) + "c";  // half a unit at the end
  EXPECT_EQ(TextFileBody(cut, DetectTextFileForm(cut)), "ab\uFFFD");
  const std::string lone =
      Utf16File(u"a", true) + std::string("\x00\xD8", 2) + Utf16File(u"b", true).substr(2);
  EXPECT_EQ(TextFileBody(lone, TextFileForm::kUtf16LeBom), "a\uFFFDb");
  EXPECT_EQ(TextFileBody("\xFF\xFE", TextFileForm::kUtf16LeBom), "");
}

}  // namespace
}  // namespace marvane::platform
