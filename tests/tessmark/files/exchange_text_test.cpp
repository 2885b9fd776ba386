#include "tessmark/files/exchange_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace marvane::tessmark {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct NumeralCase {
  const char* text;
  std::optional<double> value;
};

// Words are not numbers; a numeral too large for a double keeps its sign and its size as an
// infinity, so that what it belongs to is refused rather than put at 0.
TEST(ExchangeText, NumeralsReadAsNumbersWordsDoNot) {
  const NumeralCase cases[] = {
      {" 12.5 ", 12.5},        {"+3", 3.0},
      {"-0.25e2", -25.0},      {"1e999", kInfinity},
      {"-1E+999", -kInfinity}, {"123456.7e305", kInfinity},
      {"1e-999", 0.0},         {"-0.000001e-400", -0.0},
      {"0e999", 0.0},          {"nan", std::nullopt},
      {"inf", std::nullopt},   {"-Infinity", std::nullopt},
      {"NAN", std::nullopt},   {"abc", std::nullopt},
      {"1.5x", std::nullopt},  {"", std::nullopt},
  };
  for (const NumeralCase& c : cases) {
    const std::optional<double> value = ParseNumeral(c.text);
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text;
    if (value) {
      EXPECT_EQ(*value, *c.value) << c.text;
      EXPECT_EQ(std::signbit(*value), std::signbit(*c.value)) << c.text;
    }
  }
}

TEST(ExchangeText, TheTallyCountsWordsAsBadAndOverflowAsANumber) {
  NumberTally tally;
  EXPECT_EQ(tally.Real("inf"), 0.0);
  EXPECT_EQ(tally.Real("1e999"), kInfinity);
  EXPECT_EQ(tally.Real("2"), 2.0);
  EXPECT_EQ(tally.Bad, 1);
  EXPECT_EQ(tally.Good, 2);
}

std::vector<std::string> AllLines(LineSource& source) {
  std::vector<std::string> lines;
  std::string_view line;
  while (source.Next(line)) lines.emplace_back(line);
  return lines;
}

// A file read in pieces gives the lines the whole text gives, wherever the pieces end: in the
// middle of a line, between the CR and the LF of one line end, right after a lone CR.
TEST(ExchangeText, LinesReadInPiecesAreTheLinesOfTheWholeText) {
  const std::string texts[] = {
      "0\r\nSECTION\r\n  2\r\nENTITIES\r\n\r\n  0\r\nEOF\r\n",
      "a\rb\r\rc\nd\n\ne",
      "\r\n\r\n\n\r",
      "one line without an end",
      "",
  };
  for (const std::string& text : texts) {
    LineSource whole(text);
    const std::vector<std::string> expected = AllLines(whole);
    for (const std::size_t piece : {1u, 2u, 3u, 5u, 64u}) {
      std::istringstream in(text);
      LineSource pieces(in, text.size(), piece);
      EXPECT_EQ(AllLines(pieces), expected) << "piece " << piece << " of " << text.size();
      EXPECT_EQ(pieces.Offset(), text.size());
      EXPECT_EQ(pieces.LineNumber(), whole.LineNumber());
      EXPECT_TRUE(pieces.AtEnd());
      EXPECT_FALSE(pieces.TooLong());
    }
  }
}

TEST(ExchangeText, RecordsAndPeeksAreTakenAcrossPieces) {
  const std::string text = "\r\nABCDEFGH\nIJKLMNOP\r\nQRS";
  std::istringstream in(text);
  LineSource pieces(in, text.size(), 3);
  EXPECT_EQ(pieces.Peek(6), "\r\nABCD");
  std::string_view record;
  std::vector<std::string> records;
  while (pieces.NextRecord(8, record)) records.emplace_back(record);
  EXPECT_EQ(records, (std::vector<std::string>{"ABCDEFGH", "IJKLMNOP", "QRS"}));
}

// A stream is never held whole: a long file read line by line keeps about one piece of it.
TEST(ExchangeText, AStreamIsHeldAPieceAtATime) {
  std::string text;
  while (text.size() < (8u << 20)) text += " 10\r\n123.456\r\n";
  std::istringstream in(text);
  LineSource pieces(in, text.size());
  std::size_t lines = 0;
  std::size_t most_held = 0;
  std::string_view line;
  while (pieces.Next(line)) {
    ++lines;
    most_held = std::max(most_held, pieces.BytesHeld());
  }
  EXPECT_EQ(lines, text.size() / 14 * 2);
  EXPECT_LE(most_held, 2 * LineSource::kPieceSize);
}

// A line longer than any line of a text file ends the reading at once instead of filling memory.
TEST(ExchangeText, AnEndlessLineEndsTheReading) {
  const std::string text = "0\n" + std::string(LineSource::kLongestLine + 1, '\0') + "\nEOF\n";
  std::istringstream in(text);
  LineSource pieces(in, text.size());
  std::string_view line;
  ASSERT_TRUE(pieces.Next(line));
  EXPECT_EQ(line, "0");
  EXPECT_FALSE(pieces.Next(line));
  EXPECT_TRUE(pieces.TooLong());
  EXPECT_LE(pieces.BytesHeld(), 2 * (LineSource::kLongestLine + LineSource::kPieceSize));
}

}  // namespace
}  // namespace marvane::tessmark
