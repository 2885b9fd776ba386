#include "tessmark/render/arc_chord_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "tessmark/render/recording_surface.h"

namespace marvane::tessmark {
namespace {

ArcChordRun ChordRun(double start, double step, long count) {
  ArcChordRun run;
  run.first = {301, 199};
  run.centre_x = 250.25;
  run.centre_y = 180.5;
  run.cos_x = 50.5;
  run.cos_y = 3.0;
  run.sin_x = -2.5;
  run.sin_y = -47.0;
  run.start = start;
  run.step = step;
  run.count = count;
  return run;
}

// A vertex is the same whether a walk stepped to it, jumped to it or started part way along;
// stepping drifts from the exact point by far less than a pixel.
TEST(ArcChordWalkTest, EveryWayOfReachingAVertexGivesTheSameValue) {
  const struct {
    double start, step;
    long from, to;
  } cases[] = {{0.3, 0.01, 0, 200}, {6.0, -0.2, 5, 97}, {-1.0, 0.0005, 31, 33}, {2.0, 0.1, 64, 65}};
  for (const auto& c : cases) {
    const ArcChordRun run = ChordRun(c.start, c.step, c.to);
    ArcChordWalk stepped(run), jumping(run);
    std::vector<ArcVertex> each;
    ArcChordWalk(run).Each(c.from, c.to, [&](long i, const ArcVertex& v) {
      EXPECT_EQ(i, c.from + static_cast<long>(each.size()));
      each.push_back(v);
    });
    ASSERT_EQ(each.size(), static_cast<std::size_t>(c.to - c.from));
    // Handed the cosines and sines of its start and step, the walk gives the same values.
    ArcChordRun known = run;
    known.turns_known = true;
    known.start_cos = std::cos(c.start);
    known.start_sin = std::sin(c.start);
    known.step_cos = std::cos(c.step);
    known.step_sin = std::sin(c.step);
    ArcChordWalk(known).Each(c.from, c.to, [&](long i, const ArcVertex& v) {
      EXPECT_EQ(v.x, each[static_cast<std::size_t>(i - c.from)].x) << i;
      EXPECT_EQ(v.y, each[static_cast<std::size_t>(i - c.from)].y) << i;
    });
    for (long i = 0; i < c.from; ++i) stepped.At(i);
    for (long i = c.from; i < c.to; ++i) {
      const ArcVertex a = stepped.At(i);
      const ArcVertex& b = each[static_cast<std::size_t>(i - c.from)];
      EXPECT_EQ(a.x, b.x) << i;
      EXPECT_EQ(a.y, b.y) << i;
    }
    // Jumping backwards through the run.
    for (long i = c.to - 1; i >= c.from; i -= 7) {
      const ArcVertex a = jumping.At(i);
      const ArcVertex& b = each[static_cast<std::size_t>(i - c.from)];
      EXPECT_EQ(a.x, b.x) << i;
      EXPECT_EQ(a.y, b.y) << i;
      const double t = c.start - static_cast<double>(i) * c.step;
      EXPECT_NEAR(a.x, run.centre_x + run.cos_x * std::cos(t) + run.sin_x * std::sin(t), 1e-9);
      EXPECT_NEAR(a.y, run.centre_y + run.cos_y * std::cos(t) + run.sin_y * std::sin(t), 1e-9);
    }
  }
}

TEST(ArcChordWalkTest, RoundingGoesToTheNearestHalvesToEvenWithinTheScreenRange) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double value;
    int expected;
  } cases[] = {{0.5, 0},         {1.5, 2},         {-2.5, -2},     {2.49, 2},       {-0.51, -1},
               {32766.4, 32766}, {32766.5, 32766}, {40000, 32767}, {-1e12, -32767}, {kNaN, 0}};
  for (const auto& c : cases) EXPECT_EQ(ArcChordWalk::Round(c.value), c.expected) << c.value;
}

