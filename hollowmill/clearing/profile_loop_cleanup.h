#pragma once
// Clean-ups the profile passes run on each contour before cutting it.

#include "hollowmill/clearing/offset_spec.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// Consecutive line edges whose tangents are parallel (also a line doubling back) become one line
// from the first start to the second end; the last and first edges are not tried together.
void LoopMergeParallelEdges(Loop* loop);
// Makes a closed loop start after its first junction that turns; open loops are left alone.
void LoopStartAtCorner(Loop* loop);
// Replaces every arc of radius |x| turning the way the sign of x says (+ counter-clockwise in the
// running direction) by lines through its corner points: three points when the offset corner
// mode is sharp, else four.
void LoopSharpenCorners(Loop* loop, double x, const OffsetSpec& spec);

}  // namespace marvane::hollowmill
