/*
 * Checks the basic operations on a curve: building, copying, trimming, reversing, evaluating,
 * offsetting, measuring and listing it. A curve pairs its geometry with a start and an end
 * parameter, each a t and a span code, and a box cached for the part in use, so a change of range
 * has to bring spans and box along. Many tests therefore change the range first and then compare
 * all three. Some compare exactly, to the last bit, where two routes must give the same result.
 * Pool counts show whether curves were released.
 */
#include "hollowmill/kernel/curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::NearlyEqual;
using testing::PointNear;

class CurveTest : public testing::RunTimeTolerances {};

TEST_F(CurveTest, LineConstructorSetsRangeSpansAndBox) {
  CurvePtr line = CurveNewLine({0, 0}, {3, 4});
  ASSERT_TRUE(line);
  EXPECT_EQ(CurveKindOf(*line), CurveKind::kLine);
  EXPECT_EQ(line->start, (CurveParam{0, 1}));
  // A whole line's end carries span 2, whereas parameters strictly inside the line carry span 1.
  EXPECT_EQ(line->end, (CurveParam{1, 2}));
  EXPECT_EQ(line->box, (Box2D{0, 0, 3, 4}));
  EXPECT_EQ(CurveLength(*line), 5.0);
}

TEST_F(CurveTest, LineFromAnAngleIsAsLongAsTheCoincidenceRatio) {
  CurvePtr line = CurveNewLineAngle({1, 1}, std::numbers::pi / 2);
  Point2D end;
  ASSERT_TRUE(CurveEndPoint(*line, end));
  // The line is 10 long, running straight up from (1, 1) to (1, 11).
  EXPECT_TRUE(PointNear(end, {1, 11}, 1e-9));
  CurvePtr dir = CurveNewLineDir({1, 1}, {2, 0});
  ASSERT_TRUE(CurveEndPoint(*dir, end));
  // The direction is added as it stands, without being normalized, so its length of 2 becomes the
  // line's length.
  EXPECT_EQ(end, (Point2D{3, 1}));
}

TEST_F(CurveTest, PartOfALineHasPartOfItsLengthAndBox) {
  CurvePtr line = CurveNewLine({0, 0}, {4, 2});
  ASSERT_TRUE(CurveSetRangeT(*line, 0.25, 0.75));
  EXPECT_TRUE(NearlyEqual(CurveLength(*line), 0.5 * std::hypot(4, 2)));
  // The box covers the part in use: t = 0.25 gives (1, 0.5) and t = 0.75 gives (3, 1.5).
  EXPECT_EQ(line->box, (Box2D{1, 0.5, 3, 1.5}));
  EXPECT_EQ(line->start.span, 1);
  EXPECT_EQ(line->end.span, 1);
  Point2D start, end, mid;
  ASSERT_TRUE(CurveStartPoint(*line, start));
  ASSERT_TRUE(CurveEndPoint(*line, end));
  ASSERT_TRUE(CurveMidPoint(*line, mid));
  EXPECT_EQ(start, (Point2D{1, 0.5}));
  EXPECT_EQ(end, (Point2D{3, 1.5}));
  EXPECT_EQ(mid, (Point2D{2, 1}));
}

// A line's box is, to the bit, the box of the points the segment gives at the ends of its range,
// whichever way the line runs and whatever part of it is in use (reversed and empty ranges too).
TEST_F(CurveTest, LineBoxIsThatOfItsRangeEnds) {
  std::mt19937 random(31);
  std::uniform_real_distribution<double> coordinate(-1e3, 1e3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 500; ++trial) {
    SCOPED_TRACE(trial);
    const LineSegment segment{{coordinate(random), coordinate(random)},
                              {coordinate(random), coordinate(random)}};
    CurvePtr line = CurveNewLine(segment.start, segment.end);
    ASSERT_NE(line, nullptr);
    const double a = trial % 3 == 0 ? 0.0 : unit(random);
    // Every third trial uses the whole line. Of the others, multiples of 7 take b equal to a, an
    // empty range, and the rest draw both ends freely, so a may exceed b and the range runs
    // backwards.
    const double b = trial % 3 == 0 ? 1.0 : trial % 7 == 0 ? a : unit(random);
    line->start.t = a;
    line->end.t = b;
    // Writing t directly leaves the cached box as it was, so it has to be recomputed before the
    // comparison.
    CurveUpdateBox(*line);
    EXPECT_EQ(line->box, SegmentBox(segment, a, b));
  }
}

