#include "hollowmill/kernel/arc_intersection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "hollowmill/kernel/arc_construction.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::NearlyEqual;
using testing::PointNear;

class ArcIntersectionTest : public testing::RunTimeTolerances {
 protected:
  const BulgeArc unit_ = ArcNewCircle({0, 0}, 1);
};

Point2D ArcPoint(const BulgeArc& arc, double t) {
  Point2D p;
  ArcPointTangentAt(arc, t, &p, nullptr);
  return p;
}

TEST_F(ArcIntersectionTest, LineThroughACircle) {
  const ArcMeetings m = LineCircleIntersect({{-2, 0.5}, {2, 0.5}}, unit_);
  ASSERT_EQ(m.count, 2);
  const double x = std::sqrt(0.75);
  // The point further along the line comes first.
  EXPECT_TRUE(PointNear(m.at[0].point, {x, 0.5}));
  EXPECT_TRUE(PointNear(m.at[1].point, {-x, 0.5}));
  EXPECT_TRUE(NearlyEqual(m.at[0].t1, (2 + x) / 4));
  for (int i = 0; i < 2; ++i) {
    const ArcMeeting& meeting = m.at[static_cast<std::size_t>(i)];
    EXPECT_EQ(meeting.multiplicity, kMeetCrossing);
    EXPECT_FALSE(meeting.near_tangent);
    EXPECT_TRUE(PointNear(ArcPoint(unit_, meeting.t2), meeting.point));
  }
  // Below the centre the points lie on the complement.
  const ArcMeetings low = LineCircleIntersect({{-2, -0.5}, {2, -0.5}}, unit_);
  ASSERT_EQ(low.count, 2);
  EXPECT_GT(low.at[0].t2, 1.0);
  EXPECT_GT(low.at[1].t2, 1.0);
}

TEST_F(ArcIntersectionTest, TangentAndNearlyTangentLines) {
  const ArcMeetings touch = LineCircleIntersect({{-2, 1}, {2, 1}}, unit_);
  ASSERT_EQ(touch.count, 1);
  EXPECT_EQ(touch.at[0].multiplicity, kMeetTangent);
  EXPECT_FALSE(touch.at[0].near_tangent);
  EXPECT_TRUE(PointNear(touch.at[0].point, {0, 1}));
  const ArcMeetings near = LineCircleIntersect({{-2, 1 - 5e-5}, {2, 1 - 5e-5}}, unit_);
  ASSERT_EQ(near.count, 2);
  EXPECT_TRUE(near.at[0].near_tangent);
  EXPECT_TRUE(near.at[1].near_tangent);
  EXPECT_EQ(LineCircleIntersect({{-2, 1.001}, {2, 1.001}}, unit_).count, 0);
}

TEST_F(ArcIntersectionTest, TwoCircles) {
  const BulgeArc other = ArcNewCircle({1, 0}, 1);
  const ArcMeetings m = CircleCircleIntersect(unit_, other);
  ASSERT_EQ(m.count, 2);
  for (int i = 0; i < 2; ++i) {
    const ArcMeeting& meeting = m.at[static_cast<std::size_t>(i)];
    EXPECT_TRUE(NearlyEqual(meeting.point.x, 0.5));
    EXPECT_TRUE(NearlyEqual(std::abs(meeting.point.y), std::sqrt(0.75)));
    EXPECT_TRUE(PointNear(ArcPoint(unit_, meeting.t1), meeting.point));
    EXPECT_TRUE(PointNear(ArcPoint(other, meeting.t2), meeting.point));
    EXPECT_FALSE(meeting.near_tangent);
  }
  EXPECT_EQ(CircleCircleIntersect(unit_, ArcNewCircleThrough({0, 0}, {0, 1})).count, kOneSupport);
  EXPECT_EQ(CircleCircleIntersect(unit_, ArcNewCircle({0, 0}, 2)).count, 0);
  EXPECT_EQ(CircleCircleIntersect(unit_, ArcNewCircle({5, 0}, 1)).count, 0);
  const ArcMeetings touch = CircleCircleIntersect(unit_, ArcNewCircle({2, 0}, 1));
  ASSERT_EQ(touch.count, 1);
  EXPECT_EQ(touch.at[0].multiplicity, kMeetTangent);
  EXPECT_TRUE(PointNear(touch.at[0].point, {1, 0}));
  // The touching point sits on the seam of the first circle: named by its start parameter.
  EXPECT_NEAR(touch.at[0].t1, 0.0, 1e-6);
}

