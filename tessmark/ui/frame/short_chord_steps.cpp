/*
 * Builds the table in one pass, dy outermost and dx within it, because IndexOf finds a line by
 * that order alone.
 */
#include "tessmark/ui/frame/short_chord_steps.h"

#include <algorithm>
#include <cstdlib>

namespace marvane::tessmark {

ShortChordSteps::ShortChordSteps(std::ptrdiff_t stride) : stride_(stride) {
  lines_.reserve(static_cast<std::size_t>(kSide * kSide));
  for (int dy = -kReach; dy <= kReach; ++dy) {
    for (int dx = -kReach; dx <= kReach; ++dx) {
      const int major = std::max(std::abs(dx), std::abs(dy));
      const int minor = std::min(std::abs(dx), std::abs(dy));
      const bool x_major = std::abs(dx) >= std::abs(dy);
      const std::ptrdiff_t step_x = dx < 0 ? -1 : 1;
      const std::ptrdiff_t step_y = dy < 0 ? -stride : stride;
      const std::ptrdiff_t along = x_major ? step_x : step_y;
      const std::ptrdiff_t across = x_major ? step_y : step_x;
      Steps& steps = lines_.emplace_back();
      steps.count = static_cast<std::int16_t>(major);
      steps.offsets.fill(0);
      // The line from a point to itself has major 0, so the loop is skipped and nothing is divided
      // by zero.
      for (int k = 0; k < major; ++k) {
        // For dx 5, dy 2 this gives 0, 0, 1, 1, 2; at stride 100 the offsets are 0, 1, 102, 103,
        // 204.
        const int sideways = (2 * k * minor + major) / (2 * major);
        steps.offsets[static_cast<std::size_t>(k)] =
            static_cast<std::int16_t>(k * along + sideways * across);
      }
    }
  }
}

}  // namespace marvane::tessmark
