#pragma once
// How the ends of a chain meet the ends of an item (a curve or an edge) that may join it, and the
// codes that say where and which way the item goes. The nearest-end searches of curves and edges
// share the one rule below, so they pick the same end on the same figures.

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
  const double squares[4] = {PointDistanceSquared(chainEnd, s), PointDistanceSquared(chainEnd, t),
                             PointDistanceSquared(chainStart, s),
                             PointDistanceSquared(chainStart, t)};
  double least = squares[0];
  for (const double square : squares) {
    if (!(square <= 1e290)) return ChainEndNearestPlain(chainStart, chainEnd, s, t);
    least = square < least ? square : least;
  }
  const double bound = least * (1.0 + 1e-9) > 1e-290 ? least * (1.0 + 1e-9) : 1e-290;
  constexpr int kCodes[4] = {kChainEndItemStart, kChainEndItemEnd, kChainStartItemStart,
                             kChainStartItemEnd};
  const Point2D chain[4] = {chainEnd, chainEnd, chainStart, chainStart};
  const Point2D item[4] = {s, t, s, t};
  ChainEndMatch match;
  bool any = false;
  for (int k = 0; k < 4; ++k) {
    if (squares[k] > bound) continue;
    const double d = PointDistance(chain[k], item[k]);
    if (!any || d < match.distance) match = {d, kCodes[k]};
    any = true;
  }
  return match;
}

}  // namespace marvane::hollowmill
