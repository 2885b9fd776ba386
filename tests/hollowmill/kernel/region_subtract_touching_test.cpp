// Region difference where the subtracted region's boundary runs along the other's walls and leaves
// them tangentially: a rectangle less a rounded rectangle on its sides keeps its four corners, and
// a square less a region that leaves its floor by an arc just past a corner point of the floor
// keeps its part beside the arc.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "hollowmill/kernel/region_booleans.h"
#include "hollowmill/kernel/tolerances.h"
#include "kernel_test_support.h"
#include "loop_test_support.h"
#include "region_test_support.h"

namespace marvane::hollowmill::testing {
namespace {

// At the default resolution, where a rounding error of an offset is far above the precision the
// curves are solved to.
class RegionSubtractTouching : public ::testing::Test {
 protected:
  RegionSubtractTouching() { Tolerances() = KernelTolerances{}; }

 private:
  TolerancesScope restore_;
};

// The rectangle [-s, w + s] x [-s, h + s] with its corners rounded by quarter arcs of radius r + s,
// counter-clockwise: with a small spill s, the rounded rectangle [0, w] x [0, h] as an offset
// rounds it.
RegionPtr RoundedRectangle(double w0, double h0, double r0, double s) {
  const double b = std::tan(std::numbers::pi / 8);
  const double w = w0 + 2 * s;
  const double h = h0 + 2 * s;
  const double r = r0 + s;
  struct Vertex {
    Point2D point;
    double bulge;
  };
  const std::vector<Vertex> v = {{{r, 0}, 0},     {{w - r, 0}, b}, {{w, r}, 0},     {{w, h - r}, b},
                                 {{w - r, h}, 0}, {{r, h}, b},     {{0, h - r}, 0}, {{0, r}, b}};
  List<Edge> edges;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Point2D end = v[(i + 1) % v.size()].point;
    CurvePtr curve =
        v[i].bulge == 0.0
            ? CurveNewLine(v[i].point - Point2D{s, s}, end - Point2D{s, s})
            : CurveNewArcBulge(v[i].point - Point2D{s, s}, end - Point2D{s, s}, v[i].bulge);
    ListAppend(edges, EdgeNew(nullptr, std::move(curve), 1));
  }
  return RegionOf(LoopPtr(LoopNew(nullptr, std::move(edges))));
}

TEST_F(RegionSubtractTouching, RectangleLessRoundedRectangleKeepsFourCorners) {
  struct Case {
    double width;
    double radius;
  };
  const Case cases[] = {{20, 0.5}, {20, 1}, {20, 1.5}, {20, 2},   {21, 0.5},   {21, 1},
                        {21, 1.5}, {21, 2}, {21, 3},   {17.3, 1}, {17.3, 1.5}, {17.3, 2}};
  for (const EdgeSearch search : {EdgeSearch::kIndexed, EdgeSearch::kAllEdges}) {
    for (const double spill : {0.0, 1e-14, 2e-14, 5e-14, -1e-14}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "width " << c.width << " radius " << c.radius << " spill " << spill
                     << (search == EdgeSearch::kIndexed ? " indexed" : " all"));
        RegionPtr pocket = Rectangle(0, 0, c.width, 10);
        RegionPtr opening = RoundedRectangle(c.width, 10, c.radius, spill);
        ASSERT_TRUE(pocket && opening);
        OwnedRegions corners;
        RegionSubtract(pocket.get(), opening.get(), corners, search);
        ASSERT_EQ(corners.count(), 4);
        const double corner = c.radius * c.radius * (1.0 - std::numbers::pi / 4);
        for (const Region* part : corners) EXPECT_NEAR(RegionArea(part), corner, 1e-6);
      }
    }
  }
}

// A square less a region whose boundary runs along the square's floor and leaves it by an arc
// tangent to the floor a hair past a corner point of it. The floor's piece from the point to the
// touch lies within the on-boundary band of the arc, whose piece ends beside it: the floor piece is
// neither a stretch the two share nor to be left undecided, or the square's part beside the arc
// does not close and is lost whole. At the window's tolerances, with the hairs for which the band
// or the reach for a shared piece covers the floor piece's middle.
TEST(RegionSubtractLeavingAtATangent, TheFloorPieceBeforeTheTouchIsKept) {
  TolerancesScope scope(1e-5);
  const double r = 0.72;
  for (const double hair : {0.001, 0.0014, 0.002}) {
    for (const EdgeSearch search : {EdgeSearch::kIndexed, EdgeSearch::kAllEdges}) {
      SCOPED_TRACE(::testing::Message()
                   << "hair " << hair << (search == EdgeSearch::kIndexed ? " indexed" : " all"));
      const double x0 = 5 + hair - r;
      const Point2D touch{5 + hair, 0};
      RegionPtr square = Polygon({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
      List<Edge> edges;
      const auto add = [&](CurvePtr curve) {
        ListAppend(edges, EdgeNew(nullptr, std::move(curve), 1));
      };
      add(CurveNewLine(touch, {10, 0}));
      add(CurveNewLine({10, 0}, {10, 10}));
      add(CurveNewLine({10, 10}, {x0, 10}));
      add(CurveNewLine({x0, 10}, {x0, r}));
      add(CurveNewArcCentreEnds({5 + hair, r}, {x0, r}, touch, 1));
      RegionPtr cover = RegionOf(LoopPtr(LoopNew(nullptr, std::move(edges))));
      ASSERT_TRUE(square && cover);
      OwnedRegions left;
      RegionSubtract(square.get(), cover.get(), left, search);
      ASSERT_EQ(left.count(), 1);
      // The strip left of the cover and the sliver between the floor and the arc.
      EXPECT_NEAR(RegionArea(ListFirstData(left)), 10 * x0 + r * r * (1 - std::numbers::pi / 4),
                  1e-9);
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill::testing
