#pragma once
// Measures and queries of loops: signed areas and orientation, nearest points, points of one loop
// near another, axis extremes and the splits and merges built on them.

#include <cstdint>

#include <cstdio>
#include <vector>

#include "hollowmill/kernel/edge_intersection.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// Orientation answers.
inline constexpr int kLoopCounterClockwise = 0;
inline constexpr int kLoopClockwise = 1;
inline constexpr int kLoopNoOrientation = 2;

// ---- Area and orientation ----

// The edge's term of a signed-area sum about the centre, negated for a reversed edge.
double EdgeAreaTerm(const Edge* edge, const Point2D* centre);
// Positive for a counter-clockwise closed loop; summed about the centre of the loop's box.
double LoopArea(const Loop* loop);
// LoopArea, noting it on the loop with the area the loop turned round would have, for
// LoopAreaCarried to hand on while the loop is left unchanged.
double LoopAreaNoting(Loop* loop);
// LoopAreaCarried for a loop with kLoopAreaNoted.
double LoopAreaNotedOrMeasured(const Loop* loop);
// LoopArea to the bit: the area noted on the loop where it still stands, else measured. The flag is
// looked at here, as most loops asked about have no note.
inline double LoopAreaCarried(const Loop* loop) {
  if (loop == nullptr || (loop->flags & kLoopAreaNoted) == 0) return LoopArea(loop);
  return LoopAreaNotedOrMeasured(loop);
}
// True when |LoopArea(loop)| is shown to exceed the bound without working out the arcs' terms: the
// lines' terms as LoopArea takes them and each arc's chord triangle, less what the arcs' segments
// and the rounding of both sums could make up. False says nothing; LoopArea then decides.
bool LoopAreaShownBeyond(const Loop* loop, double bound);
// As above, and which way: 1 when LoopArea(loop) is shown to exceed the bound, -1 when shown to
// lie below its negative, 0 when nothing is shown.
int LoopAreaSignShownBeyond(const Loop* loop, double bound);
double LoopsArea(const List<Loop>& loops);
// Islands, running clockwise, subtract.
double RegionArea(const Region* region);
double RegionsArea(const List<Region>& regions);
// 0 counter-clockwise, 1 clockwise, 2 open or of an area within the coincidence tolerance.
int LoopOrientation(const Loop* loop);
// LoopOrientation for a loop whose LoopArea is known.
int LoopOrientationOfArea(const Loop* loop, double area);
// Reverses a closed loop whose orientation is not the one asked; open loops are left alone.
void LoopOrient(Loop* loop, bool ccw);
// LoopOrient, answering the area it measured (LoopArea) where it left the loop as it was, and not a
// number where it turned the loop round or the loop is open.
double LoopOrientArea(Loop* loop, bool ccw);

// ---- Curvature and projection ----

// The curve's curvature; the edge's direction is not applied.
bool EdgeCurvatureAt(const Edge* edge, const CurveParam& param, double& curvature);
// The foot of the point on the edge's curve; true when it lies inside the range.
bool EdgeProjectPoint(const Edge* edge, Point2D point, CurveParam& param, Point2D& foot);
// EdgeProjectPoint for an edge whose flags share a bit with the mask; false otherwise.
bool EdgeProjectPointFlagged(const Edge* edge, Point2D point, std::int32_t mask, CurveParam& param,
                             Point2D& foot);

// ---- Nearest points ----
// Feet inside an edge are offered, and with endsToo the edges' running ends as well. Among
// candidates whose distances tie within the coincidence tolerance the one nearest to a
// perpendicular foot wins, then the first offered.

bool LoopNearestPoint(const Loop* loop, Point2D point, bool endsToo, LoopPosition* position,
                      Point2D* nearest);
// Over the edges whose flags share a bit with the mask.
bool LoopNearestPointFlagged(const Loop* loop, Point2D point, std::int32_t mask, bool endsToo,
                             LoopPosition* position, Point2D* nearest);
// The node of the loop nearest to the point; a later loop wins only when strictly nearer.
ListNode<Loop>* LoopsNearestNode(const List<Loop>& loops, Point2D point, bool endsToo,
                                 LoopPosition* position, Point2D* nearest);
Loop* RegionNearestLoop(const Region* region, Point2D point, bool endsToo, LoopPosition* position,
                        Point2D* nearest);
// The distance to the nearest point (end points offered); -1 when there is none.
double LoopDistanceToPoint(const Loop* loop, Point2D point);
// Whether every edge of the loop, at its start, middle and end, passes the test.
template <typename Test>
bool LoopEdgeSamplesAll(const Loop& loop, const Test& test) {
  for (const Edge* edge : loop.edges) {
    Point2D points[3];
    if (!EdgeStartPoint(edge, points[0]) || !EdgeMidPoint(edge, points[1]) ||
        !EdgeEndPoint(edge, points[2])) {
      return false;
    }
    for (const Point2D point : points) {
      if (!test(point)) return false;
    }
  }
  return true;
}
// Over the stretch from one position to another, walking forwards and wrapping past the last edge.
bool LoopNearestPointBetween(const Loop* loop, const LoopPosition& from, const LoopPosition& to,
                             Point2D point, bool endsToo, LoopPosition* position, Point2D* nearest);
