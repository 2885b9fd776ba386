// Fillet circles between two curves.

#include "hollowmill/kernel/curve_fillet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

constexpr int kFilletIterations = 20;
constexpr double kNewtonStepLimit = 0.2;

// Which end of its range a curve is filleted at.
enum class End { kStart, kEnd };

// The distance from a corner to the touch points of a circle of radius r set into it, for inward
// unit directions whose angle has cosine c; callers have ruled out parallel directions.
double TouchDistance(double r, double c) {
  return r * std::sqrt((1.0 + c) / (1.0 - c));
}

// The parameter at the given end moved inwards by the distance, turned into parameter units by the
// tangent's length and kept within the range.
CurveParam StepInwards(const Curve& curve, End end, Point2D tangent, double distance) {
  const double length = VectorLength(tangent);
  const double extent = curve.end.t - curve.start.t;
  const double dt = length > 0.0 ? std::min(distance / length, extent) : 0.0;
  CurveParam param{end == End::kStart ? curve.start.t + dt : curve.end.t - dt, 0};
  ParamNormalize(curve, param);
  return param;
}

// The tangent at the end, turned to point into the curve.
Point2D Inwards(Point2D tangent, End end) {
  return end == End::kStart ? tangent : -tangent;
}

bool Parallel(Point2D g, Point2D l) {
  return std::abs(VectorCross(g, l)) <=
         Tolerances().Resolution() * VectorLength(g) * VectorLength(l);
}

// Both parameters moved from a shared corner towards the touch points of a circle of radius r.
void StepBothInwards(const Curve& c1, End end1, Point2D g, CurveParam& param1, const Curve& c2,
                     End end2, Point2D l, CurveParam& param2, double r) {
  const std::optional<Point2D> ug = VectorNormalize(g);
  const std::optional<Point2D> ul = VectorNormalize(l);
  const double c = ug && ul ? VectorDot(*ug, *ul) : 0.0;
  const double distance = TouchDistance(r, c);
  param1 = StepInwards(c1, end1, g, distance);
  param2 = StepInwards(c2, end2, l, distance);
}

std::optional<End> EndAt(const Curve& curve, double t) {
  const KernelTolerances& tol = Tolerances();
  if (tol.SameParam(t, curve.start.t)) return End::kStart;
  if (tol.SameParam(t, curve.end.t)) return End::kEnd;
  return std::nullopt;
}

// Two parameters standing at a common corner are moved apart into their curves.
bool LeaveCorner(const Curve& c1, CurveParam& param1, CurveEvaluation& e1, const Curve& c2,
                 CurveParam& param2, CurveEvaluation& e2, double r) {
  const std::optional<End> end1 = EndAt(c1, param1.t);
  const std::optional<End> end2 = EndAt(c2, param2.t);
  if (!end1 || !end2) return false;
  const Point2D g = Inwards(e1.first, *end1);
  const Point2D l = Inwards(e2.first, *end2);
  // Curves leaving the corner in one line (either way) hold no circle between them.
  if (Parallel(g, l)) return false;
  StepBothInwards(c1, *end1, g, param1, c2, *end2, l, param2, r);
  return CurveEvaluateToSecond(c1, param1, e1) && CurveEvaluateToSecond(c2, param2, e2);
}

// The centre at distance r from both tangent lines, on the side of each that faces the other point;
// used while the points are more than 2r apart.
std::optional<Point2D> CentreFromTangentLines(const CurveEvaluation& e1, const CurveEvaluation& e2,
                                              double r) {
  const std::optional<Point2D> m1 = VectorNormalize(e1.first);
  const std::optional<Point2D> m2 = VectorNormalize(e2.first);
  if (!m1 || !m2) return std::nullopt;
  const Point2D d = e2.point - e1.point;
  const double c = VectorDot(*m1, *m2);
  const double s = VectorCross(*m1, *m2);
  if (Tolerances().WithinResolution(s)) return std::nullopt;
  const double rho1 = VectorCross(d, *m1) <= 0.0 ? r : -r;
  const double rho2 = VectorCross(d, *m2) <= 0.0 ? -r : r;
  const double lambda = (rho1 * c + VectorCross(d, *m2) - rho2) / s;
  return e1.point + lambda * *m1 + rho1 * Point2D{-m1->y, m1->x};
}

// The centre while the points are 2r apart: the circles tangent at one point through the other.
Point2D CentreAtDiameter(const CurveEvaluation& e1, const CurveEvaluation& e2) {
  const std::optional<Point2D> a = CircleCentreTangentThrough(e1.point, e1.first, e2.point);
  const std::optional<Point2D> b = CircleCentreTangentThrough(e2.point, e2.first, e1.point);
  if (a && b) return PointMidpoint(*a, *b);
  if (a) return *a;
  if (b) return *b;
  return PointMidpoint(e1.point, e2.point);
}

}  // namespace

bool CurveEvaluateToSecond(const Curve& curve, const CurveParam& param, CurveEvaluation& out) {
  std::array<Point2D, 3> derivs{};
  if (!CurveEvaluate(curve, param, 2, derivs)) return false;
  out = {derivs[0], derivs[1], derivs[2]};
  return true;
}

double LineDistanceAbs(Point2D point, const CurveEvaluation& evaluation) {
  return std::abs(VectorDot(point - evaluation.point, evaluation.first));
}

double FilletCentreError(Point2D centre, const CurveEvaluation& e1, const CurveEvaluation& e2) {
  const double a = LineDistanceAbs(centre, e1);
  const double b = LineDistanceAbs(centre, e2);
  const KernelTolerances& tol = Tolerances();
  if (tol.WithinCoincidence(a) && tol.WithinCoincidence(b)) return 0.0;
  const double big = std::max(a, b);
  return big * std::hypot(1.0, std::min(a, b) / big);
}

