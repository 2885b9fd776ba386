/*
 * Checks edges, pooled records that pair a curve with a running direction of 1 or -1. With
 * direction -1 the edge starts where its curve ends, tangents and chord change sign, and ranges
 * are given in running order while the curve keeps its own smaller parameter as its start. Most
 * tests build edges through LineEdge or EdgeNew and hold them in EdgePtr, so that leaving the
 * scope returns the records and the pool's live count can be compared. The arc tests take the
 * curve's own evaluation at the same parameter as the expected value.
 */
#include "hollowmill/kernel/edge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <variant>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::PointNear;

class EdgeTest : public testing::RunTimeTolerances {};

// The direction is separate from the order of the points: with -1 the edge runs from b to a, while
// its curve still runs from a to b.
EdgePtr LineEdge(Point2D a, Point2D b, int direction) {
  return EdgePtr(EdgeNew(nullptr, CurveNewLine(a, b), direction));
}

TEST_F(EdgeTest, RecordsComeBackClearWhetherBuiltNewOrTakenFromTheCache) {
  // Hold one edge so the pool keeps its cache between the frees and allocations below.
  for (const std::int32_t slots : {0, 4}) {
    EdgePoolSetSize(slots);
    EdgePtr keep = LineEdge({0, 0}, {1, 0}, 1);
    for (int round = 0; round < 3; ++round) {
      // From the second round on, the pool may hand out the record that the round before has
      // freed, so these checks fail if neither freeing nor allocating resets a field.
      Edge* edge = EdgeAlloc();
      ASSERT_NE(edge, nullptr);
      EXPECT_EQ(edge->curve, nullptr) << "slots " << slots;
      EXPECT_EQ(edge->owner, nullptr);
      EXPECT_EQ(edge->rootEdge, nullptr);
      EXPECT_EQ(edge->partner, nullptr);
      EXPECT_EQ(edge->direction, 1);
      EXPECT_EQ(edge->flags, 0);
      EXPECT_EQ(edge->cornerKind, kCornerNone);
      EXPECT_EQ(edge->cornerPoint, Point2D{});
      // Dirties the fields checked above, apart from the curve, so that a record reused without a
      // reset shows up in the next round. Both pointers only refer to keep and give this record no
      // hold on it.
      edge->rootEdge = keep.get();
      edge->partner = keep.get();
      edge->direction = -1;
      edge->flags = 0x2a;
      edge->cornerKind = kCornerConvex;
      edge->cornerPoint = {3, 4};
      EdgeFree(edge);
    }
    // keep goes back before the loop sets another pool size, so no edge of this test is still out
    // at that moment.
    keep.reset();
  }
  EdgePoolSetSize(0);
}

TEST_F(EdgeTest, NewAndCopyCarryTheRecordAndItsRoot) {
  // Counts are compared with this starting value, so records already live elsewhere do not matter.
  const std::int32_t live = EdgePool().LiveCount();
  {
    EdgePtr edge = LineEdge({0, 0}, {2, 0}, -1);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->flags, 0);
    EXPECT_EQ(edge->cornerKind, kCornerNone);
    EXPECT_EQ(edge->rootEdge, nullptr);
    edge->flags = 0x14;
    edge->cornerKind = kCornerConcave;
    edge->cornerPoint = {2, 0};
    EdgePtr partner = LineEdge({0, 1}, {2, 1}, 1);
    edge->partner = partner.get();

    EdgePtr copy(EdgeCopy(edge.get()));
    ASSERT_NE(copy, nullptr);
    // The copy has a curve of its own, and it takes over direction, flags and corner data. The
    // partner is not carried over: a copy starts without one.
    EXPECT_NE(copy->curve.get(), edge->curve.get());
    EXPECT_EQ(copy->direction, -1);
    EXPECT_EQ(copy->flags, 0x14);
    EXPECT_EQ(copy->cornerKind, kCornerConcave);
    EXPECT_EQ(copy->cornerPoint, (Point2D{2, 0}));
    EXPECT_EQ(copy->partner, nullptr);
    // The source has no root, so the copy names the source itself. A copy of that copy passes the
    // same root on instead of naming the edge in between, which keeps the root one step away
    // however long the row of copies is.
    EXPECT_EQ(copy->rootEdge, edge.get());
    EdgePtr copy_of_copy(EdgeCopy(copy.get()));
    EXPECT_EQ(copy_of_copy->rootEdge, edge.get());
    // The four records are edge, partner, copy and copy_of_copy.
    EXPECT_EQ(EdgePool().LiveCount(), live + 4);

    // This record lives on the stack and not in the pool, so it must not go into an EdgePtr.
    // Copying it shows that a missing curve stays missing and does not make the copy fail.
    Edge bare;
    EdgePtr no_curve(EdgeCopy(&bare));
    ASSERT_NE(no_curve, nullptr);
    EXPECT_EQ(no_curve->curve, nullptr);
  }
  EXPECT_EQ(EdgePool().LiveCount(), live);
  EdgeFree(nullptr);
}