// A small circle across a far larger one, at the kernel's own resolution: both crossings lie on
// both circles to a few roundings of the coordinates, and come out the same whichever circle is
// named first, as the two operands of a boolean solve them.
TEST(CirclesOfVeryDifferentSizes, CrossOnBothCirclesInEitherOrder) {
  TolerancesScope scope;
  Tolerances() = KernelTolerances{};
  struct Case {
    double large;
    double small;
    double x;
  };
  // The large circle passes through (0, 1) with its centre below; the small one's centre lies on
  // y = 0 at x.
  const Case cases[] = {{499, 3, 37.4}, {5000, 3, 80}, {500, 0.5, 31}, {60, 3, 10}};
  for (const Case& c : cases) {
    const Point2D big_centre{0, 1 - c.large};
    const Point2D small_centre{c.x, 0};
    const BulgeArc big = ArcNewCircle(big_centre, c.large);
    const BulgeArc small = ArcNewCircle(small_centre, c.small);
    const ArcMeetings one = CircleCircleIntersect(big, small);
    const ArcMeetings two = CircleCircleIntersect(small, big);
    ASSERT_EQ(one.count, 2) << c.large;
    ASSERT_EQ(two.count, 2) << c.large;
    const auto off = [](Point2D p, Point2D centre, double radius) {
      const long double dx = static_cast<long double>(p.x) - centre.x;
      const long double dy = static_cast<long double>(p.y) - centre.y;
      return static_cast<double>(std::fabs(std::sqrt(dx * dx + dy * dy) - radius));
    };
    for (int i = 0; i < 2; ++i) {
      const Point2D p = one.at[static_cast<std::size_t>(i)].point;
      EXPECT_LE(off(p, big_centre, c.large), 1e-12) << c.large << " " << i;
      EXPECT_LE(off(p, small_centre, c.small), 1e-12) << c.large << " " << i;
      const bool same =
          PointDistance(p, two.at[0].point) <= 1e-12 || PointDistance(p, two.at[1].point) <= 1e-12;
      EXPECT_TRUE(same) << c.large << " " << i;
    }
  }
}

TEST_F(ArcIntersectionTest, TouchingCirclesMeetOnceAtTheTouch) {
  // Circles touching from outside and from inside, at every angle and size: one tangent meeting,
  // at the touching point, named on both circles by parameters that lead back to it.
  std::mt19937 random(6140);
  std::uniform_real_distribution<double> angle(0.0, 2.0 * std::numbers::pi);
  std::uniform_real_distribution<double> size(0.25, 4.0);
  int touched = 0;
  for (int i = 0; i < 200; ++i) {
    const double r1 = size(random);
    const double r2 = size(random);
    const bool inside = i % 2 == 1 && std::abs(r1 - r2) > 0.1;
    const double a = i < 8 ? i * std::numbers::pi / 4.0 : angle(random);
    const Point2D u{std::cos(a), std::sin(a)};
    const Point2D c1{1.0, -2.0};
    const Point2D c2 = c1 + (inside ? r1 - r2 : r1 + r2) * u;
    const ArcMeetings m = CircleCircleIntersect(ArcNewCircle(c1, r1), ArcNewCircle(c2, r2));
    if (m.count != 1) continue;
    ++touched;
    EXPECT_EQ(m.at[0].multiplicity, kMeetTangent);
    const Point2D touch = c1 + r1 * u;
    EXPECT_TRUE(PointNear(m.at[0].point, touch, 1e-6)) << i;
    EXPECT_TRUE(PointNear(ArcPoint(ArcNewCircle(c1, r1), m.at[0].t1), touch, 1e-6)) << i;
    EXPECT_TRUE(PointNear(ArcPoint(ArcNewCircle(c2, r2), m.at[0].t2), touch, 1e-6)) << i;
  }
  EXPECT_GT(touched, 150);
}

