#include "hollowmill/clearing/offset_vanishing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/kernel/curve_intersection.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// Beyond this many edges the pairwise check costs more than the offset it would spare.
constexpr std::size_t kVanishingMostEdges = 8;

// How many times the validity test's margin the box must fall short of the distance by: room for
// the boxes' rounding and the distances' on top of the margin itself.
constexpr double kVanishingMarginFactor = 4.0;

bool IsLineOrArcEdge(const Edge& edge) {
  return edge.curve != nullptr && (std::holds_alternative<LineSegment>(edge.curve->geometry) ||
                                   std::holds_alternative<BulgeArc>(edge.curve->geometry));
}

// Whether every meeting of the two edges lies at a junction where one runs into the other.
bool MeetOnlyAtJunctions(const Edge& a, const Edge& b, bool aIntoB, bool bIntoA, double reach) {
  ArcMeetings meetings;
  if (!IntersectLinesAndArcs(*a.curve, *b.curve, 0, meetings) || meetings.count < 0) return false;
  Point2D aEnd;
  Point2D bStart;
  Point2D bEnd;
  Point2D aStart;
  if (!EdgeEndPoint(&a, aEnd) || !EdgeStartPoint(&b, bStart) || !EdgeEndPoint(&b, bEnd) ||
      !EdgeStartPoint(&a, aStart)) {
    return false;
  }
  for (int i = 0; i < meetings.count; ++i) {
    const Point2D at = meetings.at[static_cast<std::size_t>(i)].point;
    const bool atAIntoB =
        aIntoB && PointDistance(at, aEnd) <= reach && PointDistance(at, bStart) <= reach;
    const bool atBIntoA =
        bIntoA && PointDistance(at, bEnd) <= reach && PointDistance(at, aStart) <= reach;
    if (!atAIntoB && !atBIntoA) return false;
  }
  return true;
}

// Whether no two edges of the closed loop meet but where one runs into the next. Every edge is a
// line or an arc.
bool CrossesNowhere(const Loop& loop) {
  std::array<const Edge*, kVanishingMostEdges> edges{};
  std::size_t n = 0;
  for (const Edge* edge : loop.edges) {
    if (n == edges.size() || !IsLineOrArcEdge(*edge)) return false;
    edges[n++] = edge;
  }
  const double reach = OffsetCleaningGap();
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const bool iIntoJ = j == i + 1;
      const bool jIntoI = i == 0 && j + 1 == n;
      if (!MeetOnlyAtJunctions(*edges[i], *edges[j], iIntoJ, jIntoI, reach)) return false;
    }
  }
  return true;
}

}  // namespace

bool OffsetVanishesInside(const Loop& loop, double distance, const OffsetSpec* spec) {
  if (!loop.closed || OffsetSpecHasEntries(spec) || loop.edges.empty() ||
      static_cast<std::size_t>(loop.edges.count()) > kVanishingMostEdges) {
    return false;
  }
  const KernelTolerances& tol = Tolerances();
  const double margin = 3.0 * std::max(tol.Coincidence(), tol.Resolution());
  // The box of the edges as they stand, whatever the loop's own box was last made from.
  Box2D box =
      ListFirstData(loop.edges)->curve != nullptr ? ListFirstData(loop.edges)->curve->box : Box2D{};
  for (const Edge* edge : loop.edges) {
    if (edge->curve == nullptr) return false;
    BoxAddBox(box, edge->curve->box);
  }
  const double shorter = std::min(box.xmax - box.xmin, box.ymax - box.ymin);
  if (!(0.5 * shorter < std::abs(distance) - kVanishingMarginFactor * margin)) return false;
  // The inside lies to the left of a counter-clockwise loop, to the right of a clockwise one.
  const double area = LoopArea(&loop);
  if (!(std::abs(area) > tol.Coincidence()) || (area > 0.0) != (distance < 0.0)) return false;
  return CrossesNowhere(loop);
}

}  // namespace marvane::hollowmill
