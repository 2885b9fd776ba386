#include "hollowmill/kernel/arc_projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>

#include "hollowmill/kernel/solvers.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

// The extremes straight from the solver, every arc put through it: the answer a quicker path must
// match exactly.
ArcExtremeParams SolvedExtremes(const ArcWindow& window, int axis) {
  const double b = window.bulge;
  const double s = 2.0 * b / (1.0 + b * b);
  const double w = 1.0 - b * s;
  const Point2D d = window.end - window.start;
  const double m = axis == 0 ? d.x : d.y;
  const double n = axis == 0 ? d.y : -d.x;
  const Roots roots = SolveBernsteinQuadratic(w * m + s * n, m, w * m - s * n);
  const double r = Tolerances().Resolution();
  ArcExtremeParams params;
  for (int i = 0; i < roots.count; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    if (roots.mult[ui] == 0 || roots.t[ui] < -r || roots.t[ui] > 1.0 + r) continue;
    params.t[static_cast<std::size_t>(params.count++)] = roots.t[ui];
  }
  return params;
}

class ArcProjectionTest : public testing::RunTimeTolerances {};

TEST_F(ArcProjectionTest, AxisExtremesMatchTheSolverOverSeededArcs) {
  // Chords in every direction and of every length, bulges from straight to nearly the full circle,
  // and a share of them turned to sit just off an axis direction, where an extreme is about to
  // enter or leave the arc.
  for (const double resolution : {1e-5, 1e-8, 1e-3}) {
    TolerancesScope scope(resolution);
    std::mt19937 random(20261214);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int withExtremes = 0;
    for (int i = 0; i < 200000; ++i) {
      const double length = std::pow(10.0, -4.0 + 7.0 * unit(random));
      double angle = 2.0 * std::numbers::pi * unit(random);
      if (i % 4 == 0) angle = std::round(angle / (std::numbers::pi / 2)) * (std::numbers::pi / 2);
      if (i % 8 == 0) angle += (unit(random) - 0.5) * 1e-6;
      double bulge = std::tan(std::numbers::pi * (unit(random) - 0.5) * 0.999);
      if (i % 3 == 0) bulge *= 1e-3;
      if (i % 5 == 0) bulge = (unit(random) - 0.5) * 1e-6;
      const Point2D start{100.0 * (unit(random) - 0.5), 100.0 * (unit(random) - 0.5)};
      const ArcWindow window{start, bulge,
                             start + length * Point2D{std::cos(angle), std::sin(angle)}};
      for (int axis = 0; axis < 2; ++axis) {
        const ArcExtremeParams quick = ArcAxisExtremeParams(window, axis);
        const ArcExtremeParams solved = SolvedExtremes(window, axis);
        ASSERT_EQ(quick.count, solved.count) << "arc " << i << " axis " << axis;
        for (int k = 0; k < quick.count; ++k) {
          const auto uk = static_cast<std::size_t>(k);
          ASSERT_EQ(quick.t[uk], solved.t[uk]) << "arc " << i << " axis " << axis;
        }
        withExtremes += quick.count > 0 ? 1 : 0;
      }
    }
    EXPECT_GT(withExtremes, 1000) << "the seeded arcs reach the solver's cases too";
  }
}

TEST_F(ArcProjectionTest, BoxesOfQuarterArcsAndOfArcsThroughAnAxisDirection) {
  struct Case {
    const char* name;
    ArcWindow window;
    Box2D box;
  };
  const double quarter = std::tan(std::numbers::pi / 8);
  const Case cases[] = {
      // No axis direction inside: the box of the ends.
      {"first quadrant", {{1, 0}, quarter, {0, 1}}, {0, 0, 1, 1}},
      {"short arc",
       {{1, 0}, std::tan(std::numbers::pi / 24), {0.5, std::sqrt(0.75)}},
       {0.5, 0, 1, std::sqrt(0.75)}},
      // The top of the circle lies inside.
      {"over the top", {{1, 0}, 1.0, {-1, 0}}, {-1, 0, 1, 1}},
      {"counter-clockwise under", {{-1, 0}, 1.0, {1, 0}}, {-1, -1, 1, 0}},
  };
  for (const Case& c : cases) {
    const Box2D box = ArcBoxOver(c.window, 0.0, 1.0);
    EXPECT_NEAR(box.xmin, c.box.xmin, 1e-12) << c.name;
    EXPECT_NEAR(box.ymin, c.box.ymin, 1e-12) << c.name;
    EXPECT_NEAR(box.xmax, c.box.xmax, 1e-12) << c.name;
    EXPECT_NEAR(box.ymax, c.box.ymax, 1e-12) << c.name;
  }
}

