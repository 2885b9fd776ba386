// Answers kept by the bits of their points, against a plain map of every answer given: over points
// that repeat, share one coordinate, differ only in the sign of zero or in the payload of a value
// that is not a number, and enough of them for the table to grow several times, each answer read
// back is the one first given and the test runs once per point.

#include "hollowmill/clearing/point_answers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace marvane::hollowmill {
namespace {

using Bits = std::pair<std::uint64_t, std::uint64_t>;

Bits BitsOf(Point2D point) {
  return {std::bit_cast<std::uint64_t>(point.x), std::bit_cast<std::uint64_t>(point.y)};
}

TEST(PointAnswers, EveryAnswerReadBackIsTheOneFirstGivenForThosePointBits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double otherNan = std::bit_cast<double>(std::bit_cast<std::uint64_t>(nan) | 1u);
  std::vector<Point2D> points = {{0.0, 0.0},      {-0.0, 0.0}, {0.0, -0.0}, {nan, 1.0},
                                 {otherNan, 1.0}, {1.0, nan},  {1.0, 2.0},  {1.0, 3.0},
                                 {2.0, 2.0},      {1.0, 2.0},  {-0.0, 0.0}, {otherNan, 1.0}};
  std::mt19937 random(65);
  std::uniform_int_distribution<int> coordinate(-40, 40);
  for (int i = 0; i < 6000; ++i) {
    // Coarse coordinates repeat points and share one coordinate between many of them.
    points.push_back({0.25 * coordinate(random), 0.25 * coordinate(random)});
  }
  PointAnswers kept;
  std::map<Bits, bool> reference;
  // A test whose answers follow no pattern of the points, given in turn.
  std::bernoulli_distribution coin(0.5);
  for (const Point2D point : points) {
    int runs = 0;
    const bool answer = kept.Answer(point, [&] {
      ++runs;
      return coin(random);
    });
    const auto [at, fresh] = reference.try_emplace(BitsOf(point), answer);
    EXPECT_EQ(runs, fresh ? 1 : 0);
    EXPECT_EQ(answer, at->second);
  }
  EXPECT_EQ(kept.size(), reference.size());
}

}  // namespace
}  // namespace marvane::hollowmill
