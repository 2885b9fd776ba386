#include "hollowmill/clearing/offset_junction_near.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "hollowmill/kernel/arc_meetings.h"
#include "hollowmill/kernel/curve_intersection.h"
#include "hollowmill/kernel/curve_offset.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::BulgeVertex;

class OffsetJunctionNearTest : public testing::RunTimeTolerances {};

// The bounds as first written, each range worked out whole before any test: the plain reference
// the quicker bounds, which ask one side of a range and stop at the first that fails, must agree
// with on every junction.
namespace plain_bounds {

struct Stretch {
  Point2D from;
  Point2D to;
  bool arc = false;
  Point2D centre;
  // +1 when an arc runs anticlockwise about its centre, -1 clockwise.
  double sense = 1.0;
};

// Whether an arc stretch passes the direction strictly between its ends. A stretch whose ends lie
// in one direction is taken as no turn at all.
bool ArcPasses(const Stretch& s, Point2D direction) {
  const Point2D u = s.from - s.centre;
  const Point2D w = s.to - s.centre;
  const double afterFrom = s.sense * VectorCross(u, direction);
  const double beforeTo = s.sense * VectorCross(direction, w);
  const double turn = s.sense * VectorCross(u, w);
  if (turn > 0.0) return afterFrom > 0.0 && beforeTo > 0.0;  // less than a half turn
  if (turn < 0.0) return afterFrom > 0.0 || beforeTo > 0.0;  // more than a half turn
  if (VectorDot(u, w) >= 0.0) return false;
  return afterFrom > 0.0;  // a half turn
}

struct Range {
  double lo = 0.0;
  double hi = 0.0;
};

double Length(Point2D v) {
  return std::sqrt(VectorLengthSquared(v));
}
double Distance(Point2D p, Point2D q) {
  return Length(p - q);
}

// The range of w.(x - origin) over the stretch.
Range LinearRange(const Stretch& s, Point2D w, Point2D origin) {
  const double f0 = VectorDot(w, s.from - origin);
  const double f1 = VectorDot(w, s.to - origin);
  Range range{std::min(f0, f1), std::max(f0, f1)};
  if (s.arc) {
    const double mid = VectorDot(w, s.centre - origin);
    const double reach = Length(s.from - s.centre) * Length(w);
    if (ArcPasses(s, w)) range.hi = std::max(range.hi, mid + reach);
    if (ArcPasses(s, -1.0 * w)) range.lo = std::min(range.lo, mid - reach);
  }
  return range;
}

// Whether the distance from q has a maximum (or, with `nearest`, a minimum) strictly inside the
// stretch.
bool InnerExtreme(const Stretch& s, Point2D q, bool nearest) {
  if (s.arc) return ArcPasses(s, nearest ? q - s.centre : s.centre - q);
  if (!nearest) return false;  // convex along a segment
  const Point2D v = s.to - s.from;
  const double along = VectorDot(q - s.from, v);
  return along > 0.0 && along < VectorLengthSquared(v);
}

// The range of the distance from q over the stretch.
Range DistanceRange(const Stretch& s, Point2D q) {
  const double f0 = Distance(s.from, q);
  const double f1 = Distance(s.to, q);
  Range range{std::min(f0, f1), std::max(f0, f1)};
  if (s.arc) {
    const double rho = Distance(s.from, s.centre);
    const double apart = Distance(s.centre, q);
    if (InnerExtreme(s, q, false)) range.hi = std::max(range.hi, rho + apart);
    if (InnerExtreme(s, q, true)) range.lo = std::min(range.lo, std::abs(rho - apart));
  } else if (InnerExtreme(s, q, true)) {
    const Point2D v = s.to - s.from;
    const double along = VectorDot(q - s.from, v) / VectorLengthSquared(v);
    range.lo = std::min(range.lo, Distance(s.from + along * v, q));
  }
  return range;
}

// A source edge with what the bounds need of it.
struct Source {
  bool arc = false;
  Point2D start;
  Point2D end;
  Point2D tangent;  // a line's unit running direction
  double length = 0.0;
  Point2D centre;
  double radius = 0.0;
  double sense = 1.0;
};

bool SourceOf(const Edge& edge, Source& source) {
  if (edge.curve == nullptr || !EdgeStartPoint(&edge, source.start) ||
      !EdgeEndPoint(&edge, source.end)) {
    return false;
  }
  if (std::holds_alternative<LineSegment>(edge.curve->geometry)) {
    const Point2D v = source.end - source.start;
    source.length = Length(v);
    if (!(source.length > 0.0)) return false;
    source.tangent = (1.0 / source.length) * v;
    return true;
  }
  if (!std::holds_alternative<BulgeArc>(edge.curve->geometry)) return false;
  source.arc = true;
  if (!CurveArcCentre(*edge.curve, source.centre)) return false;
  source.radius = Distance(source.end, source.centre);
  int sense = 0;
  if (!(source.radius > 0.0) || !CurveArcSense(*edge.curve, sense) || sense == 0) return false;
  source.sense = sense * edge.direction > 0 ? 1.0 : -1.0;
  return true;
}

Point2D UnitVector(Point2D v) {
  return (1.0 / Length(v)) * v;
}

// The unit direction u turned by the angle in the sense given.
Point2D Turned(Point2D u, double angle, double sense) {
  const double c = std::cos(angle);
  const double s = sense * std::sin(angle);
  return {c * u.x - s * u.y, s * u.x + c * u.y};
}

// The angle of the part taken of an arc that turns a half turn or more: less than a half turn, so
// the wedge is where both its sides agree.
constexpr double kLongArcWedge = 0.9 * std::numbers::pi;

// Whether every point of the stretch but its end on E's offset lies nearer than d to E. `far` is
// the other end. Of an arc E, the part taken reaches from the junction, which is E's start when
// `fromStart` and its end otherwise, over all of E when it turns less than a half turn and over
// kLongArcWedge otherwise.
bool StretchNear(const Stretch& s, Point2D far, const Source& E, bool fromStart, double d) {
  const double tol = Tolerances().Coincidence();
  if (!E.arc) {
    const Point2D n{E.tangent.y, -E.tangent.x};
    // P stands d across: the far end must be nearer and nothing between may rise to d again.
    if (s.arc && ArcPasses(s, n)) return false;
    if (!(VectorDot(n, far - E.start) < d - tol)) return false;
    const Range across = LinearRange(s, n, E.start);
    const Range along = LinearRange(s, E.tangent, E.start);
    return across.lo > -d + tol && along.lo >= 0.0 && along.hi <= E.length;
  }
  const Range apart = DistanceRange(s, E.centre);
  const double farApart = Distance(far, E.centre);
  if (E.sense > 0.0) {
    // Turning away from the offset side: P lies R + d out.
    if (InnerExtreme(s, E.centre, false) || !(farApart < E.radius + d - tol)) return false;
    if (!(apart.lo > E.radius - d + tol)) return false;
  } else {
    // Turning towards it: P lies R - d out.
    if (InnerExtreme(s, E.centre, true) || !(farApart > E.radius - d + tol)) return false;
    if (!(apart.hi < E.radius + d - tol)) return false;
  }
  Point2D u0 = UnitVector(E.start - E.centre);
  Point2D u1 = UnitVector(E.end - E.centre);
  if (!(E.sense * VectorCross(u0, u1) > 0.0)) {
    if (fromStart) {
      u1 = Turned(u0, kLongArcWedge, E.sense);
    } else {
      u0 = Turned(u1, -kLongArcWedge, E.sense);
    }
  }
  const Range past0 = LinearRange(s, E.sense * Point2D{-u0.y, u0.x}, E.centre);
  const Range before1 = LinearRange(s, E.sense * Point2D{u1.y, -u1.x}, E.centre);
  return past0.lo >= -tol && before1.lo >= -tol;
}

Stretch StretchOf(const Edge& offset, const Source& source, Point2D from, Point2D to) {
  Stretch s{from, to, false, {}, 1.0};
  if (source.arc && std::holds_alternative<BulgeArc>(offset.curve->geometry)) {
    s.arc = true;
    s.centre = source.centre;
    s.sense = source.sense;
  }
  return s;
}

bool PlainCutAwayEndsLieNear(const Edge& A, const Edge& a, const Edge& B, const Edge& b, Point2D p,
                             double d) {
  if (a.curve == nullptr || b.curve == nullptr) return false;
  Source sa;
  Source sb;
  if (!SourceOf(A, sa) || !SourceOf(B, sb)) return false;
  // An offset arc must stay an arc about the same centre, an offset line a line.
  if (sa.arc != std::holds_alternative<BulgeArc>(a.curve->geometry) ||
      sb.arc != std::holds_alternative<BulgeArc>(b.curve->geometry)) {
    return false;
  }
  Point2D aEnd;
  Point2D bStart;
  if (!EdgeEndPoint(&a, aEnd) || !EdgeStartPoint(&b, bStart)) return false;
  // The rest of a, from p on, against B next to the junction.
  const Stretch rest = StretchOf(a, sa, p, aEnd);
  if (!StretchNear(rest, aEnd, sb, true, d)) return false;
  // The head of b, up to p, against A next to the junction.
  const Stretch head = StretchOf(b, sb, bStart, p);
  return StretchNear(head, bStart, sa, false, d);
}

}  // namespace plain_bounds

