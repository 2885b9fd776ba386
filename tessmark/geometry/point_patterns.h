#pragma once
// Points in patterns: a number of points on a pitch circle round the current point, and a number
// of points spread evenly from the current point to the chain-end point (a picked line's two
// ends). With the make-chain choice the points become one point chain in the order they are
// placed: the first starts the chain, each further one is appended as a point record.

#include <cstdint>

#include "tessmark/geometry/chain_context.h"

namespace marvane::tessmark {

struct PitchCircleValues {
  double Radius = 0;  // negative: the points lie on the opposite side
  double Count = 0;   // rounded to the nearest whole number, a half to the even one
  double StartAngle = 0;
  double Increment = 0;  // 0: 360 / n
};

// The pitch circle about the chain context's current point (Pick.Pen); the current point ends at
// the last point placed. False (nothing placed) for a radius of 0 or fewer than one point.
bool PlacePitchCirclePoints(ChainContext& chains, const PitchCircleValues& values, bool make_chain);

// The rounded count of points on a line; n points from Pick.Pen to Pick.ChainEnd, both ends
// included. False (nothing placed) for fewer than two points.
bool PlacePointsOnLine(ChainContext& chains, std::int64_t count, bool make_chain);

}  // namespace marvane::tessmark
