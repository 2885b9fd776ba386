#include "hollowmill/kernel/arc_window_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "hollowmill/kernel/arc_sub_arcs.h"
#include "hollowmill/kernel/line_segment.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::NearlyEqual;
using testing::PointNear;

class ArcWindowKernelsTest : public testing::RunTimeTolerances {
 protected:
  // The upper half of the circle of radius 2, counter-clockwise.
  const ArcWindow half_{{2, 0}, 1.0, {-2, 0}};
};

TEST_F(ArcWindowKernelsTest, RaysAgainstAHalfCircle) {
  struct Case {
    Point2D from;
    int expected;
  };
  for (const Case c : {Case{{0, 0}, kRayUndecided}, Case{{0, 1}, 1}, Case{{0, 3}, 0},
                       Case{{3, 1}, 0}, Case{{-3, 1}, 2}}) {
    SCOPED_TRACE(::testing::Message() << c.from.x << ", " << c.from.y);
    EXPECT_EQ(ArcWindowRayCrossings(half_, 0, 1, c.from, false), c.expected);
  }
  // On the arc itself.
  EXPECT_EQ(ArcWindowRayCrossings(half_, 0, 1, {0, 2}, true), kRayOnCurve);
  // A ray in direction -x from (0, 1) is the +x ray from the mirror image.
  EXPECT_EQ(ArcWindowRayCrossingsDir(half_, 0, 1, {0, 1}, -1, 0, false), 1);
  // Straight up from below the chord: through the top of the arc.
  EXPECT_EQ(ArcWindowRayCrossingsDir(half_, 0, 1, {0.5, -1}, 0, 1, false), 1);
}

// A ray a little above the low end of a half circle of radius 37, where its tangent runs level,
// crosses it a way along: at sqrt(74 h - h^2) from the end for a height h. Heights beyond the
// tolerance but within a few thousandths of the arc's size cross once, the end itself being no
// crossing; the ray starting past the crossing meets nothing. The right half has its low end at its
// start, the left half at its end.
TEST_F(ArcWindowKernelsTest, RaysJustAboveTheLowEndOfALargeArcCrossItAlong) {
  const ArcWindow right{{0, -37}, 1.0, {0, 37}};
  const ArcWindow left{{0, 37}, 1.0, {0, -37}};
  for (const double h : {2e-4, 1e-3, 3e-3, 7e-3, 2e-2}) {
    SCOPED_TRACE(h);
    const double y = -37 + h;
    const double x = std::sqrt(74 * h - h * h);
    struct Case {
      const ArcWindow* window;
      double from;
      int expected;
    };
    for (const Case c : {Case{&right, 0.0, 1}, Case{&right, 0.5 * x, 1}, Case{&right, x + 0.01, 0},
                         Case{&right, -x, 1}, Case{&left, -x - 0.01, 1}, Case{&left, -0.5 * x, 0},
                         Case{&left, 0.0, 0}}) {
      SCOPED_TRACE(::testing::Message()
                   << (c.window == &right ? "right" : "left") << " from " << c.from);
      EXPECT_EQ(ArcWindowRayCrossings(*c.window, 0, 1, {c.from, y}, true), c.expected);
    }
  }
}

// A piece a two-hundred-thousandth of a long half circle, or of a long line, is spanned by the
// parameter resolution yet runs fifty times the coincidence tolerance: a ray across its middle
// crosses it, a ray past its end by as much again misses it, and only a ray at an end is left to
// another direction. Each ray starts left of the whole curve.
TEST_F(ArcWindowKernelsTest, RaysAgainstAShortPieceOfALongCurveJudgeItsEndsByDistance) {
  const ArcWindow arc{{0, -500}, 1.0, {0, 500}};
  const ArcWindow line{{0, -500}, 0.0, {1000, 500}};
  const double a = 0.25;
  const double b = a + 5e-6;
  struct Case {
    const char* name;
    double t;  // where the ray crosses the whole curve
    int expected;
  };
  const Case cases[] = {
      {"across the middle", 0.5 * (a + b), 1},     {"past the end", b + (b - a), kRayMiss},
      {"before the start", a - (b - a), kRayMiss}, {"at the end", b, kRayUndecided},
      {"at the start", a, kRayUndecided},
  };
  for (const ArcWindow* window : {&arc, &line}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (window == &arc ? "arc " : "line ") << c.name);
      Point2D at;
      ArcPointTangent(*window, c.t, &at, nullptr);
      EXPECT_EQ(ArcWindowRayCrossings(*window, a, b, {-1000, at.y}, true), c.expected);
    }
  }
}

