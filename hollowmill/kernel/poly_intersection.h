#pragma once
// Meetings of polycurves with lines, arcs, other polycurves and themselves, solved segment by
// segment. Parameters count segments over the whole polycurve; records are appended through the
// polycurve rule: within one pass over a pair of blocks, a meeting whose first or second parameter
// lies within the coincidence tolerance of an earlier one is merged into it.

#include "hollowmill/kernel/arc_meetings.h"
#include "hollowmill/kernel/curve_intersection.h"
#include "hollowmill/kernel/poly_curve.h"

namespace marvane::hollowmill {

// The ends of the common part of two bulge segments on one line or circle, sorted by the first
// parameter.
ArcMeetings BulgeSegmentsOverlap(const ArcWindow& first, const ArcWindow& second);

int PolyCurveLineIntersect(const PolyCurve& poly, const LineSegment& line,
                           List<CurveIntersection>& list);
int PolyCurveArcIntersect(const PolyCurve& poly, const BulgeArc& arc,
                          List<CurveIntersection>& list);
int PolyCurvesIntersect(const PolyCurve& first, const PolyCurve& second,
                        List<CurveIntersection>& list, SegmentPairSearch search);
// Every unordered pair of distinct segments; meetings at the shared vertex of neighbours are not
// kept.
int PolyCurveSelfIntersect(const PolyCurve& poly, List<CurveIntersection>& list,
                           SegmentPairSearch search);

}  // namespace marvane::hollowmill
