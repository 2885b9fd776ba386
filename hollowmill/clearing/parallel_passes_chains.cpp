#include "hollowmill/clearing/parallel_passes_chains.h"

#include <algorithm>

#include "hollowmill/clearing/monotone_cells.h"
#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// The place lies before (or at) the other one on the same edge, in the edge's running direction.
bool NotAfter(const Edge* edge, const CurveParam& a, const CurveParam& b) {
  return (b.t - a.t) * edge->direction >= -Tolerances().Resolution();
}

// Every arc of a cell had its box worked out for its range when it was turned into place or
// trimmed, so a whole arc's copy keeps it. A line's box costs little to work out again, and the
// cut lines laid across a cell come with a box of their own making.
bool IsArc(const Edge* edge) {
  return edge->curve != nullptr && CurveKindOf(*edge->curve) == CurveKind::kArc;
}

// The copies of the stretch from one place forwards to the other, wrapping past the loop's last
// edge; the originals of the copies are written out alongside. The loop's list is walked in place:
// a stretch is mostly short against its loop.
bool CopyForwards(const LoopPosition& from, const LoopPosition& to, List<Edge>& out,
                  std::vector<Edge*>& originals) {
  const List<Edge>& edges = from.edge->owner->edges;
  const ListNode<Edge>* first = ListFind(edges, from.edge);
  const ListNode<Edge>* last = ListFind(edges, to.edge);
  if (first == nullptr || last == nullptr) return false;
  auto add = [&](Edge* edge, const CurveParam* start, const CurveParam* end) {
    Edge* copy = start == nullptr && end == nullptr && IsArc(edge)
                     ? EdgeCopyWhole(edge)
                     : EdgeCopyTrimmed(edge, start, end);
    if (copy == nullptr) return true;  // nothing of it between the places
    originals.push_back(edge);
    if (ListAppend(out, copy) == nullptr) {
      EdgeFree(copy);
      return false;
    }
    return true;
  };
  if (first == last && NotAfter(from.edge, from.param, to.param)) {
    return add(from.edge, &from.param, &to.param);
  }
  if (!add(from.edge, &from.param, nullptr)) return false;
  for (const ListNode<Edge>* node = ListNextCircular(*first, edges); node != last;
       node = ListNextCircular(*node, edges)) {
    if (!add(node->data, nullptr, nullptr)) return false;
  }
  return add(to.edge, nullptr, &to.param);
}

}  // namespace

bool LoopStretchCopy(const LoopPosition& from, const LoopPosition& to, List<Edge>& out) {
  std::vector<Edge*> originals;
  return from.edge != nullptr && to.edge != nullptr && from.edge->owner != nullptr &&
         from.edge->owner == to.edge->owner && CopyForwards(from, to, out, originals);
}

namespace {

// A pass meets its links at a hatch hit, which the pass takes from the line and the link from the
// edge's parameter; where the parameter was kept at an arc's end the two lie apart, within the
// tolerance but beyond the rounding, and the path would step between two records. The line on
// either side of the join moves its end onto the other's, a tilt within the tolerance, so the path
// runs on; ends apart by their rounding are left as they are.
bool StepOver(Loop* chain, Edge* edge, Point2D end, Point2D start) {
  const double res = Tolerances().Resolution();
  if (PointDistanceSquared(end, start) <= res * res) return true;
  Edge* tail = LoopLastEdge(chain);
  if (tail == nullptr) return true;
  const auto isLine = [](const Edge* e) { return CurveKindOf(*e->curve) == CurveKind::kLine; };
  Point2D from;
  Point2D to;
  if (isLine(tail) && EdgeStartPoint(tail, from)) {
    CurvePtr moved = CurveNewLine(from, start);
    if (!moved) return false;
    tail->curve = std::move(moved);
    tail->direction = 1;
  } else if (isLine(edge) && EdgeEndPoint(edge, to)) {
    CurvePtr moved = CurveNewLine(end, to);
    if (!moved) return false;
    edge->curve = std::move(moved);
    edge->direction = 1;
  }
  return true;
}

void ClearCellBits(Edge* edge) {
  edge->flags &= ~kCellEdgeBits;
  edge->partner = nullptr;
}

}  // namespace

std::vector<Edge*> LoopEdgesInOrder(const Loop& loop) {
  std::vector<Edge*> edges;
  edges.reserve(static_cast<std::size_t>(loop.edges.count()));
  for (Edge* edge : loop.edges) edges.push_back(edge);
  return edges;
}

std::int32_t CellCutKind(const Edge* edge) {
  return edge != nullptr ? edge->flags & kCellEdgeCut : 0;
}

bool CellEdgeIsCutOrLevel(const Edge* edge) {
  return edge != nullptr && (edge->flags & (kCellEdgeCut | kCellEdgeHorizontal)) != 0;
}

void CellEdgeMark(Edge* edge, std::int32_t mark) {
  if (edge == nullptr) return;
  const bool reached = (mark & (kCellEdgeStartReached | kCellEdgeEndReached)) != 0;
  const std::int32_t pair =
      reached ? kCellEdgeStartReached | kCellEdgeEndReached : kCellEdgeFromStart | kCellEdgeFromEnd;
  const std::int32_t opposite = pair & ~mark;
  edge->flags = (edge->flags & ~pair) | mark;
  if (edge->partner != nullptr) edge->partner->flags = (edge->partner->flags & ~pair) | opposite;
}

void CellEdgeUse(Edge* edge) {
  if (edge == nullptr) return;
  edge->flags |= kCellEdgeUsed;
  if (edge->partner != nullptr) edge->partner->flags |= kCellEdgeUsed;
}

