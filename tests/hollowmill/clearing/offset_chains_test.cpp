#include "hollowmill/clearing/offset_chains.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "hollowmill/clearing/edge_corner_type.h"
#include "hollowmill/clearing/offset_entries.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"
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

TEST_F(OffsetChainsTest, CornerTangentsAreTheEdgesOwnUnitTangents) {
  // Lines and arcs, whole or cut down to part of the arc or its complement, run either way: the
  // tangents the corner test reports are exactly the edges' own, normalised.
  std::mt19937 random(404);
  std::uniform_real_distribution<double> coordinate(-20.0, 20.0);
  std::uniform_real_distribution<double> bulge(-3.0, 3.0);
  std::uniform_int_distribution<int> shape(0, 4);
  const auto randomEdge = [&]() {
    const Point2D a{coordinate(random), coordinate(random)};
    const Point2D b{coordinate(random), coordinate(random)};
    const int kind = shape(random);
    CurvePtr curve = kind == 0 ? CurveNewLine(a, b) : CurveNewArcBulge(a, b, bulge(random));
    if (kind == 2) CurveSetRangeT(*curve, 0.25, 0.75);
    if (kind == 3) CurveSetRangeT(*curve, 0.0, 1.6);
    if (kind == 4) CurveSetRangeT(*curve, 1.0, 2.0);
    return EdgePtr(EdgeNew(nullptr, std::move(curve), random() % 2 == 0 ? 1 : -1));
  };
  for (int i = 0; i < 5000; ++i) {
    EdgePtr a = randomEdge();
    EdgePtr b = randomEdge();
    Point2D tA;
    Point2D tB;
    const std::int32_t kind = EdgeCornerKind(*a, *b, &tA, &tB);
    EXPECT_EQ(EdgeCornerKind(*a, *b), kind) << "pair " << i << ": the plain test agrees";
    Point2D rawA;
    Point2D rawB;
    ASSERT_TRUE(EdgeEndTangent(a.get(), rawA) && EdgeStartTangent(b.get(), rawB));
    EXPECT_EQ(tA, *VectorNormalize(rawA)) << "pair " << i;
    EXPECT_EQ(tB, *VectorNormalize(rawB)) << "pair " << i;
  }
}

