/*
 * Checks the making of profile passes, from choosing a start and a side to the finished tool path,
 * against coordinates worked out by hand on squares, strips, circles and single lines. The pass
 * tests fill a job, hand it to ProfileChains or ProfileEmitContour with an empty ToolPath, and
 * read back the moves and the contour, whose first and last edges are the leads. Other tests call
 * the steps on their own: the start choice, the side decisions, the job setters and the loop
 * cleanup. Jobs and loops are changed in place by several of these calls, so most cases build
 * fresh ones.
 */
#include "hollowmill/clearing/profile_passes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hollowmill/clearing/profile_loop_cleanup.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/clearing/spiral_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::Contours;
using testing::LoopFromPoints;
using testing::Rectangle;
using testing::RegionOf;

// The job the pocket driver profiles with: offset 0, perpendicular leads of 0.2 r, direction 0.
ProfileJob DriverJob(double radius) {
  ProfileJob job;
  // A job made with the defaults has offset 0.1 and direction 1, so both have to be overwritten to
  // get a pass on the outline itself, run the other way.
  job.offset = 0.0;
  job.secondDistance = 0.0;
  job.leadLength = 0.2 * radius;
  job.leadType = kLeadPerpendicular;
  job.direction = 0;
  return job;
}

// The start of every edge and then the end of the loop, so n edges give n + 1 points. A square
// split at its start with two leads has 7 edges and gives 8 points.
std::vector<Point2D> EdgeStarts(const Loop* loop) {
  std::vector<Point2D> points;
  for (const Edge* edge : loop->edges) {
    Point2D p;
    EdgeStartPoint(edge, p);
    points.push_back(p);
  }
  Point2D end;
  LoopEndPoint(loop, end);
  points.push_back(end);
  return points;
}

void ExpectPassPoints(const std::vector<Point2D>& actual, const std::vector<Point2D>& expected) {
  // Stops this helper on a difference in count, so the loop below cannot index past the end of
  // `expected`.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << i;
  }
}

TEST(ProfileChains, SquareWithTheDriverSettingsRecordByRecord) {
  List<Region> regions;
  RegionPtr square(RegionOf({Rectangle(0, 0, 10, 10)}));
  // The list only borrows the region: `square` keeps owning it and is read again after the call.
  ListAppend(regions, square.get());
  ProfileJob job = DriverJob(3.0);
  ToolPath path;
  ASSERT_EQ(ProfileChains(&regions, nullptr, job, path), kProfileDone);

  std::vector<MoveKind> kinds;
  for (const PathMove* move : path.moves) kinds.push_back(move->kind);
  // Fatal on a mismatch, because the checks below follow `next` from move to move without testing
  // for null.
  ASSERT_EQ(kinds,
            (std::vector<MoveKind>{MoveKind::kRapidLink, MoveKind::kPlunge, MoveKind::kContour,
                                   MoveKind::kRetract, MoveKind::kRapidLink}));
  // The first edge runs from (0, 0) to (10, 0). From its middle (5, 0) a lead of 0.2 * 3 = 0.6
  // square to it and inwards starts at (5, 0.6).
  const Point2D lead_start{5, 0.6};
  auto expect_at_lead = [&](Point2D p) {
    EXPECT_NEAR(p.x, lead_start.x, 1e-12);
    EXPECT_NEAR(p.y, lead_start.y, 1e-12);
  };
  // std::get throws if the move holds another kind of data, so the type of the record is checked
  // along with its values.
  const auto& rapid = std::get<MoveLinkData>(path.moves.first()->data->data);
  EXPECT_FALSE(rapid.has_from);
  expect_at_lead(rapid.to);
  expect_at_lead(std::get<MovePointData>(path.moves.first()->next->data->data).point);
  // Clockwise from the middle of the edge nearest the start point (the middle of the first
  // edge), entered and left square to the edge from inside.
  const Loop* contour = Contours(path).front();
  ExpectPassPoints(EdgeStarts(contour),
                   {{5, 0.6}, {5, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}, {5, 0.6}});
  expect_at_lead(std::get<MovePointData>(path.moves.first()->next->next->next->data->data).point);
  // The caller's regions are left as they were.
  EXPECT_GT(LoopArea(ListFirstData(square->loops)), 0.0);
}

