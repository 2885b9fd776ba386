// What the image surface writes straight into its image, against the rules written out pixel by
// pixel: a thin line steps by the midpoint rule from its first point up to, not including, its
// last; a wide line covers the pixels its pen stroke covers; a dot covers the pixels whose centre
// lies within half the pen width of the pixel's centre; an arc's run is the lines through its
// vertices, then the closing line and the end dot. Many random calls in every raster mode, on and
// off the image, in one band and in several: the images must be the same, pixel for pixel, and
// whatever the not-xor pen draws twice must leave the background.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "tessmark/render/arc_chord_walk.h"
#include "tessmark/ui/frame/image_surface.h"
#include "tessmark/ui/frame/pen_stroke.h"
#include "tests/tessmark/ui/frame/test_sequence.h"

namespace marvane::tessmark {
namespace {

constexpr ColourValue kBackground = MakeRgb(192, 192, 192);

// The pixels as the rules make them, one at a time.
class ReferenceImage {
 public:
  ReferenceImage(int width, int height) : image_(width, height, QImage::Format_RGB32) {
    image_.fill(QColor(RedOf(kBackground), GreenOf(kBackground), BlueOf(kBackground)));
  }
  const QImage& Image() const { return image_; }

  void SetMode(RasterMode mode) { mode_ = mode; }
  void SetPenWidth(int width) { width_ = width; }

  void Write(std::int64_t x, std::int64_t y, ColourValue colour) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    auto* row = reinterpret_cast<quint32*>(image_.scanLine(static_cast<int>(y)));
    quint32& d = row[x];
    const quint32 s = 0xff000000u | (static_cast<quint32>(RedOf(colour)) << 16) |
                      (static_cast<quint32>(GreenOf(colour)) << 8) |
                      static_cast<quint32>(BlueOf(colour));
    switch (mode_) {
      case RasterMode::kCopyPen:
        d = s;
        break;
      case RasterMode::kNotXorPen:
        d = 0xff000000u | (~(s ^ d) & 0xffffffu);
        break;
      case RasterMode::kBlack:
        d = 0xff000000u;
        break;
      case RasterMode::kMergePenNot:
        d = 0xff000000u | ((s | ~d) & 0xffffffu);
        break;
    }
  }

  void Line(int x1, int y1, int x2, int y2, ColourValue colour) {
    if (width_ > 1) {
      Stroke(x1, y1, x2, y2, colour);
      return;
    }
    // Step k of `major` lies floor((2 k minor + major) / (2 major)) across from the first point.
    const std::int64_t dx = std::int64_t{x2} - x1, dy = std::int64_t{y2} - y1;
    const std::int64_t major = std::max(std::abs(dx), std::abs(dy));
    const std::int64_t minor = std::min(std::abs(dx), std::abs(dy));
    const bool x_major = std::abs(dx) >= std::abs(dy);
    const std::int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    for (std::int64_t k = 0; k < major; ++k) {
      const std::int64_t across = (2 * k * minor + major) / (2 * major);
      if (x_major)
        Write(x1 + sx * k, y1 + sy * across, colour);
      else
        Write(x1 + sx * across, y1 + sy * k, colour);
    }
  }

  void Dot(int x, int y, ColourValue colour) {
    if (width_ <= 1) {
      Write(x, y, colour);
      return;
    }
    // Centres within half the pen width of this pixel's centre: (2 d)² ≤ width².
    const int reach = width_ / 2 + 1;
    for (int j = -reach; j <= reach; ++j)
      for (int i = -reach; i <= reach; ++i)
        if (4 * (i * i + j * j) <= width_ * width_)
          Write(std::int64_t{x} + i, std::int64_t{y} + j, colour);
  }

  void Lines(std::span<const SurfacePoint> points, ColourValue colour) {
    for (std::size_t i = 1; i < points.size(); ++i)
      Line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colour);
  }

  void ArcChords(const ArcChordRun& run, ColourValue colour) {
    std::vector<SurfacePoint> points{run.first};
    ArcChordWalk(run).Each(
        0, run.count, [&](long, const ArcVertex& v) { points.push_back(ArcChordWalk::Round(v)); });
    if (run.closes) points.push_back(run.end);
    Lines(points, colour);
    if (run.closes) Dot(run.end.x, run.end.y, colour);
  }

 private:
  void Stroke(int x1, int y1, int x2, int y2, ColourValue colour) {
    if (x1 == x2 && y1 == y2) return;
    const PenStroke stroke(x1, y1, x2, y2, width_);
    const int reach = width_ / 2 + 2;
    const int left = std::max(0, std::min(x1, x2) - reach);
    const int right = std::min(image_.width() - 1, std::max(x1, x2) + reach);
    const int top = std::max(0, std::min(y1, y2) - reach);
    const int bottom = std::min(image_.height() - 1, std::max(y1, y2) + reach);
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x)
        if (stroke.Covers(x, y)) Write(x, y, colour);
  }

  QImage image_;
  RasterMode mode_ = RasterMode::kCopyPen;
  int width_ = 1;
};

