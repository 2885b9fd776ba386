#include "tessmark/toolpath/raster_fill.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>

#include "platform/file_io.h"
#include "raster_test_support.h"
#include "tessmark/toolpath/raster_scan.h"

namespace marvane::tessmark {
namespace {

using raster_test::Points;

struct Move {
  int Code = 0;
  std::vector<double> V;
};

std::vector<Move> ParseRaster(const std::string& text) {
  std::vector<Move> moves;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    Move m;
    fields >> m.Code;
    double v;
    while (fields >> v) m.V.push_back(v);
    moves.push_back(m);
  }
  return moves;
}

struct RasterFixture {
  raster_test::TempFolder temp;
  raster_test::RecordedMessages messages;
  DrawingDatabase db;
  OffsetContext offset;
  RasterFillRequest request;
  RasterFillHooks hooks;
  ChainArray chains;
  std::vector<std::string> prompts;

  RasterFixture() {
    db.Messages = &messages;
    request.TempFolder = temp.Path();
    request.Params[OperationParams::kToolDiameter] = 10;
    request.Params[OperationParams::kCompensation] = CompensationCode::kLeft;
    request.Params[OperationParams::kRapidHeight] = 5;
    request.Params[OperationParams::kClearance] = 2;
    request.Params[OperationParams::kDepth] = -3;
    request.Params[OperationParams::kCorner] = CornerCode::kSharp;
    hooks.ShowPrompt = [this](const std::string& p) { prompts.push_back(p); };
  }
  void Chain(int slot, const Points& points) {
    raster_test::WriteChainFile(temp.Path(), slot, raster_test::Polyline(points));
  }
  RasterFillResult Run() { return HatchChains(chains, db, request, offset, hooks); }
  std::string File() const {
    std::string bytes;
    const auto error = platform::ReadWholeFile(temp.Path() / std::string(kRasterFileName), bytes);
    return error ? std::string() : bytes;
  }
  std::vector<Move> Moves() const { return ParseRaster(File()); }
};

// The feed passes of a raster file: each feed record at depth that follows a feed, as segments.
struct Segment {
  double X1, Y1, X2, Y2;
};

// Points along every move at the depth (feeds and boundary arcs), for the inside checks.
std::vector<std::pair<double, double>> DepthSamples(const std::vector<Move>& moves, double depth) {
  std::vector<std::pair<double, double>> samples;
  double x = 0, y = 0;
  for (const Move& m : moves) {
    if (m.Code == RasterRecord::kArc) {
      const double cx = m.V[2], cy = m.V[3], r = std::fabs(m.V[5]);
      // A clockwise move turns from its start direction down to its end direction.
      const double to = m.V[5] > 0 ? m.V[7] : m.V[7] - 360;
      for (int k = 0; k <= 8; ++k) {
        const double a = (m.V[6] + (to - m.V[6]) * k / 8) * M_PI / 180;
        samples.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
      }
      x = m.V[0];
      y = m.V[1];
      continue;
    }
    const double nx = m.V[3], ny = m.V[4], nz = m.V[5];
    // A feed whose own Z1 is the depth runs at it, the first pass after the start record too.
    if (m.Code == RasterRecord::kFeed && m.V[2] == depth && nz == depth) {
      for (int k = 0; k <= 32; ++k)
        samples.push_back({x + (nx - x) * k / 32, y + (ny - y) * k / 32});
    }
    x = nx;
    y = ny;
  }
  return samples;
}

TEST(RasterFill, RectangleRowsEverySevenAlternating) {
  RasterFixture f;
  f.Chain(1, raster_test::Rectangle(0, 0, 100, 50));
  const auto result = f.Run();
  EXPECT_EQ(result.StopCode, 0);
  EXPECT_GT(result.IntersectionCount, 0);
  const auto moves = f.Moves();
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.front().Code, RasterRecord::kStart);
  EXPECT_EQ(moves.back().Code, RasterRecord::kRapid);
  // The offset rectangle is 5..95 x 5..45: rows at 5.001, 12.001, ... 40.001, alternating.
  std::vector<Segment> passes;
  double x = moves.front().V[3], y = moves.front().V[4];
  for (const Move& m : moves) {
    if (m.Code == RasterRecord::kFeed && std::fabs(m.V[4] - y) < 1e-3 && std::fabs(m.V[3] - x) > 1)
      passes.push_back({x, y, m.V[3], m.V[4]});
    if (m.Code != RasterRecord::kArc) {
      x = m.V[3];
      y = m.V[4];
    }
  }
  ASSERT_EQ(passes.size(), 6u);
  for (std::size_t i = 0; i < passes.size(); ++i) {
    EXPECT_NEAR(passes[i].Y1, 5.001 + 7.0 * static_cast<double>(i), 1e-4) << i;
    const bool rightwards = i % 2 == 0;
    EXPECT_NEAR(passes[i].X1, rightwards ? 5 : 95, 1e-3) << i;
    EXPECT_NEAR(passes[i].X2, rightwards ? 95 : 5, 1e-3) << i;
  }
  // The links between rows follow the boundary at depth: no rapid move but the last.
  int rapids = 0;
  for (const Move& m : moves) rapids += m.Code == RasterRecord::kRapid;
  EXPECT_EQ(rapids, 1);
}