TEST(ProfileChains, StartPointPicksTheEdgeNearestIt) {
  List<Region> regions;
  RegionPtr square(RegionOf({Rectangle(0, 0, 10, 10)}));
  ListAppend(regions, square.get());
  ProfileJob job = DriverJob(1.0);
  // Half a unit outside the edge x = 10. Only the choice of edge follows from this point: the pass
  // still starts at the middle (10, 5), not at y = 3, and the lead of 0.2 puts its start at (9.8,
  // 5).
  job.startPoint = {10.5, 3};
  job.hasStart = 1;
  ToolPath path;
  ASSERT_EQ(ProfileChains(&regions, nullptr, job, path), kProfileDone);
  Point2D start;
  ASSERT_TRUE(LoopStartPoint(Contours(path).front(), start));
  EXPECT_NEAR(start.x, 9.8, 1e-9);
  EXPECT_NEAR(start.y, 5.0, 1e-9);
}

TEST(ProfileChains, LeadIntoARegionNarrowerThanTheLeadIsShortened) {
  List<Region> regions;
  RegionPtr strip(RegionOf({Rectangle(0, 0, 10, 0.3)}));
  ListAppend(regions, strip.get());
  ProfileJob job = DriverJob(3.0);  // a lead of 0.6 would cross the strip
  ToolPath path;
  ASSERT_EQ(ProfileChains(&regions, nullptr, job, path), kProfileDone);
  const Loop* contour = Contours(path).front();
  Point2D start;
  LoopStartPoint(contour, start);
  EXPECT_GE(start.y, 0.0);
  EXPECT_LE(start.y, 0.3 + 1e-9);
  // The outline is 2 * (10 + 0.3) = 20.6 long and each lead may add at most the strip's 0.3,
  // giving 21.2. Two leads at the full 0.6 would give 21.8 and fail.
  EXPECT_LT(LoopLength(contour, nullptr, nullptr), 20.6 + 2 * 0.3 + 1e-9);
}

// Null lists and empty ones are both reported as nothing to profile, not as an error or as a
// finished path.
TEST(ProfileChains, NothingToProfile) {
  ProfileJob job;
  List<Region> none;
  List<Loop> noLoops;
  ToolPath path;
  EXPECT_EQ(ProfileChains(nullptr, nullptr, job, path), kProfileNothing);
  EXPECT_EQ(ProfileChains(&none, &noLoops, job, path), kProfileNothing);
}

TEST(ProfileChains, TangentLeadWithoutATurningJunctionFallsBackToAnArcForTheRegion) {
  List<Region> regions;
  RegionPtr ring(RegionOf({testing::Circle({0, 0}, 10), testing::Circle({0, 0}, 4, true)}));
  ListAppend(regions, ring.get());
  ProfileJob job = DriverJob(1.0);
  job.leadType = kLeadTangentLine;
  ToolPath path;
  ASSERT_EQ(ProfileChains(&regions, nullptr, job, path), kProfileDone);
  const std::vector<const Loop*> contours = Contours(path);
  ASSERT_EQ(contours.size(), 2u);
  for (const Loop* contour : contours) {
    const Edge* lead = LoopFirstEdge(contour);
    double radius = 0.0;
    ASSERT_TRUE(CurveArcRadius(*lead->curve, radius));
    // The circles have radii 10 and 4, so a radius equal to the arc lead distance can only come
    // from the lead, not from the outline.
    EXPECT_NEAR(radius, job.arcLeadDistance, 1e-9);
  }
  // Each region works on its own copy of the job.
  EXPECT_EQ(job.leadType, kLeadTangentLine);
}

TEST(ProfileChains, TangentLeadStartsAfterATurningJunction) {
  Loop* loop = Rectangle(0, 0, 10, 10);
  ProfileJob job = DriverJob(1.0);
  job.leadType = kLeadTangentLine;
  // Called directly, since ProfileChains works on a copy and would leave the caller's lead type
  // unchanged whether or not it fell back. The square has corners, so no fallback is due.
  ProfileChooseStart(*loop, job, 1);
  EXPECT_EQ(job.leadType, kLeadTangentLine);
  LoopFree(loop);
}

