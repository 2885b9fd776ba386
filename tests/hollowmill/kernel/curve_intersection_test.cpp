#include "hollowmill/kernel/curve_intersection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "hollowmill/kernel/arc_meetings.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/curve_poly_building.h"
#include "hollowmill/kernel/solvers.h"
#include "hollowmill/kernel/tolerances.h"
#include "hollowmill/kernel/vectors.h"
#include "tests/hollowmill/kernel/curve_intersection_support.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/pair_solver_reference.h"

namespace marvane::hollowmill {
namespace {

using testing::DenseClosedPolyCurve;
using testing::PointNear;

class CurveIntersectionTest : public testing::RunTimeTolerances {};

// The records of a list, copied out so the list can be freed at once.
std::vector<CurveIntersection> Records(OwnedCurveIntersections list) {
  std::vector<CurveIntersection> out;
  for (const CurveIntersection* record : list) out.push_back(*record);
  return out;
}

// Whether two runs of records agree in every field, to the bit.
::testing::AssertionResult SameRecords(const std::vector<CurveIntersection>& a,
                                       const std::vector<CurveIntersection>& b) {
  if (a.size() != b.size()) {
    return ::testing::AssertionFailure() << a.size() << " records against " << b.size();
  }
  for (std::size_t k = 0; k < a.size(); ++k) {
    const CurveIntersection& x = a[k];
    const CurveIntersection& y = b[k];
    if (!SameBits(x.point.x, y.point.x) || !SameBits(x.point.y, y.point.y) ||
        !SameBits(x.error, y.error) || !SameBits(x.first.t, y.first.t) ||
        x.first.span != y.first.span || !SameBits(x.second.t, y.second.t) ||
        x.second.span != y.second.span || x.multiplicity != y.multiplicity ||
        x.near_tangent != y.near_tangent) {
      return ::testing::AssertionFailure() << "record " << k << " differs";
    }
  }
  return ::testing::AssertionSuccess();
}

std::vector<CurveIntersection> Intersect(const Curve& a, const Curve& b,
                                         SegmentPairSearch search = SegmentPairSearch::kBoxIndex) {
  OwnedCurveIntersections list;
  const int n = CurvesIntersect(a, b, list, search);
  EXPECT_EQ(n, ListCount(list));
  return Records(std::move(list));
}

TEST_F(CurveIntersectionTest, EdgeCaseTable) {
  struct Case {
    const char* name;
    CurvePtr first;
    CurvePtr second;
    std::vector<std::int32_t> multiplicities;
    bool near_tangent;
  };
  const double c0 = Tolerances().Coincidence();
  std::vector<Case> cases;
  cases.push_back(
      {"crossing lines", CurveNewLine({0, 0}, {2, 2}), CurveNewLine({0, 2}, {2, 0}), {1}, false});
  cases.push_back({"collinear overlap",
                   CurveNewLine({0, 0}, {1, 0}),
                   CurveNewLine({0.5, 0}, {1.5, 0}),
                   {-2, -2},
                   false});
  cases.push_back({"collinear end to start",
                   CurveNewLine({0, 0}, {1, 0}),
                   CurveNewLine({1, 0}, {2, 0}),
                   {-1},
                   false});
  cases.push_back(
      {"tangent line", CurveNewLine({-2, 1}, {2, 1}), CurveNewCircle({0, 0}, 1), {2}, false});
  cases.push_back({"just inside the tangent",
                   CurveNewLine({-2, 1 - c0 / 2}, {2, 1 - c0 / 2}),
                   CurveNewCircle({0, 0}, 1),
                   {1, 1},
                   true});
  cases.push_back(
      {"parallel lines", CurveNewLine({0, 0}, {1, 0}), CurveNewLine({0, 1}, {1, 1}), {}, false});
  cases.push_back(
      {"concentric circles", CurveNewCircle({0, 0}, 1), CurveNewCircle({0, 0}, 2), {}, false});
  cases.push_back({"point curve",
                   CurveNewPoint({0, 0}, {1, 0}, {0, 1}),
                   CurveNewLine({-1, 0}, {1, 0}),
                   {},
                   false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CurveIntersection> found = Intersect(*c.first, *c.second);
    ASSERT_EQ(found.size(), c.multiplicities.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
      EXPECT_EQ(found[k].multiplicity, c.multiplicities[k]);
      EXPECT_EQ(found[k].near_tangent, c.near_tangent);
      EXPECT_EQ(found[k].error, 0.0);
      // Overlap ends come sorted along the first curve.
      if (k > 0 && found[k].multiplicity < 0) {
        EXPECT_LE(found[k - 1].first.t, found[k].first.t);
      }
    }
  }
}

TEST_F(CurveIntersectionTest, CrossingLinesCarryParametersAndSpans) {
  CurvePtr a = CurveNewLine({0, 0}, {2, 2});
  CurvePtr b = CurveNewLine({0, 2}, {4, -2});
  const std::vector<CurveIntersection> found = Intersect(*a, *b);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].first, (CurveParam{0.5, 1}));
  EXPECT_EQ(found[0].second, (CurveParam{0.25, 1}));
  EXPECT_TRUE(PointNear(found[0].point, {1, 1}));
}

TEST_F(CurveIntersectionTest, OneCircleTwiceIsOneSupportThenOverlapRecords) {
  CurvePtr a = CurveNewCircle({0, 0}, 1);
  CurvePtr b = CurveNewCircle({0, 0}, 1);
  OwnedCurveIntersections list;
  EXPECT_EQ(CurvesIntersectByKind(*a, *b, list), kOneSupport);
  EXPECT_TRUE(list.empty());
  const std::vector<CurveIntersection> found = Intersect(*a, *b);
  ASSERT_FALSE(found.empty());
  for (const CurveIntersection& record : found) EXPECT_EQ(record.multiplicity, -2);
}

TEST_F(CurveIntersectionTest, SeamPointOfARangeEndingAtTwoIsNamedTwo) {
  // The upper half circle; its range [1.5, 2] is the last quarter of the lower half, ending where
  // the circle starts, at (1, 0).
  CurvePtr arc = CurveNewArcBulge({1, 0}, {-1, 0}, 1.0);
  ASSERT_TRUE(CurveSetRangeT(*arc, 1.5, 2.0));
  CurvePtr line = CurveNewLine({0, -0.5}, {2, 0.5});
  const std::vector<CurveIntersection> found = Intersect(*line, *arc);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_DOUBLE_EQ(found[0].second.t, 2.0);
  EXPECT_EQ(found[0].second.span, 2);
  EXPECT_TRUE(PointNear(found[0].point, {1, 0}, 1e-9));
}

TEST_F(CurveIntersectionTest, AddKeepsTheSmallerErrorAndLoosensForDoubleRoots) {
  OwnedCurveIntersections list;
  EXPECT_TRUE(CurveIntersectionAdd(list, {0.5, 0}, {0.25, 1}, {1, 1}, 0.1, 1, false));
  EXPECT_FALSE(CurveIntersectionAdd(list, {0.5, 0}, {0.25, 1}, {2, 2}, 0.05, 1, false));
  EXPECT_EQ(ListFirstData(list)->point, (Point2D{2, 2}));
  EXPECT_FALSE(CurveIntersectionAdd(list, {0.5, 0}, {0.25, 1}, {3, 3}, 0.05, 1, false));
  EXPECT_EQ(ListFirstData(list)->point, (Point2D{2, 2}));  // equal errors: the older stays
  // 1e-3 apart: distinct for crossings, one meeting for a double root (sqrt of the resolution).
  EXPECT_TRUE(CurveIntersectionAdd(list, {0.501, 0}, {0.25, 1}, {4, 4}, 0.0, 1, false));
  EXPECT_FALSE(CurveIntersectionAdd(list, {0.502, 0}, {0.25, 1}, {5, 5}, 0.0, 2, false));
  EXPECT_EQ(ListCount(list), 2);
}

TEST_F(CurveIntersectionTest, MergingARecordIntoHeldRecordsIsAddingIt) {
  // Streams of meetings, many of them at one place within the tolerances of the various
  // multiplicities, go into a list by Add and into records held by value by Merge: the answers and
  // the records must agree.
  std::mt19937 random(6502);
  const double r = Tolerances().Resolution();
  const std::array<double, 5> jitters = {0.0, 0.5 * r, 2.0 * r, 1e-7, 1e-2};
  const std::array<std::int32_t, 4> multiplicities = {-2, -1, 1, 2};
  const std::array<double, 3> errors = {0.0, 1e-9, 1e-6};
  for (int stream = 0; stream < 50; ++stream) {
    SCOPED_TRACE(stream);
    OwnedCurveIntersections added;
    std::vector<CurveIntersection> merged;
    for (int k = 0; k < 12; ++k) {
      const double base = 0.25 * static_cast<double>(random() % 3);
      const CurveIntersection meeting{
          {static_cast<double>(k), -static_cast<double>(k)},
          errors[random() % errors.size()],
          {base + jitters[random() % jitters.size()], static_cast<std::int32_t>(random() % 2)},
          {base + jitters[random() % jitters.size()], 1},
          multiplicities[random() % multiplicities.size()],
          random() % 2 == 0};
      const bool appended =
          CurveIntersectionAdd(added, meeting.first, meeting.second, meeting.point, meeting.error,
                               meeting.multiplicity, meeting.near_tangent);
      EXPECT_EQ(CurveIntersectionMerge(merged, meeting), appended);
    }
    const std::vector<CurveIntersection> a = Records(std::move(added));
    EXPECT_LT(a.size(), 12u);
    EXPECT_TRUE(SameRecords(a, merged));
  }
}

// A circle drawn as one polycurve of two half circles, and a line a few tolerances inside its
// joint on the right: the line crosses both halves there, each once, as it crosses the two arcs
// apart.
TEST_F(CurveIntersectionTest, ALineJustInsideAPolycurveArcsEndCrossesItThere) {
  struct Case {
    double resolution;
    double inside;
  };
  const Case cases[] = {{1e-5, 2e-3}, {1e-5, 2e-4}, {1e-5, 1.1e-4}, {1e-12, 1e-9}, {1e-12, 2e-11}};
  const double radius = 11.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "resolution " << c.resolution << ", inside " << c.inside);
    TolerancesScope scope;
    SetResolution(c.resolution);
    const double c0 = Tolerances().Coincidence();
    const double x = radius - c.inside;
    const double y = std::sqrt(radius * radius - x * x);
    CurvePtr circle = CurveNewPolyCurveAt({radius, 0});
    ASSERT_TRUE(PolyCurveArcThroughTo(circle.get(), {0, radius}, {-radius, 0}));
    ASSERT_TRUE(PolyCurveArcThroughTo(circle.get(), {0, -radius}, {radius, 0}));
    CurvePtr wall = CurveNewLine({x, -20}, {x, 20});
    for (const bool polyFirst : {true, false}) {
      const std::vector<CurveIntersection> found =
          polyFirst ? Intersect(*circle, *wall) : Intersect(*wall, *circle);
      ASSERT_EQ(found.size(), 2u) << (polyFirst ? "polycurve first" : "line first");
      double sum = 0.0;
      for (const CurveIntersection& at : found) {
        EXPECT_EQ(at.multiplicity, kMeetCrossing);
        EXPECT_NEAR(at.point.x, x, c0);
        // So flat a crossing is known along the line to a small part of its distance from the
        // joint only.
        EXPECT_NEAR(std::abs(at.point.y), y, 1e-3 * y);
        sum += at.point.y;
      }
      EXPECT_NEAR(sum, 0.0, 2e-3 * y);
    }
  }
}

