/*
 * Tidies the edges of a profile loop in place: it joins lines that run on in the same line, moves
 * a closed loop's start to a corner and replaces corner arcs by straight lines. The first two
 * judge a junction by the cross product of the tangents meeting there, while the third recognises
 * arcs by radius and turning sense. Edges taken out of a loop are freed here after their list node
 * is erased.
 */
#include "hollowmill/clearing/profile_loop_cleanup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

bool IsLine(const Edge* edge) {
  return edge->curve != nullptr && CurveKindOf(*edge->curve) == CurveKind::kLine;
}

// The cross product of a's end tangent and b's start tangent as the kernel gives them.
bool JunctionCross(const Edge* a, const Edge* b, double& cross) {
  Point2D ta;
  Point2D tb;
  if (!EdgeEndTangent(a, ta) || !EdgeStartTangent(b, tb)) return false;
  cross = VectorCross(ta, tb);
  return true;
}

}  // namespace

void LoopMergeParallelEdges(Loop* loop) {
  if (loop == nullptr) return;
  const double limit = Tolerances().Resolution() * Tolerances().Resolution();
  ListNode<Edge>* node = loop->edges.first();
  while (node != nullptr && node->next != nullptr) {
    Edge* a = node->data;
    Edge* b = node->next->data;
    double cross = 0.0;
    Point2D start;
    Point2D end;
    // Written as a negated less-than so that a cross product that is not a number also counts as
    // no match.
    if (!IsLine(a) || !IsLine(b) || !JunctionCross(a, b, cross) || !(std::fabs(cross) < limit) ||
        !EdgeStartPoint(a, start) || !EdgeEndPoint(b, end)) {
      node = node->next;
      continue;
    }
    CurvePtr line = CurveNewLine(start, end);
    // The new line is made before the loop is touched, so a failure leaves the edges whole.
    if (line == nullptr) return;
    LoopEdited(loop);
    a->curve = std::move(line);
    // The line was built from start to end in running order. The walk then stays on this node, so
    // three lines in a row collapse into one.
    a->direction = 1;
    loop->edges.Erase(node->next);
    EdgeFree(b);
  }
}

void LoopStartAtCorner(Loop* loop) {
  if (loop == nullptr || !loop->closed) return;
  const double resolution = Tolerances().Resolution();
  for (ListNode<Edge>* node = loop->edges.first(); node != nullptr && node->next != nullptr;
       node = node->next) {
    double cross = 0.0;
    // The junction from the last edge to the first is not tested; a loop with no other corner
    // keeps its start.
    if (JunctionCross(node->data, node->next->data, cross) && std::fabs(cross) > resolution) {
      LoopRotateToEdge(loop, node->next->data);
      return;
    }
  }
}

void LoopSharpenCorners(Loop* loop, double x, const OffsetSpec& spec) {
  if (loop == nullptr) return;
  // The sign of x gives the turning sense and its size the radius. For x = -0.5, an arc of radius
  // 0.5 with sense 1 run in direction -1 matches.
  const int s = x < 0.0 ? -1 : 1;
  const double radius = std::fabs(x);
  const bool four = spec.mode != static_cast<std::int32_t>(OffsetCornerMode::kSharp);
  for (ListNode<Edge>* node = loop->edges.first(); node != nullptr;) {
    // Taken first because the node may be erased, and so that the new lines are not visited.
    ListNode<Edge>* next = node->next;
    Edge* arc = node->data;
    double r = 0.0;
    int sense = 0;
    std::array<Point2D, 4> points;
    const bool matches = arc->curve != nullptr && CurveArcRadius(*arc->curve, r) &&
                         CurveArcSense(*arc->curve, sense) &&
                         std::fabs(r - radius) <= Tolerances().Coincidence() &&
                         sense * arc->direction == s;
    const int count = matches ? CurveArcCornerPoints(*arc->curve, four, points) : 0;
    if (count >= 2) {
      // Lines in curve order, placed in running order.
      std::vector<EdgePtr> lines;
      for (int i = 0; i + 1 < count; ++i) {
        EdgePtr line(EdgeNew(loop, CurveNewLine(points[i], points[i + 1]), arc->direction));
        // A short set fails the size check below, so the arc stays and the lines made so far are
        // freed by their pointers.
        if (line == nullptr) break;
        line->flags = arc->flags;
        lines.push_back(std::move(line));
      }
      if (lines.size() == static_cast<std::size_t>(count - 1)) {
        // Points p0, p1, p2 give lines p0-p1 and p1-p2; an arc run backwards meets p1-p2 first.
        if (arc->direction < 0) std::reverse(lines.begin(), lines.end());
        for (EdgePtr& line : lines) {
          if (LoopInsertEdge(loop, node, line.get(), true) != nullptr) line.release();
        }
        LoopEdited(loop);
        // The arc's node goes last because the insertions use it as their anchor.
        loop->edges.Erase(node);
        EdgeFree(arc);
      }
    }
    node = next;
  }
}

}  // namespace marvane::hollowmill
