#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tessmark/toolpath/offset_chain.h"
#include "tessmark/toolpath/offset_clearance.h"
#include "tests/tessmark/toolpath/offset_chain_support.h"

namespace marvane::tessmark {
namespace {

using namespace offset_test;

int CountKind(const ChainArray& chain, int kind) {
  int n = 0;
  for (int i = 2; i <= chain.Count; ++i) n += chain[i].Kind == kind;
  return n;
}

// Some element of the chain ends within 1e-6 of (x, y).
bool SomeElementEndsAt(const ChainArray& chain, double x, double y) {
  for (int i = 2; i <= chain.Count; ++i) {
    const auto [ex, ey] = ChainElementEnd(chain[i]);
    if (std::hypot(ex - x, ey - y) < 1e-6) return true;
  }
  return false;
}

// Every element starts where the one before it ended (and a closed chain closes).
void ExpectConnected(const ChainArray& chain, bool closed, double tolerance = 1e-6) {
  for (int i = 3; i <= chain.Count; ++i) {
    const auto [ex, ey] = ChainElementEnd(chain[i - 1]);
    const auto [sx, sy] = ChainElementStart(chain[i]);
    EXPECT_NEAR(ex, sx, tolerance) << "element " << i;
    EXPECT_NEAR(ey, sy, tolerance) << "element " << i;
  }
  if (closed && chain.Count > 2) {
    const auto [ex, ey] = ChainElementEnd(chain[chain.Count]);
    const auto [sx, sy] = ChainElementStart(chain[2]);
    EXPECT_NEAR(ex, sx, tolerance);
    EXPECT_NEAR(ey, sy, tolerance);
  }
}

TEST(OffsetChain, SquareOutwardRolledGetsQuarterArcs) {
  ChainArray chain = Square(10);
  OffsetContext context = Context(CornerCode::kRoll);
  double d = -2;  // right of an anticlockwise square: outside
  OffsetChain(chain, d, context);
  ASSERT_EQ(chain.Count, 9);
  EXPECT_EQ(CountKind(chain, ChainElementKind::kLine), 4);
  EXPECT_EQ(CountKind(chain, ChainElementKind::kArc), 4);
  for (int i = 2; i <= chain.Count; ++i) {
    if (chain[i].Kind != ChainElementKind::kArc) continue;
    // The corner arcs stand for sharp corners: their offsets lie at the distance itself.
    EXPECT_EQ(std::fabs(chain[i].D[6]), 2);
  }
  EXPECT_EQ(chain[2].Kind, ChainElementKind::kLine);
  EXPECT_NEAR(chain[2].D[2], -2, 1e-12);
  EXPECT_NEAR(chain[2].D[1], 0, 1e-6);
  EXPECT_NEAR(chain[2].D[4], 10, 1e-6);
  ExpectConnected(chain, true);
  EXPECT_EQ(context.OpenChain, 0);
  EXPECT_EQ(context.OffsetWarning, 0);
  EXPECT_EQ(chain[1].D[1], chain[2].D[1]);
}

TEST(OffsetChain, SquareOutwardSharpMeetsAtCorners) {
  ChainArray chain = Square(10);
  OffsetContext context = Context(CornerCode::kSharp);
  double d = -2;
  OffsetChain(chain, d, context);
  ASSERT_EQ(chain.Count, 5);
  const double corners[4][4] = {
      {-2, -2, 12, -2}, {12, -2, 12, 12}, {12, 12, -2, 12}, {-2, 12, -2, -2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(chain[i + 2].D[1], corners[i][0], 1e-9);
    EXPECT_NEAR(chain[i + 2].D[2], corners[i][1], 1e-9);
    EXPECT_NEAR(chain[i + 2].D[4], corners[i][2], 1e-9);
    EXPECT_NEAR(chain[i + 2].D[5], corners[i][3], 1e-9);
  }
  EXPECT_EQ(context.OffsetWarning, 0);
}

// Two lines of 10 meeting at (10, 0) with a turn to the left, cut sharp on the right, the
// outside of the turn. The mitre point lies 1 / cos(turn / 2) distances off the corner: within
// four distances the lines meet there; beyond, the spike's tip is rolled round at the distance,
// never sending the tool off towards the mitre (1,146 distances at 179.9 degrees).
TEST(OffsetChain, SharpCornersAreRolledRoundSpikesWhoseMitreLiesBeyondFourDistances) {
  const struct {
    double Turn;
    bool Rolled;
  } cases[] = {{90, false}, {150, false}, {152, true}, {179.9, true}, {179.99, true}};
  for (const auto& c : cases) {
    const double t = c.Turn * M_PI / 180;
    ChainArray chain = Started(0, 0);
    AddLine(chain, 0, 0, 10, 0);
    AddLine(chain, 10, 0, 10 + 10 * std::cos(t), 10 * std::sin(t));
    MarkChainEnds(chain);
    OffsetContext context = Context(CornerCode::kSharp);
    double d = -1;
    OffsetChain(chain, d, context);
    const std::string what = "turn " + std::to_string(c.Turn);
    ASSERT_EQ(chain.Count, c.Rolled ? 4 : 3) << what;
    EXPECT_EQ(CountKind(chain, ChainElementKind::kArc), c.Rolled ? 1 : 0) << what;
    ExpectConnected(chain, false);
    // The joints: every end but the open chain's last.
    double farthest = 0;
    for (int i = 2; i < chain.Count; ++i) {
      const auto [x, y] = ChainElementEnd(chain[i]);
      farthest = std::max(farthest, std::hypot(x - 10, y));
    }
    if (c.Rolled) {
      EXPECT_NEAR(std::fabs(chain[3].D[6]), 1, 1e-6) << what;
      EXPECT_NEAR(farthest, 1, 1e-6) << what;
    } else {
      EXPECT_NEAR(farthest, 1 / std::cos(t / 2), 1e-9) << what;
    }
  }
}

TEST(OffsetChain, SquareInwardByHalfItsSideDissolves) {
  for (const double d0 : {5.0, 6.0, 20.0}) {
    for (const double corner : {CornerCode::kSharp, CornerCode::kRoll}) {
      ChainArray chain = Square(10);
      OffsetContext context = Context(corner);
      double d = d0;
      OffsetChain(chain, d, context);
      EXPECT_EQ(chain.Count, 0) << d0 << " " << corner;
    }
  }
  ChainArray chain = Square(10);
  OffsetContext context = Context(CornerCode::kRoll);
  double d = 4;
  OffsetChain(chain, d, context);
  ASSERT_EQ(chain.Count, 5);  // inside corners stay sharp
  EXPECT_NEAR(chain[2].D[1], 4, 1e-9);
  EXPECT_NEAR(chain[2].D[4], 6, 1e-9);
}

TEST(OffsetChain, VanishingArcDroppedWhenSharpChordWhenRolled) {
  const auto arc_chain = [] {
    ChainArray chain = Started(2, 0);
    AddArc(chain, 0, 0, 2, 0, 90);
    MarkChainEnds(chain);
    return chain;
  };
  ChainArray sharp = arc_chain();
  OffsetContext sharp_context = Context(CornerCode::kSharp);
  double d = 3;
  OffsetChain(sharp, d, sharp_context);
  EXPECT_EQ(sharp.Count, 0);

  ChainArray rolled = arc_chain();
  OffsetContext roll_context = Context(CornerCode::kRoll);
  d = 3;
  OffsetChain(rolled, d, roll_context);
  ASSERT_EQ(rolled.Count, 2);
  ASSERT_EQ(rolled[2].Kind, ChainElementKind::kLine);
  // The chord from (2, 0) to (0, 2) moved 3 to its left.
  const double s = 3 / std::sqrt(2.0);
  EXPECT_NEAR(rolled[2].D[1], 2 - s, 1e-9);
  EXPECT_NEAR(rolled[2].D[2], -s, 1e-9);
  EXPECT_NEAR(rolled[2].D[4], -s, 1e-9);
  EXPECT_NEAR(rolled[2].D[5], 2 - s, 1e-9);
}

TEST(OffsetChain, CollinearLinesMergeUnlessTheFirstIsAStop) {
  for (const int attribute : {0, 16}) {
    ChainArray chain = Started(0, 0);
    AddLine(chain, 0, 0, 5, 0, attribute);
    AddLine(chain, 5, 0, 10, 0);
    MarkChainEnds(chain);
    OffsetContext context = Context(CornerCode::kSharp);
    double d = 1;
    OffsetChain(chain, d, context);
    ASSERT_EQ(chain.Count, attribute == 16 ? 3 : 2);
    EXPECT_NEAR(chain[2].D[1], 0, 1e-12);
    EXPECT_NEAR(chain[2].D[2], 1, 1e-12);
    EXPECT_NEAR(chain[chain.Count].D[4], 10, 1e-12);
  }
}

TEST(OffsetChain, SecondCallSameSideAddsNoCornersOtherSideDoes) {
  ChainArray chain = Square(10);
  OffsetContext context = Context(CornerCode::kRoll);
  double d = -1;
  OffsetChain(chain, d, context);
  ASSERT_EQ(chain.Count, 9);
  MarkChainEnds(chain);
  d = -1;
  OffsetChain(chain, d, context);
  EXPECT_EQ(chain.Count, 9);
  EXPECT_NEAR(std::fabs(chain[3].D[6]), 2, 1e-6);

  ChainArray other = Square(10);
  d = -1;
  OffsetChain(other, d, context);
  EXPECT_TRUE(other.CornerPreparationDone);
  d = 1;  // back inside: the corners are prepared again, on the other side (none outside)
  OffsetChain(other, d, context);
  EXPECT_DOUBLE_EQ(other.LastRollOffset, 1);
}

TEST(OffsetChain, DistanceOfExactlyOneTenThousandthPreparesNoCorners) {
  ChainArray chain = Square(10);
  OffsetContext context = Context(CornerCode::kRoll);
  double d = -1e-4;
  OffsetChain(chain, d, context);
  EXPECT_EQ(chain.Count, 5);
  chain = Square(10);
  OffsetContext again = Context(CornerCode::kRoll);
  d = -1.01e-4;
  OffsetChain(chain, d, again);
  // Corner arcs are added, but so small that their offsets are dropped again.
  EXPECT_EQ(chain.Count, 5);
  chain = Square(10);
  OffsetContext larger = Context(CornerCode::kRoll);
  d = -0.01;
  OffsetChain(chain, d, larger);
  EXPECT_EQ(chain.Count, 9);
}

TEST(OffsetChain, ClosedWhenTheGapRoundsToZeroAtThreeDecimals) {
  ChainArray chain;
  chain.ChainStartX = 0;
  chain.ChainEndX = 0.0004;
  EXPECT_TRUE(ChainIsClosed(chain));
  chain.ChainEndX = 0.001;
  EXPECT_FALSE(ChainIsClosed(chain));
}

// A circle drawn as one arc, the commonest wall a workshop mills (a bore, a boss): offset to
// either side, either way round, sharp or rolled, it is the whole circle about the same centre
// at exactly the distance, and the chain is closed, so that passes go on round it without lifting.
TEST(OffsetChain, ACircleDrawnAsOneArcIsClosedAtTheDistance) {
  const struct {
    bool Clockwise;
    double D;  // positive: to the left of the way round
    double Radius;
  } cases[] = {{false, 3, 7}, {false, -3, 13}, {true, 3, 13}, {true, -3, 7}, {false, 3.5, 6.5}};
  for (const auto& c : cases) {
    for (const double corner : {CornerCode::kSharp, CornerCode::kRoll}) {
      ChainArray chain = Started(12, 5);
      if (c.Clockwise) {
        AddArc(chain, 2, 5, -10, 360, 0);
      } else {
        AddArc(chain, 2, 5, 10, 0, 360);
      }
      MarkChainEnds(chain);
      OffsetContext context = Context(corner);
      double d = c.D;
      OffsetChain(chain, d, context);
      const std::string what = std::string(c.Clockwise ? "clockwise" : "anticlockwise") + " " +
                               std::to_string(c.D) + (corner == CornerCode::kSharp ? " sharp" : "");
      EXPECT_EQ(context.OpenChain, 0) << what;
      EXPECT_EQ(context.OffsetWarning, 0) << what;
      ASSERT_EQ(chain.Count, 2) << what;
      const ChainElement& arc = chain[2];
      ASSERT_EQ(arc.Kind, ChainElementKind::kArc) << what;
      EXPECT_EQ(arc.D[3], 2) << what;
      EXPECT_EQ(arc.D[4], 5) << what;
      EXPECT_EQ(arc.D[6], c.Clockwise ? -c.Radius : c.Radius) << what;
      EXPECT_EQ(arc.D[8] - arc.D[7], c.Clockwise ? -360 : 360) << what;
    }
  }
}

// A circle drawn as two halves round one centre becomes one arc. Turned and rounded, the halves'
// angles run from 342.7 to 522.7 and on to 342.7, and the merged arc's angles lie a whole turn
// apart only to the last bit: it is still the full circle at the offset radius.
TEST(OffsetChain, TwoHalvesOfATurnedCircleGiveTheFullCircle) {
  const double halves[][4] = {
      {0, 180, 180, 360}, {342.7, 522.7, 162.7, 342.7}, {162.7, 342.7, 342.7, 522.7}};
  const double cx = -0.3498, cy = 0.8945, r = 0.25;
  for (const auto& h : halves) {
    for (const double d0 : {0.025, -0.025, 0.075}) {
      for (const double corner : {CornerCode::kSharp, CornerCode::kRoll}) {
        ChainArray chain =
            Started(cx + r * std::cos(h[0] * M_PI / 180), cy + r * std::sin(h[0] * M_PI / 180));
        AddArc(chain, cx, cy, r, h[0], h[1]);
        AddArc(chain, cx, cy, r, h[2], h[3]);
        MarkChainEnds(chain);
        const ChainArray drawn = chain;
        OffsetContext context = Context(corner);
        double d = d0;
        OffsetChain(chain, d, context);
        const std::string what = std::to_string(h[0]) + " " + std::to_string(d0);
        EXPECT_EQ(chain.Count, 2) << what;
        if (chain.Count != 2) continue;
        ASSERT_EQ(chain[2].Kind, ChainElementKind::kArc) << what;
        EXPECT_NEAR(chain[2].D[6], r - d0, 1e-9) << what;
        EXPECT_FALSE(OffsetComesNearer(chain, drawn, d0, 1e-6)) << what;
        EXPECT_FALSE(OffsetLeavesWallUncut(chain, drawn, d0, 1e-6)) << what;
      }
    }
  }
}

// A circle another program wrote as two halves through the same two points about centres 1.6e-6
// apart: each half runs a little past half a turn about its own centre, and the merged arc passes
// the whole turn by 2.4e-4 degrees. It is the full circle at the offset radius either way round,
// not a circle and a sliver read as an arc turned inside out and dropped.
TEST(OffsetChain, TwoHalvesAboutCentresAHairApartGiveTheFullCircle) {
  struct Half {
    double Cx, Cy, R, From, To;
  };
  const Half first{-4.234037670703, -9.773501278393, 0.377537578145, 2.364698776934,
                   185.27664996863};
  const Half second{-4.234037565462, -9.77350285427, 0.377537538018, 185.276410355341,
                    362.364938390224};
  for (const bool clockwise : {false, true}) {
    for (const double d0 : {0.0075, -0.0075, 0.1}) {
      for (const double corner : {CornerCode::kSharp, CornerCode::kRoll}) {
        ChainArray chain = Started(-3.856821588081, -9.757924053872);
        if (!clockwise) {
          AddArc(chain, first.Cx, first.Cy, first.R, first.From, first.To);
          AddArc(chain, second.Cx, second.Cy, second.R, second.From, second.To);
        } else {
          AddArc(chain, second.Cx, second.Cy, -second.R, second.To, second.From);
          AddArc(chain, first.Cx, first.Cy, -first.R, first.To, first.From);
        }
        MarkChainEnds(chain);
        const ChainArray drawn = chain;
        OffsetContext context = Context(corner);
        double d = d0;
        OffsetChain(chain, d, context);
        const std::string what = std::to_string(clockwise) + " " + std::to_string(d0);
        EXPECT_EQ(chain.Count, 2) << what;
        if (chain.Count != 2) continue;
        ASSERT_EQ(chain[2].Kind, ChainElementKind::kArc) << what;
        EXPECT_NEAR(std::fabs(chain[2].D[6]), first.R + (clockwise ? d0 : -d0), 1e-5) << what;
        EXPECT_NEAR(std::fabs(chain[2].D[8] - chain[2].D[7]), 360, 1e-9) << what;
        EXPECT_FALSE(OffsetComesNearer(chain, drawn, d0, 1e-5)) << what;
        EXPECT_FALSE(OffsetLeavesWallUncut(chain, drawn, d0, 1e-5)) << what;
      }
    }
  }
}

// A plate 2 wide with a round top of radius 1 and a notch 0.6 deep and 0.4 high in its right side;
// the arm below the notch is 0.6 high, the one above it 0.5, from (0, 0) either way round.
ChainArray NotchedPlate(bool clockwise) {
  ChainArray chain = Started(0, 0);
  if (!clockwise) {
    const double corners[][2] = {{0, 0}, {2, 0}, {2, 0.6}, {1.4, 0.6}, {1.4, 1}, {2, 1}, {2, 1.5}};
    for (int i = 1; i < 7; ++i) {
      AddLine(chain, corners[i - 1][0], corners[i - 1][1], corners[i][0], corners[i][1]);
    }
    AddArc(chain, 1, 1.5, 1, 0, 180);
    AddLine(chain, 0, 1.5, 0, 0);
  } else {
    AddLine(chain, 0, 0, 0, 1.5);
    AddArc(chain, 1, 1.5, -1, 180, 0);
    const double corners[][2] = {{2, 1.5}, {2, 1}, {1.4, 1}, {1.4, 0.6}, {2, 0.6}, {2, 0}, {0, 0}};
    for (int i = 1; i < 7; ++i) {
      AddLine(chain, corners[i - 1][0], corners[i - 1][1], corners[i][0], corners[i][1]);
    }
  }
  MarkChainEnds(chain);
  return chain;
}

// A tool of 0.75 inside the plate cannot enter the arm below the notch: the offset leaves out the
// arm's walls, whichever way round the plate was drawn, and keeps every other wall at the radius.
// Rolled, the notch's inside corners are rounded at the radius, and the bottom side meets the
// rounding below the notch where it keeps clear of the arm's walls. Sharp, the corner at the
// arm's mouth (1.4, 0.6) has lost the arm's floor it squares with: the bottom side's offset runs
// on to (1.1, 0.375), where the tool touches the corner, and is rolled round the corner up to the
// notch's wall; a square at (1.025, 0.375) would leave the floor from 1.025 to 1.1 uncut.
TEST(OffsetChain, AnArmNarrowerThanTheToolIsLeftOutEitherWayRound) {
  const std::vector<std::pair<double, double>> corners = {
      {0.375, 0.375}, {1.1, 0.375}, {1.025, 0.6}, {1.025, 1.375},
      {1.625, 1.375}, {1.625, 1.5}, {0.375, 1.5}};
  for (const double corner : {CornerCode::kSharp, CornerCode::kRoll}) {
    for (const bool clockwise : {false, true}) {
      ChainArray chain = NotchedPlate(clockwise);
      const ChainArray drawn = chain;
      OffsetContext context = Context(corner);
      const double wanted = clockwise ? -0.375 : 0.375;
      double d = wanted;
      OffsetChain(chain, d, context);
      const std::string what =
          std::string(clockwise ? "clockwise" : "anticlockwise") + " " + std::to_string(corner);
      EXPECT_FALSE(OffsetComesNearer(chain, drawn, wanted, 1e-6)) << what;
      EXPECT_FALSE(OffsetLeavesWallUncut(chain, drawn, wanted, 1e-3)) << what;
      if (corner == CornerCode::kRoll) {
        EXPECT_EQ(CountKind(chain, ChainElementKind::kArc), 3) << what;
        continue;
      }
      ASSERT_EQ(chain.Count, 8) << what;
      EXPECT_EQ(CountKind(chain, ChainElementKind::kArc), 2) << what;
      ExpectConnected(chain, true, 1e-6);
      for (int i = 2; i <= chain.Count; ++i) {
        const std::pair<double, double> end = ChainElementEnd(chain[i]);
        const auto [x, y] = end;
        const bool at_corner = std::any_of(corners.begin(), corners.end(), [&end](const auto& c) {
          return std::hypot(c.first - end.first, c.second - end.second) < 1e-6;
        });
        EXPECT_TRUE(at_corner) << what << " element " << i << " ends at " << x << ", " << y;
        if (chain[i].Kind == ChainElementKind::kArc) {
          const bool top = chain[i].D[4] > 1;
          EXPECT_NEAR(std::fabs(chain[i].D[6]), top ? 0.625 : 0.375, 1e-6) << what;
          EXPECT_NEAR(chain[i].D[3], top ? 1 : 1.4, 1e-9) << what;
          EXPECT_NEAR(chain[i].D[4], top ? 1.5 : 0.6, 1e-9) << what;
        }
      }
    }
  }
}

// The notched plate, the arm's floor an arc of radius 0.35 bulging up into the notch, cut inside
// sharp with the tool of 0.75, whichever way round it was drawn: the arm is left out, its floor
// arc vanishing, and the corner at the arm's mouth (1.4, 0.6), where the notch's wall meets the
// arc, has lost the floor it squared with. The bottom side's offset runs on to (1.1, 0.375), where
// the tool touches that corner, and is rolled round it up to the notch's wall, as it is when the
// floor is a line.
TEST(OffsetChain, AnArmWhoseFloorIsAnArcIsLeftOutWithItsMouthCornerRolled) {
  const double cy = 0.6 - std::sqrt(0.35 * 0.35 - 0.3 * 0.3);
  const double from = std::atan2(0.6 - cy, 0.3) * 180 / M_PI;
  for (const bool clockwise : {false, true}) {
    ChainArray chain = Started(0, 0);
    if (!clockwise) {
      AddLine(chain, 0, 0, 2, 0);
      AddLine(chain, 2, 0, 2, 0.6);
      AddArc(chain, 1.7, cy, 0.35, from, 180 - from);
      const double corners[][2] = {{1.4, 0.6}, {1.4, 1}, {2, 1}, {2, 1.5}};
      for (int i = 1; i < 4; ++i) {
        AddLine(chain, corners[i - 1][0], corners[i - 1][1], corners[i][0], corners[i][1]);
      }
      AddArc(chain, 1, 1.5, 1, 0, 180);
      AddLine(chain, 0, 1.5, 0, 0);
    } else {
      AddLine(chain, 0, 0, 0, 1.5);
      AddArc(chain, 1, 1.5, -1, 180, 0);
      const double corners[][2] = {{2, 1.5}, {2, 1}, {1.4, 1}, {1.4, 0.6}};
      for (int i = 1; i < 4; ++i) {
        AddLine(chain, corners[i - 1][0], corners[i - 1][1], corners[i][0], corners[i][1]);
      }
      AddArc(chain, 1.7, cy, -0.35, 180 - from, from);
      AddLine(chain, 2, 0.6, 2, 0);
      AddLine(chain, 2, 0, 0, 0);
    }
    MarkChainEnds(chain);
    const ChainArray drawn = chain;
    OffsetContext context = Context(CornerCode::kSharp);
    const double wanted = clockwise ? -0.375 : 0.375;
    double d = wanted;
    OffsetChain(chain, d, context);
    const std::string what = clockwise ? "clockwise" : "anticlockwise";
    ASSERT_GT(chain.Count, 1) << what;
    ExpectConnected(chain, true, 1e-6);
    EXPECT_FALSE(OffsetComesNearer(chain, drawn, wanted, 1e-6)) << what;
    EXPECT_FALSE(OffsetLeavesWallUncut(chain, drawn, wanted, 1e-3)) << what;
    EXPECT_TRUE(SomeElementEndsAt(chain, 1.1, 0.375)) << what;
  }
}

// A piece of an outline: a line, a small outward bulge (an arc of 2.47, less than the tool radius),
// a hollow arc and a line, cut on the bulge's inside with sharp corners and the tool of 6. The
// bulge vanishes and is left out; the line's offset misses the hollow arc's. The corner where the
// line meets the bulge is rolled, and the hollow arc keeps its place after it: the next line's
// offset never runs across the bulge's ends nearer than the tool radius, and every wall the tool
// fits beside is cut.
TEST(OffsetChain, ALineMissingAHollowArcAcrossAVanishedBulgeRollsTheBulgesEnd) {
  ChainArray chain = Started(11.133307, 7.340689);
  AddLine(chain, 11.133307, 7.340689, 8.235621, 14.713401);
  AddArc(chain, 5.824566, 15.231821, 2.46616, 347.865153, 402.618713);
  AddArc(chain, 14.560544, 20.695933, -7.892978, 208.731801, 160.994789);
  AddLine(chain, 7.097821, 23.266314, 5.255952, 26.775541);
  MarkChainEnds(chain);
  const ChainArray drawn = chain;
  OffsetContext context = Context(CornerCode::kSharp);
  double d = 3;
  OffsetChain(chain, d, context);
  ASSERT_GT(chain.Count, 1);
  ExpectConnected(chain, false, 1e-6);
  EXPECT_EQ(CountKind(chain, ChainElementKind::kArc), 2);
  EXPECT_FALSE(OffsetComesNearer(chain, drawn, 3, 1e-6));
  std::pair<double, double> where{0, 0};
  EXPECT_FALSE(OffsetClearance(chain, drawn, 3).LeavesWallUncut(1e-3, &where))
      << "uncut near (" << where.first << ", " << where.second << ")";
}

// A circle of radius 10 about the origin with a feature of width w at its top: the arc runs from
// the feature's left foot round to its right foot the long way, then the feature's sides and end,
// up (a tab) or down (a slot) to `top`. Clockwise, the same outline is drawn from the right foot.
// The chain starts with its element `first` (0 the arc, 2 the feature's end).
ChainArray CircleWithFeature(double w, double top, bool clockwise, int first = 0) {
  const double h = w / 2;
  const double base = std::sqrt(100 - h * h);
  const double side = Deg(std::atan2(base, h));
  const double s = clockwise ? -1 : 1;
  const ChainElement elements[] = {clockwise ? ArcElement(0, 0, -10, side, 180 - side - 360)
                                             : ArcElement(0, 0, 10, 180 - side, 360 + side),
                                   LineElement(s * h, base, s * h, top),
                                   LineElement(s * h, top, -s * h, top),
                                   LineElement(-s * h, top, -s * h, base)};
  const auto [x, y] = ChainElementStart(elements[first]);
  ChainArray chain = Started(x, y);
  for (int k = 0; k < 4; ++k) chain[++chain.Count] = elements[(first + k) % 4];
  MarkChainEnds(chain);
  return chain;
}

// A circle with a feature narrower than the tool, its chain offset; `what` names the case.
struct FeatureCase {
  double Width, Top;
  bool Clockwise;
  int First;
  double Distance;  // positive on the left
  double Radius;    // of the circle cut

  std::string What() const {
    return std::to_string(Width) + " to " + std::to_string(Top) +
           (Clockwise ? " clockwise" : " anticlockwise") + " from " + std::to_string(First);
  }
  ChainArray Drawn() const { return CircleWithFeature(Width, Top, Clockwise, First); }
  ChainArray Offset(double corner, OffsetContext& context) const {
    ChainArray chain = Drawn();
    context = Context(corner);
    double d = Distance;
    OffsetChain(chain, d, context);
    return chain;
  }
};

// A tab narrower than the tool off a circle cut inside, or such a slot into it cut outside, with
// sharp corners: the feature's sides turn back and the arc's ends meet round its circle, which is
// cut whole at the distance. Started at the tab's end, the sides' offsets stand past their walls'
// feet, in the mouth between the feet that is room for no line of the tab, and the circle is cut
// whole as well. Started at the tab's first side, the second side misses the arc and a corner arc
// goes in at its foot, which the circle keeps the distance from: the circle is cut whole again.
TEST(OffsetChain, AFeatureNarrowerThanTheToolLeavesTheWholeCircle) {
  const FeatureCase cases[] = {
      {3.2, 13, false, 0, 3, 7},  {3.2, 20, false, 0, 3, 7},  {5.9, 10.5, false, 0, 3, 7},
      {5.9, 12, false, 0, 3, 7},  {3.2, 13, true, 0, -3, 7},  {5.9, 12, true, 0, -3, 7},
      {3.2, 8, false, 0, -3, 13}, {5.9, 6, false, 0, -3, 13}, {5.9, 12, false, 2, 3, 7},
      {4, 20, true, 2, -3, 7},    {5, 8, false, 2, -3, 13},   {3.2, 13, false, 1, 3, 7},
      {2, 16, true, 1, -3, 7},
  };
  for (const FeatureCase& c : cases) {
    const std::string what = c.What();
    const ChainArray drawn = c.Drawn();
    OffsetContext context;
    const ChainArray chain = c.Offset(CornerCode::kSharp, context);
    EXPECT_EQ(chain.Count, 2) << what;
    if (chain.Count != 2) continue;
    const ChainElement& arc = chain[2];
    ASSERT_EQ(arc.Kind, ChainElementKind::kArc) << what;
    EXPECT_EQ(arc.D[3], 0) << what;
    EXPECT_EQ(arc.D[4], 0) << what;
    EXPECT_NEAR(arc.D[6], c.Clockwise ? -c.Radius : c.Radius, 1e-12) << what;
    EXPECT_NEAR(arc.D[8] - arc.D[7], c.Clockwise ? -360 : 360, 1e-9) << what;
    EXPECT_EQ(context.OffsetWarning, 0) << what;
    EXPECT_FALSE(OffsetComesNearer(chain, drawn, 3, 1e-6)) << what;
  }
}

// The same features with rolled corners, the chain started at the feature's end or at its second
// side: the two sides' offsets run against each other across the pair that closes the chain, each
// lying wholly nearer the other's wall than the distance, and both go. What is left is the arc at
// the distance between the feet and the rolls round the feet, which meet at the point the
// distance from both feet.
TEST(OffsetChain, AFeatureNarrowerThanTheToolIsRolledRoundItsFeetWhereverTheChainStarts) {
  const FeatureCase cases[] = {
      {5.9, 20, false, 2, 3, 7}, {5.9, 20, false, 3, 3, 7}, {3.2, 13, false, 2, 3, 7},
      {5.9, 20, true, 2, -3, 7}, {4, 16, true, 3, -3, 7},   {5, 6, false, 2, -3, 13},
      {5, 6, false, 3, -3, 13},
  };
  for (const FeatureCase& c : cases) {
    const std::string what = c.What();
    const ChainArray drawn = c.Drawn();
    OffsetContext context;
    const ChainArray chain = c.Offset(CornerCode::kRoll, context);
    EXPECT_EQ(chain.Count, 4) << what;
    EXPECT_EQ(CountKind(chain, ChainElementKind::kArc), chain.Count - 1) << what;
    const double h = c.Width / 2, base = std::sqrt(100 - h * h);
    int circles = 0, rolls = 0;
    for (int i = 2; i <= chain.Count; ++i) {
      const ChainElement& e = chain[i];
      if (e.D[3] == 0 && e.D[4] == 0) {
        ++circles;
        EXPECT_NEAR(std::fabs(e.D[6]), c.Radius, 1e-12) << what;
        // Round from foot to foot the long way, in the arc's own direction.
        const double turn = e.D[6] > 0 ? e.D[8] - e.D[7] : e.D[7] - e.D[8];
        EXPECT_NEAR(std::fmod(turn + 720, 360), 360 - 2 * Deg(std::asin(h / 10)), 1e-9) << what;
      } else {
        ++rolls;
        EXPECT_NEAR(std::fabs(e.D[3]), h, 1e-12) << what;
        EXPECT_NEAR(e.D[4], base, 1e-12) << what;
        EXPECT_NEAR(std::fabs(e.D[6]), 3, 1e-12) << what;
      }
    }
    EXPECT_EQ(circles, 1) << what;
    EXPECT_EQ(rolls, 2) << what;
    ExpectConnected(chain, true);
    // The rolls meet 3 from both feet, on the side of the cut.
    const double meet = base + (c.Radius < 10 ? -1 : 1) * std::sqrt(9 - h * h);
    EXPECT_TRUE(SomeElementEndsAt(chain, 0, meet)) << what;
    EXPECT_FALSE(OffsetComesNearer(chain, drawn, 3, 1e-6)) << what;
    EXPECT_FALSE(OffsetLeavesWallUncut(chain, drawn, c.Distance, 1e-6)) << what;
  }
}

// The plate eight times as large, chained clockwise from each of its corners and from the middle
// of its bottom side, cut inside with the tool of 6: the arm below the notch (4.8 high) is left
// out wherever the chain starts. Started at the arm's mouth, the arm's floor is the chain's last
// survivor and runs against the bottom side, its first, across the pair that closes the chain;
// the floor is squeezed out there too, and the rounding of the notch's corner meets the bottom
// side at (8.8, 3), the crossing clear of the arm's walls. Sharp, the notch's corner at the arm's
// mouth is rolled all the same, as its square stood on the arm's floor; the notch's other corners
// are square.
TEST(OffsetChain, AnArmNarrowerThanTheToolIsLeftOutWhereverTheChainStarts) {
  struct Piece {
    bool Arc;
    double X, Y;  // the end; an arc's centre is (8, 12), clockwise over the top
  };
  // Round from (16, 0); the first piece is the bottom side's right half, left out when the side
  // is drawn whole.
  const std::vector<Piece> pieces = {{false, 8, 0},      {false, 0, 0},    {false, 0, 12},
                                     {true, 16, 12},     {false, 16, 8},   {false, 11.2, 8},
                                     {false, 11.2, 4.8}, {false, 16, 4.8}, {false, 16, 0}};
  for (const auto& [corner, arcs] : {std::pair{CornerCode::kRoll, 3}, {CornerCode::kSharp, 2}}) {
    for (const bool split : {true, false}) {
      const std::vector<Piece> ring(pieces.begin() + (split ? 0 : 1), pieces.end());
      const std::size_t n = ring.size();
      for (std::size_t start = 0; start < n; ++start) {
        const Piece& before = ring[(start + n - 1) % n];
        ChainArray chain = Started(before.X, before.Y);
        double x = before.X, y = before.Y;
        for (std::size_t k = 0; k < n; ++k) {
          const Piece& p = ring[(start + k) % n];
          if (p.Arc) {
            AddArc(chain, 8, 12, -8, 180, 0);
          } else {
            AddLine(chain, x, y, p.X, p.Y);
          }
          x = p.X;
          y = p.Y;
        }
        MarkChainEnds(chain);
        const ChainArray drawn = chain;
        OffsetContext context = Context(corner);
        double d = -3;
        OffsetChain(chain, d, context);
        const std::string what = std::string(split ? "bottom in halves" : "bottom whole") +
                                 ", from " + std::to_string(before.X) + ", " +
                                 std::to_string(before.Y) + ", corners " + std::to_string(corner);
        ASSERT_GT(chain.Count, 1) << what;
        ExpectConnected(chain, true, 1e-6);
        EXPECT_FALSE(OffsetComesNearer(chain, drawn, -3, 1e-6)) << what;
        EXPECT_FALSE(OffsetLeavesWallUncut(chain, drawn, -3, 1e-3)) << what;
        EXPECT_EQ(CountKind(chain, ChainElementKind::kArc), arcs) << what;
        EXPECT_TRUE(SomeElementEndsAt(chain, 8.8, 3)) << what;
      }
    }
  }
}

// A line that goes out and comes back along itself, as a closed chain of two lines, offset to
// either side with rolled or sharp corners: the cut runs along both sides and round both ends,
// each half a circle about the end at the distance, the far point of each round one distance
// beyond it. A sharp corner has no mitre point at a half-turn: the tool rolls round the tip as
// the shortest path that reaches it.
TEST(OffsetChain, ALineThatComesBackAlongItselfIsRolledRoundBothEnds) {
  for (const double corner : {CornerCode::kRoll, CornerCode::kSharp})
    for (const double degrees : {0.0, 90.0, 135.81, 224.19}) {
      for (const double d0 : {0.5, -0.5}) {
        const double ux = std::cos(degrees * M_PI / 180), uy = std::sin(degrees * M_PI / 180);
        const double tx = 1 + 4 * ux, ty = 2 + 4 * uy;
        ChainArray chain = Started(1, 2);
        AddLine(chain, 1, 2, tx, ty);
        AddLine(chain, tx, ty, 1, 2);
        MarkChainEnds(chain);
        const ChainArray drawn = chain;
        OffsetContext context = Context(corner);
        double d = d0;
        OffsetChain(chain, d, context);
        const std::string what = std::string(corner == CornerCode::kRoll ? "rolled, " : "sharp, ") +
                                 std::to_string(degrees) + " degrees, " + std::to_string(d0);
        ASSERT_EQ(chain.Count, 5) << what;
        EXPECT_EQ(CountKind(chain, ChainElementKind::kArc), 2) << what;
        ExpectConnected(chain, true, 1e-6);
        EXPECT_FALSE(OffsetComesNearer(chain, drawn, d0, 1e-6)) << what;
        EXPECT_FALSE(OffsetLeavesWallUncut(chain, drawn, d0, 1e-3)) << what;
        for (const auto& [x, y] :
             {std::pair{tx + 0.5 * ux, ty + 0.5 * uy}, std::pair{1 - 0.5 * ux, 2 - 0.5 * uy}}) {
          bool passes = false;
          for (int i = 2; i <= chain.Count; ++i) {
            if (chain[i].Kind != ChainElementKind::kArc) continue;
            EXPECT_NEAR(std::fabs(chain[i].D[6]), 0.5, 1e-6) << what;
            const double from = std::hypot(x - chain[i].D[3], y - chain[i].D[4]);
            passes = passes || std::fabs(from - 0.5) < 1e-6;
          }
          EXPECT_TRUE(passes) << what << ": " << x << ", " << y;
        }
      }
    }
}

// The same plate cut outside with the tool of 0.75, which cannot enter the notch (0.4 high).
// Rolled, the roundings of the notch's two outer corners cross twice, once out beyond the mouth and
// once inside the notch, 0.2 from its floor and roof; equally far from where the first rounding
// stood, the joint is the crossing that keeps clear of the notch's walls. Sharp, the sides' offsets
// meet beyond the mouth.
TEST(OffsetChain, ANotchNarrowerThanTheToolIsBridgedOutsideItEitherWayRound) {
  const double mouth = 2 + std::sqrt(0.375 * 0.375 - 0.2 * 0.2);
  for (const double corner : {CornerCode::kSharp, CornerCode::kRoll}) {
    for (const bool clockwise : {false, true}) {
      ChainArray chain = NotchedPlate(clockwise);
      const ChainArray drawn = chain;
      OffsetContext context = Context(corner);
      const double wanted = clockwise ? 0.375 : -0.375;
      double d = wanted;
      OffsetChain(chain, d, context);
      const std::string what =
          std::string(clockwise ? "clockwise" : "anticlockwise") + " " + std::to_string(corner);
      ASSERT_GT(chain.Count, 1) << what;
      EXPECT_FALSE(OffsetComesNearer(chain, drawn, wanted, 1e-6)) << what;
      EXPECT_FALSE(OffsetLeavesWallUncut(chain, drawn, wanted, 1e-3)) << what;
      if (corner == CornerCode::kSharp) continue;
      EXPECT_TRUE(SomeElementEndsAt(chain, mouth, 0.8)) << what;
    }
  }
}

// An inside corner rounded smaller than the tool, as large as its radius, or larger by less than
// the offset rounds away, cut on its inside at 0.525: the sides' offsets meet at (1.525, 0.525)
// with either corner style. A line across the rounding's chord would cut the corner short and
// leave the sides beside it uncut.
TEST(OffsetChain, ARoundingNoLargerThanTheToolLetsItsSidesMeet) {
  for (const double rounding : {0.5, 0.525, 0.5250004}) {
    for (const double corner : {CornerCode::kSharp, CornerCode::kRoll}) {
      const std::string what = std::to_string(rounding) + " " + std::to_string(corner);
      ChainArray chain = Started(1, 1.5);
      AddLine(chain, 1, 1.5, 1, rounding);
      AddArc(chain, 1 + rounding, rounding, rounding, 180, 270);
      AddLine(chain, 1 + rounding, 0, 3, 0);
      MarkChainEnds(chain);
      const ChainArray drawn = chain;
      OffsetContext context = Context(corner);
      double d = 0.525;
      OffsetChain(chain, d, context);
      ASSERT_EQ(chain.Count, 3) << what;
      const auto [x, y] = ChainElementEnd(chain[2]);
      EXPECT_NEAR(x, 1.525, 1e-6) << what;
      EXPECT_NEAR(y, 0.525, 1e-6) << what;
      EXPECT_FALSE(OffsetComesNearer(chain, drawn, 0.525, 1e-6)) << what;
      EXPECT_FALSE(OffsetLeavesWallUncut(chain, drawn, 0.525, 1e-3)) << what;
    }
  }
}

// A large clockwise arc running into a small anticlockwise one at a glancing corner, as a smooth
// outline drawn elsewhere meets itself, offset on the outside of the corner: the offset circles
// cross at a glancing angle, a hair inside where they would touch. The arcs are joined where they
// cross, so that the second starts on its own circle where the first ends; a point on the line of
// their centres would be a hair off both, and the second arc would not start where the first ends.
TEST(OffsetChain, ArcsMeetingAtAGlancingCornerAreJoinedWhereTheirOffsetsCross) {
  for (const double corner_degrees : {0.05, 0.21}) {
    for (const double d : {-0.5, -2.5}) {
      const std::string what = std::to_string(corner_degrees) + " " + std::to_string(d);
      const double big = 164.637, small = 15.143, t = corner_degrees * M_PI / 180;
      ChainArray chain =
          Started(-big + big * std::cos(6 * M_PI / 180), big * std::sin(6 * M_PI / 180));
      AddArc(chain, -big, 0, -big, 6, 0);
      AddArc(chain, small * std::cos(t), small * std::sin(t), small, 180 + corner_degrees, 285);
      MarkChainEnds(chain);
      const ChainArray drawn = chain;
      OffsetContext context = Context(CornerCode::kRoll);
      double distance = d;
      OffsetChain(chain, distance, context);
      ASSERT_GE(chain.Count, 3) << what;
      for (int i = 3; i <= chain.Count; ++i) {
        if (chain[i].Kind != ChainElementKind::kArc) continue;
        const auto [x, y] = ChainElementEnd(chain[i - 1]);
        EXPECT_NEAR(std::hypot(x - chain[i].D[3], y - chain[i].D[4]), std::fabs(chain[i].D[6]),
                    1e-9)
            << what << " element " << i;
      }
      EXPECT_FALSE(OffsetComesNearer(chain, drawn, std::fabs(d), 1e-9)) << what;
    }
  }
}

// A slot whose half circles were written a little smaller than its half width: its straight sides
// pass the circles by 0.0005, within the chaining tolerance. The offset keeps the half circles,
// joined to the sides where they come nearest, on either side of the slot and with either corner.
TEST(OffsetChain, ArcsThatTheirTangentLinesMissByLessThanTheChainingToleranceAreKept) {
  const double gap = 0.0005;
  for (const double d0 : {1.0, -1.0}) {
    for (const double corner : {CornerCode::kSharp, CornerCode::kRoll}) {
      ChainArray chain = Started(0, 0);
      AddLine(chain, 0, 0, 10, 0);
      AddArc(chain, 10, 3, 3 - gap, 270, 450);
      AddLine(chain, 10, 6, 0, 6);
      AddArc(chain, 0, 3, 3 - gap, 90, 270);
      MarkChainEnds(chain);
      const ChainArray drawn = chain;
      OffsetContext context = Context(corner);
      double d = d0;
      OffsetChain(chain, d, context);
      const std::string what = std::to_string(d0) + " " + std::to_string(corner);
      EXPECT_EQ(CountKind(chain, ChainElementKind::kArc), 2) << what;
      ExpectConnected(chain, true, 1e-3);
      EXPECT_FALSE(OffsetComesNearer(chain, drawn, d0, 1e-3)) << what;
      EXPECT_FALSE(OffsetLeavesWallUncut(chain, drawn, d0, 1e-3)) << what;
    }
  }
}

TEST(OffsetChain, SlotOffsetMatchesTheExactOffset) {
  for (const double d0 : {-2.0, 2.0, -0.5, 4.5}) {
    ChainArray chain = Slot(10, 5);
    OffsetContext context = Context(CornerCode::kRoll);
    double d = d0;
    OffsetChain(chain, d, context);
    ASSERT_EQ(chain.Count, 5) << d0;
    const double r = 5 - d0;
    EXPECT_NEAR(chain[2].D[2], d0 > 0 ? d0 : d0, 1e-9);
    EXPECT_NEAR(chain[2].D[1], 0, 1e-9);
    EXPECT_NEAR(chain[2].D[4], 10, 1e-9);
    EXPECT_NEAR(chain[3].D[6], r, 1e-12);
    EXPECT_NEAR(chain[3].D[3], 10, 1e-12);
    EXPECT_NEAR(chain[4].D[2], 10 - d0, 1e-9);
    EXPECT_NEAR(chain[5].D[6], r, 1e-12);
    ExpectConnected(chain, true);
    EXPECT_EQ(context.OffsetWarning, 0);
  }
}

TEST(OffsetChain, CornerCommandStopsOnAVanishingArc) {
  ChainArray chain = Started(2, 0);
  AddArc(chain, 0, 0, 2, 0, 90);
  MarkChainEnds(chain);
  OffsetContext context = Context(CornerCode::kRoll);
  context.CornerCommand = true;
  double d = 2;
  OffsetChain(chain, d, context);
  EXPECT_EQ(context.AbortFlag, -1);
  EXPECT_EQ(chain.Count, 2);
}

TEST(OffsetChain, CancelAtTheStatusPointLeavesTheChain) {
  ChainArray chain = Square(10);
  OffsetContext context = Context(CornerCode::kSharp);
  context.AbortRequested = [] { return true; };
  double d = -1;
  OffsetChain(chain, d, context);
  EXPECT_EQ(context.StopCode, kStopCodeCancelled);
  EXPECT_EQ(chain.Count, 5);
  EXPECT_EQ(chain[2].D[2], 0);
}

// Points along an offset element.
std::vector<std::pair<double, double>> Samples(const ChainElement& e) {
  std::vector<std::pair<double, double>> points;
  for (int k = 0; k <= 8; ++k) {
    const double t = k / 8.0;
    if (e.Kind == ChainElementKind::kArc) {
      double s = e.D[7], f = e.D[8];
      if (e.D[6] < 0) std::swap(s, f);
      s = std::fmod(std::fmod(s, 360) + 360, 360);
      f = std::fmod(std::fmod(f, 360) + 360, 360);
      if (f <= s) f += 360;
      const double a = (s + (f - s) * t) * M_PI / 180;
      points.emplace_back(e.D[3] + std::fabs(e.D[6]) * std::cos(a),
                          e.D[4] + std::fabs(e.D[6]) * std::sin(a));
    } else {
      points.emplace_back(e.D[1] + (e.D[4] - e.D[1]) * t, e.D[2] + (e.D[5] - e.D[2]) * t);
    }
  }
  return points;
}

TEST(OffsetChain, SeededOffsetsLieAtTheOffsetDistance) {
  std::mt19937 random(20261214);
  int checked = 0;
  for (int round = 0; round < 60; ++round) {
    const int corners = 8 + round % 24;
    const ChainArray source = Star(random, corners, 30, 40, round % 3 == 0 ? 0.0 : 0.3);
    for (const double corner : {CornerCode::kRoll, CornerCode::kSharp}) {
      for (const double d0 : {-1.5, 1.0}) {
        ChainArray chain = source;
        OffsetContext context = Context(corner);
        double d = d0;
        OffsetChain(chain, d, context);
        ASSERT_GT(chain.Count, 2) << round;
        for (int i = 2; i <= chain.Count; ++i) {
          for (const auto& [x, y] : Samples(chain[i])) {
            const double distance = DistanceToChain(source, x, y);
            // No point of the offset comes nearer to the chain than the distance; rolled
            // corners keep every point exactly at it.
            EXPECT_GT(distance, std::fabs(d0) - 1e-6) << round << " element " << i;
            if (corner == CornerCode::kRoll && d0 < 0) {
              EXPECT_NEAR(distance, std::fabs(d0), 1e-6) << round << " element " << i;
            }
            ++checked;
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

// A polygon through the given corners in the order given, closed unless asked otherwise.
ChainArray PolygonChain(const std::vector<std::pair<double, double>>& corners, bool closed = true) {
  ChainArray chain = Started(corners[0].first, corners[0].second);
  for (std::size_t k = 0; k + (closed ? 0 : 1) < corners.size(); ++k) {
    const auto [x1, y1] = corners[k];
    const auto [x2, y2] = corners[(k + 1) % corners.size()];
    AddLine(chain, x1, y1, x2, y2);
  }
  MarkChainEnds(chain);
  return chain;
}

// The square of the given side about the origin, turned by the given angle, anticlockwise.
ChainArray TurnedSquare(double side, double degrees) {
  std::vector<std::pair<double, double>> corners;
  for (int k = 0; k < 4; ++k) {
    const double a = (degrees + 45 + 90 * k) * M_PI / 180;
    corners.emplace_back(side / M_SQRT2 * std::cos(a), side / M_SQRT2 * std::sin(a));
  }
  return PolygonChain(corners);
}

ChainArray CircleChain(double cx, double cy, double r) {
  ChainArray chain = Started(cx + r, cy);
  AddArc(chain, cx, cy, r, 0, 180);
  AddArc(chain, cx, cy, r, 180, 360);
  MarkChainEnds(chain);
  return chain;
}

// A tab as tall as the distance, cut outside with sharp corners: the joint of the side before a
// tab side lands on the far end of that side's offset, which is a point until its next joint
// carries it on to the tab's mitre. It keeps its wall's direction meanwhile and the tab is cut
// round, wherever the chain starts; the first line, a point until the pair closing the chain
// joins its start, is judged once that joint is made.
TEST(OffsetChain, ATabAsTallAsTheDistanceIsCutRound) {
  struct Case {
    const char* Name;
    ChainArray Chain;
    std::vector<std::pair<double, double>> Mitres;
  };
  const std::vector<std::pair<double, double>> plate = {
      {0, 0}, {40, 0}, {40, 30}, {20.5, 30}, {20.5, 33}, {19.5, 33}, {19.5, 30}, {0, 30}};
  std::vector<std::pair<double, double>> from_tab(plate.begin() + 5, plate.end());
  from_tab.insert(from_tab.end(), plate.begin(), plate.begin() + 5);
  // 5, 12 and 13 make a right triangle: the circle of 13 passes through the side's end offset.
  const Case cases[] = {
      {"plate", PolygonChain(plate), {{23.5, 36}, {16.5, 36}}},
      {"plate from the tab", PolygonChain(from_tab), {{23.5, 36}, {16.5, 36}}},
      {"circle", CircleWithFeature(4, 12, false), {{5, 15}, {-5, 15}}},
  };
  for (const Case& c : cases) {
    ChainArray chain = c.Chain;
    OffsetContext context = Context(CornerCode::kSharp);
    double d = -3;
    OffsetChain(chain, d, context);
    ASSERT_GT(chain.Count, 2) << c.Name;
    ExpectConnected(chain, true);
    for (const auto& [x, y] : c.Mitres) EXPECT_TRUE(SomeElementEndsAt(chain, x, y)) << c.Name;
    EXPECT_FALSE(OffsetComesNearer(chain, c.Chain, 3, 1e-6)) << c.Name;
    EXPECT_EQ(context.OffsetWarning, 0) << c.Name;
  }
}

// With rolled corners every point of the offset lies at the distance from the chain to the last
// few bits of the numbers: no tolerance or stand-in radius of the offset's own shows in what is
// written.
TEST(OffsetChain, RolledOffsetsLieAtExactlyTheDistance) {
  std::mt19937 random(20261217);
  struct Case {
    const char* name;
    ChainArray chain;
  };
  const Case cases[] = {
      {"rectangle from the origin", PolygonChain({{0, 0}, {40, 0}, {40, 30}, {0, 30}})},
      {"clockwise rectangle", PolygonChain({{0, 0}, {0, 30}, {40, 30}, {40, 0}})},
      {"open rectangle", PolygonChain({{40, 30}, {0, 30}, {0, 0}, {40, 0}}, false)},
      {"square", Square(10)},
      {"square turned 30", TurnedSquare(20, 30)},
      {"square turned 45", TurnedSquare(20, 45)},
      {"triangle", PolygonChain({{0, 0}, {50, 0}, {10, 35}})},
      {"circle", CircleChain(3, -4, 12)},
      {"slot", Slot(10, 5)},
      {"star", Star(random, 12, 30, 40, 0.3)},
  };
  for (const Case& c : cases) {
    for (const double d0 : {-3.0, -0.5, 0.5, 3.0}) {
      ChainArray chain = c.chain;
      OffsetContext context = Context(CornerCode::kRoll);
      double d = d0;
      OffsetChain(chain, d, context);
      ASSERT_GE(chain.Count, 2) << c.name << " " << d0;
      double worst = 0;
      for (int i = 2; i <= chain.Count; ++i) {
        for (const auto& [x, y] : Samples(chain[i])) {
          const double distance = DistanceToChain(c.chain, x, y);
          // Inside a star the offset keeps clear of the chain where its concave corners cut it.
          if (distance < std::fabs(d0) + 1e-6) {
            worst = std::max(worst, std::fabs(distance - std::fabs(d0)));
          }
          EXPECT_GT(distance, std::fabs(d0) * (1 - 1e-12)) << c.name << " " << d0 << " " << i;
        }
      }
      EXPECT_LE(worst, 1e-12 * std::fabs(d0) * 8) << c.name << " " << d0;
      if (std::strstr(c.name, "rectangle") == nullptr) continue;
      // Lines along the axes move by exactly the distance: their ends are whole halves, with no
      // remainder of a sine of a right angle.
      for (int i = 2; i <= chain.Count; ++i) {
        if (chain[i].Kind != ChainElementKind::kLine) continue;
        for (const int k : {1, 2, 4, 5}) {
          const double v = chain[i].D[static_cast<std::size_t>(k)];
          EXPECT_EQ(v * 2, std::round(v * 2)) << c.name << " " << d0 << " " << i;
        }
      }
    }
  }
}

// A line that misses the next arc gets a corner arc; when the line misses that arc as well (the
// elements between them had vanished), the corner must not be given arc after arc, each costing a
// whole new pass over the chain.
TEST(OffsetChain, ACornerThatAnArcCannotCureGetsOneArc) {
  struct Case {
    unsigned seed;
    double corner;
    double distance;
  };
  const Case cases[] = {{2, CornerCode::kSharp, 6},
                        {1, CornerCode::kSharp, 6},
                        {6, CornerCode::kSharp, 6},
                        {7, CornerCode::kSharp, 3}};
  for (const Case& c : cases) {
    std::mt19937 random(c.seed);
    const int corners = 300;
    ChainArray chain = Star(random, corners, 240, 245, 0.3);
    OffsetContext context = Context(c.corner);
    int passes = 0;
    context.ShowPrompt = [&](const std::string& text) {
      if (text == std::string(kProcessingData) + " 1") ++passes;
    };
    double d = c.distance;
    OffsetChain(chain, d, context);
    EXPECT_GT(chain.Count, corners / 2) << c.seed;
    EXPECT_LT(passes, 40) << c.seed;
  }
}

// An offset run with what it reports, to compare join orders by.
struct OffsetOutcome {
  ChainArray Chain;
  OffsetContext Context;
  int Passes = 0;
};

OffsetOutcome OffsetInOrder(const ChainArray& source, double corner, double distance,
                            OffsetJoinOrder order, int first_element_index) {
  OffsetOutcome outcome{source, Context(corner), 0};
  outcome.Context.JoinOrder = order;
  outcome.Context.FirstElementIndex = first_element_index;
  // The offset pass shows the count 1; the joining pass counts on from 2.
  outcome.Context.ShowPrompt = [&outcome](const std::string& text) {
    if (text == std::string(kProcessingData) + " 1") ++outcome.Passes;
  };
  double d = distance;
  OffsetChain(outcome.Chain, d, outcome.Context);
  outcome.Context.ShowPrompt = nullptr;
  return outcome;
}

void ExpectSameBytes(const ChainArray& plain, const ChainArray& fast, const std::string& where) {
  ASSERT_EQ(plain.Count, fast.Count) << where;
  for (int i = 1; i <= plain.Count; ++i) {
    ASSERT_EQ(plain[i].Kind, fast[i].Kind) << where << " element " << i;
    ASSERT_EQ(plain[i].Attribute, fast[i].Attribute) << where << " element " << i;
    ASSERT_EQ(std::memcmp(plain[i].D.data(), fast[i].D.data(), sizeof(plain[i].D)), 0)
        << where << " element " << i;
  }
  EXPECT_EQ(plain.CornerPreparationDone, fast.CornerPreparationDone) << where;
}

// Toothed outlines a few units between corners: an inward offset of three or six makes teeth
// vanish and, with sharp corners, lines miss arcs all along the chain, so each run goes through
// many passes that the fast order takes up locally. Open chains have no closing pair.
TEST(OffsetChain, PassesTakenUpLocallyGiveTheChainOfFullPasses) {
  struct Family {
    const char* name;
    int corners;
    double radius_per_corner;  // 0.8 puts corners about five units apart
    double arc_share;
    bool open;
  };
  const Family families[] = {{"closed teeth", 400, 0.8, 0.3, false},
                             {"open teeth", 400, 0.8, 0.3, true},
                             {"closed arcs", 250, 0.8, 0.7, false},
                             {"open lines", 300, 0.8, 0.0, true},
                             {"dense teeth", 600, 0.5, 0.4, false}};
  int restarted_runs = 0;
  for (const Family& family : families) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      std::mt19937 random(seed * 7919 + static_cast<unsigned>(family.corners));
      const double radius = family.radius_per_corner * family.corners;
      ChainArray source = Star(random, family.corners, radius, radius + 5, family.arc_share);
      if (family.open) {
        --source.Count;
        MarkChainEnds(source);
      }
      for (const double corner : {CornerCode::kSharp, CornerCode::kRoll}) {
        for (const double distance : {3.0, 6.0, -3.0}) {
          const int first_index = static_cast<int>(seed % 2);
          const std::string where = std::string(family.name) + " seed " + std::to_string(seed) +
                                    (corner == CornerCode::kSharp ? " sharp " : " rolled ") +
                                    std::to_string(distance);
          const OffsetOutcome plain = OffsetInOrder(
              source, corner, distance, OffsetJoinOrder::kRestartFromFirstPair, first_index);
          const OffsetOutcome fast = OffsetInOrder(source, corner, distance,
                                                   OffsetJoinOrder::kResumeAtChange, first_index);
          ExpectSameBytes(plain.Chain, fast.Chain, where);
          EXPECT_EQ(plain.Context.OffsetWarning, fast.Context.OffsetWarning) << where;
          EXPECT_EQ(plain.Context.OpenChain, fast.Context.OpenChain) << where;
          EXPECT_EQ(plain.Passes, fast.Passes) << where;
          if (plain.Passes >= 4) ++restarted_runs;
        }
      }
    }
  }
  // The table is only worth its time if it makes the passes restart often.
  EXPECT_GT(restarted_runs, 30);
}

TEST(OffsetChain, BothJoinOrdersGiveTheSameChain) {
  std::mt19937 random(77);
  for (int round = 0; round < 80; ++round) {
    const ChainArray source = Star(random, 10 + round * 3, 10, 40, 0.35);
    for (const double corner : {CornerCode::kRoll, CornerCode::kSharp}) {
      for (const double d0 : {-3.0, 2.0, 6.0}) {
        ChainArray plain = source;
        ChainArray fast = source;
        OffsetContext plain_context = Context(corner);
        plain_context.JoinOrder = OffsetJoinOrder::kRestartFromFirstPair;
        OffsetContext fast_context = Context(corner);
        fast_context.JoinOrder = OffsetJoinOrder::kResumeAtChange;
        double d1 = d0, d2 = d0;
        OffsetChain(plain, d1, plain_context);
        OffsetChain(fast, d2, fast_context);
        ASSERT_EQ(plain.Count, fast.Count) << round;
        for (int i = 1; i <= plain.Count; ++i) ASSERT_EQ(plain[i], fast[i]) << round << " " << i;
        EXPECT_EQ(plain_context.OffsetWarning, fast_context.OffsetWarning);
      }
    }
  }
}

// A stretch of a star's outline: a line and three clockwise arcs bulging in, in a chain array
// with no free room. Offset outwards by 1.5, the middle arc's offset and its neighbour's do not
// meet at the outside corner between them: that corner needs an arc, and joining across it
// instead runs the next offset into the middle arc.
TEST(OffsetChain, AFullChainArrayStillGetsItsCornerArcs) {
  ChainArray drawn = Started(-901.97451079891505, 7950.7813190537299);
  AddLine(drawn, -901.97451079891505, 7950.7813190537299, -904.75835812225296, 7949.1314311759797);
  AddArc(drawn, -901.78936612568702, 7961.8131525110102, -13.024629341944999, 256.82346501976798,
         224.38279811983699);
  AddArc(drawn, -917.69709560818796, 7955.0344409991803, -6.9989514190850004, 340.54296587771597,
         295.67972039183098);
  AddArc(drawn, -916.42733698817096, 7959.1426788955696, -10.56408350916, 279.60774995568602,
         250.20926890585699);
  MarkChainEnds(drawn);
  ChainArray wall(drawn.Count);
  wall.Count = drawn.Count;
  for (int i = 1; i <= drawn.Count; ++i) wall[i] = drawn[i];
  MarkChainEnds(wall);
  for (const double corner : {CornerCode::kRoll, CornerCode::kSharp}) {
    ChainArray chain = wall;
    OffsetContext context = Context(corner);
    context.Params[OperationParams::kToolDiameter] = 3;
    double d = -1.5;
    OffsetChain(chain, d, context);
    ASSERT_GT(chain.Count, 2) << corner;
    EXPECT_FALSE(OffsetComesNearer(chain, wall, -1.5, 1e-3)) << corner;
    for (int i = 2; i <= chain.Count; ++i) {
      for (const auto& [x, y] : Samples(chain[i])) {
        EXPECT_GT(DistanceToChain(wall, x, y), 1.5 - 1e-6) << corner << " element " << i;
      }
    }
    ExpectConnected(chain, false);
  }
}

// A plate 40 by 60 with a half-round notch of 10 in its right side whose top is tangent to the
// top side: the top side runs into the notch's arc, which leaves it turning straight back. Cut
// inside, the top side's offset meets the notch's offset circle twice, as near either side of the
// top side's end: the joint is the one before that end, 2 * sqrt(10 * r) short of the corner,
// and the offset keeps the tool radius from every wall and reaches every wall the tool fits
// against. Drawn either way round (the notch after the top side, or before it), with tools small
// and large beside the notch.
TEST(OffsetChain, ATopSideRunningIntoATangentNotchIsCutShortBeforeTheCusp) {
  const auto plate = [](bool clockwise) {
    ChainArray chain = Started(40, 0);
    if (clockwise) {
      AddLine(chain, 40, 0, 0, 0);
      AddLine(chain, 0, 0, 0, 60);
      AddLine(chain, 0, 60, 40, 60);
      AddArc(chain, 40, 50, 10, 90, 270);
      AddLine(chain, 40, 40, 40, 0);
    } else {
      AddLine(chain, 40, 0, 40, 40);
      AddArc(chain, 40, 50, -10, 270, 90);
      AddLine(chain, 40, 60, 0, 60);
      AddLine(chain, 0, 60, 0, 0);
      AddLine(chain, 0, 0, 40, 0);
    }
    MarkChainEnds(chain);
    return chain;
  };
  for (const bool clockwise : {true, false}) {
    for (const double r : {1.0, 4.8, 6.0}) {
      for (const double corner : {CornerCode::kRoll, CornerCode::kSharp}) {
        const ChainArray drawn = plate(clockwise);
        ChainArray chain = drawn;
        OffsetContext context = Context(corner);
        // Inside is right of the clockwise plate and left of the anticlockwise one.
        double d = clockwise ? -r : r;
        const double wanted = d;
        OffsetChain(chain, d, context);
        const std::string what = std::string(clockwise ? "clockwise" : "anticlockwise") + " r " +
                                 std::to_string(r) +
                                 (corner == CornerCode::kRoll ? " rolled" : " sharp");
        EXPECT_EQ(context.OffsetWarning, 0) << what;
        ExpectConnected(chain, true);
        int top = 0;
        for (int i = 2; i <= chain.Count; ++i) {
          if (chain[i].Kind != ChainElementKind::kLine) continue;
          const auto [sx, sy] = ChainElementStart(chain[i]);
          const auto [ex, ey] = ChainElementEnd(chain[i]);
          if (std::fabs(sy - (60 - r)) > 1e-9 || std::fabs(ey - (60 - r)) > 1e-9) continue;
          ++top;
          EXPECT_NEAR(std::max(sx, ex), 40 - 2 * std::sqrt(10 * r), 1e-9) << what;
        }
        EXPECT_EQ(top, 1) << what;
        EXPECT_FALSE(OffsetComesNearer(chain, drawn, wanted, 1e-3)) << what;
        EXPECT_FALSE(OffsetLeavesWallUncut(chain, drawn, wanted, 1e-3 + 0.15 * r)) << what;
      }
    }
  }
}

// A plate 40 by 30 with a slot narrower than the tool in its top side, and a stadium whose
// right end carries such a tab, cut inside with sharp corners and the tool of 6: the tool cannot
// enter either, and the cut is the plate's or the stadium's own offset, whichever element the
// chain starts with and either way round. Started inside the dead end, its two sides keep their
// ends out of each other's reach until the joins trim them, and each side's whole offset shows it
// has no room; the walls either side of the mouth are then one line, or two arcs of one circle,
// which meet across the mouth. Started at the plate's corner, the sides of the wide slot cross in
// its mouth and would have rolled the mouth's far corner up into the slot.
TEST(OffsetChain, ASlotNarrowerThanTheToolIsBridgedAtItsMouthWhereverTheChainStarts) {
  struct Case {
    const char* Name;
    std::vector<ChainElement> Elements;
    // Where every element of the cut lies: a line on y = +-7 or x = 3, 37, or y = 3, 27; an arc
    // of radius 7 about (0, 0) or (30, 0).
    bool Stadium;
    // The elements the chain starts with, each way round; all of them when empty.
    std::vector<std::size_t> Firsts;
  };
  const auto plate = [](double w) {
    const double h = w / 2;
    return std::vector<ChainElement>{LineElement(0, 0, 40, 0),
                                     LineElement(40, 0, 40, 30),
                                     LineElement(40, 30, 20 + h, 30),
                                     LineElement(20 + h, 30, 20 + h, 31),
                                     LineElement(20 + h, 31, 20 - h, 31),
                                     LineElement(20 - h, 31, 20 - h, 30),
                                     LineElement(20 - h, 30, 0, 30),
                                     LineElement(0, 30, 0, 0)};
  };
  const auto stadium = [](double w, double top) {
    const double h = w / 2, base = std::sqrt(100 - h * h), side = Deg(std::atan2(h, base));
    return std::vector<ChainElement>{LineElement(0, -10, 30, -10),
                                     ArcElement(30, 0, 10, 270, 360 - side),
                                     LineElement(30 + base, -h, 30 + top, -h),
                                     LineElement(30 + top, -h, 30 + top, h),
                                     LineElement(30 + top, h, 30 + base, h),
                                     ArcElement(30, 0, 10, side, 90),
                                     LineElement(30, 10, 0, 10),
                                     ArcElement(0, 0, 10, 90, 270)};
  };
  const Case cases[] = {
      {"plate, slot 1 wide", plate(1), false, {}},
      {"plate, slot 5.9 wide", plate(5.9), false, {0, 4, 5}},
      {"stadium, tab 2 wide", stadium(2, 11), true, {}},
      {"stadium, tab 5.9 wide", stadium(5.9, 12), true, {}},
  };
  for (const Case& c : cases) {
    const std::size_t n = c.Elements.size();
    for (const bool clockwise : {false, true}) {
      for (std::size_t first = 0; first < n; ++first) {
        if (!c.Firsts.empty() &&
            std::find(c.Firsts.begin(), c.Firsts.end(), first) == c.Firsts.end()) {
          continue;
        }
        const auto [drawn, chain, context, wanted, what] =
            OffsetDrawnFrom(c.Elements, c.Name, first, clockwise, 3, CornerCode::kSharp);
        ASSERT_GT(chain.Count, 2) << what;
        ExpectConnected(chain, true);
        EXPECT_EQ(context.OffsetWarning, 0) << what;
        EXPECT_FALSE(OffsetComesNearer(chain, drawn, 3, 1e-6)) << what;
        for (int i = 2; i <= chain.Count; ++i) {
          const ChainElement& e = chain[i];
          if (e.Kind == ChainElementKind::kArc) {
            EXPECT_TRUE(c.Stadium) << what;
            EXPECT_NEAR(std::fabs(e.D[6]), 7, 1e-9) << what;
            EXPECT_TRUE(std::fabs(e.D[3]) < 1e-9 || std::fabs(e.D[3] - 30) < 1e-9) << what;
            EXPECT_NEAR(e.D[4], 0, 1e-9) << what;
            continue;
          }
          const std::pair<double, double> s = ChainElementStart(e), t = ChainElementEnd(e);
          const auto along = [&s, &t](double level, bool horizontal) {
            return horizontal
                       ? std::fabs(s.second - level) < 1e-9 && std::fabs(t.second - level) < 1e-9
                       : std::fabs(s.first - level) < 1e-9 && std::fabs(t.first - level) < 1e-9;
          };
          const bool on =
              c.Stadium ? along(7, true) || along(-7, true)
                        : along(3, true) || along(27, true) || along(3, false) || along(37, false);
          EXPECT_TRUE(on) << what << ": line " << s.first << ", " << s.second << " to " << t.first
                          << ", " << t.second;
        }
      }
    }
  }
}

// A stadium of radius 10 whose right end has a notch 8 wide cut 5.17 deep, to x = 34, cut
// inside with the tool of 6: the stretches of the end left above and below the notch are as tall
// as the tool, so the offsets of the notch's sides and of the long sides are one line each,
// tangent to the end's offset circle where the end's arcs stop. Each arc's offset keeps its piece
// between that point and the notch end's offset, x = 31, or the roll round the notch's corner: the
// offset of the notch's side touches the circle only behind its own start, or only beyond its own
// end when the chain runs the other way, or lies wholly where the tool has no room when the chain
// starts with it, so the side goes, not the arc, and the cut turns round the circle instead of
// running on along the long side's offset. Whichever element the chain starts with, either way
// round, sharp or rolled.
TEST(OffsetChain, ASideTangentToAnArcsCircleBehindItsStartLeavesTheArc) {
  const double side = Deg(std::atan2(4, std::sqrt(84.0)));
  const std::vector<ChainElement> elements = {LineElement(0, -10, 30, -10),
                                              ArcElement(30, 0, 10, 270, 360 - side),
                                              LineElement(30 + std::sqrt(84.0), -4, 34, -4),
                                              LineElement(34, -4, 34, 4),
                                              LineElement(34, 4, 30 + std::sqrt(84.0), 4),
                                              ArcElement(30, 0, 10, side, 90),
                                              LineElement(30, 10, 0, 10),
                                              ArcElement(0, 0, 10, 90, 270)};
  for (const double corner : {CornerCode::kSharp, CornerCode::kRoll}) {
    for (const bool clockwise : {false, true}) {
      for (std::size_t first = 0; first < elements.size(); ++first) {
        const ChainArray drawn = ClosedFrom(elements, first, clockwise);
        const std::string what = std::string(corner == CornerCode::kSharp ? "sharp" : "rolled") +
                                 Drawn(clockwise, first);
        ChainArray chain = drawn;
        OffsetContext context = Context(corner);
        double d = clockwise ? -3 : 3;
        OffsetChain(chain, d, context);
        ASSERT_GT(chain.Count, 2) << what;
        ExpectConnected(chain, true);
        EXPECT_FALSE(OffsetComesNearer(chain, drawn, 3, 1e-6)) << what;
        // The end's circle keeps a piece either side of the notch.
        int end_arcs = 0;
        for (int i = 2; i <= chain.Count; ++i) {
          const ChainElement& e = chain[i];
          end_arcs += e.Kind == ChainElementKind::kArc && std::fabs(e.D[3] - 30) < 1e-9 &&
                      std::fabs(e.D[4]) < 1e-9 && std::fabs(std::fabs(e.D[6]) - 7) < 1e-9;
        }
        EXPECT_EQ(end_arcs, 2) << what;
        for (const double s : {1.0, -1.0}) {
          EXPECT_TRUE(SomeElementEndsAt(chain, 30, s * 7)) << what;
          if (corner == CornerCode::kSharp) {
            EXPECT_TRUE(SomeElementEndsAt(chain, 31, s * std::sqrt(48.0))) << what;
          }
        }
      }
    }
  }
}

// Shallow dead ends a little narrower than the tool of 6, cut with rolled corners: a tab 5 wide
// and 1 deep in a plate's top side cut inside, the same as a slot cut outside, and tabs 5 wide off
// a circle and off a stadium's end, cut inside. The rolls round the mouth's two corners would meet
// nearer the dead end's end wall than the tool radius; the end wall's offset keeps the stretch
// between the points where it leaves each roll, for the sides of the dead end have no room beside
// them and go while the end wall has. Whichever element the chain starts with, either way round.
TEST(OffsetChain, ARolledMouthNarrowerThanTheToolKeepsTheEndWallBetweenItsRolls) {
  struct Case {
    const char* Name;
    std::vector<ChainElement> Elements;
    // The offset distance for the anticlockwise chain.
    double Distance;
    // Where the end wall's offset leaves the roll round each of the mouth's corners.
    std::array<std::pair<double, double>, 2> Leaves;
  };
  const auto plate = [](double top) {
    return std::vector<ChainElement>{
        LineElement(0, 0, 40, 0),          LineElement(40, 0, 40, 30),
        LineElement(40, 30, 22.5, 30),     LineElement(22.5, 30, 22.5, top),
        LineElement(22.5, top, 17.5, top), LineElement(17.5, top, 17.5, 30),
        LineElement(17.5, 30, 0, 30),      LineElement(0, 30, 0, 0)};
  };
  // The mouth's corners stand sqrt(100 - 2.5^2) from the centre; the tab's end 11 from it, so
  // the end's offset lies 8 from it, 1.68 short of the corners, where a roll of 3 is
  // sqrt(9 - 1.68^2) across.
  const double base = std::sqrt(100 - 2.5 * 2.5);
  const double across = 2.5 - std::sqrt(9 - (base - 8) * (base - 8));
  const double side = Deg(std::atan2(base, 2.5));
  const std::vector<ChainElement> circle = {
      ArcElement(0, 0, 10, 180 - side, 360 + side), LineElement(2.5, base, 2.5, 11),
      LineElement(2.5, 11, -2.5, 11), LineElement(-2.5, 11, -2.5, base)};
  const std::vector<ChainElement> stadium = {LineElement(0, -10, 30, -10),
                                             ArcElement(30, 0, 10, 270, 270 + side),
                                             LineElement(30 + base, -2.5, 41, -2.5),
                                             LineElement(41, -2.5, 41, 2.5),
                                             LineElement(41, 2.5, 30 + base, 2.5),
                                             ArcElement(30, 0, 10, 90 - side, 90),
                                             LineElement(30, 10, 0, 10),
                                             ArcElement(0, 0, 10, 90, 270)};
  const double roll = 22.5 - std::sqrt(5.0);
  const Case cases[] = {
      {"plate, tab cut inside", plate(31), 3, {{{roll, 28}, {40 - roll, 28}}}},
      {"plate, slot cut outside", plate(29), -3, {{{roll, 32}, {40 - roll, 32}}}},
      {"circle, tab cut inside", circle, 3, {{{across, 8}, {-across, 8}}}},
      {"stadium, tab cut inside", stadium, 3, {{{38, -across}, {38, across}}}},
  };
  for (const Case& c : cases) {
    const std::size_t n = c.Elements.size();
    for (const bool clockwise : {false, true}) {
      for (std::size_t first = 0; first < n; ++first) {
        const auto [drawn, chain, context, wanted, what] =
            OffsetDrawnFrom(c.Elements, c.Name, first, clockwise, c.Distance, CornerCode::kRoll);
        ASSERT_GT(chain.Count, 2) << what;
        ExpectConnected(chain, true);
        EXPECT_EQ(context.OffsetWarning, 0) << what;
        EXPECT_FALSE(OffsetComesNearer(chain, drawn, 3, 1e-6)) << what;
        for (const auto& [lx, ly] : c.Leaves) {
          EXPECT_TRUE(SomeElementEndsAt(chain, lx, ly)) << what << ": " << lx << ", " << ly;
        }
      }
    }
  }
}

// Dead ends wider than the tool of 6 off an arc, cut with sharp corners: a tab 8 wide standing
// 11 from a circle's centre, cut inside, and a notch 8 wide cut 2.17 into a stadium's end, cut
// outside. Chained from a side of the dead end, that side is the chain's first line, and its
// start waits for the closing pair: the arc before it carries the start back past the wall's
// start to where the side's offset leaves the arc's offset circle, so a joint at the dead end's
// end that lies behind the start as it stands is no sign that the side turned back. The side
// keeps its place, and the cut is closed and keeps the tool radius from every wall, whichever
// element the chain starts with, either way round.
TEST(OffsetChain, ASharpDeadEndWiderThanTheToolKeepsTheSideTheChainStartsWith) {
  struct Case {
    const char* Name;
    std::vector<ChainElement> Elements;
    // The offset distance for the anticlockwise chain.
    double Distance;
    // Points where an element of the cut ends: the corners of the dead end's offset.
    std::vector<std::pair<double, double>> Corners;
  };
  const double base = std::sqrt(100 - 4 * 4);
  const double side = Deg(std::atan2(base, 4));
  const std::vector<ChainElement> circle = {ArcElement(0, 0, 10, 180 - side, 360 + side),
                                            LineElement(4, base, 4, 11), LineElement(4, 11, -4, 11),
                                            LineElement(-4, 11, -4, base)};
  const std::vector<ChainElement> stadium = {
      LineElement(0, -10, 30, -10),       ArcElement(30, 0, 10, 270, 270 + side),
      LineElement(30 + base, -4, 37, -4), LineElement(37, -4, 37, 4),
      LineElement(37, 4, 30 + base, 4),   ArcElement(30, 0, 10, 90 - side, 90),
      LineElement(30, 10, 0, 10),         ArcElement(0, 0, 10, 90, 270)};
  const double leaves = 30 + std::sqrt(13.0 * 13.0 - 1);
  const Case cases[] = {
      {"circle, tab cut inside",
       circle,
       3,
       {{1, 8}, {-1, 8}, {1, std::sqrt(48.0)}, {-1, std::sqrt(48.0)}}},
      {"stadium, notch cut outside", stadium, -3, {{40, -1}, {40, 1}, {leaves, -1}, {leaves, 1}}},
  };
  for (const Case& c : cases) {
    const std::size_t n = c.Elements.size();
    for (const bool clockwise : {false, true}) {
      for (std::size_t first = 0; first < n; ++first) {
        const auto [drawn, chain, context, wanted, what] =
            OffsetDrawnFrom(c.Elements, c.Name, first, clockwise, c.Distance, CornerCode::kSharp);
        ASSERT_GT(chain.Count, 2) << what;
        ExpectConnected(chain, true);
        EXPECT_EQ(context.OffsetWarning, 0) << what;
        EXPECT_FALSE(OffsetComesNearer(chain, drawn, 3, 1e-6)) << what;
        for (const auto& [cx, cy] : c.Corners) {
          EXPECT_TRUE(SomeElementEndsAt(chain, cx, cy)) << what << ": " << cx << ", " << cy;
        }
      }
    }
  }
}

// Tabs 4 wide standing 12 from the centre of a circle and of a stadium's end, both of radius 10,
// cut outside with rolled corners and the tool of 6: each side's offset, 5 off the tab's middle,
// meets the offset circle of 13 just where it starts, 12 out, so it shrinks to a point. Met by the
// roll round the tab's far corner, the point keeps its wall's direction and is joined where that
// line touches the roll; it then goes as vanished, and the roll meets the offset circle there.
// The cut is closed, rolls round both outer corners of the tab and keeps the tool radius from every
// wall, whichever element the chain starts with, either way round.
TEST(OffsetChain, ASideShrunkToAPointMeetsTheRollAlongItsWall) {
  struct Case {
    const char* Name;
    std::vector<ChainElement> Elements;
    // Where the cut passes from the offset circle to a roll, and from a roll to the tab's top.
    std::vector<std::pair<double, double>> Ends;
  };
  const double base = std::sqrt(100 - 2 * 2);
  const double side = Deg(std::atan2(base, 2));
  const std::vector<ChainElement> circle = {ArcElement(0, 0, 10, 180 - side, 360 + side),
                                            LineElement(2, base, 2, 12), LineElement(2, 12, -2, 12),
                                            LineElement(-2, 12, -2, base)};
  const std::vector<ChainElement> stadium = {
      LineElement(0, -10, 30, -10),       ArcElement(30, 0, 10, 270, 270 + side),
      LineElement(30 + base, -2, 42, -2), LineElement(42, -2, 42, 2),
      LineElement(42, 2, 30 + base, 2),   ArcElement(30, 0, 10, 90 - side, 90),
      LineElement(30, 10, 0, 10),         ArcElement(0, 0, 10, 90, 270)};
  const Case cases[] = {
      {"circle", circle, {{5, 12}, {-5, 12}, {2, 15}, {-2, 15}}},
      {"stadium", stadium, {{42, 5}, {42, -5}, {45, 2}, {45, -2}}},
  };
  for (const Case& c : cases) {
    const std::size_t n = c.Elements.size();
    for (const bool clockwise : {false, true}) {
      for (std::size_t first = 0; first < n; ++first) {
        const auto [drawn, chain, context, wanted, what] =
            OffsetDrawnFrom(c.Elements, c.Name, first, clockwise, -3, CornerCode::kRoll);
        ASSERT_GT(chain.Count, 2) << what;
        ExpectConnected(chain, true);
        EXPECT_EQ(context.OffsetWarning, 0) << what;
        EXPECT_FALSE(OffsetComesNearer(chain, drawn, 3, 1e-6)) << what;
        for (const auto& [ex, ey] : c.Ends) {
          EXPECT_TRUE(SomeElementEndsAt(chain, ex, ey)) << what << ": " << ex << ", " << ey;
        }
      }
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark

namespace marvane::tessmark {
namespace {

// Dead ends on a plate's straight side, cut with sharp corners by a tool of 6: chained from a
// side of the dead end, that side is the chain's first line, and the line before it (the dead
// end's end, or the plate's side past the mouth) meets it at the mitre of an outside corner
// behind its start. Its joint with the line after it lies behind its start as it stands, but from
// the mitre point it runs its wall's way: the side keeps its place, and the cut is closed, keeps
// the tool radius, reaches every wall the sharp path reaches and turns at the dead end's
// corners, whichever element the chain starts with, either way round. A slot narrower than the
// tool is bridged straight.
TEST(OffsetChain, ASharpDeadEndOnAStraightSideKeepsTheSideTheChainStartsWith) {
  const auto plate = [](double w, double top) {
    const double h = w / 2;
    return std::vector<ChainElement>{LineElement(0, 0, 40, 0),
                                     LineElement(40, 0, 40, 30),
                                     LineElement(40, 30, 20 + h, 30),
                                     LineElement(20 + h, 30, 20 + h, top),
                                     LineElement(20 + h, top, 20 - h, top),
                                     LineElement(20 - h, top, 20 - h, 30),
                                     LineElement(20 - h, 30, 0, 30),
                                     LineElement(0, 30, 0, 0)};
  };
  const struct {
    const char* Name;
    std::vector<ChainElement> Elements;
    // The offset distance for the anticlockwise chain.
    double Distance;
    std::vector<std::pair<double, double>> Corners;
  } cases[] = {
      {"a tab 4 wide standing 2 into the plate, cut inside",
       plate(4, 28),
       3,
       {{15, 25}, {25, 25}, {15, 27}, {25, 27}}},
      {"a tab 5.9 wide standing 1 out of the plate, cut outside",
       plate(5.9, 31),
       -3,
       {{14.05, 34}, {25.95, 34}, {14.05, 33}, {25.95, 33}}},
      {"a notch 8 wide and 2 deep, cut inside",
       plate(8, 32),
       3,
       {{19, 27}, {21, 27}, {19, 29}, {21, 29}}},
      {"a slot 5.9 wide and 2 deep, cut outside", plate(5.9, 28), -3, {{-3, 33}, {43, 33}}},
  };
  for (const auto& c : cases) {
    const std::size_t n = c.Elements.size();
    for (const bool clockwise : {false, true}) {
      for (std::size_t first = 0; first < n; ++first) {
        const auto [drawn, chain, context, wanted, what] =
            OffsetDrawnFrom(c.Elements, c.Name, first, clockwise, c.Distance, CornerCode::kSharp);
        ASSERT_GT(chain.Count, 2) << what;
        ExpectConnected(chain, true);
        EXPECT_FALSE(OffsetComesNearer(chain, drawn, 3, 1e-6)) << what;
        EXPECT_FALSE(OffsetLeavesWallUncut(chain, drawn, wanted, 1e-3, CornerReach::kMitred))
            << what;
        for (const auto& [cx, cy] : c.Corners) {
          EXPECT_TRUE(SomeElementEndsAt(chain, cx, cy)) << what << ": " << cx << ", " << cy;
        }
      }
    }
  }
}

// The elements of a chain as the chain file holds them.
std::vector<ChainElement> ChainRecords(std::string_view text) {
  ChainArray chain;
  ChainReadOptions options;
  options.ForOffset = true;
  ReadChainBytes(chain, text, options);
  std::vector<ChainElement> elements;
  for (int i = 2; i <= chain.Count; ++i) elements.push_back(chain[i]);
  return elements;
}

// Outlines of random stars, from every start either way round. Seven arcs, all but one bulging
// in: at the tip where the chain closes the offsets of the two hollow arcs either side part
// before they meet, as at every other tip, and the tip needs its corner arc there too instead of
// the second arc being dropped, which ran the offset of the arc before across the tip. A short
// arc bulging out between lines, cut inside: its offset vanishes, and the line before it meets
// the circle of the distance about the hollow corner after it twice; the line keeps to the
// crossing it reaches first, and the path rolls round the corner the short way instead of
// running on through the circle and round its far side into the next wall. Two arcs bulging out
// meet in a spike narrower than the tool, cut inside with rolled corners: the offset of the first
// meets the circle of the distance about the hollow corner at the spike's far foot twice, and
// keeps to the crossing it reaches first instead of running up into the spike past the second
// arc's wall. A hollow arc less than the tool across, between lines, cut inside with sharp
// corners: its offset goes, and of the two places where the offsets either side cross, the
// joint is the one that keeps the distance from the arc's wall, which still stands. Started on
// the line after its large bulge, that star's closing pair is the bulge and a line that misses the
// bulge's offset: the bulge goes, as it does where any other line misses an arc's offset, and
// the path does not jump across from the line's end to the bulge's. A hollow arc beside a spike
// narrower than the tool, again as a chain file holds it some 17,000 along X: the arc's angles
// run from 365.78, a turn on from its joint with the roll before it as worked out, and the arc
// still keeps its stretch between the rolls either side of the spike once the spike's side goes.
// A short arc bowed in as a bay between arcs bulging out, cut outside: the bay's offset circle
// lies within the next bulge's, which stands beyond its wall, so every point of it comes nearer
// that wall than the distance; the bay's offset goes, not the bulge's, whichever way round.
// Started on the bay itself, the chain's first element keeps its place until the pair that
// closes the chain joins its start, and that start is not asked of it.
TEST(OffsetChain, AStarsOutlineKeepsTheDistanceWhereverTheChainStarts) {
  // A short bulge between lines, its offset turned inside out: with rolled corners the line after
  // it keeps a stretch between the rolls of its corners.
  const std::vector<ChainElement> short_bulge = {
      ArcElement(3.5809042448839143, -2.0169081859954634, 5.6844191854160817, 48.363422772831932,
                 88.73879159047857),
      LineElement(3.7060209357241956, 3.6661338945455215, -0.88445958873936459, 8.0642050969400287),
      LineElement(-0.88445958873936459, 8.0642050969400287, -5.2175045202440957,
                  6.2134232563637637),
      LineElement(-5.2175045202440957, 6.2134232563637637, -8.3880507289784489, 1.2816379634346007),
      LineElement(-8.3880507289784489, 1.2816379634346007, -5.6803551942834236,
                  -2.6359225654929621),
      LineElement(-5.6803551942834236, -2.6359225654929621, -3.270833378982132, -4.325599019444347),
      LineElement(-3.270833378982132, -4.325599019444347, 0.87991206797279153, -8.2840081983404019),
      LineElement(0.87991206797279153, -8.2840081983404019, 3.01084145742472, -4.5132157794708609),
      LineElement(3.01084145742472, -4.5132157794708609, 4.8644382147568725, -1.3073787465363016),
      LineElement(4.8644382147568725, -1.3073787465363016, 7.3576520563154268, 2.231479442784861)};
  // Seen from outside, a short arc bowed in as a bay, between arcs bulging out.
  const std::vector<ChainElement> small_bay = {
      LineElement(4.2620306878678793, 0.35542643352218917, 3.4492224025936471, 2.0790102306645744),
      LineElement(3.4492224025936471, 2.0790102306645744, 2.5796902949209808, 2.9144617149597152),
      LineElement(2.5796902949209808, 2.9144617149597152, 2.3524380424188363, 4.2056939023197932),
      LineElement(2.3524380424188363, 4.2056939023197932, 1.3297299653471253, 5.4913494423912059),
      LineElement(1.3297299653471253, 5.4913494423912059, -0.72817292735981731, 5.3620956040274432),
      LineElement(-0.72817292735981731, 5.3620956040274432, -1.3900426899761695,
                  3.2811994362192229),
      LineElement(-1.3900426899761695, 3.2811994362192229, -2.6783107572012907, 2.6007637615106916),
      LineElement(-2.6783107572012907, 2.6007637615106916, -5.5439065383679189, 2.3073179482986013),
      LineElement(-5.5439065383679189, 2.3073179482986013, -3.6049080977020473,
                  0.33975767718033506),
      LineElement(-3.6049080977020473, 0.33975767718033506, -4.8472939126773786,
                  -0.63407666481021929),
      LineElement(-4.8472939126773786, -0.63407666481021929, -4.8159682536933239,
                  -2.9301171865285904),
      ArcElement(-3.3273454662867739, -1.3227743482369156, 2.1907872564431226, 227.19602783071647,
                 278.79450071952715),
      ArcElement(-1.0483893457975713, -5.9017170253649791, -3.0993751694859055, 128.84565761465197,
                 103.38098383421197),
      ArcElement(5.8139440757933549, -1.3364481339602352, 7.7364744277680053, 191.55765822447731,
                 213.90724727783399),
      LineElement(-0.60687889421364916, -5.6522411038950438, 0.51807937792543379,
                  -5.0929433794937475),
      LineElement(0.51807937792543379, -5.0929433794937475, 1.7352350640125771,
                  -3.4194057610577859),
      LineElement(1.7352350640125771, -3.4194057610577859, 2.4952015711416133, -2.6917718173850669),
      LineElement(2.4952015711416133, -2.6917718173850669, 2.7128245909908197, -1.6932999610441015),
      ArcElement(4.977470972508268, -2.7602872770109621, -2.5034147011141079, 154.77254798491555,
                 110.0471630463573),
      ArcElement(5.6865646258988418, -0.30600101188256579, -1.5705996326679381, 183.74376337842116,
                 155.09401724909836)};
  const struct {
    const char* Name;
    std::vector<ChainElement> Elements;
    double Corner;
    // The offset distance for the anticlockwise chain.
    double Distance;
    // An element the chain is not started with, or -1.
    int NotFrom = -1;
  } cases[] = {
      {"seven arcs, cut outside, sharp",
       {ArcElement(6.8451340398249272, 50.853735234609786, -41.512927413891269, 283.98624280208207,
                   262.82250466986903),
        ArcElement(1.1338859520756461, -19.399159185319704, 29.070000035294807, 88.966223274521937,
                   111.29186087301342),
        ArcElement(16.425095571503245, -2.7301535856728423, 27.867187796579028, 158.0498275408055,
                   177.46251496720853),
        ArcElement(-34.697115811339316, -9.5321016685421185, -24.630071105744079,
                   19.041695111170185, -1.6732151084653992),
        LineElement(-10.077546489924996, -10.251274180589347, 2.9396046273594121,
                    -14.82509408090727),
        ArcElement(-1.7670407495483254, 3.460402460752098, 18.881522567817555, 284.43446993746778,
                   325.08965857146904),
        ArcElement(32.190767263106402, -1.3679224685550815, -19.417007923766061, 197.92948982701117,
                   142.05567010799547)},
       CornerCode::kSharp,
       -3},
      {"a short bulge between lines, cut inside, sharp", short_bulge, CornerCode::kSharp, 3},
      {"a short bulge between lines, cut inside, rolled", short_bulge, CornerCode::kRoll, 3},
      {"a star whose closing pair is a line missing a hollow arc's offset, cut outside, sharp",
       {ArcElement(10.137828208746001, 3.1607351969891013, -2.5467177927166058, 234.32143520366816,
                   183.00187848185769),
        LineElement(7.5946049754593012, 3.0273669046176335, 7.3879436738578192, 6.3103823217149815),
        ArcElement(14.678823517269935, 13.778381842282018, -10.436855164764076, 225.68756729933574,
                   205.14574432405868),
        LineElement(5.2310708463915256, 9.3435295110118499, 1.4337214384177437, 10.90771376688474),
        ArcElement(2.616709669618277, 5.8803670695846977, 5.1646564232301646, 103.24141758544965,
                   130.46084979703932),
        ArcElement(-1.9634488150307552, 22.920802870350734, -13.168354619437059, 275.35374121021829,
                   252.32978185104599),
        ArcElement(-15.573761273236453, 13.218138768329421, -10.025197273737616, 343.51734702885011,
                   324.16300135005093),
        LineElement(-7.4464750532185775, 7.3485732754446458, -10.226812437007503,
                    4.7703197220274811),
        LineElement(-10.226812437007503, 4.7703197220274811, -10.467832849166335,
                    1.1446407528592422),
        ArcElement(-21.331891175636265, 0.69424976918092984, -10.873390242197662,
                   2.3739502440682503, -18.174699089422688),
        ArcElement(-11.816835330755643, -7.189687276304376, -4.5658425761116685, 79.70667173514849,
                   41.217583249165799),
        ArcElement(-8.33414829479619, -7.160889101391005, -2.9801181918447801, 90.926774844354682,
                   38.341580554148791),
        ArcElement(-9.9503636530178561, -11.552208468600558, -7.3870795262446221,
                   57.642196201072132, 33.275670240658087),
        ArcElement(-7.4034465638046143, -13.258491337165404, -6.8073083027251986,
                   57.784811341492237, 34.517527270294835),
        ArcElement(1.3422269128285254, -3.6437740701796235, 6.5563584464558842, 241.41695156605056,
                   280.55583236177085),
        ArcElement(7.3182631574283352, -15.949132270375657, -7.5590502485488633, 129.17469331154231,
                   107.5079944960016),
        ArcElement(3.7253910106925492, -5.7357800061831448, 3.2811806656696185, 293.6990988585647,
                   350.2585933687235),
        ArcElement(5.8532246902716256, -4.0062074052205006, 2.5383889528547474, 295.83137513477459,
                   350.74926788606086),
        ArcElement(4.3128224289461983, 0.48975169491741566, 6.3574926284548745, 309.52237162771036,
                   342.09024886732846),
        ArcElement(12.433981897623317, 1.7700214633862252, -3.8417927773946312, 237.36650009444884,
                   190.1646461259628)},
       CornerCode::kSharp,
       -3},
      {"a hollow arc less than the tool across between a hollow arc and a line, cut outside, sharp",
       {LineElement(7.1640551070551277, 1.3582877032994216, 7.4686189415532285, 9.9910505271982597),
        ArcElement(7.5056407628970785, -2.4812836004683856, 12.472389073766648, 90.170071444633919,
                   120.72306635401614),
        LineElement(1.1336338931573178, 8.2405640788918753, -6.0326944122894357,
                    10.283571006628225),
        ArcElement(12.016624714767342, 9.2325990327056822, 18.079891123574512, 176.6675561411858,
                   198.25043718006145),
        ArcElement(-19.061111922182114, 16.730201032150006, -19.146575473133883, 316.58217342261759,
                   295.28422794167835),
        LineElement(-10.883437669048973, -0.58213549871881731, -5.4506678490405838,
                    -3.2623320284189252),
        ArcElement(-1.7387814947639897, 0.64496415532515172, 5.3893472493954047, 226.46914771666468,
                   268.63375583425295),
        LineElement(-1.8672807756758429, -4.7428509592988597, 1.780786162806516,
                    -6.7919479934773808),
        ArcElement(2.1191195984905389, -13.248099777044885, -6.4650108558426735, 92.999830587578202,
                   65.854533391934254),
        ArcElement(14.570429183269919, -5.2935700365841445, -10.019794606389912, 191.83584202738803,
                   152.90831830711338),
        ArcElement(8.4677944578928876, -1.179849092981339, -2.8533970441488208, 170.93736171670361,
                   117.18775243640971)},
       CornerCode::kSharp,
       -3},
      {"a spike of two bulges narrower than the tool, cut inside, rolled",
       {ArcElement(7.708641648785953, 5.2174725713979742, 6.8310404102760689, 358.1794897514157,
                   416.68670809454881),
        ArcElement(17.305623694599298, -12.154128610856628, 23.808844583479271, 104.2118538432252,
                   133.91527529579611),
        ArcElement(-23.308443627695379, -1.7996936958200198, 25.040440500785976, 15.749201386664096,
                   39.058235276619186),
        ArcElement(11.316464376515004, 8.7549634249752444, 16.054412567673563, 161.01219778079442,
                   191.81750195830674),
        ArcElement(-7.7945919711198286, -29.530447578377199, 35.162015517418183, 84.456144029987144,
                   104.11447572252021),
        LineElement(-16.369202524647402, 4.5700419943912616, -7.8013264183417883,
                    -1.9883591145094548),
        ArcElement(-21.33266865965135, -1.6807536915094388, -13.534838157425726, 358.69773026790023,
                   337.1726886760917),
        ArcElement(-4.9892399338209428, 1.0700037022550113, 8.8878112070376911, 244.19706517497085,
                   285.06196124909269),
        ArcElement(-16.912461804961595, -29.933657479232682, -26.557171599429733,
                   57.592857309847226, 34.862959249360571),
        ArcElement(12.255303657098573, -20.085453589308919, -9.1024123303462776, 144.13973614282179,
                   101.2445929494896),
        ArcElement(-10.687431351165705, -3.7083194899850396, 22.44035411627436, 340.61179884644474,
                   360.6041683529549),
        LineElement(11.751675190961034, -3.471696467274354, 14.536234106261753, 5.000460310352171)},
       CornerCode::kRoll,
       3},
      {"a hollow arc beside a spike narrower than the tool, cut inside, rolled",
       {ArcElement(6.3441849792708247, 5.9454193453224544, -3.5487163317692714, 259.11636158683694,
                   213.16348153133958),
        LineElement(3.3735078989975937, 4.0041658100764099, 1.2882414759296124, 12.842495927054157),
        LineElement(1.2882414759296124, 12.842495927054157, -4.0322713923698288,
                    8.6877195635212736),
        ArcElement(-10.316585449641906, 9.6531082265780341, -6.3580325920197946, 351.26656447902474,
                   303.90981752557764),
        LineElement(-6.7695196745990218, 4.3764707718436862, -7.0714530231233805,
                    1.1561419121026493),
        ArcElement(5.209219409313441, 6.4535688747785116, 13.37451486289125, 203.33357708295173,
                   227.71463828383133),
        ArcElement(-13.72667449201559, -4.4469134470671197, -9.9879949776394721, 5.7805464657543588,
                   -42.799963489281936),
        LineElement(-6.3981799659969134, -11.233165111680334, 0.41139458962353131,
                    -5.9874555692988869),
        ArcElement(3.8024786577185989, 2.4742348122863138, 9.1159012319517654, 248.16119574669165,
                   280.71394651430285),
        LineElement(5.4971774797422324, -6.4827541445747698, 10.078575660905507,
                    -2.6344513553871893),
        ArcElement(21.984524657736117, 12.109072752335855, -18.950544177678445, 231.07782383080627,
                   210.60676540301529)},
       CornerCode::kRoll,
       3},
      {"the same far out along X, as its chain file holds it, cut inside, rolled",
       ChainRecords("9,16996.960050783,24.004165810076,0.0,6,0\n"
                    "1,16994.87478436,32.842495927054,0.0,6,0\n"
                    "1,16989.5542714917,28.687719563521,0.0,6,0\n"
                    "2,16986.8170232094,24.376470771844,16983.2699574344,29.653108226578,0.0,"
                    "-6.358032592021,351.266564479026,303.909817525592,6,0\n"
                    "1,16986.5150898609,21.156141912103,0.0,6,0\n"
                    "2,16989.7970740451,16.559062437919,16998.7957622933,26.453568874779,0.0,"
                    "13.374514862894,203.333577082946,227.714638283824,6,0\n"
                    "2,16987.188362918,8.76683488832,16979.859868392,15.553086552933,0.0,"
                    "-9.987994977638,365.780546465756,317.20003651071,6,0\n"
                    "1,16993.9979374736,14.012544430701,0.0,6,0\n"
                    "2,16999.0837203638,13.517245855426,16997.3890215417,22.474234812286,0.0,"
                    "9.115901231952,248.161195746694,280.713946514318,6,0\n"
                    "1,17003.6651185449,17.365548644613,0.0,6,0\n"
                    "2,16999.2606769052,22.460534940228,17015.5710675418,32.109072752336,0.0,"
                    "-18.95054417768,231.077823830805,210.606765403012,6,0\n"
                    "2,16996.960050783,24.004165810076,16999.9307278633,25.945419345322,0.0,"
                    "-3.548716331769,259.116361586822,213.16348153134,6,0\n"),
       CornerCode::kRoll, 3},
      {"a bulge less than the tool across between bulges, cut inside, sharp",
       {ArcElement(9.3789800471590343, 5.3710730844030072, -4.2636533351453627, 219.17567145367104,
                   185.12197185999864),
        ArcElement(7.8240600557392481, 11.192567126629951, -6.7610499677404921, 246.53930661826493,
                   223.02818523766405),
        ArcElement(-8.7791120825879236, -8.8661475400745413, 19.352736973587621, 52.94825292025201,
                   74.293523135206527),
        ArcElement(11.856866039274754, 4.1544742991160852, 16.387024260636302, 159.98208769389302,
                   179.43322520485447),
        ArcElement(-2.7648065945916942, -7.8546614348344264, 12.298479434992318, 98.249099976395854,
                   125.73671472473572),
        ArcElement(-3.1414789087400337, -5.4953765637670688, 10.219827728826228, 131.75901617844349,
                   158.77548728109696),
        LineElement(-12.668085532574036, -1.7955596707833634, -7.1502287656665784,
                    -6.4005873697491671),
        ArcElement(-6.4698234743080354, -16.470701795365933, -10.09307465074561, 93.865416734248171,
                   59.595857183249066),
        ArcElement(-2.6700848449925521, -2.0987022745972013, 5.8160199470299565, 283.00007630557343,
                   327.47940989786571),
        ArcElement(3.9767899056165614, -2.8789899862450179, 2.9228576513257223, 233.39667541635674,
                   276.50639095739308),
        ArcElement(7.4653127611100212, 11.209180926116996, 17.283045110562739, 259.47391200481673,
                   300.37372086400762),
        LineElement(16.204279070633881, -3.7016914874862241, 6.0737414630863951,
                    2.677722445393361)},
       CornerCode::kSharp,
       3},
      {"a hollow arc whose offset went between a bulge and a line, cut inside, sharp",
       {LineElement(15.499501915016035, 3.4007607737110064, 10.949085242428234, 8.1458540736126466),
        ArcElement(1.6038324755125064, 8.2175834204328115, 9.345528041621904, 359.56023574336376,
                   412.56041297085187),
        ArcElement(-11.339898225759756, 8.0689205865412248, 20.104323200938296, 22.116085297708022,
                   57.256130556465187),
        LineElement(-0.46578185669674055, 24.978604337571628, -4.5635237389899608,
                    8.834972807424446),
        LineElement(-4.5635237389899608, 8.834972807424446, -6.2097306790460634,
                    5.2916882036937016),
        ArcElement(-9.859725221764247, 2.2301396117969317, -4.7639836211323843, 39.98930834315707,
                   -16.193938959478487),
        ArcElement(-4.6705057253018847, -31.651428240822419, 32.558737559305669, 91.081010514438574,
                   118.66289662581356),
        LineElement(-20.287479294850844, -3.0825373280874495, -4.017437590152154,
                    -3.5246357848171761),
        LineElement(-4.017437590152154, -3.5246357848171761, -4.3672858649141872,
                    -7.731889627215617),
        LineElement(-4.3672858649141872, -7.731889627215617, -0.97349215762517605,
                    -9.0069798455963834),
        LineElement(-0.97349215762517605, -9.0069798455963834, 3.1592488337831335,
                    -6.9345994434955092),
        LineElement(3.1592488337831335, -6.9345994434955092, 10.843701001927489,
                    -9.6879465213887155),
        LineElement(10.843701001927489, -9.6879465213887155, 8.9966040139700407,
                    -2.6884728941356371),
        LineElement(8.9966040139700407, -2.6884728941356371, 15.499501915016035,
                    3.4007607737110064)},
       CornerCode::kSharp,
       3},
      {"a short bay between bulges, cut outside, rolled", small_bay, CornerCode::kRoll,
       -1.8193822576949295, 12},
      {"a short bay between bulges, cut outside, sharp", small_bay, CornerCode::kSharp,
       -1.8193822576949295, 12},
  };
  for (const auto& c : cases) {
    const std::size_t n = c.Elements.size();
    for (const bool clockwise : {false, true}) {
      for (std::size_t first = 0; first < n; ++first) {
        if (static_cast<int>(first) == c.NotFrom) continue;
        const auto [drawn, chain, context, wanted, what] =
            OffsetDrawnFrom(c.Elements, c.Name, first, clockwise, c.Distance, c.Corner);
        ASSERT_GT(chain.Count, 2) << what;
        ExpectConnected(chain, true);
        EXPECT_FALSE(OffsetComesNearer(chain, drawn, std::fabs(c.Distance), 1e-6)) << what;
        EXPECT_FALSE(OffsetLeavesWallUncut(
            chain, drawn, wanted, 1e-3,
            c.Corner == CornerCode::kSharp ? CornerReach::kMitred : CornerReach::kRolled))
            << what;
      }
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
