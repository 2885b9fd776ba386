// A redraw whose plain elements are worked out on several threads must leave the image, the
// current element and the colour carried to the next element exactly as one thread drawing them
// all in order leaves them, wherever the stretches between the threads begin; Escape stops it.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "tessmark/render/render_engine.h"
#include "tessmark/shell/ui/image_surface.h"
#include "tests/tessmark/render/render_fixture.h"

namespace marvane::tessmark {
namespace {

using testing::ExpectSameCurrent;

// The window's surface, telling whether a redraw split its calls into stretches.
class StretchCountingSurface : public ImageSurface {
 public:
  using ImageSurface::ImageSurface;
  std::unique_ptr<SurfaceStretches> OpenStretches(int count) override {
    ++opened;
    return ImageSurface::OpenStretches(count);
  }
  int opened = 0;
};

// Elements in a repeating order of kinds, each kind chosen for what a stretch starting just after
// it must take over: colours without a code of their own that take the colour resolved last,
// thick and dotted line styles, tool paths that widen the pen, hatch lines of their own group,
// tapers and texts that only some elements carry, deleted elements that load nothing but their
// type, and elements of the later passes between them.
class KindedDrawing {
 public:
  explicit KindedDrawing(DrawingDatabase& db) : db_(db) {}

  void Add(int count, int shift) {
    for (int n = shift; n < count + shift; ++n) AddKind(n);
  }
  // An element of the later passes, or one on the hidden layer, after the last plain one.
  void AddTail() {
    Set(ElementType::kText, 5, {0, 10, 10, 4, 0, 0, 0, 0, 0});
    db_.Current.Text = "tail";
    db_.Current.Layer = kHiddenLayer;
    Store();
    Set(ElementType::kLine, 3, {0, -50, 5, 0, 40, 5, 0, 0, 0});
    Store();
    Delete();
  }
  static constexpr std::int16_t kHiddenLayer = 4;

 private:
  void AddKind(int n) {
    const double x = std::fmod(n * 37.0, 380) - 190, y = std::fmod(n * 23.0, 280) - 140;
    const double size = 3 + n % 41, a = (n * 29) % 360;
    const std::int16_t colour = static_cast<std::int16_t>(n % 16);
    switch (n % 17) {
      case 0:
        Set(ElementType::kLine, colour, {0, x, y, 0, x + size, y - size / 2, 0, 0, 0});
        break;
      case 1:
        // No colour of its own: the one resolved last.
        Set(ElementType::kLine, 57, {0, x, y, 0, x - size, y + size, 0, 0, 0});
        break;
      case 2:
        Set(ElementType::kArc, colour, {0, x, y, 0, size, a, a + 120 + n % 200, 0, 0});
        break;
      case 3:
        Set(ElementType::kArc, -7, {0, x, y, 0, size * 15, a, a + 300, 0, 0});
        break;
      case 4:
        Set(ElementType::kPoint, colour, {0, x, y, 0, 0, 0, 0, 0, 0});
        break;
      case 5:
        Set(ElementType::kPathLine, ColourIndex::kFeed,
            {0, x, y, 0, x + size, y + 3, 0.3 + n % 5, 0, 0});
        break;
      case 6:
        Set(ElementType::kPathArc, ColourIndex::kRapid, {0, x, y, 0.8, size, a, a + 90, 0, 0});
        break;
      case 7:
        Set(ElementType::kLine, colour, {0, x, y, 0, x + 2 * size, y, 0, 0, 0});
        db_.Current.Attribute = LineStyle::kThick;
        break;
      case 8:
        Set(ElementType::kLine, 88, {0, x, y, 0, x, y + 2 * size, 0, 0, 0});
        db_.Current.Attribute = LineStyle::kDotted;
        break;
      case 9:
        Set(ElementType::kHatchLine, colour, {0, x, y, 0, x + size, y + size, 0, 0, 0});
        db_.Current.Group = 6;
        break;
      case 10:
        Set(ElementType::kLine, ColourIndex::kTaper, {0, x, y, 0, x + size, y + 1, 0, 0, 0});
        db_.Current.Attribute = 2.5 + n % 3;
        break;
      case 11:
        Set(ElementType::kText, colour, {0, x, y, 3.0 + n % 4, 0, 0, n % 2 == 0 ? 0.0 : a, 0, 0});
        db_.Current.Text = "T" + std::to_string(n % 13);
        break;
      case 12:
        Set(ElementType::kDimension, colour, {0, x, y, x + size, y + 4, x + size / 2, y + 9, 0, 0});
        break;
      case 13:
        // A group, a chain and a hatch of its own.
        Set(ElementType::kLine, colour, {0, x, y, 0, x + size, y + size, 0, 0, 0});
        db_.Current.Group = static_cast<std::int16_t>(n % 3 == 0 ? -3 : (n % 3 == 1 ? 5 : 0));
        if (n % 3 == 2) {
          db_.Current.Type = ElementType::kHatchLine;
          db_.Current.Group = -4;
        }
        break;
      case 14:
        Set(ElementType::kLine, colour, {0, x, y, 0, x - size, y - 4, 0, 0, 0});
        db_.Current.Layer = kHiddenLayer;
        break;
      case 15:
        Set(ElementType::kArc, colour, {0, x, y, 0, size, a, a + 40, 0, 0});
        Store();
        Delete();
        return;
      default:
        // A spline of three control points, then the point that starts a chain.
        for (int k = 1; k <= 3; ++k) {
          Set(ElementType::kSplinePoint, 0, {0, x + 5 * k, y + k * k, 0, 3, k * 1.0, 0, 0, 0});
          db_.Current.Text = "BSPLINE";
          Store();
        }
        Set(ElementType::kChainStart, colour, {0, x, y, 0, 0, 0, 0, 0, 0});
        break;
    }
    Store();
  }

