#pragma once
// A spline's curve regenerated from the control points the renderer collected, and drawn as
// straight pieces in the plate colour.

#include <string>

#include "tessmark/render/drawing_context.h"
#include "tessmark/render/drawing_primitives.h"

namespace marvane::tessmark {

// `parameter`: the order of "BSPLIN", the tension of "TSPLIN"; "CLOSED" draws the closed curve
// of the spline value's iterations. Another kind draws nothing.
void DrawSplineCurve(DrawingContext& context, DrawingPrimitives& primitives,
                     const SplinePointArray& spline, const std::string& kind, int parameter);

}  // namespace marvane::tessmark
