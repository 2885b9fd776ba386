#include "hollowmill/kernel/curve_offset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "hollowmill/kernel/arc_offset.h"
#include "hollowmill/kernel/curve_band.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/poly_offset.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::PointNear;

class CurveOffsetTest : public testing::RunTimeTolerances {};

// Whether q lies at the distance from one of the polygon's segments.
bool AtDistanceFromASegment(std::span<const Point2D> points, Point2D q, double distance) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Point2D d = points[i + 1] - points[i];
    const double t = std::clamp(VectorDot(q - points[i], d) / VectorDot(d, d), 0.0, 1.0);
    if (std::abs(PointDistance(q, points[i] + t * d) - distance) <= 1e-9) return true;
  }
  return false;
}

TEST_F(CurveOffsetTest, LineMovesToTheRightOfTravel) {
  CurvePtr line = CurveNewLine({0, 0}, {10, 0});
  CurvePtr moved = CurveOffset(*line, 1);
  ASSERT_TRUE(moved);
  Point2D s;
  Point2D e;
  CurveStartPoint(*moved, s);
  CurveEndPoint(*moved, e);
  EXPECT_EQ(s, (Point2D{0, -1}));
  EXPECT_EQ(e, (Point2D{10, -1}));
  EXPECT_EQ(moved->end, line->end);
}

// A line's offset is built as a line record at once, and given the line's unit direction, without
// working that out again; both must be the record the general offset writes into an empty curve,
// to the bit: over whole and cut ranges, either side, lines too short to have a direction, and
// distances down to nothing.
TEST_F(CurveOffsetTest, LinesOffsetAsTheRecordTheGeneralOffsetWrites) {
  std::mt19937 random(2027);
  std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<CurvePtr> lines;
  for (int i = 0; i < 40; ++i) {
    const Point2D a{coordinate(random), coordinate(random)};
    const Point2D b =
        i % 10 == 9 ? a + Point2D{1e-9, -1e-9} : Point2D{coordinate(random), coordinate(random)};
    CurvePtr line = CurveNewLine(a, b);
    if (i % 3 == 1) {
      CurveSetStartT(*line, 0.5 * unit(random));
      CurveSetEndT(*line, 0.5 + 0.5 * unit(random));
    }
    lines.push_back(std::move(line));
  }
  for (const CurvePtr& line : lines) {
    for (const double d : {5.0, -5.0, 0.01, -1e-7, 0.0, 1e-300}) {
      SCOPED_TRACE(d);
      CurvePtr written = CurveNew();
      ASSERT_TRUE(written && CurveOffsetRecord(*line, d, *written));
      std::vector<CurvePtr> built;
      built.push_back(CurveOffset(*line, d));
      const LineSegment& segment = std::get<LineSegment>(line->geometry);
      if (const std::optional<Point2D> n = VectorNormalize(segment.end - segment.start)) {
        built.push_back(CurveOffsetLineAlong(*line, d, *n));
      }
      for (const CurvePtr& curve : built) {
        ASSERT_TRUE(curve);
        const LineSegment& b = std::get<LineSegment>(curve->geometry);
        const LineSegment& w = std::get<LineSegment>(written->geometry);
        for (const auto& [x, y] : {std::pair{b.start.x, w.start.x}, std::pair{b.start.y, w.start.y},
                                   std::pair{b.end.x, w.end.x}, std::pair{b.end.y, w.end.y}}) {
          EXPECT_EQ(std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(y));
        }
        EXPECT_EQ(curve->box, written->box);
        EXPECT_EQ(curve->start, written->start);
        EXPECT_EQ(curve->end, written->end);
      }
    }
  }
}

