// Pieces left out as too deep while they are made, against the same pieces made in full and left
// out by the validation: over stars of lines and arcs, their edges partly run against their
// curves, with repeated points, point edges, turns at the bounds of a straight run and a point
// that is not a number, offset both ways, the pieces made are the full ones but for those left
// out, to the last bit of every record, the same pieces are left out and the same loops are
// joined.

#include "hollowmill/clearing/offset_deep_sieve.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "hollowmill/clearing/offset_chains.h"
#include "hollowmill/clearing/offset_pieces.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_ops.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/clearing/loops_same_bits.h"
#include "tests/hollowmill/clearing/random_outlines.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::ExpectSameBits;
using testing::LoopsOf;
using testing::StarPoint;

class OffsetDeepSieveTest : public testing::RunTimeTolerances {};

std::uint64_t BitsOf(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

// The records of two pieces alike to the bit: their boxes, and every edge's curve (geometry, box,
// range and spans), running direction, flags, corner, root and ties.
void ExpectSamePieceRecords(const Loop& a, const Loop& b, const std::string& what) {
  ASSERT_EQ(a.edges.count(), b.edges.count()) << what;
  EXPECT_EQ(a.closed, b.closed) << what;
  const auto sameBox = [&](const Box2D& p, const Box2D& q) {
    EXPECT_EQ(BitsOf(p.xmin), BitsOf(q.xmin)) << what;
    EXPECT_EQ(BitsOf(p.ymin), BitsOf(q.ymin)) << what;
    EXPECT_EQ(BitsOf(p.xmax), BitsOf(q.xmax)) << what;
    EXPECT_EQ(BitsOf(p.ymax), BitsOf(q.ymax)) << what;
  };
  sameBox(a.box, b.box);
  for (ListNode<Edge>*x = a.edges.first(), *y = b.edges.first(); x != nullptr;
       x = x->next, y = y->next) {
    const Edge& e = *x->data;
    const Edge& f = *y->data;
    EXPECT_EQ(e.owner, &a) << what;
    EXPECT_EQ(f.owner, &b) << what;
    EXPECT_EQ(e.rootEdge, f.rootEdge) << what;
    EXPECT_EQ(e.partner, f.partner) << what;
    EXPECT_EQ(e.direction, f.direction) << what;
    EXPECT_EQ(e.flags, f.flags) << what;
    EXPECT_EQ(e.cornerKind, f.cornerKind) << what;
    EXPECT_EQ(BitsOf(e.cornerPoint.x), BitsOf(f.cornerPoint.x)) << what;
    EXPECT_EQ(BitsOf(e.cornerPoint.y), BitsOf(f.cornerPoint.y)) << what;
    const Curve& p = *e.curve;
    const Curve& q = *f.curve;
    ASSERT_EQ(p.geometry.index(), q.geometry.index()) << what;
    EXPECT_EQ(BitsOf(p.start.t), BitsOf(q.start.t)) << what;
    EXPECT_EQ(BitsOf(p.end.t), BitsOf(q.end.t)) << what;
    EXPECT_EQ(p.start.span, q.start.span) << what;
    EXPECT_EQ(p.end.span, q.end.span) << what;
    sameBox(p.box, q.box);
    std::vector<double> pv;
    std::vector<double> qv;
    for (const auto& [curve, values] : {std::pair{&p, &pv}, std::pair{&q, &qv}}) {
      if (const auto* line = std::get_if<LineSegment>(&curve->geometry)) {
        *values = {line->start.x, line->start.y, line->end.x, line->end.y};
      } else if (const auto* arc = std::get_if<BulgeArc>(&curve->geometry)) {
        *values = {arc->start.x, arc->start.y, arc->end.x, arc->end.y, arc->bulge};
      }
    }
    ASSERT_EQ(pv.size(), qv.size()) << what;
    for (std::size_t i = 0; i < pv.size(); ++i) EXPECT_EQ(BitsOf(pv[i]), BitsOf(qv[i])) << what;
  }
}

// The offset of a closed source to its right by d, made with its deep pieces left out as they are
// made and made in full, the pieces compared record by record with those the full making keeps,
// then validated (the full ones left out by the validation alone) and joined into loops.
struct SievedOffset {
  int leftOut = 0;
  std::size_t leftOutEarly = 0;
  OwnedLoops loops;
};

void SievedAndPlainOffsets(const Loop& source, double d, SievedOffset& sieved, SievedOffset& plain,
                           const std::string& what) {
  const OffsetValidity validity(source, d, nullptr);
  DeepPieceSieve sieve(validity);
  std::vector<OffsetChain> early;
  std::vector<OffsetChain> full;
  ASSERT_TRUE(OffsetLoopPieces(source, d, nullptr, early, nullptr, &sieve)) << what;
  ASSERT_TRUE(OffsetLoopPieces(source, d, nullptr, full)) << what;
  const std::vector<std::size_t>& places = sieve.Places();
  ASSERT_EQ(early.size() + places.size(), full.size()) << what;
  for (std::size_t place = 0, next = 0, nextPlace = 0; place < full.size(); ++place) {
    if (nextPlace < places.size() && places[nextPlace] == place) {
      ++nextPlace;
      continue;
    }
    ExpectSamePieceRecords(*early[next++].loop, *full[place].loop,
                           what + ", piece " + std::to_string(place));
  }
  sieved.leftOutEarly = places.size();
  sieved.leftOut =
      OffsetPiecesValidate(early, true, validity, true, nullptr, nullptr, &sieve.Places());
  plain.leftOut = OffsetPiecesValidate(full, true, validity, true);
  for (std::vector<OffsetChain>* pieces : {&early, &full}) {
    for (OffsetChain& piece : *pieces) piece.loop->edgesSpent = true;
  }
  ASSERT_TRUE(OffsetPiecesAssemble(early, sieved.loops)) << what;
  ASSERT_TRUE(OffsetPiecesAssemble(full, plain.loops)) << what;
}

// The star r = 50 + 10 sin 12 theta at n points, as LineStar makes it, with every `every`-th
// point repeated (none for 0) and, with `wobble`, every other point moved outwards by so little
// that the turns there lie at the bounds of a straight run.
std::vector<Point2D> WobblyStarPoints(int n, int every, double wobble) {
  std::vector<Point2D> points;
  for (int i = 0; i < n; ++i) {
    const Point2D p = StarPoint(2.0 * std::numbers::pi * i / n);
    points.push_back(i % 2 == 1 ? (1.0 + wobble) * p : p);
    if (every > 0 && i % every == 0) points.push_back(p);
  }
  return points;
}

// Turns every third edge's curve round, the edge running against it along the same path.
void RunEveryThirdEdgeBackwards(Loop& loop) {
  int i = 0;
  for (Edge* edge : loop.edges) {
    if (i++ % 3 == 1) {
      CurveReverse(*edge->curve);
      edge->direction = -edge->direction;
    }
  }
}

// Puts a point edge, turning from the edge before to the one after, at every `every`-th junction.
void AddPointEdgesAtJunctions(Loop& loop, int every) {
  int i = 0;
  for (ListNode<Edge>* node = loop.edges.first(); node != nullptr && node->next != nullptr;
       node = node->next) {
    if (i++ % every != 0) continue;
    Point2D at;
    Point2D in;
    Point2D out;
    ASSERT_TRUE(EdgeEndPointTangent(node->data, at, in));
    ASSERT_TRUE(EdgeStartTangent(node->next->data, out));
    Edge* point = EdgeNew(&loop, CurveNewPoint(at, in, out), 1);
    ASSERT_NE(point, nullptr);
    node = ListInsertAfter(loop.edges, node, point);
  }
}

TEST_F(OffsetDeepSieveTest, PiecesLeftOutAsTheyAreMadeJoinTheSameLoops) {
  struct Case {
    const char* name;
    std::function<Loop*()> make;
    double distance;
    // Whether pieces are left out early, offset inwards.
    bool sieves;
  };
  const Case cases[] = {
      {"line star", [] { return testing::LineStar(1500); }, 5.0, true},
      // Its arcs meet tangentially: its pieces are long, and judged by the validation.
      {"arc star", [] { return testing::ArcStar(900); }, 5.0, false},
      {"line star, some lines backwards",
       [] {
         Loop* loop = testing::LineStar(1500);
         RunEveryThirdEdgeBackwards(*loop);
         return loop;
       },
       5.0, true},
      {"line star with repeated points",
       [] { return testing::LoopFromPoints(WobblyStarPoints(1200, 7, 0.0), true); }, 5.0, true},
      {"line star with point edges",
       [] {
         Loop* loop = testing::LineStar(1200);
         AddPointEdgesAtJunctions(*loop, 5);
         return loop;
       },
       5.0, true},
      {"line star turning at the bounds of straight runs",
       [] { return testing::LoopFromPoints(WobblyStarPoints(1600, 0, 1e-13), true); }, 5.0, true},
      {"line star offset barely deep enough", [] { return testing::LineStar(1500); }, 2.3, false},
      {"line star with a point that is not a number",
       [] {
         std::vector<Point2D> points = WobblyStarPoints(1500, 0, 0.0);
         points[700].x = std::numeric_limits<double>::quiet_NaN();
         return testing::LoopFromPoints(points, true);
       },
       5.0, false},
      {"fine random polygon",
       [] {
         std::mt19937 random(77);
         return testing::RandomOutline(random, 400, false);
       },
       4.0, false},
  };
  for (const Case& c : cases) {
    for (const bool inwards : {true, false}) {
      const std::string what = std::string(c.name) + (inwards ? ", inwards" : ", outwards");
      LoopPtr source(c.make());
      ASSERT_NE(source, nullptr) << what;
      // Offset to the right of a clockwise loop goes inwards.
      if (inwards) LoopReverse(source.get());
      SievedOffset early;
      SievedOffset plain;
      SievedAndPlainOffsets(*source, c.distance, early, plain, what);
      if (HasFatalFailure()) return;
      EXPECT_EQ(early.leftOut, plain.leftOut) << what;
      if (inwards && c.sieves) {
        EXPECT_GT(early.leftOutEarly, 10u) << what;
      }
      EXPECT_LE(static_cast<int>(early.leftOutEarly), early.leftOut) << what;
      ExpectSameBits(LoopsOf(early.loops), LoopsOf(plain.loops), what);
    }
  }
}

// Fewer than kDeepPiecesFrom pieces are never left out, however deep: the sieve counts the pieces
// before the one it is asked about, so it leaves out none before the count is reached.
TEST_F(OffsetDeepSieveTest, NoPieceIsLeftOutBeforeTheCountIsReached) {
  LoopPtr square(testing::Rectangle(0, 0, 100, 100));
  const OffsetValidity validity(*square, 20.0, nullptr);
  DeepPieceSieve sieve(validity);
  // A tiny box 10 deep inside the square's edge, far nearer than the distance.
  const Box2D deep{10.0, 50.0, 10.1, 50.1};
  const Box2D shallow{25.0, 50.0, 25.1, 50.1};
  for (std::size_t place = 0; place + 1 < kDeepPiecesFrom; ++place) {
    EXPECT_FALSE(sieve.LeavesOut(place, deep)) << place;
  }
  EXPECT_TRUE(sieve.Deep(deep));
  EXPECT_FALSE(sieve.LeavesOut(kDeepPiecesFrom - 1, shallow));
  EXPECT_TRUE(sieve.LeavesOut(kDeepPiecesFrom - 1, deep));
  EXPECT_TRUE(sieve.LeavesOut(kDeepPiecesFrom + 5, deep));
  EXPECT_EQ(sieve.Places(), (std::vector<std::size_t>{kDeepPiecesFrom - 1, kDeepPiecesFrom + 5}));
}

}  // namespace
}  // namespace marvane::hollowmill
