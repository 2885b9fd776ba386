// Evaluation and measures of arc windows.

#include "hollowmill/kernel/bulge_arc.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// sin(theta/2) and cos(theta/2) of a bulge, without trigonometry.
struct BulgeHalfAngle {
  double s;
  double w;
};

BulgeHalfAngle BulgeHalfAngleOf(double bulge) {
  const double s = 2.0 * bulge / (1.0 + bulge * bulge);
  return {s, 1.0 - bulge * s};
}

// x, y and weight of a homogeneous point.
using Homogeneous = std::array<double, 3>;

// The weighted middle control point, finite even for a half circle (w = 0).
Point2D MiddleControl(Point2D p0, Point2D p1, double s, double w) {
  const double dx = p1.x - p0.x;
  const double dy = p1.y - p0.y;
  return {(w * (p0.x + p1.x) + s * dy) / 2.0, (w * (p0.y + p1.y) - s * dx) / 2.0};
}

// The Bernstein weights of t.
struct Bernstein {
  double b0;
  double b1;
  double b2;
};

Bernstein BernsteinOf(double t) {
  const double u = 1.0 - t;
  return {u * u, 2.0 * t * u, t * t};
}

Point2D InteriorPoint(const ArcWindow& window, double t) {
  const auto [s, w] = BulgeHalfAngleOf(window.bulge);
  const Point2D p0 = window.start;
  const Point2D p1 = window.end;
  const auto [b0, b1, b2] = BernsteinOf(t);
  const double weight = b0 + w * b1 + b2;
  return (1.0 / weight) * (b0 * p0 + b1 * MiddleControl(p0, p1, s, w) + b2 * p1);
}

// Points inside a window are asked for again and again: the running ends of trimmed arcs by
// chaining, crossing and nearness steps, the range ends by boxes, sub-arcs and projections. Each
// thread keeps the latest answers in a small table keyed by every bit of the window and the
// parameter, so an answer read back is the one the formulas give. The ends (t = 0, 1) are
// answered before the table is asked, so an empty slot (t = 0) never matches.
class RecentInteriorPoints {
 public:
  Point2D Get(const ArcWindow& window, double t) {
    const std::uint64_t mixed =
        std::bit_cast<std::uint64_t>(t) ^ std::bit_cast<std::uint64_t>(window.end.x);
    Slot& slot = slots_[(mixed * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits)];
    if (!SameBits(slot.t, t) || !WindowsSameBits(slot.window, window)) {
      slot.t = t;
      slot.window = window;
      slot.point = InteriorPoint(window, t);
    }
    return slot.point;
  }

 private:
  static constexpr int kSlotBits = 8;
  struct Slot {
    double t = 0.0;
    ArcWindow window;
    Point2D point;
  };
  std::array<Slot, std::size_t{1} << kSlotBits> slots_{};
};

thread_local RecentInteriorPoints recent_points;

}  // namespace

Point2D ArcInteriorPoint(const ArcWindow& window, double t) {
  return recent_points.Get(window, t);
}

void ArcPointDerivative(const ArcWindow& window, double t, Point2D* point, Point2D& derivative) {
  // At the ends the weight is 1 and the formulas come to the end point and the end direction.
  if (t == 0.0 || t == 1.0) {
    if (point != nullptr) *point = t == 0.0 ? window.start : window.end;
    derivative = t == 0.0 ? ArcStartDirection(window) : ArcEndDirection(window);
    return;
  }
  const auto [s, w] = BulgeHalfAngleOf(window.bulge);
  const Point2D p0 = window.start;
  const Point2D p1 = window.end;
  const double dx = p1.x - p0.x;
  const double dy = p1.y - p0.y;
  const auto [b0, b1, b2] = BernsteinOf(t);
  const double weight = b0 + w * b1 + b2;
  if (point != nullptr) {
    *point = (1.0 / weight) * (b0 * p0 + b1 * MiddleControl(p0, p1, s, w) + b2 * p1);
  }
  const double q = b1 + w * (b0 + b2);
  const double k = 2.0 * t - 1.0;
  derivative = (1.0 / (weight * weight)) * (q * Point2D{dx, dy} + s * k * Point2D{-dy, dx});
}

bool ArcEvaluateWindow(const ArcWindow& window, double t, int order, std::span<Point2D> derivs) {
  if (order < 0) return true;
  if (order <= 1) {
    ArcPointTangent(window, t, &derivs[0], order == 1 ? &derivs[1] : nullptr);
    return true;
  }
  const auto [s, w] = BulgeHalfAngleOf(window.bulge);
  const Point2D p0 = window.start;
  const Point2D p1 = window.end;
  const double dx = p1.x - p0.x;
  const double dy = p1.y - p0.y;
  const Homogeneous a0{p0.x, p0.y, 1.0};
  const Homogeneous a1{(w * (p0.x + p1.x) + s * dy) / 2.0, (w * (p0.y + p1.y) - s * dx) / 2.0, w};
  const Homogeneous a2{p1.x, p1.y, 1.0};
  Homogeneous c1{};
  Homogeneous c2{};
  for (std::size_t i = 0; i < 3; ++i) {
    c1[i] = 2.0 * (a1[i] - a0[i]);
    c2[i] = a2[i] - 2.0 * a1[i] + a0[i];
  }
  // The homogeneous point and its first two derivatives; from the third on they vanish, so the
  // quotient rule P(k) = (N(k) - sum C(k, j) W(k - j) P(j)) / W keeps only its last two terms.
  std::array<Homogeneous, 3> n{};
  for (std::size_t i = 0; i < 3; ++i) {
    n[0][i] = a0[i] + c1[i] * t + c2[i] * t * t;
    n[1][i] = c1[i] + 2.0 * c2[i] * t;
    n[2][i] = 2.0 * c2[i];
  }
  const double weight = n[0][2];
  if (std::abs(weight) <= Tolerances().Resolution()) return true;
  for (int k = 0; k <= order; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    Point2D value = k <= 2 ? Point2D{n[uk][0], n[uk][1]} : Point2D{};
    if (k >= 1) value = value - (k * n[1][2]) * derivs[uk - 1];
    if (k >= 2) value = value - (k * (k - 1) / 2.0 * n[2][2]) * derivs[uk - 2];
    derivs[uk] = (1.0 / weight) * value;
  }
  return true;
}

