// A full redraw of a drawing with every kind of element must leave the same image whichever way
// the arcs and chords reach the pixels: the window's surface with the short cuts taken for speed
// (arcs wholly near the window, chord runs wholly on the image, pixels written on a drawing
// thread) against every chord walked and drawn one by one, at once, into a plain image.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "tessmark/render/arc_chord_walk.h"
#include "tessmark/render/dimension_render.h"
#include "tessmark/render/render_engine.h"
#include "tessmark/ui/frame/image_surface.h"
#include "tests/tessmark/ui/frame/test_sequence.h"

namespace marvane::tessmark {
namespace {

// Draws every chord of a run as its own line, straight into its image.
class ChordByChordSurface : public ImageRaster {
 public:
  using ImageRaster::ImageRaster;
  void Lines(std::span<const SurfacePoint> points, ColourValue colour) override {
    DrawingSurface::Lines(points, colour);
  }
  void ArcChords(const ArcChordRun& run, ColourValue colour) override {
    DrawingSurface::ArcChords(run, colour);
  }
};

// Elements of every kind over a 400 × 300 sheet, some reaching far beyond it, some in groups
// and chains, some on a hidden layer.
void FillMixedDrawing(DrawingDatabase& db) {
  TestSequence random(2718281828ull);
  for (int n = 0; n < 3000; ++n) {
    CurrentElement& e = db.Current;
    e = CurrentElement{};
    e.Colour = static_cast<std::int16_t>(random.Pick(16));
    const double x = random.Next(-200, 200), y = random.Next(-150, 150);
    const double size = random.Next(1, 60), a = random.Next(0, 360);
    switch (n % 14) {
      case 0:
      case 1:
        e.Type = ElementType::kLine;
        e.D = {0, x, y, 0, x + size * std::cos(a), y + size * std::sin(a), 0, 0, 0};
        break;
      case 2:
      case 3:
        e.Type = ElementType::kArc;
        e.D = {0, x, y, 0, size, a, a + random.Next(5, 360), 0, 0};
        break;
      case 4:
        // Arcs far larger than the sheet, cut by the window.
        e.Type = ElementType::kArc;
        e.D = {0, x, y, 0, size * 20, a, a + random.Next(5, 360), 0, 0};
        break;
      case 5:
        e.Type = ElementType::kPoint;
        e.D = {0, x, y, 0, 0, 0, 0, 0, 0};
        break;
      case 6:
        e.Type = ElementType::kText;
        e.D = {0, x, y, random.Next(2, 9), 0, 0, n % 3 == 0 ? 0.0 : a, 0, 0};
        e.Text = "Text " + std::to_string(n % 37);
        break;
      case 7:
        e.Type = ElementType::kDimension;
        e.D = {0, x, y, x + size, y + size / 4, x + size / 3, y + 8, 0, 0};
        break;
      case 8:
        e.Type = ElementType::kAngleDimension;
        e.D = {0, x, y, 10, size, 60, kAngularDimensionMark, 0, 0};
        break;
      case 9:
        e.Type = ElementType::kDimension;
        e.D = {0, x, y, 0, size, x + size, y + size, 0, 0};
        e.Colour = 1000;  // a radius
        break;
      case 10:
        e.Type = ElementType::kPathLine;
        e.D = {0, x, y, 0, x + size, y + size / 2, random.Next(0.2, 3), 0, 0};
        e.Colour = 21;
        break;
      case 11:
        e.Type = ElementType::kPathArc;
        e.D = {0, x, y, random.Next(0.2, 3), size, a, a + random.Next(5, 300), 0, 0};
        e.Colour = 20;
        break;
      case 12:
        e.Type = ElementType::kHatchLine;
        e.D = {0, x, y, 0, x + size, y - size, 0, 0, 0};
        e.Group = 4;
        break;
      default:
        e.Type = n % 28 == 13 ? ElementType::kArc : ElementType::kLine;
        e.D = {0, x, y, 0, size, a, a + 200, 0, 0};
        if (e.Type == ElementType::kLine) e.D = {0, x, y, 0, x - size, y + size, 0, 0, 0};
        e.Group = static_cast<std::int16_t>(n % 3 == 0 ? -2 : 5);
        e.Layer = static_cast<std::int16_t>(n % 5 == 0 ? 3 : 0);
        break;
    }
    ASSERT_TRUE(db.NextElementIndex());
    ASSERT_TRUE(db.SaveElem(db.Store.Count));
  }
  db.Layers.SetVisible(3, false);
}

struct ViewCase {
  const char* name;
  float scale;
  double origin_x, origin_y;
  double turn, tilt;
};

struct Options {
  bool endpoints;
  bool line_styles;
  RasterMode mode;
  // Text heights in drawing units, so that the fonts follow the zoom.
  bool scaled_texts = false;
};

class RedrawImageTest : public ::testing::Test {
 protected:
  RedrawImageTest() { FillMixedDrawing(db); }

