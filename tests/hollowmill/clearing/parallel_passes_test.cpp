// Hatch counts and stretches, and the pass chains of the zig-zag and one-way strategies: the
// rectangle's chains as golden lists, starts inside, on and outside, turned passes, the U shape,
// one-way strips, the join of chains, a pocket with many islands, islands level across the passes,
// and coverage over seeded pockets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

#include "clearing_test_support.h"
#include "hollowmill/clearing/hatch_lines.h"
#include "hollowmill/clearing/monotone_cells.h"
#include "hollowmill/clearing/parallel_passes.h"
#include "hollowmill/clearing/parallel_passes_cells.h"
#include "hollowmill/clearing/parallel_passes_chains.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/loop_transforms.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"
#include "pass_sense_support.h"
#include "random_outlines.h"

namespace marvane::hollowmill {
namespace {

using testing::Circle;
using testing::LoopFromPoints;
using testing::Rectangle;
using testing::RegionOf;

struct CountCase {
  double gap;
  double step;
  HatchParity parity;
  std::int32_t expected;
};

TEST(HatchIntervalCount, RoundsDownWithinTheResolutionThenAppliesTheParity) {
  const CountCase cases[] = {
      {10, 3, HatchParity::kUndecided, 4},
      {10, 3, HatchParity::kEven, 4},
      {10, 3, HatchParity::kOdd, 5},
      {9, 3, HatchParity::kUndecided, 3},
      {9, 3, HatchParity::kEven, 4},
      {9, 3, HatchParity::kOdd, 3},
      {0.5, 3, HatchParity::kUndecided, 1},
      {6, 1, HatchParity::kUndecided, 6},
      {10, 0, HatchParity::kUndecided, 0},
      {10, -1, HatchParity::kUndecided, 0},
      {1e12, 1e-6, HatchParity::kUndecided, 0},
  };
  for (const CountCase& c : cases) {
    EXPECT_EQ(HatchIntervalCount(c.gap, c.step, c.parity), c.expected)
        << "gap " << c.gap << " step " << c.step << " parity " << static_cast<int>(c.parity);
  }
}

TEST(HatchLineCount, HorizontalLinesOnTheOriginGridCoverTheBox) {
  const Box2D box{0, 0, 10, 6};
  Point2D first;
  EXPECT_EQ(HatchLineCount(box, {0, 0}, 1.0, 1.0, 0.0, first), 7);
  EXPECT_NEAR(first.y, 0.0, 1e-12);
  EXPECT_EQ(HatchLineCount(box, {0, 0.5}, 1.0, 1.0, 0.0, first), 8);
  EXPECT_NEAR(first.y, -0.5, 1e-12);
}

TEST(RegionHatchIntervals, StretchesStrictlyInside) {
  RegionPtr plate(testing::RectangleWithIslands());
  EXPECT_EQ(RegionHatchIntervals(*plate, 30.0).size(), 4u);
  EXPECT_EQ(RegionHatchIntervals(*plate, 10.0).size(), 1u);
  // Along the bottom wall and through the top corner of a diamond: nothing to cut.
  EXPECT_TRUE(RegionHatchIntervals(*plate, 0.0).empty());
  RegionPtr diamond(RegionOf({LoopFromPoints({{0, -5}, {5, 0}, {0, 5}, {-5, 0}}, true)}));
  EXPECT_TRUE(RegionHatchIntervals(*diamond, 5.0).empty());
  const std::vector<HatchInterval> middle = RegionHatchIntervals(*diamond, 0.0);
  ASSERT_EQ(middle.size(), 1u);
  EXPECT_NEAR(middle[0].x0, -5.0, 1e-9);
  EXPECT_NEAR(middle[0].x1, 5.0, 1e-9);
}

std::vector<Point2D> Vertices(const Loop* loop) {
  std::vector<Point2D> points;
  for (const Edge* edge : loop->edges) {
    Point2D p;
    if (points.empty() && EdgeStartPoint(edge, p)) points.push_back(p);
    if (EdgeEndPoint(edge, p)) points.push_back(p);
  }
  return points;
}

void ExpectPoints(const std::vector<Point2D>& actual, const std::vector<Point2D>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << "point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << "point " << i;
  }
}

// Every edge of every chain stays in the region (its middle and its ends are not outside). A
// middle on the boundary counts as not outside when it lies within the coincidence tolerance of
// it, which the classification's ray cannot tell near the top of a round island.
void ExpectInside(const Region& region, const List<Loop>& chains) {
  for (const Loop* chain : chains) {
    for (const Edge* edge : chain->edges) {
      Point2D p;
      ASSERT_TRUE(EdgeMidPoint(edge, p));
      if (RegionClassifyPoint(&region, p) != 1) continue;
      double nearest = 1e300;
      for (const Loop* loop : region.loops) {
        Point2D foot;
        if (LoopNearestPoint(loop, p, true, nullptr, &foot)) {
          nearest = std::min(nearest, PointDistance(foot, p));
        }
      }
      EXPECT_LE(nearest, Tolerances().Coincidence()) << p.x << ", " << p.y;
    }
  }
}

// No point of the region lies farther than step / 2 from a chain, beyond the coincidence tolerance
// the chains are built to.
void ExpectCovered(const Region& region, const List<Loop>& chains, double step, std::mt19937& rng) {
  Box2D box;
  LoopsBox(region.loops, box);
  std::uniform_real_distribution<double> x(box.xmin, box.xmax);
  std::uniform_real_distribution<double> y(box.ymin, box.ymax);
  int tested = 0;
  for (int i = 0; i < 400; ++i) {
    const Point2D p{x(rng), y(rng)};
    if (RegionClassifyPoint(&region, p) != 0) continue;
    ++tested;
    double nearest = 1e300;
    for (const Loop* chain : chains) {
      Point2D foot;
      if (LoopNearestPoint(chain, p, true, nullptr, &foot)) {
        nearest = std::min(nearest, std::hypot(foot.x - p.x, foot.y - p.y));
      }
    }
    EXPECT_LE(nearest, 0.5 * step + std::max(1e-6, Tolerances().Coincidence()))
        << p.x << ", " << p.y;
  }
  EXPECT_GT(tested, 0);
}

// The rectangle is one cell, split along y = 3 at its inside point (5, 3): the upper half is cut
// upwards from the split, the lower half downwards, each closing round its far side. The lines on
// y = 0, 3 and 6 give no pass.
TEST(ZigZagPasses, RectangleGivesTheTwoHalvesFromItsCentre) {
  for (const double resolution : {0.0, 1e-5}) {
    std::optional<TolerancesScope> scope;
    if (resolution > 0.0) scope.emplace(resolution);
    RegionPtr rectangle(RegionOf({Rectangle(0, 0, 10, 6)}));
    PassChains chains = ZigZagPasses(*rectangle, 1.0, 0.5, 0.0, nullptr);
    ASSERT_TRUE(chains) << resolution;
    ASSERT_EQ(chains->count(), 2) << resolution;
    ExpectPoints(Vertices(ListFirstData(*chains)),
                 {{5, 3}, {10, 3}, {10, 4}, {0, 4}, {0, 5}, {10, 5}, {10, 6}, {0, 6}, {0, 5}});
    ExpectPoints(Vertices(ListLastData(*chains)),
                 {{5, 3}, {0, 3}, {0, 2}, {10, 2}, {10, 1}, {0, 1}, {0, 0}, {10, 0}, {10, 1}});
    PassChainsFree(std::move(chains));
  }
}

TEST(ZigZagPasses, StartPointSplitsItsCellThere) {
  RegionPtr rectangle(RegionOf({Rectangle(0, 0, 10, 6)}));
  const Point2D start{5, 3.2};
  PassChains chains = ZigZagPasses(*rectangle, 1.0, 0.5, 0.0, &start);
  ASSERT_TRUE(chains);
  ASSERT_EQ(chains->count(), 2);
  const std::vector<Point2D> first = Vertices(ListFirstData(*chains));
  ASSERT_GE(first.size(), 4u);
  ExpectPoints({first.begin(), first.begin() + 4}, {{5, 3.2}, {10, 3.2}, {10, 4.2}, {0, 4.2}});
  const std::vector<Point2D> second = Vertices(ListLastData(*chains));
  ExpectPoints({second.begin(), second.begin() + 3}, {{5, 3.2}, {0, 3.2}, {0, 2.2}});
  PassChainsFree(std::move(chains));
}

// The tool-centre region of a wall of sine waves drawn as 5,000 lines, whose valleys are too tight
// for the tool (radius 3): its bottom and top are arcs about the crests, their tops standing level,
// so the cuts at those turning points run level along the arcs and every cell's inside point off
// its last edge lies in a strip a hair thick beside a cut. The passes start in the middle of a
// cell instead, level or turned, and stay inside the region.
TEST(ZigZagPasses, CellsThinBesideLevelCutsStartAtTheirMiddles) {
  const TolerancesScope scope(1e-5);
  RegionPtr wave(RegionOf({LoopFromPoints(testing::WavyRectangleCorners(5000, 1, 7), true)}));
  OwnedRegions centres;
  ASSERT_TRUE(RegionOffset(*wave, -3.0, nullptr, centres));
  ASSERT_EQ(centres.count(), 1);
  Region& region = *ListFirstData(centres);
  for (const bool oneWay : {false, true}) {
    for (const double angle : {0.0, 0.5 * std::numbers::pi}) {
      SCOPED_TRACE(::testing::Message() << (oneWay ? "one way" : "zig-zag") << " at " << angle);
      PassChains chains = oneWay ? OneWayPasses(region, 2.7, angle, nullptr)
                                 : ZigZagPasses(region, 2.7, 3.0, angle, nullptr);
      ASSERT_TRUE(chains);
      ASSERT_GT(chains->count(), 0);
      for (const Loop* chain : *chains) {
        for (const Point2D p : Vertices(chain)) {
          ASSERT_NE(RegionClassifyPoint(&region, p), kPointOutside) << p.x << ", " << p.y;
        }
      }
      PassChainsFree(std::move(chains));
    }
  }
}

struct StartCase {
  const char* name;
  Point2D start;
  Point2D firstPoint;
};

// A start on the boundary starts the cell there; one outside every cell is of no use and the
// passes begin as without it.
TEST(ZigZagPasses, StartOnTheBoundaryOrOutside) {
  const StartCase cases[] = {
      {"on the bottom wall", {4, 0}, {4, 0}},
      {"on the right wall", {10, 2.5}, {10, 2.5}},
      {"outside", {30, 30}, {5, 3}},
  };
  for (const StartCase& c : cases) {
    RegionPtr rectangle(RegionOf({Rectangle(0, 0, 10, 6)}));
    PassChains chains = ZigZagPasses(*rectangle, 1.0, 0.5, 0.0, &c.start);
    ASSERT_TRUE(chains) << c.name;
    Point2D first;
    ASSERT_TRUE(LoopStartPoint(ListFirstData(*chains), first)) << c.name;
    EXPECT_NEAR(first.x, c.firstPoint.x, 1e-9) << c.name;
    EXPECT_NEAR(first.y, c.firstPoint.y, 1e-9) << c.name;
    std::mt19937 rng(5);
    ExpectCovered(*rectangle, *chains, 1.0, rng);
    PassChainsFree(std::move(chains));
  }
}

// Turned a quarter, the passes run along y; the split line x = 5 is cut in two halves from the
// middle, every other line whole.
TEST(ZigZagPasses, QuarterTurnGivesPassesAcrossTheOtherWay) {
  RegionPtr rectangle(RegionOf({Rectangle(0, 0, 10, 6)}));
  PassChains chains = ZigZagPasses(*rectangle, 1.0, 0.5, std::numbers::pi / 2, nullptr);
  ASSERT_TRUE(chains);
  std::map<long, double> lengthAtX;
  for (const Loop* chain : *chains) {
    for (const Edge* edge : chain->edges) {
      Point2D a;
      Point2D b;
      ASSERT_TRUE(EdgeStartPoint(edge, a) && EdgeEndPoint(edge, b));
      if (std::abs(a.x - b.x) < 1e-6 && a.x > 1e-6 && a.x < 10 - 1e-6) {
        lengthAtX[std::lround(a.x * 1000)] += std::abs(a.y - b.y);
      }
    }
  }
  ASSERT_EQ(lengthAtX.size(), 9u);
  for (const auto& [x, length] : lengthAtX) EXPECT_NEAR(length, 6.0, 1e-6) << x;
  // The region is back where it was.
  Box2D box;
  LoopsBox(rectangle->loops, box);
  EXPECT_NEAR(box.xmin, 0, 1e-9);
  EXPECT_NEAR(box.ymax, 6, 1e-9);
  PassChainsFree(std::move(chains));
}

// Turned against the walls, zig-zag skips a slanted stretch of wall beside every other pass; the
// cell is then run once round from where the tool stands instead of lifting for each stretch.
TEST(ZigZagPasses, SlantedWallsAreCutWithoutALiftPerPass) {
  RegionPtr square(RegionOf({Rectangle(0, 0, 40, 40)}));
  PassChains chains = ZigZagPasses(*square, 0.5, 0.25, 0.3, nullptr);
  ASSERT_TRUE(chains);
  EXPECT_LE(chains->count(), 4);
  ExpectInside(*square, *chains);
  std::mt19937 rng(13);
  ExpectCovered(*square, *chains, 0.5, rng);
  PassChainsFree(std::move(chains));
}

Loop* UShape() {
  return LoopFromPoints({{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}},
                        true);
}

TEST(ZigZagPasses, UShapeArmsAreCutApartWithoutCrossingTheGap) {
  RegionPtr u(RegionOf({UShape()}));
  PassChains chains = ZigZagPasses(*u, 1.0, 0.5, 0.0, nullptr);
  ASSERT_TRUE(chains);
  EXPECT_GE(chains->count(), 2);
  ExpectInside(*u, *chains);
  std::mt19937 rng(7);
  ExpectCovered(*u, *chains, 1.0, rng);
  PassChainsFree(std::move(chains));
}

// Every pass of a cell runs the same way and every strip is its own chain: up one side, the pass,
// down the other. The upper half of the rectangle first, from its split.
TEST(OneWayPasses, RectangleStripsAreChainsOfTheirOwn) {
  RegionPtr rectangle(RegionOf({Rectangle(0, 0, 10, 6)}));
  PassChains chains = OneWayPasses(*rectangle, 1.0, 0.0, nullptr);
  ASSERT_TRUE(chains);
  const std::vector<std::vector<Point2D>> expected = {
      {{5, 3}, {10, 3}, {10, 4}, {0, 4}, {0, 3}, {5, 3}},
      {{10, 4}, {10, 5}, {0, 5}, {0, 4}},
      {{10, 5}, {10, 6}, {0, 6}, {0, 5}},
      // The lower cell, entered from above, is cleared from its bottom up so that its passes
      // also run right to left.
      {{10, 1}, {10, 0}, {0, 0}, {0, 1}},
      {{10, 2}, {10, 1}, {0, 1}, {0, 2}},
      {{5, 3}, {10, 3}, {10, 2}, {0, 2}, {0, 3}},
  };
  ASSERT_EQ(chains->count(), static_cast<std::int32_t>(expected.size()));
  std::size_t index = 0;
  for (const Loop* chain : *chains) ExpectPoints(Vertices(chain), expected[index++]);
  PassChainsFree(std::move(chains));
}

TEST(OneWayPasses, StartPointBeginsTheFirstStrip) {
  RegionPtr rectangle(RegionOf({Rectangle(0, 0, 10, 6)}));
  const Point2D start{4, 2.1};
  PassChains chains = OneWayPasses(*rectangle, 1.0, 0.0, &start);
  ASSERT_TRUE(chains);
  ExpectPoints(Vertices(ListFirstData(*chains)),
               {{4, 2.1}, {10, 2.1}, {10, 3.1}, {0, 3.1}, {0, 2.1}, {4, 2.1}});
  std::mt19937 rng(3);
  ExpectCovered(*rectangle, *chains, 1.0, rng);
  PassChainsFree(std::move(chains));
}

// In the U every strip holds one pass, in one direction per cell, and no strip crosses the gap
// between the arms.
TEST(OneWayPasses, UShapeStripsHoldOnePassEach) {
  RegionPtr u(RegionOf({UShape()}));
  PassChains chains = OneWayPasses(*u, 1.0, 0.0, nullptr);
  ASSERT_TRUE(chains);
  for (const Loop* chain : *chains) {
    int passes = 0;
    for (const Edge* edge : chain->edges) {
      Point2D a;
      Point2D b;
      ASSERT_TRUE(EdgeStartPoint(edge, a) && EdgeEndPoint(edge, b));
      // A pass runs level from one side wall of the U to another, off the bottom, top and bar.
      auto onSide = [](double x) {
        return std::abs(x) < 1e-9 || std::abs(x - 3) < 1e-9 || std::abs(x - 7) < 1e-9 ||
               std::abs(x - 10) < 1e-9;
      };
      const bool level = std::abs(a.y - b.y) < 1e-9;
      const bool onWall =
          std::abs(a.y) < 1e-9 || std::abs(a.y - 10) < 1e-9 || std::abs(a.y - 3) < 1e-9;
      if (level && !onWall && onSide(a.x) && onSide(b.x)) ++passes;
    }
    EXPECT_LE(passes, 1);
  }
  ExpectInside(*u, *chains);
  std::mt19937 rng(9);
  ExpectCovered(*u, *chains, 1.0, rng);
  PassChainsFree(std::move(chains));
}

TEST(ParallelPasses, RefusedSteps) {
  RegionPtr rectangle(RegionOf({Rectangle(0, 0, 10, 6)}));
  for (const double step : {0.0, -1.0, std::nan("")}) {
    EXPECT_FALSE(ZigZagPasses(*rectangle, step, 0.5, 0.0, nullptr)) << step;
    EXPECT_FALSE(OneWayPasses(*rectangle, step, 0.0, nullptr)) << step;
  }
  Region empty;
  EXPECT_FALSE(ZigZagPasses(empty, 1.0, 0.5, 0.0, nullptr));
  // Far more lines than any pocket needs: refused at once instead of running for hours.
  EXPECT_FALSE(ZigZagPasses(*rectangle, 1e-6, 0.5, 0.0, nullptr));
  EXPECT_FALSE(OneWayPasses(*rectangle, 1e-6, 0.0, nullptr));
}

TEST(PassChainsJoin, JoinsEndToStartAndReversedEndToEnd) {
  OwnedLoops chains;
  ListAppend(chains, LoopFromPoints({{0, 0}, {1, 0}}, false));
  ListAppend(chains, LoopFromPoints({{5, 5}, {6, 6}}, false));
  ListAppend(chains, LoopFromPoints({{2, 1}, {1, 0}}, false));
  ListAppend(chains, LoopFromPoints({{2, 1}, {3, 3}}, false));
  PassChainsJoin(chains);
  ASSERT_EQ(chains.count(), 2);
  ExpectPoints(Vertices(ListFirstData(chains)), {{0, 0}, {1, 0}, {2, 1}, {3, 3}});
}

// The join as a plain scan that starts again from the first chain after every join: slow, but
// plainly what the join means.
void ReferenceJoin(List<Loop>& chains) {
  bool joined = true;
  while (joined) {
    joined = false;
    for (ListNode<Loop>* a = chains.first(); a != nullptr && !joined; a = a->next) {
      Point2D end;
      if (!LoopEndPoint(a->data, end)) continue;
      for (ListNode<Loop>* b = a->next; b != nullptr; b = b->next) {
        Point2D bStart;
        Point2D bEnd;
        if (!LoopStartPoint(b->data, bStart) || !LoopEndPoint(b->data, bEnd)) continue;
        const bool forwards = PointsCoincide(bStart, end);
        if (!forwards && !PointsCoincide(bEnd, end)) continue;
        if (!forwards) LoopReverse(b->data);
        LoopJoin(a->data, b->data);
        LoopFree(b->data);
        chains.Erase(b);
        LoopUpdateClosed(a->data);
        joined = true;
        break;
      }
    }
  }
}

// Short chains between few lattice points, so that ends meet often, in every direction and also
// within the coincidence tolerance rather than exactly; some chains are closed.
TEST(PassChainsJoin, SameChainsInTheSameOrderAsTheReferenceScan) {
  const TolerancesScope scope(1e-5);
  const double tolerance = Tolerances().Coincidence();
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> lattice(0, 6);
    std::uniform_real_distribution<double> jitter(-0.4 * tolerance, 0.4 * tolerance);
    std::uniform_int_distribution<int> length(1, 3);
    const auto point = [&] {
      return Point2D{lattice(rng) + jitter(rng), lattice(rng) + jitter(rng)};
    };
    OwnedLoops fast;
    OwnedLoops reference;
    const int count = 20 + static_cast<int>(seed) * 5;
    for (int i = 0; i < count; ++i) {
      std::vector<Point2D> points{point()};
      const int n = length(rng);
      for (int k = 0; k < n; ++k) {
        Point2D next = point();
        while (PointsCoincide(next, points.back())) next = point();
        points.push_back(next);
      }
      const bool closed = i % 11 == 5;
      ListAppend(fast, LoopFromPoints(points, closed));
      ListAppend(reference, LoopFromPoints(points, closed));
    }
    PassChainsJoin(fast);
    ReferenceJoin(reference);
    EXPECT_LT(fast.count(), count * 3 / 4) << "seed " << seed;  // the fixture joins a lot
    ASSERT_EQ(fast.count(), reference.count()) << "seed " << seed;
    ListNode<Loop>* r = reference.first();
    for (ListNode<Loop>* f = fast.first(); f != nullptr; f = f->next, r = r->next) {
      EXPECT_EQ(f->data->closed, r->data->closed) << "seed " << seed;
      const std::vector<Point2D> got = Vertices(f->data);
      const std::vector<Point2D> want = Vertices(r->data);
      ASSERT_EQ(got.size(), want.size()) << "seed " << seed;
      for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k], want[k]) << "seed " << seed << " point " << k;
      }
    }
  }
}

