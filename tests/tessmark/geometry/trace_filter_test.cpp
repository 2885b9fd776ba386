// The trace filter: straight runs become one feed move, circular runs one arc move, everything
// else a feed record per point, each point accounted for exactly once.

#include "tessmark/geometry/trace_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/tessmark/geometry/geometry_test_support.h"

namespace marvane::tessmark {
namespace {

// Angles are in degrees and a negative step runs clockwise. The sweep is step * (count - 1), so 20
// points at 6 degrees cover 114 degrees, not 120.
std::vector<TracePoint> CirclePoints(double cx, double cy, double r, double z, double from,
                                     double step, int count) {
  std::vector<TracePoint> points;
  for (int i = 0; i < count; ++i) {
    const double a = (from + step * i) * std::numbers::pi / 180;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a), z});
  }
  return points;
}

// Every point read is written as a feed, merged into a line, or taken into an arc.
void ExpectEveryPointOnce(const TraceFilterResult& result) {
  // Code 1 is a feed and any other code counts as an arc. A feed or arc record accounts for its
  // own end point; points left out are in the two counters. Twenty points on a circle give 1 feed
  // + 1 arc + 18 arc points.
  int feeds = 0, arcs = 0;
  for (const TraceRecord& r : result.Records) (r.Code == "1" ? feeds : arcs) += 1;
  EXPECT_EQ(feeds + arcs + result.LineMerged + result.ArcPoints, result.PointsRead);
}

TEST(TraceFilterTest, AStraightRunGivesAFeedForItsFirstAndItsLastPoint) {
  std::vector<TracePoint> points;
  // The points lie 2.5 apart on one line through the origin, the last at (13.5, 18). Eight of the
  // ten are merged, which is the 80% of the report.
  for (int i = 0; i < 10; ++i) points.push_back({1.5 * i, 2.0 * i, 1});
  const TraceFilterResult result = FilterPoints(points);
  EXPECT_EQ(result.Records,
            (std::vector<TraceRecord>{{"1", "0 0.0 0.0 1.0 0"}, {"1", "0 13.5 18.0 1.0 0"}}));
  EXPECT_EQ(result.LineMerged, 8);
  EXPECT_EQ(result.Report(), " Compressed by 80%");
  ExpectEveryPointOnce(result);
}

TEST(TraceFilterTest, ACircularRunGivesOneArcRecordBySense) {
  struct Case {
    double step;
    const char* code;
  };
  // A positive step runs counterclockwise and must give code 3; the same circle run clockwise
  // gives code 2.
  for (const Case& c : {Case{6, "3"}, Case{-6, "2"}}) {
    const auto points = CirclePoints(5, 5, 10, 1, 0, c.step, 20);
    const TraceFilterResult result = FilterPoints(points);
    ASSERT_EQ(result.Records.size(), 2u) << c.code;
    EXPECT_EQ(result.Records[0], (TraceRecord{"1", "0 15.0 5.0 1.0 0"}));
    EXPECT_EQ(result.Records[1].Code, c.code);
    const TracePoint& last = points.back();
    // The record holds the end point, then the centre (5, 5), then the constant Z. The start is
    // not in it: it is the end of the feed record before, so the order of the two records matters.
    EXPECT_EQ(result.Records[1].Data,
              "0 0 " + FormatTraceNumber(last.X) + " " + FormatTraceNumber(last.Y) + " 5.0 5.0 1.0")
        << result.Records[1].Data;
    // Twenty points less the feed at the start and the arc's own end point.
    EXPECT_EQ(result.ArcPoints, 18);
    ExpectEveryPointOnce(result);
  }
}

TEST(TraceFilterTest, ACircleInTheYZPlaneUsesItsOwnOutputOrder) {
  std::vector<TracePoint> points;
  // Swapping the roles of the coordinates puts the circle at constant X = -4, with the generated X
  // as Z. The centre (2, 3) therefore becomes Y = 3, Z = 2.
  for (const TracePoint& p : CirclePoints(2, 3, 8, 0, 10, 5, 12)) points.push_back({-4, p.Y, p.X});
  const TraceFilterResult result = FilterPoints(points);
  ASSERT_EQ(result.Records.size(), 2u);
  EXPECT_EQ(result.Records[1].Data.substr(0, 4), "1 0 ");
  // Centre (Y, Z) = (3, 2), the constant X last.
  EXPECT_NE(result.Records[1].Data.find(" 3.0 2.0 -4.0"), std::string::npos)
      << result.Records[1].Data;
  ExpectEveryPointOnce(result);
}

