// The box run tree's searches against a plain test of every box: single boxes and the pairs of the
// tree's own boxes, over chains of boxes (as a loop's edges give them) and scattered ones.

#include "hollowmill/kernel/box_run_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <utility>
#include <variant>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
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
        const Box2D& box = boxes[static_cast<std::size_t>(i)];
        std::vector<int> found;
        tree.Overlapping(box, c.margin, found);
        EXPECT_EQ(found, expected) << "box " << i;
        // The visit hands out the same boxes in the same order, and stops where it is told to.
        std::vector<int> visited;
        EXPECT_TRUE(tree.VisitOverlapping(box, c.margin, [&](int j) {
          visited.push_back(j);
          return true;
        }));
        EXPECT_EQ(visited, expected) << "box " << i;
        if (expected.empty()) continue;
        const std::size_t stop = expected.size() / 2;
        visited.clear();
        EXPECT_FALSE(tree.VisitOverlapping(box, c.margin, [&](int j) {
          visited.push_back(j);
          return visited.size() <= stop;
        }));
        EXPECT_EQ(visited,
                  std::vector<int>(expected.begin(),
                                   expected.begin() + static_cast<std::ptrdiff_t>(stop) + 1))
            << "box " << i;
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

// Layouts drawn at random by seed, each asked for its pairs at margins from none to one taking in
// most of the layout, against testing every pair: chains as a loop's edges give them, boxes strewn
// anywhere, tight clusters far apart, and degenerate ones (points, often the same point, and
// copies of a few boxes). Counts straddle the leaf and one-by-one sizes and the halving of runs.
TEST(BoxRunTree, PairsOfSeededLayoutsMatchTestingEveryPair) {
  using Layout = std::vector<Box2D> (*)(std::mt19937&, int);
  const auto chain = [](std::mt19937& random, int count) { return ChainOfBoxes(random, count); };
  const auto strewn = [](std::mt19937& random, int count) {
    std::uniform_real_distribution<double> corner(-30.0, 30.0);
    std::uniform_real_distribution<double> size(0.0, 2.0);
    std::vector<Box2D> boxes;
    for (int i = 0; i < count; ++i) {
      const double x = corner(random);
      const double y = corner(random);
      boxes.push_back({x, y, x + size(random), y + size(random)});
    }
    return boxes;
  };
  const auto clusters = [](std::mt19937& random, int count) {
    std::uniform_real_distribution<double> centre(-100.0, 100.0);
    std::uniform_real_distribution<double> spread(-0.5, 0.5);
    std::uniform_int_distribution<int> run(1, 12);
    std::vector<Box2D> boxes;
    Point2D at{0.0, 0.0};
    int left = 0;
    for (int i = 0; i < count; ++i) {
      if (left-- == 0) {
        at = {centre(random), centre(random)};
        left = run(random);
      }
      const Point2D p = at + Point2D{spread(random), spread(random)};
      const Point2D q = at + Point2D{spread(random), spread(random)};
      boxes.push_back(BoxUnion(BoxFromPoint(p), BoxFromPoint(q)));
    }
    return boxes;
  };
  const auto degenerate = [](std::mt19937& random, int count) {
    std::uniform_int_distribution<int> grid(0, 6);
    std::uniform_int_distribution<int> kind(0, 2);
    const Box2D copies[] = {{0.0, 0.0, 1.0, 1.0}, {2.0, 2.0, 2.0, 3.0}, {-1.0, 0.5, 4.0, 0.5}};
    std::vector<Box2D> boxes;
    for (int i = 0; i < count; ++i) {
      if (kind(random) == 0) {
        boxes.push_back(copies[static_cast<std::size_t>(grid(random) % 3)]);
      } else {
        boxes.push_back(BoxFromPoint({0.5 * grid(random), 0.5 * grid(random)}));
      }
    }
    return boxes;
  };
  const struct {
    const char* name;
    Layout make;
  } layouts[] = {
      {"chain", chain}, {"strewn", strewn}, {"clusters", clusters}, {"degenerate", degenerate}};
  for (const auto& layout : layouts) {
    for (const int count : {16, 17, 24, 63, 64, 65, 130, 513}) {
      for (const double margin : {0.0, 0.01, 0.5, 1000.0}) {
        for (unsigned seed = 1; seed <= 2; ++seed) {
          SCOPED_TRACE(::testing::Message() << layout.name << ", " << count << " boxes, margin "
                                            << margin << ", seed " << seed);
          std::mt19937 random(seed * 7919u + static_cast<unsigned>(count));
          const std::vector<Box2D> boxes = layout.make(random, count);
          const BoxRunTree tree(boxes);
          std::vector<std::pair<int, int>> pairs{{-1, -1}};
          tree.OverlappingPairs(margin, pairs);
          EXPECT_EQ(pairs, PairsOneByOne(boxes, margin));
          std::vector<int> found;
          tree.Overlapping(boxes[0], margin, found);
          std::vector<int> expected;
          for (int j = 0; j < count; ++j) {
            if (BoxesOverlapWithin(boxes[static_cast<std::size_t>(j)], boxes[0], margin)) {
              expected.push_back(j);
            }
          }
          EXPECT_EQ(found, expected);
        }
      }
    }
  }
}

