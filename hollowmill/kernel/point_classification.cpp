#include "hollowmill/kernel/point_classification.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <variant>

#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// The first ray direction step: a quarter turn.
constexpr double kQuarterTurn = 1.570796326794897;
// Each pass over the directions shrinks the step by this factor, about doubling their number.
constexpr double kStepShrink = 0.51;

// The count of the ray along angle; the fallback passes try steps of a quarter turn, then ever
// smaller ones, and stop at the first direction that decides. Undecided when none does.
template <typename CountDir>
int CountAlongFallbackDirections(CountDir countDir) {
  const double res = Tolerances().Resolution();
  const double full_turn = 2.0 * std::numbers::pi;
  for (double step = kQuarterTurn; step > res; step *= kStepShrink) {
    for (int k = 1; k * step < full_turn - res; ++k) {
      const double angle = k * step;
      const int n = countDir(std::cos(angle), std::sin(angle));
      if (n != kRayUndecided) return n;
    }
  }
  return kRayUndecided;
}

// Odd counts inside for a counter-clockwise reading, even counts inside otherwise.
int ParityAnswer(int n, bool ccw) {
  const bool odd = (n % 2) != 0;
  return odd == ccw ? kPointInside : kPointOutside;
}

int ClassifyByRays(int first, bool ccw, auto countDir) {
  int n = first;
  if (n == kRayUndecided) n = CountAlongFallbackDirections(countDir);
  if (n == kRayOnCurve) return kPointOnBoundary;
  if (n == kRayUndecided) return kPointUndecided;
  return ParityAnswer(n, ccw);
}

}  // namespace

int EdgeRayCrossings(const Edge* edge, Point2D point, bool reportOn) {
  if (edge == nullptr || edge->curve == nullptr) return 0;
  return CurveRayCrossings(*edge->curve, point, reportOn);
}

int EdgeRayCrossingsDir(const Edge* edge, Point2D point, double cos, double sin, bool reportOn) {
  if (edge == nullptr || edge->curve == nullptr) return 0;
  return CurveRayCrossingsDir(*edge->curve, point, reportOn, cos, sin);
}

int LoopRayCrossings(const Loop* loop, Point2D point, bool reportOn) {
  if (loop == nullptr) return 0;
  const double c0 = Tolerances().Coincidence();
  int total = 0;
  for (const Edge* edge : loop->edges) {
    // The box test CurveRayCrossings opens with, here in the walk: it passes over most of a long
    // loop's curves for less than the call would cost.
    const Curve* curve = edge != nullptr ? edge->curve.get() : nullptr;
    if (curve == nullptr || point.x - c0 > curve->box.xmax || point.y < curve->box.ymin - c0 ||
        point.y > curve->box.ymax + c0) {
      continue;
    }
    const int n = CurveRayCrossings(*curve, point, reportOn);
    if (n < 0) return n;
    total += n;
  }
  return total;
}

int LoopRayCrossingsDir(const Loop* loop, Point2D point, double cos, double sin, bool reportOn) {
  if (loop == nullptr) return 0;
  int total = 0;
  for (const Edge* edge : loop->edges) {
    // A curve whose reach lies clear of the ray's line counts nothing: most of a loop's curves, at
    // a fraction of a count's cost.
    if (edge->curve != nullptr && CurveClearOfLine(*edge->curve, point, cos, sin)) continue;
    const int n = EdgeRayCrossingsDir(edge, point, cos, sin, reportOn);
    if (n < 0) return n;
    total += n;
  }
  return total;
}

int RegionRayCrossings(const Region* region, Point2D point, bool reportOn) {
  if (region == nullptr) return 0;
  int total = 0;
  for (const Loop* loop : region->loops) {
    const int n = LoopRayCrossings(loop, point, reportOn);
    if (n < 0) return n;
    total += n;
  }
  return total;
}

