// Chaining loose curves into loops: nearest-end growth of one loop, loop after
// loop, and the orientation and nesting that turn the closed loops into
// regions.

#include "hollowmill/kernel/loop_chaining.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "hollowmill/kernel/chain_end_grid.h"
#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/curve_lists.h"
#include "hollowmill/kernel/curve_poly_building.h"
#include "hollowmill/kernel/edge_chaining.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_nesting.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// Below this many curves a plain scan is as quick as building the grid.
constexpr std::int32_t kGridFromCount = 48;

bool CurveEnds(const Curve& curve, Point2D& start, Point2D& end) {
  return CurveStartPoint(curve, start) && CurveEndPoint(curve, end);
}

// The nearest-end search over the curves still in the list, through the grid
// when the list is long. Both ways answer the same curve for every search that
// chaining accepts (one within the gap); beyond the gap chaining stops either
// way.
class CurveChainSearch {
 public:
  CurveChainSearch(List<Curve>& curves, double gap) : curves_(curves) {
    if (curves.count() < kGridFromCount) return;
    std::vector<ItemEnds> ends;
    ends.reserve(static_cast<std::size_t>(curves.count()));
    nodes_.reserve(static_cast<std::size_t>(curves.count()));
    for (ListNode<Curve>* node = curves.first(); node != nullptr; node = node->next) {
      ItemEnds item;
      item.valid = CurveEnds(*node->data, item.start, item.end);
      nodes_.push_back(node);
      ends.push_back(item);
    }
    grid_ = std::make_unique<ChainEndGrid>(ends, gap);
  }

  ListNode<Curve>* Nearest(Point2D chainStart, Point2D chainEnd, Point2D& curveStart,
                           Point2D& curveEnd, double& distance, int& code) const {
    if (!grid_) {
      return CurvesNearestEnd(curves_, chainStart, chainEnd, curveStart, curveEnd, distance, code);
    }
    ChainEndMatch match;
    const std::int32_t item = grid_->Nearest(chainStart, chainEnd, match);
    found_ = item;
    if (item < 0) return nullptr;
    ListNode<Curve>* node = nodes_[static_cast<std::size_t>(item)];
    // A waiting curve stays as it was when the grid was made, so its ends are the grid's.
    curveStart = grid_->Ends(item).start;
    curveEnd = grid_->Ends(item).end;
    distance = match.distance;
    code = match.code;
    return node;
  }

  // Takes the curve's node out of the list (and its item out of the grid).
  void Remove(ListNode<Curve>* node) {
    if (grid_) {
      // The node the last search found needs no looking for.
      const std::int32_t item =
          found_ >= 0 && nodes_[static_cast<std::size_t>(found_)] == node ? found_ : ItemOf(node);
      if (item >= 0) grid_->Remove(item);
    }
    found_ = -1;
    curves_.Erase(node);
  }
  void Remove(const Curve* curve) {
    if (ListNode<Curve>* node = ListFind(curves_, curve)) Remove(node);
  }

 private:
  // The item of a listed node. The list keeps the items' order and only loses nodes while it is
  // searched, so its first node (where each loop starts) is the first item still in the grid;
  // any other node is looked for among the items after it.
  std::int32_t ItemOf(const ListNode<Curve>* node) {
    while (firstListed_ < nodes_.size() && !grid_->Alive(static_cast<std::int32_t>(firstListed_))) {
      ++firstListed_;
    }
    for (std::size_t i = firstListed_; i < nodes_.size(); ++i) {
      if (nodes_[i] == node && grid_->Alive(static_cast<std::int32_t>(i))) {
        return static_cast<std::int32_t>(i);
      }
    }
    return -1;
  }

  List<Curve>& curves_;
  std::unique_ptr<ChainEndGrid> grid_;
  // By item: the curve's node, in list order.
  std::vector<ListNode<Curve>*> nodes_;
  // Items below this one have all left the list.
  std::size_t firstListed_ = 0;
  // The item the last search found; -1 once a node is removed.
  mutable std::int32_t found_ = -1;
};