TEST(ProfileEmitContour, OffsetWithinTenResolutionsCutsTheLoopItself) {
  LoopPtr loop(Rectangle(0, 0, 10, 10));
  ProfileJob job = DriverJob(1.0);
  job.direction = 1;
  job.offset = 5.0 * Tolerances().Resolution();
  ToolPath path;
  ASSERT_EQ(ProfileEmitContour(*loop, job, path), kProfileDone);
  const Loop* contour = Contours(path).front();
  // The loop, split at the middle of its first edge, plus a lead at each end.
  EXPECT_EQ(contour->edges.count(), 4 + 1 + 2);
  // Four sides of 10 and two leads of 0.2 * 1 make 40.4.
  EXPECT_NEAR(LoopLength(contour, nullptr, nullptr), 40.0 + 2 * job.leadLength, 1e-9);
}

TEST(ProfileEmitContour, OffsetOpenLoopTurnedTowardsTheStartPoint) {
  LoopPtr open(LoopFromPoints({{0, 0}, {10, 0}}, false));
  ProfileJob job;
  job.offset = 1.0;
  job.startPoint = {11, 0};
  job.hasStart = 1;
  ToolPath path;
  ASSERT_EQ(ProfileEmitContour(*open, job, path), kProfileDone);
  const std::vector<const Loop*> contours = Contours(path);
  ASSERT_EQ(contours.size(), 1u);
  // Reversed to run from (10, 0); side 1 with direction 1 offsets to the left (y = -1); a lead at
  // each end.
  const std::vector<Point2D> points = EdgeStarts(contours.front());
  // The lead's start, the two ends of the pass and the lead's end make at least four points, so
  // index 1 and the last but one are in range and distinct.
  ASSERT_GE(points.size(), 4u);
  EXPECT_NEAR(points[1].x, 10.0, 1e-9);
  // Running towards negative x, left is negative y. Without the reversal the same side would lie
  // at y = 1.
  EXPECT_NEAR(points[1].y, -1.0, 1e-9);
  EXPECT_NEAR(points[points.size() - 2].x, 0.0, 1e-9);
  EXPECT_NEAR(points[points.size() - 2].y, -1.0, 1e-9);
}

TEST(ProfileSide, SignsAndDecisions) {
  struct SignCase {
    int direction;
    int side;
    int sign;
  };
  // Swapping the side flips the sign, and so does swapping direction 0 for 1. Direction 2 is tried
  // with side 2 only, where it gives the same sign as direction 0.
  const SignCase signs[] = {{1, 1, -1}, {1, 2, 1}, {0, 1, 1}, {0, 2, -1}, {2, 2, -1}};
  for (const SignCase& c : signs) {
    ProfileJob job;
    job.direction = static_cast<std::uint8_t>(c.direction);
    job.side = c.side;
    EXPECT_EQ(ProfileSideSign(job), c.sign) << c.direction << " " << c.side;
  }
  RegionPtr square(RegionOf({Rectangle(0, 0, 10, 10)}));
  struct PointCase {
    Point2D point;
    int direction;
    int side;
  };
  // Read with the signs above, a point inside gives -1 and one outside gives 1 in either
  // direction: (5, 5) is side 1 for direction 1 and side 2 for direction 0. A point on the
  // boundary gives side 2 in both directions, which is the outside answer for direction 1 and the
  // inside answer for direction 0.
  const PointCase points[] = {{{5, 5}, 1, 1}, {{15, 5}, 1, 2}, {{10, 5}, 1, 2},
                              {{5, 5}, 0, 2}, {{15, 5}, 0, 1}, {{0, 5}, 0, 2}};
  for (const PointCase& c : points) {
    ProfileJob job;
    ProfileJobSetSidePoint(&job, c.point);
    job.direction = static_cast<std::uint8_t>(c.direction);
    ProfileSideByPoint(*square, job);
    EXPECT_EQ(job.side, c.side) << c.point.x << " " << c.direction;
    // A second job, because the first one already has its side written by ProfileSideByPoint.
    ProfileJob oriented;
    ProfileJobSetSidePoint(&oriented, c.point);
    oriented.direction = static_cast<std::uint8_t>(c.direction);
    ProfileSideByPointOriented(*ListFirstData(square->loops), oriented);
    EXPECT_EQ(oriented.side, c.side) << c.point.x << " " << c.direction;
  }
  ProfileJob inside;
  ProfileJobSetSidePoint(&inside, {5, 5});
  ProfileSideByPoint(*square, inside);
  // The default direction is 1, so the inside point gives side 1, and that pair has the sign -1.
  EXPECT_EQ(ProfileSideSign(inside), -1);
  // A side already decided becomes side 1.
  ProfileJob decided;
  decided.side = kProfileSide2;
  ProfileSideByPoint(*square, decided);
  EXPECT_EQ(decided.side, kProfileSide1);

  LoopPtr open(LoopFromPoints({{0, 0}, {10, 0}}, false));
  // The line runs towards positive x, so y = 3 is on its left and gives side 1, y = -3 side 2. A
  // point on the line itself gives side 1, unlike one on the boundary of a region.
  for (const auto& [point, side] :
       {std::pair{Point2D{5, 3}, 1}, std::pair{Point2D{5, -3}, 2}, std::pair{Point2D{5, 0}, 1}}) {
    ProfileJob job;
    ProfileJobSetSidePoint(&job, point);
    ProfileSideByNearest(*open, job);
    EXPECT_EQ(job.side, side) << point.y;
  }
}

