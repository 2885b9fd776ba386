#pragma once
// Whether two consecutive edges of a loop can be shown to meet only at their joint without solving
// them. The crossing search meets every edge with the one after it, and nearly all such pairs of a
// fine outline or its offset run on from each other, where the solver's answer, whatever branch
// and rounding it takes, lies at the joint and makes no record. The test bounds what the solver
// can find from the edges' geometry alone: it says yes only where every meeting the solver could
// give is the joint, and no wherever it cannot tell, so a caller may pass over a pair it says yes
// to and must solve any other. A circle in two halves, whose two edges meet at both ends, is told
// as a whole loop.

#include <variant>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// NeighboursMeetOnlyAtJoint for a pair with a curve each, one of them a line.
bool LineNeighboursMeetOnlyAtJoint(const Edge& e, const Edge& f);

// Whether every meeting IntersectLinesAndArcs finds between the curves of e and f (in that order,
// flag 0) is their joint: at most one meeting, its parameters within the resolution of e's running
// end and of f's running start, f being the edge after e. False says nothing. Only pairs with a
// line are told; inline, so the search turns the others down at once.
inline bool NeighboursMeetOnlyAtJoint(const Edge& e, const Edge& f) {
  return e.curve != nullptr && f.curve != nullptr &&
         (std::holds_alternative<LineSegment>(e.curve->geometry) ||
          std::holds_alternative<LineSegment>(f.curve->geometry)) &&
         LineNeighboursMeetOnlyAtJoint(e, f);
}

// Whether the loop is a whole circle in two halves, as circles mostly come and as their offsets
// stay: two whole arc records (ranges [0, 1]) of the one bulge, 1 or -1, each starting to the bit
// where the other ends, run the same way, the loop already taken for closed, under tolerances far
// below the circle's size. Searched against itself (no junctions, joints skipped), such a loop's
// one pair meets only at its two joints, so the search makes no record and leaves the loop as it
// was. Its gaps are closed already: its ends meet to the bit and each chord is longer than four
// coincidence tolerances, so neither edge is short. False says nothing.
bool LoopIsCircleInHalves(const Loop& loop);

}  // namespace marvane::hollowmill
