// The first pass of a full redraw: the plain geometry in store order, noting as it goes the
// elements the later passes come to.

#include "tessmark/render/render_elements.h"

namespace marvane::tessmark {

namespace {

// Whether the first pass loads all of an element, not only its type.
bool LoadsWhole(const DrawingDatabase& db, std::int32_t index) {
  return TypeOfTypeLayer(db.Store[index].TypeLayer) >= 0 ||
         index <= ElementStore::kTemporarySlots || db.Flags.IncludeDeleted;
}

}  // namespace

// Inline: the first pass comes to it for every element of the drawing.
inline bool ElementRenderer::NotePlainRecord(std::int32_t i, PlainPassNotes& notes) const {
  const DrawingDatabase& db = ctx_.db;
  auto note = [i](std::int32_t& from, std::int32_t& to) {
    if (to < from) from = i;
    to = i;
  };
  // The stored type and layer are what loading gives the current element (a deleted element
  // loads its type alone).
  const ElementRecord& record = db.Store[i];
  const std::int16_t type = TypeOfTypeLayer(record.TypeLayer);
  const bool shown = type >= 0 && db.Layers.IsVisible(LayerOfTypeLayer(record.TypeLayer));
  if (shown) {
    if (record.Group != 0 && !(type == ElementType::kHatchLine && record.Group > 0))
      notes.group_candidates.push_back(i);
    if (type >= ElementType::kDimension && type != ElementType::kHatchLine)
      notes.note_candidates.push_back(i);
  }
  if (type >= ElementType::kDimension) note(notes.note_first, notes.note_last);
  if (!shown || (type > ElementType::kPathArc && type != ElementType::kHatchLine)) return false;
  // A saved thumbnail draws every element by itself; a hatch line's own group marks its hatch.
  std::int16_t group = ctx_.render.ThumbnailForSaving ? std::int16_t{0} : record.Group;
  if (type == ElementType::kHatchLine && group > 0) group = 0;
  if (group != 0) {
    note(notes.group_first, notes.group_last);
    return false;
  }
  return true;
}

void ElementRenderer::DrawPlainPassInOrder(std::int32_t first, std::int32_t last,
                                           PlainPassNotes& notes, bool& aborted) {
  DrawingDatabase& db = ctx_.db;
  // Only the elements drawn are loaded: what the others would have left in the current element
  // is put back once, after the last one come to.
  FirstPassLeft left;
  std::int32_t i = first;
  for (; i <= last; ++i) {
    if (ctx_.guards.AbortFlag) {
      aborted = true;
      break;
    }
    const ElementRecord& record = db.Store[i];
    if (LoadsWhole(db, i)) {
      left.whole = i;
      if (CarriesText(TypeOfTypeLayer(record.TypeLayer))) left.text = i;
      if (record.Colour == ColourIndex::kTaper) left.taper = i;
    }
    if (!NotePlainRecord(i, notes)) continue;
    db.LoadInto(i, db.Current);
    if (ctx_.render.ThumbnailForSaving || db.Current.Type == ElementType::kHatchLine)
      db.Current.Group = 0;
    std::int16_t c = db.Current.Colour;
    DrawElement(c);
    ctx_.yielder.YieldEvents();
  }
  if (i > first) LoadLeft(left, i - 1);
}

void ElementRenderer::LoadLeft(const FirstPassLeft& left, std::int32_t last) {
  DrawingDatabase& db = ctx_.db;
  // Loading keeps what an element does not carry: the text of the last element with a text, the
  // taper of the last one with a taper, the rest of the last one loaded whole, then the type of
  // the last one.
  for (std::int32_t i : {left.text, left.taper})
    if (i >= 0 && i != left.whole) db.LoadInto(i, db.Current);
  if (left.whole >= 0) {
    db.LoadInto(left.whole, db.Current);
    if (ctx_.render.ThumbnailForSaving) db.Current.Group = 0;
    const std::int16_t type = db.Current.Type;
    const bool shown = type >= 0 && db.Layers.IsVisible(db.Current.Layer);
    if (shown && type == ElementType::kHatchLine && db.Current.Group > 0) db.Current.Group = 0;
  }
  if (left.whole != last) {
    db.LoadInto(last, db.Current);
    if (ctx_.render.ThumbnailForSaving) db.Current.Group = 0;
  }
}

}  // namespace marvane::tessmark
