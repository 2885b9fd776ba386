#include "hollowmill/kernel/loop_nesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::CircleLoop;
using testing::PolygonLoop;
using testing::RectangleLoop;
using testing::RectangleLoopCw;
using testing::RunningPoints;

class LoopNestingTest : public testing::RunTimeTolerances {};

TEST_F(LoopNestingTest, ARecordSaysCounterClockwiseJustWhereTheLoopsOrientationDoes) {
  // Nesting hands a record's orientation to the point searches inside the loop in place of
  // working it out again, so the two must agree on every loop, most of all on thin ones whose
  // area lies about the tolerance below which a loop has no orientation.
  const double tol = Tolerances().Coincidence();
  const double width = 7.0;
  OwnedLoops loops;
  for (const double times : {0.0, 0.5, 0.999999, 1.0, 1.000001, 2.0, 1e3, 1e9}) {
    const double height = times * tol / width;
    for (const bool ccw : {true, false}) {
      LoopPtr loop = ccw ? PolygonLoop({{0, 0}, {width, 0}, {width, height}, {0, height}})
                         : PolygonLoop({{0, 0}, {0, height}, {width, height}, {width, 0}});
      ASSERT_NE(ListAppend(loops, loop.get()), nullptr);
      loop.release();
    }
  }
  OwnedNestRecords records;
  LoopsNestRecords(loops, records);
  ASSERT_GT(records.count(), 2);
  int counterClockwise = 0;
  for (const NestRecord* record : records) {
    const bool ccw = LoopOrientation(record->loop) == kLoopCounterClockwise;
    EXPECT_EQ(record->ccw, ccw) << "area " << record->area;
    counterClockwise += ccw ? 1 : 0;
  }
  // Neither answer alone: the thin loops lie on both sides of the tolerance.
  EXPECT_GT(counterClockwise, 1);
  EXPECT_LT(counterClockwise, loops.count() / 2);
}

// Every loop of the lists alike: the same points along it, run the same way, the same area.
void ExpectSameLoops(const List<Loop>& a, const List<Loop>& b) {
  ASSERT_EQ(a.count(), b.count());
  const ListNode<Loop>* other = b.first();
  for (const Loop* loop : a) {
    const Loop* twin = other->data;
    EXPECT_EQ(loop->closed, twin->closed);
    EXPECT_EQ(LoopArea(loop), LoopArea(twin));
    EXPECT_EQ(RunningPoints(*loop), RunningPoints(*twin));
    other = other->next;
  }
}

TEST_F(LoopNestingTest, OrientingAndNestingInOneGoIsOrientingEachLoopThenNesting) {
  // The nesting reads the areas the orienting measured: the regions must be those of orienting
  // every loop and nesting them afresh, with loops given either way round, nested two deep, thin
  // about the tolerance, open, and beside one another.
  const double tol = Tolerances().Coincidence();
  const std::vector<std::function<LoopPtr()>> makers = {
      [] { return RectangleLoop(0, 0, 20, 10); },
      [] { return RectangleLoop(1, 1, 9, 9); },
      [] { return RectangleLoopCw(2, 2, 8, 8); },
      [] { return CircleLoop({14, 5}, 3, false); },
      [] { return CircleLoop({14, 5}, 1, true); },
      [] { return RectangleLoopCw(30, 0, 40, 10); },
      [&] { return PolygonLoop({{50, 0}, {57, 0}, {57, 0.5 * tol / 7}, {50, 0.5 * tol / 7}}); },
      [&] { return PolygonLoop({{60, 0}, {60, 3 * tol / 7}, {67, 3 * tol / 7}, {67, 0}}); },
      [] { return PolygonLoop({{70, 0}, {75, 0}, {75, 5}}, false); },
  };
  OwnedLoops plain;
  OwnedLoops together;
  for (const auto& make : makers) {
    for (OwnedLoops* list : {&plain, &together}) {
      LoopPtr loop = make();
      ASSERT_NE(ListAppend(*list, loop.get()), nullptr);
      loop.release();
    }
  }
  for (Loop* loop : plain) LoopOrient(loop, true);
  OwnedRegions fromPlain;
  LoopsNest(plain, fromPlain);
  OwnedRegions fromTogether;
  LoopsOrientAndNest(together, fromTogether);
  EXPECT_GE(fromPlain.count(), 4);
  ASSERT_EQ(fromPlain.count(), fromTogether.count());
  const ListNode<Region>* other = fromTogether.first();
  for (const Region* region : fromPlain) {
    ExpectSameLoops(region->loops, other->data->loops);
    other = other->next;
  }
  ExpectSameLoops(plain, together);
}

}  // namespace
}  // namespace marvane::hollowmill
