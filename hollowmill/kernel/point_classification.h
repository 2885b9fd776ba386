#pragma once
// Whether a point lies inside, outside or on a region or a loop, decided by counting the crossings
// of a ray from the point. A ray that grazes a vertex or runs along an edge cannot decide; then
// ever finer ray directions are tried until one decides.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/edge_ray_bands.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"
#include "hollowmill/kernel/region_ray_reach.h"

namespace marvane::hollowmill {

// Classification answers.
inline constexpr int kPointInside = 0;
inline constexpr int kPointOutside = 1;
inline constexpr int kPointOnBoundary = 2;
inline constexpr int kPointUndecided = 3;

// ---- Ray crossing counts ----
// A count n >= 0 of crossings; -1 when the point lies on an edge (only when reportOn is set,
// otherwise such an edge counts 0); -2 when this ray cannot decide. Sums stop at the first
// negative count and answer it. The plain forms cast the ray towards +x; the Dir forms along
// (cos, sin). The edge's direction plays no part.

int EdgeRayCrossings(const Edge* edge, Point2D point, bool reportOn);
int EdgeRayCrossingsDir(const Edge* edge, Point2D point, double cos, double sin, bool reportOn);
int LoopRayCrossings(const Loop* loop, Point2D point, bool reportOn);
int LoopRayCrossingsDir(const Loop* loop, Point2D point, double cos, double sin, bool reportOn);
int RegionRayCrossings(const Region* region, Point2D point, bool reportOn);
int RegionRayCrossingsDir(const Region* region, Point2D point, double cos, double sin,
                          bool reportOn);

// ---- Classification ----

// All loops of the region together, orientation ignored: inside, outside, on or undecided.
int RegionClassifyPoint(const Region* region, Point2D point);
// RegionClassifyPoint for points at heights between `low` and `high`: a +x ray from such a point
// can meet only the edges whose boxes reach that strip, so only those are kept, in region order,
// and read. Other points, and rays that cannot decide, are answered by reading every edge: the
// rays in other directions through the region's reach (RegionRayReach), its own made when first
// needed unless one for the same region and resolution is lent. The region must not change while
// the classifier is used.
class RegionStripClassifier {
 public:
  RegionStripClassifier(const Region* region, double low, double high,
                        const RegionRayReach* reach = nullptr);
  int Classify(Point2D point) const;

 private:
  // RegionRayCrossingsDir, passing over the curves that lie wholly to one side of the ray's line.
  int CrossingsAlong(Point2D point, double cos, double sin) const;

  const Region* region_;
  double low_;
  double high_;
  // The tolerances the strip was gathered with; looser ones reach farther.
  double margin_;
  double resolution_;
  std::vector<const Curve*> curves_;
  mutable const RegionRayReach* reach_;
  mutable std::optional<RegionRayReach> ownReach_;
};
// ---- Many points at once ----

// Ray counts and classifications of many points in one walk over the edges. The points are kept
// by height, so each curve is read only for the points level with its box, as the walk of one
// point passes over the others; each point's +x ray count comes out as that walk gives it, curve
// by curve in the walk's order, stopping at its first negative count. Laying out the order costs
// a sort of the points, far less than a walk, or an index of the edges, for each.
class RayCountsByHeight {
 public:
  // The points must outlive the counts.
  explicit RayCountsByHeight(std::span<const Point2D> points);
  // The curve's +x ray crossings added to the count of every point whose walk reads it (the box
  // test of LoopRayCrossings: no farther above or below the curve's box than the tolerance, nor
  // beyond its right side by more), unless that count already stopped at a negative one. Inline:
  // most curves of a walk are passed over here.
  void Add(const Curve& curve) {
    const Box2D& box = curve.box;
    if (heights_.empty() || leftmost_ > box.xmax) return;
    const double low = box.ymin - tolerance_;
    const double high = box.ymax + tolerance_;
    if (heights_.back() < low || heights_.front() > high) return;
    AddLevel(curve, low, high);
  }
  // False for a point with a coordinate that is not a number, which has no place in the order and
  // is left to a walk of its own.
  bool Counted(std::size_t i) const { return counted_[i] != 0; }
  // The count of the curves added so far, as LoopRayCrossings(.., point, true) sums them.
  int Count(std::size_t i) const { return counts_[i]; }

 private:
  void AddLevel(const Curve& curve, double low, double high);

  std::span<const Point2D> points_;
  std::vector<std::size_t> byHeight_;
  std::vector<double> heights_;
  std::vector<int> counts_;
  std::vector<char> counted_;
  double tolerance_;
  // Least x less the tolerance over the counted points: a curve whose box ends left of it is read
  // for none.
  double leftmost_;
};

// The answer of RegionClassifyPoint(region, point) for each point, in their order; a ray that
// cannot decide leaves its point to RegionClassifyPoint itself.
std::vector<int> RegionClassifyPoints(const Region* region, std::span<const Point2D> points);

// The first region that says inside or on decides; otherwise outside (undecided counts as
// outside). Outside for an empty list.
int RegionsClassifyPoint(const List<Region>& regions, Point2D point);
// Read against the loop's orientation: inside a counter-clockwise loop is 0; for a clockwise, open
// or zero-area loop the parity is inverted, so 0 is the material side of an island.
int LoopClassifyPoint(const Loop* loop, Point2D point);

// LoopClassifyPoint for many points against one loop: the orientation, a sum over every edge, is
// worked out at the first point that needs it and kept; once a few points have been counted by
// reading every edge, a loop of many edges counts the +x rays of the rest through bands of its
// edges by height (EdgeRayBands). The loop must not change while the classifier is used.
class LoopPointClassifier {
 public:
  // Loops of more edges than this count their rays through bands after so many walks.
  static constexpr std::int32_t kBandsAbove = 16;
  static constexpr int kWalksBeforeBands = 4;

  explicit LoopPointClassifier(const Loop* loop) : loop_(loop) {}
  // For a caller that knows the orientation already: ccw must be what
  // LoopOrientation(loop) == kLoopCounterClockwise answers, which is then not worked out again.
  LoopPointClassifier(const Loop* loop, bool ccw) : loop_(loop), ccw_(ccw) {}
  // Up to this many points in all, every one is counted by reading every edge: the bands would
  // cost more than they save.
  static constexpr std::int32_t kFewPoints = 8;
  // For a caller that asks no more than `pointsAtMost` points.
  void ExpectAtMost(std::int32_t pointsAtMost) { few_ = pointsAtMost <= kFewPoints; }
  int Classify(Point2D point) const;

 private:
  // LoopRayCrossings(loop, point, true).
  int RayCrossings(Point2D point) const;

  const Loop* loop_;
  mutable std::optional<bool> ccw_;
  mutable int walks_ = 0;
  bool few_ = false;
  mutable std::optional<EdgeRayBands> bands_;
};
// 0 when every loop says 0, else 1.
int LoopsClassifyAll(const List<Loop>& loops, Point2D point);
// At the first loop saying outside: its predecessor node is written and the answer is 1 when it is
// the first loop, else 0. At a loop saying on: its node and 2. Otherwise none and 0. An empty list
// answers 1.
int LoopsFindOutside(const List<Loop>& loops, Point2D point, ListNode<Loop>** node);
// The loop of the two whose sample point lies inside the other; null when neither does.
Loop* LoopsInnerOfTwo(Loop* a, Loop* b);

}  // namespace marvane::hollowmill
