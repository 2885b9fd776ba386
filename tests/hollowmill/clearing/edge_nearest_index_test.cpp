// The nearest-place index against a walk over every edge of the loop: on outlines of lines and arcs
// and on finely divided stars, for random points and for points standing square to the outline or
// on the bisector of a corner, where several edges are about as near.

#include "hollowmill/clearing/edge_nearest_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "hollowmill/clearing/offset_point_valid.h"
#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"
#include "hollowmill/kernel/vectors.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/clearing/random_outlines.h"

namespace marvane::hollowmill {
namespace {

double Oblique(Edge* edge, const CurveParam& param, Point2D place, Point2D point) {
  Point2D tangent;
  if (!EdgeTangentAt(edge, param, tangent)) return 0.0;
  const Point2D unit = VectorNormalize(tangent).value_or(tangent);
  return std::abs(VectorDot(point - place, unit));
}

struct Walked {
  double nearest = std::numeric_limits<double>::infinity();
  NearestPlace squarest;
  double squarestOblique = 0.0;
};

// Every edge's foot and ends, in loop order: the nearest distance, then of the places within the
// coincidence tolerance of it the one most nearly square to its edge.
Walked WalkEveryEdge(const Loop& loop, Point2D point) {
  struct Place {
    Edge* edge;
    CurveParam param;
    Point2D at;
  };
  std::vector<Place> places;
  for (Edge* edge : loop.edges) {
    Point2D at;
    CurveParam param;
    if (CurveProjectPoint(*edge->curve, point, &param, at)) places.push_back({edge, param, at});
    for (const CurveParam& end : {EdgeStartParam(edge), EdgeEndParam(edge)}) {
      if (EdgePointAt(edge, end, at)) places.push_back({edge, end, at});
    }
  }
  Walked walked;
  for (const Place& p : places)
    walked.nearest = std::min(walked.nearest, PointDistance(point, p.at));
  bool found = false;
  for (const Place& p : places) {
    const double d = PointDistance(point, p.at);
    if (d > walked.nearest + Tolerances().Coincidence()) continue;
    const double oblique = Oblique(p.edge, p.param, p.at, point);
    if (found && !(oblique < walked.squarestOblique)) continue;
    found = true;
    walked.squarestOblique = oblique;
    walked.squarest = {{p.edge, p.param}, p.at, d};
  }
  return walked;
}

// Random points over the outline's box, points square to a random place of it at a random
// distance either side, and points on the bisectors of its corners.
std::vector<Point2D> ProbePoints(std::mt19937& random, const Loop& loop, int count) {
  std::vector<Point2D> points;
  std::uniform_real_distribution<double> coordinate(-45.0, 45.0);
  std::uniform_real_distribution<double> along(0.0, 1.0);
  std::uniform_real_distribution<double> distance(-3.0, 3.0);
  std::vector<Edge*> edges;
  for (Edge* edge : loop.edges) edges.push_back(edge);
  std::uniform_int_distribution<std::size_t> pick(0, edges.size() - 1);
  for (int i = 0; i < count; ++i) {
    points.push_back({coordinate(random), coordinate(random)});
    Edge* edge = edges[pick(random)];
    const CurveParam start = EdgeStartParam(edge);
    const CurveParam end = EdgeEndParam(edge);
    const CurveParam param{start.t + along(random) * (end.t - start.t), start.span};
    Point2D at;
    if (EdgeOffsetPointAt(edge, param, distance(random), at)) points.push_back(at);
    Point2D corner;
    Point2D in;
    Point2D out;
    Edge* next = edges[(pick(random) + 1) % edges.size()];
    if (EdgeStartPoint(next, corner) && EdgeStartTangent(next, out) &&
        EdgeEndTangent(EdgePrev(next), in)) {
      const auto a = VectorNormalize(in);
      const auto b = VectorNormalize(out);
      if (a && b) {
        const Point2D normal = Point2D{a->y + b->y, -(a->x + b->x)};
        if (const auto unit = VectorNormalize(normal))
          points.push_back(corner + distance(random) * *unit);
      }
    }
  }
  return points;
}

TEST(EdgeNearestIndex, FindsThePlaceAWalkOverEveryEdgeFinds) {
  TolerancesScope restore;
  SetResolution(1e-5);
  const double res = Tolerances().Resolution();
  const double coincidence = Tolerances().Coincidence();
  for (const testing::OutlineShape& shape : testing::SearchOutlines(true)) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      std::mt19937 random(seed);
      LoopPtr loop(shape.make(random));
      const EdgeNearestIndex index(*loop);
      for (const Point2D point : ProbePoints(random, *loop, 80)) {
        SCOPED_TRACE(::testing::Message()
                     << shape.name << " seed " << seed << " at " << point.x << ", " << point.y);
        const Walked walked = WalkEveryEdge(*loop, point);
        NearestPlace found;
        ASSERT_TRUE(index.Nearest(point, found));
        EXPECT_NEAR(PointDistance(point, found.point), found.distance, 1e-12);
        EXPECT_GE(found.distance, walked.nearest - 1e-12);
        EXPECT_LE(found.distance, walked.nearest + coincidence + 1e-12);
        // Where the walk's choice is not square to its edge, the index must make the same choice;
        // where it is, the index may stop at another place that is square to its own edge.
        const double oblique =
            Oblique(found.position.edge, found.position.param, found.point, point);
        if (walked.squarestOblique > res) {
          EXPECT_EQ(found.position.edge, walked.squarest.position.edge);
          EXPECT_NEAR(found.position.param.t, walked.squarest.position.param.t, 1e-12);
        } else {
          EXPECT_LE(oblique, res);
        }
      }
    }
  }
}

