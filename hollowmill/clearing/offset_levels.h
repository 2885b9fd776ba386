#pragma once
// Repeated offsets of one loop, level after level, and closed bands round a curve. The ladders
// serve tools that want repeated offsets of an open path; the spiral measures the reach of its
// corner excursions with the bands.

#include <vector>

#include "hollowmill/clearing/offset_spec.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// levels[0] becomes a copy of the loop and each further level the offset of the one before, as
// long as the offset continues it: where an offset splits, the first result whose ends lie at the
// distance beside the previous level's ends, square to its end tangents. Answers count when every
// level was made, i when level i came out empty, -i when no result of level i continued the
// ladder. `levels` is resized to count.
int LoopOffsetLevels(const Loop& loop, double distance, int count, const OffsetSpec* spec,
                     std::vector<LoopPtr>& levels);

// levels[0] holds a copy of the loop and level i every offset of the loops of level i - 1. Answers
// the first level that came out empty, else count. Lists already in `levels` are appended to.
int LoopsOffsetLevels(const Loop& loop, double distance, int count, const OffsetSpec* spec,
                      std::vector<OwnedLoops>& levels);

// A closed loop round the edge's curve (or the segment) at the half-width: the curve offset to
// both sides joined by two half circles. A copy stands in for an offset that fails; null when the
// loop cannot be made.
Loop* EdgeBandLoop(const Edge& edge, double halfWidth);
Loop* SegmentBandLoop(Point2D from, Point2D to, double halfWidth);

}  // namespace marvane::hollowmill
