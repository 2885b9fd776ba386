#pragma once
// Which side of a horizontal level curves lie on, read from their stored boxes alone.

#include "hollowmill/kernel/curve.h"

namespace marvane::hollowmill {

// 1 when the curve's box lies wholly above the level y, -1 when wholly below, 0 when it reaches
// the level. A box that only touches the level reaches it.
int CurveSideOfLevel(const Curve& curve, double y);
// The answer all the curves share; 0 as soon as two differ, and for an empty list.
int CurvesSideOfLevel(const List<Curve>& curves, double y);
// The answer for the box of all the curves together; 0 for an empty list.
int CurvesBoxSideOfLevel(const List<Curve>& curves, double y);

}  // namespace marvane::hollowmill