std::optional<ArcWindow> ArcComplement(const ArcWindow& window) {
  if (!ArcHasCircle(window)) return std::nullopt;
  return ArcWindow{window.end, 1.0 / window.bulge, window.start};
}

ArcWindow ArcReverse(const ArcWindow& window) {
  return {window.end, -window.bulge, window.start};
}

void ArcFlipSense(ArcWindow& window) {
  window.bulge = -window.bulge;
}

std::optional<Point2D> ArcCentre(const ArcWindow& window) {
  if (!ArcHasCircle(window)) return std::nullopt;
  const double b = window.bulge;
  const Point2D d = window.end - window.start;
  return PointMidpoint(window.start, window.end) + ((1.0 - b * b) / (4.0 * b)) * Point2D{-d.y, d.x};
}

double ArcRadiusFromChord(const ArcWindow& window) {
  if (!ArcHasCircle(window)) return -1.0;
  const double b = window.bulge;
  return PointDistance(window.start, window.end) * (1.0 + b * b) / (4.0 * std::abs(b));
}

double ArcSagitta(const ArcWindow& window) {
  return std::abs(window.bulge) * PointDistance(window.start, window.end) / 2.0;
}

double ArcLength(const ArcWindow& window) {
  const double c = PointDistance(window.start, window.end);
  if (!ArcHasCircle(window)) return c;
  const double b = window.bulge;
  return c * (1.0 + b * b) * std::atan(b) / b;
}

double ArcCurvature(const ArcWindow& window) {
  const double c = PointDistance(window.start, window.end);
  if (c <= Tolerances().Coincidence()) return 0.0;
  const double b = window.bulge;
  return 4.0 * b / ((1.0 + b * b) * c);
}

int ArcSenseOf(const ArcWindow& window) {
  return window.bulge > 0.0 ? 1 : -1;
}

Point2D ArcStartDirection(const ArcWindow& window) {
  const auto [s, w] = BulgeHalfAngleOf(window.bulge);
  const Point2D d = window.end - window.start;
  return {w * d.x + s * d.y, w * d.y - s * d.x};
}

Point2D ArcEndDirection(const ArcWindow& window) {
  const auto [s, w] = BulgeHalfAngleOf(window.bulge);
  const Point2D d = window.end - window.start;
  return {w * d.x - s * d.y, w * d.y + s * d.x};
}

Point2D ArcBulgeVector(const ArcWindow& window) {
  const Point2D d = window.end - window.start;
  const Point2D normal = VectorNormalize(VectorPerpRight(d)).value_or(Point2D{});
  return window.bulge * normal;
}

void ArcGetParts(const ArcWindow& window, Point2D* start, Point2D* end, double* bulge) {
  if (start != nullptr) *start = window.start;
  if (end != nullptr) *end = window.end;
  if (bulge != nullptr) *bulge = window.bulge;
}

double BulgeToAngle(double bulge) {
  return 4.0 * std::atan(bulge);
}

bool ArcInfo(const ArcWindow& window, Point2D* centre, Point2D* end, double* radius,
             double* startAngle, double* sweep, int* sense) {
  if (end != nullptr) *end = window.end;
  if (!ArcHasCircle(window)) return false;
  const std::optional<Point2D> c = ArcCentre(window);
  if (!c) return false;
  if (centre != nullptr) *centre = *c;
  if (radius != nullptr) {
    const double r = ArcRadiusFromChord(window);
    if (r < 0.0) return false;
    *radius = r;
  }
  if (startAngle != nullptr) *startAngle = VectorDirectionAngle(window.start - *c);
  if (sweep != nullptr) *sweep = BulgeToAngle(window.bulge);
  if (sense != nullptr) *sense = ArcSenseOf(window);
  return true;
}

std::optional<Point2D> CircleCentreTangentThrough(Point2D p, Point2D tangent, Point2D q) {
  const Point2D d = q - p;
  if (PointIsZero(d) || PointIsZero(tangent)) return std::nullopt;
  const double g = VectorDot(d, d);
  const double m = g * VectorDot(tangent, tangent);
  const double h = VectorDot(d, tangent);
  const double o = 2.0 * (m - h * h);
  if (std::abs(o) <= Tolerances().Resolution()) return std::nullopt;
  return p + (m / o) * d - (g * h / o) * tangent;
}

}  // namespace marvane::hollowmill