TEST_F(ArcWindowKernelsTest, AreaTermsOfTwoHalvesMakeTheDisc) {
  const ArcWindow lower{{-2, 0}, 1.0, {2, 0}};
  const double total = ArcWindowAreaTerm(half_, 0, 1) + ArcWindowAreaTerm(lower, 0, 1);
  EXPECT_TRUE(NearlyEqual(total, 4 * std::numbers::pi));
  // Against any reference point, a closed loop has the same area.
  const Point2D reference{5, -3};
  EXPECT_TRUE(NearlyEqual(
      ArcWindowAreaTerm(half_, 0, 1, &reference) + ArcWindowAreaTerm(lower, 0, 1, &reference),
      4 * std::numbers::pi));
  // A clockwise circle has the negative area; parts add up.
  const ArcWindow cw_upper{{-2, 0}, -1.0, {2, 0}};
  const ArcWindow cw_lower{{2, 0}, -1.0, {-2, 0}};
  const double cw = ArcWindowAreaTerm(cw_upper, 0, 0.3) + ArcWindowAreaTerm(cw_upper, 0.3, 1) +
                    ArcWindowAreaTerm(cw_lower, 0, 1);
  EXPECT_TRUE(NearlyEqual(cw, -4 * std::numbers::pi));
}

TEST_F(ArcWindowKernelsTest, AreaTermOfAStraightWindowIsTheTriangle) {
  const ArcWindow chord{{1, 0}, 0.0, {0, 1}};
  const LineSegment line{{1, 0}, {0, 1}};
  EXPECT_DOUBLE_EQ(ArcWindowAreaTerm(chord, 0.2, 0.9), SegmentAreaTerm(line, 0.2, 0.9));
}

// The whole window's term as the primitive of the term gives it at any range, evaluated at t = 1
// and t = 0 exactly as written for the general range.
double WholeTermByPrimitive(const ArcWindow& window, Point2D origin) {
  const Point2D p0 = window.start - origin;
  const Point2D p1 = window.end - origin;
  const double area = VectorCross(p0, p1);
  const double beta = window.bulge;
  const double s = 2.0 * beta / (1.0 + beta * beta);
  const double w = 1.0 - beta * s;
  const double bb = VectorDot(p0, p1 - p0);
  const double cc = VectorDot(p1, p1 - p0);
  // A window flat within the resolution is its chord's triangle.
  if (std::abs(beta) <= Tolerances().Resolution()) return (1.0 - 0.0) * area / 2.0;
  const auto primitive = [&](double t, double turn) {
    const double m = (1.0 - t) + t * w;
    const double o = t + (1.0 - t) * w;
    const double weight = (1.0 - t) * m + t * o;
    return 0.5 * ((t - 0.5) * area / weight + turn * (cc - bb) / (2.0 * s * s) -
                  (bb * (1.0 - t) * o + cc * t * m) / (2.0 * weight * s));
  };
  const double turn = std::atan(beta);
  return primitive(1.0, turn) - primitive(0.0, -turn);
}

// Every bit alike, any NaN alike.
bool SameTerm(double a, double b) {
  return SameBits(a, b) || (std::isnan(a) && std::isnan(b));
}

