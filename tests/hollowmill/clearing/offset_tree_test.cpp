#include "hollowmill/clearing/offset_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/clearing/spiral_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::BrokenJoins;
using testing::Contours;
using testing::LoopFromPoints;
using testing::Rectangle;
using testing::RegionOf;
using testing::RunSpiral;

Point2D StartOf(const Loop* loop) {
  Point2D point;
  LoopStartPoint(loop, point);
  return point;
}

int CountKind(const ToolPath& path, MoveKind kind) {
  int count = 0;
  for (const PathMove* move : path.moves) count += move->kind == kind ? 1 : 0;
  return count;
}

TEST(OffsetTree, RectangleGivesOneNodeOfThreeLoopsJoinedByFeedLinks) {
  RegionPtr region(RegionOf({Rectangle(0, 0, 10, 6)}));
  OffsetTreePtr tree(OffsetTreeBuild(*region, 1.0, 1.0, nullptr, false, 1));
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->loops.count(), 3);
  EXPECT_TRUE(tree->children.empty());
  const double areas[] = {60.0, 32.0, 12.0};
  int i = 0;
  for (const Loop* loop : tree->loops) {
    EXPECT_NEAR(LoopArea(loop), areas[i++], 1e-9);
    EXPECT_EQ(loop->owner, tree.get());
  }
  // Each loop starts within one step of the start of the loop inside it.
  for (ListNode<Loop>* at = tree->loops.first(); at->next != nullptr; at = at->next) {
    EXPECT_LE(PointDistance(StartOf(at->data), StartOf(at->next->data)), 1.0 + 1e-9);
    EXPECT_EQ(at->next->data->source, at->data);
  }
  ToolPath path;
  ASSERT_EQ(OffsetTreeEmit(*tree, 1.0, 1.0, path), 1);
  EXPECT_EQ(Contours(path).size(), 3u);
  EXPECT_EQ(CountKind(path, MoveKind::kPlunge), 1);
  EXPECT_EQ(CountKind(path, MoveKind::kFeedLink), 2);
  EXPECT_EQ(CountKind(path, MoveKind::kRapidLink), 0);
  EXPECT_TRUE(BrokenJoins(path).empty());
}

// Two 20 x 20 squares joined by a corridor 4 wide.
Loop* Dumbbell() {
  return LoopFromPoints({{0, 0},
                         {20, 0},
                         {20, 8},
                         {30, 8},
                         {30, 0},
                         {50, 0},
                         {50, 20},
                         {30, 20},
                         {30, 12},
                         {20, 12},
                         {20, 20},
                         {0, 20}},
                        true);
}

TEST(OffsetTree, DumbbellSplitsIntoTwoChildrenNearestFirst) {
  RegionPtr region(RegionOf({Dumbbell()}));
  OffsetTreePtr tree(OffsetTreeBuild(*region, 1.0, 1.0, nullptr, false, 1));
  ASSERT_NE(tree, nullptr);
  // The corridor closes after two steps: the root keeps the loops down to the split.
  EXPECT_EQ(tree->loops.count(), 2);
  ASSERT_EQ(tree->children.count(), 2);
  const Point2D lastStart = StartOf(ListLastData(tree->loops));
  const OffsetTreeNode* first = tree->children.first()->data;
  const OffsetTreeNode* second = tree->children.last()->data;
  EXPECT_LE(PointDistance(first->linkPoint, lastStart),
            PointDistance(second->linkPoint, lastStart));
  for (const OffsetTreeNode* child : tree->children) {
    EXPECT_EQ(child->parent, tree.get());
    EXPECT_EQ(ListFirstData(child->loops)->source, ListLastData(tree->loops));
    EXPECT_GE(child->loops.count(), 8);
  }
  ToolPath path;
  ASSERT_EQ(OffsetTreeEmit(*tree, 1.0, 1.0, path), 1);
  EXPECT_TRUE(BrokenJoins(path).empty());
  // Every loop of the tree is cut once.
  std::size_t loops = 0;
  for (const OffsetTreeNode* node : OffsetTreeNodes(tree.get())) {
    loops += static_cast<std::size_t>(node->loops.count());
  }
  EXPECT_EQ(Contours(path).size(), loops);
}

