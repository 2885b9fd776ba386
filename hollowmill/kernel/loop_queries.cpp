/*
 * Measures loops without changing them: the smallest corner angle, whether a closed loop consists
 * of arcs, how many chords an edge takes, and the one curve that a smooth run of edges amounts to.
 * The corner search and the run both work from the tangents where neighbouring edges meet; where a
 * tangent cannot be had, the search passes over the corner and the run ends.
 */
#include <cmath>
#include <numbers>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;

bool TurnAt(const Edge* a, const Edge* b, double& angle) {
  Point2D out;
  Point2D in;
  if (!EdgeEndTangent(a, out) || !EdgeStartTangent(b, in)) return false;
  angle = VectorAngleBetween(out, in);
  return true;
}

bool KindIs(const Edge* edge, CurveKind kind) {
  return edge->curve != nullptr && CurveKindOf(*edge->curve) == kind;
}

// Two edges that one curve can stand for: lines, or arcs of one centre.
bool SameCarrier(const Edge* a, const Edge* b) {
  // Lines pass on their kind alone and arcs on their centre, without comparing radii: the edges
  // asked about meet end to end, and the caller's angle test settles the rest.
  if (KindIs(a, CurveKind::kLine) && KindIs(b, CurveKind::kLine)) return true;
  Point2D ca;
  Point2D cb;
  return KindIs(a, CurveKind::kArc) && KindIs(b, CurveKind::kArc) &&
         CurveArcCentre(*a->curve, ca) && CurveArcCentre(*b->curve, cb) &&
         Tolerances().SameCoordinate(ca.x, cb.x) && Tolerances().SameCoordinate(ca.y, cb.y);
}

}  // namespace

// A full turn is also the answer when no corner can be measured, as for a null loop or an open one
// of a single edge.
double LoopMinCornerAngle(const Loop* loop, Edge** before) {
  double smallest = kFullTurn;
  if (loop == nullptr) return smallest;
  for (ListNode<Edge>* node = loop->edges.first(); node != nullptr && node->next != nullptr;
       node = node->next) {
    double angle = 0.0;
    if (TurnAt(node->data, node->next->data, angle) && angle < smallest) {
      smallest = angle;
      if (before != nullptr) *before = node->data;
    }
  }
  // The corner from the last edge back to the first has no link in the list, so the walk above
  // misses it; only a closed loop has one.
  double closing = 0.0;
  if (loop->closed && !loop->edges.empty() &&
      TurnAt(LoopLastEdge(loop), LoopFirstEdge(loop), closing) && closing < smallest) {
    smallest = closing;
  }
  return smallest;
}

double LoopsMinCornerAngle(const List<Loop>& loops, Edge** before) {
  double smallest = kFullTurn;
  for (const Loop* loop : loops) {
    Edge* edge = nullptr;
    const double angle = LoopMinCornerAngle(loop, &edge);
    if (angle < smallest) {
      smallest = angle;
      if (before != nullptr && edge != nullptr) *before = edge;
    }
  }
  return smallest;
}

bool LoopIsAllArcs(const Loop* loop, Point2D& centre, double& radius) {
  if (loop == nullptr || !loop->closed || loop->edges.empty()) return false;
  for (const Edge* edge : loop->edges) {
    // Each arc overwrites the centre and radius, so on success they are the last arc's, and on
    // failure they may hold those of an earlier one.
    if (!KindIs(edge, CurveKind::kArc) ||
        !CurveArcInfo(*edge->curve, &centre, &radius, nullptr, nullptr, nullptr)) {
      return false;
    }
  }
  return true;
}

int EdgeChordCount(const Edge* edge, const CurveParam* p, const CurveParam* q, double tolerance) {
  if (edge == nullptr || edge->curve == nullptr) return 0;
  // Such an edge runs against its curve, so its first parameter is the curve's later one.
  if (edge->direction < 0) std::swap(p, q);
  return CurveChordCount(*edge->curve, p, q, tolerance);
}

CurvePtr LoopRunAsCurve(const Loop* loop, ListNode<Edge>* from, double angleTolerance) {
  if (loop == nullptr || loop->edges.empty()) return nullptr;
  ListNode<Edge>* first = from != nullptr ? from : loop->edges.first();
  const Edge* head = first->data;
  if (!KindIs(head, CurveKind::kLine) && !KindIs(head, CurveKind::kArc)) {
    return head->curve != nullptr ? CurveCopy(*head->curve) : nullptr;
  }
  // Walk on while the next edge carries on smoothly on the same line or circle.
  ListNode<Edge>* last = first;
  for (;;) {
    ListNode<Edge>* next = ListNextCircular(*last, loop->edges);
    // Back at its own first node, the run takes in every edge, as with a circle made of two arcs,
    // and no curve is made.
    if (next == first) return nullptr;
    if (!loop->closed && next == loop->edges.first()) break;
    // The angle at the junction between the way back along the edge and the way on along the
    // next: a straight half turn where the two carry on smoothly.
    Point2D out;
    Point2D in;
    // Tangents (1, 0) and (1, 0) give pi, a difference of 0; a square corner on to (0, 1) is off
    // by half of pi and ends the run.
    if (!SameCarrier(last->data, next->data) || !EdgeEndTangent(last->data, out) ||
        !EdgeStartTangent(next->data, in) ||
        std::abs(VectorAngleBetween(-out, in) - std::numbers::pi) > angleTolerance) {
      break;
    }
    last = next;
  }
  Point2D start;
  Point2D end;
  EdgeStartPoint(head, start);
  EdgeEndPoint(last->data, end);
  if (KindIs(head, CurveKind::kLine)) return CurveNewLine(start, end);
  Point2D centre;
  CurveArcCentre(*head->curve, centre);
  // Three points cannot fix an arc whose ends coincide, so this case needs the full circle.
  if (Tolerances().SameCoordinate(start.x, end.x) && Tolerances().SameCoordinate(start.y, end.y)) {
    return CurveNewCircleThrough(centre, start);
  }
  Point2D middle;
  // The head's middle lies within the whole run, so it picks the right way round: for arcs 0 to 90
  // and 90 to 180 degrees, the point at 45.
  EdgeMidPoint(head, middle);
  return CurveNewArcThreePoints(start, middle, end);
}

}  // namespace marvane::hollowmill