TEST_F(ArcWindowKernelsTest, WholeWindowTermIsThePrimitivesToTheBit) {
  const double inf = std::numeric_limits<double>::infinity();
  const double res = Tolerances().Resolution();
  struct Case {
    ArcWindow window;
    Point2D origin;
  };
  // Ends on the reference point (the dot products vanish, so the sign of a zero decides), a whole
  // window that is a point, a half circle where the half angle's cosine is exactly 0, bulges just
  // past the resolution, past a half turn, huge, and ends far off or not finite.
  std::vector<Case> cases = {
      {{{0, 0}, 0.5, {3, 1}}, {0, 0}},           {{{3, 1}, -0.5, {0, 0}}, {0, 0}},
      {{{-0.0, 0.0}, 0.7, {0.0, -0.0}}, {0, 0}}, {{{-0.0, 0.0}, -3.5, {0.0, 0.0}}, {0, 0}},
      {{{0.0, -0.0}, 3.5, {-0.0, 0.0}}, {0, 0}}, {{{0.0, 0.0}, -3.5, {-0.0, 0.0}}, {0, 0}},
      {{{1, 1}, 0.3, {1, 1}}, {1, 1}},           {{{2, 0}, 1.0, {-2, 0}}, {0, 0}},
      {{{2, 0}, -1.0, {-2, 0}}, {5, -3}},        {{{1, 2}, 2.0 * res, {4, -1}}, {0, 0}},
      {{{1, 2}, res, {4, -1}}, {0.5, 0}},        {{{1, 2}, -0.0, {4, -1}}, {0.5, 0}},
      {{{1, 2}, -3.0 * res, {4, -1}}, {2, 2}},   {{{1, 2}, 3.5, {4, -1}}, {0, 0}},
      {{{1, 2}, 1e200, {4, -1}}, {0, 0}},        {{{1e150, 2}, 0.4, {-1e150, 3}}, {0, 0}},
      {{{inf, 0}, 0.4, {0, 1}}, {0, 0}},         {{{1, 0}, std::nan(""), {0, 1}}, {0, 0}},
  };
  std::mt19937_64 random(65);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int i = 0; i < 2000; ++i) {
    const double scale = std::pow(10.0, 6.0 * unit(random));
    const double drawn = unit(random) * std::pow(10.0, 2.0 * unit(random));
    // Every tenth a half circle, as the halves of the circles kept whole are.
    const double bulge = i % 10 == 0 ? (i % 20 == 0 ? 1.0 : -1.0) : drawn;
    cases.push_back({{{scale * unit(random), scale * unit(random)},
                      bulge,
                      {scale * unit(random), scale * unit(random)}},
                     {scale * unit(random), scale * unit(random)}});
  }
  for (const Case& c : cases) {
    const double fast = ArcWindowWholeAreaTerm(c.window, c.origin);
    const double reference = WholeTermByPrimitive(c.window, c.origin);
    EXPECT_TRUE(SameTerm(ArcWindowAreaTerm(c.window, 0.0, 1.0, &c.origin), reference));
    EXPECT_TRUE(SameTerm(fast, reference))
        << c.window.start.x << "," << c.window.start.y << " bulge " << c.window.bulge << " to "
        << c.window.end.x << "," << c.window.end.y << ": " << fast << " vs " << reference;
  }
}

TEST_F(ArcWindowKernelsTest, RightmostPoint) {
  // The circle's rightmost point lies inside the range of this arc.
  const ArcWindow right{{0, -2}, 1.0, {0, 2}};
  double max_x = -100;
  double t = -1;
  ASSERT_TRUE(ArcWindowMaxX(right, 0, 1, max_x, &t));
  EXPECT_TRUE(NearlyEqual(max_x, 2));
  EXPECT_TRUE(NearlyEqual(t, 0.5));
  EXPECT_FALSE(ArcWindowMaxX(right, 0, 1, max_x, &t));
  // Outside the range the better end wins.
  max_x = -100;
  ASSERT_TRUE(ArcWindowMaxX(right, 0.6, 1, max_x, &t));
  EXPECT_EQ(t, 0.6);
}

