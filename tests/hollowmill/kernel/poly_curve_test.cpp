#include "hollowmill/kernel/poly_curve.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "hollowmill/kernel/arc_projection.h"
#include "hollowmill/kernel/arc_sub_arcs.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::NearlyEqual;
using testing::PointNear;

class PolyCurveTest : public testing::RunTimeTolerances {};

// Vertex i of a wavy chain: alternating bulges so that arcs and lines both appear.
PolyVertex Wavy(int i) {
  return {static_cast<double>(i), (i % 3) * 0.5, i % 2 == 0 ? 0.3 : 0.0};
}

// 150 distinct vertices stored as a reader stores them: 100 in the head and 51 in a continuation
// block that repeats vertex 99.
PolyCurve TwoBlockChain() {
  PolyCurve poly = PolyCurveNew(100, 100);
  for (int i = 0; i < 100; ++i) poly.vertices[static_cast<std::size_t>(i)] = Wavy(i);
  PolyBlock tail = PolyBlockNew(51);
  tail.count = 51;
  for (int i = 0; i < 51; ++i) tail.vertices[static_cast<std::size_t>(i)] = Wavy(99 + i);
  PolyCurveAddBlock(poly, std::move(tail));
  return poly;
}

ArcWindow Segment(const std::vector<PolyVertex>& v, int i) {
  return {{v[i].x, v[i].y}, v[i].bulge, {v[i + 1].x, v[i + 1].y}};
}

TEST_F(PolyCurveTest, TwoBlocksShareTheirJointVertexAndOneParameter) {
  const PolyCurve poly = TwoBlockChain();
  EXPECT_EQ(PolyCurveVertexCount(poly), 150);

  const std::optional<PolyLocation> at = PolyCurveLocate(poly, 120.5);
  ASSERT_TRUE(at);
  EXPECT_EQ(at->block, &poly.continuation[0]);
  EXPECT_EQ(at->segment, 21);
  EXPECT_EQ(at->global_segment, 120);
  EXPECT_DOUBLE_EQ(at->local, 0.5);

  std::vector<PolyVertex> all;
  for (int i = 0; i < 150; ++i) all.push_back(Wavy(i));
  double length = 0.0;
  Box2D box = BoxFromPoint({all[0].x, all[0].y});
  for (int i = 0; i < 149; ++i) {
    length += ArcLength(Segment(all, i));
    BoxAddBox(box, ArcBoxOver(Segment(all, i), 0.0, 1.0));
  }
  EXPECT_TRUE(NearlyEqual(PolyCurveLengthOver(poly, 0, 149), length, 1e-12));
  const Box2D got = PolyCurveBox(poly, 0, 149);
  EXPECT_TRUE(NearlyEqual(got.xmin, box.xmin) && NearlyEqual(got.xmax, box.xmax));
  EXPECT_TRUE(NearlyEqual(got.ymin, box.ymin) && NearlyEqual(got.ymax, box.ymax));

  Point2D point;
  ASSERT_TRUE(PolyCurvePointTangent(poly, 120.5, &point, nullptr));
  Point2D expected;
  ArcPointTangent(Segment(all, 120), 0.5, &expected, nullptr);
  EXPECT_TRUE(PointNear(point, expected));
  // The last parameter is found; one beyond it is not.
  EXPECT_TRUE(PolyCurvePointTangent(poly, 149.0, &point, nullptr));
  EXPECT_TRUE(PointNear(point, {149, (149 % 3) * 0.5}));
  EXPECT_FALSE(PolyCurvePointTangent(poly, 149.001, &point, nullptr));
}

