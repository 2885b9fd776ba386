#include "hollowmill/kernel/arc_construction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "hollowmill/kernel/arc_offset.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::NearlyEqual;
using testing::PointNear;

class ArcConstructionTest : public testing::RunTimeTolerances {};

TEST_F(ArcConstructionTest, FullTurnIsStoredAsItsFirstHalf) {
  BulgeArc arc;
  EXPECT_EQ(ArcInitCentreAngles(arc, {1, 1}, 2, std::numbers::pi / 2, 2 * std::numbers::pi, 1),
            2.0);
  EXPECT_TRUE(PointNear(arc.start, {1, 3}));
  EXPECT_TRUE(PointNear(arc.end, {1, -1}));
  EXPECT_TRUE(NearlyEqual(arc.bulge, 1.0));
  EXPECT_FALSE(arc.degenerate);
  const double almost = 2 * std::numbers::pi - 2 * GetResolution();
  EXPECT_EQ(ArcInitCentreAngles(arc, {1, 1}, 2, 0, almost, 1), 1.0);
  EXPECT_TRUE(NearlyEqual(BulgeToAngle(arc.bulge), almost));
}

TEST_F(ArcConstructionTest, DirectionChoosesTheSense) {
  double end = 0;
  const BulgeArc ccw = ArcNewCentreAngles({0, 0}, 1, 0, std::numbers::pi / 2, 1, &end);
  EXPECT_EQ(end, 1.0);
  EXPECT_TRUE(PointNear(ccw.end, {0, 1}));
  EXPECT_GT(ccw.bulge, 0);
  const BulgeArc cw = ArcNewCentreAngles({0, 0}, 1, 0, std::numbers::pi / 2, -1);
  EXPECT_TRUE(PointNear(cw.end, {0, -1}));
  EXPECT_LT(cw.bulge, 0);
  EXPECT_TRUE(PointNear(*ArcCentreOf(cw), {0, 0}));
}

TEST_F(ArcConstructionTest, ZeroRadiusGivesADegenerateNominalArc) {
  BulgeArc arc;
  EXPECT_EQ(ArcInitCentreAngles(arc, {3, 4}, 0, 0.3, std::numbers::pi / 2, 1), 1.0);
  EXPECT_TRUE(arc.degenerate);
  EXPECT_TRUE(NearlyEqual(PointDistance(arc.start, arc.end), 1.0));
  EXPECT_TRUE(PointNear(*ArcCentreOf(arc), {3, 4}, 1e-12));
  // A full circle of zero radius has the nominal radius coincidence ratio x 5.
  EXPECT_EQ(ArcInitCentreAngles(arc, {3, 4}, 0, 0, 2 * std::numbers::pi, 1), 2.0);
  EXPECT_TRUE(NearlyEqual(ArcRadiusFromChord(arc), 50.0));

  const BulgeArc circle = ArcNewCircle({3, 4}, 0);
  EXPECT_TRUE(circle.degenerate);
  EXPECT_TRUE(NearlyEqual(ArcRadiusFromChord(circle), 1.0));
  const BulgeArc through = ArcNewCircleThrough({3, 4}, {3, 4.00001});
  EXPECT_TRUE(through.degenerate);
  const BulgeArc real = ArcNewCircleThrough({3, 4}, {3, 6});
  EXPECT_FALSE(real.degenerate);
  EXPECT_TRUE(PointNear(real.end, {3, 2}));
}

TEST_F(ArcConstructionTest, ThreePoints) {
  const BulgeArc straight = ArcNewThreePoints({0, 0}, {1, 0}, {2, 0});
  EXPECT_EQ(straight.bulge, 0.0);
  const BulgeArc upper = ArcNewThreePoints({1, 0}, {0, 1}, {-1, 0});
  EXPECT_TRUE(NearlyEqual(upper.bulge, 1.0));
  // A middle point on the far side of the circle: more than a half circle.
  const double a = 0.3;
  const BulgeArc large =
      ArcNewThreePoints({1, 0}, {std::cos(-2.0), std::sin(-2.0)}, {std::cos(a), std::sin(a)});
  EXPECT_GT(std::abs(large.bulge), 1.0);
  EXPECT_TRUE(NearlyEqual(std::abs(BulgeToAngle(large.bulge)), 2 * std::numbers::pi - a));
  EXPECT_TRUE(PointNear(*ArcCentreOf(large), {0, 0}));
}

