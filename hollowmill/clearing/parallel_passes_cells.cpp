/*
 * Decides how a region already divided into cells is worked through: where it begins, by which
 * edge a cell is left and which one is entered next. The state lives on the cells and edges as
 * flag bits, plus a partner pointer joining two cut edges that run the same segment in opposite
 * directions. ZigZagStart splits or restarts a cell and puts it at the front of the list. A split
 * drops partner links, so CellsPrepare has to pair the cuts again afterwards. CellRunLevelEdges
 * and CellsNextEntry then weigh the used and reached marks against the end of the last chain.
 */
#include "hollowmill/clearing/parallel_passes_cells.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "hollowmill/clearing/monotone_cells.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/ray_hits.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// Only the end points are compared, crosswise, which is enough for straight cuts; two edges
// running the same way do not match.
bool IsTwin(const Edge* a, const Edge* b) {
  Point2D as;
  Point2D ae;
  Point2D bs;
  Point2D be;
  return EdgeStartPoint(a, as) && EdgeEndPoint(a, ae) && EdgeStartPoint(b, bs) &&
         EdgeEndPoint(b, be) && PointsCoincide(as, be) && PointsCoincide(ae, bs);
}

// `paired` selects which candidates count: those that already have a partner or those that have
// none. Edges of the same cell are passed over, since a partner must lead into another cell.
Edge* FindTwin(const std::vector<Edge*>& cuts, const Edge* edge, bool paired) {
  for (Edge* candidate : cuts) {
    if (candidate == edge || (candidate->partner != nullptr) != paired) continue;
    if (candidate->owner != edge->owner && IsTwin(edge, candidate)) return candidate;
  }
  return nullptr;
}

void MarkCellFirstTime(Loop& cell) {
  cell.flags |= CellCutKinds(cell);
  const std::vector<Edge*> edges = LoopEdgesInOrder(cell);
  const std::size_t n = edges.size();
  for (std::size_t i = 0; i < n; ++i) {
    Edge* edge = edges[i];
    if (CellCutKind(edge) == 0 && edge->curve && CurveIsHorizontalLine(*edge->curve)) {
      edge->flags |= kCellEdgeHorizontal;
      cell.flags |= kCellHasHorizontal;
    }
  }
  // With a single edge, before and after would be the edge itself, so nothing is marked. Adding n
  // before subtracting keeps the index from going below zero: for n = 4 and i = 0, before is edge
  // 3.
  for (std::size_t i = 0; i < n && n > 1; ++i) {
    Edge* edge = edges[i];
    Edge* before = edges[(i + n - 1) % n];
    Edge* after = edges[(i + 1) % n];
    const std::int32_t kind = CellCutKind(edge);
    if (kind != 0) {
      // The edge before is entered at its start and the edge after at its end, so that running
      // either one leads up to this edge.
      if (CellCutKind(before) == kind) CellEdgeMark(before, kCellEdgeFromStart);
      if (CellCutKind(after) == kind) CellEdgeMark(after, kCellEdgeFromEnd);
    } else if ((edge->flags & kCellEdgeHorizontal) != 0) {
      if (CellCutKind(before) != 0) CellEdgeMark(before, kCellEdgeFromStart);
      if (CellCutKind(after) != 0) CellEdgeMark(after, kCellEdgeFromEnd);
    }
  }
}

// Gives the place on the boundary nearest the point without checking how far away it is, so
// callers pass points that already lie on the boundary.
bool PositionOf(Loop* cell, Point2D point, LoopPosition& position) {
  Point2D nearest;
  return LoopNearestPoint(cell, point, true, &position, &nearest);
}

Edge* NewCut(Point2D from, Point2D to, std::int32_t kind) {
  // A null cut is a normal result: when the split point is itself an end of the level line, the
  // half on that side has no length and is left out.
  if (PointsCoincide(from, to)) return nullptr;
  Edge* edge = EdgeNew(nullptr, CurveNewLine(from, to), 1);
  if (edge != nullptr) edge->flags |= kind | kCellEdgeEntry;
  return edge;
}

void Pair(Edge* a, Edge* b) {
  if (a == nullptr || b == nullptr) return;
  a->partner = b;
  b->partner = a;
}