constexpr RasterMode kModes[] = {RasterMode::kCopyPen, RasterMode::kNotXorPen,
                                 RasterMode::kMergePenNot, RasterMode::kBlack};

// The surfaces compared with the reference: the raster alone, and the window's surface drawing
// at once, in one band and in three.
struct Surfaces {
  Surfaces(int width, int height)
      : raster(width, height),
        at_once(width, height, 0),
        one_band(width, height, 1),
        three_bands(width, height, 3) {
    for (DrawingSurface* s : All()) s->SetBackground(kBackground);
  }
  std::vector<DrawingSurface*> All() { return {&raster, &at_once, &one_band, &three_bands}; }
  // Each surface's image, named.
  std::vector<std::pair<const char*, QImage>> Images() {
    return {{"raster", raster.Image()},
            {"at once", at_once.Image()},
            {"one band", one_band.Image()},
            {"three bands", three_bands.Image()}};
  }
  ImageRaster raster;
  ImageSurface at_once;
  ImageSurface one_band;
  ImageSurface three_bands;
};

// Compares every surface with the reference image; for the not-xor pen, draws everything a second
// time and expects the background back.
template <typename Draw>
void ExpectSameAsReference(int width, int height, RasterMode mode, const std::string& what,
                           Draw&& draw) {
  Surfaces surfaces(width, height);
  ReferenceImage reference(width, height);
  reference.SetMode(mode);
  for (DrawingSurface* s : surfaces.All()) s->SetRasterMode(mode);
  draw(reference, surfaces.All());
  const QImage expected = reference.Image();
  // A nearly blank picture would prove little.
  int marked = 0;
  const QImage blank = ReferenceImage(width, height).Image();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) marked += expected.pixel(x, y) != blank.pixel(x, y) ? 1 : 0;
  EXPECT_GT(marked, width * height / 20) << what;
  for (const auto& [name, image] : surfaces.Images())
    EXPECT_EQ(image, expected) << what << ", " << name;
  if (mode != RasterMode::kNotXorPen) return;
  ReferenceImage again(width, height);
  draw(again, surfaces.All());
  for (const auto& [name, image] : surfaces.Images())
    EXPECT_EQ(image, blank) << what << " drawn twice with the not-xor pen, " << name;
}

// Items drawn one after the other in their colours, all at one pen width, on a 300 × 200 image;
// draw_one(target, item, colour) draws an item on the reference or on a surface.
template <typename Item, typename DrawOne>
void ExpectItemsSameAsReference(RasterMode mode, int width, const std::vector<Item>& items,
                                const std::vector<ColourValue>& colours, DrawOne draw_one) {
  ExpectSameAsReference(
      300, 200, mode,
      "mode " + std::to_string(static_cast<int>(mode)) + " width " + std::to_string(width),
      [&](ReferenceImage& reference, const std::vector<DrawingSurface*>& all) {
        reference.SetPenWidth(width);
        for (DrawingSurface* s : all) s->SetPenWidth(width);
        for (std::size_t i = 0; i < items.size(); ++i) {
          draw_one(reference, items[i], colours[i]);
          for (DrawingSurface* s : all) draw_one(*s, items[i], colours[i]);
        }
      });
}

// A point mostly on a 300 × 200 image, some near its edges, some well off it.
SurfacePoint RandomPoint(TestSequence& random) {
  if (random.Chance(0.7)) return {random.Whole(0, 299), random.Whole(0, 199)};
  if (random.Chance(0.7)) return {random.Whole(-40, 340), random.Whole(-40, 240)};
  return {random.Whole(-3000, 3000), random.Whole(-3000, 3000)};
}

ColourValue RandomColour(TestSequence& random) {
  return MakeRgb(random.Whole(0, 255), random.Whole(0, 255), random.Whole(0, 255));
}

