/*
 * Checks the moves that join up a tool path and the strip-wise classification of points against a
 * region. The link and contour tests start from a small path, make one call and compare the whole
 * sequence of move kinds, looking at coordinates where the side or a corner decides them. The
 * classification test has no expected values written down: it puts the same questions to the
 * strip-wise object and to the whole region and demands equal answers. Loops and regions sit in
 * owning handles, while raw pointers taken from them are borrowed, so the handle has to outlive
 * their use.
 */
#include "hollowmill/clearing/path_links.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"

namespace marvane::hollowmill {
namespace {

// Reduces a path to its move kinds in order, so that one comparison pins both the number of moves
// and their sequence. Positions are lost here and need checks of their own.
std::vector<MoveKind> Kinds(const ToolPath& path) {
  std::vector<MoveKind> kinds;
  for (const PathMove* move : path.moves) kinds.push_back(move->kind);
  return kinds;
}

// A path whose tool stands at the origin.
void StandAtOrigin(ToolPath& path) {
  const Point2D origin{0, 0};
  // The plunge is itself a move, so each expected sequence built on this helper begins with it and
  // the counts include it.
  PathAddPlunge(path, &origin);
}

// With no last point there is nothing to link from, so neither the distance nor the tangent
// matters and the plunge goes straight to the target.
TEST(PathLinkTo, EmptyPathStartsWithAPlunge) {
  ToolPath path;
  const Point2D tangent{1, 0};
  PathLinkTo({4, 5}, &tangent, 1.0, kLinkSideLeft, false, path);
  ASSERT_EQ(Kinds(path), (std::vector<MoveKind>{MoveKind::kPlunge}));
  Point2D at;
  ASSERT_TRUE(PathLastPoint(&path, at));
  EXPECT_EQ(at, (Point2D{4, 5}));
}

TEST(PathLinkTo, FeedWithinDistancePlusToleranceElseReenterBeside) {
  const double tol = Tolerances().Coincidence();
  const double distance = 2.0;
  const Point2D tangent{0, 3};  // not a unit vector on purpose
  using K = MoveKind;
  struct Case {
    const char* name;
    double x;
    const Point2D* tangent;
    std::vector<MoveKind> kinds;
  };
  // The tool stands at the origin and targets lie on the x axis, so x is the gap to bridge. With
  // distance 2, a gap of 2 + tol is still fed across, while 2.000001 lifts; that row needs a
  // coincidence tolerance below 1e-6. Without a tangent there is no side to re-enter on, so even a
  // gap of 10 is fed.
  const std::vector<Case> cases = {
      {"standing there", 0.0, &tangent, {K::kPlunge}},
      {"within tolerance", 0.5 * tol, &tangent, {K::kPlunge}},
      {"at the distance", distance, &tangent, {K::kPlunge, K::kFeedLink}},
      {"distance plus tolerance", distance + tol, &tangent, {K::kPlunge, K::kFeedLink}},
      {"a little more",
       distance + 1e-6,
       &tangent,
       {K::kPlunge, K::kRetract, K::kRapidLink, K::kEnter, K::kFeedLink}},
      {"far without tangent", 10.0, nullptr, {K::kPlunge, K::kFeedLink}},
  };
  for (const Case& c : cases) {
    ToolPath path;
    StandAtOrigin(path);
    PathLinkTo({c.x, 0}, c.tangent, distance, kLinkSideLeft, false, path);
    EXPECT_EQ(Kinds(path), c.kinds) << c.name;
  }
}

TEST(PathLinkTo, ReentryPointLiesBesideTheTargetOnTheAskedSide) {
  const Point2D tangent{0, 1};  // running up: right is +x, left is -x
  for (const int side : {kLinkSideLeft, kLinkSideRight}) {
    ToolPath path;
    StandAtOrigin(path);
    PathLinkTo({10, 0}, &tangent, 2.0, side, false, path);
    // Plunge, retract, rapid, enter, feed: the last move is the feed from the re-entry point to
    // the target, so its first point is the one to examine.
    ASSERT_EQ(path.moves.count(), 5);
    Point2D entry;
    MoveFirstPoint(*path.moves.last()->data, entry);
    // The entry stands off by the link distance, square to the tangent: 10 + 2 on the right, 10 -
    // 2 on the left.
    const double expected_x = side == kLinkSideRight ? 12.0 : 8.0;
    EXPECT_NEAR(entry.x, expected_x, 1e-12) << side;
    EXPECT_NEAR(entry.y, 0.0, 1e-12) << side;
    Point2D end;
    MoveLastPoint(*path.moves.last()->data, end);
    EXPECT_EQ(end, (Point2D{10, 0}));
  }
}

TEST(PathLinkTo, DirectLinkLiftsUnlessAlreadyThere) {
  ToolPath here;
  StandAtOrigin(here);
  PathLinkTo({0, 0}, nullptr, 1.0, kLinkSideLeft, true, here);
  EXPECT_EQ(here.moves.count(), 1);

  ToolPath near;
  StandAtOrigin(near);
  // A gap of 0.5 is within the distance of 1 and would be fed across without the direct flag. With
  // it the tool lifts, and enters at the target with no feed link after it.
  PathLinkTo({0.5, 0}, nullptr, 1.0, kLinkSideLeft, true, near);
  EXPECT_EQ(Kinds(near), (std::vector<MoveKind>{MoveKind::kPlunge, MoveKind::kRetract,
                                                MoveKind::kRapidLink, MoveKind::kEnter}));
}

// A square whose first edge ends in a residue corner with its corner point set.
Loop* SquareWithMarkedCorner(Loop* outer) {
  Loop* loop = testing::Rectangle(0, 0, 4, 4);
  Edge* first = LoopFirstEdge(loop);
  first->cornerKind = kCornerLinkPoint;
  // The corner point lies outside the square, one unit beyond the first edge's end at (4, 0) in
  // both x and y.
  first->cornerPoint = {5, -1};
  // Only borrowed: the caller keeps the outer loop alive for as long as this one refers to it.
  loop->source = outer;
  return loop;
}

// The kept sides must be what the whole region answers for every point, asked in any strip and
// asked again: at the islands' joints (where the +x ray passes through a vertex), on the
// boundary, a last bit apart, a part of the tolerance apart across its edge, at -0 and +0, and
// anywhere.
TEST(RegionPointSides, AnswerAsTheWholeRegionInEveryStripAndAgain) {
  const RegionPtr region(testing::RectangleWithIslands());
  const Region* plate = region.get();
  // First, on the island within the tolerance, then inside the plate just beyond it.
  const double tol = Tolerances().Coincidence();
  std::vector<Point2D> points = {{50, 22 - 0.9 * tol}, {50, 22 - 1.6 * tol}};
  points.insert(points.end(), {{17, 30},
                               {16.5, 30},
                               {33, 30},
                               {50, 30},
                               {0, 30},
                               {0, 0},
                               {100, 60},
                               {-0.0, 10},
                               {0.0, 10},
                               {58, 30.0},
                               {10, -0.0},
                               {10, 0.0},
                               {50, 22},
                               {50, 38},
                               {120, 30}});
  // These differ from listed points by a single bit, so an answer kept for one point must not be
  // handed to its neighbour unless the region agrees.
  points.push_back({std::nextafter(17.0, 0.0), 30});
  points.push_back({17, std::nextafter(30.0, 31.0)});
  points.push_back({std::nextafter(0.0, 1.0), 10});
  for (int i = 0; i < 40; ++i) points.push_back({2.5 * i, 30});
  for (int i = 0; i < 40; ++i) points.push_back({2.5 * i + 1.0, 0.75 * i});
  struct Strip {
    double low;
    double high;
  };
  // The strips range from one holding the y of every point to one of zero height, so many points
  // are asked in strips they lie outside of.
  const Strip strips[] = {{29.9, 30.1}, {-1, 61}, {-0.5, 0.5}, {21.9, 22.1}, {30, 30}};
  // One object serves all strips and both rounds on purpose. An answer kept under one strip is
  // asked for again under another, which a fresh object per strip would never show.
  RegionPointSides sides(plate);
  for (int round = 0; round < 2; ++round) {
    for (const Strip& strip : strips) {
      for (const Point2D p : points) {
        ASSERT_EQ(sides.Classify(p, strip.low, strip.high), RegionClassifyPoint(plate, p))
            << "round " << round << " strip " << strip.low << ".." << strip.high << " at (" << p.x
            << ", " << p.y << ")";
      }
    }
  }
}

TEST(PathAddContourWithExcursions, CutsAtMarkedCornersOnlyWhenTheStepExceedsTheLink) {
  LoopPtr outer(testing::Rectangle(-2, -2, 8, 8));
  LoopPtr loop(SquareWithMarkedCorner(outer.get()));
  {
    ToolPath path;
    // The result is 1 here, with three moves added, and also below where the contour stays whole,
    // so it does not count moves.
    ASSERT_EQ(PathAddContourWithExcursions(path, false, 2.0, 1.0, *loop), 1);
    ASSERT_EQ(Kinds(path),
              (std::vector<MoveKind>{MoveKind::kContour, MoveKind::kFeedLink, MoveKind::kContour}));
    const Loop* piece = std::get<LoopPtr>(path.moves.first()->data->data).get();
    EXPECT_EQ(piece->edges.count(), 2);  // the edge and the line out to the corner point
    Point2D end;
    LoopEndPoint(piece, end);
    EXPECT_EQ(end, (Point2D{5, -1}));
    Point2D back;
    MoveLastPoint(*path.moves.first()->next->data, back);
    EXPECT_EQ(back, (Point2D{4, 0}));
    const Loop* rest = std::get<LoopPtr>(path.moves.last()->data->data).get();
    EXPECT_EQ(rest->edges.count(), 3);
  }
  struct Case {
    const char* name;
    double step;
    double link;
    bool withOuter;
  };
  const Case whole[] = {
      {"overcut off: link = step", 2.0, 2.0, true},
      {"step within tolerance of link", 1.0 + 0.5 * Tolerances().Coincidence(), 1.0, true},
      {"no outer neighbour", 2.0, 1.0, false},
  };
  for (const Case& c : whole) {
    // Set afresh for each row because the loop is shared. The same loop was split above and still
    // yields four edges here, so adding it to a path must leave it unchanged.
    loop->source = c.withOuter ? outer.get() : nullptr;
    ToolPath path;
    ASSERT_EQ(PathAddContourWithExcursions(path, false, c.step, c.link, *loop), 1) << c.name;
    EXPECT_EQ(Kinds(path), (std::vector<MoveKind>{MoveKind::kContour})) << c.name;
    EXPECT_EQ(std::get<LoopPtr>(path.moves.first()->data->data)->edges.count(), 4) << c.name;
  }
}

TEST(PathAddContourWithExcursions, AtFrontKeepsTheOrderOfThePieces) {
  LoopPtr outer(testing::Rectangle(-2, -2, 8, 8));
  LoopPtr loop(SquareWithMarkedCorner(outer.get()));
  ToolPath path;
  const Point2D far{100, 100};
  // Gives the path a move to stand behind the new ones; on an empty path, adding at the front and
  // at the end would look alike.
  PathAddRetract(path, &far);
  ASSERT_EQ(PathAddContourWithExcursions(path, true, 2.0, 1.0, *loop), 1);
  EXPECT_EQ(Kinds(path), (std::vector<MoveKind>{MoveKind::kContour, MoveKind::kFeedLink,
                                                MoveKind::kContour, MoveKind::kRetract}));
}

}  // namespace
}  // namespace marvane::hollowmill