TEST(RasterFill, RectangleGoldenFile) {
  RasterFixture f;
  f.Chain(1, raster_test::Rectangle(0, 0, 100, 50));
  f.Run();
  const auto path = std::filesystem::path(MARVANE_TEST_DATA) / "toolpath/raster_rectangle.rf";
  // MARVANE_UPDATE_GOLDEN=1 writes the file anew, to be checked by eye before it is committed.
  if (std::getenv("MARVANE_UPDATE_GOLDEN")) {
    ASSERT_FALSE(platform::ReplaceFile(path, f.File()));
  }
  std::string golden;
  ASSERT_FALSE(platform::ReadWholeFile(path, golden));
  EXPECT_EQ(f.File(), golden);
}

TEST(RasterFill, SlopeEntryPointStartsTheRaster) {
  RasterFixture f;
  // A chain that begins at a point element: the point is the slope entry, the line from it
  // becomes the chain start.
  ChainArray chain =
      raster_test::Polyline({{50, 25}, {0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}});
  chain[1].Attribute = ChainAttribute::kPointChain;
  raster_test::WriteChainFile(f.temp.Path(), 1, chain);
  const auto result = f.Run();
  EXPECT_EQ(result.StopCode, 0);
  const auto moves = f.Moves();
  ASSERT_GT(moves.size(), 3u);
  EXPECT_EQ(moves[0].Code, RasterRecord::kStart);
  EXPECT_EQ(moves[0].V, (std::vector<double>{50, 25, 5, 50, 25, 5}));
  // Then down to the first pass's start, at the depth.
  EXPECT_EQ(moves[1].Code, RasterRecord::kFeed);
  EXPECT_NEAR(moves[1].V[3], 5, 1e-3);
  EXPECT_NEAR(moves[1].V[4], 5.001, 1e-3);
  EXPECT_EQ(moves[1].V[5], -3);
  EXPECT_EQ(f.chains.SlopeEntryX, ChainArray::kNoSlopeEntry);
}

TEST(RasterFill, AnglesAlongXAreTakenAsATraceOfAnAngle) {
  std::string reference;
  for (double angle : {0.0, 180.0, 360.0, 1e-5}) {
    RasterFixture f;
    f.Chain(1, raster_test::Rectangle(0, 0, 100, 50));
    f.request.PocketingAngle = angle;
    f.Run();
    if (reference.empty()) reference = f.File();
    EXPECT_EQ(f.File(), reference) << angle;
  }
}

