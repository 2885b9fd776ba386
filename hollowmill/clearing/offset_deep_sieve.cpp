#include "hollowmill/clearing/offset_deep_sieve.h"

#include <algorithm>
#include <cmath>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// How much nearer to the source than the offset distance every point of a piece left out lies, in
// coincidence tolerances. A crossing such a piece makes on another lies at least half of it from
// any point at the distance, twice the farthest that stretches are ever joined across (1000
// tolerances, between open loops), so neither it nor the samples beside it come near a kept place.
constexpr double kDeepMargin = 4000.0;

}  // namespace

DeepPieceSieve::DeepPieceSieve(const OffsetValidity& validity)
    : validity_(validity),
      tolerance_(Tolerances().Coincidence()),
      reach_(std::abs(validity.Distance()) - kDeepMargin * Tolerances().Coincidence()) {}

bool DeepPieceSieve::Deep(const Box2D& box) {
  if (!(reach_ > 0.0)) return false;
  const double w = box.xmax - box.xmin;
  const double h = box.ymax - box.ymin;
  // Half the longer side is no more than the half diagonal: a box that long is not tried.
  if (!(0.5 * std::max(w, h) + tolerance_ < reach_)) return false;
  const double radius = reach_ - (0.5 * std::hypot(w, h) + tolerance_);
  const Point2D centre{0.5 * (box.xmin + box.xmax), 0.5 * (box.ymin + box.ymax)};
  return radius > 0.0 && validity_.Index().SomePointWithin(centre, radius, &near_);
}

bool DeepPieceSieve::LeavesOut(std::size_t place, const Box2D& box) {
  if (place + 1 < kDeepPiecesFrom || !Deep(box)) return false;
  places_.push_back(place);
  return true;
}

}  // namespace marvane::hollowmill
