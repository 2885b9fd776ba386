/*
 * Runs the clearing engine through its ClearingCalls interface and checks the plain records that
 * come out. Curves from the fixture become boundary regions, these are offset inward to the tool
 * centres, and the profile and pocket calls make their paths on the offset regions. The uncut
 * parts, in contrast, are asked of the boundary regions. The last tests skip the engine calls and
 * convert single edges and a hand-built path to records and their text.
 */
#include "hollowmill/app/job_engine_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "hollowmill/app/job_clearing_calls.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// Holds the input curves of a test and the helpers that fill and measure them. Members are
// destroyed in reverse order, so the curve lists go before `tolerances_`, which is declared first.
class EngineRecordsTest : public ::testing::Test {
 protected:
  void AddCurve(List<Curve>& list, CurvePtr curve) {
    // The check must come before release(), which gives the raw pointer up to the list. A failed
    // ASSERT leaves only this helper, so the calling test goes on without the curve.
    ASSERT_TRUE(curve);
    list.InsertAfter(list.last(), curve.release());
  }
  void AddSquare(List<Curve>& list, double x0, double y0, double size) {
    const Point2D c[] = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
    // Runs counter-clockwise from the lower left corner. The index wraps, so the fourth line ends
    // exactly on the first corner and the outline is closed.
    for (int i = 0; i < 4; ++i) AddCurve(list, CurveNewLine(c[i], c[(i + 1) % 4]));
  }
  // Takes in the ends of the edges only, so the box is exact for straight edges but would miss the
  // bulge of an arc. The loop must have at least one edge, since front() is called without a
  // check.
  static Box2D BoxOf(const PocketLoop& loop) {
    Box2D box = BoxFromPoint(loop.edges.front().start);
    for (const PocketEdge& edge : loop.edges) {
      BoxAddPoint(box, edge.start);
      BoxAddPoint(box, edge.end);
    }
    return box;
  }

  TolerancesScope tolerances_{1e-5};
  OwnedCurves curves_;
  // Stays empty in these tests, but the region call takes it beside the curves.
  OwnedCurves clamps_;
};

TEST_F(EngineRecordsTest, SquareBecomesOneRegionAndShrinksByTheOffset) {
  AddSquare(curves_, 0, 0, 40);
  ClearingCalls& calls = EngineClearingCalls();
  JobRegionList regions;
  EXPECT_EQ(calls.RegionsFromCurves(curves_, clamps_, 1.5, 1e-4, regions), 1);
  ASSERT_EQ(calls.RegionCount(regions), 1u);
  ASSERT_EQ(regions.plain.size(), 1u);
  ASSERT_EQ(regions.plain[0].loops.size(), 1u);
  EXPECT_EQ(regions.plain[0].loops[0].edges.size(), 4u);
  calls.RegionSetEdgeSide1(regions);

  JobRegionList moved;
  // A negative distance moves the boundary inward: the square from 0 to 40 becomes one from 3 to
  // 37.
  calls.RegionOffset(regions, 0, -3, moved);
  ASSERT_EQ(calls.RegionCount(moved), 1u);
  ASSERT_EQ(moved.plain.size(), 1u);
  const Box2D box = BoxOf(moved.plain[0].loops[0]);
  EXPECT_NEAR(box.xmin, 3, 1e-6);
  EXPECT_NEAR(box.ymin, 3, 1e-6);
  EXPECT_NEAR(box.xmax, 37, 1e-6);
  EXPECT_NEAR(box.ymax, 37, 1e-6);
  // Each edge starts where the one before ended.
  const auto& edges = moved.plain[0].loops[0].edges;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    // The wrap to index 0 also checks that the last edge meets the first.
    const PocketEdge& next = edges[(i + 1) % edges.size()];
    EXPECT_NEAR(edges[i].end.x, next.start.x, 1e-6);
    EXPECT_NEAR(edges[i].end.y, next.start.y, 1e-6);
  }
  // An offset beyond the half width leaves nothing; an index past the end is ignored.
  JobRegionList gone;
  // Half the width is 20, so moving each side in by 25 leaves no area.
  calls.RegionOffset(regions, 0, -25, gone);
  calls.RegionOffset(regions, 7, -3, gone);
  EXPECT_EQ(calls.RegionCount(gone), 0u);
}

