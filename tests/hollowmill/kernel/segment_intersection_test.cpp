#include <gtest/gtest.h>

#include "hollowmill/kernel/line_segment.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::NearlyEqual;
using testing::PointNear;

class SegmentIntersectionTest : public testing::RunTimeTolerances {};

TEST_F(SegmentIntersectionTest, CrossingSegments) {
  const SegmentMeetings m =
      SegmentsIntersect({{0, 0}, {2, 0}}, 0, 1, {{1, -1}, {1, 3}}, 0, 1, false);
  ASSERT_EQ(m.count, 1);
  EXPECT_EQ(m.at[0].t1, 0.5);
  EXPECT_EQ(m.at[0].t2, 0.25);
  EXPECT_EQ(m.at[0].point, (Point2D{1, 0}));
  EXPECT_EQ(m.at[0].multiplicity, kMeetCrossing);
}

TEST_F(SegmentIntersectionTest, RangeWindowsAreWidenedByLessThanTheResolution) {
  const double r = GetResolution();
  const LineSegment base{{0, 0}, {1, 0}};
  struct Case {
    double crossing_x;
    double a;
    double b;
    int count;
  };
  const Case cases[] = {
      {0.5, 0, 1, 1},
      {0.5 + 0.5 * r, 0, 0.5, 1},  // just beyond the end
      {0.25 - 0.5 * r, 0.25, 1, 1},
      {0.25 - r, 0.25, 1, 0},  // exactly a - r
      {0.5 + r, 0, 0.5, 0},
      {0.9, 0, 0.5, 0},
  };
  for (const Case& k : cases) {
    const LineSegment across{{k.crossing_x, -1}, {k.crossing_x, 1}};
    EXPECT_EQ(SegmentsIntersect(base, k.a, k.b, across, 0, 1, false).count, k.count)
        << "crossing at " << k.crossing_x << " over [" << k.a << ", " << k.b << "]";
  }
  // The window of the second range works the same way.
  EXPECT_EQ(SegmentsIntersect(base, 0, 1, {{0.5, -1}, {0.5, 1}}, 0, 0.5 - r, false).count, 0);
  EXPECT_EQ(SegmentsIntersect(base, 0, 1, {{0.5, -1}, {0.5, 1}}, 0, 0.5 - 0.5 * r, false).count, 1);
}

TEST_F(SegmentIntersectionTest, ParallelSegmentsDoNotCross) {
  EXPECT_EQ(SegmentsIntersect({{0, 0}, {1, 0}}, 0, 1, {{0, 1}, {1, 1}}, 0, 1, false).count, 0);
  EXPECT_EQ(SegmentsIntersect({{0, 0}, {1, 0}}, 0, 1, {{0, 1}, {1, 1}}, 0, 1, true).count, 0);
}

TEST_F(SegmentIntersectionTest, ForcingSolvesNearlyParallelLinesAsACrossing) {
  const LineSegment first{{0, 0}, {1, 0}};
  const LineSegment second{{-0.5, 3e-5}, {2.5, -6e-5}};  // within the tolerance of the x axis
  const SegmentMeetings overlap = SegmentsIntersect(first, 0, 1, second, 0, 1, false);
  ASSERT_EQ(overlap.count, 2);
  EXPECT_EQ(overlap.at[0].multiplicity, kMeetOverlapEnd);
  const SegmentMeetings crossing = SegmentsIntersect(first, 0, 1, second, 0, 1, true);
  ASSERT_EQ(crossing.count, 1);
  EXPECT_TRUE(NearlyEqual(crossing.at[0].t1, 0.5));
  EXPECT_TRUE(NearlyEqual(crossing.at[0].t2, 1.0 / 3));
  EXPECT_EQ(crossing.at[0].multiplicity, kMeetCrossing);
}

TEST_F(SegmentIntersectionTest, OneSegmentWithItselfOverTwoRanges) {
  const LineSegment s{{0, 0}, {10, 0}};
  SegmentMeetings m = SegmentsIntersect(s, 0, 0.5, s, 0.5, 1, false);
  ASSERT_EQ(m.count, 1);
  EXPECT_EQ(m.at[0].t1, 0.5);
  EXPECT_EQ(m.at[0].t2, 0.5);
  EXPECT_EQ(m.at[0].point, (Point2D{5, 0}));
  EXPECT_EQ(m.at[0].multiplicity, kMeetOverlapEnd);

  m = SegmentsIntersect(s, 0, 0.6, s, 0.4, 1, false);
  ASSERT_EQ(m.count, 2);
  EXPECT_TRUE(NearlyEqual(m.at[0].t1, 0.4));
  EXPECT_TRUE(NearlyEqual(m.at[1].t1, 0.6));
  EXPECT_EQ(m.at[0].multiplicity, kMeetOverlapEnd);
  EXPECT_EQ(m.at[1].multiplicity, kMeetOverlapEnd);

  EXPECT_EQ(SegmentsIntersect(s, 0, 0.3, s, 0.4, 1, false).count, 0);
  // Ranges given backwards are put in order first.
  EXPECT_EQ(SegmentsOverlapIdentical(s, 0.6, 0, 1, 0.4).count, 2);
}

