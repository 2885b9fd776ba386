// Offsetting a loop that is itself an offset, as the spiral clearing does level after level: the
// star r = 50 + 10 sin 12 theta as 2,000 tangent arcs, taken inward once and then again. Shrinking
// twice is shrinking once by the sum, so the two ways must give the same loop.

#include <gtest/gtest.h>

#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/loop_measures.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/clearing/spiral_test_support.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

class OffsetOfOffsetTest : public testing::RunTimeTolerances {
 protected:
  // The single loop the offset makes, or null.
  static LoopPtr OnlyOffset(Loop& source, double distance) {
    OwnedLoops out;
    EXPECT_TRUE(LoopOffset(source, distance, nullptr, out));
    LoopPtr only(out.count() == 1 ? ListFirstData(out) : nullptr);
    if (only != nullptr) {
      ListPopFront(out);
    } else {
      ADD_FAILURE() << "offset by " << distance << " made " << out.count() << " loops";
    }
    return only;
  }
};

TEST_F(OffsetOfOffsetTest, StarShrunkTwiceIsStarShrunkByTheSum) {
  // -1 keeps every tip rounded; -3 is past the tips' radius of curvature (2.4), so the first
  // offset already has sharp corners where its own crossings were cut away.
  for (const double step : {-1.0, -3.0}) {
    SCOPED_TRACE(step);
    LoopPtr star(testing::ArcStar(2000));
    LoopPtr once = OnlyOffset(*star, step);
    ASSERT_NE(once, nullptr);
    LoopPtr twice = OnlyOffset(*once, step);
    LoopPtr summed = OnlyOffset(*star, 2.0 * step);
    ASSERT_NE(twice, nullptr);
    ASSERT_NE(summed, nullptr);
    EXPECT_TRUE(twice->closed);
    EXPECT_NEAR(LoopArea(twice.get()), LoopArea(summed.get()), 1e-3 * LoopArea(summed.get()));
    EXPECT_LT(LoopArea(twice.get()), LoopArea(once.get()));
  }
}

TEST_F(OffsetOfOffsetTest, SpiralOfTheStarGoesInsideItsBoundaryLoop) {
  RegionPtr boundary(testing::RegionOf({testing::ArcStar(2000)}));
  OwnedRegions centres;
  ASSERT_TRUE(RegionOffset(*boundary, -3.0, nullptr, centres));
  ASSERT_EQ(centres.count(), 1);
  ToolPath path;
  EXPECT_EQ(testing::RunSpiral(*ListFirstData(centres), 3.0, 3.0, nullptr, true, 1, 3.0, path), 1);
  EXPECT_GT(testing::Contours(path).size(), 1u);
}

}  // namespace
}  // namespace marvane::hollowmill