// A cell of the cut edges around the stretch from one place forwards to another; null when the
// stretch cannot be copied.
Loop* CellAround(Edge* in, const LoopPosition& from, const LoopPosition& to, Edge* out) {
  // Ownership of `out` is taken first, so that it is freed if the stretch cannot be copied; it is
  // released only once the list holds it.
  EdgePtr last(out);
  OwnedEdges edges;
  if (in != nullptr) ListAppend(edges, in);
  if (!LoopStretchCopy(from, to, edges)) return nullptr;
  if (last != nullptr && ListAppend(edges, last.get()) != nullptr) last.release();
  // A copied edge must not name a partner that does not point back. This also means that new cuts
  // can be paired only after their cells are built.
  for (Edge* edge : edges) edge->partner = nullptr;
  Loop* cell = LoopNew(nullptr, std::move(edges));
  if (cell != nullptr) LoopUpdateBox(cell);
  return cell;
}

// Splits the cell along the level line from `left` through `point` to `right` (the point may be
// either end) into an upper cell, put first in the list, and a lower one, put last; both are to
// be entered at the point.
bool SplitAt(List<Loop>& cells, Loop* cell, Point2D point, Point2D left, Point2D right) {
  LoopPosition atLeft;
  LoopPosition atRight;
  if (!PositionOf(cell, left, atLeft) || !PositionOf(cell, right, atRight)) return false;
  // For a counter-clockwise rectangle from (0,0) to (10,4) split at (5,2), the upper cell runs
  // (5,2) to (10,2), over the top to (0,2) and back to (5,2). The lower one runs (5,2) to (0,2),
  // round the bottom to (10,2) and back.
  Edge* upRight = NewCut(point, right, kCellEdgeCutUp);
  Edge* upLeft = NewCut(left, point, kCellEdgeCutUp);
  Edge* downLeft = NewCut(point, left, kCellEdgeCutDown);
  Edge* downRight = NewCut(right, point, kCellEdgeCutDown);
  LoopPtr upper(CellAround(upRight, atRight, atLeft, upLeft));
  LoopPtr lower(CellAround(downLeft, atLeft, atRight, downRight));
  // Nothing in the list has been touched yet, so a failure leaves the old cell in place and
  // callers may go on to another one.
  if (!upper || !lower) return false;
  Pair(upRight, downRight);
  Pair(upLeft, downLeft);
  // Pairing comes first because the mark also sets the opposite one on the partner: upRight starts
  // at the point, so downRight is marked as reached at its end.
  if (upRight != nullptr) CellEdgeMark(upRight, kCellEdgeStartReached);
  if (upLeft != nullptr) CellEdgeMark(upLeft, kCellEdgeEndReached);
  // The old cell's neighbours lose their partners; the pairing finds the new ones.
  for (Edge* edge : cell->edges) {
    if (edge->partner != nullptr) edge->partner->partner = nullptr;
  }
  ListRemoveData(cells, cell);
  // The caller's pointer is dead from here on, so a loop over the cells has to stop after a
  // successful split.
  LoopFree(cell);
  upper->flags |= kCellHasEntry | CellCutKinds(*upper);
  lower->flags |= kCellHasEntry | CellCutKinds(*lower);
  ListAddEnd(cells, upper.release(), true);
  ListAppend(cells, lower.release());
  return true;
}

bool SplitInside(List<Loop>& cells, Loop* cell, Point2D point) {
  Point2D right;
  Point2D left;
  // The first hit to either side bounds the span holding the point, so a cell that the level line
  // crosses several times is split only across that span.
  if (!LoopFirstRayHit(cell, point, 0.0, &right, nullptr) ||
      !LoopFirstRayHit(cell, point, std::numbers::pi, &left, nullptr)) {
    return false;
  }
  return SplitAt(cells, cell, point, left, right);
}

// Whether the cell reaches clearly above and below the point, across the passes.
bool RoomAboveAndBelow(const Loop& cell, Point2D point) {
  // Both sides must pass on their own: with a coincidence tolerance of 0.001 the room is 0.01, and
  // a strip 0.015 thick, with 0.0075 on either side of its middle, is refused.
  const double room = 10.0 * Tolerances().Coincidence();
  Point2D above;
  Point2D below;
  return LoopFirstRayHit(&cell, point, 0.5 * std::numbers::pi, &above, nullptr) &&
         LoopFirstRayHit(&cell, point, -0.5 * std::numbers::pi, &below, nullptr) &&
         PointDistance(above, point) > room && PointDistance(below, point) > room;
}