TEST(RasterFill, IslandHopLiftsAndFollowWalksTheIsland) {
  for (const auto style : {RasterIslandStyle::kHop, RasterIslandStyle::kFollow}) {
    RasterFixture f;
    f.Chain(1, raster_test::Rectangle(0, 0, 100, 100));
    f.Chain(2, raster_test::Rectangle(40, 40, 60, 60, false));
    f.request.IslandStyle = style;
    const auto result = f.Run();
    EXPECT_EQ(result.StopCode, 0);
    const auto moves = f.Moves();
    int lifts = 0, island_feeds = 0;
    for (const Move& m : moves) {
      if (m.Code == RasterRecord::kRapid && m.V[5] == 5) ++lifts;
      // A feed at depth along the offset island (35..65).
      if (m.Code == RasterRecord::kFeed && m.V[5] == -3 &&
          (std::fabs(m.V[3] - 35) < 1e-6 || std::fabs(m.V[3] - 65) < 1e-6) && m.V[4] > 35 - 1e-6 &&
          m.V[4] < 65 + 1e-6)
        ++island_feeds;
    }
    if (style == RasterIslandStyle::kHop) {
      EXPECT_GT(lifts, 0);
    } else {
      EXPECT_EQ(lifts, 0);
      EXPECT_GT(island_feeds, 0);
    }
    const Points outer = raster_test::Rectangle(0, 0, 100, 100);
    const Points island = raster_test::Rectangle(40, 40, 60, 60);
    for (const auto& [x, y] : DepthSamples(moves, -3)) {
      EXPECT_GE(raster_test::PolygonDistance(x, y, outer), 5 - 1e-6);
      EXPECT_FALSE(raster_test::InsidePolygon(x, y, island));
      EXPECT_GE(raster_test::PolygonDistance(x, y, island), 5 - 1e-6) << x << " " << y;
    }
  }
}

// Two pockets side by side: with "Follow", the pass that ends in one and the next that starts in
// the other are joined by a lift, never by a feed through the material between them.
TEST(RasterFill, FollowBetweenTwoChainsLiftsOver) {
  RasterFixture f;
  const Points left = raster_test::Rectangle(0, 0, 60, 50);
  const Points right = raster_test::Rectangle(80, 0, 140, 50);
  f.Chain(1, left);
  f.Chain(2, right);
  f.request.IslandStyle = RasterIslandStyle::kFollow;
  f.Run();
  const auto moves = f.Moves();
  int lifts = 0;
  for (const Move& m : moves) lifts += m.Code == RasterRecord::kRapid && m.V[5] == 5;
  EXPECT_GT(lifts, 0);
  const auto samples = DepthSamples(moves, -3);
  ASSERT_FALSE(samples.empty());
  for (const auto& [x, y] : samples) {
    const bool in_left = raster_test::InsidePolygon(x, y, left) &&
                         raster_test::PolygonDistance(x, y, left) >= 5 - 1e-6;
    const bool in_right = raster_test::InsidePolygon(x, y, right) &&
                          raster_test::PolygonDistance(x, y, right) >= 5 - 1e-6;
    EXPECT_TRUE(in_left || in_right) << x << " " << y;
  }
}

TEST(RasterFill, MoreThanAHundredCrossingsOnALine) {
  // A comb of 60 teeth: scan lines through the teeth meet the boundary 120 times.
  Points comb = {{0, 0}, {1200, 0}, {1200, 100}};
  for (int t = 59; t >= 0; --t) {
    const double x0 = t * 20.0;
    comb.push_back({x0 + 20, 100});
    comb.push_back({x0 + 20, 40});
    comb.push_back({x0 + 10, 40});
    comb.push_back({x0 + 10, 100});
  }
  comb.back() = {0, 100};
  comb.push_back({0, 0});
  // Remove the doubled corner at (1200, 100).
  comb.erase(comb.begin() + 3);
  RasterFixture f;
  f.request.Params[OperationParams::kToolDiameter] = 2;
  f.Chain(1, comb);
  const auto result = f.Run();
  EXPECT_EQ(result.StopCode, 0);
  const auto samples = DepthSamples(f.Moves(), -3);
  ASSERT_FALSE(samples.empty());
  double highest = 0;
  for (const auto& [x, y] : samples) {
    highest = std::max(highest, y);
    EXPECT_TRUE(raster_test::InsidePolygon(x, y, comb)) << x << " " << y;
    EXPECT_GE(raster_test::PolygonDistance(x, y, comb), 1 - 1e-6) << x << " " << y;
  }
  EXPECT_GT(highest, 90);  // the teeth were cut
}

