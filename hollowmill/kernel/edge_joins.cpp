#include "hollowmill/kernel/edge_joins.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <variant>

#include "hollowmill/kernel/bulge_arc.h"
#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/curve_join.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/loop_area_bound.h"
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
  EdgeEdited(a);
  EdgeEdited(b);
  joined = CurvesJoinKeepBoxes(*a->curve, a->direction, *b->curve, b->direction);
  return gap;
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

// The edge's running ends as the joins read them, and whether each could be worked out. `fast`
// tells that both came from a line's formula or an arc record's own range, where they lie within
// rounding of the points the short-edge test measures between.
struct RunningEnds {
  Point2D start;
  Point2D end;
  bool startKnown = false;
  bool endKnown = false;
  bool fast = false;
};

// An arc record's point at t from its own ends or formula, when t lies in its range.
// Inline: the joins ask it at both ends of every arc.
[[gnu::always_inline]] inline bool FastArcPoint(const BulgeArc& arc, double t, Point2D& point) {
  if (t < 0.0 || t > 1.0) return false;
  if (t == 0.0 || t == 1.0) {
    point = t == 0.0 ? arc.start : arc.end;
  } else {
    ArcPointTangent(arc, t, &point, nullptr);
  }
  return true;
}

// EndsOf for an edge that is not a line; out of line, so the walks over long chains of lines
// carry nothing of it.
[[gnu::noinline]] RunningEnds EndsOfNonLine(const Edge* edge) {
  RunningEnds ends;
  if (edge == nullptr || edge->curve == nullptr) return ends;
  const Curve& curve = *edge->curve;
  const bool forward = edge->direction >= 0;
  const double t_start = forward ? curve.start.t : curve.end.t;
  const double t_end = forward ? curve.end.t : curve.start.t;
  bool start_fast = false;
  bool end_fast = false;
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
      arc != nullptr && !arc->degenerate) {
    start_fast = FastArcPoint(*arc, t_start, ends.start);
    end_fast = FastArcPoint(*arc, t_end, ends.end);
  }
  ends.fast = start_fast && end_fast;
  ends.startKnown = start_fast || EdgeStartPoint(edge, ends.start);
  ends.endKnown = end_fast || EdgeEndPoint(edge, ends.end);
  return ends;
}

// A whole arc record, as every corner arc of an offset is, gives its own ends at t = 0 and t = 1,
// as FastArcPoint reads them there, without the call out of line; the others go to EndsOfNonLine.
inline RunningEnds EndsOfWholeArcOrOther(const Edge* edge) {
  const Curve* curve = edge != nullptr ? edge->curve.get() : nullptr;
  const auto* arc = curve != nullptr ? std::get_if<BulgeArc>(&curve->geometry) : nullptr;
  if (arc == nullptr || arc->degenerate || curve->start.t != 0.0 || curve->end.t != 1.0) {
    return EndsOfNonLine(edge);
  }
  const bool forward = edge->direction >= 0;
  RunningEnds ends;
  ends.start = forward ? arc->start : arc->end;
  ends.end = forward ? arc->end : arc->start;
  ends.startKnown = ends.endKnown = ends.fast = true;
  return ends;
}

// The kind is read once for both ends; a line, most edges of an offset chain, takes its formula
// at both parameters straight away, inline in the walks.
inline RunningEnds EndsOf(const Edge* edge) {
  const auto* line = edge != nullptr && edge->curve != nullptr
                         ? std::get_if<LineSegment>(&edge->curve->geometry)
                         : nullptr;
  if (line == nullptr) return EndsOfWholeArcOrOther(edge);
  const Curve& curve = *edge->curve;
  const bool forward = edge->direction >= 0;
  const double t_start = forward ? curve.start.t : curve.end.t;
  const double t_end = forward ? curve.end.t : curve.start.t;
  RunningEnds ends;
  ends.start = (1.0 - t_start) * line->start + t_start * line->end;
  ends.end = (1.0 - t_end) * line->start + t_end * line->end;
  ends.startKnown = ends.endKnown = ends.fast = true;
  return ends;
}

// An edge of a chain of more than one that EdgesDropShort takes away. Ends clearly farther apart
// than the length settle it without measuring the part; otherwise the curve is measured, which
// may straighten a nearly flat arc (`measured` tells the caller its ends are to be read again),
// which `edits`, where given, is told of first.
bool DropsAsShort(Edge* edge, const RunningEnds& ends, double length, bool& measured,
                  AreaBoundEdits* edits) {
  measured = false;
  if (edge == nullptr || edge->curve == nullptr) return false;
  if (ends.fast && ChordClearlyLonger(ends.start, ends.end, length)) return false;
  if (WholeArcLongerThan(*edge->curve, length)) return false;
  measured = true;
  if (edits != nullptr) edits->Leaving(edge);
  return CurveIsShort(*edge->curve, length);
}