TEST_F(CurveTest, ParamNormalizeByKind) {
  CurvePtr line = CurveNewLine({0, 0}, {1, 0});
  CurveParam p{0.3, 7};
  ParamNormalize(*line, p);
  EXPECT_EQ(p.span, 1);
  CurvePtr point = CurveNewPoint({1, 1}, {1, 0}, {0, 1});
  CurveParam q{1.0, 5};
  ParamNormalize(*point, q);
  // A point curve keeps whatever span it was given, where the line above replaced 7 with 1.
  EXPECT_EQ(q.span, 5);
  EXPECT_EQ(CurveMidParam(*line), (CurveParam{0.5, 1}));
}

// Setting one end's parameter gives it the span ParamNormalize gives and the box of the new range,
// on lines within their range and beyond it and on arcs within their window and into its
// complement.
TEST_F(CurveTest, SettingAnEndParameterSpansAndBoxesAsNormalizing) {
  struct Case {
    const char* name;
    // A maker rather than a curve, since each case needs two separate but equal curves: one for
    // the setter and one for the steps done by hand.
    CurvePtr (*make)();
    double t;
    bool start;
  };
  const auto line = [] { return CurveNewLine({0, 0}, {4, 2}); };
  const auto arc = [] { return CurveNewArc({1, 1}, 2.0, 0.3, 2.0, 1); };
  const Case cases[] = {
      {"line start", line, 0.25, true},
      {"line end", line, 0.75, false},
      {"line start before its range", line, -0.5, true},
      {"line end past its range", line, 1.5, false},
      {"line end at its start", line, 0.0, false},
      {"arc start", arc, 0.4, true},
      {"arc end", arc, 0.9, false},
      {"arc end past its window", arc, 1.6, false},
  };
  for (const Case& c : cases) {
    CurvePtr set = c.make();
    CurvePtr expected = c.make();
    ASSERT_TRUE(set && expected) << c.name;
    // A span that no kind gives, so an end left unset shows.
    for (Curve* curve : {set.get(), expected.get()}) curve->start.span = curve->end.span = 7;
    // A reference into the expected curve, so normalizing it changes that curve. The other end
    // keeps span 7 in both curves, so the comparison also fails if the setter touches the end it
    // was not asked to set.
    CurveParam& end = c.start ? expected->start : expected->end;
    end.t = c.t;
    ParamNormalize(*expected, end);
    CurveUpdateBox(*expected);
    if (c.start) {
      CurveSetStartT(*set, c.t);
    } else {
      CurveSetEndT(*set, c.t);
    }
    EXPECT_EQ(set->start, expected->start) << c.name;
    EXPECT_EQ(set->end, expected->end) << c.name;
    EXPECT_EQ(set->box, expected->box) << c.name;
  }
}

TEST_F(CurveTest, ClosureOfLinesAndPoints) {
  CurvePtr line = CurveNewLine({0, 0}, {1, 0});
  EXPECT_FALSE(CurveIsClosed(*line));
  // The remaining piece is 5e-6 long, so its two ends coincide although their parameters differ.
  CurveSetRangeT(*line, 0.4, 0.4 + 5e-6);
  EXPECT_TRUE(CurveIsClosed(*line));  // no extent counts as closed
  CurvePtr point = CurveNewPoint({1, 1}, {1, 0}, {0, 1});
  EXPECT_FALSE(CurveIsClosed(*point));
  EXPECT_FALSE(CurveIsClosed(*CurveNew()));
}

