#pragma once
// Horizontal bands over a sequence of edges for the +x ray crossing counts of many points: each
// band lists, in sequence order, the edges whose boxes (widened) reach its height, so a count reads
// only the edges level with its point. A +x ray count passes over every curve whose box lies
// farther than the coincidence tolerance above or below the point, so reading a band's edges in
// order gives what reading every edge in order gives: the same sum, and the same first negative
// answer.

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/edge.h"

namespace marvane::hollowmill {

class EdgeRayBands {
 public:
  EdgeRayBands() = default;
  // The edges, each with a curve, in the order the counts read them; they must not change while
  // the bands are used.
  explicit EdgeRayBands(const std::vector<Edge*>& edges);

  // The +x ray crossing count from the point over the edges in order, reading only those level with
  // it (CurveRayCrossings with onCurve set: -1 on an edge, -2 undecided, stopping at the first);
  // none where the bands cannot be sure (a coincidence tolerance looser than they were made for,
  // a point or box that is not finite), and the caller reads every edge.
  std::optional<int> Crossings(Point2D point) const;
  // Calls visit(curve) for the curves whose boxes reach the heights low to high, some perhaps more
  // than once; false, calling nothing, where the bands were not laid out.
  template <typename Visit>
  bool VisitLevel(double low, double high, Visit visit) const {
    if (!usable_ || !std::isfinite(low) || !std::isfinite(high)) return false;
    if (empty_ || high < bounds_.ymin || low > bounds_.ymax) return true;
    for (std::int64_t row = Row(low); row <= Row(high); ++row) {
      const auto r = static_cast<std::size_t>(row);
      for (std::int32_t i = starts_[r]; i < starts_[r + 1]; ++i) {
        const Curve* curve = curves_[static_cast<std::size_t>(i)];
        if (curve->box.ymax >= low && curve->box.ymin <= high) visit(*curve);
      }
    }
    return true;
  }

 private:
  std::int64_t Row(double y) const;

  Box2D bounds_;
  bool empty_ = true;
  // Without finite boxes no band is laid out and every count is left to the caller.
  bool usable_ = false;
  std::int64_t rows_ = 1;
  double rowHeight_ = 1.0;
  // Band r holds curves_[starts_[r], starts_[r + 1]).
  std::vector<std::int32_t> starts_;
  std::vector<const Curve*> curves_;
  double margin_ = 0.0;
};

}  // namespace marvane::hollowmill
