// Whether two closed loops cross, for pairs whose corners and edge middles all lie on one side of
// the other, and for pairs that only touch.

#include "hollowmill/kernel/loops_cross.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_ops.h"
#include "kernel_test_support.h"
#include "region_test_support.h"

namespace marvane::hollowmill::testing {
namespace {

class LoopsCrossTest : public RunTimeTolerances {};

struct Shape {
  std::vector<Point2D> corners;
  double radius =
      0.0;  // with corners[0] the centre: an arc from `from` over `sweep`, and its chord
  double from = 0.0;
  double sweep = 0.0;
};

Shape Bar(double x0, double y0, double x1, double y1) {
  return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
}

Shape ArcAndChord(Point2D centre, double radius, double fromDegrees, double sweepDegrees) {
  return {{centre},
          radius,
          fromDegrees * std::numbers::pi / 180,
          sweepDegrees * std::numbers::pi / 180};
}

LoopPtr Make(const Shape& shape) {
  if (shape.radius <= 0.0) {
    LoopPtr loop(LoopNew(nullptr));
    const std::size_t n = shape.corners.size();
    for (std::size_t i = 0; i < n; ++i) {
      LoopAddCurve(loop.get(), CurveNewLine(shape.corners[i], shape.corners[(i + 1) % n]), 1,
                   kCornerNone, true);
    }
    return loop;
  }
  const Point2D c = shape.corners[0];
  const double to = shape.from + shape.sweep;
  const auto at = [&](double angle) {
    return c + shape.radius * Point2D{std::cos(angle), std::sin(angle)};
  };
  LoopPtr loop(LoopNew(nullptr));
  LoopAddCurve(loop.get(), CurveNewArc(c, shape.radius, shape.from, shape.sweep, 1), 1, kCornerNone,
               true);
  LoopAddCurve(loop.get(), CurveNewLine(at(to), at(shape.from)), 1, kCornerNone, true);
  return loop;
}

struct Pair {
  const char* name;
  Shape a;
  Shape b;
  bool cross;
};

// No corner or edge middle of either loop lies strictly inside the other in the crossing pairs.
const Pair kPairs[] = {
    {"thin bars crossing near their ends", Bar(10, 49, 90, 51), Bar(20, 30, 22, 90), true},
    {"a wall 100 x 2 and a bar 2 x 100 across it", Bar(0, 10, 100, 12), Bar(30, -49, 32, 51), true},
    {"an arc's bulge over a side, before the arc's middle", Bar(0, 0, 100, 100),
     ArcAndChord({95, 20}, 10, -80, 330), true},
    {"a bar over an L's inner corner",
     {{{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}}},
     {{{5, 50.95}, {60, 49.85}, {60, 49.95}, {5, 51.05}}},
     true},
    {"a square crossing a corner", Bar(0, 0, 100, 100), Bar(90, 90, 110, 110), true},
    {"crossing at a corner of each",
     Bar(0, 0, 10, 10),
     {{{10, 10}, {15, 5}, {10, 0}, {5, 5}}},
     true},
    {"along part of a side, then out across another", Bar(0, 0, 10, 10), Bar(5, 0, 15, 5), true},
    {"apart", Bar(0, 0, 10, 10), Bar(20, 0, 30, 10), false},
    {"one inside the other, not meeting", Bar(0, 0, 100, 100), Bar(40, 40, 60, 60), false},
    {"touching at a corner, inside",
     Bar(0, 0, 100, 100),
     {{{0, 50}, {10, 40}, {20, 50}, {10, 60}}},
     false},
    {"touching at a corner, outside", Bar(0, 0, 10, 10), Bar(10, 10, 20, 20), false},
    {"a circle touching a side from inside", Bar(0, 0, 100, 100),
     ArcAndChord({10, 50}, 10, 30, 300), false},
    {"a circle touching a side from outside", Bar(0, 0, 100, 100),
     ArcAndChord({-10, 50}, 10, 210, 300), false},
    {"sharing part of a side, inside", Bar(0, 0, 100, 100), Bar(0, 40, 20, 60), false},
    {"sharing part of a side, outside", Bar(20, 20, 50, 50), Bar(50, 30, 80, 40), false},
    {"sharing a whole side", Bar(0, 0, 10, 10), Bar(10, 0, 20, 10), false},
    {"drawn twice", Bar(0, 0, 10, 10), Bar(0, 0, 10, 10), false},
};

// Each pair both ways round and with either loop reversed: the answer is the pair's, and both loops
// are left without crossing vertices.
TEST_F(LoopsCrossTest, CrossingAwayFromCornersAndMiddlesAndTouching) {
  for (const Pair& pair : kPairs) {
    for (int way = 0; way < 8; ++way) {
      SCOPED_TRACE(::testing::Message() << pair.name << ", way " << way);
      LoopPtr a = Make(pair.a);
      LoopPtr b = Make(pair.b);
      if ((way & 1) != 0) LoopReverse(a.get());
      if ((way & 2) != 0) LoopReverse(b.get());
      const bool swap = (way & 4) != 0;
      EXPECT_EQ(swap ? LoopsCross(b.get(), a.get()) : LoopsCross(a.get(), b.get()), pair.cross);
      EXPECT_TRUE(a->crossings.empty());
      EXPECT_TRUE(b->crossings.empty());
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill::testing
