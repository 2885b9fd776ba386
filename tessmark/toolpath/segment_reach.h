#pragma once
// Which stretches of a segment lie nearer than a reach to a chain element, by the distance
// `ElementDistance` measures. The nearness is found where it can change, at the segment's
// crossings with the circles and lines that bound the element's reach, so the work is the same for
// a segment of any length at any tolerance; sampling the distance along the segment instead costs
// its length over the resolution, which a long line in a large drawing makes unbounded.

#include <utility>
#include <vector>

#include "tessmark/toolpath/chain_array.h"

namespace marvane::tessmark {

// A segment from (x1, y1) to (x2, y2); parameter 0 at its start, 1 at its end.
struct ReachSegment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Appends to `stretches` the parameter intervals of [0, 1] whose points lie nearer than `reach`
// to `e` (each interval's middle checked by `ElementDistance`; touching intervals joined).
void AppendStretchesWithin(const ChainElement& e, const ReachSegment& s, double reach,
                           std::vector<std::pair<double, double>>& stretches);

// Whether `stretches` cover [0, 1] of a segment `length` long but for gaps shorter than `gap`,
// counted in length; `stretches` is sorted on the way.
bool StretchesCover(std::vector<std::pair<double, double>>& stretches, double length, double gap);

}  // namespace marvane::tessmark
