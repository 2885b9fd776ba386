#include "hollowmill/clearing/flagged_offset.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/edge_chaining.h"
#include "hollowmill/kernel/edge_intersection.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {
namespace {

struct Hit {
  Point2D point;
  LoopPosition position;
};

// Which edges a cast line may meet: those of the first loop from an index on, those of the
// second before an index. Joining runs into a loop limits them to the two runs at the junction,
// so a line cast across the loop never cuts it at a far run.
struct JoinReach {
  std::int32_t firstFrom = 0;
  std::int32_t secondUpTo = std::numeric_limits<std::int32_t>::max();
};

// How a join left the loops: the first loop's edges kept before the connector, and the index in
// the first loop where the second's edges begin (after a merge).
struct JoinResult {
  bool joined = false;
  std::int32_t firstKept = 0;
  std::int32_t secondStart = 0;
};

// The nearest place where the line cast from the point along the direction meets the edges of
// the loop with index in [from, upTo), further along than the resolution on the probe (which
// measures the coincidence tolerance there). Touching counts as meeting, so a run that curls back
// onto the line is cut at the touch.
std::optional<Hit> FirstHitAhead(const Loop* loop, std::int32_t from, std::int32_t upTo,
                                 Point2D point, Point2D direction) {
  CurvePtr probe = CurveNewLineAngle(point, VectorDirectionAngle(direction));
  if (!probe) return std::nullopt;
  OwnedEdgeIntersections hits;
  std::int32_t index = 0;
  for (Edge* edge : loop->edges) {
    if (index >= from && index < upTo) CurveIntersectEdge(*probe, edge, true, false, true, hits);
    ++index;
  }
  const double res = Tolerances().Resolution();
  const EdgeIntersection* best = nullptr;
  for (const EdgeIntersection* hit : hits) {
    if (hit->second == nullptr || hit->intersection.first.t <= res) continue;
    if (best == nullptr || hit->intersection.first.t < best->intersection.first.t) best = hit;
  }
  if (best == nullptr) return std::nullopt;
  return Hit{best->intersection.point, {best->second, best->intersection.second}};
}

// The side a run moved to, from its edges' marks: bit 0 wins over bit 1 as in the kernel's split.
std::int32_t EdgeSide(const Edge* edge) {
  if ((edge->flags & kEdgeSide1) != 0) return kEdgeSide1;
  if ((edge->flags & kEdgeSide2) != 0) return kEdgeSide2;
  return 0;
}

// Where the runs of a closed loop begin: at its first change of side, so that no run is cut in two
// at the loop's start. Two moved runs of one side meeting at a convex corner cross each other
// instead of leaving a gap, which no connector can mend; inside one run the offset trims them.
std::size_t FirstRunStart(const Loop& loop, const std::vector<const Edge*>& edges) {
  if (!loop.closed) return 0;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const Edge* before = edges[(i + edges.size() - 1) % edges.size()];
    if (EdgeSide(before) != EdgeSide(edges[i])) return i;
  }
  return 0;
}

// Copies of the loop's stretches of consecutive edges with the same side mark, each carrying its
// side in its flags. Unmarked edges form runs of side 0 of their own, so they are dropped later
// rather than carried along with a marked neighbour.
bool RunsBySide(const Loop& loop, List<Loop>& runs) {
  std::vector<const Edge*> edges;
  for (const Edge* edge : loop.edges) edges.push_back(edge);
  const std::size_t first = FirstRunStart(loop, edges);
  Loop* current = nullptr;
  std::int32_t side = -1;
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const Edge* edge = edges[(first + k) % edges.size()];
    const std::int32_t edgeSide = EdgeSide(edge);
    if (current == nullptr || edgeSide != side) {
      current = LoopNew();
      if (current == nullptr) return false;
      if (ListAppend(runs, current) == nullptr) {
        LoopFree(current);
        return false;
      }
      current->flags = edgeSide;
      side = edgeSide;
    }
    Edge* copy = EdgeCopy(edge);
    if (copy == nullptr) return false;
    if (LoopAddEdge(current, copy, false) == nullptr) {
      EdgeFree(copy);
      return false;
    }
  }
  return true;
}

// The loops appended to the list after its first `count` entries.
ListNode<Loop>* NodeAfter(const List<Loop>& list, std::int32_t count) {
  ListNode<Loop>* node = list.first();
  for (std::int32_t i = 0; i < count && node != nullptr; ++i) node = node->next;
  return node;
}