TEST_F(EdgeTest, PointsAndTangentsFollowTheRunningDirection) {
  EdgePtr along = LineEdge({0, 0}, {4, 0}, 1);
  EdgePtr against = LineEdge({0, 0}, {4, 0}, -1);
  Point2D p;
  Point2D t;
  // The curve runs from (0, 0) to (4, 0), so the edge running against it starts at (4, 0). The
  // tangent keeps its length of 4 and is not scaled to a unit vector.
  ASSERT_TRUE(EdgeStartPointTangent(against.get(), p, t));
  EXPECT_TRUE(PointNear(p, {4, 0}));
  EXPECT_TRUE(PointNear(t, {-4, 0}));
  ASSERT_TRUE(EdgeEndPoint(against.get(), p));
  EXPECT_TRUE(PointNear(p, {0, 0}));
  ASSERT_TRUE(EdgeChord(against.get(), p));
  EXPECT_TRUE(PointNear(p, {-4, 0}));
  ASSERT_TRUE(EdgeMidPointTangent(against.get(), p, t));
  EXPECT_TRUE(PointNear(p, {2, 0}));
  EXPECT_TRUE(PointNear(t, {-4, 0}));
  // A positive distance lies to the right of the running direction.
  ASSERT_TRUE(EdgeStartOffsetPoint(along.get(), 1.0, p));
  EXPECT_TRUE(PointNear(p, {0, -1}));
  // Heading towards negative x from (4, 0), the right-hand side is positive y, which gives (4, 1).
  ASSERT_TRUE(EdgeStartOffsetPoint(against.get(), 1.0, p));
  EXPECT_TRUE(PointNear(p, {4, 1}));
  // A null edge and an edge without a curve both answer false, so a caller has to test the result
  // before it uses the output.
  EXPECT_FALSE(EdgeStartPoint(nullptr, p));
  Edge bare;
  EXPECT_FALSE(EdgeEndTangent(&bare, t));
}

// The end points of an arc edge are those of its curve, whichever way it runs and whatever part of
// the record it uses; a collapsed arc answers its centre everywhere.
TEST_F(EdgeTest, ArcEndPointsAgreeWithTheCurve) {
  CurvePtr collapsed = CurveNewArc({3, 4}, 0.0, 0.0, std::numbers::pi / 2.0, 1);
  ASSERT_NE(collapsed, nullptr);
  ASSERT_TRUE(std::get<BulgeArc>(collapsed->geometry).degenerate);
  std::vector<EdgePtr> edges;
  // The collapsed arc goes in first because the last check of this test finds it through
  // edges.front().
  edges.emplace_back(EdgeNew(nullptr, std::move(collapsed), 1));
  // The three values give the ranges 0 to 1, 0.25 to 0.6 and 0.25 to 1.7; the last one runs past 1
  // onto the complement of the arc.
  for (const double t1 : {1.0, 0.6, 1.7}) {
    for (const int direction : {1, -1}) {
      CurvePtr arc = CurveNewArc({1, -2}, 3.0, 0.3, 2.0, -1);
      ASSERT_NE(arc, nullptr);
      CurveSetRangeT(*arc, t1 == 1.0 ? 0.0 : 0.25, t1);
      edges.emplace_back(EdgeNew(nullptr, std::move(arc), direction));
    }
  }
  for (const EdgePtr& edge : edges) {
    Point2D start;
    Point2D end;
    Point2D expected_start;
    Point2D expected_end;
    ASSERT_TRUE(EdgeStartPoint(edge.get(), start));
    ASSERT_TRUE(EdgeEndPoint(edge.get(), end));
    // EdgeStartParam already allows for the direction, so the curve can be evaluated there without
    // swapping ends. For direction -1 and the range 0.25 to 1.7 the start is read at 1.7.
    ASSERT_TRUE(CurvePointAt(*edge->curve, EdgeStartParam(edge.get()), expected_start));
    ASSERT_TRUE(CurvePointAt(*edge->curve, EdgeEndParam(edge.get()), expected_end));
    EXPECT_EQ(start, expected_start);
    EXPECT_EQ(end, expected_end);
  }
  Point2D centre;
  ASSERT_TRUE(EdgeEndPoint(edges.front().get(), centre));
  EXPECT_TRUE(PointNear(centre, {3, 4}));
}