// Halfway between the sides of the cell at half its height, where a cell monotone across the
// passes is one span wide; false when the rays from beside its box find no side, or the point is
// not inside.
bool MiddleHeightPoint(const Loop& cell, Point2D& point) {
  const double y = 0.5 * (cell.box.ymin + cell.box.ymax);
  // The rays begin outside the box even when it has no width: for x from 2 to 6 they start at -3
  // and 11 and run inwards.
  const double beside = 1.0 + (cell.box.xmax - cell.box.xmin);
  Point2D left;
  Point2D right;
  if (!LoopFirstRayHit(&cell, {cell.box.xmin - beside, y}, 0.0, &left, nullptr) ||
      !LoopFirstRayHit(&cell, {cell.box.xmax + beside, y}, std::numbers::pi, &right, nullptr)) {
    return false;
  }
  point = 0.5 * (left + right);
  return LoopClassifyPoint(&cell, point) == 0;
}

int StartOnBoundary(List<Loop>& cells, Loop* cell, Point2D point) {
  LoopPosition position;
  if (!PositionOf(cell, point, position)) return kStartNone;
  Edge* edge = position.edge;
  if (CellCutKind(edge) != 0) {
    // Both cells along the cut start there.
    Edge* twin = edge->partner;
    // The twin's cell is started first because each start moves its cell to the front; `cell` then
    // ends up first, with its neighbour behind it.
    if (twin != nullptr && twin->owner != nullptr) {
      LoopPosition other;
      if (PositionOf(twin->owner, point, other)) CellStartAt(cells, twin->owner, other);
    }
    CellStartAt(cells, cell, position);
    return kStartOnBoundary;
  }
  Point2D tangent;
  if (!EdgeTangentAt(edge, position.param, tangent)) return kStartNone;
  // Scaled to unit length, y measures the slope alone, whatever the size of the tangent. A tangent
  // that cannot be scaled is handled as level below.
  const std::optional<Point2D> unit = VectorNormalize(tangent);
  const double res = Tolerances().Resolution();
  Point2D hit;
  if (unit && unit->y > res) {
    // Rising: the cell lies towards -x.
    if (!LoopFirstRayHit(cell, point, std::numbers::pi, &hit, nullptr)) return kStartNone;
    // The point is itself the right end, so the two right-hand cuts have no length and the new
    // cells share a single pair of cuts.
    return SplitAt(cells, cell, point, hit, point) ? kStartOnBoundary : kStartNone;
  }
  // Falling is the mirror case: the cell lies towards +x and the point is the left end of the
  // level line.
  if (unit && unit->y < -res) {
    if (!LoopFirstRayHit(cell, point, 0.0, &hit, nullptr)) return kStartNone;
    return SplitAt(cells, cell, point, point, hit) ? kStartOnBoundary : kStartNone;
  }
  // On a level edge the line through the point runs along the boundary and divides nothing, so the
  // cell is only made to start there.
  CellStartAt(cells, cell, position);
  return kStartOnBoundary;
}

}  // namespace

// Edges and cells carry separate flags, so the edge bits are translated. Nothing is stored here;
// callers add the result to the cell's flags.
std::int32_t CellCutKinds(const Loop& cell) {
  std::int32_t kinds = 0;
  for (const Edge* edge : cell.edges) {
    if ((edge->flags & kCellEdgeCutDown) != 0) kinds |= kCellHasCutDown;
    if ((edge->flags & kCellEdgeCutUp) != 0) kinds |= kCellHasCutUp;
  }
  return kinds;
}

void CellsPrepare(List<Loop>& cells, bool firstTime) {
  std::vector<Edge*> cuts;
  for (Loop* cell : cells) {
    for (Edge* edge : cell->edges) {
      if (CellCutKind(edge) != 0) cuts.push_back(edge);
    }
  }
  for (Edge* edge : cuts) {
    // Tested as each cut is reached, because an earlier round of this loop may have paired it
    // already.
    if (edge->partner != nullptr) continue;
    Edge* twin = FindTwin(cuts, edge, false);
    if (twin == nullptr) twin = FindTwin(cuts, edge, true);
    if (twin == nullptr) continue;  // stays unpaired
    // Taking a twin over must not leave its former partner pointing at it. If that partner comes
    // later in `cuts` it is searched for again; if it came earlier it stays unpaired.
    if (twin->partner != nullptr) twin->partner->partner = nullptr;
    Pair(edge, twin);
  }
  // Marking follows pairing because CellEdgeMark also writes the opposite mark on the partner,
  // which an unpaired cut would miss.
  if (firstTime) {
    for (Loop* cell : cells) MarkCellFirstTime(*cell);
  }
}