TEST_F(OffsetJunctionNearTest, BoundsShowTheCutEndsNearOnlyWithRoomToSpare) {
  // Two-edge paths turning right at the origin, offset to their right by 1, so the junction is
  // concave; the offsets of the two edges cross once inside both. A quarter turn into (or out of)
  // a clockwise arc of radius 2.5 leaves ends that lie well within 1 of the other edge; a turn of
  // 1e-4 rad into an arc bending towards the offset leaves the end of the line's offset only about
  // 5e-9 nearer than 1 to the arc, which rounding could turn, so the bounds do not show it.
  const double d = 1.0;
  const double quarter = -std::tan(std::numbers::pi / 8.0);  // bulge of a clockwise quarter
  const double slight = 1e-4;
  const double radius = 5.0;
  // The slight turn: an arc from the origin, heading just right of east, centre on its right.
  const Point2D centre{-radius * std::sin(slight), -radius * std::cos(slight)};
  const double sweep = std::numbers::pi / 3.0;
  const double startAngle = std::atan2(-centre.y, -centre.x);
  const Point2D arcEnd{centre.x + radius * std::cos(startAngle - sweep),
                       centre.y + radius * std::sin(startAngle - sweep)};
  struct Case {
    const char* name;
    std::vector<BulgeVertex> path;
    bool near;
  };
  const Case cases[] = {
      {"line into a quarter arc", {{{-5, 0}, 0}, {{0, 0}, quarter}, {{-2.5, -2.5}, 0}}, true},
      {"quarter arc into a line", {{{-2.5, -2.5}, quarter}, {{0, 0}, 0}, {{0, -5}, 0}}, true},
      {"line into an arc turning slightly",
       {{{-5, 0}, 0}, {{0, 0}, -std::tan(sweep / 4.0)}, {arcEnd, 0}},
       false},
  };
  for (const Case& c : cases) {
    LoopPtr path(testing::LoopFromBulges(c.path, false));
    const Edge& A = *ListFirstData(path->edges);
    const Edge& B = *ListLastData(path->edges);
    EdgePtr a(EdgeNew(nullptr, CurveOffset(*A.curve, d), 1));
    EdgePtr b(EdgeNew(nullptr, CurveOffset(*B.curve, d), 1));
    ASSERT_TRUE(a != nullptr && b != nullptr) << c.name;
    ArcMeetings meetings;
    ASSERT_TRUE(IntersectLinesAndArcs(*a->curve, *b->curve, 1, meetings)) << c.name;
    ASSERT_EQ(meetings.count, 1) << c.name << ": the offsets cross once";
    EXPECT_EQ(CutAwayEndsLieNear(A, *a, B, *b, meetings.at[0].point, d), c.near) << c.name;
  }
}

