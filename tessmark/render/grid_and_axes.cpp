/*
 * Works out the grid dots of a view and draws them with the axes and a datum circle. A flat view
 * is drawn in pixels straight on the surface; a rotated main view goes through the primitives in
 * drawing units and gets neither datum nor grid. The raster mode chosen here stays set on the
 * surface afterwards.
 */
#include "tessmark/render/grid_and_axes.h"

#include <algorithm>
#include <cmath>

#include "tessmark/drawing/layer_table.h"

namespace marvane::tessmark {

namespace {

constexpr int kGreyPaletteIndex = 8;
constexpr double kRotatedAxisReach = 2660.0;

}  // namespace

std::vector<ScreenPoint> GridDots(const ViewState& view, double spacing, int width, int height,
                                  const bool* abort_flag) {
  std::vector<ScreenPoint> dots;
  const double scale = view.Scale();
  const double g = std::fabs(spacing);
  // Besides a grid too dense to read, this catches a spacing of 0 and a scale of 0, either of
  // which would be divided by below.
  if (g * scale < kSmallestGridPitch || scale == 0) return dots;
  // The remainder of the origin by the spacing gives the first dot at or after the left edge:
  // origin 130, scale 2 and spacing 10 give 65 - 6 * 10 = 5 units, pixel 10, and steps of 20
  // pixels then meet 130.
  const double x0 = view.OriginX() / scale - std::floor(view.OriginX() / scale / g) * g;
  const double x1 = x0 + width / scale;
  const double y0 = view.OriginY() / scale - std::floor(view.OriginY() / scale / g) * g;
  const double y1 = y0 + height / scale;
  if (!view.Unlimited()) {
    for (const double v : {x0, x1, y0, y1}) {
      if (std::fabs(v * scale) > kFarScreenLimit) return dots;
    }
  }
  for (double y = y0; y <= y1; y += g) {
    if (abort_flag != nullptr && *abort_flag) break;
    for (double x = x0; x <= x1; x += g) {
      dots.push_back({static_cast<double>(view.ClampCoord(x * scale)),
                      static_cast<double>(view.ClampCoord(y * scale))});
    }
  }
  return dots;
}

void DrawGridAndAxes(DrawingContext& context, DrawingPrimitives& primitives,
                     const GridAndAxesOptions& options) {
  if (!options.AxesShown) return;
  DrawingSurface* surface = context.Surface();
  if (surface == nullptr) return;
  ViewState& view = context.view;
  if (options.AxesDotted) surface->SetPenStyle(PenStyle::kDashDot);
  const bool grey = surface->Background() == PaletteColour(kGreyPaletteIndex);
  // Black in not-xor mode inverts what lies beneath, and an inverted mid grey is nearly the same
  // grey, so on that background the lines go in plain black.
  surface->SetRasterMode(grey ? RasterMode::kBlack : RasterMode::kNotXorPen);
  const double gravity = context.options.GravityField;
  const int half = static_cast<int>(gravity / 2);
  ColourValue black = kBlackColour;
  if (view.CurrentView != kMainView || !view.Rotated()) {
    const int r = static_cast<int>(std::clamp(view.OriginX(), -10.0, view.TargetWidth + 10.0));
    const int o = static_cast<int>(std::clamp(view.OriginY(), -10.0, view.TargetHeight + 10.0));
    const int width = surface->InnerWidth();
    const int height = surface->InnerHeight();
    // Four arms leave a gap of `half` pixels around the origin, which the datum circle fits when
    // the datum is at 0, 0.
    surface->Line(r, o - half, r, half, black);
    surface->Line(r, o + half, r, height - half, black);
    surface->Line(r - half, o, half, o, black);
    surface->Line(r + half, o, width - half, o, black);
    const double dx = view.OriginX() + options.DatumX * view.Scale();
    const double dy = view.OriginY() - options.DatumY * view.Scale();
    surface->SetPenStyle(PenStyle::kSolid);
    if (dx > 0 && dx < view.TargetWidth && dy > 0 && dy < view.TargetHeight) {
      surface->Circle(static_cast<int>(dx), static_cast<int>(dy), half, black);
    }
    context.yielder.YieldEvents();
    for (const ScreenPoint& dot :
         GridDots(view, options.GridSpacing, width, height, &context.guards.AbortFlag)) {
      surface->Pixel(static_cast<int>(dot.x), static_cast<int>(dot.y), black);
    }
  } else {
    const double scale = view.Scale();
    const double reach = kRotatedAxisReach / scale;
    const double gap = gravity / 2 / scale;
    primitives.DrawLine(-reach, 0, -gap, 0, 0, 0, black);
    primitives.DrawLine(gap, 0, reach, 0, 0, 0, black);
    primitives.DrawLine(0, -reach, 0, -gap, 0, 0, black);
    primitives.DrawLine(0, gap, 0, reach, 0, 0, black);
    surface->SetPenStyle(PenStyle::kSolid);
    primitives.DrawArc(0, 0, 0, 0, 360, gap, black);
  }
  surface->Refresh();
}

}  // namespace marvane::tessmark
