#pragma once
// Projection of points on arcs, axis extremes and boxes, all in closed form.

#include <array>

#include "hollowmill/kernel/bulge_arc.h"

namespace marvane::hollowmill {

// The parameter of the radial projection of q on the circle. False (with t still written) when it
// lies outside [-resolution, 1 + resolution] or q is the centre (t = 0.5 then); false with nothing
// written when the projection has no real answer. The foot is written on success.
bool ArcProjectPoint(const ArcWindow& window, Point2D q, double& t, Point2D* foot = nullptr);
// ArcProjectPoint whose foot lies within the tolerance of q, measured as |dx| + |dy|; the distance
// written is Euclidean.
bool ArcProjectWithin(const ArcWindow& window, Point2D q, double tolerance, double& t,
                      double* distance = nullptr);

struct ArcExtremeParams {
  int count = 0;
  std::array<double, 2> t{};
};
// The parameters in [-resolution, 1 + resolution] where x (axis 0) or y (axis 1) is extreme.
ArcExtremeParams ArcAxisExtremeParams(const ArcWindow& window, int axis);

// Whether x (axis 0) or y (axis 1) runs one way over the whole window, its derivative keeping its
// sign beyond each end by more than a seventh of the window, so that no extreme of that axis lies
// within or near [0, 1].
bool ArcClearOfAxisExtremes(const ArcWindow& window, int axis);

// The box of the part [a, b] (within [0, 1]).
Box2D ArcBoxOver(const ArcWindow& window, double a, double b);
// The box grown by the point at b and the extremes inside [a, b].
void ArcBoxAdd(const ArcWindow& window, double a, double b, Box2D& box);

}  // namespace marvane::hollowmill