TEST(TraceFilterTest, SharpTurnsAreWrittenPointByPointEachOnce) {
  std::vector<TracePoint> points;
  // The zigzag turns by 90 degrees at each inner point, so no run is straight and none may pass
  // for an arc.
  for (int i = 0; i < 9; ++i) points.push_back({10.0 * i, (i % 2) * 10.0, 0});
  const TraceFilterResult result = FilterPoints(points);
  ASSERT_EQ(result.Records.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(result.Records[i].Data, "0 " + FormatTraceNumber(points[i].X) + " " +
                                          FormatTraceNumber(points[i].Y) + " 0.0 0");
  }
  // With nothing merged the report leaves out the number altogether instead of writing 0.
  EXPECT_EQ(result.Report(), " Compressed by %");
}

TEST(TraceFilterTest, MixedRunsAccountForEveryPoint) {
  std::vector<TracePoint> points;
  // The straight run ends at (10, 0), where the circle about (10, 10) starts at 270 degrees. That
  // point comes twice in a row, up to rounding, and both must be counted. The zigzag and a circle
  // at another Z follow without a gap.
  for (int i = 0; i < 6; ++i) points.push_back({2.0 * i, 0, 0});
  for (const TracePoint& p : CirclePoints(10, 10, 10, 0, 270, 6, 15)) points.push_back(p);
  for (int i = 0; i < 5; ++i) points.push_back({20.0 - 3 * i, 25.0 + 7 * (i % 2), 0});
  for (const TracePoint& p : CirclePoints(0, 0, 5, 3, 0, 7, 9)) points.push_back(p);
  const TraceFilterResult result = FilterPoints(points);
  ExpectEveryPointOnce(result);
  EXPECT_EQ(result.PointsRead, static_cast<int>(points.size()));
  // The last point is always in the file as the end of a record.
  const std::string& last = result.Records.back().Data;
  EXPECT_NE(last.find(FormatTraceNumber(points.back().X)), std::string::npos) << last;
}

TEST(TraceFilterTest, AnEmptyDrawingWritesNothing) {
  const TraceFilterResult result = FilterPoints({});
  EXPECT_TRUE(result.Records.empty());
  // Without records even the file text is empty: there is no header or trailing line.
  EXPECT_EQ(result.FileText(), "");
  EXPECT_EQ(result.Report(), " Compressed by %");
}

TEST(TraceFilterTest, PointsAreCollectedInStoreOrderWithoutDeletedSlots) {
  testing::GeometryFixture f;
  f.Line(1, 2, 3, 4);
  f.Point(5, 6, 7);
  f.Arc(8, 9, 1, 0, 90);
  // Slot 12 holds the point, the second element added. Marking its type as deleted leaves the slot
  // in the store, so collecting has to look at the type and not just at the count.
  f.db.Store[12].TypeLayer =
      static_cast<std::int16_t>(PackTypeLayer(ElementType::kDeletedPoint, 0));
  const auto points = CollectTracePoints(f.db);
  ASSERT_EQ(points.size(), 2u);
  // Each live element gives one trace point: the line its start and the arc its centre.
  EXPECT_EQ(points[0].X, 1);
  EXPECT_EQ(points[1].X, 8);
}

TEST(TraceFilterTest, NumbersKeepOneToEightDecimals) {
  // A whole number keeps one decimal, trailing zeros are dropped, and 1/3 is cut to eight places.
  EXPECT_EQ(FormatTraceNumber(2), "2.0");
  EXPECT_EQ(FormatTraceNumber(-0.125), "-0.125");
  EXPECT_EQ(FormatTraceNumber(1.0 / 3), "0.33333333");
}

}  // namespace
}  // namespace marvane::tessmark
