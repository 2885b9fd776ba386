#include "hollowmill/clearing/parallel_passes.h"

#include <cmath>
#include <limits>
#include <vector>

#include "hollowmill/clearing/hatch_lines.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/edge_intersection.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/loop_transforms.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {
namespace {

using Rows = std::vector<std::vector<HatchInterval>>;
using Polyline = std::vector<Point2D>;

Point2D Turned(Point2D p, Point2D centre, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double dx = p.x - centre.x;
  const double dy = p.y - centre.y;
  return {centre.x + c * dx - s * dy, centre.y + s * dx + c * dy};
}

// A straight move between two points of the region that neither crosses its boundary nor leaves
// it; the tool may then go straight instead of lifting.
bool LinkStaysInside(const Region& region, Point2D from, Point2D to) {
  if (PointsCoincide(from, to)) return true;
  CurvePtr line = CurveNewLine(from, to);
  if (!line) return false;
  List<EdgeIntersection> hits;
  CurveIntersectRegion(*line, &region, false, true, hits);
  // The meetings are those of the whole line ahead of `from`; only those between the ends count.
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  const double tol = Tolerances().Coincidence();
  bool crosses = false;
  for (const EdgeIntersection* hit : hits) {
    const Point2D p = hit->intersection.point;
    const double along = ((p.x - from.x) * dx + (p.y - from.y) * dy) / length;
    if (along > tol && along < length - tol && !PointsCoincide(p, from) && !PointsCoincide(p, to)) {
      crosses = true;
    }
  }
  ListFreeWith(std::move(hits), EdgeIntersectionFree);
  if (crosses) return false;
  const Point2D middle{0.5 * (from.x + to.x), 0.5 * (from.y + to.y)};
  return RegionClassifyPoint(&region, middle) != 1;
}

// The stretch of any row whose line lies nearest the start point and runs under it, reachable
// straight from the point. The stretch is split at the point's foot: the part to its right is
// answered (used), the part to its left stays in the row for later.
bool TakeStartStretch(const Region& region, Rows& rows, Point2D start, std::size_t& row,
                      HatchInterval& taken) {
  const double tol = Tolerances().Coincidence();
  double best = std::numeric_limits<double>::infinity();
  std::size_t bestRow = 0;
  std::size_t bestIndex = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    for (std::size_t i = 0; i < rows[k].size(); ++i) {
      const HatchInterval& interval = rows[k][i];
      if (start.x < interval.x0 - tol || start.x > interval.x1 + tol) continue;
      const double distance = std::abs(interval.y - start.y);
      if (distance >= best) continue;
      if (!LinkStaysInside(region, start, {start.x, interval.y})) continue;
      best = distance;
      bestRow = k;
      bestIndex = i;
    }
  }
  if (!std::isfinite(best)) return false;
  HatchInterval& chosen = rows[bestRow][bestIndex];
  const double foot = std::min(std::max(start.x, chosen.x0), chosen.x1);
  taken = {chosen.y, foot, chosen.x1, true};
  if (foot - chosen.x0 > tol) {
    chosen.x1 = foot;
  } else {
    chosen.used = true;
  }
  row = bestRow;
  return true;
}

void Extend(Polyline& line, Point2D p) {
  if (line.empty() || !PointsCoincide(line.back(), p)) line.push_back(p);
}

// From the pass just cut on row k, ending at the right (rightwards true) or left end, climbs to
// the unused stretch of the next row whose same end lies nearest above and runs it back, as long
// as the climbs stay inside the region. Every climb uses up a stretch, so this ends.
void ClimbZigZag(const Region& region, Rows& rows, std::size_t row, bool rightwards,
                 Polyline& chain) {
  while (row + 1 < rows.size()) {
    const Point2D end = chain.back();
    HatchInterval* next = nullptr;
    double nearest = std::numeric_limits<double>::infinity();
    for (HatchInterval& candidate : rows[row + 1]) {
      if (candidate.used) continue;
      const double x = rightwards ? candidate.x1 : candidate.x0;
      const double distance = std::abs(x - end.x);
      if (distance >= nearest) continue;
      if (!LinkStaysInside(region, end, {x, candidate.y})) continue;
      nearest = distance;
      next = &candidate;
    }
    if (next == nullptr) return;
    next->used = true;
    Extend(chain, {rightwards ? next->x1 : next->x0, next->y});
    Extend(chain, {rightwards ? next->x0 : next->x1, next->y});
    rightwards = !rightwards;
    ++row;
  }
}