TEST_F(EngineRecordsTest, ProfileRunsRoundTheToolCentreRegions) {
  AddSquare(curves_, 0, 0, 40);
  ClearingCalls& calls = EngineClearingCalls();
  JobRegionList regions;
  ASSERT_GT(calls.RegionsFromCurves(curves_, clamps_, 1.5, 1e-4, regions), 0);
  JobRegionList centre;
  calls.RegionOffset(regions, 0, -3, centre);
  JobProfileSettings settings;
  settings.lead_length = 0.6;
  JobToolPath path;
  ASSERT_EQ(calls.ProfileChains(centre, settings, path), kClearingDone);
  // Counted because the range checks in the loop would pass unnoticed if the path held no contour
  // edges at all.
  std::size_t contour_edges = 0;
  bool plunged = false;
  bool retracted = false;
  for (const PocketMove& move : path.plain.moves) {
    if (move.kind == PocketMoveKind::kPlunge) plunged = true;
    if (move.kind == PocketMoveKind::kRetract) retracted = true;
    if (move.kind != PocketMoveKind::kContour) continue;
    for (const PocketEdge& edge : move.loop.edges) {
      ++contour_edges;
      for (const Point2D p : {edge.start, edge.end}) {
        // On the tool-centre square, or on the short lead inside it.
        EXPECT_GE(p.x, 3 - 1e-6);
        EXPECT_LE(p.x, 37 + 1e-6);
        EXPECT_GE(p.y, 3 - 1e-6);
        EXPECT_LE(p.y, 37 + 1e-6);
      }
    }
  }
  // The tool-centre square alone has four sides; the leads may add more.
  EXPECT_GE(contour_edges, 4u);
  EXPECT_TRUE(plunged);
  EXPECT_TRUE(retracted);
  // No regions: nothing to profile.
  JobToolPath none;
  EXPECT_NE(calls.ProfileChains(JobRegionList{}, settings, none), kClearingDone);
}

TEST_F(EngineRecordsTest, StrategiesClearInsideTheToolCentreRegionAndFindUncutCorners) {
  AddSquare(curves_, 0, 0, 40);
  ClearingCalls& calls = EngineClearingCalls();
  JobRegionList regions;
  ASSERT_GT(calls.RegionsFromCurves(curves_, clamps_, 1.5, 1e-4, regions), 0);
  calls.RegionSetEdgeSide1(regions);
  JobRegionList centre;
  calls.RegionOffset(regions, 0, -3, centre);
  JobPocketSettings settings;
  // The step of 4 is less than the tool's diameter of 6, so neighbouring passes overlap. The
  // radius equals the offset of 3 used for `centre`.
  settings.step = 4;
  settings.tool_radius = 3;
  settings.out = true;
  struct Case {
    const char* name;
    // A pointer to member lets one loop put the three strategies through the same checks.
    int (ClearingCalls::*run)(JobRegionList&, JobPocketSettings&, JobToolPath&);
  };
  // All three work on the same `centre`. The zig-zag changes the regions it is given, so it stays
  // last.
  const Case cases[] = {{"spiral", &ClearingCalls::PocketSpiral},
                        {"one way", &ClearingCalls::PocketOneWay},
                        {"zig-zag", &ClearingCalls::PocketZigZag}};
  for (const Case& c : cases) {
    JobToolPath path;
    // The inner parentheses are needed, because a call binds tighter than `.*`.
    ASSERT_EQ((calls.*c.run)(centre, settings, path), kClearingDone) << c.name;
    std::size_t edges = 0;
    for (const PocketMove& move : path.plain.moves) {
      for (const PocketEdge& edge : move.loop.edges) {
        ++edges;
        for (const Point2D p : {edge.start, edge.end}) {
          EXPECT_GE(p.x, 3 - 1e-6) << c.name;
          EXPECT_LE(p.x, 37 + 1e-6) << c.name;
          EXPECT_GE(p.y, 3 - 1e-6) << c.name;
          EXPECT_LE(p.y, 37 + 1e-6) << c.name;
        }
      }
    }
    // One trip round the square takes four edges, so more than four shows that the inside is
    // cleared as well.
    EXPECT_GT(edges, 4u) << c.name;
  }
  // A round tool leaves the four sharp corners of the square.
  JobRegionList uncut;
  // This takes the boundary regions, not `centre`: what is left uncut is measured against the
  // pocket's own outline.
  EXPECT_EQ(calls.UncutRegionsCompute(regions, settings, uncut), kClearingDone);
  // In each corner the tool's centre gets no nearer than 3 to both sides, which is 3√2 from the
  // corner, so a sliver reaching about 1.24 out along the diagonal stays.
  EXPECT_EQ(uncut.plain.size(), 4u);
  EXPECT_EQ(calls.RegionCount(uncut), uncut.plain.size());
}

