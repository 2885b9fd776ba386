/*
 * Checks how chains kept in numbered temporary files are turned clockwise or anticlockwise for a
 * requested side, and the area and X extent measures taken of a chain. An orientation test writes
 * its chains to slots counted from 1 in the fixture's folder, runs OrientChains with that folder
 * and context, then reads the files back, because the result is judged by what is on disk.
 * Polylines are judged by the sign of their shoelace sum, single circles by the sign of the stored
 * radius. The last two tests need no files and measure chains built in memory.
 */
#include "tessmark/toolpath/chain_orientation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "raster_test_support.h"

namespace marvane::tessmark {
namespace {

// Twice the signed area of the chain read back from its file: positive anticlockwise.
double SignedArea(const std::filesystem::path& folder, int slot) {
  ChainArray chain;
  chain.CurrentChainFile = ChainTempFileName(slot);
  ChainReadOptions read;
  read.TempFolder = folder;
  ReadChain(chain, read);
  // The shoelace sum starts at element 2 because element 1 is the chain's start and draws nothing.
  // A line holds its start in D[1], D[2] and its end in D[4], D[5]. For the anticlockwise square
  // from 0 to 10 the four sides give 0 + 100 + 100 + 0 = 200, and the reversed square gives -200.
  // The sum fits chains of lines; arcs use these slots differently.
  double area = 0;
  for (int i = 2; i <= chain.Count; ++i)
    area += chain[i].D[1] * chain[i].D[5] - chain[i].D[4] * chain[i].D[2];
  return area;
}

struct OrientFixture {
  raster_test::TempFolder temp;
  OffsetContext context;
  OrientChainsSetup setup;
  OrientFixture() {
    setup.TempFolder = temp.Path();
    // Starts at kRoll so that finding kSharp after the call shows that OrientChains set the code
    // itself.
    context.Params[OperationParams::kCorner] = CornerCode::kRoll;
  }
};

TEST(OrientChains, SquareTurnsForTheSideAsked) {
  struct Case {
    bool anticlockwise;
    std::int16_t side;
    bool expect_anticlockwise;
  };
  const Case cases[] = {
      {true, 1, false},   // side not 0: a positive offset must grow it, so clockwise
      {true, 0, true},    // already as asked
      {false, 1, false},  // already as asked
      {false, 0, true},
  };
  for (const Case& c : cases) {
    // A new fixture for each case puts the corner code back to kRoll, since the call before has
    // changed it.
    OrientFixture f;
    raster_test::WriteChainFile(
        f.temp.Path(), 1,
        raster_test::Polyline(raster_test::Rectangle(0, 0, 10, 10, c.anticlockwise)));
    // Both values are passed by reference and can be changed by the call, so they are copied out
    // of the const case. With toggle 0 the side must come back as it went in.
    std::int16_t side = c.side, toggle = 0;
    const int reversed = OrientChains(side, toggle, f.context, f.setup);
    // The return value counts the reversed chains: 0 when the square already runs as expected, 1
    // when it had to be turned.
    EXPECT_EQ(reversed, c.anticlockwise == c.expect_anticlockwise ? 0 : 1);
    EXPECT_EQ(SignedArea(f.temp.Path(), 1) > 0, c.expect_anticlockwise)
        << c.anticlockwise << " side " << c.side;
    EXPECT_EQ(f.context.Params[OperationParams::kCorner], CornerCode::kSharp);
    EXPECT_EQ(f.context.FirstElementIndex, 1);
    EXPECT_EQ(side, c.side);
  }
}

// An open line encloses no area and so has no way round to correct, whichever side is asked.
TEST(OrientChains, OpenHorizontalLineIsNeverReversed) {
  for (std::int16_t side : {0, 1}) {
    OrientFixture f;
    raster_test::WriteChainFile(f.temp.Path(), 1, raster_test::Polyline({{0, 0}, {20, 0}}));
    std::int16_t s = side, toggle = 0;
    EXPECT_EQ(OrientChains(s, toggle, f.context, f.setup), 0);
    ChainArray chain;
    chain.CurrentChainFile = ChainTempFileName(1);
    ChainReadOptions read;
    read.TempFolder = f.temp.Path();
    ReadChain(chain, read);
    // Two elements are the start and the one line. The line must still run from X 0 to X 20; a
    // reversal would swap the two values.
    ASSERT_EQ(chain.Count, 2);
    EXPECT_EQ(chain[2].D[1], 0);
    EXPECT_EQ(chain[2].D[4], 20);
  }
}

TEST(OrientChains, ToggleGivesTheChainsAfterTheFirstTheOppositeSide) {
  OrientFixture f;
  // An outline and two islands, all anticlockwise.
  raster_test::WriteChainFile(f.temp.Path(), 1,
                              raster_test::Polyline(raster_test::Rectangle(0, 0, 100, 100)));
  raster_test::WriteChainFile(f.temp.Path(), 2,
                              raster_test::Polyline(raster_test::Rectangle(10, 10, 20, 20)));
  raster_test::WriteChainFile(f.temp.Path(), 3,
                              raster_test::Polyline(raster_test::Rectangle(50, 50, 60, 60)));
  // Side 1 applies to the first chain, and the toggle then changes it to 0 for both islands. The
  // outline is the one chain that has to turn, hence the count of 1. Afterwards toggle is 0 and
  // side stays 0, so the third chain is not switched back to side 1.
  std::int16_t side = 1, toggle = 1;
  EXPECT_EQ(OrientChains(side, toggle, f.context, f.setup), 1);
  EXPECT_EQ(toggle, 0);
  EXPECT_EQ(side, 0);
  EXPECT_LT(SignedArea(f.temp.Path(), 1), 0);  // the side asked: clockwise
  EXPECT_GT(SignedArea(f.temp.Path(), 2), 0);  // the opposite side
  EXPECT_GT(SignedArea(f.temp.Path(), 3), 0);
}

// A chain of one full circle, as the chain writers leave it: anticlockwise from `from` to
// from + 360, clockwise from from + 360 back to `from`.
ChainArray FullCircle(double cx, double cy, double r, double from, bool clockwise) {
  const double sx = cx + r * std::cos(from * M_PI / 180);
  const double sy = cy + r * std::sin(from * M_PI / 180);
  ChainArray chain = offset_test::Started(sx, sy);
  // The direction is held twice, in the sign of the radius and in the order of the angles, and the
  // two must agree. From 90, an anticlockwise circle runs 90 to 450 with radius r, a clockwise one
  // 450 to 90 with radius -r. Both begin and end at the same point.
  if (clockwise) {
    offset_test::AddArc(chain, cx, cy, -r, from + 360, from);
  } else {
    offset_test::AddArc(chain, cx, cy, r, from, from + 360);
  }
  return chain;
}

// The sign of the circle's radius in its chain file: positive anticlockwise.
double StoredRadius(const std::filesystem::path& folder, int slot) {
  ChainArray chain;
  chain.CurrentChainFile = ChainTempFileName(slot);
  ChainReadOptions read;
  read.TempFolder = folder;
  ReadChain(chain, read);
  // An arc keeps its centre where a line keeps its end point, so the shoelace sum of SignedArea
  // cannot judge it. A result of 0 means the chain is not a start followed by a single element.
  return chain.Count == 2 ? chain[2].D[6] : 0;
}

TEST(OrientChains, AFullCircleTurnsForTheSideAskedWhereverItStarts) {
  for (const double from : {0.0, 90.0, 180.0, 217.5, 333.3}) {
    for (const bool clockwise : {false, true}) {
      for (const std::int16_t wanted : {0, 1}) {
        OrientFixture f;
        raster_test::WriteChainFile(f.temp.Path(), 1, FullCircle(50, 30, 10, from, clockwise));
        std::int16_t side = wanted, toggle = 0;
        // Side 0 wants anticlockwise and side 1 clockwise, so a turn is due when the circle's way
        // differs from that. A clockwise circle with side 0 gives true != false, one reversal;
        // with side 1 it gives none.
        const bool turn = clockwise != (wanted != 0);
        EXPECT_EQ(OrientChains(side, toggle, f.context, f.setup), turn ? 1 : 0)
            << from << " " << clockwise << " side " << wanted;
        // side not 0: a positive offset must grow it, so clockwise.
        EXPECT_EQ(StoredRadius(f.temp.Path(), 1) < 0, wanted != 0)
            << from << " " << clockwise << " side " << wanted;
      }
    }
  }
}

TEST(OrientChains, AnOutlineAndCircleIslandsGetOppositeWays) {
  OrientFixture f;
  raster_test::WriteChainFile(f.temp.Path(), 1,
                              raster_test::Polyline(raster_test::Rectangle(0, 0, 100, 60)));
  raster_test::WriteChainFile(f.temp.Path(), 2, FullCircle(30, 30, 10, 0, false));
  raster_test::WriteChainFile(f.temp.Path(), 3, FullCircle(70, 30, 5, 90, true));
  // Side 0 leaves the anticlockwise outline alone, and the toggle then asks side 1 of the islands.
  // The first circle has to turn, while the second was written clockwise already, so both must end
  // with a negative radius.
  std::int16_t side = 0, toggle = 1;
  OrientChains(side, toggle, f.context, f.setup);
  EXPECT_GT(SignedArea(f.temp.Path(), 1), 0);  // the side asked: anticlockwise
  EXPECT_LT(StoredRadius(f.temp.Path(), 2), 0);
  EXPECT_LT(StoredRadius(f.temp.Path(), 3), 0);
}

// The points turned by `degrees` about the origin and moved by (ox, oy).
raster_test::Points Placed(raster_test::Points points, double degrees, double ox, double oy) {
  const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
  for (auto& [x, y] : points) {
    // The old coordinates are copied first because x and y refer to the point itself, and the new
    // y still needs the old x. Turned by 90 degrees, (50, 0) becomes (ox, oy + 50).
    const double px = x, py = y;
    x = ox + px * c - py * s;
    y = oy + px * s + py * c;
  }
  return points;
}

// Closed chains thinner than the trial offset, or with needle-sharp corners: a trial offset
// inward turns them inside out or spikes far outward, yet each runs one way round.
TEST(OrientChains, ThinAndNeedleSharpChainsTurnForTheSideAsked) {
  struct Shape {
    const char* name;
    raster_test::Points points;  // anticlockwise
  };
  const Shape shapes[] = {
      {"sliver triangle 50 x 0.003", {{0, 0}, {50, 0}, {25, 0.003}, {0, 0}}},
      {"needle diamond 50 x 0.003", {{0, 0}, {25, -0.0015}, {50, 0}, {25, 0.0015}, {0, 0}}},
      {"thin rectangle 50 x 0.0005", {{0, 0}, {50, 0}, {50, 0.0005}, {0, 0.0005}, {0, 0}}},
      {"flat hexagon 50 x 0.003",
       {{0, 0}, {10, -0.0015}, {40, -0.0015}, {50, 0}, {40, 0.0015}, {10, 0.0015}, {0, 0}}},
      {"triangle 50 x 0.005", {{0, 0}, {50, 0}, {25, 0.005}, {0, 0}}},
  };
  for (const Shape& shape : shapes) {
    // At 90 degrees the long shapes stand upright, so their X extent shrinks from 50 to a few
    // thousandths or less.
    for (const double degrees : {0.0, 30.0, 90.0, 195.0}) {
      // Far from the origin the shoelace products are near 1e8, where neighbouring doubles lie
      // about 1.5e-8 apart. The smallest doubled area here is 0.05, for the thin rectangle, so its
      // sign still stands out from the rounding.
      for (const double origin : {0.0, 1e4}) {
        for (const bool anticlockwise : {true, false}) {
          for (const std::int16_t wanted : {0, 1}) {
            OrientFixture f;
            raster_test::Points points = Placed(shape.points, degrees, origin, origin);
            // The first and last points are equal, so the reversed list is still closed and starts
            // at the same point.
            if (!anticlockwise) std::reverse(points.begin(), points.end());
            raster_test::WriteChainFile(f.temp.Path(), 1, raster_test::Polyline(points));
            std::int16_t side = wanted, toggle = 0;
            OrientChains(side, toggle, f.context, f.setup);
            // side not 0: a positive offset must grow it, so clockwise.
            EXPECT_EQ(SignedArea(f.temp.Path(), 1) < 0, wanted != 0)
                << shape.name << " at " << degrees << " degrees, " << origin
                << (anticlockwise ? " anticlockwise" : " clockwise") << " side " << wanted;
          }
        }
      }
    }
  }
}

TEST(ChainSignedArea2, LinesAndArcsByTheirSweep) {
  struct Case {
    const char* name;
    ChainArray chain;
    double twice_area;
  };
  // The chords of the two half circles run there and back and cancel, so the whole area has to
  // come from the sweeps of the arcs.
  ChainArray halves = offset_test::Started(1e4 + 2, 1e4);
  offset_test::AddArc(halves, 1e4, 1e4, 2, 0, 180);
  offset_test::AddArc(halves, 1e4, 1e4, 2, 180, 360);
  ChainArray clockwise_halves = offset_test::Started(2, 0);
  offset_test::AddArc(clockwise_halves, 0, 0, -2, 360, 180);
  offset_test::AddArc(clockwise_halves, 0, 0, -2, 180, 0);
  // A slot 50 long and 0.003 wide: two lines and two half circles.
  ChainArray slot = offset_test::Started(0, -0.0015);
  offset_test::AddLine(slot, 0, -0.0015, 50, -0.0015);
  // The end angle is 450 and not 90 because a positive radius goes with growing angles; this half
  // circle passes through 360 on the slot's right end.
  offset_test::AddArc(slot, 50, 0, 0.0015, 270, 450);
  offset_test::AddLine(slot, 50, 0.0015, 0, 0.0015);
  offset_test::AddArc(slot, 0, 0, 0.0015, 90, 270);
  const double slot_area = 2 * (50 * 0.003 + M_PI * 0.0015 * 0.0015);
  const Case cases[] = {
      {"square anticlockwise", raster_test::Polyline(raster_test::Rectangle(0, 0, 10, 10)), 200},
      {"square clockwise far out",
       raster_test::Polyline(raster_test::Rectangle(1e4, 1e4, 1e4 + 10, 1e4 + 10, false)), -200},
      {"full circle anticlockwise", FullCircle(5, 5, 3, 217.5, false), 2 * M_PI * 9},
      {"full circle clockwise", FullCircle(5, 5, 3, 0, true), -2 * M_PI * 9},
      {"two half arcs far out", halves, 2 * M_PI * 4},
      {"two clockwise half arcs", clockwise_halves, -2 * M_PI * 4},
      {"slot 0.003 wide", slot, slot_area},
      {"open line", raster_test::Polyline({{0, 0}, {20, 0}}), 0},
  };
  // The tolerance is relative for large areas and absolute below 1: 2e-7 for the square's 200,
  // 1e-9 for the slot's 0.3 and for the open line's 0.
  for (const Case& c : cases)
    EXPECT_NEAR(ChainSignedArea2(c.chain), c.twice_area,
                1e-9 * std::max(1.0, std::fabs(c.twice_area)))
        << c.name;
}

TEST(ChainXExtent, ArcsCountByTheirSweptPart) {
  ChainArray chain = offset_test::Started(10, 0);
  offset_test::AddArc(chain, 0, 0, 10, 0, 90);  // quarter: x 0..10
  EXPECT_NEAR(ChainXExtent(chain), 10, 1e-9);
  // Both ends of this arc lie at X 0, so its end points alone would give an extent of 0. The 10
  // comes from the point at 180 degrees, inside the sweep.
  ChainArray half = offset_test::Started(0, 10);
  offset_test::AddArc(half, 0, 0, 10, 90, 270);  // through the far left: x -10..0
  EXPECT_NEAR(ChainXExtent(half), 10, 1e-9);
  ChainArray clockwise = offset_test::Started(0, 10);
  offset_test::AddArc(clockwise, 0, 0, -10, 90, -90);  // through the far right: x 0..10
  EXPECT_NEAR(ChainXExtent(clockwise), 10, 1e-9);
  // A full circle spans its diameter whichever way round it runs and wherever it starts.
  for (const double from : {0.0, 90.0, 180.0, 217.5})
    for (const bool cw : {false, true})
      EXPECT_NEAR(ChainXExtent(FullCircle(5, 5, 10, from, cw)), 20, 1e-9) << from << " " << cw;
}

}  // namespace
}  // namespace marvane::tessmark
