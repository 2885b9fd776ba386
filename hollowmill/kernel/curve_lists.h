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
// Moves to the end of `repeats`, in list order, every curve whose start, middle and end lie within
// the tolerance of an earlier curve's, either way round: a stretch of wall drawn twice, whether by
// mistake or as the side two outlines share.
void CurvesMoveRepeats(List<Curve>& curves, double tolerance, List<Curve>& repeats);
// Every pair of lines on one line within the tolerance whose ranges overlap by more than the
// tolerance, as a wall drawn in two overlapping pieces or a piece drawn again over part of a line,
// becomes one line covering both, running the way the first in the list ran; lines that only
// touch end to end are left apart, since a side two outlines share ends there. True when anything
// merged.
bool CurvesMergeOverlappingLines(List<Curve>& curves, double tolerance);
// Every pair of arcs of one circle (centres and radii within the tolerance) whose ranges overlap
// by more than the tolerance along it, each reaching on beyond the other, as a circle drawn in
// arcs split at odd angles, becomes one arc covering both, running the way the first in the list
// ran; a union that goes all the way round is a circle, halved as CurvesSplitFullCircles halves
// it. Arcs that only touch end to end, and an arc lying within another, are left apart: the larger
// may be a stray drawn over the wall the smaller belongs to. True when anything merged.
bool CurvesMergeOverlappingArcs(List<Curve>& curves, double tolerance);
// Neighbouring lines that continue each other within the tolerance become one line.
List<Curve>& CurvesMergeCollinearLines(List<Curve>& curves, double tolerance);

}  // namespace marvane::hollowmill
