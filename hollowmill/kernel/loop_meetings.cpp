/*
 * Finds where curves meet edges, loops and regions, and uses such meetings to trim curves and to
 * join the end of one loop to the start of another. Regions pass the search down to their loops
 * and loops to their edges, where EdgeIntersectCurve appends the hits to the caller's list, so one
 * list can gather the hits of several calls. The two curve trims share InteriorMeetings, which
 * leaves out meetings at the curve's own ends. LoopsMeetAtCorner edits both of its loops, filing
 * any piece that a trim splits off.
 */
#include <cmath>
#include <limits>
#include <utility>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_intersection.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// The parameters on the curve of its meetings with the loop's edges that lie strictly inside its
// range.
template <typename Keep>
void InteriorMeetings(const Curve& curve, const Loop* loop, Keep keep) {
  if (loop == nullptr) return;
  const double res = Tolerances().Resolution();
  for (const Edge* edge : loop->edges) {
    if (edge->curve == nullptr) continue;
    OwnedCurveIntersections found;
    if (CurvesIntersect(curve, *edge->curve, found) > 0) {
      for (const CurveIntersection* record : found) {
        // The margin keeps a curve that begins or ends on the loop from being cut there: on a
        // range of 0 to 10, meetings at 0, 4 and 10 pass on only the 4.
        if (record->first.t > curve.start.t + res && record->first.t < curve.end.t - res) {
          keep(record->first);
        }
      }
    }
  }
}

// A piece split off by a wrapping trim goes next to the edge it came from, on the side where it
// runs in the loop.
void FilePiece(Loop& loop, Edge* edge, Edge* piece, bool before) {
  if (piece == nullptr || piece == edge) return;
  ListNode<Edge>* node = ListFind(loop.edges, edge);
  ListNode<Edge>* added =
      before ? ListInsertBefore(loop.edges, node, piece) : ListInsertAfter(loop.edges, node, piece);
  // A piece the list did not take has no other holder, so it is freed here.
  if (added == nullptr) {
    EdgeFree(piece);
    return;
  }
  // LoopPositionsOrder finds an edge's loop through its owner, so the piece needs one to be
  // ordered against its neighbours.
  piece->owner = &loop;
  LoopEdited(&loop);
}

}  // namespace

int EdgeIntersectCurve(Edge* edge, const Curve& curve, bool whole, List<EdgeIntersection>& hits) {
  if (edge == nullptr || edge->curve == nullptr) return 0;
  OwnedCurveIntersections found;
  const int n = whole ? CurvesIntersectByKind(*edge->curve, curve, found)
                      : CurvesIntersect(*edge->curve, curve, found);
  int kept = 0;
  if (n >= 0) {
    const double res = Tolerances().Resolution();
    for (const CurveIntersection* record : found) {
      const double t = record->first.t;
      // The edge's curve was passed first, so first.t is the parameter on it. Both ends are
      // widened by the resolution, so that a meeting rounded to just outside the range still
      // counts. The parameter on the other curve is not tested here.
      if (t < edge->curve->start.t - res || t >= edge->curve->end.t + res) continue;
      EdgeIntersection* hit = EdgeIntersectionNew(edge, nullptr, *record);
      if (hit == nullptr) break;
      if (ListAppend(hits, hit) == nullptr) {
        EdgeIntersectionFree(hit);
        break;
      }
      ++kept;
    }
  }
  return kept;
}

int LoopIntersectCurve(const Loop* loop, const Curve& curve, bool whole,
                       List<EdgeIntersection>& hits) {
  if (loop == nullptr) return 0;
  int total = 0;
  for (Edge* edge : loop->edges) total += EdgeIntersectCurve(edge, curve, whole, hits);
  return total;
}

int RegionIntersectCurve(const Region* region, const Curve& curve, bool whole,
                         List<EdgeIntersection>& hits) {
  if (region == nullptr) return 0;
  int total = 0;
  for (const Loop* loop : region->loops) total += LoopIntersectCurve(loop, curve, whole, hits);
  return total;
}

int EdgeIntersectLoop(Edge* edge, const Loop* loop, List<EdgeIntersection>& hits) {
  if (edge == nullptr || edge->curve == nullptr) return 0;
  // Remembering the old tail of the list lets the walk below mark only the hits this call adds.
  // Hits already there keep their second edge, and a list that was empty is walked from its front.
  ListNode<EdgeIntersection>* before = hits.last();
  const int n = LoopIntersectCurve(loop, *edge->curve, false, hits);
  for (ListNode<EdgeIntersection>* node = before != nullptr ? before->next : hits.first();
       node != nullptr; node = node->next) {
    node->data->second = edge;
  }
  return n;
}