// The wall moved in (radius 37) and a hole grown (radius 11) reaching `over` past it, both drawn
// as polycurves of two half circles whose joints lie where the two come closest, and the hole also
// as an arc: crossing farther apart than the tolerance, they cross twice beside the joints.
TEST_F(CurveIntersectionTest, PolycurveArcsCrossingJustBesideTheirJointsCrossThere) {
  struct Case {
    double resolution;
    double over;
  };
  const Case cases[] = {{1e-5, 1e-2}, {1e-5, 1e-3}, {1e-5, 3e-4}, {1e-12, 1e-6}};
  const double wall = 37.0;
  const double hole = 11.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "resolution " << c.resolution << ", over " << c.over);
    TolerancesScope scope;
    SetResolution(c.resolution);
    const double c0 = Tolerances().Coincidence();
    const double d = wall - hole + c.over;
    const double x = (d * d + wall * wall - hole * hole) / (2.0 * d);
    const double y = std::sqrt(wall * wall - x * x);
    const auto circle = [](Point2D centre, double radius) {
      CurvePtr poly = CurveNewPolyCurveAt({centre.x + radius, centre.y});
      EXPECT_TRUE(PolyCurveArcThroughTo(poly.get(), {centre.x, centre.y + radius},
                                        {centre.x - radius, centre.y}));
      EXPECT_TRUE(PolyCurveArcThroughTo(poly.get(), {centre.x, centre.y - radius},
                                        {centre.x + radius, centre.y}));
      return poly;
    };
    CurvePtr walls = circle({0, 0}, wall);
    CurvePtr holes = circle({d, 0}, hole);
    CurvePtr arc = CurveNewArc({d, 0}, hole, 0.0, std::numbers::pi, 1);
    for (const Curve* other : {holes.get(), arc.get()}) {
      const std::vector<CurveIntersection> found = Intersect(*walls, *other);
      // The half arc meets the wall only above the axis.
      ASSERT_EQ(found.size(), other == arc.get() ? 1u : 2u);
      for (const CurveIntersection& at : found) {
        EXPECT_EQ(at.multiplicity, kMeetCrossing);
        EXPECT_NEAR(at.point.x, x, c0);
        EXPECT_NEAR(std::abs(at.point.y), y, 1e-3 * y);
      }
    }
  }
}

