#include "hollowmill/app/dxf_placed_curves.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace marvane::hollowmill {
namespace {

// An INSERT scaled so far from 1 that the products of its scales leave the range of a double
// still keeps arcs arcs and tells a mirror by its axes, turned or not: a mirrored block turns its
// arcs and bulges the other way, an unmirrored one keeps them.
TEST(DxfPlacedCurvesTest, MirrorIsToldAtScalesFarFromOne) {
  const struct {
    const char* what;
    double scale;
    bool mirrored;
    double turn;
  } cases[] = {
      {"mirrored at 1e-200", 1e-200, true, 0},
      {"mirrored at 1e200", 1e200, true, 0},
      {"kept at 1e-200", 1e-200, false, 0},
      {"kept at 1e200", 1e200, false, 0},
      {"mirrored at 1", 1, true, 0},
      {"kept at 1", 1, false, 0},
      {"mirrored at 1e200, turned 30", 1e200, true, 30},
      {"kept at 1e200, turned 30", 1e200, false, 30},
      {"mirrored at 1e-200, turned 30", 1e-200, true, 30},
  };
  DxfArcCurve arc;
  arc.centre = {1, 0};
  arc.radius = 1;
  arc.sweep = 1;
  const DxfCurve arc_curve{arc, DxfArcBox(arc)};
  const DxfCurve poly_curve = DxfPolyCurveThrough({{{0, 0}, 0.5}, {{1, 0}, 0}});
  for (const auto& c : cases) {
    const std::string what = c.what;
    const auto map = geometry::PlacementTransform::Insert(0, 0, 0, c.mirrored ? -c.scale : c.scale,
                                                          c.scale, 1, c.turn, 0, 0, 0, {});
    const DxfCurve placed_arc = DxfPlaceCurve(arc_curve, map);
    const auto* got_arc = std::get_if<DxfArcCurve>(&placed_arc.shape);
    ASSERT_NE(got_arc, nullptr) << what;
    EXPECT_EQ(got_arc->direction, c.mirrored ? -1 : 1) << what;
    const DxfCurve placed_poly = DxfPlaceCurve(poly_curve, map);
    const auto* got_poly = std::get_if<DxfPolyCurve>(&placed_poly.shape);
    ASSERT_NE(got_poly, nullptr) << what;
    ASSERT_FALSE(got_poly->blocks.empty()) << what;
    ASSERT_FALSE(got_poly->blocks.front().empty()) << what;
    EXPECT_EQ(got_poly->blocks.front().front().bulge, c.mirrored ? -0.5 : 0.5) << what;
  }
}

}  // namespace
}  // namespace marvane::hollowmill
