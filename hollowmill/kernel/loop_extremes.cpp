/*
 * Finds where a loop turns round along x or y, and cuts its edges there. Splitting trims copies of
 * an edge between its interior extremes and puts them in its place in the loop's list. The turn
 * searches compare the travel of neighbouring edges and append records to a list the caller passes
 * in. Travel is judged from end points alone, so a curve that bulges out and comes back reads as
 * level until it has been split on the same axis. Code here that replaces edges also calls
 * LoopEdited on the loop.
 */
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_transforms.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

double Coordinate(Point2D p, int axis) {
  return axis == 0 ? p.x : p.y;
}

// +1 rising, -1 falling, 0 level (within the coincidence tolerance) along the axis.
int Travel(const Edge* edge, int axis) {
  Point2D start;
  Point2D end;
  if (!EdgeStartPoint(edge, start) || !EdgeEndPoint(edge, end)) return 0;
  const double d = Coordinate(end, axis) - Coordinate(start, axis);
  if (Tolerances().WithinCoincidence(d)) return 0;
  return d > 0.0 ? 1 : -1;
}

bool IsLine(const Edge* edge) {
  return edge->curve != nullptr && CurveKindOf(*edge->curve) == CurveKind::kLine;
}

// Takes the record over: the list holds it on success, and it is freed here when the list cannot
// take it. A null record, as a failed allocation gives, counts as not stored, so callers can add
// the answer to a tally.
bool Append(List<ExtremumRecord>& out, ExtremumRecord* record) {
  if (record == nullptr) return false;
  if (ListAppend(out, record) != nullptr) return true;
  ExtremumRecordFree(record);
  return false;
}

}  // namespace

bool EdgeSplitAtExtremes(const Edge* edge, int axis, List<Edge>& pieces) {
  if (edge == nullptr || edge->curve == nullptr) return false;
  std::vector<AxisExtremeRecord> extremes;
  CurveAxisExtremes(*edge->curve, axis, extremes);
  const double tol = Tolerances().Coincidence();
  const double s = EdgeStartParam(edge).t;
  const double e = EdgeEndParam(edge).t;
  std::vector<CurveParam> cuts;
  for (const AxisExtremeRecord& extreme : extremes) {
    // A cut at the edge's own end would make a piece of no length. s and e are in running order,
    // so s may be the larger.
    if (std::abs(extreme.t - s) <= tol || std::abs(extreme.t - e) <= tol) continue;
    cuts.push_back({extreme.t, extreme.span});
  }
  if (cuts.empty()) return false;
  std::stable_sort(cuts.begin(), cuts.end(),
                   [](const CurveParam& a, const CurveParam& b) { return a.t < b.t; });
  // The pieces have to come out in running order. With cuts at 0.25 and 0.75, a forward edge is
  // cut at 0.25 first and a reversed one at 0.75 first.
  if (edge->direction < 0) std::reverse(cuts.begin(), cuts.end());
  const CurveParam* previous = nullptr;
  // There is one more piece than there are cuts, and a null bound stands for the edge's own end.
  // Two cuts ask for start to first, first to second and second to end.
  for (std::size_t i = 0; i <= cuts.size(); ++i) {
    const CurveParam* next = i < cuts.size() ? &cuts[i] : nullptr;
    if (Edge* piece = EdgeCopyTrimmed(edge, previous, next)) {
      if (ListAppend(pieces, piece) == nullptr) EdgeFree(piece);
    }
    previous = next;
  }
  return true;
}

void LoopSplitAtExtremesMasked(Loop* loop, int axis, std::int32_t mask) {
  if (loop == nullptr) return;
  for (ListNode<Edge>* node = loop->edges.first(); node != nullptr;) {
    // Taken before the node can be erased. The pieces go in ahead of this node, so the walk does
    // not meet them again.
    ListNode<Edge>* next = node->next;
    Edge* edge = node->data;
    List<Edge> pieces;
    if ((mask == 0 || (edge->flags & mask) != 0) && EdgeSplitAtExtremes(edge, axis, pieces)) {
      for (Edge* piece : pieces) piece->owner = loop;
      LoopEdited(loop);
      // The pieces take the edge's place in the list.
      ListNode<Edge>* at = node->prev;
      while (!pieces.empty()) {
        ListNode<Edge>* moved = pieces.first();
        pieces.Unlink(moved);
        loop->edges.Link(at, moved);
        // Linking the next piece after the one just placed keeps the running order.
        at = moved;
      }
      EdgeFree(edge);
      loop->edges.Erase(node);
    }
    node = next;
  }
}

void LoopSplitAtExtremes(Loop* loop, int axis) {
  LoopSplitAtExtremesMasked(loop, axis, 0);
}

