#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "hollowmill/kernel/line_segment.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/pair_solver_reference.h"

namespace marvane::hollowmill {
namespace {

using testing::NearlyEqual;
using testing::PointNear;
using testing::ReferenceSegmentsIntersect;
using testing::SameMeetings;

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

// Every overlap end is an end of one range, at the very point the segment gives for it, and sits
// at the very foot the other segment gives for that point (or, where neither range has extent, at
// the other's start): over seeded collinear pairs running either way, nudged off their common line
// by less than the tolerance, touching end to end, or shorter than the tolerance, as the chords of
// near-flat corner arcs along their neighbouring lines are.
TEST_F(SegmentIntersectionTest, OverlapEndsAreTheSegmentsOwnPointsAndFeet) {
  std::mt19937 random(1729);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double c0 = Tolerances().Coincidence();
  int meetings_seen = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const Point2D base{100.0 * unit(random) - 50.0, 100.0 * unit(random) - 50.0};
    const double angle = 6.283185307179586 * unit(random);
    const Point2D along{std::cos(angle), std::sin(angle)};
    const Point2D across{-along.y, along.x};
    const double scale = trial % 5 == 0 ? 10.0 * c0 : 2.0;
    const auto on_line = [&](double u, double off) {
      return base + (scale * u) * along + off * across;
    };
    const double nudge = trial % 3 == 0 ? 0.4 * c0 * (2.0 * unit(random) - 1.0) : 0.0;
    const LineSegment first{on_line(unit(random), 0.0), on_line(unit(random), 0.0)};
    LineSegment second{on_line(unit(random), nudge), on_line(unit(random), -nudge)};
    if (trial % 7 == 0) second.start = first.end;                       // end to end, as a joint
    if (trial % 11 == 0) second.end = second.start + 0.3 * c0 * along;  // below the tolerance
    const bool whole = trial % 2 == 0;
    const double a = whole ? 0.0 : 0.5 * unit(random);
    const double b = whole ? 1.0 : 0.5 + 0.5 * unit(random);
    const double c = whole ? 0.0 : 0.5 * unit(random);
    const double d = whole ? 1.0 : 0.5 + 0.5 * unit(random);
    const SegmentMeetings found = SegmentsOverlap(first, a, b, second, c, d);
    for (int k = 0; k < found.count; ++k) {
      SCOPED_TRACE(::testing::Message() << "trial " << trial << " meeting " << k);
      const SegmentMeeting& m = found.at[static_cast<std::size_t>(k)];
      const bool end_of_first = (m.t1 == a || m.t1 == b) && m.point == SegmentPointAt(first, m.t1);
      const bool end_of_second =
          (m.t2 == c || m.t2 == d) && m.point == SegmentPointAt(second, m.t2);
      const bool foot_on_second = m.t2 == SegmentProjectPoint(second, m.point) || m.t2 == c;
      const bool foot_on_first = m.t1 == SegmentProjectPoint(first, m.point);
      EXPECT_TRUE((end_of_first && foot_on_second) || (end_of_second && foot_on_first));
      ++meetings_seen;
    }
  }
  EXPECT_GT(meetings_seen, 1000);
}

// Segments are taken to run along each other exactly when their cross product is within the
// tolerance times either length, lengths worked out in full: over seeded pairs crossing at angles
// that put the cross product just below or just above either bound, those taken to run along give
// no crossing and the others their one crossing, at e / g and f / g.
TEST_F(SegmentIntersectionTest, RunningAlongIsDecidedByTheFullLengths) {
  std::mt19937 random(99);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double c0 = Tolerances().Coincidence();
  int along = 0;
  int crossing = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    const double length1 = 1e-3 + 10.0 * unit(random);
    const double length2 = 1e-3 + 10.0 * unit(random);
    const double heading = 6.283185307179586 * unit(random);
    const double bound = trial % 2 == 0 ? length1 : length2;
    // A cross product from about half to about twice the bound times the tolerance, with some
    // right at it.
    const double k =
        trial % 5 == 0 ? 1.0 + 1e-13 * (2.0 * unit(random) - 1.0) : 0.5 + 1.5 * unit(random);
    const double turn = std::asin(std::min(1.0, k * bound * c0 / (length1 * length2)));
    const Point2D d1{length1 * std::cos(heading), length1 * std::sin(heading)};
    const Point2D d2{length2 * std::cos(heading + turn), length2 * std::sin(heading + turn)};
    const LineSegment first{{3.0, -2.0}, Point2D{3.0, -2.0} + d1};
    const Point2D middle = first.start + 0.5 * d1;
    const LineSegment second{middle - 0.5 * d2, middle + 0.5 * d2};
    const Point2D e1 = first.end - first.start;
    const Point2D e2 = second.end - second.start;
    const Point2D w = second.start - first.start;
    const double g = VectorCross(e1, e2);
    const bool runs_along =
        std::abs(g) <= VectorLength(e1) * c0 || std::abs(g) <= VectorLength(e2) * c0;
    const SegmentMeetings found = SegmentsIntersect(first, 0, 1, second, 0, 1, false);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " k " << k);
    if (runs_along) {
      ++along;
      for (int i = 0; i < found.count; ++i) {
        EXPECT_NE(found.at[static_cast<std::size_t>(i)].multiplicity, kMeetCrossing);
      }
    } else {
      ++crossing;
      ASSERT_EQ(found.count, 1);
      EXPECT_EQ(found.at[0].multiplicity, kMeetCrossing);
      EXPECT_EQ(found.at[0].t1, VectorCross(w, e2) / g);
      EXPECT_EQ(found.at[0].t2, VectorCross(w, e1) / g);
    }
  }
  EXPECT_GT(along, 500);
  EXPECT_GT(crossing, 500);
}