// One edge's nearest place against every place it offers measured in full, the first of equally
// near ones kept: the search passes over places whose larger coordinate difference alone shows
// them no nearer, and must come to the same place, bit for bit. The bound itself is checked on
// the differences that come nearest to breaking it.
TEST(EdgeNearestIndex, AnEdgesNearestPlaceIsTheNearestOfAllItsPlacesMeasured) {
  TolerancesScope restore;
  SetResolution(1e-5);
  for (const double x : {1.0, 0.75, 3.0, 1e-300, 1e300, 0.1}) {
    for (const double y : {0.0, 1e-17, 1e-9, 0.5, 1.0, 0.1}) {
      EXPECT_GE(std::hypot(x, y), std::max(x, y)) << x << ", " << y;
      EXPECT_GE(std::hypot(-y, x), std::max(x, y)) << x << ", " << y;
    }
  }
  for (const bool arcs : {false, true}) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      std::mt19937 random(seed);
      LoopPtr loop(testing::RandomOutline(random, 6, arcs));
      for (const Point2D point : ProbePoints(random, *loop, 40)) {
        for (Edge* edge : loop->edges) {
          SCOPED_TRACE(::testing::Message() << "arcs " << arcs << " seed " << seed << " at "
                                            << point.x << ", " << point.y);
          bool expected = false;
          NearestPlace reference;
          double best = std::numeric_limits<double>::infinity();
          const auto offer = [&](const CurveParam& param, Point2D at) {
            const double d = PointDistance(point, at);
            if (d < best) {
              best = d;
              reference = {{edge, param}, at, d};
              expected = true;
            }
          };
          Point2D at;
          CurveParam param;
          if (CurveProjectPoint(*edge->curve, point, &param, at)) offer(param, at);
          for (const CurveParam& end : {EdgeStartParam(edge), EdgeEndParam(edge)}) {
            if (EdgePointAt(edge, end, at)) offer(end, at);
          }
          NearestPlace found;
          ASSERT_EQ(EdgeNearestPlace(edge, point, found), expected);
          if (!expected) continue;
          EXPECT_TRUE(SameBits(found.position.param.t, reference.position.param.t));
          EXPECT_EQ(found.position.param.span, reference.position.param.span);
          EXPECT_TRUE(SameBits(found.point.x, reference.point.x));
          EXPECT_TRUE(SameBits(found.point.y, reference.point.y));
          EXPECT_TRUE(SameBits(found.distance, reference.distance));
        }
      }
    }
  }
}