TEST(OffsetTree, IslandsSurvivingTheOuterLoopBecomeChildren) {
  RegionPtr region(RegionOf({Rectangle(0, 0, 20, 4), testing::Circle({5, 2}, 0.2, true),
                             testing::Circle({15, 2}, 0.2, true)}));
  OffsetTreePtr tree(OffsetTreeBuild(*region, 1.0, 1.0, nullptr, false, 0));
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->children.count(), 2);
  for (const OffsetTreeNode* child : tree->children) {
    EXPECT_EQ(child->parent, nullptr);
    ASSERT_EQ(child->loops.count(), 1);
    EXPECT_EQ(ListFirstData(child->loops)->source, nullptr);
    EXPECT_EQ(LoopOrientation(ListFirstData(child->loops)), kLoopClockwise);
  }
  ToolPath path;
  ASSERT_EQ(OffsetTreeEmit(*tree, 1.0, 1.0, path), 1);
  EXPECT_EQ(Contours(path).size(), static_cast<std::size_t>(tree->loops.count() + 2));
  EXPECT_TRUE(BrokenJoins(path).empty());
}

TEST(OffsetTree, OutWithoutStartSpiralsOutFromTheInnermostLoopReversed) {
  RegionPtr region(RegionOf({Rectangle(0, 0, 10, 6)}));
  ToolPath path;
  ASSERT_EQ(RunSpiral(*region, 1.0, 1.0, nullptr, true, 1, 1.0, path), 1);
  const std::vector<const Loop*> contours = Contours(path);
  ASSERT_EQ(contours.size(), 3u);
  const double areas[] = {-12.0, -32.0, -60.0};  // innermost first, each clockwise
  for (std::size_t i = 0; i < contours.size(); ++i) {
    EXPECT_NEAR(LoopArea(contours[i]), areas[i], 1e-9) << i;
  }
  EXPECT_TRUE(BrokenJoins(path).empty());
  EXPECT_EQ(CountKind(path, MoveKind::kRapidLink), 0);
}

TEST(OffsetTree, OutWithoutStartCutsTheOtherBranchesAfterwards) {
  RegionPtr region(RegionOf({Dumbbell()}));
  ToolPath path;
  ASSERT_EQ(RunSpiral(*region, 1.0, 1.0, nullptr, true, 1, 1.0, path), 1);
  const std::vector<const Loop*> contours = Contours(path);
  ASSERT_GE(contours.size(), 4u);
  // The run out ends at the boundary, cut clockwise; the other lobe is then cut from outside in.
  std::size_t boundary = 0;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    if (std::fabs(LoopArea(contours[i]) + 840.0) < 1e-6) boundary = i;
  }
  ASSERT_GT(boundary, 0u);
  ASSERT_LT(boundary + 1, contours.size());
  EXPECT_GT(LoopArea(contours[boundary + 1]), 0.0);
  EXPECT_TRUE(BrokenJoins(path).empty());
}

TEST(OffsetTree, StartPointInsideAnIslandSplitsTheNodeThere) {
  List<Loop> loops;
  Loop* island = Rectangle(10, 10, 10, 10);
  LoopReverse(island);
  RegionPtr region(RegionOf({Rectangle(0, 0, 30, 30), island}));
  const Point2D start{15, 15};
  OffsetTreePtr tree(OffsetTreeBuild(*region, 3.0, 3.0, &start, false, 0));
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(tree->startLoop, nullptr);
  EXPECT_EQ(tree->startLoop, ListLastData(tree->loops));
  EXPECT_EQ(LoopClassifyPoint(tree->startLoop, start), kPointInside);
  ASSERT_EQ(tree->children.count(), 1);
  const OffsetTreeNode* child = tree->children.first()->data;
  ASSERT_EQ(child->loops.count(), 1);
  EXPECT_EQ(LoopOrientation(ListFirstData(child->loops)), kLoopClockwise);
  EXPECT_EQ(child->parent, tree.get());
}

TEST(OffsetTree, StartPointInsideMakesTheRunBeginThere) {
  RegionPtr region(RegionOf({Rectangle(0, 0, 40, 40)}));
  const Point2D start{20, 20};
  ToolPath path;
  ASSERT_EQ(RunSpiral(*region, 2.0, 2.0, &start, false, 1, 2.0, path), 1);
  const std::vector<const Loop*> contours = Contours(path);
  ASSERT_FALSE(contours.empty());
  EXPECT_LT(std::fabs(LoopArea(contours.front())), std::fabs(LoopArea(contours.back())));
  EXPECT_TRUE(BrokenJoins(path).empty());
}

