// The box run tree's searches against a plain test of every box: single boxes and the pairs of the
// tree's own boxes, over chains of boxes (as a loop's edges give them) and scattered ones.

#include "hollowmill/kernel/box_run_tree.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "hollowmill/kernel/loop_ops.h"
#include "tests/hollowmill/kernel/loop_test_support.h"

namespace marvane::hollowmill {
namespace {

// A walk of small steps, each box spanning one step, with now and then a jump elsewhere, so runs
// of neighbours touch while far parts of the sequence meet only by chance.
std::vector<Box2D> ChainOfBoxes(std::mt19937& random, int count) {
  std::uniform_real_distribution<double> step(-1.0, 1.0);
  std::uniform_real_distribution<double> anywhere(-20.0, 20.0);
  std::uniform_int_distribution<int> jump(0, 15);
  std::vector<Box2D> boxes;
  Point2D at{0.0, 0.0};
  for (int i = 0; i < count; ++i) {
    Point2D next = at + Point2D{step(random), step(random)};
    if (jump(random) == 0) next = {anywhere(random), anywhere(random)};
    boxes.push_back(BoxUnion(BoxFromPoint(at), BoxFromPoint(next)));
    at = next;
  }
  return boxes;
}

TEST(BoxRunTree, SearchesFindWhatTestingEveryBoxFinds) {
  struct Case {
    int count;
    double margin;
  };
  const Case cases[] = {{0, 0.0}, {1, 0.0}, {7, 0.1}, {8, 0.0}, {9, 0.5}, {100, 0.0}, {1000, 0.05}};
  for (const Case& c : cases) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(::testing::Message() << c.count << " boxes, seed " << seed);
      std::mt19937 random(seed);
      const std::vector<Box2D> boxes = ChainOfBoxes(random, c.count);
      const BoxRunTree tree(boxes);
      std::vector<std::pair<int, int>> expectedPairs;
      for (int i = 0; i < c.count; ++i) {
        std::vector<int> expected;
        for (int j = 0; j < c.count; ++j) {
          if (BoxesOverlapWithin(boxes[static_cast<std::size_t>(j)],
                                 boxes[static_cast<std::size_t>(i)], c.margin)) {
            expected.push_back(j);
            if (j >= i) expectedPairs.emplace_back(i, j);
          }
        }
        std::vector<int> found;
        tree.Overlapping(boxes[static_cast<std::size_t>(i)], c.margin, found);
        EXPECT_EQ(found, expected) << "box " << i;
      }
      std::vector<std::pair<int, int>> pairs{{-1, -1}};
      tree.OverlappingPairs(c.margin, pairs);
      EXPECT_EQ(pairs, expectedPairs);
    }
  }
}

// Every pair of the tree's own boxes found by testing each against each, i <= j.
std::vector<std::pair<int, int>> PairsOneByOne(const std::vector<Box2D>& boxes, double margin) {
  std::vector<std::pair<int, int>> pairs;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i; j < boxes.size(); ++j) {
      if (BoxesOverlapWithin(boxes[i], boxes[j], margin)) {
        pairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
      }
    }
  }
  return pairs;
}

// Layouts where the pairs hang on a hair: boxes exactly the margin apart, boxes of no extent,
// one box over and over, and a long run folding back over itself.
TEST(BoxRunTree, PairsAtTheEdgeOfTheMarginMatchTestingEveryPair) {
  struct Case {
    const char* name;
    std::vector<Box2D> boxes;
    double margin;
  };
  std::vector<Case> cases;
  {
    // Unit squares 1.25 apart in a row: neighbours meet only through a margin of exactly 0.25.
    std::vector<Box2D> row;
    for (int i = 0; i < 60; ++i) row.push_back({1.25 * i, 0.0, 1.25 * i + 1.0, 1.0});
    cases.push_back({"row at the margin", row, 0.25});
    cases.push_back({"row short of the margin", row, 0.2499});
  }
  {
    std::vector<Box2D> points;
    for (int i = 0; i < 50; ++i) points.push_back(BoxFromPoint({0.5 * (i % 10), 0.5 * (i / 10)}));
    cases.push_back({"grid of points", points, 0.5});
  }
  cases.push_back(
      {"one box over and over", std::vector<Box2D>(40, Box2D{0.0, 0.0, 1.0, 1.0}), 0.0});
  {
    // Out along a line and back over the same ground, so far parts of the run meet.
    std::vector<Box2D> fold;
    for (int i = 0; i < 100; ++i) {
      const double x = i < 50 ? i : 99 - i;
      fold.push_back({x, 0.1 * (i % 3), x + 1.0, 0.1 * (i % 3) + 0.05});
    }
    cases.push_back({"run folding back", fold, 0.0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BoxRunTree tree(c.boxes);
    std::vector<std::pair<int, int>> pairs;
    tree.OverlappingPairs(c.margin, pairs);
    EXPECT_EQ(pairs, PairsOneByOne(c.boxes, c.margin));
  }
}

// The tree a loop gives once turned round, made from the tree before the turn, is the very tree a
// fresh walk of the turned loop builds: same edges and boxes in the same places, same nodes, so
// searches over it visit edges in the same order. Odd counts split their runs unevenly, and an
// edge without a curve is left out of both.
TEST(EdgeBoxTree, ReversedIsTheTreeOfTheTurnedLoop) {
  struct Case {
    int corners;
    int withoutCurve;  // the edge whose curve is taken away; -1 for none
  };
  for (const Case& c : {Case{1, -1}, Case{3, -1}, Case{9, -1}, Case{17, 4}, Case{40, 0},
                        Case{101, -1}, Case{101, 100}}) {
    SCOPED_TRACE(::testing::Message() << c.corners << " corners, no curve at " << c.withoutCurve);
    std::mt19937 random(static_cast<unsigned>(c.corners));
    std::uniform_real_distribution<double> wobble(-0.3, 0.3);
    std::vector<Point2D> points;
    for (int i = 0; i < c.corners; ++i) {
      points.push_back({i + wobble(random), (i % 7) + wobble(random)});
    }
    if (c.corners == 1) points.push_back({2.0, 1.0});
    LoopPtr loop = testing::PolygonLoop(points);
    if (c.withoutCurve >= 0) testing::EdgesOf(*loop)[c.withoutCurve]->curve.reset();
    const EdgeBoxTree turned = EdgeBoxTree(*loop).Reversed();
    LoopReverse(loop.get());
    const EdgeBoxTree fresh(*loop);
    ASSERT_EQ(turned.size(), fresh.size());
    ASSERT_EQ(turned.root(), fresh.root());
    for (int i = 0; i < fresh.size(); ++i) {
      EXPECT_EQ(turned.edge(i), fresh.edge(i)) << "edge " << i;
      EXPECT_EQ(turned.box(i), fresh.box(i)) << "box " << i;
    }
    std::vector<int> pending;
    if (fresh.root() >= 0) pending.push_back(fresh.root());
    while (!pending.empty()) {
      const int index = pending.back();
      pending.pop_back();
      const BoxRunTree::Node& a = turned.node(index);
      const BoxRunTree::Node& b = fresh.node(index);
      EXPECT_EQ(a.box, b.box) << "node " << index;
      EXPECT_EQ(a.first, b.first) << "node " << index;
      EXPECT_EQ(a.last, b.last) << "node " << index;
      ASSERT_EQ(a.left, b.left) << "node " << index;
      ASSERT_EQ(a.right, b.right) << "node " << index;
      if (b.left >= 0) pending.insert(pending.end(), {b.left, b.right});
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill
