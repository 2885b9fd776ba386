// Lines the image surface writes straight into its image: thin lines on and off the image, runs
// of chords, and wide solid strokes.

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "tessmark/render/arc_chord_walk.h"
#include "tessmark/ui/frame/image_surface.h"
#include "tessmark/ui/frame/pen_stroke.h"
#include "tessmark/ui/frame/short_chord_steps.h"

namespace marvane::tessmark {
namespace {

constexpr ColourValue kBackgroundGrey = MakeRgb(192, 192, 192);
constexpr ColourValue kRed = MakeRgb(200, 30, 10);

// Distance from the centre of pixel (x, y) to the segment between two points of the surface.
double CentreDistance(int x, int y, int x1, int y1, int x2, int y2) {
  const double px = x + 0.5, py = y + 0.5;
  const double ax = x1, ay = y1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(ax + t * dx - px, ay + t * dy - py);
}

bool Marked(const QImage& image, int x, int y) {
  return (image.pixel(x, y) & 0xffffff) != (qRgb(192, 192, 192) & 0xffffff);
}

struct Segment {
  int x1, y1, x2, y2;
};

// A line's pixels must not depend on whether it lies wholly on the image: lines that stick out of
// a small image are walked with bounds checks, the same lines on a large one without.
TEST(ImageSurfaceLinesTest, ThinLinePixelsAreTheSameWhetherOrNotTheLineIsClipped) {
  const Segment lines[] = {
      {5, 5, 140, 37},    {140, 37, 5, 5},  {5, 140, 37, 5},  {37, 5, 5, 140}, {10, 10, 130, 130},
      {130, 10, 10, 130}, {3, 70, 150, 70}, {70, 150, 70, 3}, {7, 9, 146, 11}, {9, 146, 12, 6},
  };
  for (const Segment& s : lines) {
    ImageSurface large(160, 160);
    large.SetBackground(kBackgroundGrey);
    large.Line(s.x1, s.y1, s.x2, s.y2, kRed);
    // The small image shows the middle of the large one: every line crosses its edges.
    ImageSurface small(100, 90);
    small.SetBackground(kBackgroundGrey);
    small.Line(s.x1 - 30, s.y1 - 35, s.x2 - 30, s.y2 - 35, kRed);
    const QImage expected = large.Image().copy(30, 35, 100, 90);
    EXPECT_EQ(small.Image(), expected) << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2;
  }
}

// The chords of an arc come as one run of points: each point but the last must be written once,
// by the chord it starts, exactly as separate lines write them. The not-xor pen would show a
// pixel written twice.
TEST(ImageSurfaceLinesTest, ARunOfLinesWritesWhatTheSeparateLinesWrite) {
  // One run leaves the image; the other stays on it to its edge pixels, which the surface
  // steps without bounds checks.
  const std::vector<std::vector<SurfacePoint>> runs = {
      {{10, 10}, {40, 12}, {40, 12}, {60, 50}, {20, 70}, {-15, 30}, {10, 10}},
      {{0, 0}, {79, 1}, {79, 79}, {78, 79}, {0, 79}, {0, 78}, {41, 40}, {41, 40}, {0, 0}},
  };
  for (RasterMode mode : {RasterMode::kCopyPen, RasterMode::kNotXorPen, RasterMode::kMergePenNot})
    for (const std::vector<SurfacePoint>& run : runs)
      for (int width : {1, 3}) {
        ImageSurface joined(80, 80), separate(80, 80);
        for (ImageSurface* s : {&joined, &separate}) {
          s->SetBackground(kBackgroundGrey);
          s->SetRasterMode(mode);
          s->SetPenWidth(width);
        }
        joined.Lines(run, kRed);
        for (std::size_t i = 1; i < run.size(); ++i)
          separate.Line(run[i - 1].x, run[i - 1].y, run[i].x, run[i].y, kRed);
        EXPECT_EQ(joined.Image(), separate.Image())
            << "mode " << static_cast<int>(mode) << " width " << width;
      }
}

// An arc's chord run writes the pixels of its points joined by separate lines, the closing chord
// and the end dot included, whether the run lies wholly on the image (walked without any test)
// or reaches past its edges. The not-xor pen would show a pixel written twice or left out.
TEST(ImageSurfaceLinesTest, AnArcChordRunWritesWhatItsChordsWrittenOneByOneWrite) {
  const struct {
    double centre_x, centre_y, radius;
    bool closes;
  } arcs[] = {{40.25, 42.5, 30.0, false},
              {40.25, 42.5, 30.0, true},
              {75.5, 20.0, 18.0, true},
              {-5.0, 40.0, 25.0, false},
              {40.0, 40.0, 0.4, true}};
  // Images up to the widest stride the short chords' table is made for, and one beyond it.
  for (int width : {80, static_cast<int>(ShortChordSteps::kWidestStride) + 1})
    for (RasterMode mode : {RasterMode::kCopyPen, RasterMode::kNotXorPen})
      for (const auto& a : arcs) {
        ArcChordRun run;
        run.centre_x = a.centre_x;
        run.centre_y = a.centre_y;
        run.cos_x = a.radius;
        run.sin_y = -a.radius;
        run.start = 0.2;
        run.step = 0.11;
        run.count = 40;
        run.first = ArcChordWalk::Round(ArcVertex{a.centre_x + a.radius * std::cos(0.15),
                                                  a.centre_y - a.radius * std::sin(0.15)});
        run.closes = a.closes;
        run.end = {static_cast<int>(a.centre_x) - 1, static_cast<int>(a.centre_y) + 2};
        std::vector<SurfacePoint> points{run.first};
        ArcChordWalk(run).Each(0, run.count, [&](long, const ArcVertex& v) {
          points.push_back(ArcChordWalk::Round(v));
        });
        if (run.closes) points.push_back(run.end);
        ImageSurface whole(width, 80), separate(width, 80);
        for (ImageSurface* s : {&whole, &separate}) {
          s->SetBackground(kBackgroundGrey);
          s->SetRasterMode(mode);
        }
        whole.ArcChords(run, kRed);
        for (std::size_t i = 1; i < points.size(); ++i)
          separate.Line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, kRed);
        if (run.closes) separate.Pixel(run.end.x, run.end.y, kRed);
        EXPECT_EQ(whole.Image(), separate.Image())
            << "width " << width << " mode " << static_cast<int>(mode) << " centre " << a.centre_x
            << "," << a.centre_y << " closes " << a.closes;
      }
}

// A wide solid pen covers the pixels whose centre lies within half its width of the line, round
// at both ends; pixels lying exactly on that border may go either way.
TEST(ImageSurfaceLinesTest, AWideStrokeCoversThePixelsWithinHalfThePenWidth) {
  struct Case {
    Segment s;
    int width;
  };
  const Case cases[] = {
      {{10, 20, 90, 20}, 2},   {{10, 20, 90, 20}, 3}, {{30, 5, 30, 70}, 4},   {{12, 8, 85, 66}, 2},
      {{85, 8, 12, 66}, 5},    {{20, 70, 26, 4}, 3},  {{-20, 40, 50, 60}, 6}, {{60, 30, 61, 31}, 8},
      {{70, -30, 110, 90}, 7}, {{40, 40, 40, 41}, 2},
  };
  for (const Case& c : cases) {
    ImageSurface surface(100, 80);
    surface.SetBackground(kBackgroundGrey);
    surface.SetPenWidth(c.width);
    surface.Line(c.s.x1, c.s.y1, c.s.x2, c.s.y2, kRed);
    const QImage& image = surface.Image();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const double d = CentreDistance(x, y, c.s.x1, c.s.y1, c.s.x2, c.s.y2);
        const double border = c.width / 2.0;
        if (std::abs(d - border) < 1e-9) continue;
        EXPECT_EQ(Marked(image, x, y), d < border)
            << "pixel " << x << "," << y << " of " << c.s.x1 << "," << c.s.y1 << " - " << c.s.x2
            << "," << c.s.y2 << " width " << c.width;
        drawn += Marked(image, x, y) ? 1 : 0;
      }
    }
    EXPECT_GT(drawn, 0);
  }
}

