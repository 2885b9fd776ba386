#pragma once
// Boundary curves handed to the kernel. Lines, arcs and circles become one kernel curve each. A
// polycurve (polyline, solid, trace, face) becomes one kernel curve per straight or bulged
// segment, since the kernel has no polycurve kind yet; segments whose ends coincide carry no
// boundary and are left out.

#include <vector>

#include "hollowmill/app/dxf_curves.h"
#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/kernel_list.h"

namespace marvane::hollowmill {

// Appends the curve's kernel curves to the list (which does not own them: free them with
// ListFreeWith(std::move(list), CurveFree)). False when a curve could not be made.
bool DxfCurveToKernel(const DxfCurve& curve, List<Curve>& out);
// Every curve of the list; null curves are dropped.
List<Curve> DxfCurvesToKernel(const std::vector<DxfCurve>& curves);

}  // namespace marvane::hollowmill
