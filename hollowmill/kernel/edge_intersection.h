#pragma once
// Where a curve meets the edges of a loop or region: curve intersection records wrapped with the
// edges they were found on. The first operand of the held record is the curve (or the first
// edge), the second the edge.

#include <vector>

#include "hollowmill/kernel/box_run_tree.h"
#include "hollowmill/kernel/curve_intersection.h"
#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

struct EdgeIntersection {
  Edge* first = nullptr;
  Edge* second = nullptr;
  // Its first parameter belongs to the first operand, its second parameter to the second.
  CurveIntersection intersection;
};

// Null when memory runs out.
EdgeIntersection* EdgeIntersectionNew(Edge* first, Edge* second,
                                      const CurveIntersection& intersection);
// Exchanges the edges and the two parameters (values and spans).
void EdgeIntersectionSwap(EdgeIntersection& record);
// Null is ignored.
void EdgeIntersectionFree(EdgeIntersection* record);

struct EdgeIntersectionRelease {
  void operator()(EdgeIntersection* record) const { EdgeIntersectionFree(record); }
};
// A list of edge intersection records it frees when it goes.
using OwnedEdgeIntersections = OwnedList<EdgeIntersection, EdgeIntersectionRelease>;

// Appends {null, edge, record} for the meetings of the curve with the edge and answers their
// count. Whole solves the whole curves (an overlap then gives the edge's ends that lie on the
// curve); otherwise the ranges. A record stays when it lies on the edge (its start included, its
// end left out) and ahead of the curve's start (at it too with fromStart), and is a crossing
// unless `all` multiplicities are wanted; overlap ends always stay.
int CurveIntersectEdge(const Curve& curve, Edge* edge, bool all, bool fromStart, bool whole,
                       List<EdgeIntersection>& list);
// The same over every edge of the loop, and of every loop of the region (whole curves); the sum.
int CurveIntersectLoop(const Curve& curve, const Loop* loop, bool all, bool fromStart, bool whole,
                       List<EdgeIntersection>& list);
int CurveIntersectRegion(const Curve& curve, const Region* region, bool all, bool fromStart,
                         List<EdgeIntersection>& list);
// CurveIntersectLoop (whole off) over the loop whose edges the tree holds, reading only the edges
// whose boxes meet the curve's, which are all that can meet it, in loop order. `near` is room for
// the search.
int CurveIntersectLoopIndexed(const Curve& curve, const EdgeBoxTree& edges, bool all,
                              bool fromStart, std::vector<int>& near, List<EdgeIntersection>& list);

}  // namespace marvane::hollowmill
