#include "hollowmill/clearing/loop_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <variant>
#include <vector>

#include "hollowmill/clearing/offset_pieces.h"
#include "hollowmill/clearing/offset_point_valid.h"
#include "hollowmill/kernel/arc_sub_arcs.h"
#include "hollowmill/kernel/bulge_arc.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/run_cancel.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::Circle;
using testing::LoopFromPoints;
using testing::PointNear;
using testing::Rectangle;

class LoopOffsetTest : public testing::RunTimeTolerances {
 protected:
  OwnedLoops out;
};

int CountKind(const Loop& loop, CurveKind kind) {
  int n = 0;
  for (const Edge* edge : loop.edges) n += CurveKindOf(*edge->curve) == kind ? 1 : 0;
  return n;
}

TEST_F(LoopOffsetTest, DistanceWithinTheToleranceGivesACopyTiedToTheSource) {
  LoopPtr square(Rectangle(0, 0, 4, 4));
  square->flags = 0x10;
  ASSERT_TRUE(LoopOffset(*square, 0.00005, nullptr, out));
  ASSERT_EQ(out.count(), 1);
  const Loop* copy = ListFirstData(out);
  EXPECT_EQ(copy->edges.count(), 4);
  EXPECT_EQ(copy->flags & 0x10, 0x10);
  EXPECT_EQ(copy->source, square.get());
}

TEST_F(LoopOffsetTest, SquareCornersInsideAndOutside) {
  struct Case {
    const char* name;
    double distance;
    std::int32_t mode;
    int lines;
    int arcs;
    double area;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {"inward stays sharp", -1.0, 0, 4, 0, 4.0},
      {"outward rounds its corners", 1.0, 0, 4, 4, 36.0 - 4.0 + pi},
      {"outward sharp", 1.0, 1, 12, 0, 36.0},
      // Each corner is cut off by a line square to the diagonal at the radius.
      {"outward squared", 1.0, 2, 16, 0,
       36.0 - 4.0 * (std::sqrt(2.0) - 1.0) * (std::sqrt(2.0) - 1.0)},
  };
  for (const Case& c : cases) {
    LoopPtr square(Rectangle(0, 0, 4, 4));
    OffsetSpec spec;
    spec.mode = c.mode;
    OwnedLoops results;
    ASSERT_TRUE(LoopOffset(*square, c.distance, &spec, results)) << c.name;
    ASSERT_EQ(results.count(), 1) << c.name;
    const Loop& loop = *ListFirstData(results);
    EXPECT_TRUE(loop.closed) << c.name;
    EXPECT_EQ(CountKind(loop, CurveKind::kLine), c.lines) << c.name;
    EXPECT_EQ(CountKind(loop, CurveKind::kArc), c.arcs) << c.name;
    EXPECT_NEAR(LoopArea(&loop), c.area, 1e-6) << c.name;
    EXPECT_EQ(LoopOrientation(square.get()), kLoopCounterClockwise) << "the source keeps its sense";
  }
}

TEST_F(LoopOffsetTest, NarrowPlacesVanishOrSplit) {
  struct Case {
    const char* name;
    std::vector<Point2D> outline;
    int loops;
  };
  const Case cases[] = {
      {"rectangle narrower than the tool", {{0, 0}, {10, 0}, {10, 1.5}, {0, 1.5}}, 0},
      {"dumbbell with a narrow neck",
       {{0, 0},
        {4, 0},
        {4, 1.5},
        {6, 1.5},
        {6, 0},
        {10, 0},
        {10, 4},
        {6, 4},
        {6, 2.5},
        {4, 2.5},
        {4, 4},
        {0, 4}},
       2},
  };
  for (const Case& c : cases) {
    LoopPtr loop(LoopFromPoints(c.outline, true));
    OwnedLoops results;
    ASSERT_TRUE(LoopOffset(*loop, -1.0, nullptr, results)) << c.name;
    EXPECT_EQ(results.count(), c.loops) << c.name;
    for (const Loop* result : results) {
      EXPECT_EQ(LoopOrientation(result), kLoopCounterClockwise) << c.name;
      // Each half is a 2 x 2 square with a sliver reaching into the neck.
      EXPECT_GT(LoopArea(result), 4.0) << c.name;
      EXPECT_LT(LoopArea(result), 4.2) << c.name;
    }
  }
}

