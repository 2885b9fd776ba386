// The mark that a loop's gaps were joined lets the next join skip the loop, so it must go with any
// edit in place of the loop's edges and stay only where nothing between them moved: a loop turned
// round, a measure that puts a range back, and a chain that took a marked loop whole.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hollowmill/kernel/affine_matrix.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/edge_chaining.h"
#include "hollowmill/kernel/edge_joins.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/loop_pieces.h"
#include "hollowmill/kernel/loop_transforms.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::EdgesOf;
using testing::PlaceOn;

class LoopGapsMark : public testing::RunTimeTolerances {};

// A closed loop of two lines along the bottom, a line up, an arc bulging over the top and a line
// down, with `gap` between the end of the first line and the start of the second; marked as if
// its gaps were joined.
LoopPtr MarkedLoop(double gap = 0.0) {
  List<Edge> edges;
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({0.0, 0.0}, {5.0, 0.0}), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({5.0, gap}, {10.0, 0.0}), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({10.0, 0.0}, {10.0, 10.0}), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewArcBulge({10.0, 10.0}, {0.0, 10.0}, 0.3), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({0.0, 10.0}, {0.0, 0.0}), 1));
  LoopPtr loop(LoopNew(nullptr, std::move(edges)));
  loop->flags |= kLoopGapsJoined;
  return loop;
}

bool Marked(const Loop& loop) {
  return (loop.flags & kLoopGapsJoined) != 0;
}