TEST_F(ArcWindowKernelsTest, CornerPoints) {
  std::array<Point2D, 4> points{};
  EXPECT_EQ(ArcWindowCornerPoints(half_, 3, points), 4);
  EXPECT_TRUE(PointNear(points[0], {2, 0}));
  EXPECT_TRUE(PointNear(points[1], {2, 2}));
  EXPECT_TRUE(PointNear(points[2], {-2, 2}));
  EXPECT_TRUE(PointNear(points[3], {-2, 0}));
  const ArcWindow quarter{{2, 0}, std::tan(std::numbers::pi / 8), {0, 2}};
  EXPECT_EQ(ArcWindowCornerPoints(quarter, 3, points), 3);
  EXPECT_TRUE(PointNear(points[1], {2, 2}));
  EXPECT_TRUE(PointNear(points[2], {0, 2}));
}

TEST_F(ArcWindowKernelsTest, DirectionParams) {
  // The tangent of the upper half circle is horizontal at its top only.
  const ArcWindowParams horizontal = ArcWindowDirectionParams(half_, 0, 1, 0.0);
  ASSERT_EQ(horizontal.count, 1);
  EXPECT_TRUE(NearlyEqual(horizontal.t[0], 0.5));
  const ArcWindowParams vertical = ArcWindowDirectionParams(half_, 0, 1, std::numbers::pi / 2);
  ASSERT_EQ(vertical.count, 2);
  EXPECT_TRUE(NearlyEqual(vertical.t[0], 0.0));
  EXPECT_TRUE(NearlyEqual(vertical.t[1], 1.0));
}

TEST_F(ArcWindowKernelsTest, FarthestPoint) {
  EXPECT_TRUE(PointNear(ArcWindowFarthestPoint(half_, {0, -1}), {0, 2}));
  EXPECT_TRUE(PointNear(ArcWindowFarthestPoint(half_, {1, 0}), {-2, 0}));
  EXPECT_TRUE(PointNear(ArcWindowFarthestPoint(half_, {0, 0}), {0, 2}));
}

TEST_F(ArcWindowKernelsTest, ShortTestAndStraightening) {
  ArcWindow arc = half_;
  EXPECT_FALSE(ArcWindowIsShort(arc, 0, 1, 3.0));
  EXPECT_EQ(arc, half_);
  // A tiny part of a large flat arc is short.
  ArcWindow flat{{0, 0}, 0.01, {100, 0}};
  EXPECT_TRUE(ArcWindowIsShort(flat, 0.5, 0.50001, 0.01));
  // A part whose sagitta is within the tolerance straightens the window.
  ArcWindow slight{{0, 0}, 0.3, {5e-4, 0}};
  EXPECT_FALSE(ArcWindowIsShort(slight, 0, 1, 0.01));
  EXPECT_EQ(slight.bulge, 0.0);
}

TEST_F(ArcWindowKernelsTest, ChordCounts) {
  const ArcWindow tiny{{0, 0}, 0.5, {5e-5, 0}};
  EXPECT_EQ(ArcWindowChordCount(tiny, 0, 1, 0.01), 1);
  // A finer tolerance needs more chords, and every chord stays within it.
  const int coarse = ArcWindowChordCount(half_, 0, 1, 0.1);
  const int fine = ArcWindowChordCount(half_, 0, 1, 0.001);
  EXPECT_GT(fine, coarse);
  const double step = std::numbers::pi / fine;
  EXPECT_LE(2.0 * (1 - std::cos(step / 2)), 0.001 * 1.0001);
}

TEST_F(ArcWindowKernelsTest, JoinSolveWithoutALinearEquationHasNoSolution) {
  EXPECT_EQ(ArcJoinSolve(1, 2, 3, 4, 0, 0, 1).count, 0);
  // M N = 1 with M = N: one non-negative solution.
  const ArcJoinSolutions one = ArcJoinSolve(1, 0, 0, -1, 1, -1, 0);
  ASSERT_EQ(one.count, 1);
  EXPECT_TRUE(NearlyEqual(one.m[0], 1));
  EXPECT_TRUE(NearlyEqual(one.n[0], 1));
}