TEST_F(CurveIntersectionTest, ClosedPolycurveCrossedAtItsStartGivesOneRecord) {
  const std::array<Point2D, 5> square{{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}};
  CurvePtr poly = CurveNewPolygon(square);
  CurvePtr line = CurveNewLine({-1, -1}, {1, 1});
  const std::vector<CurveIntersection> found = Intersect(*line, *poly);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(PointNear(found[0].point, {0, 0}, 1e-9));
  EXPECT_NEAR(found[0].first.t, 0.5, 1e-12);
  const std::vector<CurveIntersection> swapped = Intersect(*poly, *line);
  ASSERT_EQ(swapped.size(), 1u);
}

TEST_F(CurveIntersectionTest, SelfCrossingOfAFigureEight) {
  const std::array<Point2D, 5> eight{{{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}}};
  CurvePtr poly = CurveNewPolygon(eight);
  OwnedCurveIntersections list;
  EXPECT_EQ(CurvesIntersect(*poly, *poly, list), 1);
  const std::vector<CurveIntersection> found = Records(std::move(list));
  EXPECT_TRUE(PointNear(found[0].point, {1, 1}, 1e-9));
  EXPECT_NEAR(found[0].first.t, 0.5, 1e-9);
  EXPECT_NEAR(found[0].second.t, 2.5, 1e-9);
}

TEST_F(CurveIntersectionTest, PolycurveSegmentsOnOneLineGiveOverlapEnds) {
  const std::array<Point2D, 3> a{{{0, 0}, {2, 0}, {2, 2}}};
  const std::array<Point2D, 3> b{{{1, -1}, {1, 0}, {3, 0}}};
  CurvePtr pa = CurveNewPolygon(a);
  CurvePtr pb = CurveNewPolygon(b);
  const std::vector<CurveIntersection> found = Intersect(*pa, *pb);
  std::vector<std::int32_t> codes;
  for (const CurveIntersection& r : found) codes.push_back(r.multiplicity);
  EXPECT_NE(std::find(codes.begin(), codes.end(), -2), codes.end());
}

