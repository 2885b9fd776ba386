// The side of a loop a point lies on.

#include "hollowmill/kernel/loop_point_side.h"

#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/point_classification.h"

namespace marvane::hollowmill {

int LoopPointSide(const Loop* loop, Point2D point) {
  if (loop == nullptr) return kPointInside;
  if (loop->closed) return LoopClassifyPoint(loop, point);
  LoopPosition position;
  Point2D nearest;
  if (!LoopNearestPoint(loop, point, true, &position, &nearest)) return kPointInside;
  // This comes before the side test, since an offset this short gives no dependable direction.
  if (PointsCoincide(point, nearest)) return kPointOnBoundary;
  Point2D tangent;
  if (!EdgeTangentAt(position.edge, position.param, tangent)) return kPointInside;
  // With the tangent (1, 0) and the point one unit below its nearest place, the cross of (0, -1)
  // and (1, 0) is 1: right of the loop, so outside.
  return VectorCross(point - nearest, tangent) > 0.0 ? kPointOutside : kPointInside;
}

}  // namespace marvane::hollowmill
