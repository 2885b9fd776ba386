#include "hollowmill/kernel/bulge_arc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

#include "hollowmill/kernel/arc_projection.h"
#include "hollowmill/kernel/arc_sub_arcs.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::NearlyEqual;
using testing::PointNear;

class BulgeArcTest : public testing::RunTimeTolerances {
 protected:
  // The upper half of the unit circle, counter-clockwise from (1, 0) to (-1, 0).
  BulgeArc half_{{{1, 0}, 1.0, {-1, 0}}, false};
};

TEST_F(BulgeArcTest, HalfCircleValues) {
  std::array<Point2D, 2> at0{};
  std::array<Point2D, 2> mid{};
  ASSERT_TRUE(ArcEvaluate(half_, 0.0, 1, at0));
  ASSERT_TRUE(ArcEvaluate(half_, 0.5, 1, mid));
  EXPECT_TRUE(PointNear(at0[0], {1, 0}));
  EXPECT_TRUE(PointNear(at0[1], {0, 2}));
  EXPECT_TRUE(PointNear(mid[0], {0, 1}));
  EXPECT_TRUE(PointNear(mid[1], {-4, 0}));
  ASSERT_TRUE(ArcCentreOf(half_));
  EXPECT_TRUE(PointNear(*ArcCentreOf(half_), {0, 0}));
  EXPECT_DOUBLE_EQ(ArcRadius(half_), 1.0);
  EXPECT_TRUE(NearlyEqual(ArcSweep(half_, 0, 1), std::numbers::pi));
  EXPECT_TRUE(NearlyEqual(ArcLengthOver(half_, 0, 1), std::numbers::pi));
  EXPECT_EQ(ArcSense(half_), 1);
}

TEST_F(BulgeArcTest, HalfCircleRecordOverZeroToTwoIsTheFullCircle) {
  Point2D p;
  ASSERT_TRUE(ArcPointTangentAt(half_, 1.5, &p, nullptr));
  EXPECT_TRUE(PointNear(p, {0, -1}));
  EXPECT_TRUE(NearlyEqual(ArcLengthOver(half_, 0, 2), 2 * std::numbers::pi));
  EXPECT_TRUE(NearlyEqual(ArcSweep(half_, 0, 2), 2 * std::numbers::pi));
  EXPECT_TRUE(NearlyEqual(ArcSweep(half_, 0.5, 1.5), std::numbers::pi));
  EXPECT_TRUE(NearlyEqual(ArcLengthOver(half_, 0.5, 1.5), std::numbers::pi));
  EXPECT_EQ(ArcBox(half_, 0, 2), (Box2D{-1, -1, 1, 1}));
}

// Ranges short of the whole of a half circle of radius 1000, or of its full circle, by a parameter
// step far below the resolution's window of 1e-5 yet many times the coincidence tolerance long.
TEST_F(BulgeArcTest, LengthsOfRangesJustShortOfALargeArcLeaveOutTheirShortfall) {
  const double radius = 1000;
  const BulgeArc large{{{radius, 0}, 1.0, {-radius, 0}}, false};
  const double step = 5e-5;
  struct Case {
    double a;
    double b;
  };
  for (const Case c : {Case{step, 1}, Case{0, 1 - step}, Case{step, 2}, Case{0, 2 - step}}) {
    SCOPED_TRACE(::testing::Message() << c.a << " to " << c.b);
    Point2D from;
    Point2D to;
    ArcPointTangentAt(large, c.a, &from, nullptr);
    ArcPointTangentAt(large, c.b, &to, nullptr);
    // Counter-clockwise from the angle of one end to that of the other.
    double sweep = std::atan2(to.y, to.x) - std::atan2(from.y, from.x);
    if (sweep <= 0) sweep += 2 * std::numbers::pi;
    EXPECT_NEAR(ArcLengthOver(large, c.a, c.b), radius * sweep, 1e-6);
  }
}