// Every pair of kinds, both ways round: the same meetings with their parameters exchanged.
TEST_F(CurveIntersectionTest, SwappingOperandsSwapsTheRecords) {
  std::vector<CurvePtr> curves;
  curves.push_back(CurveNewLine({-6, -5}, {7, 6}));
  curves.push_back(CurveNewArcBulge({-5, 1}, {6, -1}, 0.7));
  curves.push_back(CurveNewCircle({0.5, 0.3}, 4.2));
  curves.push_back(DenseClosedPolyCurve(40, {0, 0}, 4, 0.0, 7));
  curves.push_back(DenseClosedPolyCurve(30, {0.4, -0.2}, 3.5, 1.3, 8));
  for (std::size_t i = 0; i < curves.size(); ++i) {
    for (std::size_t j = 0; j < curves.size(); ++j) {
      if (i == j) continue;
      SCOPED_TRACE(::testing::Message() << i << " with " << j);
      std::vector<CurveIntersection> ab = Intersect(*curves[i], *curves[j]);
      std::vector<CurveIntersection> ba = Intersect(*curves[j], *curves[i]);
      ASSERT_EQ(ab.size(), ba.size());
      auto by_first = [](const CurveIntersection& x, const CurveIntersection& y) {
        return x.first.t < y.first.t;
      };
      auto by_second = [](const CurveIntersection& x, const CurveIntersection& y) {
        return x.second.t < y.second.t;
      };
      std::sort(ab.begin(), ab.end(), by_first);
      std::sort(ba.begin(), ba.end(), by_second);
      for (std::size_t k = 0; k < ab.size(); ++k) {
        EXPECT_NEAR(ab[k].first.t, ba[k].second.t, 1e-6);
        EXPECT_NEAR(ab[k].second.t, ba[k].first.t, 1e-6);
        EXPECT_EQ(ab[k].first.span, ba[k].second.span);
        EXPECT_EQ(ab[k].second.span, ba[k].first.span);
        EXPECT_EQ(ab[k].multiplicity, ba[k].multiplicity);
      }
    }
  }
}

// Every record lies on both curves at its own parameters.
TEST_F(CurveIntersectionTest, SeededMeetingsLieOnBothCurves) {
  const double c0 = Tolerances().Coincidence();
  std::mt19937 random(20261214);
  std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
  std::uniform_real_distribution<double> bulge(-1.5, 1.5);
  auto make = [&](int kind, std::uint32_t seed) -> CurvePtr {
    const Point2D p{coordinate(random), coordinate(random)};
    const Point2D q{coordinate(random), coordinate(random)};
    switch (kind) {
      case 0:
        return CurveNewLine(p, q);
      case 1:
        return CurveNewArcBulge(p, q, bulge(random));
      case 2:
        return CurveNewCircle(p, std::abs(q.x) + 0.5);
      default:
        return DenseClosedPolyCurve(24, p, 3.0 + std::abs(q.y) / 2, q.x, seed);
    }
  };
  int checked = 0;
  for (std::uint32_t round = 0; round < 400; ++round) {
    CurvePtr a = make(static_cast<int>(round % 4), round);
    CurvePtr b = make(static_cast<int>((round / 4) % 4), round + 1000);
    for (const CurveIntersection& r : Intersect(*a, *b)) {
      Point2D on_a;
      Point2D on_b;
      ASSERT_TRUE(CurvePointAt(*a, r.first, on_a));
      ASSERT_TRUE(CurvePointAt(*b, r.second, on_b));
      EXPECT_TRUE(PointNear(on_a, r.point, c0)) << "round " << round;
      EXPECT_TRUE(PointNear(on_b, r.point, c0)) << "round " << round;
      ++checked;
    }
  }
  EXPECT_GT(checked, 200);
}

