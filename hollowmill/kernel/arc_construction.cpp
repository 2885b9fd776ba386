#include "hollowmill/kernel/arc_construction.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

BulgeArc Record(const ArcWindow& window, bool degenerate) {
  BulgeArc arc;
  static_cast<ArcWindow&>(arc) = window;
  arc.degenerate = degenerate;
  return arc;
}

Point2D UnitOr(Point2D v) {
  return VectorNormalize(v).value_or(v);
}

// tan(phi / 4) for the signed turning angle phi from p to q (unit vectors).
double TurnBulge(Point2D p, Point2D q) {
  const double g = VectorDot(p, q);
  const double h = VectorCross(p, q);
  const double denominator = std::sqrt(2.0 * (1.0 + g)) + 1.0 + g;
  // Straight back: half a turn, counter-clockwise.
  if (denominator <= 0.0) return 1.0;
  return h / denominator;
}

}  // namespace

void ArcSetCentreAngles(ArcWindow& window, Point2D centre, double radius, double startAngle,
                        double sweep, int direction) {
  window.start = centre + radius * Point2D{std::cos(startAngle), std::sin(startAngle)};
  const double endAngle = direction == 1 ? startAngle + sweep : startAngle - sweep;
  window.end = centre + radius * Point2D{std::cos(endAngle), std::sin(endAngle)};
  window.bulge = direction == 1 ? std::tan(sweep / 4.0) : -std::tan(sweep / 4.0);
}

double ArcInitCentreAngles(BulgeArc& arc, Point2D centre, double radius, double startAngle,
                           double sweep, int direction) {
  const KernelTolerances& tol = Tolerances();
  arc.degenerate = std::abs(radius) <= tol.Coincidence();
  if (arc.degenerate) {
    // A nominal arc whose chord is as long as the coincidence ratio / 10, so that it keeps a usable
    // direction while it evaluates to the centre.
    radius = tol.CoincidenceRatio() * 0.05 / std::max(std::abs(std::sin(sweep / 2.0)), 0.01);
  }
  double end = 1.0;
  if (sweep >= 2.0 * std::numbers::pi - tol.Resolution()) {
    end = 2.0;
    sweep = std::numbers::pi;
  }
  ArcSetCentreAngles(arc, centre, radius, startAngle, sweep, direction);
  return end;
}

BulgeArc ArcNewCentreAngles(Point2D centre, double radius, double startAngle, double sweep,
                            int direction, double* endParam) {
  BulgeArc arc;
  const double end = ArcInitCentreAngles(arc, centre, radius, startAngle, sweep, direction);
  if (endParam != nullptr) *endParam = end;
  return arc;
}

void ArcSetCircle(ArcWindow& window, Point2D centre, double radius) {
  window.start = {centre.x + radius, centre.y};
  window.end = {centre.x - radius, centre.y};
  window.bulge = 1.0;
}

void ArcInitCircle(BulgeArc& arc, Point2D centre, double radius) {
  const KernelTolerances& tol = Tolerances();
  arc.degenerate = std::abs(radius) <= tol.Coincidence();
  if (arc.degenerate) radius = tol.CoincidenceRatio() * 0.1;
  ArcSetCircle(arc, centre, radius);
}

BulgeArc ArcNewCircle(Point2D centre, double radius) {
  BulgeArc arc;
  ArcInitCircle(arc, centre, radius);
  return arc;
}

void ArcSetCircleThrough(ArcWindow& window, Point2D centre, Point2D point) {
  window.start = point;
  window.end = 2.0 * centre - point;
  window.bulge = 1.0;
}

void ArcInitCircleThrough(BulgeArc& arc, Point2D centre, Point2D point) {
  if (PointsCoincide(point, centre)) {
    ArcInitCircle(arc, centre, 0.0);
    return;
  }
  ArcSetCircleThrough(arc, centre, point);
  arc.degenerate = false;
}

BulgeArc ArcNewCircleThrough(Point2D centre, Point2D point) {
  BulgeArc arc;
  ArcInitCircleThrough(arc, centre, point);
  return arc;
}