TEST_F(OffsetChainsTest, JunctionKindsNearTheBoundsAgreeWithAndWithoutTangents) {
  // Lines and arcs meeting at turns just inside and outside the resolution either way, and
  // doubling back: the kind answered without tangents is the kind the unit tangents give.
  const double res = Tolerances().Resolution();
  std::mt19937 random(9090);
  std::uniform_real_distribution<double> direction(0.0, 2.0 * std::numbers::pi);
  std::uniform_real_distribution<double> length(1e-3, 50.0);
  const double turns[] = {0.0,
                          0.4 * res,
                          -0.4 * res,
                          0.5 * res,
                          -0.5 * res,
                          0.99 * res,
                          -0.99 * res,
                          res,
                          -res,
                          1.01 * res,
                          -1.01 * res,
                          2.0 * res,
                          -2.0 * res,
                          0.3,
                          -0.3,
                          std::numbers::pi,
                          std::numbers::pi - res,
                          std::numbers::pi + res};
  int plainAnswers = 0;
  for (int i = 0; i < 400; ++i) {
    for (const double turn : turns) {
      const double heading = direction(random);
      const Point2D p{length(random) - 25.0, length(random) - 25.0};
      const Point2D q = p + length(random) * Point2D{std::cos(heading), std::sin(heading)};
      const Point2D r =
          q + length(random) * Point2D{std::cos(heading + turn), std::sin(heading + turn)};
      EdgePtr a(EdgeNew(nullptr, CurveNewLine(p, q), 1));
      EdgePtr b(
          EdgeNew(nullptr, i % 2 == 0 ? CurveNewLine(q, r) : CurveNewArcBulge(q, r, 1e-9), 1));
      Point2D tA;
      Point2D tB;
      const std::int32_t kind = EdgeCornerKind(*a, *b, &tA, &tB);
      ASSERT_EQ(EdgeCornerKind(*a, *b), kind) << "turn " << turn << " case " << i;
      plainAnswers += kind != kCornerConvex ? 1 : 0;
    }
  }
  EXPECT_GT(plainAnswers, 1000);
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

// Lines and arcs round the origin at random radii, so corners of both kinds and bulges of both
// senses; a few sides are bowed far enough that an inward offset wipes them out.
std::vector<testing::BulgeVertex> RandomPath(std::mt19937& random) {
  std::uniform_real_distribution<double> radius(4.0, 10.0);
  std::uniform_real_distribution<double> bulge(-0.6, 0.6);
  std::uniform_int_distribution<int> count(3, 16);
  std::bernoulli_distribution bowed(0.5);
  const int n = count(random);
  std::vector<testing::BulgeVertex> path;
  for (int i = 0; i < n; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / n;
    const double r = radius(random);
    path.push_back(
        {{r * std::cos(angle), r * std::sin(angle)}, bowed(random) ? bulge(random) : 0.0});
  }
  return path;
}

void ExpectSamePieces(const std::vector<OffsetChain>& a, const std::vector<OffsetChain>& b,
                      const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Loop& p = *a[i].loop;
    const Loop& q = *b[i].loop;
    EXPECT_EQ(a[i].distance, b[i].distance) << what;
    EXPECT_EQ(p.closed, q.closed) << what;
    EXPECT_EQ(p.box, q.box) << what;
    ASSERT_EQ(p.edges.count(), q.edges.count()) << what;
    const ListNode<Edge>* m = p.edges.first();
    for (const ListNode<Edge>* n = q.edges.first(); n != nullptr; n = n->next, m = m->next) {
      const Edge& e = *m->data;
      const Edge& f = *n->data;
      EXPECT_EQ(e.direction, f.direction) << what;
      EXPECT_EQ(e.flags, f.flags) << what;
      EXPECT_EQ(e.cornerKind, f.cornerKind) << what;
      EXPECT_EQ(e.rootEdge, f.rootEdge) << what;
      EXPECT_EQ(e.owner, &p) << what;
      ASSERT_EQ(CurveKindOf(*e.curve), CurveKindOf(*f.curve)) << what;
      EXPECT_EQ(e.curve->box, f.curve->box) << what;
      Point2D es;
      Point2D fs;
      Point2D ee;
      Point2D fe;
      ASSERT_TRUE(EdgeStartPoint(&e, es) && EdgeStartPoint(&f, fs) && EdgeEndPoint(&e, ee) &&
                  EdgeEndPoint(&f, fe));
      EXPECT_EQ(es, fs) << what;
      EXPECT_EQ(ee, fe) << what;
    }
  }
}

TEST_F(OffsetChainsTest, PiecesStraightFromTheSourceMatchPiecesFromCopiedChains) {
  std::mt19937 random(8128);
  std::uniform_real_distribution<double> distance(0.05, 3.0);
  int splitOrDropped = 0;
  for (int round = 0; round < 300; ++round) {
    const bool closed = round % 3 != 0;
    LoopPtr source(LoopFromBulges(RandomPath(random), closed));
    if (round % 2 == 0) LoopReverse(source.get());
    OffsetSpec spec;
    spec.mode = round % 4 == 3 ? 2 : round % 4;
    // Copied chains always split at concave junctions; the direct pieces do so too when asked.
    spec.trimConcaveJunctions = false;
    if (round % 5 == 0) {
      OffsetSpecAddEntry(ListFirstData(source->edges), {}, 0.5 * distance(random), spec.entries);
    }
    const double d = distance(random);
    const std::string what = "round " + std::to_string(round);
    std::vector<OffsetChain> chains;
    ASSERT_TRUE(OffsetRawChains(*source, d, &spec, chains)) << what;
    const std::size_t rawCount = chains.size();
    ASSERT_TRUE(OffsetChainsToPieces(chains, &spec)) << what;
    std::vector<OffsetChain> direct;
    ASSERT_TRUE(OffsetLoopPieces(*source, d, &spec, direct)) << what;
    ExpectSamePieces(chains, direct, what);
    splitOrDropped += chains.size() != rawCount ? 1 : 0;
    for (const Edge* edge : source->edges) {
      EXPECT_EQ(edge->owner, source.get()) << what << ": the source's edges stay its own";
    }
  }
  EXPECT_GT(splitOrDropped, 10) << "some rounds split or drop chains where an edge does not offset";
}