// The edge's own reading of points and tangents (straight from a line's or an arc window's
// formulas where it can) against the curve's general evaluation, bit for bit: lines and arcs
// running either way, a collapsed arc, and places at the ends, inside and on the complement.
TEST_F(EdgeTest, TangentsAgreeWithTheCurve) {
  // A comparison of bits tells 0.0 from -0.0, which == treats as equal. That matters here because
  // turning a tangent round also turns the sign of a zero component.
  const auto same = [](Point2D a, Point2D b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); };
  std::vector<EdgePtr> edges;
  for (const int direction : {1, -1}) {
    edges.emplace_back(EdgeNew(nullptr, CurveNewArc({3, 4}, 0.0, 0.0, 1.0, 1), direction));
    edges.emplace_back(EdgeNew(nullptr, CurveNewLine({1, 2}, {-3, 7.5}), direction));
    for (const double bulge : {0.3, -1.0, 2.5}) {
      CurvePtr arc = CurveNewArcBulge({1, -2}, {4, 1.5}, bulge);
      ASSERT_NE(arc, nullptr);
      CurveSetRangeT(*arc, 0.25, 1.7);
      edges.emplace_back(EdgeNew(nullptr, std::move(arc), direction));
    }
  }
  for (const EdgePtr& edge : edges) {
    ASSERT_NE(edge->curve, nullptr);
    for (const double t : {0.0, 0.25, 0.5, 1.0, 1.3, 1.7, 2.0, -0.0}) {
      CurveParam param{t, 0};
      // Edge and curve are given the same normalised parameter, so a difference can only come from
      // the evaluation.
      ParamNormalize(*edge->curve, param);
      SCOPED_TRACE(::testing::Message() << "t " << t << " direction " << edge->direction);
      Point2D tangent;
      Point2D expected;
      ASSERT_TRUE(EdgeTangentAt(edge.get(), param, tangent));
      ASSERT_TRUE(CurveTangentAt(*edge->curve, param, expected));
      // The curve knows nothing of the edge's direction, so the expected tangent is turned here.
      // The point needs no such step.
      if (edge->direction < 0) expected = -expected;
      EXPECT_TRUE(same(tangent, expected));
      Point2D point;
      Point2D expectedPoint;
      ASSERT_TRUE(EdgePointTangentAt(edge.get(), param, point, &tangent));
      ASSERT_TRUE(CurvePointTangentAt(*edge->curve, param, &expectedPoint, &expected));
      if (edge->direction < 0) expected = -expected;
      EXPECT_TRUE(same(point, expectedPoint));
      EXPECT_TRUE(same(tangent, expected));
    }
  }
}

TEST_F(EdgeTest, RangesAreSetInRunningDirection) {
  EdgePtr against = LineEdge({0, 0}, {10, 0}, -1);
  const CurveParam start{0.8, 1};
  const CurveParam end{0.3, 1};
  // Start 0.8 and end 0.3 are in running order; on the curve they become start 0.3 and end 0.8.
  // The box has to follow the new range: on a line of length 10 it spans x from 3 to 8.
  EdgeSetRange(against.get(), &start, &end);
  EXPECT_DOUBLE_EQ(against->curve->start.t, 0.3);
  EXPECT_DOUBLE_EQ(against->curve->end.t, 0.8);
  EXPECT_EQ(against->curve->box, (Box2D{3, 0, 8, 0}));
  EXPECT_DOUBLE_EQ(EdgeStartParam(against.get()).t, 0.8);

  // The checked form refuses a value that would turn the range round and stops there.
  EdgePtr along = LineEdge({0, 0}, {10, 0}, 1);
  const CurveParam late{0.6, 1};
  const CurveParam early{0.4, 1};
  EXPECT_TRUE(EdgeSetRangeChecked(along.get(), &early, &late));
  const CurveParam beyond{0.7, 1};
  // 0.7 lies beyond the current end 0.6, so the start is refused, and the end 0.4 given with it is
  // not applied either. The range stays 0.4 to 0.6.
  EXPECT_FALSE(EdgeSetRangeChecked(along.get(), &beyond, &early));
  EXPECT_DOUBLE_EQ(along->curve->start.t, 0.4);
  EXPECT_DOUBLE_EQ(along->curve->end.t, 0.6);
}