// A round pocket of two half circles with a round island: the crossings with arcs, the links
// along the outline's arcs and, with "Follow", along the island's.
TEST(RasterFill, RoundPocketWithRoundIsland) {
  for (const auto style : {RasterIslandStyle::kHop, RasterIslandStyle::kFollow}) {
    RasterFixture f;
    f.request.IslandStyle = style;
    f.request.PocketingAngle = 30;
    ChainArray outer = offset_test::Started(50, 0);
    offset_test::AddArc(outer, 0, 0, 50, 0, 180);
    offset_test::AddArc(outer, 0, 0, 50, 180, 360);
    MarkChainEnds(outer);
    raster_test::WriteChainFile(f.temp.Path(), 1, outer);
    ChainArray island = offset_test::Started(20, 0);
    offset_test::AddArc(island, 0, 0, -10, 360, 180);
    offset_test::AddArc(island, 0, 0, -10, 180, 0);
    MarkChainEnds(island);
    // The island's arcs are centred 10 to the right of the outline's centre.
    for (int i = 1; i <= island.Count; ++i) {
      if (island[i].Kind == ChainElementKind::kArc) {
        island[i].D[3] += 10;
        const auto [x, y] = ArcEndPoint(island[i]);
        island[i].D[1] = x;
        island[i].D[2] = y;
      }
    }
    raster_test::WriteChainFile(f.temp.Path(), 2, island);
    const auto result = f.Run();
    ASSERT_EQ(result.StopCode, 0);
    const auto moves = f.Moves();
    // Each arc starts where the tool is, at the direction of its first angle, ends at the
    // direction of the second, which lies above the first, and sweeps what its radius's sign says.
    int arcs = 0;
    double tool_x = 0, tool_y = 0;
    for (const Move& m : moves) {
      if (m.Code == RasterRecord::kArc) {
        ++arcs;
        const double cx = m.V[2], cy = m.V[3], r = std::fabs(m.V[5]);
        const double a = m.V[6] * M_PI / 180, b = m.V[7] * M_PI / 180;
        EXPECT_GE(m.V[6], 0);
        EXPECT_LT(m.V[6], 360);
        EXPECT_GT(m.V[7], m.V[6]);
        EXPECT_NEAR(cx + r * std::cos(a), tool_x, 1e-6);
        EXPECT_NEAR(cy + r * std::sin(a), tool_y, 1e-6);
        EXPECT_NEAR(cx + r * std::cos(b), m.V[0], 1e-6);
        EXPECT_NEAR(cy + r * std::sin(b), m.V[1], 1e-6);
        tool_x = m.V[0];
        tool_y = m.V[1];
      } else {
        tool_x = m.V[3];
        tool_y = m.V[4];
      }
    }
    EXPECT_GT(arcs, 0);
    const auto samples = DepthSamples(moves, -3);
    ASSERT_GT(samples.size(), 100u);
    for (const auto& [x, y] : samples) {
      EXPECT_LE(std::hypot(x, y), 45 + 1e-6) << x << " " << y;
      EXPECT_GE(std::hypot(x - 10, y), 15 - 1e-6) << x << " " << y;
    }
  }
}

TEST(RasterFill, OpenChainIsRefusedByItsNumber) {
  RasterFixture f;
  f.Chain(1, raster_test::Rectangle(0, 0, 100, 100));
  f.Chain(2, {{10, 10}, {20, 10}, {20, 20}});
  const auto result = f.Run();
  EXPECT_EQ(result.StopCode, kStopCodeCancelled);
  EXPECT_EQ(result.IntersectionCount, 0);
  ASSERT_FALSE(f.prompts.empty());
  EXPECT_EQ(f.prompts.back(), "Chain [2] not closed");
  EXPECT_EQ(f.messages.Beeps, 1);
  EXPECT_TRUE(f.File().empty());
}