// A closed source whose edges all offset by one distance is made into pieces in one walk over its
// edges; the pieces must be those of the raw chains written out first, field for field, with
// concave junctions cut back or not, at every corner mode, on outlines turning either way, wiped
// out in places, finely divided, and of a single edge.
TEST_F(OffsetChainsTest, OneWalkOverAClosedSourceMatchesTheTwoPasses) {
  struct Case {
    std::string name;
    LoopPtr source;
    double distance;
  };
  std::vector<Case> cases;
  std::mt19937 random(4099);
  std::uniform_real_distribution<double> distance(0.05, 3.0);
  for (int round = 0; round < 60; ++round) {
    LoopPtr source(LoopFromBulges(RandomPath(random), true));
    if (round % 2 == 0) LoopReverse(source.get());
    cases.push_back(
        {"random outline " + std::to_string(round), std::move(source), distance(random)});
  }
  cases.push_back({"line star", LoopPtr(testing::LineStar(600)), 5.0});
  LoopPtr inward(testing::LineStar(600));
  LoopReverse(inward.get());
  cases.push_back({"line star turned round", std::move(inward), 5.0});
  cases.push_back({"line star turned round, a hair", LoopPtr(testing::LineStar(600)), 1e-3});
  cases.push_back({"arc star", LoopPtr(testing::ArcStar(200)), 2.0});
  cases.push_back({"one circle", LoopPtr(testing::Circle({1.0, 2.0}, 3.0, false)), 1.0});
  cases.push_back({"a distance that is not a number",
                   LoopPtr(LoopFromBulges(RandomPath(random), true)), std::nan("")});
  for (const Case& c : cases) {
    for (const bool trim : {false, true}) {
      for (const int mode : {0, 1, 2}) {
        const std::string what =
            c.name + (trim ? ", cut back" : ", split") + ", mode " + std::to_string(mode);
        OffsetSpec spec;
        spec.mode = mode;
        spec.trimConcaveJunctions = trim;
        std::vector<OffsetChain> twoPasses;
        std::vector<OffsetChain> oneWalk;
        ASSERT_EQ(OffsetLoopPiecesInTwoPasses(*c.source, c.distance, &spec, twoPasses),
                  OffsetLoopPieces(*c.source, c.distance, &spec, oneWalk))
            << what;
        if (!std::isnan(c.distance)) {
          ExpectSamePieces(twoPasses, oneWalk, what);
          continue;
        }
        // Points that are not numbers match nothing: the pieces are compared by their make-up.
        ASSERT_EQ(twoPasses.size(), oneWalk.size()) << what;
        for (std::size_t i = 0; i < twoPasses.size(); ++i) {
          const Loop& p = *twoPasses[i].loop;
          const Loop& q = *oneWalk[i].loop;
          ASSERT_EQ(p.edges.count(), q.edges.count()) << what;
          const ListNode<Edge>* m = p.edges.first();
          for (const ListNode<Edge>* n = q.edges.first(); n != nullptr; n = n->next, m = m->next) {
            EXPECT_EQ(m->data->cornerKind, n->data->cornerKind) << what;
            EXPECT_EQ(m->data->flags, n->data->flags) << what;
            EXPECT_EQ(m->data->rootEdge, n->data->rootEdge) << what;
            EXPECT_EQ(CurveKindOf(*m->data->curve), CurveKindOf(*n->data->curve)) << what;
          }
        }
      }
    }
  }
}