  void Set(std::int16_t type, std::int16_t colour, std::array<double, 9> d) {
    db_.Current = CurrentElement{};
    db_.Current.Type = type;
    db_.Current.Colour = colour;
    db_.Current.D = d;
  }
  void Store() {
    ASSERT_TRUE(db_.NextElementIndex());
    ASSERT_TRUE(db_.SaveElem(db_.Store.Count));
  }
  // The element just stored, deleted as the delete commands mark it.
  void Delete() {
    ElementRecord& r = db_.Store[db_.Store.Count];
    const std::int16_t type = TypeOfTypeLayer(r.TypeLayer);
    r.TypeLayer = static_cast<std::int16_t>(
        PackTypeLayer(DeletedTypeOf(type), LayerOfTypeLayer(r.TypeLayer)));
  }

  DrawingDatabase& db_;
};

struct ViewCase {
  const char* name;
  float scale;
  double origin_x, origin_y;
  double turn, tilt;
};

struct Outcome {
  QImage image;
  CurrentElement current;
  ColourValue last_colour = 0;
  int stretches_opened = 0;
};

class RedrawThreadsTest : public ::testing::Test {
 protected:
  RedrawThreadsTest() { db.Layers.SetVisible(KindedDrawing::kHiddenLayer, false); }

  struct Settings {
    ViewCase view;
    RasterMode mode = RasterMode::kCopyPen;
    bool endpoints = false;
    bool line_styles = false;
    std::size_t threaded_from = 20000;
  };

