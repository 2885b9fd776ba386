#pragma once
// Growing polycurve curves segment by segment, cutting them into line and arc curves, and chaining
// line and arc curves into polycurves. Each builder answers the curve it grew, or null when the
// curve is not a polycurve or the step fails; the range end and its span grow by one per segment.

#include <cstdint>

#include "hollowmill/kernel/curve.h"

namespace marvane::hollowmill {

Curve* PolyCurveLineTo(Curve* curve, Point2D point);
Curve* PolyCurveTangentLineTo(Curve* curve, Point2D point);
// The next four grow the range before the step is tried, so a failed step leaves it grown.
Curve* PolyCurveArcThroughTo(Curve* curve, Point2D middle, Point2D end);
Curve* PolyCurveArcAboutTo(Curve* curve, Point2D centre, Point2D end);
Curve* PolyCurveTangentArcTo(Curve* curve, Point2D end);
Curve* PolyCurveArcTangentTo(Curve* curve, Point2D end, Point2D tangent);
// A straight segment back to the first vertex; the curve whatever the step gives.
Curve* PolyCurveClose(Curve* curve);
Curve* PolyCurveRemoveLast(Curve* curve);
// The segment start-end attached where it touches the chain's end within the gap.
Curve* PolyCurveChainAppendCurve(Curve* curve, Point2D start, Point2D end, double bulge,
                                 double gap);
// The chord of a line or arc curve attached as above.
Curve* PolyCurveAppendCurve(Curve* curve, const Curve& piece, double gap);

// The line or arc curve of segment i counted from the curve's start span, restricted to the
// curve's range in its first and last segment; null beyond the end span.
CurvePtr CurveNewFromSegment(const Curve& poly, std::int32_t i);
// Appends one curve per segment to the list.
List<Curve>& CurveExplodeInto(const Curve& poly, List<Curve>& out);
// One polycurve chained from line and arc curves (the first failing append ends it).
CurvePtr CurvesToPolyCurve(const List<Curve>& curves, double gap);
// As many polycurves as the chain needs; appended to the output list.
List<Curve>& CurvesToPolyCurves(const List<Curve>& curves, double gap, List<Curve>& out);

}  // namespace marvane::hollowmill