bool SameBitsAs(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Round convex outlines offset outwards turn round a corner arc at every junction, so every line's
// offset comes out whole: it must be the record CurveOffsetRecord writes for the line, to the bit,
// geometry, range and box, whether the line runs with its curve or against it, over its whole
// curve or part of it, and whether or not the corner before it told its direction.
TEST_F(OffsetChainsTest, LineOffsetsInPiecesAreTheLinesOwnOffsetRecords) {
  std::mt19937 random(6007);
  std::uniform_real_distribution<double> radius(3.0, 40.0);
  std::uniform_real_distribution<double> distance(0.01, 4.0);
  for (int round = 0; round < 40; ++round) {
    const int n = 5 + round % 13;
    std::vector<Point2D> points;
    const double r = radius(random);
    for (int i = 0; i < n; ++i) {
      const double angle = 2.0 * std::numbers::pi * i / n + 0.1 * round;
      points.push_back({r * std::cos(angle) + round, r * std::sin(angle) - round});
    }
    LoopPtr source(LoopFromPoints(points, true));
    int i = 0;
    for (Edge* edge : source->edges) {
      if (i % 3 == 1) {
        // The same run, its curve the other way round.
        CurveReverse(*edge->curve);
        edge->direction = -edge->direction;
      } else if (i % 3 == 2 && round % 2 == 0) {
        // The same start, on a line reaching a quarter back before it.
        const LineSegment line = std::get<LineSegment>(edge->curve->geometry);
        const Point2D before = line.start - (1.0 / 3.0) * (line.end - line.start);
        edge->curve = CurveNewLine(before, line.end);
        CurveSetStartT(*edge->curve, 0.25);
      }
      ++i;
    }
    const double d = distance(random);
    const std::string what = "round " + std::to_string(round);
    OffsetSpec spec;
    std::vector<OffsetChain> pieces;
    ASSERT_TRUE(OffsetLoopPieces(*source, d, &spec, pieces)) << what;
    std::vector<const Edge*> lines;
    for (const OffsetChain& piece : pieces) {
      for (const Edge* edge : piece.loop->edges) {
        if (std::holds_alternative<LineSegment>(edge->curve->geometry)) lines.push_back(edge);
      }
    }
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(n)) << what;
    for (const Edge* offset : lines) {
      const Edge& line = *offset->rootEdge;
      Curve expected;
      ASSERT_TRUE(CurveOffsetRecord(*line.curve, line.direction > 0 ? d : -d, expected)) << what;
      const auto& got = std::get<LineSegment>(offset->curve->geometry);
      const auto& want = std::get<LineSegment>(expected.geometry);
      EXPECT_EQ(offset->direction, line.direction) << what;
      for (const auto& [a, b] : {std::pair{got.start.x, want.start.x},
                                 {got.start.y, want.start.y},
                                 {got.end.x, want.end.x},
                                 {got.end.y, want.end.y},
                                 {offset->curve->start.t, expected.start.t},
                                 {offset->curve->end.t, expected.end.t},
                                 {offset->curve->box.xmin, expected.box.xmin},
                                 {offset->curve->box.ymax, expected.box.ymax}}) {
        EXPECT_TRUE(SameBitsAs(a, b)) << what << ": " << a << " against " << b;
      }
    }
  }
}

// Where the lines through the offsets of p -> q and q -> r (distance d to the right) cross.
Point2D OffsetLinesCrossing(Point2D p, Point2D q, Point2D r, double d) {
  const Point2D u = *VectorNormalize(q - p);
  const Point2D v = *VectorNormalize(r - q);
  const Point2D a = p + d * Point2D{u.y, -u.x};
  const Point2D b = q + d * Point2D{v.y, -v.x};
  // a + s u = b + t v
  const double s = VectorCross(b - a, v) / VectorCross(u, v);
  return a + s * u;
}

// The path p -> q -> r turning right at q, open or closed on round about the origin through
// points at radius 100 so every other junction turns left: offset to the right, q is the one
// concave junction. Backwards, the path is built the other way round (a left turn at q) and
// reversed, so its edges run against their curves; either way the first two edges are p -> q and
// q -> r.
Loop* RightTurnAtQ(Point2D p, Point2D q, Point2D r, bool closed, bool backwards) {
  std::vector<Point2D> points = {p, q, r};
  if (closed) {
    const double from = std::atan2(r.y, r.x) + 0.3;
    const double to = std::numbers::pi - 0.3;
    constexpr int kRound = 12;
    for (int i = 0; i <= kRound; ++i) {
      const double angle = from + (to - from) * i / kRound;
      points.push_back({100.0 * std::cos(angle), 100.0 * std::sin(angle)});
    }
  }
  if (!backwards) return LoopFromPoints(points, closed);
  // Reversing turns the edge list round: q -> p must be the last edge built.
  std::vector<Point2D> reversed = {p};
  for (std::size_t i = points.size() - 1; i >= 1; --i) reversed.push_back(points[i]);
  Loop* loop = LoopFromPoints(closed ? reversed : std::vector<Point2D>{r, q, p}, closed);
  LoopReverse(loop);
  return loop;
}

