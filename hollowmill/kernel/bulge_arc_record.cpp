// Arc records: the degenerate flag and parameters on the complement, over the window operations.

#include <algorithm>
#include <cmath>

#include "hollowmill/kernel/arc_projection.h"
#include "hollowmill/kernel/arc_sub_arcs.h"
#include "hollowmill/kernel/bulge_arc.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// The collapsed point of a degenerate record; the chord's midpoint should the nominal arc have no
// circle (the constructors never make one so).
Point2D CollapsedPoint(const BulgeArc& arc) {
  return ArcCentre(arc).value_or(PointMidpoint(arc.start, arc.end));
}

double ClampToRange(double t) {
  return std::clamp(t, 0.0, 2.0);
}

// The window that holds t (the arc itself, or its complement) and t local to it.
std::pair<ArcWindow, double> WindowHolding(const ArcWindow& window, double t) {
  if (t > 1.0) {
    if (std::optional<ArcWindow> complement = ArcComplement(window)) {
      return {*complement, t - 1.0};
    }
  }
  return {window, t};
}

// Whether the projection on the complement is sure to be refused, given the arc's own. Both
// project q on the circle through the same foot, whose parameter t on the arc is (1 - t) / (1 - 2t)
// on the complement: above 1 - r / 2 for t in [-r / 2, 0.45] and below -2r for t in
// [0.55, 1 - 2r], where the complement refuses it, by a margin of half the resolution. A q within
// a fifth of the chord of its foot lies at least half the radius from the centre, so the two
// projections agree far beyond their rounding.
bool ComplementCannotTake(const ArcWindow& arc, Point2D q, double t, Point2D foot, double r) {
  const bool clear = (t >= -0.5 * r && t <= 0.45) || (t >= 0.55 && t <= 1.0 - 2.0 * r);
  if (!clear) return false;
  const Point2D chord = arc.end - arc.start;
  return PointDistanceL1(q, foot) <= 0.2 * std::max(std::abs(chord.x), std::abs(chord.y));
}

}  // namespace

bool ArcEvaluate(const BulgeArc& arc, double t, int order, std::span<Point2D> derivs) {
  if (order < 0) return true;
  if (arc.degenerate) {
    derivs[0] = CollapsedPoint(arc);
    for (int k = 1; k <= order; ++k) derivs[static_cast<std::size_t>(k)] = Point2D{};
    return true;
  }
  const auto [window, local] = WindowHolding(arc, ClampToRange(t));
  return ArcEvaluateWindow(window, local, order, derivs);
}

bool ArcPointTangentAt(const BulgeArc& arc, double t, Point2D* point, Point2D* tangent) {
  const auto [window, local] = WindowHolding(arc, ClampToRange(t));
  ArcPointTangent(window, local, point, tangent);
  if (arc.degenerate && point != nullptr) *point = CollapsedPoint(arc);
  return true;
}

double ArcLengthOver(const BulgeArc& arc, double a, double b) {
  if (arc.degenerate) return 0.0;
  const std::optional<ArcWindow> complement = ArcComplement(arc);
  // Only the exact whole arc or circle: a range short of it by a parameter step as small as the
  // coincidence tolerance still leaves out that step times the arc's length, far more on a large
  // arc, and the sub-arc measures it.
  if (a == 0.0 && b == 1.0) return ArcLength(arc);
  if (a == 0.0 && b == 2.0) {
    return ArcLength(arc) + (complement ? ArcLength(*complement) : 0.0);
  }
  if (b >= 1.0 && complement) {
    if (a <= 1.0) {
      return ArcLength(ArcSubArc(arc, a, 1.0)) + ArcLength(ArcSubArc(*complement, 0.0, b - 1.0));
    }
    return ArcLength(ArcSubArc(*complement, a - 1.0, b - 1.0));
  }
  return ArcLength(ArcSubArc(arc, a, b));
}

