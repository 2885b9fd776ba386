#include "hollowmill/kernel/arc_projection.h"

#include <algorithm>
#include <cmath>

#include "hollowmill/kernel/solvers.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

bool ArcProjectPoint(const ArcWindow& window, Point2D q, double& t, Point2D* foot) {
  const KernelTolerances& tol = Tolerances();
  const double r = tol.Resolution();
  if (window.start == window.end) return false;
  const double b = window.bulge;
  const double s = 2.0 * b / (1.0 + b * b);
  const double w = 1.0 - b * s;
  const VectorQuotient ratio = VectorRatio(window.start, window.end, q);
  const double e = w * ratio.re - s * ratio.im;
  const double f = ratio.re - 0.5;
  const double g = e * e - 2.0 * w * e * f + f * f;
  if (g < -r) return false;
  const double h = g > r ? std::sqrt(g) : 0.0;
  const double denominator = e - f + h;
  if (std::abs(denominator) > r) {
    t = e / denominator;
  } else {
    const std::optional<Point2D> centre = ArcCentre(window);
    if (std::abs(e) > r || (centre && PointsCoincide(q, *centre))) {
      t = 0.5;
      return false;
    }
    t = 1.0 / (1.0 - w);
  }
  if (t < -r || t > 1.0 + r) return false;
  if (foot != nullptr) ArcPointTangent(window, t, foot, nullptr);
  return true;
}

bool ArcProjectWithin(const ArcWindow& window, Point2D q, double tolerance, double& t,
                      double* distance) {
  Point2D foot;
  if (!ArcProjectPoint(window, q, t, &foot)) return false;
  if (PointDistanceL1(foot, q) > tolerance) return false;
  if (distance != nullptr) *distance = PointDistance(foot, q);
  return true;
}

namespace {

// The axis coordinate's derivative has the sign of the Bernstein quadratic (b0, b1, b2). Weights
// of one sign bound it away from zero over [0, 1]; with none of them small against the others and
// the end weights not small against the middle one, it stays clear of zero well beyond the
// resolution on either side, where the solver could otherwise report a root or a tangency. Most
// arcs of a chain are short and turn through no axis direction, and this spares them the solver.
bool ClearOfAxisExtremes(double b0, double b1, double b2, double resolution) {
  const bool oneSign = (b0 > 0.0 && b1 > 0.0 && b2 > 0.0) || (b0 < 0.0 && b1 < 0.0 && b2 < 0.0);
  if (!oneSign) return false;
  const double a0 = std::abs(b0);
  const double a1 = std::abs(b1);
  const double a2 = std::abs(b2);
  const double least = std::min({a0, a1, a2});
  return least > 1e3 * resolution * (a0 + a1 + a2) && std::min(a0, a2) >= 0.25 * a1;
}

}  // namespace

ArcExtremeParams ArcAxisExtremeParams(const ArcWindow& window, int axis) {
  const double b = window.bulge;
  const double s = 2.0 * b / (1.0 + b * b);
  const double w = 1.0 - b * s;
  const Point2D d = window.end - window.start;
  const double m = axis == 0 ? d.x : d.y;
  const double n = axis == 0 ? d.y : -d.x;
  const double r = Tolerances().Resolution();
  ArcExtremeParams params;
  const double b0 = w * m + s * n;
  const double b2 = w * m - s * n;
  if (ClearOfAxisExtremes(b0, m, b2, r)) return params;
  const Roots roots = SolveBernsteinQuadratic(b0, m, b2);
  for (int i = 0; i < roots.count; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    if (roots.mult[ui] == 0) continue;
    const double t = roots.t[ui];
    if (t < -r || t > 1.0 + r) continue;
    params.t[static_cast<std::size_t>(params.count++)] = t;
  }
  return params;
}

Box2D ArcBoxOver(const ArcWindow& window, double a, double b) {
  Point2D first;
  ArcPointTangent(window, a, &first, nullptr);
  Box2D box = BoxFromPoint(first);
  ArcBoxAdd(window, a, b, box);
  return box;
}

void ArcBoxAdd(const ArcWindow& window, double a, double b, Box2D& box) {
  Point2D last;
  ArcPointTangent(window, b, &last, nullptr);
  BoxAddPoint(box, last);
  const double r = Tolerances().Resolution();
  for (int axis = 0; axis < 2; ++axis) {
    const ArcExtremeParams params = ArcAxisExtremeParams(window, axis);
    for (int i = 0; i < params.count; ++i) {
      const double t = params.t[static_cast<std::size_t>(i)];
      if (t < a - r || t > b + r) continue;
      Point2D extreme;
      ArcPointTangent(window, t, &extreme, nullptr);
      BoxAddPoint(box, extreme);
    }
  }
}

}  // namespace marvane::hollowmill
