#include "hollowmill/kernel/arc_offset.h"

#include <cmath>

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

// Whether the window's radius is within the tolerance. The chord's |dx| + |dy| is at most 1.5
// times its length, so a radius from it that still clears twice the tolerance settles the answer
// without the length itself; only near the tolerance is the radius worked out as it stands.
bool RadiusWithin(const ArcWindow& window, double tolerance) {
  const double b = window.bulge;
  if (ArcHasCircle(window)) {
    const double l1 = PointDistanceL1(window.start, window.end);
    if (l1 / 1.5 * (1.0 + b * b) / (4.0 * std::abs(b)) > 2.0 * tolerance) return false;
  }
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

}  // namespace marvane::hollowmill
