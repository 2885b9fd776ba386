#include "hollowmill/kernel/edge_joins.h"

#include <algorithm>
#include <optional>
#include <variant>
#include <vector>

#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/curve_join.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// The gap between the edges before the join; `joined` tells whether the curves were moved.
double JoinKeepingBoxes(Edge* a, Edge* b, bool& joined) {
  joined = false;
  Point2D end;
  Point2D start;
  if (!EdgeEndPoint(a, end) || !EdgeStartPoint(b, start)) return 0.0;
  const double gap = PointDistance(end, start);
  // Ends that already meet within the fine tolerance need no corner: the rebuild would move them
  // by rounding only, and most junctions of an offset chain are of this kind.
  if (gap <= Tolerances().Fine()) return gap;
  joined = CurvesJoinKeepBoxes(*a->curve, a->direction, *b->curve, b->direction);
  return gap;
}

// The gap between the points when it can decide anything, and no more than `below` otherwise.
// The gap of points closer than both bounds by a clear margin cannot join them nor raise the
// largest gap, and its length is left unworked: most junctions of an offset chain are so.
double GapUnlessBelow(Point2D end, Point2D start, double fine, double largest) {
  const double dx = start.x - end.x;
  const double dy = start.y - end.y;
  const double squared = dx * dx + dy * dy;
  const double below = std::min(fine, largest);
  if (squared < below * below * (1.0 - 1e-9)) return 0.0;
  return PointDistance(end, start);
}

// The edge's running start or end point, the one EdgeStartPoint or EdgeEndPoint gives: worked out
// here for lines and for arc records at their own ends, which is nearly every edge of a chain.
bool RunningEnd(const Edge* edge, bool atEnd, Point2D& point) {
  if (edge != nullptr && edge->curve != nullptr) {
    const Curve& curve = *edge->curve;
    const double t = (edge->direction >= 0) == atEnd ? curve.end.t : curve.start.t;
    if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
      point = (1.0 - t) * line->start + t * line->end;
      return true;
    }
    if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
        arc != nullptr && !arc->degenerate && (t == 0.0 || t == 1.0)) {
      point = t == 0.0 ? arc->start : arc->end;
      return true;
    }
  }
  return atEnd ? EdgeEndPoint(edge, point) : EdgeStartPoint(edge, point);
}

// Joins b's start to a's end unless they already meet within the fine tolerance, and raises the
// largest gap met by theirs.
bool JoinRaisingLargest(Edge* a, Edge* b, double& largest) {
  Point2D end;
  Point2D start;
  if (!RunningEnd(a, true, end) || !RunningEnd(b, false, start)) return false;
  const double fine = Tolerances().Fine();
  const double gap = GapUnlessBelow(end, start, fine, largest);
  largest = std::max(largest, gap);
  if (gap <= fine) return false;
  return CurvesJoinKeepBoxes(*a->curve, a->direction, *b->curve, b->direction);
}

// |dx| + |dy| is at most 1.5 times the length, so a chord whose |dx| + |dy| is over three times
// the length is longer than it without working the length out.
bool ChordClearlyLonger(Point2D start, Point2D end, double length) {
  return PointDistanceL1(start, end) > 3.0 * length;
}

// A whole arc record whose ends lie farther apart than the length is not short, and neither is a
// line that is clearly longer. The general test works the part out first and comes to the same
// answer; the long chains of an offset are mostly such edges.
bool WholeArcLongerThan(const Curve& curve, double length) {
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    return curve.start.t == 0.0 && curve.end.t == 1.0 &&
           ChordClearlyLonger(line->start, line->end, length);
  }
  const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
  return arc != nullptr && !arc->degenerate && curve.start.t == 0.0 && curve.end.t == 1.0 &&
         (ChordClearlyLonger(arc->start, arc->end, length) ||
          PointDistance(arc->start, arc->end) > length);
}

// An edge of a chain of more than one that EdgesDropShort takes away.
bool DropsAsShort(const Edge* edge, double length) {
  return edge != nullptr && edge->curve != nullptr && !WholeArcLongerThan(*edge->curve, length) &&
         CurveIsShort(*edge->curve, length);
}

}  // namespace

double EdgesJoinAt(Edge* a, Edge* b) {
  bool joined = false;
  const double gap = JoinKeepingBoxes(a, b, joined);
  if (joined) {
    CurveUpdateBox(*a->curve);
    CurveUpdateBox(*b->curve);
  }
  return gap;
}

void EdgesDropShort(List<Edge>& edges, double length) {
  if (edges.count() <= 1) return;
  for (ListNode<Edge>* node = edges.first(); node != nullptr;) {
    ListNode<Edge>* next = node->next;
    Edge* edge = node->data;
    if (DropsAsShort(edge, length)) {
      EdgeFree(edge);
      edges.Erase(node);
    }
    node = next;
  }
}

