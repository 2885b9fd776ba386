#include "hollowmill/kernel/arc_window_kernels.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "hollowmill/kernel/arc_construction.h"
#include "hollowmill/kernel/arc_projection.h"
#include "hollowmill/kernel/arc_sub_arcs.h"
#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/solvers.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

struct HalfAngle {
  double s;
  double w;
};

HalfAngle HalfAngleOf(double bulge) {
  const double s = 2.0 * bulge / (1.0 + bulge * bulge);
  return {s, 1.0 - bulge * s};
}

Point2D PointAt(const ArcWindow& window, double t) {
  Point2D p;
  ArcPointTangent(window, t, &p, nullptr);
  return p;
}

LineSegment ChordOf(const ArcWindow& window) {
  return {window.start, window.end};
}

}  // namespace

int ArcWindowRayCrossings(const ArcWindow& window, double a, double b, Point2D q, bool onCurve) {
  if (!ArcHasCircle(window)) return SegmentRayCrossings(ChordOf(window), a, b, q, onCurve);
  const KernelTolerances& tol = Tolerances();
  const double c = tol.Coincidence();
  const double r = tol.Resolution();
  const double beta = window.bulge;
  const double f = 1.0 + beta * beta;
  const double y0 = window.start.y - q.y;
  const double y1 = window.end.y - q.y;
  const double c0 = f * y0;
  const double c1 = (1.0 - beta * beta) / 2.0 * (y0 + y1) - beta * (window.end.x - window.start.x);
  const double c2 = f * y1;
  if ((c0 >= c && c1 >= c && c2 >= c) || (c0 <= -c && c1 <= -c && c2 <= -c)) return kRayMiss;
  Roots roots = SolveBernsteinQuadratic(c0, c1, c2);
  // The snap onto an end is judged against the window's whole height: a ray passing the low end of
  // a large arc by many times the tolerance comes out as a double root at that end, and its
  // crossing a way along the arc is lost. An end clearly off the ray's line is no root; the roots
  // are then taken as they are.
  // Likewise a tangency is judged by the height of the arc's point there: the solver takes roots
  // within a share of the parameter for one, which on a large arc spans a long stretch, so a ray
  // passing over the low point of a circle of radius 150 by a hundred times the tolerance would
  // touch it there and its point would count as on the circle.
  for (int i = 0; i < roots.count; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    const double t = roots.t[ui];
    if ((t == 0.0 && std::abs(y0) > c) || (t == 1.0 && std::abs(y1) > c) ||
        (roots.mult[ui] == 2 && std::abs(PointAt(window, t).y - q.y) > c)) {
      roots = SolveBernsteinQuadraticUnsnapped(c0, c1, c2);
      break;
    }
  }
  int count = 0;
  for (int i = 0; i < roots.count; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    if (roots.mult[ui] == 0) break;
    const double t = roots.t[ui];
    if (t < a - r || t > b + r) continue;
    const Point2D at = PointAt(window, t);
    const double dx = at.x - q.x;
    // The range's ends are judged by distance, as for a line: on a short piece of a long arc the
    // parameter resolution spans the whole piece, and a root that far past an end is a crossing
    // of the neighbour, not of this piece.
    const auto atEnd = [&] {
      return PointsCoincide(at, PointAt(window, a)) || PointsCoincide(at, PointAt(window, b));
    };
    const bool inRange = t >= a && t <= b;
    if (dx > c) {
      if (atEnd()) return kRayUndecided;
      if (inRange) count += roots.mult[ui];
    } else if (std::abs(dx) <= c && onCurve && (inRange || atEnd())) {
      return kRayOnCurve;
    }
  }
  return count;
}

int ArcWindowRayCrossingsDir(const ArcWindow& window, double a, double b, Point2D q, double cos,
                             double sin, bool onCurve) {
  // Turning the window by minus the ray's angle about q lays the ray onto +x.
  const ArcWindow turned{PointRotateAboutCS(window.start, q, cos, -sin), window.bulge,
                         PointRotateAboutCS(window.end, q, cos, -sin)};
  return ArcWindowRayCrossings(turned, a, b, q, onCurve);
}

