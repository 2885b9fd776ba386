#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::CircleLoop;
using testing::PolygonLoop;
using testing::RectangleLoop;
using testing::RectangleLoopCw;
using testing::RegionOf;

class LoopAreaTest : public testing::RunTimeTolerances {};

double Shoelace(const std::vector<Point2D>& points) {
  double twice = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    twice += VectorCross(points[i], points[(i + 1) % points.size()]);
  }
  return twice / 2.0;
}

TEST_F(LoopAreaTest, UnitSquareBothWays) {
  LoopPtr square = RectangleLoop(0, 0, 1, 1);
  EXPECT_DOUBLE_EQ(LoopArea(square.get()), 1.0);
  EXPECT_EQ(LoopOrientation(square.get()), kLoopCounterClockwise);
  LoopPtr reversed = RectangleLoopCw(0, 0, 1, 1);
  EXPECT_DOUBLE_EQ(LoopArea(reversed.get()), -1.0);
  EXPECT_EQ(LoopOrientation(reversed.get()), kLoopClockwise);
}

TEST_F(LoopAreaTest, RandomCounterClockwisePolygonsMatchTheShoelaceFormula) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> radius(0.5, 20.0);
  std::uniform_real_distribution<double> jitter(0.0, 1.0);
  std::uniform_real_distribution<double> shift(-100.0, 100.0);
  for (int trial = 0; trial < 50; ++trial) {
    // A polygon star-shaped about a random centre: corners at increasing angles, no gap as wide
    // as a half turn.
    const int n = 4 + trial % 17;
    std::vector<double> angles;
    for (int k = 0; k < n; ++k)
      angles.push_back(2.0 * std::numbers::pi * (k + 0.5 * jitter(random)) / n);
    const Point2D centre{shift(random), shift(random)};
    std::vector<Point2D> points;
    for (double a : angles) {
      const double r = radius(random);
      points.push_back(centre + r * Point2D{std::cos(a), std::sin(a)});
    }
    LoopPtr loop = PolygonLoop(points);
    const double expected = Shoelace(points);
    ASSERT_GT(expected, 0.0);
    EXPECT_NEAR(LoopArea(loop.get()), expected, 1e-9 * std::max(1.0, expected)) << trial;
  }
}

TEST_F(LoopAreaTest, ArcsCountTheirSegments) {
  LoopPtr circle = CircleLoop({4, -7}, 3);
  EXPECT_NEAR(LoopArea(circle.get()), 9 * std::numbers::pi, 1e-9);
  LoopPtr against = CircleLoop({4, -7}, 3, false);
  EXPECT_NEAR(LoopArea(against.get()), -9 * std::numbers::pi, 1e-9);
  // A half disc: diameter line then the arc back over the top.
  List<Edge> edges;
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({-1, 0}, {1, 0}), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewArcThreePoints({1, 0}, {0, 1}, {-1, 0}), 1));
  LoopPtr half(LoopNew(nullptr, std::move(edges)));
  EXPECT_NEAR(LoopArea(half.get()), std::numbers::pi / 2, 1e-9);
}

// Every edge's term as the kind dispatch gives it, summed about the same centre: the loop's area
// must come out bit for bit the same however each term is worked out.
TEST_F(LoopAreaTest, AreaIsTheExactSumOfTheEdgeTerms) {
  std::mt19937 random(20261214);
  std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
  std::uniform_real_distribution<double> bulge(-0.8, 0.8);
  std::uniform_real_distribution<double> cut(0.05, 0.45);
  for (int trial = 0; trial < 100; ++trial) {
    const int n = 1 + trial % 9;
    List<Edge> edges;
    for (int k = 0; k < n; ++k) {
      const Point2D a{coordinate(random), coordinate(random)};
      const Point2D b{coordinate(random), coordinate(random)};
      const bool arc = random() % 3 == 0;
      Edge* edge =
          EdgeNew(nullptr, arc ? CurveNewArcBulge(a, b, bulge(random)) : CurveNewLine(a, b),
                  random() % 2 == 0 ? 1 : -1);
      // Lines used over part of their range as well as whole; arcs as well over part of their
      // window, over a range reaching past its end onto the rest of their circle, and degenerate.
      if (!arc && random() % 2 == 0) {
        edge->curve->start.t = cut(random);
        edge->curve->end.t = 1.0 - cut(random);
      }
      if (arc) {
        switch (random() % 4) {
          case 1:
            edge->curve->start.t = cut(random);
            edge->curve->end.t = 1.0 - cut(random);
            break;
          case 2:
            edge->curve->start.t = cut(random);
            edge->curve->end.t = 1.0 + cut(random);
            break;
          case 3:
            std::get<BulgeArc>(edge->curve->geometry).degenerate = random() % 2 == 0;
            break;
          default:
            break;
        }
        CurveUpdateBox(*edge->curve);
      }
      ListAppend(edges, edge);
    }
    LoopPtr loop(LoopNew(nullptr, std::move(edges)));
    const Point2D centre = BoxCentre(loop->box);
    double expected = 0.0;
    for (const Edge* edge : loop->edges) expected += EdgeAreaTerm(edge, &centre);
    EXPECT_EQ(LoopArea(loop.get()), expected) << trial;
  }
}