// Square corners leave material when step / (1 + cos 45 degrees) exceeds the radius: the growth
// marks them and the emission runs out to each corner and back.
TEST(OffsetTree, ResidueCornersGiveExcursionsOnlyWhereTheStepLeavesMaterial) {
  struct Case {
    double step;
    bool residue;
  };
  const Case cases[] = {{2.0, true}, {1.5, false}};
  for (const Case& c : cases) {
    RegionPtr region(RegionOf({Rectangle(0, 0, 20, 20)}));
    OffsetTreePtr tree(OffsetTreeBuild(*region, c.step, 1.0, nullptr, false, 1));
    ASSERT_NE(tree, nullptr);
    int marked = 0;
    for (const Loop* loop : tree->loops) {
      for (const Edge* edge : loop->edges) marked += edge->cornerKind == kCornerLinkPoint;
    }
    EXPECT_EQ(marked > 0, c.residue) << c.step;
    ToolPath path;
    ASSERT_EQ(OffsetTreeEmit(*tree, c.step, 1.0, path), 1);
    const std::size_t loops = static_cast<std::size_t>(tree->loops.count());
    EXPECT_EQ(Contours(path).size() > loops, c.residue) << c.step;
    EXPECT_TRUE(BrokenJoins(path).empty()) << c.step;
  }
}

TEST(OffsetTree, RefusesStepsThatCannotFinish) {
  RegionPtr region(RegionOf({Rectangle(0, 0, 10, 6)}));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double step;
    double radius;
  };
  const Case cases[] = {{0.0, 1.0}, {-1.0, 1.0}, {1e-6, 1.0}, {nan, 1.0}, {1.0, 0.0}, {1.0, -2.0}};
  for (const Case& c : cases) {
    EXPECT_EQ(OffsetTreeBuild(*region, c.step, c.radius, nullptr, false, 1), nullptr) << c.step;
  }
  // A step above the floor that would need more loops than the bound is refused too.
  RegionPtr big(RegionOf({Rectangle(0, 0, 1000, 1000)}));
  EXPECT_EQ(OffsetTreeBuild(*big, 0.01, 1.0, nullptr, false, 1), nullptr);
}

// The tool-centre outline of a fine wall of hollows, a ring a tenth across whose thousand arcs
// the step shrinks below the tolerance, so that the offset by the step leaves nothing: the
// growth still reaches within the tool's radius of the middle rather than end a tenth from it.
TEST(OffsetTree, ARingOfArcsShorterThanTheToleranceIsGrownToItsMiddle) {
  TolerancesScope scope(1e-5);
  const double step = 0.09;
  RegionPtr region(RegionOf({testing::ArcsAboutPointsRound(1000, 10.0, 9.9)}));
  OffsetTreePtr tree(OffsetTreeBuild(*region, step, step, nullptr, false, 0));
  ASSERT_NE(tree, nullptr);
  double nearest = std::numeric_limits<double>::infinity();
  for (const OffsetTreeNode* node : OffsetTreeNodes(tree.get())) {
    for (const Loop* loop : node->loops) {
      nearest = std::min(nearest, LoopDistanceToPoint(loop, {0.0, 0.0}));
    }
  }
  EXPECT_LE(nearest, step);
}

// The tool-centre outline of a wall of two thousand hollows, a ring of radius 4 cleared at a step
// of the tool's radius 3: the loop a step in doubles as it closes and must not end the growth,
// which reaches the middle with every pass inside the outline.
TEST(OffsetTree, AFineRingWhoseShrinkDoublesAsItClosesIsGrownToItsMiddle) {
  TolerancesScope scope(1e-4);
  const int count = 2000;
  RegionPtr region(RegionOf({testing::ArcsAboutPointsRound(count, 100.0, 96.0)}));
  OffsetTreePtr tree(OffsetTreeBuild(*region, 3.0, 3.0, nullptr, false, 0));
  ASSERT_NE(tree, nullptr);
  double middle = std::numeric_limits<double>::infinity();
  double wall = std::numeric_limits<double>::infinity();
  for (const OffsetTreeNode* node : OffsetTreeNodes(tree.get())) {
    for (const Loop* loop : node->loops) {
      middle = std::min(middle, LoopDistanceToPoint(loop, {0.0, 0.0}));
      for (const Edge* edge : loop->edges) {
        Point2D point;
        ASSERT_TRUE(EdgeMidPoint(edge, point));
        // Inside the outline: at least the arcs' radius from their centres round radius 100.
        const double angle = std::atan2(point.y, point.x) * count / (2.0 * std::numbers::pi);
        for (const double i : {std::floor(angle), std::ceil(angle)}) {
          const double at = 2.0 * std::numbers::pi * i / count;
          wall = std::min(
              wall,
              std::hypot(point.x - 100.0 * std::cos(at), point.y - 100.0 * std::sin(at)) - 96.0);
        }
      }
    }
  }
  EXPECT_LE(middle, 3.0);
  EXPECT_GE(wall, -Tolerances().Coincidence());
}

