#include "hollowmill/clearing/loop_offset.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "hollowmill/clearing/offset_chains.h"
#include "hollowmill/clearing/offset_pieces.h"
#include "hollowmill/kernel/edge_chaining.h"
#include "hollowmill/kernel/edge_joins.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

double CleaningGap() {
  return Tolerances().CoarseFactor() * Tolerances().Coincidence();
}

// Turns the source round for a left offset and back again whatever way the call ends. The turn
// notes the source's edges as they stood, for its index.
class ReversedWhile {
 public:
  ReversedWhile(Loop& loop, bool reverse, std::vector<Edge*>& before)
      : loop_(loop), reversed_(reverse) {
    if (reversed_) LoopReverseNoting(&loop_, before);
  }
  ~ReversedWhile() { Restore(); }
  void Restore() {
    if (reversed_) LoopReverse(&loop_);
    reversed_ = false;
  }
  ReversedWhile(const ReversedWhile&) = delete;
  ReversedWhile& operator=(const ReversedWhile&) = delete;

 private:
  Loop& loop_;
  bool reversed_;
};

bool MakePieces(const Loop& source, double magnitude, double effective, const OffsetSpec* spec,
                std::vector<OffsetChain>& pieces) {
  if (!OffsetLoopPieces(source, magnitude, spec, pieces)) return false;
  if (OffsetSpecHasEntries(spec) && effective > 0.0) {
    OffsetJoinUnequalPieces(pieces, source.closed, spec);
  }
  return true;
}

// Keeps the results that belong to the offset and gives them their ties to the source; the
// validity tests the source as it is given back.
void FilterResults(Loop& source, const OffsetValidity& validity, bool reversed, List<Loop>& made,
                   List<Loop>& out) {
  Loop* root = source.source != nullptr ? source.source : &source;
  while (!made.empty()) {
    LoopPtr loop(ListFirstData(made));
    ListPopFront(made);
    Point2D start;
    if (source.closed && !loop->closed) continue;
    if (LoopStartPoint(loop.get(), start) && !validity.Valid(start)) continue;
    // A result of a turned source is turned back in the walk that joins its gaps.
    if (reversed) {
      LoopJoinEdgesTurning(loop.get(), CleaningGap());
    } else {
      LoopJoinEdges(loop.get(), CleaningGap());
    }
    loop->source = root;
    loop->flags |= source.flags;
    if (ListAppend(out, loop.get()) != nullptr) loop.release();
  }
}

}  // namespace

bool LoopOffset(Loop& source, double distance, const OffsetSpec* spec, List<Loop>& out) {
  if (source.edges.empty()) return false;
  LoopJoinEdges(&source, CleaningGap());
  const double effective = OffsetSpecEffective(distance, spec);
  if (std::abs(effective) <= Tolerances().Coincidence()) {
    Loop* copy = LoopCopy(&source);
    if (copy == nullptr) return false;
    if (ListAppend(out, copy) == nullptr) {
      LoopFree(copy);
      return false;
    }
    return true;
  }
  const bool reversed = effective < 0.0;
  const double magnitude = std::abs(distance);
  List<Loop> made;
  std::optional<OffsetValidity> restored;
  {
    std::vector<Edge*> before;
    ReversedWhile turn(source, reversed, before);
    std::vector<OffsetChain> pieces;
    if (!MakePieces(source, magnitude, effective, spec, pieces)) return false;
    // One index of the source as it is given back judges the results; the pieces are judged
    // against the source as it stands now, the same edges in the other order when it was turned
    // round. Both come from the edges the turn noted, so neither walks the loop again.
    EdgeBoxTree given = reversed ? EdgeBoxTree(std::move(before)) : EdgeBoxTree(source);
    const OffsetValidity validity(EdgeNearestIndex(reversed ? given.Reversed() : given), magnitude,
                                  spec);
    OffsetPiecesValidate(pieces, source.closed, validity);
    restored.emplace(EdgeNearestIndex(std::move(given)), distance, spec);
    // The chains go as soon as their valid stretches are joined, so the joins may take their edges.
    for (OffsetChain& piece : pieces) piece.loop->edgesSpent = true;
    const bool assembled = OffsetPiecesAssemble(pieces, made);
    pieces.clear();
    if (!assembled) {
      ListFreeWith(std::move(made), LoopFree);
      return false;
    }
  }
  FilterResults(source, *restored, reversed, made, out);
  return true;
}

}  // namespace marvane::hollowmill