void LoopsSplitAtExtremes(const List<Loop>& loops, int axis) {
  for (Loop* loop : loops) LoopSplitAtExtremes(loop, axis);
}

void LoopSplitAtExtremesTurned(Loop* loop, double angle, std::int32_t mask) {
  if (loop == nullptr) return;
  // Kept from before the first rotation, as both need the same centre to bring the loop back to
  // its place. Turning by -angle lays the direction along x, so extremes in y are the ones across
  // it; for a quarter turn the cuts fall at the loop's own x extremes.
  const Point2D centre = BoxCentre(loop->box);
  LoopRotate(loop, centre, -angle);
  LoopSplitAtExtremesMasked(loop, 1, mask);
  LoopRotate(loop, centre, angle);
}

bool LoopAxisExtreme(const Loop* loop, int axis, int sense, std::int32_t mask, double& value) {
  if (loop == nullptr) return false;
  bool found = false;
  for (const Edge* edge : loop->edges) {
    if (mask != 0 && (edge->flags & mask) == 0) continue;
    double v = 0.0;
    if (edge->curve == nullptr || !CurveExtremeCoordinate(*edge->curve, axis, sense, v)) continue;
    const bool better = sense > 0 ? v >= value : v < value;
    // The first answer is taken whatever value held on entry. With no answer value is left as it
    // was.
    if (!found || better) value = v;
    found = true;
  }
  return found;
}

bool LoopAxisExtremeAll(const Loop* loop, int axis, int sense, double& value) {
  return LoopAxisExtreme(loop, axis, sense, 0, value);
}

// Start points alone are compared, so a bulge inside an edge does not count unless the loop was
// split there first. Ties keep the earlier point, and when the loop has no start point neither
// output is written.
void LoopAxisRange(const Loop* loop, int axis, Point2D* lowest, Point2D* highest) {
  Point2D low;
  if (!LoopStartPoint(loop, low)) return;
  Point2D high = low;
  for (const Edge* edge : loop->edges) {
    Point2D p;
    if (!EdgeStartPoint(edge, p)) continue;
    if (Coordinate(p, axis) < Coordinate(low, axis)) low = p;
    if (Coordinate(p, axis) > Coordinate(high, axis)) high = p;
  }
  if (lowest != nullptr) *lowest = low;
  if (highest != nullptr) *highest = high;
}

// Null when memory runs out. The record points at the edges without owning them, so it must not be
// followed to an edge that has since been freed.
ExtremumRecord* ExtremumRecordNew(std::int32_t type, std::int32_t range, Edge* edge0, double t0,
                                  Edge* edge1, double t1, double value) {
  return new (std::nothrow) ExtremumRecord{type, range, edge0, t0, edge1, t1, value};
}

void ExtremumRecordFree(ExtremumRecord* record) {
  delete record;
}

void ExtremumRecordPrint(const ExtremumRecord* record, std::FILE* stream) {
  if (record == nullptr) return;
  std::fprintf(stream, "Extremum record data:\n\n");
  std::fprintf(stream, "type: %d\n", static_cast<int>(record->type));
  std::fprintf(stream, "range: %d\n", static_cast<int>(record->range));
  std::fprintf(stream, "value: %lf\n", record->value);
  std::fprintf(stream, "edge0: %" PRIxPTR " t0: %lf\n",
               reinterpret_cast<std::uintptr_t>(record->edge0), record->t0);
  std::fprintf(stream, "edge1: %" PRIxPTR " t1: %lf\n\n",
               reinterpret_cast<std::uintptr_t>(record->edge1), record->t1);
}

// The type is the travel of the edge before the junction, so rising to falling gives 1 here but -1
// in LoopAxisExtremumRecords. The answer also counts records that were in the list beforehand.
int LoopAxisTurns(const Loop* loop, int axis, List<ExtremumRecord>& out) {
  if (loop == nullptr || loop->edges.empty()) return out.count();
  Point2D previous_end;
  LoopStartPoint(loop, previous_end);
  std::vector<int> travel;
  for (const Edge* edge : loop->edges) {
    Point2D end;
    EdgeEndPoint(edge, end);
    // No tolerance is applied, and an edge that ends level counts as falling. End coordinates 2, 2
    // and 5 after a start at 0 give 1, -1, 1 and so two turns.
    travel.push_back(Coordinate(end, axis) > Coordinate(previous_end, axis) ? 1 : -1);
    previous_end = end;
  }
  std::size_t i = 0;
  for (ListNode<Edge>* node = loop->edges.first(); node != nullptr && node->next != nullptr;
       node = node->next, ++i) {
    if (travel[i] == travel[i + 1]) continue;
    Edge* edge = node->data;
    Append(out, ExtremumRecordNew(travel[i], 1, edge, EdgeEndParam(edge).t, nullptr, 0.0, 0.0));
  }
  return out.count();
}

