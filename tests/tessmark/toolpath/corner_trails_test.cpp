#include "tessmark/toolpath/corner_trails.h"

#include <gtest/gtest.h>

#include <cmath>

namespace marvane::tessmark {
namespace {

TEST(CornerTrails, PointLinesCarryABlankBeforeEachNumberNotNegative) {
  EXPECT_EQ(TrailEntryText({}), "0\r\n");
  EXPECT_EQ(TrailEntryText({{12.5, 3, -2}, {-0.25, 0, 1e-5}}),
            "2\r\n 12.5, 3,-2\r\n-.25, 0, 1E-05\r\n");
}

// A line along the X axis into (10, 0), then an anticlockwise arc about (5, 5) turning left there.
struct LineIntoArc {
  const double radius = std::sqrt(50.0);
  TrailElement line{false, 0, 0, 10, 0, 0, 0};
  TrailElement arc{true, 5, 5, 5 + radius, 5, radius, 0};
  // Where the two offsets by 1 to the left meet.
  double jx = 5 + std::sqrt((radius - 1) * (radius - 1) - 16);
  double jy = 1;
};

TEST(CornerTrails, SteppedTrailClimbsWhileTheOffsetShrinksBackToTheCorner) {
  const LineIntoArc corner;
  TrailSettings settings;
  settings.Distance = 1;
  settings.Depth = -2;
  settings.Step = 0.5;
  int drawn = 0;
  settings.DrawPoint = [&](const TrailPoint&) { ++drawn; };
  // L = sqrt(0 + 4 + h * h) with h the distance from (10, 0) to the joint: 5 steps of 0.5.
  const double h = std::hypot(10 - corner.jx, corner.jy);
  const int n = static_cast<int>(std::nearbyint(std::sqrt(4 + h * h) / 0.5));
  ASSERT_EQ(n, 5);
  for (const int follow : {0, 1}) {
    settings.FollowCorner = follow;
    drawn = 0;
    const std::vector<TrailPoint> trail =
        CornerTrail(corner.line, corner.arc, corner.jx, corner.jy, 0, settings);
    ASSERT_EQ(trail.size(), static_cast<std::size_t>(follow == 0 ? n + 2 : 2 * n));
    EXPECT_EQ(drawn, n);
    for (int k = 1; k <= n; ++k) {
      const TrailPoint& point = trail[static_cast<std::size_t>(k - 1)];
      const double s = 1 - k / static_cast<double>(n);
      EXPECT_NEAR(point.Y, s, 1e-9) << k;
      EXPECT_NEAR(std::hypot(point.X - 5, point.Y - 5), corner.radius - s, 1e-9) << k;
      EXPECT_NEAR(point.Z, -2 + 2.0 * k / n, 1e-12) << k;
    }
    // The last step is the sharp corner itself.
    EXPECT_NEAR(trail[static_cast<std::size_t>(n - 1)].X, 10, 1e-9);
    const TrailPoint& last = trail.back();
    EXPECT_DOUBLE_EQ(last.X, corner.jx);
    EXPECT_DOUBLE_EQ(last.Z, -2);
    if (follow == 0) {
      EXPECT_DOUBLE_EQ(trail[trail.size() - 2].Z, trail[static_cast<std::size_t>(n - 1)].Z);
    } else {
      for (int k = 1; k < n; ++k) {
        EXPECT_EQ(trail[static_cast<std::size_t>(n - 1 + k)].X,
                  trail[static_cast<std::size_t>(n - 1 - k)].X);
      }
    }
  }
}

TEST(CornerTrails, PlainCorners) {
  const LineIntoArc corner;
  TrailSettings settings;
  settings.Distance = 1;
  settings.Depth = -2;
  // An arc no larger than the smallest trail radius.
  settings.MinimumRadius = corner.radius;
  EXPECT_TRUE(CornerTrail(corner.line, corner.arc, corner.jx, corner.jy, 0, settings).empty());
  settings.MinimumRadius = 7e-5;
  // A line running into an arc along its tangent: the half circle of a slot end.
  const TrailElement line{false, 0, 0, 10, 0, 0, 0};
  const TrailElement half{true, 10, 5, 10, 10, 5, 0};
  EXPECT_TRUE(CornerTrail(line, half, 10, 1, 0, settings).empty());
  // Two lines turning by 90 degrees, with a smallest angle of 100 and then of 10.
  const TrailElement up{false, 10, 0, 10, 10, 0, 0};
  settings.MinimumAngle = 100;
  EXPECT_TRUE(CornerTrail(line, up, 9, 1, 0, settings).empty());
  settings.MinimumAngle = 10;
  EXPECT_EQ(CornerTrail(line, up, 9, 1, 0, settings).size(), 3u);
  // Offset to the outside the same corner opens up: no trail.
  settings.Distance = -1;
  EXPECT_TRUE(CornerTrail(line, up, 11, -1, 0, settings).empty());
}

TEST(CornerTrails, AShallowCornerShorterThanHalfAStep) {
  const LineIntoArc corner;
  TrailSettings settings;
  settings.Distance = 1;
  settings.Depth = 0;
  settings.Step = 100;
  settings.FollowCorner = 1;
  std::vector<TrailPoint> trail =
      CornerTrail(corner.line, corner.arc, corner.jx, corner.jy, 0, settings);
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_DOUBLE_EQ(trail[0].X, corner.jx);
  EXPECT_DOUBLE_EQ(trail[0].Z, 0);
  settings.FollowCorner = 0;
  trail = CornerTrail(corner.line, corner.arc, corner.jx, corner.jy, 0, settings);
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_DOUBLE_EQ(trail[1].Y, corner.jy);
}

TEST(CornerTrails, ASetStepOfZeroOrAHugeCountStillEnds) {
  const LineIntoArc corner;
  TrailSettings settings;
  settings.Distance = 1;
  settings.Depth = -2;
  for (const double step : {0.0, -1.0, 1e-300}) {
    settings.Step = step;
    const std::vector<TrailPoint> trail =
        CornerTrail(corner.line, corner.arc, corner.jx, corner.jy, 0, settings);
    EXPECT_FALSE(trail.empty()) << step;
    EXPECT_LE(trail.size(), 100002u) << step;
  }
}

}  // namespace
}  // namespace marvane::tessmark

