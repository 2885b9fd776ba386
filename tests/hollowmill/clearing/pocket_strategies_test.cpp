// The three strategy entry points: missing regions, the start point choosing the first region
// for the parallel strategies, the spiral dropping a start point outside, and the failure codes.

#include <gtest/gtest.h>

#include <vector>

#include "clearing_test_support.h"
#include "hollowmill/clearing/pocket_strategies.h"
#include "hollowmill/kernel/run_cancel.h"

namespace marvane::hollowmill {
namespace {

using testing::Circle;
using testing::LoopFromPoints;
using testing::Rectangle;
using testing::RegionOf;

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
    OwnedRegions regions;
    ListAppend(regions, RegionOf({Rectangle(0, 0, 10, 6)}));
    PocketJobPtr job = Job(1.0, 0.5);
    ToolPath path;
    EXPECT_EQ(s.run(&regions, *job, path), 1) << s.name;
    EXPECT_GT(PathMoveCount(&path), 2) << s.name;
    EXPECT_EQ(ListLastData(path.moves)->kind, MoveKind::kRapidLink) << s.name;
  }
}

// A cancel asked for after the run has begun (from the second question on, so the first
// region is cleared already) stops every strategy with the cancelled answer and takes back
// every move it made; the same regions then clear whole once nobody cancels. A question asked
// again after the stop would mean the run went on working.
TEST(PocketStrategies, CancelMidRunAnswersCancelledWithAnEmptyPath) {
  for (const StrategyCase& s : kStrategies) {
    for (const int allowed : {0, 1, 2}) {
      OwnedRegions regions;
      ListAppend(regions, RegionOf({Rectangle(0, 0, 10, 6)}));
      ListAppend(regions, RegionOf({Rectangle(20, 0, 10, 6)}));
      ListAppend(regions, RegionOf({Rectangle(40, 0, 10, 6)}));
      PocketJobPtr job = Job(1.0, 0.5);
      ToolPath path;
      int asked = 0;
      int asked_after_stop = 0;
      {
        const RunCancelScope scope([&] {
          if (asked > allowed) ++asked_after_stop;
          return ++asked > allowed;
        });
        EXPECT_EQ(s.run(&regions, *job, path), kClearingCancelled) << s.name << " " << allowed;
      }
      EXPECT_EQ(PathMoveCount(&path), 0) << s.name << " " << allowed;
      EXPECT_GT(asked, allowed) << s.name;
      EXPECT_LE(asked_after_stop, 1) << s.name << " " << allowed;
      // Outside the scope nothing is cancelled any more.
      EXPECT_FALSE(RunCancelRequested());
      ToolPath again;
      EXPECT_EQ(s.run(&regions, *job, again), 1) << s.name;
      EXPECT_GT(PathMoveCount(&again), 6) << s.name;
    }
  }
}

// A cancel at any question of a run, down to the last offset of the last region, answers
// cancelled and takes back every move: an offset stopped part way is no region to clear.
TEST(PocketStrategies, CancelAtAnyQuestionAnswersCancelledWithAnEmptyPath) {
  for (const StrategyCase& s : kStrategies) {
    OwnedRegions regions;
    ListAppend(regions, RegionOf({Rectangle(0, 0, 10, 6), Circle({5, 3}, 1.0, true)}));
    PocketJobPtr job = Job(1.0, 0.5);
    int total = 0;
    {
      ToolPath path;
      const RunCancelScope count([&] {
        ++total;
        return false;
      });
      ASSERT_EQ(s.run(&regions, *job, path), 1) << s.name;
    }
    for (int allowed = 0; allowed < total; ++allowed) {
      ToolPath path;
      int asked = 0;
      const RunCancelScope scope([&] { return ++asked > allowed; });
      EXPECT_EQ(s.run(&regions, *job, path), kClearingCancelled) << s.name << " " << allowed;
      EXPECT_EQ(PathMoveCount(&path), 0) << s.name << " " << allowed;
    }
  }
}

