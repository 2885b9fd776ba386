#include "tessmark/toolpath/offset_copies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "raster_test_support.h"
#include "tessmark/drawing/command_code.h"

namespace marvane::tessmark {
namespace {

using raster_test::Points;

struct CopiesFixture {
  raster_test::TempFolder temp;
  raster_test::RecordedMessages messages;
  DrawingDatabase db;
  OffsetContext context;
  std::vector<int> released;
  std::vector<int> commands;
  OffsetCopiesHooks hooks;

  CopiesFixture() {
    db.Messages = &messages;
    context.Params[OperationParams::kToolDiameter] = 6;
    hooks.ReleasePickedChain = [this](int n) { released.push_back(n); };
    hooks.SetCommand = [this](int c) { commands.push_back(c); };
  }

  OffsetCopiesResult Run(const ChainArray& chain, double step, int copies, bool roll,
                         bool fillet = false, int state = 0) {
    raster_test::WriteChainFile(temp.Path(), 3, chain);
    OffsetCopiesRequest request;
    request.TempFolder = temp.Path();
    request.ChainNumber = 3;
    request.Step = step;
    request.Copies = copies;
    request.RollCorners = roll;
    request.Fillet = fillet;
    request.CommandState = state;
    return OffsetGeometry(db, request, context, hooks);
  }