// The largest gap met along a chain and the squared distance below which a gap can neither join
// its ends nor raise the largest, kept up to date as the largest rises. Where the largest is not
// asked for, that distance stays at the fine tolerance's: the gaps below it join nothing whatever
// their length, and most of an offset chain's lie there without meeting exactly.
class LargestGap {
 public:
  // `edits`, where given, is told of every edge a join moves.
  LargestGap(double fine, bool wanted, AreaBoundEdits* edits)
      : fine_(fine), wanted_(wanted), edits_(edits) {
    Raise(0.0);
  }

  double value() const { return largest_; }

  // Joins b's start to a's end unless they already meet within the fine tolerance, and raises the
  // largest gap met by theirs; false when the ends cannot be worked out or nothing moved. Most
  // junctions of an offset chain lie closer than both bounds by a clear margin, which their
  // squared distance shows without working the length out.
  bool Join(Edge* a, bool aEndKnown, Point2D aEnd, Edge* b, bool bStartKnown, Point2D bStart) {
    if (!aEndKnown || !bStartKnown) return false;
    const double dx = bStart.x - aEnd.x;
    const double dy = bStart.y - aEnd.y;
    if (dx * dx + dy * dy < unseen_) return false;
    // Ends that meet exactly, as most of a clean outline's do, neither join nor raise the largest
    // gap, even while the largest is still nothing.
    if (dx == 0.0 && dy == 0.0) return false;
    return JoinMeasured(a, aEnd, b, bStart);
  }

 private:
  void Raise(double gap) {
    largest_ = std::max(largest_, gap);
    const double below = wanted_ ? std::min(fine_, largest_) : fine_;
    unseen_ = below * below * (1.0 - 1e-9);
  }

  bool JoinMeasured(Edge* a, Point2D aEnd, Edge* b, Point2D bStart) {
    const double gap = PointDistance(aEnd, bStart);
    Raise(gap);
    if (gap <= fine_) return false;
    EdgeEdited(a);
    EdgeEdited(b);
    if (edits_ == nullptr)
      return CurvesJoinKeepBoxes(*a->curve, a->direction, *b->curve, b->direction);
    edits_->Leaving(a);
    edits_->Leaving(b);
    const bool joined = CurvesJoinKeepBoxes(*a->curve, a->direction, *b->curve, b->direction);
    edits_->Moved(a);
    edits_->Moved(b);
    return joined;
  }

  double fine_;
  bool wanted_;
  AreaBoundEdits* edits_;
  double largest_ = 0.0;
  double unseen_ = 0.0;
};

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
    if (edge != nullptr && edge->curve != nullptr && !WholeArcLongerThan(*edge->curve, length) &&
        CurveIsShort(*edge->curve, length)) {
      EdgeEdited(edge);
      EdgeFree(edge);
      edges.Erase(node);
    }
    node = next;
  }
}