TEST(PocketStrategies, ParallelStartInTheSecondRegionCutsItFirst) {
  for (const StrategyCase& s : kParallel) {
    OwnedRegions regions;
    Region* left = RegionOf({Rectangle(0, 0, 10, 6)});
    Region* right = RegionOf({Rectangle(20, 0, 10, 6)});
    ListAppend(regions, left);
    ListAppend(regions, right);
    PocketJobPtr job = Job(1.0, 0.5);
    PocketJobSetStartPoint(job.get(), {24, 3.5});
    ToolPath path;
    ASSERT_EQ(s.run(&regions, *job, path), 1) << s.name;
    EXPECT_EQ(ListFirstData(regions), right) << s.name;
    const Point2D first = FirstPoint(path);
    EXPECT_NEAR(first.x, 24, 1e-9) << s.name;
    EXPECT_NEAR(first.y, 3.5, 1e-9) << s.name;
    EXPECT_TRUE(job->hasStart) << s.name;
  }
}

TEST(PocketStrategies, ParallelStartOnABoundaryKeepsTheOrder) {
  for (const StrategyCase& s : kParallel) {
    OwnedRegions regions;
    Region* left = RegionOf({Rectangle(0, 0, 10, 6)});
    ListAppend(regions, left);
    ListAppend(regions, RegionOf({Rectangle(20, 0, 10, 6)}));
    PocketJobPtr job = Job(1.0, 0.5);
    PocketJobSetStartPoint(job.get(), {20, 3});
    ToolPath path;
    EXPECT_EQ(s.run(&regions, *job, path), 1) << s.name;
    EXPECT_EQ(ListFirstData(regions), left) << s.name;
  }
}

TEST(PocketStrategies, ParallelWithoutPassListIsMinusFour) {
  for (const StrategyCase& s : kParallel) {
    OwnedRegions regions;
    ListAppend(regions, RegionOf({Rectangle(0, 0, 10, 6)}));
    PocketJobPtr job = Job(0.0, 0.5);
    ToolPath path;
    EXPECT_EQ(s.run(&regions, *job, path), -4) << s.name;
  }
}

// What the frame asked of the per-region step, call by call.
struct StepCall {
  const Region* region;
  bool withStart;
};

struct FrameCase {
  const char* name;
  Point2D start;
  int failAt;      // call index whose step fails, -1 for none
  int failWith;    // what the failing step answers
  int expected;    // the frame's answer
  int firstIndex;  // which of the three regions is cleared first
  int calls;
  bool startAfter;  // the job's start flag when the frame returns
};

// Three 10 x 6 rectangles side by side at x = 0, 20 and 40.
const FrameCase kFrameCases[] = {
    {"start in the third region", {44, 3}, -1, 0, 1, 2, 3, true},
    {"start on a boundary keeps the order", {20, 3}, -1, 0, 1, 0, 3, true},
    {"start outside every region keeps the order", {15, 3}, -1, 0, 1, 0, 3, true},
    {"first region without passes", {24, 3}, 0, -4, -4, 1, 1, true},
    {"a later region's empty pass list", {24, 3}, 1, 0, 0, 1, 2, false},
};

TEST(PocketParallel, StartRegionFirstAndFailuresStopAtOnce) {
  for (const FrameCase& c : kFrameCases) {
    OwnedRegions regions;
    Region* made[3];
    for (int i = 0; i < 3; ++i) {
      made[i] = RegionOf({Rectangle(20.0 * i, 0, 10, 6)});
      ListAppend(regions, made[i]);
    }
    PocketJobPtr job = Job(1.0, 0.5);
    PocketJobSetStartPoint(job.get(), c.start);
    std::vector<StepCall> calls;
    const auto step = [&](Region& region, const PocketJob& j, ToolPath&) {
      calls.push_back({&region, j.hasStart != 0});
      return static_cast<int>(calls.size()) - 1 == c.failAt ? c.failWith : 1;
    };
    ToolPath path;
    EXPECT_EQ(PocketParallel(&regions, *job, path, step), c.expected) << c.name;
    ASSERT_EQ(static_cast<int>(calls.size()), c.calls) << c.name;
    EXPECT_EQ(calls[0].region, made[c.firstIndex]) << c.name;
    EXPECT_EQ(ListFirstData(regions), made[c.firstIndex]) << c.name;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].withStart, i == 0) << c.name << " call " << i;
    }
    EXPECT_EQ(job->hasStart != 0, c.startAfter) << c.name;
  }
}