// The strokes stand where QPainter would put its round-capped pen: a stroke half a pixel off
// would differ in nearly half its pixels; only a few border pixels may go the other way (QPainter's
// own edges wander by a pixel along columns).
TEST(ImageSurfaceLinesTest, AWideStrokeStandsWhereQPainterPutsItsRoundPen) {
  const Segment lines[] = {{10, 20, 150, 20},
                           {20, 10, 140, 110},
                           {150, 15, 30, 100},
                           {80, 5, 85, 115},
                           {5, 60, 155, 70}};
  for (int width : {2, 3, 4, 5, 8}) {
    int ours = 0, differing = 0;
    for (const Segment& s : lines) {
      ImageSurface surface(160, 120);
      surface.SetBackground(kBackgroundGrey);
      surface.SetPenWidth(width);
      surface.Line(s.x1, s.y1, s.x2, s.y2, kRed);
      QImage expected(160, 120, QImage::Format_RGB32);
      expected.fill(QColor(192, 192, 192));
      {
        QPainter painter(&expected);
        QPen pen(QColor(200, 30, 10));
        pen.setWidth(width);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(s.x1, s.y1, s.x2, s.y2);
      }
      const QImage& image = surface.Image();
      for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
          ours += Marked(image, x, y) ? 1 : 0;
          differing += Marked(image, x, y) != Marked(expected, x, y) ? 1 : 0;
        }
      }
    }
    EXPECT_LT(differing * 25, ours) << "width " << width << ": " << differing << " of " << ours;
  }
}

