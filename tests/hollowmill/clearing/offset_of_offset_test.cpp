// Offsetting a loop that is itself an offset, as the spiral clearing does level after level: the
// star r = 50 + 10 sin 12 theta as 2,000 tangent arcs, taken inward once and then again. Shrinking
// twice is shrinking once by the sum, so the two ways must give the same loop.

#include <gtest/gtest.h>

#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/loop_measures.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/clearing/random_outlines.h"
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

// A rectangle whose sides are finely sampled waves, shrunk by the radius and grown back by it and
// by a hair more, as the uncut regions' opening is made. Where neighbouring lines turn concave by
// less than the resolution, or a corner arc of the shrunk loop vanishes as it grows back, their
// offsets overlap by a hair; no stretch of the offset may be lost there, so the grown loop closes
// all the way round.
TEST_F(OffsetOfOffsetTest, AFinelySampledWaveShrunkAndGrownBackCloses) {
  struct Case {
    int points;
    double amplitude;
    double cycles;
    double radius;
    double hair;
  };
  for (const Case c : {Case{5000, 0.2, 3, 1, 0}, Case{5000, 0.2, 3, 3, 0},
                       Case{2000, 1, 7, 3, 0.003}, Case{3000, 0.2, 3, 1, 0.003}}) {
    SCOPED_TRACE(::testing::Message() << c.points << " points, amplitude " << c.amplitude
                                      << ", radius " << c.radius << " + " << c.hair);
    RegionPtr wave(testing::RegionOf({testing::LoopFromPoints(
        testing::WavyRectangleCorners(c.points, c.amplitude, c.cycles), true)}));
    OwnedRegions shrunk;
    ASSERT_TRUE(RegionOffset(*wave, -c.radius, nullptr, shrunk));
    ASSERT_EQ(shrunk.count(), 1);
    OwnedRegions grown;
    EXPECT_TRUE(RegionOffset(*ListFirstData(shrunk), c.radius + c.hair, nullptr, grown));
    ASSERT_EQ(grown.count(), 1);
    ASSERT_EQ(ListFirstData(grown)->loops.count(), 1);
    const Loop* loop = ListFirstData(ListFirstData(grown)->loops);
    EXPECT_TRUE(loop->closed);
    // Grown outwards, a loop's box grows by the distance on every side.
    const Box2D inner = ListFirstData(ListFirstData(shrunk)->loops)->box;
    const double d = c.radius + c.hair;
    EXPECT_NEAR(loop->box.xmin, inner.xmin - d, 1e-5);
    EXPECT_NEAR(loop->box.ymin, inner.ymin - d, 1e-5);
    EXPECT_NEAR(loop->box.xmax, inner.xmax + d, 1e-5);
    EXPECT_NEAR(loop->box.ymax, inner.ymax + d, 1e-5);
  }
}

}  // namespace
}  // namespace marvane::hollowmill
