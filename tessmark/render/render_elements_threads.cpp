// The first pass of a full redraw: in order on the redraw's own thread, or split into stretches
// drawn on threads of their own. Each thread works out its elements with its own current element,
// view, primitives and rendering state, into a stretch of the surface that the surface plays after
// the stretches before it: the pixels are those of one thread drawing every element in order. The
// database is only read meanwhile.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "tessmark/render/render_elements.h"

namespace marvane::tessmark {

namespace {

// What one thread draws with: its own copies of everything the drawing routines write.
struct StretchScene {
  StretchScene(const DrawingContext& main, DrawingSurface& stretch)
      : view(main.view), context(main.db, view, main.backplot, yielder) {
    context.surfaces[static_cast<std::size_t>(view.CurrentView)] = &stretch;
    context.options = main.options;
    context.render = main.render;
    context.render.Spline = {};
    context.guards = main.guards;
    context.current = &current;
  }
  StretchScene(const StretchScene&) = delete;
  StretchScene& operator=(const StretchScene&) = delete;

  ViewState view;
  CurrentElement current;
  // Never asked to yield: only the redraw's own thread takes events.
  EventYielder yielder;
  DrawingContext context;
  DrawingPrimitives primitives{context};
  TextRenderer text{context};
  DimensionRenderer dimensions{context, primitives, text};
  ElementRenderer elements{context, primitives, text, dimensions};
};

// The stretches a redraw is split into: the cores beside the redraw's own thread and the threads
// writing the pixels (about three), at least two; none on a machine with fewer than four cores.
int StretchCount() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  if (cores < 4) return 0;
  return std::clamp(cores - 4, 2, 8);
}

// Whether the first pass loads all of an element, not only its type.
bool LoadsWhole(const DrawingDatabase& db, std::int32_t index) {
  return TypeOfTypeLayer(db.Store[index].TypeLayer) >= 0 ||
         index <= ElementStore::kTemporarySlots || db.Flags.IncludeDeleted;
}

}  // namespace

// Inline: the noting loops below come to it for every element of the drawing.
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

