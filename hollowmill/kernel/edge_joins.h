#pragma once
// Closing the small gaps of a chain of edges: each edge's end and the next edge's start are moved
// to one meeting point.

#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/kernel_list.h"

namespace marvane::hollowmill {

class AreaBoundEdits;

// Moves a's running end and b's running start to one corner point; answers the gap there was
// between them.
double EdgesJoinAt(Edge* a, Edge* b);
// For a list of more than one edge, frees and removes every edge no longer than the length over
// its range.
void EdgesDropShort(List<Edge>& edges, double length);
// Drops edges within the coincidence tolerance, joins every consecutive pair and, when the chain
// ends within the gap of its start, the last edge to the first. Answers the largest gap met.
double EdgesJoinGaps(List<Edge>& edges, double gap);
// EdgesJoinGaps where the largest gap is not asked for, which spares working out the gaps that
// join nothing, and the whole walk for a ring of whole lines that meet exactly. `edits`, where
// given, is told of every edge moved or dropped, before and after.
void EdgesCloseGaps(List<Edge>& edges, double gap, AreaBoundEdits* edits = nullptr);

}  // namespace marvane::hollowmill
