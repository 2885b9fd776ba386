#include "hollowmill/kernel/loops_nearest_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/nearest_search.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"

namespace marvane::hollowmill {
namespace {

class LoopsNearestIndexTest : public testing::RunTimeTolerances {};

// A loop round (cx, cy) through `corners` corners at random radii, each side a line or, with
// `arcs`, an arc of random bulge; closed unless asked otherwise.
Loop* RandomLoop(std::mt19937& random, Point2D centre, double scale, int corners, bool arcs,
                 bool closed = true) {
  std::uniform_real_distribution<double> radius(0.5 * scale, scale);
  std::uniform_real_distribution<double> bulge(-0.5, 0.5);
  std::vector<Point2D> points;
  for (int i = 0; i < corners; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / corners;
    const double r = radius(random);
    points.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
  }
  List<Edge> edges;
  const int sides = closed ? corners : corners - 1;
  for (int i = 0; i < sides; ++i) {
    const Point2D a = points[static_cast<std::size_t>(i)];
    const Point2D b = points[static_cast<std::size_t>((i + 1) % corners)];
    // Some edges run against their curves, as loops turned round do.
    const int direction = arcs && i % 3 == 0 ? -1 : 1;
    const double b0 = arcs ? bulge(random) : 0.0;
    CurvePtr curve = direction > 0 ? CurveNewArcBulge(a, b, b0) : CurveNewArcBulge(b, a, -b0);
    if (!arcs) curve = direction > 0 ? CurveNewLine(a, b) : CurveNewLine(b, a);
    ListAppend(edges, EdgeNew(nullptr, std::move(curve), direction));
  }
  return LoopNew(nullptr, std::move(edges));
}

// Points that stress the tie rules: anywhere, on the edges, a fraction of a tolerance to either
// side of them, and about the corners.
std::vector<Point2D> QueryPoints(std::mt19937& random, const List<Loop>& loops, double extent) {
  const double tol = Tolerances().Coincidence();
  std::uniform_real_distribution<double> anywhere(-extent, extent);
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  std::uniform_real_distribution<double> jitter(-3.0 * tol, 3.0 * tol);
  std::vector<Point2D> points;
  for (int i = 0; i < 200; ++i) points.push_back({anywhere(random), anywhere(random)});
  for (const Loop* loop : loops) {
    for (Edge* edge : loop->edges) {
      Point2D p;
      Point2D tangent;
      const LoopPosition at = testing::PlaceOn(edge, fraction(random));
      if (EdgePointTangentAt(edge, at.param, p, &tangent)) {
        const Point2D normal = VectorNormalize({-tangent.y, tangent.x}).value_or(Point2D{0, 0});
        for (const double off : {0.0, jitter(random), 0.7, -1.3})
          points.push_back(p + off * normal);
      }
      if (EdgeStartPoint(edge, p)) {
        points.push_back(p);
        points.push_back({p.x + jitter(random), p.y + jitter(random)});
        points.push_back({p.x + 0.5 + jitter(random), p.y - 0.25 + jitter(random)});
      }
    }
  }
  return points;
}

// Every place of every edge offered in loop order, none passed over: what the walk answers.
const ListNode<Loop>* EveryPlace(const List<Loop>& loops, Point2D point, bool endsToo,
                                 LoopPosition* position, Point2D* nearest) {
  const ListNode<Loop>* winner = nullptr;
  double best = 0.0;
  for (const ListNode<Loop>* node = loops.first(); node != nullptr; node = node->next) {
    NearestSearch search(point);
    for (Edge* edge : node->data->edges) {
      EdgeNearestCandidates(edge, point, endsToo, [&](const CurveParam& u, Point2D candidate) {
        search.Offer(edge, u, candidate);
      });
    }
    LoopPosition at;
    Point2D foot;
    if (!search.Answer(&at, &foot)) continue;
    const double d = PointDistance(foot, point);
    if (winner != nullptr && !(d < best)) continue;
    winner = node;
    best = d;
    *position = at;
    *nearest = foot;
  }
  return winner;
}

// The index's answer, the walk's and every place's, alike to the last bit.
void ExpectSameAnswers(const LoopsNearestIndex& index, const List<Loop>& loops, Point2D point,
                       bool endsToo, const std::string& label) {
  LoopPosition walkAt;
  LoopPosition indexAt;
  LoopPosition everyAt;
  Point2D walkPoint{-1, -1};
  Point2D indexPoint{-1, -1};
  Point2D everyPoint{-1, -1};
  const ListNode<Loop>* walk = LoopsNearestNode(loops, point, endsToo, &walkAt, &walkPoint);
  const ListNode<Loop>* every = EveryPlace(loops, point, endsToo, &everyAt, &everyPoint);
  ASSERT_EQ(walk, every) << label;
  if (walk != nullptr) {
    EXPECT_EQ(walkAt.edge, everyAt.edge) << label;
    EXPECT_EQ(walkAt.param.t, everyAt.param.t) << label;
    EXPECT_EQ(walkPoint, everyPoint) << label;
  }
  const ListNode<Loop>* indexed = index.Nearest(point, endsToo, &indexAt, &indexPoint);
  const std::string where =
      label + " at (" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
  ASSERT_EQ(indexed, walk) << where;
  if (walk == nullptr) return;
  EXPECT_EQ(indexAt.edge, walkAt.edge) << where;
  EXPECT_EQ(indexAt.param.t, walkAt.param.t) << where;
  EXPECT_EQ(indexAt.param.span, walkAt.param.span) << where;
  EXPECT_EQ(indexPoint.x, walkPoint.x) << where;
  EXPECT_EQ(indexPoint.y, walkPoint.y) << where;
}

// A random loop's make: its corners, whether its sides bulge into arcs, and whether it closes.
struct RandomLoopShape {
  const char* name;
  int corners;
  bool arcs;
  bool closed;
};

TEST_F(LoopsNearestIndexTest, AnswersAsTheWalkOverRandomLoops) {
  std::mt19937 random(6501);
  const RandomLoopShape shapes[] = {
      {"polygon", 24, false, true},        {"bulges", 24, true, true},
      {"fine polygon", 400, false, true},  {"fine bulges", 300, true, true},
      {"open polyline", 40, false, false}, {"open arcs", 40, true, false},
  };
  for (const RandomLoopShape& shape : shapes) {
    for (int trial = 0; trial < 3; ++trial) {
      OwnedLoops loops;
      ListAppend(loops, RandomLoop(random, {0, 0}, 40.0, shape.corners, shape.arcs, shape.closed));
      // Islands, and one loop that lies wholly farther off, so whole loops are passed over.
      ListAppend(loops, RandomLoop(random, {8, -5}, 6.0, 8, shape.arcs));
      ListAppend(loops, RandomLoop(random, {-12, 10}, 5.0, 5, !shape.arcs));
      ListAppend(loops, RandomLoop(random, {200, 0}, 10.0, 12, shape.arcs));
      const LoopsNearestIndex index(loops);
      ASSERT_EQ(index.size(), 4u);
      for (const Point2D point : QueryPoints(random, loops, 60.0)) {
        for (const bool endsToo : {true, false}) {
          ExpectSameAnswers(index, loops, point, endsToo, shape.name);
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

TEST_F(LoopsNearestIndexTest, EveryLoopAnswersAsItsOwnWalk) {
  std::mt19937 random(77);
  OwnedLoops loops;
  ListAppend(loops, RandomLoop(random, {0, 0}, 30.0, 60, true));
  ListAppend(loops, RandomLoop(random, {0, 0}, 8.0, 3, false));
  const LoopsNearestIndex index(loops);
  std::size_t i = 0;
  for (const Loop* loop : loops) {
    for (const Point2D point : QueryPoints(random, loops, 40.0)) {
      LoopPosition walkAt;
      LoopPosition indexAt;
      Point2D walkPoint;
      Point2D indexPoint;
      const bool walk = LoopNearestPoint(loop, point, true, &walkAt, &walkPoint);
      ASSERT_EQ(index.LoopNearest(i, point, true, &indexAt, &indexPoint), walk);
      if (!walk) continue;
      EXPECT_EQ(indexAt.edge, walkAt.edge);
      EXPECT_EQ(indexAt.param.t, walkAt.param.t);
      EXPECT_EQ(indexPoint.x, walkPoint.x);
      EXPECT_EQ(indexPoint.y, walkPoint.y);
    }
    ++i;
  }
}

TEST_F(LoopsNearestIndexTest, WhatItTellsOfTheNearestPlacesDistanceIsWhatNearestFinds) {
  // The distances: none, inside the band, the reach at which uncut parts tell wall from cut, and
  // wide enough to take in neighbouring edges.
  const double tol = Tolerances().Coincidence();
  const double distances[] = {0.0, 0.5 * tol, 10.0 * tol, 0.7};
  std::mt19937 random(4409);
  int told = 0;
  int asked = 0;
  for (const bool arcs : {false, true}) {
    for (int trial = 0; trial < 3; ++trial) {
      OwnedLoops loops;
      ListAppend(loops, RandomLoop(random, {0, 0}, 40.0, 200, arcs));
      ListAppend(loops, RandomLoop(random, {8, -5}, 6.0, 8, !arcs));
      ListAppend(loops, RandomLoop(random, {200, 0}, 10.0, 12, arcs));
      const LoopsNearestIndex index(loops);
      for (const Point2D point : QueryPoints(random, loops, 60.0)) {
        for (const bool endsToo : {true, false}) {
          Point2D foot;
          const bool found = index.Nearest(point, endsToo, nullptr, &foot) != nullptr;
          for (const double distance : distances) {
            const std::optional<bool> within = index.NearestWithin(point, endsToo, distance);
            // Within less than the band round the least place, only the ties can tell.
            const bool telling = distance >= 2.0 * tol;
            asked += telling ? 1 : 0;
            if (!within) continue;
            told += telling ? 1 : 0;
            ASSERT_EQ(*within, found && PointDistance(foot, point) <= distance)
                << (arcs ? "arcs" : "lines") << " at (" << point.x << ", " << point.y << ") within "
                << distance;
          }
        }
      }
    }
  }
  // It tells most: a point of an edge, near a corner or far off is settled by its own places.
  EXPECT_GT(told, asked * 9 / 10);
}

TEST_F(LoopsNearestIndexTest, ALoopAskedOnceAnswersAsItsWalk) {
  std::mt19937 random(6502);
  // Loops too small for an index of their own are walked; the rest are answered through one.
  const RandomLoopShape shapes[] = {
      {"triangle", 3, false, true},
      {"fine bulges", 300, true, true},
      {"fine polygon", 120, false, true},
      {"open arcs", 90, true, false},
  };
  for (const RandomLoopShape& shape : shapes) {
    OwnedLoops loops;
    ListAppend(loops, RandomLoop(random, {0, 0}, 30.0, shape.corners, shape.arcs, shape.closed));
    const Loop* loop = ListFirstData(loops);
    for (const Point2D point : QueryPoints(random, loops, 40.0)) {
      for (const bool endsToo : {true, false}) {
        LoopPosition walkAt;
        LoopPosition onceAt;
        Point2D walkPoint{-1, -1};
        Point2D oncePoint{-1, -1};
        const bool walk = LoopNearestPoint(loop, point, endsToo, &walkAt, &walkPoint);
        ASSERT_EQ(LoopNearestPointOnce(loop, point, endsToo, &onceAt, &oncePoint), walk)
            << shape.name;
        if (!walk) continue;
        const std::string where = std::string(shape.name) + " at (" + std::to_string(point.x) +
                                  ", " + std::to_string(point.y) + ")";
        ASSERT_EQ(onceAt.edge, walkAt.edge) << where;
        EXPECT_EQ(onceAt.param.t, walkAt.param.t) << where;
        EXPECT_EQ(onceAt.param.span, walkAt.param.span) << where;
        EXPECT_EQ(oncePoint.x, walkPoint.x) << where;
        EXPECT_EQ(oncePoint.y, walkPoint.y) << where;
      }
    }
  }
}

// The place of the edge in its loop; -1 when it is none of the loop's.
int PlaceIn(const Loop* loop, const Edge* edge) {
  int place = 0;
  for (const Edge* at : loop->edges) {
    if (at == edge) return place;
    ++place;
  }
  return -1;
}

TEST_F(LoopsNearestIndexTest, ASplitterCutsAsTheWalkCuts) {
  // The same loops cut at the same points one after another, once through the splitter and once
  // by walking each loop as it stands: every cut lands on the same edge at the same place, and the
  // loops end up alike to the last bit. Cuts fall on edges, a fraction of a tolerance beside them,
  // and again next to earlier cuts, on the pieces those made.
  const double tol = Tolerances().Coincidence();
  for (const bool arcs : {false, true}) {
    std::mt19937 shapes(6163);
    OwnedLoops walked;
    OwnedLoops indexed;
    for (OwnedLoops* loops : {&walked, &indexed}) {
      std::mt19937 random = shapes;
      ListAppend(*loops, RandomLoop(random, {0, 0}, 40.0, 300, arcs));
      ListAppend(*loops, RandomLoop(random, {6, -4}, 5.0, 9, !arcs));
    }
    std::mt19937 random(65);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    std::uniform_real_distribution<double> jitter(-0.5 * tol, 0.5 * tol);
    std::uniform_int_distribution<int> pick(0, 299);
    std::vector<std::pair<int, Point2D>> cuts;
    for (int k = 0; k < 120; ++k) {
      const int which = k % 5 == 4 ? 1 : 0;
      Loop* loop = ListData(ListNodeAt(walked, which));
      Edge* edge = ListData(ListNodeAt(loop->edges, pick(random) % loop->edges.count()));
      Point2D p;
      ASSERT_TRUE(EdgePointAt(edge, testing::PlaceOn(edge, fraction(random)).param, p));
      cuts.push_back({which, {p.x + jitter(random), p.y + jitter(random)}});
      if (k % 3 == 0) cuts.push_back({which, {p.x + 20.0 * tol, p.y - 10.0 * tol}});
      if (k % 7 == 0) cuts.push_back({which, p});
    }
    LoopsSplitter splitter(indexed);
    int made = 0;
    for (const auto& [which, point] : cuts) {
      Loop* walkLoop = ListData(ListNodeAt(walked, which));
      Loop* indexLoop = ListData(ListNodeAt(indexed, which));
      Point2D walkNearest{-1, -1};
      Point2D indexNearest{-2, -2};
      const Edge* walkCut = LoopSplitEdgeNear(walkLoop, point, walkNearest);
      const Edge* indexCut = splitter.SplitEdgeNear(indexLoop, point, indexNearest);
      ASSERT_EQ(PlaceIn(indexLoop, indexCut), PlaceIn(walkLoop, walkCut))
          << "at (" << point.x << ", " << point.y << ")";
      ASSERT_EQ(indexNearest, walkNearest) << "at (" << point.x << ", " << point.y << ")";
      made += walkCut != nullptr;
    }
    EXPECT_GT(made, 100);
    for (int which = 0; which < 2; ++which) {
      const Loop* a = ListData(ListNodeAt(walked, which));
      const Loop* b = ListData(ListNodeAt(indexed, which));
      ASSERT_EQ(a->edges.count(), b->edges.count());
      for (ListNode<Edge>*x = a->edges.first(), *y = b->edges.first(); x != nullptr;
           x = x->next, y = y->next) {
        EXPECT_EQ(x->data->curve->start.t, y->data->curve->start.t);
        EXPECT_EQ(x->data->curve->end.t, y->data->curve->end.t);
      }
    }
  }
}

// An open loop of separate lines from a to b, in order.
LoopPtr Lines(std::initializer_list<std::pair<Point2D, Point2D>> lines) {
  List<Edge> edges;
  for (const auto& [a, b] : lines) ListAppend(edges, EdgeNew(nullptr, CurveNewLine(a, b), 1));
  return LoopPtr(LoopNew(nullptr, std::move(edges)));
}

// A line ending at distance d from the origin in direction angle, arriving so that the origin
// lies `along` ahead of the end in the line's direction: its foot lies beyond the end, and the
// end stands oblique to it by `along`.
std::pair<Point2D, Point2D> LineEndingAt(double d, double angle, double along) {
  const Point2D end{d * std::cos(angle), d * std::sin(angle)};
  // The unit direction t with -end . t = along.
  const double beta = std::acos(-along / d);
  const Point2D t{std::cos(angle + beta), std::sin(angle + beta)};
  return {end - 3.0 * t, end};
}

TEST_F(LoopsNearestIndexTest, ACandidateJustBeyondTheBandDecidesAsInTheWalk) {
  // From the origin, in loop order: a square foot 1.5 tolerances beyond the nearest place, an end
  // 0.6 tolerances beyond it standing 0.5 oblique, and the nearest place, an end standing 0.7
  // oblique. The walk keeps the square foot, turns the first end away as a tie that is no
  // squarer, and takes the nearest end, which is nearer than the foot by more than the tolerance.
  // Offered alone, the two ends would tie and the first would stay.
  const double tol = Tolerances().Coincidence();
  const double m = 1.0;
  const double footY = -(m + 1.5 * tol);
  LoopPtr loop = Lines({{{-0.2, footY}, {0.2, footY}},
                        LineEndingAt(m + 0.6 * tol, 2.0, 0.5),
                        LineEndingAt(m, 4.0, 0.7)});
  OwnedLoops loops;
  ListAppend(loops, loop.release());
  const LoopsNearestIndex index(loops);
  LoopPosition at;
  Point2D p;
  ASSERT_NE(LoopsNearestNode(loops, {0, 0}, true, &at, &p), nullptr);
  EXPECT_NEAR(PointDistance(p, {0, 0}), m, 1e-12);
  ExpectSameAnswers(index, loops, {0, 0}, true, "crowded");
}

TEST_F(LoopsNearestIndexTest, AWalkThatDriftsPastTheDistanceIsLeftToNearest) {
  // From the origin, in loop order: the nearest place, an end standing 0.9 oblique, then ends 0.9
  // and 1.8 tolerances farther, each squarer than the last. The walk takes each in turn and
  // answers the last, which lies in the clear width beyond the band, so the index walks too: the
  // least place and its band alone would say the answer lies within 1.5 tolerances.
  const double tol = Tolerances().Coincidence();
  const double m = 1.0;
  LoopPtr loop = Lines({LineEndingAt(m, 0.5, 0.9), LineEndingAt(m + 0.9 * tol, 2.0, 0.6),
                        LineEndingAt(m + 1.8 * tol, 4.0, 0.3)});
  OwnedLoops loops;
  ListAppend(loops, loop.release());
  const LoopsNearestIndex index(loops);
  Point2D p;
  ASSERT_NE(index.Nearest({0, 0}, true, nullptr, &p), nullptr);
  ASSERT_NEAR(PointDistance(p, {0, 0}), m + 1.8 * tol, 1e-12);
  for (const double distance : {m + 1.5 * tol, m + 2.0 * tol}) {
    const std::optional<bool> within = index.NearestWithin({0, 0}, true, distance);
    if (within) {
      EXPECT_EQ(*within, PointDistance(p, {0, 0}) <= distance) << distance;
    }
  }
}

TEST_F(LoopsNearestIndexTest, AFootJustBeyondALongLinesEndIsFound) {
  // The long line's foot lies a resolution of its range beyond its end, outside its box: a side
  // met first, farther than that foot by more than the tolerance but nearer than the box, must not
  // hide it.
  LoopPtr loop = Lines({{{1000.009, -0.5}, {1000.009, 0.5}}, {{0, 0}, {1000, 0}}});
  OwnedLoops loops;
  ListAppend(loops, loop.release());
  const LoopsNearestIndex index(loops);
  const Point2D from{1000.005, 0.001};
  LoopPosition at;
  Point2D p;
  ASSERT_NE(LoopsNearestNode(loops, from, true, &at, &p), nullptr);
  EXPECT_NEAR(p.y, 0.0, 1e-12);
  ExpectSameAnswers(index, loops, from, true, "beyond the end");
  ExpectSameAnswers(index, loops, from, false, "beyond the end");
}

TEST_F(LoopsNearestIndexTest, LoopsWithoutPlacesAnswerNothing) {
  OwnedLoops loops;
  ListAppend(loops, LoopNew());
  const LoopsNearestIndex empty(loops);
  EXPECT_EQ(empty.Nearest({1, 1}, true, nullptr, nullptr), nullptr);
  // Beyond both ends of an open line only the ends answer, and only when asked for.
  ListAppend(loops, Lines({{{0, 0}, {4, 0}}}).release());
  const LoopsNearestIndex line(loops);
  for (const bool endsToo : {true, false}) ExpectSameAnswers(line, loops, {6, 1}, endsToo, "end");
  EXPECT_EQ(line.Nearest({6, 1}, false, nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace marvane::hollowmill