bool CellStartAt(List<Loop>& cells, Loop* cell, const LoopPosition& position) {
  if (cell == nullptr) return false;
  cell->flags &= ~kCellCounterClockwise;
  // From here the first edge begins and the last edge ends at the position, which is why they get
  // opposite reached marks. On failure the cell keeps its place in the list.
  if (!LoopSetStartAt(cell, &position)) return false;
  Edge* first = LoopFirstEdge(cell);
  Edge* last = LoopLastEdge(cell);
  first->flags |= kCellEdgeEntry;
  last->flags |= kCellEdgeEntry;
  CellEdgeMark(first, kCellEdgeStartReached);
  // The two reached marks exclude each other, so on a cell of one edge a second mark would wipe
  // out the first.
  if (last != first) CellEdgeMark(last, kCellEdgeEndReached);
  cell->flags |= kCellHasEntry;
  ListRemoveData(cells, cell);
  ListAddEnd(cells, cell, true);
  return true;
}

int ZigZagStart(List<Loop>& cells, const Point2D* start, Point2D& entry) {
  if (cells.empty()) return kStartNone;
  if (start != nullptr) {
    for (Loop* candidate : cells) {
      const int where = LoopClassifyPoint(candidate, *start);
      // 0 means inside and 2 on the boundary. The first cell holding the point decides: if it
      // cannot be started there the result is kStartNone, and no other cell or inside point is
      // tried.
      if (where == 0 || where == 2) {
        entry = *start;
        if (where == 0) return SplitInside(cells, candidate, *start) ? kStartInside : kStartNone;
        return StartOnBoundary(cells, candidate, *start);
      }
    }
    return kStartNone;
  }
  // The first cell split across its inside point. A strip no thicker than a few tolerances, such
  // as lies between nearly level islands or along a spike of a cell, offers no room for the two
  // cells of the split and leaves the start to the next cell; rays across the strip tell.
  for (Loop* candidate : cells) {
    Point2D point;
    // The split comes last in the condition because it changes the list and frees the candidate;
    // after it succeeds the loop is left at once.
    if (LoopInteriorPoint(candidate, point) && RoomAboveAndBelow(*candidate, point) &&
        SplitInside(cells, candidate, point)) {
      entry = point;
      return kStartInside;
    }
  }
  // Where every inside point so found lies in such a strip (the cuts of a wall of many arcs whose
  // tops stand level run along it, leaving each cell thin beside its cut), the first cell is
  // split across its middle height instead, halfway between its sides.
  for (Loop* candidate : cells) {
    Point2D point;
    if (MiddleHeightPoint(*candidate, point) && RoomAboveAndBelow(*candidate, point) &&
        SplitInside(cells, candidate, point)) {
      entry = point;
      return kStartInside;
    }
  }
  return kStartNone;
}

Loop* CellsFirstOpen(const List<Loop>& cells, bool withEntry, Edge*& entry) {
  for (Loop* cell : cells) {
    if ((cell->flags & kCellDone) != 0) continue;
    entry = LoopFindFlaggedEdge(cell, kCellEdgeEntry);
    if (withEntry && entry == nullptr) continue;
    return cell;
  }
  // Needed when the list is empty or all its cells are done, as `entry` would otherwise keep the
  // caller's old value.
  entry = nullptr;
  return nullptr;
}