TEST_F(LoopOffsetTest, AnOpenLineOffsetsToTheSideOnlyNotRoundItsEnds) {
  for (const double d : {2.0, -2.0}) {
    LoopPtr line(LoopFromPoints({{0, 0}, {10, 0}}, false));
    OwnedLoops results;
    ASSERT_TRUE(LoopOffset(*line, d, nullptr, results));
    ASSERT_EQ(results.count(), 1) << d;
    const Loop& loop = *ListFirstData(results);
    EXPECT_FALSE(loop.closed);
    Point2D start;
    Point2D end;
    LoopStartPoint(&loop, start);
    LoopEndPoint(&loop, end);
    // Right of the direction of travel is -y.
    EXPECT_TRUE(PointNear(start, {0, -d}, 1e-7)) << d;
    EXPECT_TRUE(PointNear(end, {10, -d}, 1e-7)) << d;
    EXPECT_EQ(CountKind(loop, CurveKind::kArc), 0) << d;
  }
}

TEST_F(LoopOffsetTest, ResultsRunTheWayTheSourceRuns) {
  struct Case {
    bool clockwise;
    double distance;
  };
  for (const Case c : {Case{false, -1.0}, Case{false, 1.0}, Case{true, -1.0}, Case{true, 1.0}}) {
    LoopPtr circle(Circle({0, 0}, 5, c.clockwise));
    const int sense = LoopOrientation(circle.get());
    OwnedLoops results;
    ASSERT_TRUE(LoopOffset(*circle, c.distance, nullptr, results));
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(LoopOrientation(ListFirstData(results)), sense);
    EXPECT_EQ(LoopOrientation(circle.get()), sense);
    // Positive is to the right: outside a counter-clockwise circle, inside a clockwise one.
    const double radius = 5.0 + (c.clockwise ? -c.distance : c.distance);
    EXPECT_NEAR(std::abs(LoopArea(ListFirstData(results))), std::numbers::pi * radius * radius,
                1e-6);
  }
}

TEST_F(LoopOffsetTest, AClosedPieceIsJudgedAtItsStartAndItsEndAlike) {
  // The inward offset of a clockwise square is one closed piece of four lines; judged against the
  // distance it was made at it is valid, against a larger one invalid, and its end vertex says the
  // same as its start vertex either way. Nothing crosses it, so where it is valid it is kept whole
  // without the vertices unless that is turned off.
  struct Case {
    double judgedAt;
    std::int32_t startMark;
    std::int32_t endMark;
    bool keptWhole;
  };
  const Case cases[] = {
      {1.0, kCrossAfterValid, kCrossBeforeValid, true},
      {1.5, kCrossAfterInvalid, kCrossBeforeInvalid, false},
  };
  for (const Case& c : cases) {
    for (const bool whole : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.judgedAt << (whole ? " whole" : " with vertices"));
      OffsetSpec spec;
      spec.takeUncrossedPiecesWhole = whole;
      LoopPtr square(Rectangle(0, 0, 6, 6));
      LoopReverse(square.get());
      std::vector<OffsetChain> pieces;
      ASSERT_TRUE(OffsetLoopPieces(*square, 1.0, &spec, pieces));
      ASSERT_EQ(pieces.size(), 1u);
      ASSERT_TRUE(pieces.front().loop->closed);
      OffsetPiecesValidate(pieces, true, OffsetValidity(*square, c.judgedAt, &spec));
      const List<CrossingVertex>& marks = pieces.front().loop->crossings;
      EXPECT_EQ(pieces.front().keptWhole, whole && c.keptWhole);
      if (pieces.front().keptWhole) {
        EXPECT_TRUE(marks.empty());
        continue;
      }
      ASSERT_EQ(marks.count(), 2);
      EXPECT_NE(ListFirstData(marks)->flags & c.startMark, 0);
      EXPECT_NE(ListLastData(marks)->flags & c.endMark, 0);
    }
  }
}

// At the kernel's finest tolerances the offset of an arc of about 75 m radius meets the offsets of
// the lines beside it at points each piece works out on its own curve, 5e-8 apart: rounding of the
// huge arc, not a gap, so the offset still closes.
TEST_F(LoopOffsetTest, PiecesMeetingWithinTheRoundingOfAHugeArcClose) {
  const TolerancesScope fine(1e-12);
  const double f = 0.05;
  const double corner = std::tan(std::numbers::pi / 8);
  LoopPtr plate(testing::LoopFromBulges({{{f, 0}, 0},
                                         {{60 - f, 0}, corner},
                                         {{60, f}, 0},
                                         {{60, 40 - f}, corner},
                                         {{60 - f, 40}, 1e-4},
                                         {{f, 40}, corner},
                                         {{0, 40 - f}, 0},
                                         {{0, f}, corner}},
                                        true));
  bool brokeDown = false;
  ASSERT_TRUE(LoopOffset(*plate, -3.0, nullptr, out, &brokeDown));
  EXPECT_FALSE(brokeDown);
  ASSERT_EQ(out.count(), 1);
  const Loop* moved = ListFirstData(out);
  EXPECT_TRUE(moved->closed);
  // 54 x 34 with the arc's segment, less than 0.1 deep, on top.
  EXPECT_NEAR(LoopArea(moved), 54.0 * 34.0, 0.2 * 54.0);
}

