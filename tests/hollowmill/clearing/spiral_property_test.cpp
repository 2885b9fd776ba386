// Seeded pockets cleared by the spiral: every cutting move keeps the tool inside the pocket with
// its allowance, and the moves follow one another without gaps.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "hollowmill/clearing/offset_tree.h"
#include "hollowmill/clearing/pocket_job.h"
#include "hollowmill/clearing/profile_passes.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/loop_measures.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/clearing/spiral_test_support.h"

namespace marvane::hollowmill {
namespace {

// One drawn test case. It owns its boundary region, and start counts only when hasStart is set;
// otherwise the spiral gets a null start.
struct Pocket {
  RegionPtr boundary;
  double radius = 0.0;
  double allowance = 0.0;
  double step = 0.0;
  std::int32_t cornerFlags = 0;
  bool out = false;
  bool hasStart = false;
  Point2D start;
};

// A star-shaped outline with up to two round islands near its middle.
Pocket MakePocket(std::mt19937& random) {
  // Everything is drawn from one generator in a fixed order, so a seed repeats its pocket; a draw
  // added or moved changes the values after it.
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Pocket pocket;
  const int n = 6 + static_cast<int>(unit(random) * 14);
  std::vector<testing::BulgeVertex> vertices;
  for (int i = 0; i < n; ++i) {
    // Each vertex keeps to the first 0.8 of its own sector, so the angles rise steadily and
    // straight sides cannot cross. With n = 6 the sectors are 60 degrees wide and neighbours at
    // least 12 degrees apart.
    const double angle = 2.0 * std::numbers::pi * (i + 0.8 * unit(random)) / n;
    const double r = 25.0 + 20.0 * unit(random);
    const double bulge = unit(random) < 0.3 ? 0.3 * (unit(random) - 0.5) : 0.0;
    vertices.push_back({{r * std::cos(angle), r * std::sin(angle)}, bulge});
  }
  std::vector<Loop*> loops{testing::LoopFromBulges(vertices, true)};
  const int islands = static_cast<int>(unit(random) * 3);
  for (int i = 0; i < islands; ++i) {
    // Centres 16 apart in x with radii of at most 5 leave at least 6 between two islands, so they
    // never touch.
    const Point2D centre{i == 0 ? -8.0 : 8.0, 6.0 * (unit(random) - 0.5)};
    loops.push_back(testing::Circle(centre, 2.0 + 3.0 * unit(random), true));
  }
  pocket.boundary.reset(testing::RegionOf(loops));
  pocket.radius = 1.0 + 3.0 * unit(random);
  pocket.allowance = 0.5 * unit(random);
  // The step runs from 0.4 to 1.8 radii, so passes can lie farther apart than the radius but
  // closer than the tool's diameter.
  pocket.step = pocket.radius * (0.4 + 1.4 * unit(random));
  const std::int32_t flags[] = {0, 1, 3};
  // The remainder keeps the index inside the array should rounding make the draw exactly 1.0: 3
  // becomes 0.
  pocket.cornerFlags = flags[static_cast<int>(unit(random) * 3) % 3];
  pocket.out = unit(random) < 0.5;
  pocket.hasStart = unit(random) < 0.3;
  pocket.start = {20.0 * (unit(random) - 0.5), 20.0 * (unit(random) - 0.5)};
  return pocket;
}

// Takes the least distance over the outline and the islands, skipping negative results. It gives
// -1 when no loop yields a distance; the test asks for about 1 or more, so such a point fails.
double DistanceToBoundary(const Region& boundary, Point2D point) {
  double nearest = -1.0;
  for (const Loop* loop : boundary.loops) {
    const double d = LoopDistanceToPoint(loop, point);
    if (d >= 0.0 && (nearest < 0.0 || d < nearest)) nearest = d;
  }
  return nearest;
}

// Points along every cutting move: the edges of contours and the feed links.
std::vector<Point2D> CuttingPoints(const ToolPath& path) {
  constexpr int kSamples = 8;
  std::vector<Point2D> points;
  for (const PathMove* move : path.moves) {
    if (move->kind == MoveKind::kFeedLink) {
      const auto& link = std::get<MoveLinkData>(move->data);
      for (int i = 0; i <= kSamples; ++i) {
        points.push_back(PointLerp(link.from, link.to, static_cast<double>(i) / kSamples));
      }
    } else if (move->kind == MoveKind::kContour) {
      for (const Edge* edge : std::get<LoopPtr>(move->data)->edges) {
        const CurveParam from = EdgeStartParam(edge);
        const CurveParam to = EdgeEndParam(edge);
        for (int i = 0; i <= kSamples; ++i) {
          // Samples are evenly spaced in the curve parameter, both ends included, so arcs are
          // checked between their ends as well.
          LoopPosition position;
          EdgePositionFromValue(const_cast<Edge*>(edge), from.t + (to.t - from.t) * i / kSamples,
                                position);
          Point2D p;
          if (EdgePointAt(edge, position.param, p)) points.push_back(p);
        }
      }
    }
  }
  return points;
}

TEST(SpiralProperty, ToolStaysInsideWithItsAllowanceAndMovesJoin) {
  for (unsigned seed = 1; seed <= 24; ++seed) {
    std::mt19937 random(seed);
    const Pocket pocket = MakePocket(random);
    OwnedRegions centres;
    // The centre regions are the pocket shrunk by radius plus allowance, so a path inside them
    // keeps that distance from the wall. Radius 2 with allowance 0.3 shrinks by 2.3, and each
    // sampled point must then be at least 2.299999 away.
    ASSERT_TRUE(
        RegionOffset(*pocket.boundary, -(pocket.radius + pocket.allowance), nullptr, centres));
    const double linkDistance =
        (pocket.cornerFlags & kCornerLinkByRadius) != 0 ? pocket.radius : pocket.step;
    const double keep = pocket.radius + pocket.allowance - 1e-6;
    for (const Region* region : centres) {
      ToolPath path;
      ASSERT_EQ(testing::RunSpiral(*region, pocket.step, pocket.radius,
                                   pocket.hasStart ? &pocket.start : nullptr, pocket.out,
                                   pocket.cornerFlags, linkDistance, path),
                1)
          << "seed " << seed;
      EXPECT_FALSE(testing::Contours(path).empty()) << "seed " << seed;
      EXPECT_TRUE(testing::BrokenJoins(path).empty()) << "seed " << seed;
      int closer = 0;
      double worst = keep;
      for (const Point2D& p : CuttingPoints(path)) {
        const double d = DistanceToBoundary(*pocket.boundary, p);
        if (d < keep) {
          ++closer;
          worst = std::min(worst, d);
        }
      }
      EXPECT_EQ(closer, 0) << "seed " << seed << ": nearest " << worst << " wanted " << keep;
    }
    // The driver's profile of the same regions keeps the same distance.
    ProfileJob job;
    // The centre regions already carry radius and allowance, so the profile adds no offset of its
    // own.
    job.offset = 0.0;
    job.leadLength = 0.2 * pocket.radius;
    job.direction = 0;
    // Unlike the spirals, which get a path per region, the profiles share one, so the join check
    // also covers the moves between regions.
    ToolPath profile;
    ASSERT_EQ(ProfileChains(&centres, nullptr, job, profile), kProfileDone) << "seed " << seed;
    EXPECT_TRUE(testing::BrokenJoins(profile).empty()) << "seed " << seed;
    for (const Point2D& p : CuttingPoints(profile)) {
      EXPECT_GE(DistanceToBoundary(*pocket.boundary, p), keep) << "seed " << seed;
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill
