#include "hollowmill/clearing/offset_chains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "hollowmill/clearing/edge_corner_type.h"
#include "hollowmill/clearing/offset_entries.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_ops.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::LoopFromBulges;
using testing::LoopFromPoints;
using testing::PointNear;
using testing::Rectangle;

class OffsetChainsTest : public testing::RunTimeTolerances {};

std::vector<CurveKind> Kinds(const Loop& loop) {
  std::vector<CurveKind> kinds;
  for (const Edge* edge : loop.edges) kinds.push_back(CurveKindOf(*edge->curve));
  return kinds;
}

TEST_F(OffsetChainsTest, CornerKindFollowsTheTurnAndFoldsByCurvature) {
  struct Case {
    const char* name;
    std::vector<testing::BulgeVertex> path;  // two segments
    std::int32_t kind;
  };
  const Case cases[] = {
      {"left turn", {{{0, 0}, 0}, {{1, 0}, 0}, {{1, 1}, 0}}, kCornerConvex},
      {"right turn", {{{0, 0}, 0}, {{1, 0}, 0}, {{1, -1}, 0}}, kCornerConcave},
      {"straight on", {{{0, 0}, 0}, {{1, 0}, 0}, {{2, 0}, 0}}, kCornerTangent},
      {"tangent arc",
       {{{0, 0}, 0}, {{1, 0}, std::tan(std::numbers::pi / 8)}, {{2, 1}, 0}},
       kCornerTangent},
      // Doubling back: a line back into a counter-clockwise half circle folds to the left.
      {"back along a left arc", {{{2, 0}, 1.0}, {{0, 0}, 0}, {{1, 0}, 0}}, kCornerConvex},
      {"back along a right arc", {{{2, 0}, -1.0}, {{0, 0}, 0}, {{1, 0}, 0}}, kCornerConcave},
      {"back along a line", {{{0, 0}, 0}, {{1, 0}, 0}, {{0.5, 0}, 0}}, kCornerConcave},
  };
  for (const Case& c : cases) {
    LoopPtr loop(LoopFromBulges(c.path, false));
    Edge& a = *ListFirstData(loop->edges);
    const Edge& b = *ListLastData(loop->edges);
    EXPECT_EQ(EdgeCornerType(a, b), c.kind) << c.name;
    EXPECT_EQ(a.cornerKind, c.kind) << c.name << ": kept in the first edge";
  }
}

TEST_F(OffsetChainsTest, ConvexCornersJoinOneChainAndConcaveCornersSplitIt) {
  struct Case {
    const char* name;
    bool reversed;  // a clockwise square offset to its right runs inside it
    int chains;
    int edges;  // in every chain
  };
  const Case cases[] = {
      {"outside: four corner points in one chain", false, 1, 8},
      {"inside: every corner concave", true, 4, 1},
  };
  for (const Case& c : cases) {
    LoopPtr square(Rectangle(0, 0, 4, 4));
    if (c.reversed) LoopReverse(square.get());
    std::vector<OffsetChain> chains;
    ASSERT_TRUE(OffsetRawChains(*square, 1.0, nullptr, chains)) << c.name;
    ASSERT_EQ(static_cast<int>(chains.size()), c.chains) << c.name;
    for (const OffsetChain& chain : chains) {
      EXPECT_EQ(chain.loop->edges.count(), c.edges) << c.name;
      EXPECT_DOUBLE_EQ(chain.distance, 1.0);
    }
  }
}

TEST_F(OffsetChainsTest, RoundSharpAndSquaredCornersOfAnOutwardSquare) {
  struct Case {
    std::int32_t mode;
    int edgesPerCorner;
    CurveKind cornerKind;
  };
  const Case cases[] = {
      {0, 1, CurveKind::kArc},
      {1, 2, CurveKind::kLine},
      {2, 3, CurveKind::kLine},
      {7, 3, CurveKind::kLine},
  };
  for (const Case& c : cases) {
    LoopPtr square(Rectangle(0, 0, 4, 4));
    OffsetSpec spec;
    spec.mode = c.mode;
    std::vector<OffsetChain> chains;
    ASSERT_TRUE(OffsetRawChains(*square, 1.0, &spec, chains));
    ASSERT_TRUE(OffsetChainsToPieces(chains, &spec));
    ASSERT_EQ(chains.size(), 1u);
    const Loop& piece = *chains.front().loop;
    EXPECT_EQ(piece.edges.count(), 4 * (1 + c.edgesPerCorner)) << "mode " << c.mode;
    EXPECT_TRUE(piece.closed) << "mode " << c.mode;
    const Edge* corner = ListNodeAt(piece.edges, 1)->data;
    EXPECT_EQ(CurveKindOf(*corner->curve), c.cornerKind) << "mode " << c.mode;
    Point2D start;
    ASSERT_TRUE(LoopStartPoint(&piece, start));
    EXPECT_TRUE(PointNear(start, {0, -1}));
    Box2D box = piece.box;
    EXPECT_NEAR(box.xmin, -1.0, 1e-9);
    EXPECT_NEAR(box.ymax, 5.0, 1e-9);
    if (c.mode == 1) {
      Point2D tip;
      EdgeEndPoint(corner, tip);
      EXPECT_TRUE(PointNear(tip, {5, -1})) << "a sharp corner meets where the sides would";
    }
  }
}

