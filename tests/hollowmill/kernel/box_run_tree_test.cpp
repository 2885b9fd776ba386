// The box run tree's searches against a plain test of every box: single boxes and the pairs of the
// tree's own boxes, over chains of boxes (as a loop's edges give them) and scattered ones.

#include "hollowmill/kernel/box_run_tree.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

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

}  // namespace
}  // namespace marvane::hollowmill
