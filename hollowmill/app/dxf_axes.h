#pragma once
// The object axes of an entity from its extrusion direction, by the arbitrary axis rule of the
// DXF format. The curve reader takes from it the normal an entity's object plane faces.

namespace marvane::hollowmill {

struct DxfVector3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  bool operator==(const DxfVector3&) const = default;
};

struct DxfObjectAxes {
  DxfVector3 x_axis;
  DxfVector3 y_axis;
  DxfVector3 normal;
};

// An extrusion whose components all lie within the kernel's resolution counts as (0, 0, 1).
DxfObjectAxes DxfOcsToWcs(DxfVector3 extrusion);

}  // namespace marvane::hollowmill