TEST(OffsetTree, ThinRegionKeepsItsBoundaryLoop) {
  RegionPtr region(RegionOf({Rectangle(0, 0, 10, 1)}));
  OffsetTreePtr tree(OffsetTreeBuild(*region, 1.0, 1.0, nullptr, false, 1));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->loops.count(), 1);
  ToolPath path;
  EXPECT_EQ(OffsetTreeEmit(*tree, 1.0, 1.0, path), 1);
  EXPECT_EQ(Contours(path).size(), 1u);
}

TEST(LoopStartAtSideEdge, MiddleOfTheChosenSideTwoEdge) {
  // Side 2 on the bottom (0) and top (2) edges.
  auto make = [] {
    Loop* loop = Rectangle(0, 0, 10, 6);
    LoopEdgeAtIndex(loop, 0)->flags = kEdgeSide2;
    LoopEdgeAtIndex(loop, 1)->flags = kEdgeSide1;
    LoopEdgeAtIndex(loop, 2)->flags = kEdgeSide2;
    return LoopPtr(loop);
  };
  const Point2D nearTop{4, 7};
  struct Case {
    const char* name;
    const Point2D* point;
    Point2D start;
  };
  const Case cases[] = {{"first without a point", nullptr, {5, 0}},
                        {"nearest middle", &nearTop, {5, 6}}};
  for (const Case& c : cases) {
    LoopPtr loop = make();
    ASSERT_TRUE(LoopStartAtSideEdge(loop.get(), c.point)) << c.name;
    EXPECT_EQ(StartOf(loop.get()), c.start) << c.name;
    EXPECT_TRUE(loop->closed) << c.name;
  }
  // LoopChooseStart without preference takes the last side-2 edge.
  LoopPtr loop = make();
  EXPECT_EQ(LoopChooseStart(loop.get(), nullptr, false, 1.0), (Point2D{5, 6}));
  // No side-2 edge: nothing to start at.
  LoopPtr plain(Rectangle(0, 0, 10, 6));
  EXPECT_FALSE(LoopStartAtSideEdge(plain.get(), nullptr));
  EXPECT_EQ(StartOf(plain.get()), (Point2D{0, 0}));
  // Without side-2 edges and without an outer neighbour the start stays.
  EXPECT_EQ(LoopChooseStart(plain.get(), &nearTop, true, 1.0), (Point2D{0, 0}));
}

TEST(OffsetTree, FlagsAndDeepestNodes) {
  RegionPtr region(RegionOf({Dumbbell()}));
  OffsetTreePtr tree(OffsetTreeBuild(*region, 1.0, 1.0, nullptr, false, 1));
  ASSERT_NE(tree, nullptr);
  OffsetTreeClearLoopFlags(tree.get(), kTreeLoopEmitted);
  for (const OffsetTreeNode* node : OffsetTreeNodes(tree.get())) {
    for (const Loop* loop : node->loops) EXPECT_NE(loop->flags & kTreeLoopEmitted, 0);
  }
  OffsetTreeClearLoopFlags(tree.get(), 0);
  for (const OffsetTreeNode* node : OffsetTreeNodes(tree.get())) {
    for (const Loop* loop : node->loops) EXPECT_EQ(loop->flags, 0);
  }
  const OffsetTreeNode* deepest = OffsetTreeDeepestFirst(tree.get());
  EXPECT_TRUE(deepest->children.empty());
  EXPECT_TRUE(OffsetTreeDeepestLast(tree.get())->children.empty());
}

}  // namespace
}  // namespace marvane::hollowmill
