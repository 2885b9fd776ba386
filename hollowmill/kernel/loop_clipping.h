#pragma once
// Clipping a loop (open or closed) against regions or against another loop: the loop is cut at its
// crossings and the stretches on the wanted side are chained back into loops.

#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// The parts of the loop outside every region of the list, appended to `out`; outside parts that
// meet end to start are joined. The loop is left with a purged crossing list; the regions' loops
// are left without the vertices this call put on them.
void LoopClipOutsideRegions(Loop* loop, const List<Region>& regions, List<Loop>& out);
// The parts of the loop inside the clip loop (on its material side), appended to `out`.
void LoopClipInsideLoop(Loop* loop, Loop* clip, List<Loop>& out);

}  // namespace marvane::hollowmill