  std::vector<ElementRecord> Added() const {
    std::vector<ElementRecord> out;
    for (int i = ElementStore::kEmptyCount + 1; i <= db.Store.Count; ++i)
      out.push_back(db.Store[i]);
    return out;
  }
};

// The corners of each square copy, as a sorted set of rounded points.
std::set<std::pair<long, long>> LineEnds(const std::vector<ElementRecord>& elements) {
  std::set<std::pair<long, long>> ends;
  for (const ElementRecord& e : elements) {
    if (TypeOfTypeLayer(e.TypeLayer) != ElementType::kLine) continue;
    ends.insert({std::lround(e.D[1] * 1000), std::lround(e.D[2] * 1000)});
    ends.insert({std::lround(e.D[4] * 1000), std::lround(e.D[5] * 1000)});
  }
  return ends;
}

std::set<std::pair<long, long>> SquareCorners(double lo, double hi) {
  return {{std::lround(lo * 1000), std::lround(lo * 1000)},
          {std::lround(lo * 1000), std::lround(hi * 1000)},
          {std::lround(hi * 1000), std::lround(lo * 1000)},
          {std::lround(hi * 1000), std::lround(hi * 1000)}};
}

TEST(OffsetCopies, SharpSquaresAtTwoFourSixOutsideAndInside) {
  struct Case {
    double step;
    std::vector<std::pair<double, double>> squares;  // lo, hi of each expected copy
  };
  const Case cases[] = {
      {2, {{-2, 12}, {-4, 14}, {-6, 16}}},
      {-2, {{2, 8}, {4, 6}}},  // the third copy inside a 10-square vanishes
  };
  for (const Case& c : cases) {
    CopiesFixture f;
    // Clockwise square 0..10: the left side is outside.
    const auto result = f.Run(raster_test::Polyline(raster_test::Rectangle(0, 0, 10, 10, false)),
                              c.step, c.step > 0 ? 3 : 2, false);
    EXPECT_FALSE(result.Stopped);
    const auto added = f.Added();
    ASSERT_EQ(added.size(), 4 * c.squares.size()) << c.step;
    std::set<std::pair<long, long>> expected;
    for (const auto& [lo, hi] : c.squares) {
      const auto corners = SquareCorners(lo, hi);
      expected.insert(corners.begin(), corners.end());
    }
    EXPECT_EQ(LineEnds(added), expected) << c.step;
    for (const ElementRecord& e : added) {
      EXPECT_EQ(TypeOfTypeLayer(e.TypeLayer), ElementType::kLine);
      EXPECT_EQ(e.Group, 0);
    }
    EXPECT_TRUE(f.released.empty());
  }
}

TEST(OffsetCopies, ZeroCopiesMakeOne) {
  for (int copies : {0, -4, 1}) {
    CopiesFixture f;
    f.Run(raster_test::Polyline(raster_test::Rectangle(0, 0, 10, 10, false)), 2, copies, false);
    EXPECT_EQ(f.Added().size(), 4u) << copies;
  }
}

TEST(OffsetCopies, RolledCopiesCarryCornerArcsAboutTheChainsCorners) {
  CopiesFixture f;
  f.Run(raster_test::Polyline(raster_test::Rectangle(0, 0, 10, 10, false)), 2, 3, true);
  std::vector<ElementRecord> arcs;
  for (const ElementRecord& e : f.Added())
    if (TypeOfTypeLayer(e.TypeLayer) == ElementType::kArc) arcs.push_back(e);
  ASSERT_EQ(arcs.size(), 12u);
  std::multiset<long> radii;
  for (const ElementRecord& e : arcs) {
    radii.insert(std::lround(e.D[4] * 1000));
    // Every corner arc is centred on a corner of the picked square, positive, anticlockwise.
    EXPECT_TRUE(std::fabs(e.D[1]) < 1e-6 || std::fabs(e.D[1] - 10) < 1e-6) << e.D[1];
    EXPECT_TRUE(std::fabs(e.D[2]) < 1e-6 || std::fabs(e.D[2] - 10) < 1e-6) << e.D[2];
    EXPECT_GT(e.D[4], 0);
    EXPECT_GT(e.D[6], e.D[5]);
    EXPECT_NEAR(e.D[6] - e.D[5], 90, 1e-6);
  }
  EXPECT_EQ(radii.count(2000), 4u);
  EXPECT_EQ(radii.count(4000), 4u);
  EXPECT_EQ(radii.count(6000), 4u);
}

TEST(OffsetCopies, FilletRoundsAZigZagInPlaceAndReleasesTheChain) {
  CopiesFixture f;
  const Points zig = {{0, 0}, {10, 10}, {20, 0}, {30, 10}};
  const auto result = f.Run(raster_test::Polyline(zig), 1, 5, true, /*fillet=*/true);
  EXPECT_FALSE(result.Stopped);
  EXPECT_TRUE(result.Released);
  EXPECT_FALSE(f.context.BothSides);
  EXPECT_EQ(f.released, std::vector<int>{3});
  EXPECT_EQ(f.commands, (std::vector<int>{CommandCode::kDeleteChain, 0}));
  int lines = 0, arcs = 0;
  for (const ElementRecord& e : f.Added()) {
    if (TypeOfTypeLayer(e.TypeLayer) == ElementType::kArc) {
      ++arcs;
      EXPECT_NEAR(e.D[4], 1, 1e-6);
    } else {
      ++lines;
      // The straight parts lie on the picked chain.
      const double mx = (e.D[1] + e.D[4]) / 2, my = (e.D[2] + e.D[5]) / 2;
      EXPECT_NEAR(raster_test::PolygonDistance(mx, my, zig), 0, 1e-6);
    }
  }
  // Two corners (one turning left, one right), each rounded once: one copy only, whatever the
  // copies asked for.
  EXPECT_EQ(arcs, 2);
  EXPECT_EQ(lines, 3);
}

TEST(OffsetCopies, FailedFilletInTheCornerCommandKeepsThePickedChain) {
  CopiesFixture f;
  // Two short legs cannot take a radius of 30.
  const Points corner = {{0, 0}, {2, 0}, {2, 2}};
  const auto result = f.Run(raster_test::Polyline(corner), 30, 1, true, true, kCornerCommandState);
  EXPECT_TRUE(result.Stopped);
  EXPECT_FALSE(result.Released);
  EXPECT_TRUE(f.released.empty());
  EXPECT_TRUE(f.Added().empty());
}

// The corner command rounds a corner or says it cannot: a radius so small that the offset would
// drop its arc as shorter than the chaining tolerance stops the command on both sides, and the
// corner is never left sharp as if it had been rounded.
TEST(OffsetCopies, TheCornerCommandRoundsTheCornerOrStops) {
  const struct {
    double radius;
    bool rounded;
  } cases[] = {{0.0002, false}, {0.0005, false}, {0.001, true},
               {0.002, true},   {0.5, true},     {3, true}};
  const Points corner = {{0, 0}, {10, 0}, {10, 10}};
  for (const auto& c : cases) {
    bool rounded = false;
    std::vector<ElementRecord> added;
    // The corner command tries the inside of the corner first, then the other side.
    for (const double side : {1.0, -1.0}) {
      CopiesFixture f;
      const auto result =
          f.Run(raster_test::Polyline(corner), side * c.radius, 1, true, true, kCornerCommandState);
      if (!result.Stopped && f.context.AbortFlag == 0 && result.Released) {
        rounded = true;
        added = f.Added();
        break;
      }
      EXPECT_TRUE(f.Added().empty()) << c.radius << " side " << side;
    }
    EXPECT_EQ(rounded, c.rounded) << c.radius;
    if (!rounded) continue;
    int arcs = 0;
    for (const ElementRecord& e : added) {
      if (TypeOfTypeLayer(e.TypeLayer) != ElementType::kArc) continue;
      ++arcs;
      EXPECT_NEAR(std::fabs(e.D[4]), c.radius, 1e-9) << c.radius;
      // Tangent to both legs: its centre at the radius from each.
      EXPECT_NEAR(e.D[1], 10 - c.radius, 1e-9) << c.radius;
      EXPECT_NEAR(e.D[2], c.radius, 1e-9) << c.radius;
    }
    EXPECT_EQ(arcs, 1) << c.radius;
  }
}

// A fillet keeps the ends of an open chain where they are: where the round trip of the offsets
// cannot follow a spike narrower than twice the radius, what comes back starts or ends elsewhere
// and would stand in for the whole chain, so the picked chain is kept and nothing is added.
TEST(OffsetCopies, FilletThatLosesAnOpenChainsEndKeepsThePickedChain) {
  const struct {
    Points chain;
    double radius;
    bool rounded;
  } cases[] = {
      {{{0, 0}, {10, 0}, {0, 2}}, 1, false},   // a spike 2 wide at its open end
      {{{0, 0}, {10, 0}, {0, 2}}, -1, false},  // the other side first
      {{{0, 0}, {10, 0}, {0, 2}}, 0.05, true},
      {{{0, 0}, {10, 10}, {20, 0}, {30, 10}}, 1, true},
  };
  for (const auto& c : cases) {
    CopiesFixture f;
    const auto result = f.Run(raster_test::Polyline(c.chain), c.radius, 1, true, true, 15);
    EXPECT_EQ(result.Released, c.rounded) << c.radius;
    EXPECT_EQ(!result.Stopped, c.rounded) << c.radius;
    if (!c.rounded) {
      EXPECT_TRUE(f.released.empty());
      EXPECT_TRUE(f.Added().empty());
      continue;
    }
    // The rounded copy runs from the chain's first point to its last.
    std::set<std::pair<long, long>> ends = LineEnds(f.Added());
    for (const auto& [x, y] : {c.chain.front(), c.chain.back()})
      EXPECT_TRUE(ends.count({std::lround(x * 1000), std::lround(y * 1000)})) << c.radius;
  }
}

// Elements that carry their own Z: a line keeps its end Z as its value and lies at its start Z;
// an arc keeps its Z as its value and lies at the start Z of the last such line.
TEST(OffsetCopies, OwnZElementsCarryTheirZAsTheirValue) {
  CopiesFixture f;
  // Start at Z 2, a line up to Z 4, a clockwise half circle at Z 7; offset 1 to the left.
  ChainArray chain = offset_test::Started(0, 0);
  chain[1].D[3] = chain[1].D[6] = 2;
  offset_test::AddLine(chain, 0, 0, 0, 10, ChainAttribute::kOwnZ);
  chain[chain.Count].D[3] = 2;
  chain[chain.Count].D[6] = 4;
  offset_test::AddArc(chain, 5, 10, -5, 180, 0);
  chain[chain.Count].Attribute = ChainAttribute::kOwnZ;
  chain[chain.Count].D[5] = 7;
  MarkChainEnds(chain);
  f.Run(chain, 1, 1, false);
  const auto added = f.Added();
  ASSERT_EQ(added.size(), 2u);
  const ElementRecord& line = added[0];
  EXPECT_EQ(TypeOfTypeLayer(line.TypeLayer), ElementType::kLine);
  EXPECT_EQ(line.Colour, ChainAttribute::kOwnZ);
  const std::array<double, 7> line_expected{0, -1, 0, 2, -1, 10, 2};
  for (std::size_t i = 1; i <= 6; ++i) EXPECT_NEAR(line.D[i], line_expected[i], 1e-9) << i;
  EXPECT_EQ(line.Attribute.AsNumber(), 4);
  const ElementRecord& arc = added[1];
  EXPECT_EQ(TypeOfTypeLayer(arc.TypeLayer), ElementType::kArc);
  const std::array<double, 7> arc_expected{0, 5, 10, 2, 6, 0, 180};
  for (std::size_t i = 1; i <= 6; ++i) EXPECT_NEAR(arc.D[i], arc_expected[i], 1e-9) << i;
  EXPECT_EQ(arc.Attribute.AsNumber(), 7);
}

TEST(OffsetCopies, MissingChainAddsNothing) {
  CopiesFixture f;
  OffsetCopiesRequest request;
  request.TempFolder = f.temp.Path();
  request.ChainNumber = 8;
  request.Step = 2;
  const auto result = OffsetGeometry(f.db, request, f.context, f.hooks);
  EXPECT_TRUE(result.ChainMissing);
  EXPECT_TRUE(f.Added().empty());
}

TEST(OffsetCopies, NegativeRadiusArcBecomesPositiveWithSwappedAngles) {
  CopiesFixture f;
  // A clockwise half circle of radius 10 about the origin from (10, 0) to (-10, 0) through
  // (0, -10): its left side is outside, so an offset of 2 gives radius 12.
  ChainArray chain = offset_test::Started(10, 0);
  offset_test::AddArc(chain, 0, 0, -10, 0, -180);
  MarkChainEnds(chain);
  f.Run(chain, 2, 1, false);
  const auto added = f.Added();
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(TypeOfTypeLayer(added[0].TypeLayer), ElementType::kArc);
  EXPECT_NEAR(added[0].D[4], 12, 1e-6);
  EXPECT_NEAR(added[0].D[5], 180, 1e-6);
  EXPECT_NEAR(added[0].D[6], 360, 1e-6);
}

// Seeded property: on convex clockwise polygons every rolled copy k lies at k * d from the picked
// chain, at every sampled point of every element.
TEST(OffsetCopies, EveryCopyLiesAtItsMultipleOfTheStep) {
  std::mt19937 random(20261215);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 20; ++trial) {
    const int corners = 3 + trial % 6;
    std::vector<double> angles;
    for (int i = 0; i < corners; ++i) angles.push_back(360 * unit(random));
    std::sort(angles.rbegin(), angles.rend());  // clockwise
    Points poly;
    for (double a : angles)
      poly.push_back({40 * std::cos(a * M_PI / 180), 40 * std::sin(a * M_PI / 180)});
    poly.push_back(poly.front());
    // Skip polygons with a corner so sharp that its neighbours nearly coincide.
    bool degenerate = false;
    for (std::size_t i = 1; i < poly.size(); ++i)
      degenerate |=
          std::hypot(poly[i].first - poly[i - 1].first, poly[i].second - poly[i - 1].second) < 1;
    if (degenerate) continue;
    const double d = 1 + 3 * unit(random);
    const int copies = 3;
    CopiesFixture f;
    f.Run(raster_test::Polyline(poly), d, copies, true);
    std::set<long> seen;
    for (const ElementRecord& e : f.Added()) {
      std::vector<std::pair<double, double>> samples;
      if (TypeOfTypeLayer(e.TypeLayer) == ElementType::kLine) {
        for (double t : {0.0, 0.3, 0.5, 1.0})
          samples.push_back({e.D[1] + t * (e.D[4] - e.D[1]), e.D[2] + t * (e.D[5] - e.D[2])});
      } else {
        for (double t : {0.0, 0.5, 1.0}) {
          const double a = (e.D[5] + t * (e.D[6] - e.D[5])) * M_PI / 180;
          samples.push_back({e.D[1] + e.D[4] * std::cos(a), e.D[2] + e.D[4] * std::sin(a)});
        }
      }
      const double first = raster_test::PolygonDistance(samples[0].first, samples[0].second, poly);
      const long k = std::lround(first / d);
      EXPECT_GE(k, 1);
      EXPECT_LE(k, copies);
      seen.insert(k);
      for (const auto& [x, y] : samples)
        EXPECT_NEAR(raster_test::PolygonDistance(x, y, poly), k * d, 1e-6) << "trial " << trial;
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(copies)) << "trial " << trial;
  }
}

}  // namespace
}  // namespace marvane::tessmark
