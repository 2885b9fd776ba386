#pragma once
// Tying the distance entries of an offset spec to the edges of a loop: entries made at a point
// find the edge nearest to it, keyed entries take the middle of their edge as their point, and
// points follow an affine transform of the drawing. No pocket flow fills entries; tools that give
// single edges a distance of their own use these.

#include <vector>

#include "hollowmill/clearing/offset_spec.h"
#include "hollowmill/kernel/affine_matrix.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// Every entry without a key is keyed to the loop's edge nearest to its point (edge ends tried)
// when that place lies within maximumDistance measured as |dx| + |dy|.
void OffsetEntriesBindToLoop(const Loop& loop, std::vector<OffsetEntry>& entries,
                             double maximumDistance);
// Every keyed entry's point becomes the middle of its edge.
void OffsetEntriesSetMidPoints(std::vector<OffsetEntry>& entries);
void OffsetEntriesTransform(std::vector<OffsetEntry>& entries, const AffineMatrix& matrix);

}  // namespace marvane::hollowmill