// Random two-edge paths (lines and arcs, turning either way at the junction, by little or much),
// offset by random distances; the crossing of the offsets where they cross once, and points beside
// it, must be judged as the plain bounds judge them.
TEST_F(OffsetJunctionNearTest, QuickBoundsAgreeWithThePlainOnes) {
  std::mt19937 random(65);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto bulge = [&]() {
    const double u = unit(random);
    if (u < 0.3) return 0.0;
    if (u < 0.4) return (unit(random) - 0.5) * 1e-4;
    if (u < 0.6) return (unit(random) - 0.5) * 8.0;  // up to most of a circle
    return (unit(random) - 0.5) * 2.4;
  };
  int compared = 0;
  int near = 0;
  for (int i = 0; i < 3000; ++i) {
    const double heading = 2.0 * std::numbers::pi * unit(random);
    const double turn = (unit(random) - 0.5) * 2.0 * std::numbers::pi;
    const double l1 = 0.5 + 6.0 * unit(random);
    const double l2 = 0.5 + 6.0 * unit(random);
    const Point2D J{unit(random) - 0.5, unit(random) - 0.5};
    const Point2D start{J.x - l1 * std::cos(heading), J.y - l1 * std::sin(heading)};
    const Point2D end{J.x + l2 * std::cos(heading + turn), J.y + l2 * std::sin(heading + turn)};
    LoopPtr path(testing::LoopFromBulges({{start, bulge()}, {J, bulge()}, {end, 0}}, false));
    if (path == nullptr || path->edges.count() != 2) continue;
    const Edge& A = *ListFirstData(path->edges);
    const Edge& B = *ListLastData(path->edges);
    const double d = (unit(random) < 0.5 ? 0.2 : 2.0) * unit(random) + 1e-3;
    EdgePtr a(EdgeNew(nullptr, CurveOffset(*A.curve, d), 1));
    EdgePtr b(EdgeNew(nullptr, CurveOffset(*B.curve, d), 1));
    if (a == nullptr || b == nullptr || a->curve == nullptr || b->curve == nullptr) continue;
    ArcMeetings meetings;
    if (!IntersectLinesAndArcs(*a->curve, *b->curve, 1, meetings) || meetings.count < 1) continue;
    const Point2D p = meetings.at[0].point;
    // Besides the crossing and points just off it, points anywhere along a's offset, so that the
    // stretches judged reach round to where they come nearest to or farthest from a centre.
    std::vector<Point2D> points{p, Point2D{p.x + 1e-7, p.y}, Point2D{p.x, p.y - 0.05}};
    for (int k = 0; k < 3; ++k) {
      const double t = a->curve->start.t + (a->curve->end.t - a->curve->start.t) * unit(random);
      Point2D along;
      if (EdgePointAt(a.get(), CurveParam{t, 0}, along)) points.push_back(along);
    }
    for (const Point2D at : points) {
      for (const double distance : {d, d * (1.0 + 1e-12), 0.5 * d, 3.0 * d}) {
        const bool quick = CutAwayEndsLieNear(A, *a, B, *b, at, distance);
        const bool plain = plain_bounds::PlainCutAwayEndsLieNear(A, *a, B, *b, at, distance);
        ASSERT_EQ(quick, plain) << "path " << i;
        ++compared;
        near += quick ? 1 : 0;
      }
    }
  }
  // The draw must hold both answers in number, or the comparison shows little.
  EXPECT_GT(compared, 30000);
  EXPECT_GT(near, 500);
  EXPECT_LT(near, compared - 500);
}