// LoopAddCurveAtEnd, writing how far apart the chain's ends lie once a curve is in (when asked),
// or beyond the reach a bound that distance never falls below: the chaining goes on while they lie
// farther apart than the gap, which is within the reach.
Edge* AddCurveAtEnd(Loop* loop, Curve* curve, Point2D& chainStart, Point2D& chainEnd,
                    const Point2D* curveStart, const Point2D* curveEnd, int code, double gap,
                    std::optional<double>* apart) {
  if (loop == nullptr || curve == nullptr) return nullptr;
  const double tol = std::max(gap, Tolerances().Coincidence());
  Point2D s;
  Point2D t;
  if ((curveStart == nullptr || curveEnd == nullptr) && !CurveEnds(*curve, s, t)) return nullptr;
  if (curveStart != nullptr) s = *curveStart;
  if (curveEnd != nullptr) t = *curveEnd;

  Edge* edge = nullptr;
  if (LoopFirstEdge(loop) == nullptr) {
    chainStart = s;
    chainEnd = t;
    edge = LoopAddCurveUnsettled(loop, CurvePtr(curve), 1, kCornerNone, false);
  } else {
    const bool by_distance = code == kChainEndByDistance;
    if (code == kChainEndItemStart || (by_distance && PointDistance(chainEnd, s) <= tol)) {
      chainEnd = t;
      edge = LoopAddCurveUnsettled(loop, CurvePtr(curve), 1, kCornerNone, true);
    } else if (code == kChainEndItemEnd || (by_distance && PointDistance(chainEnd, t) <= tol)) {
      chainEnd = s;
      edge = LoopAddCurveUnsettled(loop, CurvePtr(curve), -1, kCornerNone, true);
    } else if (code == kChainStartItemStart ||
               (by_distance && PointDistance(chainStart, s) <= tol)) {
      chainStart = t;
      edge = LoopAddCurveUnsettled(loop, CurvePtr(curve), -1, kCornerNone, false);
    } else if (code == kChainStartItemEnd || (by_distance && PointDistance(chainStart, t) <= tol)) {
      chainStart = s;
      edge = LoopAddCurveUnsettled(loop, CurvePtr(curve), 1, kCornerNone, false);
    } else {
      return nullptr;
    }
  }
  // The chain's ends settle whether it closes, within the chaining's own reach.
  if (edge != nullptr) {
    // An open chain's ends mostly lie plainly apart: their larger coordinate difference shows it
    // without the distance.
    const double atLeast = PointDistanceAtLeast(chainStart, chainEnd);
    const double distance = atLeast > tol ? atLeast : PointDistance(chainStart, chainEnd);
    loop->closed = distance <= tol;
    if (apart != nullptr) *apart = distance;
  }
  return edge;
}

bool ChainCurves(Loop* loop, List<Curve>& curves, Curve* startCurve, double gap,
                 CurveChainSearch& search) {
  Point2D chain_start;
  Point2D chain_end;
  // How far apart the chain's ends lie (or a bound beyond the reach), when the last curve added
  // worked it out.
  std::optional<double> apart;
  if (LoopFirstEdge(loop) != nullptr) {
    if (!LoopStartPoint(loop, chain_start) || !LoopEndPoint(loop, chain_end)) return false;
    if (startCurve != nullptr && AddCurveAtEnd(loop, startCurve, chain_start, chain_end, nullptr,
                                               nullptr, kChainEndByDistance, gap, &apart)) {
      search.Remove(startCurve);
    }
  } else {
    Curve* first = startCurve != nullptr ? startCurve : ListFirstData(curves);
    if (first == nullptr) return false;
    if (!AddCurveAtEnd(loop, first, chain_start, chain_end, nullptr, nullptr, kChainEndByDistance,
                       gap, &apart)) {
      return false;
    }
    search.Remove(first);
  }
  while ((apart ? *apart : PointDistance(chain_start, chain_end)) > gap && !curves.empty()) {
    apart.reset();
    Point2D s;
    Point2D t;
    double distance = 0.0;
    int code = kChainEndByDistance;
    ListNode<Curve>* node = search.Nearest(chain_start, chain_end, s, t, distance, code);
    if (node == nullptr || distance > gap) break;
    Curve* curve = node->data;
    search.Remove(node);
    if (AddCurveAtEnd(loop, curve, chain_start, chain_end, &s, &t, code, gap, &apart) == nullptr) {
      break;
    }
  }
  return true;
}

Loop* LoopFromCurvesWith(LoopOwner owner, List<Curve>& curves, Curve* startCurve, double gap,
                         CurveChainSearch& search) {
  Loop* loop = LoopNew(owner);
  if (loop == nullptr) return nullptr;
  ChainCurves(loop, curves, startCurve, gap, search);
  LoopJoinEdges(loop, gap);
  if (LoopFirstEdge(loop) == nullptr) {
    LoopFree(loop);
    return nullptr;
  }
  return loop;
}

}  // namespace

ListNode<Curve>* CurvesNearestEnd(const List<Curve>& curves, Point2D chainStart, Point2D chainEnd,
                                  Point2D& curveStart, Point2D& curveEnd, double& distance,
                                  int& code) {
  ListNode<Curve>* best = nullptr;
  for (ListNode<Curve>* node = curves.first(); node != nullptr; node = node->next) {
    Point2D s;
    Point2D t;
    if (!CurveEnds(*node->data, s, t)) continue;
    const ChainEndMatch match = ChainEndNearest(chainStart, chainEnd, s, t);
    if (best == nullptr || match.distance < distance) {
      best = node;
      curveStart = s;
      curveEnd = t;
      distance = match.distance;
      code = match.code;
    }
  }
  return best;
}

Edge* LoopAddCurveAtEnd(Loop* loop, Curve* curve, Point2D& chainStart, Point2D& chainEnd,
                        const Point2D* curveStart, const Point2D* curveEnd, int code, double gap) {
  return AddCurveAtEnd(loop, curve, chainStart, chainEnd, curveStart, curveEnd, code, gap, nullptr);
}