std::uint64_t BitsOf(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

// A closed loop round the origin of `n` lines and arcs at random radii, some edges turned round.
LoopPtr RandomRoundLoop(std::mt19937& random, int n) {
  std::uniform_real_distribution<double> radius(0.3, 70.0);
  std::uniform_real_distribution<double> bulge(-0.9, 0.9);
  std::uniform_real_distribution<double> offCentre(-1000.0, 1000.0);
  const Point2D centre{offCentre(random), offCentre(random)};
  std::vector<Point2D> corners;
  for (int k = 0; k < n; ++k) {
    const double angle = 2.0 * std::numbers::pi * k / n;
    const double r = radius(random);
    corners.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
  }
  List<Edge> edges;
  for (int k = 0; k < n; ++k) {
    const Point2D a = corners[k];
    const Point2D b = corners[(k + 1) % n];
    const bool arc = random() % 3 == 0;
    const bool turned = random() % 4 == 0;
    CurvePtr curve(arc ? CurveNewArcBulge(turned ? b : a, turned ? a : b, bulge(random))
                       : CurveNewLine(turned ? b : a, turned ? a : b));
    ListAppend(edges, EdgeNew(nullptr, std::move(curve), turned ? -1 : 1));
  }
  return LoopPtr(LoopNew(nullptr, std::move(edges)));
}

// The area noted on a loop, taken up again as it is turned round, edited and its box grown, against
// the area measured afresh each time; loops longer than the notes hold are measured as ever.
TEST_F(LoopAreaTest, AnAreaNotedIsTheOneMeasuredAfreshToTheBit) {
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> cut(0.1, 0.4);
  int noted = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const int n = trial % 10 == 9 ? 65 + trial % 7 : 2 + trial % 12;
    LoopPtr loop = RandomRoundLoop(random, n);
    const std::string what = "trial " + std::to_string(trial);
    EXPECT_EQ(BitsOf(LoopAreaNoting(loop.get())), BitsOf(LoopArea(loop.get()))) << what;
    noted += (loop->flags & kLoopAreaNoted) != 0;
    // Turned round and back, twice over.
    for (int turn = 0; turn < 4; ++turn) {
      LoopReverse(loop.get());
      EXPECT_EQ(BitsOf(LoopAreaCarried(loop.get())), BitsOf(LoopArea(loop.get())))
          << what << " turn " << turn;
    }
    // A range cut short, then the loop turned round: the area turned round is of the loop as it
    // stood, so it must not come back.
    LoopPtr edited(LoopCopy(loop.get()));
    LoopAreaNoting(edited.get());
    Edge* first = LoopFirstEdge(edited.get());
    const CurveParam start{cut(random)};
    EdgeSetRange(first, &start, nullptr);
    EXPECT_EQ(BitsOf(LoopAreaCarried(edited.get())), BitsOf(LoopArea(edited.get()))) << what;
    LoopReverse(edited.get());
    EXPECT_EQ(BitsOf(LoopAreaCarried(edited.get())), BitsOf(LoopArea(edited.get()))) << what;
    // A copy takes over the flags but the note, which is the record's own.
    LoopPtr copy(LoopCopy(loop.get()));
    EXPECT_EQ(copy->flags & kLoopAreaNoted, 0) << what;
    // A box grown to one side moves the centre the terms are taken about.
    LoopAreaNoting(loop.get());
    loop->box.xmax += cut(random);
    EXPECT_EQ(BitsOf(LoopAreaCarried(loop.get())), BitsOf(LoopArea(loop.get()))) << what;
    if (HasFailure()) return;
  }
  // Only the long loops go without a note.
  EXPECT_EQ(noted, 270);
}