TEST_F(PolyCurveTest, ParameterJustAboveAVertexBelongsToTheSegmentEndingThere) {
  const std::array<Point2D, 6> points{{{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 4}, {5, 0}}};
  const PolyCurve poly = PolyCurveFromPoints(points);
  const std::optional<PolyLocation> at = PolyCurveLocate(poly, 3.000001);
  ASSERT_TRUE(at);
  EXPECT_EQ(at->segment, 2);
  EXPECT_NEAR(at->local, 1.000001, 1e-12);
  std::array<Point2D, 2> d{};
  ASSERT_TRUE(PolyCurveEvaluate(poly, 3.000001, 1, d));
  // The derivative is that of segment 2 (towards (3, 0)), not of segment 3.
  EXPECT_TRUE(PointNear(d[1], {1, -1}));
}

TEST_F(PolyCurveTest, NegativeParameterEvaluatesTheStartButFails) {
  const std::array<Point2D, 2> points{{{1, 2}, {3, 2}}};
  const PolyCurve poly = PolyCurveFromPoints(points);
  Point2D p;
  EXPECT_FALSE(PolyCurveEvaluate(poly, -0.5, 0, std::span<Point2D>(&p, 1)));
  EXPECT_EQ(p, (Point2D{1, 2}));
}

TEST_F(PolyCurveTest, GrowingAFullBlockLeavesTenSpareSlots) {
  PolyBlock block = PolyBlockNew(10);
  block.count = 10;
  ASSERT_TRUE(PolyBlockGrow(block, 1));
  EXPECT_EQ(block.capacity, 21);
  EXPECT_EQ(block.vertices.size(), 21u);
  ASSERT_TRUE(PolyBlockGrow(block, 5));
  EXPECT_EQ(block.capacity, 21);  // room enough already
}

TEST_F(PolyCurveTest, OneVertexPolycurveIsItsVertexWithZeroDerivatives) {
  PolyCurve poly = PolyCurveNew(10, 1);
  ASSERT_TRUE(PolyCurveSetFirst(poly, {2, 3}));
  std::array<Point2D, 3> d{Point2D{9, 9}, Point2D{9, 9}, Point2D{9, 9}};
  EXPECT_TRUE(PolyCurveEvaluate(poly, 0.7, 2, d));
  EXPECT_EQ(d[0], (Point2D{2, 3}));
  EXPECT_EQ(d[1], (Point2D{0, 0}));
  EXPECT_EQ(d[2], (Point2D{0, 0}));
  EXPECT_EQ(PolyCurveVertexCount(poly), 1);
}

TEST_F(PolyCurveTest, ExtremeAtASharedVertexIsRecordedOnce) {
  // A half circle from (0, -2) to (0, 2) bulging to +x, split at its peak (2, 0) so that the peak
  // is the vertex both halves share.
  const ArcWindow half{{0, -2}, 1.0, {0, 2}};
  const ArcWindow a = ArcSubArc(half, 0.0, 0.5);
  const ArcWindow b = ArcSubArc(half, 0.5, 1.0);
  PolyCurve split = PolyCurveNew(4, 4);
  split.vertices[0] = {a.start.x, a.start.y, a.bulge};
  split.vertices[1] = {a.end.x, a.end.y, b.bulge};
  split.vertices[2] = {b.end.x, b.end.y, 0.0};
  split.vertices[3] = {b.end.x - 1, b.end.y, 0.0};
  std::vector<AxisExtremeRecord> records;
  const int n = PolyCurveAxisExtremes(split, 0, 3, 0, records);
  EXPECT_EQ(n, static_cast<int>(records.size()));
  int at_peak = 0;
  for (const AxisExtremeRecord& r : records) {
    if (std::abs(r.value - 2.0) < 1e-9) {
      ++at_peak;
      EXPECT_EQ(r.type, 1);
    }
  }
  EXPECT_EQ(at_peak, 1);

  // The mirrored half circle has its extreme as a minimum, and says so.
  PolyCurve left = PolyCurveNew(2, 2);
  left.vertices[0] = {0, -2, -1.0};
  left.vertices[1] = {0, 2, 0.0};
  std::vector<AxisExtremeRecord> minima;
  ASSERT_EQ(PolyCurveAxisExtremes(left, 0, 1, 0, minima), 1);
  EXPECT_NEAR(minima[0].value, -2.0, 1e-12);
  EXPECT_EQ(minima[0].type, -1);
}

