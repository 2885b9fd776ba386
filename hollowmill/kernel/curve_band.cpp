// Band outlines around curves.

#include "hollowmill/kernel/curve_band.h"

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_offset.h"

namespace marvane::hollowmill {

bool CurveBand(const Curve& curve, double d, CurveBandOutline& out) {
  CurvePtr plus = CurveOffset(curve, d);
  CurvePtr minus = CurveOffset(curve, -d);
  if (!plus && !minus) return false;
  if (!plus) plus = CurveCopy(curve);
  if (!minus) minus = CurveCopy(curve);
  if (!plus || !minus) return false;
  Point2D minus_start;
  Point2D plus_start;
  Point2D plus_end;
  Point2D minus_end;
  if (!CurveStartPoint(*minus, minus_start) || !CurveStartPoint(*plus, plus_start) ||
      !CurveEndPoint(*plus, plus_end) || !CurveEndPoint(*minus, minus_end)) {
    return false;
  }
  out.start_cap = CurveNewArcBulge(minus_start, plus_start, 1.0);
  out.end_cap = CurveNewArcBulge(plus_end, minus_end, 1.0);
  out.plus = std::move(plus);
  out.minus = std::move(minus);
  return out.start_cap && out.end_cap;
}

}  // namespace marvane::hollowmill
