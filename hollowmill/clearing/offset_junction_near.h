#pragma once
// Whether the ends cut away where the offsets of two edges meeting at a concave junction cross lie
// nearer to the source than the offset distance, for junctions that involve arcs.

#include "hollowmill/kernel/edge.h"

namespace marvane::hollowmill {

// A and B are source edges, lines or arcs, A ending where B starts at a concave junction; a and b
// are their offsets by d (positive, to the right of the running direction), crossing at p, which
// lies strictly inside both. True when every point of a after p lies nearer than d to B and every
// point of b before p nearer than d to A, as shown by bounds worked out here; false when the bounds
// do not show it (the junction is then to be split as any other).
bool CutAwayEndsLieNear(const Edge& A, const Edge& a, const Edge& B, const Edge& b, Point2D p,
                        double d);

}  // namespace marvane::hollowmill