TEST_F(PolyCurveTest, ChainAppendTurnsAOneSegmentChainRoundFirst) {
  PolyBlock block = PolyBlockNew(2);
  block.count = 2;
  block.vertices[0] = {0, 0, 0.5};
  block.vertices[1] = {1, 0, 0.0};
  // The new segment starts at the chain's first vertex.
  ASSERT_TRUE(PolyBlockChainAppend(block, {0, 0}, {0, -1}, 0.25, 1e-6));
  ASSERT_EQ(block.count, 3);
  EXPECT_EQ(block.vertices[0], (PolyVertex{1, 0, -0.5}));
  EXPECT_EQ(PolyVertexPoint(block.vertices[1]), (Point2D{0, 0}));
  EXPECT_EQ(block.vertices[1].bulge, 0.25);
  EXPECT_EQ(PolyVertexPoint(block.vertices[2]), (Point2D{0, -1}));
  // Touching with its end: taken backwards.
  ASSERT_TRUE(PolyBlockChainAppend(block, {5, 5}, {0, -1}, 0.1, 1e-6));
  EXPECT_EQ(block.vertices[2].bulge, -0.1);
  EXPECT_FALSE(PolyBlockChainAppend(block, {7, 7}, {8, 8}, 0.0, 1e-6));
}

TEST_F(PolyCurveTest, SubRangeAcrossBlocksKeepsThePartsGeometry) {
  const PolyCurve poly = TwoBlockChain();
  std::unique_ptr<PolyCurve> part = PolyCurveSubRange(poly, 97.25, 101.5);
  ASSERT_TRUE(part);
  EXPECT_EQ(PolyCurveVertexCount(*part), 6);  // 97.25, 98, 99 | 99, 100, 101, 101.5
  EXPECT_TRUE(NearlyEqual(PolyCurveLengthOver(*part, 0, 5), PolyCurveLengthOver(poly, 97.25, 101.5),
                          1e-10));
  Point2D a;
  Point2D b;
  PolyCurvePointTangent(*part, 0.0, &a, nullptr);
  PolyCurvePointTangent(poly, 97.25, &b, nullptr);
  EXPECT_TRUE(PointNear(a, b));
  PolyCurveLastPoint(*part, a);
  PolyCurvePointTangent(poly, 101.5, &b, nullptr);
  EXPECT_TRUE(PointNear(a, b));
}

TEST_F(PolyCurveTest, AppendsNeedAVertexAndKeepTangency) {
  PolyCurve empty;
  EXPECT_FALSE(PolyCurveAppendPoint(empty, {1, 1}));
  PolyCurve poly = PolyCurveNew(1, 1);
  PolyCurveSetFirst(poly, {0, 0});
  ASSERT_TRUE(PolyCurveAppendPoint(poly, {2, 0}));
  ASSERT_TRUE(PolyCurveAppendTangentArc(poly, {4, 2}));
  std::array<Point2D, 2> d{};
  PolyCurveEvaluate(poly, 1.0 + 1e-9, 1, d);
  EXPECT_NEAR(d[1].y, 0.0, 1e-6);  // leaves along the line
  ASSERT_TRUE(PolyCurveAppendTangentLine(poly, {4, 10}));
  Point2D last;
  PolyCurveLastPoint(poly, last);
  EXPECT_TRUE(PointNear(last, {4, 10}, 1e-9));
  ASSERT_TRUE(PolyCurveAppendFirst(poly));
  EXPECT_TRUE(PolyCurveIsClosed(poly));
  ASSERT_TRUE(PolyCurveDropLast(poly));
  EXPECT_FALSE(PolyCurveIsClosed(poly));
}

}  // namespace
}  // namespace marvane::hollowmill