TEST_F(ArcIntersectionTest, BulgeSegments) {
  const ArcWindow upper{{1, 0}, 1.0, {-1, 0}};
  const ArcWindow crossing{{0, 0}, 0.0, {0, 2}};
  const ArcMeetings m = BulgeSegmentsIntersect(upper, crossing);
  ASSERT_EQ(m.count, 1);
  EXPECT_TRUE(PointNear(m.at[0].point, {0, 1}));
  EXPECT_TRUE(NearlyEqual(m.at[0].t1, 0.5));
  EXPECT_TRUE(NearlyEqual(m.at[0].t2, 0.5));
  // The same circle, another part of it.
  const ArcWindow part{{0, 1}, std::tan(std::numbers::pi / 8), {-1, 0}};
  EXPECT_EQ(BulgeSegmentsIntersect(upper, part).count, kOneSupport);
  // Two straight windows on one line.
  EXPECT_EQ(BulgeSegmentsIntersect({{0, 0}, 0, {2, 0}}, {{1, 0}, 0, {3, 0}}).count, kOneSupport);
  // A straight window along a line: the overlap of its chord.
  const ArcMeetings along = BulgeSegmentLineIntersect({{0, 0}, 0, {2, 0}}, {{1, 0}, {3, 0}});
  ASSERT_EQ(along.count, 2);
  EXPECT_EQ(along.at[0].multiplicity, kMeetOverlapEnd);
}

TEST_F(ArcIntersectionTest, RangesFilterTheMeetings) {
  const LineSegment line{{-2, 0.5}, {2, 0.5}};
  // Upper half only: both crossings; the right half of the line: one.
  EXPECT_EQ(SegmentArcIntersect(line, 0, 1, unit_, 0, 1, false).count, 2);
  EXPECT_EQ(SegmentArcIntersect(line, 0.5, 1, unit_, 0, 1, false).count, 1);
  EXPECT_EQ(SegmentArcIntersect(line, 0, 1, unit_, 1, 2, false).count, 0);
  const LineSegment low{{-2, -0.5}, {2, -0.5}};
  const ArcMeetings m = SegmentArcIntersect(low, 0, 1, unit_, 0, 2, false);
  ASSERT_EQ(m.count, 2);
  EXPECT_GT(m.at[0].t2, 1.0);
}

TEST_F(ArcIntersectionTest, AFullCircleMeetsAnArcOnItsComplement) {
  const BulgeArc small = ArcNewCentreAngles({0, -1}, 0.5, 0, std::numbers::pi, 1);
  // The small arc crosses the lower half of the circle, which is the circle's complement.
  const ArcMeetings m = ArcsIntersect(unit_, 0, 2, small, 0, 1, false);
  ASSERT_EQ(m.count, 2);
  for (int i = 0; i < 2; ++i) {
    const ArcMeeting& meeting = m.at[static_cast<std::size_t>(i)];
    EXPECT_GT(meeting.t1, 1.0);
    EXPECT_TRUE(NearlyEqual(meeting.point.y, -0.875));
    EXPECT_TRUE(PointNear(ArcPoint(unit_, meeting.t1), meeting.point, 1e-9));
    EXPECT_TRUE(PointNear(ArcPoint(small, meeting.t2), meeting.point, 1e-9));
  }
  // And the same with the roles exchanged.
  EXPECT_EQ(ArcsIntersect(small, 0, 1, unit_, 0, 2, false).count, 2);
}

TEST_F(ArcIntersectionTest, IdenticalQuarterArcsOverlapWhole) {
  const BulgeArc quarter = ArcNewCentreAngles({1, 1}, 2, 0, std::numbers::pi / 2, 1);
  const ArcMeetings m = ArcsIntersect(quarter, 0, 1, quarter, 0, 1, false);
  ASSERT_EQ(m.count, 2);
  EXPECT_EQ(m.at[0].multiplicity, kMeetOverlapEnd);
  EXPECT_EQ(m.at[1].multiplicity, kMeetOverlapEnd);
  EXPECT_TRUE(NearlyEqual(m.at[0].t1, 0));
  EXPECT_TRUE(NearlyEqual(m.at[0].t2, 0));
  EXPECT_TRUE(NearlyEqual(m.at[1].t1, 1));
  EXPECT_TRUE(NearlyEqual(m.at[1].t2, 1));
  // The same arc run the other way shares the whole of it too.
  BulgeArc reversed;
  ArcReverseRecord(quarter, reversed);
  const ArcMeetings back = ArcsIntersect(quarter, 0, 1, reversed, 0, 1, false);
  ASSERT_EQ(back.count, 2);
  EXPECT_EQ(back.at[0].multiplicity, kMeetOverlapEnd);
  EXPECT_EQ(back.at[1].multiplicity, kMeetOverlapEnd);
  EXPECT_TRUE(NearlyEqual(back.at[0].t2, 1));
  EXPECT_TRUE(NearlyEqual(back.at[1].t2, 0));
  // Forced: no overlap records.
  EXPECT_EQ(ArcsIntersect(quarter, 0, 1, quarter, 0, 1, true).count, 0);
}

