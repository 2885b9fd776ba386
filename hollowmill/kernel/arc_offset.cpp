#include "hollowmill/kernel/arc_offset.h"

#include <cmath>

#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

bool ArcOffsetWindow(const ArcWindow& source, double d, ArcWindow& destination) {
  const KernelTolerances& tol = Tolerances();
  const Point2D chord = source.end - source.start;
  if (PointIsZero(chord)) return false;
  const double b = source.bulge;
  const double s = 2.0 * b / (1.0 + b * b);
  const double w = 1.0 - b * s;
  const double k = d / VectorLength(chord);
  // k s is the offset against the chord's half-length times sin(theta/2): at -1/2 the offset
  // reaches the centre.
  if (k * s <= tol.Resolution() - 0.5) return false;
  const Point2D right{chord.y, -chord.x};
  destination.start = source.start + k * (w * right - s * chord);
  destination.end = source.end + k * (w * right + s * chord);
  destination.bulge = b;
  return true;
}

namespace {

// Whether the window's radius is within the tolerance. A window too flat to have a circle runs
// along its chord, as a line of no curvature would: its radius is beyond any bound, not within the
// tolerance. The chord's |dx| + |dy| is at most 1.5 times its length, so a radius from it that
// still clears twice the tolerance settles the answer without the length itself; only near the
// tolerance is the radius worked out as it stands.
bool RadiusWithin(const ArcWindow& window, double tolerance) {
  if (!ArcHasCircle(window)) return false;
  const double b = window.bulge;
  const double l1 = PointDistanceL1(window.start, window.end);
  if (l1 / 1.5 * (1.0 + b * b) / (4.0 * std::abs(b)) > 2.0 * tolerance) return false;
  return ArcRadiusFromChord(window) <= tolerance;
}

}  // namespace

bool ArcOffset(const BulgeArc& source, double d, BulgeArc& destination) {
  if (source.degenerate) return ArcOffsetDegenerate(source, d, destination);
  if (!ArcOffsetWindow(source, d, destination) ||
      RadiusWithin(destination, Tolerances().Coincidence())) {
    ArcCopyInto(source, destination);
    destination.degenerate = true;
    return true;
  }
  destination.degenerate = false;
  return true;
}

bool ArcOffsetDegenerate(const BulgeArc& source, double d, BulgeArc& destination) {
  const double radius = source.bulge > 0.0 ? d : -d;
  // Towards the inside of a collapsed arc there is nothing left; the destination stays as it was.
  if (radius <= 0.0) return false;
  ArcConcentric(source, radius, destination);
  destination.degenerate = false;
  return true;
}

void ArcConcentric(const ArcWindow& source, double radius, ArcWindow& destination) {
  const std::optional<Point2D> centre = ArcCentre(source);
  const double r0 = ArcRadiusFromChord(source);
  if (!centre || r0 <= 0.0) {
    destination = source;
    return;
  }
  const double a = radius / r0;
  destination = {(1.0 - a) * *centre + a * source.start, source.bulge,
                 (1.0 - a) * *centre + a * source.end};
}

CurvePtr CurveOffsetArcBoxBound(const Curve& arc, double d) {
  const auto* source = std::get_if<BulgeArc>(&arc.geometry);
  if (source == nullptr) return nullptr;
  // A collapsed arc offsets to a circle about its point, which the scaling below does not give.
  if (source->degenerate) return CurveOffset(arc, d);
  BulgeArc moved = *source;
  if (!ArcOffset(*source, d, moved) || moved.degenerate) return nullptr;
  // The offset is the arc scaled about its centre by 1 + 2 k s (k, s and w as ArcOffsetWindow has
  // them, the factor above zero wherever it offsets), which takes the arc's box to the offset's. A
  // point v moves by 2 k s (v - start) + k (w right - s chord), free of the centre, which lies far
  // off for a flat arc.
  const Point2D chord = source->end - source->start;
  const double b = source->bulge;
  const double s = 2.0 * b / (1.0 + b * b);
  const double w = 1.0 - b * s;
  // Rounded as it may be, the length is well within the margin below.
  const double k = d / std::sqrt(chord.x * chord.x + chord.y * chord.y);
  const double scale = 2.0 * k * s;
  const Point2D fixed = k * (w * Point2D{chord.y, -chord.x} - s * chord);
  const Box2D& own = arc.box;
  // The margin is far above the rounding of the offset's points and of the moves, and costs no
  // more than a few more curve pairs solved where only the bound overlaps.
  const double margin = 1e-9 * (std::abs(own.xmin) + std::abs(own.xmax) + std::abs(own.ymin) +
                                std::abs(own.ymax) + std::abs(d)) +
                        Tolerances().Coincidence();
  const Point2D p0 = source->start;
  return CurvePtr(CurvePool().Make(moved,
                                   Box2D{own.xmin + (scale * (own.xmin - p0.x) + fixed.x) - margin,
                                         own.ymin + (scale * (own.ymin - p0.y) + fixed.y) - margin,
                                         own.xmax + (scale * (own.xmax - p0.x) + fixed.x) + margin,
                                         own.ymax + (scale * (own.ymax - p0.y) + fixed.y) + margin},
                                   arc.start, arc.end));
}

}  // namespace marvane::hollowmill
