#pragma once
// Where a probe line from a point first meets a boundary, and points inside loops found with such
// probes. A probe is met by the boundary at any distance in its direction, whatever the size of the
// pocket.

#include <vector>

#include "hollowmill/kernel/box_run_tree.h"
#include "hollowmill/kernel/edge_intersection.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// The nearest place ahead of the point where the probe in the direction angle meets the boundary:
// its point and position, each written when asked. False when nothing qualifies; true at once
// when neither output is asked.
bool RegionFirstRayHit(const Region* region, Point2D point, double angle, Point2D* hit,
                       LoopPosition* position);
bool LoopFirstRayHit(const Loop* loop, Point2D point, double angle, Point2D* hit,
                     LoopPosition* position);
bool EdgesFirstRayHit(const List<Edge>& edges, Point2D point, double angle, Point2D* hit,
                      LoopPosition* position);
// RegionFirstRayHit for many probes against one region: each probe reads, in region order, only
// the edges whose reach may come near its line, found through a tree of the edges' boxes grown by
// that reach; the edges passed over are those the probe would find clear of its line. The region
// must not change while the index is used.
class RegionRayHitIndex {
 public:
  explicit RegionRayHitIndex(const Region* region);
  bool FirstHit(Point2D point, double angle, Point2D* hit, LoopPosition* position) const;

 private:
  const Region* region_;
  std::vector<Edge*> edges_;
  BoxRunTree tree_;
  // Some edge has no bound on its reach: every probe reads every edge.
  bool walk_ = false;
  // The resolution the reach was measured at, and the largest coordinate of the grown boxes.
  double resolution_ = 0.0;
  double extent_ = 0.0;
};

// The nearest hits ahead of and behind the point along one probe line; true when both exist.
bool RegionTwoRayHits(const Region* region, Point2D point, double angle, Point2D* ahead,
                      LoopPosition* aheadPosition, Point2D* behind, LoopPosition* behindPosition);
bool LoopTwoRayHits(const Loop* loop, Point2D point, double angle, Point2D* ahead,
                    LoopPosition* aheadPosition, Point2D* behind, LoopPosition* behindPosition);

// Of the hits on the wanted side (forward: ahead of the probe start), the one of smallest probe
// parameter (the first of equal ones); its point and position are written when asked.
bool HitsNearest(const List<EdgeIntersection>& hits, bool forward, Point2D* point,
                 LoopPosition* position);
// Whether the hit lies on the wanted side of the probe start; the end of a shared stretch counts
// while it still leads along the edge.
bool HitIsAhead(bool forward, const EdgeIntersection& hit);

// A point inside the loop, off the middle of its last edge of positive size, in the widest span
// that a probe along the edge's left normal finds inside. False when there is none.
bool LoopInteriorPoint(const Loop* loop, Point2D& point);
// The same tried from the middle of each edge of the region's first loop in turn, against all its
// loops.
bool RegionInteriorPoint(const Region* region, Point2D& point);

}  // namespace marvane::hollowmill