Edge* CellFarCut(const Loop& cell, const Edge* entry, int direction) {
  const std::vector<Edge*> edges = LoopEdgesInOrder(cell);
  const std::size_t n = edges.size();
  std::size_t at = 0;
  while (at < n && edges[at] != entry) ++at;
  // An entry that is not an edge of this cell is treated as if it stood at the first edge.
  if (at == n) at = 0;
  const std::int32_t kind = CellCutKind(entry);
  const std::int32_t opposite =
      kind == kCellEdgeCutDown ? kCellEdgeCutUp : (kind == kCellEdgeCutUp ? kCellEdgeCutDown : 0);
  auto search = [&](auto wanted) -> Edge* {
    for (std::size_t k = 1; k < n + 1; ++k) {
      // With n = 5 and the entry at 1, forwards visits 2, 3, 4, 0, 1 and backwards 0, 4, 3, 2, 1.
      // Adding n twice keeps the unsigned difference above zero for every k.
      const std::size_t i = direction == kRunBackwards ? (at + n * 2 - k) % n : (at + k) % n;
      if (edges[i] != entry && wanted(edges[i])) return edges[i];
    }
    return nullptr;
  };
  Edge* far = nullptr;
  if (opposite != 0) far = search([&](const Edge* e) { return CellCutKind(e) == opposite; });
  if (far == nullptr && kind != 0) {
    far = search([&](const Edge* e) { return CellCutKind(e) == kind; });
  }
  // An entry that is not a cut has neither a kind nor an opposite, so this is the only search made
  // for it.
  if (far == nullptr) far = search([](const Edge* e) { return CellCutKind(e) != 0; });
  return far;
}

int CellDirectionFromTangents(const Loop& cell) {
  Point2D start;
  Point2D end;
  Point2D p;
  if (!LoopStartPointTangent(&cell, p, start) || !LoopEndPointTangent(&cell, p, end)) {
    return kRunBackwards;
  }
  const double res = Tolerances().Resolution();
  const bool startRises = start.y > res;
  const bool startFalls = start.y < -res;
  const bool endRises = end.y > res;
  const bool endFalls = end.y < -res;
  if (startRises && endFalls) return kRunBackwards;
  if (startFalls && endRises) return kRunForwards;
  // With no clear bottom or top at the start point, the x of one tangent decides: the end's if the
  // start slopes, else the start's. For a start of (1,0) and an end of (0,-1) the start is taken,
  // and its positive x gives backwards.
  const Point2D& by = startRises || startFalls ? end : start;
  return by.x > 0.0 ? kRunBackwards : kRunForwards;
}

// The index must be a valid entry of the table; it is not checked here.
LoopPosition HatchEntryPosition(const HatchTable& table, std::int32_t index) {
  const auto i = static_cast<std::size_t>(index);
  return {table.edges[i], table.params[i]};
}

Point2D HatchEntryPoint(const HatchTable& table, std::int32_t index) {
  return table.points[static_cast<std::size_t>(index)];
}

bool CellEdgeHas(const Edge* edge, std::int32_t bits) {
  return edge != nullptr && (edge->flags & bits) != 0;
}

bool CellHasRoomForPasses(const Loop& cell, double step) {
  // Both tests are needed: with a step of 2, a cell 3 high and 1 wide is tall enough, but its area
  // of 3 does not exceed 4. One 3 high and 2 wide passes.
  return cell.box.ymax - cell.box.ymin > step + Tolerances().Coincidence() &&
         std::abs(LoopArea(&cell)) > step * step;
}

Edge* CellExitOver(const std::vector<Edge*>& runOver, Edge* far) {
  const std::int32_t kind = CellCutKind(far);
  // Link lists the cuts in the order the path meets them, so searching from the back finds the one
  // nearest its end. A null or uncut `far` has no kind and is returned unchanged.
  for (auto it = runOver.rbegin(); it != runOver.rend(); ++it) {
    if (kind != 0 && CellCutKind(*it) == kind) return *it;
  }
  return far;
}