TEST(ZigZagPasses, ManyIslandsEndAndCover) {
  std::vector<Loop*> loops{Rectangle(0, 0, 42, 42)};
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) {
      Loop* island = Rectangle(2 + 5 * i, 2 + 5 * j, 3, 3);
      LoopReverse(island);
      loops.push_back(island);
    }
  }
  RegionPtr plate(RegionOf(loops));
  PassChains chains = ZigZagPasses(*plate, 0.7, 0.3, 0.3, nullptr);
  ASSERT_TRUE(chains);
  ExpectInside(*plate, *chains);
  std::mt19937 rng(11);
  ExpectCovered(*plate, *chains, 0.7, rng);
  PassChainsFree(std::move(chains));
}

// The arcs of the chains, copied whole or trimmed from the cells' boundaries, carry the boxes of
// their ranges to the bit, as working each one out afresh gives them. Unturned passes, so that no
// final turn works the boxes out again; a start inside splits a cell along a new cut.
TEST(ParallelPasses, ChainArcsCarryTheBoxesOfTheirRanges) {
  struct Case {
    const char* name;
    Region* (*make)();
    std::optional<Point2D> start;
  };
  const Case cases[] = {
      {"star with islands",
       [] {
         return RegionOf({testing::ArcStar(400), Circle({0, 0}, 8, true),
                          Circle({17.7, 17.7}, 6, true), Circle({-17.7, -17.7}, 6, true)});
       },
       std::nullopt},
      {"star started inside", [] { return RegionOf({testing::ArcStar(120)}); }, Point2D{3, 2}},
      {"rectangle with islands",
       [] {
         return RegionOf({Rectangle(0, 0, 100, 60), Circle({25, 30}, 8, true),
                          Circle({52, 27}, 7, true), Circle({75, 33}, 9, true)});
       },
       Point2D{10, 40}},
  };
  for (const Case& c : cases) {
    for (const bool zigzag : {true, false}) {
      RegionPtr region(c.make());
      const Point2D* start = c.start ? &*c.start : nullptr;
      PassChains chains = zigzag ? ZigZagPasses(*region, 1.3, 1.0, 0.0, start)
                                 : OneWayPasses(*region, 1.3, 0.0, start);
      ASSERT_TRUE(chains) << c.name << (zigzag ? " zig-zag" : " one-way");
      int arcs = 0;
      for (const Loop* chain : *chains) {
        for (const Edge* edge : chain->edges) {
          if (CurveKindOf(*edge->curve) != CurveKind::kArc) continue;
          ++arcs;
          CurvePtr fresh = CurveCopy(*edge->curve);
          CurveUpdateBox(*fresh);
          const Box2D& box = edge->curve->box;
          ASSERT_TRUE(box.xmin == fresh->box.xmin && box.ymin == fresh->box.ymin &&
                      box.xmax == fresh->box.xmax && box.ymax == fresh->box.ymax)
              << c.name << (zigzag ? " zig-zag" : " one-way") << " arc " << arcs;
        }
      }
      EXPECT_GT(arcs, 0) << c.name;
    }
  }
}

