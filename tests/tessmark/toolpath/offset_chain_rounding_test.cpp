/*
 * Holds three rounding predicates to the answers that come from calling PBROUND and comparing its
 * result, at one to six places. A probe generator crowds values round the boundaries near a given
 * centre, and the single test runs them through each predicate and its PBROUND counterpart.
 */
#include "tessmark/toolpath/offset_chain_rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/helper_routines.h"

namespace marvane::tessmark {
namespace {

using platform::PBROUND;

// Values on, just inside and just outside every rounding boundary near the ones the offset asks
// about, plus random values of all sizes and the values that are not numbers at all.
std::vector<double> Probes(int places, double around) {
  const double unit = OffsetPlaceUnit(places);
  std::vector<double> values = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  // Quarter-unit steps reach two units either side of the centre, so k = 2 and k = 6 land on
  // half-unit ties.
  for (int k = -8; k <= 8; ++k) {
    const double edge = around + k * unit / 4;
    for (const double nudge : {0.0, 1e-15, -1e-15, 1e-12, -1e-12, unit * 1e-3, -unit * 1e-3}) {
      values.push_back(edge + nudge);
      // Near 360 adjacent doubles lie about 5.7e-14 apart, so a nudge of 1e-15 is lost there;
      // nextafter still gives the closest neighbour.
      values.push_back(std::nextafter(edge, 1e300));
      values.push_back(std::nextafter(edge, -1e300));
    }
  }
  // The seed depends only on the arguments, so a failing probe comes back on the next run.
  std::mt19937 random(static_cast<unsigned>(places * 1000 + around));
  std::uniform_real_distribution<double> near(-3 * unit, 3 * unit);
  std::uniform_real_distribution<double> wide(-1000, 1000);
  for (int k = 0; k < 400; ++k) {
    values.push_back(around + near(random));
    values.push_back(wide(random));
  }
  return values;
}

TEST(OffsetChainRounding, AnswersAsRoundingWouldForEveryPlaceAndBoundary) {
  for (int places = 1; places <= 6; ++places) {
    for (const double x : Probes(places, 0)) {
      EXPECT_EQ(RoundsToZero(x, places), PBROUND(x, places) == 0) << x << " at " << places;
    }
    for (const double bound : {180.0, 360.0}) {
      for (const double x : Probes(places, bound)) {
        EXPECT_EQ(RoundsToAtLeast(x, bound, places), PBROUND(x, places) >= bound)
            << x << " against " << bound << " at " << places;
      }
    }
    const std::vector<double> near_360 = Probes(places, 360);
    for (std::size_t k = 0; k + 1 < near_360.size(); ++k) {
      const double a = near_360[k];
      // The stride mixes near, wide and special values: among 1162 probes, entry 5 meets entry 38
      // and entry 166 wraps round to entry 3.
      const double b = near_360[(k * 7 + 3) % near_360.size()];
      EXPECT_EQ(RoundToSame(a, b, places), PBROUND(a, places) == PBROUND(b, places))
          << a << " and " << b << " at " << places;
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
