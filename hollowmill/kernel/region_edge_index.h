#pragma once
// Indexes over the edges of a region that let the booleans look only at the edges that can matter:
// the edges whose boxes come near a box, and the edges a +x ray from a point can reach. Both give
// their edges in the region's own order (loop by loop, edge by edge), so that a caller reading
// them gets exactly what a walk over every edge would give, with the edges that could answer
// nothing left out.

#include <cstdint>
#include <vector>

#include "hollowmill/kernel/box_run_tree.h"
#include "hollowmill/kernel/edge_ray_bands.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// How an operation finds the edges that matter: through an index, which skips the edges whose
// boxes cannot meet or reach what is asked, or by walking every edge. Both give the same results
// in the same order.
enum class EdgeSearch { kAllEdges, kIndexed };

class RegionEdgeIndex {
 public:
  explicit RegionEdgeIndex(const Region* region);
  // The edges of one loop; the ray queries need a region and are not offered for it.
  explicit RegionEdgeIndex(const Loop* loop);

  const std::vector<Edge*>& Edges() const { return edges_; }

  // The edges whose curve boxes lie no farther than the margin from the box, in region order.
  void EdgesNearBox(const Box2D& box, double margin, std::vector<Edge*>& out) const;
  // The same, leaving out the edges before number `from` (counting the edges with a curve).
  void EdgesNearBoxFrom(const Box2D& box, double margin, std::int32_t from,
                        std::vector<Edge*>& out) const;
  // EdgesNearBox for every edge of this index and of the other at once, by the other's edges and
  // this one's: the edges near edge i (counting the edges with a curve, in region order) are
  // near[starts[i]] up to near[starts[i + 1]], in region order, and numbers[k] is the number of
  // near[k] among the other's edges. False, leaving the lists, when some box is not finite; then
  // each edge asks EdgesNearBox.
  struct NearLists {
    std::vector<std::int32_t> starts;
    std::vector<Edge*> near;
    std::vector<std::int32_t> numbers;
  };
  bool NearEachOther(const RegionEdgeIndex& other, double margin, NearLists& mine,
                     NearLists& theirs) const;
  // The +x ray crossing count of the region from the point, as RegionRayCrossings answers it (on
  // an edge -1, undecided -2), reading only the edges whose boxes reach the ray's height.
  int RayCrossings(Point2D point) const;
  // RegionClassifyPoint through the ray index; the fallback directions read every edge.
  int ClassifyPoint(Point2D point) const;
  // Calls visit(curve) for the curves of the edges whose boxes reach the heights low to high, some
  // perhaps more than once.
  template <typename Visit>
  void VisitLevel(double low, double high, Visit visit) const {
    if (bands_.VisitLevel(low, high, visit)) return;
    for (const Edge* edge : edges_) {
      if (edge->curve->box.ymax >= low && edge->curve->box.ymin <= high) visit(*edge->curve);
    }
  }

 private:
  void Build();
  // The tree of the edges' boxes; every box is finite.
  const BoxRunTree& Tree() const;

  const Region* region_ = nullptr;
  std::vector<Edge*> edges_;
  bool empty_ = true;
  // Without finite boxes no search can be narrowed: every edge is read.
  bool allFinite_ = true;
  // The edges' boxes in region order, halved in runs.
  mutable BoxRunTree tree_;
  mutable bool treeMade_ = false;
  mutable std::vector<int> found_;
  // Horizontal bands for the ray counts.
  EdgeRayBands bands_;
};

}  // namespace marvane::hollowmill
