#pragma once
// Regions and loops of simple figures made from points: polygons, quadrilaterals and circles.

#include <span>

#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// Lines from each point to the next and from the last back to the first, chained at the
// coincidence tolerance; null for fewer than two points or when nothing could be chained.
Region* PolygonRegion(std::span<const Point2D> points);
Loop* PolygonLoop(std::span<const Point2D> points);
// Corners origin (the coordinate origin when none), origin + (w cos a, h sin a), their sum with
// origin + (-w sin a, h cos a), and that last point.
Region* QuadRegion(const Point2D* origin, double w, double h, double angle);
Loop* QuadLoop(const Point2D* origin, double w, double h, double angle);
// One full circle (two half-circle edges once chained).
Region* CircleRegion(Point2D centre, double radius);
Loop* CircleLoop(Point2D centre, double radius);

}  // namespace marvane::hollowmill