TEST(PocketParallel, SingleRegionKeepsAStartOutsideIt) {
  OwnedRegions regions;
  ListAppend(regions, RegionOf({Rectangle(0, 0, 10, 6)}));
  PocketJobPtr job = Job(1.0, 0.5);
  PocketJobSetStartPoint(job.get(), {50, 50});
  bool withStart = false;
  ToolPath path;
  EXPECT_EQ(PocketParallel(&regions, *job, path,
                           [&](Region&, const PocketJob& j, ToolPath&) {
                             withStart = j.hasStart != 0;
                             return 1;
                           }),
            1);
  EXPECT_TRUE(withStart);
  EXPECT_TRUE(job->hasStart);
}

PassChains Passes(const std::vector<std::vector<Point2D>>& lines) {
  PassChains chains = std::make_unique<OwnedLoops>();
  for (const auto& line : lines) {
    // An empty polyline stands for a pass the path cannot start.
    ListAppend(*chains, line.empty() ? LoopNew() : LoopFromPoints(line, false));
  }
  return chains;
}

TEST(PathAddPassChains, ResultsByList) {
  struct Case {
    const char* name;
    bool none;
    std::vector<std::vector<Point2D>> passes;
    int expected;
    int contours;  // contour moves in the path afterwards
  };
  const Case cases[] = {
      {"no list", true, {}, -4, 0},
      {"empty list", false, {}, 0, 0},
      {"two passes", false, {{{0, 0}, {10, 0}}, {{10, 1}, {0, 1}}}, 1, 2},
      // The refused pass and the one after it are freed, not leaked nor handed on.
      {"refused pass", false, {{{0, 0}, {10, 0}}, {}, {{10, 2}, {0, 2}}}, 0, 1},
  };
  for (const Case& c : cases) {
    ToolPath path;
    EXPECT_EQ(PathAddPassChains(c.none ? nullptr : Passes(c.passes), path), c.expected) << c.name;
    int contours = 0;
    for (const PathMove* move : path.moves) contours += move->kind == MoveKind::kContour;
    EXPECT_EQ(contours, c.contours) << c.name;
  }
}

TEST(PocketSpiral, StartOutsideIsDroppedAndOutForcedOn) {
  struct Case {
    const char* name;
    int regions;  // 10 x 6 rectangles at x = 0, 20, ...
    Point2D start;
  };
  // In the second case the point lies in the second region, but outside the first one already
  // drops it for every later region.
  const Case cases[] = {{"one region", 1, {50, 50}}, {"inside a later region", 2, {24, 3}}};
  for (const Case& c : cases) {
    OwnedRegions regions;
    for (int i = 0; i < c.regions; ++i) {
      ListAppend(regions, RegionOf({Rectangle(20.0 * i, 0, 10, 6)}));
    }
    PocketJobPtr job = Job(1.0, 0.5);
    PocketJobSetStartPoint(job.get(), c.start);
    ToolPath path;
    EXPECT_EQ(PocketSpiral(&regions, *job, path), 1) << c.name;
    EXPECT_FALSE(job->hasStart) << c.name;
    EXPECT_TRUE(job->out) << c.name;
    // Nothing is cut from the dropped point: the path begins in the first region.
    const Point2D first = FirstPoint(path);
    EXPECT_LE(first.x, 10 + 1e-9) << c.name;
  }
}

TEST(PocketSpiral, StartOnTheBoundaryCountsAsInside) {
  OwnedRegions regions;
  ListAppend(regions, RegionOf({Rectangle(0, 0, 10, 6)}));
  PocketJobPtr job = Job(1.0, 0.5);
  PocketJobSetStartPoint(job.get(), {10, 3});
  ToolPath path;
  EXPECT_EQ(PocketSpiral(&regions, *job, path), 1);
  EXPECT_TRUE(job->hasStart);
  EXPECT_FALSE(job->out);
  const Point2D first = FirstPoint(path);
  EXPECT_NEAR(first.x, 10, 1e-9);
  EXPECT_NEAR(first.y, 3, 1e-9);
}

TEST(PocketSpiral, RegionTooThinForAnyShrinkStillClears) {
  OwnedRegions regions;
  ListAppend(regions, RegionOf({Rectangle(0, 0, 10, 0.4)}));
  PocketJobPtr job = Job(1.0, 0.5);
  ToolPath path;
  EXPECT_EQ(PocketSpiral(&regions, *job, path), 1);
  EXPECT_GT(PathMoveCount(&path), 1);
}

}  // namespace
}  // namespace marvane::hollowmill