TEST_F(BulgeArcTest, ParametersOutsideTheRangeAreClamped) {
  Point2D before;
  Point2D after;
  ArcPointTangentAt(half_, -0.3, &before, nullptr);
  ArcPointTangentAt(half_, 2.7, &after, nullptr);
  EXPECT_TRUE(PointNear(before, {1, 0}));
  EXPECT_TRUE(PointNear(after, {1, 0}));
  std::array<Point2D, 1> p{};
  ArcEvaluate(half_, 5.0, 0, p);
  EXPECT_TRUE(PointNear(p[0], {1, 0}));
}

TEST_F(BulgeArcTest, SubBulgeIdentities) {
  for (const double b : {-3.0, -1.0, -0.4, 0.2, 0.7, 1.0, 2.5}) {
    SCOPED_TRACE(b);
    EXPECT_TRUE(NearlyEqual(ArcSubBulge(b, 0, 1), b));
    EXPECT_TRUE(NearlyEqual(ArcSubBulge(b, 0, 0.5), ArcHalfBulge(b)));
    EXPECT_TRUE(NearlyEqual(ArcSubBulge(b, 0.5, 1), ArcHalfBulge(b)));
    // Two halves make the whole angle.
    EXPECT_TRUE(NearlyEqual(2 * BulgeToAngle(ArcHalfBulge(b)), BulgeToAngle(b)));
  }
}

TEST_F(BulgeArcTest, SubArcStaysOnTheCircle) {
  const ArcWindow arc{{3, 1}, 0.6, {-2, 4}};
  const Point2D centre = *ArcCentre(arc);
  const double radius = ArcRadiusFromChord(arc);
  const ArcWindow part = ArcSubArc(arc, 0.2, 0.7);
  for (double s = 0; s <= 1.0; s += 0.125) {
    Point2D p;
    ArcPointTangent(part, s, &p, nullptr);
    EXPECT_TRUE(NearlyEqual(PointDistance(p, centre), radius));
  }
  EXPECT_TRUE(PointNear(*ArcCentre(part), centre, 1e-9));
}

TEST_F(BulgeArcTest, ProjectionOfTheCentreAndOfPointsBeyondTheEnds) {
  double t = -1;
  EXPECT_FALSE(ArcProjectPoint(half_, {0, 0}, t));
  EXPECT_EQ(t, 0.5);
  EXPECT_FALSE(ArcProjectPoint(half_, {1, -1}, t));
  EXPECT_LT(t, 0.0);
  EXPECT_FALSE(ArcProjectPoint(half_, {-2, -1}, t));
  EXPECT_GT(t, 1.0);
  Point2D foot;
  ASSERT_TRUE(ArcProjectPoint(half_, {0, 3}, t, &foot));
  EXPECT_TRUE(NearlyEqual(t, 0.5));
  EXPECT_TRUE(PointNear(foot, {0, 1}));
  ASSERT_TRUE(ArcProjectPoint(half_, {-3, 0}, t));
  EXPECT_TRUE(NearlyEqual(t, 1.0));
}

TEST_F(BulgeArcTest, ParamOfPointOnTheComplementAndAtTheCentre) {
  double t = 0;
  ASSERT_TRUE(ArcParamOfPoint(half_, 0, 2, {0, -1}, t));
  EXPECT_TRUE(NearlyEqual(t, 1.5));
  ASSERT_TRUE(ArcParamOfPoint(half_, 0, 2, {std::sqrt(0.5), std::sqrt(0.5)}, t));
  EXPECT_TRUE(NearlyEqual(t, BulgeParamAtAngle(std::numbers::pi / 4, 1.0)));
  EXPECT_FALSE(ArcParamOfPoint(half_, 0, 1, {0, -1}, t));
  ASSERT_TRUE(ArcParamOfPoint(half_, 0.2, 0.6, {0, 0}, t));
  EXPECT_TRUE(NearlyEqual(t, 0.4));
}