// The ring of arcs about points round a circle, each arc running a sliver of a near half circle
// about its point, as offsetting a wall of hollows again and again leaves them: the window's
// parameters lie within a few resolutions of each other.
Loop* RingOnSliversOfHalfCircles(int count, double circleRadius, double arcRadius) {
  LoopPtr ring(testing::ArcsAboutPointsRound(count, circleRadius, arcRadius));
  const double half = 0.5 * std::numbers::pi - 6e-4;
  const double bulge = std::tan(0.5 * half);
  List<Edge> edges;
  for (const Edge* edge : ring->edges) {
    const auto& arc = std::get<BulgeArc>(edge->curve->geometry);
    const Point2D centre = *ArcCentreOf(arc);
    const double middle = std::atan2(-centre.y, -centre.x);
    auto at = [&](double angle) {
      return Point2D{centre.x + arcRadius * std::cos(angle),
                     centre.y + arcRadius * std::sin(angle)};
    };
    auto param = [&](Point2D p) {
      const double angle = std::atan2(p.y - centre.y, p.x - centre.x) - (middle - half);
      return CurveParam{BulgeParamAtAngle(angle, bulge), 0};
    };
    // Counter-clockwise record run backwards, as the clockwise arc of the ring runs.
    Edge* sliver =
        EdgeNew(nullptr, CurveNewArcBulge(at(middle - half), at(middle + half), bulge), -1);
    const CurveParam start = param(arc.start);
    const CurveParam end = param(arc.end);
    EdgeSetRange(sliver, &start, &end);
    ListAppend(edges, sliver);
  }
  return LoopNew(nullptr, std::move(edges));
}

// A shrink whose crossings on each arc lie closer in the arc record's parameter than the
// resolution still keeps its pieces: the ring of radius 4 offsets to the circle of radius 2.4.
TEST_F(LoopOffsetTest, ArcsOnSliversOfTheirRecordsOffsetLikeWholeArcs) {
  const double distance = 1.6;
  LoopPtr ring(RingOnSliversOfHalfCircles(5000, 100.0, 96.0));
  const Edge* first = ListFirstData(ring->edges);
  ASSERT_LT(first->curve->end.t - first->curve->start.t, 3e-5);
  const double radius = std::sqrt(LoopArea(ring.get()) / std::numbers::pi);
  bool brokeDown = false;
  ASSERT_TRUE(LoopOffset(*ring, -distance, nullptr, out, &brokeDown));
  EXPECT_FALSE(brokeDown);
  ASSERT_EQ(out.count(), 1);
  const Loop* moved = ListFirstData(out);
  EXPECT_TRUE(moved->closed);
  const double r = radius - distance;
  EXPECT_NEAR(LoopArea(moved), std::numbers::pi * r * r, 1e-3);
  EXPECT_NEAR(LoopLength(moved, nullptr, nullptr), 2.0 * std::numbers::pi * r, 1e-3);
}

// The offset of the 10 x 10 square by 2 inwards is the square from (2, 2) to (8, 8). A stretch left
// over beside it loses nothing where whatever of it stands at the distance runs along a closed
// loop of the offset's own, the loops before `from` not counting.
TEST_F(LoopOffsetTest, StretchesLeftBesideTheClosedLoopsAreCarriedByThem) {
  LoopPtr square(Rectangle(0, 0, 10, 10));
  const std::vector<Point2D> twinWithSpur = {{2, 3}, {2, 5}, {1.5, 5.5}, {2, 6}, {2, 7}};
  const std::vector<Point2D> alongTheOffset = {{2, 3}, {2, 7}};
  const std::vector<Point2D> deeper = {{5, 5}, {5, 6}, {6, 6}};
  struct Case {
    const char* name;
    std::vector<Point2D> stretch;
    bool withOffset;  // the offset's closed loop follows a closed loop elsewhere
    std::int32_t from;
    bool carried;
  };
  const Case cases[] = {
      {"a twin with a spur nearer the source", twinWithSpur, true, 0, true},
      {"a run the closed loops lack", alongTheOffset, false, 0, false},
      {"the loop that carries it before from", alongTheOffset, true, 2, false},
      {"beyond the distance all along", deeper, false, 0, true},
      {"no closed loop", deeper, false, 1, false},
  };
  for (const Case& c : cases) {
    OwnedLoops loops;
    ListAppend(loops, Rectangle(4, 4, 1, 1));
    if (c.withOffset) ListAppend(loops, Rectangle(2, 2, 6, 6));
    std::vector<LoopPtr> stretches;
    stretches.emplace_back(LoopFromPoints(c.stretch, false));
    EXPECT_EQ(OffsetStretchesCarried(*square, -2.0, nullptr, stretches, loops, c.from), c.carried)
        << c.name;
  }
}

