#include "tessmark/render/drawing_context.h"

namespace marvane::tessmark {

void DrawingContext::TakeTargetSize() {
  if (view.Printing) return;  // the print command has set the page size
  if (const DrawingSurface* s = Surface()) {
    view.TargetWidth = s->InnerWidth();
    view.TargetHeight = s->InnerHeight();
  }
}

}  // namespace marvane::tessmark