TEST(RasterFill, TooManyElementsAreRefused) {
  RasterFixture f;
  f.request.MaximumElements = 8;
  f.Chain(1, raster_test::Rectangle(0, 0, 100, 100));
  f.Chain(2, raster_test::Rectangle(40, 40, 60, 60, false));
  const auto result = f.Run();
  EXPECT_EQ(result.StopCode, kStopCodeCancelled);
  EXPECT_EQ(result.IntersectionCount, 0);
  EXPECT_EQ(f.messages.Boxes,
            std::vector<std::string>{"Chain Error: Maximum number of elements exceeded"});
  EXPECT_TRUE(f.File().empty());
}

TEST(RasterFill, ZeroStepIsRefused) {
  RasterFixture f;
  f.Chain(1, raster_test::Rectangle(0, 0, 100, 100));
  f.request.StepoverFactor = 0;
  const auto result = f.Run();
  EXPECT_EQ(result.StopCode, kStopCodeCancelled);
  ASSERT_EQ(f.messages.Boxes.size(), 1u);
  EXPECT_EQ(f.messages.Boxes[0], "Machining Error: Step Size cannot be Zero!");
}

TEST(RasterFill, NoRegionBesideTheFirstElementIsReported) {
  RasterFixture f;
  f.request.Params[OperationParams::kCompensation] = CompensationCode::kOff;
  // The first element is the top of a square that lies below it; a second square lies one step
  // above, so the first scan line finds it but the lines just inside the first element find
  // nothing.
  f.Chain(1, {{0, 0}, {10, 0}, {10, -10}, {0, -10}, {0, 0}});
  f.Chain(2, raster_test::Rectangle(0, 5, 10, 10));
  const auto result = f.Run();
  EXPECT_EQ(result.StopCode, kStopCodeCancelled);
  EXPECT_EQ(result.IntersectionCount, 0);
  ASSERT_EQ(f.messages.Boxes.size(), 1u);
  EXPECT_EQ(f.messages.Boxes[0], "Machining Error: " + std::string(kRasterNoRegion));
}

TEST(RasterFill, HatchLinesAreStoredInTheHatchGroup) {
  RasterFixture f;
  f.request.HatchMode = true;
  f.request.HatchSpacing = 5;
  f.request.HatchAngle = 45;
  f.request.HatchGroupNumber = 4;
  f.request.HatchLayer = 3;
  f.request.HatchColour = 12;
  f.Chain(1, raster_test::Rectangle(0, 0, 50, 50));
  const auto result = f.Run();
  EXPECT_EQ(result.StopCode, 0);
  EXPECT_EQ(result.HatchGroupNumber, 5);
  EXPECT_GT(result.HatchLinesStored, 10);
  EXPECT_TRUE(f.File().empty());
  for (int i = ElementStore::kFirstDrawingIndex; i <= f.db.Store.Count; ++i) {
    const ElementRecord& e = f.db.Store[i];
    EXPECT_EQ(TypeOfTypeLayer(e.TypeLayer), ElementType::kHatchLine);
    EXPECT_EQ(LayerOfTypeLayer(e.TypeLayer), 3);
    EXPECT_EQ(e.Group, 5);
    EXPECT_EQ(e.Colour, 12);
    // Passes alternate, so a hatch line runs at 45 or 225 degrees.
    const double direction = std::atan2(e.D[5] - e.D[2], e.D[4] - e.D[1]) * 180 / M_PI;
    EXPECT_NEAR(std::fmod(direction + 360, 180), 45, 1e-6);
    EXPECT_EQ(e.D[3], 0);
    for (double t : {0.0, 1.0}) {
      const double x = e.D[1] + t * (e.D[4] - e.D[1]), y = e.D[2] + t * (e.D[5] - e.D[2]);
      EXPECT_NEAR(raster_test::PolygonDistance(x, y, raster_test::Rectangle(0, 0, 50, 50)), 0,
                  1e-6);
    }
  }
}

