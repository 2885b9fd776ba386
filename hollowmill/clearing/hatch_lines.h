#pragma once
// Horizontal hatch lines: how many lines a band of a given height takes, which lines of a grid
// cover a box, and where each line runs inside a region. The cell hatch tables of the parallel
// strategies count and lay out their lines with the first two.

#include <cstdint>
#include <vector>

#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/region.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

// The parity a line count is forced to: odd, even, or left as it comes.
enum class HatchParity : std::int32_t { kEven = 0, kOdd = 1, kUndecided = 2 };

// The number of passes between two lines `gap` apart when no pass may lie more than `step` from
// the next: int(gap / step + 1 - resolution), at least 1, then made odd or even by adding 1. The
// lines then lie gap / n apart, on both bounding lines. 0 for a step that is not positive.
std::int32_t HatchIntervalCount(double gap, double step, HatchParity parity);

// The lines of direction (cos, sin) one step apart on the grid through the origin that cover the
// box: the first line passes through `first`, the answer is how many there are.
std::int32_t HatchLineCount(const Box2D& box, Point2D origin, double step, double cos, double sin,
                            Point2D& first);

// A stretch of a horizontal line inside a region, from x0 to x1 (x0 < x1).
struct HatchInterval {
  double y = 0.0;
  double x0 = 0.0;
  double x1 = 0.0;
  bool used = false;
};

// The stretches where the line at height y runs strictly inside the region, left to right;
// touching points and runs along the boundary give none.
std::vector<HatchInterval> RegionHatchIntervals(const Region& region, double y);

// No region is cut into more hatch lines than this: a step that fine only multiplies the passes,
// and the pocket is refused instead.
inline constexpr std::int32_t kHatchMaxLines = 200000;

// The lines from the bottom to the top of the region's box, HatchIntervalCount(height, step) + 1 of
// them, each with its stretches; empty for a flat box, a step that is not positive, or more lines
// than kHatchMaxLines.
std::vector<std::vector<HatchInterval>> RegionHatchRows(const Region& region, double step);

}  // namespace marvane::hollowmill
