#include "common/geometry/placement_transform.h"

#include <cmath>
#include <numbers>

namespace marvane::geometry {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

}  // namespace

PlacementTransform PlacementTransform::Then(const PlacementTransform& outer) const {
  PlacementTransform m;
  m.Xx = outer.Xx * Xx + outer.Yx * Xy;
  m.Xy = outer.Xy * Xx + outer.Yy * Xy;
  m.Yx = outer.Xx * Yx + outer.Yx * Yy;
  m.Yy = outer.Xy * Yx + outer.Yy * Yy;
  m.Zx = outer.Xx * Zx + outer.Yx * Zy + outer.Zx * ZScale;
  m.Zy = outer.Xy * Zx + outer.Yy * Zy + outer.Zy * ZScale;
  m.X0 = outer.Xx * X0 + outer.Yx * Y0 + outer.Zx * Z0 + outer.X0;
  m.Y0 = outer.Xy * X0 + outer.Yy * Y0 + outer.Zy * Z0 + outer.Y0;
  m.ZScale = outer.ZScale * ZScale;
  m.Z0 = outer.ZScale * Z0 + outer.Z0;
  return m;
}

bool PlacementTransform::KeepsCircles() const {
  const double scale_x = std::hypot(Xx, Xy), scale_y = std::hypot(Yx, Yy);
  if (!(scale_x > 0 && scale_y > 0)) return scale_x == 0 && scale_y == 0;
  // The axes are square to each other when their directions are: the products of their parts
  // themselves leave the range of a double at scales far from 1.
  return std::fabs(scale_x - scale_y) <= 1e-12 * scale_x &&
         std::fabs((Xx / scale_x) * (Yx / scale_y) + (Xy / scale_x) * (Yy / scale_y)) <= 1e-12;
}

bool PlacementTransform::Mirrors() const {
  const double scale_x = std::hypot(Xx, Xy), scale_y = std::hypot(Yx, Yy);
  if (!(scale_x > 0 && scale_y > 0)) return false;
  return (Xx / scale_x) * (Yy / scale_y) - (Yx / scale_y) * (Xy / scale_x) < 0;
}

PlacementTransform PlacementTransform::Extrusion(double nx, double ny, double nz) {
  PlacementTransform m;
  // Nearly every entity lies in the world's own plane.
  if (nx == 0 && ny == 0 && nz > 0) return m;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (!(length > 0) || !std::isfinite(length)) return m;
  nx /= length;
  ny /= length;
  nz /= length;
  // The arbitrary axis rule: the plane's X axis is world Y (or, for a direction near the world
  // Y axis, world Z) crossed with the direction; its Y axis is the direction crossed with X.
  constexpr double kNearAxis = 1.0 / 64.0;
  double ax, ay, az;
  if (std::fabs(nx) < kNearAxis && std::fabs(ny) < kNearAxis) {
    ax = nz, ay = 0, az = -nx;
  } else {
    ax = -ny, ay = nx, az = 0;
  }
  const double a = std::sqrt(ax * ax + ay * ay + az * az);
  ax /= a, ay /= a, az /= a;
  const double bx = ny * az - nz * ay;
  const double by = nz * ax - nx * az;
  m.Xx = ax, m.Xy = ay;
  m.Yx = bx, m.Yy = by;
  // The plane's own Z (an elevation) lies along the direction.
  m.Zx = nx, m.Zy = ny;
  m.ZScale = nz;
  return m;
}

PlacementTransform PlacementTransform::Insert(double x, double y, double z, double sx, double sy,
                                              double sz, double rotation, double base_x,
                                              double base_y, double base_z,
                                              const PlacementTransform& plane) {
  const double c = std::cos(rotation * kDegree);
  const double s = std::sin(rotation * kDegree);
  PlacementTransform m;
  m.Xx = c * sx, m.Xy = s * sx;
  m.Yx = -s * sy, m.Yy = c * sy;
  m.X0 = x - (m.Xx * base_x + m.Yx * base_y);
  m.Y0 = y - (m.Xy * base_x + m.Yy * base_y);
  m.ZScale = sz;
  m.Z0 = z - sz * base_z;
  return m.Then(plane);
}

}  // namespace marvane::geometry