// The tool-centre outline of a wall of thousands of hollows, shrunk by most of its radius: the
// offsets of its arcs lie within the tolerance of one another all round the small circle left,
// and besides the loop that closes their pieces join into stretches running along it, some cut
// short across it nearer the wall than the distance. Nothing of the offset is lost.
TEST_F(LoopOffsetTest, StretchesDoublingTheClosedOffsetOfAFineRingAreNoLoss) {
  const TolerancesScope coarse(1e-4);
  for (const int count : {1800, 2000, 2500}) {
    SCOPED_TRACE(count);
    LoopPtr ring(testing::ArcsAboutPointsRound(count, 100.0, 96.0));
    const double radius = std::sqrt(LoopArea(ring.get()) / std::numbers::pi);
    out.FreeAll();
    bool brokeDown = false;
    ASSERT_TRUE(LoopOffset(*ring, -3.0, nullptr, out, &brokeDown));
    EXPECT_FALSE(brokeDown);
    ASSERT_EQ(out.count(), 1);
    const Loop* moved = ListFirstData(out);
    EXPECT_TRUE(moved->closed);
    const double r = radius - 3.0;
    EXPECT_NEAR(LoopArea(moved), std::numbers::pi * r * r, 1e-4);
    int k = 0;
    for (const Edge* edge : moved->edges) {
      Point2D middle;
      if (k++ % 16 != 0 || !EdgeMidPoint(edge, middle)) continue;
      EXPECT_NEAR(LoopDistanceToPoint(ring.get(), middle), 3.0, 1e-4);
    }
  }
}

// A cancel while the pieces of a long offset are paired off, searched or judged stops the offset
// there: it answers false with nothing made, and on its way out asks again no more than a
// hundredth as many times as the whole offset asks, where every later pair of pieces, and a second
// attempt at the offset, would ask again if the work went on.
TEST_F(LoopOffsetTest, CancelStopsALongOffsetWithinAFewQuestions) {
  const TolerancesScope coarse(1e-4);
  LoopPtr ring(testing::ArcsAboutPointsRound(2000, 100.0, 96.0));
  int total = 0;
  {
    const RunCancelScope count([&] {
      ++total;
      return false;
    });
    ASSERT_TRUE(LoopOffset(*ring, -3.0, nullptr, out));
  }
  ASSERT_GT(total, 1000);
  for (const int allowed : {0, total / 10, total / 2, total - 1}) {
    SCOPED_TRACE(allowed);
    out.FreeAll();
    int asked = 0;
    const RunCancelScope scope([&] { return ++asked > allowed; });
    EXPECT_FALSE(LoopOffset(*ring, -3.0, nullptr, out));
    EXPECT_TRUE(out.empty());
    EXPECT_LE(asked - allowed, total / 100);
  }
}

TEST_F(LoopOffsetTest, OffsetPointValidAcceptsThePointsAtTheDistanceAndRoundCorners) {
  LoopPtr square(Rectangle(0, 0, 4, 4));
  struct Case {
    Point2D point;
    bool valid;
  };
  const Case cases[] = {
      {{2, -1}, true},                                // beside the bottom side
      {{2, -0.5}, false},                             // too near
      {{2, 1}, false},                                // on the wrong side
      {{4 + std::sqrt(0.5), -std::sqrt(0.5)}, true},  // round the corner
      {{4.5, -0.5}, false},                           // inside the corner's turn
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OffsetPointValid(*square, 1.0, nullptr, c.point), c.valid)
        << c.point.x << ", " << c.point.y;
  }
}

}  // namespace
}  // namespace marvane::hollowmill
