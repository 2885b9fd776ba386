/*
 * Exercises the operations that rewrite a whole list of curves in place, and the functions that
 * answer for a curve by its kind. The list tests share one pattern: build curves, hand them over
 * to an owning list, run one pass, then walk the list and check what is left and in which order.
 * Order matters throughout, because the earlier curve of a pair decides the place and direction of
 * the result. The passes that merge or move curves get a tolerance of 1e-4, and their tables put
 * cases on both sides of it.
 */
#include "hollowmill/kernel/curve_lists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <algorithm>
#include <array>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_dispatch.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::PointNear;

class CurveListTest : public testing::RunTimeTolerances {};

// The list goes in as line, circle, polycurve, line and comes out as seven curves: the first line,
// two half circles, the polycurve's three segments and the last line. The pieces must stand where
// their source stood, so the outer lines are checked by address at both ends.
TEST_F(CurveListTest, ExplodeHalvesCirclesAndBreaksPolycurvesInPlace) {
  OwnedCurves curves;
  // The raw pointer is kept while the list takes ownership, so that the same object can be
  // recognised after the pass. It stays usable only as long as the list keeps that curve.
  Curve* first = CurveNewLine({-5, -5}, {-4, -5}).release();
  ListAppend(curves, first);
  ListAppend(curves, CurveNewCircle({0, 0}, 1).release());
  CurvePtr poly = CurveNewPolygon(std::array<Point2D, 4>{{{0, 0}, {1, 0}, {2, 1}, {3, 1}}});
  // A vertex's bulge shapes the segment that leaves it, so this turns the piece from (1, 0) to (2,
  // 1) into an arc. The segments before and after it stay straight, which gives line, arc, line at
  // positions 3 to 5.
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
  // The circle starts at (1, 0) and runs counter-clockwise, so its second half goes from (-1, 0)
  // back to (1, 0) and has its middle at the bottom, (0, -1).
  CurveMidPoint(*order[2], p);
  EXPECT_TRUE(PointNear(p, {0, -1}, 1e-12));
  EXPECT_EQ(CurveKindOf(*order[3]), CurveKind::kLine);
  EXPECT_EQ(CurveKindOf(*order[4]), CurveKind::kArc);
  EXPECT_EQ(CurveKindOf(*order[5]), CurveKind::kLine);
  EXPECT_EQ(order[6], last);
  // A second run finds nothing left to break up: half circles are not halved again, and the result
  // is false when the list is unchanged.
  EXPECT_FALSE(CurvesExplode(curves));
}

// The first three lines run along the x axis with a kink of only 1e-6, far below the tolerance, so
// they fold into one line from (0, 0) to (3, 0). The fourth shares the point (3, 0) but turns
// upwards, so it stays, leaving two curves.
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