// The running-along tests are settled by the L1 norms where those decide them and by the lengths
// otherwise; either way every meeting must be the one the lengths worked out in full give. Seeded
// pairs joined end to start (exactly, with a gap, folded back) and apart, their cross products put
// just beside each bound the quicker tests use and beside the true one, at tiny, usual and huge
// scales (where the norms are not trusted), with full and part ranges, forced or not.
TEST_F(SegmentIntersectionTest, RunningAlongIsDecidedAsWithTheFullLengths) {
  std::mt19937 random(4242);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double c0 = Tolerances().Coincidence();
  const double scales[] = {1e-6, 1e-3, 1.0, 40.0, 1e-205, 1e205};
  int along = 0;
  int crossing = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    const double scale = scales[trial % 6];
    const double length1 = scale * (0.01 + 10.0 * unit(random));
    const double length2 = scale * (0.01 + 10.0 * unit(random));
    // Axis directions, where the norm equals the length, now and then.
    const double heading = trial % 7 == 0 ? 1.5707963267948966 * static_cast<double>(trial % 4)
                                          : 6.283185307179586 * unit(random);
    const Point2D d1{length1 * std::cos(heading), length1 * std::sin(heading)};
    const double norm1 = std::abs(d1.x) + std::abs(d1.y);
    const double length = std::hypot(d1.x, d1.y);
    // The cross product as a multiple of the length times the tolerance: at the lower bound of
    // the norm, at its upper bound, at the length itself, or anywhere.
    const double edges[] = {0.7 * norm1 / length, norm1 / length, 1.0, 4.0 * unit(random)};
    const double k = edges[(trial / 6) % 4] * (1.0 + 1e-12 * (2.0 * unit(random) - 1.0));
    const double sine = std::min(1.0, k * c0 / length2);
    const double side = unit(random) < 0.5 ? -1.0 : 1.0;
    const double back = trial % 11 == 0 ? 3.141592653589793 : 0.0;
    const double turn = back + side * std::asin(sine);
    const Point2D d2{length2 * std::cos(heading + turn), length2 * std::sin(heading + turn)};
    const LineSegment first{{scale * 3.0, -scale * 2.0}, Point2D{scale * 3.0, -scale * 2.0} + d1};
    Point2D start = first.end;
    switch ((trial / 24) % 4) {
      case 0:
        break;
      case 1: {
        // A gap across the first line near the tolerance.
        const double gap = k * c0 * (unit(random) < 0.5 ? -1.0 : 1.0);
        start = start + (gap / length) * Point2D{-d1.y, d1.x};
        break;
      }
      case 2:
        start = first.start + unit(random) * d1;
        break;
      default:
        start = Point2D{scale * 20.0 * unit(random), scale * 20.0 * unit(random)};
        break;
    }
    const LineSegment second{start, start + d2};
    const bool part = trial % 3 == 0;
    const double a = part ? 0.3 * unit(random) : 0.0;
    const double b = part ? 1.0 - 0.3 * unit(random) : 1.0;
    const double c = part ? 0.3 * unit(random) : 0.0;
    const double d = part ? 1.0 - 0.3 * unit(random) : 1.0;
    const bool force = trial % 13 == 0;
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    const SegmentMeetings expected = ReferenceSegmentsIntersect(first, a, b, second, c, d, force);
    EXPECT_TRUE(SameMeetings(SegmentsIntersect(first, a, b, second, c, d, force), expected));
    const bool crossed = expected.count == 1 && expected.at[0].multiplicity == kMeetCrossing;
    ++(crossed ? crossing : along);
  }
  // Invalid input falls through to the lengths too.
  const double nan = std::nan("");
  const LineSegment base{{0, 0}, {1, 0}};
  const LineSegment broken{{1, 0}, {nan, 1}};
  EXPECT_TRUE(SameMeetings(SegmentsIntersect(base, 0, 1, broken, 0, 1, false),
                           ReferenceSegmentsIntersect(base, 0, 1, broken, 0, 1, false)));
  EXPECT_GT(along, 4000);
  EXPECT_GT(crossing, 1000);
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
