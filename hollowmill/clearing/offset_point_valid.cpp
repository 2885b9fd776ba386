#include "hollowmill/clearing/offset_point_valid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

OffsetValidity::OffsetValidity(const Loop& source, double distance, const OffsetSpec* spec)
    : index_(source), distance_(distance), spec_(spec) {}

OffsetValidity::OffsetValidity(EdgeNearestIndex index, double distance, const OffsetSpec* spec)
    : index_(std::move(index)), distance_(distance), spec_(spec) {}

bool OffsetValidity::Valid(Point2D point) const {
  bool orderFree = false;
  return Judge(point, orderFree, nullptr);
}

bool OffsetValidity::Valid(Point2D point, bool& orderFree) const {
  if (!index_.Walked()) return Judge(point, orderFree, nullptr);
  EdgeNearestIndex::TurnedPlace turned;
  const bool valid = Judge(point, orderFree, &turned);
  // Where the order picked among equally near places, the answer still stands for the loop turned
  // round when the place that loop's search keeps gives it too.
  if (!orderFree && turned.known) {
    orderFree = AtDistance(point, turned.place, turned.unitTangent) == valid;
  }
  return valid;
}

bool OffsetValidity::Judge(Point2D point, bool& orderFree,
                           EdgeNearestIndex::TurnedPlace* turned) const {
  const KernelTolerances& tol = Tolerances();
  // Every edge has the one distance unless the offset's entries give some edges their own. Then a
  // place nearer than the distance by more than the tests below allow decides the point at once:
  // whichever place the full search settled on would lie within the coincidence tolerance of it,
  // too near for the point to stand at the distance from it.
  double within = 0.0;
  if (!OffsetSpecHasEntries(spec_)) {
    within = std::abs(distance_) - 3.0 * std::max(tol.Coincidence(), tol.Resolution());
  }
  NearestPlace near;
  std::optional<Point2D> unit;
  const EdgeNearestIndex::Outcome outcome =
      turned != nullptr ? index_.NearestUnlessNearer(point, within, near, unit, orderFree, *turned)
                        : index_.NearestUnlessNearer(point, within, near, unit, orderFree);
  switch (outcome) {
    case EdgeNearestIndex::Outcome::kNone:
      return true;
    case EdgeNearestIndex::Outcome::kNearer:
      return false;
    case EdgeNearestIndex::Outcome::kFound:
      break;
  }
  return AtDistance(point, near, unit);
}

bool OffsetValidity::AtDistance(Point2D point, const NearestPlace& near,
                                const std::optional<Point2D>& unit) const {
  const KernelTolerances& tol = Tolerances();
  Edge* edge = near.position.edge;
  double dist = distance_;
  OffsetSpecEdgeDistance(spec_, edge, distance_, dist);
  if (unit) {
    const Point2D expected = near.point + dist * Point2D{unit->y, -unit->x};
    if (tol.SameCoordinate(point.x, expected.x) && tol.SameCoordinate(point.y, expected.y)) {
      return true;
    }
  }
  const double t = near.position.param.t;
  const bool atStart = std::abs(t - EdgeStartParam(edge).t) <= tol.Coincidence();
  const bool atEnd = std::abs(t - EdgeEndParam(edge).t) <= tol.Coincidence();
  if (!atStart && !atEnd) return false;
  // At a corner of the source every direction away from it is a normal.
  return std::abs(std::abs(dist) - PointDistance(point, near.point)) <= tol.Resolution();
}

bool OffsetPointValid(const Loop& source, double distance, const OffsetSpec* spec, Point2D point) {
  return OffsetValidity(source, distance, spec).Valid(point);
}

}  // namespace marvane::hollowmill