void ArcSetBulge(ArcWindow& window, Point2D start, Point2D end, double bulge) {
  window = {start, bulge, end};
}

BulgeArc ArcInitBulge(Point2D start, Point2D end, double bulge) {
  return Record({start, bulge, end}, false);
}

void ArcSetStraight(ArcWindow& window, Point2D start, Point2D end) {
  window = {start, 0.0, end};
}

void ArcSetThreePoints(ArcWindow& window, Point2D start, Point2D middle, Point2D end) {
  window.start = start;
  window.end = end;
  window.bulge = 0.0;
  if (start == end) return;
  const VectorQuotient ratio = VectorRatio(start, end, middle);
  const double u = ratio.re;
  const double v = ratio.im;
  if (std::abs(v) <= Tolerances().Resolution()) return;
  const double l = u * (1.0 - u) - v * v;
  window.bulge = -v / (l + std::sqrt(v * v + l * l));
}

BulgeArc ArcNewThreePoints(Point2D start, Point2D middle, Point2D end) {
  BulgeArc arc;
  ArcSetThreePoints(arc, start, middle, end);
  return arc;
}

bool ArcSetStartTangent(ArcWindow& window, Point2D start, Point2D tangent, Point2D end) {
  window.start = start;
  window.end = end;
  window.bulge = 0.0;
  const Point2D d = end - start;
  if (PointIsZero(d) || PointIsZero(tangent)) return false;
  const double lengths = VectorLength(tangent) * VectorLength(d);
  const double denominator = lengths + VectorDot(tangent, d);
  // A tangent pointing straight back along the chord would need a whole circle.
  if (denominator <= Tolerances().Resolution() * lengths) return false;
  window.bulge = VectorCross(tangent, d) / denominator;
  return true;
}

std::optional<BulgeArc> ArcNewStartTangent(Point2D start, Point2D tangent, Point2D end) {
  BulgeArc arc;
  if (!ArcSetStartTangent(arc, start, tangent, end)) return std::nullopt;
  return arc;
}

std::optional<BulgeArc> ArcNewEndTangent(Point2D start, Point2D end, Point2D tangent) {
  std::optional<BulgeArc> arc = ArcNewStartTangent(end, -tangent, start);
  if (arc) ArcReverseRecord(*arc, *arc);
  return arc;
}

double HalfAngleTan(double x, double y) {
  if (Tolerances().WithinCoincidence(y)) return 0.0;
  const double e = std::hypot(x, y);
  if (x > 0.0) return (e - x) / y;
  if (x < 0.0) return (-x - e) / y;
  return 0.0;
}

bool ArcSetTwoTangents(ArcWindow& window, Point2D start, Point2D startTangent, Point2D end,
                       Point2D endTangent) {
  window.start = start;
  window.end = end;
  window.bulge = 0.0;
  const Point2D d = end - start;
  const std::optional<Point2D> t0 = VectorNormalizeL1(startTangent);
  const std::optional<Point2D> t1 = VectorNormalizeL1(endTangent);
  if (PointIsZero(d) || !t0 || !t1) return false;
  const double r = Tolerances().Resolution();
  const double b1 = HalfAngleTan(VectorDot(*t0, d), VectorCross(*t0, d));
  if (std::abs(b1) <= r) return false;
  const double b2 = HalfAngleTan(VectorDot(d, *t1), VectorCross(d, *t1));
  if (std::abs(b2) <= r) return false;
  window.bulge = (b1 + b2) / 2.0;
  return true;
}

std::optional<BulgeArc> ArcNewTwoTangents(Point2D start, Point2D startTangent, Point2D end,
                                          Point2D endTangent) {
  BulgeArc arc;
  if (!ArcSetTwoTangents(arc, start, startTangent, end, endTangent)) return std::nullopt;
  return arc;
}

