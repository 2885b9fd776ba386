#pragma once
// Trim or Extend: brings the first picked element (with TrimDouble also the second) to the
// intersection of the two picked elements, keeping the piece on the side of its pick point.

#include "tessmark/geometry/construction_context.h"

namespace marvane::tessmark {

// Lines (plain and tool-path) and arcs; any other pair changes nothing. Of two intersections the
// one nearer the second pick point is taken. Failures are reported and end the command without a
// second pass. The caller has picked both elements, filled both pick sets and taken the Oops copy.
void IntersectPicked(ConstructionContext& context);

}  // namespace marvane::tessmark