// Every number of the regions, to the last bit.
void ExpectSameRegions(const std::vector<PocketRegion>& a, const std::vector<PocketRegion>& b,
                       const char* what) {
  // The size checks are ASSERTs so that a mismatch ends the helper before the loops index past the
  // shorter vector.
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t r = 0; r < a.size(); ++r) {
    ASSERT_EQ(a[r].loops.size(), b[r].loops.size()) << what;
    for (std::size_t l = 0; l < a[r].loops.size(); ++l) {
      const std::vector<PocketEdge>& x = a[r].loops[l].edges;
      const std::vector<PocketEdge>& y = b[r].loops[l].edges;
      ASSERT_EQ(x.size(), y.size()) << what;
      for (std::size_t e = 0; e < x.size(); ++e) {
        EXPECT_EQ(x[e].start, y[e].start) << what;
        EXPECT_EQ(x[e].end, y[e].end) << what;
        EXPECT_EQ(x[e].is_arc, y[e].is_arc) << what;
        EXPECT_EQ(x[e].centre, y[e].centre) << what;
        EXPECT_EQ(x[e].sense, y[e].sense) << what;
        EXPECT_EQ(x[e].direction, y[e].direction) << what;
      }
    }
  }
  EXPECT_EQ(JobWriteRegionList(a), JobWriteRegionList(b)) << what;
}

TEST_F(EngineRecordsTest, UncutPartsFromTheToolCentresAreThoseOfTheBoundaryAlone) {
  // Two pockets, one a wavy outline of arcs with round islands and a narrow slot, the other a
  // square: the job offsets them to the tool centres and clears those (the zig-zag changes its
  // regions) before it asks for the uncut parts, which are then grown back from the tool centres
  // as made. They must be the parts the boundary alone gives, each time they are asked for, and
  // for another radius too.
  const int n = 240;
  std::vector<Point2D> wave;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * 3.141592653589793 * i / n;
    // The radius swings between 34 and 46 in nine waves, with a point every 1.5 degrees.
    const double r = 40.0 + 6.0 * std::sin(9.0 * a);
    wave.push_back({r * std::cos(a), r * std::sin(a)});
  }
  for (int i = 0; i < n; ++i) {
    // The mixed signs make some arcs bulge outward and others inward, so the outline has both
    // convex and concave edges.
    AddCurve(curves_, CurveNewArcBulge(wave[static_cast<std::size_t>(i)],
                                       wave[static_cast<std::size_t>((i + 1) % n)],
                                       i % 3 == 0 ? 0.05 : -0.03));
  }
  AddCurve(curves_, CurveNewCircle({0, 0}, 7));
  // The two round islands lie about 20.6 apart between centres, which leaves a gap of about 9.6
  // between them, enough for a tool 6 across.
  AddCurve(curves_, CurveNewCircle({18, 10}, 4));
  // An L-shaped loop one unit wide. Its corner at (-12, -4) is about 12.65 from the origin, so the
  // gap to the island of radius 7 is about 5.65: too tight for a tool of radius 3, but wide enough
  // for one of 2.5.
  const Point2D slot[] = {{-20, -20}, {-12, -20}, {-12, -4}, {-13, -4}, {-13, -19}, {-20, -19}};
  for (int i = 0; i < 6; ++i) AddCurve(curves_, CurveNewLine(slot[i], slot[(i + 1) % 6]));
  // Starts at x = 100, well beyond the wave's reach of about 46, and so makes the second region.
  AddSquare(curves_, 100, 0, 30);
  ClearingCalls& calls = EngineClearingCalls();
  JobPocketSettings settings;
  settings.step = 2.4;
  settings.tool_radius = 3;
  settings.out = true;
  // 3 matches the offset made below and 2.5 does not, so the result is checked both when the tool
  // centres fit the radius asked for and when they do not.
  for (const double radius : {3.0, 2.5}) {
    // These regions are never offset, so `expected` comes from the boundary alone.
    JobRegionList alone;
    ASSERT_GT(calls.RegionsFromCurves(curves_, clamps_, 1.5, 1e-4, alone), 0);
    ASSERT_EQ(calls.RegionCount(alone), 2u);
    calls.RegionSetEdgeSide1(alone);
    JobPocketSettings job = settings;
    job.tool_radius = radius;
    JobRegionList expected;
    ASSERT_EQ(calls.UncutRegionsCompute(alone, job, expected), kClearingDone);
    EXPECT_GT(expected.plain.size(), 4u);

    JobRegionList regions;
    // Built afresh from the same curves, so that the offsets and the clearing below cannot touch
    // the regions behind `expected`.
    ASSERT_GT(calls.RegionsFromCurves(curves_, clamps_, 1.5, 1e-4, regions), 0);
    calls.RegionSetEdgeSide1(regions);
    JobRegionList centres;
    for (std::size_t i = 0; i < calls.RegionCount(regions); ++i) {
      calls.RegionOffset(regions, i, -3, centres);
    }
    JobToolPath path;
    // The path is made with `settings`, whose radius is 3 in both rounds; only the uncut call
    // takes the radius under test from `job`.
    ASSERT_EQ(calls.PocketZigZag(centres, settings, path), kClearingDone);
    // The second call shows that the first left nothing behind that alters the answer.
    for (const char* what : {"first", "again"}) {
      JobRegionList uncut;
      ASSERT_EQ(calls.UncutRegionsCompute(regions, job, uncut), kClearingDone);
      ExpectSameRegions(uncut.plain, expected.plain, what);
    }
  }
}

