// Taking a stretch out of a loop that is about to be freed must give exactly the edges a copy of
// the stretch gives, and must leave the edges of every other stretch where they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "hollowmill/kernel/crossing_graph.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/loop_pieces.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::EdgesOf;
using testing::PlaceOn;

class LoopTakeTest : public testing::RunTimeTolerances {};

// A closed wobbly loop of `count` edges mixing lines and arcs, some run against their curve, with
// flags and corner kinds that a copy must carry.
LoopPtr MixedLoop(std::mt19937& random, int count) {
  std::uniform_real_distribution<double> wobble(0.8, 1.2);
  std::uniform_real_distribution<double> bulge(-0.3, 0.3);
  std::vector<Point2D> points;
  for (int i = 0; i < count; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / count;
    const double r = 10.0 * wobble(random);
    points.push_back({r * std::cos(angle), r * std::sin(angle)});
  }
  List<Edge> edges;
  for (int i = 0; i < count; ++i) {
    const Point2D a = points[static_cast<std::size_t>(i)];
    const Point2D b = points[static_cast<std::size_t>((i + 1) % count)];
    const bool against = random() % 3 == 0;
    CurvePtr curve = random() % 2 == 0
                         ? CurveNewLine(against ? b : a, against ? a : b)
                         : CurveNewArcBulge(against ? b : a, against ? a : b, bulge(random));
    Edge* edge = EdgeNew(nullptr, std::move(curve), against ? -1 : 1);
    edge->flags = static_cast<std::int32_t>(random() % 8) << 4;
    edge->cornerKind = static_cast<std::int32_t>(random() % 4);
    ListAppend(edges, edge);
  }
  return LoopPtr(LoopNew(nullptr, std::move(edges)));
}

// A mixed loop and two copies of it, one to copy from and one to take from, with their edges in
// loop order. Copies name the original's edges as their roots, as offset edges name their sources.
struct LoopTwins {
  LoopPtr original;
  LoopPtr copied;
  LoopPtr taken;
  std::vector<Edge*> ce;
  std::vector<Edge*> te;
};

LoopTwins MakeTwins(std::mt19937& random, int count) {
  LoopTwins twins;
  twins.original = MixedLoop(random, count);
  twins.copied.reset(LoopCopy(twins.original.get()));
  twins.taken.reset(LoopCopy(twins.original.get()));
  twins.ce = EdgesOf(*twins.copied);
  twins.te = EdgesOf(*twins.taken);
  return twins;
}

std::vector<Edge*> EdgesIn(const List<Edge>& edges) {
  std::vector<Edge*> listed;
  for (Edge* edge : edges) listed.push_back(edge);
  return listed;
}

// Every field a copy carries, compared exactly.
void ExpectSameEdges(const List<Edge>& copied, const List<Edge>& taken) {
  ASSERT_EQ(copied.count(), taken.count());
  const ListNode<Edge>* b = taken.first();
  for (const Edge* a : copied) {
    const Edge* t = b->data;
    EXPECT_EQ(a->direction, t->direction);
    EXPECT_EQ(a->flags, t->flags);
    EXPECT_EQ(a->cornerKind, t->cornerKind);
    EXPECT_EQ(a->rootEdge, t->rootEdge);
    EXPECT_EQ(t->partner, nullptr);
    EXPECT_EQ(a->curve->start.t, t->curve->start.t);
    EXPECT_EQ(a->curve->end.t, t->curve->end.t);
    Point2D pa;
    Point2D pt;
    EdgeStartPoint(a, pa);
    EdgeStartPoint(t, pt);
    EXPECT_EQ(pa.x, pt.x);
    EXPECT_EQ(pa.y, pt.y);
    EdgeEndPoint(a, pa);
    EdgeEndPoint(t, pt);
    EXPECT_EQ(pa.x, pt.x);
    EXPECT_EQ(pa.y, pt.y);
    // The box is that of the range the stretch ended with, however its ends were set.
    for (const Edge* edge : {a, t}) {
      CurvePtr fresh = CurveCopy(*edge->curve);
      CurveUpdateBox(*fresh);
      EXPECT_EQ(fresh->box, edge->curve->box);
    }
    b = b->next;
  }
}