bool ArcWindowMaxX(const ArcWindow& window, double a, double b, double& maxX, double* t) {
  const std::optional<Point2D> centre = ArcCentre(window);
  if (!centre) return SegmentRightmostUpdate(ChordOf(window), a, b, maxX, t);
  const double c = Tolerances().Coincidence();
  const Point2D rightmost{centre->x + ArcRadiusFromChord(window), centre->y};
  // The candidate below is the circle's rightmost point or one of the range's ends. Where none of
  // the three passes maxX by the tolerance, whichever it is raises nothing, and the projection
  // that tells them apart is not needed: most arcs of a loop walked for its rightmost point lie
  // left of a line or arc met before them.
  if (maxX + c > rightmost.x && maxX + c > PointAt(window, a).x &&
      maxX + c > PointAt(window, b).x) {
    return false;
  }
  double candidate_t = 0.0;
  Point2D candidate = rightmost;
  if (!ArcProjectPoint(window, rightmost, candidate_t) || candidate_t < a || candidate_t > b) {
    const Point2D at_a = PointAt(window, a);
    const Point2D at_b = PointAt(window, b);
    const bool take_a = at_a.x + c > at_b.x;
    candidate = take_a ? at_a : at_b;
    candidate_t = take_a ? a : b;
  }
  if (maxX + c > candidate.x) return false;
  maxX = candidate.x;
  if (t != nullptr) *t = candidate_t;
  return true;
}

namespace {

// The term of a window flat within the resolution: its chord's triangle. Out of line, so that the
// arc's term below works nothing out before its arctangent's call.
[[gnu::noinline]] double ChordAreaTerm(const ArcWindow& window, const Point2D& origin) {
  return VectorCross(window.start - origin, window.end - origin) / 2.0;
}

}  // namespace

double ArcWindowWholeAreaTerm(const ArcWindow& window, const Point2D& origin) {
  const double beta = window.bulge;
  if (std::abs(beta) <= Tolerances().Resolution()) return ChordAreaTerm(window, origin);
  // The arctangent first, so that nothing else needs keeping across its call. It is odd, so one
  // evaluation serves both ends.
  const double turn = std::atan(beta);
  const Point2D p0 = window.start - origin;
  const Point2D p1 = window.end - origin;
  const double area = VectorCross(p0, p1);
  const HalfAngle half = HalfAngleOf(beta);
  const double s = half.s;
  const double w = half.w;
  const double bb = VectorDot(p0, p1 - p0);
  const double cc = VectorDot(p1, p1 - p0);
  // The primitive of ArcWindowAreaTerm at t = 1 and t = 0 with its weights, which are exactly 1
  // there, and its factors of exactly 1 left out; the products with the vanishing factors stay, so
  // that every result, down to the sign of a zero and the spread of a NaN, is the primitive's.
  const double spin = turn * (cc - bb) / (2.0 * s * s);
  const double twice = 2.0 * s;
  const double atEnd = 0.5 * (0.5 * area + spin - (bb * 0.0 + cc * w) / twice);
  const double atStart =
      0.5 * (-0.5 * area + -turn * (cc - bb) / (2.0 * s * s) - (bb * w + cc * 0.0) / twice);
  return atEnd - atStart;
}

double ArcWindowAreaTerm(const ArcWindow& window, double a, double b, const Point2D* reference) {
  const Point2D origin = reference != nullptr ? *reference : Point2D{};
  // The whole window, as loop areas mostly ask.
  if (a == 0.0 && b == 1.0) return ArcWindowWholeAreaTerm(window, origin);
  return ArcWindowRangeAreaTerm(window, a, b, origin);
}

double ArcWindowRangeAreaTerm(const ArcWindow& window, double a, double b, const Point2D& origin) {
  const Point2D p0 = window.start - origin;
  const Point2D p1 = window.end - origin;
  const double area = VectorCross(p0, p1);
  const double beta = window.bulge;
  if (std::abs(beta) <= Tolerances().Resolution()) return (b - a) * area / 2.0;
  const HalfAngle half = HalfAngleOf(beta);
  const double s = half.s;
  const double w = half.w;
  const double bb = VectorDot(p0, p1 - p0);
  const double cc = VectorDot(p1, p1 - p0);
  // `turn` is atan((2t - 1) beta).
  const auto primitive = [&](double t, double turn) {
    const double m = (1.0 - t) + t * w;
    const double o = t + (1.0 - t) * w;
    const double weight = (1.0 - t) * m + t * o;
    return 0.5 * ((t - 0.5) * area / weight + turn * (cc - bb) / (2.0 * s * s) -
                  (bb * (1.0 - t) * o + cc * t * m) / (2.0 * weight * s));
  };
  return primitive(b, std::atan((2.0 * b - 1.0) * beta)) -
         primitive(a, std::atan((2.0 * a - 1.0) * beta));
}