int RegionRayCrossingsDir(const Region* region, Point2D point, double cos, double sin,
                          bool reportOn) {
  if (region == nullptr) return 0;
  int total = 0;
  for (const Loop* loop : region->loops) {
    const int n = LoopRayCrossingsDir(loop, point, cos, sin, reportOn);
    if (n < 0) return n;
    total += n;
  }
  return total;
}

int RegionClassifyPoint(const Region* region, Point2D point) {
  return ClassifyByRays(RegionRayCrossings(region, point, true), true, [&](double c, double s) {
    return RegionRayCrossingsDir(region, point, c, s, true);
  });
}

RegionStripClassifier::RegionStripClassifier(const Region* region, double low, double high,
                                             const RegionRayReach* reach)
    : region_(region),
      low_(low),
      high_(high),
      margin_(Tolerances().Coincidence()),
      resolution_(Tolerances().Resolution()),
      reach_(reach != nullptr && reach->region() == region && reach->resolution() == resolution_
                 ? reach
                 : nullptr) {
  if (region == nullptr) return;
  for (const Loop* loop : region->loops) {
    for (const Edge* edge : loop->edges) {
      if (edge->curve == nullptr) continue;
      // The ray counts pass over a curve whose box lies farther above or below than this.
      const Box2D& box = edge->curve->box;
      if (box.ymax + margin_ < low_ || box.ymin - margin_ > high_) continue;
      curves_.push_back(edge->curve.get());
    }
  }
}

int RegionStripClassifier::Classify(Point2D point) const {
  if (!(point.y >= low_ && point.y <= high_) || Tolerances().Coincidence() > margin_) {
    return RegionClassifyPoint(region_, point);
  }
  int first = 0;
  for (const Curve* curve : curves_) {
    const int n = CurveRayCrossings(*curve, point, true);
    if (n < 0) {
      first = n;
      break;
    }
    first += n;
  }
  return ClassifyByRays(first, true,
                        [&](double c, double s) { return CrossingsAlong(point, c, s); });
}

int RegionStripClassifier::CrossingsAlong(Point2D point, double cos, double sin) const {
  const KernelTolerances& tol = Tolerances();
  if (tol.Coincidence() > margin_ || tol.Resolution() > resolution_) {
    return RegionRayCrossingsDir(region_, point, cos, sin, true);
  }
  if (reach_ == nullptr) reach_ = &ownReach_.emplace(region_, resolution_);
  // The counts miss a curve lying farther than the tolerance to one side of the ray's line: twice
  // that.
  return reach_->Crossings(point, cos, sin, 2.0 * margin_);
}

RayCountsByHeight::RayCountsByHeight(std::span<const Point2D> points)
    : points_(points),
      counts_(points.size(), 0),
      counted_(points.size(), 0),
      tolerance_(Tolerances().Coincidence()),
      leftmost_(std::numeric_limits<double>::infinity()) {
  byHeight_.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (std::isnan(points[i].x) || std::isnan(points[i].y)) continue;
    byHeight_.push_back(i);
    counted_[i] = 1;
    leftmost_ = std::min(leftmost_, points[i].x - tolerance_);
  }
  std::stable_sort(byHeight_.begin(), byHeight_.end(),
                   [&](std::size_t a, std::size_t b) { return points[a].y < points[b].y; });
  heights_.reserve(byHeight_.size());
  for (const std::size_t i : byHeight_) heights_.push_back(points[i].y);
}

void RayCountsByHeight::AddLevel(const Curve& curve, double low, double high) {
  const Box2D& box = curve.box;
  auto k = static_cast<std::size_t>(std::lower_bound(heights_.begin(), heights_.end(), low) -
                                    heights_.begin());
  for (; k < heights_.size() && !(heights_[k] > high); ++k) {
    const std::size_t i = byHeight_[k];
    if (counts_[i] < 0 || points_[i].x - tolerance_ > box.xmax) continue;
    const int n = CurveRayCrossings(curve, points_[i], true);
    counts_[i] = n < 0 ? n : counts_[i] + n;
  }
}

