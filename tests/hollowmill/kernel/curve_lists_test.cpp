#include "hollowmill/kernel/curve_lists.h"

#include <gtest/gtest.h>

#include <array>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_dispatch.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::PointNear;

class CurveListTest : public testing::RunTimeTolerances {};

TEST_F(CurveListTest, ExplodeHalvesCirclesAndBreaksPolycurvesInPlace) {
  OwnedCurves curves;
  Curve* first = CurveNewLine({-5, -5}, {-4, -5}).release();
  ListAppend(curves, first);
  ListAppend(curves, CurveNewCircle({0, 0}, 1).release());
  CurvePtr poly = CurveNewPolygon(std::array<Point2D, 4>{{{0, 0}, {1, 0}, {2, 1}, {3, 1}}});
  std::get<PolyCurve>(poly->geometry).vertices[1].bulge = 0.5;
  ListAppend(curves, poly.release());
  Curve* last = CurveNewLine({9, 9}, {10, 9}).release();
  ListAppend(curves, last);

  EXPECT_TRUE(CurvesExplode(curves));
  std::vector<Curve*> order;
  for (Curve* c : curves) order.push_back(c);
  ASSERT_EQ(order.size(), 7u);
  EXPECT_EQ(order[0], first);
  EXPECT_EQ(order[1]->end.t, 1.0);  // the circle's own curve, now its first half
  EXPECT_EQ(CurveKindOf(*order[2]), CurveKind::kArc);
  Point2D p;
  CurveMidPoint(*order[2], p);
  EXPECT_TRUE(PointNear(p, {0, -1}, 1e-12));
  EXPECT_EQ(CurveKindOf(*order[3]), CurveKind::kLine);
  EXPECT_EQ(CurveKindOf(*order[4]), CurveKind::kArc);
  EXPECT_EQ(CurveKindOf(*order[5]), CurveKind::kLine);
  EXPECT_EQ(order[6], last);
  EXPECT_FALSE(CurvesExplode(curves));
}

TEST_F(CurveListTest, CollinearNeighboursMerge) {
  OwnedCurves curves;
  ListAppend(curves, CurveNewLine({0, 0}, {1, 0}).release());
  ListAppend(curves, CurveNewLine({1, 0}, {2, 1e-6}).release());
  ListAppend(curves, CurveNewLine({2, 1e-6}, {3, 0}).release());
  ListAppend(curves, CurveNewLine({3, 0}, {3, 1}).release());
  CurvesMergeCollinearLines(curves, 1e-4);
  ASSERT_EQ(ListCount(curves), 2);
  Point2D e;
  CurveEndPoint(*ListFirstData(curves), e);
  EXPECT_EQ(e, (Point2D{3, 0}));
}

TEST_F(CurveListTest, DispatchAnswersForLinesArcsAndOtherKinds) {
  CurvePtr line = CurveNewLine({0, -1}, {0, 1});
  CurvePtr arc = CurveNewArcBulge({1, -1}, {1, 1}, 0.4);
  CurvePtr point = CurveNewPoint({0, 0}, {1, 0}, {0, 1});
  CurvePtr poly = CurveNewPolygon(std::array<Point2D, 2>{{{0, -1}, {0, 1}}});
  EXPECT_EQ(CurveRayCrossings(*line, {-1, 0}, true), 1);
  EXPECT_EQ(CurveRayCrossings(*line, {5, 0}, true), 0);  // box left of the point
  EXPECT_EQ(CurveRayCrossings(*point, {-1, 0}, true), 0);
  EXPECT_EQ(CurveRayCrossings(*poly, {-1, 0}, true), 0);
  EXPECT_DOUBLE_EQ(CurveSize(*line), 2.0);
  EXPECT_GT(CurveSize(*arc), 0.0);
  EXPECT_EQ(CurveSize(*point), -1.0);
  EXPECT_EQ(CurveAreaTerm(*point, nullptr), 0.0);
  EXPECT_EQ(CurveChordCount(*line, nullptr, nullptr, 1e-3), 1);
  EXPECT_EQ(CurveChordCount(*poly, nullptr, nullptr, 1e-3), 0);
  double max_x = -100;
  CurveParam at;
  EXPECT_TRUE(CurveRightmostUpdate(*arc, max_x, &at));
  EXPECT_GT(max_x, 1.0);
  EXPECT_FALSE(CurveRightmostUpdate(*point, max_x, &at));
  EXPECT_FALSE(CurveIsHorizontalLine(*line));
  CurveMoveEndTo(*line, {0, 3});
  EXPECT_EQ(line->box.ymax, 3.0);
}

}  // namespace
}  // namespace marvane::hollowmill
