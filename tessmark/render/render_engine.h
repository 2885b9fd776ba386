#pragma once
// The drawing routines put together over one drawing database and one set of views: what the main
// window holds for the program's lifetime, and what tests build around a recording surface.

#include <functional>

#include "tessmark/render/dimension_render.h"
#include "tessmark/render/drawing_context.h"
#include "tessmark/render/drawing_primitives.h"
#include "tessmark/render/render_elements.h"
#include "tessmark/render/text_render.h"

namespace marvane::tessmark {

// The fitted view as the element routines widen it: the drawing extents of the views, in view
// coordinates, and a zoom to them that the zoom commands provide.
class ViewExtentsHook : public DrawingExtentsHook {
 public:
  explicit ViewExtentsHook(ViewState& view) : view_(view) {}

  bool ViewRotated() const override { return view_.Rotated(); }
  bool Widen(double x, double y, double z) override;
  void ZoomToExtents() override {
    if (ZoomToBox) ZoomToBox(view_.Extents);
  }

  // Fits the current view to the extents and redraws it.
  std::function<void(const DrawingExtents&)> ZoomToBox;

 private:
  ViewState& view_;
};

class RenderEngine {
 public:
  RenderEngine(DrawingDatabase& db, ViewState& view, BackplotState& backplot,
               EventYielder& yielder);
  RenderEngine(const RenderEngine&) = delete;
  RenderEngine& operator=(const RenderEngine&) = delete;

  // Elements added to the drawing are drawn here and widen the views' extents.
  void ConnectToDatabase();

  // Draws the record handed over in a colour index: the current element itself, or a record of
  // its own (a move the toolpath writer has just written, a candidate), which is drawn in place
  // of the current element and leaves the current element as it was. A record on the tool-path
  // layer marked dotted is drawn dotted whatever the line-style display says, as rapids are.
  void DrawHanded(CurrentElement& element, std::int16_t colour);

  DrawingContext Context;
  DrawingPrimitives Primitives;
  TextRenderer Text;
  DimensionRenderer Dimensions;
  ElementRenderer Elements;
  ViewExtentsHook Extents;
};

}  // namespace marvane::tessmark