// The crossing search solves an edge against the next one with IntersectLinesAndArcs, whose
// meetings must be those of the plain solver path to the last bit, whatever a reused set of
// meetings held before. Seeded joints of lines and corner arcs: exact, with gaps, nearly straight
// (the window solver then falls back to the chord), tangent and kinked, folded back, over full
// and part ranges and ranges reaching into an arc's complement, forced or not.
TEST_F(CurveIntersectionTest, LinesAndArcsAtJointsMatchThePlainSolvers) {
  std::mt19937 random(777);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double c0 = Tolerances().Coincidence();
  const double sizes[] = {1e-5, 1e-4, 1e-2, 1.0, 30.0};
  const double sweeps[] = {1e-9, 1e-6, 1e-4, 1e-2, 0.5, 2.5};
  ArcMeetings scratch;
  int met = 0;
  int chords = 0;
  for (int trial = 0; trial < 12000; ++trial) {
    const int kinds = trial % 3;  // line-line, line-arc, arc-line
    const double size = sizes[(trial / 3) % 5];
    const double heading = 6.283185307179586 * unit(random);
    const Point2D p{10.0 * unit(random) - 5.0, 10.0 * unit(random) - 5.0};
    const Point2D along{std::cos(heading), std::sin(heading)};
    const Point2D joint = p + (size * (0.5 + unit(random))) * along;
    // The second piece leaves the joint tangent, kinked a little, or folded back.
    const double kink = (trial / 15) % 4 == 0   ? 0.0
                        : (trial / 15) % 4 == 1 ? 1e-7 * (unit(random) - 0.5)
                        : (trial / 15) % 4 == 2 ? 0.3 * (unit(random) - 0.5)
                                                : 3.141592653589793;
    const double sweep = sweeps[(trial / 60) % 6] * (unit(random) < 0.5 ? -1.0 : 1.0);
    Point2D start = joint;
    if ((trial / 360) % 3 == 1) start = joint + (c0 * (unit(random) - 0.5)) * Point2D{1.0, 1.0};
    if ((trial / 360) % 3 == 2) start = joint + (3.0 * c0) * Point2D{-along.y, along.x};
    const double out_heading = heading + kink;
    const double length2 = size * (0.5 + unit(random));
    CurvePtr first;
    CurvePtr second;
    if (kinds == 0) {
      first = CurveNewLine(p, joint);
      second = CurveNewLine(start, start + length2 * Point2D{std::cos(out_heading + sweep),
                                                             std::sin(out_heading + sweep)});
    } else {
      // An arc leaving `from` in direction `dir` and turning through the sweep; its chord runs
      // half the sweep off the tangent.
      const auto arc_from = [&](Point2D from, double dir) {
        const double chord_dir = dir + sweep / 2.0;
        const Point2D to = from + length2 * Point2D{std::cos(chord_dir), std::sin(chord_dir)};
        return CurveNewArcBulge(from, to, std::tan(sweep / 4.0));
      };
      if (kinds == 1) {
        first = CurveNewLine(p, joint);
        second = arc_from(start, out_heading);
      } else {
        // The arc ends where the line starts: built forward from a point behind the joint.
        const Point2D back = joint - length2 * Point2D{std::cos(heading - kink - sweep / 2.0),
                                                       std::sin(heading - kink - sweep / 2.0)};
        first = CurveNewArcBulge(back, joint, std::tan(sweep / 4.0));
        second = CurveNewLine(start, start + length2 * along);
      }
    }
    const int ranges = (trial / 1080) % 4;
    if (ranges == 1) {
      ASSERT_TRUE(CurveSetRangeT(*first, 0.2 * unit(random), 1.0 - 0.2 * unit(random)));
    } else if (ranges == 2) {
      ASSERT_TRUE(CurveSetRangeT(*second, 0.2 * unit(random), 1.0 - 0.2 * unit(random)));
    } else if (ranges == 3 && kinds != 0) {
      // The arc over more than its window, into the complement.
      Curve& arc = kinds == 1 ? *second : *first;
      ASSERT_TRUE(CurveSetRangeT(arc, 0.0, 1.0 + 0.5 * unit(random)));
    }
    const int flag2 = trial % 7 == 0 ? 1 : 0;
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    ArcMeetings expected;
    ASSERT_TRUE(testing::ReferenceLinesAndArcs(*first, *second, flag2, expected));
    // What the previous pair left behind must not leak into this one.
    for (ArcMeeting& stale : scratch.at) stale = {std::nan(""), -7.0, {1e300, -1e300}, 5, true};
    ASSERT_TRUE(IntersectLinesAndArcs(*first, *second, flag2, scratch));
    EXPECT_TRUE(testing::SameMeetings(scratch, expected));
    met += expected.count > 0 ? 1 : 0;
    for (int k = 0; k < expected.count; ++k) {
      if (expected.at[static_cast<std::size_t>(k)].multiplicity < 0) ++chords;
    }
  }
  EXPECT_GT(met, 3000);
  EXPECT_GT(chords, 1000);
}

