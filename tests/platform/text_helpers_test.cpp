#include "platform/text_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

namespace marvane::platform {
namespace {

// Each trim keeps the rule of the texts it serves: a table row shows what each one strips, so a
// trim that strips too much (a tab from a language-file text) or too little (a tab around an INI
// key) shows up by name.
TEST(TextHelpers, EachTrimStripsOnlyWhatItsNameSays) {
  struct Case {
    std::string text;
    std::string spaces;
    std::string trailing_spaces;
    std::string spaces_and_tabs;
    std::string spaces_tabs_and_feeds;
    std::string spaces_tabs_and_trailing_returns;
  };
  const Case cases[] = {
      {"", "", "", "", "", ""},
      {"   ", "", "", "", "", ""},
      {"a", "a", "a", "a", "a", "a"},
      {"  a b  ", "a b", "  a b", "a b", "a b", "a b"},
      {"\ta\t", "\ta\t", "\ta\t", "a", "a", "a"},
      {" \t a \t ", "\t a \t", " \t a \t", "a", "a", "a"},
      {"\v\fa\f\v", "\v\fa\f\v", "\v\fa\f\v", "\v\fa\f\v", "a", "\v\fa\f\v"},
      {" \va\f ", "\va\f", " \va\f", "\va\f", "a", "\va\f"},
      {"\r\na\r\n", "\r\na\r\n", "\r\na\r\n", "\r\na\r\n", "\r\na\r\n", "\r\na\r\n"},
      {"\t\v \f", "\t\v \f", "\t\v \f", "\v \f", "", "\v \f"},
      {"x\t y", "x\t y", "x\t y", "x\t y", "x\t y", "x\t y"},
      {" 10 \r\r", "10 \r\r", " 10 \r\r", "10 \r\r", "10 \r\r", "10"},
      {"\r a\t\r", "\r a\t\r", "\r a\t\r", "\r a\t\r", "\r a\t\r", "\r a"},
      {"\t\r \r", "\t\r \r", "\t\r \r", "\r \r", "\r \r", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimSpaces(c.text), c.spaces) << '"' << c.text << '"';
    EXPECT_EQ(TrimTrailingSpaces(c.text), c.trailing_spaces) << '"' << c.text << '"';
    EXPECT_EQ(TrimSpacesAndTabs(c.text), c.spaces_and_tabs) << '"' << c.text << '"';
    EXPECT_EQ(TrimSpacesTabsAndFeeds(c.text), c.spaces_tabs_and_feeds) << '"' << c.text << '"';
    EXPECT_EQ(TrimSpacesTabsAndTrailingReturns(c.text), c.spaces_tabs_and_trailing_returns)
        << '"' << c.text << '"';
  }
}

TEST(TextHelpers, TrimsViewTheTextTheyAreGiven) {
  const std::string text = "  key = value  ";
  const std::string_view trimmed = TrimSpacesAndTabs(text);
  EXPECT_EQ(trimmed.data(), text.data() + 2);
  EXPECT_EQ(TrimTrailingSpaces(text).data(), text.data());
  EXPECT_EQ(TrimSpacesTabsAndTrailingReturns(text).data(), text.data() + 2);
}

// Only the 26 ASCII letters change case: bytes of UTF-8 sequences and Windows-1252 letters such as
// 0xC4 must pass unchanged, or names would compare equal that are not.
TEST(TextHelpers, CaseChangesOnlyAsciiLetters) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool upper = b >= 'A' && b <= 'Z';
    const bool lower = b >= 'a' && b <= 'z';
    EXPECT_EQ(AsciiLower(c), upper ? static_cast<char>(b + 32) : c) << b;
    EXPECT_EQ(AsciiUpper(c), lower ? static_cast<char>(b - 32) : c) << b;
  }
}

TEST(TextHelpers, BlanksAreSpaceAndTabAndLineBreaksOnlyWhenAsked) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool blank = c == ' ' || c == '\t';
    EXPECT_EQ(IsBlank(c), blank) << b;
    EXPECT_EQ(IsBlankOrLineBreak(c), blank || c == '\r' || c == '\n') << b;
  }
}

// The word-at-a-time searches against a byte-by-byte walk, from every start, over texts where the
// sought bytes sit at every place of an eight-byte word and bytes next to them in value (0x09,
// 0x0B, 0x0C, 0x7F) try to pass for them.
TEST(TextHelpers, WordSearchesFindWhatAByteWalkFinds) {
  std::mt19937 random(1215);
  const std::string bytes = std::string("ab\t\x0b\x0c\x7f\r\n", 8) + "\x80\xff\xc3";
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const std::size_t length = random() % 40;
    for (std::size_t i = 0; i < length; ++i) {
      // Mostly plain letters, so long stretches without a hit come up too.
      text += random() % 4 == 0 ? bytes[random() % bytes.size()] : 'x';
    }
    for (std::size_t from = 0; from <= text.size(); ++from) {
      std::size_t line_break = std::string_view::npos;
      std::size_t high = std::string_view::npos;
      for (std::size_t i = text.size(); i-- > from;) {
        if (text[i] == '\r' || text[i] == '\n') line_break = i;
        if (static_cast<unsigned char>(text[i]) >= 0x80) high = i;
      }
      ASSERT_EQ(FindLineBreak(text, from), line_break) << round << " from " << from;
      ASSERT_EQ(FindHighByte(text, from), high) << round << " from " << from;
    }
    // A start past the end finds nothing, as find_first_of does.
    for (const std::size_t from :
         {text.size() + 1, text.size() + 9, std::string_view::npos - 3, std::string_view::npos}) {
      ASSERT_EQ(FindLineBreak(text, from), std::string_view::npos) << from;
      ASSERT_EQ(FindHighByte(text, from), std::string_view::npos) << from;
    }
  }
}

TEST(TextHelpers, AnEmptyEnvironmentValueCountsAsUnset) {
  ::setenv("MARVANE_TEXT_HELPERS_PROBE", "", 1);
  EXPECT_FALSE(EnvValue("MARVANE_TEXT_HELPERS_PROBE").has_value());
  ::setenv("MARVANE_TEXT_HELPERS_PROBE", "/some/where", 1);
  EXPECT_EQ(EnvValue("MARVANE_TEXT_HELPERS_PROBE"), "/some/where");
  ::unsetenv("MARVANE_TEXT_HELPERS_PROBE");
  EXPECT_FALSE(EnvValue("MARVANE_TEXT_HELPERS_PROBE").has_value());
}

}  // namespace
}  // namespace marvane::platform
