#pragma once
// The raw offset of a loop before anything is cut away: the source's edges copied into chains that
// each offset as one run (caps round the ends of an open source, corner point edges where the path
// turns convexly, a new chain after every concave junction or change of distance), and then every
// chain offset edge by edge into an offset piece.

#include <vector>

#include "hollowmill/clearing/offset_spec.h"
#include "hollowmill/kernel/crossing_graph.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

class DeepPieceSieve;

// Edge flag of a cap added round an end of an open source.
inline constexpr std::int32_t kEdgeCap = 0x400;

struct OffsetChain {
  LoopPtr loop;
  // The magnitude this chain is offset by.
  double distance = 0.0;
  // Set where the validation found a closed piece that nothing crosses valid at its start: it is
  // kept whole, without vertices at its ends to say so.
  bool keptWhole = false;
};

// Splits the copies of the source's edges into chains to be offset to the right by `distance`
// (positive; the caller has turned the source round for a left offset). False when memory runs
// out.
bool OffsetRawChains(const Loop& source, double distance, const OffsetSpec* spec,
                     std::vector<OffsetChain>& chains);

// Replaces every chain's edges by their offsets. A chain with an edge that cannot be offset is
// broken where its offset edges no longer meet, and so is every later chain. Chains left without
// edges are dropped. An offset edge is rooted where the edge it offsets is (a cap or corner point,
// made only for the offset, roots nothing). False when memory runs out.
bool OffsetChainsToPieces(std::vector<OffsetChain>& chains, const OffsetSpec* spec);

// The pieces OffsetRawChains and OffsetChainsToPieces make together, appended to `pieces`, made
// straight from the source's edges without copying them first. Given `jointOnly`, the offset
// edges cut back to where they cross the next edge of their piece, and known to meet it only
// there (see JointOnlyEdges), are appended to it unsorted. Given `sieve` (for a closed source
// whose pieces are validated with leaveOutDeep, and without `jointOnly`), the pieces it leaves out
// as too deep are freed as they are made, their places noted in it for the validation. False when
// memory runs out.
bool OffsetLoopPieces(const Loop& source, double distance, const OffsetSpec* spec,
                      std::vector<OffsetChain>& pieces, JointOnlyEdges* jointOnly = nullptr,
                      DeepPieceSieve* sieve = nullptr);
// The same pieces by way of the raw chains' entries, written out in full before any is offset: the
// way of an open source (its caps) and of edges with distances of their own, and the reference a
// closed source's one walk over its edges is checked against.
bool OffsetLoopPiecesInTwoPasses(const Loop& source, double distance, const OffsetSpec* spec,
                                 std::vector<OffsetChain>& pieces);

// Bridges the end of piece a (offset by da) to the start of piece b (offset by db) where their
// distances differ: a line and an arc (or its corner lines) on a, a line at the front of b.
void OffsetJoinEdges(Loop& a, Loop& b, double da, double db, const OffsetSpec* spec);

// Joins pieces of unequal distance with OffsetJoinEdges, then merges every piece whose end meets
// the next one's start.
void OffsetJoinUnequalPieces(std::vector<OffsetChain>& pieces, bool sourceClosed,
                             const OffsetSpec* spec);

}  // namespace marvane::hollowmill