// An arc's offset is built as the moved arc's record at once; it must be the record the general
// offset writes into an empty curve, to the bit, and none where that one fails: over whole arcs,
// cut ones, ranges reaching into the complement and whole circles, either side, flat arcs, and
// distances that collapse the arc, turn it inside out or come to nothing.
TEST_F(CurveOffsetTest, ArcsOffsetAsTheRecordTheGeneralOffsetWrites) {
  std::mt19937 random(3001);
  std::uniform_real_distribution<double> coordinate(-20.0, 20.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double bulges[] = {0.4, -0.7, 1.0, -1.0, 1e-9, 3.0};
  std::vector<CurvePtr> arcs;
  for (int i = 0; i < 36; ++i) {
    const Point2D a{coordinate(random), coordinate(random)};
    const Point2D b{coordinate(random), coordinate(random)};
    CurvePtr arc = CurveNewArcBulge(a, b, bulges[static_cast<std::size_t>(i % 6)]);
    if (i % 4 == 1) {
      ASSERT_TRUE(CurveSetRangeT(*arc, 0.4 * unit(random), 0.6 + 0.4 * unit(random)));
    } else if (i % 4 == 2) {
      ASSERT_TRUE(CurveSetRangeT(*arc, 0.5 * unit(random), 1.0 + unit(random)));
    } else if (i % 4 == 3 && i % 8 == 3) {
      ASSERT_TRUE(CurveSetRangeT(*arc, 0.0, 2.0));
    }
    arcs.push_back(std::move(arc));
  }
  for (const CurvePtr& arc : arcs) {
    double radius = 0.0;
    ASSERT_TRUE(CurveArcRadius(*arc, radius));
    for (const double d :
         {5.0, -5.0, 0.01, -1e-7, 0.0, radius, -radius, 2.0 * radius, -2.0 * radius}) {
      SCOPED_TRACE(::testing::Message() << "d " << d << " radius " << radius);
      CurvePtr written = CurveNew();
      ASSERT_TRUE(written);
      const bool wrote = CurveOffsetRecord(*arc, d, *written);
      CurvePtr built = CurveOffset(*arc, d);
      ASSERT_EQ(built != nullptr, wrote);
      if (!wrote) continue;
      const BulgeArc& b = std::get<BulgeArc>(built->geometry);
      const BulgeArc& w = std::get<BulgeArc>(written->geometry);
      for (const auto& [x, y] :
           {std::pair{b.start.x, w.start.x}, std::pair{b.start.y, w.start.y},
            std::pair{b.end.x, w.end.x}, std::pair{b.end.y, w.end.y}, std::pair{b.bulge, w.bulge},
            std::pair{built->box.xmin, written->box.xmin},
            std::pair{built->box.ymin, written->box.ymin},
            std::pair{built->box.xmax, written->box.xmax},
            std::pair{built->box.ymax, written->box.ymax}}) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(y));
      }
      EXPECT_EQ(b.degenerate, w.degenerate);
      EXPECT_EQ(built->start, written->start);
      EXPECT_EQ(built->end, written->end);
    }
  }
}