void CurveParamWrap(const Curve& curve, double& t) {
  const double extent = curve.end.t - curve.start.t;
  if (t < curve.start.t && CurveIsClosed(curve)) {
    t += extent;
  } else if (t > curve.end.t && CurveIsClosed(curve)) {
    t -= extent;
  }
}

bool CurveNewtonStep(const Curve& curve, CurveParam& param, bool active, Point2D centre,
                     CurveEvaluation& evaluation) {
  if (!active) return true;
  const Point2D v = evaluation.point - centre;
  const Point2D tangent = evaluation.first;
  const double slope = VectorDot(tangent, tangent) + VectorDot(v, evaluation.second);
  const double along = VectorDot(v, tangent);
  const double step =
      slope == 0.0 ? 0.0 : std::clamp(-along / slope, -kNewtonStepLimit, kNewtonStepLimit);
  const double scale = VectorL1Norm(tangent) * VectorL1Norm(v);
  const double cosine = scale > 0.0 ? along / scale : 0.0;

  const double old = param.t;
  double t = old + step;
  CurveParamWrap(curve, t);
  CurveParam next{t, param.span};
  ParamNormalize(curve, next);
  if (!CurveEvaluateToSecond(curve, next, evaluation)) return false;
  param = next;
  const KernelTolerances& tol = Tolerances();
  return std::abs(t - old) <= tol.Fine() && tol.WithinResolution(cosine);
}

bool SolveFillet(const Curve& c1, CurveParam& param1, bool active1, const Curve& c2,
                 CurveParam& param2, bool active2, double r, Point2D& point1, Point2D& point2,
                 Point2D& centre) {
  if (!active1 || !active2 || !(r > 0.0)) return false;
  const KernelTolerances& tol = Tolerances();
  CurveEvaluation e1;
  CurveEvaluation e2;
  if (!CurveEvaluateToSecond(c1, param1, e1) || !CurveEvaluateToSecond(c2, param2, e2)) {
    return false;
  }
  if (PointsCoincide(e1.point, e2.point) && !LeaveCorner(c1, param1, e1, c2, param2, e2, r)) {
    return false;
  }

  const auto finish = [&](Point2D c) {
    point1 = e1.point;
    point2 = e2.point;
    centre = c;
    return true;
  };
  for (int iteration = 0; iteration < kFilletIterations; ++iteration) {
    const Point2D d = e2.point - e1.point;
    const Point2D u = (1.0 / r) * d;
    if (tol.WithinResolution(u.x) && tol.WithinResolution(u.y)) return false;
    const double q = 1.0 / VectorDot(u, u) - 0.25;

    if (tol.WithinResolution(q)) {
      const Point2D guess = CentreAtDiameter(e1, e2);
      CurveNewtonStep(c1, param1, true, guess, e1);
      CurveNewtonStep(c2, param2, true, guess, e2);
      return finish(PointMidpoint(e1.point, e2.point));
    }

    Point2D guess;
    if (q > 0.0) {
      const Point2D m = PointMidpoint(e1.point, e2.point);
      const Point2D across = std::sqrt(q) * Point2D{d.y, -d.x};
      const Point2D plus = m + across;
      const Point2D minus = m - across;
      guess = FilletCentreError(plus, e1, e2) < FilletCentreError(minus, e1, e2) ? plus : minus;
    } else {
      const std::optional<Point2D> fromLines = CentreFromTangentLines(e1, e2, r);
      if (!fromLines) return false;  // parallel tangents far apart: no centre to aim at
      guess = *fromLines;
    }
    const bool done1 = CurveNewtonStep(c1, param1, true, guess, e1);
    const bool done2 = CurveNewtonStep(c2, param2, true, guess, e2);
    if (done1 && done2) return finish(guess);
  }
  return false;
}

bool SolveFilletBetween(const Curve& c1, CurveParam& param1, const Curve& c2, CurveParam& param2,
                        double r, Point2D& point1, Point2D& point2, Point2D& centre) {
  return SolveFillet(c1, param1, true, c2, param2, true, r, point1, point2, centre);
}

bool FilletCurves(const Curve& c1, const Curve& c2, double r, FilletTouch& out) {
  if (!(r > 0.0)) return false;
  Point2D s1;
  Point2D t1;
  Point2D e1;
  Point2D u1;
  Point2D s2;
  Point2D t2;
  Point2D e2;
  Point2D u2;
  if (!CurveStartPointTangent(c1, &s1, &t1) || !CurveEndPointTangent(c1, &e1, &u1) ||
      !CurveStartPointTangent(c2, &s2, &t2) || !CurveEndPointTangent(c2, &e2, &u2)) {
    return false;
  }
  struct Pair {
    End end1;
    End end2;
    double distance;
  };
  const std::array<Pair, 4> pairs{{
      {End::kStart, End::kStart, PointDistanceSquared(s1, s2)},
      {End::kEnd, End::kStart, PointDistanceSquared(e1, s2)},
      {End::kStart, End::kEnd, PointDistanceSquared(s1, e2)},
      {End::kEnd, End::kEnd, PointDistanceSquared(e1, e2)},
  }};
  Pair best = pairs[0];
  for (const Pair& pair : pairs) {
    if (pair.distance < best.distance) best = pair;
  }
  const Point2D g = best.end1 == End::kStart ? t1 : -u1;
  const Point2D l = best.end2 == End::kStart ? t2 : -u2;
  if (Parallel(g, l)) return false;
  StepBothInwards(c1, best.end1, g, out.param1, c2, best.end2, l, out.param2, r);
  return SolveFilletBetween(c1, out.param1, c2, out.param2, r, out.point1, out.point2, out.centre);
}

}  // namespace marvane::hollowmill