// First and last follow the running order of the loop, not the way round the circle. The outputs
// may each be null and are written only when the answer is true.
bool LoopCircleHits(const Loop* loop, Point2D centre, double radius, Point2D* lastPoint,
                    LoopPosition* lastPosition, Point2D* firstPoint, LoopPosition* firstPosition) {
  CurvePtr circle = CurveNewCircle(centre, radius);
  if (circle == nullptr) return false;
  OwnedEdgeIntersections hits;
  LoopIntersectCurve(loop, *circle, true, hits);
  const EdgeIntersection* first = nullptr;
  const EdgeIntersection* last = nullptr;
  for (const EdgeIntersection* hit : hits) {
    const double t = hit->intersection.first.t;
    // Both comparisons are strict, so of hits at equal positions the one found earliest stays. A
    // single hit serves as both first and last.
    if (first == nullptr ||
        LoopPositionsOrder(hit->first, t, first->first, first->intersection.first.t) < 0) {
      first = hit;
    }
    if (last == nullptr ||
        LoopPositionsOrder(hit->first, t, last->first, last->intersection.first.t) > 0) {
      last = hit;
    }
  }
  const bool any = first != nullptr;
  if (any) {
    if (lastPoint != nullptr) *lastPoint = last->intersection.point;
    if (lastPosition != nullptr) *lastPosition = {last->first, last->intersection.first};
    if (firstPoint != nullptr) *firstPoint = first->intersection.point;
    if (firstPosition != nullptr) *firstPosition = {first->first, first->intersection.first};
  }
  return any;
}

// On a range of 0 to 10 met at 3 and 7, the start moves to 7, while CurveEndAtFirstCrossing would
// move the end to 3. Without an interior meeting the curve stays whole.
void CurveStartAtLastCrossing(Curve& curve, const Loop* loop) {
  bool found = false;
  CurveParam latest;
  InteriorMeetings(curve, loop, [&](const CurveParam& at) {
    if (!found || at.t > latest.t) latest = at;
    found = true;
  });
  // The trim waits until the walk is over, because InteriorMeetings tests each meeting against the
  // curve's present range.
  if (found) CurveSetStart(curve, latest);
}

void CurveEndAtFirstCrossing(Curve& curve, const Loop* loop) {
  bool found = false;
  CurveParam earliest;
  InteriorMeetings(curve, loop, [&](const CurveParam& at) {
    if (!found || at.t < earliest.t) earliest = at;
    found = true;
  });
  if (found) CurveSetEnd(curve, earliest);
}

bool LoopsMeetAtCorner(Loop* a, Loop* b, bool convexOnly) {
  Edge* tail = LoopLastEdge(a);
  Edge* head = LoopFirstEdge(b);
  Point2D pa;
  Point2D ta;
  Point2D pb;
  Point2D tb;
  if (!EdgeEndPointTangent(tail, pa, ta) || !EdgeStartPointTangent(head, pb, tb)) return false;
  const bool meet =
      Tolerances().SameCoordinate(pa.x, pb.x) && Tolerances().SameCoordinate(pa.y, pb.y);
  // With convexOnly a clockwise turn is not worked into a corner: the loops stay unchanged and the
  // answer is only whether their ends already coincide.
  if (convexOnly && VectorCross(ta, tb) < -Tolerances().Resolution()) return meet;
  // The corner of the two end tangent lines.
  Point2D corner = PointMidpoint(pa, pb);
  if (!VectorsParallel(ta, tb)) {
    // Solves for the point on a's tangent line that also lies on b's. With pa (0,0), ta (1,0), pb
    // (3,2) and tb (0,1), s is 3 / 1 and the corner is (3,0). Parallel tangents would divide by
    // zero, so they keep the midpoint.
    const double s = VectorCross(pb - pa, tb) / VectorCross(ta, tb);
    corner = pa + s * ta;
  }
  OwnedCurveIntersections found;
  const CurveIntersection* nearest = nullptr;
  if (CurvesIntersectByKind(*tail->curve, *head->curve, found) > 0) {
    double best = std::numeric_limits<double>::infinity();
    for (const CurveIntersection* record : found) {
      const double d = PointDistance(record->point, corner);
      if (d < best) {
        best = d;
        nearest = record;
      }
    }
  }
  if (nearest != nullptr) {
    const CurveParam on_tail = nearest->first;
    const CurveParam on_head = nearest->second;
    FilePiece(*a, tail, EdgeSetRangeWrapping(tail, nullptr, &on_tail), tail->direction >= 0);
    FilePiece(*b, head, EdgeSetRangeWrapping(head, &on_head, nullptr), head->direction >= 0);
  } else if (!meet) {
    // With no meeting to trim to, a straight line bridges the gap from pa to pb. Ends that already
    // coincide need none.
    LoopAddCurve(a, CurveNewLine(pa, pb), 1, kCornerNone, true);
  }
  return true;
}

}  // namespace marvane::hollowmill