Box2D ArcBox(const BulgeArc& arc, double a, double b) {
  if (arc.degenerate) return BoxFromPoint(CollapsedPoint(arc));
  if (b <= 1.0 + Tolerances().Resolution()) return ArcBoxOver(arc, a, b);
  const std::optional<Point2D> centre = ArcCentre(arc);
  const double radius = ArcRadiusFromChord(arc);
  if (centre && radius >= 0.0) return BoxFromCentre(&*centre, 2.0 * radius, 2.0 * radius);
  Point2D first;
  Point2D last;
  ArcPointTangent(arc, a, &first, nullptr);
  ArcPointTangent(arc, b, &last, nullptr);
  Box2D box = BoxFromPoint(first);
  BoxAddPoint(box, last);
  return box;
}

bool ArcClosestWithin(const BulgeArc& arc, double a, double b, Point2D q, double tolerance,
                      CurveParam* param, double* distance) {
  const double r = Tolerances().Resolution();
  const auto answer = [&](double t, double gap) {
    if (param != nullptr) *param = {t, static_cast<std::int32_t>(std::trunc(t))};
    if (distance != nullptr) *distance = gap;
    return true;
  };
  if (arc.degenerate) {
    const Point2D centre = CollapsedPoint(arc);
    if (PointDistanceL1(centre, q) > tolerance) return false;
    return answer(0.5, PointDistance(centre, q));
  }
  double t = 0.0;
  double gap = 0.0;
  if (ArcProjectWithin(arc, q, tolerance, t, &gap) && t >= a - r && t <= b + r) {
    return answer(t, gap);
  }
  if (b > 1.0 + r) {
    const std::optional<ArcWindow> complement = ArcComplement(arc);
    if (complement && ArcProjectWithin(*complement, q, tolerance, t, &gap) && t + 1.0 >= a - r &&
        t + 1.0 <= b + r) {
      return answer(t + 1.0, gap);
    }
  }
  return false;
}

bool ArcChord(const BulgeArc& arc, double a, double b, Point2D& start, Point2D& end,
              double& bulge) {
  if (arc.degenerate) return false;
  return ArcChordOver(arc, a, b, start, end, bulge);
}

void ArcReverseRecord(const BulgeArc& arc, BulgeArc& out) {
  const bool degenerate = arc.degenerate;
  static_cast<ArcWindow&>(out) = ArcReverse(arc);
  out.degenerate = degenerate;
}

void ArcFlipSenseRecord(BulgeArc& arc) {
  ArcFlipSense(arc);
}

std::optional<BulgeArc> ArcComplementRecord(const BulgeArc& arc) {
  const std::optional<ArcWindow> complement = ArcComplement(arc);
  if (!complement) return std::nullopt;
  BulgeArc out;
  static_cast<ArcWindow&>(out) = *complement;
  out.degenerate = arc.degenerate;
  return out;
}

std::optional<Point2D> ArcCentreOf(const BulgeArc& arc) {
  return ArcCentre(arc);
}

double ArcRadius(const BulgeArc& arc) {
  return arc.degenerate ? 0.0 : ArcRadiusFromChord(arc);
}

int ArcSense(const BulgeArc& arc) {
  return arc.degenerate ? 0 : ArcSenseOf(arc);
}

double ArcSweep(const BulgeArc& arc, double a, double b) {
  return arc.degenerate ? 0.0 : ArcSweepOver(arc, a, b);
}

double ArcAngleAt(const BulgeArc& arc, double t) {
  return arc.degenerate ? 0.0 : ArcAngleAtWindow(arc, t);
}

double ArcParamAt(const BulgeArc& arc, double angle) {
  return arc.degenerate ? 0.0 : ArcParamAtAngleWindow(arc, angle);
}

double ArcBulge(const BulgeArc& arc) {
  return arc.degenerate ? 0.0 : arc.bulge;
}