TEST_F(ArcIntersectionTest, OverlapsOnOneCircle) {
  struct Case {
    double from;  // start angle of the second arc (the first runs from 0 to 90 degrees)
    double sweep;
    int count;
    std::int32_t multiplicity;
  };
  const BulgeArc first = ArcNewCentreAngles({0, 0}, 1, 0, std::numbers::pi / 2, 1);
  for (const Case c : {Case{std::numbers::pi / 4, std::numbers::pi / 2, 2, kMeetOverlapEnd},
                       Case{std::numbers::pi / 2, std::numbers::pi / 2, 1, kMeetTouching},
                       Case{std::numbers::pi, std::numbers::pi / 2, 0, 0},
                       Case{std::numbers::pi / 8, std::numbers::pi / 4, 2, kMeetOverlapEnd}}) {
    SCOPED_TRACE(c.from);
    const BulgeArc second = ArcNewCentreAngles({0, 0}, 1, c.from, c.sweep, 1);
    const ArcMeetings m = ArcsOverlap(first, 0, 1, second, 0, 1);
    ASSERT_EQ(m.count, c.count);
    for (int i = 0; i < m.count; ++i) {
      const ArcMeeting& meeting = m.at[static_cast<std::size_t>(i)];
      EXPECT_EQ(meeting.multiplicity, c.multiplicity);
      EXPECT_TRUE(PointNear(ArcPoint(first, meeting.t1), meeting.point, 1e-9));
      EXPECT_TRUE(PointNear(ArcPoint(second, meeting.t2), meeting.point, 1e-9));
      if (i > 0) {
        EXPECT_LE(m.at[static_cast<std::size_t>(i - 1)].t1, meeting.t1);
      }
    }
  }
  // The two halves of a circle meet end to end, whichever way each runs: touching only.
  const BulgeArc upper = ArcNewCentreAngles({0, 0}, 1, 0, std::numbers::pi, 1);
  for (const BulgeArc& lower :
       {ArcNewCentreAngles({0, 0}, 1, std::numbers::pi, std::numbers::pi, 1),
        ArcNewCentreAngles({0, 0}, 1, 0, std::numbers::pi, -1)}) {
    const ArcMeetings halves = ArcsIntersect(upper, 0, 1, lower, 0, 1, false);
    ASSERT_EQ(halves.count, 2);
    EXPECT_EQ(halves.at[0].multiplicity, kMeetTouching);
    EXPECT_EQ(halves.at[1].multiplicity, kMeetTouching);
  }
  // Two whole circles on one circle: the ends of the one shared stretch.
  const ArcMeetings whole = ArcsOverlap(unit_, 0, 2, unit_, 0, 2);
  ASSERT_EQ(whole.count, 2);
  EXPECT_EQ(whole.at[0].multiplicity, kMeetOverlapEnd);
  EXPECT_TRUE(NearlyEqual(whole.at[0].t2, 0));
  EXPECT_TRUE(NearlyEqual(whole.at[1].t1, 2));
  EXPECT_TRUE(NearlyEqual(whole.at[1].t2, 2));
}

// ---- Fast versus reference: ends shared between the two orders of a pair ----

bool SameMeetingBits(const ArcMeetings& one, const ArcMeetings& two) {
  if (one.count != two.count) return false;
  for (int i = 0; i < one.count; ++i) {
    const ArcMeeting& p = one.at[static_cast<std::size_t>(i)];
    const ArcMeeting& q = two.at[static_cast<std::size_t>(i)];
    if (!SameBits(p.t1, q.t1) || !SameBits(p.t2, q.t2) || !SameBits(p.point.x, q.point.x) ||
        !SameBits(p.point.y, q.point.y) || p.multiplicity != q.multiplicity ||
        p.near_tangent != q.near_tangent) {
      return false;
    }
  }
  return true;
}