TEST(RasterFill, HatchOfNothingGivesTheGroupNumberBack) {
  RasterFixture f;
  f.request.HatchMode = true;
  f.request.HatchGroupNumber = 4;
  const auto result = f.Run();
  EXPECT_EQ(result.HatchGroupNumber, 4);
  EXPECT_EQ(result.HatchLinesStored, 0);
}

TEST(ScanLines, VertexRules) {
  struct Case {
    const char* name;
    Points polygon;
    double y;
    std::size_t hits;
  };
  const Case cases[] = {
      // The line through the left and right corners of a diamond: each corner counts once.
      {"diamond corners", {{0, -5}, {5, 0}, {0, 5}, {-5, 0}, {0, -5}}, 0, 2},
      // Through the vertex where the boundary runs on: one crossing there.
      {"running vertex", {{0, 0}, {10, 5}, {0, 10}, {-10, 0}, {0, 0}}, 5, 2},
      // Touching a bottom corner only.
      {"touching corner", {{0, 0}, {5, 5}, {-5, 5}, {0, 0}}, 0, 1},
      {"above all", {{0, 0}, {5, 5}, {-5, 5}, {0, 0}}, 6, 0},
  };
  for (const Case& c : cases) {
    const ChainArray chain = raster_test::Polyline(c.polygon);
    std::vector<int> chain_of(static_cast<std::size_t>(chain.Count) + 1, 1);
    ScanLineIndex index(chain, chain_of, 0);
    EXPECT_EQ(index.HitsOfEveryElement(0, c.y).size(), c.hits) << c.name;
    EXPECT_EQ(index.Hits(0, c.y).size(), c.hits) << c.name;
  }
}

// The index against testing every element, on seeded outlines of lines and arcs, with scan lines
// run up, down and up again at random angles.
TEST(ScanLines, IndexAgreesWithTheReference) {
  std::mt19937 random(47);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 30; ++trial) {
    ChainArray chain = offset_test::Star(random, 12 + trial, 20, 60, 0.4);
    std::vector<int> chain_of(static_cast<std::size_t>(chain.Count) + 1, 1);
    const double angle = 360 * unit(random);
    ScanLineIndex index(chain, chain_of, angle);
    const double nx = -std::sin(angle * M_PI / 180), ny = std::cos(angle * M_PI / 180);
    std::vector<double> positions;
    for (double u = -70; u <= 70; u += 1.37) positions.push_back(u);
    for (double u = 70; u >= -70; u -= 2.11) positions.push_back(u);
    for (int k = 0; k < 40; ++k) positions.push_back(-70 + 140 * unit(random));
    for (double u : positions) {
      const auto fast = index.Hits(u * nx, u * ny);
      const auto slow = index.HitsOfEveryElement(u * nx, u * ny);
      ASSERT_EQ(fast.size(), slow.size()) << trial << " " << u;
      for (std::size_t i = 0; i < fast.size(); ++i) {
        EXPECT_EQ(fast[i].Element, slow[i].Element);
        EXPECT_EQ(fast[i].Along, slow[i].Along);
      }
      EXPECT_EQ(fast.size() % 2, 0u) << trial << " " << u;
    }
  }
}

