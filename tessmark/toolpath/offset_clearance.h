#pragma once
// Whether an offset chain keeps its distance from the chain it was made from: the cutter centre
// running along the offset must never come nearer the drawn chain than the offset distance, or
// the tool cuts into the wall it follows. The measure takes each element of the offset against
// each element of the chain near it at their least distance, so that a cut into the wall is seen
// however short or shallow; the reach along the wall is judged on the tool's path one distance off
// each wall element, at each point where the tool's reach or the offset's nearness can change.
// Elements are found through a grid, so long chains stay quick.
// OffsetClearance builds the grids once for both questions on the same pair of chains.
// TrimOffsetEnds cuts an open offset's ends back to where they keep the distance: it steps along
// each end an eighth of the distance at a time and halves to the exact point where it comes in.

#include <memory>
#include <utility>

#include "tessmark/toolpath/chain_array.h"

namespace marvane::tessmark {

// True when some point of the offset's lines and arcs lies nearer the chain's lines and arcs
// than distance less tolerance. Moves, starts and points of no length count as nothing.
bool OffsetComesNearer(const ChainArray& offset, const ChainArray& chain, double distance,
                       double tolerance);

// How the offset is to pass the chain's outside corners: rolled round them, so that the tool
// reaches every point one distance off the chain; or mitred, running each wall's offset on to the
// point where it meets the next, where a mitre within the limit of the offset's sharp corners
// stands in for the roll: the reach a tool has only by rolling round such a corner is not asked
// for beside the other walls near it.
enum class CornerReach { kRolled, kMitred };

// True when the offset leaves part of the chain uncut where the tool fits: some point one
// distance off the chain, on the side the distance's sign names (positive on the left of the
// chain's direction) and no nearer any other part of the chain, lies more than allowance from
// the offset. With mitred corners a point also counts as out of reach where it lies nearer than
// the distance, square off, to a wall run on past a mitred outside corner of other walls.
bool OffsetLeavesWallUncut(const ChainArray& offset, const ChainArray& chain, double distance,
                           double allowance, CornerReach corners = CornerReach::kRolled);

// Cuts back the ends of an open offset where they come nearer the chain than the distance less
// the tolerance: where an open chain's end runs on beside another part of it, or crosses it, the
// offset's end runs into that part's wall, and the cutter stops where it reaches the distance.
// Such an end is cut at the first point, from that end inward, at the distance or farther from
// every element of the chain; the elements before it are taken out. The chain's start element
// follows the new start. An end with no such point is left as it is. True when anything was cut.
bool TrimOffsetEnds(ChainArray& offset, const ChainArray& chain, double distance, double tolerance);

// Both measures over one offset and its chain at one distance, sharing the elements and grids
// between them; the answers are those of the free functions above.
class OffsetClearance {
 public:
  OffsetClearance(const ChainArray& offset, const ChainArray& chain, double distance);
  ~OffsetClearance();
  OffsetClearance(const OffsetClearance&) = delete;
  OffsetClearance& operator=(const OffsetClearance&) = delete;

  bool ComesNearer(double tolerance);
  // When the wall is left uncut and `where` is given, a point the tool reaches that no cut comes
  // within the allowance of goes there.
  bool LeavesWallUncut(double allowance, std::pair<double, double>* where = nullptr,
                       CornerReach corners = CornerReach::kRolled);

 private:
  struct Grids;
  std::unique_ptr<Grids> grids_;
};

}  // namespace marvane::tessmark
