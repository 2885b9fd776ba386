#pragma once
// Joining two consecutive curves (at least one an arc) at a common corner, as loop cleaning needs
// after an offset: the joining ends are moved to one point while each curve keeps its far end and
// the tangent there. Ranges are given in the order of travel, with direction 1 when the travel runs
// along the geometry and -1 when against it. After a join an arc record spans exactly its joined
// part, so the caller resets the arc curve's range to [0, 1].

#include "hollowmill/kernel/bulge_arc.h"
#include "hollowmill/kernel/line_segment.h"

namespace marvane::hollowmill {

// A line travelled from a to its joining end b, followed by an arc travelled from its joining
// parameter v to its far parameter u. False when the arc is degenerate.
bool SegmentArcJoin(LineSegment& segment, double a, double b, int direction1, BulgeArc& arc,
                    double v, double u, int direction2);
// An arc travelled from u to its joining parameter v, followed by a line from its joining end a to
// b.
bool ArcSegmentJoin(BulgeArc& arc, double u, double v, int direction1, LineSegment& segment,
                    double a, double b, int direction2);
// An arc travelled from t1s to its joining end t1, followed by an arc travelled from its joining
// start t2 to t2e. False when either is degenerate.
bool ArcsJoin(BulgeArc& first, double t1s, double t1, int direction1, BulgeArc& second, double t2,
              double t2e, int direction2);

}  // namespace marvane::hollowmill