TEST(ImageSurfaceReferenceTest, ThinLinesFollowTheMidpointRuleOnAndOffTheImage) {
  for (RasterMode mode : kModes) {
    TestSequence random(17 + static_cast<int>(mode));
    struct Line {
      SurfacePoint a, b;
      ColourValue colour;
    };
    std::vector<Line> lines;
    for (int n = 0; n < 3000; ++n) {
      SurfacePoint a = RandomPoint(random), b = RandomPoint(random);
      switch (n % 10) {
        case 0:  // along a row or a column, or one point
          if (random.Chance(0.5))
            b.y = a.y;
          else
            b.x = a.x;
          if (n % 30 == 0) b = a;
          break;
        case 1:  // a diagonal
          b = {a.x + (b.y - a.y), b.y};
          break;
        case 2:  // short, as the chords of an arc are
          b = {a.x + random.Whole(-12, 12), a.y + random.Whole(-12, 12)};
          break;
        case 3:  // across the whole screen range
          a = {random.Whole(-32767, 32767), random.Whole(-32767, 32767)};
          b = {-a.x + random.Whole(-5, 5), -a.y + random.Whole(-5, 5)};
          break;
        default:
          break;
      }
      lines.push_back({a, b, RandomColour(random)});
    }
    ExpectSameAsReference(300, 200, mode, "mode " + std::to_string(static_cast<int>(mode)),
                          [&](ReferenceImage& reference, const std::vector<DrawingSurface*>& all) {
                            for (const Line& l : lines) {
                              reference.Line(l.a.x, l.a.y, l.b.x, l.b.y, l.colour);
                              for (DrawingSurface* s : all)
                                s->Line(l.a.x, l.a.y, l.b.x, l.b.y, l.colour);
                            }
                          });
  }
}

// Lines crossing an edge or a corner of the image at every slope of short lines, in every
// direction, some from just off the image and some from far off it: the steps on the image are
// exactly those of the line, whichever step the crossing falls on, ties of the midpoint rule too.
TEST(ImageSurfaceReferenceTest, ThinLinesCrossingTheEdgesAtEverySlopeWriteTheirStepsOnTheImage) {
  constexpr int kWidth = 300, kHeight = 200;
  const SurfacePoint crossings[] = {{0, 100},          {kWidth - 1, 60}, {150, 0},
                                    {90, kHeight - 1}, {0, 0},           {kWidth - 1, kHeight - 1}};
  struct Line {
    SurfacePoint a, b;
    ColourValue colour;
  };
  std::vector<Line> lines;
  TestSequence random(5077);
  for (int major = 1; major <= 24; ++major) {
    for (int minor = 0; minor <= major; ++minor) {
      for (int turn = 0; turn < 8; ++turn) {
        const int along = turn & 1 ? -major : major, across = turn & 2 ? -minor : minor;
        const int dx = turn & 4 ? across : along, dy = turn & 4 ? along : across;
        for (const SurfacePoint c : crossings) {
          // Before and after the crossing by a few steps, or from far off to a few steps past it.
          const int before = (major + minor + turn) % 3 == 0 ? 400 / major : 3;
          const int shift = (minor + turn) % 3 - 1;
          lines.push_back({{c.x + shift - before * dx, c.y - before * dy},
                           {c.x + shift + 3 * dx, c.y + 3 * dy},
                           RandomColour(random)});
        }
      }
    }
  }
  for (RasterMode mode : {RasterMode::kCopyPen, RasterMode::kNotXorPen}) {
    ExpectSameAsReference(kWidth, kHeight, mode, "mode " + std::to_string(static_cast<int>(mode)),
                          [&](ReferenceImage& reference, const std::vector<DrawingSurface*>& all) {
                            for (const Line& l : lines) {
                              reference.Line(l.a.x, l.a.y, l.b.x, l.b.y, l.colour);
                              for (DrawingSurface* s : all)
                                s->Line(l.a.x, l.a.y, l.b.x, l.b.y, l.colour);
                            }
                          });
  }
}

// A line through its end is the line, then the dot at its end, in every pen, on and off the
// image, in one band and in several.
TEST(ImageSurfaceReferenceTest, LinesThroughTheirEndAreTheLineThenTheEndDot) {
  struct Pen {
    int width;
    PenStyle style;
    double unit;
  };
  const Pen pens[] = {{1, PenStyle::kSolid, 1.0},   {1, PenStyle::kDotted, 1.0},
                      {1, PenStyle::kSolid, 1.25},  {2, PenStyle::kSolid, 1.0},
                      {3, PenStyle::kDashDot, 1.0}, {17, PenStyle::kSolid, 1.0}};
  for (RasterMode mode : kModes) {
    for (const Pen& pen : pens) {
      TestSequence random(303 + 11 * pen.width + static_cast<int>(mode));
      Surfaces plain(300, 200), through(300, 200);
      for (Surfaces* surfaces : {&plain, &through}) {
        for (DrawingSurface* s : surfaces->All()) {
          s->SetRasterMode(mode);
          s->SetPenWidth(pen.width);
          s->SetPenStyle(pen.style);
          s->SetHorizontalUnit(pen.unit);
        }
      }
      for (int n = 0; n < 600; ++n) {
        const SurfacePoint a = RandomPoint(random);
        SurfacePoint b = RandomPoint(random);
        if (n % 4 == 0) b = {a.x + random.Whole(-12, 12), a.y + random.Whole(-12, 12)};
        if (n % 40 == 0) b = a;
        const ColourValue colour = RandomColour(random);
        for (DrawingSurface* s : plain.All()) {
          s->Line(a.x, a.y, b.x, b.y, colour);
          s->Pixel(b.x, b.y, colour);
        }
        for (DrawingSurface* s : through.All()) s->LineThroughEnd(a.x, a.y, b.x, b.y, colour);
      }
      const auto expected = plain.Images();
      const auto images = through.Images();
      const QImage blank = ReferenceImage(300, 200).Image();
      for (std::size_t i = 0; i < images.size(); ++i) {
        EXPECT_NE(expected[i].second, blank);
        EXPECT_EQ(images[i].second, expected[i].second)
            << "mode " << static_cast<int>(mode) << " pen " << pen.width << " style "
            << static_cast<int>(pen.style) << " unit " << pen.unit << ", " << images[i].first;
      }
    }
  }
}

