/*
 * Joins the drawing routines over one shared context and hooks them into the database, whose
 * elements then reach the element renderer through DrawHanded.
 */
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
  // The hooks hold this engine's address, so it must outlive their use by the database.
  Context.db.Hooks.DrawElement = [this](CurrentElement& element, std::int16_t colour) {
    DrawHanded(element, colour);
  };
  Context.db.Hooks.Extents = &Extents;
}

void RenderEngine::DrawHanded(CurrentElement& element, std::int16_t colour) {
  CurrentElement& current = Context.Current();
  // Told apart by address, not content: an equal copy elsewhere still counts as its own record,
  // and the current element is saved and put back around it.
  const bool own_record = &element != &current;
  const CurrentElement kept = own_record ? current : CurrentElement{};
  if (own_record) current = element;
  DrawingSurface* surface = Context.Surface();
  // Read after the swap above, so layer and attribute are the handed record's.
  const bool dotted_path = surface != nullptr && current.Layer == LayerTable::kPathLayer &&
                           current.Attribute.AsNumber() == LineStyle::kDotted;
  if (dotted_path) surface->SetPenStyle(PenStyle::kDotted);
  Elements.DrawCurrent(colour);
  if (dotted_path) surface->SetPenStyle(Context.render.DefaultPenStyle);
  if (own_record) current = kept;
}

}  // namespace marvane::tessmark