TEST_F(ArcIntersectionTest, SharedOverlapEndsGiveThePlainSolversBits) {
  struct Pair {
    BulgeArc first;
    double x;
    double a;
    BulgeArc second;
    double b;
    double c;
  };
  enum class Kind { kSameCircle, kSharedEnd, kReversed, kWholeCircles, kNearlyTangent };
  std::mt19937 rng(6502);
  std::uniform_real_distribution<double> coordinate(-50, 50);
  std::uniform_real_distribution<double> radius(0.5, 40);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
  std::uniform_real_distribution<double> unit(0, 1);
  const auto range = [&](double& lo, double& hi) {
    switch (rng() % 4) {
      case 0:
        lo = 0;
        hi = 1;
        break;
      case 1:
        lo = 0;
        hi = 2;
        break;
      default: {
        const double u = 2 * unit(rng);
        const double v = 2 * unit(rng);
        lo = std::min(u, v);
        hi = std::max(u, v);
      }
    }
  };
  std::vector<Pair> pairs;
  for (int i = 0; i < 1500; ++i) {
    const Point2D centre{coordinate(rng), coordinate(rng)};
    const double r = radius(rng);
    const double from = angle(rng);
    const double sweep = angle(rng) - std::numbers::pi;
    const BulgeArc first = ArcNewCentreAngles(centre, r, from, sweep, sweep > 0 ? 1 : -1);
    Pair pair{first, 0, 1, first, 0, 1};
    range(pair.x, pair.a);
    range(pair.b, pair.c);
    switch (static_cast<Kind>(i % 5)) {
      case Kind::kSameCircle:
        pair.second = ArcNewCentreAngles(centre, r, angle(rng), angle(rng), rng() % 2 ? 1 : -1);
        break;
      case Kind::kSharedEnd:
        pair.second = ArcNewCentreAngles(centre, r, from + sweep, angle(rng), rng() % 2 ? 1 : -1);
        break;
      case Kind::kReversed:
        ArcReverseRecord(first, pair.second);
        break;
      case Kind::kWholeCircles:
        pair.first = ArcNewCircle(centre, r);
        pair.second = ArcNewCircle(centre, r);
        pair.x = pair.b = 0;
        pair.a = pair.c = 2;
        break;
      case Kind::kNearlyTangent:
        pair.second = ArcNewCentreAngles({centre.x + 1e-11 * r, centre.y}, r * (1 + 1e-12),
                                         from + 0.25 * sweep, sweep, sweep > 0 ? 1 : -1);
        break;
    }
    pairs.push_back(pair);
  }
  const auto solve = [](const Pair& p, bool back) {
    return back ? ArcsOverlap(p.second, p.b, p.c, p.first, p.x, p.a)
                : ArcsOverlap(p.first, p.x, p.a, p.second, p.b, p.c);
  };
  // The plain answers, both ways round, at the run's resolution and at a much coarser one.
  std::vector<ArcMeetings> plain;
  for (const bool coarse : {false, true}) {
    TolerancesScope scope;
    if (coarse) SetResolution(GetResolution() * 1e7);
    for (const Pair& p : pairs) {
      plain.push_back(solve(p, false));
      plain.push_back(solve(p, true));
    }
  }
  std::size_t overlapping = 0;
  for (const ArcMeetings& m : plain) overlapping += m.count > 0 ? 1 : 0;
  ASSERT_GT(overlapping, plain.size() / 4);
  // Shared: each pair one way, then every pair the other way and the first way again, as the two
  // sides of a boolean operation ask them; with the tolerances changed under the open table too.
  const ArcOverlapSharing sharing;
  for (const bool coarse : {false, true}) {
    TolerancesScope scope;
    if (coarse) SetResolution(GetResolution() * 1e7);
    const std::size_t base = coarse ? 2 * pairs.size() : 0;
    for (const bool back : {false, true, false}) {
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(::testing::Message()
                     << "pair " << i << (back ? " back" : "") << (coarse ? " coarse" : ""));
        ASSERT_TRUE(SameMeetingBits(solve(pairs[i], back), plain[base + 2 * i + (back ? 1 : 0)]));
      }
    }
  }
}

