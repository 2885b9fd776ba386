#pragma once
// The offset of a closed source that is one circle, run round once counter-clockwise by arcs:
// its offset to the right, to the outside, is one piece of arcs round the same centre at the
// radius grown by the distance, and every point of such a piece lies at the distance from the
// circle, its nearest place straight along the radius. Such a piece crosses nothing and is valid
// all round, so it is kept whole without its crossings being sought or its start judged: the
// answers those would give are known. Anything short of that, to well within the coincidence
// tolerance, and every offset to the inside, is left to the full validation.

#include <vector>

#include "hollowmill/clearing/offset_chains.h"
#include "hollowmill/clearing/offset_pieces.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// True when `pieces`, the offset of `source` to the right by `distance` (positive), are such a
// circle: the one piece is then marked kept whole and, given `judged`, its start is appended to it
// as valid; `enclosesMuch`, where given, says whether the circle is of more than a tiny radius, so
// that it encloses far more than the coincidence tolerance. False leaves everything as it was.
bool OffsetCircleTakenWhole(const Loop& source, double distance, std::vector<OffsetChain>& pieces,
                            JudgedEnds* judged, bool* enclosesMuch = nullptr);

}  // namespace marvane::hollowmill
