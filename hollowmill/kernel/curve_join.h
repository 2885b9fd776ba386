#pragma once
// Joining two consecutive curves at one corner point, as the gaps of a chain are closed.

#include "hollowmill/kernel/curve.h"

namespace marvane::hollowmill {

// Moves the end of the first curve (taken in its direction: 1 along the curve, -1 against it) and
// the start of the second (in its direction) to one common corner. Lines and arcs only: false for
// any other kind, and for a degenerate arc. An arc that was joined spans exactly its joined part
// afterwards, so its range becomes [0, 1]; both boxes are recomputed.
bool CurvesJoin(Curve& first, int firstDirection, Curve& second, int secondDirection);

// The same join with both boxes left as they were, for a caller joining a whole chain that
// recomputes each moved curve's box once (CurveUpdateBox) after its last join.
bool CurvesJoinKeepBoxes(Curve& first, int firstDirection, Curve& second, int secondDirection);

}  // namespace marvane::hollowmill
