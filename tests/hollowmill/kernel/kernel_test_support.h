#pragma once
// Shared helpers of the kernel tests: the run-time tolerances and comparisons with a relative
// epsilon for values that sit on a tolerance edge.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "hollowmill/kernel/tolerances.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill::testing {

// The tolerances the pocketing program runs with (resolution 1e-5), set up from the start-up
// values and put back afterwards so suites do not leak settings into each other.
class RunTimeTolerances : public ::testing::Test {
 protected:
  RunTimeTolerances() {
    Tolerances() = KernelTolerances{};
    SetResolution(1e-5);
  }

 private:
  TolerancesScope restore_;
};

inline bool NearlyEqual(double a, double b, double relative = 1e-9) {
  return std::abs(a - b) <= relative * std::max({1.0, std::abs(a), std::abs(b)});
}

inline ::testing::AssertionResult PointNear(const Point2D& actual, const Point2D& expected,
                                            double tolerance = 1e-9) {
  if (std::abs(actual.x - expected.x) <= tolerance &&
      std::abs(actual.y - expected.y) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not ("
                                       << expected.x << ", " << expected.y << ")";
}

}  // namespace marvane::hollowmill::testing