TEST_F(EngineRecordsTest, NoCurvesGiveNoRegion) {
  JobRegionList regions;
  // Zero and negative results both count as no region here; the callers above go on only when the
  // result is greater than 0.
  EXPECT_LE(EngineClearingCalls().RegionsFromCurves(curves_, clamps_, 1, 1e-4, regions), 0);
  EXPECT_EQ(EngineClearingCalls().RegionCount(regions), 0u);
}

TEST_F(EngineRecordsTest, ArcEdgesKeepCentreSenseAndDirection) {
  AddCurve(curves_, CurveNewCircle({5, 5}, 10));
  JobRegionList regions;
  ASSERT_GT(EngineClearingCalls().RegionsFromCurves(curves_, clamps_, 1, 1e-4, regions), 0);
  ASSERT_EQ(regions.plain.size(), 1u);
  // Without this flag the test would pass even if the circle had come back as lines only, since
  // those are skipped.
  bool any_arc = false;
  for (const PocketEdge& edge : regions.plain[0].loops[0].edges) {
    if (!edge.is_arc) continue;
    any_arc = true;
    EXPECT_NEAR(edge.centre.x, 5, 1e-9);
    EXPECT_NEAR(edge.centre.y, 5, 1e-9);
    EXPECT_NEAR(std::hypot(edge.start.x - 5, edge.start.y - 5), 10, 1e-9);
    // The outer loop runs counter-clockwise: record code 3.
    EXPECT_EQ(EdgeRecordCode(edge), 3);
  }
  EXPECT_TRUE(any_arc);
}

