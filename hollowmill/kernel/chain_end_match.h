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

// The nearest pairing of an item running from s to t with a chain running from chainStart to
// chainEnd. Ties keep the earlier pairing of the order 10, 11, 0, 1.
inline ChainEndMatch ChainEndNearest(Point2D chainStart, Point2D chainEnd, Point2D s, Point2D t) {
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

}  // namespace marvane::hollowmill