TEST(ImageSurfaceReferenceTest, RunsOfLinesAreTheirLinesOneByOne) {
  for (RasterMode mode : kModes) {
    for (int width : {1, 2, 3, 5, 16, 24}) {
      TestSequence random(101 + 7 * width + static_cast<int>(mode));
      std::vector<std::vector<SurfacePoint>> runs;
      std::vector<ColourValue> colours;
      for (int n = 0; n < (width == 1 ? 300 : 80); ++n) {
        std::vector<SurfacePoint> run{RandomPoint(random)};
        const int count = random.Whole(1, 30);
        for (int k = 0; k < count; ++k) {
          const SurfacePoint last = run.back();
          run.push_back(random.Chance(0.8) ? SurfacePoint{last.x + random.Whole(-20, 20),
                                                          last.y + random.Whole(-20, 20)}
                                           : RandomPoint(random));
        }
        runs.push_back(run);
        colours.push_back(RandomColour(random));
      }
      ExpectItemsSameAsReference(
          mode, width, runs, colours,
          [](auto& target, const auto& run, ColourValue colour) { target.Lines(run, colour); });
    }
  }
}

// An arc's run as the drawing code makes it: the vertices on an ellipse (a circle, or a circle
// seen turned and tilted) from a start angle in steps of either sign, its first point near the
// first vertex, sometimes closing on an end near the last.
// With on_image, a small run wholly on a 300 × 200 image, as most of a drawing's runs are.
ArcChordRun RandomArc(TestSequence& random, bool on_image = false) {
  ArcChordRun run;
  // Radii from a fraction of a pixel to far beyond the image, evenly over their logarithm.
  const double radius = std::exp(random.Next(std::log(0.2), std::log(on_image ? 40.0 : 5000.0)));
  const SurfacePoint centre =
      on_image ? SurfacePoint{random.Whole(45, 254), random.Whole(45, 154)} : RandomPoint(random);
  run.centre_x = centre.x + random.Next(-0.5, 0.5);
  run.centre_y = centre.y + random.Next(-0.5, 0.5);
  if (random.Chance(0.7)) {
    run.cos_x = radius;
    run.sin_y = -radius;
  } else {
    const double turn = random.Next(0, 2 * std::numbers::pi), tilt = random.Next(0.1, 1.0);
    run.cos_x = radius * std::cos(turn);
    run.cos_y = -radius * std::sin(turn) * tilt;
    run.sin_x = -radius * std::sin(turn);
    run.sin_y = -radius * std::cos(turn) * tilt;
  }
  run.start = random.Next(-10, 10);
  const double sweep = random.Chance(0.4) ? 2 * std::numbers::pi : random.Next(0.01, 6.3);
  run.count = random.Whole(1, 400);
  run.step = (random.Chance(0.5) ? 1 : -1) * sweep / static_cast<double>(run.count);
  run.first = ArcChordWalk::Round(
      ArcVertex{run.centre_x + run.cos_x * std::cos(run.start) + run.sin_x * std::sin(run.start) +
                    random.Whole(-1, 1),
                run.centre_y + run.cos_y * std::cos(run.start) + run.sin_y * std::sin(run.start)});
  run.closes = random.Chance(0.6);
  const double end = run.start - static_cast<double>(run.count) * run.step;
  run.end = ArcChordWalk::Round(ArcVertex{
      run.centre_x + run.cos_x * std::cos(end) + run.sin_x * std::sin(end),
      run.centre_y + run.cos_y * std::cos(end) + run.sin_y * std::sin(end) + random.Whole(-1, 1)});
  return run;
}