// Seeded property: on outlines with islands, at any angle and with either island style, every
// move at the depth lies inside the outline and outside every island by at least the tool radius.
TEST(RasterFill, EveryFeedLiesInsideTheRegionLessTheToolRadius) {
  std::mt19937 random(1215);
  std::uniform_real_distribution<double> unit(0, 1);
  int boundary_arcs = 0;
  for (int trial = 0; trial < 16; ++trial) {
    RasterFixture f;
    const double tool = 2 + 4 * unit(random);
    f.request.Params[OperationParams::kToolDiameter] = tool;
    f.request.StepoverFactor = 0.4 + 0.5 * unit(random);
    f.request.PocketingAngle = trial % 3 == 0 ? 0 : 180 * unit(random);
    f.request.IslandStyle = trial % 2 ? RasterIslandStyle::kFollow : RasterIslandStyle::kHop;
    // Rolled corners give the offset islands arcs, which the links follow.
    f.request.Params[OperationParams::kCorner] =
        trial % 4 < 2 ? CornerCode::kSharp : CornerCode::kRoll;
    const Points outer = raster_test::Rectangle(0, 0, 200, 120);
    f.Chain(1, outer);
    std::vector<Points> islands;
    // Islands on a grid of cells, some squares and some diamonds, kept apart.
    int slot = 2;
    for (int cx = 0; cx < 5; ++cx)
      for (int cy = 0; cy < 3; ++cy) {
        if (unit(random) < 0.35) continue;
        const double x = 30 + cx * 35 + 5 * unit(random), y = 25 + cy * 35 + 5 * unit(random);
        const double h = 4 + 6 * unit(random);
        Points island;
        if (unit(random) < 0.5)
          island = raster_test::Rectangle(x - h, y - h, x + h, y + h, false);
        else
          island = {{x, y - h}, {x - h, y}, {x, y + h}, {x + h, y}, {x, y - h}};  // clockwise
        f.Chain(slot++, island);
        islands.push_back(island);
      }
    const auto result = f.Run();
    ASSERT_EQ(result.StopCode, 0) << trial;
    const double r = tool / 2;
    const auto moves = f.Moves();
    for (const Move& m : moves) boundary_arcs += m.Code == RasterRecord::kArc;
    const auto samples = DepthSamples(moves, -3);
    ASSERT_FALSE(samples.empty());
    for (const auto& [x, y] : samples) {
      ASSERT_TRUE(raster_test::InsidePolygon(x, y, outer) ||
                  raster_test::PolygonDistance(x, y, outer) < 1e-6);
      ASSERT_GE(raster_test::PolygonDistance(x, y, outer), r - 1e-6) << trial;
      for (const Points& island : islands) {
        ASSERT_FALSE(raster_test::InsidePolygon(x, y, island)) << trial << " " << x << " " << y;
        ASSERT_GE(raster_test::PolygonDistance(x, y, island), r - 1e-6)
            << trial << " " << x << " " << y;
      }
    }
  }
  EXPECT_GT(boundary_arcs, 0);
}

// Islands nearer the wall, or each other, than the tool's width: their offsets overlap the
// offset outline or each other, and no move at the depth may enter that overlap. The far side of
// each island is still cut.
TEST(RasterFill, IslandsNearerTheWallThanTheToolAreNotCutInto) {
  struct Case {
    const char* name;
    std::vector<Points> islands;
    double far_x, far_y;  // a point the cut must reach
  };
  const Case cases[] = {
      {"right wall 4 away", {raster_test::Rectangle(70, 40, 96, 60, false)}, 50, 50},
      {"bottom wall 4 away", {raster_test::Rectangle(40, 4, 60, 30, false)}, 50, 60},
      {"touching the bottom wall", {raster_test::Rectangle(40, 0, 60, 30, false)}, 50, 60},
      {"two islands 5 apart",
       {raster_test::Rectangle(20, 40, 45, 60, false),
        raster_test::Rectangle(50, 40, 80, 60, false)},
       50,
       80},
      {"diamond in a corner", {{{12, 3}, {3, 12}, {12, 21}, {21, 12}, {12, 3}}}, 50, 50},
  };
  const Points outer = raster_test::Rectangle(0, 0, 100, 100);
  for (const Case& c : cases) {
    for (const auto style : {RasterIslandStyle::kHop, RasterIslandStyle::kFollow}) {
      const std::string what =
          std::string(c.name) + (style == RasterIslandStyle::kHop ? ", hop" : ", follow");
      RasterFixture f;
      f.request.IslandStyle = style;
      f.Chain(1, outer);
      int slot = 2;
      for (const Points& island : c.islands) f.Chain(slot++, island);
      ASSERT_EQ(f.Run().StopCode, 0) << what;
      const auto samples = DepthSamples(f.Moves(), -3);
      ASSERT_FALSE(samples.empty()) << what;
      double nearest = 1e300;
      for (const auto& [x, y] : samples) {
        nearest = std::min(nearest, std::hypot(x - c.far_x, y - c.far_y));
        ASSERT_TRUE(raster_test::InsidePolygon(x, y, outer)) << what << " " << x << " " << y;
        ASSERT_GE(raster_test::PolygonDistance(x, y, outer), 5 - 1e-6)
            << what << " " << x << " " << y;
        for (const Points& island : c.islands) {
          ASSERT_FALSE(raster_test::InsidePolygon(x, y, island)) << what << " " << x << " " << y;
          ASSERT_GE(raster_test::PolygonDistance(x, y, island), 5 - 1e-6)
              << what << " " << x << " " << y;
        }
      }
      EXPECT_LE(nearest, 7) << what;
    }
  }
}

