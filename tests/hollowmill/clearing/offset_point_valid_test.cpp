// The validity test of offset points decides a point that some place of the source comes too near
// to without finishing the nearest search. Its answers must be those of the full search: a spec
// whose one entry belongs to no edge leaves every edge at the plain distance but makes the test
// search to the end, so the two are compared on many outlines, distances and points.

#include "hollowmill/clearing/offset_point_valid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/clearing/random_outlines.h"

namespace marvane::hollowmill {
namespace {

// Points about the distance from the outline: square to random places of it and round its
// corners, at the distance itself and a little nearer or farther (on both sides of the margins
// the tests work with), and a few anywhere in its box.
std::vector<Point2D> ProbePoints(std::mt19937& random, const Loop& loop, double distance,
                                 int count) {
  const double tol = Tolerances().Coincidence();
  const double shifts[] = {0.0,        0.5 * tol,  -0.5 * tol,
                           -2.0 * tol, -2.9 * tol, -3.1 * tol,
                           -5.0 * tol, 5.0 * tol,  -0.3 * std::abs(distance)};
  std::vector<Edge*> edges;
  for (Edge* edge : loop.edges) edges.push_back(edge);
  std::uniform_int_distribution<std::size_t> pick(0, edges.size() - 1);
  std::uniform_real_distribution<double> along(0.0, 1.0);
  std::uniform_real_distribution<double> turn(0.0, 2.0 * std::numbers::pi);
  std::uniform_real_distribution<double> coordinate(-45.0, 45.0);
  std::vector<Point2D> points;
  for (int i = 0; i < count; ++i) {
    Edge* edge = edges[pick(random)];
    const CurveParam start = EdgeStartParam(edge);
    const CurveParam end = EdgeEndParam(edge);
    const CurveParam param{start.t + along(random) * (end.t - start.t), start.span};
    Point2D corner;
    EdgeStartPoint(edge, corner);
    const double angle = turn(random);
    const Point2D away{std::cos(angle), std::sin(angle)};
    for (const double shift : shifts) {
      const double d = distance + (distance < 0.0 ? -shift : shift);
      Point2D at;
      if (EdgeOffsetPointAt(edge, param, d, at)) points.push_back(at);
      points.push_back(corner + std::abs(d) * away);
    }
    points.push_back({coordinate(random), coordinate(random)});
  }
  return points;
}

TEST(OffsetValidity, AnswersAsTheFullNearestSearchDoes) {
  TolerancesScope restore;
  SetResolution(1e-5);
  const double tol = Tolerances().Coincidence();
  int stray = 0;
  OffsetSpec fullSearch;
  fullSearch.entries.push_back(OffsetEntryNew(&stray, {}, 7.0));
  int valid = 0;
  int invalid = 0;
  int decidedEarly = 0;
  for (const testing::OutlineShape& shape : testing::SearchOutlines(false)) {
    for (unsigned seed = 1; seed <= 2; ++seed) {
      std::mt19937 random(seed);
      LoopPtr loop(shape.make(random));
      const EdgeNearestIndex index(*loop);
      for (const double distance : {-3.0, -0.5, 0.5, 3.0}) {
        const OffsetValidity quick(*loop, distance, nullptr);
        const OffsetValidity full(*loop, distance, &fullSearch);
        for (const Point2D point : ProbePoints(random, *loop, distance, 40)) {
          SCOPED_TRACE(::testing::Message() << shape.name << " seed " << seed << " distance "
                                            << distance << " at " << point.x << ", " << point.y);
          const bool answer = quick.Valid(point);
          ASSERT_EQ(answer, full.Valid(point));
          ++(answer ? valid : invalid);
          NearestPlace near;
          if (index.Nearest(point, near) && near.distance < std::abs(distance) - 3.0 * tol) {
            ++decidedEarly;
          }
        }
      }
    }
  }
  // Both answers and the early decision each came up often enough for the comparison to tell.
  EXPECT_GT(valid, 500);
  EXPECT_GT(invalid, 500);
  EXPECT_GT(decidedEarly, 500);
}

// Entries of their own keep the full search, since a place nearer than the plain distance may be
// just at its own.
TEST(OffsetValidity, AnEdgeOfItsOwnDistanceKeepsPointsAtThatDistance) {
  TolerancesScope restore;
  SetResolution(1e-5);
  LoopPtr square(testing::LoopFromPoints({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true));
  Edge* bottom = ListFirstData(square->edges);
  OffsetSpec spec;
  spec.entries.push_back(OffsetEntryNew(bottom, {}, 1.0));
  const OffsetValidity validity(*square, -3.0, &spec);
  EXPECT_TRUE(validity.Valid({5.0, 1.0}));
  EXPECT_FALSE(validity.Valid({5.0, 3.0}));
  EXPECT_TRUE(validity.Valid({3.0, 5.0}));
}

}  // namespace
}  // namespace marvane::hollowmill
