#pragma once
// On which side of a loop a point lies, for the sample tests of the crossing graph and of
// offsetting: a closed loop classifies the point; an open loop answers by the side of the loop's
// tangent at the point's nearest place.

#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// Closed loop: LoopClassifyPoint (0 inside, 1 outside, 2 on, 3 undecided). Open loop: 2 within the
// coincidence tolerance of its nearest point (each coordinate), 1 right of the tangent there, 0
// left of it, and 0 as well when there is no nearest point or tangent.
int LoopPointSide(const Loop* loop, Point2D point);

}  // namespace marvane::hollowmill
