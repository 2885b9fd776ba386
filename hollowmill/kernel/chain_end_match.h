#pragma once
// How the ends of a chain meet the ends of an item (a curve or an edge) that may join it, and the
// codes that say where and which way the item goes. The nearest-end searches of curves and edges
// share the one rule below, so they pick the same end on the same figures.

#include <algorithm>

#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

// chain end meets the item's start: the item goes to the back as it runs
inline constexpr int kChainEndItemStart = 10;
// chain end meets the item's end: to the back, reversed
inline constexpr int kChainEndItemEnd = 11;
// chain start meets the item's start: to the front, reversed
inline constexpr int kChainStartItemStart = 0;
// chain start meets the item's end: to the front as it runs
inline constexpr int kChainStartItemEnd = 1;
// no code given: decided by distance, in the order 10, 11, 0, 1
inline constexpr int kChainEndByDistance = -1;

struct ChainEndMatch {
  double distance = 0.0;
  int code = kChainEndItemStart;
};

// ChainEndNearest working out all four distances; the reference the fast form is held to.
inline ChainEndMatch ChainEndNearestPlain(Point2D chainStart, Point2D chainEnd, Point2D s,
                                          Point2D t) {
  ChainEndMatch match{PointDistance(chainEnd, s), kChainEndItemStart};
  if (const double d = PointDistance(chainEnd, t); d < match.distance) {
    match = {d, kChainEndItemEnd};
  }
  if (const double d = PointDistance(chainStart, s); d < match.distance) {
    match = {d, kChainStartItemStart};
  }
  if (const double d = PointDistance(chainStart, t); d < match.distance) {
    match = {d, kChainStartItemEnd};
  }
  return match;
}

// The nearest pairing of an item running from s to t with a chain running from chainStart to
// chainEnd. Ties keep the earlier pairing of the order 10, 11, 0, 1. A search offers many items,
// each nearly always meeting the chain at one pairing alone, so the distance is taken only of the
// pairings whose squares lie within a part in 10^9 of the least square (or below 1e-290, where
// squares lose their digits): any other pairing is farther by far more than the rounding of a
// square or a distance, so it can neither win nor tie. Squares beyond 1e290, infinite or not a
// number leave that bound unproved, and the four distances decide.
inline ChainEndMatch ChainEndNearest(Point2D chainStart, Point2D chainEnd, Point2D s, Point2D t) {
  const double endStart = PointDistanceSquared(chainEnd, s);
  const double endEnd = PointDistanceSquared(chainEnd, t);
  const double startStart = PointDistanceSquared(chainStart, s);
  const double startEnd = PointDistanceSquared(chainStart, t);
  if (!(endStart <= 1e290 && endEnd <= 1e290 && startStart <= 1e290 && startEnd <= 1e290)) {
    return ChainEndNearestPlain(chainStart, chainEnd, s, t);
  }
  const double least = std::min(std::min(endStart, endEnd), std::min(startStart, startEnd));
  const double bound = std::max(least * (1.0 + 1e-9), 1e-290);
  ChainEndMatch match;
  bool any = false;
  // The pairings in the order 10, 11, 0, 1, each from its square's bound on.
  const auto offer = [&](double square, Point2D a, Point2D b, int code) {
    if (square > bound) return;
    const double d = PointDistance(a, b);
    if (!any || d < match.distance) match = {d, code};
    any = true;
  };
  offer(endStart, chainEnd, s, kChainEndItemStart);
  offer(endEnd, chainEnd, t, kChainEndItemEnd);
  offer(startStart, chainStart, s, kChainStartItemStart);
  offer(startEnd, chainStart, t, kChainStartItemEnd);
  return match;
}

}  // namespace marvane::hollowmill