// The tree's nodes are those of halving runs one by one, left half first, each node stored before
// its children and the left child straight after it; NodeCount names how many there are.
TEST(BoxRunTree, PairsWithAnotherTreeAreWhatEachBoxFindsInIt) {
  // Two chains over the same ground and of every size, one a copy of the other nudged by the
  // margin, at margins from none to one taking in most of them: for every box of the first, the
  // boxes of the second its search finds, in order.
  struct Case {
    int first;
    int second;
    double margin;
    double nudge;
  };
  const Case cases[] = {{0, 5, 0.0, 0.0},      {5, 0, 0.0, 0.0},       {1, 1, 0.0, 0.0},
                        {8, 9, 0.1, 0.0},      {100, 100, 0.25, 0.25}, {300, 120, 0.0, 0.0},
                        {120, 300, 0.05, 0.0}, {500, 500, 0.0, 1e-9},  {200, 200, 5.0, 0.0}};
  for (const Case& c : cases) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(::testing::Message()
                   << c.first << " and " << c.second << " boxes, seed " << seed);
      std::mt19937 random(seed);
      const std::vector<Box2D> a = ChainOfBoxes(random, c.first);
      std::mt19937 again(seed);
      std::vector<Box2D> b = ChainOfBoxes(again, c.second);
      for (Box2D& box : b)
        box = {box.xmin + c.margin + c.nudge, box.ymin, box.xmax + c.margin, box.ymax};
      const BoxRunTree one(a);
      const BoxRunTree other(b);
      std::vector<std::pair<int, int>> expected;
      std::vector<int> found;
      for (int i = 0; i < c.first; ++i) {
        other.Overlapping(a[static_cast<std::size_t>(i)], c.margin, found);
        for (const int j : found) expected.emplace_back(i, j);
      }
      std::vector<std::pair<int, int>> pairs{{-1, -1}};
      one.OverlappingPairsWith(other, c.margin, pairs);
      EXPECT_EQ(pairs, expected);
    }
  }
}