TEST_F(EdgeTest, TrimmedCopiesOfNoLengthAreRefused) {
  EdgePtr edge = LineEdge({0, 0}, {10, 0}, 1);
  const CurveParam a{0.25, 1};
  // On this line of length 10 the step of 5e-6 is only 5e-5 long and still counts as no length.
  const CurveParam b{0.25 + 5e-6, 1};
  EXPECT_EQ(EdgeCopyTrimmed(edge.get(), &a, &a), nullptr);
  EXPECT_EQ(EdgeCopyTrimmed(edge.get(), &a, &b), nullptr);
  // A null end leaves that side as it is. The copy starts at 0.25 of 10, which is 2.5, and the
  // source edge keeps its range.
  EdgePtr piece(EdgeCopyTrimmed(edge.get(), &a, nullptr));
  ASSERT_NE(piece, nullptr);
  Point2D p;
  EdgeStartPoint(piece.get(), p);
  EXPECT_TRUE(PointNear(p, {2.5, 0}));
  EXPECT_DOUBLE_EQ(edge->curve->start.t, 0.0);
}

TEST_F(EdgeTest, WrappingRangeOnAnArcSplitsAtTheSeam) {
  EdgePtr circle(EdgeNew(nullptr, CurveNewCircle({0, 0}, 1), 1));
  const CurveParam start{1.5, 1};
  const CurveParam end{0.5, 0};
  // On a full circle [0, 2] neither value runs past the range, so it is set in place.
  Edge* same = EdgeSetRangeWrapping(circle.get(), &start, nullptr);
  EXPECT_EQ(same, circle.get());
  EXPECT_DOUBLE_EQ(circle->curve->start.t, 1.5);
  // Now an end before the start must wrap through the seam.
  EdgePtr piece(EdgeSetRangeWrapping(circle.get(), nullptr, &end));
  ASSERT_NE(piece, nullptr);
  EXPECT_NE(piece.get(), circle.get());
  EXPECT_DOUBLE_EQ(piece->curve->start.t, 1.5);
  EXPECT_DOUBLE_EQ(piece->curve->end.t, 2.0);
  EXPECT_DOUBLE_EQ(circle->curve->start.t, 0.0);
  EXPECT_DOUBLE_EQ(circle->curve->end.t, 0.5);

  EdgePtr line = LineEdge({0, 0}, {1, 0}, 1);
  const CurveParam half{0.5, 1};
  EXPECT_EQ(EdgeSetRangeWrapping(line.get(), &half, nullptr), line.get());
  EXPECT_DOUBLE_EQ(line->curve->start.t, 0.5);
}

TEST_F(EdgeTest, MovingEndsAndClosedCurves) {
  EdgePtr against = LineEdge({0, 0}, {4, 0}, -1);
  // Start and end are meant in running direction, so on this edge moving the start moves the end
  // of the curve.
  EdgeMoveStartTo(against.get(), {5, 1});
  EdgeMoveEndTo(against.get(), {-1, 0});
  Point2D p;
  EdgeStartPoint(against.get(), p);
  EXPECT_TRUE(PointNear(p, {5, 1}));
  EdgeEndPoint(against.get(), p);
  EXPECT_TRUE(PointNear(p, {-1, 0}));
  EXPECT_FALSE(EdgeCurveIsClosed(against.get()));
  EdgePtr circle(EdgeNew(nullptr, CurveNewCircle({0, 0}, 1), -1));
  EXPECT_TRUE(EdgeCurveIsClosed(circle.get()));
  CurveParam param;
  // The value is taken as a parameter of the curve and is not mirrored for direction -1: 1.25
  // stays 1.25.
  EdgeParamFromValue(circle.get(), 1.25, param);
  EXPECT_EQ(param, (CurveParam{1.25, 1}));
}

}  // namespace
}  // namespace marvane::hollowmill
