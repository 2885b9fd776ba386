#include "hollowmill/clearing/zigzag_level_segments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace marvane::hollowmill {
namespace {

// Points asked about in turn, as a wall is walked, answer the same with the segment that answered
// before tried first as with the segments tried in height order alone; among them points at the
// very reach of a segment's end and of its side.
TEST(LevelSegments, ReachesTheSameWithTheLastAnswerTriedFirst) {
  std::mt19937_64 random(6507);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double reach = 1.2 * (1.0 + 1e-9);
  LevelSegments cutters;
  std::vector<Point2D> ends;
  for (int row = 0; row < 40; ++row) {
    const double y = 2.4 * row + (unit(random) < 0.1 ? 1e-7 * unit(random) : 0.0);
    double x = 0.0;
    while (x < 60.0) {
      const double a = x + 5.0 * unit(random);
      const double b = a + 0.5 + 10.0 * unit(random);
      const double tilt = unit(random) < 0.2 ? 1e-9 * (unit(random) - 0.5) : 0.0;
      cutters.Add({a, y}, {b, y + tilt});
      ends.push_back({a, y});
      ends.push_back({b, y + tilt});
      x = b;
    }
  }
  cutters.Sort();
  std::size_t carried = static_cast<std::size_t>(-1);
  std::size_t answered = 0;
  Point2D q{30.0, 40.0};
  for (int i = 0; i < 60000; ++i) {
    if (i % 500 == 0) q = {70.0 * unit(random) - 5.0, 100.0 * unit(random) - 2.0};
    if (i % 7 == 0) {
      // At the reach of an end or of a side, to the last bits.
      const Point2D end = ends[random() % ends.size()];
      const double angle = 6.283185307179586 * unit(random);
      const double r = std::nextafter(reach, (random() & 1) != 0 ? 0.0 : 2.0);
      q = i % 2 == 0 ? Point2D{end.x + r * std::cos(angle), end.y + r * std::sin(angle)}
                     : Point2D{end.x + 0.1, end.y + ((random() & 1) != 0 ? r : -r)};
    } else {
      q = {q.x + 0.3 * (unit(random) - 0.5), q.y + 0.3 * (unit(random) - 0.5)};
    }
    std::size_t fresh = static_cast<std::size_t>(-1);
    const bool expected = cutters.Reaches(q, reach, fresh);
    ASSERT_EQ(cutters.Reaches(q, reach, carried), expected) << i << " " << q.x << " " << q.y;
    answered += expected ? 1 : 0;
  }
  // Both answers are common, so neither is given by default.
  EXPECT_GT(answered, 10000u);
  EXPECT_LT(answered, 55000u);
}

// A move that one segment holds wholly is reached at every point worked out along it, as the wall
// samples work out their points inwards; moves are drawn with their ends about the very reach of
// the segment's side and of its ends, so that a check without room would pass some that leave it.
TEST(LevelSegments, AMoveHeldWhollyIsReachedAtEveryPointAlongIt) {
  std::mt19937_64 random(6508);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double step = 2.4;
  const double reach = 0.5 * step * (1.0 + 1e-9);
  LevelSegments cutters;
  cutters.Add({10.0, 50.0}, {30.0, 50.0});
  cutters.Add({12.0, 50.0 + step}, {28.0, 50.0 + step + 1e-9});
  cutters.Sort();
  int held = 0;
  for (int i = 0; i < 200000; ++i) {
    const std::size_t s = random() % 2;
    const double y = s == 0 ? 50.0 : 50.0 + step;
    // A wall point beside the segment or about one of its ends, and a move inwards from it.
    const double angle = 6.283185307179586 * unit(random);
    const double r = reach * (1.0 + 2e-5 * (unit(random) - 0.5));
    const Point2D end =
        unit(random) < 0.5 ? Point2D{10.0 + 2.0 * s, y} : Point2D{30.0 - 2.0 * s, y};
    const Point2D p =
        unit(random) < 0.5
            ? Point2D{end.x + r * std::cos(angle), y + r * std::sin(angle)}
            : Point2D{20.0 + 5.0 * (unit(random) - 0.5), y + r * (unit(random) < 0.5 ? 1.0 : -1.0)};
    const double turn = 6.283185307179586 * unit(random);
    const Point2D inwards{std::cos(turn), std::sin(turn)};
    const Point2D deepest = p + 0.5 * step * inwards;
    if (!cutters.ReachesWholly(s, p, deepest, reach)) continue;
    ++held;
    for (const double depth : {0.0, 0.1, 0.25, 0.5}) {
      std::size_t last = static_cast<std::size_t>(-1);
      ASSERT_TRUE(cutters.Reaches(p + depth * step * inwards, reach, last)) << i << " " << depth;
    }
    for (int k = 0; k <= 64; ++k) {
      std::size_t last = static_cast<std::size_t>(-1);
      ASSERT_TRUE(cutters.Reaches(p + (k / 64.0) * (deepest - p), reach, last)) << i << " " << k;
    }
  }
  // Held and not held are both common.
  EXPECT_GT(held, 5000);
  EXPECT_LT(held, 195000);
}

}  // namespace
}  // namespace marvane::hollowmill