ArcWindowParams ArcWindowDirectionParams(const ArcWindow& window, double a, double b,
                                         double angle) {
  const HalfAngle half = HalfAngleOf(window.bulge);
  const double s = half.s;
  const double w = half.w;
  const double dx = window.end.x - window.start.x;
  const double dy = window.end.y - window.start.y;
  const double sn = std::sin(angle);
  const double cs = std::cos(angle);
  const double l = (dx * w + dy * s) * sn - (dy * w - dx * s) * cs;
  const double m = dx * sn - dy * cs;
  const double n = (dx * w - dy * s) * sn - (dy * w + dx * s) * cs;
  const Roots roots = SolveBernsteinQuadratic(l, m, n);
  const double r = Tolerances().Resolution();
  ArcWindowParams params;
  for (int i = 0; i < roots.count; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    if (roots.mult[ui] == 0) continue;
    if (roots.t[ui] < a - r || roots.t[ui] > b + r) continue;
    params.t[static_cast<std::size_t>(params.count++)] = roots.t[ui];
  }
  return params;
}

int ArcWindowCornerPoints(const ArcWindow& window, int k, std::array<Point2D, 4>& points) {
  const double beta = window.bulge;
  // The end tangents of a half circle or more do not meet ahead of the chord.
  if (k == 3 && std::abs(beta) >= 1.0 - Tolerances().Resolution()) k = 4;
  const Point2D d = window.end - window.start;
  points[0] = window.start;
  points[static_cast<std::size_t>(k - 1)] = window.end;
  if (k == 3) {
    const double e = -beta / (1.0 - beta * beta);
    points[1] = PointMidpoint(window.start, window.end) + e * Point2D{-d.y, d.x};
  } else {
    const double h = (1.0 - beta * beta) / 4.0;
    const Point2D across = (beta / 2.0) * Point2D{d.y, -d.x};
    points[1] = window.start + h * d + across;
    points[2] = window.end - h * d + across;
  }
  return k;
}

Point2D ArcWindowFarthestPoint(const ArcWindow& window, Point2D q) {
  const std::optional<Point2D> centre = ArcCentre(window);
  if (!centre) {
    Point2D out;
    SegmentFartherEnd(ChordOf(window), q, 0.0, 1.0, out);
    return out;
  }
  if (PointDistance(q, *centre) <= Tolerances().Coincidence()) return PointAt(window, 0.5);
  Point2D best = PointDistanceSquared(window.end, q) > PointDistanceSquared(window.start, q)
                     ? window.end
                     : window.start;
  const double radius = ArcRadiusFromChord(window);
  const Point2D unit = VectorNormalize(q - *centre).value_or(Point2D{1.0, 0.0});
  for (const double side : {1.0, -1.0}) {
    const Point2D candidate = *centre + (side * radius) * unit;
    double t = 0.0;
    if (!ArcProjectPoint(window, candidate, t) || t < 0.0 || t > 1.0) continue;
    if (PointDistanceSquared(candidate, q) > PointDistanceSquared(best, q)) best = candidate;
  }
  return best;
}

void ArcWindowRefit(ArcWindow& window, Point2D S, Point2D E, double a, double b) {
  // For a fixed bulge the weighted point is linear in the two ends, with coefficients of the form
  // alpha + beta J where J turns a vector clockwise; such coefficients multiply like complex
  // numbers, so the two conditions form a 2 by 2 complex system.
  using Complex = std::complex<double>;
  const HalfAngle half = HalfAngleOf(window.bulge);
  const double s = half.s;
  const double w = half.w;
  struct Row {
    Complex start;
    Complex end;
    double weight;
  };
  const auto row = [&](double t) {
    const double g = (1.0 - t) * ((1.0 - t) + t * w);
    const double o = t * (t + (1.0 - t) * w);
    const double k = t * (1.0 - t) * s;
    return Row{Complex(g, k), Complex(o, -k),
               (1.0 - t) * (1.0 - t) + 2.0 * t * (1.0 - t) * w + t * t};
  };
  const Row ra = row(a);
  const Row rb = row(b);
  const Complex determinant = ra.start * rb.end - ra.end * rb.start;
  if (std::abs(determinant) <= Tolerances().Resolution()) return;
  const Complex sa = ra.weight * Complex(S.x, S.y);
  const Complex eb = rb.weight * Complex(E.x, E.y);
  const Complex p0 = (sa * rb.end - eb * ra.end) / determinant;
  const Complex p1 = (ra.start * eb - rb.start * sa) / determinant;
  window.start = {p0.real(), p0.imag()};
  window.end = {p1.real(), p1.imag()};
}