TEST_F(ArcConstructionTest, StartEndAndTwoTangents) {
  const auto along = ArcNewStartTangent({0, 0}, {1, 0}, {2, 0});
  ASSERT_TRUE(along);
  EXPECT_EQ(along->bulge, 0.0);
  EXPECT_FALSE(ArcNewStartTangent({0, 0}, {0, 0}, {2, 0}));
  EXPECT_FALSE(ArcNewStartTangent({0, 0}, {1, 0}, {0, 0}));
  // Straight back along the chord would need a whole circle.
  EXPECT_FALSE(ArcNewStartTangent({0, 0}, {-1, 0}, {2, 0}));

  const auto half = ArcNewStartTangent({1, 0}, {0, 3}, {-1, 0});
  ASSERT_TRUE(half);
  EXPECT_TRUE(NearlyEqual(half->bulge, 1.0));
  const auto arriving = ArcNewEndTangent({1, 0}, {-1, 0}, {0, -1});
  ASSERT_TRUE(arriving);
  EXPECT_TRUE(PointNear(arriving->start, {1, 0}));
  EXPECT_TRUE(NearlyEqual(arriving->bulge, 1.0));

  const auto both = ArcNewTwoTangents({1, 0}, {0, 1}, {0, 1}, {-1, 0});
  ASSERT_TRUE(both);
  EXPECT_TRUE(NearlyEqual(both->bulge, std::tan(std::numbers::pi / 8)));
  EXPECT_FALSE(ArcNewTwoTangents({0, 0}, {1, 0}, {2, 0}, {1, 0}));
}

TEST_F(ArcConstructionTest, CentreAndEnds) {
  const auto ccw = ArcNewCentreEnds({1, 0}, {0, 1}, {0, 0}, 1);
  ASSERT_TRUE(ccw);
  EXPECT_TRUE(NearlyEqual(ccw->bulge, std::tan(std::numbers::pi / 8)));
  const auto cw = ArcNewCentreEnds({1, 0}, {0, 1}, {0, 0}, -1);
  ASSERT_TRUE(cw);
  EXPECT_TRUE(NearlyEqual(BulgeToAngle(cw->bulge), -1.5 * std::numbers::pi));
  const auto opposite = ArcNewCentreEnds({1, 0}, {-1, 0}, {0, 0}, -1);
  ASSERT_TRUE(opposite);
  EXPECT_TRUE(NearlyEqual(opposite->bulge, -1.0));
  // Ends at different distances: leaves the start at right angles to its radius.
  const auto uneven = ArcNewCentreEnds({1, 0}, {0, 2}, {0, 0}, 1);
  ASSERT_TRUE(uneven);
  Point2D tangent;
  ArcPointTangentAt(*uneven, 0, nullptr, &tangent);
  EXPECT_NEAR(tangent.x, 0.0, 1e-12);
  EXPECT_GT(tangent.y, 0.0);
}

// The corner arc as the plain formulas make it, every direction made a unit vector afresh.
BulgeArc ReferenceCorner(Point2D corner, double d, Point2D incoming, Point2D outgoing) {
  BulgeArc arc;
  arc.degenerate = std::abs(d) <= GetResolution();
  if (arc.degenerate) d = Tolerances().CoincidenceRatio() * 0.1;
  const Point2D p = VectorNormalize(incoming).value_or(incoming);
  const Point2D q = VectorNormalize(outgoing).value_or(outgoing);
  arc.start = PointOffsetRight(corner, p, d);
  arc.end = PointOffsetRight(corner, q, d);
  const double g = VectorDot(p, q);
  const double h = VectorCross(p, q);
  arc.bulge = g >= 0.0 ? h / (std::sqrt(2.0 * (1.0 + g)) + 1.0 + g)
                       : (std::sqrt(2.0 * (1.0 - g)) - h) / (1.0 - g);
  return arc;
}

bool SameArcBits(const BulgeArc& a, const BulgeArc& b) {
  return WindowsSameBits(a, b) && a.degenerate == b.degenerate;
}