TEST(ImageSurfaceReferenceTest, ArcRunsAreTheLinesThroughTheirVertices) {
  for (RasterMode mode : kModes) {
    // Tool-path strokes come in any width; past the widest dot written straight, the end dot is
    // painted, which the rules here do not write out: those runs do not close.
    for (int width : {1, 2, 3, 4, 5, 8, 16, 24}) {
      TestSequence random(907 + 13 * width + static_cast<int>(mode));
      std::vector<ArcChordRun> arcs;
      std::vector<ColourValue> colours;
      // Fewer of the wide ones, whose reference is slow to work out.
      for (int n = 0; n < (width == 1 ? 1500 : 150); ++n) {
        arcs.push_back(RandomArc(random));
        if (width > 16) arcs.back().closes = false;
        colours.push_back(RandomColour(random));
      }
      ExpectItemsSameAsReference(
          mode, width, arcs, colours,
          [](auto& target, const auto& arc, ColourValue colour) { target.ArcChords(arc, colour); });
    }
  }
}

// A run crossing the raster's edges writes the pixels on it and none off it, whether it comes in
// from far off or grazes an edge: circles reaching beyond each edge by every depth up to well past
// their radius, some tilted into ellipses, chords from one to a few dozen pixels long.
TEST(ImageSurfaceReferenceTest, ArcRunsAcrossTheEdgesWriteExactlyTheirPixelsOnTheImage) {
  constexpr int kWidth = 300, kHeight = 200;
  std::vector<ArcChordRun> arcs;
  std::vector<ColourValue> colours;
  TestSequence random(4111);
  for (int depth = -70; depth <= 70; ++depth) {
    const double radius = 30.0 + (depth + 70) % 23;
    const SurfacePoint centres[] = {{depth, kHeight / 2},
                                    {kWidth - 1 - depth, kHeight / 2},
                                    {kWidth / 2, depth},
                                    {kWidth / 2, kHeight - 1 - depth}};
    for (const SurfacePoint centre : centres) {
      ArcChordRun run;
      run.centre_x = centre.x + random.Next(-0.5, 0.5);
      run.centre_y = centre.y + random.Next(-0.5, 0.5);
      const double tilt = depth % 3 == 0 ? 0.4 : 1.0;
      run.cos_x = radius;
      run.sin_y = -radius * tilt;
      run.start = random.Next(-4, 4);
      run.count = random.Whole(8, 120);
      run.step = 2 * std::numbers::pi / static_cast<double>(run.count);
      run.first = ArcChordWalk::Round(ArcVertex{run.centre_x + run.cos_x * std::cos(run.start),
                                                run.centre_y + run.sin_y * std::sin(run.start)});
      run.closes = true;
      run.end = run.first;
      arcs.push_back(run);
      colours.push_back(RandomColour(random));
    }
  }
  for (RasterMode mode : {RasterMode::kCopyPen, RasterMode::kNotXorPen}) {
    ExpectSameAsReference(kWidth, kHeight, mode, "mode " + std::to_string(static_cast<int>(mode)),
                          [&](ReferenceImage& reference, const std::vector<DrawingSurface*>& all) {
                            for (std::size_t i = 0; i < arcs.size(); ++i) {
                              reference.ArcChords(arcs[i], colours[i]);
                              for (DrawingSurface* s : all) s->ArcChords(arcs[i], colours[i]);
                            }
                          });
  }
}

