// The three strategy entry points: missing regions, the start point choosing the first region
// for the parallel strategies, the spiral dropping a start point outside, and the failure codes.

#include <gtest/gtest.h>

#include "clearing_test_support.h"
#include "hollowmill/clearing/pocket_strategies.h"

namespace marvane::hollowmill {
namespace {

using testing::Rectangle;
using testing::RegionOf;

struct Regions {
  ~Regions() { ListFreeWith(std::move(list), RegionFree); }
  List<Region> list;
};

using Strategy = int (*)(List<Region>*, PocketJob&, ToolPath&);

struct StrategyCase {
  const char* name;
  Strategy run;
};

const StrategyCase kStrategies[] = {
    {"spiral", PocketSpiral}, {"one-way", PocketOneWay}, {"zig-zag", PocketZigZag}};
const StrategyCase kParallel[] = {{"one-way", PocketOneWay}, {"zig-zag", PocketZigZag}};

PocketJobPtr Job(double step, double radius) {
  PocketJobPtr job(PocketJobNew());
  PocketJobSetStep(job.get(), step);
  PocketJobSetToolRadius(job.get(), radius);
  return job;
}

Point2D FirstPoint(const ToolPath& path) {
  Point2D p;
  EXPECT_TRUE(MovesFirstPoint(path, p));
  return p;
}

TEST(PocketStrategies, NoRegionsIsMinusFiveWithNothingAppended) {
  for (const StrategyCase& s : kStrategies) {
    PocketJobPtr job = Job(1.0, 0.5);
    ToolPath path;
    EXPECT_EQ(s.run(nullptr, *job, path), -5) << s.name;
    List<Region> empty;
    EXPECT_EQ(s.run(&empty, *job, path), -5) << s.name;
    EXPECT_EQ(PathMoveCount(&path), 0) << s.name;
  }
}

TEST(PocketStrategies, EveryStrategyClearsARectangleAndFinishes) {
  for (const StrategyCase& s : kStrategies) {
    Regions regions;
    ListAppend(regions.list, RegionOf({Rectangle(0, 0, 10, 6)}));
    PocketJobPtr job = Job(1.0, 0.5);
    ToolPath path;
    EXPECT_EQ(s.run(&regions.list, *job, path), 1) << s.name;
    EXPECT_GT(PathMoveCount(&path), 2) << s.name;
    EXPECT_EQ(ListLastData(path.moves)->kind, MoveKind::kRapidLink) << s.name;
  }
}

TEST(PocketStrategies, ParallelStartInTheSecondRegionCutsItFirst) {
  for (const StrategyCase& s : kParallel) {
    Regions regions;
    Region* left = RegionOf({Rectangle(0, 0, 10, 6)});
    Region* right = RegionOf({Rectangle(20, 0, 10, 6)});
    ListAppend(regions.list, left);
    ListAppend(regions.list, right);
    PocketJobPtr job = Job(1.0, 0.5);
    PocketJobSetStartPoint(job.get(), {24, 3.5});
    ToolPath path;
    ASSERT_EQ(s.run(&regions.list, *job, path), 1) << s.name;
    EXPECT_EQ(ListFirstData(regions.list), right) << s.name;
    const Point2D first = FirstPoint(path);
    EXPECT_NEAR(first.x, 24, 1e-9) << s.name;
    EXPECT_NEAR(first.y, 3.5, 1e-9) << s.name;
    EXPECT_TRUE(job->hasStart) << s.name;
  }
}

TEST(PocketStrategies, ParallelStartOnABoundaryKeepsTheOrder) {
  for (const StrategyCase& s : kParallel) {
    Regions regions;
    Region* left = RegionOf({Rectangle(0, 0, 10, 6)});
    ListAppend(regions.list, left);
    ListAppend(regions.list, RegionOf({Rectangle(20, 0, 10, 6)}));
    PocketJobPtr job = Job(1.0, 0.5);
    PocketJobSetStartPoint(job.get(), {20, 3});
    ToolPath path;
    EXPECT_EQ(s.run(&regions.list, *job, path), 1) << s.name;
    EXPECT_EQ(ListFirstData(regions.list), left) << s.name;
  }
}

TEST(PocketStrategies, ParallelWithoutPassListIsMinusFour) {
  for (const StrategyCase& s : kParallel) {
    Regions regions;
    ListAppend(regions.list, RegionOf({Rectangle(0, 0, 10, 6)}));
    PocketJobPtr job = Job(0.0, 0.5);
    ToolPath path;
    EXPECT_EQ(s.run(&regions.list, *job, path), -4) << s.name;
  }
}

TEST(PocketSpiral, StartOutsideIsDroppedAndOutForcedOn) {
  Regions regions;
  ListAppend(regions.list, RegionOf({Rectangle(0, 0, 10, 6)}));
  PocketJobPtr job = Job(1.0, 0.5);
  PocketJobSetStartPoint(job.get(), {50, 50});
  ToolPath path;
  EXPECT_EQ(PocketSpiral(&regions.list, *job, path), 1);
  EXPECT_FALSE(job->hasStart);
  EXPECT_TRUE(job->out);
}

TEST(PocketSpiral, StartOnTheBoundaryCountsAsInside) {
  Regions regions;
  ListAppend(regions.list, RegionOf({Rectangle(0, 0, 10, 6)}));
  PocketJobPtr job = Job(1.0, 0.5);
  PocketJobSetStartPoint(job.get(), {10, 3});
  ToolPath path;
  EXPECT_EQ(PocketSpiral(&regions.list, *job, path), 1);
  EXPECT_TRUE(job->hasStart);
  EXPECT_FALSE(job->out);
  const Point2D first = FirstPoint(path);
  EXPECT_NEAR(first.x, 10, 1e-9);
  EXPECT_NEAR(first.y, 3, 1e-9);
}

TEST(PocketSpiral, RegionTooThinForAnyShrinkStillClears) {
  Regions regions;
  ListAppend(regions.list, RegionOf({Rectangle(0, 0, 10, 0.4)}));
  PocketJobPtr job = Job(1.0, 0.5);
  ToolPath path;
  EXPECT_EQ(PocketSpiral(&regions.list, *job, path), 1);
  EXPECT_GT(PathMoveCount(&path), 1);
}

}  // namespace
}  // namespace marvane::hollowmill