// Corners one after another, each coming in along the direction the one before went out by (as
// along an offset chain), mixed with corners on their own, vectors too short to turn into units,
// signed zeros and a change of resolution between two corners that share a direction.
TEST_F(ArcConstructionTest, ChainedCornersMatchTheirPlainFormulas) {
  std::mt19937 random(4711);
  std::uniform_real_distribution<double> coordinate(-3.0, 3.0);
  std::uniform_int_distribution<int> kind(0, 9);
  const auto direction = [&]() -> Point2D {
    switch (kind(random)) {
      case 0:
        return {0.0, -0.0};
      case 1:
        return {3e-6 * coordinate(random), 3e-6 * coordinate(random)};
      case 2:
        return {1.0, 0.0};
      case 3:
        return {-0.0, -1.0};
      default:
        return {coordinate(random), coordinate(random)};
    }
  };
  Point2D going = direction();
  for (int i = 0; i < 4000; ++i) {
    const Point2D corner{coordinate(random), coordinate(random)};
    const double d = i % 7 == 0 ? 0.0 : coordinate(random);
    // Mostly a chain; now and then a corner that comes in some other way.
    const Point2D incoming = kind(random) == 0 ? direction() : going;
    const Point2D outgoing = direction();
    std::optional<TolerancesScope> coarser;
    if (i % 97 == 5) coarser.emplace(1e-3);
    const BulgeArc fast = ArcNewCorner(corner, d, incoming, outgoing);
    const BulgeArc plain = ReferenceCorner(corner, d, incoming, outgoing);
    EXPECT_TRUE(SameArcBits(fast, plain)) << "corner " << i;
    going = outgoing;
  }
}

TEST_F(ArcConstructionTest, CornerArcs) {
  // A left turn of 90 degrees: the offset lies outside the corner and is a quarter circle.
  const BulgeArc left = ArcNewCorner({0, 0}, 1, {1, 0}, {0, 1});
  EXPECT_TRUE(PointNear(left.start, {0, -1}));
  EXPECT_TRUE(PointNear(left.end, {1, 0}));
  EXPECT_TRUE(NearlyEqual(BulgeToAngle(left.bulge), std::numbers::pi / 2));
  const BulgeArc right = ArcNewCorner({0, 0}, 1, {1, 0}, {0, -1});
  EXPECT_TRUE(NearlyEqual(BulgeToAngle(right.bulge), -std::numbers::pi / 2));
  const BulgeArc back = ArcNewCorner({0, 0}, 1, {1, 0}, {-1, 1e-9});
  EXPECT_TRUE(NearlyEqual(std::abs(BulgeToAngle(back.bulge)), std::numbers::pi, 1e-6));
  const BulgeArc sharp_right = ArcNewCorner({0, 0}, 1, {1, 0}, {-1, -1});
  EXPECT_TRUE(
      NearlyEqual(BulgeToAngle(sharp_right.bulge), 2 * std::numbers::pi - 0.75 * std::numbers::pi));
  for (const BulgeArc& arc : {left, right, back, sharp_right}) {
    EXPECT_TRUE(PointNear(*ArcCentreOf(arc), {0, 0}, 1e-6));
  }
  const BulgeArc collapsed = ArcNewCorner({2, 2}, 0, {1, 0}, {0, 1});
  EXPECT_TRUE(collapsed.degenerate);
  EXPECT_TRUE(NearlyEqual(ArcRadiusFromChord(collapsed), 1.0));
}

// ---- Offsets ----

class ArcOffsetTest : public testing::RunTimeTolerances {
 protected:
  // Counter-clockwise, radius 5 about (1, 2).
  const BulgeArc arc_ = ArcNewCentreAngles({1, 2}, 5, 0.2, 1.5, 1);
};

TEST_F(ArcOffsetTest, TowardsTheCentre) {
  BulgeArc out = arc_;
  ASSERT_TRUE(ArcOffset(arc_, -4, out));
  EXPECT_FALSE(out.degenerate);
  EXPECT_TRUE(NearlyEqual(ArcRadius(out), 1.0));
  EXPECT_TRUE(PointNear(*ArcCentreOf(out), {1, 2}, 1e-9));
  EXPECT_EQ(out.bulge, arc_.bulge);

  out = arc_;
  ASSERT_TRUE(ArcOffset(arc_, -5, out));
  EXPECT_TRUE(out.degenerate);
  EXPECT_TRUE(PointNear(*ArcCentreOf(out), {1, 2}, 1e-9));
  Point2D p;
  ArcPointTangentAt(out, 0.4, &p, nullptr);
  EXPECT_TRUE(PointNear(p, {1, 2}, 1e-9));

  // Past the centre the arc would turn inside out: also a degenerate copy.
  out = arc_;
  ASSERT_TRUE(ArcOffset(arc_, -7, out));
  EXPECT_TRUE(out.degenerate);
  EXPECT_EQ(out.start, arc_.start);
}