TEST_F(CurveTest, CopyBetweenRefusesAPieceNoLongerThanTheCoincidence) {
  // The coincidence tolerance is 1e-4 here: the pieces' lengths decide, whatever their parameter
  // steps on lines and arcs of very different lengths.
  struct Case {
    const char* name;
    CurvePtr curve;
    double from;
    double to;
    bool kept;
  };
  const Case cases[] = {
      {"5e-4 of a line 5 long", CurveNewLine({0, 0}, {5, 0}), 0.5, 0.5 + 1e-4, true},
      {"5e-4 of a line 1000 long", CurveNewLine({0, 0}, {1000, 0}), 0.5, 0.5 + 5e-7, true},
      {"5e-5 of a line 10 long", CurveNewLine({0, 0}, {10, 0}), 0.5, 0.5 + 5e-6, false},
      {"5e-5 of a line 0.1 long", CurveNewLine({0, 0}, {0.1, 0}), 0.5, 0.5 + 5e-4, false},
      {"about 3e-4 of a half circle of radius 100", CurveNewArcBulge({-100, 0}, {100, 0}, 1), 0.5,
       0.5 + 1e-6, true},
      {"about 3e-5 of a half circle of radius 100", CurveNewArcBulge({-100, 0}, {100, 0}, 1), 0.5,
       0.5 + 1e-7, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.curve) << c.name;
    const CurveParam from{c.from, 0};
    const CurveParam to{c.to, 0};
    CurvePtr piece = CurveCopyBetween(*c.curve, &from, &to);
    EXPECT_EQ(piece != nullptr, c.kept) << c.name;
    if (piece) {
      EXPECT_GT(CurveLength(*piece), Tolerances().Coincidence()) << c.name;
    }
  }
}

TEST_F(CurveTest, CopyBetweenTakesTheRangeAndLeavesTheOriginal) {
  CurvePtr line = CurveNewLine({0, 0}, {10, 0});
  const CurveParam a{0.5, 1};
  const CurveParam c{0.8, 1};
  CurvePtr part = CurveCopyBetween(*line, &a, &c);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->start, a);
  EXPECT_EQ(part->end, c);
  EXPECT_EQ(part->box, (Box2D{5, 0, 8, 0}));
  CurvePtr tail = CurveCopyBetween(*line, &a, nullptr);
  ASSERT_TRUE(tail);
  // A null bound takes over the original's end whole, span included.
  EXPECT_EQ(tail->end, line->end);
  EXPECT_EQ(line->start, (CurveParam{0, 1}));  // the original keeps its range
}

TEST_F(CurveTest, CopyBetweenIsTheCurveWithItsEndsSetInTurn) {
  // Lines, arcs short and long (some turning through axis directions, one into its complement),
  // cut at random places: the copy's range and box are, to the last bit, those of a copy whose
  // start and then end are set one after the other.
  std::mt19937 random(6103);
  std::uniform_real_distribution<double> coordinate(-20.0, 20.0);
  std::uniform_real_distribution<double> bulge(-2.5, 2.5);
  std::uniform_real_distribution<double> at(0.0, 1.0);
  for (int i = 0; i < 200; ++i) {
    const Point2D p{coordinate(random), coordinate(random)};
    const Point2D q{coordinate(random), coordinate(random)};
    CurvePtr curve = i % 3 == 0 ? CurveNewLine(p, q) : CurveNewArcBulge(p, q, bulge(random));
    ASSERT_TRUE(curve);
    // Some arcs are cut over 0 to 2, the whole circle, so that a cut can fall in the complement;
    // lines stay within 0 to 1.
    const double span = i % 7 == 1 && CurveKindOf(*curve) == CurveKind::kArc ? 2.0 : 1.0;
    const double a = span * at(random);
    const double b = span * at(random);
    // The two random values are put in order so that the range between them is not inverted.
    const CurveParam from{std::min(a, b), 0};
    const CurveParam to{std::max(a, b), 0};
    using Ends = std::pair<const CurveParam*, const CurveParam*>;
    for (const auto& [start, end] : {Ends{&from, &to}, Ends{&from, nullptr}, Ends{nullptr, &to}}) {
      CurvePtr copy = CurveCopyBetween(*curve, start, end);
      // A null copy means the piece was refused, for instance as too short, so there is nothing to
      // compare.
      if (!copy) continue;
      CurvePtr stepwise = CurveCopy(*curve);
      // The stepwise copy sets its start before its end, and each step uses the unchecked setter.
      if (start != nullptr) CurveSetStart(*stepwise, *start);
      if (end != nullptr) CurveSetEnd(*stepwise, *end);
      EXPECT_EQ(copy->start, stepwise->start);
      EXPECT_EQ(copy->end, stepwise->end);
      EXPECT_EQ(copy->box, stepwise->box) << "curve " << i;
    }
  }
}