void CellRunLevelEdges(Loop& cell, PassChainBuilder& chains, Edge*& exit) {
  const std::vector<Edge*> edges = LoopEdgesInOrder(cell);
  const std::size_t n = edges.size();
  std::size_t from = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The round begins at the exit, where the path stands; without an exit in this cell it begins
    // at the first edge.
    if (edges[i] == exit) from = i;
  }
  bool ran = false;
  for (std::size_t k = 0; k < n && !chains.failed(); ++k) {
    const std::size_t i = (from + k) % n;
    Edge* level = edges[i];
    if ((level->flags & kCellEdgeHorizontal) == 0 || (level->flags & kCellEdgeUsed) != 0) continue;
    // Reached along the boundary from the used edge before it.
    for (std::size_t back = 1; back < n; ++back) {
      Edge* before = edges[(i + n - back) % n];
      // The nearest used edge going back is taken, so the link covers just the gap. With n = 6, a
      // level edge at 4 and edge 1 used, back reaches 3 and the link runs over edges 2 and 3.
      if ((before->flags & kCellEdgeUsed) != 0) {
        chains.Link(EdgeEndPosition(before), EdgeStartPosition(level), true, false);
        break;
      }
    }
    chains.AppendCopy(level, false);
    // AppendCopy marks nothing, unlike Link, so the use is recorded here; otherwise the edge would
    // count as still to be run.
    CellEdgeUse(level);
    ran = true;
    Edge* after = edges[(i + 1) % n];
    if (CellCutKind(after) != 0 && (after->flags & kCellEdgeUsed) == 0) {
      chains.AppendCopy(after, false);
      CellEdgeUse(after);
      exit = after;
    }
  }
  Point2D here;
  if (ran || exit == nullptr || !chains.Current(here)) return;
  Point2D a;
  Point2D b;
  if (EdgeStartPoint(exit, a) && EdgeEndPoint(exit, b) &&
      (PointsCoincide(a, here) || PointsCoincide(b, here))) {
    return;
  }
  // Larger than the distances met here, so the first cut that qualifies is taken. If none does,
  // the exit stays as it was.
  double best = 1e300;
  for (Edge* edge : edges) {
    if (CellCutKind(edge) != CellCutKind(exit) || (edge->flags & kCellEdgeUsed) == 0) continue;
    if (!EdgeStartPoint(edge, a) || !EdgeEndPoint(edge, b)) continue;
    const double distance = std::min(PointDistance(a, here), PointDistance(b, here));
    if (distance < best) {
      best = distance;
      exit = edge;
    }
  }
}

Edge* CellsNextEntry(const List<Loop>& cells, Edge* exit, const PassChainBuilder& chains,
                     int& exitState) {
  auto open = [](const Loop* cell) { return cell != nullptr && (cell->flags & kCellDone) == 0; };
  // The partner lies on the same segment, so the path can pass into the next cell without a
  // detour, and `exitState` is left as the caller had it.
  if (exit != nullptr && exit->partner != nullptr && open(exit->partner->owner)) {
    return exit->partner;
  }
  Point2D here;
  if (chains.Current(here)) {
    Edge* best = nullptr;
    bool fromStart = true;
    double nearest = 1e300;
    constexpr std::int32_t kTouched = kCellEdgeUsed | kCellEdgeStartReached | kCellEdgeEndReached;
    for (Loop* cell : cells) {
      if (!open(cell)) continue;
      for (Edge* edge : cell->edges) {
        if ((edge->flags & kTouched) == 0) continue;
        Point2D a;
        Point2D b;
        if (!EdgeStartPoint(edge, a) || !EdgeEndPoint(edge, b)) continue;
        const double da = PointDistance(a, here);
        const double db = PointDistance(b, here);
        // The strict comparison keeps the first edge found among equals, and an edge equally near
        // at both ends is entered from its start.
        if (std::min(da, db) < nearest) {
          nearest = std::min(da, db);
          best = edge;
          fromStart = da <= db;
        }
      }
    }
    if (best != nullptr) {
      CellEdgeMark(best, fromStart ? kCellEdgeFromStart : kCellEdgeFromEnd);
      // This is the only branch that changes `exitState`: the new edge was chosen by distance, so
      // the direction of the last cell says nothing about it.
      exitState = kRunUndecided;
      return best;
    }
  }
  for (Loop* cell : cells) {
    if (!open(cell)) continue;
    for (Edge* edge : cell->edges) {
      const Edge* twin = edge->partner;
      if (twin == nullptr || open(twin->owner)) continue;
      // The twin runs the other way, so its start is this edge's end. The bits are added directly
      // because CellEdgeMark would clear the other mark of the pair and rewrite the twin.
      if ((twin->flags & kCellEdgeStartReached) != 0) edge->flags |= kCellEdgeEndReached;
      if ((twin->flags & kCellEdgeEndReached) != 0) edge->flags |= kCellEdgeStartReached;
      return edge;
    }
  }
  for (Loop* cell : cells) {
    // The last resort needs no cut, mark or current point, so an open cell is still entered when
    // nothing connects it to the finished ones.
    if (open(cell)) return LoopFirstEdge(cell);
  }
  return nullptr;
}

}  // namespace marvane::hollowmill