TEST_F(BulgeArcTest, DegenerateRecordEvaluatesToItsCentre) {
  BulgeArc collapsed = half_;
  collapsed.start = {3, 2};
  collapsed.end = {1, 2};
  collapsed.degenerate = true;
  for (const double t : {0.0, 0.3, 1.0, 1.7, 2.0}) {
    std::array<Point2D, 3> d{};
    ASSERT_TRUE(ArcEvaluate(collapsed, t, 2, d));
    EXPECT_TRUE(PointNear(d[0], {2, 2}));
    EXPECT_EQ(d[1], (Point2D{}));
    EXPECT_EQ(d[2], (Point2D{}));
    Point2D p;
    Point2D tangent;
    Point2D nominal;
    ArcPointTangentAt(collapsed, t, &p, &tangent);
    ArcPointTangentAt(half_, t, nullptr, &nominal);
    EXPECT_TRUE(PointNear(p, {2, 2}));
    EXPECT_TRUE(PointNear(tangent, nominal));
  }
  EXPECT_EQ(ArcRadius(collapsed), 0.0);
  EXPECT_EQ(ArcSense(collapsed), 0);
  EXPECT_EQ(ArcSweep(collapsed, 0, 1), 0.0);
  EXPECT_EQ(ArcLengthOver(collapsed, 0, 2), 0.0);
  EXPECT_EQ(ArcBox(collapsed, 0, 1), (Box2D{2, 2, 2, 2}));
  EXPECT_FALSE(ArcCurvatureRecord(collapsed));
  Point2D s, e;
  double b = 0;
  EXPECT_FALSE(ArcChord(collapsed, 0, 1, s, e, b));
  CurveParam param;
  double distance = 0;
  EXPECT_TRUE(ArcClosestWithin(collapsed, 0, 1, {2.00001, 2}, 1e-4, &param, &distance));
  EXPECT_EQ(param.t, 0.5);
  EXPECT_TRUE(NearlyEqual(distance, 1e-5, 1e-6));
}

