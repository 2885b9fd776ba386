#pragma once
// Reshaping loops in place: reversal, a new start, splits, trims, and copies of a stretch between
// two positions. Positions name curve parameters of their edges; everything "before" and "after"
// is in the loop's running direction.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// ---- Reversal ----

// Reverses the node order and every edge's direction; each corner record stays at its junction,
// so convex and concave exchange as seen in the new running direction.
void EdgeListReverse(List<Edge>& edges);
// The edges reversed and the crossing list turned round (the vertices themselves unchanged).
void LoopReverse(Loop* loop);
// LoopReverse, also noting (in `before`, replacing what it held) the edges that have a curve in the
// order they stood in before the turn: what an index of the loop as it was needs, gathered in the
// same walk.
void LoopReverseNoting(Loop* loop, std::vector<Edge*>& before);
void LoopsReverse(const List<Loop>& loops);
// Reverses an open loop whose end is strictly nearer to the point than its start; true when it
// did.
bool LoopStartNearestEnd(Loop* loop, const Point2D* point);

// ---- Start ----

// Makes a closed loop start at the position, splitting the edge there when it is interior; the
// crossing list is turned to begin on the earliest edge that carries a vertex. True without a
// position; false for an open or empty loop.
bool LoopSetStartAt(Loop* loop, const LoopPosition* position);
// Starts the loop at its point nearest to the point (end points offered too with endsToo); the
// nearest point is written when asked.
bool LoopSetStartNear(Loop* loop, Point2D point, bool endsToo, Point2D* nearest);
// Starts a closed loop in the middle of the edge; without one, of the edge whose middle is nearest
// to the point; without either, of the first edge.
bool LoopSetStartMid(Loop* loop, Edge* edge, const Point2D* point);
// Makes the edge the first (circular rotation); false when it is not in the loop.
bool LoopRotateToEdge(Loop* loop, Edge* edge);
// The same for the edge of the loop's point nearest to the point.
bool LoopRotateToNearestEdge(Loop* loop, Point2D point);

// ---- Splits ----

// Splits the edge of a closed loop at the position and answers the new part before it; null at an
// edge end (within the resolution), for an open loop or when memory runs out.
Edge* LoopSplitEdgeAt(Loop* loop, const LoopPosition& position);
// Splits at the loop's point nearest to the point, which is written out.
Edge* LoopSplitEdgeNear(Loop* loop, Point2D point, Point2D& nearest);
// Makes the place a vertex of the loop, judging an edge end by distance rather than by parameter:
// places apart are parted on an edge of any length, and a place that coincides with an end of its
// edge is that end. Answers the edge ending at the vertex: the new part before a split, or the
// edge ending at the end coincided with (the nearer of two). Later splits of the loop leave that
// edge ending there. Null for an open loop, a position off the loop, or when memory runs out.
Edge* LoopSplitEdgeApart(Loop* loop, const LoopPosition& position);

// ---- Trims ----

// Keeps the part from the from-position to the to-position (defaults: the loop's start and end);
// the edges dropped are freed. The box and the crossing list stay. Answers the new closed state.
bool LoopTrim(Loop* loop, Edge* fromEdge, const CurveParam* fromParam, Edge* toEdge,
              const CurveParam* toParam);
// For a closed loop, first starts it at the from-edge; then trims to the two positions.
bool LoopTrimRange(Loop* loop, const LoopPosition& from, const LoopPosition& to);

// ---- Copies of a stretch ----

// Appends copies of the edges from the from-position to the to-position of the to-edge's loop,
// walking forwards and wrapping once past the last edge. Edges that already carry a bit of the mask
// are skipped (the answer becomes false); the copied edges (and their partners) get the mask.
bool LoopCopyBetween(Edge* fromEdge, const CurveParam* fromParam, Edge* toEdge,
                     const CurveParam* toParam, std::int32_t mask, List<Edge>& out);
// The same stretch without a mask, from a loop about to be freed: edges wholly inside the stretch
// (neither end edge) move out of the loop into `out` instead of being copied, without a partner
// and rooted as their copies would be (an edge without a root names itself); the end edges are
// copied. A stretch that wraps past the last edge is copied whole.
bool LoopTakeBetween(Edge* fromEdge, const CurveParam* fromParam, Edge* toEdge,
                     const CurveParam* toParam, List<Edge>& out);
// Where LoopTakeBetween over the whole of the loop, from its first edge's start to its last edge's
// end, moves every edge as it stands (two edges or more, none that a copy would change, and no more
// vertices than the stretch's two ends), does to the edges what that take does, leaving them in
// the loop in their order: each is dropped from its pairing and rooted as a copy would be. False
// otherwise; the edges before one that cannot move are then left as that take leaves them too.
// The loop's flags are not touched.
bool LoopTakeWholeInPlace(Loop& loop);
// Replaces the stretch from position a to position b by one line between their points.
void LoopBridgeBetween(Loop* loop, Edge* edgeA, const CurveParam& paramA, Edge* edgeB,
                       const CurveParam& paramB);
// A whole copy started at its point nearest to the point (the loop's start without one); the
// point used is written out. Null when the copy or the start fails.
Loop* LoopCopyStartingNear(const Loop* loop, const Point2D* point, Point2D& nearest);
// With a position, a whole copy started at the place of the source that the position names;
// otherwise LoopCopyStartingNear.
Loop* LoopCopyStartingAt(const Loop* loop, Point2D point, const LoopPosition* position);

// ---- Crossing order ----

// Orders two crossing vertices along the loop of a's edge: 1 when a comes first, -1 when b does,
// 0 when they stand at one place (within the resolution on one edge, or at one junction).
int LoopComparePositions(const CrossingVertex* a, const CrossingVertex* b);
// Inserts the vertex into the loop's crossing list in loop order, after vertices at the same
// place.
ListNode<CrossingVertex>* LoopInsertCrossing(Loop* loop, CrossingVertex* vertex);
// From this many edges on, an insertion finds where the edges stand in one walk of the loop (or
// from an order scope) rather than by walking it for each comparison.
inline constexpr std::int32_t kLongCrossingLoop = 256;

// While one lives on this thread, insertions into the crossing lists of long loops read
// where the edges stand from an index of each loop's edges, built at its first insertion, instead
// of walking the edges for every insertion: a search that pins many crossings on long loops opens
// one. No loop's edge list may change while it lives, and crossings are only added to a long
// loop's list by insertion.
class CrossingOrderScope {
 public:
  CrossingOrderScope();
  ~CrossingOrderScope();
  CrossingOrderScope(const CrossingOrderScope&) = delete;
  CrossingOrderScope& operator=(const CrossingOrderScope&) = delete;

  // Where the edge stands in the loop's list (0 first), -1 when it is not in it.
  int PlaceOf(const Loop& loop, const Edge* edge);
  // Whether some edge stands more than once in the loop's list.
  bool RepeatsEdges(const Loop& loop);

  // The vertex inserted last into the loop's crossing list (null before any), the latest place of
  // an edge of the vertices before it (the largest int for an edge not in the loop), and how many
  // vertices the list held then.
  struct InsertionMark {
    ListNode<CrossingVertex>* node = nullptr;
    int latestBefore = -1;
    std::int32_t count = -1;
  };
  InsertionMark& MarkOf(const Loop& loop);

 private:
  struct Places;
  Places& PlacesOf(const Loop& loop);
  // The places of a loop not met before, indexed now.
  Places& AddPlaces(const Loop& loop);
  std::vector<std::pair<const Loop*, std::unique_ptr<Places>>> loops_;
  CrossingOrderScope* outer_;
};

}  // namespace marvane::hollowmill
