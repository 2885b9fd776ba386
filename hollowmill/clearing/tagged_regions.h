#pragma once
// Regions chained from two lists of loose curves at once, every edge remembering which list its
// curve came from by a caller's tag in its flags. Curves that close no loop go back to their own
// lists.

#include <cstdint>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// Explodes both lists, chains their curves together at the gap into closed loops, orients them
// counter-clockwise and nests them into regions appended to `out`. The curves of closed loops
// become region edges; the rest return to the list whose tag their edge carries. False when memory
// runs out.
bool RegionsFromTaggedCurves(List<Curve>& curvesA, std::int32_t tagA, List<Curve>& curvesB,
                             std::int32_t tagB, double gap, List<Region>& out);

}  // namespace marvane::hollowmill
