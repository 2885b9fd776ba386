#include "hollowmill/app/dxf_axes.h"

#include <gtest/gtest.h>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

TEST(DxfAxesTest, ArbitraryAxisRule) {
  TolerancesScope scope(1e-5);
  struct Case {
    DxfVector3 extrusion, x_axis, y_axis;
  };
  const Case cases[] = {
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},    // no direction: the Z axis
      {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},  // mirrored in X
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},    // near the X axis the world Y is taken
  };
  for (const Case& c : cases) {
    const DxfObjectAxes axes = DxfOcsToWcs(c.extrusion);
    EXPECT_EQ(axes.x_axis, c.x_axis);
    EXPECT_EQ(axes.y_axis, c.y_axis);
  }
}

}  // namespace
}  // namespace marvane::hollowmill
