#include "hollowmill/kernel/loop_nesting.h"

#include <gtest/gtest.h>

#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::PolygonLoop;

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

}  // namespace
}  // namespace marvane::hollowmill
