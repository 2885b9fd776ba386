#pragma once
// The plot drawn into the current view through the render layer: moves as elements of the
// drawing's own types on the toolpath layer, rapids dotted, markers and tool circles. The plot's
// elements never enter the element store; the current element is borrowed for each one and put
// back, because a view command running in a pause of the plot may be using it.

#include <cstdint>

#include "tessmark/render/render_engine.h"
#include "tessmark/toolpath/backplot.h"

namespace marvane::tessmark {

class BackplotDrawing {
 public:
  explicit BackplotDrawing(RenderEngine& engine) : engine_(engine) {}

  // Draws one element of the plot.
  void Draw(const PlotElement& element);

  // Draws the current element in a colour index: nothing when it lies off the toolpath layer in
  // an excluded operation; otherwise copy pen, the current pen style, then back to the surface's
  // not-xor mode and the solid style. While a backplot runs it notes whether the element ends
  // where the one before it ended.
  void DrawPathElement(std::int16_t colour, bool excluded_operation = false);

  // The last element drawn ended where the one before it ended (to 5 places).
  bool EndedInPlace() const { return ended_in_place_; }

 private:
  RenderEngine& engine_;
  bool ended_in_place_ = false;
  bool have_end_ = false;
  double end_x_ = 0.0, end_y_ = 0.0;
};

}  // namespace marvane::tessmark