TEST_F(CurveTest, CheckedSettersRefuseAnInvertedRange) {
  CurvePtr line = CurveNewLine({0, 0}, {10, 0});
  CurveSetRangeT(*line, 0.2, 0.6);
  const Box2D box = line->box;
  // The range is 0.2 to 0.6, so a start of 0.7 or an end of 0.1 would invert it. The setters
  // report failure and leave the range and the box as they were.
  EXPECT_FALSE(CurveSetStartChecked(*line, {0.7, 1}));
  EXPECT_FALSE(CurveSetEndChecked(*line, {0.1, 1}));
  EXPECT_FALSE(CurveSetRangeT(*line, 0.9, 0.1));
  const CurveParam s{0.9, 1};
  const CurveParam e{0.1, 1};
  EXPECT_FALSE(CurveSetRange(*line, &s, &e));
  EXPECT_EQ(line->start.t, 0.2);
  EXPECT_EQ(line->end.t, 0.6);
  EXPECT_EQ(line->box, box);
  // A start equal to the end is allowed: the range becomes empty and the box shrinks to the single
  // point (6, 0).
  EXPECT_TRUE(CurveSetStartChecked(*line, {0.6, 1}));
  EXPECT_EQ(line->box, (Box2D{6, 0, 6, 0}));
  EXPECT_FALSE(CurveCopyWithRangeT(*line, 0.9, 0.1));
  // The line's own range is now 0.6 to 0.6, yet the copy succeeds, because it takes both ends from
  // the arguments and is not limited to the range in use.
  EXPECT_TRUE(CurveCopyWithRangeT(*line, 0.1, 0.9));
}

TEST_F(CurveTest, CopyOfAPointCurveIsIndependent) {
  CurvePtr point = CurveNewPoint({1, 2}, {1, 0}, {0, 1});
  CurvePtr copy = CurveCopy(*point);
  ASSERT_TRUE(copy);
  EXPECT_EQ(CurveKindOf(*copy), CurveKind::kPointWithTangents);
  // Changing the copy's geometry must not reach the original.
  std::get<PointWithTangents>(copy->geometry).point = {9, 9};
  EXPECT_EQ(std::get<PointWithTangents>(point->geometry).point, (Point2D{1, 2}));
  EXPECT_EQ(copy->start, point->start);
  EXPECT_EQ(copy->end, point->end);
  EXPECT_EQ(copy->box, point->box);
}

TEST_F(CurveTest, CopyOfACurveWithoutGeometryFails) {
  const int live = CurvePool().LiveCount();
  CurvePtr empty = CurveNew();
  EXPECT_FALSE(CurveCopy(*empty));
  // Only the empty curve itself is still live, so the failed copy gave back anything it took from
  // the pool.
  EXPECT_EQ(CurvePool().LiveCount(), live + 1);
  Point2D p;
  EXPECT_FALSE(CurvePointAt(*empty, {0, 0}, p));
  EXPECT_EQ(CurveLength(*empty), 0.0);
}