// A point of the arc a hair before its end projects back onto itself: the parameter found places
// it where it was, as the end of one arc placed on another must land where it lies. At the
// kernel's own tolerances, where a hair of a millionth of the arc is well above the resolution.
TEST_F(ArcProjectionTest, PointsJustBeforeTheEndProjectOntoThemselves) {
  const TolerancesScope scope;
  Tolerances() = KernelTolerances{};
  struct Case {
    const char* name;
    ArcWindow window;
  };
  const Case cases[] = {
      {"half circle of radius 40", {{-40, 0}, 1.0, {40, 0}}},
      {"half circle the other way", {{40, 0}, -1.0, {-40, 0}}},
      {"quarter circle", {{40, 0}, std::tan(std::numbers::pi / 8), {0, 40}}},
      {"shallow arc", {{-40, 3}, 0.01, {45, -2}}},
      {"three quarters", {{0, -40}, std::tan(3 * std::numbers::pi / 8), {-40, 0}}},
  };
  for (const Case& c : cases) {
    const double chord = PointDistance(c.window.start, c.window.end);
    for (const double before : {1e-2, 1e-4, 2.4e-4, 1e-6, 1e-8}) {
      const double t = 1.0 - before;
      Point2D point;
      ArcPointTangent(c.window, t, &point, nullptr);
      double found = 0.0;
      Point2D foot;
      ASSERT_TRUE(ArcProjectPoint(c.window, point, found, &foot)) << c.name << " " << before;
      EXPECT_LE(PointDistance(foot, point), 1e-14 * chord) << c.name << " " << before;
    }
  }
}

// The point at t by the derivative's formula, which no table of recent points answers.
Point2D FreshPoint(const ArcWindow& window, double t) {
  Point2D point;
  Point2D derivative;
  ArcPointTangent(window, t, &point, &derivative);
  return point;
}

// The box over [a, b] from extremes and points worked out afresh.
Box2D FreshBox(const ArcWindow& window, double a, double b) {
  Box2D box = BoxFromPoint(FreshPoint(window, a));
  BoxAddPoint(box, FreshPoint(window, b));
  const double r = Tolerances().Resolution();
  for (int axis = 0; axis < 2; ++axis) {
    const ArcExtremeParams params = SolvedExtremes(window, axis);
    for (int k = 0; k < params.count; ++k) {
      const double t = params.t[static_cast<std::size_t>(k)];
      if (t >= a - r && t <= b + r) BoxAddPoint(box, FreshPoint(window, t));
    }
  }
  return box;
}

bool SameBoxBits(const Box2D& p, const Box2D& q) {
  return std::bit_cast<std::array<std::uint64_t, 4>>(p) ==
         std::bit_cast<std::array<std::uint64_t, 4>>(q);
}

TEST_F(ArcProjectionTest, BoxesOfTrimmedRangesMatchTheExtremesWorkedOutAfresh) {
  // The extremes of a window are kept for the next box of the same window. Each window here is
  // boxed over several ranges, under resolutions that move its extremes in and out of the ranges,
  // and alternately with a window that differs from it in one bit; every box must be the one
  // built from extremes and points worked out afresh.
  std::mt19937 random(8128);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 3000; ++i) {
    const Point2D start{100.0 * (unit(random) - 0.5), 100.0 * (unit(random) - 0.5)};
    // Turned onto an axis direction every other time, where the resolution decides.
    double angle = 2.0 * std::numbers::pi * unit(random);
    if (i % 2 == 0) angle = std::round(angle / (std::numbers::pi / 2)) * (std::numbers::pi / 2);
    angle += (unit(random) - 0.5) * 1e-5;
    const double length = std::pow(10.0, -2.0 + 4.0 * unit(random));
    const ArcWindow window{start, std::tan(std::numbers::pi * (unit(random) - 0.5) * 0.999),
                           start + length * Point2D{std::cos(angle), std::sin(angle)}};
    ArcWindow neighbour = window;
    neighbour.bulge = std::nextafter(window.bulge, 0.0);
    for (int k = 0; k < 4; ++k) {
      double a = unit(random);
      double b = unit(random);
      if (a > b) std::swap(a, b);
      if (k == 0) a = 0.0;
      if (k == 1) b = 1.0;
      // The window under both resolutions in a row, then its neighbour.
      for (const auto& [w, resolution] :
           {std::pair{window, 1e-5}, std::pair{window, 1e-3}, std::pair{neighbour, 1e-3}}) {
        TolerancesScope scope(resolution);
        const Box2D box = ArcBoxOver(w, a, b);
        ASSERT_TRUE(SameBoxBits(box, FreshBox(w, a, b)))
            << "arc " << i << " range " << a << " " << b << " resolution " << resolution;
      }
    }
  }
}