// Bit for bit the same answers from two indexes at the point: the outcome, the place, its edge,
// its distance and tangent, and whether some point lies within a few radii.
void ExpectSameAnswers(const EdgeNearestIndex& made, const EdgeNearestIndex& reference,
                       Point2D point, double within) {
  NearestPlace a;
  NearestPlace b;
  std::optional<Point2D> ua;
  std::optional<Point2D> ub;
  const auto outcome = made.NearestUnlessNearer(point, within, a, ua);
  ASSERT_EQ(outcome, reference.NearestUnlessNearer(point, within, b, ub));
  for (const double radius : {0.5, 2.0, 7.0}) {
    EXPECT_EQ(made.SomePointWithin(point, radius), reference.SomePointWithin(point, radius));
  }
  if (outcome != EdgeNearestIndex::Outcome::kFound) return;
  EXPECT_EQ(a.position.edge, b.position.edge);
  EXPECT_EQ(a.position.param.span, b.position.param.span);
  EXPECT_TRUE(SameBits(a.position.param.t, b.position.param.t));
  EXPECT_TRUE(SameBits(a.point.x, b.point.x) && SameBits(a.point.y, b.point.y));
  EXPECT_TRUE(SameBits(a.distance, b.distance));
  ASSERT_EQ(ua.has_value(), ub.has_value());
  if (ua) {
    EXPECT_TRUE(SameBits(ua->x, ub->x) && SameBits(ua->y, ub->y));
  }
}

// A loop short enough to be walked in place of its tree gives, bit for bit, what the tree of the
// same edges gives: the outcome, the place, its distance and the tangent, for every bound.
TEST(EdgeNearestIndex, AShortLoopWalkedAnswersAsItsTree) {
  TolerancesScope restore;
  SetResolution(1e-5);
  for (int corners = 2; corners <= BoxRunTree::kLeafBoxes; ++corners) {
    for (const bool arcs : {false, true}) {
      for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 random(seed);
        LoopPtr loop(testing::RandomOutline(random, corners, arcs));
        const EdgeNearestIndex walked(*loop);
        const EdgeNearestIndex tree{EdgeBoxTree(*loop)};
        for (const Point2D point : ProbePoints(random, *loop, 40)) {
          for (const double within : {0.0, 1.0, 2.5}) {
            SCOPED_TRACE(::testing::Message()
                         << corners << " corners, arcs " << arcs << " seed " << seed << " at "
                         << point.x << ", " << point.y << " within " << within);
            ExpectSameAnswers(walked, tree, point, within);
          }
        }
      }
    }
  }
}

// A square whose sides are cut into runs of collinear edges, `pieces` to a side: its centre and
// the points on its axes and diagonals stand equally near to edges on opposite sides, and a
// corner's bisector to the two edges meeting there, so the order of the search decides.
Loop* CutSquare(int pieces) {
  std::vector<Point2D> corners;
  const Point2D square[] = {{-8, -8}, {8, -8}, {8, 8}, {-8, 8}};
  for (int side = 0; side < 4; ++side) {
    const Point2D from = square[side];
    const Point2D to = square[(side + 1) % 4];
    for (int i = 0; i < pieces; ++i) corners.push_back(from + (double(i) / pieces) * (to - from));
  }
  return testing::LoopFromPoints(corners, true);
}