TEST_F(CurveTest, OffsetPointLiesRightOfTravel) {
  CurvePtr line = CurveNewLine({0, 0}, {1, 0});
  Point2D p;
  ASSERT_TRUE(CurveOffsetPoint(*line, {0.5, 1}, 1, p));
  // Travelling along +x, the right-hand side is -y, so a distance of 1 gives y = -1; the distance
  // of -1 below goes to the left.
  EXPECT_TRUE(PointNear(p, {0.5, -1}));
  std::array<Point2D, 3> derivs;
  // Order 2 fills three entries: the offset point, then its first and second derivatives.
  ASSERT_TRUE(CurveOffsetEvaluate(*line, {0.5, 1}, 2, -1, derivs));
  EXPECT_TRUE(PointNear(derivs[0], {0.5, 1}));
  EXPECT_TRUE(PointNear(derivs[1], {1, 0}));
  EXPECT_TRUE(PointNear(derivs[2], {0, 0}));
}

TEST_F(CurveTest, DegenerateLineHasNoOffset) {
  // At 5e-6 long the line is too short to give a direction, and without one there is no side to
  // offset to.
  CurvePtr dot = CurveNewLine({1, 1}, {1 + 5e-6, 1});
  Point2D p{7, 7};
  EXPECT_FALSE(CurveOffsetPoint(*dot, {0.5, 1}, 1, p));
}

TEST_F(CurveTest, PointCurveAnswersOnlyAtItsEnds) {
  CurvePtr point = CurveNewPoint({1, 2}, {1, 0}, {0, 1});
  std::array<Point2D, 3> derivs;
  derivs.fill({9, 9});
  // A point curve has a tangent at t = 0 and another at t = 1 but none between them, so asking for
  // a derivative at 0.5 fails.
  EXPECT_FALSE(CurveEvaluate(*point, {0.5, 0}, 1, derivs));
  EXPECT_EQ(derivs[0], (Point2D{1, 2}));  // the point is written all the same
  ASSERT_TRUE(CurveEvaluate(*point, {1, 0}, 2, derivs));
  EXPECT_EQ(derivs[1], (Point2D{0, 1}));
  // The second derivative was preset to (9, 9), so this shows that it is written as zero.
  EXPECT_EQ(derivs[2], (Point2D{}));
  Point2D tangent;
  ASSERT_TRUE(CurveStartTangent(*point, tangent));
  EXPECT_EQ(tangent, (Point2D{1, 0}));
  EXPECT_FALSE(CurveTangentAt(*point, {0.5, 0}, tangent));
  EXPECT_TRUE(NearlyEqual(CurveEndAngle(*point), std::numbers::pi / 2));
  // A missing direction reads as an angle of 0, the same value a curve heading along +x would
  // give, so the angle alone doesn't reveal the failure.
  EXPECT_EQ(CurveDirectionAngleAt(*point, {0.5, 0}), 0.0);
  EXPECT_EQ(CurveLength(*point), 0.0);
  Point2D p;
  EXPECT_FALSE(CurveOffsetPoint(*point, {0.5, 0}, 1, p));
  // The query fails even though the point asked about is the curve's own.
  EXPECT_FALSE(CurveClosestPoint(*point, {1, 2}, 1, nullptr, nullptr));
}

TEST_F(CurveTest, ClosestPointOfALineInsideItsRange) {
  CurvePtr line = CurveNewLine({0, 0}, {10, 0});
  CurveSetRangeT(*line, 0.2, 0.6);
  CurveParam param;
  double distance = 0;
  ASSERT_TRUE(CurveClosestPoint(*line, {3, 0.05}, 0.1, &param, &distance));
  EXPECT_TRUE(NearlyEqual(param.t, 0.3));
  EXPECT_EQ(param.span, 1);
  EXPECT_TRUE(NearlyEqual(distance, 0.05));
  // (8, 0) is on the full line at t = 0.8, but the range stops at x = 6, which is 2 away and far
  // outside the tolerance of 0.1.
  EXPECT_FALSE(CurveClosestPoint(*line, {8, 0}, 0.1, &param, &distance));
}