bool ArcSetCentreEnds(ArcWindow& window, Point2D start, Point2D end, Point2D centre,
                      int direction) {
  const KernelTolerances& tol = Tolerances();
  const Point2D p = start - centre;
  const Point2D q = end - centre;
  const double m = VectorDot(p, p);
  const double n = VectorDot(q, q);
  const Point2D left{-p.y, p.x};
  if (std::abs(m - n) > tol.Coincidence()) {
    const std::optional<Point2D> tangent = VectorNormalizeL1(direction == 1 ? left : -left);
    if (!tangent) {
      ArcSetStraight(window, start, end);
      return false;
    }
    return ArcSetStartTangent(window, start, *tangent, end);
  }
  const double e = VectorDot(p, q);
  Point2D middle;
  if (std::abs(m + e) <= tol.Resolution() * m) {
    middle = centre + (direction == 1 ? left : -left);
  } else {
    double f = std::sqrt(m / (2.0 * (m + e)));
    if ((direction == 1) != (VectorCross(p, q) > 0.0)) f = -f;
    middle = centre + f * (p + q);
  }
  ArcSetThreePoints(window, start, middle, end);
  return true;
}

std::optional<BulgeArc> ArcNewCentreEnds(Point2D start, Point2D end, Point2D centre,
                                         int direction) {
  BulgeArc arc;
  if (!ArcSetCentreEnds(arc, start, end, centre, direction)) return std::nullopt;
  return arc;
}

namespace {

// UnitOr with the last direction the corners went out along kept. The corners of an offset chain
// come one after another, and where a line runs between two, the first goes out along the very
// vector (every bit of it) the second comes in by. The answer depends on nothing but the vector
// and the resolution, both matched by their bits, so a kept answer is the one UnitOr gives again.
class RecentOutgoing {
 public:
  Point2D Incoming(Point2D v, double resolution) const {
    if (held_ && SameBits(v.x, in_.x) && SameBits(v.y, in_.y) &&
        SameBits(resolution, resolution_)) {
      return out_;
    }
    return UnitOr(v);
  }
  Point2D Outgoing(Point2D v, double resolution) {
    in_ = v;
    resolution_ = resolution;
    out_ = UnitOr(v);
    held_ = true;
    return out_;
  }

 private:
  bool held_ = false;
  Point2D in_;
  double resolution_ = 0.0;
  Point2D out_;
};

thread_local RecentOutgoing recent_outgoing;

}  // namespace

void ArcSetCorner(ArcWindow& window, Point2D corner, double d, Point2D incoming, Point2D outgoing) {
  const double resolution = Tolerances().Resolution();
  const Point2D p = recent_outgoing.Incoming(incoming, resolution);
  const Point2D q = recent_outgoing.Outgoing(outgoing, resolution);
  window.start = PointOffsetRight(corner, p, d);
  window.end = PointOffsetRight(corner, q, d);
  const double g = VectorDot(p, q);
  const double h = VectorCross(p, q);
  if (g >= 0.0) {
    window.bulge = h / (std::sqrt(2.0 * (1.0 + g)) + 1.0 + g);
  } else {
    // Past a right angle the corner goes counter-clockwise the whole way round a right turn.
    window.bulge = (std::sqrt(2.0 * (1.0 - g)) - h) / (1.0 - g);
  }
}

BulgeArc ArcNewCorner(Point2D corner, double d, Point2D incoming, Point2D outgoing) {
  const KernelTolerances& tol = Tolerances();
  const bool degenerate = std::abs(d) <= tol.Resolution();
  if (degenerate) d = tol.CoincidenceRatio() * 0.1;
  BulgeArc arc;
  ArcSetCorner(arc, corner, d, incoming, outgoing);
  arc.degenerate = degenerate;
  return arc;
}

void ArcSetBetweenOffsets(ArcWindow& window, Point2D a, Point2D b, Point2D p, Point2D q, double d) {
  const Point2D up = UnitOr(p);
  const Point2D uq = UnitOr(q);
  window.start = PointOffsetRight(a, up, d);
  window.end = PointOffsetRight(b, uq, d);
  window.bulge = TurnBulge(up, uq);
}

BulgeArc ArcNewBetweenOffsets(Point2D a, Point2D b, Point2D p, Point2D q, double d) {
  BulgeArc arc;
  ArcSetBetweenOffsets(arc, a, b, p, q, d);
  arc.degenerate = true;
  return arc;
}

}  // namespace marvane::hollowmill
