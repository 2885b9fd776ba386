#include "hollowmill/clearing/loop_offset.h"

#include <cmath>
#include <vector>

#include "hollowmill/clearing/offset_chains.h"
#include "hollowmill/clearing/offset_pieces.h"
#include "hollowmill/kernel/edge_chaining.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

double CleaningGap() {
  return Tolerances().CoarseFactor() * Tolerances().Coincidence();
}

// Turns the source round for a left offset and back again whatever way the call ends.
class ReversedWhile {
 public:
  ReversedWhile(Loop& loop, bool reverse) : loop_(loop), reversed_(reverse) {
    if (reversed_) LoopReverse(&loop_);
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

// Keeps the results that belong to the offset and gives them their ties to the source.
void FilterResults(Loop& source, double distance, const OffsetSpec* spec, bool reversed,
                   List<Loop>& made, List<Loop>& out) {
  const OffsetValidity validity(source, distance, spec);
  Loop* root = source.source != nullptr ? source.source : &source;
  while (!made.empty()) {
    LoopPtr loop(ListFirstData(made));
    ListPopFront(made);
    Point2D start;
    if (source.closed && !loop->closed) continue;
    if (LoopStartPoint(loop.get(), start) && !validity.Valid(start)) continue;
    LoopJoinEdges(loop.get(), CleaningGap());
    loop->source = root;
    loop->flags |= source.flags;
    if (reversed) LoopReverse(loop.get());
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
  {
    ReversedWhile turn(source, reversed);
    std::vector<OffsetChain> pieces;
    if (!MakePieces(source, magnitude, effective, spec, pieces)) return false;
    const OffsetValidity validity(source, magnitude, spec);
    OffsetPiecesValidate(pieces, source.closed, validity);
    // The chains go as soon as their valid stretches are joined, so the joins may take their edges.
    for (OffsetChain& piece : pieces) piece.loop->edgesSpent = true;
    const bool assembled = OffsetPiecesAssemble(pieces, made);
    pieces.clear();
    if (!assembled) {
      ListFreeWith(std::move(made), LoopFree);
      return false;
    }
  }
  FilterResults(source, distance, spec, reversed, made, out);
  return true;
}

}  // namespace marvane::hollowmill
