#pragma once
// Where a drawing file's coordinates are taken to in the drawing, seen from above: the plane of an
// entity's extrusion direction, the INSERTs that place the block it belongs to, or both, as one
// affine map (x' = Xx x + Yx y + Zx z + X0, y' = Xy x + Yy y + Zy z + Y0) with a scale and offset
// of Z. Readers of drawing files compose these maps; what they do to each kind of element (a
// circle under a map that does not keep circles is an ellipse) stays with the reader.

namespace marvane::geometry {

struct PlacementTransform {
  double Xx = 1, Xy = 0;  // where the unit X of the element's coordinates goes
  double Yx = 0, Yy = 1;  // where the unit Y goes
  double Zx = 0, Zy = 0;  // where the unit Z goes: a tilted plane's elevation moves it sideways
  double X0 = 0, Y0 = 0;
  double ZScale = 1, Z0 = 0;

  bool IsIdentity() const {
    return Xx == 1 && Xy == 0 && Yx == 0 && Yy == 1 && Zx == 0 && Zy == 0 && X0 == 0 && Y0 == 0 &&
           ZScale == 1 && Z0 == 0;
  }
  // This map followed by `outer`.
  PlacementTransform Then(const PlacementTransform& outer) const;
  // Whether the map turns the plane's sense, told from its axes' directions so that a scale far
  // below 1 (whose determinant is lost below the smallest double) or far above still tells.
  bool Mirrors() const;
  // Whether the map keeps circles circles in the plane: a turn, a mirror and one scale for both
  // axes (within a relative 1e-12, so that a turn by a whole number of degrees counts).
  bool KeepsCircles() const;

  // The plane of an entity whose extrusion direction is (nx, ny, nz), seen from above: its
  // coordinates are those of the arbitrary axis rule, so (0, 0, -1) mirrors X and Z. A direction
  // of no length is taken as (0, 0, 1).
  static PlacementTransform Extrusion(double nx, double ny, double nz);
  // An INSERT: the block's base point to the insert point, scaled by (sx, sy, sz) and turned by
  // rotation degrees, in the plane of the insert's extrusion `plane`.
  static PlacementTransform Insert(double x, double y, double z, double sx, double sy, double sz,
                                   double rotation, double base_x, double base_y, double base_z,
                                   const PlacementTransform& plane);
};

}  // namespace marvane::geometry