double ArcStartAngle(const BulgeArc& arc) {
  const std::optional<Point2D> centre = ArcCentre(arc);
  return centre ? VectorDirectionAngle(arc.start - *centre) : 0.0;
}

std::optional<double> ArcCurvatureRecord(const BulgeArc& arc) {
  if (arc.degenerate) return std::nullopt;
  return ArcCurvature(arc);
}

bool ArcParamOfPoint(const BulgeArc& arc, double a, double b, Point2D q, double& t, Point2D* foot) {
  const double r = Tolerances().Resolution();
  if (b > 1.0) {
    double main_t = 0.0;
    Point2D main_foot;
    const bool main_ok = a < 1.0 && ArcProjectPoint(arc, q, main_t, &main_foot) &&
                         main_t >= a - r && main_t <= b + r;
    if (main_ok && ComplementCannotTake(arc, q, main_t, main_foot, r)) {
      t = main_t;
      if (foot != nullptr) *foot = main_foot;
      return true;
    }
    double other_t = 0.0;
    Point2D other_foot;
    const std::optional<ArcWindow> complement = ArcComplement(arc);
    const bool other_ok = complement && ArcProjectPoint(*complement, q, other_t, &other_foot) &&
                          other_t <= 1.0 - r && other_t + 1.0 >= a - r && other_t + 1.0 <= b + r;
    const bool take_main = main_ok && (!other_ok || PointDistanceSquared(main_foot, q) <=
                                                        PointDistanceSquared(other_foot, q));
    if (take_main) {
      t = main_t;
      if (foot != nullptr) *foot = main_foot;
      return true;
    }
    if (other_ok) {
      t = other_t + 1.0;
      if (foot != nullptr) *foot = other_foot;
      return true;
    }
  } else {
    double main_t = 0.0;
    if (ArcProjectPoint(arc, q, main_t, foot)) {
      t = main_t;
      return main_t >= a - r && main_t <= b + r;
    }
  }
  const std::optional<Point2D> centre = ArcCentre(arc);
  if (centre && PointsCoincide(q, *centre)) {
    t = (a + b) / 2.0;
    if (foot != nullptr) ArcPointTangentAt(arc, t, foot, nullptr);
    return true;
  }
  return false;
}

int ArcAxisExtremes(const BulgeArc& arc, double a, double b, int axis,
                    std::vector<AxisExtremeRecord>& out) {
  // Most arcs of a chain are short and turn through no extreme of the axis. Within [0, 1] the
  // parameter of an extreme is its projection on the arc alone, and with the axis clear of
  // extremes that lies a seventh of the window or more outside it; a bulge of at most 1/2 keeps
  // the fallback for a point the projection cannot place beyond 2, and a chord above four times
  // the coincidence tolerance keeps the extremes from coinciding with the centre. Such an arc has
  // none in range, and is settled without the projections.
  const Point2D chord = arc.end - arc.start;
  if (b <= 1.0 && std::abs(arc.bulge) <= 0.5 &&
      std::max(std::abs(chord.x), std::abs(chord.y)) > 4.0 * Tolerances().Coincidence() &&
      ArcClearOfAxisExtremes(arc, axis)) {
    return 0;
  }
  const double radius = ArcRadiusFromChord(arc);
  const std::optional<Point2D> centre = ArcCentre(arc);
  if (radius < 0.0 || !centre) return 0;
  const Point2D unit = axis == 0 ? Point2D{1.0, 0.0} : Point2D{0.0, 1.0};
  int count = 0;
  for (const int type : {1, -1}) {
    const Point2D extreme = *centre + (type * radius) * unit;
    double t = 0.0;
    if (!ArcParamOfPoint(arc, a, b, extreme, t)) continue;
    out.push_back({t, t > 1.0 ? 1 : 0, axis == 0 ? extreme.x : extreme.y, type});
    ++count;
  }
  return count;
}

}  // namespace marvane::hollowmill
