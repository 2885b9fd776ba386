#pragma once
// A loop: an ordered chain of edges, open or closed, with a box and the crossing vertices that the
// crossing graph pins on it. Every boundary, island, offset contour, clearing pass and cut piece is
// a loop.
//
// A loop owns its edges (with their curves) and its crossing vertices; it never owns its `owner`
// or its `source`. The box is grown as edges arrive and only LoopUpdateBox shrinks it, so it may
// be larger than the edges. `closed` is a stored flag that the operations recompute where they say
// so; the chaining sets it with a wider gap.

#include <cstdint>
#include <memory>

#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/crossing_vertex.h"
#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop_owner.h"

namespace marvane::hollowmill {

// Loop flag bits kept by the kernel; the clearing code owns the others and the kernel only carries
// them.
inline constexpr std::int32_t kLoopSide1 = 1;
inline constexpr std::int32_t kLoopSide2 = 2;
// The gaps between the edges were joined once already.
inline constexpr std::int32_t kLoopGapsJoined = 0x2000;
// The loop's area is noted in its record (LoopAreaNoting). A holder that hands one loop's flags on
// to another leaves this bit out: the other's notes are its own.
inline constexpr std::int32_t kLoopAreaNoted = 0x4000;
// The loop's area is bounded in its record (LoopAreaBoundNote). Left out as kLoopAreaNoted is.
inline constexpr std::int32_t kLoopAreaBounded = 0x8000;
// The notes that belong to one loop's record: a holder handing flags on to another loop leaves
// these out.
inline constexpr std::int32_t kLoopOwnNotes = kLoopAreaNoted | kLoopAreaBounded;

// What LoopAreaNoting notes. Left unset when a record is made: it is read only under the flag
// the noting sets, and the records of loops are made far more often than their areas noted.
struct LoopAreaNote {
  LoopAreaNote() {}  // NOLINT: leaves the values unset on purpose
  double area;
  double turned;
  double centreX;
  double centreY;
};

// What LoopAreaSignNoting notes of the terms its bound sums (the float area terms of the loop's
// edges about the centre noted, under the resolution noted): `sum` lies within `off` of their exact
// sum, and the exact sums of their magnitudes and of the arcs' distances from their triangles are
// at most `magnitudes` and `apart`. Left unset when a record is made, as LoopAreaNote is.
struct LoopAreaBoundNote {
  LoopAreaBoundNote() {}  // NOLINT: leaves the values unset on purpose
  double sum;
  double off;
  double magnitudes;
  double apart;
  double centreX;
  double centreY;
  double resolution;
};

struct Loop {
  // The region or offset-tree node holding the loop; none for a free loop.
  LoopOwner owner;
  // In running order; every edge names this loop as its owner.
  List<Edge> edges;
  // In loop order: by edge, and along one edge in its running direction.
  List<CrossingVertex> crossings;
  // The loop this one was first copied or offset from; null for a loop built from curves.
  Loop* source = nullptr;
  Box2D box;
  bool closed = false;
  std::int32_t flags = 0;
  // Set by a holder that frees the loop as soon as the pieces cut from it are chained: the chaining
  // may then move whole edges out of it instead of copying them. Never carried over to a copy.
  bool edgesSpent = false;
  // LoopArea as a step that measured the loop found it, and as it would find it for the loop
  // turned round, both about the centre noted: a later step asking for the area of the unchanged
  // loop takes it from here (LoopAreaCarried). They count only under kLoopAreaNoted, which every
  // edit clears (LoopEdited); turning the loop round exchanges the two. Never carried over to a
  // copy.
  LoopAreaNote areaNote;
  // Counts only under kLoopAreaBounded, which every edit clears but for the gap pass, which
  // widens it by the terms of the edges it moves (LoopCloseGaps); turning the loop round negates
  // the sum. Never carried over to a copy.
  LoopAreaBoundNote boundNote;
};

// Forgets what was known of the loop's gaps (kLoopGapsJoined). Every edit in place of a loop's
// edge list, of an edge's curve or of its range goes through here: the range setters and end movers
// of edge.h call it for the edge's owner, and the code that edits a list or a curve directly calls
// it itself. Turning a loop round moves no point and keeps the mark. The area noted and bounded
// goes too. Null is ignored.
inline void LoopEdited(Loop* loop) {
  if (loop != nullptr) loop->flags &= ~(kLoopGapsJoined | kLoopOwnNotes);
}
// LoopEdited for the loop owning the edge, if any.
inline void EdgeEdited(const Edge* edge) {
  if (edge != nullptr) LoopEdited(edge->owner);
}

// A place on a loop: an edge and a parameter of its curve.
struct LoopPosition {
  Edge* edge = nullptr;
  CurveParam param;
};

// ---- Records ----

// A loop taking over the edges; null when memory runs out (the edges are left in the list then).
// With edges, the box encloses them, every edge's owner is the loop and `closed` says whether the
// last edge ends where the first starts.
Loop* LoopNew(LoopOwner owner, List<Edge>&& edges);
Loop* LoopNew(LoopOwner owner = nullptr);
// LoopNew for edges the caller has shown to close: `closed` is set, when there are edges, without
// working out the ends.
Loop* LoopNewClosed(LoopOwner owner, List<Edge>&& edges);
// Makes the record over, with the edges it holds, into the loop LoopNewClosed(nullptr, edges)
// would make of them: free, of no source, without flags, closed, its box enclosing them afresh.
// An area noted or bounded stays, as the edges do. The loop must hold no crossing vertex.
void LoopRenewClosed(Loop& loop);
// Frees the edges, the crossing vertices and the record. Null is ignored.
void LoopFree(Loop* loop);
// Frees the crossing vertices and the record; the edges stay alive and still name the loop as
// their owner. Null is ignored.
void LoopFreeShallow(Loop* loop);
// A free copy of the edges from `from` (the first when null) to `to` (the last when null) in list
// order, without wrapping; flags kept, sourced at the source's source (or the source); crossings
// are not copied. A from-edge that is not in the loop gives an empty copy. Null when any copy
// fails.
Loop* LoopCopy(const Loop* loop, const Edge* from = nullptr, const Edge* to = nullptr);

struct LoopRelease {
  void operator()(Loop* loop) const { LoopFree(loop); }
};
using LoopPtr = std::unique_ptr<Loop, LoopRelease>;
// A list of loops it frees when it goes.
using OwnedLoops = OwnedList<Loop, LoopRelease>;

// The position {edge, t} with the span recomputed for the edge's curve.
void EdgePositionFromValue(Edge* edge, double t, LoopPosition& position);
// The position halfway along the edge and, when asked, its point.
bool EdgeMidPosition(Edge* edge, Point2D* point, LoopPosition& position);

// ---- Building (each re-owns the edges it takes) ----

// Moves every edge of the list onto the end of the loop (the list is left empty), growing the box
// and recomputing `closed`.
void LoopAppendEdges(Loop* loop, List<Edge>& edges);
// Moves b's edges onto the end of a, first making a's last edge and b's first edge meet when both
// have edges; a's box grows by b's. b keeps its record and crossings for the caller to free.
// Answers a.
Loop* LoopJoin(Loop* a, Loop* b);
// Adds the edge at the front or the back; null (loop unchanged) when no node can be made.
ListNode<Edge>* LoopAddEdge(Loop* loop, Edge* edge, bool atFront);
// Adds the edge before (before true) or after the node; a null node stands for the back when
// inserting before and for the front when inserting after. Both grow the loop's box by the edge's
// and settle whether the loop closes (LoopUpdateClosed).
ListNode<Edge>* LoopInsertEdge(Loop* loop, ListNode<Edge>* node, Edge* edge, bool before);
// A new edge of the curve with the corner kind, at the back or the front; null when it cannot be
// made (the curve is freed then).
Edge* LoopAddCurve(Loop* loop, CurvePtr curve, std::int32_t direction, std::int32_t cornerKind,
                   bool atBack);
// LoopAddEdge and LoopAddCurve leaving `closed` as it stands, for a caller adding edges in a row
// that settles it itself once its ends stay put (LoopUpdateClosed, or its own reckoning): working
// it out at every edge reads both ends of the loop each time.
ListNode<Edge>* LoopAddEdgeUnsettled(Loop* loop, Edge* edge, bool atFront);
Edge* LoopAddCurveUnsettled(Loop* loop, CurvePtr curve, std::int32_t direction,
                            std::int32_t cornerKind, bool atBack);
// The box of the edges' curves; nothing for a null or empty loop.
void LoopUpdateBox(Loop* loop);
// The union of the loops' boxes; the box is untouched for an empty list.
void LoopsBox(const List<Loop>& loops, Box2D& box);

// ---- Ends and neighbours (false or null for a null loop or one without edges) ----

Edge* LoopFirstEdge(const Loop* loop);
Edge* LoopLastEdge(const Loop* loop);
bool LoopStartPoint(const Loop* loop, Point2D& point);
bool LoopStartPointTangent(const Loop* loop, Point2D& point, Point2D& tangent);
bool LoopStartOffsetPoint(const Loop* loop, double distance, Point2D& point);
bool LoopEndPoint(const Loop* loop, Point2D& point);
bool LoopEndPointTangent(const Loop* loop, Point2D& point, Point2D& tangent);
// Sets `closed` from the distance of the end to the start (each coordinate within the coincidence
// tolerance) and answers it; a loop without edges answers false and keeps its flag.
bool LoopUpdateClosed(Loop* loop);
// What LoopUpdateClosed would set `closed` to, the flag left alone; false without edges.
bool LoopEndsMeet(const Loop* loop);
// Closed, with the last edge's end tangent parallel or antiparallel to the first edge's start
// tangent.
bool LoopIsSmoothClosed(const Loop* loop);
// The neighbours in the owner loop, wrapping round only when the loop is found closed; null for an
// edge without owner or not in its owner's list. A closed loop of one edge answers the edge.
Edge* EdgePrev(const Edge* edge);
Edge* EdgeNext(const Edge* edge);
// True inside an edge; at an edge end, whether the tangents on both sides of the junction are
// parallel (false without a neighbour).
bool LoopPositionIsSmooth(const LoopPosition& position);
// The middle of the first edge that can be evaluated; else the loop's start.
bool LoopSamplePoint(const Loop* loop, Point2D& point, LoopPosition* position);
// The last edge whose curve has a positive size.
Edge* LoopLastPositiveEdge(const Loop* loop);
// The first (last) edge whose flags share no bit with the mask.
Edge* LoopFirstUnflaggedEdge(const Loop* loop, std::int32_t mask);
Edge* LoopLastUnflaggedEdge(const Loop* loop, std::int32_t mask);
// The first edge whose flags share a bit with the mask.
Edge* LoopFindFlaggedEdge(const Loop* loop, std::int32_t mask);

}  // namespace marvane::hollowmill
