// The tests that spare a boolean the solver's work against the solver itself: where the solver
// finds two arcs meet, the quick test must not say they meet nowhere.

#include "hollowmill/kernel/boolean_twins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_intersection.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// At the kernel's own tolerances, where the rounding of a crossing worked out from the larger of
// two circles of very different size is of the order of the coincidence tolerance.
class BooleanTwins : public ::testing::Test {
 protected:
  BooleanTwins() { Tolerances() = KernelTolerances{}; }

 private:
  TolerancesScope restore_;
};

// Arcs of circles from 1 to 20 across and circles from 15 to 300 times larger that pass near
// them, a few thousand from the origin as a drawing in a machine's coordinates has them: a pair
// whose crossing the solver finds, in either order, must never be turned away as meeting nowhere.
TEST_F(BooleanTwins, ArcsMeetNowhereNeverTurnsAwayAMeetingTheSolverFinds) {
  std::mt19937 random(4207);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const Point2D place{560.0, -3840.0};
  int met = 0;
  int turnedAway = 0;
  for (int i = 0; i < 400; ++i) {
    const double r = 1.0 + 19.0 * unit(random);
    const double big = r * (15.0 + 285.0 * unit(random));
    const double a = 2.0 * std::numbers::pi * unit(random);
    const double b = 2.0 * std::numbers::pi * unit(random);
    // The large circle passes through a point near the small one's rim.
    const Point2D near = place + r * (0.8 + 0.4 * unit(random)) * Point2D{std::cos(a), std::sin(a)};
    const Point2D centre = near + big * Point2D{std::cos(b), std::sin(b)};
    const auto on = [](Point2D c, double radius, double angle) {
      return c + radius * Point2D{std::cos(angle), std::sin(angle)};
    };
    // The small arc's half facing the point, the large arc's stretch of 4r about it.
    CurvePtr small = CurveNewArcCentreEnds(place, on(place, r, a - 0.5 * std::numbers::pi),
                                           on(place, r, a + 0.5 * std::numbers::pi), 1);
    const double half = 2.0 * r / big;
    CurvePtr large = CurveNewArcCentreEnds(centre, on(centre, big, b + std::numbers::pi - half),
                                           on(centre, big, b + std::numbers::pi + half), 1);
    ASSERT_TRUE(small && large);
    std::vector<Edge*> edges{EdgeNew(nullptr, std::move(small), 1),
                             EdgeNew(nullptr, std::move(large), 1)};
    for (const auto& [own, other] : {std::pair{0, 1}, std::pair{1, 0}}) {
      std::vector<CurveIntersection> meetings;
      CurvesIntersect(*edges[own]->curve, *edges[other]->curve, meetings);
      if (meetings.empty()) continue;
      ++met;
      // The lists outlive the tests that read them.
      const std::vector<Edge*> ownList{edges[own]};
      const std::vector<Edge*> otherList{edges[other]};
      PlainArcs first(ownList);
      PlainArcs second(otherList);
      if (ArcsMeetNowhere(first, 0, second, 0)) ++turnedAway;
    }
    for (Edge* edge : edges) EdgeFree(edge);
  }
  EXPECT_GT(met, 200);
  EXPECT_EQ(turnedAway, 0) << "of " << met;
}

}  // namespace
}  // namespace marvane::hollowmill