PlainPassNotes ElementRenderer::NotePlainPass(std::int32_t first, std::int32_t last) const {
  PlainPassNotes notes;
  for (std::int32_t i = first; i <= last; ++i)
    if (NotePlainRecord(i, notes)) notes.drawn.push_back(i);
  return notes;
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

void ElementRenderer::DrawPlainElements(std::span<const std::int32_t> indices,
                                        const std::atomic<bool>& stop) {
  CurrentElement& e = ctx_.Current();
  for (std::int32_t i : indices) {
    if (stop.load(std::memory_order_relaxed)) return;
    ctx_.db.LoadInto(i, e);
    // Drawn in the first pass: a hatch line's own group, or any group in a saved thumbnail,
    // is dropped as the pass drops it.
    if (ctx_.render.ThumbnailForSaving || e.Type == ElementType::kHatchLine) e.Group = 0;
    std::int16_t c = e.Colour;
    DrawElement(c);
  }
}

ColourValue ElementRenderer::ColourAfter(std::span<const std::int32_t> drawn) const {
  ColourScene scene = Scene();
  const DrawingDatabase& db = ctx_.db;
  // An element whose code has a colour of its own resolves to it whatever came before: the
  // colours from the last such element on are all that matter.
  std::size_t from = drawn.size();
  while (from > 0) {
    --from;
    const std::int16_t c = db.Store[drawn[from]].Colour;
    if (PlainColour(c, scene, kBlackColour) == PlainColour(c, scene, kWhiteColour)) break;
  }
  for (std::size_t k = from; k < drawn.size(); ++k) {
    std::int16_t c = db.Store[drawn[k]].Colour;
    scene.last = ResolveElementColour(c, scene);
  }
  return scene.last;
}

void ElementRenderer::LoadAsFirstPassLeaves(std::int32_t first, std::int32_t last) {
  const DrawingDatabase& db = ctx_.db;
  if (last < first) return;
  FirstPassLeft left;
  for (std::int32_t i = last; i >= first && (left.whole < 0 || left.text < 0 || left.taper < 0);
       --i) {
    if (!LoadsWhole(db, i)) continue;
    const ElementRecord& record = db.Store[i];
    if (left.whole < 0) left.whole = i;
    if (left.text < 0 && CarriesText(TypeOfTypeLayer(record.TypeLayer))) left.text = i;
    if (left.taper < 0 && record.Colour == ColourIndex::kTaper) left.taper = i;
  }
  LoadLeft(left, last);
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

bool ElementRenderer::DrawPlainPassOnThreads(std::int32_t first, std::int32_t last,
                                             const PlainPassNotes& notes, bool& aborted) {
  DrawingSurface* surface = ctx_.Surface();
  const int count = StretchCount();
  // A backplot moves its tool along the elements as they are drawn, and a print goes to the
  // printer: both keep to one thread.
  if (surface == nullptr || ctx_.view.Printing || ctx_.backplot.BackplotActive || count < 2 ||
      notes.drawn.size() < ctx_.options.ThreadedRedrawElements)
    return false;
  std::unique_ptr<SurfaceStretches> stretches = surface->OpenStretches(count);
  if (stretches == nullptr) return false;

  const std::span<const std::int32_t> drawn(notes.drawn);
  const PenStyle style = surface->GetPenStyle();
  std::vector<std::unique_ptr<StretchScene>> scenes;
  std::vector<std::span<const std::int32_t>> parts;
  for (int k = 0; k < count; ++k) {
    const std::size_t from = drawn.size() * static_cast<std::size_t>(k) / count;
    const std::size_t to = drawn.size() * static_cast<std::size_t>(k + 1) / count;
    parts.push_back(drawn.subspan(from, to - from));
    scenes.push_back(std::make_unique<StretchScene>(ctx_, stretches->Stretch(k)));
    if (k > 0) {
      // Every element drawn leaves the pen one pixel wide.
      stretches->Assume(k, 1, style);
      scenes.back()->context.render.LastColour = ColourAfter(drawn.first(from));
    }
  }

  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable finished;
  int running = 0;
  std::exception_ptr failure;
  std::vector<std::thread> threads;
  for (int k = 0; k < count; ++k) {
    auto work = [&, k] {
      try {
        scenes[static_cast<std::size_t>(k)]->elements.DrawPlainElements(
            parts[static_cast<std::size_t>(k)], stop);
      } catch (...) {
        std::lock_guard lock(mutex);
        if (!failure) failure = std::current_exception();
        stop.store(true);
      }
      stretches->Close(k);
      std::lock_guard lock(mutex);
      --running;
      finished.notify_all();
    };
    try {
      {
        std::lock_guard lock(mutex);
        ++running;
      }
      threads.emplace_back(work);
    } catch (...) {
      std::lock_guard lock(mutex);
      --running;
      if (!failure) failure = std::current_exception();
      stop.store(true);
      // The stretches no thread took are closed here, empty, so that the surface waits for none.
      for (int rest = k; rest < count; ++rest) stretches->Close(rest);
      break;
    }
  }

  // This thread takes the events meanwhile: Escape stops every stretch where it is.
  for (;;) {
    {
      std::unique_lock lock(mutex);
      if (finished.wait_for(lock, std::chrono::milliseconds(2), [&] { return running == 0; }))
        break;
    }
    ctx_.yielder.YieldEvents();
    if (ctx_.guards.AbortFlag) stop.store(true);
  }
  for (std::thread& thread : threads) thread.join();
  stretches->Join();
  if (failure) std::rethrow_exception(failure);

  if (stop.load() || ctx_.guards.AbortFlag) {
    aborted = true;
    return true;
  }
  const RenderState& left = scenes.back()->context.render;
  ctx_.render.LastColour = left.LastColour;
  ctx_.render.WorkZ = left.WorkZ;
  LoadAsFirstPassLeaves(first, last);
  return true;
}

}  // namespace marvane::tessmark
