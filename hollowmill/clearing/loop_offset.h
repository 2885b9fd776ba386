#pragma once
// The loops at a signed distance from one loop: the centre path of a tool of that radius running
// beside it, positive to the right of the loop's direction. Parts of the raw offset that come
// nearer to the loop than the distance (where it crosses itself in narrow places and concave
// corners) are cut away; what is left is joined into loops, closed or open.

#include <cstdint>
#include <vector>

#include "hollowmill/clearing/offset_spec.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// Appends the offset loops to `out`; each points at the source's root and takes its flags. A
// closed source gives only closed loops; results of a negative distance run the way the source
// does. The source's gaps are joined once; otherwise it is left as it was (it is turned round and
// back during the call). False when memory runs out, the source has no edges or the run is
// cancelled (RunCancel) before the pieces are judged.
//
// A closed source whose offset pieces could not all be closed into loops leaves stretches of the
// offset that no loop carries: those are dropped, and `brokeDown`, when given, is then set (it is
// never cleared), so a caller can tell a broken offset from one that has legitimately vanished.
// Stretches the closed loops made carry (OffsetStretchesCarried) are dropped without it.
// Pieces that lie nearer the source than the distance, or whose length is within the cleaning
// gap, are not part of the offset and do not count; nor do stretches running along the closed
// results within the tolerance wherever they do not stray nearer the source than the distance.
bool LoopOffset(Loop& source, double distance, const OffsetSpec* spec, List<Loop>& out,
                bool* brokeDown = nullptr);

// The gap an offset's ends are closed across, and within which a stretch of it is no part of it.
double OffsetCleaningGap();

// Whether the open stretches left over from the source's offset at the distance carry nothing of
// it that the closed loops of `loops` (from index `from` on) do not: every edge's middle that
// stands at the distance from the source lies on one of those loops, within the cleaning gap.
// Where nearly tangent offsets cross, the crossings can leave a twin of a run of a whole loop
// beside it, with spurs nearer the source than the distance; the offset then lost nothing. False
// when there is no closed loop.
bool OffsetStretchesCarried(const Loop& source, double distance, const OffsetSpec* spec,
                            const std::vector<LoopPtr>& stretches, const List<Loop>& loops,
                            std::int32_t from = 0);

}  // namespace marvane::hollowmill
