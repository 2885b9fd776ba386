// Whether a piece keeps clear of the holes among a set of loops. The holes are found once for many
// pieces and a hole whose box lies away from the piece's sample is passed over: the answers must be
// those of classifying the sample against every clockwise loop in full.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_transforms.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/loop_pieces.h"
#include "hollowmill/kernel/point_classification.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::EdgesOf;
using testing::PlaceOn;

class PieceOutsideHolesTest : public testing::RunTimeTolerances {};

// A closed wobbly outline of lines and arcs round the centre, counter-clockwise.
Loop* Outline(std::mt19937& random, Point2D centre, double radius) {
  std::uniform_real_distribution<double> wobble(0.7, 1.3);
  std::uniform_real_distribution<double> bulge(-0.35, 0.35);
  const int count = 3 + static_cast<int>(random() % 9);
  std::vector<Point2D> points;
  for (int i = 0; i < count; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / count;
    const double r = radius * wobble(random);
    points.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
  }
  List<Edge> edges;
  for (int i = 0; i < count; ++i) {
    const Point2D a = points[static_cast<std::size_t>(i)];
    const Point2D b = points[static_cast<std::size_t>((i + 1) % count)];
    CurvePtr curve = random() % 2 == 0 ? CurveNewLine(a, b) : CurveNewArcBulge(a, b, bulge(random));
    ListAppend(edges, EdgeNew(nullptr, std::move(curve), 1));
  }
  return LoopNew(nullptr, std::move(edges));
}

// The answer walked out in full: the sample classified against every clockwise loop but the
// piece's own, each loop's orientation worked out afresh.
bool OutsideHolesWalked(const Piece& piece, const List<Loop>& loops) {
  Point2D sample;
  PieceSamplePoint(piece, sample);
  const Loop* own = piece.start.edge->owner;
  for (const Loop* loop : loops) {
    if (loop == own || LoopOrientation(loop) != kLoopClockwise) continue;
    if (LoopClassifyPoint(loop, sample) == kPointOutside) return false;
  }
  return true;
}

// Boundaries with islands scattered over and round them, some islands overlapping, some copied
// exactly onto another (the pieces of one then lie on the other), some counter-clockwise loops
// inside islands; pieces of every loop, within one edge and across several.
TEST_F(PieceOutsideHolesTest, HolesFoundOnceAnswerAsTheFullWalk) {
  std::uniform_real_distribution<double> place(-40.0, 40.0);
  std::uniform_real_distribution<double> size(2.0, 15.0);
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  int inside = 0;
  int outside = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    OwnedLoops loops;
    ListAppend(loops, Outline(random, {0, 0}, 40.0));
    const int islands = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < islands; ++i) {
      Loop* island = Outline(random, {place(random), place(random)}, size(random));
      const bool counterClockwise = random() % 4 == 0;
      if (!counterClockwise) LoopReverse(island);
      ListAppend(loops, island);
      if (random() % 4 == 0) ListAppend(loops, LoopCopy(island));
    }
    const std::vector<const Loop*> holes = LoopsClockwise(loops);
    // Orientations worked out as samples come, kept for the pieces after.
    LoopHoles asked(loops);
    for (const Loop* loop : loops) {
      EXPECT_EQ(std::find(holes.begin(), holes.end(), loop) != holes.end(),
                LoopOrientation(loop) == kLoopClockwise);
    }
    for (Loop* loop : loops) {
      const std::vector<Edge*> edges = EdgesOf(*loop);
      for (int k = 0; k < 8; ++k) {
        std::size_t i = random() % edges.size();
        std::size_t j = random() % edges.size();
        if (j < i) std::swap(i, j);
        double fi = fraction(random);
        double fj = fraction(random);
        if (i == j && fj < fi) std::swap(fi, fj);
        const Piece piece{PlaceOn(edges[i], fi), PlaceOn(edges[j], fj), {}, {}};
        const bool walked = OutsideHolesWalked(piece, loops);
        EXPECT_EQ(PieceOutsideHoles(piece, holes), walked);
        EXPECT_EQ(PieceOutsideHoles(piece, loops), walked);
        EXPECT_EQ(PieceOutsideHoles(piece, asked), walked);
        (walked ? outside : inside) += 1;
      }
    }
  }
  // The seeds reach both answers often.
  EXPECT_GT(inside, 50);
  EXPECT_GT(outside, 200);
}

}  // namespace
}  // namespace marvane::hollowmill
