#pragma once
// Loops built from other loops: filleted corners, extended ends, profiles closed down to a base
// line, and copies with return lines.

#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// The fillet arc of the radius between a's end and b's start: a is cut back to end and b to start
// where the arc touches them. Null when no fillet exists or a cut would turn a range round.
Edge* EdgesFillet(Edge* a, Edge* b, double radius);
// Fillets every junction (the closing one too on a closed loop), each arc inserted after the first
// edge of its pair; false when any junction could not be filleted (the others still are).
bool LoopFilletCorners(Loop* loop, double radius);
// A copy with every corner filleted; null when any corner fails.
Loop* LoopCopyFilleted(const Loop* loop, double radius);

// Prolongs an open loop by a line of the length along its start (end) direction, before its start
// (after its end); false for a closed loop.
bool LoopExtendStart(Loop* loop, double length);
bool LoopExtendEnd(Loop* loop, double length);
bool LoopExtendEnds(Loop* loop, double length);

// Regions under an open profile: the profile is split at its y extremes and closed down to the
// lowest y it reaches, stretch by stretch; a closed profile is its own region. The base height is
// written when asked.
void RegionsUnderProfile(const Loop* loop, double* base, List<Region>& out);
// Moves edges from the front of the list into a new loop until one ends on the base height, then
// closes it with lines down to the base and back along it (marked as closing lines, the base line
// also as the profile base). The new loop runs counter-clockwise.
Loop* LoopCloseToBase(List<Edge>& edges, double base);
// The copy from the edge after the first profile base line to the edge before it; null when no
// edge is a profile base line.
Loop* LoopCopyAroundFlagged(const Loop* loop);
// A copy in which every edge of some extent is followed by a line back from its end to its start.
Loop* LoopCopyWithReturnLines(const Loop* loop);

}  // namespace marvane::hollowmill