namespace marvane::tessmark {
namespace {

// The trail file as the writer reads it back: one entry per count line, in order; a count the
// file cannot hold, or a line that is no count, ends the reading with the entries before it.
TEST(TrailEntries, ReadBackAsWritten) {
  const std::vector<TrailPoint> corner{{40, 0, 0}, {38, 2, 0}, {38, 2, -2}};
  const std::string text = TrailEntryText({}) + TrailEntryText(corner) + TrailEntryText({}) +
                           TrailEntryText({{1.5, -2, 3}});
  const auto entries = ReadTrailEntries(text);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_TRUE(entries[0].empty());
  ASSERT_EQ(entries[1].size(), 3u);
  EXPECT_EQ(entries[1][2].X, 38);
  EXPECT_EQ(entries[1][2].Z, -2);
  EXPECT_TRUE(entries[2].empty());
  EXPECT_EQ(entries[3][0].Y, -2);

  struct Case {
    const char* Text;
    std::size_t Entries;
  };
  for (const Case& c :
       {Case{"0\r\n5\r\n 1, 2, 3\r\n", 1}, Case{"0\r\n-1\r\n", 1}, Case{"0\r\nx\r\n0\r\n", 1},
        Case{"0\r\n1\r\n 1 2 3\r\n", 1}, Case{"", 0}, Case{"0\n0\n", 2}}) {
    EXPECT_EQ(ReadTrailEntries(c.Text).size(), c.Entries) << c.Text;
  }
}

}  // namespace
}  // namespace marvane::tessmark