TEST_F(LoopTakeTest, TakenStretchesMatchCopiesOverSeededLoops) {
  std::mt19937 random(20261214);
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  int wrapped = 0;
  int moved = 0;
  for (int round = 0; round < 200; ++round) {
    const int count = 2 + static_cast<int>(random() % 12);
    auto [original, copied, taken, ce, te] = MakeTwins(random, count);
    const std::size_t i = random() % ce.size();
    const std::size_t j = random() % ce.size();
    // Ends on whole-edge bounds as often as inside edges.
    const double fi = random() % 3 == 0 ? 0.0 : fraction(random);
    const double fj = random() % 3 == 0 ? 1.0 : fraction(random);
    const LoopPosition cf = PlaceOn(ce[i], fi);
    const LoopPosition ct = PlaceOn(ce[j], fj);
    const LoopPosition tf = PlaceOn(te[i], fi);
    const LoopPosition tt = PlaceOn(te[j], fj);
    OwnedEdges a;
    OwnedEdges b;
    EXPECT_EQ(LoopCopyBetween(cf.edge, &cf.param, ct.edge, &ct.param, 0, a),
              LoopTakeBetween(tf.edge, &tf.param, tt.edge, &tt.param, b));
    ExpectSameEdges(a, b);
    // The end edges stay in the loop, unless the stretch is the whole loop, which holds no
    // vertices here and so no other stretch; a stretch wrapping past the last edge moves nothing.
    const bool whole = i == 0 && j + 1 == ce.size() && tf.param == EdgeStartParam(te[i]) &&
                       tt.param == EdgeEndParam(te[j]);
    EXPECT_EQ(ListFind(taken->edges, te[i]) == nullptr, whole);
    EXPECT_EQ(ListFind(taken->edges, te[j]) == nullptr, whole);
    const bool wraps = j < i || (i == j && !(fi < fj));
    if (whole) {
      EXPECT_TRUE(taken->edges.empty());
    } else if (wraps) {
      ++wrapped;
      EXPECT_EQ(taken->edges.count(), count);
    } else {
      const int inner = std::max(0, static_cast<int>(j) - static_cast<int>(i) - 1);
      moved += inner;
      EXPECT_EQ(taken->edges.count(), count - inner);
    }
  }
  // The seeds reach both kinds of stretch; whole loops are rare here and have a test of their own.
  EXPECT_GT(wrapped, 20);
  EXPECT_GT(moved, 100);
}