TEST_F(CurveTest, MidTangentFollowsTheEdgeDirection) {
  CurvePtr line = CurveNewLine({0, 0}, {2, 2});
  Point2D point, tangent;
  ASSERT_TRUE(CurveMidPointTangent(*line, -1, point, tangent));
  EXPECT_EQ(point, (Point2D{1, 1}));
  // Direction -1 turns the tangent round but leaves the middle point alone. The tangent keeps the
  // length of the derivative rather than becoming a unit vector.
  EXPECT_EQ(tangent, (Point2D{-2, -2}));
  ASSERT_TRUE(CurveMidPointTangent(*line, 1, point, tangent));
  EXPECT_EQ(tangent, (Point2D{2, 2}));
  EXPECT_TRUE(NearlyEqual(CurveStartAngle(*line), std::numbers::pi / 4));
}

TEST_F(CurveTest, TheMiddleIsTheSamePointWithItsTangentOrWithout) {
  // The booleans take an edge's middle found with its tangent for the one found without.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
  std::vector<CurvePtr> curves;
  // A bulge is the tangent of a quarter of the arc's angle, so these run from almost straight,
  // through the half circle at 1, to nearly a full circle at 40; the sign sets the side.
  for (const double bulge : {1e-6, 0.01, 0.3, -0.5, 1.0, -2.5, 40.0}) {
    for (int i = 0; i < 20; ++i) {
      curves.push_back(CurveNewArcBulge({coordinate(random), coordinate(random)},
                                        {coordinate(random), coordinate(random)}, bulge));
    }
  }
  curves.push_back(CurveNewCircle({3.5, -1.25}, 7.0));
  curves.push_back(CurveNewLine({0.1, 0.2}, {-3.3, 9.7}));
  CurvePtr part = CurveNewArcBulge({0, 0}, {10, 3}, 0.4);
  ASSERT_TRUE(CurveSetRangeT(*part, 0.13, 0.71));
  // The trimmed arc is moved into the list, so part is null from here on.
  curves.push_back(std::move(part));
  for (const CurvePtr& curve : curves) {
    ASSERT_NE(curve, nullptr);
    for (const int direction : {1, -1}) {
      Point2D alone;
      Point2D point;
      Point2D tangent;
      ASSERT_TRUE(CurveMidPoint(*curve, alone));
      ASSERT_TRUE(CurveMidPointTangent(*curve, direction, point, tangent));
      // A tolerance would hide a difference in the last bit, which is what this test is meant to
      // catch.
      EXPECT_TRUE(SameBits(alone.x, point.x) && SameBits(alone.y, point.y));
    }
  }
}

TEST_F(CurveTest, ReversingALineMapsItsRange) {
  CurvePtr line = CurveNewLine({0, 0}, {4, 0});
  CurveSetRangeT(*line, 0.25, 0.5);
  const Box2D box = line->box;
  CurveReverse(*line);
  EXPECT_EQ(std::get<LineSegment>(line->geometry), (LineSegment{{4, 0}, {0, 0}}));
  // Reversing maps t to 1 - t and swaps the ends: 0.25 to 0.5 becomes 0.5 to 0.75. The new start
  // is (2, 0), the old end, so the same stretch is covered and the box stays as it was.
  EXPECT_EQ(line->start.t, 0.5);
  EXPECT_EQ(line->end.t, 0.75);
  Point2D start;
  ASSERT_TRUE(CurveStartPoint(*line, start));
  EXPECT_EQ(start, (Point2D{2, 0}));
  EXPECT_EQ(line->box, box);
}

TEST_F(CurveTest, ChordOverTheRange) {
  CurvePtr line = CurveNewLine({0, 0}, {4, 0});
  CurveSetRangeT(*line, 0.25, 0.5);
  Point2D p0, p1;
  double bulge = 3;
  ASSERT_TRUE(CurveChord(*line, p0, p1, bulge));
  EXPECT_EQ(p0, (Point2D{1, 0}));
  EXPECT_EQ(p1, (Point2D{2, 0}));
  // The bulge was preset to 3, so a 0 here shows that it was written for the straight chord.
  EXPECT_EQ(bulge, 0.0);
  CurvePtr point = CurveNewPoint({1, 1}, {1, 0}, {0, 1});
  EXPECT_FALSE(CurveChord(*point, p0, p1, bulge));
}

