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

// The kinds of the junctions met one after the other along a chain of edges, each the kind
// EdgeCornerKind(a, b) gives without tangents. A line runs along the one vector from its start to
// its end, so where the first edge of a junction is the line that was the second edge of the one
// before, its end tangent and the scaling of it are taken over from there rather than read again.
// The bounds are worked out once from the tolerances as they stand when the walk begins, and
// the edges must not change while it goes on.
class JunctionKinds {
 public:
  JunctionKinds();
  std::int32_t Of(const Edge& a, const Edge& b);
  // The unit running start tangent of the last junction's second edge, as EdgeRunningUnitTangent
  // gives it; false, the tangent untouched, where that gives none.
  bool SecondUnitTangent(Point2D& tangent) const;

 private:
  double resolution_;
  // The bounds the scaled cross product is held against: below `concave_` a concave turn, above
  // `convex_` a convex one, twice its size below `straight_` a straight run.
  double concave_;
  double convex_;
  double straight_;
  // The second edge of the last junction, while it is a line, with its running tangent's L1 length
  // and its scaling to L1 length 1.
  const Edge* line_ = nullptr;
  double heldL1_ = 0.0;
  Point2D heldScaled_;
  // Whether the last junction's second edge has a running start tangent, and that tangent.
  bool secondFound_ = false;
  Point2D secondRaw_;
};

}  // namespace marvane::hollowmill