TEST_F(SegmentIntersectionTest, CollinearOverlapGivesBothEndsSorted) {
  const SegmentMeetings m =
      SegmentsIntersect({{0, 0}, {1, 0}}, 0, 1, {{0.5, 0}, {1.5, 0}}, 0, 1, false);
  ASSERT_EQ(m.count, 2);
  EXPECT_EQ(m.at[0].t1, 0.5);
  EXPECT_EQ(m.at[0].t2, 0.0);
  EXPECT_EQ(m.at[1].t1, 1.0);
  EXPECT_EQ(m.at[1].t2, 0.5);
  EXPECT_EQ(m.at[0].multiplicity, kMeetOverlapEnd);
  EXPECT_EQ(m.at[1].multiplicity, kMeetOverlapEnd);
}

TEST_F(SegmentIntersectionTest, CollinearOverlapRunningOppositeWays) {
  const SegmentMeetings m =
      SegmentsIntersect({{0, 0}, {1, 0}}, 0, 1, {{1.5, 0}, {0.5, 0}}, 0, 1, false);
  ASSERT_EQ(m.count, 2);
  EXPECT_EQ(m.at[0].t1, 0.5);
  EXPECT_EQ(m.at[0].t2, 1.0);
  EXPECT_EQ(m.at[1].t1, 1.0);
  EXPECT_EQ(m.at[1].t2, 0.5);
}

TEST_F(SegmentIntersectionTest, CollinearRangesThatOnlyTouch) {
  struct Case {
    const char* what;
    LineSegment second;
    double t2;
  };
  const Case cases[] = {
      {"end to start", {{1, 0}, {2, 0}}, 0.0},
      {"end to end", {{2, 0}, {1, 0}}, 1.0},
  };
  for (const Case& k : cases) {
    const SegmentMeetings m = SegmentsIntersect({{0, 0}, {1, 0}}, 0, 1, k.second, 0, 1, false);
    ASSERT_EQ(m.count, 1) << k.what;
    EXPECT_EQ(m.at[0].t1, 1.0) << k.what;
    EXPECT_EQ(m.at[0].t2, k.t2) << k.what;
    EXPECT_EQ(m.at[0].multiplicity, kMeetTouching) << k.what;
  }
  // Start to start, running apart: they touch as well.
  const SegmentMeetings apart =
      SegmentsIntersect({{0, 0}, {1, 0}}, 0, 1, {{0, 0}, {-1, 0}}, 0, 1, false);
  ASSERT_EQ(apart.count, 1);
  EXPECT_EQ(apart.at[0].t1, 0.0);
  EXPECT_EQ(apart.at[0].t2, 0.0);
  EXPECT_EQ(apart.at[0].multiplicity, kMeetTouching);
}

TEST_F(SegmentIntersectionTest, CollinearButApart) {
  EXPECT_EQ(SegmentsIntersect({{0, 0}, {1, 0}}, 0, 1, {{2, 0}, {3, 0}}, 0, 1, false).count, 0);
}

TEST_F(SegmentIntersectionTest, OverlapOfRangesWithoutExtent) {
  const LineSegment line{{0, 0}, {4, 0}};
  const LineSegment other{{2, 0}, {8, 0}};
  SegmentMeetings m = SegmentsOverlap(line, 0, 1, other, 0, 0);
  ASSERT_EQ(m.count, 1);
  EXPECT_EQ(m.at[0].t1, 0.5);
  EXPECT_EQ(m.at[0].t2, 0.0);
  EXPECT_EQ(m.at[0].multiplicity, kMeetOverlapEnd);

  m = SegmentsOverlap(line, 0.75, 0.75, other, 0, 1);
  ASSERT_EQ(m.count, 1);
  EXPECT_EQ(m.at[0].t1, 0.75);
  EXPECT_TRUE(NearlyEqual(m.at[0].t2, 1.0 / 6));

  EXPECT_EQ(SegmentsOverlap(line, 0.5, 0.5, other, 0, 0).count, 1);
  EXPECT_EQ(SegmentsOverlap(line, 0.25, 0.25, other, 0, 0).count, 0);
  EXPECT_EQ(SegmentsOverlap(line, 0, 1, other, 0.9, 0.9).count, 0);
}

TEST_F(SegmentIntersectionTest, CoincidenceOfSegments) {
  const double c = Tolerances().Coincidence();
  EXPECT_TRUE(SegmentsCoincide({{0, 0}, {1, 1}}, {{0.5 * c, 0}, {1, 1 - 0.5 * c}}));
  EXPECT_FALSE(SegmentsCoincide({{0, 0}, {1, 1}}, {{1, 1}, {0, 0}}));
}

TEST_F(SegmentIntersectionTest, InfiniteLines) {
  LinesMeeting m = LinesIntersect({0, 0}, {1, 0}, {3, -1}, {3, 1});
  EXPECT_EQ(m.result, 1);
  EXPECT_EQ(m.t, 3.0);
  EXPECT_EQ(m.u, 0.5);
  EXPECT_TRUE(PointNear(m.point, {3, 0}));
  EXPECT_EQ(LinesIntersect({0, 0}, {1, 0}, {0, 1}, {1, 1}).result, 0);
  EXPECT_EQ(LinesIntersect({0, 0}, {1, 0}, {5, 0}, {7, 0}).result, -1);
}

}  // namespace
}  // namespace marvane::hollowmill