TEST_F(ArcIntersectionTest, SharedCirclePlacementsGiveThePlainSolversBits) {
  enum class Kind { kCrossing, kTouchingOutside, kTouchingInside, kNearlyTangent };
  std::mt19937 rng(8086);
  std::uniform_real_distribution<double> coordinate(-50, 50);
  std::uniform_real_distribution<double> radius(0.5, 40);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<std::pair<BulgeArc, BulgeArc>> pairs;
  for (int i = 0; i < 1200; ++i) {
    const Point2D centre{coordinate(rng), coordinate(rng)};
    const double r1 = radius(rng);
    const double r2 = radius(rng);
    const double towards = angle(rng);
    const Point2D unit_vector{std::cos(towards), std::sin(towards)};
    double gap = 0.0;
    switch (static_cast<Kind>(i % 4)) {
      case Kind::kCrossing:
        gap = std::abs(r1 - r2) + unit(rng) * (r1 + r2 - std::abs(r1 - r2));
        break;
      case Kind::kTouchingOutside:
        gap = r1 + r2;
        break;
      case Kind::kTouchingInside:
        gap = std::abs(r1 - r2);
        break;
      case Kind::kNearlyTangent:
        gap = r1 + r2 + (unit(rng) - 0.5) * 1e-9;
        break;
    }
    const Point2D other = centre + gap * unit_vector;
    pairs.emplace_back(ArcNewCentreAngles(centre, r1, angle(rng), angle(rng), rng() % 2 ? 1 : -1),
                       ArcNewCentreAngles(other, r2, angle(rng), angle(rng), rng() % 2 ? 1 : -1));
  }
  const auto solve = [](const std::pair<BulgeArc, BulgeArc>& p, bool back) {
    return back ? CircleCircleIntersect(p.second, p.first)
                : CircleCircleIntersect(p.first, p.second);
  };
  std::vector<ArcMeetings> plain;
  for (const bool coarse : {false, true}) {
    TolerancesScope scope;
    if (coarse) SetResolution(GetResolution() * 1e4);
    for (const auto& p : pairs) {
      plain.push_back(solve(p, false));
      plain.push_back(solve(p, true));
    }
  }
  std::size_t meeting = 0;
  for (const ArcMeetings& m : plain) meeting += m.count > 0 ? 1 : 0;
  ASSERT_GT(meeting, plain.size() / 2);
  const CirclePlacementSharing sharing;
  for (const bool coarse : {false, true}) {
    TolerancesScope scope;
    if (coarse) SetResolution(GetResolution() * 1e4);
    const std::size_t base = coarse ? 2 * pairs.size() : 0;
    for (const bool back : {false, true, false, true}) {
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(::testing::Message()
                     << "pair " << i << (back ? " back" : "") << (coarse ? " coarse" : ""));
        ASSERT_TRUE(SameMeetingBits(solve(pairs[i], back), plain[base + 2 * i + (back ? 1 : 0)]));
      }
    }
  }
}

// A line passing a little inside the end of an arc that turns along it crosses the arc there, even
// where the arc's end stands off the line by less than the arc's size times the resolution: the
// two halves of a grown island crossing a wall by a hair must still cut it. Both halves of the
// circle, its end points clear of the line by more than the coincidence tolerance, with the line
// or the arc named first; at the window's resolution and at the fine one.
TEST_F(ArcIntersectionTest, ALineJustInsideAnArcsEndCrossesItThere) {
  struct Case {
    double resolution;
    double inside;  // how far the arc's end lies beyond the line
  };
  const Case cases[] = {{1e-5, 2e-3},  {1e-5, 1e-3},   {1e-5, 2e-4},  {1e-5, 1.1e-4},
                        {1e-12, 1e-9}, {1e-12, 1e-10}, {1e-12, 2e-11}};
  const double radius = 11.0;
  for (const Case& c : cases) {
    TolerancesScope scope;
    SetResolution(c.resolution);
    const double c0 = Tolerances().Coincidence();
    const double x = radius - c.inside;
    const LineSegment wall{{x, -20}, {x, 20}};
    const double y = std::sqrt(radius * radius - x * x);
    // The half below ends on the line's right, the half above starts there.
    const struct {
      BulgeArc arc;
      double y;
    } halves[] = {{ArcNewCentreAngles({0, 0}, radius, std::numbers::pi, std::numbers::pi, 1), -y},
                  {ArcNewCentreAngles({0, 0}, radius, 0.0, std::numbers::pi, 1), y}};
    for (const auto& half : halves) {
      for (const bool arcFirst : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << "resolution " << c.resolution << ", inside " << c.inside << ", half at "
                     << half.y << (arcFirst ? ", arc first" : ", line first"));
        ArcMeetings m;
        SegmentArcMeetings(wall, 0, 1, half.arc, 0, 1, arcFirst, m);
        ASSERT_EQ(m.count, 1);
        const ArcMeeting& at = m.at[0];
        EXPECT_EQ(at.multiplicity, kMeetCrossing);
        // So flat a crossing is known along the line to a small part of its distance from the
        // arc's end only.
        const double along = 1e-3 * y;
        EXPECT_NEAR(at.point.x, x, c0);
        EXPECT_NEAR(at.point.y, half.y, along);
        const double onLine = arcFirst ? at.t2 : at.t1;
        const double onArc = arcFirst ? at.t1 : at.t2;
        EXPECT_TRUE(PointNear(SegmentPointAt(wall, onLine), at.point, c0));
        EXPECT_TRUE(PointNear(ArcPoint(half.arc, onArc), at.point, along));
      }
    }
  }
}

