/*
 * Builds a render engine on real drawing data while its surfaces, host links and messages are
 * recorders, so a test can act on the engine and then read back what it asked for. A test
 * typically fills the database through the fixture, sets the view, runs the engine and inspects
 * the recorders. The fixture owns the data and the recorders, and the engine works on them
 * directly, so changes made between calls count at the next one.
 */
#pragma once
// The whole rendering engine over a drawing database, drawing into recording surfaces.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tessmark/render/recording_surface.h"
#include "tessmark/render/render_engine.h"

namespace marvane::tessmark::testing {

// Redraws must leave the current element just as loading every element in turn would.
inline void ExpectSameCurrent(const CurrentElement& got, const CurrentElement& want) {
  // Non-fatal checks, so one run reports every field that differs.
  EXPECT_EQ(got.Type, want.Type);
  EXPECT_EQ(got.D, want.D);
  EXPECT_EQ(got.Layer, want.Layer);
  EXPECT_EQ(got.Group, want.Group);
  EXPECT_EQ(got.Colour, want.Colour);
  EXPECT_EQ(got.Attribute, want.Attribute);
  EXPECT_EQ(got.Text, want.Text);
  EXPECT_EQ(got.SplineParam, want.SplineParam);
  EXPECT_EQ(got.TaperValue, want.TaperValue);
}

class RecordingMessages : public ShellMessages {
 public:
  // The icon is dropped; only text and title can be checked.
  void ShowMessageBox(const std::string& text, const std::string& title, MessageIcon) override {
    boxes.emplace_back(text, title);
  }
  void Beep(int) override { ++beeps; }
  void ClearPrompt() override {}
  std::vector<std::pair<std::string, std::string>> boxes;
  int beeps = 0;
};

class RecordingLinks : public RenderHost {
 public:
  void ShowPrompt(const std::string& text) override { prompts.push_back(text); }
  int PickStep() const override { return pick_step; }
  void DrawOpenSpline(const SplinePointArray& spline, int first, int second) override {
    // The spline is kept by value, so the record outlasts the caller's array.
    open_splines.push_back({spline, first, second});
  }
  void DrawClosedSpline(const SplinePointArray& spline) override {
    closed_splines.push_back(spline);
  }
  void DrawGridAndAxes() override { ++grids; }
  std::vector<std::int32_t> ChainBranches() const override { return branches; }
  bool CandidatesOffered() const override { return candidates; }

  struct OpenSpline {
    SplinePointArray spline;
    int first, second;
  };
  std::vector<std::string> prompts;
  std::vector<OpenSpline> open_splines;
  std::vector<SplinePointArray> closed_splines;
  std::vector<std::int32_t> branches;
  bool candidates = false;
  int pick_step = 0;
  int grids = 0;
};

class RenderFixture : public ::testing::Test {
 protected:
  RenderFixture() : engine(db, view, backplot, yielder) {
    engine.Context.surfaces[kMainView] = &surface;
    engine.Context.surfaces[kThumbnailView] = &thumbnail;
    engine.Context.links = &links;
    db.Messages = &messages;
    // Comes after the surfaces are attached because it ends by taking the target size; 400, 300 is
    // the middle of the 800 × 600 surface.
    SetView(1.0f, 400.0, 300.0);
  }

  void SetView(float scale, double origin_x, double origin_y, int view_index = kMainView) {
    const auto v = static_cast<std::size_t>(view_index);
    view.ViewScale[v] = scale;
    view.ViewOriginX[v] = origin_x;
    view.ViewOriginY[v] = origin_y;
    // Setting up the thumbnail's view also makes it the current one.
    view.CurrentView = static_cast<std::int16_t>(view_index);
    engine.Context.TakeTargetSize();
  }

  // Stores the current element at the next index and gives the index back.
  std::int32_t Store(std::int16_t type, std::array<double, 6> d, std::int16_t colour = 12,
                     std::int16_t group = 0, std::int16_t layer = 0, std::string text = {}) {
    // Starts from a fresh element so nothing carries over from the one before; fields without a
    // parameter, such as Attribute, keep their defaults and are set on the stored element
    // afterwards.
    db.Current = CurrentElement{};
    db.Current.Type = type;
    db.Current.Text = std::move(text);
    // Coordinates are one-based in D: d[0] goes to D[1] and d[5] to D[6].
    for (std::size_t i = 0; i < 6; ++i) db.Current.D[i + 1] = d[i];
    db.Current.Colour = colour;
    db.Current.Group = group;
    db.Current.Layer = layer;
    EXPECT_TRUE(db.NextElementIndex());
    EXPECT_TRUE(db.SaveElem(db.Store.Count));
    return db.Store.Count;
  }

  // These four are declared before the engine because its constructor takes them and members are
  // built in declaration order.
  DrawingDatabase db;
  ViewState view;
  BackplotState backplot;
  EventYielder yielder{[] { return 0.0; }};
  RenderEngine engine;
  RecordingSurface surface{800, 600};
  RecordingSurface thumbnail{120, 90};
  RecordingLinks links;
  RecordingMessages messages;
};

}  // namespace marvane::tessmark::testing
