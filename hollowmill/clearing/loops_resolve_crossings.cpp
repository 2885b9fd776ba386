#include <cmath>
#include <utility>
#include <vector>

#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/crossing_graph.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/loop_pieces.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

bool Has(const CrossingVertex* v, std::int32_t bits) {
  return (v->flags & bits) != 0;
}

// The piece of a loop that nothing crosses: from its start to its end, none when both lie at one
// place of one edge. It is the piece end vertices would give, as ResolveKeepsStretch takes that
// pair.
void AppendWholeLoopPiece(Loop& loop, List<Piece>& pieces) {
  Edge* first = LoopFirstEdge(&loop);
  Edge* last = LoopLastEdge(&loop);
  if (first == nullptr) return;
  const CurveParam start = EdgeStartParam(first);
  const CurveParam end = EdgeEndParam(last);
  if (first == last && std::abs(start.t - end.t) <= Tolerances().Resolution()) return;
  Piece* piece = PieceNew({first, start}, {last, end});
  if (piece != nullptr && ListAppend(pieces, piece) == nullptr) PieceFree(piece);
}

// Where every piece is the whole of a loop that chaining it would move over as it stands and close
// at once, each such loop's own record is handed on in the pieces' order as the loop the chaining
// would make, taken out of `loops`; the pieces are freed. False, nothing done, otherwise.
bool HandOnWholeLoops(List<Loop>& loops, List<Piece>& pieces, List<Loop>& out,
                      std::vector<double>* areas, bool signsDo) {
  for (const Piece* piece : pieces) {
    if (PieceWholeLoop(*piece) == nullptr) return false;
  }
  // Where a loop's edges cannot all be taken so, those taken are left as the joining leaves them.
  for (const Piece* piece : pieces) {
    if (!LoopTakeWholeInPlace(*piece->end.edge->owner)) return false;
  }
  ListNode<Loop>* node = loops.first();
  for (const Piece* piece : pieces) {
    Loop* loop = piece->end.edge->owner;
    // The pieces follow the loops' order, some loops left without one.
    while (node->data != loop) node = node->next;
    ListNode<Loop>* next = node->next;
    PieceTakeOverWholeLoop(*piece);
    loops.Erase(node);
    node = next;
    PiecesHandOnLoop(loop, out, areas, signsDo);
  }
  ListFreeWith(std::move(pieces), PieceFree);
  return true;
}

}  // namespace

bool ResolveKeepsStretch(const CrossingVertex* a, const CrossingVertex* b) {
  if (a->edge == b->edge && std::abs(a->param.t - b->param.t) <= Tolerances().Resolution()) {
    return false;
  }
  return (Has(a, kCrossingAfterInside) && Has(b, kCrossingBeforeInside)) ||
         (Has(a, kCrossingOppositeOne) && Has(b, kCrossingOppositeTwo)) ||
         (Has(a, kCrossingOppositeOne) && Has(b, kCrossingAfterInside)) ||
         (Has(a, kCrossingBeforeInside) && Has(b, kCrossingOppositeTwo));
}

void LoopAddEndVertices(Loop& loop) {
  const double res = Tolerances().Resolution();
  Edge* first = LoopFirstEdge(&loop);
  Edge* last = LoopLastEdge(&loop);
  if (first == nullptr) return;
  const CurveParam start = EdgeStartParam(first);
  CrossingVertex* v = ListFirstData(loop.crossings);
  if (v != nullptr && v->edge == first && std::abs(v->param.t - start.t) <= res) {
    CrossingUnlink(v);
    v->flags = (v->flags & ~kCrossingUsed) | kCrossingAfterInside;
  } else {
    CrossingInsert(first, start, nullptr, {}, kCrossingAfterInside, nullptr);
  }
  const CurveParam end = EdgeEndParam(last);
  CrossingVertex* w = ListLastData(loop.crossings);
  if (w != nullptr && w->edge == last && std::abs(w->param.t - end.t) <= res) {
    CrossingUnlink(w);
    w->flags = (w->flags & ~kCrossingUsed) | kCrossingBeforeInside;
  } else {
    CrossingInsert(last, end, nullptr, {}, kCrossingBeforeInside, nullptr);
  }
}

bool LoopsResolveCrossings(List<Loop>& loops, List<Loop>& out, std::vector<double>* areas,
                           bool wholeLoopShortcut, bool takeOver) {
  if (wholeLoopShortcut && loops.count() == 1) {
    // Alone, a loop is crossed by nothing: its one stretch runs from its start to its end (none
    // when both lie at one place of one edge), and there is no other loop to hold a hole.
    Loop* loop = ListFirstData(loops);
    if (loop->crossings.empty()) {
      List<Piece> pieces;
      AppendWholeLoopPiece(*loop, pieces);
      if (!takeOver || !HandOnWholeLoops(loops, pieces, out, areas, true)) {
        PiecesJoinIntoLoops(pieces, out, areas, true);
      }
      return true;
    }
  }
  LoopsFindCrossingsApart(loops);
  for (Loop* loop : loops) {
    while (!LoopDedupCrossings(loop)) {
    }
    while (!LoopCancelCrossingPairs(loop)) {
    }
    LoopClassifyCrossings(loop, nullptr);
  }
  // A loop that nothing crosses is one piece from its start to its end; it is taken straight away
  // instead of through vertices at its ends. No purge below reaches it, as it holds no vertex, and
  // a crossed loop keeps at least its end vertices, so an empty list still tells which is which.
  for (Loop* loop : loops) {
    if (!loop->crossings.empty()) LoopAddEndVertices(*loop);
  }
  for (Loop* loop : loops) LoopPurgeCrossings(loop, true);
  List<Piece> pieces;
  bool allWhole = wholeLoopShortcut && takeOver;
  for (Loop* loop : loops) {
    if (loop->crossings.empty()) {
      AppendWholeLoopPiece(*loop, pieces);
    } else {
      allWhole = false;
      LoopCollectPieces(loop, ResolveKeepsStretch, pieces);
    }
  }
  PiecesDropInsideHoles(pieces, loops);
  if (!allWhole || !HandOnWholeLoops(loops, pieces, out, areas, false)) {
    PiecesJoinIntoLoops(pieces, out, areas);
  }
  for (Loop* loop : loops) LoopClearCrossings(loop);
  return true;
}

}  // namespace marvane::hollowmill