// The index of a loop turned round, searched through the tree of the loop as given, against the
// index made of the turned loop itself: bit for bit the outcome, the place, its edge, its
// distance and tangent, for every bound, on outlines where many edges stand equally near; and
// turned back, against the index of the loop as given.
TEST(EdgeNearestIndex, ATurnedIndexAnswersAsTheIndexOfTheTurnedLoop) {
  TolerancesScope restore;
  SetResolution(1e-5);
  std::vector<testing::OutlineShape> shapes = testing::SearchOutlines(true);
  shapes.push_back({"square of 9-edge sides", [](std::mt19937&) { return CutSquare(9); }});
  shapes.push_back({"square of 37-edge sides", [](std::mt19937&) { return CutSquare(37); }});
  shapes.push_back({"square of 64-edge sides", [](std::mt19937&) { return CutSquare(64); }});
  for (const testing::OutlineShape& shape : shapes) {
    for (unsigned seed = 1; seed <= 2; ++seed) {
      std::mt19937 random(seed);
      LoopPtr loop(shape.make(random));
      std::vector<Point2D> points = ProbePoints(random, *loop, 60);
      for (const double x : {-8.0, -4.0, -1.0, 0.0, 1.0, 4.0, 8.0}) {
        points.push_back({x, 0.0});
        points.push_back({0.0, x});
        points.push_back({x, x});
        points.push_back({x, -x});
      }
      const EdgeNearestIndex given(*loop);
      std::vector<Edge*> before;
      LoopReverseNoting(loop.get(), before);
      const EdgeNearestIndex turned = EdgeNearestIndex::Turned(EdgeBoxTree(std::move(before)));
      const EdgeNearestIndex ofTurned(*loop);
      for (const Point2D point : points) {
        for (const double within : {0.0, 1.0, 2.5}) {
          SCOPED_TRACE(::testing::Message() << shape.name << " seed " << seed << " at " << point.x
                                            << ", " << point.y << " within " << within);
          ExpectSameAnswers(turned, ofTurned, point, within);
        }
      }
      LoopReverse(loop.get());
      const EdgeNearestIndex back = EdgeNearestIndex(turned).TurnedBack();
      for (const Point2D point : points) {
        SCOPED_TRACE(::testing::Message() << shape.name << " seed " << seed << " turned back at "
                                          << point.x << ", " << point.y);
        ExpectSameAnswers(back, given, point, 0.0);
      }
    }
  }
}

// Where the search says its answer is free of the loop's order, the loop turned round gives the
// same answer to the bit: the outcome, the place, its edge and distance, the tangent turned; and
// the validity test at the distance negated agrees. Taken on the search outlines, circles in halves
// and cut squares, at random points and at points square to the ends of edges, where the joints
// make two edges equally near and the answer is not order-free: both kinds must turn up, and so
// must validity answers that stand for both orders although the place was picked among ties.
TEST(EdgeNearestIndex, AnOrderFreeAnswerIsTheAnswerOfTheLoopTurnedRound) {
  TolerancesScope restore;
  SetResolution(1e-5);
  std::vector<testing::OutlineShape> shapes = testing::SearchOutlines(false);
  shapes.push_back({"circle", [](std::mt19937&) { return testing::Circle({3, -2}, 8); }});
  shapes.push_back({"clockwise circle", [](std::mt19937&) {
                      return testing::Circle({3, -2}, 8, true);
                    }});
  shapes.push_back(
      {"short polygon", [](std::mt19937& r) { return testing::RandomOutline(r, 6, false); }});
  shapes.push_back(
      {"short bulges", [](std::mt19937& r) { return testing::RandomOutline(r, 6, true); }});
  shapes.push_back({"square of 9-edge sides", [](std::mt19937&) { return CutSquare(9); }});
  int orderFree = 0;
  int tied = 0;
  int validOverTies = 0;
  for (const testing::OutlineShape& shape : shapes) {
    std::mt19937 random(7);
    LoopPtr loop(shape.make(random));
    std::vector<Point2D> points = ProbePoints(random, *loop, 40);
    for (Edge* edge : loop->edges) {
      for (const double distance : {-1.5, 1.0}) {
        Point2D at;
        if (EdgeOffsetPointAt(edge, EdgeStartParam(edge), distance, at)) points.push_back(at);
      }
    }
    std::vector<NearestPlace> places(points.size());
    std::vector<std::optional<Point2D>> units(points.size());
    std::vector<EdgeNearestIndex::Outcome> outcomes(points.size());
    std::vector<char> free(points.size());
    std::vector<char> valid(points.size());
    std::vector<char> validFree(points.size());
    {
      const EdgeNearestIndex given(*loop);
      const OffsetValidity validity(*loop, 1.5, nullptr);
      for (std::size_t i = 0; i < points.size(); ++i) {
        bool f = false;
        outcomes[i] = given.NearestUnlessNearer(points[i], 0.0, places[i], units[i], f);
        free[i] = f;
        valid[i] = validity.Valid(points[i], f);
        validFree[i] = f;
      }
    }
    LoopReverse(loop.get());
    const EdgeNearestIndex turned(*loop);
    const OffsetValidity turnedValidity(*loop, -1.5, nullptr);
    for (std::size_t i = 0; i < points.size(); ++i) {
      SCOPED_TRACE(::testing::Message()
                   << shape.name << " at " << points[i].x << ", " << points[i].y);
      if (validFree[i]) {
        EXPECT_EQ(valid[i] != 0, turnedValidity.Valid(points[i]));
        if (!free[i]) ++validOverTies;
      }
      if (!free[i]) {
        ++tied;
        continue;
      }
      ++orderFree;
      NearestPlace place;
      std::optional<Point2D> unit;
      ASSERT_EQ(turned.NearestUnlessNearer(points[i], 0.0, place, unit), outcomes[i]);
      if (outcomes[i] != EdgeNearestIndex::Outcome::kFound) continue;
      EXPECT_EQ(place.position.edge, places[i].position.edge);
      EXPECT_TRUE(SameBits(place.position.param.t, places[i].position.param.t));
      EXPECT_TRUE(SameBits(place.point.x, places[i].point.x) &&
                  SameBits(place.point.y, places[i].point.y));
      EXPECT_TRUE(SameBits(place.distance, places[i].distance));
      ASSERT_EQ(unit.has_value(), units[i].has_value());
      if (unit) {
        EXPECT_TRUE(SameBits(unit->x, -units[i]->x) && SameBits(unit->y, -units[i]->y));
      }
    }
  }
  EXPECT_GT(orderFree, 0);
  EXPECT_GT(tied, 0);
  EXPECT_GT(validOverTies, 0);
}

