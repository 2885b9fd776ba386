#pragma once
// Whether a point lies at the offset distance from a source loop: the test that decides which
// parts of a raw offset survive. Near a corner of the source every point at the distance from the
// corner counts, so the round turns about convex corners pass.

#include <optional>
#include <utility>

#include "hollowmill/clearing/edge_nearest_index.h"
#include "hollowmill/clearing/offset_spec.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// A source and distance to test many points against; the source must not change meanwhile.
class OffsetValidity {
 public:
  OffsetValidity(const Loop& source, double distance, const OffsetSpec* spec);
  // The same test over an index of the source made earlier.
  OffsetValidity(EdgeNearestIndex index, double distance, const OffsetSpec* spec);
  bool Valid(Point2D point) const;
  // The same, also saying whether the answer is free of the source's order: then the source
  // turned round, tested at the distance negated, gives the same answer. Entries that give edges
  // their own distances are read as they stand.
  bool Valid(Point2D point, bool& orderFree) const;
  // The distance every point is tested against, and the index of the source's edges.
  double Distance() const { return distance_; }
  const OffsetSpec* Spec() const { return spec_; }
  const EdgeNearestIndex& Index() const { return index_; }
  // The index, for a test of the same loop at another distance.
  EdgeNearestIndex TakeIndex() && { return std::move(index_); }

 private:
  // The answer, the search asked for the place the loop turned round would keep where it is not
  // free of the order.
  bool Judge(Point2D point, bool& orderFree, EdgeNearestIndex::TurnedPlace* turned) const;
  // Whether the point stands at the distance from the place found, square to its tangent there
  // or anywhere about a corner.
  bool AtDistance(Point2D point, const NearestPlace& near,
                  const std::optional<Point2D>& unit) const;

  EdgeNearestIndex index_;
  double distance_;
  const OffsetSpec* spec_;
};

// True when the point lies at the distance (signed: positive to the right of the source's
// direction) from the source, or when the source has no place nearest to it.
bool OffsetPointValid(const Loop& source, double distance, const OffsetSpec* spec, Point2D point);

}  // namespace marvane::hollowmill