TEST_F(BulgeArcTest, ArcWithoutCircleIsItsChord) {
  const ArcWindow straight{{0, 0}, 1e-7, {3, 4}};
  EXPECT_FALSE(ArcCentre(straight));
  EXPECT_FALSE(ArcComplement(straight));
  EXPECT_EQ(ArcRadiusFromChord(straight), -1.0);
  EXPECT_EQ(ArcLength(straight), 5.0);
  Point2D end;
  EXPECT_FALSE(ArcInfo(straight, nullptr, &end, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(end, (Point2D{3, 4}));
}

TEST_F(BulgeArcTest, Boxes) {
  const BulgeArc quarter{{{1, 0}, std::tan(std::numbers::pi / 8), {0, 1}}, false};
  const Box2D box = ArcBox(quarter, 0, 1);
  EXPECT_NEAR(box.xmin, 0, 1e-12);
  EXPECT_NEAR(box.ymin, 0, 1e-12);
  EXPECT_NEAR(box.xmax, 1, 1e-12);
  EXPECT_NEAR(box.ymax, 1, 1e-12);
  EXPECT_NEAR(ArcBox(half_, 0, 1).ymax, 1, 1e-12);
  EXPECT_NEAR(ArcBox(half_, 0, 1).ymin, 0, 1e-12);
}

TEST_F(BulgeArcTest, HigherDerivativesMatchDifferences) {
  const ArcWindow arc{{2, -1}, -1.7, {-1, 3}};
  const double h = 1e-5;
  for (const double t : {0.1, 0.45, 0.9}) {
    std::array<Point2D, 4> d{};
    std::array<Point2D, 4> before{};
    std::array<Point2D, 4> after{};
    ArcEvaluateWindow(arc, t, 3, d);
    ArcEvaluateWindow(arc, t - h, 3, before);
    ArcEvaluateWindow(arc, t + h, 3, after);
    Point2D first;
    ArcPointTangent(arc, t, nullptr, &first);
    EXPECT_TRUE(PointNear(d[1], first, 1e-9));
    for (std::size_t k = 1; k < 4; ++k) {
      const Point2D slope = (1.0 / (2 * h)) * (after[k - 1] - before[k - 1]);
      const double scale = std::max(1.0, VectorLength(d[k]));
      EXPECT_TRUE(PointNear((1.0 / scale) * slope, (1.0 / scale) * d[k], 1e-5)) << "order " << k;
    }
  }
}

TEST_F(BulgeArcTest, EndsAgreeWithTheHomogeneousEvaluation) {
  // The point and first derivative at the ends come without the general formulas; the quotient
  // rule of the higher-order evaluation is an independent way to the same values.
  std::mt19937 random(31);
  std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
  std::uniform_real_distribution<double> turn(-0.49 * std::numbers::pi, 0.49 * std::numbers::pi);
  for (int i = 0; i < 2000; ++i) {
    const ArcWindow arc{{coordinate(random), coordinate(random)},
                        std::tan(turn(random)),
                        {coordinate(random), coordinate(random)}};
    for (const double t : {0.0, 1.0}) {
      std::array<Point2D, 3> d{};
      ArcEvaluateWindow(arc, t, 2, d);
      Point2D point;
      Point2D derivative;
      ArcPointTangent(arc, t, &point, &derivative);
      const double scale = std::max(1.0, VectorLength(d[1]));
      EXPECT_TRUE(PointNear(point, d[0], 1e-9)) << "arc " << i << " t " << t;
      EXPECT_TRUE(PointNear((1.0 / scale) * derivative, (1.0 / scale) * d[1], 1e-12))
          << "arc " << i << " t " << t;
      EXPECT_EQ(point, t == 0.0 ? arc.start : arc.end);
    }
  }
}

TEST_F(BulgeArcTest, AnglesAndParametersInvertEachOther) {
  for (const double b : {0.3, 1.0, 2.0, -0.5, -1.5}) {
    const ArcWindow arc{{0, 0}, b, {2, 1}};
    for (const double t : {0.1, 0.5, 0.8}) {
      const double ccw = ArcAngleAtParam(t, b);
      EXPECT_TRUE(NearlyEqual(BulgeParamAtAngle(ccw, b), t, 1e-9)) << b << " " << t;
      // The counter-clockwise angle agrees with the geometry.
      Point2D p;
      ArcPointTangent(arc, t, &p, nullptr);
      const Point2D c = *ArcCentre(arc);
      EXPECT_TRUE(NearlyEqual(VectorAngleBetween(arc.start - c, p - c), ccw, 1e-9));
    }
  }
}

TEST_F(BulgeArcTest, CircleCentreTangentThrough) {
  const auto centre = CircleCentreTangentThrough({1, 0}, {0, 5}, {-1, 0});
  ASSERT_TRUE(centre);
  EXPECT_TRUE(PointNear(*centre, {0, 0}));
  EXPECT_FALSE(CircleCentreTangentThrough({1, 0}, {0, 1}, {1, 0}));
  EXPECT_FALSE(CircleCentreTangentThrough({1, 0}, {0, 0}, {2, 0}));
  EXPECT_FALSE(CircleCentreTangentThrough({1, 0}, {1, 0}, {3, 0}));
}

TEST_F(BulgeArcTest, AxisExtremesOfAFullCircle) {
  std::vector<AxisExtremeRecord> extremes;
  EXPECT_EQ(ArcAxisExtremes(half_, 0, 2, 1, extremes), 2);
  ASSERT_EQ(extremes.size(), 2u);
  EXPECT_TRUE(NearlyEqual(extremes[0].t, 0.5));
  EXPECT_EQ(extremes[0].span, 0);
  EXPECT_EQ(extremes[0].type, 1);
  EXPECT_TRUE(NearlyEqual(extremes[1].t, 1.5));
  EXPECT_EQ(extremes[1].span, 1);
  EXPECT_TRUE(NearlyEqual(extremes[1].value, -1));
  EXPECT_EQ(extremes[1].type, -1);
}

// ---- Seeded properties ----

struct RandomArcs {
  std::mt19937 rng;
  std::uniform_real_distribution<double> coordinate{-50.0, 50.0};
  std::uniform_real_distribution<double> bulge{-4.0, 4.0};

  explicit RandomArcs(unsigned seed) : rng(seed) {}
  ArcWindow Next() {
    for (;;) {
      const ArcWindow arc{
          {coordinate(rng), coordinate(rng)}, bulge(rng), {coordinate(rng), coordinate(rng)}};
      if (std::abs(arc.bulge) > 0.05 && PointDistance(arc.start, arc.end) > 1.0) return arc;
    }
  }
};

TEST_F(BulgeArcTest, EveryEvaluatedPointLiesOnTheCircle) {
  RandomArcs random(20261214);
  std::uniform_real_distribution<double> param(0.0, 2.0);
  for (int i = 0; i < 500; ++i) {
    BulgeArc arc;
    static_cast<ArcWindow&>(arc) = random.Next();
    const Point2D centre = *ArcCentre(arc);
    const double radius = ArcRadius(arc);
    const double t = param(random.rng);
    Point2D p;
    Point2D tangent;
    ArcPointTangentAt(arc, t, &p, &tangent);
    EXPECT_TRUE(NearlyEqual(PointDistance(p, centre), radius, 1e-9)) << i;
    // The tangent is at right angles to the radius and turns with the arc's sense.
    EXPECT_LE(std::abs(VectorDot(tangent, p - centre)), 1e-7 * VectorLength(tangent) * radius);
    EXPECT_GT(VectorCross(p - centre, tangent) * arc.bulge, 0.0);
  }
}

// The extremes by projecting the circle's top and bottom (or left and right) on the arc, each
// kept when its parameter lies in the range: the reference for the answers of the short cut.
std::vector<AxisExtremeRecord> ProjectedExtremes(const BulgeArc& arc, double a, double b,
                                                 int axis) {
  std::vector<AxisExtremeRecord> out;
  const std::optional<Point2D> centre = ArcCentre(arc);
  const double radius = ArcRadiusFromChord(arc);
  if (!centre || radius < 0.0) return out;
  for (const int type : {1, -1}) {
    const Point2D extreme =
        *centre + (type * radius) * (axis == 0 ? Point2D{1.0, 0.0} : Point2D{0.0, 1.0});
    double t = 0.0;
    if (!ArcParamOfPoint(arc, a, b, extreme, t)) continue;
    out.push_back({t, t > 1.0 ? 1 : 0, axis == 0 ? extreme.x : extreme.y, type});
  }
  return out;
}

TEST_F(BulgeArcTest, AxisExtremesAgreeWithTheProjectedExtremes) {
  // Chains of short arcs, arcs near a half circle, chords near the coincidence tolerance, far from
  // the origin, at the program's resolution and a finer one.
  std::mt19937 rng(20261216);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const double resolution : {1e-5, 1e-7}) {
    TolerancesScope scope(resolution);
    for (int i = 0; i < 4000; ++i) {
      const double scale = std::pow(10.0, -4.0 + 6.0 * unit(rng));
      const double offset = i % 3 == 0 ? 1e4 : 0.0;
      const double angle = 2.0 * std::numbers::pi * unit(rng);
      const Point2D start{offset + 100.0 * (unit(rng) - 0.5), 100.0 * (unit(rng) - 0.5)};
      const Point2D end = start + scale * Point2D{std::cos(angle), std::sin(angle)};
      const double bulge =
          (i % 2 == 0 ? 1.0 : -1.0) * (i % 5 == 0 ? 0.45 + 0.1 * unit(rng) : 0.6 * unit(rng));
      BulgeArc arc{{start, bulge, end}, false};
      const double a = i % 4 == 0 ? 0.0 : 0.5 * unit(rng);
      const double b = i % 7 == 0 ? 1.0 + unit(rng) : a + (1.0 - a) * unit(rng);
      for (const int axis : {0, 1}) {
        std::vector<AxisExtremeRecord> got;
        const int count = ArcAxisExtremes(arc, a, b, axis, got);
        const std::vector<AxisExtremeRecord> want = ProjectedExtremes(arc, a, b, axis);
        ASSERT_EQ(count, static_cast<int>(want.size())) << i << " axis " << axis;
        ASSERT_EQ(got.size(), want.size()) << i;
        for (std::size_t k = 0; k < want.size(); ++k) {
          EXPECT_TRUE(SameBits(got[k].t, want[k].t)) << i;
          EXPECT_TRUE(SameBits(got[k].value, want[k].value)) << i;
          EXPECT_EQ(got[k].span, want[k].span) << i;
          EXPECT_EQ(got[k].type, want[k].type) << i;
        }
      }
    }
  }
}

// ArcParamOfPoint over a range past 1 by both projections, the arc's own and the complement's,
// the nearer foot winning: the reference for the answers that spare the complement.
bool ParamOfPointByBothProjections(const BulgeArc& arc, double a, double b, Point2D q, double& t,
                                   Point2D& foot) {
  const double r = Tolerances().Resolution();
  double main_t = 0.0;
  Point2D main_foot;
  const bool main_ok =
      a < 1.0 && ArcProjectPoint(arc, q, main_t, &main_foot) && main_t >= a - r && main_t <= b + r;
  double other_t = 0.0;
  Point2D other_foot;
  const std::optional<ArcWindow> complement = ArcComplement(arc);
  const bool other_ok = complement && ArcProjectPoint(*complement, q, other_t, &other_foot) &&
                        other_t <= 1.0 - r && other_t + 1.0 >= a - r && other_t + 1.0 <= b + r;
  if (main_ok &&
      (!other_ok || PointDistanceSquared(main_foot, q) <= PointDistanceSquared(other_foot, q))) {
    t = main_t;
    foot = main_foot;
    return true;
  }
  if (other_ok) {
    t = other_t + 1.0;
    foot = other_foot;
    return true;
  }
  const std::optional<Point2D> centre = ArcCentre(arc);
  if (centre && PointsCoincide(q, *centre)) {
    t = (a + b) / 2.0;
    ArcPointTangentAt(arc, t, &foot, nullptr);
    return true;
  }
  return false;
}

TEST_F(BulgeArcTest, ParamOfPointPastOneAgreesWithBothProjections) {
  // Points on the circle near the ends (just before the start too), the middle and anywhere, a
  // little off it, far off it and near the centre, on short and long arcs, at two resolutions.
  std::mt19937 rng(20261217);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const double resolution : {1e-5, 1e-7}) {
    TolerancesScope scope(resolution);
    std::uniform_int_distribution<int> pick(0, 5);
    int onArc = 0;
    for (int i = 0; i < 6000; ++i) {
      const double scale = std::pow(10.0, -3.0 + 5.0 * unit(rng));
      const double angle = 2.0 * std::numbers::pi * unit(rng);
      const Point2D start{100.0 * (unit(rng) - 0.5), 100.0 * (unit(rng) - 0.5)};
      const Point2D end = start + scale * Point2D{std::cos(angle), std::sin(angle)};
      const double size = i % 3 == 0 ? 0.01 * unit(rng) : i % 3 == 1 ? unit(rng) : 4.0 * unit(rng);
      const BulgeArc arc{{start, (i % 2 == 0 ? 1.0 : -1.0) * (size + 1e-4), end}, false};
      const Point2D centre = *ArcCentre(arc);
      const double radius = ArcRadiusFromChord(arc);
      const int where = pick(rng);
      const double along = where == 0   ? 1e-9 * (unit(rng) - 0.5)
                           : where == 1 ? 1.0 + 1e-9 * (unit(rng) - 0.5)
                           : where == 2 ? 0.5 + 0.1 * (unit(rng) - 0.5)
                           : where == 3 ? 2.0 - 1e-4 * unit(rng)
                                        : 2.0 * unit(rng);
      Point2D onCircle;
      ArcPointTangentAt(arc, std::clamp(along, 0.0, 2.0), &onCircle, nullptr);
      constexpr std::array<double, 6> kOut{0.0, 1e-6, 0.3, -0.97, -(1.0 - 1e-10), 50.0};
      const double out = kOut[static_cast<std::size_t>(pick(rng)) % kOut.size()];
      const Point2D q = onCircle + out * (onCircle - centre);
      const double a = i % 2 == 0 ? 0.0 : unit(rng);
      const double b = 1.0 + unit(rng);
      double t = 0.0;
      Point2D foot;
      double wantT = 0.0;
      Point2D wantFoot;
      const bool got = ArcParamOfPoint(arc, a, b, q, t, &foot);
      const bool want = ParamOfPointByBothProjections(arc, a, b, q, wantT, wantFoot);
      ASSERT_EQ(got, want) << i << " radius " << radius;
      if (!want) continue;
      EXPECT_TRUE(SameBits(t, wantT)) << i;
      EXPECT_TRUE(SameBits(foot.x, wantFoot.x) && SameBits(foot.y, wantFoot.y)) << i;
      onArc += t <= 1.0 ? 1 : 0;
    }
    EXPECT_GT(onArc, 1000);
  }
}

