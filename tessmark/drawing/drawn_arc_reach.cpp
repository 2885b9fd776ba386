#include "tessmark/drawing/drawn_arc_reach.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/expression_evaluator.h"

namespace marvane::tessmark {

namespace {

constexpr double kDegree = platform::kSystemPi / 180.0;

}  // namespace

DrawnSweep DrawnSweepOf(double radius, double start, double end) {
  if (radius < 0) std::swap(start, end);
  // Nearly every arc already lies so; its angles are kept as they are, to the bit.
  if (start >= 0 && start < 360 && end > start && end <= start + 360) return {start, end};
  double sweep = end - start;
  if (!std::isfinite(sweep)) return {start, end};
  if (sweep <= 0) {
    sweep = std::fmod(sweep, 360.0) + 360.0;
  } else if (sweep > 360) {
    sweep = 360;
  }
  start = std::fmod(start, 360.0);
  if (start < 0) start += 360.0;
  // A start a hair below 0 comes up to a whole turn, which is the turn's start.
  if (start >= 360.0) start = 0;
  return {start, start + sweep};
}

ArcReachPoint ArcPointAt(const ConstArcView& arc, double degrees) {
  const double radius = std::fabs(arc.r);
  return {arc.cx + radius * std::cos(degrees * kDegree),
          arc.cy + radius * std::sin(degrees * kDegree)};
}

}  // namespace marvane::tessmark