// A surface that does not work out chords itself gets them as runs of lines through the rounded
// vertices, from the run's first point on, however many there are.
TEST(ArcChordWalkTest, ASurfaceIsHandedTheLinesThroughTheRoundedVertices) {
  for (long count : {0L, 1L, 46L, 1023L, 1024L, 5000L}) {
    const ArcChordRun run = ChordRun(0.7, 2 * 3.14159 / 1000, count);
    RecordingSurface chords(600, 400), lines(600, 400);
    chords.ArcChords(run, 77);
    std::vector<SurfacePoint> points{run.first};
    ArcChordWalk walk(run);
    for (long i = 0; i < count; ++i) points.push_back(ArcChordWalk::Round(walk.At(i)));
    lines.Lines(points, 77);
    ASSERT_EQ(chords.Ops().size(), lines.Ops().size()) << count;
    EXPECT_EQ(chords.Ops().size(), static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < lines.Ops().size(); ++i) {
      const RecordedOp& a = chords.Ops()[i];
      const RecordedOp& b = lines.Ops()[i];
      EXPECT_TRUE(a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
                  a.colour == b.colour)
          << count << " chord " << i;
    }
  }
}

TEST(ArcChordWalkTest, BoundsHoldEveryRoundedPoint) {
  const ArcChordRun run = ChordRun(0.0, 0.013, 600);
  const ArcChordWalk::Box box = ArcChordWalk::Bounds(run);
  ArcChordWalk walk(run);
  for (long i = 0; i < run.count; ++i) {
    const SurfacePoint p = ArcChordWalk::Round(walk.At(i));
    EXPECT_TRUE(p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom) << i;
  }
  EXPECT_TRUE(run.first.x >= box.left && run.first.x <= box.right && run.first.y >= box.top &&
              run.first.y <= box.bottom);
}

// Two runs have the same vertices exactly when every field the walk reads is the same bit for
// bit: the last bit of any of them, or the sign of a zero, tells them apart; the fields it does
// not read do not.
TEST(ArcChordWalkTest, SameVerticesTellsRunsApartByEveryFieldTheWalkReads) {
  ArcChordRun run = ChordRun(0.25, 0.013, 600);
  run.turns_known = true;
  run.start_cos = std::cos(run.start);
  run.start_sin = std::sin(run.start);
  run.step_cos = std::cos(run.step);
  run.step_sin = std::sin(run.step);
  double ArcChordRun::*const read[] = {
      &ArcChordRun::centre_x,  &ArcChordRun::centre_y, &ArcChordRun::cos_x,
      &ArcChordRun::cos_y,     &ArcChordRun::sin_x,    &ArcChordRun::sin_y,
      &ArcChordRun::start,     &ArcChordRun::step,     &ArcChordRun::start_cos,
      &ArcChordRun::start_sin, &ArcChordRun::step_cos, &ArcChordRun::step_sin};
  EXPECT_TRUE(ArcChordWalk::SameVertices(run, ArcChordRun(run)));
  for (std::size_t f = 0; f < std::size(read); ++f) {
    ArcChordRun other = run;
    other.*read[f] = std::nextafter(run.*read[f], std::numeric_limits<double>::infinity());
    EXPECT_FALSE(ArcChordWalk::SameVertices(run, other)) << "field " << f;
    ArcChordRun zero = run, negative_zero = run;
    zero.*read[f] = 0.0;
    negative_zero.*read[f] = -0.0;
    EXPECT_FALSE(ArcChordWalk::SameVertices(zero, negative_zero)) << "field " << f;
  }
  ArcChordRun other = run;
  other.count += 1;
  EXPECT_FALSE(ArcChordWalk::SameVertices(run, other));
  other = run;
  other.turns_known = false;
  EXPECT_FALSE(ArcChordWalk::SameVertices(run, other));
  other = run;
  other.first.x += 1;
  other.closes = !run.closes;
  other.end.y += 1;
  EXPECT_TRUE(ArcChordWalk::SameVertices(run, other));
}

}  // namespace
}  // namespace marvane::tessmark