// The records held by value are the list's, in its order and to the bit, whatever the vector held
// before. Seeded pairs such as cutting a region at its opening meets: arcs on one circle, or on one
// offset out and back, or on circles a hair apart; arcs and lines joined tangent at a shared end
// with nearly equal curvatures; lines on one line; crossing lines and arcs; over their windows,
// part ranges and ranges into an arc's complement, in both orders. Other kinds go through the list.
TEST_F(CurveIntersectionTest, RecordsHeldByValueAreTheListRecords) {
  std::mt19937 random(4711);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double c0 = Tolerances().Coincidence();
  const double twoPi = 2.0 * std::numbers::pi;
  const double hairs[] = {0.0, 1e-14, 1e-10, 0.5 * c0, 3.0 * c0};
  const double curvatureSteps[] = {0.0, 1e-6, 1e-3, 0.2};
  std::vector<CurveIntersection> held;
  int overlaps = 0;
  int tangents = 0;
  int seams = 0;
  int records = 0;
  const auto arcAt = [&](Point2D centre, double radius, double from, double sweep) {
    return CurveNewArc(centre, radius, from, std::abs(sweep), sweep < 0.0 ? -1 : 1);
  };
  for (int trial = 0; trial < 6000; ++trial) {
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    const Point2D centre{20.0 * unit(random) - 10.0, 20.0 * unit(random) - 10.0};
    const double radius = 0.5 + 50.0 * unit(random);
    const double from = twoPi * unit(random);
    const double sweep = (0.01 + 2.0 * unit(random)) * (unit(random) < 0.5 ? -1.0 : 1.0);
    CurvePtr first;
    CurvePtr second;
    switch (trial % 6) {
      case 0: {
        // Two arcs on one circle, or on two a hair apart, running either way.
        const double hair = hairs[(trial / 6) % 5];
        first = arcAt(centre, radius, from, sweep);
        const double along = from + sweep * (unit(random) - 0.5);
        const double back = (unit(random) < 0.5 ? -1.0 : 1.0) * (0.01 + 2.0 * unit(random));
        second = arcAt(centre + Point2D{hair, -hair}, radius + hair, along, back);
        break;
      }
      case 1: {
        // An arc against itself offset in and out again, the whole or a neighbour's stretch.
        first = arcAt(centre, radius, from, sweep);
        CurvePtr in = CurveOffset(*first, -0.3 * radius);
        ASSERT_NE(in, nullptr);
        second = CurveOffset(*in, 0.3 * radius);
        ASSERT_NE(second, nullptr);
        break;
      }
      case 2: {
        // Arcs joined tangent at the end of the first, curvatures nearly equal.
        first = arcAt(centre, radius, from, sweep);
        const double end = from + sweep;
        const Point2D joint = centre + radius * Point2D{std::cos(end), std::sin(end)};
        const double step = curvatureSteps[(trial / 6) % 4] * (unit(random) < 0.5 ? -1.0 : 1.0);
        const double other = radius * (1.0 + step);
        const Point2D toCentre{std::cos(end + std::numbers::pi), std::sin(end + std::numbers::pi)};
        const double next = (0.01 + 0.5 * unit(random)) * (sweep < 0.0 ? -1.0 : 1.0);
        second = arcAt(joint + other * toCentre, other, end, next);
        break;
      }
      case 3: {
        // Lines on one line, overlapping, touching end to start, or apart.
        const Point2D along{std::cos(from), std::sin(from)};
        const double length = 0.1 + 10.0 * unit(random);
        first = CurveNewLine(centre, centre + length * along);
        const double shift = length * (3.0 * unit(random) - 1.0);
        const double hair = hairs[(trial / 6) % 5];
        const Point2D s = centre + shift * along + Point2D{-along.y * hair, along.x * hair};
        second = unit(random) < 0.5 ? CurveNewLine(s, s + length * along)
                                    : CurveNewLine(s + length * along, s);
        break;
      }
      case 4: {
        // A line through, along or past an arc, now and then at its start, which a range running
        // on to the end of the complement names 2.
        first = arcAt(centre, radius, from, sweep);
        const double at = (trial / 6) % 4 == 1 ? from : from + sweep * unit(random);
        const Point2D on = centre + radius * Point2D{std::cos(at), std::sin(at)};
        const Point2D tangent{-std::sin(at), std::cos(at)};
        const double lean = (trial / 6) % 3 == 0 ? 0.0 : 0.5 * (unit(random) - 0.5);
        const Point2D dir = tangent + lean * Point2D{std::cos(at), std::sin(at)};
        second = CurveNewLine(on - radius * dir, on + radius * dir);
        break;
      }
      default: {
        first = arcAt(centre, radius, from, sweep);
        const Point2D other = centre + radius * Point2D{unit(random) - 0.5, unit(random) - 0.5};
        second = arcAt(other, radius * (0.5 + unit(random)), twoPi * unit(random), sweep);
        break;
      }
    }
    for (Curve* curve : {first.get(), second.get()}) {
      const int ranges = static_cast<int>(random() % 4);
      if (ranges == 1) {
        ASSERT_TRUE(CurveSetRangeT(*curve, 0.3 * unit(random), 1.0 - 0.3 * unit(random)));
      } else if (ranges == 2 && CurveKindOf(*curve) == CurveKind::kArc) {
        ASSERT_TRUE(CurveSetRangeT(*curve, 0.5 * unit(random), 1.0 + 0.9 * unit(random)));
      } else if (ranges == 3 && CurveKindOf(*curve) == CurveKind::kArc) {
        ASSERT_TRUE(CurveSetRangeT(*curve, 0.1 + 0.8 * unit(random), 2.0));
      }
    }
    for (const bool swap : {false, true}) {
      const Curve& a = swap ? *second : *first;
      const Curve& b = swap ? *first : *second;
      // What the previous pair left must not leak into this one.
      held.assign(3, CurveIntersection{{1e300, -1e300}, 7.0, {0.5, 3}, {0.25, 2}, 5, true});
      CurvesIntersect(a, b, held);
      const std::vector<CurveIntersection> expected = Intersect(a, b);
      EXPECT_TRUE(SameRecords(held, expected));
      records += static_cast<int>(expected.size());
      for (const CurveIntersection& record : expected) {
        overlaps += record.multiplicity < 0 ? 1 : 0;
        tangents += record.multiplicity == 2 || record.near_tangent ? 1 : 0;
        seams += record.first.t == 2.0 || record.second.t == 2.0 ? 1 : 0;
      }
    }
  }
  EXPECT_GT(records, 6000);
  EXPECT_GT(overlaps, 2000);
  EXPECT_GT(tangents, 100);
  EXPECT_GT(seams, 50);
  // Kinds the list path alone solves, and a curve against itself.
  CurvePtr a = DenseClosedPolyCurve(40, {0, 0}, 10, 0.3, 5);
  CurvePtr b = DenseClosedPolyCurve(47, {0.3, -0.2}, 9.5, 1.4, 55);
  CurvePtr line = CurveNewLine({-20, 0.1}, {20, -0.1});
  for (const auto& [x, y] : {std::pair<const Curve*, const Curve*>{a.get(), b.get()},
                             {a.get(), line.get()},
                             {line.get(), a.get()},
                             {a.get(), a.get()}}) {
    CurvesIntersect(*x, *y, held);
    EXPECT_TRUE(SameRecords(held, Intersect(*x, *y)));
  }
  EXPECT_FALSE(Intersect(*a, *b).empty());
}

// LinesCrossForced's answer against IntersectLinesForced's: the same decision, and the same
// parameters to the bit where it is a crossing.
void ExpectLinesCrossForcedAsReference(const Curve& first, const Curve& second) {
  const LineSegment& p = std::get<LineSegment>(first.geometry);
  const LineSegment& q = std::get<LineSegment>(second.geometry);
  ArcMeeting meeting;
  const bool crossing = IntersectLinesForced(first, p, second, q, meeting) &&
                        meeting.multiplicity == kMeetCrossing && !meeting.near_tangent;
  double t1 = -7.0;
  double t2 = -7.0;
  ASSERT_EQ(LinesCrossForced(first, p, second, q, t1, t2), crossing);
  if (crossing) {
    EXPECT_TRUE(SameBits(t1, meeting.t1)) << t1 << " " << meeting.t1;
    EXPECT_TRUE(SameBits(t2, meeting.t2)) << t2 << " " << meeting.t2;
  } else {
    EXPECT_EQ(t1, -7.0);
    EXPECT_EQ(t2, -7.0);
  }
}