  // The drawing redrawn in a 480 × 360 window onto the given surface.
  void Redraw(DrawingSurface& surface, bool short_cuts, const ViewCase& c, const Options& o) {
    ViewState view;
    view.ViewScale[0] = c.scale;
    view.ViewOriginX[0] = c.origin_x;
    view.ViewOriginY[0] = c.origin_y;
    view.ViewAngle1 = c.turn;
    view.ViewAngle2 = c.tilt;
    view.ShowEndpoints = o.endpoints;
    BackplotState backplot;
    EventYielder yielder([] { return 0.0; });
    RenderEngine engine(db, view, backplot, yielder);
    engine.Context.surfaces[kMainView] = &surface;
    engine.Context.TakeTargetSize();
    engine.Context.options.CullOffscreenChords = short_cuts;
    engine.Context.options.LineStyleDisplay = o.line_styles;
    engine.Context.options.ScaleDimensions = o.scaled_texts ? 1 : 0;
    engine.Context.render.RedrawRasterMode = o.mode;
    engine.Elements.RedrawAll();
  }

  // Pixels other than the background.
  int Marked(const QImage& image) const {
    const ColourValue b = db.Colours.Value(ColourIndex::kDisplay);
    const QRgb background = qRgb(RedOf(b), GreenOf(b), BlueOf(b)) & 0xffffff;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xffffff) != background;
    return n;
  }

