// Chaining loose curves into loops and regions, nesting, and the nearest-end searches.

#include "hollowmill/kernel/loop_chaining.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "hollowmill/kernel/chain_end_grid.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/edge_chaining.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/point_classification.h"
#include "kernel_test_support.h"
#include "region_test_support.h"

namespace marvane::hollowmill::testing {
namespace {

// Checks how loose curves are chained end to end into loops, how closed loops are sorted into
// regions, and the searches and closing steps behind that. Many tests fill a CurveFigure, pass it
// to CurvesToLoops or CurvesToRegions, which empty the list as they use its curves, and then look
// at counts, directions and areas. Others hold a quick search against a plain one that sets the
// expected answer: the end grid against the list scan, and the nearest pairing against the four
// distances. Random figures come from fixed seeds, so a failure repeats.
class LoopChaining : public RunTimeTolerances {};

// A figure of curves, owned as a list that frees whatever is left in it.
struct CurveFigure : OwnedCurves {
  // The list takes over the released curve. The pointer handed back is only borrowed, for telling
  // later which curve a search or a loop holds.
  Curve* Line(Point2D a, Point2D b) {
    Curve* curve = CurveNewLine(a, b).release();
    ListAppend(*this, curve);
    return curve;
  }
  void Polygon(std::initializer_list<Point2D> points) {
    const std::vector<Point2D> p(points);
    // The modulo leads the last side back to the first point, so n points give n sides and the
    // first point must not be repeated at the end.
    for (std::size_t i = 0; i < p.size(); ++i) Line(p[i], p[(i + 1) % p.size()]);
  }
  void Square(double x0, double y0, double side) {
    Polygon({{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}});
  }
};

TEST_F(LoopChaining, EndsApartByTheGapChainAndFartherOnesDoNot) {
  struct Case {
    double gap_between;
    std::int32_t loops;
  };
  // 1.0 + 0.25 is exact in binary, so the first case lies right on the limit and shows that the
  // limit itself still chains. One millionth more leaves two loops.
  for (const Case c : {Case{0.25, 1}, Case{0.25 + 1e-6, 2}}) {
    CurveFigure curves;
    curves.Line({0.0, 0.0}, {1.0, 0.0});
    curves.Line({1.0 + c.gap_between, 0.0}, {2.0, 0.0});
    OwnedLoops loops;
    ASSERT_TRUE(CurvesToLoops(nullptr, curves, nullptr, false, 0.25, loops));
    EXPECT_EQ(loops.count(), c.loops) << c.gap_between;
    // With the fourth argument false, open chains stay among the loops, so no curve goes back into
    // the list.
    EXPECT_TRUE(curves.empty());
    for (const Loop* loop : loops) EXPECT_FALSE(loop->closed);
  }
}

TEST_F(LoopChaining, ShuffledReversedCurvesOfASquareChainIntoOneClosedLoop) {
  CurveFigure curves;
  curves.Line({2.0, 0.0}, {2.0, 2.0});
  curves.Line({0.0, 0.0}, {2.0, 0.0});
  // This line and the next run against the first two on the way round the square, so the chain can
  // only take them turned round.
  curves.Line({0.0, 0.0}, {0.0, 2.0});
  curves.Line({0.0, 2.0}, {2.0, 2.0});
  OwnedLoops loops;
  CurvesToLoops(nullptr, curves, nullptr, false, 1e-3, loops);
  ASSERT_EQ(loops.count(), 1);
  const Loop* loop = ListFirstData(loops);
  EXPECT_TRUE(loop->closed);
  EXPECT_EQ(loop->edges.count(), 4);
  // The absolute value lets the check hold whichever way round the chain was built.
  EXPECT_NEAR(std::abs(LoopArea(loop)), 4.0, 1e-12);
}

TEST_F(LoopChaining, AFullCircleGivesTwoHalvesAndOneRegion) {
  List<Curve> curves;
  ListAppend(curves, CurveNewCircle({1.0, 1.0}, 2.0).release());
  OwnedRegions regions;
  ASSERT_TRUE(CurvesToRegions(curves, nullptr, 1e-3, regions));
  ASSERT_EQ(regions.count(), 1);
  const Loop* loop = ListFirstData(At(regions, 0)->loops);
  // A full circle has no two separate ends to chain, so it is held as two halves. Together they
  // still enclose pi times 2 squared, the area checked below.
  EXPECT_EQ(loop->edges.count(), 2);
  EXPECT_TRUE(loop->closed);
  EXPECT_NEAR(RegionArea(At(regions, 0)), 4.0 * std::numbers::pi, 1e-9);
}

TEST_F(LoopChaining, NestedSquaresAlternateOuterAndIsland) {
  struct Case {
    const char* name;
    std::vector<double> sides;  // squares centred on the origin
    std::int32_t regions;
    std::vector<std::int32_t> loops_per_region;
  };
  // A square lying in a hole begins a region of its own: sides 8, 4 and 2 give 8 with the hole 4,
  // then 2 alone. The four squares are listed out of size order, so the nesting cannot come from
  // their place in the list; they pair up as 8 with 6 and 4 with 2.
  const Case cases[] = {
      {"one inside another", {8.0, 4.0}, 1, {2}},
      {"three nested", {8.0, 4.0, 2.0}, 2, {2, 1}},
      {"four nested", {2.0, 8.0, 6.0, 4.0}, 2, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurveFigure curves;
    // Starting at minus half the side centres the square: side 8 runs from -4 to 4 on both axes.
    for (const double side : c.sides) curves.Square(-side / 2.0, -side / 2.0, side);
    OwnedRegions regions;
    CurvesToRegions(curves, nullptr, 1e-3, regions);
    ASSERT_EQ(regions.count(), c.regions);
    for (std::int32_t i = 0; i < regions.count(); ++i) {
      const Region* region = At(regions, i);
      EXPECT_EQ(region->loops.count(), c.loops_per_region[static_cast<std::size_t>(i)]);
      // The outer loop must come first in its region and run counter-clockwise. The flag drops
      // after it, so the loops that follow are checked as clockwise islands.
      bool outer = true;
      for (const Loop* loop : region->loops) {
        EXPECT_EQ(LoopOrientation(loop), outer ? kLoopCounterClockwise : kLoopClockwise);
        EXPECT_EQ(loop->owner.region(), region);
        outer = false;
      }
    }
  }
}

TEST_F(LoopChaining, DisjointSquaresComeFarthestRightFirst) {
  CurveFigure curves;
  curves.Square(0.0, 0.0, 1.0);
  curves.Square(5.0, 0.0, 1.0);
  OwnedRegions regions;
  CurvesToRegions(curves, nullptr, 1e-3, regions);
  ASSERT_EQ(regions.count(), 2);
  // The left square was listed first, yet region 0 must be the right one, which spans x from 5 to
  // 6. The order comes from position, not from the list.
  EXPECT_EQ(RegionClassifyPoint(At(regions, 0), {5.5, 0.5}), kPointInside);
  EXPECT_EQ(RegionClassifyPoint(At(regions, 1), {0.5, 0.5}), kPointInside);
}

TEST_F(LoopChaining, AnOpenPolylineGivesNoRegion) {
  CurveFigure curves;
  curves.Line({0.0, 0.0}, {1.0, 0.0});
  curves.Line({1.0, 0.0}, {1.0, 1.0});
  OwnedRegions regions;
  // Finding nothing closed is not a failure: the call gives true, adds no region and still uses up
  // both curves.
  EXPECT_TRUE(CurvesToRegions(curves, nullptr, 1e-3, regions));
  EXPECT_EQ(regions.count(), 0);
  EXPECT_TRUE(curves.empty());
}

TEST_F(LoopChaining, OpenLoopsGoBackIntoTheListWhenDissolved) {
  CurveFigure curves;
  curves.Square(0.0, 0.0, 1.0);
  curves.Line({5.0, 0.0}, {6.0, 0.0});
  curves.Line({6.0, 0.0}, {6.0, 1.0});
  OwnedLoops loops;
  // The fourth argument is true here, so only the closed square stays as a loop. The chain from
  // (5, 0) to (6, 1) is taken apart and its two lines return to the list.
  CurvesToLoops(nullptr, curves, nullptr, true, 1e-3, loops);
  EXPECT_EQ(loops.count(), 1);
  EXPECT_EQ(curves.count(), 2);
}

TEST_F(LoopChaining, NearestEndTiesKeepTheFirstCurveAndTheEndAfterTheChain) {
  CurveFigure curves;
  Curve* first = curves.Line({1.0, 1.0}, {1.0, 2.0});
  curves.Line({1.0, -1.0}, {1.0, -2.0});
  Point2D s;
  Point2D t;
  double distance = 0.0;
  int code = kChainEndByDistance;
  // Both lines start sqrt(2) away from the chain's end at (0, 0), one above it and one below, so
  // only their order in the list can decide.
  ListNode<Curve>* node = CurvesNearestEnd(curves, {-5.0, 0.0}, {0.0, 0.0}, s, t, distance, code);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->data, first);
  EXPECT_EQ(code, kChainEndItemStart);

  // Both ends of one curve equally far from the chain's end: the curve's start continues it.
  CurveFigure single;
  single.Line({1.0, 1.0}, {1.0, -1.0});
  node = CurvesNearestEnd(single, {-5.0, 0.0}, {0.0, 0.0}, s, t, distance, code);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(code, kChainEndItemStart);
  EXPECT_NEAR(distance, std::sqrt(2.0), 1e-15);
}

TEST_F(LoopChaining, EveryEndCodePlacesTheCurveWhereItSays) {
  struct Case {
    int code;
    Point2D expected_start;
    Point2D expected_end;
    int direction;
  };
  // Chain from (0,0) to (1,0); the curve runs from (1,0) to (2,0) for the codes at the chain's
  // end, and is read against the chain's start for the others.
  const Case cases[] = {
      {kChainEndItemStart, {0.0, 0.0}, {2.0, 0.0}, 1},
      {kChainEndItemEnd, {0.0, 0.0}, {2.0, 0.0}, -1},
      {kChainStartItemStart, {2.0, 0.0}, {1.0, 0.0}, -1},
      {kChainStartItemEnd, {1.0, 0.0}, {1.0, 0.0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    LoopPtr loop(LoopNew(nullptr));
    Point2D chain_start{0.0, 0.0};
    Point2D chain_end{1.0, 0.0};
    LoopAddCurve(loop.get(), CurveNewLine(chain_start, chain_end), 1, kCornerNone, true);
    // Each line is drawn so that the end named by the code already lies on the chain end it names.
    // For kChainEndItemEnd the line runs from (2, 0) to (1, 0), so its end meets the chain's end
    // at (1, 0).
    Curve* curve = c.code == kChainEndItemEnd       ? CurveNewLine({2.0, 0.0}, {1.0, 0.0}).release()
                   : c.code == kChainStartItemStart ? CurveNewLine({0.0, 0.0}, {2.0, 0.0}).release()
                   : c.code == kChainStartItemEnd   ? CurveNewLine({1.0, 0.0}, {0.0, 0.0}).release()
                                                  : CurveNewLine({1.0, 0.0}, {2.0, 0.0}).release();
    Edge* edge = LoopAddCurveAtEnd(loop.get(), curve, chain_start, chain_end, nullptr, nullptr,
                                   c.code, 1e-3);
    ASSERT_NE(edge, nullptr);
    // Direction -1 means the curve is walked from its end to its start. That is needed when it
    // meets the chain's end with its own end, or the chain's start with its own start.
    EXPECT_EQ(edge->direction, c.direction);
    // The call updates both points, and only the joined side moves. For kChainStartItemStart the
    // line from (0, 0) to (2, 0) goes in front, turned round, so the chain now starts at (2, 0)
    // and still ends at (1, 0).
    EXPECT_TRUE(PointNear(chain_start, c.expected_start));
    EXPECT_TRUE(PointNear(chain_end, c.expected_end));
    EXPECT_EQ(loop->edges.count(), 2);
  }
}

TEST_F(LoopChaining, ACurveFarFromBothEndsIsNotPlaced) {
  LoopPtr loop(LoopNew(nullptr));
  Point2D chain_start{0.0, 0.0};
  Point2D chain_end{1.0, 0.0};
  LoopAddCurve(loop.get(), CurveNewLine(chain_start, chain_end), 1, kCornerNone, true);
  CurvePtr far = CurveNewLine({5.0, 5.0}, {6.0, 5.0});
  // kChainEndByDistance leaves the choice of ends to the function. The closest pairing, (1, 0)
  // with (5, 5), is about 6.4 apart against a reach of 0.001. As the curve is not placed, far goes
  // on owning it.
  EXPECT_EQ(LoopAddCurveAtEnd(loop.get(), far.get(), chain_start, chain_end, nullptr, nullptr,
                              kChainEndByDistance, 1e-3),
            nullptr);
  EXPECT_EQ(loop->edges.count(), 1);
}

// A chain closes when its ends come within the gap, measured as a distance: ends a gap apart
// along one axis and a little along the other do not close it.
TEST_F(LoopChaining, AChainClosesWhenItsEndsLieWithinTheGap) {
  struct Case {
    Point2D end;
    bool closed;
  };
  const double gap = 0.25;
  // The diagonal cases tell a distance from a check of each axis by itself: (0.17, 0.17) is about
  // 0.240 away and closes, while (0.2, 0.2) is about 0.283 away and does not, though both its
  // offsets are below 0.25.
  for (const Case c : {Case{{0.25, 0.0}, true}, Case{{0.0, -0.25}, true}, Case{{0.25, 1e-3}, false},
                       Case{{-1e-3, 0.25}, false}, Case{{0.17, 0.17}, true},
                       Case{{0.2, 0.2}, false}, Case{{0.26, 0.0}, false}}) {
    CurveFigure curves;
    curves.Line({0.0, 0.0}, {1.0, 0.0});
    curves.Line({1.0, 0.0}, {1.0, 1.0});
    curves.Line({1.0, 1.0}, c.end);
    OwnedLoops loops;
    ASSERT_TRUE(CurvesToLoops(nullptr, curves, nullptr, false, gap, loops));
    ASSERT_EQ(loops.count(), 1);
    EXPECT_EQ(ListFirstData(loops)->closed, c.closed) << c.end.x << ", " << c.end.y;
  }
}

TEST_F(LoopChaining, TryCloseNeedsTheEndCurvesToMeet) {
  // Two parallel lines whose ends are close but which never meet.
  LoopPtr loop(LoopNew(nullptr));
  LoopAddCurve(loop.get(), CurveNewLine({0.0, 0.0}, {1.0, 0.0}), 1, kCornerNone, true);
  LoopAddCurve(loop.get(), CurveNewLine({1.0, 0.0}, {1.0, 1.0}), 1, kCornerNone, true);
  LoopAddCurve(loop.get(), CurveNewLine({1.0, 1.0}, {0.0, 1.0}), 1, kCornerNone, true);
  LoopAddCurve(loop.get(), CurveNewLine({0.0, 1.0}, {0.0, 0.05}), 1, kCornerNone, true);
  // With the mark set beforehand the call gives true. The mark is then taken off, so that the next
  // call has to find the corner itself.
  loop->closed = true;
  EXPECT_TRUE(LoopTryClose(loop.get(), 0.1));
  loop->closed = false;
  // The last line ends short of the first; its support crosses it at the corner.
  EXPECT_TRUE(LoopTryClose(loop.get(), 0.1));
  Point2D end;
  LoopEndPoint(loop.get(), end);
  // Closing moved the end: the last line was prolonged from (0, 0.05) down to (0, 0), where its
  // support crosses the first line.
  EXPECT_TRUE(PointNear(end, {0.0, 0.0}));

  LoopPtr parallel(LoopNew(nullptr));
  LoopAddCurve(parallel.get(), CurveNewLine({0.0, 0.0}, {1.0, 0.0}), 1, kCornerNone, true);
  LoopAddCurve(parallel.get(), CurveNewLine({1.0, 0.0}, {1.0, 0.05}), 1, kCornerNone, true);
  LoopAddCurve(parallel.get(), CurveNewLine({1.0, 0.05}, {0.05, 0.05}), 1, kCornerNone, true);
  // The first and last lines run along y = 0 and y = 0.05, so prolonging them gives no corner. A
  // refusal must leave the closed mark unset.
  EXPECT_FALSE(LoopTryClose(parallel.get(), 0.01));
  EXPECT_FALSE(parallel->closed);
}

TEST_F(LoopChaining, EdgeChainingStopsAtAnEdgeOutOfReach) {
  OwnedEdges edges;
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({0.0, 0.0}, {1.0, 0.0}), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({2.0, 0.0}, {1.0, 0.0}), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({9.0, 9.0}, {8.0, 9.0}), 1));
  OwnedEdges chain;
  // The second edge ends at (1, 0), where the first one also ends, so it is taken turned round.
  // The third is far out of reach, which makes the result false; the two edges already chained
  // stay in chain and the third stays in the source list.
  EXPECT_FALSE(EdgesChainNearest(edges, 1e-3, chain));
  EXPECT_EQ(chain.count(), 2);
  EXPECT_EQ(edges.count(), 1);
  EXPECT_EQ(ListLastData(chain)->direction, -1);
}

TEST_F(LoopChaining, GapsAreJoinedOnceUntilTheLoopIsEdited) {
  LoopPtr loop(LoopNew(nullptr));
  LoopAddCurve(loop.get(), CurveNewLine({0.0, 0.0}, {1.0, 0.0}), 1, kCornerNone, true);
  LoopAddCurve(loop.get(), CurveNewLine({1.0, 0.01}, {1.0, 1.0}), 1, kCornerNone, true);
  // The result is the width of the gap that was joined, here from (1, 0) to (1, 0.01).
  EXPECT_NEAR(LoopJoinEdges(loop.get(), 0.1), 0.01, 1e-12);
  EXPECT_NE(loop->flags & kLoopGapsJoined, 0);
  // While the mark is set the call does no work and gives 0, even with a larger reach.
  EXPECT_EQ(LoopJoinEdges(loop.get(), 0.5), 0.0);
  // Adding an edge clears the mark: its ends may leave a gap to join.
  LoopAddCurve(loop.get(), CurveNewLine({1.0, 1.2}, {0.0, 1.0}), 1, kCornerNone, true);
  EXPECT_EQ(loop->flags & kLoopGapsJoined, 0);
  // Only the new corner is still apart: (1, 1) to (1, 1.2) gives 0.2.
  EXPECT_NEAR(LoopJoinEdges(loop.get(), 0.5), 0.2, 1e-12);
  Point2D end_of_first;
  EdgeEndPoint(LoopFirstEdge(loop.get()), end_of_first);
  // The lines along y = 0 and x = 1 cross at (1, 0), so the first line had no need to move in
  // either pass.
  EXPECT_TRUE(PointNear(end_of_first, {1.0, 0.0}, 1e-9));
}

// The grid must answer the plain scan's curve for every search that chaining accepts.
TEST_F(LoopChaining, TheEndGridAgreesWithThePlainScanWithinReach) {
  std::mt19937 random(20261214);
  std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
  std::uniform_real_distribution<double> nudge(-0.4, 0.4);
  for (int round = 0; round < 20; ++round) {
    // Rounds alternate between a reach shorter than the whole-number spacing of the starts and one
    // that spans several of them.
    const double gap = round % 2 == 0 ? 0.3 : 2.0;
    CurveFigure curves;
    std::vector<ItemEnds> ends;
    for (int i = 0; i < 300; ++i) {
      // Whole-number starts can coincide, which gives ties that the grid must settle as the scan
      // does.
      const Point2D a{std::round(coordinate(random)), std::round(coordinate(random))};
      const Point2D b{a.x + nudge(random) * 10.0, a.y + nudge(random) * 10.0};
      curves.Line(a, b);
      // The ends must be stored in the order of the list, because the grid answers with an index
      // that is used below as a position in the list.
      ends.push_back({a, b, true});
    }
    ChainEndGrid grid(ends, gap);
    for (int query = 0; query < 200; ++query) {
      // A chain end lies up to 0.4 off a whole number on each axis, so about 0.57 at most from the
      // nearest one. With a reach of 0.3 some searches find a start and others miss.
      const Point2D chain_start{std::round(coordinate(random)) + nudge(random),
                                std::round(coordinate(random)) + nudge(random)};
      const Point2D chain_end{std::round(coordinate(random)) + nudge(random),
                              std::round(coordinate(random)) + nudge(random)};
      Point2D s;
      Point2D t;
      double distance = 0.0;
      int code = 0;
      ListNode<Curve>* plain =
          CurvesNearestEnd(curves, chain_start, chain_end, s, t, distance, code);
      ChainEndMatch match;
      const std::int32_t item = grid.Nearest(chain_start, chain_end, match);
      if (plain != nullptr && distance <= gap) {
        ASSERT_GE(item, 0);
        // The very same node is required, not just an equally near one, so ties must go to the
        // same curve in both searches.
        EXPECT_EQ(ListNodeAt(curves, item), plain);
        EXPECT_EQ(match.code, code);
        EXPECT_EQ(match.distance, distance);
      } else {
        // Beyond the reach the grid need not find the nearest curve. It may give no item or one
        // that is too far, since chaining turns down both.
        EXPECT_TRUE(item < 0 || match.distance > gap);
      }
    }
  }
}

// The nearest pairing must be the plain four distances' answer to the bit: near ties, pairings
// meeting exactly, squares lost below the normal range, far and unbounded coordinates.
TEST_F(LoopChaining, NearestPairingAgreesWithTheFourDistancesToTheBit) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double kNaN = std::nan("");
  struct Case {
    Point2D chainStart, chainEnd, s, t;
  };
  std::vector<Case> cases = {
      {{0, 0}, {1, 0}, {1, 0}, {2, 0}},                      // meets at the chain's end
      {{0, 0}, {1, 0}, {3, 0}, {1, 0}},                      // the item turned round
      {{0, 0}, {1, 0}, {-1, 0}, {0, 0}},                     // at the chain's start
      {{0, 0}, {1, 0}, {0.5, 1}, {0.5, -1}},                 // an exact tie: the earlier pairing
      {{0, 0}, {2, 0}, {1, 1e-170}, {1, -1e-170}},           // all four equal, squares exact
      {{0, 0}, {1e-160, 0}, {3e-160, 0}, {-2e-160, 0}},      // squares below the normal range
      {{0, 0}, {1e-150, 0}, {1e-150, 1e-300}, {0, 1e-300}},  // squares lost to zero
      {{1e150, 0}, {2e150, 0}, {3e150, 0}, {-1e150, 0}},     // squares beyond 1e290
      {{0, 0}, {1, 0}, {kInf, 0}, {1, 0}},                   // an unbounded end
      {{0, 0}, {1, 0}, {kNaN, 0}, {2, 0}},                   // an end not a number
      {{0, 0}, {kNaN, kNaN}, {1, 0}, {2, 0}},
  };
  // Pairings a part in 10^9 or so apart, where the squares' bound is tightest, and within a few
  // roundings of each other.
  std::mt19937 random(20261216);
  std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
  std::uniform_real_distribution<double> relative(-3e-9, 3e-9);
  for (int i = 0; i < 4000; ++i) {
    const Point2D a{coordinate(random), coordinate(random)};
    const Point2D b{coordinate(random), coordinate(random)};
    const double angle = coordinate(random);
    // Every third radius is shrunk a millionfold, so the item's ends lie very close to b while the
    // coordinates stay as large as before.
    const double r = std::abs(coordinate(random)) * (i % 3 == 0 ? 1e-6 : 1.0);
    const Point2D s{b.x + r * std::cos(angle), b.y + r * std::sin(angle)};
    // The second radius differs from the first by at most 3 parts in 10^9. In every fourth case
    // that falls to about 3 parts in 10^16, the size of a rounding step in a double.
    const double r2 = r * (1.0 + relative(random) * (i % 4 == 0 ? 1e-7 : 1.0));
    const Point2D t{b.x + r2 * std::cos(angle + 1), b.y + r2 * std::sin(angle + 1)};
    // Both ends of the item lie almost equally far from b. Even cases make b the chain's end; odd
    // ones make it the chain's start and also swap the item's ends, so near ties are tried on both
    // sides.
    cases.push_back(i % 2 == 0 ? Case{a, b, s, t} : Case{b, a, t, s});
  }
  for (const Case& c : cases) {
    const ChainEndMatch plain = ChainEndNearestPlain(c.chainStart, c.chainEnd, c.s, c.t);
    const ChainEndMatch fast = ChainEndNearest(c.chainStart, c.chainEnd, c.s, c.t);
    EXPECT_EQ(fast.code, plain.code);
    // A NaN is not equal even to itself, so that case needs a check of its own.
    if (std::isnan(plain.distance)) {
      EXPECT_TRUE(std::isnan(fast.distance));
    } else {
      EXPECT_EQ(fast.distance, plain.distance);
    }
  }
}

// Chaining many curves (through the grid) and few (plain) must give the same loops.
TEST_F(LoopChaining, ManyShuffledHalfReversedCurvesOfPolygonsChainIntoTheirLoops) {
  std::mt19937 random(7);
  CurveFigure curves;
  std::vector<std::pair<Point2D, Point2D>> segments;
  for (int polygon = 0; polygon < 5; ++polygon) {
    // Centres 30 apart with a radius of 10 keep the polygons 10 clear of each other, far beyond
    // the chaining gap.
    const Point2D centre{polygon * 30.0, 0.0};
    const int sides = 40;
    for (int i = 0; i < sides; ++i) {
      const double a0 = 2.0 * std::numbers::pi * i / sides;
      // For the last side this is a full turn, whose sine is not exactly 0 in doubles. That corner
      // therefore meets the first only to within rounding, and the gap bridges it.
      const double a1 = 2.0 * std::numbers::pi * (i + 1) / sides;
      const Point2D p{centre.x + 10.0 * std::cos(a0), centre.y + 10.0 * std::sin(a0)};
      const Point2D q{centre.x + 10.0 * std::cos(a1), centre.y + 10.0 * std::sin(a1)};
      // Every other side is stored backwards, so chaining has to turn curves round as well as find
      // them.
      segments.push_back(i % 2 == 0 ? std::pair{p, q} : std::pair{q, p});
    }
  }
  std::shuffle(segments.begin(), segments.end(), random);
  for (const auto& [p, q] : segments) curves.Line(p, q);
  OwnedRegions regions;
  CurvesToRegions(curves, nullptr, 1e-3, regions);
  ASSERT_EQ(regions.count(), 5);
  // Each polygon is 40 triangles with two sides of length 10 and 9 degrees between them: 0.5 * 40
  // * 100 * sin(9°), about 312.87.
  const double polygon_area = 0.5 * 40 * 100.0 * std::sin(2.0 * std::numbers::pi / 40);
  for (const Region* region : regions) {
    EXPECT_EQ(EdgeCount(region), 40);
    EXPECT_NEAR(RegionArea(region), polygon_area, 1e-9);
  }
  // Farthest right first.
  EXPECT_EQ(RegionClassifyPoint(At(regions, 0), {120.0, 0.0}), kPointInside);
}

// A start curve from the middle of a list long enough for the end grid: its loop comes first,
// every other loop starts at the front of what is left, and each curve is chained exactly once.
TEST_F(LoopChaining, AStartCurveFromTheMiddleOfALongListStartsTheFirstLoop) {
  std::mt19937 random(65);
  CurveFigure curves;
  std::vector<std::pair<Point2D, Point2D>> segments;
  for (int polygon = 0; polygon < 4; ++polygon) {
    const Point2D centre{polygon * 30.0, polygon * 5.0};
    const int sides = 24;
    for (int i = 0; i < sides; ++i) {
      const double a0 = 2.0 * std::numbers::pi * i / sides;
      const double a1 = 2.0 * std::numbers::pi * (i + 1) / sides;
      segments.push_back({{centre.x + 10.0 * std::cos(a0), centre.y + 10.0 * std::sin(a0)},
                          {centre.x + 10.0 * std::cos(a1), centre.y + 10.0 * std::sin(a1)}});
    }
  }
  std::shuffle(segments.begin(), segments.end(), random);
  std::vector<Curve*> listed;
  // This figure is only a pattern and is never chained itself. Chaining uses up its list, so each
  // start position below gets fresh copies in the same order.
  for (const auto& [p, q] : segments) listed.push_back(curves.Line(p, q));
  // With 96 curves these are the positions 0, 48 and 95: the front, the middle and the last.
  for (const std::size_t at : {std::size_t{0}, listed.size() / 2, listed.size() - 1}) {
    CurveFigure copies;
    Curve* start = nullptr;
    for (std::size_t i = 0; i < listed.size(); ++i) {
      Curve* copy = CurveCopy(*listed[i]).release();
      ListAppend(copies, copy);
      // The start must be the copy in the list being chained, not the curve it was copied from.
      if (i == at) start = copy;
    }
    OwnedLoops loops;
    ASSERT_TRUE(CurvesToLoops(nullptr, copies, start, false, 1e-3, loops));
    EXPECT_TRUE(copies.empty());
    ASSERT_EQ(loops.count(), 4) << "start at " << at;
    bool startFirst = false;
    // Comparing pointers works because the loop's edges hold the listed curves themselves, not
    // copies of them. The start may sit on any edge of the first loop.
    for (const Edge* edge : ListFirstData(loops)->edges) startFirst |= edge->curve.get() == start;
    EXPECT_TRUE(startFirst) << "start at " << at;
    for (const Loop* loop : loops) {
      EXPECT_TRUE(loop->closed);
      // Four loops of 24 edges account for all 96 curves. With the list empty as well, none was
      // dropped or used twice.
      EXPECT_EQ(loop->edges.count(), 24);
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill::testing
