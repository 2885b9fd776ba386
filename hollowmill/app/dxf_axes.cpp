#include "hollowmill/app/dxf_axes.h"

#include <cmath>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

DxfVector3 Normalised(DxfVector3 v) {
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0.0) return v;
  return {v.x / length, v.y / length, v.z / length};
}

DxfVector3 Cross(DxfVector3 a, DxfVector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

DxfObjectAxes DxfOcsToWcs(DxfVector3 extrusion) {
  const KernelTolerances& tolerances = Tolerances();
  DxfVector3 n = extrusion;
  if (tolerances.WithinResolution(n.x) && tolerances.WithinResolution(n.y) &&
      tolerances.WithinResolution(n.z)) {
    n = {0.0, 0.0, 1.0};
  }
  constexpr double kLimit = 1.0 / 64.0;
  const DxfVector3 x_axis = std::abs(n.x) >= kLimit || std::abs(n.y) >= kLimit
                                ? DxfVector3{-n.y, n.x, 0.0}
                                : DxfVector3{n.z, 0.0, -n.x};
  DxfObjectAxes axes;
  axes.normal = n;
  axes.x_axis = Normalised(x_axis);
  axes.y_axis = Cross(n, axes.x_axis);
  return axes;
}

}  // namespace marvane::hollowmill
