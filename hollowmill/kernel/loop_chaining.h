#pragma once
// Loose curves chained into loops and the loops nested into regions. Curves arrive in any order and
// direction with small gaps between their ends; chaining follows the nearest end within a gap,
// closes what it can, and nesting makes every outer boundary counter-clockwise with the loops
// directly inside it as clockwise islands.
//
// The curve lists handed in are consumed: every curve ends up in an edge of a loop, or back in the
// list where an operation says so.

#include <cstdint>

#include "hollowmill/kernel/chain_end_match.h"
#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// ---- Curves to regions and loops ----

// Chains the curves (open loops kept), orients every closed loop counter-clockwise, nests them into
// `out` and frees the open loops with their curves. The curve list ends empty. False only when
// memory runs out.
bool CurvesToRegions(List<Curve>& curves, Curve* startCurve, double gap, List<Region>& out);

// Explodes circles and polycurves, then chains loop after loop until no curve is left. Closed
// loops are appended first, in the order made; the open ones follow them, or with dissolveOpen go
// back into the curve list as loose curves. The start curve, when given, begins the first loop.
bool CurvesToLoops(LoopOwner owner, List<Curve>& curves, Curve* startCurve, bool dissolveOpen,
                   double gap, List<Loop>& out);

// One loop grown from the curves, its gaps then joined; null when no curve could be placed.
Loop* LoopFromCurves(LoopOwner owner, List<Curve>& curves, Curve* startCurve, double gap);

// Grows the loop at both ends with the curve nearest to either end while that lies within the gap
// and the loop is not closed. False when an empty loop could not be started or the ends of the
// loop cannot be read.
bool LoopChainCurves(Loop* loop, List<Curve>& curves, Curve* startCurve, double gap);

// The curve with the end nearest to either chain end (the first of equal ones) with its end
// points, the distance and the end code; null for an empty list.
ListNode<Curve>* CurvesNearestEnd(const List<Curve>& curves, Point2D chainStart, Point2D chainEnd,
                                  Point2D& curveStart, Point2D& curveEnd, double& distance,
                                  int& code);

// Places the curve at the end of the chain that the code names (or, with kChainEndByDistance, the
// first end within max(gap, coincidence tolerance)), reversed where needed, and moves the chain
// ends with it. The loop takes the curve over when an edge is made; null (curve not placed) when
// no end fits. The loop's closed flag is then set with the same tolerance.
Edge* LoopAddCurveAtEnd(Loop* loop, Curve* curve, Point2D& chainStart, Point2D& chainEnd,
                        const Point2D* curveStart, const Point2D* curveEnd, int code, double gap);
// The same, reading the chain ends from the loop.
Edge* LoopAddCurveNear(Loop* loop, Curve* curve, double gap);

// Every edge hands its curve back to the end of the list; then the loop is freed.
void LoopDissolveInto(Loop* loop, List<Curve>& curves);
void RegionDissolveInto(Region* region, List<Curve>& curves);

// The segments of a polycurve chained into one loop at ten times the coincidence tolerance; the
// polycurve itself is left alone.
Loop* LoopFromPolycurve(LoopOwner owner, const Curve& curve);

// Chains the curves (open loops kept), puts the loop reaching farthest right first and counter-
// clockwise, dissolves every other loop that does not lie inside it back into the list, and makes
// a region of the rest. Null when no loop was made.
Region* CurvesToRegionOneOuter(List<Curve>& curves, Curve* startCurve, double gap);

// The loop reaching farthest right (the first of equal ones) is oriented counter-clockwise and
// moved to the front; every other loop is oriented clockwise.
void LoopsOrientOuterFirst(List<Loop>& loops);

// The largest x reached by the loop's lines and arcs, and where; starts from the first edge's
// start point.
double LoopRightmostPosition(const Loop* loop, LoopPosition& position);

}  // namespace marvane::hollowmill
