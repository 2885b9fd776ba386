// Meetings of a curve with the edges of loops and regions.

#include "hollowmill/kernel/edge_intersection.h"

#include <gtest/gtest.h>

#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "kernel_test_support.h"
#include "region_test_support.h"

namespace marvane::hollowmill::testing {
namespace {

class EdgeIntersections : public RunTimeTolerances {};

struct OwnedHits : OwnedEdgeIntersections {
  std::vector<Point2D> Points() const {
    std::vector<Point2D> points;
    for (const EdgeIntersection* hit : *this) points.push_back(hit->intersection.point);
    return points;
  }
};

TEST_F(EdgeIntersections, ACornerIsReportedOnceByTheEdgeThatStartsThere) {
  LoopPtr square = Path({{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}}, true);
  // A diagonal through two opposite corners, starting outside.
  CurvePtr diagonal = CurveNewLine({-1.0, -1.0}, {3.0, 3.0});
  OwnedHits hits;
  EXPECT_EQ(CurveIntersectLoop(*diagonal, square.get(), true, false, false, hits), 2);
  const std::vector<Point2D> points = hits.Points();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_TRUE(PointNear(points[0], {0.0, 0.0}));
  EXPECT_TRUE(PointNear(points[1], {2.0, 2.0}));
  for (const EdgeIntersection* hit : hits) {
    EXPECT_EQ(hit->first, nullptr);
    ASSERT_NE(hit->second, nullptr);
    // Each corner belongs to the edge leaving it.
    Point2D start;
    EdgeStartPoint(hit->second, start);
    EXPECT_TRUE(PointNear(start, hit->intersection.point));
  }
}

TEST_F(EdgeIntersections, MeetingsAtTheCurvesStartNeedFromStart) {
  LoopPtr square = Path({{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}}, true);
  // Starts on the left side and leaves through the right side.
  CurvePtr probe = CurveNewLine({0.0, 1.0}, {3.0, 1.0});
  struct Case {
    bool from_start;
    int hits;
  };
  for (const Case c : {Case{false, 1}, Case{true, 2}}) {
    OwnedHits hits;
    EXPECT_EQ(CurveIntersectLoop(*probe, square.get(), true, c.from_start, false, hits), c.hits);
  }
}

TEST_F(EdgeIntersections, ASharedStretchGivesTheEdgeEndsOnTheCurve) {
  RegionPtr square = Rectangle(0.0, 0.0, 2.0, 2.0);
  // Runs along the bottom side and beyond it on both ends, whole curves intersected.
  CurvePtr along = CurveNewLine({-1.0, 0.0}, {3.0, 0.0});
  OwnedHits hits;
  CurveIntersectRegion(*along, square.get(), true, false, hits);
  bool overlap_ends = false;
  for (const EdgeIntersection* hit : hits) {
    if (hit->intersection.multiplicity == -2) overlap_ends = true;
  }
  EXPECT_TRUE(overlap_ends);
  for (const Point2D p : hits.Points()) EXPECT_NEAR(p.y, 0.0, 1e-12);
}

TEST_F(EdgeIntersections, SwappingExchangesEdgesAndParameters) {
  LoopPtr square = Path({{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}}, true);
  CurvePtr cut = CurveNewLine({1.0, -1.0}, {1.0, 1.0});
  OwnedHits hits;
  ASSERT_EQ(CurveIntersectLoop(*cut, square.get(), true, false, false, hits), 1);
  EdgeIntersection* hit = ListFirstData(hits);
  const CurveParam on_curve = hit->intersection.first;
  const CurveParam on_edge = hit->intersection.second;
  Edge* edge = hit->second;
  EdgeIntersectionSwap(*hit);
  EXPECT_EQ(hit->first, edge);
  EXPECT_EQ(hit->second, nullptr);
  EXPECT_EQ(hit->intersection.first, on_edge);
  EXPECT_EQ(hit->intersection.second, on_curve);
}

}  // namespace
}  // namespace marvane::hollowmill::testing
