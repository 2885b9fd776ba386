#pragma once
// An edge: the use of one curve in a chain, running along the curve's parameter (direction +1) or
// against it (-1). Everything an edge answers about "start", "end" and tangents is in its running
// direction; the parameters themselves are always those of its curve and are never reversed.
//
// Edge records come from the edge pool and own their curve; EdgeFree returns both. A List<Edge>
// does not own its edges: a loop frees the edges it holds, anyone else keeps them in an OwnedEdges.

#include <cstdint>
#include <memory>
#include <variant>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/object_pool.h"

namespace marvane::hollowmill {

struct Loop;

// The junction at an edge's end in running direction, as the offsetting and link steps record it.
inline constexpr std::int32_t kCornerNone = 0;
inline constexpr std::int32_t kCornerConvex = 1;
inline constexpr std::int32_t kCornerTangent = 2;
inline constexpr std::int32_t kCornerConcave = 3;
inline constexpr std::int32_t kCornerLinkPoint = 4;

// The kind of a junction seen from the other running direction: convex and concave exchange.
inline std::int32_t CornerKindTurned(std::int32_t kind) {
  if (kind == kCornerConvex) return kCornerConcave;
  if (kind == kCornerConcave) return kCornerConvex;
  return kind;
}

// Edge flag bits kept by the kernel; the clearing code owns the other bits and the kernel only
// carries them.
inline constexpr std::int32_t kEdgeSideMask = 3;
inline constexpr std::int32_t kEdgeSide1 = 1;
inline constexpr std::int32_t kEdgeSide2 = 2;
// A line that closes an open profile down to its lowest level.
inline constexpr std::int32_t kEdgeProfileBase = 0x200;
// A line added to close a profile.
inline constexpr std::int32_t kEdgeClosingLine = 0x2000;

struct Edge {
  // The loop holding the edge; null for a free edge.
  Loop* owner = nullptr;
  CurvePtr curve;
  // The edge this one was first copied from, through any number of copies; null for an original.
  Edge* rootEdge = nullptr;
  // An edge paired with this one by an algorithm; never copied.
  Edge* partner = nullptr;
  std::int32_t direction = 1;
  std::int32_t flags = 0;
  std::int32_t cornerKind = kCornerNone;
  Point2D cornerPoint;
};

// ---- Records ----

// Drops the edge's curve and owner as its record goes back to the pool.
void EdgeCleanup(Edge& edge);
// The pool edge records come from. Inline, with EdgeFree, as offsets take and give back records
// by the ten thousand.
inline ObjectPool<Edge>& EdgePool() {
  static ObjectPool<Edge> pool(EdgeCleanup);
  return pool;
}
// The number of returned edge records the pool keeps for reuse (none unless set).
void EdgePoolSetSize(std::int32_t slots);
// A cleared record from the pool; null when memory runs out.
Edge* EdgeAlloc();
// An edge taking over the curve; null when memory runs out (the curve is freed then).
Edge* EdgeNew(Loop* owner, CurvePtr curve, std::int32_t direction);
// Same owner, direction, flags and corner record, a copy of the curve, no partner, rooted at the
// source's root (or the source). Null when the curve cannot be copied or memory runs out; an edge
// without a curve gives a copy without one.
Edge* EdgeCopy(const Edge* edge);
// The arc of an edge whose curve runs a whole arc record (its window from 0 to 1), or null.
const BulgeArc* WholeArcOf(const Edge& edge);
// Returns the edge and its curve to the pools. Null is ignored.
inline void EdgeFree(Edge* edge) {
  EdgePool().Free(edge);
}

struct EdgeRelease {
  void operator()(Edge* edge) const { EdgeFree(edge); }
};
using EdgePtr = std::unique_ptr<Edge, EdgeRelease>;
// A list of edges it frees when it goes.
using OwnedEdges = OwnedList<Edge, EdgeRelease>;

// ---- Range and parameters ----

// The curve parameter where the edge starts (ends) in its running direction; {0, 0} without a
// curve.
inline CurveParam EdgeStartParam(const Edge* edge) {
  if (edge == nullptr || edge->curve == nullptr) return {};
  return edge->direction >= 0 ? edge->curve->start : edge->curve->end;
}
inline CurveParam EdgeEndParam(const Edge* edge) {
  if (edge == nullptr || edge->curve == nullptr) return {};
  return edge->direction >= 0 ? edge->curve->end : edge->curve->start;
}
// Sets the start and/or end in running direction (an absent one stays) and recomputes the curve's
// box. This and the other setters and movers below mark the owning loop edited (LoopEdited).
void EdgeSetRange(Edge* edge, const CurveParam* start, const CurveParam* end);
// As EdgeSetRange, but refuses a value that would put the curve's start beyond its end; false at
// the first refusal.
bool EdgeSetRangeChecked(Edge* edge, const CurveParam* start, const CurveParam* end);
// A copy with the new range; null when the range is within the resolution or the copy fails.
Edge* EdgeCopyTrimmed(const Edge* edge, const CurveParam* start, const CurveParam* end);
// EdgeCopyTrimmed(edge, nullptr, nullptr) for an edge whose curve's box is the one CurveUpdateBox
// gives for its range: the copy keeps that box instead of working it out again.
Edge* EdgeCopyWhole(const Edge* edge);
// As EdgeSetRange, except that a range of an arc that must run through its full-circle seam is
// split there: the edge keeps the part from parameter 0 and the part up to parameter 2 comes back
// as a new edge (null when it is empty or cannot be made). Otherwise the edge itself comes back.
Edge* EdgeSetRangeWrapping(Edge* edge, const CurveParam* start, const CurveParam* end);
// Recomputes the span of a parameter for the edge's curve.
void EdgeParamNormalize(const Edge* edge, CurveParam& param);
void EdgeParamFromValue(const Edge* edge, double t, CurveParam& param);
// Moves the running start (end) point of the edge by re-fitting its curve.
void EdgeMoveStartTo(Edge* edge, Point2D point);
void EdgeMoveEndTo(Edge* edge, Point2D point);
// The curve closes on itself: no extent, a full circle or a polycurve whose ends meet.
bool EdgeCurveIsClosed(const Edge* edge);

// ---- Points and tangents (false for a null edge, a missing curve or a failed evaluation) ----

// Lines, and arcs inside their own range, by the formulas the kind dispatch comes to; inline, as
// chains, joins and nearness tests ask for edge ends above all. The ends of an arc record are its
// points at 0 and 1.
inline bool EdgePointAt(const Edge* edge, const CurveParam& param, Point2D& point) {
  if (edge == nullptr || edge->curve == nullptr) return false;
  const CurveGeometry& geometry = edge->curve->geometry;
  const double t = param.t;
  if (const auto* arc = std::get_if<BulgeArc>(&geometry)) {
    if (!arc->degenerate) {
      if (t == 0.0) {
        point = arc->start;
        return true;
      }
      if (t == 1.0) {
        point = arc->end;
        return true;
      }
      if (t > 0.0 && t < 1.0) {
        point = ArcInteriorPoint(*arc, t);
        return true;
      }
    }
  } else if (const auto* line = std::get_if<LineSegment>(&geometry)) {
    point = SegmentPointAt(*line, t);
    return true;
  }
  return CurvePointAt(*edge->curve, param, point);
}
// The curve's derivative, negated for an edge running against its curve.
bool EdgeTangentAt(const Edge* edge, const CurveParam& param, Point2D& tangent);
bool EdgePointTangentAt(const Edge* edge, const CurveParam& param, Point2D& point,
                        Point2D* tangent);
// The point moved by the distance along the right-hand unit normal of the running direction.
bool EdgeOffsetPointAt(const Edge* edge, const CurveParam& param, double distance, Point2D& point);
inline bool EdgeStartPoint(const Edge* edge, Point2D& point) {
  return EdgePointAt(edge, EdgeStartParam(edge), point);
}
bool EdgeStartTangent(const Edge* edge, Point2D& tangent);
bool EdgeStartPointTangent(const Edge* edge, Point2D& point, Point2D& tangent);
bool EdgeStartOffsetPoint(const Edge* edge, double distance, Point2D& point);
inline bool EdgeEndPoint(const Edge* edge, Point2D& point) {
  return EdgePointAt(edge, EdgeEndParam(edge), point);
}
bool EdgeEndTangent(const Edge* edge, Point2D& tangent);
bool EdgeEndPointTangent(const Edge* edge, Point2D& point, Point2D& tangent);
// The parameter halfway between the range ends, its span recomputed.
CurveParam EdgeMidParam(const Edge* edge);
bool EdgeMidPoint(const Edge* edge, Point2D& point);
bool EdgeMidPointTangent(const Edge* edge, Point2D& point, Point2D& tangent);
// End point minus start point.
bool EdgeChord(const Edge* edge, Point2D& vector);

}  // namespace marvane::hollowmill
