#pragma once
// Derivatives of the offset O(t) = C(t) + d N(t) of a curve C, N the right-hand unit normal (the
// tangent turned clockwise, so a positive d lies to the right of travel), from the derivatives of
// C. Arrays are indexed by the order of the derivative. Every operation fails where the speed |C'|
// is within the resolution of zero, since the normal is not defined there.

#include <span>
#include <vector>

#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

// From C^(0) .. C^(order + 1) (curveDerivs) into O^(0) .. O^(order) (out).
bool OffsetDerivatives(std::span<const Point2D> curveDerivs, double d, int order,
                       std::span<Point2D> out);
// From C^(0) .. C^(order + 1) into N^(0) .. N^(order).
bool UnitNormalDerivatives(std::span<const Point2D> curveDerivs, int order, std::span<Point2D> out);
// From C^(1) .. C^(order + 1) (firstDerivs starts at the first derivative) into the derivatives
// sigma^(0) .. sigma^(order) of the speed sigma = |C'|; binomial holds at least order + 1 rows.
bool SpeedDerivatives(std::span<const Point2D> firstDerivs,
                      const std::vector<std::vector<double>>& binomial, int order,
                      std::span<double> out);

}  // namespace marvane::hollowmill