// Where the order picks among equally near places, the validity answer is still order-free when
// the place the turned loop's search keeps gives it too. At the joint of a circle's halves both
// halves give one answer; midway between two edges of a loop crossing itself that run the same
// way, the point lies at the distance to the right of one and to the left of the other, so the
// order decides and the answer must not be taken for the turned loop's.
TEST(EdgeNearestIndex, AValidityAnswerOverTiedPlacesIsOrderFreeOnlyWhereTheTurnedLoopAgrees) {
  TolerancesScope restore;
  SetResolution(1e-5);
  Point2D joint;
  {
    LoopPtr circle(testing::Circle({3, -2}, 8));
    ASSERT_TRUE(EdgeOffsetPointAt(LoopFirstEdge(circle.get()),
                                  EdgeStartParam(LoopFirstEdge(circle.get())), 1.5, joint));
  }
  struct Case {
    const char* name;
    std::function<Loop*()> make;
    Point2D point;
    double distance;
    bool orderFree;
  };
  const Case cases[] = {
      {"joint of a circle's halves",
       [] {
         return testing::Circle({3, -2}, 8);
       },
       joint, 1.5, true},
      {"midway between edges of a crossed loop",
       [] {
         return testing::LoopFromPoints(
             {{0, 0}, {10, 0}, {15, -5}, {-5, -5}, {0, 2}, {10, 2}, {15, 7}, {-5, 7}}, true);
       },
       {5, 1},
       1.0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopPtr loop(c.make());
    ASSERT_LE(loop->edges.count(), BoxRunTree::kLeafBoxes);
    NearestPlace place;
    std::optional<Point2D> unit;
    bool placeFree = true;
    ASSERT_EQ(EdgeNearestIndex(*loop).NearestUnlessNearer(c.point, 0.0, place, unit, placeFree),
              EdgeNearestIndex::Outcome::kFound);
    EXPECT_FALSE(placeFree);
    bool orderFree = !c.orderFree;
    const bool valid = OffsetValidity(*loop, c.distance, nullptr).Valid(c.point, orderFree);
    EXPECT_EQ(orderFree, c.orderFree);
    LoopReverse(loop.get());
    const bool turned = OffsetValidity(*loop, -c.distance, nullptr).Valid(c.point);
    EXPECT_EQ(valid == turned, c.orderFree);
  }
}

// A long line takes a foot a little beyond its end (within the resolution of its range), beyond
// its box: a point standing square to that foot is nearer to it than to the box. Another edge a
// hair farther away, whose box comes nearer than the line's, must not hide the line's foot, whether
// the search meets it first by its box (a tree) or by loop order (a loop short enough to walk).
TEST(EdgeNearestIndex, FindsAFootBeyondItsLinesBox) {
  TolerancesScope restore;
  SetResolution(1e-5);
  const Point2D point{1000.005, 1.0};
  // The line (0, 0)-(1000, 0) has its foot at 1.000005, 1.0 from the point, its box 1.0000125; the
  // upright at x = 1001.00501 is 1.00001 away.
  const double upright = 1001.00501;
  struct Case {
    const char* name;
    std::vector<Point2D> corners;
  };
  // The upright comes first in loop order, and in the first half of the tree's runs.
  std::vector<Point2D> many{{upright, -5}, {upright, 5}};
  for (int i = 1; i <= 12; ++i) many.push_back({upright - 80.0 * i, 5 + 0.5 * i});
  for (const Point2D corner : {Point2D{0, 5}, Point2D{0, 0}, Point2D{1000, 0}, Point2D{1000, -5}})
    many.push_back(corner);
  const Case cases[] = {
      {"walked", {{upright, -5}, {upright, 5}, {0, 5}, {0, 0}, {1000, 0}}},
      {"tree", many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopPtr loop(testing::LoopFromPoints(c.corners, true));
    Edge* line = nullptr;
    for (Edge* edge : loop->edges) {
      Point2D start;
      Point2D end;
      if (EdgeStartPoint(edge, start) && EdgeEndPoint(edge, end) && start.x == 0 && start.y == 0 &&
          end.x == 1000) {
        line = edge;
      }
    }
    ASSERT_NE(line, nullptr);
    const Walked walked = WalkEveryEdge(*loop, point);
    ASSERT_NEAR(walked.nearest, 1.0, 1e-9);
    NearestPlace found;
    ASSERT_TRUE(EdgeNearestIndex(*loop).Nearest(point, found));
    EXPECT_EQ(found.position.edge, line);
    EXPECT_NEAR(found.distance, 1.0, 1e-9);
  }
}

// Whether some point of the outline lies within a radius of a point: on outlines of lines, where
// every nearest point is tried, exactly when the walk's nearest place lies within it; with a hint
// of the last edge found, the same answers.
TEST(EdgeNearestIndex, SomePointWithinARadiusAsTheWalkFindsIt) {
  TolerancesScope restore;
  SetResolution(1e-5);
  std::uniform_real_distribution<double> radius(0.0, 6.0);
  int near = 0;
  for (const testing::OutlineShape& shape : testing::SearchOutlines(true)) {
    if (std::string(shape.name).find("polygon") == std::string::npos &&
        std::string(shape.name) != "line star") {
      continue;
    }
    std::mt19937 random(5);
    LoopPtr loop(shape.make(random));
    const EdgeNearestIndex index(*loop);
    const Edge* hint = nullptr;
    for (const Point2D point : ProbePoints(random, *loop, 100)) {
      const double r = radius(random);
      const double nearest = WalkEveryEdge(*loop, point).nearest;
      if (std::abs(nearest - r) < 1e-6) continue;
      SCOPED_TRACE(::testing::Message() << shape.name << " at " << point.x << ", " << point.y
                                        << " radius " << r << " nearest " << nearest);
      EXPECT_EQ(index.SomePointWithin(point, r), nearest < r);
      EXPECT_EQ(index.SomePointWithin(point, r, &hint), nearest < r);
      near += nearest < r ? 1 : 0;
    }
  }
  EXPECT_GT(near, 100);
}

TEST(EdgeNearestIndex, AnEmptyLoopHasNoNearestPlace) {
  LoopPtr empty(LoopNew(nullptr, List<Edge>{}));
  NearestPlace place;
  EXPECT_FALSE(EdgeNearestIndex(*empty).Nearest({1.0, 2.0}, place));
}

}  // namespace
}  // namespace marvane::hollowmill