TEST_F(BulgeArcTest, SubArcMapAndItsInverseAgree) {
  RandomArcs random(77);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 300; ++i) {
    const ArcWindow arc = random.Next();
    double t0 = unit(random.rng);
    double t1 = unit(random.rng);
    if (t0 > t1) std::swap(t0, t1);
    if (t1 - t0 < 1e-3) continue;
    const ArcWindow part = ArcSubArc(arc, t0, t1);
    const double s = unit(random.rng);
    const double t = BulgeSubParamToParam(arc.bulge, s, t0, t1);
    Point2D on_part;
    Point2D on_whole;
    ArcPointTangent(part, s, &on_part, nullptr);
    ArcPointTangent(arc, t, &on_whole, nullptr);
    EXPECT_TRUE(PointNear(on_part, on_whole, 1e-8)) << i;
    EXPECT_GE(t, t0 - 1e-12);
    EXPECT_LE(t, t1 + 1e-12);
    // Projecting the point back onto the whole arc gives the mapped parameter.
    double back = -1;
    ASSERT_TRUE(ArcProjectPoint(arc, on_part, back));
    EXPECT_NEAR(back, t, 1e-8);
  }
}

TEST_F(BulgeArcTest, MeasuresAgreeWithTheCurve) {
  RandomArcs random(99);
  for (int i = 0; i < 100; ++i) {
    const ArcWindow arc = random.Next();
    SCOPED_TRACE(i);
    std::array<Point2D, 2> at0{};
    std::array<Point2D, 2> at1{};
    std::array<Point2D, 2> mid{};
    ArcEvaluateWindow(arc, 0, 1, at0);
    ArcEvaluateWindow(arc, 1, 1, at1);
    ArcEvaluateWindow(arc, 0.5, 1, mid);
    EXPECT_TRUE(PointNear(ArcStartDirection(arc), at0[1], 1e-9));
    EXPECT_TRUE(PointNear(ArcEndDirection(arc), at1[1], 1e-9));
    EXPECT_TRUE(
        NearlyEqual(ArcSagitta(arc), PointDistance(mid[0], PointMidpoint(arc.start, arc.end))));
    EXPECT_TRUE(NearlyEqual(ArcCurvature(arc), ArcSenseOf(arc) / ArcRadiusFromChord(arc)));
    // The halves join at the middle and make up the length.
    const auto [first, second] = ArcSplitHalf(arc);
    EXPECT_TRUE(PointNear(first.end, mid[0]));
    EXPECT_TRUE(NearlyEqual(ArcLength(first) + ArcLength(second), ArcLength(arc)));
    // The reversed arc runs through the same points backwards.
    const ArcWindow back = ArcReverse(arc);
    Point2D forward_point;
    Point2D backward_point;
    ArcPointTangent(arc, 0.3, &forward_point, nullptr);
    ArcPointTangent(back, 0.7, &backward_point, nullptr);
    EXPECT_TRUE(PointNear(forward_point, backward_point, 1e-9));
    // The complement lies on the same circle and closes the turn.
    const ArcWindow rest = *ArcComplement(arc);
    EXPECT_TRUE(PointNear(*ArcCentre(rest), *ArcCentre(arc), 1e-8));
    EXPECT_TRUE(NearlyEqual(std::abs(BulgeToAngle(arc.bulge)) + std::abs(BulgeToAngle(rest.bulge)),
                            2 * std::numbers::pi));
    Point2D centre;
    Point2D end;
    double radius = 0;
    double start_angle = 0;
    double sweep = 0;
    int sense = 0;
    ASSERT_TRUE(ArcInfo(arc, &centre, &end, &radius, &start_angle, &sweep, &sense));
    EXPECT_TRUE(PointNear(centre + radius * Point2D{std::cos(start_angle), std::sin(start_angle)},
                          arc.start, 1e-8));
    EXPECT_TRUE(PointNear(
        centre + radius * Point2D{std::cos(start_angle + sweep), std::sin(start_angle + sweep)},
        end, 1e-8));
    EXPECT_EQ(sense, sweep > 0 ? 1 : -1);
  }
}

