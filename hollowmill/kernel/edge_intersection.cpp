/*
 * Finds where a curve meets an edge, a loop or a region and keeps the meetings that count, each
 * wrapped with its edge. The loop and region forms sum the single-edge form, which solves the two
 * curves, filters the records by position and multiplicity, and appends copies to the caller's
 * list. Curves that overlap take another path, where the edge's own ends stand in for the
 * meetings. Running out of memory ends the work on that edge, and what was already appended stays.
 */
#include "hollowmill/kernel/edge_intersection.h"

#include <new>
#include <utility>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// Marks a record as the end of an overlap rather than a meeting with a multiplicity of its own.
constexpr std::int32_t kOverlapEnd = -2;

// The overlap of two curves on one support: the edge's running ends that lie on the curve ahead
// of its start become overlap-end records.
int OverlapEndRecords(const Curve& curve, Edge* edge, bool fromStart,
                      List<EdgeIntersection>& list) {
  const double res = Tolerances().Resolution();
  int made = 0;
  // Both running ends are tried, start first. Unlike ordinary meetings, the running end is not
  // left out here.
  for (const CurveParam& on_edge : {EdgeStartParam(edge), EdgeEndParam(edge)}) {
    Point2D point;
    CurveParam on_curve;
    if (!EdgePointAt(edge, on_edge, point)) continue;
    if (!CurveClosestPoint(curve, point, Tolerances().Coincidence(), &on_curve, nullptr)) continue;
    // With a resolution of 0.001, an end at 0.0005 on the curve stays with fromStart and is
    // dropped without it.
    if (on_curve.t < (fromStart ? -res : res)) continue;
    CurveIntersection record;
    record.point = point;
    record.first = on_curve;
    record.second = on_edge;
    record.multiplicity = kOverlapEnd;
    EdgeIntersection* wrapped = EdgeIntersectionNew(nullptr, edge, record);
    if (wrapped == nullptr) break;
    if (ListAppend(list, wrapped) == nullptr) {
      EdgeIntersectionFree(wrapped);
      break;
    }
    ++made;
  }
  return made;
}

// On the edge: its running start included and its running end left out.
bool LiesOnEdge(const Edge& edge, double t) {
  const double res = Tolerances().Resolution();
  const Curve& curve = *edge.curve;
  // Half-open in running direction, so a junction shared by two edges is counted for the later one
  // only. For a range from 0 to 1 and a resolution of 0.001, a forward edge takes -0.001 to 0.999
  // and a reversed one 0.001 to 1.001.
  if (edge.direction >= 0) return t >= curve.start.t - res && t <= curve.end.t - res;
  return t >= curve.start.t + res && t <= curve.end.t + res;
}

bool Accepted(const Edge& edge, const CurveIntersection& record, bool all, bool fromStart) {
  if (!LiesOnEdge(edge, record.second.t)) return false;
  const double res = Tolerances().Resolution();
  if (record.multiplicity == kOverlapEnd) return record.first.t >= -res;
  // The curve is bounded only from below, measured from parameter 0; when whole curves are solved,
  // meetings past its range end therefore count too.
  return record.first.t > (fromStart ? -res : res) && (record.multiplicity == 1 || all);
}

}  // namespace

EdgeIntersection* EdgeIntersectionNew(Edge* first, Edge* second,
                                      const CurveIntersection& intersection) {
  return new (std::nothrow) EdgeIntersection{first, second, intersection};
}

// The point and multiplicity stay as they are, since they do not depend on the order of the
// operands.
void EdgeIntersectionSwap(EdgeIntersection& record) {
  std::swap(record.first, record.second);
  std::swap(record.intersection.first, record.intersection.second);
}

void EdgeIntersectionFree(EdgeIntersection* record) {
  delete record;
}

int CurveIntersectEdge(const Curve& curve, Edge* edge, bool all, bool fromStart, bool whole,
                       List<EdgeIntersection>& list) {
  if (edge == nullptr || edge->curve == nullptr) return 0;
  OwnedCurveIntersections found;
  const int n = whole ? CurvesIntersectByKind(curve, *edge->curve, found)
                      : CurvesIntersect(curve, *edge->curve, found);
  // A negative count reports an overlap. Anything in the found list is discarded and the edge's
  // ends are recorded instead.
  if (n < 0) {
    found.FreeAll();
    return OverlapEndRecords(curve, edge, fromStart, list);
  }
  int kept = 0;
  for (const CurveIntersection* record : found) {
    if (!Accepted(*edge, *record, all, fromStart)) continue;
    // The wrapper holds its own copy of the record, so the found list can free the original on
    // return.
    EdgeIntersection* wrapped = EdgeIntersectionNew(nullptr, edge, *record);
    if (wrapped == nullptr) break;
    if (ListAppend(list, wrapped) == nullptr) {
      EdgeIntersectionFree(wrapped);
      break;
    }
    ++kept;
  }
  return kept;
}

int CurveIntersectLoop(const Curve& curve, const Loop* loop, bool all, bool fromStart, bool whole,
                       List<EdgeIntersection>& list) {
  if (loop == nullptr) return 0;
  int total = 0;
  for (Edge* edge : loop->edges)
    total += CurveIntersectEdge(curve, edge, all, fromStart, whole, list);
  return total;
}

int CurveIntersectLoopIndexed(const Curve& curve, const EdgeBoxTree& edges, bool all,
                              bool fromStart, std::vector<int>& near,
                              List<EdgeIntersection>& list) {
  // The tree's test is the box test CurvesIntersect makes first.
  edges.Overlapping(curve.box, Tolerances().Coincidence(), near);
  int total = 0;
  // Ranges are solved here, never whole curves: those can meet outside the boxes the tree
  // searched, and such meetings would be missed.
  for (const int k : near)
    total += CurveIntersectEdge(curve, edges.edge(k), all, fromStart, false, list);
  return total;
}

int CurveIntersectRegion(const Curve& curve, const Region* region, bool all, bool fromStart,
                         List<EdgeIntersection>& list) {
  if (region == nullptr) return 0;
  int total = 0;
  for (const Loop* loop : region->loops) {
    // Whole curves are solved for every loop, and the counts add up: two meetings on one loop and
    // two on another give 4.
    total += CurveIntersectLoop(curve, loop, all, fromStart, true, list);
  }
  return total;
}

}  // namespace marvane::hollowmill
