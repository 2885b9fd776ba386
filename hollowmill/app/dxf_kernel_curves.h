#pragma once
// Boundary curves handed to the kernel: a line, an arc or a circle becomes one line or arc curve,
// and a polycurve (polyline, solid, trace, face) one polycurve curve over all its points, its
// blocks kept as the reader stored them. Chaining breaks polycurves into their segments later.

#include <vector>

#include "hollowmill/app/dxf_curves.h"
#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/kernel_list.h"

namespace marvane::hollowmill {

// The kernel curve of a reader's curve; null when it could not be made (a polycurve without
// points, or memory running out).
CurvePtr DxfCurveToKernelCurve(const DxfCurve& curve);
// Appends the curve's kernel curve to the list, whose owner frees it. False when the curve could
// not be made.
bool DxfCurveToKernel(const DxfCurve& curve, List<Curve>& out);
// Every curve of the list; curves that cannot be made are left out.
OwnedCurves DxfCurvesToKernel(const std::vector<DxfCurve>& curves);

}  // namespace marvane::hollowmill
