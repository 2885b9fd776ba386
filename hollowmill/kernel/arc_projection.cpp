#include "hollowmill/kernel/arc_projection.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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
  // Towards the end of the arc f is positive and h comes close to it as e goes to zero; there h - f
  // is taken as (g - f * f) / (h + f), which loses nothing, since subtracting would lose three
  // digits or more of a parameter whose point must land on the one projected.
  const double denominator =
      std::abs(e) < 1e-3 * f ? e + e * (e - 2.0 * w * f) / (h + f) : e - f + h;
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
[[gnu::always_inline]] inline bool ClearOfAxisExtremes(double b0, double b1, double b2,
                                                       double resolution) {
  const bool oneSign = (b0 > 0.0 && b1 > 0.0 && b2 > 0.0) || (b0 < 0.0 && b1 < 0.0 && b2 < 0.0);
  if (!oneSign) return false;
  const double a0 = std::abs(b0);
  const double a1 = std::abs(b1);
  const double a2 = std::abs(b2);
  const double least = std::min({a0, a1, a2});
  return least > 1e3 * resolution * (a0 + a1 + a2) && std::min(a0, a2) >= 0.25 * a1;
}

// The Bernstein coefficients whose quadratic has the sign of the axis coordinate's derivative.
struct AxisSlope {
  double b0;
  double b1;
  double b2;
};

AxisSlope AxisSlopeOf(const ArcWindow& window, int axis) {
  const double b = window.bulge;
  const double s = 2.0 * b / (1.0 + b * b);
  const double w = 1.0 - b * s;
  const Point2D d = window.end - window.start;
  const double m = axis == 0 ? d.x : d.y;
  const double n = axis == 0 ? d.y : -d.x;
  return {w * m + s * n, m, w * m - s * n};
}

// Kept inline: the box of every arc asks it twice.
[[gnu::always_inline]] inline bool ClearOfAxisExtremes(const AxisSlope& slope, double resolution) {
  return ClearOfAxisExtremes(slope.b0, slope.b1, slope.b2, resolution);
}

struct WindowExtremes {
  std::array<ArcExtremeParams, 2> axes;
};

// The solver's extremes of a half circle (bulge 1 or -1) whose chord runs along an axis, as every
// circle kept in two halves on an upright or level diameter has them, worked out without it. Then
// s = bulge and w = 0 exactly, and with the chord (m, 0) along the axis (AxisSlopeOf) that axis's
// coefficients are (0, m, 0): the solver, scaled by |m|, takes 0 for a root, its Newton step from
// there moving nothing, and 2 b1 / (2 b1 - b2) = 1 for the other. The other axis's are
// (-s m, 0, s m): scaled by 2 |m| to -+1/2, 0, +-1/2, its quadratic has no square term and the
// one root -c / b = (1/3) / (2/3) = 1/2 to the bit. So the extremes are the ends (0, 1) for the
// chord's axis and the middle (1/2) for the other, under tolerances well below the chord and the
// coefficients. False, nothing written, where this does not hold.
[[gnu::noinline]] bool HalfCircleOnAxisExtremes(const ArcWindow& window,
                                                const KernelTolerances& tol,
                                                WindowExtremes& extremes) {
  const Point2D d = window.end - window.start;
  const bool level = d.y == 0.0;
  if (!level && d.x != 0.0) return false;
  const double m = std::abs(level ? d.x : d.y);
  const double c0 = tol.Coincidence();
  if (!(m > c0 && m <= 1e300 && tol.Resolution() <= 1e-3 && c0 <= 1e-3)) return false;
  ArcExtremeParams ends;
  ends.count = 2;
  ends.t = {0.0, 1.0};
  ArcExtremeParams middle;
  middle.count = 1;
  middle.t = {0.5, 0.0};
  extremes.axes = level ? std::array{ends, middle} : std::array{middle, ends};
  return true;
}

// The axis extremes of a window depend on nothing but its bulge, its chord vector end - start
// (see AxisSlopeOf) and the tolerances. The box of a trimmed arc is worked out again at each trim
// of the same window, and arcs of one shape met in different places (the offsets of equal
// islands, say) share their chord vector and bulge, so each thread keeps the solver's answers for
// the shapes met last, keyed by every bit of the bulge, the chord vector and the tolerances.
class RecentExtremes {
 public:
  const WindowExtremes& Get(const ArcWindow& window, const KernelTolerances& tol) {
    // A half circle on an axis, every circle's half, is answered without the table.
    if (std::abs(window.bulge) == 1.0 && HalfCircleOnAxisExtremes(window, tol, halfCircle_)) {
      return halfCircle_;
    }
    const Point2D chord = window.end - window.start;
    const std::uint64_t mixed =
        std::bit_cast<std::uint64_t>(chord.x) ^ std::bit_cast<std::uint64_t>(window.bulge);
    Slot& slot = slots_[(mixed * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits)];
    if (!slot.used || !SameBits(slot.chord.x, chord.x) || !SameBits(slot.chord.y, chord.y) ||
        !SameBits(slot.bulge, window.bulge) || !SameBits(slot.resolution, tol.Resolution()) ||
        !SameBits(slot.coincidence, tol.Coincidence()) || !SameBits(slot.fine, tol.Fine())) {
      slot.used = true;
      slot.chord = chord;
      slot.bulge = window.bulge;
      slot.resolution = tol.Resolution();
      slot.coincidence = tol.Coincidence();
      slot.fine = tol.Fine();
      slot.extremes = {{ArcAxisExtremeParams(window, 0), ArcAxisExtremeParams(window, 1)}};
    }
    return slot.extremes;
  }

 private:
  static constexpr int kSlotBits = 6;
  struct Slot {
    bool used = false;
    Point2D chord;
    double bulge = 0.0;
    double resolution = 0.0;
    double coincidence = 0.0;
    double fine = 0.0;
    WindowExtremes extremes;
  };
  std::array<Slot, std::size_t{1} << kSlotBits> slots_{};
  WindowExtremes halfCircle_;
};

thread_local RecentExtremes recent_extremes;

}  // namespace

ArcExtremeParams ArcAxisExtremeParams(const ArcWindow& window, int axis) {
  const AxisSlope slope = AxisSlopeOf(window, axis);
  const double r = Tolerances().Resolution();
  ArcExtremeParams params;
  if (ClearOfAxisExtremes(slope, r)) return params;
  const Roots roots = SolveBernsteinQuadratic(slope.b0, slope.b1, slope.b2);
  for (int i = 0; i < roots.count; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    if (roots.mult[ui] == 0) continue;
    const double t = roots.t[ui];
    if (t < -r || t > 1.0 + r) continue;
    params.t[static_cast<std::size_t>(params.count++)] = t;
  }
  return params;
}

bool ArcClearOfAxisExtremes(const ArcWindow& window, int axis) {
  return ClearOfAxisExtremes(AxisSlopeOf(window, axis), Tolerances().Resolution());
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
  const KernelTolerances& tol = Tolerances();
  const double r = tol.Resolution();
  // Most arcs turn through no axis direction and are settled without the solver or the table.
  if (ClearOfAxisExtremes(AxisSlopeOf(window, 0), r) &&
      ClearOfAxisExtremes(AxisSlopeOf(window, 1), r)) {
    return;
  }
  const WindowExtremes& extremes = recent_extremes.Get(window, tol);
  for (const ArcExtremeParams& params : extremes.axes) {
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