// Seeded property: square and round islands placed anywhere, near the wall or each other and
// touching them too, at any angle and with either island style: no move at the depth comes
// nearer the outline or an island than the tool radius.
TEST(RasterFill, IslandsPlacedAnywhereAreNeverCutInto) {
  std::mt19937 random(1217);
  std::uniform_real_distribution<double> unit(0, 1);
  const Points outer = raster_test::Rectangle(0, 0, 160, 100);
  for (int trial = 0; trial < 12; ++trial) {
    RasterFixture f;
    const double r = 1.5 + 3 * unit(random);
    f.request.Params[OperationParams::kToolDiameter] = 2 * r;
    f.request.StepoverFactor = 0.4 + 0.6 * unit(random);
    f.request.PocketingAngle = trial % 3 == 0 ? 0 : 180 * unit(random);
    f.request.IslandStyle = trial % 2 ? RasterIslandStyle::kFollow : RasterIslandStyle::kHop;
    f.Chain(1, outer);
    std::vector<Points> squares;
    std::vector<std::array<double, 3>> circles;  // centre and radius
    int slot = 2;
    for (int k = 0; k < 5; ++k) {
      const double h = 4 + 10 * unit(random);
      const double x = h + (160 - 2 * h) * unit(random), y = h + (100 - 2 * h) * unit(random);
      // Squares keep off squares and circles off circles; a square and a circle may overlap.
      bool clash = false;
      for (const Points& sq : squares)
        clash |=
            std::fabs(x - (sq[0].first + sq[2].first) / 2) < h + (sq[2].first - sq[0].first) / 2 &&
            std::fabs(y - (sq[0].second + sq[2].second) / 2) <
                h + (sq[2].second - sq[0].second) / 2;
      for (const auto& c : circles) clash |= std::hypot(x - c[0], y - c[1]) < h * 1.5 + c[2];
      if (clash) continue;
      if (k % 2 == 0) {
        squares.push_back(raster_test::Rectangle(x - h, y - h, x + h, y + h, false));
        f.Chain(slot++, squares.back());
      } else {
        circles.push_back({x, y, h});
        ChainArray circle = offset_test::Started(x + h, y);
        offset_test::AddArc(circle, x, y, -h, 360, 180);
        offset_test::AddArc(circle, x, y, -h, 180, 0);
        MarkChainEnds(circle);
        raster_test::WriteChainFile(f.temp.Path(), slot++, circle);
      }
    }
    ASSERT_EQ(f.Run().StopCode, 0) << trial;
    const auto samples = DepthSamples(f.Moves(), -3);
    ASSERT_FALSE(samples.empty()) << trial;
    for (const auto& [x, y] : samples) {
      ASSERT_TRUE(raster_test::InsidePolygon(x, y, outer)) << trial << " " << x << " " << y;
      ASSERT_GE(raster_test::PolygonDistance(x, y, outer), r - 1e-6)
          << trial << " " << x << " " << y;
      for (const Points& sq : squares) {
        ASSERT_FALSE(raster_test::InsidePolygon(x, y, sq)) << trial << " " << x << " " << y;
        ASSERT_GE(raster_test::PolygonDistance(x, y, sq), r - 1e-6)
            << trial << " " << x << " " << y;
      }
      for (const auto& c : circles)
        ASSERT_GE(std::hypot(x - c[0], y - c[1]), c[2] + r - 1e-6) << trial << " " << x << " " << y;
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
