#pragma once
// Range-restricted intersection of a line with an arc and of two arcs, and the overlap of two arcs
// on one circle. Ranges are curve ranges: [0, 1] for a line, within [0, 2] for an arc.

#include "hollowmill/kernel/arc_meetings.h"

namespace marvane::hollowmill {

// The meetings of the segment over [a, b] (first) with the arc over [c, d] (second).
ArcMeetings SegmentArcIntersect(const LineSegment& segment, double a, double b, const BulgeArc& arc,
                                double c, double d, bool force);
// The same meetings written over `meetings`, of which only the first `count` are set, with the
// arc's parameter first when `arcFirst`.
void SegmentArcMeetings(const LineSegment& segment, double a, double b, const BulgeArc& arc,
                        double c, double d, bool arcFirst, ArcMeetings& meetings);
// The meetings of two arcs over their ranges. Two arcs of one circle give the ends of their common
// parts, unless `force` is set, which makes no overlap records.
ArcMeetings ArcsIntersect(const BulgeArc& first, double a, double b, const BulgeArc& second,
                          double c, double d, bool force);
// The ends of the common parts of two arcs on one circle, the first over [x, a], the second over
// [b, c]: up to four meetings of multiplicity -1 (touching) or -2 (end of a shared stretch).
ArcMeetings ArcsOverlap(const BulgeArc& first, double x, double a, const BulgeArc& second, double b,
                        double c);

}  // namespace marvane::hollowmill