std::vector<int> RegionClassifyPoints(const Region* region, std::span<const Point2D> points) {
  std::vector<int> answers(points.size(), kPointOutside);
  if (region == nullptr) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      answers[i] = RegionClassifyPoint(region, points[i]);
    }
    return answers;
  }
  RayCountsByHeight counts(points);
  for (const Loop* loop : region->loops) {
    for (const Edge* edge : loop->edges) {
      if (edge->curve != nullptr) counts.Add(*edge->curve);
    }
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    const int n = counts.Count(i);
    if (!counts.Counted(i) || (n < 0 && n != kRayOnCurve)) {
      answers[i] = RegionClassifyPoint(region, points[i]);
    } else if (n == kRayOnCurve) {
      answers[i] = kPointOnBoundary;
    } else {
      answers[i] = n % 2 != 0 ? kPointInside : kPointOutside;
    }
  }
  return answers;
}

int RegionsClassifyPoint(const List<Region>& regions, Point2D point) {
  for (const Region* region : regions) {
    const int answer = RegionClassifyPoint(region, point);
    if (answer == kPointInside || answer == kPointOnBoundary) return answer;
  }
  return kPointOutside;
}

int LoopClassifyPoint(const Loop* loop, Point2D point) {
  return LoopPointClassifier(loop).Classify(point);
}

int LoopPointClassifier::RayCrossings(Point2D point) const {
  // Laying out the bands costs a few walks; a few points are answered by the walk alone.
  if (loop_ == nullptr || loop_->edges.count() <= kBandsAbove || few_) {
    return LoopRayCrossings(loop_, point, true);
  }
  if (walks_ < kWalksBeforeBands) {
    ++walks_;
    return LoopRayCrossings(loop_, point, true);
  }
  if (!bands_) {
    std::vector<Edge*> edges;
    edges.reserve(static_cast<std::size_t>(loop_->edges.count()));
    for (Edge* edge : loop_->edges) {
      if (edge->curve != nullptr) edges.push_back(edge);
    }
    bands_.emplace(edges);
  }
  if (const std::optional<int> n = bands_->Crossings(point)) return *n;
  return LoopRayCrossings(loop_, point, true);
}

int LoopPointClassifier::Classify(Point2D point) const {
  const int first = RayCrossings(point);
  if (first == kRayOnCurve) return kPointOnBoundary;
  if (!ccw_) ccw_ = LoopOrientation(loop_) == kLoopCounterClockwise;
  return ClassifyByRays(first, *ccw_, [&](double c, double s) {
    return LoopRayCrossingsDir(loop_, point, c, s, true);
  });
}

int LoopsClassifyAll(const List<Loop>& loops, Point2D point) {
  if (loops.empty()) return kPointOutside;
  for (const Loop* loop : loops) {
    if (LoopClassifyPoint(loop, point) != kPointInside) return kPointOutside;
  }
  return kPointInside;
}

int LoopsFindOutside(const List<Loop>& loops, Point2D point, ListNode<Loop>** node) {
  if (node != nullptr) *node = nullptr;
  if (loops.empty()) return 1;
  for (ListNode<Loop>* at = loops.first(); at != nullptr; at = at->next) {
    const int answer = LoopClassifyPoint(at->data, point);
    if (answer == kPointOutside) {
      if (node != nullptr) *node = at->prev;
      return at == loops.first() ? 1 : 0;
    }
    if (answer == kPointOnBoundary) {
      if (node != nullptr) *node = at;
      return 2;
    }
  }
  return 0;
}

Loop* LoopsInnerOfTwo(Loop* a, Loop* b) {
  Point2D sample;
  if (LoopSamplePoint(a, sample, nullptr) && LoopClassifyPoint(b, sample) == kPointInside) {
    return a;
  }
  if (LoopSamplePoint(b, sample, nullptr) && LoopClassifyPoint(a, sample) == kPointInside) {
    return b;
  }
  return nullptr;
}

}  // namespace marvane::hollowmill