void LoopMergeLevelLines(Loop* loop, int axis) {
  if (loop == nullptr) return;
  for (ListNode<Edge>* node = loop->edges.first(); node != nullptr && node->next != nullptr;) {
    Edge* a = node->data;
    Edge* b = node->next->data;
    Point2D a_start;
    Point2D b_start;
    Point2D b_end;
    // The last test compares the far ends of the pair, since two steps that each pass as level can
    // add up to more. If the tolerance were 0.001, steps of 0.0008 each would leave the ends
    // 0.0016 apart.
    const bool level =
        IsLine(a) && IsLine(b) && Travel(a, axis) == 0 && Travel(b, axis) == 0 &&
        EdgeStartPoint(a, a_start) && EdgeStartPoint(b, b_start) && EdgeEndPoint(b, b_end) &&
        Tolerances().SameCoordinate(Coordinate(a_start, axis), Coordinate(b_end, axis));
    if (!level) {
      node = node->next;
      continue;
    }
    CurvePtr line = CurveNewLine(a_start, b_end);
    if (line == nullptr) return;
    LoopEdited(loop);
    a->curve = std::move(line);
    // The new line is drawn in running order, so a reversed direction has to go. The node stays
    // current, and a is tried next against the edge that followed b.
    a->direction = 1;
    EdgeFree(b);
    loop->edges.Erase(node->next);
  }
}

int LoopAxisExtremumRecords(Loop* loop, int axis, List<ExtremumRecord>& out) {
  if (loop == nullptr || loop->edges.empty()) return 0;
  // Done before the edge pointers are gathered, because merging frees edges. It also brings out a
  // flat stretch made of two lines: each would otherwise have a level neighbour and be passed
  // over.
  LoopMergeLevelLines(loop, axis);
  std::vector<Edge*> edges;
  std::vector<int> travel;
  for (Edge* edge : loop->edges) {
    edges.push_back(edge);
    travel.push_back(Travel(edge, axis));
  }
  const std::size_t n = edges.size();
  const bool wraps = loop->closed;
  int made = 0;
  auto neighbour = [&](std::size_t i, int step) -> int {
    // An open loop has nothing beyond its ends, and the 0 given there means no turn is recorded.
    // In a closed loop of four edges the one before index 0 is (0 + 4 - 1) % 4 = 3; adding n first
    // keeps the unsigned index from going below zero.
    if (!wraps && ((step < 0 && i == 0) || (step > 0 && i + 1 == n))) return 0;
    return travel[step < 0 ? (i + n - 1) % n : (i + 1) % n];
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (travel[i] == 0) {
      // A flat edge between two runs.
      const int before = neighbour(i, -1);
      const int after = neighbour(i, 1);
      if (before == 0 || after == 0) continue;
      // Falling (-1) before rising (1) gives 1, a low; rising before falling gives -1, a high.
      const int type = before == after ? 0 : (before < after ? 1 : -1);
      Point2D start;
      EdgeStartPoint(edges[i], start);
      made += Append(out, ExtremumRecordNew(type, 2, edges[i], EdgeStartParam(edges[i]).t, edges[i],
                                            EdgeEndParam(edges[i]).t, Coordinate(start, axis)));
      continue;
    }
    // A junction where rising meets falling.
    if (!wraps && i + 1 == n) continue;
    Edge* next = edges[(i + 1) % n];
    const int after = travel[(i + 1) % n];
    // A level neighbour is left to the flat branch, so one turn is not recorded twice. A closed
    // loop of a single edge is its own neighbour and gives nothing.
    if (after == 0 || after == travel[i]) continue;
    Point2D junction;
    EdgeStartPoint(next, junction);
    made +=
        Append(out, ExtremumRecordNew(travel[i] < after ? 1 : -1, 1, next, EdgeStartParam(next).t,
                                      nullptr, 0.0, Coordinate(junction, axis)));
  }
  return made;
}

std::int32_t LoopEdgeIndex(const Loop* loop, const Edge* edge) {
  if (loop == nullptr) return -1;
  std::int32_t index = 0;
  for (const Edge* candidate : loop->edges) {
    if (candidate == edge) return index;
    ++index;
  }
  return -1;
}

Edge* LoopEdgeAtIndex(const Loop* loop, std::int32_t index) {
  return loop != nullptr ? ListData(ListNodeAt(loop->edges, index)) : nullptr;
}

}  // namespace marvane::hollowmill