// A short line nearly along a circle, its ends a little inside it, passing the end of an arc of
// the circle where the two stand just more than the tolerance apart: a side of a many-sided
// polygon moved in as far as a round island grown out. Line and arc never come within the
// tolerance, so they do not meet, whichever is first; solved on the arc's window alone, the arc's
// end was taken for a root and the other, read from what was left, made a crossing pair there.
TEST_F(ArcIntersectionTest, ALineNearlyAlongAnArcPassingJustOutsideItsEndMeetsNothing) {
  TolerancesScope scope;
  SetResolution(1e-5);
  const double sides = 1440.0;
  const double radius = 35.0;
  const double corner = radius - 15.0 * (1.0 / std::cos(std::numbers::pi / sides) - 1.0);
  const double from = 2.0 * std::numbers::pi * 205.0 / sides;
  const double to = 2.0 * std::numbers::pi * 206.0 / sides;
  const LineSegment side{{corner * std::cos(from), corner * std::sin(from)},
                         {corner * std::cos(to), corner * std::sin(to)}};
  struct Case {
    const char* name;
    BulgeArc arc;
  };
  const double seventh = 2.0 * std::numbers::pi / 7.0;
  const Case cases[] = {
      {"arc ending beside the line", ArcNewCentreAngles({0, 0}, radius, 0.0, seventh, 1)},
      {"arc starting beside the line", ArcNewCentreAngles({0, 0}, radius, seventh, seventh, 1)},
  };
  for (const Case& c : cases) {
    for (const bool arcFirst : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (arcFirst ? ", arc first" : ", line first"));
      ArcMeetings m;
      SegmentArcMeetings(side, 0, 1, c.arc, 0, 1, arcFirst, m);
      EXPECT_EQ(m.count, 0);
    }
  }
}

// The half circles of a wall moved in (radius 37) and of a hole grown round a centre on its axis
// (radius 11), the hole reaching past the wall by `over`: where they cross, or touch, lies beside
// the joints of both loops, where each arc starts or ends. Circles crossing farther apart than the
// tolerance cross there, one crossing on each pair of upper and of lower halves; within it they
// touch at the joint.
TEST_F(ArcIntersectionTest, ArcsCrossingJustBesideTheirEndsCrossThere) {
  struct Case {
    double resolution;
    double over;
    bool cross;
  };
  const Case cases[] = {{1e-5, 1e-2, true},   {1e-5, 1e-3, true},  {1e-5, 3e-4, true},
                        {1e-5, 5e-5, false},  {1e-5, 1e-6, false}, {1e-5, -1e-5, false},
                        {1e-12, 1e-6, true},  {1e-12, 1e-7, true}, {1e-12, 1e-8, true},
                        {1e-12, 5e-12, false}};
  const double wall = 37.0;
  const double hole = 11.0;
  for (const Case& c : cases) {
    TolerancesScope scope;
    SetResolution(c.resolution);
    const double c0 = Tolerances().Coincidence();
    const double d = wall - hole + c.over;
    // Where the two circles cross, from their equations.
    const double x = (d * d + wall * wall - hole * hole) / (2.0 * d);
    const double y = std::sqrt(std::max(0.0, wall * wall - x * x));
    // So flat a crossing is known along the circles to a small part of its distance from the
    // joints only.
    const double along = std::max(c0, 1e-3 * y);
    const BulgeArc walls[] = {
        ArcNewCentreAngles({0, 0}, wall, 0.0, std::numbers::pi, 1),
        ArcNewCentreAngles({0, 0}, wall, std::numbers::pi, std::numbers::pi, 1)};
    const BulgeArc holes[] = {
        ArcNewCentreAngles({d, 0}, hole, 0.0, std::numbers::pi, 1),
        ArcNewCentreAngles({d, 0}, hole, std::numbers::pi, std::numbers::pi, 1)};
    std::vector<ArcMeeting> found;
    for (const BulgeArc& w : walls) {
      for (const BulgeArc& h : holes) {
        SCOPED_TRACE(::testing::Message() << "resolution " << c.resolution << ", over " << c.over);
        const ArcMeetings m = ArcsIntersect(w, 0, 1, h, 0, 1, false);
        ASSERT_GE(m.count, 0);
        for (int i = 0; i < m.count; ++i) {
          const ArcMeeting& at = m.at[static_cast<std::size_t>(i)];
          EXPECT_TRUE(PointNear(ArcPoint(w, at.t1), at.point, along));
          EXPECT_TRUE(PointNear(ArcPoint(h, at.t2), at.point, along));
          found.push_back(at);
        }
      }
    }
    SCOPED_TRACE(::testing::Message() << "resolution " << c.resolution << ", over " << c.over);
    if (c.cross) {
      ASSERT_EQ(found.size(), 2u);
      for (const ArcMeeting& at : found) {
        EXPECT_EQ(at.multiplicity, kMeetCrossing);
        EXPECT_NEAR(at.point.x, x, c0);
        EXPECT_NEAR(std::abs(at.point.y), y, along);
      }
      EXPECT_LT(found[0].point.y * found[1].point.y, 0.0);
    } else {
      ASSERT_FALSE(found.empty());
      for (const ArcMeeting& at : found) {
        EXPECT_EQ(at.multiplicity, kMeetTangent);
        EXPECT_TRUE(PointNear(at.point, {wall, 0}, c0));
      }
    }
  }
}