TEST_F(LoopGapsMark, EveryEditInPlaceForgetsTheJoinedGaps) {
  struct Case {
    const char* name;
    std::function<void(Loop&, const std::vector<Edge*>&)> edit;
  };
  const Case cases[] = {
      {"a range set", [](Loop&, const std::vector<Edge*>& e) {
         const CurveParam mid = EdgeMidParam(e[2]);
         EdgeSetRange(e[2], nullptr, &mid);
       }},
      {"a range set checked", [](Loop&, const std::vector<Edge*>& e) {
         const CurveParam mid = EdgeMidParam(e[2]);
         EdgeSetRangeChecked(e[2], &mid, nullptr);
       }},
      {"a range set through the seam", [](Loop&, const std::vector<Edge*>& e) {
         const CurveParam mid = EdgeMidParam(e[3]);
         EdgeSetRangeWrapping(e[3], &mid, nullptr);
       }},
      {"a start moved", [](Loop&, const std::vector<Edge*>& e) { EdgeMoveStartTo(e[2], {10, 1}); }},
      {"an end moved", [](Loop&, const std::vector<Edge*>& e) { EdgeMoveEndTo(e[2], {10, 9}); }},
      {"a trim", [](Loop& loop, const std::vector<Edge*>& e) {
         const LoopPosition from = PlaceOn(e[1], 0.5);
         const LoopPosition to = PlaceOn(e[3], 0.5);
         LoopTrim(&loop, from.edge, &from.param, to.edge, &to.param);
       }},
      {"a bridge", [](Loop& loop, const std::vector<Edge*>& e) {
         const LoopPosition a = PlaceOn(e[1], 0.5);
         const LoopPosition b = PlaceOn(e[3], 0.5);
         LoopBridgeBetween(&loop, a.edge, a.param, b.edge, b.param);
       }},
      {"a new start inside an edge", [](Loop& loop, const std::vector<Edge*>& e) {
         const LoopPosition at = PlaceOn(e[2], 0.5);
         LoopSetStartAt(&loop, &at);
       }},
      {"a new first edge", [](Loop& loop, const std::vector<Edge*>& e) {
         LoopRotateToEdge(&loop, e[2]);
       }},
      {"an edge split", [](Loop& loop, const std::vector<Edge*>& e) {
         LoopSplitEdgeAt(&loop, PlaceOn(e[2], 0.5));
       }},
      {"collinear lines merged", [](Loop& loop, const std::vector<Edge*>&) {
         LoopMergeCollinearPass(&loop);
       }},
      {"level lines merged", [](Loop& loop, const std::vector<Edge*>&) {
         LoopMergeHorizontalLines(&loop);
       }},
      {"split at its extremes", [](Loop& loop, const std::vector<Edge*>&) {
         LoopSplitAtExtremes(&loop, 1);
       }},
      {"an edge added", [](Loop& loop, const std::vector<Edge*>&) {
         LoopAddEdge(&loop, EdgeNew(nullptr, CurveNewLine({0.0, 0.0}, {-1.0, 0.0}), 1), false);
       }},
      {"edges appended", [](Loop& loop, const std::vector<Edge*>&) {
         List<Edge> more;
         ListAppend(more, EdgeNew(nullptr, CurveNewLine({0.0, 0.0}, {-1.0, 0.0}), 1));
         LoopAppendEdges(&loop, more);
       }},
      {"a loop joined on", [](Loop& loop, const std::vector<Edge*>&) {
         LoopPtr more = testing::PolygonLoop({{0.0, 0.0}, {-1.0, 0.0}}, false);
         LoopJoin(&loop, more.get());
       }},
      {"a stretch taken", [](Loop&, const std::vector<Edge*>& e) {
         OwnedEdges out;
         LoopTakeBetween(e[1], nullptr, e[2], nullptr, out);
       }},
      {"moved", [](Loop& loop, const std::vector<Edge*>&) { LoopTranslate(&loop, {1.0, 2.0}); }},
      {"turned", [](Loop& loop, const std::vector<Edge*>&) { LoopRotate(&loop, {1.0, 2.0}, 0.5); }},
      {"mirrored", [](Loop& loop, const std::vector<Edge*>&) {
         LoopMirrorAbout(&loop, {1.0, 2.0}, {0.0, 1.0});
       }},
      {"transformed", [](Loop& loop, const std::vector<Edge*>&) {
         AffineMatrix scale;
         scale.m00 = 2.0;
         LoopTransform(&loop, scale);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopPtr loop = MarkedLoop();
    c.edit(*loop, EdgesOf(*loop));
    EXPECT_FALSE(Marked(*loop));
  }
  // A join moves the curves on both sides of a gap the fine tolerance would not pass.
  LoopPtr gapped = MarkedLoop(1e-4);
  const std::vector<Edge*> e = EdgesOf(*gapped);
  EdgesJoinAt(e[0], e[1]);
  EXPECT_FALSE(Marked(*gapped));
}

TEST_F(LoopGapsMark, TurningRoundOrMeasuringKeepsIt) {
  LoopPtr loop = MarkedLoop();
  LoopReverse(loop.get());
  EXPECT_TRUE(Marked(*loop));
  Edge* arc = EdgesOf(*loop)[1];
  const CurveParam mid = EdgeMidParam(arc);
  EdgeLength(arc, &mid, nullptr);
  EXPECT_TRUE(Marked(*loop));
  // A join that finds the ends already meeting moves nothing.
  const std::vector<Edge*> e = EdgesOf(*loop);
  EdgesJoinAt(e[0], e[1]);
  EXPECT_TRUE(Marked(*loop));
}

// The one loop the pieces chain into; null when they make another count.
LoopPtr ChainPieces(const std::vector<std::pair<LoopPosition, LoopPosition>>& cuts) {
  List<Piece> pieces;
  for (const auto& [from, to] : cuts) ListAppend(pieces, PieceNew(from, to));
  OwnedLoops made;
  PiecesJoinIntoLoops(pieces, made);
  if (made.count() != 1) return nullptr;
  LoopPtr loop(ListFirstData(made));
  ListPopFront(made);
  return loop;
}

// LoopCloseGaps on the loop as it is given against a copy unmarked and closed in full: the same
// curves to the bit.
void ExpectClosingAsInFull(Loop& loop) {
  LoopPtr reference(LoopCopy(&loop));
  reference->flags &= ~kLoopGapsJoined;
  const double gap = Tolerances().CoarseFactor() * Tolerances().Coincidence();
  LoopCloseGaps(&loop, gap);
  LoopCloseGaps(reference.get(), gap);
  ASSERT_EQ(loop.edges.count(), reference->edges.count());
  const ListNode<Edge>* other = reference->edges.first();
  for (const Edge* edge : loop.edges) {
    Point2D a;
    Point2D b;
    EdgeStartPoint(edge, a);
    EdgeStartPoint(other->data, b);
    EXPECT_TRUE(SameBits(a.x, b.x) && SameBits(a.y, b.y));
    EdgeEndPoint(edge, a);
    EdgeEndPoint(other->data, b);
    EXPECT_TRUE(SameBits(a.x, b.x) && SameBits(a.y, b.y));
    other = other->next;
  }
}

TEST_F(LoopGapsMark, AChainTakingAJoinedLoopWholeKeepsItAndClosesAsInFull) {
  struct Case {
    const char* name;
    double gap;
    bool joined;
    bool spent;
    bool whole;
    bool kept;
  };
  // Each source has a gap between its first two lines, wider than the fine tolerance and within
  // the closing reach.
  const Case cases[] = {
      {"joined, spent, whole", 2e-4, true, true, true, true},
      {"joined, spent, cut inside its edges", 2e-4, true, true, false, false},
      {"joined, copied", 2e-4, true, false, true, false},
      {"never joined", 2e-4, false, true, true, false},
  };
  const double gap = Tolerances().CoarseFactor() * Tolerances().Coincidence();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopPtr source = MarkedLoop(c.gap);
    source->flags &= ~kLoopGapsJoined;
    if (c.joined) LoopCloseGaps(source.get(), gap);
    source->edgesSpent = c.spent;
    const std::vector<Edge*> e = EdgesOf(*source);
    const LoopPosition first{e.front(), EdgeStartParam(e.front())};
    const LoopPosition last{e.back(), EdgeEndParam(e.back())};
    std::vector<std::pair<LoopPosition, LoopPosition>> cuts;
    if (c.whole) {
      cuts.push_back({first, last});
    } else {
      cuts.push_back({PlaceOn(e[2], 0.5), last});
      cuts.push_back({first, PlaceOn(e[2], 0.5)});
    }
    LoopPtr made = ChainPieces(cuts);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Marked(*made), c.kept);
    ExpectClosingAsInFull(*made);
  }
}

}  // namespace
}  // namespace marvane::hollowmill
