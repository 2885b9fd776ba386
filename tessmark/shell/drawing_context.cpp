#include "tessmark/shell/drawing_context.h"

namespace marvane::tessmark {

DrawingSurface* DrawingContext::Surface() const {
  const int v = view.CurrentView;
  if (v < 0 || v >= kViewCount) return nullptr;
  return surfaces[static_cast<std::size_t>(v)];
}

DrawingSurface* DrawingContext::Target() const {
  if (view.Printing && printer.surface != nullptr) return printer.surface;
  return Surface();
}

void DrawingContext::TakeTargetSize() {
  if (view.Printing) return;  // the print command has set the page size
  if (const DrawingSurface* s = Surface()) {
    view.TargetWidth = s->InnerWidth();
    view.TargetHeight = s->InnerHeight();
  }
}

}  // namespace marvane::tessmark