// A sample point of loop a within the distance of loop b, coarse samples first.
bool LoopFindPointNear(const Loop* a, const Loop* b, double distance, bool endsToo, Point2D* onA,
                       Point2D* onB, LoopPosition* positionA, LoopPosition* positionB);
// The samples of one edge at steps of the fraction of its range.
bool EdgeFindPointNear(Edge* edge, const Loop* b, double distance, bool endsToo, double fraction,
                       Point2D* onA, Point2D* onB, LoopPosition* positionA,
                       LoopPosition* positionB);

// ---- Ordering of positions ----

// -1 when a comes first along a's loop (without wrapping), 1 when it comes later, 0 for one place
// on one edge (within the resolution).
int LoopPositionsOrder(const Edge* edgeA, double paramA, const Edge* edgeB, double paramB);
int LoopPositionsOrderRec(const LoopPosition& a, const LoopPosition& b);

// ---- Curve and loop meetings ----

// The meetings of the edge's curve (first) with the curve (second) that lie on the edge's range,
// appended as {edge, none, record}; overlaps give nothing. The count kept.
int EdgeIntersectCurve(Edge* edge, const Curve& curve, bool whole, List<EdgeIntersection>& hits);
int LoopIntersectCurve(const Loop* loop, const Curve& curve, bool whole,
                       List<EdgeIntersection>& hits);
int RegionIntersectCurve(const Region* region, const Curve& curve, bool whole,
                         List<EdgeIntersection>& hits);
// LoopIntersectCurve with the edge's curve, every record naming the edge as its second edge.
int EdgeIntersectLoop(Edge* edge, const Loop* loop, List<EdgeIntersection>& hits);
// The last and first (along the loop) meetings of the full circle with the loop; true when any.
bool LoopCircleHits(const Loop* loop, Point2D centre, double radius, Point2D* lastPoint,
                    LoopPosition* lastPosition, Point2D* firstPoint, LoopPosition* firstPosition);
// Moves the curve's start (end) to its last (first) meeting with the loop strictly inside its
// range; nothing when there is none.
void CurveStartAtLastCrossing(Curve& curve, const Loop* loop);
void CurveEndAtFirstCrossing(Curve& curve, const Loop* loop);
// Makes the end of a and the start of b meet at the corner of their end tangents (trimming both
// where their curves meet nearest to it, or bridging with a line); with convexOnly a right-hand
// turn is left alone and only tested for meeting.
bool LoopsMeetAtCorner(Loop* a, Loop* b, bool convexOnly);

// ---- Axis extremes and splitting (axis 0 is x, 1 is y) ----

// Appends the pieces of the edge between its interior axis extremes, in running order; false when
// it has none (the caller keeps the edge).
bool EdgeSplitAtExtremes(const Edge* edge, int axis, List<Edge>& pieces);
// Every edge (with a nonzero mask, those sharing a bit with it) that has interior extremes is
// replaced in place by its pieces.
void LoopSplitAtExtremesMasked(Loop* loop, int axis, std::int32_t mask);
void LoopSplitAtExtremes(Loop* loop, int axis);
void LoopsSplitAtExtremes(const List<Loop>& loops, int axis);
// Splits at the extremes across the direction at the angle.
void LoopSplitAtExtremesTurned(Loop* loop, double angle, std::int32_t mask);
// The largest (sense 1) or smallest (sense -1) coordinate over the edges (those sharing a bit with
// a nonzero mask); false when no edge answered.
bool LoopAxisExtreme(const Loop* loop, int axis, int sense, std::int32_t mask, double& value);
bool LoopAxisExtremeAll(const Loop* loop, int axis, int sense, double& value);
// The edge start points of least and greatest coordinate.
void LoopAxisRange(const Loop* loop, int axis, Point2D* lowest, Point2D* highest);

// A turn of a loop along an axis.
struct ExtremumRecord {
  // 1 falling to rising, -1 rising to falling, 0 a flat stretch between two runs the same way.
  std::int32_t type = 0;
  // 1 at a junction of two edges, 2 along a flat edge.
  std::int32_t range = 0;
  Edge* edge0 = nullptr;
  double t0 = 0.0;
  Edge* edge1 = nullptr;
  double t1 = 0.0;
  double value = 0.0;
};

ExtremumRecord* ExtremumRecordNew(std::int32_t type, std::int32_t range, Edge* edge0, double t0,
                                  Edge* edge1, double t1, double value);
void ExtremumRecordFree(ExtremumRecord* record);

