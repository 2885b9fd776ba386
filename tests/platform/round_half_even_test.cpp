#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/number_forms.h"

namespace marvane::platform {
namespace {

// Values at the edges of the integer path: negative fractions, halves either side of zero, the
// last values that may carry a fraction and the first that cannot, and values one ulp off a half.
TEST(RoundHalfEvenWholeTest, EdgesOfTheIntegerPath) {
  struct Case {
    double value;
    double expected;
  };
  const Case cases[] = {
      {-2.5, -2.0},
      {-3.5, -4.0},
      {-2.7, -3.0},
      {-2.2, -2.0},
      {2.5000000000000004, 3.0},
      {0.49999999999999994, 0.0},
      {-0.49999999999999994, 0.0},
      {4503599627370495.5, 4503599627370496.0},
      {4503599627370494.5, 4503599627370494.0},
      {-4503599627370495.5, -4503599627370496.0},
      {4503599627370496.0, 4503599627370496.0},
      {-4503599627370497.0, -4503599627370497.0},
      {1e300, 1e300},
      {-1e300, -1e300},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
}

TEST(RoundHalfEvenWholeTest, ZerosComeBackPositiveAndNonNumbersUnchanged) {
  for (double v : {-0.0, -0.3, -0.5, 0.0, 0.5}) EXPECT_FALSE(std::signbit(RoundHalfEven(v))) << v;
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(RoundHalfEven(inf), inf);
  EXPECT_EQ(RoundHalfEven(-inf), -inf);
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace marvane::platform