TEST(ProfileJob, DefaultsSettersAndCornerModes) {
  // Given null, the setter makes a new job with the defaults and returns it. The caller owns it,
  // hence the owning pointer.
  ProfileJobPtr job(ProfileJobSetLeadLength(nullptr, 0.6));
  ASSERT_NE(job, nullptr);
  EXPECT_DOUBLE_EQ(job->leadLength, 0.6);
  EXPECT_DOUBLE_EQ(job->offset, 0.1);
  EXPECT_EQ(job->direction, 1);
  EXPECT_EQ(job->side, kProfileSide1);
  EXPECT_EQ(job->leadType, kLeadPerpendicular);
  EXPECT_DOUBLE_EQ(job->arcLeadDistance, 0.25);
  EXPECT_EQ(job->cornerMode, kProfileCornersRound);
  EXPECT_EQ(job->pathMode, 1);
  EXPECT_EQ(job->reverse, 1);
  Point2D point;
  EXPECT_FALSE(ProfileJobStartPoint(*job, point));
  ProfileJobSetStartPoint(job.get(), {1, 2});
  EXPECT_TRUE(ProfileJobStartPoint(*job, point));
  // Setting the start point must not make the side point count as set: the two are tracked
  // separately.
  EXPECT_FALSE(ProfileJobSidePoint(*job, point));
  ProfileJobSetSidePoint(job.get(), {3, 4});
  EXPECT_TRUE(ProfileJobSidePoint(*job, point));
  EXPECT_EQ(point, (Point2D{3, 4}));

  struct ModeCase {
    int cornerMode;
    int specMode;
  };
  // The rows share one job and their order matters: the unknown 7 expects 1 only because the row
  // for 3 has just set it.
  const ModeCase modes[] = {{1, 0}, {2, 2}, {3, 1}, {7, 1}};  // 7 keeps the mode set before
  for (const ModeCase& c : modes) {
    ProfileJobSetCornerMode(job.get(), c.cornerMode);
    ProfileApplyCornerMode(*job);
    EXPECT_EQ(job->cornerSpec.mode, c.specMode) << c.cornerMode;
  }
}