// The lowest row's leftmost stretch not yet cut.
bool NextUnused(Rows& rows, std::size_t& row, HatchInterval*& interval) {
  for (std::size_t k = 0; k < rows.size(); ++k) {
    for (HatchInterval& candidate : rows[k]) {
      if (!candidate.used) {
        row = k;
        interval = &candidate;
        return true;
      }
    }
  }
  return false;
}

std::vector<Polyline> ZigZagPolylines(const Region& region, Rows& rows, const Point2D* start) {
  std::vector<Polyline> chains;
  std::size_t row = 0;
  HatchInterval first;
  if (start != nullptr && TakeStartStretch(region, rows, *start, row, first)) {
    Polyline chain{*start};
    Extend(chain, {first.x0, first.y});
    Extend(chain, {first.x1, first.y});
    ClimbZigZag(region, rows, row, true, chain);
    chains.push_back(std::move(chain));
  }
  HatchInterval* interval = nullptr;
  while (NextUnused(rows, row, interval)) {
    interval->used = true;
    Polyline chain{{interval->x0, interval->y}, {interval->x1, interval->y}};
    ClimbZigZag(region, rows, row, true, chain);
    chains.push_back(std::move(chain));
  }
  return chains;
}

std::vector<Polyline> OneWayPolylines(const Region& region, Rows& rows, const Point2D* start) {
  std::vector<Polyline> chains;
  std::size_t row = 0;
  HatchInterval first;
  if (start != nullptr && TakeStartStretch(region, rows, *start, row, first)) {
    // From the start the first pass runs leftwards like every other one: the part of the stretch
    // left of the start is cut first, the rest later in its turn.
    HatchInterval* left = nullptr;
    for (HatchInterval& candidate : rows[row]) {
      if (!candidate.used && std::abs(candidate.x1 - first.x0) <= Tolerances().Coincidence()) {
        left = &candidate;
      }
    }
    Polyline chain{*start};
    Extend(chain, {first.x0, first.y});
    if (left != nullptr) {
      left->used = true;
      Extend(chain, {left->x0, left->y});
    }
    chains.push_back(std::move(chain));
    rows[row].push_back({first.y, first.x0, first.x1, false});
  }
  for (std::vector<HatchInterval>& line : rows) {
    for (HatchInterval& interval : line) {
      if (interval.used || interval.x1 - interval.x0 <= Tolerances().Coincidence()) continue;
      interval.used = true;
      chains.push_back({{interval.x1, interval.y}, {interval.x0, interval.y}});
    }
  }
  return chains;
}

Loop* LoopOfPolyline(const Polyline& points) {
  Loop* loop = LoopNew();
  if (loop == nullptr) return nullptr;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    if (PointsCoincide(points[i], points[i + 1])) continue;
    if (LoopAddCurve(loop, CurveNewLine(points[i], points[i + 1]), 1, kCornerNone, true) ==
        nullptr) {
      LoopFree(loop);
      return nullptr;
    }
  }
  LoopUpdateClosed(loop);
  return loop;
}

enum class Strategy { kZigZag, kOneWay };

