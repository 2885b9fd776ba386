#pragma once
// The kind of the junction where one edge ends and the next begins, seen in running direction:
// convex where the path turns left, concave where it turns right, tangent where it runs straight
// on. Where the two tangents are opposite, the curvatures decide which way the path folds.

#include <cstdint>

#include "hollowmill/kernel/edge.h"

namespace marvane::hollowmill {

// kCornerConvex, kCornerTangent or kCornerConcave, also stored as the corner kind of `a`. A point
// edge on either side makes the junction tangent. The unit end tangent of `a` and unit start
// tangent of `b` are written when asked for (and when they exist).
std::int32_t EdgeCornerType(Edge& a, const Edge& b, Point2D* endTangent = nullptr,
                            Point2D* startTangent = nullptr);
// The same kind, leaving both edges as they are. Asked without tangents, it answers the plain
// concave and straight junctions without working out unit vectors.
std::int32_t EdgeCornerKind(const Edge& a, const Edge& b, Point2D* endTangent = nullptr,
                            Point2D* startTangent = nullptr);
// The unit tangent at the running end (atEnd) or start of an edge that is not a point edge, the
// very vector EdgeCornerKind writes for it; false, the tangent untouched, where it writes none. A
// line's is one vector at both ends.
bool EdgeRunningUnitTangent(const Edge& edge, bool atEnd, Point2D& tangent);

}  // namespace marvane::hollowmill
