#include "common/geometry/placement_transform.h"

#include <gtest/gtest.h>

namespace marvane::geometry {
namespace {

struct Point {
  double x, y;
};

Point Apply(const PlacementTransform& m, Point p) {
  return {m.Xx * p.x + m.Yx * p.y + m.X0, m.Xy * p.x + m.Yy * p.y + m.Y0};
}

// An INSERT takes the block's base point to its insertion point and the block's X axis along its
// rotation, scaled; in the plane of an extrusion along -Z every X comes out negated. Whether the
// map keeps circles decides whether a reader may place an arc as an arc.
TEST(PlacementTransform, InsertTakesTheBasePointToTheInsertionPoint) {
  const PlacementTransform up;
  const PlacementTransform down = PlacementTransform::Extrusion(0, 0, -1);
  const struct {
    const char* what;
    PlacementTransform map;
    Point base_lands, unit_x_lands;  // where (2, 1) and (3, 1) go: the base point and a unit on
    bool keeps_circles;
  } cases[] = {
      {"moved",
       PlacementTransform::Insert(10, 20, 0, 1, 1, 1, 0, 2, 1, 0, up),
       {10, 20},
       {11, 20},
       true},
      {"turned 90",
       PlacementTransform::Insert(10, 20, 0, 1, 1, 1, 90, 2, 1, 0, up),
       {10, 20},
       {10, 21},
       true},
      {"scaled 2",
       PlacementTransform::Insert(10, 20, 0, 2, 2, 1, 0, 2, 1, 0, up),
       {10, 20},
       {12, 20},
       true},
      {"mirrored",
       PlacementTransform::Insert(10, 20, 0, -1, 1, 1, 0, 2, 1, 0, up),
       {10, 20},
       {9, 20},
       true},
      {"facing down",
       PlacementTransform::Insert(10, 20, 0, 1, 1, 1, 0, 2, 1, 0, down),
       {-10, 20},
       {-11, 20},
       true},
      {"unequal scales",
       PlacementTransform::Insert(10, 20, 0, 2, 1, 1, 30, 2, 1, 0, up),
       {10, 20},
       {10 + 2 * 0.8660254037844387, 21},
       false},
  };
  for (const auto& c : cases) {
    const Point base = Apply(c.map, {2, 1});
    EXPECT_NEAR(base.x, c.base_lands.x, 1e-12) << c.what;
    EXPECT_NEAR(base.y, c.base_lands.y, 1e-12) << c.what;
    const Point unit = Apply(c.map, {3, 1});
    EXPECT_NEAR(unit.x, c.unit_x_lands.x, 1e-12) << c.what;
    EXPECT_NEAR(unit.y, c.unit_x_lands.y, 1e-12) << c.what;
    EXPECT_EQ(c.map.KeepsCircles(), c.keeps_circles) << c.what;
  }
  // A nested placing: the inner map first, then the outer.
  const PlacementTransform inner = PlacementTransform::Insert(1, 0, 0, 1, 1, 1, 0, 0, 0, 0, up);
  const PlacementTransform outer = PlacementTransform::Insert(5, 5, 0, 1, 1, 1, 90, 0, 0, 0, up);
  const Point nested = Apply(inner.Then(outer), {0, 0});
  EXPECT_NEAR(nested.x, 5, 1e-12);
  EXPECT_NEAR(nested.y, 6, 1e-12);
}

// A map mirrors when it turns the plane's sense, however small or large its scale: the sign of a
// determinant of tiny axes lost below the smallest double must not read as a mirror.
// A turn, a mirror and one scale keep circles however far the scale lies from 1, where the
// products of the axes' parts leave the range of a double; unequal scales or a shear do not.
TEST(PlacementTransform, KeepsCirclesAtAnyScale) {
  const PlacementTransform up;
  const struct {
    const char* what;
    PlacementTransform map;
    bool keeps;
  } cases[] = {
      {"turned 30, grown by 1e200",
       PlacementTransform::Insert(0, 0, 0, 1e200, 1e200, 1, 30, 0, 0, 0, up), true},
      {"turned 30, grown by 1e200, mirrored",
       PlacementTransform::Insert(0, 0, 0, -1e200, 1e200, 1, 30, 0, 0, 0, up), true},
      {"turned 30, shrunk by 1e-200",
       PlacementTransform::Insert(0, 0, 0, 1e-200, 1e-200, 1, 30, 0, 0, 0, up), true},
      {"turned 30, scaled 1e200 and 2e200",
       PlacementTransform::Insert(0, 0, 0, 1e200, 2e200, 1, 30, 0, 0, 0, up), false},
      {"turned 30, scaled 1e-200 and 2e-200",
       PlacementTransform::Insert(0, 0, 0, 1e-200, 2e-200, 1, 30, 0, 0, 0, up), false},
      {"turned 30, scaled 1 and 1.001",
       PlacementTransform::Insert(0, 0, 0, 1, 1.001, 1, 30, 0, 0, 0, up), false},
      {"sheared at 1e200",
       [] {
         PlacementTransform m;
         m.Xx = 1e200, m.Yx = 1e200 * 0.01, m.Yy = 1e200;
         return m;
       }(),
       false},
      {"sheared at 1e-200",
       [] {
         PlacementTransform m;
         m.Xx = 1e-200, m.Yx = 1e-200 * 0.01, m.Yy = 1e-200;
         return m;
       }(),
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.map.KeepsCircles(), c.keeps) << c.what;
}

TEST(PlacementTransform, MirrorsAtAnyScale) {
  const auto scaled = [](double xx, double xy, double yx, double yy) {
    PlacementTransform m;
    m.Xx = xx, m.Xy = xy, m.Yx = yx, m.Yy = yy;
    return m;
  };
  const struct {
    const char* what;
    PlacementTransform map;
    bool mirrors;
  } cases[] = {
      {"identity", scaled(1, 0, 0, 1), false},
      {"turned a quarter", scaled(0, 1, -1, 0), false},
      {"mirrored in Y", scaled(-1, 0, 0, 1), true},
      {"shrunk by 1e-300", scaled(1e-300, 0, 0, 1e-300), false},
      {"shrunk by 1e-300 and mirrored", scaled(-1e-300, 0, 0, 1e-300), true},
      {"turned and shrunk by 1e-200", scaled(0, 1e-200, -1e-200, 0), false},
      {"grown by 1e300 and mirrored", scaled(0, 1e300, 1e300, 0), true},
      {"squashed flat", scaled(1, 0, 0, 0), false},
      {"scaled to nothing", scaled(0, 0, 0, 0), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.map.Mirrors(), c.mirrors) << c.what;
}

}  // namespace
}  // namespace marvane::geometry