// A window redraws mostly the same arc runs in the same order; the raster keeps their pixels
// from one picture to the next. Pictures drawn one after the other on the same surfaces, each
// from the last with runs kept, changed in one of the values their vertices come from, left out
// or added, or drawn again on a raster of another width, must each be what the rules make of
// their own runs alone.
TEST(ImageSurfaceReferenceTest, ArcRunsDrawnAgainInTheNextPictureAreTheLinesThroughTheirVertices) {
  // Each changes the pixels of most runs, in one of the values they are worked out from.
  using Change = void (*)(ArcChordRun&);
  const Change changes[] = {
      [](ArcChordRun& a) { a.first.x += 1; },
      [](ArcChordRun& a) { a.first.y -= 1; },
      [](ArcChordRun& a) { a.centre_x += 2.5; },
      [](ArcChordRun& a) { a.centre_y -= 2.5; },
      [](ArcChordRun& a) { a.cos_x *= 1.3; },
      [](ArcChordRun& a) { a.cos_y += 3.0; },
      [](ArcChordRun& a) { a.sin_x += 3.0; },
      [](ArcChordRun& a) { a.sin_y *= 0.7; },
      [](ArcChordRun& a) { a.start += 0.4; },
      [](ArcChordRun& a) { a.step *= 1.25; },
      [](ArcChordRun& a) { a.count += 3; },
      [](ArcChordRun& a) { a.turns_known = !a.turns_known; },
      [](ArcChordRun& a) { a.start_cos = -a.start_cos; },
      [](ArcChordRun& a) { a.start_sin = -a.start_sin; },
      [](ArcChordRun& a) { a.step_cos *= 0.9; },
      [](ArcChordRun& a) { a.step_sin = -a.step_sin; },
      // The closing chord and its end pixel.
      [](ArcChordRun& a) { a.closes = !a.closes; },
      [](ArcChordRun& a) { a.end.x += 1; },
      [](ArcChordRun& a) { a.end.y -= 2; },
  };
  for (RasterMode mode : kModes) {
    TestSequence random(5150 + static_cast<int>(mode));
    auto arc = [&] {
      ArcChordRun run = RandomArc(random, random.Chance(0.5));
      // The turns as the drawing code hands them over, or left to the walk.
      run.turns_known = random.Chance(0.5);
      run.start_cos = std::cos(run.start);
      run.start_sin = std::sin(run.start);
      run.step_cos = std::cos(run.step);
      run.step_sin = std::sin(run.step);
      return std::pair{run, RandomColour(random)};
    };
    std::vector<std::pair<ArcChordRun, ColourValue>> picture;
    for (int n = 0; n < 400; ++n) picture.push_back(arc());
    const auto first = picture;
    Surfaces surfaces(300, 200);
    // A raster whose band moves from picture to picture, against one drawing each picture anew.
    ImageRaster banded(300, 200);
    const int band_tops[] = {0, 37, 37, 90, 12, 12};
    // The last picture is the one before on wider rows, whose pixels lie elsewhere.
    const int widths[] = {300, 300, 300, 300, 300, 311};
    for (DrawingSurface* s : surfaces.All()) s->SetRasterMode(mode);
    banded.SetRasterMode(mode);
    for (int round = 0; round < 6; ++round) {
      if (round == 5) {
        // the same picture
      } else if (round == 4) {
        picture = first;  // back to the first picture after others
      } else if (round > 0) {
        std::vector<std::pair<ArcChordRun, ColourValue>> next;
        std::size_t changed = 0;
        for (const auto& item : picture) {
          const double what = random.Next(0, 1);
          if (what < 0.7) {
            next.push_back(item);
          } else if (what < 0.85) {
            next.push_back(item);
            changes[changed++ % std::size(changes)](next.back().first);
          } else if (what < 0.93) {
            next.push_back(arc());
            next.push_back(item);
          }  // else left out
        }
        picture = next;
      }
      ReferenceImage reference(300, 200);
      reference.SetMode(mode);
      for (DrawingSurface* s : surfaces.All()) s->SetBackground(kBackground);
      for (const auto& [run, colour] : picture) {
        reference.ArcChords(run, colour);
        for (DrawingSurface* s : surfaces.All()) s->ArcChords(run, colour);
      }
      for (const auto& [name, image] : surfaces.Images())
        EXPECT_EQ(image, reference.Image())
            << "mode " << static_cast<int>(mode) << " picture " << round << ", " << name;
      const int top = band_tops[round];
      const int width = widths[round];
      if (banded.Image().width() != width) banded.Resize(width, 200);
      ImageRaster fresh(width, 200);
      for (ImageRaster* r : {&banded, &fresh}) {
        r->SetBand(0, top, 200, nullptr);
        r->SetRasterMode(mode);
        r->SetBackground(kBackground);
        for (const auto& [run, colour] : picture) r->ArcChords(run, colour);
      }
      EXPECT_EQ(banded.Image().copy(0, top, width, 200 - top),
                fresh.Image().copy(0, top, width, 200 - top))
          << "mode " << static_cast<int>(mode) << " picture " << round << " from row " << top
          << ", " << width << " wide";
    }
  }
}