Edge* LoopAddCurveNear(Loop* loop, Curve* curve, double gap) {
  if (loop == nullptr) return nullptr;
  Point2D chain_start;
  Point2D chain_end;
  if (LoopFirstEdge(loop) != nullptr &&
      (!LoopStartPoint(loop, chain_start) || !LoopEndPoint(loop, chain_end))) {
    return nullptr;
  }
  return LoopAddCurveAtEnd(loop, curve, chain_start, chain_end, nullptr, nullptr,
                           kChainEndByDistance, gap);
}

bool LoopChainCurves(Loop* loop, List<Curve>& curves, Curve* startCurve, double gap) {
  if (loop == nullptr) return false;
  CurveChainSearch search(curves, gap);
  return ChainCurves(loop, curves, startCurve, gap, search);
}

Loop* LoopFromCurves(LoopOwner owner, List<Curve>& curves, Curve* startCurve, double gap) {
  CurveChainSearch search(curves, gap);
  return LoopFromCurvesWith(owner, curves, startCurve, gap, search);
}

bool CurvesToLoops(LoopOwner owner, List<Curve>& curves, Curve* startCurve, bool dissolveOpen,
                   double gap, List<Loop>& out) {
  CurvesExplode(curves);
  CurveChainSearch search(curves, gap);
  List<Loop> open;
  bool first_pass = true;
  while (!curves.empty()) {
    Curve* start = first_pass ? startCurve : nullptr;
    first_pass = false;
    Loop* loop = LoopFromCurvesWith(owner, curves, start, gap, search);
    if (loop == nullptr) {
      // A curve that cannot even start a loop has no readable ends; it would
      // stop the chaining for good, so it goes.
      Curve* dead = start != nullptr ? start : ListFirstData(curves);
      search.Remove(dead);
      CurveFree(dead);
      continue;
    }
    ListAppend(loop->closed ? out : open, loop);
  }
  if (dissolveOpen) {
    ListFreeWith(std::move(open), [&](Loop* loop) { LoopDissolveInto(loop, curves); });
  } else {
    ListSplice(out, open);
  }
  return true;
}

bool CurvesToRegions(List<Curve>& curves, Curve* startCurve, double gap, List<Region>& out) {
  OwnedLoops loops;
  if (!CurvesToLoops(nullptr, curves, startCurve, false, gap, loops)) return false;
  LoopsOrientAndNest(loops, out);
  return true;
}

void LoopDissolveInto(Loop* loop, List<Curve>& curves) {
  if (loop == nullptr) return;
  for (Edge* edge : loop->edges) {
    if (edge->curve) ListAppend(curves, edge->curve.release());
  }
  LoopFree(loop);
}

void RegionDissolveInto(Region* region, List<Curve>& curves) {
  if (region == nullptr) return;
  ListFreeWith(std::move(region->loops), [&](Loop* loop) { LoopDissolveInto(loop, curves); });
  RegionFree(region);
}

Loop* LoopFromPolycurve(LoopOwner owner, const Curve& curve) {
  OwnedCurves segments;
  CurveExplodeInto(curve, segments);
  return LoopFromCurves(owner, segments, nullptr, 10.0 * Tolerances().Coincidence());
}

double LoopRightmostPosition(const Loop* loop, LoopPosition& position) {
  Edge* first = LoopFirstEdge(loop);
  Point2D start;
  if (first == nullptr || !EdgeStartPoint(first, start)) {
    return -std::numeric_limits<double>::max();
  }
  double x = start.x;
  position = {first, EdgeStartParam(first)};
  for (Edge* edge : loop->edges) {
    CurveParam param;
    if (edge->curve && CurveRightmostUpdate(*edge->curve, x, &param)) position = {edge, param};
  }
  return x;
}

void LoopsOrientOuterFirst(List<Loop>& loops) {
  ListNode<Loop>* outer = nullptr;
  double best = 0.0;
  for (ListNode<Loop>* node = loops.first(); node != nullptr; node = node->next) {
    LoopPosition position;
    const double x = LoopRightmostPosition(node->data, position);
    if (outer == nullptr || x > best) {
      outer = node;
      best = x;
    }
  }
  if (outer == nullptr) return;
  for (Loop* loop : loops) LoopOrient(loop, loop == outer->data);
  ListMoveToFront(loops, outer);
}

Region* CurvesToRegionOneOuter(List<Curve>& curves, Curve* startCurve, double gap) {
  OwnedLoops loops;
  CurvesToLoops(nullptr, curves, startCurve, false, gap, loops);
  if (loops.empty()) return nullptr;
  LoopsOrientOuterFirst(loops);
  const Loop* outer = ListFirstData(loops);
  for (ListNode<Loop>* node = ListSecond(loops); node != nullptr;) {
    ListNode<Loop>* next = node->next;
    Point2D sample;
    LoopSamplePoint(node->data, sample, nullptr);
    if (LoopClassifyPoint(outer, sample) != 0) {
      LoopDissolveInto(node->data, curves);
      loops.Erase(node);
    }
    node = next;
  }
  return RegionNew(std::move(loops));
}

}  // namespace marvane::hollowmill