namespace {

// `wantLargest` tells whether the largest gap is asked for; answers it, 0 where it is not. `edits`,
// where given, is told of every edge moved or dropped.
double JoinChainGaps(List<Edge>& edges, double gap, bool wantLargest, AreaBoundEdits* edits) {
  // One walk drops the short edges and joins each kept edge to the kept one before it. An edge is
  // judged before its join, and a join moves only the edges on either side of it, so each is
  // judged as it came in, as when all are judged first. Each edge's ends are worked out once, for
  // the judgement and the joins on both sides, and again only after a join or the judgement moved
  // the curve. A moved curve's box is worked out once no join will move it again.
  const KernelTolerances& tol = Tolerances();
  const double short_length = tol.Coincidence();
  const bool dropping = edges.count() > 1;
  LargestGap largest(tol.Fine(), wantLargest, edits);
  Edge* first = nullptr;
  Point2D first_start;
  bool first_start_known = false;
  bool first_moved = false;
  Edge* previous = nullptr;
  Point2D previous_end;
  bool previous_end_known = false;
  bool previous_moved = false;
  for (ListNode<Edge>* node = edges.first(); node != nullptr;) {
    ListNode<Edge>* next = node->next;
    Edge* edge = node->data;
    RunningEnds ends = EndsOf(edge);
    bool measured = false;
    if (dropping && DropsAsShort(edge, ends, short_length, measured, edits)) {
      if (edits != nullptr && !measured) edits->Leaving(edge);
      EdgeEdited(edge);
      EdgeFree(edge);
      edges.Erase(node);
      node = next;
      continue;
    }
    if (measured) {
      ends = EndsOf(edge);
      if (edits != nullptr) edits->Moved(edge);
    }
    bool moved = false;
    if (previous == nullptr) {
      first = edge;
      first_start = ends.start;
      first_start_known = ends.startKnown;
    } else if (largest.Join(previous, previous_end_known, previous_end, edge, ends.startKnown,
                            ends.start)) {
      moved = true;
      previous_moved = true;
      ends = EndsOf(edge);
    }
    if (previous_moved) {
      // Only the closing join can move the first edge again.
      if (previous == first) {
        first_moved = true;
      } else {
        CurveUpdateBox(*previous->curve);
      }
    }
    previous = edge;
    previous_end = ends.end;
    previous_end_known = ends.endKnown;
    previous_moved = moved;
    node = next;
  }
  if (previous != nullptr && previous != first) {
    // A join at the first edge's end may have rebuilt its record, start and all.
    if (first_moved) {
      const RunningEnds ends = EndsOf(first);
      first_start = ends.start;
      first_start_known = ends.startKnown;
    }
    // Ends that meet exactly, as a clean closed outline's do, neither join nor raise the largest
    // gap, so the distance is not worked out for them.
    if (previous_end_known && first_start_known && !(previous_end == first_start) &&
        PointDistance(previous_end, first_start) <= gap &&
        largest.Join(previous, previous_end_known, previous_end, first, first_start_known,
                     first_start)) {
      previous_moved = true;
      first_moved = true;
    }
    if (previous_moved) CurveUpdateBox(*previous->curve);
    if (first_moved) CurveUpdateBox(*first->curve);
  }
  return wantLargest ? largest.value() : 0.0;
}

// Chains of fewer edges are walked whatever they are: the test below would cost them about what
// it spares the few that pass it.
constexpr std::int32_t kRingsSkippedFrom = 64;

// Whether the chain is a ring of whole lines, each starting exactly where the one before ends and
// the first where the last ends, every chord finite and clearly longer than the short length: the
// walk above would then drop, join and move nothing. A line's formula gives its segment's own ends
// at t = 0 and t = 1 but for the sign of a zero, which none of the walk's tests reads, so the
// segments' ends are compared as they stand; a finite chord shows every coordinate finite, as the
// formula needs for that. A clean closed outline, the source of most offsets, is such a ring.
// Out of line, so the walk keeps its own code as it was.
[[gnu::noinline]] bool RingOfLinesMeetingExactly(const List<Edge>& edges, double shortLength) {
  // ChordClearlyLonger's bound, taken once; a line's L1 chord is the same whichever way it runs.
  const double clearlyLonger = 3.0 * shortLength;
  constexpr double kLargest = std::numeric_limits<double>::max();
  const auto ends = [&](const Edge* edge, Point2D& start, Point2D& end) {
    if (edge == nullptr || edge->curve == nullptr) return false;
    const Curve& curve = *edge->curve;
    const auto* line = std::get_if<LineSegment>(&curve.geometry);
    if (line == nullptr || curve.start.t != 0.0 || curve.end.t != 1.0) return false;
    const double chord = PointDistanceL1(line->start, line->end);
    if (!(chord <= kLargest && chord > clearlyLonger)) return false;
    const bool forward = edge->direction >= 0;
    start = forward ? line->start : line->end;
    end = forward ? line->end : line->start;
    return true;
  };
  const ListNode<Edge>* node = edges.first();
  if (node == nullptr) return false;
  Point2D firstStart;
  Point2D previousEnd;
  if (!ends(node->data, firstStart, previousEnd)) return false;
  for (node = node->next; node != nullptr; node = node->next) {
    Point2D start;
    Point2D end;
    if (!ends(node->data, start, end) || !(start == previousEnd)) return false;
    previousEnd = end;
  }
  return previousEnd == firstStart;
}

}  // namespace

double EdgesJoinGaps(List<Edge>& edges, double gap) {
  return JoinChainGaps(edges, gap, true, nullptr);
}

void EdgesCloseGaps(List<Edge>& edges, double gap, AreaBoundEdits* edits) {
  if (edges.count() >= kRingsSkippedFrom &&
      RingOfLinesMeetingExactly(edges, Tolerances().Coincidence())) {
    return;
  }
  JoinChainGaps(edges, gap, false, edits);
}

}  // namespace marvane::hollowmill