PassChains ParallelPasses(Region& region, double step, double angle, const Point2D* start,
                          Strategy strategy) {
  if (region.loops.empty() || !(step > 0.0) || !std::isfinite(step) || !std::isfinite(angle)) {
    return nullptr;
  }
  Loop* outer = ListFirstData(region.loops);
  LoopUpdateBox(outer);
  const Point2D centre = BoxCentre(outer->box);
  const bool turn = std::abs(angle) > Tolerances().Coincidence();
  if (turn) RegionRotate(&region, centre, -angle);
  for (Loop* loop : region.loops) LoopUpdateBox(loop);
  Point2D turnedStart;
  if (start != nullptr) turnedStart = turn ? Turned(*start, centre, -angle) : *start;
  const Point2D* startHere = start != nullptr ? &turnedStart : nullptr;

  Box2D box;
  LoopsBox(region.loops, box);
  const std::int32_t lineCount =
      HatchIntervalCount(box.ymax - box.ymin, step, HatchParity::kUndecided);
  const bool countable = (lineCount > 0 && lineCount < kHatchMaxLines) ||
                         box.ymax - box.ymin <= Tolerances().Coincidence();
  PassChains chains;
  if (countable) chains = std::make_unique<List<Loop>>();
  if (chains) {
    Rows rows = RegionHatchRows(region, step);
    const std::vector<Polyline> lines = strategy == Strategy::kZigZag
                                            ? ZigZagPolylines(region, rows, startHere)
                                            : OneWayPolylines(region, rows, startHere);
    bool failed = false;
    for (const Polyline& line : lines) {
      Loop* loop = LoopOfPolyline(line);
      if (loop == nullptr || loop->edges.empty()) {
        LoopFree(loop);
        failed = failed || loop == nullptr;
        continue;
      }
      ListAppend(*chains, loop);
    }
    // The band between the outermost passes and the walls: every loop once round, starting near
    // where the tool stands.
    for (const Loop* loop : region.loops) {
      Point2D here;
      const Loop* last = ListLastData(*chains);
      const bool standing = last != nullptr && LoopEndPoint(last, here);
      Point2D nearest;
      Loop* round = LoopCopyStartingNear(loop, standing ? &here : nullptr, nearest);
      if (round == nullptr) {
        failed = true;
        continue;
      }
      round->flags = 0;
      round->source = nullptr;
      ListAppend(*chains, round);
    }
    if (failed) {
      PassChainsFree(std::move(chains));
    } else if (turn) {
      for (Loop* loop : *chains) LoopRotate(loop, centre, angle);
    }
  }
  if (turn) {
    RegionRotate(&region, centre, angle);
    for (Loop* loop : region.loops) LoopUpdateBox(loop);
  }
  return chains;
}

}  // namespace

void PassChainsFree(PassChains chains) {
  if (chains) ListFreeWith(std::move(*chains), LoopFree);
}

void PassChainsJoin(List<Loop>& chains) {
  bool joined = true;
  while (joined) {
    joined = false;
    for (ListNode<Loop>* a = chains.first(); a != nullptr && !joined; a = a->next) {
      Point2D end;
      if (!LoopEndPoint(a->data, end)) continue;
      for (ListNode<Loop>* b = a->next; b != nullptr; b = b->next) {
        Point2D bStart;
        Point2D bEnd;
        if (!LoopStartPoint(b->data, bStart) || !LoopEndPoint(b->data, bEnd)) continue;
        const bool forwards = PointsCoincide(bStart, end);
        if (!forwards && !PointsCoincide(bEnd, end)) continue;
        if (!forwards) LoopReverse(b->data);
        LoopJoin(a->data, b->data);
        LoopFree(b->data);
        chains.Erase(b);
        LoopUpdateClosed(a->data);
        joined = true;
        break;
      }
    }
  }
}

PassChains ZigZagPasses(Region& region, double step, double /*toolRadius*/, double angle,
                        const Point2D* start) {
  RegionMergeCollinearLines(&region);
  PassChains chains = ParallelPasses(region, step, angle, start, Strategy::kZigZag);
  if (chains) PassChainsJoin(*chains);
  return chains;
}

PassChains OneWayPasses(Region& region, double step, double angle, const Point2D* start) {
  return ParallelPasses(region, step, angle, start, Strategy::kOneWay);
}

}  // namespace marvane::hollowmill