// The records hold six decimals and a reader runs an arc whose ends are written alike as the full
// circle: an arc too short for its ends to print apart in order is written as its chord, while
// the full circle and every longer arc stay arcs.
TEST_F(EngineRecordsTest, ArcsTooShortToWriteBecomeLinesAndFullCirclesStayArcs) {
  // Pieces of a quarter circle of radius 3 ending half way along it, and of the full circle, by
  // their parameter ranges.
  struct Case {
    bool circle;
    double t0;
    double t1;
    int direction;
    bool arc;
  } const cases[] = {
      {false, 0.4999999671598469, 0.5, 1, false},  // as a zig-zag pass left it beside an island
      {false, 0.4999999671598469, 0.5, -1, false},
      {false, 0.4999997, 0.5, 1, false},
      {false, 0.499, 0.5, 1, true},
      {false, 0.0, 0.5, -1, true},
      {true, 0.0, 2.0 - 1e-8, 1, true},  // as good as the full circle
      {true, 0.0, 2.0, 1, true},
  };
  for (const Case& c : cases) {
    CurvePtr curve = c.circle
                         ? CurveNewCircle({75, 50}, 3)
                         : CurveNewArc({75, 50}, 3, -std::numbers::pi / 2, std::numbers::pi / 2, 1);
    // The range is cut before the edge is made, because the edge takes the curve over by move.
    ASSERT_TRUE(curve && CurveSetRangeT(*curve, c.t0, c.t1)) << c.t0;
    EdgePtr edge(EdgeNew(nullptr, std::move(curve), c.direction));
    const PocketEdge plain = PlainEdge(*edge);
    // Ends that lie close together do not decide this alone: the circle cut to 2 - 1e-8 has such
    // ends too and must stay an arc, while the short piece from 0.4999997 must become a line.
    EXPECT_EQ(plain.is_arc, c.arc) << c.t0 << " " << c.direction;
    // Record code 1 is a line, so the code has to agree with `is_arc`.
    EXPECT_EQ(EdgeRecordCode(plain) == 1, !c.arc) << c.t0 << " " << c.direction;
    Point2D start;
    Point2D end;
    ASSERT_TRUE(EdgeStartPoint(edge.get(), start) && EdgeEndPoint(edge.get(), end));
    // Compared exactly: turning an arc into its chord must not move its ends.
    EXPECT_EQ(plain.start, start);
    EXPECT_EQ(plain.end, end);
  }
  EdgePtr circle(EdgeNew(nullptr, CurveNewCircle({75, 50}, 3), 1));
  // The fields are the code, the start, the end and the centre. Both ends are (78, 50), the
  // centre's x of 75 plus the radius 3, which is how a full circle is written.
  EXPECT_EQ(EdgeRecord(PlainEdge(*circle)),
            "3, 78.000000, 50.000000, 78.000000, 50.000000, 75.000000, 50.000000\r\n");
}

TEST_F(EngineRecordsTest, PathMovesKeepTheirPointsAndOrder) {
  ToolPath path;
  const Point2D a{1, 2};
  const Point2D b{3, 4};
  PathAddPlunge(path, &a);
  // A null pointer stands for a move without that point, and must come out as an empty optional.
  PathAddEnter(path, nullptr);
  PathAddFeedLink(path, &a, &b);
  List<Edge> edges;
  const Point2D c[] = {{0, 0}, {4, 0}, {4, 4}};
  for (int i = 0; i < 3; ++i) {
    edges.InsertAfter(edges.last(), EdgeNew(nullptr, CurveNewLine(c[i], c[(i + 1) % 3]), 1));
  }
  // The loop takes the edges over by move, so `edges` is not used again.
  PathAddContour(path, LoopPtr(LoopNew(nullptr, std::move(edges))));
  PathAddText17(path, "note", 3);  // no use in the program: left out
  PathAddRetract(path, &b);
  PathAddRapidLink(path, &b, nullptr);

  const PocketPath plain = PlainPath(path);
  ASSERT_EQ(plain.moves.size(), 6u);
  const PocketMoveKind kinds[] = {PocketMoveKind::kPlunge,   PocketMoveKind::kEnter,
                                  PocketMoveKind::kFeedLink, PocketMoveKind::kContour,
                                  PocketMoveKind::kRetract,  PocketMoveKind::kRapidLink};
  // Seven moves were added and six remain; leaving out the text must not disturb the order of the
  // others.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(plain.moves[i].kind, kinds[i]) << i;
  EXPECT_EQ(plain.moves[0].from, a);
  EXPECT_FALSE(plain.moves[1].from.has_value());
  EXPECT_EQ(plain.moves[2].to, b);
  ASSERT_EQ(plain.moves[3].loop.edges.size(), 3u);
  EXPECT_EQ(plain.moves[3].loop.edges[1].start, (Point2D{4, 0}));
  EXPECT_EQ(plain.moves[5].from, b);
  EXPECT_FALSE(plain.moves[5].to.has_value());
  // The rapid link without an end writes nothing.
  PocketPath copy = plain;
  // Six moves give six lines only by coincidence: the enter and the rapid link each lack a point
  // and write nothing, while the contour writes one line for each of its three edges.
  EXPECT_EQ(JobWritePath(&copy, false, false, true),
            "4, 1.000000, 2.000000\r\n"
            "11, 1.000000, 2.000000, 3.000000, 4.000000\r\n"
            "1, 0.000000, 0.000000, 4.000000, 0.000000\r\n"
            "1, 4.000000, 0.000000, 4.000000, 4.000000\r\n"
            "1, 4.000000, 4.000000, 0.000000, 0.000000\r\n"
            "5, 3.000000, 4.000000\r\n");
}

}  // namespace
}  // namespace marvane::hollowmill
