// The trace of a picture's dark areas: a filled square gives one closed outline along its border,
// and curves are followed by arcs and lines that stay within the tolerance.
#include "platform/bitmap_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace marvane::platform {
namespace {

TEST(BitmapTrace, AFilledSquareGivesOneOutlineAlongItsBorder) {
  if (!BitmapTraceAvailable()) GTEST_SKIP() << "built without the tracer";
  TraceBitmap bitmap;
  bitmap.width = 40;
  bitmap.height = 30;
  bitmap.dark.assign(40 * 30, false);
  // Columns 10 to 29, rows 5 to 24.
  for (int y = 5; y < 25; ++y) {
    for (int x = 10; x < 30; ++x) bitmap.dark[static_cast<std::size_t>(y) * 40 + x] = true;
  }
  const auto outlines = TraceOutlines(bitmap);
  ASSERT_TRUE(outlines.has_value());
  ASSERT_EQ(outlines->size(), 1u);
  const TraceOutline& outline = outlines->front();
  ASSERT_GE(outline.segments.size(), 4u);
  EXPECT_NEAR(outline.segments.back().end.x, outline.start.x, 1e-9);
  EXPECT_NEAR(outline.segments.back().end.y, outline.start.y, 1e-9);
  double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  for (const TraceSegment& segment : outline.segments) {
    EXPECT_FALSE(segment.arc);
    left = std::min(left, segment.end.x);
    right = std::max(right, segment.end.x);
    top = std::min(top, segment.end.y);
    bottom = std::max(bottom, segment.end.y);
  }
  // The outline runs along the pixel edges, in the picture's own y direction.
  EXPECT_NEAR(left, 10, 0.5);
  EXPECT_NEAR(right, 30, 0.5);
  EXPECT_NEAR(top, 5, 0.5);
  EXPECT_NEAR(bottom, 25, 0.5);
}

TEST(BitmapTrace, NoDarkPixelGivesNoOutlineAndAWrongSizeIsRefused) {
  if (!BitmapTraceAvailable()) GTEST_SKIP() << "built without the tracer";
  TraceBitmap blank{8, 8, std::vector<bool>(64, false)};
  ASSERT_TRUE(TraceOutlines(blank).has_value());
  EXPECT_TRUE(TraceOutlines(blank)->empty());
  TraceBitmap wrong{8, 8, std::vector<bool>(10, true)};
  EXPECT_FALSE(TraceOutlines(wrong).has_value());
}

struct ArcSpan {
  TracePoint centre;
  double radius, start, sweep;  // angles in radians, the sweep signed by the arc's sense
};

ArcSpan SpanOf(TracePoint from, const TraceSegment& piece) {
  const TracePoint c = piece.centre;
  const double start = std::atan2(from.y - c.y, from.x - c.x);
  double sweep = std::atan2(piece.end.y - c.y, piece.end.x - c.x) - start;
  const double turn = 2 * std::acos(-1.0);
  if (piece.positive) {
    while (sweep <= 0) sweep += turn;
  } else {
    while (sweep >= 0) sweep -= turn;
  }
  return {c, std::hypot(from.x - c.x, from.y - c.y), start, sweep};
}

double SegmentDistance(TracePoint q, TracePoint a, TracePoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  const double t =
      length2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
  return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
}

// The distance from q to the piece that starts at from.
double PieceDistance(TracePoint q, TracePoint from, const TraceSegment& piece) {
  if (!piece.arc) return SegmentDistance(q, from, piece.end);
  const ArcSpan arc = SpanOf(from, piece);
  const double turn = 2 * std::acos(-1.0);
  double along = std::atan2(q.y - arc.centre.y, q.x - arc.centre.x) - arc.start;
  if (arc.sweep > 0) {
    while (along < 0) along += turn;
  } else {
    while (along > 0) along -= turn;
  }
  if (std::fabs(along) <= std::fabs(arc.sweep)) {
    return std::fabs(std::hypot(q.x - arc.centre.x, q.y - arc.centre.y) - arc.radius);
  }
  return std::min(std::hypot(q.x - from.x, q.y - from.y),
                  std::hypot(q.x - piece.end.x, q.y - piece.end.y));
}

TracePoint PieceAt(TracePoint from, const TraceSegment& piece, double s) {
  if (!piece.arc) {
    return {from.x + s * (piece.end.x - from.x), from.y + s * (piece.end.y - from.y)};
  }
  const ArcSpan arc = SpanOf(from, piece);
  const double a = arc.start + s * arc.sweep;
  return {arc.centre.x + arc.radius * std::cos(a), arc.centre.y + arc.radius * std::sin(a)};
}

TEST(BitmapTrace, AFilledDiscIsFollowedByArcsOnItsCircle) {
  if (!BitmapTraceAvailable()) GTEST_SKIP() << "built without the tracer";
  constexpr int kSize = 80;
  constexpr double kCentre = 40, kRadius = 25;
  TraceBitmap bitmap{kSize, kSize, std::vector<bool>(kSize * kSize, false)};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      bitmap.dark[static_cast<std::size_t>(y) * kSize + x] =
          std::hypot(x + 0.5 - kCentre, y + 0.5 - kCentre) <= kRadius;
    }
  }
  const auto outlines = TraceOutlines(bitmap);
  ASSERT_TRUE(outlines.has_value());
  ASSERT_EQ(outlines->size(), 1u);
  const TraceOutline& outline = outlines->front();
  // A handful of arcs, not a polygon of chords.
  EXPECT_LE(outline.segments.size(), 16u);
  int arcs = 0;
  TracePoint from = outline.start;
  for (const TraceSegment& segment : outline.segments) {
    EXPECT_NEAR(std::hypot(segment.end.x - kCentre, segment.end.y - kCentre), kRadius, 1);
    if (segment.arc) {
      ++arcs;
      const TracePoint middle = PieceAt(from, segment, 0.5);
      EXPECT_NEAR(std::hypot(middle.x - kCentre, middle.y - kCentre), kRadius, 1);
    }
    from = segment.end;
  }
  EXPECT_GE(arcs, 2);
}

