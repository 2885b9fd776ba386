#include "hollowmill/kernel/tolerances.h"

#include <gtest/gtest.h>

#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::NearlyEqual;

class TolerancesTest : public ::testing::Test {
 protected:
  TolerancesTest() { Tolerances() = KernelTolerances{}; }

 private:
  TolerancesScope restore_;
};

TEST_F(TolerancesTest, StartUpValuesStandInTheRatioOfTen) {
  const KernelTolerances& tol = Tolerances();
  EXPECT_EQ(tol.Coincidence(), 1e-11);
  EXPECT_EQ(tol.Resolution(), 1e-12);
  EXPECT_EQ(tol.Fine(), 1e-14);
  EXPECT_EQ(GetCoarseFactor(), 100.0);
  EXPECT_TRUE(NearlyEqual(GetCoincidenceRatio(), 10.0));
}

TEST_F(TolerancesTest, SetResolutionKeepsCoincidenceTenTimesTheResolution) {
  SetResolution(1e-5);
  const KernelTolerances& tol = Tolerances();
  EXPECT_TRUE(NearlyEqual(tol.Coincidence(), 1e-4, 1e-12));
  EXPECT_EQ(GetResolution(), 1e-5);
  EXPECT_TRUE(NearlyEqual(tol.Fine(), 1e-7, 1e-12));
  EXPECT_TRUE(NearlyEqual(GetCoincidenceRatio(), 10.0));
}

TEST_F(TolerancesTest, LoweringAndRestoringTheResolutionGivesTheSameSet) {
  SetResolution(1e-5);
  const KernelTolerances before = Tolerances();
  SetResolution(0.01 * 1e-5);
  EXPECT_TRUE(NearlyEqual(Tolerances().Coincidence(), 1e-6, 1e-12));
  SetResolution(1e-5);
  EXPECT_TRUE(NearlyEqual(Tolerances().Coincidence(), before.Coincidence(), 1e-12));
  EXPECT_EQ(Tolerances().Resolution(), before.Resolution());
  EXPECT_TRUE(NearlyEqual(Tolerances().Fine(), before.Fine(), 1e-12));
}

TEST_F(TolerancesTest, ScopePutsTheExactValuesBack) {
  SetResolution(1e-5);
  const KernelTolerances before = Tolerances();
  {
    TolerancesScope lowered(1e-7);
    EXPECT_EQ(GetResolution(), 1e-7);
    Tolerances().SetCoincidenceRatio(3.0);
  }
  EXPECT_EQ(Tolerances().Coincidence(), before.Coincidence());
  EXPECT_EQ(Tolerances().Resolution(), before.Resolution());
  EXPECT_EQ(Tolerances().Fine(), before.Fine());
}

TEST_F(TolerancesTest, WithinTestsIncludeTheirEdge) {
  SetResolution(1e-5);
  const KernelTolerances& tol = Tolerances();
  const double c = tol.Coincidence();
  const double r = tol.Resolution();
  EXPECT_TRUE(tol.WithinCoincidence(c));
  EXPECT_TRUE(tol.WithinCoincidence(-c));
  EXPECT_FALSE(tol.WithinCoincidence(c * (1 + 1e-12)));
  EXPECT_TRUE(tol.WithinResolution(-r));
  EXPECT_FALSE(tol.WithinResolution(r * (1 + 1e-12)));
  EXPECT_TRUE(tol.SameCoordinate(5.0, 5.0 + 0.5 * c));
  EXPECT_FALSE(tol.SameParam(0.5, 0.5 + 2 * r));
}

}  // namespace
}  // namespace marvane::hollowmill