// A stretch over the whole loop moves its end edges too only when the loop holds no more than the
// vertices at its two ends: with another vertex, another stretch may start or end on an end edge.
TEST_F(LoopTakeTest, WholeLoopMovesItsEndsOnlyWhenNoOtherStretchCanUseThem) {
  struct Case {
    const char* name;
    std::vector<double> vertexAt;  // positions along the loop, in edges from its start
    bool endsMove;
  };
  const Case cases[] = {
      {"no vertex", {}, true},
      {"vertices at both ends", {0.0, 5.0}, true},
      {"a vertex inside as well", {0.0, 2.5, 5.0}, false},
      {"two vertices at the start", {0.0, 0.0, 5.0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(31);
    auto [original, copied, taken, ce, te] = MakeTwins(random, 5);
    for (const double at : c.vertexAt) {
      const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(at), te.size() - 1);
      const LoopPosition place = PlaceOn(te[k], at - static_cast<double>(k));
      CrossingInsert(place.edge, place.param, nullptr, {}, kCrossingPlain, nullptr);
    }
    ASSERT_EQ(taken->crossings.count(), static_cast<std::int32_t>(c.vertexAt.size()));
    OwnedEdges a;
    OwnedEdges b;
    EXPECT_TRUE(LoopCopyBetween(ce.front(), nullptr, ce.back(), nullptr, 0, a));
    EXPECT_TRUE(LoopTakeBetween(te.front(), nullptr, te.back(), nullptr, b));
    ExpectSameEdges(a, b);
    EXPECT_EQ(taken->edges.count(), c.endsMove ? 0 : 2);
    EXPECT_EQ(b.first()->data == te.front(), c.endsMove);
    EXPECT_EQ(b.last()->data == te.back(), c.endsMove);
    LoopClearCrossings(taken.get());
  }
}

TEST_F(LoopTakeTest, EdgesWithoutRootOrPartneredAreHandledLikeCopies) {
  std::mt19937 random(7);
  LoopPtr loop = MixedLoop(random, 6);
  // Original edges have no root. A copy names the edge it was made from as its root; moved, an
  // edge names itself, the very same pointer. Inside a stretch they move, its ends are copied.
  {
    LoopPtr originals = MixedLoop(random, 6);
    std::vector<Edge*> e = EdgesOf(*originals);
    const LoopPosition from = PlaceOn(e[1], 0.5);
    const LoopPosition to = PlaceOn(e[4], 0.25);
    OwnedEdges copies;
    EXPECT_TRUE(LoopCopyBetween(from.edge, &from.param, to.edge, &to.param, 0, copies));
    OwnedEdges out;
    EXPECT_TRUE(LoopTakeBetween(from.edge, &from.param, to.edge, &to.param, out));
    ExpectSameEdges(copies, out);
    ASSERT_EQ(out.count(), 4);
    EXPECT_EQ(originals->edges.count(), 4);
    const std::vector<Edge*> moved = EdgesIn(out);
    EXPECT_NE(moved[0], e[1]);
    EXPECT_EQ(moved[0]->rootEdge, e[1]);
    for (std::size_t i = 1; i <= 2; ++i) {
      EXPECT_EQ(moved[i], e[i + 1]);
      EXPECT_EQ(moved[i]->rootEdge, e[i + 1]);
    }
    EXPECT_NE(moved[3], e[4]);
    EXPECT_EQ(moved[3]->rootEdge, e[4]);
  }
  {
    // The whole loop goes over as it stands, every edge naming itself.
    LoopPtr originals = MixedLoop(random, 6);
    std::vector<Edge*> e = EdgesOf(*originals);
    OwnedEdges copies;
    EXPECT_TRUE(LoopCopyBetween(e[0], nullptr, e[5], nullptr, 0, copies));
    OwnedEdges out;
    EXPECT_TRUE(LoopTakeBetween(e[0], nullptr, e[5], nullptr, out));
    ExpectSameEdges(copies, out);
    EXPECT_EQ(originals->edges.count(), 0);
    EXPECT_EQ(EdgesIn(out), e);
    for (const Edge* edge : out) EXPECT_EQ(edge->rootEdge, edge);
  }

  // A moved edge leaves its partner behind, as a copy never has one.
  LoopPtr copy(LoopCopy(loop.get()));
  EXPECT_FALSE(copy->edgesSpent);
  std::vector<Edge*> c = EdgesOf(*copy);
  c[2]->partner = c[4];
  OwnedEdges taken;
  EXPECT_TRUE(LoopTakeBetween(c[1], nullptr, c[3], nullptr, taken));
  ASSERT_EQ(taken.count(), 3);
  EXPECT_EQ(taken.first()->next->data, c[2]);
  EXPECT_EQ(c[2]->partner, nullptr);
  EXPECT_EQ(copy->edges.count(), 5);

  // A copy of a spent loop is not spent.
  copy->edgesSpent = true;
  LoopPtr again(LoopCopy(copy.get()));
  EXPECT_FALSE(again->edgesSpent);
}

// A whole-loop take moves every edge, in loop order and with its pairing dropped; an edge without
// a root names itself, the edge a copy of it would name.
TEST_F(LoopTakeTest, WholeLoopTakeMovesEveryEdgeInOrderRootingThoseWithoutOne) {
  struct Case {
    const char* name;
    int rootless;  // the edge without a root, or -1
  };
  const Case cases[] = {{"every edge rooted", -1},
                        {"first edge rootless", 0},
                        {"inner edge rootless", 3},
                        {"last edge rootless", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(41);
    auto [original, copied, taken, ce, te] = MakeTwins(random, 6);
    te[1]->partner = te[4];
    te[4]->partner = te[1];
    const auto k = static_cast<std::size_t>(c.rootless);
    if (c.rootless >= 0) te[k]->rootEdge = nullptr;
    OwnedEdges a;
    OwnedEdges b;
    EXPECT_TRUE(LoopCopyBetween(ce.front(), nullptr, ce.back(), nullptr, 0, a));
    EXPECT_TRUE(LoopTakeBetween(te.front(), nullptr, te.back(), nullptr, b));
    ASSERT_EQ(b.count(), 6);
    std::size_t i = 0;
    for (const Edge* edge : b) {
      EXPECT_EQ(edge, te[i]);
      EXPECT_EQ(edge->partner, nullptr);
      if (static_cast<int>(i) == c.rootless) {
        EXPECT_EQ(edge->rootEdge, te[i]);
      }
      ++i;
    }
    EXPECT_EQ(taken->edges.count(), 0);
    if (c.rootless >= 0) {
      // A copy's root is the edge it came from; the rest is as a copy of the stretch gives.
      ListNodeAt(a, static_cast<std::int32_t>(k))->data->rootEdge = te[k];
    }
    ExpectSameEdges(a, b);
  }
}

// A whole-loop take over a loop holding an edge that cannot move (its range is empty) goes edge by
// edge: it gives the copy's edges, every edge it moves has its pairing dropped, and the edge left
// behind keeps its own, whether it stands first or inside.
TEST_F(LoopTakeTest, WholeLoopTakePastAnEdgeThatCannotMoveMatchesTheCopy) {
  for (const std::size_t stuck : {std::size_t{0}, std::size_t{2}, std::size_t{4}}) {
    SCOPED_TRACE(stuck);
    std::mt19937 random(43);
    auto [original, copied, taken, ce, te] = MakeTwins(random, 6);
    for (Edge* edge : {ce[stuck], te[stuck]}) edge->curve->end.t = edge->curve->start.t;
    for (std::size_t i = 0; i < te.size(); ++i) te[i]->partner = te[(i + 3) % te.size()];
    OwnedEdges a;
    OwnedEdges b;
    EXPECT_TRUE(LoopCopyBetween(ce.front(), nullptr, ce.back(), nullptr, 0, a));
    EXPECT_TRUE(LoopTakeBetween(te.front(), nullptr, te.back(), nullptr, b));
    ExpectSameEdges(a, b);
    ASSERT_EQ(b.count(), 5);
    ASSERT_EQ(taken->edges.count(), 1);
    EXPECT_EQ(taken->edges.first()->data, te[stuck]);
    EXPECT_EQ(te[stuck]->partner, te[(stuck + 3) % te.size()]);
  }
}

// Pieces cut at sorted places round the loop, the last running back over the seam to the first.
void CutIntoPieces(const Loop& loop, const std::vector<std::pair<std::size_t, double>>& cuts,
                   List<Piece>& pieces) {
  const std::vector<Edge*> e = EdgesOf(loop);
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    const auto& [i, fi] = cuts[k];
    const auto& [j, fj] = cuts[(k + 1) % cuts.size()];
    ListAppend(pieces, PieceNew(PlaceOn(e[i], fi), PlaceOn(e[j], fj)));
  }
}

TEST_F(LoopTakeTest, JoiningPiecesOfASpentLoopGivesTheSameLoops) {
  std::mt19937 random(99);
  std::uniform_real_distribution<double> fraction(0.05, 0.95);
  for (int round = 0; round < 60; ++round) {
    const int count = 4 + static_cast<int>(random() % 30);
    LoopPtr original = MixedLoop(random, count);
    LoopPtr kept(LoopCopy(original.get()));
    LoopPtr spent(LoopCopy(original.get()));
    spent->edgesSpent = true;
    // Distinct edges in loop order, each cut somewhere inside.
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
      if (random() % 4 == 0) at.push_back(i);
    }
    if (at.size() < 2) at = {0, static_cast<std::size_t>(count / 2)};
    std::vector<std::pair<std::size_t, double>> cuts;
    for (std::size_t i : at) cuts.push_back({i, fraction(random)});
    List<Piece> a;
    List<Piece> b;
    CutIntoPieces(*kept, cuts, a);
    CutIntoPieces(*spent, cuts, b);
    OwnedLoops fromKept;
    OwnedLoops fromSpent;
    PiecesJoinIntoLoops(a, fromKept);
    PiecesJoinIntoLoops(b, fromSpent);
    ASSERT_EQ(fromKept.count(), 1);
    ASSERT_EQ(fromSpent.count(), 1);
    const Loop* x = fromKept.first()->data;
    const Loop* y = fromSpent.first()->data;
    EXPECT_EQ(x->closed, y->closed);
    EXPECT_EQ(x->box.xmin, y->box.xmin);
    EXPECT_EQ(x->box.ymax, y->box.ymax);
    ExpectSameEdges(x->edges, y->edges);
    for (const Edge* edge : y->edges) EXPECT_EQ(edge->owner, y);
    // The kept loop is whole; the spent one gave away the edges inside the pieces.
    EXPECT_EQ(kept->edges.count(), count);
    EXPECT_EQ(spent->edges.count(), static_cast<int>(cuts.size()) +
                                        (count - 1 - static_cast<int>(cuts.back().first)) +
                                        static_cast<int>(cuts.front().first));
  }
}

}  // namespace
}  // namespace marvane::hollowmill