  // The drawing redrawn in a 480 × 360 window: on threads onto the window's surface, or on one
  // thread straight into a plain image.
  Outcome Redraw(const Settings& s, bool threads) {
    ViewState view;
    view.ViewScale[0] = s.view.scale;
    view.ViewOriginX[0] = s.view.origin_x;
    view.ViewOriginY[0] = s.view.origin_y;
    view.ViewAngle1 = s.view.turn;
    view.ViewAngle2 = s.view.tilt;
    view.ShowEndpoints = s.endpoints;
    BackplotState backplot;
    EventYielder yielder([] { return 0.0; });
    RenderEngine engine(db, view, backplot, yielder);
    engine.Context.options.LineStyleDisplay = s.line_styles;
    engine.Context.options.ThreadedRedrawElements = s.threaded_from;
    engine.Context.render.RedrawRasterMode = s.mode;
    // Something of an earlier command in the current element, which the redraw overwrites.
    db.Current = CurrentElement{};
    db.Current.Text = "before";
    db.Current.TaperValue = -1;
    Outcome out;
    if (threads) {
      StretchCountingSurface surface(480, 360);
      Draw(engine, surface);
      out.image = surface.Image().copy();
      out.stretches_opened = surface.opened;
    } else {
      ImageRaster surface(480, 360);
      Draw(engine, surface);
      out.image = surface.Image().copy();
    }
    out.current = db.Current;
    out.last_colour = engine.Context.render.LastColour;
    return out;
  }

  void Draw(RenderEngine& engine, DrawingSurface& surface) {
    engine.Context.surfaces[kMainView] = &surface;
    engine.Context.TakeTargetSize();
    engine.Elements.RedrawAll();
    if (redraw_twice_) engine.Elements.RedrawAll();
  }

  static bool ThreadsToSpare() { return std::thread::hardware_concurrency() >= 4; }

  DrawingDatabase db;
  bool redraw_twice_ = false;
};

const ViewCase kFitted{"fitted", 1.1f, 240, 180, 0, 0};

TEST_F(RedrawThreadsTest, StretchesStartingAtEveryKindOfElementDrawWhatOneThreadDraws) {
  const ViewCase views[] = {
      kFitted,
      {"zoomed in", 7.0f, 240 + 50 * 7.0, 180 - 20 * 7.0, 0, 0},
      {"turned and tilted", 1.2f, 240, 180, 0.5, 0.6},
  };
  const Settings settings[] = {
      {views[0], RasterMode::kCopyPen, false, false, 300},
      {views[0], RasterMode::kMergePenNot, true, true, 300},
      {views[1], RasterMode::kCopyPen, true, false, 300},
      {views[2], RasterMode::kMergePenNot, false, true, 300},
  };
  KindedDrawing drawing(db);
  drawing.Add(700, 0);
  // Each further element moves where the stretches start by a fraction of an element, so that
  // over a run of the order of kinds every kind comes just before a stretch.
  for (int extra = 0; extra < 2 * 17 * 4; extra += 3) {
    for (const Settings& s : settings) {
      SCOPED_TRACE(::testing::Message()
                   << s.view.name << ", " << extra << " more, mode " << static_cast<int>(s.mode)
                   << ", endpoints " << s.endpoints << ", styles " << s.line_styles);
      const Outcome one = Redraw(s, false);
      const Outcome many = Redraw(s, true);
      ASSERT_EQ(many.image, one.image);
      ExpectSameCurrent(many.current, one.current);
      EXPECT_EQ(many.last_colour, one.last_colour);
      if (ThreadsToSpare()) {
        EXPECT_EQ(many.stretches_opened, 1);
      }
    }
    drawing.Add(3, 700 + extra);
  }
}

TEST_F(RedrawThreadsTest, TheFirstPassLeavesTheCurrentElementAsOneThreadDoes) {
  // Nothing after the plain elements is loaded by the later passes: the current element is the
  // one the first pass left, with the text and taper of earlier elements, and a deleted last one.
  KindedDrawing drawing(db);
  drawing.Add(400, 0);
  drawing.AddTail();
  for (int i = ElementStore::kTemporarySlots + 1; i <= db.Store.Count; ++i) {
    ElementRecord& r = db.Store[i];
    const std::int16_t type = TypeOfTypeLayer(r.TypeLayer);
    if (type >= 0 && ((type >= ElementType::kDimension && type != ElementType::kHatchLine) ||
                      (r.Group != 0 && !(type == ElementType::kHatchLine && r.Group > 0))))
      r.TypeLayer = static_cast<std::int16_t>(PackTypeLayer(type, KindedDrawing::kHiddenLayer));
  }
  for (bool twice : {false, true}) {
    redraw_twice_ = twice;
    const Settings s{kFitted, RasterMode::kCopyPen, true, true, 100};
    const Outcome one = Redraw(s, false);
    const Outcome many = Redraw(s, true);
    ASSERT_EQ(many.image, one.image);
    EXPECT_EQ(one.current.Text, "tail");
    EXPECT_LT(one.current.Type, 0);
    ExpectSameCurrent(many.current, one.current);
    EXPECT_EQ(many.last_colour, one.last_colour);
  }
}

TEST_F(RedrawThreadsTest, AFullStoreIsSplitOnlyAtItsDefaultSize) {
  KindedDrawing drawing(db);
  drawing.Add(34000, 0);
  const Settings s{kFitted, RasterMode::kCopyPen, false, false, 20000};
  const Outcome one = Redraw(s, false);
  const Outcome many = Redraw(s, true);
  ASSERT_EQ(many.image, one.image);
  if (ThreadsToSpare()) {
    EXPECT_EQ(many.stretches_opened, 1);
  }
  // A small drawing stays on one thread.
  db.InitialiseStore();
  drawing.Add(500, 0);
  EXPECT_EQ(Redraw(s, true).stretches_opened, 0);
}

// Presses Escape as soon as it is asked to take events.
class EscapePump : public EventPump {
 public:
  explicit EscapePump(GuardFlags*& guards) : guards_(guards) {}
  void ProcessPendingEvents() override {
    ++pumped;
    if (guards_ != nullptr) guards_->AbortFlag = true;
  }
  int pumped = 0;

