#include "hollowmill/clearing/offset_junction_near.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// The argument. Let J be the junction, P the crossing, d the distance. Every point of a beyond P
// must lie nearer than d to B, and every point of b before P nearer than d to A; then whatever
// crosses those ends is too near the source on both sides of the crossing and they could only ever
// be cut away. A point x lies nearer than d to a source edge E when
//   E is a line from S, unit tangent t, length L, right normal n: |n.(x - S)| < d and
//     0 <= t.(x - S) <= L (x stands over E, at less than d across it);
//   E is an arc about c of radius R: R - d < |x - c| < R + d and x lies in the angle E sweeps
//     about c (the nearest point of the circle, straight out from c, is then on E).
// Each stretch cut away is a segment or an arc. Over a segment a linear function takes its extremes
// at the ends and the distance from a point is convex; over an arc both are a constant plus a
// multiple of the cosine of the angle, extreme at the ends or where the arc passes the direction of
// the steepest rise or fall. P lies on E's offset, so one of the bounds (d across a line, R + d or
// R - d for an arc) is met at P: there the stretch must run inwards, with no extreme of that side
// inside it, and its far end must clear the bound. The other bounds must hold over the whole
// stretch. All are asked with a margin of the coincidence tolerance, so an answer that rounding
// could turn is a no.

struct Stretch {
  Point2D from;
  Point2D to;
  bool arc = false;
  Point2D centre;
  // +1 when an arc runs anticlockwise about its centre, -1 clockwise.
  double sense = 1.0;
  // An arc's radius, as |from - centre|: every bound over the arc reads it.
  double rho = 0.0;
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

double Length(Point2D v) {
  return std::sqrt(VectorLengthSquared(v));
}
double Distance(Point2D p, Point2D q) {
  return Length(p - q);
}

// The least (or, with `highest`, the greatest) value of w.(x - origin) over the stretch; most
// bounds need one side only, and an arc's side costs a test of its own.
double LinearBound(const Stretch& s, Point2D w, Point2D origin, bool highest) {
  const double f0 = VectorDot(w, s.from - origin);
  const double f1 = VectorDot(w, s.to - origin);
  double bound = highest ? std::max(f0, f1) : std::min(f0, f1);
  if (s.arc && ArcPasses(s, highest ? w : -1.0 * w)) {
    const double mid = VectorDot(w, s.centre - origin);
    const double reach = s.rho * Length(w);
    bound = highest ? std::max(bound, mid + reach) : std::min(bound, mid - reach);
  }
  return bound;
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

// The least distance from q over the stretch.
double LeastDistance(const Stretch& s, Point2D q) {
  double least = std::min(Distance(s.from, q), Distance(s.to, q));
  if (!InnerExtreme(s, q, true)) return least;
  if (s.arc) return std::min(least, std::abs(s.rho - Distance(s.centre, q)));
  const Point2D v = s.to - s.from;
  const double along = VectorDot(q - s.from, v) / VectorLengthSquared(v);
  return std::min(least, Distance(s.from + along * v, q));
}

// The greatest distance from q over the stretch; along a segment the distance is convex, so it is
// greatest at an end.
double GreatestDistance(const Stretch& s, Point2D q) {
  const double greatest = std::max(Distance(s.from, q), Distance(s.to, q));
  if (!s.arc || !InnerExtreme(s, q, false)) return greatest;
  return std::max(greatest, s.rho + Distance(s.centre, q));
}

using Source = JunctionSource;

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
  // Each bound is asked only once those before it hold, the cheap ones first.
  if (!E.arc) {
    const Point2D n{E.tangent.y, -E.tangent.x};
    // P stands d across: the far end must be nearer and nothing between may rise to d again.
    if (s.arc && ArcPasses(s, n)) return false;
    if (!(VectorDot(n, far - E.start) < d - tol)) return false;
    return LinearBound(s, n, E.start, false) > -d + tol &&
           LinearBound(s, E.tangent, E.start, false) >= 0.0 &&
           LinearBound(s, E.tangent, E.start, true) <= E.length;
  }
  const double farApart = Distance(far, E.centre);
  if (E.sense > 0.0) {
    // Turning away from the offset side: P lies R + d out.
    if (InnerExtreme(s, E.centre, false) || !(farApart < E.radius + d - tol)) return false;
    if (!(LeastDistance(s, E.centre) > E.radius - d + tol)) return false;
  } else {
    // Turning towards it: P lies R - d out.
    if (InnerExtreme(s, E.centre, true) || !(farApart > E.radius - d + tol)) return false;
    if (!(GreatestDistance(s, E.centre) < E.radius + d - tol)) return false;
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
  return LinearBound(s, E.sense * Point2D{-u0.y, u0.x}, E.centre, false) >= -tol &&
         LinearBound(s, E.sense * Point2D{u1.y, -u1.x}, E.centre, false) >= -tol;
}

Stretch StretchOf(const Edge& offset, const Source& source, Point2D from, Point2D to) {
  Stretch s{from, to, false, {}, 1.0, 0.0};
  if (source.arc && std::holds_alternative<BulgeArc>(offset.curve->geometry)) {
    s.arc = true;
    s.centre = source.centre;
    s.sense = source.sense;
    s.rho = Length(s.from - s.centre);
  }
  return s;
}

}  // namespace

bool JunctionSourceMemo::Read(const Edge& edge, JunctionSource& source) {
  if (&edge != edge_) {
    edge_ = &edge;
    source_ = {};
    read_ = SourceOf(edge, source_);
  }
  source = source_;
  return read_;
}

bool CutAwayEndsLieNear(const Edge& A, const Edge& a, const Edge& B, const Edge& b, Point2D p,
                        double d, JunctionSourceMemo* memo) {
  if (a.curve == nullptr || b.curve == nullptr) return false;
  Source sa;
  Source sb;
  if (memo != nullptr ? !memo->Read(A, sa) || !memo->Read(B, sb)
                      : !SourceOf(A, sa) || !SourceOf(B, sb)) {
    return false;
  }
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

}  // namespace marvane::hollowmill
