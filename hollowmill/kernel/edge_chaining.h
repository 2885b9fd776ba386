#pragma once
// Chaining loose edges by their nearest ends, and closing a loop whose ends nearly meet. The
// offsetting rebuilds broken offset chains with these; the curve chaining closes its loops' gaps
// once per loop.

#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// Moves the first edge to `out` and then, one at a time, the edge whose end is nearest to either
// end of the chain, turning it round where needed. False when an edge is left farther than
// max(gap, coincidence tolerance) from both ends; the rest stays in `edges` then.
bool EdgesChainNearest(List<Edge>& edges, double gap, List<Edge>& out);

// Explodes the curves, wraps each in an edge, chains the edges, joins their gaps and frees what
// could not be chained. The curve list is consumed.
bool EdgesFromCurvesChained(List<Curve>& curves, double gap, List<Edge>& out);

// Joins the gaps between the loop's edges once in the loop's life (the loop is marked); answers
// the largest gap closed, 0 when the loop was joined before.
double LoopJoinEdges(Loop* loop, double gap);
// LoopJoinEdges where the largest gap is not asked for (see EdgesCloseGaps).
void LoopCloseGaps(Loop* loop, double gap);
double LoopsJoinEdges(const List<Loop>& loops, double gap);

// Closes a loop whose ends lie within the distance by cutting its last and first edges back to
// their meeting nearest the junction. True for a loop already closed; false (and the loop marked
// open) when the ends are too far apart or the two curves do not meet.
bool LoopTryClose(Loop* loop, double distance);
// The meeting of a's and b's whole curves nearest (in parameters) to a's end and b's start; when
// it lies within the distance of both loop ends, a ends and b starts there. True when the curves
// meet at all.
bool EdgesCloseAtIntersection(Edge* a, Edge* b, Point2D loopStart, Point2D loopEnd,
                              double distance);

}  // namespace marvane::hollowmill
