// Seeded closed chains of lines and arcs machined with compensation: every feed move of the
// written path ends at the tool radius plus the edge allowance from the chain.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "machining_driver_support.h"
#include "offset_chain_support.h"

namespace marvane::tessmark::driver_test {
namespace {

using P = OperationParams;

TEST_F(DriverTest, FeedMovesLieAtTheToolRadiusPlusAllowance) {
  // The fixed seed makes a failing round repeat on the next run.
  std::mt19937 random(20261215);
  int checked = 0;
  for (int round = 0; round < 40; ++round) {
    const int corners = 6 + round % 20;
    const ChainArray source =
        offset_test::Star(random, corners, 30, 40, round % 4 == 0 ? 0.0 : 0.3);
    ASSERT_EQ(WriteChain(source, folder_ / "00001.CM$", 0, 0.001), "");
    const double diameter = std::array{2.0, 3.0, 6.0}[round % 3];
    // Round 5 takes diameter 6, allowance 0.25, the right side and peck 3, so its expected
    // distance is 3.25. Even rounds cut left and so meet only allowances 0 and 0.5, odd rounds
    // only 0.25 and 1.
    const double allowance = std::array{0.0, 0.25, 0.5, 1.0}[round % 4];
    const bool left = round % 2 == 0;
    session_.Params[P::kToolDiameter] = diameter;
    session_.Params[P::kEdgeAllowance] = allowance;
    session_.Params[P::kCompensation] = left ? CompensationCode::kLeft : CompensationCode::kRight;
    session_.Params[P::kPeck] = round % 5 == 0 ? 3 : 0;
    const double expected = diameter / 2 + allowance;
    const auto records = Run();
    ASSERT_EQ(CountOf(records, 12), 1) << round;
    for (const ToolpathRecord& r : records) {
      // Code 0, the rapid, is skipped because it may travel at any distance from the chain.
      if (r.Code < 1 || r.Code > 3) continue;
      const auto f = SplitDataFields(r.Data);
      // Arc records carry one more field before the end point, so x moves from field 1 to field 2.
      const int x_field = r.Code == 1 ? 1 : 2;
      const double x = FieldNumber(f[x_field]), y = FieldNumber(f[x_field + 1]);
      EXPECT_NEAR(offset_test::DistanceToChain(source, x, y), expected, 1e-6)
          << "round " << round << (left ? " left " : " right ") << r.Code << ": " << r.Data;
      ++checked;
    }
  }
  // Guards against passing on nearly empty paths; the corner counts of the 40 rounds add up to
  // 620.
  EXPECT_GT(checked, 500);
}

}  // namespace
}  // namespace marvane::tessmark::driver_test