// A regular polygon run clockwise, offset to its right (inwards), turns concave at every corner,
// and every junction is cut back: the pieces end only where one has reached its greatest length,
// each ending where the next one starts, and the last runs on round to where the first starts.
// A polygon run counter-clockwise offsets outwards round corner arcs, in one piece.
TEST_F(OffsetChainsTest, LongRunsOfCutBackJunctionsEndAtTheGreatestPieceLength) {
  struct Case {
    int corners;
    bool inwards;
    std::vector<int> edgesPerPiece;
  };
  const Case cases[] = {
      {10, true, {10}},    {64, true, {64}}, {65, true, {64, 1}}, {200, true, {64, 64, 64, 8}},
      {200, false, {400}},
  };
  for (const Case& c : cases) {
    const std::string what =
        std::to_string(c.corners) + " corners" + (c.inwards ? ", inwards" : ", outwards");
    std::vector<Point2D> points;
    for (int i = 0; i < c.corners; ++i) {
      const double angle = 2.0 * std::numbers::pi * i / c.corners;
      points.push_back({50.0 * std::cos(angle), 50.0 * std::sin(angle)});
    }
    LoopPtr polygon(LoopFromPoints(points, true));
    if (c.inwards) LoopReverse(polygon.get());
    std::vector<OffsetChain> pieces;
    ASSERT_TRUE(OffsetLoopPieces(*polygon, 1.0, nullptr, pieces)) << what;
    std::vector<int> edgesPerPiece;
    for (const OffsetChain& piece : pieces) edgesPerPiece.push_back(piece.loop->edges.count());
    EXPECT_EQ(edgesPerPiece, c.edgesPerPiece) << what;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      Point2D end;
      Point2D start;
      ASSERT_TRUE(LoopEndPoint(pieces[i].loop.get(), end) &&
                  LoopStartPoint(pieces[(i + 1) % pieces.size()].loop.get(), start))
          << what;
      EXPECT_TRUE(PointNear(end, start, Tolerances().Coincidence())) << what << ", piece " << i;
    }
  }
}

