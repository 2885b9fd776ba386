#pragma once
// Operations on lists of curves that normalise the input of chaining: full circles halved and
// polycurves broken into their segments. The list owns nothing, but the curves these operations
// replace are freed.

#include "hollowmill/kernel/curve.h"

namespace marvane::hollowmill {

// Both of the two below in one walk; true when anything changed.
bool CurvesExplode(List<Curve>& curves);
// A full circle keeps its first half and is followed by a new curve for the other half.
bool CurvesSplitFullCircles(List<Curve>& curves);
// Every polycurve is replaced, in place, by a line or arc curve per segment.
bool CurvesExplodePolycurves(List<Curve>& curves);
// Neighbouring lines that continue each other within the tolerance become one line.
List<Curve>& CurvesMergeCollinearLines(List<Curve>& curves, double tolerance);

}  // namespace marvane::hollowmill
