#include "tessmark/files/exchange_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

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
      {" 12.5 ", 12.5},     {"+3", 3.0},         {"-0.25e2", -25.0},    {"1e999", kInfinity},
      {"-1E+999", -kInfinity}, {"123456.7e305", kInfinity}, {"1e-999", 0.0},
      {"-0.000001e-400", -0.0}, {"0e999", 0.0},    {"nan", std::nullopt}, {"inf", std::nullopt},
      {"-Infinity", std::nullopt}, {"NAN", std::nullopt}, {"abc", std::nullopt},
      {"1.5x", std::nullopt}, {"", std::nullopt},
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

}  // namespace
}  // namespace marvane::tessmark