// Random paths of lines and arcs, each junction judged in turn along the path with the source
// edges read through one memo, as the offset's walk reads them, and again without: the same
// answers. The junction after an edge meets it again, read from the memo.
TEST_F(OffsetJunctionNearTest, SourcesReadThroughAMemoAreJudgedAlike) {
  std::mt19937 random(650);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int compared = 0;
  int near = 0;
  for (int i = 0; i < 400; ++i) {
    std::vector<testing::BulgeVertex> points;
    Point2D at{0.0, 0.0};
    double heading = 2.0 * std::numbers::pi * unit(random);
    for (int k = 0; k < 6; ++k) {
      points.push_back({at, unit(random) < 0.3 ? 0.0 : (unit(random) - 0.5) * 2.4});
      const double length = 0.5 + 6.0 * unit(random);
      at = {at.x + length * std::cos(heading), at.y + length * std::sin(heading)};
      heading += (unit(random) - 0.5) * 2.0 * std::numbers::pi;
    }
    points.push_back({at, 0.0});
    LoopPtr path(testing::LoopFromBulges(points, false));
    if (path == nullptr) continue;
    const double d = 2.0 * unit(random) + 1e-3;
    std::vector<const Edge*> sources;
    std::vector<EdgePtr> offsets;
    for (const Edge* edge : path->edges) {
      sources.push_back(edge);
      offsets.emplace_back(EdgeNew(nullptr, CurveOffset(*edge->curve, d), 1));
    }
    JunctionSourceMemo memo;
    for (std::size_t k = 0; k + 1 < sources.size(); ++k) {
      const Edge* a = offsets[k].get();
      const Edge* b = offsets[k + 1].get();
      if (a == nullptr || b == nullptr || a->curve == nullptr || b->curve == nullptr) continue;
      ArcMeetings meetings;
      if (!IntersectLinesAndArcs(*a->curve, *b->curve, 1, meetings) || meetings.count < 1) continue;
      const Point2D p = meetings.at[0].point;
      for (const double distance : {d, 0.5 * d}) {
        const bool read =
            CutAwayEndsLieNear(*sources[k], *a, *sources[k + 1], *b, p, distance, &memo);
        const bool plain = CutAwayEndsLieNear(*sources[k], *a, *sources[k + 1], *b, p, distance);
        ASSERT_EQ(read, plain) << "path " << i << " junction " << k;
        ++compared;
        near += read ? 1 : 0;
      }
    }
  }
  EXPECT_GT(compared, 1000);
  EXPECT_GT(near, 100);
}

}  // namespace
}  // namespace marvane::hollowmill