// Whether a loop encloses more than a bound, decided from the bound on its chord triangles where
// that shows it and by LoopArea otherwise, against LoopArea alone: the same answer for every bound,
// on polygons whose sides bulge in or out by up to half a turn (inward segments make the triangles
// overstate the area), on lenses whose triangles cancel, far from the origin and at every scale.
TEST_F(LoopAreaTest, AnAreaShownBeyondABoundIsBeyondIt) {
  std::mt19937 random(20261216);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int clear = 0;
  int clearShown = 0;
  for (const double scale : {1e-3, 1.0, 50.0, 1e4}) {
    for (const double away : {0.0, 1e3, 1e6}) {
      for (int trial = 0; trial < 40; ++trial) {
        const int n = 2 + trial % 7;
        const bool flat = trial % 2 == 0 && n > 2;
        const Point2D origin{away, -away};
        List<Edge> edges;
        std::vector<Point2D> corners;
        for (int k = 0; k < n; ++k) {
          const double a = 2.0 * std::numbers::pi * (k + 0.4 * unit(random)) / n;
          const double r = scale * (0.5 + unit(random));
          corners.push_back(origin + r * Point2D{std::cos(a), std::sin(a)});
        }
        for (int k = 0; k < n; ++k) {
          const Point2D a = corners[static_cast<std::size_t>(k)];
          const Point2D b = corners[static_cast<std::size_t>((k + 1) % n)];
          // Every other loop has lines and nearly flat arcs only; the rest bulge inward and
          // outward up to a half turn. A two-cornered loop is a lens or a crescent.
          const double kinds[] = {0.0, 1e-4 * (2.0 * unit(random) - 1.0), 2.0 * unit(random) - 1.0,
                                  -unit(random), -1.0};
          const double bulge = kinds[random() % (flat ? 2 : 5)];
          Edge* edge =
              EdgeNew(nullptr, bulge == 0.0 ? CurveNewLine(a, b) : CurveNewArcBulge(a, b, bulge),
                      random() % 4 == 0 ? -1 : 1);
          ListAppend(edges, edge);
        }
        LoopPtr loop(LoopNew(nullptr, std::move(edges)));
        const double signedArea = LoopArea(loop.get());
        const double area = std::abs(signedArea);
        // Bounds about the area, down to none, and up to well past the triangles' sum.
        std::vector<double> bounds{0.0, Tolerances().Coincidence()};
        for (int k = -10; k <= 10; ++k) bounds.push_back(area * (1.0 + 0.1 * k));
        for (const double f : {1e-12, 1e-9, 1e-6}) {
          bounds.push_back(area * (1.0 - f));
          bounds.push_back(area * (1.0 + f));
        }
        for (const double bound : bounds) {
          SCOPED_TRACE(::testing::Message() << "scale " << scale << " away " << away << " trial "
                                            << trial << " area " << area << " bound " << bound);
          const bool fast = LoopAreaShownBeyond(loop.get(), bound);
          const int sign = LoopAreaSignShownBeyond(loop.get(), bound);
          EXPECT_EQ(sign != 0, fast);
          if (fast) {
            EXPECT_GT(area, bound);
            EXPECT_EQ(sign, signedArea > 0.0 ? 1 : -1);
          }
          if (flat && bound <= 0.5 * area) {
            ++clear;
            clearShown += fast ? 1 : 0;
          }
        }
      }
    }
  }
  // Loops of lines and nearly flat arcs are settled without the arcs' terms wherever the bound is
  // clearly below.
  EXPECT_EQ(clearShown, clear);
}

TEST_F(LoopAreaTest, IslandsSubtractFromTheRegion) {
  RegionPtr plate = RegionOf(RectangleLoop(0, 0, 10, 6), {RectangleLoopCw(1, 1, 3, 3).release(),
                                                          CircleLoop({7, 3}, 1, false).release()});
  EXPECT_NEAR(RegionArea(plate.get()), 60 - 4 - std::numbers::pi, 1e-9);
  EXPECT_NEAR(LoopsArea(plate->loops), RegionArea(plate.get()), 1e-12);
  EXPECT_EQ(RegionArea(nullptr), 0.0);
}

TEST_F(LoopAreaTest, OpenAndVanishingLoopsHaveNoOrientation) {
  LoopPtr open = PolygonLoop({{0, 0}, {1, 0}, {1, 1}}, false);
  EXPECT_EQ(LoopOrientation(open.get()), kLoopNoOrientation);
  const double small = Tolerances().Coincidence();
  LoopPtr sliver = PolygonLoop({{0, 0}, {1, 0}, {1, small / 2}});
  EXPECT_EQ(LoopOrientation(sliver.get()), kLoopNoOrientation);
  EXPECT_EQ(LoopOrientation(nullptr), kLoopNoOrientation);
}

TEST_F(LoopAreaTest, OrientReversesOnlyClosedLoopsThatRunTheOtherWay) {
  LoopPtr clockwise = RectangleLoopCw(0, 0, 2, 1);
  LoopOrient(clockwise.get(), true);
  EXPECT_EQ(LoopOrientation(clockwise.get()), kLoopCounterClockwise);
  Edge* first = LoopFirstEdge(clockwise.get());
  LoopOrient(clockwise.get(), true);
  EXPECT_EQ(LoopFirstEdge(clockwise.get()), first);
  LoopOrient(clockwise.get(), false);
  EXPECT_EQ(LoopOrientation(clockwise.get()), kLoopClockwise);

  LoopPtr open = PolygonLoop({{0, 0}, {1, 0}, {1, 1}}, false);
  Edge* open_first = LoopFirstEdge(open.get());
  LoopOrient(open.get(), true);
  LoopOrient(open.get(), false);
  EXPECT_EQ(LoopFirstEdge(open.get()), open_first);
  EXPECT_EQ(open_first->direction, 1);
}

}  // namespace
}  // namespace marvane::hollowmill