TEST_F(OffsetChainsTest, AnOpenLineGetsCapsThatTurnIntoHalfCircles) {
  LoopPtr line(LoopFromPoints({{0, 0}, {10, 0}}, false));
  std::vector<OffsetChain> chains;
  ASSERT_TRUE(OffsetRawChains(*line, 2.0, nullptr, chains));
  ASSERT_EQ(chains.size(), 1u);
  const Loop& raw = *chains.front().loop;
  EXPECT_EQ(Kinds(raw), (std::vector<CurveKind>{CurveKind::kPointWithTangents, CurveKind::kLine,
                                                CurveKind::kPointWithTangents}));
  EXPECT_NE(ListFirstData(raw.edges)->flags & kEdgeCap, 0);
  EXPECT_NE(ListLastData(raw.edges)->flags & kEdgeCap, 0);
  ASSERT_TRUE(OffsetChainsToPieces(chains, nullptr));
  const Loop& piece = *chains.front().loop;
  EXPECT_EQ(Kinds(piece),
            (std::vector<CurveKind>{CurveKind::kArc, CurveKind::kLine, CurveKind::kArc}));
  Point2D start;
  Point2D end;
  ASSERT_TRUE(LoopStartPoint(&piece, start));
  ASSERT_TRUE(LoopEndPoint(&piece, end));
  EXPECT_TRUE(PointNear(start, {0, 2})) << "the start cap comes round from the far side";
  EXPECT_TRUE(PointNear(end, {10, 2}));
  const Edge* middle = ListNodeAt(piece.edges, 1)->data;
  Point2D a;
  Point2D b;
  EdgeStartPoint(middle, a);
  EdgeEndPoint(middle, b);
  EXPECT_TRUE(PointNear(a, {0, -2})) << "right of the line";
  EXPECT_TRUE(PointNear(b, {10, -2}));
}

TEST_F(OffsetChainsTest, OffsetEdgesRememberTheirSourceEdgeAndFlags) {
  LoopPtr square(Rectangle(0, 0, 4, 4));
  Edge* first = ListFirstData(square->edges);
  first->flags = kEdgeSide2;
  std::vector<OffsetChain> chains;
  ASSERT_TRUE(OffsetRawChains(*square, 0.5, nullptr, chains));
  ASSERT_TRUE(OffsetChainsToPieces(chains, nullptr));
  const Edge* offset = ListFirstData(chains.front().loop->edges);
  EXPECT_EQ(offset->rootEdge, first);
  EXPECT_EQ(offset->flags, kEdgeSide2);
  const Edge* corner = ListNodeAt(chains.front().loop->edges, 1)->data;
  EXPECT_EQ(corner->flags & kEdgeSideMask, kEdgeSide2) << "a corner next to side 2 is side 2";
}

TEST_F(OffsetChainsTest, UnequalDistancesSplitChainsAndAreBridged) {
  LoopPtr square(Rectangle(0, 0, 10, 10));
  Edge* bottom = ListFirstData(square->edges);
  OffsetSpec spec;
  OffsetSpecAddEntry(bottom, {}, 2.0, spec.entries);
  std::vector<OffsetChain> chains;
  ASSERT_TRUE(OffsetRawChains(*square, 1.0, &spec, chains));
  ASSERT_EQ(chains.size(), 2u);
  EXPECT_DOUBLE_EQ(chains[0].distance, 2.0);
  EXPECT_DOUBLE_EQ(chains[1].distance, 1.0);
  ASSERT_TRUE(OffsetChainsToPieces(chains, &spec));
  OffsetJoinUnequalPieces(chains, true, &spec);
  ASSERT_EQ(chains.size(), 1u) << "the bridge joins the two pieces into one";
  Point2D start;
  Point2D end;
  LoopStartPoint(chains[0].loop.get(), start);
  LoopEndPoint(chains[0].loop.get(), end);
  EXPECT_TRUE(PointNear(start, {0, -2}));
  EXPECT_NEAR(chains[0].loop->box.ymin, -2.0, 1e-9);
  EXPECT_NEAR(chains[0].loop->box.xmax, 11.0, 1e-9);
}

TEST_F(OffsetChainsTest, EntriesMadeAtAPointFindTheirEdgeAndFollowTransforms) {
  LoopPtr square(Rectangle(0, 0, 10, 10));
  std::vector<OffsetEntry> entries;
  OffsetSpecAddEntry(nullptr, {10.5, 4}, 2.0, entries);  // beside the right side
  OffsetSpecAddEntry(nullptr, {30, 30}, 3.0, entries);   // too far from any side
  OffsetEntriesBindToLoop(*square, entries, 1.0);
  EXPECT_EQ(entries[0].key, ListNodeAt(square->edges, 1)->data);
  EXPECT_EQ(entries[1].key, nullptr);
  OffsetEntriesSetMidPoints(entries);
  EXPECT_TRUE(PointNear(entries[0].point, {10, 5}));
  AffineMatrix shift;
  AffineTranslation({1, 2}, shift);
  OffsetEntriesTransform(entries, shift);
  EXPECT_TRUE(PointNear(entries[0].point, {11, 7}));
  EXPECT_TRUE(PointNear(entries[1].point, {31, 32}));
  OffsetSpec spec;
  spec.entries = entries;
  double distance = 0.0;
  EXPECT_NE(OffsetSpecEdgeDistance(&spec, entries[0].key, -1.0, distance), nullptr);
  EXPECT_DOUBLE_EQ(distance, -2.0) << "an entry takes the sense of the default";
  EXPECT_DOUBLE_EQ(OffsetSpecEffective(-1.0, &spec), -3.0) << "the largest magnitude wins";
}

}  // namespace
}  // namespace marvane::hollowmill
