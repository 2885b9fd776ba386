#pragma once
// Axes, datum mark and grid of the current view, drawn after every redraw.

#include <vector>

#include "tessmark/render/drawing_context.h"
#include "tessmark/render/drawing_primitives.h"

namespace marvane::tessmark {

struct GridAndAxesOptions {
  bool AxesShown = true;   // the Axis Visible check
  bool AxesDotted = true;  // "AxesDotted"
  double GridSpacing = 0;  // drawing units; the sign is ignored, 0 = no grid
  double DatumX = 0;
  double DatumY = 0;
};

// Grid dots closer than this many pixels are not drawn.
inline constexpr double kSmallestGridPitch = 5.0;

// The pixels of the grid dots of the current view over a surface of the given size, in the order
// they are drawn; empty when the dots would be too close or the grid too far out.
std::vector<ScreenPoint> GridDots(const ViewState& view, double spacing, int width, int height,
                                  const bool* abort_flag = nullptr);

void DrawGridAndAxes(DrawingContext& context, DrawingPrimitives& primitives,
                     const GridAndAxesOptions& options);

}  // namespace marvane::tessmark