// The offset with only a bound for its box is CurveOffset's record but for the box, to the bit,
// none where CurveOffset gives none; its box holds CurveOffset's, and CurveUpdateBox turns it into
// that box to the bit. Over arcs whole, cut and reaching into the complement, near and far from
// the origin, tight and flat, either side and at distances that collapse them. And an arc narrowed
// at one end with its box left for later takes the t and span the plain setter gives, the box
// kept; worked out, the box is the plain setter's to the bit.
TEST_F(CurveOffsetTest, ArcOffsetsWithABoundBoxAreCurveOffsetsRecords) {
  std::mt19937 random(6502);
  std::uniform_real_distribution<double> coordinate(-20.0, 20.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double bulges[] = {0.4, -0.7, 1.0, -1.0, 1e-6, 3.0, -0.05, 0.9999};
  const auto same = [](const Box2D& a, const Box2D& b) {
    return std::bit_cast<std::uint64_t>(a.xmin) == std::bit_cast<std::uint64_t>(b.xmin) &&
           std::bit_cast<std::uint64_t>(a.ymin) == std::bit_cast<std::uint64_t>(b.ymin) &&
           std::bit_cast<std::uint64_t>(a.xmax) == std::bit_cast<std::uint64_t>(b.xmax) &&
           std::bit_cast<std::uint64_t>(a.ymax) == std::bit_cast<std::uint64_t>(b.ymax);
  };
  int bounded = 0;
  for (int i = 0; i < 240; ++i) {
    const Point2D origin = i % 3 == 0 ? Point2D{-4e5, 9e5} : Point2D{0.0, 0.0};
    const double scale = i % 5 == 0 ? 1e-3 : 1.0;
    const Point2D a = origin + scale * Point2D{coordinate(random), coordinate(random)};
    const Point2D b = origin + scale * Point2D{coordinate(random), coordinate(random)};
    CurvePtr arc = CurveNewArcBulge(a, b, bulges[static_cast<std::size_t>(i % 8)]);
    ASSERT_TRUE(arc);
    if (i % 4 == 1) {
      ASSERT_TRUE(CurveSetRangeT(*arc, 0.4 * unit(random), 0.6 + 0.4 * unit(random)));
    } else if (i % 4 == 2) {
      ASSERT_TRUE(CurveSetRangeT(*arc, 0.5 * unit(random), 1.0 + unit(random)));
    } else if (i % 8 == 3) {
      ASSERT_TRUE(CurveSetRangeT(*arc, 0.0, 2.0));
    }
    double radius = 0.0;
    ASSERT_TRUE(CurveArcRadius(*arc, radius));
    // Now and then one collapsed to its centre, which offsets to a circle about it.
    if (i % 23 == 7) std::get<BulgeArc>(arc->geometry).degenerate = true;
    for (const double d : {5.0 * scale, -5.0 * scale, 0.01, -1e-7, 0.0, radius, -radius,
                           0.999 * radius, -0.999 * radius, 2.0 * radius}) {
      SCOPED_TRACE(::testing::Message() << "arc " << i << " d " << d);
      CurvePtr exact = CurveOffset(*arc, d);
      CurvePtr bound = CurveOffsetArcBoxBound(*arc, d);
      ASSERT_EQ(bound != nullptr, exact != nullptr);
      if (!exact) continue;
      ++bounded;
      const BulgeArc& e = std::get<BulgeArc>(exact->geometry);
      const BulgeArc& o = std::get<BulgeArc>(bound->geometry);
      EXPECT_TRUE(WindowsSameBits(e, o));
      EXPECT_EQ(e.degenerate, o.degenerate);
      EXPECT_EQ(exact->start, bound->start);
      EXPECT_EQ(exact->end, bound->end);
      EXPECT_TRUE(bound->box.xmin <= exact->box.xmin && bound->box.ymin <= exact->box.ymin &&
                  bound->box.xmax >= exact->box.xmax && bound->box.ymax >= exact->box.ymax);
      CurveUpdateBox(*bound);
      EXPECT_TRUE(same(bound->box, exact->box));
      // Either end narrowed with the box left for later, then the box worked out; past 1 the
      // span changes.
      const double t =
          exact->start.t + (exact->end.t - exact->start.t) * (0.2 + 0.6 * unit(random));
      for (const bool atStart : {true, false}) {
        CurvePtr plain = CurveCopy(*exact);
        CurvePtr later = CurveCopy(*exact);
        ASSERT_TRUE(plain && later);
        if (atStart) {
          CurveSetStartT(*plain, t);
          ASSERT_TRUE(CurveSetArcStartTBoxLater(*later, t));
        } else {
          CurveSetEndT(*plain, t);
          ASSERT_TRUE(CurveSetArcEndTBoxLater(*later, t));
        }
        EXPECT_EQ(later->start, plain->start);
        EXPECT_EQ(later->end, plain->end);
        EXPECT_TRUE(same(later->box, exact->box));
        CurveUpdateBox(*later);
        EXPECT_TRUE(same(later->box, plain->box));
      }
    }
  }
  EXPECT_GT(bounded, 1500);
  // Lines are left to the plain offset and setters.
  CurvePtr line = CurveNewLine({0, 0}, {3, 4});
  EXPECT_EQ(CurveOffsetArcBoxBound(*line, 1.0), nullptr);
  EXPECT_FALSE(CurveSetArcStartTBoxLater(*line, 0.5));
  EXPECT_FALSE(CurveSetArcEndTBoxLater(*line, 0.5));
  EXPECT_EQ(line->start.t, 0.0);
  EXPECT_EQ(line->end.t, 1.0);
}

TEST_F(CurveOffsetTest, ArcOffsetIsConcentricOrFailsWhenItCollapses) {
  CurvePtr arc = CurveNewArc({0, 0}, 5, 0, std::numbers::pi / 2, 1);
  CurvePtr out = CurveOffset(*arc, 1);
  ASSERT_TRUE(out);
  double radius = 0;
  ASSERT_TRUE(CurveArcRadius(*out, radius));
  EXPECT_NEAR(radius, 6, 1e-12);
  EXPECT_FALSE(CurveOffset(*arc, -5));
}

TEST_F(CurveOffsetTest, ArcsCollapseExactlyWhenTheirOffsetRadiusIsWithinTheTolerance) {
  // Offsets reaching towards the centre by just under, at and just over the radius, on arcs of
  // every size: the collapse decision must be the one the offset radius itself gives.
  std::mt19937 random(77);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double tolerance = Tolerances().Coincidence();
  int collapsed = 0;
  for (int i = 0; i < 20000; ++i) {
    const double radius = std::pow(10.0, -4.0 + 6.0 * unit(random));
    const double sweep = 0.05 + 3.0 * unit(random);
    const int sense = i % 2 == 0 ? 1 : -1;
    CurvePtr curve = CurveNewArc({unit(random), unit(random)}, radius,
                                 2.0 * std::numbers::pi * unit(random), sweep, sense);
    ASSERT_TRUE(curve);
    const BulgeArc& arc = std::get<BulgeArc>(curve->geometry);
    // d = -sense * radius reaches the centre; step round it by a few tolerances.
    const double d = -sense * (radius + tolerance * (8.0 * unit(random) - 4.0));
    BulgeArc moved;
    ASSERT_TRUE(ArcOffset(arc, d, moved));
    ArcWindow window;
    const bool within = !ArcOffsetWindow(arc, d, window) || ArcRadiusFromChord(window) <= tolerance;
    EXPECT_EQ(moved.degenerate, within) << "arc " << i;
    collapsed += moved.degenerate ? 1 : 0;
  }
  EXPECT_GT(collapsed, 1000);
  EXPECT_LT(collapsed, 19000);
}

TEST_F(CurveOffsetTest, PointCurveOffsetsIntoItsCornerArc) {
  CurvePtr point = CurveNewPoint({0, 0}, {1, 0}, {0, 1});
  CurvePtr arc = CurveOffset(*point, 2);
  ASSERT_TRUE(arc);
  EXPECT_EQ(CurveKindOf(*arc), CurveKind::kArc);
  double radius = 0;
  ASSERT_TRUE(CurveArcRadius(*arc, radius));
  EXPECT_NEAR(radius, 2, 1e-12);
  EXPECT_FALSE(CurveOffset(*point, 5e-5));
}

// Compares CurveOffsetCorner with the general offset of the point curve at the tolerances in force.
void ExpectCornersOffsetAsTheGeneralOffset() {
  std::mt19937 random(4049);
  std::uniform_real_distribution<double> coordinate(-60.0, 60.0);
  std::uniform_real_distribution<double> angle(-std::numbers::pi, std::numbers::pi);
  std::uniform_real_distribution<double> length(0.2, 3.0);
  const auto direction = [](double a, double l) {
    return Point2D{l * std::cos(a), l * std::sin(a)};
  };
  struct Turn {
    const char* name;
    double turn;  // from the incoming direction to the outgoing one
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Turn turns[] = {
      {"gentle left", 1e-3},    {"gentle right", -1e-3}, {"right angle", 0.5},
      {"sharp left", 2.9},      {"fold", 3.14159},       {"straight", 0.0},
      {"random", std::nan("")}, {"no outgoing", inf},    {"outgoing not a number", -inf}};
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  int made = 0;
  for (const Turn& turn : turns) {
    for (int i = 0; i < 12; ++i) {
      const double in = angle(random);
      const double out = std::isnan(turn.turn) ? angle(random) : in + turn.turn * std::numbers::pi;
      PointWithTangents corner{{coordinate(random), coordinate(random)},
                               direction(in, i % 2 == 0 ? 1.0 : length(random)),
                               direction(out, i % 3 == 0 ? 1.0 : length(random))};
      if (turn.turn == inf) corner.end_tangent = {0.0, 0.0};
      if (turn.turn == -inf) corner.end_tangent = {nan, 1.0};
      CurvePtr point = CurveNewPoint(corner.point, corner.start_tangent, corner.end_tangent);
      ASSERT_TRUE(point);
      const PointWithTangents& record = std::get<PointWithTangents>(point->geometry);
      for (const double d : {5.0, -5.0, 0.01, -1e-3, 2e-5, 1e-9, 0.0}) {
        SCOPED_TRACE(std::string(turn.name) + " " + std::to_string(i) + " " + std::to_string(d));
        CurvePtr written = CurveNew();
        const bool writes = written && CurveOffsetRecord(*point, d, *written);
        CurvePtr built = CurveOffsetCorner(record, d);
        ASSERT_EQ(built != nullptr, writes);
        if (!writes) continue;
        ++made;
        const BulgeArc& b = std::get<BulgeArc>(built->geometry);
        const BulgeArc& w = std::get<BulgeArc>(written->geometry);
        EXPECT_TRUE(WindowsSameBits(b, w));
        EXPECT_EQ(b.degenerate, w.degenerate);
        const Box2D& p = built->box;
        const Box2D& q = written->box;
        EXPECT_EQ(bits(p.xmin), bits(q.xmin));
        EXPECT_EQ(bits(p.ymin), bits(q.ymin));
        EXPECT_EQ(bits(p.xmax), bits(q.xmax));
        EXPECT_EQ(bits(p.ymax), bits(q.ymax));
        EXPECT_EQ(bits(built->start.t), bits(written->start.t));
        EXPECT_EQ(bits(built->end.t), bits(written->end.t));
        EXPECT_EQ(built->start.span, written->start.span);
        EXPECT_EQ(built->end.span, written->end.span);
      }
    }
  }
  // Many corners at most distances make an arc, even where the coarsest tolerances take the
  // smaller distances for none, so the comparison covers them.
  EXPECT_GT(made, 200);
}

// The corner arc a chain makes straight from a corner's record, without a point curve, must be the
// record the general offset writes for the point curve into an empty curve, to the bit: over turns
// of every size either way, folds and straight runs, tangents not of unit length, either side, and
// distances down to where no arc is made, at resolutions from the finest to the coarsest, and
// tangents that vanish or are not numbers.
TEST_F(CurveOffsetTest, CornersOffsetAsTheRecordTheGeneralOffsetWrites) {
  for (const double resolution : {1e-5, 1e-12, 1e-2}) {
    SCOPED_TRACE(resolution);
    TolerancesScope scope(resolution);
    ExpectCornersOffsetAsTheGeneralOffset();
  }
}

TEST_F(CurveOffsetTest, ClosedSquareOffsetsIntoOneRoundedPiece) {
  // Clockwise, so offsetting to the right grows it and every corner opens a gap.
  const std::array<Point2D, 5> square{{{0, 0}, {0, 4}, {4, 4}, {4, 0}, {0, 0}}};
  CurvePtr poly = CurveNewPolygon(square);
  OwnedCurves out;
  ASSERT_EQ(CurveOffsetInto(*poly, -1, out), 1);
  const Curve& piece = *ListFirstData(out);
  EXPECT_TRUE(CurveIsClosed(piece));
  EXPECT_NEAR(CurveLength(piece), 16 + 2 * std::numbers::pi, 1e-9);
}

TEST_F(CurveOffsetTest, ReversalAndInnerCornersSplitAPolycurveIntoPieces) {
  // Out along the x axis, back over part of it, then a short step down that the offset cannot
  // follow: the walk turns round (a half circle joins the reversal) and then starts anew.
  const std::array<Point2D, 5> path{{{0, 0}, {10, 0}, {4, 0}, {4, -0.5}, {0, -0.5}}};
  CurvePtr poly = CurveNewPolygon(path);
  OwnedCurves out;
  const int n = CurveOffsetInto(*poly, 1, out);
  EXPECT_GE(n, 2);
  EXPECT_EQ(n, ListCount(out));
  for (const Curve* piece : out) {
    const PolyCurve& geometry = std::get<PolyCurve>(piece->geometry);
    EXPECT_GE(geometry.count, 2);
    for (std::int32_t k = 0; k < geometry.count; ++k) {
      const Point2D v = PolyVertexPoint(geometry.vertices[static_cast<std::size_t>(k)]);
      EXPECT_TRUE(AtDistanceFromASegment(path, v, 1.0)) << "(" << v.x << ", " << v.y << ")";
    }
  }
  EXPECT_FALSE(CurveOffset(*poly, 1));  // more than one piece
}

TEST_F(CurveOffsetTest, TrimCodes) {
  // Two crossing segments are cut back to their meeting.
  ArcWindow p{{0, 0}, 0, {2, 0}};
  ArcWindow w{{1, 1}, 0, {1, -1}};
  EXPECT_EQ(PolyOffsetTrim(p, w), kTrimDone);
  EXPECT_TRUE(PointNear(p.end, {1, 0}));
  EXPECT_TRUE(PointNear(w.start, {1, 0}));
  ArcWindow apart{{5, 1}, 0, {5, -1}};
  ArcWindow q{{0, 0}, 0, {2, 0}};
  EXPECT_EQ(PolyOffsetTrim(q, apart), kTrimNoMeeting);
  ArcWindow at_start{{0, 1}, 0, {0, -1}};
  EXPECT_EQ(PolyOffsetTrim(q, at_start), kTrimFirstVanishes);
  ArcWindow ends_on{{1, 1}, 0, {1, 0}};
  EXPECT_EQ(PolyOffsetTrim(q, ends_on), kTrimSecondVanishes);
}

TEST_F(CurveOffsetTest, ExtremesAndProjection) {
  CurvePtr arc = CurveNewArcBulge({1, 0}, {-1, 0}, 1.0);  // upper half circle
  double value = 0;
  ASSERT_TRUE(CurveExtremeCoordinate(*arc, 1, 1, value));
  EXPECT_NEAR(value, 1.0, 1e-12);
  ASSERT_TRUE(CurveExtremeCoordinate(*arc, 1, -1, value));
  EXPECT_NEAR(value, 0.0, 1e-12);
  CurveParam param;
  Point2D foot;
  ASSERT_TRUE(CurveProjectPoint(*arc, {0, 3}, &param, foot));
  EXPECT_TRUE(PointNear(foot, {0, 1}, 1e-12));
  EXPECT_FALSE(CurveProjectPoint(*arc, {0, -3}, &param, foot));
  CurvePtr line = CurveNewLine({0, 0}, {1, 0});
  EXPECT_FALSE(CurveProjectPoint(*line, {2, 1}, &param, foot));
  EXPECT_TRUE(CurveProjectPointUnbounded(*line, {2, 1}, &param, foot));
  EXPECT_EQ(param, (CurveParam{2, 1}));
  double k = 0;
  ASSERT_TRUE(CurveCurvatureAt(*arc, {0.5, 0}, k));
  EXPECT_NEAR(k, 1.0, 1e-12);
  CurvePtr point = CurveNewPoint({0, 0}, {1, 0}, {0, 1});
  EXPECT_FALSE(CurveCurvatureAt(*point, {0, 0}, k));
}

TEST_F(CurveOffsetTest, BandAroundALineHasRoundCaps) {
  CurvePtr line = CurveNewLine({0, 0}, {10, 0});
  CurveBandOutline band;
  ASSERT_TRUE(CurveBand(*line, 1, band));
  Point2D p;
  CurveMidPoint(*band.start_cap, p);
  EXPECT_TRUE(PointNear(p, {-1, 0}, 1e-12));
  CurveMidPoint(*band.end_cap, p);
  EXPECT_TRUE(PointNear(p, {11, 0}, 1e-12));
  // A band whose two offsets both collapse is no band.
  CurvePtr arc = CurveNewArc({0, 0}, 1, 0, 1, 1);
  CurveBandOutline none;
  EXPECT_TRUE(CurveBand(*arc, 0.5, none));
  CurvePtr point = CurveNewPoint({0, 0}, {1, 0}, {1, 0});
  EXPECT_FALSE(CurveBand(*point, 1e-6, none));
}

}  // namespace
}  // namespace marvane::hollowmill