// Offsets cut back line junctions at the one meeting IntersectLinesForced reads off the line
// solver: it must be IntersectLinesAndArcs's forced answer to the last bit, and none where that
// finds none or two; LinesCrossForced, which the cut reads, gives its crossings alone. Random pairs
// crossing, nearly parallel, on one line, taken for one segment, with boxes apart and over part
// ranges.
TEST_F(CurveIntersectionTest, ForcedLineCrossingsAreTheLinesAndArcsAnswer) {
  std::mt19937 random(65);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int crossings = 0;
  int refused = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    const Point2D a{10.0 * unit(random) - 5.0, 10.0 * unit(random) - 5.0};
    const double heading = 6.283185307179586 * unit(random);
    const double turns[] = {0.0, 1e-9, 1e-5, 0.3, 2.0, 3.141592653589793};
    const double turn = turns[trial % 6] * (unit(random) < 0.5 ? -1.0 : 1.0);
    const double length = std::pow(10.0, -4.0 + 5.0 * unit(random));
    const Point2D b = a + length * Point2D{std::cos(heading), std::sin(heading)};
    // The second starts on the first, beside it, far from it or at its very start.
    const double off = (trial / 6) % 4 == 0   ? 0.0
                       : (trial / 6) % 4 == 1 ? 1e-5 * (unit(random) - 0.5)
                       : (trial / 6) % 4 == 2 ? 100.0 * length
                                              : -1.0;
    const Point2D c = off < 0.0 ? a
                                : (1.0 - 0.5 * unit(random)) * a + 0.5 * unit(random) * b +
                                      off * Point2D{-std::sin(heading), std::cos(heading)};
    const double out = heading + turn;
    const Point2D d =
        off < 0.0 && trial % 12 == 0 ? b : c + length * Point2D{std::cos(out), std::sin(out)};
    // Now and then two long lines run across each other just beyond the first's end, within the
    // resolution of it but farther than the coincidence tolerance from its box.
    const bool beyond = trial % 13 == 0;
    const double reach = 100.0;
    const Point2D end = beyond ? a + Point2D{reach, 0.0} : b;
    const double x = a.x + reach * (1.0 + 0.5 * GetResolution());
    CurvePtr first = CurveNewLine(a, end);
    CurvePtr second =
        beyond ? CurveNewLine({x, a.y - reach}, {x, a.y + reach}) : CurveNewLine(c, d);
    if (trial % 5 == 1) {
      ASSERT_TRUE(CurveSetRangeT(*first, 0.3 * unit(random), 1.0));
    } else if (trial % 5 == 2) {
      ASSERT_TRUE(CurveSetRangeT(*second, 0.0, 1.0 - 0.3 * unit(random)));
    }
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    ArcMeetings expected;
    ASSERT_TRUE(IntersectLinesAndArcs(*first, *second, 1, expected));
    ExpectLinesCrossForcedAsReference(*first, *second);
    ArcMeeting found;
    const bool one = IntersectLinesForced(*first, std::get<LineSegment>(first->geometry), *second,
                                          std::get<LineSegment>(second->geometry), found);
    ASSERT_EQ(one, expected.count == 1);
    if (!one) {
      ++refused;
      continue;
    }
    ArcMeetings got;
    got.Add(found);
    EXPECT_TRUE(testing::SameMeetings(got, expected));
    crossings += found.multiplicity == kMeetCrossing ? 1 : 0;
  }
  EXPECT_GT(crossings, 1500);
  EXPECT_GT(refused, 3000);
}

