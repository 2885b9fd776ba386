#include "tessmark/geometry/offset_values.h"

#include <gtest/gtest.h>

namespace marvane::tessmark {
namespace {

TEST(OffsetValuesTest, TheSideGivesTheSignAndRollCornersTheCode) {
  struct Case {
    double distance, repetitions;
    bool right, roll, fillet;
    double want_distance, want_code;
    bool want_fillet;
    int want_repetitions;
  } const cases[] = {
      {2, 1, false, false, false, 2, 100010, false, 1},
      {-2, 1, false, false, false, 2, 100010, false, 1},  // typed sign ignored: Left
      {2, 3, true, false, false, -2, 100010, false, 3},
      {-2, 2.6, true, true, false, -2, 100011, false, 3},
      {1.5, -2, false, true, false, 1.5, 100011, false, 2},
      {3, 0, true, true, true, 3, 100011, true, 0},     // a fillet has no side
      {3, 0, false, false, true, 3, 100010, false, 0},  // no fillet without rolled corners
      {0, 4, true, false, false, 0, 100010, false, 4},
  };
  for (const Case& c : cases) {
    const OffsetValues v = ReadOffsetValues(c.distance, c.repetitions, c.right, c.roll, c.fillet);
    EXPECT_EQ(v.Distance, c.want_distance) << c.distance << " right " << c.right;
    EXPECT_EQ(v.CornerCode, c.want_code);
    EXPECT_EQ(v.Fillet, c.want_fillet);
    EXPECT_EQ(v.Repetitions, c.want_repetitions);
  }
}

}  // namespace
}  // namespace marvane::tessmark
