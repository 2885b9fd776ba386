// A ladder of region offsets hands each level on with its loops marked as having their gaps joined,
// so the next offset does not join them again. Each level offset as it comes must give, to the
// bit, what a copy of it with the marks taken off gives.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "hollowmill/clearing/region_offset.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/clearing/random_outlines.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::Circle;
using testing::Rectangle;
using testing::RegionOf;

class OffsetGapsMarkTest : public testing::RunTimeTolerances {};

// The bits of every edge's start, middle and end point and of every loop's closing, region by
// region and loop by loop in order.
std::vector<std::uint64_t> GeometryBits(const List<Region>& regions) {
  std::vector<std::uint64_t> bits;
  const auto take = [&](const Edge* edge, bool (*point)(const Edge*, Point2D&)) {
    Point2D p;
    if (!point(edge, p)) return;
    bits.insert(bits.end(), {std::bit_cast<std::uint64_t>(p.x), std::bit_cast<std::uint64_t>(p.y)});
  };
  for (const Region* region : regions) {
    bits.push_back(static_cast<std::uint64_t>(region->loops.count()));
    for (const Loop* loop : region->loops) {
      bits.push_back(static_cast<std::uint64_t>(loop->edges.count()) * 2 + (loop->closed ? 1 : 0));
      for (Edge* edge : loop->edges) {
        take(edge, EdgeStartPoint);
        take(edge, EdgeMidPoint);
        take(edge, EdgeEndPoint);
      }
    }
  }
  return bits;
}

// Offsets the region by -step level after level until nothing is left, each level against its
// copy without marks; answers how many marked loops the levels handed on.
int LadderAgainstUnmarked(Region* start, double step) {
  int marked = 0;
  OwnedRegions level;
  ListAppend(level, start);
  for (int i = 0; i < 200 && !level.empty(); ++i) {
    SCOPED_TRACE(i);
    OwnedRegions next;
    OwnedRegions reference;
    for (Region* region : level) {
      RegionPtr copy(RegionCopy(region));
      for (Loop* loop : copy->loops) loop->flags &= ~kLoopGapsJoined;
      for (const Loop* loop : region->loops) marked += (loop->flags & kLoopGapsJoined) != 0 ? 1 : 0;
      EXPECT_EQ(RegionOffset(*region, -step, nullptr, next),
                RegionOffset(*copy, -step, nullptr, reference));
    }
    EXPECT_EQ(GeometryBits(next), GeometryBits(reference));
    level = std::move(next);
  }
  return marked;
}

TEST_F(OffsetGapsMarkTest, MarkedLevelsOffsetAsUnmarkedCopiesDo) {
  struct Case {
    const char* name;
    Region* (*make)();
    double step;
  };
  const Case cases[] = {
      {"rectangle with three islands",
       [] {
         return RegionOf({Rectangle(0, 0, 100, 60), Circle({25, 28}, 8, true),
                          Circle({52, 33}, 8, true), Circle({77, 26.5}, 8, true)});
       },
       1.0},
      {"rectangle with islands in a row", [] { return testing::RectangleWithIslands(); }, 2.5},
      {"star of arcs", [] { return RegionOf({testing::ArcStar(200)}); }, 3.0},
      {"outline of lines and arcs",
       [] {
         std::mt19937 random(20261216);
         return RegionOf({testing::MixedOutline(random, 24, true)});
       },
       0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_GT(LadderAgainstUnmarked(c.make(), c.step), 0);
  }
}

}  // namespace
}  // namespace marvane::hollowmill
