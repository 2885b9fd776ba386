#pragma once
// The outline of a band of half-width d around a curve: the curve offset to both sides and two
// half-circle caps.

#include "hollowmill/kernel/curve.h"

namespace marvane::hollowmill {

struct CurveBandOutline {
  CurvePtr plus;       // offset by +d
  CurvePtr minus;      // offset by -d
  CurvePtr start_cap;  // from the start of minus to the start of plus
  CurvePtr end_cap;    // from the end of plus to the end of minus
};

// False, with nothing made, when both offsets fail; a failed side is stood in for by a copy of the
// curve.
bool CurveBand(const Curve& curve, double d, CurveBandOutline& out);

}  // namespace marvane::hollowmill
