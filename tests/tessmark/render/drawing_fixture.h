#pragma once
// A drawing database, views, a backplot and a recording surface wired together, for the tests of
// the drawing primitives and of rendering.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tessmark/render/drawing_context.h"
#include "tessmark/render/drawing_primitives.h"
#include "tessmark/render/recording_surface.h"

namespace marvane::tessmark::testing {

// A backplot that records where the tool picture was sent.
class RecordingBackplot : public BackplotState {
 public:
  void PlotStepWait(int sx, int sy) override { steps.emplace_back(sx, sy); }
  std::vector<std::pair<int, int>> steps;
};

class DrawingFixture : public ::testing::Test {
 protected:
  DrawingFixture() : ctx(db, view, backplot, yielder), primitives(ctx) {
    ctx.surfaces[kMainView] = &surface;
    ctx.surfaces[kThumbnailView] = &thumbnail;
    // An 800 × 600 window with the world origin in its middle, one pixel per unit.
    SetView(1.0f, 400.0, 300.0);
    surface.SetBackground(db.Colours.Value(ColourIndex::kDisplay));
    thumbnail.SetBackground(db.Colours.Value(ColourIndex::kDisplay));
    surface.ClearOps();
    thumbnail.ClearOps();
  }

  void SetView(float scale, double origin_x, double origin_y, int view_index = kMainView) {
    view.ViewScale[static_cast<std::size_t>(view_index)] = scale;
    view.ViewOriginX[static_cast<std::size_t>(view_index)] = origin_x;
    view.ViewOriginY[static_cast<std::size_t>(view_index)] = origin_y;
    view.CurrentView = static_cast<std::int16_t>(view_index);
    ctx.TakeTargetSize();
  }

  // Lines that cover at least one pixel besides their last (zero-length lines draw nothing).
  std::vector<RecordedOp> VisibleLines(const RecordingSurface& s) const {
    std::vector<RecordedOp> out;
    for (const RecordedOp& op : s.OpsOfKind(RecordedKind::kLine))
      if (op.x1 != op.x2 || op.y1 != op.y2) out.push_back(op);
    return out;
  }

  DrawingDatabase db;
  ViewState view;
  RecordingBackplot backplot;
  EventYielder yielder{[] { return 0.0; }};
  DrawingContext ctx;
  DrawingPrimitives primitives;
  RecordingSurface surface{800, 600};
  RecordingSurface thumbnail{120, 90};
};

}  // namespace marvane::tessmark::testing
