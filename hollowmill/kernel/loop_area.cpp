#include <cmath>
#include <variant>

#include "hollowmill/kernel/arc_window_kernels.h"
#include "hollowmill/kernel/bulge_arc.h"
#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

double EdgeAreaTerm(const Edge* edge, const Point2D* centre) {
  if (edge == nullptr || edge->curve == nullptr) return 0.0;
  const double term = CurveAreaTerm(*edge->curve, centre);
  return edge->direction < 0 ? -term : term;
}

double LoopArea(const Loop* loop) {
  if (loop == nullptr) return 0.0;
  const Point2D centre = BoxCentre(loop->box);
  double area = 0.0;
  const double res = Tolerances().Resolution();
  for (const Edge* edge : loop->edges) {
    // Lines, most edges of most loops, take the segment's own term here, without the calls
    // through the kind dispatch, and so do arcs over a range within their own window (every
    // corner arc of an offset), which the dispatch would hand straight to the window's term.
    const LineSegment* line =
        edge->curve != nullptr ? std::get_if<LineSegment>(&edge->curve->geometry) : nullptr;
    if (line == nullptr) {
      const BulgeArc* arc =
          edge->curve != nullptr ? std::get_if<BulgeArc>(&edge->curve->geometry) : nullptr;
      if (arc != nullptr && !arc->degenerate && edge->curve->end.t <= 1.0 + res) {
        const double term =
            ArcWindowAreaTerm(*arc, edge->curve->start.t, edge->curve->end.t, &centre);
        area += edge->direction < 0 ? -term : term;
      } else {
        area += EdgeAreaTerm(edge, &centre);
      }
      continue;
    }
    const double term = (edge->curve->end.t - edge->curve->start.t) / 2.0 *
                        VectorCross(line->start - centre, line->end - centre);
    area += edge->direction < 0 ? -term : term;
  }
  return area;
}

double LoopsArea(const List<Loop>& loops) {
  double area = 0.0;
  for (const Loop* loop : loops) area += LoopArea(loop);
  return area;
}

double RegionArea(const Region* region) {
  return region != nullptr ? LoopsArea(region->loops) : 0.0;
}

double RegionsArea(const List<Region>& regions) {
  double area = 0.0;
  for (const Region* region : regions) area += RegionArea(region);
  return area;
}

int LoopOrientation(const Loop* loop) {
  if (loop == nullptr || !loop->closed) return kLoopNoOrientation;
  return LoopOrientationOfArea(loop, LoopArea(loop));
}

int LoopOrientationOfArea(const Loop* loop, double area) {
  if (loop == nullptr || !loop->closed || Tolerances().WithinCoincidence(area)) {
    return kLoopNoOrientation;
  }
  return area > 0.0 ? kLoopCounterClockwise : kLoopClockwise;
}

void LoopOrient(Loop* loop, bool ccw) {
  LoopOrientArea(loop, ccw);
}

double LoopOrientArea(Loop* loop, bool ccw) {
  if (loop == nullptr || !loop->closed) return std::nan("");
  // LoopOrientation's answer from the one area.
  const double area = LoopArea(loop);
  if ((!Tolerances().WithinCoincidence(area) && area > 0.0) == ccw) return area;
  LoopReverse(loop);
  return std::nan("");
}

}  // namespace marvane::hollowmill