TEST_F(BulgeArcTest, AnglesOnTheComplement) {
  EXPECT_TRUE(NearlyEqual(ArcAngleAtWindow(half_, 1.5), std::numbers::pi / 2));
  EXPECT_TRUE(NearlyEqual(ArcParamAtAngleWindow(half_, 1.5 * std::numbers::pi), 1.5));
  EXPECT_TRUE(NearlyEqual(ArcParamAtAngleWindow(half_, std::numbers::pi / 2), 0.5));
  BulgeArc collapsed = half_;
  collapsed.degenerate = true;
  EXPECT_EQ(ArcAngleAt(collapsed, 0.5), 0.0);
  EXPECT_EQ(ArcParamAt(collapsed, 1.0), 0.0);
  EXPECT_TRUE(NearlyEqual(ArcStartAngle(half_), 0.0));
}

TEST_F(BulgeArcTest, LengthsOfPartsAddUp) {
  RandomArcs random(5);
  for (int i = 0; i < 100; ++i) {
    BulgeArc arc;
    static_cast<ArcWindow&>(arc) = random.Next();
    const double whole = ArcLengthOver(arc, 0, 2);
    const double radius = ArcRadius(arc);
    EXPECT_TRUE(NearlyEqual(whole, 2 * std::numbers::pi * radius, 1e-9));
    EXPECT_TRUE(NearlyEqual(
        ArcLengthOver(arc, 0, 0.3) + ArcLengthOver(arc, 0.3, 1.4) + ArcLengthOver(arc, 1.4, 2),
        whole, 1e-9));
  }
}

