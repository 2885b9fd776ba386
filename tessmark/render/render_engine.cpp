#include "tessmark/render/render_engine.h"

namespace marvane::tessmark {

bool ViewExtentsHook::Widen(double x, double y, double z) {
  view_.Rotate(x, y, z);
  return view_.Extents.Widen(x, y);
}

RenderEngine::RenderEngine(DrawingDatabase& db, ViewState& view, BackplotState& backplot,
                           EventYielder& yielder)
    : Context(db, view, backplot, yielder),
      Primitives(Context),
      Text(Context),
      Dimensions(Context, Primitives, Text),
      Elements(Context, Primitives, Text, Dimensions),
      Extents(view) {}

void RenderEngine::ConnectToDatabase() {
  Context.db.Hooks.DrawElement = [this](CurrentElement&, std::int16_t colour) {
    Elements.DrawCurrent(colour);
  };
  Context.db.Hooks.Extents = &Extents;
}

}  // namespace marvane::tessmark
