// Sides of a horizontal level, from boxes.

#include "hollowmill/kernel/curve_levels.h"

namespace marvane::hollowmill {
namespace {

int BoxSideOfLevel(const Box2D& box, double y) {
  // Both comparisons are strict, so a box from 3 to 5 gives 0 at level 3.
  if (box.ymin > y) return 1;
  if (box.ymax < y) return -1;
  return 0;
}

}  // namespace

int CurveSideOfLevel(const Curve& curve, double y) {
  return BoxSideOfLevel(curve.box, y);
}

int CurvesSideOfLevel(const List<Curve>& curves, double y) {
  if (curves.empty()) return 0;
  // The first curve sets the answer and a differing one ends the scan: boxes 1 to 2 and 4 to 5
  // about level 3 give -1, then 1, so 0.
  const int common = CurveSideOfLevel(*curves.first()->data, y);
  for (const Curve* curve : curves) {
    if (CurveSideOfLevel(*curve, y) != common) return 0;
  }
  return common;
}

int CurvesBoxSideOfLevel(const List<Curve>& curves, double y) {
  Box2D box;
  if (!CurveListBox(curves, box)) return 0;
  return BoxSideOfLevel(box, y);
}

}  // namespace marvane::hollowmill