// A picture drawn again with one run changed among runs the raster kept: the runs before it are
// taken as kept, and the changed one, in any value that moves its pixels, is drawn as it is now.
TEST(ImageSurfaceReferenceTest, ARunChangedAmongRunsDrawnAgainIsDrawnAsItIsNow) {
  using Change = void (*)(ArcChordRun&);
  const Change changes[] = {
      [](ArcChordRun& a) { a.closes = !a.closes; },
      [](ArcChordRun& a) {
        a.closes = true;
        a.end.x += 1;
      },
      [](ArcChordRun& a) {
        a.closes = true;
        a.end.y -= 1;
      },
      [](ArcChordRun& a) { a.first.x += 1; },
      [](ArcChordRun& a) { a.centre_y += 0.5; },
      [](ArcChordRun& a) { a.count += 1; },
  };
  for (RasterMode mode : kModes) {
    TestSequence random(6160 + static_cast<int>(mode));
    std::vector<std::pair<ArcChordRun, ColourValue>> picture;
    for (int n = 0; n < 60; ++n) {
      ArcChordRun run = RandomArc(random, true);
      run.closes = true;
      picture.emplace_back(run, RandomColour(random));
    }
    ImageRaster raster(300, 200);
    raster.SetRasterMode(mode);
    auto draw = [&](const auto& runs) {
      raster.SetBackground(kBackground);
      for (const auto& [run, colour] : runs) raster.ArcChords(run, colour);
      return raster.Image().copy();
    };
    auto expected = [&](const auto& runs) {
      ReferenceImage reference(300, 200);
      reference.SetMode(mode);
      for (const auto& [run, colour] : runs) reference.ArcChords(run, colour);
      return reference.Image();
    };
    const QImage unchanged = expected(picture);
    EXPECT_EQ(draw(picture), unchanged) << "mode " << static_cast<int>(mode);
    for (std::size_t c = 0; c < std::size(changes); ++c) {
      auto changed = picture;
      changes[c](changed[(7 * c + 20) % changed.size()].first);
      EXPECT_EQ(draw(changed), expected(changed))
          << "mode " << static_cast<int>(mode) << " change " << c;
      EXPECT_EQ(draw(picture), unchanged) << "mode " << static_cast<int>(mode) << " change " << c;
    }
  }
}

TEST(ImageSurfaceReferenceTest, DotsAndWideLinesCoverWhatTheirPenCovers) {
  for (RasterMode mode : kModes) {
    TestSequence random(4242 + static_cast<int>(mode));
    struct Call {
      bool dot;
      int width;
      SurfacePoint a, b;
      ColourValue colour;
    };
    std::vector<Call> calls;
    for (int n = 0; n < 1500; ++n) {
      const SurfacePoint a = RandomPoint(random);
      SurfacePoint b = random.Chance(0.7)
                           ? SurfacePoint{a.x + random.Whole(-60, 60), a.y + random.Whole(-60, 60)}
                           : RandomPoint(random);
      if (n % 9 == 0) b.y = a.y;
      if (n % 9 == 1) b.x = a.x;
      // Dots up to the widest written straight; lines as wide as tool-path strokes come.
      const bool dot = random.Chance(0.3);
      calls.push_back({dot, random.Whole(1, dot ? 16 : 40), a, b, RandomColour(random)});
    }
    ExpectSameAsReference(300, 200, mode, "mode " + std::to_string(static_cast<int>(mode)),
                          [&](ReferenceImage& reference, const std::vector<DrawingSurface*>& all) {
                            for (const Call& c : calls) {
                              reference.SetPenWidth(c.width);
                              for (DrawingSurface* s : all) s->SetPenWidth(c.width);
                              if (c.dot) {
                                reference.Dot(c.a.x, c.a.y, c.colour);
                                for (DrawingSurface* s : all) s->Pixel(c.a.x, c.a.y, c.colour);
                              } else {
                                reference.Line(c.a.x, c.a.y, c.b.x, c.b.y, c.colour);
                                for (DrawingSurface* s : all)
                                  s->Line(c.a.x, c.a.y, c.b.x, c.b.y, c.colour);
                              }
                            }
                          });
  }
}

// A redraw writes the same strokes again, and a surface keeps the rows of those it wrote: strokes
// coming back with the same ends in another pen, with their ends swapped, or as they were, cover
// what their own pen covers each time.
TEST(ImageSurfaceReferenceTest, StrokesWrittenAgainCoverWhatTheirPenCovers) {
  for (RasterMode mode : kModes) {
    TestSequence random(777 + static_cast<int>(mode));
    struct Stroke {
      SurfacePoint a, b;
    };
    std::vector<Stroke> strokes;
    for (int n = 0; n < 60; ++n) {
      const SurfacePoint a = RandomPoint(random);
      strokes.push_back({a, {a.x + random.Whole(-80, 80), a.y + random.Whole(-80, 80)}});
    }
    struct Call {
      Stroke s;
      int width;
      ColourValue colour;
    };
    std::vector<Call> calls;
    for (int round = 0; round < 3; ++round) {
      for (const Stroke& s : strokes) {
        const int width = random.Whole(2, 12);
        calls.push_back({s, width, RandomColour(random)});
        calls.push_back({{s.b, s.a}, width, RandomColour(random)});
        calls.push_back({s, width + 1, RandomColour(random)});
      }
    }
    ExpectSameAsReference(300, 200, mode, "mode " + std::to_string(static_cast<int>(mode)),
                          [&](ReferenceImage& reference, const std::vector<DrawingSurface*>& all) {
                            for (const Call& c : calls) {
                              reference.SetPenWidth(c.width);
                              reference.Line(c.s.a.x, c.s.a.y, c.s.b.x, c.s.b.y, c.colour);
                              for (DrawingSurface* s : all) {
                                s->SetPenWidth(c.width);
                                s->Line(c.s.a.x, c.s.a.y, c.s.b.x, c.s.b.y, c.colour);
                              }
                            }
                          });
  }
}