TEST_F(OffsetChainsTest, ConcaveJunctionsOfTwoLinesAreCutBackToOnePiece) {
  // A right turn at q, offset to its right by 1, as the one concave junction of a closed outline:
  // where the two offset lines cross inside both, they end and start at the crossing in one piece;
  // otherwise the piece ends at the junction and the offsets keep their full length. On an open
  // path the junction always ends the piece.
  struct Case {
    const char* name;
    double turn;  // to the right, radians
    double before;
    double after;
    bool cut;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {"square corner", pi / 2, 5.0, 5.0, true},
      {"gentle turn", 0.05, 5.0, 5.0, true},
      {"slight turn", 2e-3, 5.0, 5.0, true},
      {"hairpin", pi - 0.05, 50.0, 50.0, true},
      {"short first line: the crossing falls before it starts", pi / 2, 0.5, 5.0, false},
      {"short second line: the crossing falls past its end", pi / 2, 5.0, 0.5, false},
      {"hairpin on short lines", pi - 0.05, 5.0, 5.0, false},
      // The crossing lands on the first offset's very start: nothing of it would be left.
      {"first line as long as the cut", pi / 2, 1.0, 5.0, false},
  };
  const double d = 1.0;
  for (const Case& c : cases) {
    for (const bool closed : {true, false}) {
      for (const bool backwards : {false, true}) {
        const std::string what =
            std::string(c.name) + (closed ? "" : ", open") + (backwards ? ", backwards" : "");
        const Point2D p{-c.before, 0.0};
        const Point2D q{0.0, 0.0};
        const Point2D r{c.after * std::cos(-c.turn), c.after * std::sin(-c.turn)};
        LoopPtr path(RightTurnAtQ(p, q, r, closed, backwards));
        const bool cut = closed && c.cut;
        std::vector<OffsetChain> pieces;
        ASSERT_TRUE(OffsetLoopPieces(*path, d, nullptr, pieces)) << what;
        ASSERT_EQ(pieces.size(), cut ? 1u : 2u) << what;
        // An open path's first piece begins with the cap round p.
        const Loop& first = *pieces.front().loop;
        const Edge* a = ListNodeAt(first.edges, closed ? 0 : 1)->data;
        const Edge* b =
            cut ? ListNodeAt(first.edges, 1)->data : ListFirstData(pieces[1].loop->edges);
        ASSERT_EQ(CurveKindOf(*a->curve), CurveKind::kLine) << what;
        ASSERT_EQ(CurveKindOf(*b->curve), CurveKind::kLine) << what;
        Point2D aEnd;
        Point2D bStart;
        ASSERT_TRUE(EdgeEndPoint(a, aEnd) && EdgeStartPoint(b, bStart)) << what;
        if (cut) {
          const Point2D crossing = OffsetLinesCrossing(p, q, r, d);
          EXPECT_TRUE(PointNear(aEnd, crossing, 1e-9)) << what;
          EXPECT_TRUE(PointNear(bStart, crossing, 1e-9)) << what;
          EXPECT_EQ(a->cornerKind, kCornerConcave) << what;
        } else {
          EXPECT_TRUE(PointNear(aEnd, {0.0, -d})) << what << ": the first offset runs to the end";
          EXPECT_TRUE(PointNear(bStart, d * Point2D{-std::sin(c.turn), -std::cos(c.turn)}))
              << what << ": the second offset starts at the junction";
        }
        EXPECT_EQ(a->rootEdge, ListNodeAt(path->edges, 0)->data) << what;
        EXPECT_EQ(b->rootEdge, ListNodeAt(path->edges, 1)->data) << what;
      }
    }
  }
}

TEST_F(OffsetChainsTest, OnlyJunctionsAtOneDistanceAreCutBack) {
  // A clockwise square offset to its right runs inside it: four concave junctions of lines, so the
  // offset is one closed piece of four cut-back lines; a gently bulged side is cut back as well.
  // With a side at a distance of its own, or with the cutting turned off, the pieces end at those
  // junctions.
  struct Case {
    const char* name;
    bool arcSide;
    bool ownDistance;
    bool trim;
    std::size_t pieces;
  };
  const Case cases[] = {
      {"four lines", false, false, true, 1},
      {"cutting turned off", false, false, false, 4},
      {"one side an arc", true, false, true, 1},
      {"one side an arc, cutting turned off", true, false, false, 4},
      {"one side at its own distance", false, true, true, 3},
  };
  for (const Case& c : cases) {
    LoopPtr square(
        c.arcSide ? LoopFromBulges({{{0, 0}, 0}, {{4, 0}, 0}, {{4, 4}, 0.2}, {{0, 4}, 0}}, true)
                  : Rectangle(0, 0, 4, 4));
    LoopReverse(square.get());
    OffsetSpec spec;
    spec.trimConcaveJunctions = c.trim;
    if (c.ownDistance)
      OffsetSpecAddEntry(ListNodeAt(square->edges, 2)->data, {}, 0.5, spec.entries);
    std::vector<OffsetChain> pieces;
    ASSERT_TRUE(OffsetLoopPieces(*square, 1.0, &spec, pieces)) << c.name;
    ASSERT_EQ(pieces.size(), c.pieces) << c.name;
    if (c.pieces != 1) continue;
    const Loop& piece = *pieces.front().loop;
    EXPECT_TRUE(piece.closed) << c.name;
    EXPECT_EQ(piece.edges.count(), 4) << c.name;
    if (c.arcSide) continue;
    EXPECT_NEAR(piece.box.xmin, 1.0, 1e-12);
    EXPECT_NEAR(piece.box.xmax, 3.0, 1e-12);
    EXPECT_NEAR(piece.box.ymin, 1.0, 1e-12);
    EXPECT_NEAR(piece.box.ymax, 3.0, 1e-12);
    EXPECT_NEAR(LoopArea(&piece), -4.0, 1e-12) << c.name << ": a clockwise 2 x 2 square";
  }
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