TEST_F(CurveTest, SampleAtEqualSteps) {
  CurvePtr line = CurveNewLine({0, 0}, {4, 0});
  std::array<Point2D, 5> points;
  Point2D t0, t1;
  // A single sample can't cover both ends of the range, so a count of 1 is refused.
  EXPECT_FALSE(CurveSample(*line, nullptr, nullptr, 1, points, t0, t1));
  ASSERT_TRUE(CurveSample(*line, nullptr, nullptr, 5, points, t0, t1));
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_TRUE(PointNear(points[i], {static_cast<double>(i), 0}));
  }
  // The tangent is the derivative with respect to t, which for this line is its full extent.
  EXPECT_EQ(t0, (Point2D{4, 0}));
  const CurveParam from{0.5, 1};
  // With two samples, only the ends of the range from t = 0.5 are taken; the later entries of the
  // array aren't checked.
  ASSERT_TRUE(CurveSample(*line, &from, nullptr, 2, points, t0, t1));
  EXPECT_EQ(points[0], (Point2D{2, 0}));
  EXPECT_EQ(points[1], (Point2D{4, 0}));
}

TEST_F(CurveTest, ParameterLocationAroundTheRange) {
  CurvePtr line = CurveNewLine({0, 0}, {4, 0});
  CurveSetRangeT(*line, 0.25, 0.5);
  const double r = GetResolution();
  // A parameter a full resolution outside an end counts as outside, while half a resolution still
  // counts as on the range.
  EXPECT_EQ(CurveParamLocate(*line, 0.25 - r), -1);
  EXPECT_EQ(CurveParamLocate(*line, 0.25 - 0.5 * r), 0);
  EXPECT_EQ(CurveParamLocate(*line, 0.5 + 0.5 * r), 0);
  EXPECT_EQ(CurveParamLocate(*line, 0.5 + r), 1);
  EXPECT_TRUE(CurveParamInRange(*line, 0.3));
  EXPECT_FALSE(CurveParamInRangeAt(*line, {0.7, 1}));
  EXPECT_EQ(CurveParamLocateAt(*line, {0.1, 1}), -1);
}

TEST_F(CurveTest, ListsOfCurvesDoNotOwnThem) {
  const int live = CurvePool().LiveCount();
  List<Curve> curves;
  Box2D box;
  EXPECT_FALSE(CurveListBox(curves, box));
  // Releasing the CurvePtr hands over a raw pointer that the list does not free by itself, so the
  // curves live until ListFreeWith below.
  ListAppend(curves, CurveNewLine({0, 0}, {1, 1}).release());
  ListAppend(curves, CurveNewLine({3, -1}, {2, 0}).release());
  ListAppend(curves, CurveNewPoint({-1, 5}, {1, 0}, {0, 1}).release());
  ASSERT_TRUE(CurveListBox(curves, box));
  EXPECT_EQ(box, (Box2D{-1, -1, 3, 5}));
  Box2D grown{0, 0, 0, 10};
  // This grows the box it is given instead of replacing it, so the upper y of 10 survives although
  // the curves reach only 5.
  CurveListAddBoxes(curves, grown);
  EXPECT_EQ(grown, (Box2D{-1, -1, 3, 10}));
  List<Curve> view = ListCopy(curves);
  // Copying the list copies its pointers, not the curves, so the pool still counts three more than
  // at the start.
  EXPECT_EQ(CurvePool().LiveCount(), live + 3);
  ListFreeWith(std::move(curves), CurveFree);
  EXPECT_EQ(CurvePool().LiveCount(), live);
  // Only the count may be read here, since following a pointer in the view would reach a freed
  // curve.
  EXPECT_EQ(view.count(), 3);  // the other list still holds its (now stale) pointers
}

}  // namespace
}  // namespace marvane::hollowmill