bool ArcWindowIsShort(ArcWindow& window, double a, double b, double tolerance) {
  const ArcWindow part = ArcSubArc(window, a, b);
  const double chord = PointDistance(part.start, part.end);
  if (chord > tolerance) return false;
  const double c = Tolerances().Coincidence();
  const double beta = part.bulge;
  if ((1.0 - beta * beta) * c >= beta * chord) return true;
  if (beta * chord <= 2.0 * c) window.bulge = 0.0;
  return false;
}

int ArcWindowChordCount(const ArcWindow& window, double a, double b, double tolerance) {
  const double d = ArcSubBulge(window.bulge, a, b);
  const double theta = BulgeToAngle(d);
  const double f = PointDistance(window.start, window.end);
  if (f <= Tolerances().Coincidence()) return 1;
  if (tolerance / 2.0 >= std::abs(d) * f) {
    return static_cast<int>(std::sqrt(f * std::abs(theta) / 2.0 * (1.0 + d * d) / tolerance) + 1.0);
  }
  const double x = std::sqrt(2.0 * std::abs(d) * tolerance / (f * (1.0 + d * d)));
  const double alpha = x > 1.0 ? std::numbers::pi / 2.0 : std::asin(x);
  return static_cast<int>(std::abs(theta) / 2.0 / alpha + 1.0);
}

double ArcWindowParamAtDistance(const ArcWindow& window, double t, double s, int direction) {
  const double step = direction == 1 ? s : -s;
  if (!ArcHasCircle(window)) {
    const double chord = PointDistance(window.start, window.end);
    return Tolerances().WithinCoincidence(chord) ? t : t + step / chord;
  }
  // Angles signed in the arc's own sense: walking forwards adds to the angle swept from the start.
  const double radius = ArcRadiusFromChord(window);
  const double swept = BulgeToAngle(ArcSubBulge(window.bulge, 0.0, t));
  const double turn = window.bulge > 0.0 ? step / radius : -step / radius;
  return BulgeParamAtAngle(swept + turn, window.bulge);
}

bool ArcWindowWalk(const ArcWindow& window, int direction, double t, double limit,
                   double& remaining, Point2D* point, CurveParam* param) {
  const double lo = std::min(t, limit);
  const double hi = std::max(t, limit);
  const double available = ArcLength(ArcSubArc(window, lo, hi));
  if (remaining > available + Tolerances().Coincidence()) {
    remaining -= available;
    return false;
  }
  const double next = ArcWindowParamAtDistance(window, t, remaining, direction);
  remaining = 0.0;
  if (point != nullptr) *point = PointAt(window, next);
  if (param != nullptr) *param = {next, 0};
  return true;
}

void ArcRebuildToEnd(ArcWindow& window, Point2D x, double t, int direction) {
  Point2D q;
  Point2D tangent;
  ArcPointTangent(window, t, &q, &tangent);
  if (direction == -1) tangent = -tangent;
  ArcSetStartTangent(window, q, tangent, x);
  if (direction == -1) window = ArcReverse(window);
}

void ArcRebuildToStart(ArcWindow& window, Point2D x, double t, int direction) {
  Point2D q;
  Point2D tangent;
  ArcPointTangent(window, t, &q, &tangent);
  if (direction == 1) tangent = -tangent;
  ArcSetStartTangent(window, q, tangent, x);
  if (direction == 1) window = ArcReverse(window);
}