JoinResult JoinEnds(Loop* first, Loop* second, bool merge, std::int32_t sideRule,
                    const JoinReach& reach) {
  JoinResult result;
  if (first == nullptr || second == nullptr) return result;
  LoopPtr copy;
  Loop* b = second;
  if (merge) {
    copy.reset(LoopCopy(second));
    if (!copy) return result;
    b = copy.get();
  }
  const bool sideSet = ((merge ? second->flags : sideRule) & kEdgeSide1) != 0;
  Point2D end;
  Point2D endTangent;
  Point2D start;
  Point2D startTangent;
  if (!LoopEndPointTangent(first, end, endTangent) ||
      !LoopStartPointTangent(b, start, startTangent)) {
    return result;
  }
  if (!PointsCoincide(end, start)) {
    CurvePtr connector;
    std::optional<Hit> cutFirst;
    std::optional<Hit> cutSecond;
    if (sideSet) {
      cutFirst = FirstHitAhead(first, reach.firstFrom, first->edges.count(), start, -startTangent);
      connector = cutFirst ? CurveNewLine(cutFirst->point, start)
                           : CurveNewArcEndTangent(end, start, startTangent);
    } else {
      cutSecond = FirstHitAhead(b, 0, reach.secondUpTo, end, endTangent);
      connector = cutSecond ? CurveNewLine(end, cutSecond->point)
                            : CurveNewArcStartTangent(end, endTangent, start);
    }
    if (!connector) return result;
    if (cutFirst) {
      LoopTrim(first, nullptr, nullptr, cutFirst->position.edge, &cutFirst->position.param);
    }
    result.firstKept = first->edges.count();
    if (LoopAddCurve(first, std::move(connector), 1, kCornerNone, true) == nullptr) return result;
    if (cutSecond) {
      LoopTrim(b, cutSecond->position.edge, &cutSecond->position.param, nullptr, nullptr);
    }
  } else {
    result.firstKept = first->edges.count();
  }
  result.secondStart = first->edges.count();
  if (merge) LoopJoin(first, b);
  result.joined = true;
  return result;
}

}  // namespace

bool OffsetRunsJoinEnds(Loop* first, Loop* second, bool merge, std::int32_t sideRule) {
  return JoinEnds(first, second, merge, sideRule, JoinReach{}).joined;
}

bool OffsetRunsJoinIntoLoops(List<Loop>& pieces, List<Loop>& out) {
  Loop* current = nullptr;
  std::int32_t currentRunStart = 0;
  Loop* opening = nullptr;
  std::int32_t openingEdges = 0;
  std::int32_t openingSide = 0;
  for (Loop* piece : pieces) {
    if (piece->edges.empty()) continue;
    // A run that came back closed is a whole loop moved to one side; joining it onto its
    // neighbour would cut away a loop that stands on its own.
    if (!piece->closed && current != nullptr) {
      const JoinResult joined = JoinEnds(current, piece, true, 0, {currentRunStart});
      if (joined.joined) {
        if (current == opening) openingEdges = std::min(openingEdges, joined.firstKept);
        currentRunStart = joined.secondStart;
        continue;
      }
    }
    LoopPtr copy(LoopCopy(piece));
    if (!copy) return false;
    // A new loop: its gaps were never joined, whatever the run's marks said.
    copy->flags &= ~(kEdgeSideMask | kLoopGapsJoined);
    Loop* started = copy.get();
    if (ListAppend(out, copy.get()) == nullptr) return false;
    copy.release();
    if (piece->closed) continue;
    current = started;
    currentRunStart = 0;
    if (opening == nullptr) {
      opening = started;
      openingEdges = started->edges.count();
      openingSide = piece->flags & kEdgeSide1;
    }
  }
  // The closing junction keeps what it can: when no connector can be built the loop stays open.
  if (current != nullptr) {
    JoinEnds(current, opening, false, openingSide, {currentRunStart, openingEdges});
  }
  return true;
}

bool LoopOffsetFlagged(const Loop& loop, double distance, List<Loop>& out) {
  OwnedLoops runs;
  OwnedLoops moved;
  bool ok = RunsBySide(loop, runs);
  for (ListNode<Loop>* node = runs.first(); ok && node != nullptr; node = node->next) {
    Loop* run = node->data;
    const std::int32_t side = run->flags & kEdgeSideMask;
    if (side == 0) continue;
    const std::int32_t before = moved.count();
    ok = LoopOffset(*run, side == kEdgeSide1 ? -distance : distance, nullptr, moved);
    for (ListNode<Loop>* m = NodeAfter(moved, before); m != nullptr; m = m->next) {
      m->data->flags = (m->data->flags & ~kEdgeSideMask) | side;
    }
  }
  runs.FreeAll();
  const std::int32_t before = out.count();
  ok = ok && OffsetRunsJoinIntoLoops(moved, out);
  moved.FreeAll();
  Loop* source = loop.source != nullptr ? loop.source : const_cast<Loop*>(&loop);
  for (ListNode<Loop>* node = NodeAfter(out, before); node != nullptr; node = node->next) {
    LoopJoinEdges(node->data, 100.0 * Tolerances().Coincidence());
    node->data->source = source;
    node->data->flags |= loop.flags & ~kLoopOwnNotes;
  }
  return ok;
}

bool RegionOffsetFlagged(Region& region, double distance, List<Region>& out) {
  OwnedLoops loops;
  for (const Loop* loop : region.loops) {
    if (!LoopOffsetFlagged(*loop, distance, loops)) return false;
  }
  const std::int32_t before = out.count();
  const bool ok = OffsetLoopsToRegions(loops, true, out);
  loops.FreeAll();
  ListNode<Region>* node = out.first();
  for (std::int32_t i = 0; i < before && node != nullptr; ++i) node = node->next;
  for (; node != nullptr; node = node->next) node->data->source = &region;
  return ok;
}

}  // namespace marvane::hollowmill