TEST_F(ArcOffsetTest, AwayFromTheCentreAndClockwise) {
  BulgeArc out = arc_;
  ASSERT_TRUE(ArcOffset(arc_, 2, out));
  EXPECT_TRUE(NearlyEqual(ArcRadius(out), 7.0));
  BulgeArc cw;
  ArcReverseRecord(arc_, cw);
  ASSERT_TRUE(ArcOffset(cw, 2, out));
  EXPECT_TRUE(NearlyEqual(ArcRadius(out), 3.0));
  // Every point moved by d to the right of travel.
  Point2D p;
  Point2D tangent;
  Point2D moved;
  ArcPointTangentAt(cw, 0.3, &p, &tangent);
  ArcPointTangentAt(out, 0.3, &moved, nullptr);
  const Point2D right = *VectorNormalize(VectorPerpRight(tangent));
  EXPECT_TRUE(PointNear(moved, p + 2.0 * right, 1e-9));
}

TEST_F(ArcOffsetTest, DegenerateCornerOffsetBothWays) {
  const BulgeArc corner = ArcNewCorner({3, 3}, 0, {1, 0}, {0, 1});
  ASSERT_TRUE(corner.degenerate);
  ASSERT_GT(corner.bulge, 0);
  BulgeArc out = corner;
  ASSERT_TRUE(ArcOffset(corner, 2, out));
  EXPECT_FALSE(out.degenerate);
  EXPECT_TRUE(NearlyEqual(ArcRadius(out), 2.0));
  EXPECT_TRUE(PointNear(*ArcCentreOf(out), {3, 3}, 1e-9));
  out = corner;
  EXPECT_FALSE(ArcOffset(corner, -2, out));
  EXPECT_EQ(out, corner);
}

TEST_F(ArcOffsetTest, AnArcTooFlatForACircleOffsetsAlongItsChord) {
  // Such arcs close the loops offset from walls of many tiny arcs: a collapsed offset would drop
  // them, and every loop made only of them with them.
  const double flat = 0.25 * Tolerances().Resolution();
  struct Case {
    Point2D start;
    Point2D end;
    double bulge;
    double d;
  };
  for (const Case& c :
       {Case{{2.5, 0.0}, {2.5, 7.85e-4}, -0.8 * flat, -1.5},
        Case{{2.5, 0.0}, {2.5, 7.85e-4}, -0.8 * flat, 1.5},
        Case{{-40.0, 3.0}, {-39.0, 3.5}, flat, 2.0}, Case{{0.0, 0.0}, {1e-3, 0.0}, 0.0, -0.25}}) {
    const BulgeArc arc{{c.start, c.bulge, c.end}};
    ASSERT_FALSE(ArcHasCircle(arc));
    BulgeArc out = arc;
    ASSERT_TRUE(ArcOffset(arc, c.d, out));
    EXPECT_FALSE(out.degenerate) << c.bulge << " by " << c.d;
    // Each end moves by d square to the arc there, which turns from the chord's normal by no more
    // than the flat bulge's angle.
    const Point2D right = *VectorNormalize(VectorPerpRight(c.end - c.start));
    EXPECT_NEAR(PointDistance(out.start, c.start), std::abs(c.d), 1e-9);
    EXPECT_NEAR(PointDistance(out.end, c.end), std::abs(c.d), 1e-9);
    EXPECT_TRUE(PointNear(out.start, c.start + c.d * right, 1e-5 * std::abs(c.d)));
    EXPECT_TRUE(PointNear(out.end, c.end + c.d * right, 1e-5 * std::abs(c.d)));
  }
}

TEST_F(ArcOffsetTest, WindowFailures) {
  ArcWindow out;
  EXPECT_FALSE(ArcOffsetWindow({{1, 1}, 0.5, {1.00005, 1}}, 1, out));
  EXPECT_FALSE(ArcOffsetWindow(arc_, -5, out));
  EXPECT_TRUE(ArcOffsetWindow(arc_, -4.9, out));
}

}  // namespace
}  // namespace marvane::hollowmill
