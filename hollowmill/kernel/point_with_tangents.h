#pragma once
// A single point carrying an arriving and a leaving direction: the geometry of a sharp corner that
// an offset or a link turns around. It is evaluated only at t = 0 (with the arriving tangent) and
// t = 1 (with the leaving one), within the resolution.

#include <span>

#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

struct BulgeArc;

struct PointWithTangents {
  Point2D point;
  Point2D start_tangent;
  Point2D end_tangent;
  bool operator==(const PointWithTangents&) const = default;
};

// derivs[0] the point; derivs[1] the tangent of that end, false (after writing the point) when t is
// at neither end; higher orders zero.
bool PointEvaluate(const PointWithTangents& record, double t, int order, std::span<Point2D> derivs);
// The point, and the tangent by the same rule; false only when a tangent is asked for at another t.
bool PointPointTangent(const PointWithTangents& record, double t, Point2D* point, Point2D* tangent);
// The corner arc of radius |d| about the point from the arriving to the leaving direction; false
// when |d| is within the coincidence tolerance.
bool PointOffset(const PointWithTangents& record, double d, BulgeArc& arc);

}  // namespace marvane::hollowmill