// A picture as large as a window's lies on large pages. Surfaces made small and resized to such a
// picture draw it by the rules; a copy of the picture taken halfway keeps what it showed then while
// drawing goes on, as the window's copies must, and the pictures after are the rules' too.
TEST(ImageSurfaceReferenceTest, PicturesOnLargePagesFollowTheRulesAndCopiesKeepTheirPixels) {
  constexpr int kWidth = 1280, kHeight = 720;
  struct Item {
    SurfacePoint a, b;
    ArcChordRun arc;
    bool is_arc;
    ColourValue colour;
  };
  TestSequence random(6131);
  std::vector<Item> items;
  for (int n = 0; n < 4000; ++n) {
    Item item{};
    item.colour = RandomColour(random);
    item.is_arc = random.Chance(0.5);
    // The items of a 300 × 200 picture, spread over the whole of the large one.
    const int dx = random.Whole(0, 3) * 320, dy = random.Whole(0, 3) * 180;
    if (item.is_arc) {
      item.arc = RandomArc(random, true);
      item.arc.centre_x += dx;
      item.arc.centre_y += dy;
      item.arc.first = {item.arc.first.x + dx, item.arc.first.y + dy};
      item.arc.end = {item.arc.end.x + dx, item.arc.end.y + dy};
    } else {
      const SurfacePoint a = RandomPoint(random), b = RandomPoint(random);
      item.a = {a.x + dx, a.y + dy};
      item.b = {b.x + dx, b.y + dy};
    }
    items.push_back(item);
  }
  auto draw = [&](ReferenceImage& reference, const std::vector<DrawingSurface*>& all,
                  std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const Item& item = items[i];
      if (item.is_arc) {
        reference.ArcChords(item.arc, item.colour);
        for (DrawingSurface* s : all) s->ArcChords(item.arc, item.colour);
      } else {
        reference.Line(item.a.x, item.a.y, item.b.x, item.b.y, item.colour);
        for (DrawingSurface* s : all) s->Line(item.a.x, item.a.y, item.b.x, item.b.y, item.colour);
      }
    }
  };
  for (RasterMode mode : {RasterMode::kCopyPen, RasterMode::kNotXorPen}) {
    const std::string what = "mode " + std::to_string(static_cast<int>(mode));
    Surfaces surfaces(300, 200);
    for (DrawingSurface* s : surfaces.All()) s->SetRasterMode(mode);
    surfaces.raster.Resize(kWidth, kHeight);
    surfaces.at_once.Resize(kWidth, kHeight);
    surfaces.one_band.Resize(kWidth, kHeight);
    surfaces.three_bands.Resize(kWidth, kHeight);
    ReferenceImage reference(kWidth, kHeight);
    reference.SetMode(mode);
    draw(reference, surfaces.All(), 0, items.size() / 2);
    const QImage halfway = reference.Image().copy();
    const std::vector<std::pair<const char*, QImage>> copies = surfaces.Images();
    draw(reference, surfaces.All(), items.size() / 2, items.size());
    const QImage blank = ReferenceImage(kWidth, kHeight).Image();
    ASSERT_NE(halfway, blank) << what;
    ASSERT_NE(reference.Image(), halfway) << what;
    for (const auto& [name, image] : surfaces.Images())
      EXPECT_EQ(image, reference.Image()) << what << ", " << name;
    for (const auto& [name, image] : copies)
      EXPECT_EQ(image, halfway) << what << ", " << name << " halfway";
  }
}

TEST(ImageSurfaceReferenceTest, TheBackgroundFillsEveryPixelOfEveryBand) {
  for (const auto& [width, height] :
       {std::pair{1, 1}, std::pair{3, 7}, std::pair{301, 199}, std::pair{1921, 5}}) {
    for (int bands : {0, 1, 3}) {
      ImageSurface surface(width, height, bands);
      surface.SetBackground(kBackground);
      surface.Line(0, 0, width, height, MakeRgb(1, 2, 3));
      const ColourValue colour = MakeRgb(12, 250, 77);
      surface.SetBackground(colour);
      QImage expected(width, height, QImage::Format_RGB32);
      expected.fill(QColor(12, 250, 77));
      EXPECT_EQ(surface.Image(), expected) << width << " × " << height << " in " << bands;
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