// Junctions an offset cuts back, as LinesCrossForced reads them against IntersectLinesForced:
// parallel and antiparallel lines, lines a hair from parallel, lines taken for one segment, a
// crossing at a range's end and just beyond it, boxes apart, lines a hundred tolerances long, each
// also far from the origin and scaled up.
TEST_F(CurveIntersectionTest, ForcedLineCrossingParamsAreTheForcedMeetings) {
  struct Junction {
    const char* name;
    Point2D a0, a1, b0, b1;
    double firstFrom, secondTo;  // the first's range starts, the second's ends here
    bool crosses;                // at the origin, unscaled
  };
  const double r = GetResolution();
  const double c0 = GetResolution() * GetCoincidenceRatio();
  const Junction junctions[] = {
      {"across", {-1, 0}, {1, 0}, {0, -1}, {0, 1}, 0.0, 1.0, true},
      {"concave turn", {-1, 0}, {0.1, 0}, {-0.1, -0.05}, {1, 0.5}, 0.0, 1.0, true},
      {"parallel", {0, 0}, {1, 0}, {0.5, 1e-3}, {1.5, 1e-3}, 0.0, 1.0, false},
      {"antiparallel", {0, 0}, {1, 0}, {1.5, 1e-3}, {0.5, 1e-3}, 0.0, 1.0, false},
      {"a hair from parallel", {0, 0}, {1, 0}, {0.2, -1e-12}, {1.2, 1e-12}, 0.0, 1.0, true},
      {"on one line", {0, 0}, {1, 0}, {0.5, 0}, {1.5, 0}, 0.0, 1.0, false},
      {"one segment", {0, 0}, {1, 0}, {0, 0.1 * c0}, {1, -0.1 * c0}, 0.0, 1.0, false},
      {"at the first's end", {-1, 0}, {0, 0}, {0, -1}, {0, 1}, 0.0, 1.0, true},
      {"beyond the first's end", {-1, 0}, {-4.0 * r, 0}, {0, -1}, {0, 1}, 0.0, 1.0, false},
      {"before the first's range", {-1, 0}, {1, 0}, {-0.5, -1}, {-0.5, 1}, 0.5, 1.0, false},
      {"past the second's range", {-1, 0}, {1, 0}, {0, 1}, {0, -1}, 0.0, 0.4, false},
      {"boxes apart", {0, 0}, {1, 0}, {2, -1}, {2.5, 1}, 0.0, 1.0, false},
      {"within the resolution past the first's box",
       {-100, 0},
       {0, 0},
       {50 * r, -100},
       {50 * r, 100},
       0.0,
       1.0,
       false},
      {"tiny", {0, 0}, {100 * c0, 0}, {50 * c0, -100 * c0}, {50 * c0, 100 * c0}, 0.0, 1.0, true},
  };
  const Point2D shifts[] = {{0, 0}, {1e6, -3e6}, {-2e9, 7e8}};
  const double scales[] = {1.0, 1e3};
  int crossings = 0;
  int refused = 0;
  for (const Junction& j : junctions) {
    for (const Point2D shift : shifts) {
      for (const double scale : scales) {
        SCOPED_TRACE(::testing::Message() << j.name << " shift " << shift.x << " scale " << scale);
        const auto at = [&](Point2D p) { return shift + scale * p; };
        CurvePtr first = CurveNewLine(at(j.a0), at(j.a1));
        CurvePtr second = CurveNewLine(at(j.b0), at(j.b1));
        ASSERT_TRUE(CurveSetRangeT(*first, j.firstFrom, 1.0));
        ASSERT_TRUE(CurveSetRangeT(*second, 0.0, j.secondTo));
        ExpectLinesCrossForcedAsReference(*first, *second);
        double t1 = 0.0;
        double t2 = 0.0;
        const bool crossing =
            LinesCrossForced(*first, std::get<LineSegment>(first->geometry), *second,
                             std::get<LineSegment>(second->geometry), t1, t2);
        if (shift == Point2D{} && scale == 1.0) {
          EXPECT_EQ(crossing, j.crosses);
        }
        if (!crossing) {
          ++refused;
          continue;
        }
        ++crossings;
        // Both parameters name the one point where the lines cross.
        Point2D onFirst;
        Point2D onSecond;
        ASSERT_TRUE(CurvePointAt(*first, {t1, 1}, onFirst));
        ASSERT_TRUE(CurvePointAt(*second, {t2, 1}, onSecond));
        const double size = std::max(std::abs(shift.x), std::abs(shift.y)) + scale;
        EXPECT_LE(PointDistance(onFirst, onSecond), 1e-12 * size);
      }
    }
  }
  EXPECT_GT(crossings, 20);
  EXPECT_GT(refused, 40);
}

// The box index visits the pairs the all-pairs search would solve, in the same order.
TEST_F(CurveIntersectionTest, BoxIndexGivesTheAllPairsRecordsInOrder) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    const int n = 20 + static_cast<int>(seed) * 23;
    CurvePtr a = DenseClosedPolyCurve(n, {0, 0}, 10, 0.1 * seed, seed);
    CurvePtr b = DenseClosedPolyCurve(n + 7, {0.3, -0.2}, 9.5, 1.0 + 0.2 * seed, seed + 50);
    const std::vector<CurveIntersection> all = Intersect(*a, *b, SegmentPairSearch::kAllPairs);
    const std::vector<CurveIntersection> boxed = Intersect(*a, *b, SegmentPairSearch::kBoxIndex);
    ASSERT_EQ(all.size(), boxed.size()) << "seed " << seed;
    EXPECT_GT(all.size(), 4u);
    for (std::size_t k = 0; k < all.size(); ++k) {
      EXPECT_EQ(all[k].point, boxed[k].point);
      EXPECT_EQ(all[k].first, boxed[k].first);
      EXPECT_EQ(all[k].second, boxed[k].second);
      EXPECT_EQ(all[k].multiplicity, boxed[k].multiplicity);
    }
    OwnedCurveIntersections self_all;
    OwnedCurveIntersections self_boxed;
    CurveSelfIntersect(*a, self_all, SegmentPairSearch::kAllPairs);
    CurveSelfIntersect(*a, self_boxed, SegmentPairSearch::kBoxIndex);
    EXPECT_EQ(ListCount(self_all), ListCount(self_boxed));
  }
}

// A coefficient within the snapping bound does not pull a simple root that lies well inside the
// interval onto its end.
TEST_F(CurveIntersectionTest, BernsteinRootNearAnEndIsWhereThePolynomialVanishes) {
  const double b0 = 5e-5;
  const double b1 = -0.01;
  const double b2 = 1.0;
  const Roots roots = SolveBernsteinQuadratic(b0, b1, b2);
  ASSERT_GE(roots.count, 1);
  const double s = roots.t[0];
  const double value = b0 * (1 - s) * (1 - s) + 2 * b1 * s * (1 - s) + b2 * s * s;
  EXPECT_GT(s, 1e-3);
  EXPECT_NEAR(value, 0.0, 1e-12);
  // A root just outside [0, 1] still counts as the end, where a meeting at a vertex lies.
  const Roots end = SolveBernsteinQuadratic(1e-7, 0.5, 1.0);
  ASSERT_GE(end.count, 1);
  EXPECT_EQ(end.t[0], 0.0);
}

}  // namespace
}  // namespace marvane::hollowmill
