#include "hollowmill/clearing/offset_keeps_area.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// Room for the offset's rounding: each of its points may lie this many tolerances off, over the
// length of every loop.
constexpr double kRoundingTolerances = 10.0;

// The most the band along an outer loop of that length takes off.
double OuterBand(double length, double shrink) {
  const double pi = std::numbers::pi;
  const double reach = std::min(shrink, length / (2.0 * pi));
  return length * reach - pi * reach * reach;
}

}  // namespace

bool RegionOffsetKeepsArea(const Region& region, double shrink, bool islandsGrow) {
  const Loop* outer = ListFirstData(region.loops);
  if (outer == nullptr || !outer->closed || !(shrink > 0.0)) return false;
  // Told from the boxes and the areas first, as most offsets that keep nothing are: no point lies
  // farther from the outer loop than half its box's narrow side, and a closed loop, touching the
  // four sides of its box, is no shorter than twice the box's diagonal, while the band grows with
  // the length. The lengths are measured only where that leaves it open.
  const double w = outer->box.xmax - outer->box.xmin;
  const double h = outer->box.ymax - outer->box.ymin;
  if (!(std::min(w, h) > 2.0 * shrink)) return false;
  const double pi = std::numbers::pi;
  const double islandBand = pi * shrink * shrink;
  double area = 0.0;
  double least = OuterBand(2.0 * std::hypot(w, h), shrink);
  bool first = true;
  for (const Loop* loop : region.loops) {
    area += LoopAreaCarried(loop);
    if (std::exchange(first, false) || !islandsGrow) continue;
    const Box2D& box = loop->box;
    least += 2.0 * std::hypot(box.xmax - box.xmin, box.ymax - box.ymin) * shrink + islandBand;
  }
  if (!(area > least)) return false;
  const double outerLength = LoopLength(outer, nullptr, nullptr);
  double taken = OuterBand(outerLength, shrink);
  double lengths = outerLength;
  first = true;
  for (const Loop* loop : region.loops) {
    if (std::exchange(first, false)) continue;
    const double length = LoopLength(loop, nullptr, nullptr);
    lengths += length;
    if (islandsGrow) taken += length * shrink + islandBand;
  }
  const double rounding = kRoundingTolerances * Tolerances().Coincidence() * (lengths + 1.0);
  return area - taken > rounding;
}

}  // namespace marvane::hollowmill
