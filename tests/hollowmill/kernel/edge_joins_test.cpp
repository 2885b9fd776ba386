#include "hollowmill/kernel/edge_joins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <variant>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

struct EdgeJoinsTest : ::testing::Test {
  TolerancesScope restore{1e-5};
  List<Edge> edges;

  ~EdgeJoinsTest() override { ListFreeWith(std::move(edges), EdgeFree); }

  // Quarter arcs of the unit circle round the origin, counter-clockwise; the second is moved
  // `shift` along the x axis, so it starts that far from where the first ends.
  void QuarterArcs(double shift) {
    const double quarter = std::numbers::pi / 2.0;
    CurvePtr first = CurveNewArc({0, 0}, 1.0, 0.0, quarter, 1);
    CurvePtr second = CurveNewArc({0, 0}, 1.0, quarter, quarter, 1);
    ASSERT_TRUE(first && second);
    auto& arc = std::get<BulgeArc>(second->geometry);
    arc.start.x += shift;
    arc.end.x += shift;
    ListAppend(edges, EdgeNew(nullptr, std::move(first), 1));
    ListAppend(edges, EdgeNew(nullptr, std::move(second), 1));
  }

  std::vector<BulgeArc> Records() const {
    std::vector<BulgeArc> records;
    for (const Edge* edge : edges) records.push_back(std::get<BulgeArc>(edge->curve->geometry));
    return records;
  }
};

// Ends that already meet are left exactly as they were; a gap just above the fine tolerance is
// still closed to one point.
TEST_F(EdgeJoinsTest, OnlyEndsApartAreMoved) {
  struct Case {
    double shift;
    bool moved;
  };
  const double fine = Tolerances().Fine();
  for (const Case& c :
       {Case{0.0, false}, Case{0.5 * fine, false}, Case{20.0 * fine, true}, Case{1e-3, true}}) {
    SCOPED_TRACE(c.shift);
    ListFreeWith(std::move(edges), EdgeFree);
    QuarterArcs(c.shift);
    const std::vector<BulgeArc> before = Records();
    const double gap = EdgesJoinGaps(edges, 0.01);
    EXPECT_NEAR(gap, c.shift, 1e-12);
    Point2D end;
    Point2D start;
    ASSERT_TRUE(EdgeEndPoint(edges.first()->data, end));
    ASSERT_TRUE(EdgeStartPoint(edges.last()->data, start));
    if (c.moved) {
      EXPECT_NE(Records(), before);
      EXPECT_LE(PointDistance(end, start), fine);
    } else {
      EXPECT_EQ(Records(), before);
    }
  }
}

// Dropping short edges goes by the length of the part in use: a whole arc with ends far apart
// stays, as does a near full circle whose ends nearly meet, while a short arc, or a long record of
// which only a sliver is used, goes.
TEST_F(EdgeJoinsTest, ShortEdgesAreThoseOfLittleLength) {
  struct Case {
    double sweep;
    double from;
    double to;
    bool dropped;
  };
  const double length = 1e-3;
  for (const Case& c :
       {Case{1.0, 0.0, 1.0, false}, Case{1e-4, 0.0, 1.0, true},
        Case{2.0 * std::numbers::pi - 1e-4, 0.0, 1.0, false}, Case{1.0, 0.5, 0.5 + 1e-5, true}}) {
    SCOPED_TRACE(c.sweep);
    ListFreeWith(std::move(edges), EdgeFree);
    CurvePtr arc = CurveNewArc({0, 0}, 1.0, 0.0, c.sweep, 1);
    ASSERT_NE(arc, nullptr);
    CurveSetRangeT(*arc, c.from, c.to);
    ListAppend(edges, EdgeNew(nullptr, std::move(arc), 1));
    ListAppend(edges, EdgeNew(nullptr, CurveNewLine({5, 5}, {6, 5}), 1));
    EdgesDropShort(edges, length);
    EXPECT_EQ(edges.count(), c.dropped ? 1 : 2);
  }
}

}  // namespace
}  // namespace marvane::hollowmill