  DrawingDatabase db;
};

TEST_F(RedrawImageTest, ShortCutsDrawExactlyWhatEveryChordDrawnAloneDraws) {
  const ViewCase views[] = {
      {"fitted", 1.1f, 240, 180, 0, 0},
      {"small", 0.3f, 240, 180, 0, 0},
      {"zoomed far in", 400.0f, 240 - 20 * 400.0, 180 + 10 * 400.0, 0, 0},
      {"zoomed in", 9.0f, 240 + 60 * 9.0, 180 - 30 * 9.0, 0, 0},
      {"turned and tilted", 1.3f, 240, 180, 0.4, 0.7},
  };
  const Options options[] = {
      {false, false, RasterMode::kCopyPen},
      {true, true, RasterMode::kCopyPen},
      {true, false, RasterMode::kMergePenNot},
  };
  for (const ViewCase& c : views) {
    for (const Options& o : options) {
      ChordByChordSurface old_way(480, 360);
      ImageSurface new_way(480, 360);
      Redraw(old_way, false, c, o);
      Redraw(new_way, true, c, o);
      const QImage& expected = old_way.Image();
      const QImage& image = new_way.Image();
      // The drawing shows plenty: a nearly blank image would prove little.
      EXPECT_GT(Marked(expected), 100) << c.name;
      EXPECT_EQ(image, expected) << c.name << " endpoints " << o.endpoints << " styles "
                                 << o.line_styles << " mode " << static_cast<int>(o.mode);
    }
  }
}

// A window redraws again and again: a redraw that takes what the one before worked out (the
// arcs' cosines and sines) draws the same image.
TEST_F(RedrawImageTest, ARedrawAfterAnotherDrawsTheSameImage) {
  ViewState view;
  view.ViewScale[0] = 1.1f;
  view.ViewOriginX[0] = 240;
  view.ViewOriginY[0] = 180;
  view.ShowEndpoints = true;
  BackplotState backplot;
  EventYielder yielder([] { return 0.0; });
  RenderEngine engine(db, view, backplot, yielder);
  engine.Context.options.CullOffscreenChords = true;
  ImageSurface first(480, 360), second(480, 360);
  for (ImageSurface* surface : {&first, &second}) {
    engine.Context.surfaces[kMainView] = surface;
    engine.Context.TakeTargetSize();
    engine.Elements.RedrawAll();
  }
  EXPECT_GT(Marked(first.Image()), 100);
  EXPECT_EQ(second.Image(), first.Image());
}

// A window zoomed and panned redraws onto the same surface with what its earlier redraws kept
// (arc angles, text sizes, written values and text masks in the order they were asked for): each
// picture is the one a window drawing that view for the first time draws, also after an edit has
// changed what is measured.
TEST_F(RedrawImageTest, RedrawsAfterZoomsAndPansDrawWhatAFirstRedrawDraws) {
  const ViewCase views[] = {
      {"fitted", 1.1f, 240, 180, 0, 0},
      {"fitted again", 1.1f, 240, 180, 0, 0},
      {"a little closer", 1.4f, 240, 180, 0, 0},
      {"zoomed in", 9.0f, 240 + 60 * 9.0, 180 - 30 * 9.0, 0, 0},
      {"panned", 9.0f, 240 + 20 * 9.0, 180 - 50 * 9.0, 0, 0},
      {"small", 0.3f, 240, 180, 0, 0},
      {"fitted at last", 1.1f, 240, 180, 0, 0},
  };
  const Options options[] = {
      {false, false, RasterMode::kCopyPen, false},
      {false, false, RasterMode::kNotXorPen, false},
      {false, false, RasterMode::kCopyPen, true},
  };
  for (const Options& o : options) {
    ViewState view;
    BackplotState backplot;
    EventYielder yielder([] { return 0.0; });
    RenderEngine engine(db, view, backplot, yielder);
    ImageSurface window(480, 360);
    engine.Context.surfaces[kMainView] = &window;
    engine.Context.render.RedrawRasterMode = o.mode;
    engine.Context.options.ScaleDimensions = o.scaled_texts ? 1 : 0;
    for (const ViewCase& c : views) {
      view.ViewScale[0] = c.scale;
      view.ViewOriginX[0] = c.origin_x;
      view.ViewOriginY[0] = c.origin_y;
      engine.Context.TakeTargetSize();
      engine.Elements.RedrawAll();
      ImageSurface first(480, 360);
      Redraw(first, true, c, o);
      EXPECT_GT(Marked(first.Image()), 100) << c.name;
      EXPECT_EQ(window.Image(), first.Image())
          << c.name << " mode " << static_cast<int>(o.mode) << " scaled texts " << o.scaled_texts;
      // Every second dimension measures more for the next view.
      bool edit = false;
      for (std::int32_t i = db.Store.FirstDrawnIndex(); i <= db.Store.LastDrawnIndex(); ++i) {
        if (TypeOfTypeLayer(db.Store[i].TypeLayer) != ElementType::kDimension) continue;
        if (edit) db.Store[i].D[4] += 1;
        edit = !edit;
      }
    }
  }
}

// The chords of an arc about (cx, cy) from angle `start` through `sweep` (radians) in `count`
// chords, as the drawing code hands them to a surface.
ArcChordRun ArcRun(double cx, double cy, double radius, double start, double sweep, long count) {
  ArcChordRun run;
  run.centre_x = cx;
  run.centre_y = cy;
  run.cos_x = radius;
  run.sin_y = -radius;
  run.start = start;
  run.step = -sweep / static_cast<double>(count);
  run.count = count + 1;
  run.first = {ArcChordWalk::Round(cx + radius * std::cos(start)),
               ArcChordWalk::Round(cy - radius * std::sin(start))};
  return run;
}

// Calls crossing the given rows (the edges between the bands of a window's drawing threads):
// thin and wide lines, runs, arcs, dots and texts written straight into the image, and dashed
// lines, circles, large dots and scaled calls painted whole. `shift` moves everything sideways, so
// that repeated calls overlap the ones before in other colours and the order shows.
void DrawAcrossRows(DrawingSurface& s, const std::vector<int>& rows, int shift,
                    ColourValue colour) {
  const int x = shift;
  FontSpec font;
  font.height = -15;
  for (int e : rows) {
    s.SetPenWidth(1);
    s.SetPenStyle(PenStyle::kSolid);
    s.Line(x + 10, e - 20, x + 200, e + 17, colour);
    s.Line(x + 50, e - 5, x + 50, e + 5, colour + 1);
    s.Line(x + 60, e - 10, x + 90, e, colour + 2);  // ends on the edge row, left out
    s.Line(x + 100, e - 1, x + 400, e, colour + 3);
    s.Line(x + 400, e + 1, x + 100, e, colour + 4);
    s.Line(x - 30, e + 40, x + 30, e - 600, colour + 5);  // off the image at one end
    const std::vector<SurfacePoint> zigzag{{x + 20, e - 3}, {x + 35, e + 3}, {x + 50, e - 2},
                                           {x + 65, e + 1}, {x + 80, e},     {x + 95, e - 1}};
    s.Lines(zigzag, colour + 6);
    s.ArcChords(ArcRun(x + 240, e, 40, 0.3, 2 * std::numbers::pi, 48), colour + 7);
    s.ArcChords(ArcRun(x + 240, e + 0.5, 300, 0.1, 5.5, 400), colour + 8);  // leaves the image
    s.ArcChords(ArcRun(x + 300, e - 9.5, 9, 1.0, 2.0, 12), colour + 9);
    for (int width : {3, 5, 8}) {
      s.SetPenWidth(width);
      s.Line(x + 20, e - 6 - width, x + 300, e + 9, colour + 10 + width);
      s.Line(x + 30, e, x + 200 + width, e, colour + 11 + width);  // along the edge
      s.Pixel(x + 100 + 9 * width, e - 1, colour + 12 + width);
    }
    s.ArcChords(ArcRun(x + 150, e + 2, 25, 0.0, 4.0, 30), colour + 13);
    s.SetPenWidth(1);
    s.SetFont(font);
    s.Text(x + 120, e - 7, "Band edge " + std::to_string(e), colour + 14);
    font.escapement = 450;
    s.SetFont(font);
    s.Text(x + 330, e + 5, "Turned", colour + 15);
    font.escapement = 0;
    // Painted whole.
    s.SetPenStyle(PenStyle::kDotted);
    s.Line(x + 5, e + 30, x + 260, e - 25, colour + 16);
    s.Lines(zigzag, colour + 17);
    s.ArcChords(ArcRun(x + 200, e, 18, 0.0, 3.0, 10), colour + 18);
    s.SetPenStyle(PenStyle::kSolid);
    s.Circle(x + 420, e + 1, 14, colour + 19);
    s.SetPenWidth(21);
    s.Pixel(x + 380, e, colour + 20);
    s.SetPenWidth(1);
  }
}

// Everything drawn twice across the band edges with a pen that combines with the pixels below.
void TwiceAcrossRows(DrawingSurface& s, const std::vector<int>& rows, RasterMode mode) {
  s.SetRasterMode(mode);
  for (int twice = 0; twice < 2; ++twice) DrawAcrossRows(s, rows, 7, MakeRgb(90, 160, 30));
  s.SetRasterMode(RasterMode::kCopyPen);
}

constexpr ColourValue kBandBackground = MakeRgb(205, 210, 200);

TEST(RedrawImageBandTest, BandsWrittenByTheirOwnThreadsMakeTheImageOfOneRaster) {
  const int width = 480, height = 360;
  for (int bands : {2, 3}) {
    // The edges between the bands, and the rows either side of them.
    std::vector<int> rows;
    for (int b = 1; b < bands; ++b)
      for (int d : {-1, 0, 1}) rows.push_back(height * b / bands + d * 41);
    // A few calls are played at the drain on the caller's thread; many go to the threads.
    for (int repeats : {1, 60}) {
      SCOPED_TRACE(testing::Message() << bands << " bands, " << repeats << " repeats");
      ImageRaster one(width, height);
      ImageSurface banded(width, height, bands);
      QImage one_halfway, banded_halfway;
      for (DrawingSurface* s :
           {static_cast<DrawingSurface*>(&one), static_cast<DrawingSurface*>(&banded)}) {
        s->SetBackground(kBandBackground);
        for (int k = 0; k < repeats; ++k) {
          DrawAcrossRows(*s, rows, 3 * k, MakeRgb(20 + k, 250 - 3 * k, 40 + 2 * k));
          if (k == repeats / 2) {
            // A copy of the image handed out keeps what it showed while drawing goes on.
            if (s == &one)
              one_halfway = one.Image();
            else
              banded_halfway = banded.Image();
          }
        }
        TwiceAcrossRows(*s, rows, RasterMode::kNotXorPen);
        TwiceAcrossRows(*s, rows, RasterMode::kMergePenNot);
        s->SetHorizontalUnit(1.25);
        DrawAcrossRows(*s, rows, 11, MakeRgb(0, 0, 200));
        s->SetHorizontalUnit(1.0);
      }
      EXPECT_EQ(banded_halfway, one_halfway);
      EXPECT_EQ(banded.Image(), one.Image());
    }
  }
}

TEST(RedrawImageBandTest, MarksDrawnTwiceWithTheNotXorPenAcrossBandEdgesLeaveTheBackground) {
  const int width = 480, height = 360;
  ImageSurface banded(width, height, 3);
  banded.SetBackground(kBandBackground);
  const std::vector<int> rows{height / 3, 2 * height / 3, 2 * height / 3 + 1};
  // Enough marks for the threads to write them, then the same again.
  banded.SetRasterMode(RasterMode::kNotXorPen);
  for (int twice = 0; twice < 2; ++twice)
    for (int k = 0; k < 40; ++k) DrawAcrossRows(banded, rows, 5 * k, MakeRgb(7 * k, 99, 3 * k));
  QImage background(width, height, QImage::Format_RGB32);
  background.fill(
      QColor(RedOf(kBandBackground), GreenOf(kBandBackground), BlueOf(kBandBackground)));
  EXPECT_EQ(banded.Image(), background);
}

TEST(RedrawImageBandTest, RowsMoveToTheBandsWithLessWorkAndTheImageStaysThatOfOneRaster) {
  const int width = 480, height = 360;
  ImageRaster one(width, height);
  ImageSurface banded(width, height, 3);
  const std::vector<DrawingSurface*> both{&one, &banded};
  const std::vector<int> even = banded.BandTops();
  ASSERT_EQ(even.size(), 4u);
  for (DrawingSurface* s : both) s->SetBackground(kBandBackground);
  // Pictures whose work lies in the top rows, thin and wide, each looked at when done, as a
  // window does.
  for (int picture = 0; picture < 12; ++picture) {
    for (DrawingSurface* s : both) {
      for (int k = 0; k < 40; ++k) {
        s->SetPenWidth(1 + k % 3 * 2);
        for (int y = 4; y < 90; y += 2)
          s->Line(k, y, width - 1 - k, y + k % 7, MakeRgb(10 * picture, 90 + k, y));
      }
      s->SetPenWidth(1);
    }
    ASSERT_EQ(banded.Image(), one.Image()) << "picture " << picture;
  }
  const std::vector<int> moved = banded.BandTops();
  EXPECT_LT(moved[1], even[1]);
  EXPECT_TRUE(std::is_sorted(moved.begin(), moved.end()));
  EXPECT_EQ(moved.front(), 0);
  EXPECT_EQ(moved.back(), height);
  // Then across the rows where the bands meet now, and a new size, which shares the rows out
  // evenly again.
  for (DrawingSurface* s : both)
    for (int k = 0; k < 30; ++k)
      DrawAcrossRows(*s, {moved[1], moved[2]}, 2 * k, MakeRgb(200, 3 * k, 100));
  EXPECT_EQ(banded.Image(), one.Image());
  banded.Resize(width, height);
  EXPECT_EQ(banded.BandTops(), even);
}

// Lines, runs, arcs and dots lying wholly beyond a band's rows but within a wide pen's reach of
// them, on either side of every band edge, with every pen width up to the largest dot written
// straight and one beyond; then lines beyond the screen range, which are painted whole.
void DrawBesideRows(DrawingSurface& s, const std::vector<int>& edges, int shift,
                    ColourValue colour) {
  s.SetPenStyle(PenStyle::kSolid);
  for (int e : edges) {
    int x = shift;
    for (int width : {1, 2, 3, 4, 5, 8, 15, 16, 17}) {
      s.SetPenWidth(width);
      for (int gap = width / 2 - 1; gap <= width / 2 + 3; ++gap) {
        // The rows just above the edge belong to the band above it.
        for (int y : {e - 1 - gap, e + gap}) {
          const int away = y < e ? -1 : 1;
          s.Line(x, y, x + 25, y, colour);
          s.Line(x + 3, y + 4 * away, x + 20, y, colour + 1);
          s.Pixel(x + 12, y + away, colour + 2);
          const std::vector<SurfacePoint> run{{x, y + 3 * away}, {x + 8, y}, {x + 16, y + away}};
          s.Lines(run, colour + 3);
          // The arc's lowest (or highest) vertex lies in row y.
          s.ArcChords(ArcRun(x + 12, y + 6 * away, 6, away < 0 ? 4.0 : 1.0, 2.5, 9), colour + 4);
          x += 7;
        }
      }
    }
    s.SetPenWidth(1);
    s.Line(-3000000, e - 30, 3000000, e - 30, colour + 5);
    s.Line(shift, e + 30, shift + 40, 40000, colour + 6);
  }
}

TEST(RedrawImageBandTest, CallsJustBeyondABandsRowsAreDrawnByTheBandsTheyReach) {
  const int width = 480, height = 360;
  for (int bands : {2, 3}) {
    std::vector<int> edges;
    for (int b = 1; b < bands; ++b) edges.push_back(height * b / bands);
    ImageRaster one(width, height);
    ImageSurface banded(width, height, bands);
    for (DrawingSurface* s :
         {static_cast<DrawingSurface*>(&one), static_cast<DrawingSurface*>(&banded)}) {
      s->SetBackground(kBandBackground);
      // Enough calls for the drawing threads to play them, in colours that show the order.
      for (int k = 0; k < 30; ++k) DrawBesideRows(*s, edges, 2 * k, MakeRgb(8 * k, 200, 30 + k));
      s->SetRasterMode(RasterMode::kNotXorPen);
      DrawBesideRows(*s, edges, 5, MakeRgb(200, 20, 90));
      s->SetRasterMode(RasterMode::kCopyPen);
    }
    EXPECT_EQ(banded.Image(), one.Image()) << bands << " bands";
  }
}

// A shallow line entering the picture (or a band of it) from just beyond its edge reaches its
// first row or column half a step before its slope does: those first pixels must be kept.
TEST(RedrawImageBandTest, ShallowLinesEnteringFromJustBeyondAnEdgeKeepTheirFirstPixels) {
  const struct {
    int x1, y1, x2, y2;
  } lines[] = {{421, -1, 414, 0}, {30, -1, 130, 0},  {130, -2, 30, 1},  {-1, 20, 0, 95},
               {-2, 95, 1, 10},   {150, 89, 60, 90}, {10, 91, 140, 88}, {100, 5, 101, 140},
               {3, 29, 157, 30},  {157, 60, 3, 59}};
  for (const auto& l : lines) {
    // The small picture shows the middle of the large one, its edges where the lines cross.
    ImageSurface large(600, 200, 1);
    large.SetBackground(kBandBackground);
    large.Line(l.x1 + 30, l.y1 + 35, l.x2 + 30, l.y2 + 35, kBlackColour);
    const QImage expected = large.Image().copy(30, 35, 480, 90);
    for (int bands : {1, 3}) {
      ImageSurface small(480, 90, bands);
      small.SetBackground(kBandBackground);
      small.Line(l.x1, l.y1, l.x2, l.y2, kBlackColour);
      EXPECT_EQ(small.Image(), expected)
          << l.x1 << "," << l.y1 << " - " << l.x2 << "," << l.y2 << " in " << bands << " bands";
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
