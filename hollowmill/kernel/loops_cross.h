#pragma once
// Whether two closed loops cross, decided from where they meet rather than from a few sample points
// of each: the crossing search finds every place where an edge of one meets an edge of the other,
// and between two such places a loop lies wholly inside, outside or on the other, so a sample in
// each stretch tells the whole loop. Two loops cross when one runs strictly inside the other
// somewhere and strictly outside it elsewhere; two that only touch, at points or along shared
// stretches, do not, nor do two that never meet.

#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// Both loops must hold no crossing vertices; the search's vertices are freed before it answers,
// so both are left as they came.
bool LoopsCross(Loop* a, Loop* b);

}  // namespace marvane::hollowmill