// ---- Seeded property: every meeting lies on both curves ----

// The gap between a meeting's point and the points its two parameters name.
double Gap(Point2D point, Point2D on_first, Point2D on_second) {
  return std::max(PointDistance(point, on_first), PointDistance(point, on_second));
}

TEST_F(ArcIntersectionTest, EveryMeetingLiesOnBothCurves) {
  std::mt19937 rng(31337);
  std::uniform_real_distribution<double> coordinate(-10, 10);
  std::uniform_real_distribution<double> radius(0.5, 8);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
  std::uniform_real_distribution<double> bulge(-3, 3);
  const auto random_arc = [&]() {
    return ArcNewCentreAngles({coordinate(rng), coordinate(rng)}, radius(rng), angle(rng),
                              angle(rng), rng() % 2 == 0 ? 1 : -1);
  };
  const auto window_point = [](const ArcWindow& window, double t) {
    Point2D p;
    ArcPointTangent(window, t, &p, nullptr);
    return p;
  };
  std::vector<double> gaps;
  for (int i = 0; i < 400; ++i) {
    const BulgeArc first = random_arc();
    const BulgeArc second = random_arc();
    const LineSegment line{{coordinate(rng), coordinate(rng)}, {coordinate(rng), coordinate(rng)}};
    const ArcWindow window{
        {coordinate(rng), coordinate(rng)}, bulge(rng), {coordinate(rng), coordinate(rng)}};
    const ArcMeetings circles = CircleCircleIntersect(first, second);
    for (int k = 0; k < circles.count; ++k) {
      const ArcMeeting& m = circles.at[static_cast<std::size_t>(k)];
      gaps.push_back(Gap(m.point, ArcPoint(first, m.t1), ArcPoint(second, m.t2)));
    }
    const ArcMeetings crossing = LineCircleIntersect(line, first);
    for (int k = 0; k < crossing.count; ++k) {
      const ArcMeeting& m = crossing.at[static_cast<std::size_t>(k)];
      gaps.push_back(Gap(m.point, SegmentPointAt(line, m.t1), ArcPoint(first, m.t2)));
    }
    const ArcMeetings segments = BulgeSegmentsIntersect(first, window);
    for (int k = 0; k < segments.count; ++k) {
      const ArcMeeting& m = segments.at[static_cast<std::size_t>(k)];
      EXPECT_GE(m.t1, -1e-5);
      EXPECT_LE(m.t1, 1 + 1e-5);
      gaps.push_back(Gap(m.point, ArcPoint(first, m.t1), window_point(window, m.t2)));
    }
    const ArcMeetings with_line = BulgeSegmentLineIntersect(window, line);
    for (int k = 0; k < with_line.count; ++k) {
      const ArcMeeting& m = with_line.at[static_cast<std::size_t>(k)];
      gaps.push_back(Gap(m.point, window_point(window, m.t1), SegmentPointAt(line, m.t2)));
    }
  }
  // The random cases meet often enough to mean something.
  ASSERT_GT(gaps.size(), 300u);
  // Nearly all meetings are exact. The root finder takes a root within its relative tolerance of
  // a segment's end as the end itself and merges nearly equal roots into a tangent contact, so a
  // few land slightly off, by no more than that tolerance at this scale.
  const auto exact = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g <= 1e-9; });
  EXPECT_GE(static_cast<double>(exact), 0.97 * static_cast<double>(gaps.size()));
  EXPECT_LE(*std::max_element(gaps.begin(), gaps.end()), 5e-3);
}

}  // namespace
}  // namespace marvane::hollowmill