// Lines on one line (within 1e-4) whose ranges overlap by more than the tolerance become one line
// covering both, running the way the earlier in the list ran; lines that only touch end to end,
// lie a little more than the tolerance apart or cross at a slight angle stay apart.
TEST_F(CurveListTest, OverlappingLinesBecomeOneLine) {
  struct Piece {
    Point2D from, to;
  };
  struct Case {
    const char* name;
    std::vector<Piece> lines;
    std::vector<Piece> left;  // in list order
  };
  // Two cases need more than a pairwise look. In the row of three, 0 to 40 and 70 to 100 do not
  // overlap until 30 to 80 bridges them, so a grown line has to be compared again. In the slight
  // angle case the long line is at most 1e-5 off the short one over x from 0 to 1, but its far
  // ends lie 1e-3 off the x axis, ten times the tolerance, so nearness along the short piece alone
  // must not merge them.
  const std::vector<Case> cases = {
      {"two overlapping pieces", {{{0, 0}, {60, 0}}, {{40, 0}, {100, 0}}}, {{{0, 0}, {100, 0}}}},
      {"the second backwards", {{{0, 0}, {60, 0}}, {{100, 0}, {40, 0}}}, {{{0, 0}, {100, 0}}}},
      {"the right piece first, backwards",
       {{{100, 0}, {40, 0}}, {{0, 0}, {60, 0}}},
       {{{100, 0}, {0, 0}}}},
      {"a piece over part of a line",
       {{{0, 0}, {100, 0}}, {{20, 0}, {70, 0}}},
       {{{0, 0}, {100, 0}}}},
      {"three pieces in a row",
       {{{0, 0}, {40, 0}}, {{70, 0}, {100, 0}}, {{30, 0}, {80, 0}}},
       {{{0, 0}, {100, 0}}}},
      {"upright pieces among others",
       {{{5, 0}, {5, 50}}, {{0, 0}, {1, 1}}, {{5, 80}, {5, 30}}},
       {{{5, 0}, {5, 80}}, {{0, 0}, {1, 1}}}},
      {"pieces touching end to end",
       {{{0, 0}, {50, 0}}, {{50, 0}, {100, 0}}},
       {{{0, 0}, {50, 0}}, {{50, 0}, {100, 0}}}},
      {"pieces 2e-4 apart",
       {{{0, 0}, {60, 0}}, {{40, 2e-4}, {100, 2e-4}}},
       {{{0, 0}, {60, 0}}, {{40, 2e-4}, {100, 2e-4}}}},
      {"a long line at a slight angle through a short one",
       {{{0, 0}, {1, 0}}, {{-100, -1e-3}, {100, 1e-3}}},
       {{{0, 0}, {1, 0}}, {{-100, -1e-3}, {100, 1e-3}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedCurves curves;
    for (const Piece& p : c.lines) ListAppend(curves, CurveNewLine(p.from, p.to).release());
    // The pass reports whether it merged anything. For lines each merge leaves one curve fewer, so
    // the expected answer follows from the two counts.
    EXPECT_EQ(CurvesMergeOverlappingLines(curves, 1e-4), c.left.size() < c.lines.size());
    ASSERT_EQ(ListCount(curves), static_cast<int>(c.left.size()));
    std::size_t i = 0;
    for (const Curve* curve : curves) {
      Point2D s;
      Point2D e;
      ASSERT_TRUE(CurveStartPoint(*curve, s) && CurveEndPoint(*curve, e));
      EXPECT_TRUE(PointNear(s, c.left[i].from, 1e-9)) << i;
      EXPECT_TRUE(PointNear(e, c.left[i].to, 1e-9)) << i;
      ++i;
    }
  }
}

// Arcs of one circle (within 1e-4) whose ranges overlap by more than the tolerance, each reaching
// beyond the other, become one arc covering both, running the way the earlier in the list ran, or
// the circle's two halves where they go all the way round; arcs that only touch, lie on another
// circle, or lie within another arc stay apart. Angles in degrees about (50, 30), radius 8.
TEST_F(CurveListTest, OverlappingArcsOfOneCircleBecomeOneArc) {
  struct Arc {
    double from;
    double to;
    double radius = 8;
  };
  // The outcome is stored as a flag because the count cannot show it: two arcs that close the
  // circle become two halves, so the list is as long as before.
  struct Case {
    const char* name;
    std::vector<Arc> arcs;  // counter-clockwise, clockwise where `to` is below `from`
    bool merges;
    std::vector<Point2D> ends;  // start and end of each curve left, in list order
  };
  // Gives points on the radius 8 circle only, so the case with the larger circle writes out its
  // points by hand.
  const auto at = [](double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return Point2D{50 + 8 * std::cos(a), 30 + 8 * std::sin(a)};
  };
  // Overlap is judged round the full turn. Arcs from -10 to 200 and from 180 to 370 share 180 to
  // 200 and also -10 to 10, since 370 is 10 again; together they close the circle, which is split
  // from the first arc's start: -10 to 170 and 170 to 350. In the case of three, the first two
  // arcs only touch, and 150 to 210 joins them into a full circle.
  const std::vector<Case> cases = {
      {"overlapping at one end", {{0, 100}, {80, 170}}, true, {at(0), at(170)}},
      {"the second clockwise", {{0, 100}, {170, 80}}, true, {at(0), at(170)}},
      {"the first clockwise", {{100, 0}, {80, 170}}, true, {at(170), at(0)}},
      {"overlapping at both ends",
       {{-10, 200}, {180, 370}},
       true,
       {at(-10), at(170), at(170), at(-10)}},
      {"three round the circle",
       {{0, 180}, {180, 360}, {150, 210}},
       true,
       {at(0), at(180), at(180), at(0)}},
      {"touching end to end", {{0, 90}, {90, 180}}, false, {at(0), at(90), at(90), at(180)}},
      {"one within the other", {{0, 270}, {30, 60}}, false, {at(0), at(270), at(30), at(60)}},
      {"on a circle 2e-4 larger",
       {{0, 100}, {80, 170, 8 + 2e-4}},
       false,
       {at(0),
        at(100),
        {50 + (8 + 2e-4) * std::cos(80 * std::numbers::pi / 180),
         30 + (8 + 2e-4) * std::sin(80 * std::numbers::pi / 180)},
        {50 + (8 + 2e-4) * std::cos(170 * std::numbers::pi / 180),
         30 + (8 + 2e-4) * std::sin(170 * std::numbers::pi / 180)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedCurves curves;
    for (const Arc& a : c.arcs) {
      const double d = std::numbers::pi / 180;
      // The constructor takes a start angle, a positive sweep and a separate sense. The piece from
      // 170 to 80 therefore becomes a start at 170, a sweep of 90 and sense -1.
      const int sense = a.to >= a.from ? 1 : -1;
      ListAppend(curves,
                 CurveNewArc({50, 30}, a.radius, a.from * d, std::abs(a.to - a.from) * d, sense)
                     .release());
    }
    EXPECT_EQ(CurvesMergeOverlappingArcs(curves, 1e-4), c.merges);
    // The table holds two points per curve, so the count is doubled here and the index below
    // advances by two. Asserting this first keeps that index within the table.
    ASSERT_EQ(2 * static_cast<std::size_t>(ListCount(curves)), c.ends.size());
    std::size_t i = 0;
    for (const Curve* curve : curves) {
      Point2D s;
      Point2D e;
      ASSERT_TRUE(CurveStartPoint(*curve, s) && CurveEndPoint(*curve, e));
      EXPECT_TRUE(PointNear(s, c.ends[i], 1e-9)) << i << ": " << s.x << ", " << s.y;
      EXPECT_TRUE(PointNear(e, c.ends[i + 1], 1e-9)) << i << ": " << e.x << ", " << e.y;
      i += 2;
    }
  }
}

// A curve is moved when its start, middle and end lie within the tolerance (1e-4) of an earlier
// curve's, either way round; the first of the two stays. A curve sharing only its ends with
// another, or lying a little more than the tolerance off it, stays.
TEST_F(CurveListTest, RepeatedCurvesAreMovedAndTheFirstStays) {
  constexpr double kHalfPi = 1.5707963267948966;
  struct Case {
    const char* name;
    // Each entry is a function that makes its curve when the case runs, so the constant table owns
    // no curves and every run hands new ones to the list. Lambdas without captures convert to
    // these plain pointers.
    std::vector<CurvePtr (*)()> curves;
    std::vector<int> moved;  // indices into curves
  };
  // Ends alone do not decide. The quarter arc and its chord share (5, 0) and (0, 5), but their
  // middles are about 1.46 apart, and the rest of the circle has its middle on the opposite side.
  // In the rounding case both ends are 6e-5 off and the middle less, all within 1e-4, while the
  // line shifted by 2e-4 is outside it at every point.
  const std::vector<Case> cases = {
      {"line twice",
       {[] {
          return CurveNewLine({0, 0}, {10, 0});
        },
        [] {
          return CurveNewLine({0, 0}, {10, 0});
        }},
       {1}},
      {"line drawn back",
       {[] {
          return CurveNewLine({0, 0}, {10, 0});
        },
        [] {
          return CurveNewLine({10, 0}, {0, 0});
        }},
       {1}},
      {"line a rounding off",
       {[] {
          return CurveNewLine({0, 0}, {10, 0});
        },
        [] {
          return CurveNewLine({0, 0.00006}, {10.00006, 0});
        }},
       {1}},
      {"line beyond the tolerance",
       {[] {
          return CurveNewLine({0, 0}, {10, 0});
        },
        [] {
          return CurveNewLine({0, 0.0002}, {10, 0.0002});
        }},
       {}},
      {"arc twice, the second clockwise",
       {[] {
          return CurveNewArc({0, 0}, 5, 0, kHalfPi, 1);
        },
        [] {
          return CurveNewArc({0, 0}, 5, kHalfPi, kHalfPi, -1);
        }},
       {1}},
      {"arc and the line across it",
       {[] {
          return CurveNewArc({0, 0}, 5, 0, kHalfPi, 1);
        },
        [] {
          return CurveNewLine({5, 0}, {0, 5});
        }},
       {}},
      {"arc and the rest of its circle",
       {[] {
          return CurveNewArc({0, 0}, 5, 0, kHalfPi, 1);
        },
        [] {
          return CurveNewArc({0, 0}, 5, kHalfPi, 3 * kHalfPi, 1);
        }},
       {}},
      {"a line thrice among others",
       {[] {
          return CurveNewLine({10, 0}, {0, 0});
        },
        [] {
          return CurveNewLine({10, 0}, {10, 5});
        },
        [] {
          return CurveNewLine({0, 0}, {10, 0});
        },
        [] {
          return CurveNewLine({0, 0}, {0, 5});
        },
        [] {
          return CurveNewLine({10, 0}, {0, 0});
        }},
       {2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedCurves curves;
    OwnedCurves repeats;
    // Borrowed pointers in the order of creation. They remain valid after the pass because a
    // repeat is handed from one owning list to the other, not destroyed.
    std::vector<Curve*> made;
    for (const auto make : c.curves) {
      made.push_back(make().release());
      ListAppend(curves, made.back());
    }
    CurvesMoveRepeats(curves, 1e-4, repeats);
    std::vector<Curve*> kept;
    std::vector<Curve*> moved;
    for (std::size_t i = 0; i < made.size(); ++i) {
      const bool goes =
          std::find(c.moved.begin(), c.moved.end(), static_cast<int>(i)) != c.moved.end();
      (goes ? moved : kept).push_back(made[i]);
    }
    std::vector<Curve*> left;
    for (Curve* curve : curves) left.push_back(curve);
    std::vector<Curve*> aside;
    for (Curve* curve : repeats) aside.push_back(curve);
    // Comparing addresses in order checks three things at once: the very same objects are kept,
    // none is lost or copied, and both lists preserve the original order.
    EXPECT_EQ(left, kept);
    EXPECT_EQ(aside, moved);
  }
}

// Kinds an operation does not cover still get a fixed answer: a point curve has size -1, area term
// 0 and no crossings, and a polycurve gives no crossings and no chords even though its one segment
// is the same as the line.
TEST_F(CurveListTest, DispatchAnswersForLinesArcsAndOtherKinds) {
  CurvePtr line = CurveNewLine({0, -1}, {0, 1});
  CurvePtr arc = CurveNewArcBulge({1, -1}, {1, 1}, 0.4);
  CurvePtr point = CurveNewPoint({0, 0}, {1, 0}, {0, 1});
  CurvePtr poly = CurveNewPolygon(std::array<Point2D, 2>{{{0, -1}, {0, 1}}});
  // The ray runs towards positive x: from (-1, 0) it meets the upright line at x = 0, and from (5,
  // 0) the line lies behind it.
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
  // Starts below any x in the test so that the arc must raise it. With bulge 0.4 over a half chord
  // of 1, the arc reaches 0.4 to the right of x = 1, so the value becomes about 1.4.
  double max_x = -100;
  CurveParam at;
  EXPECT_TRUE(CurveRightmostUpdate(*arc, max_x, &at));
  EXPECT_GT(max_x, 1.0);
  EXPECT_FALSE(CurveRightmostUpdate(*point, max_x, &at));
  EXPECT_FALSE(CurveIsHorizontalLine(*line));
  CurveMoveEndTo(*line, {0, 3});
  // Moving an end must also refresh the stored box, here from a top of 1 to 3, since other
  // functions such as the ray test rely on it.
  EXPECT_EQ(line->box.ymax, 3.0);
}

}  // namespace
}  // namespace marvane::hollowmill
