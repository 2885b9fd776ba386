#include "hollowmill/kernel/arc_sub_arcs.h"

#include <cmath>
#include <numbers>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

double ArcSubBulge(double bulge, double t0, double t1) {
  const double u0 = 2.0 * t0 - 1.0;
  const double u1 = 2.0 * t1 - 1.0;
  const double f = bulge * bulge;
  return bulge * (u1 - u0) /
         (std::sqrt((u0 * u0 * f + 1.0) * (u1 * u1 * f + 1.0)) + u0 * u1 * f + 1.0);
}

double BulgeSubParamToParam(double bulge, double s, double t0, double t1) {
  const double u0 = 2.0 * t0 - 1.0;
  const double u1 = 2.0 * t1 - 1.0;
  const double f = bulge * bulge;
  const double h0 = (1.0 - s) / std::sqrt(u0 * u0 * f + 1.0);
  const double h1 = s / std::sqrt(u1 * u1 * f + 1.0);
  return (t0 * h0 + t1 * h1) / (h0 + h1);
}

double ArcHalfBulge(double bulge) {
  return bulge / (std::sqrt(bulge * bulge + 1.0) + 1.0);
}

ArcWindow ArcSubArc(const ArcWindow& window, double a, double b) {
  Point2D start;
  Point2D end;
  ArcPointTangent(window, a, &start, nullptr);
  ArcPointTangent(window, b, &end, nullptr);
  return {start, ArcSubBulge(window.bulge, a, b), end};
}

std::pair<ArcWindow, ArcWindow> ArcSplitHalf(const ArcWindow& window) {
  Point2D middle;
  ArcPointTangent(window, 0.5, &middle, nullptr);
  const double half = ArcHalfBulge(window.bulge);
  return {ArcWindow{window.start, half, middle}, ArcWindow{middle, half, window.end}};
}

bool ArcChordOver(const ArcWindow& window, double a, double b, Point2D& start, Point2D& end,
                  double& bulge) {
  const ArcWindow part = ArcSubArc(window, a, b);
  start = part.start;
  end = part.end;
  bulge = part.bulge;
  return true;
}

double ArcSweepOver(const ArcWindow& window, double a, double b) {
  const KernelTolerances& tol = Tolerances();
  const double bulge = window.bulge;
  if (tol.WithinResolution(a) && tol.SameParam(b, 1.0)) return std::abs(BulgeToAngle(bulge));
  if (tol.WithinResolution(a) && tol.SameParam(b, 2.0)) return 2.0 * std::numbers::pi;
  if (b <= 1.0) return std::abs(BulgeToAngle(ArcSubBulge(bulge, a, b)));
  const double complement = 1.0 / bulge;
  if (a >= 1.0) return std::abs(BulgeToAngle(ArcSubBulge(complement, a - 1.0, b - 1.0)));
  return std::abs(BulgeToAngle(ArcSubBulge(bulge, a, 1.0))) +
         std::abs(BulgeToAngle(ArcSubBulge(complement, 0.0, b - 1.0)));
}

double ArcAngleAtParam(double t, double bulge) {
  const double f = bulge * bulge;
  const double k = 1.0 - 2.0 * t;
  const double g = (1.0 + f) * (1.0 + f * k * k);
  const double y = 4.0 * bulge * t * (1.0 + f * k) / g;
  const double x = 1.0 - 8.0 * f * t * t / g;
  return VectorAngle(y, x);
}

double BulgeParamAtAngle(double angle, double bulge) {
  const double sn = std::sin(angle / 2.0);
  const double cs = std::cos(angle / 2.0);
  return ((bulge * bulge + 1.0) / 2.0) * sn / (bulge * (bulge * sn + cs));
}

double ArcAngleAtWindow(const ArcWindow& window, double t) {
  if (t > 1.0) return ArcAngleAtParam(t - 1.0, 1.0 / window.bulge);
  return ArcAngleAtParam(t, window.bulge);
}

double ArcParamAtAngleWindow(const ArcWindow& window, double angle) {
  const double theta = BulgeToAngle(window.bulge);
  if (angle <= theta) return BulgeParamAtAngle(angle, window.bulge);
  return 1.0 + BulgeParamAtAngle(angle - theta, 1.0 / window.bulge);
}

}  // namespace marvane::hollowmill
