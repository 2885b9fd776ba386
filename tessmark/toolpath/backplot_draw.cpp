/*
 * Turns each `PlotElement` into the engine's current element, paints it and puts the earlier
 * current element back. `Draw` fills in the geometry and picks the dotted pen, then
 * `DrawPathElement` sets the raster mode, has the engine paint and resets mode and pen for
 * whatever draws next. Between calls it keeps the last end point and whether that repeated the one
 * before.
 */
#include "tessmark/toolpath/backplot_draw.h"

#include <cmath>
#include <utility>

#include "tessmark/drawing/layer_table.h"

namespace marvane::tessmark {

namespace {

// Puts the current element back however the drawing ends.
class BorrowedCurrent {
 public:
  explicit BorrowedCurrent(CurrentElement& current) : current_(current), saved_(current) {}
  ~BorrowedCurrent() { current_ = std::move(saved_); }
  BorrowedCurrent(const BorrowedCurrent&) = delete;
  BorrowedCurrent& operator=(const BorrowedCurrent&) = delete;

 private:
  CurrentElement& current_;
  CurrentElement saved_;
};

// Rounds both values first, so this is no plain tolerance: 0.000004 and 0.000006 round to 0 and 1
// and count as different.
bool Same5(double a, double b) {
  return std::round(a * 1e5) == std::round(b * 1e5);
}

}  // namespace

void BackplotDrawing::DrawPathElement(std::int16_t colour, bool excluded_operation) {
  DrawingContext& ctx = engine_.Context;
  CurrentElement& e = ctx.Current();
  if (e.Layer != LayerTable::kPathLayer && excluded_operation) return;
  ctx.backplot.ReplotInProgress = false;
  DrawingSurface* surface = ctx.Target();
  if (surface != nullptr) surface->SetRasterMode(RasterMode::kCopyPen);
  engine_.Elements.DrawElement(colour);
  if (surface != nullptr) {
    surface->SetRasterMode(RasterMode::kNotXorPen);
    surface->SetPenStyle(PenStyle::kSolid);
  }
  if (ctx.backplot.BackplotActive) {
    // Has to compare before the two lines below overwrite the old end; the first element has none
    // before it and never counts as in place.
    ended_in_place_ = have_end_ && Same5(e.D[4], end_x_) && Same5(e.D[5], end_y_);
    end_x_ = e.D[4];
    end_y_ = e.D[5];
    have_end_ = true;
  }
}

void BackplotDrawing::Draw(const PlotElement& element) {
  DrawingContext& ctx = engine_.Context;
  BorrowedCurrent borrowed(ctx.Current());
  CurrentElement& e = ctx.Current();
  e = CurrentElement{};
  e.Layer = LayerTable::kPathLayer;
  switch (element.Kind) {
    case PlotElement::Shape::kMarker: {
      // A radius in pixels at the current scale.
      const int v = ctx.view.CurrentView;
      // A view index outside the table or a scale not above 0 counts as 1. At scale 2 a marker of
      // 6 pixels gets a radius of 3 drawing units.
      const double scale =
          v >= 0 && v < kViewCount ? ctx.view.ViewScale[static_cast<std::size_t>(v)] : 1.0;
      e.Type = ElementType::kArc;
      e.D = {0,
             element.D[1],
             element.D[2],
             element.D[3],
             element.D[4] / (scale > 0 ? scale : 1.0),
             0,
             360,
             0,
             0};
      break;
    }
    case PlotElement::Shape::kToolCircle:
      e.Type = ElementType::kArc;
      e.D = {0, element.D[1], element.D[2], element.D[3], element.D[4], 0, 360, 0, 0};
      break;
    case PlotElement::Shape::kElement:
      e.Type = element.Type;
      for (std::size_t k = 1; k <= 6; ++k) e.D[k] = element.D[k];
      break;
  }
  DrawingSurface* surface = ctx.Target();
  // Set before the call below, which ends by restoring the solid style, so the dots last for this
  // one element.
  if (surface != nullptr && element.Dotted) surface->SetPenStyle(PenStyle::kDotted);
  DrawPathElement(static_cast<std::int16_t>(element.Colour));
}

}  // namespace marvane::tessmark