TEST(LoopMergeParallelEdges, CollinearAndDoublingBackLinesBecomeOne) {
  struct Case {
    const char* name;
    std::vector<Point2D> points;
    int edges;
  };
  // Edges that double back merge as well: (0, 0) to (10, 0) and back to (6, 0) becomes the one
  // line from (0, 0) to (6, 0). The ends of the loop stay exactly where they were, while the far
  // point at x = 10 is dropped.
  const std::vector<Case> cases = {
      {"collinear", {{0, 0}, {4, 0}, {10, 0}}, 1},
      {"doubling back", {{0, 0}, {10, 0}, {6, 0}}, 1},
      {"turning", {{0, 0}, {10, 0}, {10, 5}}, 2},
      {"three in a row then a turn", {{0, 0}, {2, 0}, {5, 0}, {9, 0}, {9, 4}}, 2},
  };
  for (const Case& c : cases) {
    LoopPtr loop(LoopFromPoints(c.points, false));
    LoopMergeParallelEdges(loop.get());
    EXPECT_EQ(loop->edges.count(), c.edges) << c.name;
    Point2D start;
    Point2D end;
    LoopStartPoint(loop.get(), start);
    LoopEndPoint(loop.get(), end);
    EXPECT_EQ(start, c.points.front()) << c.name;
    EXPECT_EQ(end, c.points.back()) << c.name;
  }
  // The last and first edges of a closed loop are not tried together.
  LoopPtr square(LoopFromPoints({{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true));
  LoopMergeParallelEdges(square.get());
  // The seam at (5, 0) splits the bottom side, so the loop has five edges, and the two halves stay
  // apart although they are collinear.
  EXPECT_EQ(square->edges.count(), 5);
}

TEST(LoopStartAtCorner, StartsAfterTheFirstTurn) {
  LoopPtr square(LoopFromPoints({{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true));
  // The seam is in the middle of a side. The first edge ends at (10, 0), where the loop turns, so
  // the start moves there.
  LoopStartAtCorner(square.get());
  Point2D start;
  LoopStartPoint(square.get(), start);
  EXPECT_EQ(start, (Point2D{10, 0}));
  // The same first turn at (10, 0), but an open loop has a fixed beginning and must keep it.
  LoopPtr open(LoopFromPoints({{5, 0}, {10, 0}, {10, 10}}, false));
  LoopStartAtCorner(open.get());
  LoopStartPoint(open.get(), start);
  EXPECT_EQ(start, (Point2D{5, 0}));
}

TEST(LoopSharpenCorners, RoundedCornersOfTheRadiusBecomeLines) {
  RegionPtr square(RegionOf({Rectangle(0, 0, 10, 10)}));
  struct Case {
    int specMode;
    double area;
  };
  // Grown by 1 with round corners: sharp corners give the 12 x 12 square, squared ones cut each
  // corner on the tangent at 45 degrees, a triangle with legs 2 - sqrt 2.
  const double cut = 0.5 * (2.0 - std::sqrt(2.0)) * (2.0 - std::sqrt(2.0));
  // The sharp corner lies sqrt 2 from the arc's centre and the tangent 1, which leaves the legs of
  // 2 - sqrt 2, about 0.586. Each triangle is then about 0.1716, and the squared area about
  // 143.314.
  const Case cases[] = {{1, 144.0}, {2, 144.0 - 4.0 * cut}};
  for (const Case& c : cases) {
    // Grown afresh for each mode, because sharpening changes the loop in place.
    OwnedRegions grown;
    ASSERT_TRUE(RegionOffset(*square, 1.0, nullptr, grown));
    Loop* loop = ListFirstData(ListFirstData(grown)->loops);
    OffsetSpec spec;
    spec.mode = c.specMode;
    // Arcs of the wrong turning sense are left alone.
    LoopSharpenCorners(loop, -1.0, spec);
    // Four sides and four corner arcs, still untouched.
    EXPECT_EQ(loop->edges.count(), 8) << c.specMode;
    LoopSharpenCorners(loop, 1.0, spec);
    for (const Edge* edge : loop->edges) {
      EXPECT_EQ(CurveKindOf(*edge->curve), CurveKind::kLine) << c.specMode;
    }
    LoopMergeParallelEdges(loop);
    EXPECT_NEAR(LoopArea(loop), c.area, 1e-6) << c.specMode;
  }
}

}  // namespace
}  // namespace marvane::hollowmill