// The bits of a point: answers must agree to the last digit and the sign of a zero.
std::array<std::uint64_t, 2> BitsOf(Point2D p) {
  return {std::bit_cast<std::uint64_t>(p.x), std::bit_cast<std::uint64_t>(p.y)};
}

TEST_F(BulgeArcTest, PointsAskedForAgainKeepTheirBits) {
  // A point asked for alone may be one worked out before; asked for with the derivative it is
  // always worked out afresh. Queries that differ in one input by one step of the last digit, or
  // in the sign of a zero, must never be answered for each other, however they interleave, and
  // there are many more of them than answers kept.
  struct Query {
    ArcWindow window;
    double t;
  };
  const auto up = [](double v) { return std::nextafter(v, std::numeric_limits<double>::max()); };
  std::vector<Query> queries;
  RandomArcs random(4242);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 300; ++i) {
    const Query base{random.Next(), unit(random.rng)};
    queries.push_back(base);
    for (int field = 0; field < 6; ++field) {
      Query variant = base;
      double* inputs[] = {&variant.window.start.x, &variant.window.start.y, &variant.window.bulge,
                          &variant.window.end.x,   &variant.window.end.y,   &variant.t};
      *inputs[field] = up(*inputs[field]);
      queries.push_back(variant);
    }
  }
  // Half and near-full circles, and zeros of both signs.
  for (const double bulge : {1.0, -1.0, 3.9, -0.05}) {
    for (const double zero : {0.0, -0.0}) {
      queries.push_back({{{zero, 2.0}, bulge, {4.0, zero}}, 0.5});
      queries.push_back({{{2.0, zero}, bulge, {zero, -3.0}}, 0.25});
    }
  }
  std::mt19937 order(17);
  for (int round = 0; round < 3; ++round) {
    std::shuffle(queries.begin(), queries.end(), order);
    for (const Query& query : queries) {
      Point2D alone;
      Point2D fresh;
      Point2D derivative;
      ArcPointTangent(query.window, query.t, &alone, nullptr);
      ArcPointTangent(query.window, query.t, &fresh, &derivative);
      ASSERT_EQ(BitsOf(alone), BitsOf(fresh))
          << "round " << round << " start " << query.window.start.x << ", " << query.window.start.y
          << " bulge " << query.window.bulge << " t " << query.t;
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill
