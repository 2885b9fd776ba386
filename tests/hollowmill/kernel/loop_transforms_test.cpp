/*
 * Checks the in-place moves of curves, loops and regions: rotation, translation, mirroring,
 * scaling and maps through an AffineMatrix. Expected values come from small shapes whose images
 * can be worked out by hand, and are compared as running points, bounding boxes and arc bulges.
 * Several tests chain their moves on one object, so each expectation there starts from the result
 * of the step before, and reordering the calls changes the numbers.
 */
#include "hollowmill/kernel/loop_transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_transforms.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::CircleLoop;
using testing::PointNear;
using testing::PolygonLoop;
using testing::RectangleLoop;
using testing::RegionOf;
using testing::RunningPoints;

class LoopTransformsTest : public testing::RunTimeTolerances {};

// Compares side by side, so a box that is shifted, grown or turned inside out fails alike. The
// default tolerance leaves room for the rounding that sines and cosines bring into rotated
// corners.
bool BoxNear(const Box2D& a, const Box2D& b, double tolerance = 1e-9) {
  return std::abs(a.xmin - b.xmin) <= tolerance && std::abs(a.ymin - b.ymin) <= tolerance &&
         std::abs(a.xmax - b.xmax) <= tolerance && std::abs(a.ymax - b.ymax) <= tolerance;
}

TEST_F(LoopTransformsTest, RotationByNothingOrAHalfTurn) {
  LoopPtr loop = PolygonLoop({{0, 0}, {4, 0}, {4, 2}, {1, 3}});
  const std::vector<Point2D> before = RunningPoints(*loop);
  const Box2D box = loop->box;
  // The centre lies off the loop, so a zero angle must also cancel the shift to and from the
  // centre.
  LoopRotate(loop.get(), {7, -3}, 0.0);
  const std::vector<Point2D> same = RunningPoints(*loop);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(PointNear(same[i], before[i], 1e-12));
  EXPECT_TRUE(BoxNear(loop->box, box, 1e-12));

  // A half turn about the box's own centre maps the box onto itself and each point p to 2c - p.
  // The box runs from (0, 0) to (4, 3), so c is (2, 1.5) and the corner (1, 3) lands on (3, 0).
  const Point2D centre = BoxCentre(box);
  LoopRotate(loop.get(), centre, std::numbers::pi);
  EXPECT_TRUE(BoxNear(loop->box, box));
  const std::vector<Point2D> turned = RunningPoints(*loop);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_TRUE(PointNear(turned[i], 2.0 * centre - before[i], 1e-9));
  }
}

// Evaluating at a parameter and then rotating must give the same point as rotating and then
// evaluating, so positions held as parameters stay good. The bulge describes shape alone, so a
// rotation leaves it as it was.
TEST_F(LoopTransformsTest, RotationKeepsParameters) {
  CurvePtr arc = CurveNewArcThreePoints({1, 0}, {0, 1}, {-1, 0});
  const CurveParam at{0.3, 0};
  Point2D before;
  CurvePointAt(*arc, at, before);
  const double bulge = std::get<BulgeArc>(arc->geometry).bulge;
  CurveRotate(*arc, {2, 2}, 1.1);
  Point2D after;
  CurvePointAt(*arc, at, after);
  EXPECT_TRUE(PointNear(after, PointRotateAbout(before, {2, 2}, 1.1), 1e-12));
  EXPECT_DOUBLE_EQ(std::get<BulgeArc>(arc->geometry).bulge, bulge);
}

TEST_F(LoopTransformsTest, MirroringAnArcNegatesItsBulgeAndKeepsItsRadius) {
  CurvePtr arc = CurveNewArcThreePoints({1, 0}, {0, 1}, {-1, 0});
  const double bulge = std::get<BulgeArc>(arc->geometry).bulge;
  // The second vector is the mirror line's normal: the line is y = 0.5, which takes the arc's
  // middle from (0, 1) to (0, 0) and its ends up to y = 1.
  CurveMirror(*arc, {0, 0.5}, {0, 1});
  EXPECT_DOUBLE_EQ(std::get<BulgeArc>(arc->geometry).bulge, -bulge);
  double radius = 0;
  ASSERT_TRUE(CurveArcRadius(*arc, radius));
  EXPECT_NEAR(radius, 1.0, 1e-12);
  Point2D middle;
  CurveMidPoint(*arc, middle);
  EXPECT_TRUE(PointNear(middle, {0, 0}, 1e-12));
  EXPECT_TRUE(BoxNear(arc->box, {-1, 0, 1, 1}));

  CurvePtr line = CurveNewLine({0, 0}, {1, 1});
  // Here the last argument runs along the mirror line, not across it: the x axis is the mirror,
  // and (1, 1) goes to (1, -1).
  CurveMirrorLine(*line, {0, 0}, {1, 0});
  Point2D end;
  CurveEndPoint(*line, end);
  EXPECT_TRUE(PointNear(end, {1, -1}, 1e-12));
}

// Stretching x alone would make an ellipse, which a bulge arc cannot hold. The refusal is a null
// result with geometry and box untouched, while a line takes the same matrix.
TEST_F(LoopTransformsTest, NonUniformScalingOfAnArcIsRefused) {
  AffineMatrix stretch;
  AffineScale({0, 0}, 2, 1, stretch);
  CurvePtr arc = CurveNewArcThreePoints({1, 0}, {0, 1}, {-1, 0});
  const BulgeArc before = std::get<BulgeArc>(arc->geometry);
  const Box2D box = arc->box;
  EXPECT_EQ(CurveTransform(*arc, stretch), nullptr);
  EXPECT_EQ(std::get<BulgeArc>(arc->geometry), before);
  EXPECT_EQ(arc->box, box);
  CurvePtr line = CurveNewLine({1, 1}, {2, 3});
  EXPECT_EQ(CurveTransform(*line, stretch), line.get());
  Point2D end;
  CurveEndPoint(*line, end);
  EXPECT_TRUE(PointNear(end, {4, 3}));

  // A loop maps what it can and says that an edge was left.
  List<Edge> edges;
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({-1, 0}, {1, 0}), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewArcThreePoints({1, 0}, {0, 1}, {-1, 0}), 1));
  LoopPtr half(LoopNew(nullptr, std::move(edges)));
  // After a false result the loop is partly mapped: the line now runs from (-2, 0) to (2, 0), but
  // the arc still starts at (1, 0), so the edges no longer meet.
  EXPECT_FALSE(LoopTransform(half.get(), stretch));
  Point2D start;
  LoopStartPoint(half.get(), start);
  EXPECT_TRUE(PointNear(start, {-2, 0}));

  // A reflection through a matrix turns the arc round like CurveMirror.
  AffineMatrix flip;
  AffineMirror({0, 0}, {1, 0}, flip);
  CurvePtr again = CurveNewArcThreePoints({1, 0}, {0, 1}, {-1, 0});
  const double bulge = std::get<BulgeArc>(again->geometry).bulge;
  ASSERT_NE(CurveTransform(*again, flip), nullptr);
  EXPECT_DOUBLE_EQ(std::get<BulgeArc>(again->geometry).bulge, -bulge);
}

// The last vertex goes from (2, 1) to (3, 2), then (3, -2), then (6, -4). The bulge ignores the
// translation and changes sign in the mirror, because a reflection reverses the sense of turning.
TEST_F(LoopTransformsTest, PolycurvesMapEveryVertex) {
  CurvePtr poly = CurveNewPolygon(std::vector<Point2D>{{0, 0}, {2, 0}, {2, 1}});
  std::get<PolyCurve>(poly->geometry).vertices[0].bulge = 0.5;
  CurveTranslate(*poly, {1, 1});
  const PolyCurve& moved = std::get<PolyCurve>(poly->geometry);
  EXPECT_DOUBLE_EQ(moved.vertices[2].x, 3.0);
  EXPECT_DOUBLE_EQ(moved.vertices[0].bulge, 0.5);
  CurveMirror(*poly, {0, 0}, {0, 1});
  EXPECT_DOUBLE_EQ(std::get<PolyCurve>(poly->geometry).vertices[0].bulge, -0.5);
  EXPECT_DOUBLE_EQ(std::get<PolyCurve>(poly->geometry).vertices[2].y, -2.0);
  CurveScale(*poly, {0, 0}, 2);
  EXPECT_DOUBLE_EQ(std::get<PolyCurve>(poly->geometry).vertices[2].x, 6.0);
}

TEST_F(LoopTransformsTest, RegionsAndLoopsMoveWhole) {
  // The region takes over the island as a raw pointer, hence the release.
  RegionPtr region =
      RegionOf(RectangleLoop(0, 0, 2, 1), {CircleLoop({1, 0.5}, 0.25, false).release()});
  // A quarter turn sends (x, y) to (-y, x), so the 2 x 1 rectangle becomes 1 wide and 2 high, left
  // of the y axis. The circle's centre goes to (-0.5, 1), and to (0.5, 1) after the translation.
  EXPECT_EQ(RegionRotate(region.get(), {0, 0}, std::numbers::pi / 2), region.get());
  EXPECT_TRUE(BoxNear(ListFirstData(region->loops)->box, {-1, 0, 0, 2}));
  RegionTranslate(region.get(), {1, 0});
  EXPECT_TRUE(BoxNear(ListFirstData(region->loops)->box, {0, 0, 1, 2}));
  EXPECT_TRUE(BoxNear(ListLastData(region->loops)->box, {0.25, 0.75, 0.75, 1.25}));
  EXPECT_EQ(RegionRotate(nullptr, {0, 0}, 1.0), nullptr);
  // This mirrors the outer loop alone, across the y axis; the island is not passed to it.
  LoopMirrorAbout(ListFirstData(region->loops), {0, 0}, {1, 0});
  EXPECT_TRUE(BoxNear(ListFirstData(region->loops)->box, {-1, 0, 0, 2}));
  AffineMatrix shift;
  AffineTranslation({0, -2}, shift);
  EXPECT_TRUE(RegionTransform(region.get(), shift));
  EXPECT_TRUE(BoxNear(ListFirstData(region->loops)->box, {-1, -2, 0, 0}));
  List<Loop> loops;
  LoopPtr square = RectangleLoop(0, 0, 1, 1);
  // The list only borrows the square, which its LoopPtr still owns.
  ListAppend(loops, square.get());
  LoopListRotate(loops, {0, 0}, std::numbers::pi);
  EXPECT_TRUE(BoxNear(square->box, {-1, -1, 0, 0}));
}

}  // namespace
}  // namespace marvane::hollowmill