ArcJoinSolutions ArcJoinSolve(double a, double b, double c, double d, double x, double e,
                              double f) {
  const double r = Tolerances().Resolution();
  ArcJoinSolutions solutions;
  if (std::abs(x) <= r && std::abs(e) <= r) return solutions;
  std::array<double, 2> ms{};
  std::array<double, 2> ns{};
  int found = 0;
  if (std::abs(e) > std::abs(x)) {
    const Roots roots = SolveQuadratic(a * x, a * f - e * b + x * c, c * f - e * d);
    for (int i = 0; i < roots.count; ++i) {
      const double m = roots.t[static_cast<std::size_t>(i)];
      ms[static_cast<std::size_t>(found)] = m;
      ns[static_cast<std::size_t>(found++)] = -(f + x * m) / e;
    }
  } else {
    const Roots roots = SolveQuadratic(a * e, a * f + e * b - x * c, b * f - x * d);
    for (int i = 0; i < roots.count; ++i) {
      const double n = roots.t[static_cast<std::size_t>(i)];
      ns[static_cast<std::size_t>(found)] = n;
      ms[static_cast<std::size_t>(found++)] = -(f + e * n) / x;
    }
  }
  for (int i = 0; i < found; ++i) {
    const double m = ms[static_cast<std::size_t>(i)];
    const double n = ns[static_cast<std::size_t>(i)];
    if (m < -r || n < -r || (m < r && n < r)) continue;
    solutions.m[static_cast<std::size_t>(solutions.count)] = m;
    solutions.n[static_cast<std::size_t>(solutions.count++)] = n;
  }
  return solutions;
}

bool ArcsTangentJoin(ArcWindow& first, double t1, int direction1, Point2D p1, Point2D k1,
                     ArcWindow& second, double t2, int direction2, Point2D p2, Point2D k2) {
  Point2D q1;
  Point2D tau1;
  Point2D q2;
  Point2D tau2;
  ArcPointTangent(first, t1, &q1, &tau1);
  ArcPointTangent(second, t2, &q2, &tau2);
  tau1 = VectorNormalize(direction1 == -1 ? -tau1 : tau1).value_or(tau1);
  tau2 = VectorNormalize(direction2 == -1 ? -tau2 : tau2).value_or(tau2);
  const Point2D d = q2 - q1;
  const Point2D mean = 0.5 * (k1 + k2);
  const Point2D u = VectorNormalize(mean).value_or(mean);
  // The normals towards each arc's centre.
  Point2D mu1{-tau1.y, tau1.x};
  Point2D mu2{-tau2.y, tau2.x};
  if (first.bulge < 0.0) mu1 = -mu1;
  if (second.bulge < 0.0) mu2 = -mu2;
  const ArcJoinSolutions solutions = ArcJoinSolve(
      1.0 + VectorDot(mu1, mu2), VectorDot(d, mu1), -VectorDot(d, mu2),
      -VectorLengthSquared(d) / 2.0, -VectorDot(u, mu1), VectorDot(u, mu2), VectorDot(d, u));
  std::array<Point2D, 2> candidates{};
  int count = 0;
  for (int i = 0; i < solutions.count; ++i) {
    const double m = solutions.m[static_cast<std::size_t>(i)];
    const double n = solutions.n[static_cast<std::size_t>(i)];
    candidates[static_cast<std::size_t>(count++)] =
        (1.0 / (m + n)) * (n * q1 + m * q2 + (m * n) * (mu1 + mu2));
  }
  Point2D x;
  if (count == 0) {
    // No common point of tangency: the middle of the gap, moved onto the larger circle.
    const double r1 = ArcRadiusFromChord(first);
    const double r2 = ArcRadiusFromChord(second);
    const ArcWindow& larger = r1 > r2 ? first : second;
    x = PointMidpoint(p1, p2);
    const std::optional<Point2D> centre = ArcCentre(larger);
    if (centre) {
      const Point2D radial = x - *centre;
      const double length = VectorLength(radial);
      if (length > 0.0) x = *centre + (ArcRadiusFromChord(larger) / length) * radial;
    }
  } else {
    if (count == 1) candidates[static_cast<std::size_t>(count++)] = PointMidpoint(p1, p2);
    const auto cost = [&](Point2D c) { return PointDistance(p1, c) + PointDistance(p2, c); };
    x = cost(candidates[1]) < cost(candidates[0]) ? candidates[1] : candidates[0];
  }
  ArcRebuildToEnd(first, x, t1, direction1);
  ArcRebuildToStart(second, x, t2, direction2);
  return true;
}

}  // namespace marvane::hollowmill