// Every covered pixel of a row lies in its run and no other pixel does, also where rounding in
// the run's ends could have added or dropped one.
TEST(PenStrokeTest, RowRunsHoldExactlyTheCoveredPixels) {
  const struct {
    Segment s;
    int width;
  } cases[] = {{{0, 0, 37, 11}, 3},
               {{5, 40, 6, -3}, 2},
               {{-7, -7, 29, 29}, 5},
               {{10, 10, 10, 10}, 4},
               {{3, 17, 44, 17}, 7}};
  for (const auto& c : cases) {
    const PenStroke stroke(c.s.x1, c.s.y1, c.s.x2, c.s.y2, c.width);
    for (int y = stroke.FirstRow() - 2; y <= stroke.LastRow() + 2; ++y) {
      int from = 0, to = -1;
      const bool any = stroke.Row(y, from, to);
      for (int x = -30; x <= 70; ++x) {
        const bool in_run = any && x >= from && x <= to;
        EXPECT_EQ(in_run, stroke.Covers(x, y)) << x << "," << y;
      }
    }
  }
}

// The same over many strokes of every pen width the direct writing takes, short and long, along
// rows, columns, diagonals and every other slope, where the pen's border passes through pixel
// centres far more often than on random points.
TEST(PenStrokeTest, RowRunsHoldExactlyTheCoveredPixelsOfManyStrokes) {
  std::uint64_t state = 314159;
  auto next = [&state](int low, int high) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return low + static_cast<int>((state >> 33) % static_cast<std::uint64_t>(high - low + 1));
  };
  int rows = 0;
  for (int n = 0; n < 3000; ++n) {
    const int width = next(2, 17);
    const int x1 = next(-40, 40), y1 = next(-40, 40);
    int x2 = x1 + next(-30, 30), y2 = y1 + next(-30, 30);
    if (n % 7 == 0) y2 = y1;
    if (n % 7 == 1) x2 = x1;
    if (n % 7 == 2) y2 = y1 + (x2 - x1);
    if (n % 11 == 3) x2 = x1 + 3 * (y2 - y1);
    const PenStroke stroke(x1, y1, x2, y2, width);
    for (int y = stroke.FirstRow() - 1; y <= stroke.LastRow() + 1; ++y) {
      int from = 0, to = -1;
      const bool any = stroke.Row(y, from, to);
      rows += any ? 1 : 0;
      for (int x = std::min(x1, x2) - width; x <= std::max(x1, x2) + width; ++x) {
        const bool in_run = any && x >= from && x <= to;
        ASSERT_EQ(in_run, stroke.Covers(x, y)) << x << "," << y << " of " << x1 << "," << y1
                                               << " - " << x2 << "," << y2 << " width " << width;
      }
    }
  }
  EXPECT_GT(rows, 30000);
}

