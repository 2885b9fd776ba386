// Meetings of a curve with the edges of loops and regions.

#include "hollowmill/kernel/edge_intersection.h"

#include <gtest/gtest.h>

#include <random>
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

TEST_F(EdgeIntersections, ATreeOfTheEdgesGivesWhatReadingEveryEdgeGives) {
  // Lines across outlines of lines and arcs and across a skyline of level roofs, level with their
  // corners, half a tolerance beside them and at slants, met through a tree of the loop's edges
  // and by reading every edge: the same records in the same order, to the last bit. Lines half a
  // tolerance beside a roof share a stretch with it.
  const double tol = Tolerances().Coincidence();
  std::mt19937 random(6140);
  std::uniform_real_distribution<double> bulge(-1.2, 1.2);
  std::uniform_real_distribution<double> slant(-0.3, 0.3);
  std::uniform_real_distribution<double> height(5.0, 10.0);
  std::vector<LoopPtr> loops;
  std::vector<std::vector<Point2D>> corners;
  for (int trial = 0; trial < 3; ++trial) {
    corners.emplace_back();
    const RegionPtr outline = RandomOutlineRegion(
        random, 30 + 20 * trial,
        [&](int i, Point2D p, Point2D q) {
          return i % 2 == 0 ? CurveNewArcBulge(p, q, bulge(random)) : CurveNewLine(p, q);
        },
        {3, -2}, 5.0, corners.back());
    ASSERT_NE(outline, nullptr);
    loops.emplace_back(LoopCopy(ListFirstData(outline->loops)));
  }
  std::vector<Point2D> skyline = {{0, 0}, {40, 0}};
  for (int i = 40; i > 0; --i) {
    const double roof = height(random);
    skyline.push_back({static_cast<double>(i), roof});
    skyline.push_back({i - 1.0, roof});
  }
  corners.push_back(skyline);
  loops.push_back(Path({}, false));
  for (std::size_t i = 0; i < skyline.size(); ++i) {
    LoopAddCurve(loops.back().get(), CurveNewLine(skyline[i], skyline[(i + 1) % skyline.size()]), 1,
                 kCornerNone, true);
  }
  int shared = 0;
  for (std::size_t which = 0; which < loops.size(); ++which) {
    const Loop* loop = loops[which].get();
    const EdgeBoxTree edges(*loop);
    std::vector<int> near;
    for (const Point2D corner : corners[which]) {
      for (const double dy : {0.0, -0.5 * tol, 0.5 * tol, 1.5 * tol}) {
        const double s = slant(random);
        CurvePtr line =
            CurveNewLine({-60.0, corner.y + dy - 60.0 * s}, {60.0, corner.y + dy + 60.0 * s});
        CurvePtr level = CurveNewLine({-60.0, corner.y + dy}, {60.0, corner.y + dy});
        for (const Curve* curve : {line.get(), level.get()}) {
          for (const bool all : {true, false}) {
            OwnedHits walked;
            OwnedHits indexed;
            const int n = CurveIntersectLoop(*curve, loop, all, true, false, walked);
            ASSERT_EQ(CurveIntersectLoopIndexed(*curve, edges, all, true, near, indexed), n);
            for (ListNode<EdgeIntersection>*a = walked.first(), *b = indexed.first(); a != nullptr;
                 a = a->next, b = b->next) {
              ASSERT_EQ(a->data->second, b->data->second);
              EXPECT_EQ(a->data->intersection.point, b->data->intersection.point);
              EXPECT_EQ(a->data->intersection.first.t, b->data->intersection.first.t);
              EXPECT_EQ(a->data->intersection.second.t, b->data->intersection.second.t);
              EXPECT_EQ(a->data->intersection.multiplicity, b->data->intersection.multiplicity);
              shared += dy != 0.0 && a->data->intersection.multiplicity < 0;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(shared, 20);
}

}  // namespace
}  // namespace marvane::hollowmill::testing
