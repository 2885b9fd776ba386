// Clipping a loop by regions or by a loop through its crossing graph.

#include "hollowmill/kernel/loop_clipping.h"

#include <unordered_set>
#include <vector>

#include "hollowmill/kernel/crossing_graph.h"
#include "hollowmill/kernel/loop_pieces.h"
#include "hollowmill/kernel/point_classification.h"

namespace marvane::hollowmill {
namespace {

// The crossing vertices a clip puts on the other operand's loops are of no use to anyone after
// it, and their partners die with the clipped loop's pieces; this takes them away again while
// leaving any vertex the loops carried before.
class ForeignCrossings {
 public:
  void Watch(Loop* loop) {
    loops_.push_back(loop);
    for (const CrossingVertex* vertex : loop->crossings) before_.insert(vertex);
  }
  ~ForeignCrossings() {
    for (Loop* loop : loops_) {
      for (ListNode<CrossingVertex>* node = loop->crossings.first(); node != nullptr;) {
        ListNode<CrossingVertex>* next = node->next;
        if (!before_.contains(node->data)) {
          CrossingUnlink(node->data);
          CrossingVertexFree(node->data);
          loop->crossings.Erase(node);
        }
        node = next;
      }
    }
  }

 private:
  std::vector<Loop*> loops_;
  std::unordered_set<const CrossingVertex*> before_;
};

// Partner-less vertices at the loop's ends that say on which side its ends lie: outside starts an
// outside stretch, and an outside end finishes one.
void MarkEnds(Loop* loop, int startSide, int endSide) {
  Edge* first = LoopFirstEdge(loop);
  Edge* last = LoopLastEdge(loop);
  CrossingInsert(first, EdgeStartParam(first), nullptr, {},
                 startSide == kPointOutside ? kCrossingAfterOutside : kCrossingAfterInside,
                 nullptr);
  CrossingInsert(last, EdgeEndParam(last), nullptr, {},
                 endSide == kPointOutside ? kCrossingBeforeOutside : kCrossingBeforeInside,
                 nullptr);
}

void Tidy(Loop* loop) {
  while (!LoopDedupCrossings(loop)) {
  }
  while (!LoopCancelCrossingPairs(loop)) {
  }
}

int SideAmong(const List<Region>& regions, bool have, Point2D sample) {
  return have ? RegionsClassifyPoint(regions, sample) : kPointUndecided;
}

void ClassifyAgainstRegions(Loop* loop, const List<Region>& regions) {
  const auto before = [&](const ListNode<CrossingVertex>* node) {
    Point2D sample;
    return SideAmong(regions, CrossingPointBefore(node, sample), sample);
  };
  const auto after = [&](const ListNode<CrossingVertex>* node) {
    Point2D sample;
    return SideAmong(regions, CrossingPointAfter(node, sample), sample);
  };
  for (ListNode<CrossingVertex>* node = loop->crossings.first(); node != nullptr;
       node = node->next) {
    CrossingSetSides(node, before, after, true);
  }
}

// One join of two result loops that meet end to start; false when none meet.
bool JoinOnePair(List<Loop>& loops) {
  for (ListNode<Loop>* node = loops.first(); node != nullptr; node = node->next) {
    Loop* first = node->data;
    Point2D first_start;
    Point2D first_end;
    if (!LoopStartPoint(first, first_start) || !LoopEndPoint(first, first_end)) continue;
    for (ListNode<Loop>* later = node->next; later != nullptr; later = later->next) {
      Loop* other = later->data;
      Point2D other_start;
      Point2D other_end;
      if (!LoopStartPoint(other, other_start) || !LoopEndPoint(other, other_end)) continue;
      if (PointsCoincide(first_start, other_end)) {
        LoopJoin(other, first);
        LoopFree(first);
        loops.Erase(node);
        return true;
      }
      if (PointsCoincide(first_end, other_start)) {
        LoopJoin(first, other);
        LoopFree(other);
        loops.Erase(later);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

void LoopClipOutsideRegions(Loop* loop, const List<Region>& regions, List<Loop>& out) {
  if (LoopFirstEdge(loop) == nullptr) return;
  LoopClearCrossings(loop);
  ForeignCrossings foreign;
  for (const Region* region : regions) {
    for (Loop* other : region->loops) foreign.Watch(other);
  }
  Point2D start;
  Point2D end;
  const int start_side = SideAmong(regions, LoopStartPoint(loop, start), start);
  const int end_side = loop->closed ? start_side : SideAmong(regions, LoopEndPoint(loop, end), end);
  MarkEnds(loop, start_side, end_side);
  for (const Region* region : regions) {
    for (Loop* other : region->loops) LoopsFindCrossings(loop, other, 0, false);
  }
  Tidy(loop);
  ClassifyAgainstRegions(loop, regions);
  List<Piece> pieces;
  LoopCollectPieces(loop, PieceRuleOutside, pieces);
  List<Loop> parts;
  PiecesJoinIntoLoops(pieces, parts);
  while (JoinOnePair(parts)) {
  }
  ListSplice(out, parts);
}

void LoopClipInsideLoop(Loop* loop, Loop* clip, List<Loop>& out) {
  if (LoopFirstEdge(loop) == nullptr || clip == nullptr) return;
  LoopClearCrossings(loop);
  ForeignCrossings foreign;
  foreign.Watch(clip);
  Point2D start;
  Point2D end;
  const int start_side =
      LoopStartPoint(loop, start) ? LoopClassifyPoint(clip, start) : kPointUndecided;
  const int end_side = loop->closed              ? start_side
                       : LoopEndPoint(loop, end) ? LoopClassifyPoint(clip, end)
                                                 : kPointUndecided;
  MarkEnds(loop, start_side, end_side);
  LoopsFindCrossings(loop, clip, 0, false);
  Tidy(loop);
  LoopClassifyCrossings(loop, nullptr);
  List<Piece> pieces;
  LoopCollectPieces(loop, PieceRuleInside, pieces);
  PiecesJoinIntoLoops(pieces, out);
}

}  // namespace marvane::hollowmill