// The kept runs of a stroke are its own rows, looked up again, at its place in the last picture's
// order or out of it, or worked out afresh after the kept strokes filled up; a stroke too tall to
// keep has none.
TEST(KeptStrokesTest, KeptRunsAreTheStrokesOwnRows) {
  auto expect_own_rows = [](KeptStrokes& kept, const Segment& s, int width) {
    const PenStroke stroke(s.x1, s.y1, s.x2, s.y2, width);
    const KeptStrokes::Rows rows = kept.Of(s.x1, s.y1, s.x2, s.y2, width);
    const int tall = stroke.LastRow() - stroke.FirstRow() + 1;
    if (tall > KeptStrokes::kTallestKept) {
      EXPECT_TRUE(rows.runs.empty());
      return;
    }
    ASSERT_EQ(rows.first_row, stroke.FirstRow());
    ASSERT_EQ(rows.runs.size(), static_cast<std::size_t>(tall));
    int left = 0, right = -1;
    for (int y = stroke.FirstRow(); y <= stroke.LastRow(); ++y) {
      int from = 0, to = -1;
      const bool any = stroke.Row(y, from, to);
      const KeptStrokes::Run run = rows.runs[static_cast<std::size_t>(y - rows.first_row)];
      ASSERT_EQ(run.from <= run.to, any) << "row " << y;
      if (any) {
        ASSERT_EQ(run.from, from) << "row " << y;
        ASSERT_EQ(run.to, to) << "row " << y;
        left = left <= right ? std::min(left, from) : from;
        right = std::max(right, to);
      }
    }
    EXPECT_EQ(rows.left, left);
    EXPECT_EQ(rows.right, right);
  };
  const struct {
    Segment s;
    int width;
  } cases[] = {{{0, 0, 37, 11}, 3},   {{0, 0, 37, 11}, 4},       {{37, 11, 0, 0}, 3},
               {{5, 40, 6, -3}, 2},   {{-7, -7, 29, 29}, 5},     {{3, 17, 44, 17}, 7},
               {{10, 10, 10, 10}, 4}, {{0, 0, 0, 600}, 2},       {{0, 0, 0, 506}, 2},
               {{0, 0, 3, 505}, 2},   {{-9, 300, 40, -200}, 16}, {{1, 2, 3, 4}, 600}};
  KeptStrokes kept;
  auto pictures = [&] {
    for (int pass = 0; pass < 2; ++pass) {
      kept.Restart();
      for (const auto& c : cases) expect_own_rows(kept, c.s, c.width);
    }
    kept.Restart();
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c)
      expect_own_rows(kept, c->s, c->width);
    kept.Restart();
    for (const auto& c : cases) expect_own_rows(kept, c.s, c.width);
  };
  pictures();
  // Enough tall strokes to fill the kept runs several times over, after the strokes of the
  // picture, whose places then hold runs long since dropped.
  for (int n = 0; n < 10000; ++n) {
    const Segment s{n, 0, n + 7, 480};
    const KeptStrokes::Rows rows = kept.Of(s.x1, s.y1, s.x2, s.y2, 3);
    ASSERT_FALSE(rows.runs.empty());
  }
  pictures();
}

}  // namespace
}  // namespace marvane::tessmark
