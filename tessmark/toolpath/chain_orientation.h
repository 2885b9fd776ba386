#pragma once
// Turns every chain temp file the way an operation needs it before the machining driver reads
// them. The offset moves a chain to the left of its direction for a positive distance, so the
// direction of a closed chain decides whether the tool runs inside or outside it: each chain is
// reversed when a positive offset would grow or shrink it the wrong way. A closed chain that
// encloses an area answers by its direction (clockwise grows), since a trial offset of a chain
// thinner than the trial, or with a needle-sharp corner, turns inside out or spikes outward and
// would tell the wrong way; an open chain, or a closed one whose loops cancel, answers by the X
// extent of a trial offset by a hair.

#include <cstdint>
#include <filesystem>

#include "tessmark/toolpath/chain_array.h"
#include "tessmark/toolpath/offset_chain.h"

namespace marvane::tessmark {

// The trial offset: a hair, with the nudge that keeps a distance from being an exact zero.
inline constexpr double kOrientationTrialOffset = 0.00200000000317;

struct OrientChainsSetup {
  std::filesystem::path TempFolder;
  // The layer the rewritten chain records carry, and the tolerance within which their ends close.
  int Layer = 0;
  double SnapTolerance = 0.001;
  ChainWriteHooks WriteHooks;
};

// side: not 0 means a positive offset must make each chain larger (clockwise chains); 0 that it
// must make it smaller (anticlockwise). toggle 1: after the first chain the side is inverted for
// all that follow (an outline and its islands run opposite ways); the call leaves toggle 0 and
// side inverted then. Sets the corner slot of the offset context to sharp corners and leaves its
// first-element index at 1. Returns the number of chains reversed.
int OrientChains(std::int16_t& side, std::int16_t& toggle, OffsetContext& context,
                 const OrientChainsSetup& setup);

// How a positive offset changes the chain: +1 it grows, -1 it shrinks, 0 neither (the rule
// above). The chain is left offset by the trial distance.
int PositiveOffsetGrowth(ChainArray& chain, OffsetContext& context);

// Twice the area the chain encloses, positive when it runs anticlockwise: lines, moves and arcs
// (by their sweep) from the chain start to the last element, closed back to the chain start.
double ChainSignedArea2(const ChainArray& chain);

// The X extent (largest less smallest X) of the moves, lines and arcs of the chain, arcs by
// their swept part (a full circle whole, whichever way round and wherever it starts); the start
// element does not count.
double ChainXExtent(const ChainArray& chain);

}  // namespace marvane::tessmark