// Pockets with round islands, at random steps and angles, under the kernel's fine default
// tolerances and under the pocket dialog's coarser ones.
class SeededPockets : public ::testing::TestWithParam<double> {};

TEST_P(SeededPockets, AreCoveredWithinHalfAStep) {
  std::optional<TolerancesScope> scope;
  if (GetParam() > 0.0) scope.emplace(GetParam());
  std::mt19937 rng(20261214);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 12; ++trial) {
    const double width = 20 + 30 * unit(rng);
    const double height = 15 + 20 * unit(rng);
    std::vector<Loop*> loops{Rectangle(0, 0, width, height)};
    const int islands = trial % 3;
    for (int k = 0; k < islands; ++k) {
      const double slot = width / islands;
      loops.push_back(
          Circle({slot * (k + 0.5), height * (0.3 + 0.4 * unit(rng))}, 1 + 2 * unit(rng), true));
    }
    RegionPtr pocket(RegionOf(loops));
    const double step = 0.5 + 2 * unit(rng);
    const double angle = std::numbers::pi * (unit(rng) - 0.5);
    for (const bool zigzag : {true, false}) {
      PassChains chains = zigzag ? ZigZagPasses(*pocket, step, 1.0, angle, nullptr)
                                 : OneWayPasses(*pocket, step, angle, nullptr);
      ASSERT_TRUE(chains) << "trial " << trial;
      ExpectInside(*pocket, *chains);
      ExpectCovered(*pocket, *chains, step, rng);
      PassChainsFree(std::move(chains));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, SeededPockets, ::testing::Values(0.0, 1e-5));

Loop* SquareIsland(double x, double y, double side) {
  Loop* island = Rectangle(x, y, side, side);
  LoopReverse(island);
  return island;
}

// The cells of the region as the parallel strategies cut it (turned by minus the angle) add up to
// its area within the slack, and both strategies clear it at each step: chains are made, stay
// inside and come within half a step of every sampled point.
template <typename Make>
void ExpectCellsAndCover(const Make& make, double angle, double areaSlack,
                         std::initializer_list<double> steps, std::mt19937& rng) {
  {
    RegionPtr turned(make());
    Loop* outer = ListFirstData(turned->loops);
    LoopUpdateBox(outer);
    RegionRotate(turned.get(), BoxCentre(outer->box), -angle);
    for (Loop* loop : turned->loops) LoopUpdateBox(loop);
    CellList cells = RegionMonotoneCells(*turned);
    ASSERT_TRUE(cells);
    EXPECT_NEAR(LoopsArea(*cells), RegionArea(turned.get()), areaSlack);
  }
  for (const double step : steps) {
    for (const bool zigzag : {true, false}) {
      SCOPED_TRACE(::testing::Message() << (zigzag ? "zig-zag" : "one-way") << " step " << step);
      RegionPtr region(make());
      PassChains chains = zigzag ? ZigZagPasses(*region, step, 0.5, angle, nullptr)
                                 : OneWayPasses(*region, step, angle, nullptr);
      ASSERT_TRUE(chains);
      ExpectInside(*region, *chains);
      ExpectCovered(*region, *chains, step, rng);
      PassChainsFree(std::move(chains));
    }
  }
}

// Islands whose turning points lie on one level across the passes, exactly or within the
// coincidence tolerance (the nudge): a plate with a row of equal holes. The cells are made, tile
// the region, and both strategies cover it at any step.
class LevelIslands : public ::testing::TestWithParam<double> {};

TEST_P(LevelIslands, AreCutIntoCellsAndCovered) {
  std::optional<TolerancesScope> scope;
  if (GetParam() > 0.0) scope.emplace(GetParam());
  struct Case {
    const char* name;
    Region* (*make)(double nudge);
    double angle;
  };
  const Case cases[] = {
      {"two circles in a row",
       [](double) {
         return RegionOf(
             {Rectangle(0, 0, 100, 60), Circle({25, 30}, 8, true), Circle({50, 30}, 8, true)});
       },
       0.0},
      {"three circles in a row", [](double) { return testing::RectangleWithIslands(); }, 0.0},
      {"two circles a hair apart",
       [](double nudge) {
         return RegionOf({Rectangle(0, 0, 100, 60), Circle({25, 30}, 8, true),
                          Circle({50, 30 + nudge}, 8, true)});
       },
       0.0},
      {"two squares level",
       [](double) {
         return RegionOf(
             {Rectangle(0, 0, 100, 60), SquareIsland(20, 20, 10), SquareIsland(50, 20, 10)});
       },
       0.0},
      {"two squares a hair apart",
       [](double nudge) {
         return RegionOf({Rectangle(0, 0, 100, 60), SquareIsland(20, 20, 10),
                          SquareIsland(50, 20 - nudge, 10)});
       },
       0.0},
      {"tops level, bottoms not",
       [](double) {
         return RegionOf({Rectangle(0, 0, 100, 60), Circle({25, 30}, 8, true),
                          Circle({50, 32}, 6, true), SquareIsland(70, 26, 12)});
       },
       0.0},
      {"island level with a corner of the outline",
       [](double) {
         return RegionOf(
             {LoopFromPoints({{0, 0}, {100, 0}, {100, 40}, {80, 40}, {80, 60}, {0, 60}}, true),
              SquareIsland(40, 30, 10), Circle({20, 32}, 8, true)});
       },
       0.0},
      {"column along the passes",
       [](double) {
         return RegionOf({Rectangle(0, 0, 100, 60), Circle({50, 15}, 5, true),
                          Circle({50, 30}, 5, true), Circle({50, 45}, 5, true)});
       },
       0.0},
      {"column across the passes",
       [](double) {
         return RegionOf({Rectangle(0, 0, 100, 60), Circle({50, 15}, 5, true),
                          Circle({50, 30}, 5, true), Circle({50, 45}, 5, true)});
       },
       std::numbers::pi / 2},
  };
  std::mt19937 rng(30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double nudge = 0.5 * Tolerances().Coincidence();
    // A nudge within the coincidence tolerance may move the cuts' ends by as much.
    ExpectCellsAndCover([&] { return c.make(nudge); }, c.angle,
                        std::max(1e-6, 10 * Tolerances().Coincidence()), {2.0, 0.7}, rng);
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, LevelIslands, ::testing::Values(0.0, 1e-5));

// A row of holes whose centres lie a few tolerances off level, each way, across the passes: the
// cuts from neighbouring tops then end a hair apart on one edge, pass a hair over or under another
// top, or meet it only where the ray grazes it, and hatch lines pass a hair from the joints of the
// holes' arcs. The row of round holes, a row of sharp square ones and a round hole between two
// square ones (its top and bottom level with theirs but for the nudge) run along the passes at 0
// and half a turn; a column nudged sideways, its holes out of line or as a staircase, is cleared at
// a quarter turn, where two cuts a hair apart bound a cell that reaches well beyond them.
// The shapes, the slowest at each of its angles, are dealt out one to a test, so that no one test
// runs long under the sanitizers.
enum class NudgedShape { kRow, kSquares, kRoundAmongSquares, kRoundAmongSquaresTurned, kColumn };
class NudgedIslands : public ::testing::TestWithParam<std::tuple<double, NudgedShape>> {};

TEST_P(NudgedIslands, AreCutIntoCellsAndCovered) {
  const auto [resolution, shape] = GetParam();
  std::optional<TolerancesScope> scope;
  if (resolution > 0.0) scope.emplace(resolution);
  struct Pattern {
    const char* name;
    double second;  // the nudges of the second and third hole, in nudges
    double third;
  };
  const Pattern patterns[] = {
      {"middle raised", 1, 0},
      {"middle up, last down", 1, -1},
      {"middle down, last up", -1, 1},
      {"rising staircase", 1, 2},
  };
  // Cuts from levels a few tolerances apart may meet at one vertex, each within the tolerance of
  // it: the cells' areas move by as much times a cut's length, at most the plate's width.
  const double areaSlack = std::max(1e-6, 100 * Tolerances().Coincidence());
  std::mt19937 rng(31);
  for (const double tolerances : {0.5, 0.9, 1.0, 1.1, 1.5, 2.0, 3.0, 5.0, 10.0, 30.0, 50.0}) {
    const double nudge = tolerances * Tolerances().Coincidence();
    for (const Pattern& p : patterns) {
      SCOPED_TRACE(::testing::Message() << p.name << ", nudge " << tolerances << " tolerances");
      const auto row = [&] {
        return RegionOf({Rectangle(0, 0, 100, 60), Circle({25, 30}, 8, true),
                         Circle({50, 30 + p.second * nudge}, 8, true),
                         Circle({75, 30 + p.third * nudge}, 8, true)});
      };
      const auto column = [&] {
        return RegionOf({Rectangle(0, 0, 100, 60), Circle({50, 15}, 5, true),
                         Circle({50 + p.second * nudge, 30}, 5, true),
                         Circle({50 + p.third * nudge, 45}, 5, true)});
      };
      const auto squares = [&] {
        return RegionOf({Rectangle(0, 0, 100, 60), SquareIsland(20, 25, 10),
                         SquareIsland(45, 25 + p.second * nudge, 10),
                         SquareIsland(70, 25 + p.third * nudge, 10)});
      };
      const auto roundAmongSquares = [&] {
        return RegionOf({Rectangle(0, 0, 100, 60), SquareIsland(20, 22, 16),
                         Circle({50, 30 + p.second * nudge}, 8, true),
                         SquareIsland(70, 22 + p.third * nudge, 16)});
      };
      for (const double angle : {0.0, std::numbers::pi}) {
        SCOPED_TRACE(::testing::Message() << "row at " << angle);
        if (shape == NudgedShape::kRow) ExpectCellsAndCover(row, angle, areaSlack, {2.0}, rng);
        if (shape == NudgedShape::kSquares) {
          ExpectCellsAndCover(squares, angle, areaSlack, {2.0}, rng);
        }
        // Its cuts meet the squares' corners only within a few tolerances of level.
        const NudgedShape round =
            angle == 0.0 ? NudgedShape::kRoundAmongSquares : NudgedShape::kRoundAmongSquaresTurned;
        if (shape == round && tolerances <= 3.0) {
          ExpectCellsAndCover(roundAmongSquares, angle, areaSlack, {2.0}, rng);
        }
      }
      if (shape == NudgedShape::kColumn) {
        SCOPED_TRACE("column at a quarter turn");
        ExpectCellsAndCover(column, std::numbers::pi / 2, areaSlack, {2.0}, rng);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ResolutionsAndShapes, NudgedIslands,
                         ::testing::Combine(::testing::Values(0.0, 1e-5),
                                            ::testing::Values(NudgedShape::kRow,
                                                              NudgedShape::kSquares,
                                                              NudgedShape::kRoundAmongSquares,
                                                              NudgedShape::kRoundAmongSquaresTurned,
                                                              NudgedShape::kColumn)));

// A round hole between two square ones, its bottom a tolerance above the left square's and the
// right square's bottom between them, cleared at half a turn: the cell under the holes is bounded
// by two cuts two tolerances apart and reaches up past the round hole's side. Its lines keep to
// the step (the passes' length stays near the area over the step, not the thousands of lines
// that hair spacing gives), and the passes still stay inside and cover the plate.
TEST(ParallelPasses, CutsAHairApartOnATallCellKeepToTheStep) {
  TolerancesScope scope(1e-5);
  const double nudge = Tolerances().Coincidence();
  const auto make = [&] {
    return RegionOf({Rectangle(0, 0, 100, 60), SquareIsland(20, 22, 16),
                     Circle({50, 30 - nudge}, 8, true), SquareIsland(70, 22 + nudge, 16)});
  };
  const double step = 2.0;
  std::mt19937 rng(32);
  for (const bool zigzag : {true, false}) {
    SCOPED_TRACE(zigzag ? "zig-zag" : "one-way");
    RegionPtr region(make());
    const double area = RegionArea(region.get());
    PassChains chains = zigzag ? ZigZagPasses(*region, step, 0.5, std::numbers::pi, nullptr)
                               : OneWayPasses(*region, step, std::numbers::pi, nullptr);
    ASSERT_TRUE(chains);
    double length = 0.0;
    for (const Loop* chain : *chains) length += LoopLength(chain, nullptr, nullptr);
    EXPECT_LT(length, 2.0 * area / step);
    ExpectInside(*region, *chains);
    ExpectCovered(*region, *chains, step, rng);
  }
}

// The tool-centre wall of a circle of radius 100 drawn as many tiny arcs: a row of hollows of
// radius 3, centred on the circle a spacing apart, across the top of a block. Near the top of the
// circle the hollows' lowest points lie a tolerance or two apart in height, so cuts end at the
// next hollow's bottom a hair off level and leave at an angle of a thousandth or so to the arc
// arriving there, which bends away by far more over the cut. The cells are still made, tile the
// block, and both strategies clear it, with the hollows along the top and (turned) the bottom.
TEST(ParallelPasses, RowOfShallowHollowsAHairOffLevelIsCleared) {
  TolerancesScope scope(1e-5);
  constexpr double kCircle = 100.0;
  constexpr double kHollow = 3.0;
  constexpr int kHalfRow = 30;
  // Spacings of 5,000, 6,109 and 7,816 hollows round the circle.
  for (const double spacing : {0.12566, 0.10285, 0.080389}) {
    SCOPED_TRACE(::testing::Message() << "spacing " << spacing);
    const double turn = spacing / kCircle;
    const auto centre = [&](int k) {
      const double angle = std::numbers::pi / 2 + k * turn;
      return Point2D{kCircle * std::cos(angle), kCircle * std::sin(angle)};
    };
    // Where the hollows round centres k and k + 1 meet, on the inner side.
    const auto meeting = [&](int k) {
      const Point2D a = centre(k);
      const Point2D b = centre(k + 1);
      const Point2D middle{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
      const double half = 0.5 * PointDistance(a, b);
      const double depth = std::sqrt(kHollow * kHollow - half * half);
      const double length = std::hypot(middle.x, middle.y);
      return Point2D{middle.x * (1.0 - depth / length), middle.y * (1.0 - depth / length)};
    };
    const double chord = PointDistance(meeting(-kHalfRow - 1), meeting(-kHalfRow));
    const double bulge = -std::tan(0.5 * std::asin(0.5 * chord / kHollow));
    const auto make = [&] {
      const double bottom = 0.0;
      std::vector<testing::BulgeVertex> vertices{{{meeting(kHalfRow).x, bottom}, 0.0},
                                                 {{meeting(-kHalfRow - 1).x, bottom}, 0.0}};
      for (int k = -kHalfRow - 1; k < kHalfRow; ++k) vertices.push_back({meeting(k), bulge});
      vertices.push_back({meeting(kHalfRow), 0.0});
      return RegionOf({testing::LoopFromBulges(vertices, true)});
    };
    std::mt19937 rng(65);
    for (const double angle : {0.0, std::numbers::pi}) {
      SCOPED_TRACE(::testing::Message() << "angle " << angle);
      // The slivers under the tolerance between the hollows' cuts go into no cell.
      ExpectCellsAndCover(make, angle, 1e-3, {1.0}, rng);
    }
  }
}

// A column of holes a hair out of line, cleared across it: beside the bottom hole the top cut of
// its cell passes a little more than half a step from where a pass ends on the hole's wall, which
// leaves a short corner of wall that samples spread over the whole stretch skip. Every point of a
// fine grid over that corner lies within half a step of the passes.
TEST(ZigZagPasses, CoverAShortWallCornerBetweenAPassEndAndACut) {
  const double nudge = 1.1 * Tolerances().Coincidence();
  RegionPtr region(
      RegionOf({Rectangle(0, 0, 100, 60), Circle({50, 15}, 5, true),
                Circle({50 + nudge, 30}, 5, true), Circle({50 - nudge, 45}, 5, true)}));
  PassChains chains = ZigZagPasses(*region, 2.0, 0.5, std::numbers::pi / 2, nullptr);
  ASSERT_TRUE(chains);
  for (double x = 45.0; x <= 47.0; x += 0.05) {
    for (double y = 10.0; y <= 13.0; y += 0.05) {
      const Point2D p{x, y};
      if (RegionClassifyPoint(region.get(), p) != kPointInside) continue;
      double nearest = 1e300;
      for (const Loop* chain : *chains) {
        Point2D foot;
        if (LoopNearestPoint(chain, p, true, nullptr, &foot)) {
          nearest = std::min(nearest, PointDistance(foot, p));
        }
      }
      EXPECT_LE(nearest, 1.0 + 1e-9) << x << ", " << y;
    }
  }
}

// Islands touching the outer loop or one another at one of their turning points, as a plate whose
// hole lies exactly a tool diameter from the wall or from the next hole gives them once shrunk by
// the tool radius. The cells part at the touch: passes are made at every angle, and none crosses an
// island.
class TouchingIslands : public ::testing::TestWithParam<double> {};

TEST_P(TouchingIslands, NoPassCrossesThem) {
  std::optional<TolerancesScope> scope;
  if (GetParam() > 0.0) scope.emplace(GetParam());
  struct Case {
    const char* name;
    Region* (*make)();
  };
  const Case cases[] = {
      {"touching the side wall",
       [] {
         return RegionOf({Rectangle(3, 3, 74, 44), Circle({66, 27}, 11, true)});
       }},
      {"touching the bottom wall",
       [] {
         return RegionOf({Rectangle(3, 3, 74, 44), Circle({40, 14}, 11, true)});
       }},
      {"touching each other",
       [] {
         return RegionOf(
             {Rectangle(3, 3, 74, 44), Circle({30, 16}, 8, true), Circle({30, 32}, 8, true)});
       }},
  };
  for (const Case& c : cases) {
    for (const double angle : {0.0, std::numbers::pi / 2, std::numbers::pi / 4, 0.3}) {
      for (const bool zigzag : {true, false}) {
        SCOPED_TRACE(::testing::Message()
                     << c.name << (zigzag ? " zig-zag" : " one-way") << " angle " << angle);
        RegionPtr region(c.make());
        PassChains chains = zigzag ? ZigZagPasses(*region, 2.4, 3.0, angle, nullptr)
                                   : OneWayPasses(*region, 2.4, angle, nullptr);
        ASSERT_TRUE(chains);
        for (const Loop* chain : *chains) {
          for (Edge* edge : chain->edges) {
            const CurveParam from = EdgeStartParam(edge);
            const CurveParam to = EdgeEndParam(edge);
            for (int i = 0; i <= 8; ++i) {
              LoopPosition position;
              EdgePositionFromValue(edge, from.t + (to.t - from.t) * i / 8, position);
              Point2D p;
              ASSERT_TRUE(EdgePointAt(edge, position.param, p));
              ASSERT_NE(RegionClassifyPoint(region.get(), p), kPointOutside) << p.x << ", " << p.y;
            }
          }
        }
        PassChainsFree(std::move(chains));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, TouchingIslands, ::testing::Values(0.0, 1e-5));

// Islands a hair from the outer loop, as a plate whose hole lies a tool diameter and the allowances
// and a hair from the wall gives them once shrunk: the round pocket with its hole on the axis,
// where the joints of both loops' half circles lie at the hair, and the 80 x 50 and 100 x 60
// plates with the hole beside a straight wall (the latter with an allowance of 0.5 on the tool
// radius of 3). At hairs from none to a tenth and angles round half a turn, the passes run through
// the band between the two or part where it ends: every angle is cleared, and no point of a pass
// lies nearer than the tool radius less a thousandth to the hole or the wall.
class IslandsAHairFromTheWall : public ::testing::TestWithParam<double> {};

TEST_P(IslandsAHairFromTheWall, AreClearedAtEveryAngleKeepingOffBoth) {
  std::optional<TolerancesScope> scope;
  if (GetParam() > 0.0) scope.emplace(GetParam());
  struct Case {
    const char* name;
    // The outer loop as a circle about the origin (radius > 0) or a box, and the island.
    double radius;
    Box2D box;
    double islandRadius;
    // The island's centre for a hair.
    Point2D (*centre)(double hair);
  };
  const Case cases[] = {
      {"round",
       37,
       {},
       11,
       [](double hair) {
         return Point2D{26 - hair, 0};
       }},
      {"80 x 50",
       0,
       {3, 3, 77, 47},
       11,
       [](double hair) {
         return Point2D{40, 14 + hair};
       }},
      {"100 x 60",
       0,
       {3.5, 3.5, 96.5, 56.5},
       11.5,
       [](double hair) {
         return Point2D{85 - hair, 30};
       }},
  };
  for (const Case& c : cases) {
    for (const double hair : {0.0, 1e-5, 1e-4, 1e-3, 3e-3, 1e-2, 0.1}) {
      const Point2D centre = c.centre(hair);
      // How far inside the outer loop and outside the island the point lies.
      const auto clearance = [&](Point2D p) {
        const double wall = c.radius > 0.0 ? c.radius - PointDistance(p, {0, 0})
                                           : std::min({p.x - c.box.xmin, c.box.xmax - p.x,
                                                       p.y - c.box.ymin, c.box.ymax - p.y});
        return std::min(wall, PointDistance(p, centre) - c.islandRadius);
      };
      for (int degrees = 0; degrees <= 180; degrees += 15) {
        for (const bool zigzag : {true, false}) {
          SCOPED_TRACE(::testing::Message()
                       << c.name << " hair " << hair << (zigzag ? " zig-zag" : " one-way")
                       << " angle " << degrees);
          RegionPtr region(
              RegionOf({c.radius > 0.0 ? Circle({0, 0}, c.radius)
                                       : Rectangle(c.box.xmin, c.box.ymin, c.box.xmax - c.box.xmin,
                                                   c.box.ymax - c.box.ymin),
                        Circle(centre, c.islandRadius, true)}));
          const double angle = degrees * std::numbers::pi / 180;
          PassChains chains = zigzag ? ZigZagPasses(*region, 2.4, 3.0, angle, nullptr)
                                     : OneWayPasses(*region, 2.4, angle, nullptr);
          ASSERT_TRUE(chains);
          for (const Loop* chain : *chains) {
            for (Edge* edge : chain->edges) {
              const CurveParam from = EdgeStartParam(edge);
              const CurveParam to = EdgeEndParam(edge);
              for (int i = 0; i <= 8; ++i) {
                LoopPosition position;
                EdgePositionFromValue(edge, from.t + (to.t - from.t) * i / 8, position);
                Point2D p;
                ASSERT_TRUE(EdgePointAt(edge, position.param, p));
                ASSERT_GE(clearance(p), -1e-3) << p.x << ", " << p.y;
              }
            }
          }
          PassChainsFree(std::move(chains));
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, IslandsAHairFromTheWall, ::testing::Values(0.0, 1e-5));

// The seams between the cells the parallel strategies cut the region into, as they cut it: turned
// by the angle about the centre of the outer loop's box, split once more where the clearing starts,
// turned back. The strips run along them both ways; they are no passes.
std::vector<testing::Cut> CellSeams(Region& region, double angle) {
  Loop* outer = ListFirstData(region.loops);
  LoopUpdateBox(outer);
  const Point2D centre = BoxCentre(outer->box);
  RegionRotate(&region, centre, -angle);
  for (Loop* loop : region.loops) LoopUpdateBox(loop);
  std::vector<testing::Cut> seams;
  if (CellList cells = RegionMonotoneCells(region)) {
    CellsPrepare(*cells, true);
    Point2D entry;
    ZigZagStart(*cells, nullptr, entry);
    for (const Loop* cell : *cells) {
      for (const Edge* edge : cell->edges) {
        testing::Cut seam;
        if (CellCutKind(edge) != 0 && EdgeStartPoint(edge, seam.from) &&
            EdgeEndPoint(edge, seam.to)) {
          const double c = std::cos(angle);
          const double s = std::sin(angle);
          const auto back = [&](Point2D p) {
            return Point2D{centre.x + c * (p.x - centre.x) - s * (p.y - centre.y),
                           centre.y + s * (p.x - centre.x) + c * (p.y - centre.y)};
          };
          seams.push_back({back(seam.from), back(seam.to)});
        }
      }
    }
  }
  RegionRotate(&region, centre, angle);
  for (Loop* loop : region.loops) LoopUpdateBox(loop);
  return seams;
}

// Every one-way pass runs the same way and meets the material on the same side, whichever way
// its cell was entered: on the rectangle split in two cells, the U whose arms are cells of their
// own, and pockets with round islands at any angle.
TEST(OneWayPasses, EveryPassRunsOneWayAgainstTheMaterial) {
  TolerancesScope scope(1e-5);
  struct Case {
    const char* name;
    Region* region;
    double step;
    double angle;
  };
  std::vector<Case> cases = {
      {"rectangle", RegionOf({Rectangle(0, 0, 10, 6)}), 1.0, 0.0},
      {"U", RegionOf({UShape()}), 0.7, 0.0},
      {"U across", RegionOf({UShape()}), 0.6, std::numbers::pi / 2},
      {"plate",
       RegionOf({Rectangle(0, 0, 40, 30), Circle({12, 15}, 4, true), Circle({28, 10}, 3, true),
                 Circle({26, 22}, 2.5, true)}),
       0.8, 0.4},
  };
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 6; ++trial) {
    std::vector<Loop*> loops{Rectangle(0, 0, 30 + 20 * unit(rng), 25)};
    for (int k = 0; k < 1 + trial % 3; ++k) {
      loops.push_back(
          Circle({6 + 9 * k + 2 * unit(rng), 8 + 9 * unit(rng)}, 1.5 + unit(rng), true));
    }
    cases.push_back(
        {"seeded", RegionOf(loops), 0.5 + unit(rng), std::numbers::pi * (unit(rng) - 0.5)});
  }
  for (const Case& c : cases) {
    RegionPtr region(c.region);
    PassChains chains = OneWayPasses(*region, c.step, c.angle, nullptr);
    ASSERT_TRUE(chains) << c.name;
    std::vector<testing::Cut> cuts;
    for (const Loop* chain : *chains) {
      for (const Edge* edge : chain->edges) {
        testing::Cut cut;
        ASSERT_TRUE(EdgeStartPoint(edge, cut.from) && EdgeEndPoint(edge, cut.to));
        cuts.push_back(cut);
      }
    }
    const std::vector<testing::Cut> seams = CellSeams(*region, c.angle);
    const testing::PassSenses senses = testing::JudgePasses(cuts, c.angle, c.step, [&](Point2D p) {
      for (const testing::Cut& seam : seams) {
        if (testing::DistanceToCut(p, seam) < 1e-6) return false;
      }
      return RegionClassifyPoint(region.get(), p) == 0;
    });
    EXPECT_GT(senses.leftwards, 3) << c.name;
    EXPECT_EQ(senses.rightwards, 0) << c.name;
    EXPECT_GT(senses.conventional, senses.leftwards / 2) << c.name;
    EXPECT_EQ(senses.climb, 0) << c.name;
    ExpectInside(*region, *chains);
    ExpectCovered(*region, *chains, c.step, rng);
    PassChainsFree(std::move(chains));
  }
}

}  // namespace
}  // namespace marvane::hollowmill