struct ExtremumRecordRelease {
  void operator()(ExtremumRecord* record) const { ExtremumRecordFree(record); }
};
// A list of turn records it frees when it goes.
using OwnedExtremumRecords = OwnedList<ExtremumRecord, ExtremumRecordRelease>;
// The record as text on the stream (standard output by default); nothing for a null record.
void ExtremumRecordPrint(const ExtremumRecord* record, std::FILE* stream = stdout);
// A record {edge ending at the junction, its end parameter, 1, its direction of travel} for every
// junction where the travel along the axis turns; the number of records in the list.
int LoopAxisTurns(const Loop* loop, int axis, List<ExtremumRecord>& out);
// Merges level lines, then records every turn along the axis; the number of records.
int LoopAxisExtremumRecords(Loop* loop, int axis, List<ExtremumRecord>& out);
// Merges consecutive line edges that both keep the coordinate at one level.
void LoopMergeLevelLines(Loop* loop, int axis);
// The index of the edge in the list, -1 when absent; and the edge at an index.
std::int32_t LoopEdgeIndex(const Loop* loop, const Edge* edge);
Edge* LoopEdgeAtIndex(const Loop* loop, std::int32_t index);
template <typename A, typename B, typename T>
std::int32_t ListCountOfThird(const A&, const B&, const List<T>& list) {
  return ListCount(list);
}

// ---- Merges and side splits ----

// Merges a before b when both are lines on one line (and not marked sides 1 and 2): a then runs to
// b's end. True when merged; b is then the caller's to free.
bool EdgesMergeCollinear(Edge* a, Edge* b);
// One pass of merges; true when nothing was merged.
bool LoopMergeCollinearPass(Loop* loop);
// Passes until nothing merges, on every loop.
void RegionMergeCollinearLines(Region* region);
// Merges consecutive horizontal lines; true when anything was merged.
bool LoopMergeHorizontalPass(Loop* loop);
bool LoopMergeHorizontalLines(Loop* loop);
// Open loops of copies of the edges, a new one begun wherever the side mark changes; each carries
// its side as loop flag.
OwnedLoops LoopSplitBySide(const Loop* loop);

// ---- Lengths and even sampling ----

// The length over the range, or between the parameters given.
double EdgeLength(Edge* edge, const CurveParam* from, const CurveParam* to);
// From the from-position (the start) to the to-position (the end).
double LoopLength(const Loop* loop, const LoopPosition* from, const LoopPosition* to);
bool EdgeParamAtLength(const Edge* edge, const CurveParam& from, const CurveParam& to,
                       double length, int direction, CurveParam& param);
// True with the place where the remaining length runs out on the edge; otherwise the edge's
// length is used up, the parameter is the edge's end and the answer false.
bool EdgeAdvance(Edge* edge, const CurveParam* from, const CurveParam* to, double& remaining,
                 Point2D* point, CurveParam& param);
// Walks the edge from the from-parameter (start) to the to-parameter (end), storing a sample each
// time the remaining length runs out and starting the next step afresh; the remaining length left
// at the edge's end carries over to the next edge. `index` counts the samples stored.
void EdgeSamplesAtStep(Edge* edge, const CurveParam* from, const CurveParam* to, double step,
                       int& index, double& remaining, std::vector<Point2D>& points,
                       std::vector<CurveParam>& params, std::vector<LoopPosition>& positions);
// Points spaced evenly by length, n of them, from the from-parameter (start) to the to-parameter
// (end).
bool EdgeSamplesEven(Edge* edge, int n, const CurveParam* from, const CurveParam* to,
                     std::vector<Point2D>& points, std::vector<CurveParam>& params);
bool LoopSamplesEven(const Loop* loop, int n, const LoopPosition* from, const LoopPosition* to,
                     std::vector<Point2D>& points, std::vector<LoopPosition>& positions);
// The position after walking the length from the from-position, forwards or backwards.
bool LoopPositionAtLength(const Loop* loop, const LoopPosition& from, const LoopPosition* to,
                          double length, bool forwards, LoopPosition& position);

// ---- Other queries ----

// The smallest turn between an edge's end tangent and the next start tangent; 2 pi when none.
double LoopMinCornerAngle(const Loop* loop, Edge** before);
double LoopsMinCornerAngle(const List<Loop>& loops, Edge** before);
// A closed loop of arcs only; the centre and radius of the last arc.
bool LoopIsAllArcs(const Loop* loop, Point2D& centre, double& radius);
// The chord count of the edge's curve between p and q (exchanged for a reversed edge).
int EdgeChordCount(const Edge* edge, const CurveParam* p, const CurveParam* q, double tolerance);
// One curve standing for the run of smoothly continuing lines, or arcs of one centre, from the
// node (the first by default); null when the run comes back to its first node.
CurvePtr LoopRunAsCurve(const Loop* loop, ListNode<Edge>* from, double angleTolerance);

}  // namespace marvane::hollowmill