TEST_F(ArcWindowKernelsTest, ParamAtDistanceAndWalk) {
  const double quarter = ArcWindowParamAtDistance(half_, 0, std::numbers::pi, 1);
  Point2D p;
  ArcPointTangent(half_, quarter, &p, nullptr);
  EXPECT_TRUE(PointNear(p, {0, 2}, 1e-9));
  EXPECT_TRUE(NearlyEqual(ArcWindowParamAtDistance(half_, quarter, std::numbers::pi, -1), 0.0));
  double remaining = 3 * std::numbers::pi;
  EXPECT_FALSE(ArcWindowWalk(half_, 1, 0, 1, remaining));
  EXPECT_TRUE(NearlyEqual(remaining, std::numbers::pi));
  remaining = std::numbers::pi;
  CurveParam param;
  ASSERT_TRUE(ArcWindowWalk(half_, 1, 0, 1, remaining, &p, &param));
  EXPECT_EQ(remaining, 0.0);
  EXPECT_TRUE(NearlyEqual(param.t, 0.5));
}

TEST_F(ArcWindowKernelsTest, RefitPutsTheRangeEndsOnTheNewPoints) {
  std::mt19937 rng(4242);
  std::uniform_real_distribution<double> coordinate(-10, 10);
  std::uniform_real_distribution<double> bulge(-2, 2);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 200; ++i) {
    ArcWindow arc{
        {coordinate(rng), coordinate(rng)}, bulge(rng), {coordinate(rng), coordinate(rng)}};
    double a = unit(rng);
    double b = unit(rng);
    if (std::abs(a - b) < 0.05) continue;
    const Point2D s{coordinate(rng), coordinate(rng)};
    const Point2D e{coordinate(rng), coordinate(rng)};
    const double kept = arc.bulge;
    ArcWindowRefit(arc, s, e, a, b);
    Point2D at_a;
    Point2D at_b;
    ArcPointTangent(arc, a, &at_a, nullptr);
    ArcPointTangent(arc, b, &at_b, nullptr);
    EXPECT_TRUE(PointNear(at_a, s, 1e-7)) << i;
    EXPECT_TRUE(PointNear(at_b, e, 1e-7)) << i;
    EXPECT_EQ(arc.bulge, kept);
  }
  // A range of no length determines nothing.
  ArcWindow arc = half_;
  ArcWindowRefit(arc, {7, 7}, {8, 8}, 0.4, 0.4);
  EXPECT_EQ(arc, half_);
}

TEST_F(ArcWindowKernelsTest, TangentJoinMeetsAndKeepsTheFarEnds) {
  // Two arcs of a smooth S-bend whose joint has been pulled apart.
  ArcWindow first{{0, 0}, 0.3, {4, 0.2}};
  ArcWindow second{{4.3, -0.1}, -0.3, {8, 0}};
  Point2D far1;
  Point2D tangent1;
  Point2D far2;
  Point2D tangent2;
  ArcPointTangent(first, 0, &far1, &tangent1);
  ArcPointTangent(second, 1, &far2, &tangent2);
  Point2D k1;
  Point2D k2;
  ArcPointTangent(first, 1, nullptr, &k1);
  ArcPointTangent(second, 0, nullptr, &k2);
  ASSERT_TRUE(ArcsTangentJoin(first, 0, 1, first.end, k1, second, 1, 1, second.start, k2));
  EXPECT_TRUE(PointNear(first.end, second.start, 1e-9));
  EXPECT_TRUE(PointNear(first.start, far1, 1e-9));
  EXPECT_TRUE(PointNear(second.end, far2, 1e-9));
  Point2D new1;
  Point2D new2;
  ArcPointTangent(first, 0, nullptr, &new1);
  ArcPointTangent(second, 1, nullptr, &new2);
  EXPECT_LT(std::abs(VectorSin(new1, tangent1)), 1e-9);
  EXPECT_GT(VectorDot(new1, tangent1), 0);
  EXPECT_LT(std::abs(VectorSin(new2, tangent2)), 1e-9);
  EXPECT_GT(VectorDot(new2, tangent2), 0);
  // The new joint is close to where the two ends were.
  EXPECT_LT(PointDistance(first.end, {4.15, 0.05}), 0.5);
}

}  // namespace
}  // namespace marvane::hollowmill