TEST_F(ArcProjectionTest, BoxesOfOneShapeInManyPlacesMatchTheExtremesWorkedOutAfresh) {
  // The extremes are kept by the shape of the window (its chord vector and bulge), so arcs of one
  // shape met in different places share them. Ends on a grid of 1/1024 keep every chord vector
  // exact, so each window is boxed in several places that share its chord to the bit, between
  // a neighbour whose chord's y differs in one bit and one whose bulge does; every box must be
  // the one built afresh for the window where it stands.
  std::mt19937 random(4096);
  std::uniform_int_distribution<int> grid(-65536, 65536);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto onGrid = [&]() { return Point2D{grid(random) / 1024.0, grid(random) / 1024.0}; };
  int translated = 0;
  for (int i = 0; i < 3000; ++i) {
    const Point2D start = onGrid();
    // Every other chord lies along an axis, where the extremes sit at the ends.
    Point2D chord = onGrid();
    if (i % 4 == 0) chord.y = 0.0;
    if (i % 4 == 1) chord.x = 0.0;
    if (chord == Point2D{}) continue;
    const double bulge = std::tan(std::numbers::pi * (unit(random) - 0.5) * 0.999);
    const ArcWindow window{start, bulge, start + chord};
    ArcWindow otherChord = window;
    otherChord.end.y = std::nextafter(window.end.y, 1e9);
    ArcWindow otherBulge = window;
    otherBulge.bulge = std::nextafter(bulge, 0.0);
    double a = unit(random);
    double b = unit(random);
    if (a > b) std::swap(a, b);
    if (i % 3 == 0) a = 0.0;
    if (i % 3 == 1) b = 1.0;
    for (int k = 0; k < 3; ++k) {
      const Point2D shift = onGrid();
      const ArcWindow moved{start + shift, bulge, start + shift + chord};
      ASSERT_EQ(moved.end - moved.start, chord) << "arc " << i;
      for (const ArcWindow& w : {moved, otherChord, otherBulge}) {
        const Box2D box = ArcBoxOver(w, a, b);
        ASSERT_TRUE(SameBoxBits(box, FreshBox(w, a, b)))
            << "arc " << i << " place " << k << " range " << a << " " << b;
      }
      ++translated;
    }
  }
  EXPECT_GT(translated, 8000);
}

TEST_F(ArcProjectionTest, BoxesOfHalfCirclesOnAnAxisMatchTheExtremesWorkedOutAfresh) {
  // Half circles whose chord runs along an axis, both ways round and both ways along, from tiny to
  // huge and at every place, under several resolutions: the solver puts the extremes of the
  // chord's axis at the ends and those of the other at the middle, and every box over the whole
  // window or a range of it must be the one built from them afresh. A chord a hair off the axis
  // is boxed the same way as any other arc.
  std::mt19937 random(1731);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int onAxis = 0;
  for (const double resolution : {1e-5, 1e-8, 1e-3}) {
    TolerancesScope scope(resolution);
    for (int i = 0; i < 4000; ++i) {
      const double scale = std::pow(10.0, -3.0 + 9.0 * unit(random));
      const Point2D start{scale * (unit(random) - 0.5), scale * (unit(random) - 0.5)};
      const double length =
          (unit(random) < 0.5 ? -1.0 : 1.0) * std::pow(10.0, -3.0 + 9.0 * unit(random));
      const bool level = i % 2 == 0;
      Point2D chord = level ? Point2D{length, 0.0} : Point2D{0.0, length};
      if (i % 7 == 0) (level ? chord.y : chord.x) = std::nextafter(0.0, 1.0) * 1e300;
      const double bulge = i % 3 == 0 ? 1.0 : -1.0;
      const ArcWindow window{start, bulge, start + chord};
      const Point2D d = window.end - window.start;
      if ((level ? d.y : d.x) == 0.0 && std::abs(level ? d.x : d.y) > Tolerances().Coincidence()) {
        ++onAxis;
        const ArcExtremeParams along = SolvedExtremes(window, level ? 0 : 1);
        const ArcExtremeParams across = SolvedExtremes(window, level ? 1 : 0);
        ASSERT_EQ(along.count, 2) << "arc " << i;
        EXPECT_TRUE(along.t[0] == 0.0 && along.t[1] == 1.0) << "arc " << i;
        ASSERT_EQ(across.count, 1) << "arc " << i;
        EXPECT_EQ(across.t[0], 0.5) << "arc " << i;
      }
      double a = unit(random);
      double b = unit(random);
      if (a > b) std::swap(a, b);
      for (const auto& [from, to] : {std::pair{0.0, 1.0}, std::pair{a, b}, std::pair{0.0, b}}) {
        ASSERT_TRUE(SameBoxBits(ArcBoxOver(window, from, to), FreshBox(window, from, to)))
            << "arc " << i << " range " << from << " " << to << " resolution " << resolution;
      }
    }
  }
  EXPECT_GT(onAxis, 8000);
}

}  // namespace
}  // namespace marvane::hollowmill
