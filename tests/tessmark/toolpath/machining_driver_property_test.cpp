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

double DistanceToSegment(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double length2 = dx * dx + dy * dy;
  double t = length2 == 0 ? 0 : ((px - x1) * dx + (py - y1) * dy) / length2;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

// The arc's span taken anticlockwise from its lower to its higher angle.
double DistanceToArc(double px, double py, const ChainElement& arc) {
  const double cx = arc.D[3], cy = arc.D[4], r = std::fabs(arc.D[6]);
  double low = arc.D[6] > 0 ? arc.D[7] : arc.D[8];
  double high = arc.D[6] > 0 ? arc.D[8] : arc.D[7];
  while (high < low) high += 360;
  double angle = std::atan2(py - cy, px - cx) * 180 / M_PI;
  while (angle < low) angle += 360;
  while (angle >= low + 360) angle -= 360;
  if (angle <= high) return std::fabs(std::hypot(px - cx, py - cy) - r);
  const auto [sx, sy] = ArcStartPoint(arc);
  const auto [ex, ey] = ArcEndPoint(arc);
  return std::min(std::hypot(px - sx, py - sy), std::hypot(px - ex, py - ey));
}

double DistanceToChain(const ChainArray& chain, double x, double y) {
  double best = 1e300;
  for (int i = 2; i <= chain.Count; ++i) {
    const ChainElement& e = chain[i];
    const double d = e.Kind == ChainElementKind::kArc
                         ? DistanceToArc(x, y, e)
                         : DistanceToSegment(x, y, e.D[1], e.D[2], e.D[4], e.D[5]);
    best = std::min(best, d);
  }
  return best;
}

TEST_F(DriverTest, FeedMovesLieAtTheToolRadiusPlusAllowance) {
  std::mt19937 random(20261215);
  int checked = 0;
  for (int round = 0; round < 40; ++round) {
    const int corners = 6 + round % 20;
    const ChainArray source =
        offset_test::Star(random, corners, 30, 40, round % 4 == 0 ? 0.0 : 0.3);
    ASSERT_EQ(WriteChain(source, folder_ / "00001.CM$", 0, 0.001), "");
    const double diameter = std::array{2.0, 3.0, 6.0}[round % 3];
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
      if (r.Code < 1 || r.Code > 3) continue;
      const auto f = SplitDataFields(r.Data);
      const int x_field = r.Code == 1 ? 1 : 2;
      const double x = FieldNumber(f[x_field]), y = FieldNumber(f[x_field + 1]);
      EXPECT_NEAR(DistanceToChain(source, x, y), expected, 1e-6)
          << "round " << round << (left ? " left " : " right ") << r.Code << ": " << r.Data;
      ++checked;
    }
  }
  EXPECT_GT(checked, 500);
}

}  // namespace
}  // namespace marvane::tessmark::driver_test
