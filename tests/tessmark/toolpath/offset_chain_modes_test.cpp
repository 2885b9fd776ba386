// The offset's modes beside the plain one: a chain at its own level, walls whose elements carry
// their slope, alternating sweep rows, and what the offset draws of vanishing arcs and of its
// result while the corner command shows it.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "tessmark/toolpath/offset_chain.h"
#include "tests/tessmark/toolpath/offset_chain_support.h"

namespace marvane::tessmark {
namespace {

using namespace offset_test;

// The ends of a drawn arc record: centre D1, D2, radius D4, angles D5 to D6 in degrees.
std::pair<double, double> DrawnPoint(const CurrentElement& e, double degrees) {
  const double a = degrees * M_PI / 180;
  return {e.D[1] + e.D[4] * std::cos(a), e.D[2] + e.D[4] * std::sin(a)};
}

TEST(OffsetChainModes, AChainAtItsOwnLevelComesOutWhollyAtThatLevel) {
  for (const double d : {-1.5, 1.0, 2.5}) {
    for (const double corner : {CornerCode::kRoll, CornerCode::kSharp}) {
      ChainArray chain = Slot(10, 3);
      for (int i = 1; i <= chain.Count; ++i) {
        ChainElement& e = chain[i];
        if (e.Kind == ChainElementKind::kArc) {
          e.D[5] = 4 + i;
        } else {
          e.D[3] = 4 + i;
          e.D[6] = 5 + i;
        }
      }
      chain.ChainOwnZ = true;
      OffsetContext context = Context(corner);
      context.LevelZ = -1.25;
      double distance = d;
      OffsetChain(chain, distance, context);
      ASSERT_GT(chain.Count, 1) << d;
      for (int i = 2; i <= chain.Count; ++i) {
        const ChainElement& e = chain[i];
        if (e.Kind == ChainElementKind::kArc) {
          EXPECT_EQ(e.D[5], -1.25) << d << " element " << i;
        } else {
          EXPECT_EQ(e.D[3], -1.25) << d << " element " << i;
          EXPECT_EQ(e.D[6], -1.25) << d << " element " << i;
        }
      }
    }
  }
}

// With chain Z mode an element of attribute 23 keeps its wall angle in degrees where its Z would
// be, and the offset grows by the level's depth times the angle's tangent.
TEST(OffsetChainModes, SlopedWallsAddTheDepthTimesTheSlope) {
  struct Case {
    double Angle, Level, Distance, Expected;
  };
  const Case cases[] = {
      {45, -2, -1, 1},  // the slope pulls an outward offset of 1 in to 1 inside
      {45, 2, 1, 3},    // the level's sign does not matter
      {0, -3, -2, -2},  // an upright wall keeps the distance
      {60, -1, 0, std::tan(M_PI / 3)},
  };
  for (const Case& c : cases) {
    ChainArray chain = Square(10);
    for (int i = 2; i <= chain.Count; ++i) {
      chain[i].Attribute = ChainAttribute::kOwnZ;
      chain[i].D[3] = chain[i].D[6] = c.Angle;
    }
    OffsetContext context = Context(CornerCode::kSharp);
    context.ChainZMode = true;
    context.LevelZ = c.Level;
    double d = c.Distance;
    OffsetChain(chain, d, context);
    ASSERT_EQ(chain.Count, 5) << c.Angle;
    const double e = c.Expected;
    const double corners[4][2] = {{e, e}, {10 - e, e}, {10 - e, 10 - e}, {e, 10 - e}};
    for (int i = 0; i < 4; ++i) {
      const auto [x, y] = ChainElementStart(chain[i + 2]);
      EXPECT_NEAR(x, corners[i][0], 1e-9) << c.Angle << " corner " << i;
      EXPECT_NEAR(y, corners[i][1], 1e-9) << c.Angle << " corner " << i;
    }
  }
}

// Successive rows over a closed chain run in opposite directions round the same contour, and
// the lead and exit radii change sign with them.
TEST(OffsetChainModes, SweepRowsAlternateDirection) {
  std::vector<std::pair<double, double>> rows[2];
  for (int row = 0; row < 2; ++row) {
    ChainArray chain = Square(10);
    OffsetContext context = Context(CornerCode::kSharp);
    context.SweepRows = true;
    context.SweepRowCounter = row;
    context.LeadRadius = -2;
    context.ExitRadius = 3;
    double d = -2;
    OffsetChain(chain, d, context);
    EXPECT_EQ(context.SweepRowCounter, row + 1);
    EXPECT_EQ(context.OpenChain, 0);
    const double sign = row == 0 ? 1 : -1;
    EXPECT_EQ(context.LeadRadius, 2 * sign);
    EXPECT_EQ(context.ExitRadius, 3 * sign);
    ASSERT_EQ(chain.Count, 5) << row;
    for (int i = 2; i <= chain.Count; ++i) rows[row].push_back(ChainElementStart(chain[i]));
  }
  const std::vector<std::pair<double, double>> outside = {{-2, -2}, {12, -2}, {12, 12}, {-2, 12}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(rows[0][i].first, outside[i].first, 1e-9) << i;
    EXPECT_NEAR(rows[0][i].second, outside[i].second, 1e-9) << i;
  }
  // The second row visits the same corners the other way round.
  double turn = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto [x1, y1] = rows[1][i];
    const auto [x2, y2] = rows[1][(i + 1) % 4];
    turn += x1 * y2 - x2 * y1;
    bool found = false;
    for (const auto& [x, y] : outside) {
      found = found || (std::fabs(x - x1) < 1e-9 && std::fabs(y - y1) < 1e-9);
    }
    EXPECT_TRUE(found) << "corner " << i;
  }
  EXPECT_LT(turn, 0);
}

// An arc whose offset would turn inside out is shown in its own colour before it is replaced,
// drawn anticlockwise whichever way it runs; the offset to both sides shows none.
TEST(OffsetChainModes, VanishingArcsAreShownUnlessBothSidesAreOffset) {
  for (const bool clockwise : {false, true}) {
    for (const bool both_sides : {false, true}) {
      ChainArray chain = Slot(10, 2);
      chain[5].Attribute = 6;
      if (clockwise) ReverseChain(chain);
      OffsetContext context = Context(CornerCode::kRoll);
      context.BothSides = both_sides;
      std::vector<std::pair<CurrentElement, std::int16_t>> shown;
      context.DrawCurrent = [&](const CurrentElement& e, std::int16_t colour) {
        shown.emplace_back(e, colour);
      };
      // Inside the slot either way round.
      double d = clockwise ? -3 : 3;
      OffsetChain(chain, d, context);
      if (both_sides) {
        EXPECT_TRUE(shown.empty()) << clockwise;
        continue;
      }
      ASSERT_EQ(shown.size(), 2u) << clockwise;
      for (const auto& [e, colour] : shown) {
        EXPECT_EQ(e.Type, ElementType::kArc);
        EXPECT_EQ(e.D[2], 2);
        EXPECT_EQ(e.D[4], 2);
        // The end at (10, 2) turns from the bottom to the top, the end at (0, 2) back down.
        const bool right = e.D[1] == 10;
        EXPECT_EQ(e.D[1], right ? 10 : 0);
        EXPECT_EQ(e.D[5], right ? 270 : 90) << clockwise;
        EXPECT_EQ(e.D[6], right ? 450 : 270) << clockwise;
        EXPECT_EQ(colour, right ? 0 : 6);
        EXPECT_EQ(e.Colour, colour);
      }
    }
  }
}

// While the corner command shows its result, every element that comes out is highlighted at the
// depth: lines end to end, arcs anticlockwise between the same two points as the element.
TEST(OffsetChainModes, TheResultIsHighlightedElementByElement) {
  std::mt19937 random(77);
  for (const double d : {-1.0, 0.5}) {
    ChainArray chain = Star(random, 24, 20, 24, 0.6);
    OffsetContext context = Context(CornerCode::kRoll);
    context.FirstElementIndex = 1;
    context.Params[OperationParams::kDepth] = -4;
    std::vector<CurrentElement> shown;
    context.HighlightCurrent = [&](const CurrentElement& e) { shown.push_back(e); };
    double distance = d;
    OffsetChain(chain, distance, context);
    ASSERT_EQ(static_cast<int>(shown.size()), chain.Count - 1) << d;
    int clockwise = 0;
    for (int i = 2; i <= chain.Count; ++i) {
      const ChainElement& e = chain[i];
      const CurrentElement& s = shown[static_cast<std::size_t>(i - 2)];
      if (e.Kind == ChainElementKind::kLine) {
        EXPECT_EQ(s.Type, ElementType::kLine);
        EXPECT_EQ(s.D[1], e.D[1]);
        EXPECT_EQ(s.D[2], e.D[2]);
        EXPECT_EQ(s.D[4], e.D[4]);
        EXPECT_EQ(s.D[5], e.D[5]);
        EXPECT_EQ(s.D[3], -4);
        EXPECT_EQ(s.D[6], -4);
        continue;
      }
      ASSERT_EQ(s.Type, ElementType::kArc) << i;
      EXPECT_EQ(s.D[3], -4);
      EXPECT_EQ(s.D[4], std::fabs(e.D[6]));
      // Anticlockwise from start to end: a clockwise element is drawn from its end.
      auto from = ArcStartPoint(e);
      auto to = ArcEndPoint(e);
      if (e.D[6] < 0) {
        std::swap(from, to);
        ++clockwise;
      }
      const auto [sx, sy] = DrawnPoint(s, s.D[5]);
      const auto [ex, ey] = DrawnPoint(s, s.D[6]);
      EXPECT_NEAR(sx, from.first, 1e-9) << i;
      EXPECT_NEAR(sy, from.second, 1e-9) << i;
      EXPECT_NEAR(ex, to.first, 1e-9) << i;
      EXPECT_NEAR(ey, to.second, 1e-9) << i;
    }
    EXPECT_GT(clockwise, 0) << d;
  }
}

}  // namespace
}  // namespace marvane::tessmark