namespace {

// The walk of EdgesJoinGaps. Every kept edge but the first and the last is handed to `settled`, in
// order, as soon as no join will move it again (its node may then leave the list); the first and
// the last kept nodes come back for the caller, untouched but for their joins.
struct JoinEnds {
  ListNode<Edge>* first = nullptr;
  ListNode<Edge>* last = nullptr;
  double largest = 0.0;
};

template <typename Settled>
JoinEnds JoinGapsWalk(List<Edge>& edges, double gap, Settled settled) {
  // Most curves are moved at both ends; their boxes are worked out once, after the last move.
  std::vector<Curve*> moved;
  JoinEnds ends;
  const auto join = [&](Edge* a, Edge* b) {
    if (JoinRaisingLargest(a, b, ends.largest)) {
      if (moved.empty() || moved.back() != a->curve.get()) moved.push_back(a->curve.get());
      moved.push_back(b->curve.get());
    }
  };
  // The short edges go (as EdgesDropShort takes them) in the same walk that joins each kept edge to
  // the kept one before it, so a long chain passes through the cache once. An edge is judged
  // before its join, and a join moves only the edges on either side of it, so each edge is judged
  // as it came in, as when all of them are judged first.
  const double shortLength = Tolerances().Coincidence();
  const bool dropping = edges.count() > 1;
  for (ListNode<Edge>* node = edges.first(); node != nullptr;) {
    ListNode<Edge>* next = node->next;
    Edge* edge = node->data;
    if (dropping && DropsAsShort(edge, shortLength)) {
      EdgeFree(edge);
      edges.Erase(node);
    } else {
      if (ends.last == nullptr) {
        ends.first = node;
      } else {
        join(ends.last->data, edge);
        if (ends.last != ends.first) settled(ends.last);
      }
      ends.last = node;
    }
    node = next;
  }
  if (ends.first != ends.last) {
    Point2D end;
    Point2D start;
    if (EdgeEndPoint(ends.last->data, end) && EdgeStartPoint(ends.first->data, start) &&
        PointDistance(end, start) <= gap) {
      join(ends.last->data, ends.first->data);
    }
  }
  for (Curve* curve : moved) CurveUpdateBox(*curve);
  return ends;
}

struct CornerRecord {
  std::int32_t kind = kCornerNone;
  Point2D point;
};

CornerRecord RecordOf(const Edge& edge) {
  return {edge.cornerKind, edge.cornerPoint};
}

// Turns the edge round, giving it the record of the junction at its new end.
void TurnEdge(Edge& edge, const CornerRecord& atNewEnd) {
  edge.direction = -edge.direction;
  edge.cornerKind = CornerKindTurned(atNewEnd.kind);
  edge.cornerPoint = atNewEnd.point;
}

}  // namespace

double EdgesJoinGaps(List<Edge>& edges, double gap) {
  return JoinGapsWalk(edges, gap, [](ListNode<Edge>*) {}).largest;
}

void LoopJoinEdgesTurning(Loop* loop, double gap) {
  if (loop == nullptr) return;
  if ((loop->flags & kLoopGapsJoined) != 0) {
    LoopReverse(loop);
    return;
  }
  // Each settled edge is turned round and its node moved to the front of the turned list; each
  // takes the record of the edge before it, noted before that one was turned.
  List<Edge> turned;
  std::optional<CornerRecord> before;
  const JoinEnds ends = JoinGapsWalk(loop->edges, gap, [&](ListNode<Edge>* node) {
    if (!before) before = RecordOf(*loop->edges.first()->data);
    const CornerRecord own = RecordOf(*node->data);
    loop->edges.Unlink(node);
    TurnEdge(*node->data, *before);
    turned.Link(nullptr, node);
    before = own;
  });
  loop->flags |= kLoopGapsJoined;
  if (ends.first != nullptr) {
    // What is left is the first edge and the last: the last goes to the front and takes the record
    // of the edge before it, the first to the back with the last's.
    const CornerRecord first = RecordOf(*ends.first->data);
    const CornerRecord last = RecordOf(*ends.last->data);
    if (ends.last != ends.first) {
      loop->edges.Unlink(ends.last);
      TurnEdge(*ends.last->data, before ? *before : first);
      turned.Link(nullptr, ends.last);
    }
    loop->edges.Unlink(ends.first);
    TurnEdge(*ends.first->data, last);
    turned.Link(turned.last(), ends.first);
  }
  loop->edges = std::move(turned);
  ListReverse(loop->crossings);
}

}  // namespace marvane::hollowmill