// Every point of the curve lies near the pieces, and every point of the pieces near the curve.
TEST(FollowCubic, PiecesStayWithinTheToleranceOfRandomCurves) {
  std::mt19937 random(20261215);
  std::uniform_real_distribution<double> coordinate(-100, 100);
  constexpr double kTolerance = 0.5;
  // The fit is checked at a few points a span, so a little over the tolerance is allowed.
  constexpr double kAllowed = kTolerance * 1.5;
  for (int round = 0; round < 200; ++round) {
    TracePoint p[4];
    for (TracePoint& q : p) q = {coordinate(random), coordinate(random)};
    std::vector<TracePoint> curve;
    for (int i = 0; i <= 2000; ++i) {
      const double t = i / 2000.0, u = 1 - t;
      const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
      curve.push_back({w0 * p[0].x + w1 * p[1].x + w2 * p[2].x + w3 * p[3].x,
                       w0 * p[0].y + w1 * p[1].y + w2 * p[2].y + w3 * p[3].y});
    }
    std::vector<TraceSegment> pieces;
    FollowCubic(pieces, p[0], p[1], p[2], p[3], kTolerance);
    ASSERT_FALSE(pieces.empty());
    EXPECT_NEAR(pieces.back().end.x, p[3].x, 1e-9);
    EXPECT_NEAR(pieces.back().end.y, p[3].y, 1e-9);
    double worst_curve = 0, worst_piece = 0;
    for (const TracePoint& q : curve) {
      double nearest = 1e18;
      TracePoint from = p[0];
      for (const TraceSegment& piece : pieces) {
        nearest = std::min(nearest, PieceDistance(q, from, piece));
        from = piece.end;
      }
      worst_curve = std::max(worst_curve, nearest);
    }
    TracePoint from = p[0];
    for (const TraceSegment& piece : pieces) {
      for (int i = 0; i <= 20; ++i) {
        const TracePoint q = PieceAt(from, piece, i / 20.0);
        double nearest = 1e18;
        for (std::size_t k = 1; k < curve.size(); ++k) {
          nearest = std::min(nearest, SegmentDistance(q, curve[k - 1], curve[k]));
        }
        worst_piece = std::max(worst_piece, nearest);
      }
      from = piece.end;
    }
    EXPECT_LE(worst_curve, kAllowed) << "round " << round;
    EXPECT_LE(worst_piece, kAllowed) << "round " << round;
  }
}

TEST(FollowCubic, AStraightCurveIsOneLineAndAQuarterCircleFewArcs) {
  std::vector<TraceSegment> straight;
  FollowCubic(straight, {0, 0}, {10, 10}, {20, 20}, {30, 30}, 0.1);
  ASSERT_EQ(straight.size(), 1u);
  EXPECT_FALSE(straight[0].arc);
  // The usual cubic for a quarter of a circle of radius 100 about the origin, which it leaves by
  // less than 0.03.
  constexpr double k = 55.22847498;
  std::vector<TraceSegment> quarter;
  FollowCubic(quarter, {100, 0}, {100, k}, {k, 100}, {0, 100}, 0.1);
  ASSERT_EQ(quarter.size(), 1u);
  ASSERT_TRUE(quarter[0].arc);
  EXPECT_NEAR(quarter[0].centre.x, 0, 0.2);
  EXPECT_NEAR(quarter[0].centre.y, 0, 0.2);
  EXPECT_TRUE(quarter[0].positive);
  std::vector<TraceSegment> back;
  FollowCubic(back, {0, 100}, {k, 100}, {100, k}, {100, 0}, 0.1);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_FALSE(back[0].positive);
}

}  // namespace
}  // namespace marvane::platform
