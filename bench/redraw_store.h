#pragma once
// A full element store for the redraw benchmarks: 65,492 mixed elements (indexes 11 to 65,502)
// spread over a 1000 × 560 unit sheet, with views fitted to it, zoomed into it and zoomed far
// into it.

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "tessmark/drawing/drawing_database.h"
#include "tessmark/render/dimension_render.h"
#include "tessmark/render/render_engine.h"
#include "tessmark/render/view_state.h"

namespace marvane::tessmark::bench {

inline void FillStore(DrawingDatabase& db) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> x(-500, 500), y(-280, 280), size(2, 40), angle(0, 360);
  std::uniform_int_distribution<int> colour(0, 15), kind(0, 99);
  while (db.Store.Count < ElementStore::kMaximumIndex) {
    CurrentElement& e = db.Current;
    e = CurrentElement{};
    e.Colour = static_cast<std::int16_t>(colour(random));
    const double px = x(random), py = y(random), s = size(random);
    const int k = kind(random);
    if (k < 38) {
      e.Type = ElementType::kLine;
      e.D = {0, px, py, 0, px + s * std::cos(k), py + s * std::sin(k), 0, 0, 0};
    } else if (k < 68) {
      e.Type = ElementType::kArc;
      const double a = angle(random);
      e.D = {0, px, py, 0, s, a, a + (k < 58 ? 360 : 120), 0, 0};
    } else if (k < 76) {
      e.Type = ElementType::kPoint;
      e.D = {0, px, py, 0, 0, 0, 0, 0, 0};
    } else if (k < 82) {
      e.Type = ElementType::kText;
      e.D = {0, px, py, 3, 0, 0, k < 79 ? 0.0 : 30.0, 0, 0};
      e.Text = "Part " + std::to_string(k);
    } else if (k < 88) {
      e.Type = ElementType::kDimension;
      if (k < 85) {
        e.D = {0, px, py, px + s, py, px + s / 3, py + 8, 0, 0};
      } else {
        e.D = {0, px, py, 0, 60, px + 20, py + 8, 0, 0};  // an angle
        e.D[6] = kAngularDimensionMark;
        e.D[5] = s;
      }
    } else if (k < 94) {
      e.Type = ElementType::kPathLine;
      e.D = {0, px, py, 0, px + s, py + s / 2, 0.5, 0, 0};
      e.Group = 3;
    } else {
      e.Type = ElementType::kHatchLine;
      e.D = {0, px, py, 0, px + s, py - s, 0, 0, 0};
    }
    if (!db.NextElementIndex()) break;
    db.SaveElem(db.Store.Count);
  }
}

// The sheet fitted to a 1920 × 1080 window.
inline void FitView(ViewState& view) {
  view.ViewScale[0] = 1.8f;
  view.ViewOriginX[0] = 960;
  view.ViewOriginY[0] = 540;
  view.TargetWidth = 1920;
  view.TargetHeight = 1080;
}

// Four times the fitted scale about the sheet's centre: the window shows a sixteenth of the sheet,
// and the larger arcs and lines run off its edges.
inline void ZoomIn(ViewState& view) {
  view.ViewScale[0] = 7.2f;
  view.ViewOriginX[0] = 960;
  view.ViewOriginY[0] = 540;
}

// 600 pixels per unit: the window shows 3.2 × 1.8 units, and nearly every arc is far larger.
inline void ZoomFarIn(ViewState& view) {
  view.ViewScale[0] = 600.0f;
  view.ViewOriginX[0] = 960 - 12.5 * 600;
  view.ViewOriginY[0] = 540 + 7.5 * 600;
}

enum class RedrawView { kFitted, kZoomedIn, kZoomedFarIn };

// A full store in a view fitted to it or zoomed into it, with the engine that redraws it; the
// caller hands the engine its surface.
struct RedrawScene {
  explicit RedrawScene(RedrawView shown)
      : ready(Prepare(shown)), engine(db, view, backplot, yielder) {}

  DrawingDatabase db;
  ViewState view;
  BackplotState backplot;
  EventYielder yielder{[] { return 0.0; }};
  bool ready;
  RenderEngine engine;

 private:
  bool Prepare(RedrawView shown) {
    FillStore(db);
    FitView(view);
    if (shown == RedrawView::kZoomedIn) ZoomIn(view);
    if (shown == RedrawView::kZoomedFarIn) ZoomFarIn(view);
    return true;
  }
};

}  // namespace marvane::tessmark::bench