LoopPosition EdgeStartPosition(Edge* edge) {
  return {edge, EdgeStartParam(edge)};
}

LoopPosition EdgeEndPosition(Edge* edge) {
  return {edge, EdgeEndParam(edge)};
}

bool PassChainBuilder::Append(Edge* edge, bool provisional) {
  return Add(edge, provisional, true);
}

void PassChainBuilder::Settle() {
  if (unsettled_ != nullptr) LoopUpdateClosed(unsettled_);
  unsettled_ = nullptr;
}

bool PassChainBuilder::Add(Edge* edge, bool provisional, bool settle) {
  if (edge == nullptr) {
    Settle();
    failed_ = true;
    return false;
  }
  ClearCellBits(edge);
  Point2D start;
  EdgeStartPoint(edge, start);
  Loop* last = ListLastData(chains_);
  if (last != nullptr) {
    Edge* tail = LoopLastEdge(last);
    Point2D tailStart;
    if (tail != nullptr && (tail->flags & kCellEdgeProvisional) != 0 &&
        EdgeStartPoint(tail, tailStart) && PointsCoincide(tailStart, start)) {
      Settle();
      LoopEdited(last);
      ListRemoveData(last->edges, tail);
      EdgeFree(tail);
      if (last->edges.empty()) {
        ListRemoveData(chains_, last);
        LoopFree(last);
        if (!groups_.empty()) groups_.pop_back();
      } else {
        LoopUpdateBox(last);
      }
      last = ListLastData(chains_);
    }
  }
  Point2D end;
  const bool joins =
      !startNew_ && last != nullptr && LoopEndPoint(last, end) && PointsCoincide(end, start);
  if (!joins) {
    Settle();
    last = LoopNew();
    if (last == nullptr || ListAppend(chains_, last) == nullptr) {
      LoopFree(last);
      EdgeFree(edge);
      failed_ = true;
      return false;
    }
    groups_.push_back(group_);
    startNew_ = false;
  }
  if (joins && !StepOver(last, edge, end, start)) {
    Settle();
    EdgeFree(edge);
    failed_ = true;
    return false;
  }
  if (provisional) edge->flags |= kCellEdgeProvisional;
  // Adding the edge settles whether the chain closes, unless that is left for later.
  if ((settle ? LoopAddEdge(last, edge, false) : LoopAddEdgeUnsettled(last, edge, false)) ==
      nullptr) {
    Settle();
    EdgeFree(edge);
    failed_ = true;
    return false;
  }
  unsettled_ = settle ? nullptr : last;
  return true;
}

void PassChainBuilder::BeginGroup(std::int32_t group) {
  group_ = group;
  startNew_ = true;
}

bool PassChainBuilder::AppendLine(Point2D from, Point2D to) {
  if (PointsCoincide(from, to)) return true;
  Edge* edge = EdgeNew(nullptr, CurveNewLine(from, to), 1);
  return Append(edge);
}

bool PassChainBuilder::AppendCopy(Edge* edge, bool reversed) {
  if (edge != nullptr && edge->owner != nullptr) {
    run_.push_back({EdgeStartPosition(edge), EdgeEndPosition(edge)});
  }
  Edge* copy = EdgeCopy(edge);
  if (copy != nullptr && reversed) copy->direction = -copy->direction;
  return Append(copy);
}

bool PassChainBuilder::Link(const LoopPosition& from, const LoopPosition& to, bool forwards,
                            bool provisional, std::vector<Edge*>* cutsRunOver) {
  if (from.edge == nullptr || to.edge == nullptr || from.edge->owner == nullptr ||
      from.edge->owner != to.edge->owner) {
    return true;
  }
  OwnedEdges pieces;
  std::vector<Edge*> originals;
  const bool copied = forwards ? CopyForwards(from, to, pieces, originals)
                               : CopyForwards(to, from, pieces, originals);
  if (!copied) {
    failed_ = true;
    return false;
  }
  run_.push_back(forwards ? Stretch{from, to} : Stretch{to, from});
  if (!forwards) {
    EdgeListReverse(pieces);
    std::reverse(originals.begin(), originals.end());
  }
  for (Edge* original : originals) {
    CellEdgeUse(original);
    if (cutsRunOver != nullptr && CellCutKind(original) != 0) cutsRunOver->push_back(original);
  }
  // The reached ends: the path leaves the first place and arrives at the second.
  if (forwards) {
    CellEdgeMark(from.edge, kCellEdgeEndReached);
    CellEdgeMark(to.edge, kCellEdgeStartReached);
  } else {
    CellEdgeMark(from.edge, kCellEdgeStartReached);
    CellEdgeMark(to.edge, kCellEdgeEndReached);
  }
  const bool lastIsCutOrLevel = !originals.empty() && CellEdgeIsCutOrLevel(originals.back());
  while (!pieces.empty()) {
    Edge* piece = ListFirstData(pieces);
    ListPopFront(pieces);
    const bool isLast = pieces.empty();
    if (!Add(piece, isLast && provisional && !lastIsCutOrLevel, isLast)) return false;
  }
  return true;
}

std::vector<PassChainBuilder::Stretch> PassChainBuilder::TakeRun() {
  std::vector<Stretch> taken;
  taken.swap(run_);
  return taken;
}

bool PassChainBuilder::Current(Point2D& point) const {
  const Loop* last = ListLastData(chains_);
  return last != nullptr && LoopEndPoint(last, point);
}

}  // namespace marvane::hollowmill