 private:
  GuardFlags*& guards_;
};

TEST_F(RedrawThreadsTest, EscapeStopsTheThreadsAndTheNextRedrawIsWhole) {
  if (!ThreadsToSpare()) GTEST_SKIP() << "one thread draws on this machine";
  KindedDrawing drawing(db);
  drawing.Add(6000, 0);
  const Settings s{kFitted, RasterMode::kCopyPen, true, true, 100};
  const Outcome one = Redraw(s, false);

  ViewState view;
  view.ViewScale[0] = s.view.scale;
  view.ViewOriginX[0] = s.view.origin_x;
  view.ViewOriginY[0] = s.view.origin_y;
  view.ShowEndpoints = true;
  BackplotState backplot;
  double now = 0;
  EventYielder yielder([&now] { return now += 10; });
  RenderEngine engine(db, view, backplot, yielder);
  GuardFlags* guards = &engine.Context.guards;
  EscapePump pump(guards);
  yielder.SetPump(&pump);
  engine.Context.options.LineStyleDisplay = true;
  engine.Context.options.ThreadedRedrawElements = 100;
  StretchCountingSurface surface(480, 360);
  engine.Context.surfaces[kMainView] = &surface;
  engine.Context.TakeTargetSize();
  engine.Elements.RedrawAll();
  EXPECT_GT(pump.pumped, 0);
  EXPECT_FALSE(engine.Context.guards.AbortFlag);
  EXPECT_FALSE(engine.Context.guards.BusyFlag);
  // Stopped before the annotation pass: the picture is not the whole drawing.
  EXPECT_NE(surface.Image(), one.image);

  // Drawn again without Escape, onto the same surface, from the state the stopped one left.
  yielder.SetPump(nullptr);
  engine.Elements.RedrawAll();
  EXPECT_EQ(surface.Image(), one.image);
  EXPECT_EQ(surface.opened, 2);
}

}  // namespace
}  // namespace marvane::tessmark
