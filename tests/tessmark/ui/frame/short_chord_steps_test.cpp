// The table of short chords' steps against the midpoint rule worked out step by step, for every
// chord it holds and for strides of narrow, common and its widest images.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "tessmark/ui/frame/short_chord_steps.h"

namespace marvane::tessmark {
namespace {

TEST(ShortChordStepsTest, EveryChordHeldStepsWhereTheMidpointRulePutsItsPixels) {
  constexpr int kReach = ShortChordSteps::kReach;
  for (std::ptrdiff_t stride : {std::ptrdiff_t{31}, std::ptrdiff_t{300}, std::ptrdiff_t{1920},
                                ShortChordSteps::kWidestStride}) {
    const ShortChordSteps table(stride);
    EXPECT_EQ(table.Stride(), stride);
    for (int dy = -kReach; dy <= kReach; ++dy) {
      for (int dx = -kReach; dx <= kReach; ++dx) {
        ASSERT_TRUE(ShortChordSteps::Holds(dx, dy));
        const ShortChordSteps::Steps& steps = table.Of(dx, dy);
        const std::int64_t major = std::max(std::abs(dx), std::abs(dy));
        const std::int64_t minor = std::min(std::abs(dx), std::abs(dy));
        // Checked with an assert because the loop below indexes the offsets up to this count.
        ASSERT_EQ(steps.count, major) << dx << "," << dy;
        const std::int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        // The chord's last pixel is left out, and the chord 0,0 has no steps, so the division by
        // major below never meets a zero.
        for (std::int64_t k = 0; k < major; ++k) {
          // This is k * minor / major rounded to the nearest whole, halves up: chord 4,2 gives 0,
          // 1, 1, 2. The sign is applied afterwards, so halves go away from the start in every
          // direction.
          const std::int64_t across = (2 * k * minor + major) / (2 * major);
          // On a diagonal across equals k, so either axis may lead.
          const std::int64_t x = std::abs(dx) >= std::abs(dy) ? sx * k : sx * across;
          const std::int64_t y = std::abs(dx) >= std::abs(dy) ? sy * across : sy * k;
          // Offsets count from the chord's first pixel, not from the previous step: chord -4,2 at
          // stride 300 has 1 * 300 - 1 = 299 for k = 1.
          EXPECT_EQ(steps.offsets[static_cast<std::size_t>(k)], y * stride + x)
              << "stride " << stride << " chord " << dx << "," << dy << " step " << k;
        }
      }
    }
  }
}

TEST(ShortChordStepsTest, HoldsExactlyTheChordsWithinItsReach) {
  constexpr int kReach = ShortChordSteps::kReach;
  // The reach bounds dx and dy separately, so the square's corners are held.
  const struct {
    int dx, dy;
    bool held;
  } cases[] = {{0, 0, true},           {kReach, -kReach, true},  {-kReach, kReach, true},
               {kReach + 1, 0, false}, {0, -kReach - 1, false},  {-kReach - 1, 3, false},
               {2, kReach + 1, false}, {-100000, 100000, false}, {INT_MIN / 2, 0, false}};
  for (const auto& c : cases)
    EXPECT_EQ(ShortChordSteps::Holds(c.dx, c.dy), c.held) << c.dx << "," << c.dy;
}

}  // namespace
}  // namespace marvane::tessmark