TEST(BoxRunTree, NodesHalveRunsParentFirst) {
  std::mt19937 random(5);
  std::vector<Box2D> all = ChainOfBoxes(random, 700);
  for (int count = 1; count <= static_cast<int>(all.size()); ++count) {
    SCOPED_TRACE(::testing::Message() << count << " boxes");
    const std::vector<Box2D> boxes(all.begin(), all.begin() + count);
    const BoxRunTree tree(boxes);
    // The nodes the halving makes, each with its run and box, in the order stored.
    struct Made {
      int first;
      int last;
      Box2D box;
      int left;
      int right;
    };
    std::vector<Made> made;
    const auto halve = [&](auto&& self, int first, int last) -> int {
      const int index = static_cast<int>(made.size());
      made.push_back({first, last, boxes[static_cast<std::size_t>(first)], -1, -1});
      if (last - first <= BoxRunTree::kLeafBoxes) {
        for (int i = first + 1; i < last; ++i) {
          BoxAddBox(made[static_cast<std::size_t>(index)].box, boxes[static_cast<std::size_t>(i)]);
        }
        return index;
      }
      const int middle = first + (last - first) / 2;
      const int left = self(self, first, middle);
      const int right = self(self, middle, last);
      Made& node = made[static_cast<std::size_t>(index)];
      node.left = left;
      node.right = right;
      node.box = made[static_cast<std::size_t>(left)].box;
      BoxAddBox(node.box, made[static_cast<std::size_t>(right)].box);
      return index;
    };
    halve(halve, 0, count);
    ASSERT_EQ(BoxRunTree::NodeCount(count), static_cast<int>(made.size()));
    ASSERT_EQ(tree.root(), 0);
    for (std::size_t i = 0; i < made.size(); ++i) {
      const BoxRunTree::Node& node = tree.node(static_cast<int>(i));
      EXPECT_EQ(node.first, made[i].first) << "node " << i;
      EXPECT_EQ(node.last, made[i].last) << "node " << i;
      EXPECT_EQ(node.left, made[i].left) << "node " << i;
      EXPECT_EQ(node.right, made[i].right) << "node " << i;
      EXPECT_EQ(node.box, made[i].box) << "node " << i;
    }
  }
}

// The pairs a loop's crossing search tries keep an edge with itself only where its curve is a
// polycurve, in the tree of the loop, of its edges given as a list, and of the loop turned round;
// a loop of few edges pairs them one by one.
TEST(EdgeBoxTree, CrossingPairsKeepOnlyPolycurvesWithThemselves) {
  struct Case {
    int corners;
    std::vector<int> polycurves;  // the edges made polycurves, the first and the last among them
  };
  for (const Case& c : {Case{12, {0, 5, 11}}, Case{60, {0, 7, 8, 31, 59}}}) {
    SCOPED_TRACE(::testing::Message() << c.corners << " corners");
    std::mt19937 random(3);
    std::uniform_real_distribution<double> wobble(-0.3, 0.3);
    std::vector<Point2D> points;
    for (int i = 0; i < c.corners; ++i) {
      points.push_back({i + wobble(random), (i % 5) + wobble(random)});
    }
    LoopPtr loop = testing::PolygonLoop(points);
    const std::vector<Edge*> edges = testing::EdgesOf(*loop);
    // Polycurves over the same ends, bent aside.
    for (const int k : c.polycurves) {
      const Point2D a = points[static_cast<std::size_t>(k)];
      const Point2D b = points[static_cast<std::size_t>(k + 1) % points.size()];
      const Point2D through[] = {a, {0.5 * (a.x + b.x), 0.5 * (a.y + b.y) + 0.4}, b};
      edges[static_cast<std::size_t>(k)]->curve = CurveNewPolygon(through);
    }
    const double margin = 0.01;
    const auto expected = [&](const EdgeBoxTree& tree) {
      std::vector<std::pair<int, int>> all;
      tree.OverlappingPairs(margin, all);
      std::vector<std::pair<int, int>> kept;
      for (const auto& [i, j] : all) {
        if (i != j || std::holds_alternative<PolyCurve>(tree.edge(i)->curve->geometry)) {
          kept.emplace_back(i, j);
        }
      }
      return kept;
    };
    std::vector<std::pair<int, int>> pairs{{-1, -1}};
    const EdgeBoxTree ofLoop(*loop);
    ofLoop.CrossingPairs(margin, pairs);
    EXPECT_EQ(pairs, expected(ofLoop));
    EXPECT_EQ(std::count_if(pairs.begin(), pairs.end(),
                            [](const auto& p) { return p.first == p.second; }),
              static_cast<int>(c.polycurves.size()));
    const EdgeBoxTree ofList(edges);
    ofList.CrossingPairs(margin, pairs);
    EXPECT_EQ(pairs, expected(ofList));
    const EdgeBoxTree turned = ofLoop.Reversed();
    turned.CrossingPairs(margin, pairs);
    EXPECT_EQ(pairs, expected(turned));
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
