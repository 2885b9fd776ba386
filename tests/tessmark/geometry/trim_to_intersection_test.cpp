/*
 * Checks how IntersectPicked trims or extends one picked element to its crossing with another. The
 * cases run from line with line, through line with arc and arc with arc, to double trims and
 * refusals. The fixture stores elements, Pick fills the command state and context as two user
 * picks would, and the tests read the elements back by index. The first pick chooses which piece
 * of the trimmed element survives, while the second selects the cutting element and, where there
 * are two crossings, the one to use.
 */
#include "tessmark/geometry/trim_to_intersection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tessmark/drawing/command_code.h"
#include "tests/tessmark/geometry/geometry_test_support.h"

namespace marvane::tessmark {
namespace {

using Code = ConstructionErrorCode;

// The command code is set once in the constructor, so a test that needs another command must
// overwrite it before calling IntersectPicked.
struct TrimTest : testing::GeometryFixture, ::testing::Test {
  TrimTest() { command = CommandCode::kTrimOrExtend; }

  // Each pick set is built from the element as it is stored at that moment, so both elements must
  // exist and have their final shape before this call. The context receives the second pick's
  // position only, because that is the latest click when the trim starts.
  void Pick(std::int32_t first, double px, double py, std::int32_t second, double qx, double qy) {
    command_state.FirstPick = first;
    command_state.PickSet1 = PickSetOf(Load(first), px, py);
    command_state.SecondPick = second;
    command_state.PickSet2 = PickSetOf(Load(second), qx, qy);
    context.PickPointX = qx;
    context.PickPointY = qy;
  }

  // Compares x and y of both ends in stored order, so a line whose ends were swapped fails. The Z
  // or width slots D[3] and D[6] are not compared here; tests that care about them read them
  // directly.
  void ExpectLine(std::int32_t index, double x1, double y1, double x2, double y2) {
    const CurrentElement e = Load(index);
    EXPECT_NEAR(e.D[1], x1, 1e-9) << index;
    EXPECT_NEAR(e.D[2], y1, 1e-9) << index;
    EXPECT_NEAR(e.D[4], x2, 1e-9) << index;
    EXPECT_NEAR(e.D[5], y2, 1e-9) << index;
  }
};

// The crossing becomes the new start, and the end on the pick's side of it becomes the new end.
// With the pick at 2 and the crossing at 10, the end at 0 survives, so the line is stored as 10 to
// 0 and its direction turns round. With the pick at 15, the end at 20 survives and the direction
// stays.
TEST_F(TrimTest, LineAndLineTable) {
  const struct {
    const char* name;
    double pick_x;  // pick on the line (0,0)-(20,0), crossed by x = cross_x
    double cross_x;
    double x1, y1, x2, y2;  // expected result
  } cases[] = {
      {"trim, pick before the crossing", 2, 10, 10, 0, 0, 0},
      {"trim, pick beyond the crossing", 15, 10, 10, 0, 20, 0},
      {"extend beyond the end", 2, 30, 30, 0, 0, 0},
      {"extend before the start", 15, -5, -5, 0, 20, 0},
  };
  for (const auto& c : cases) {
    // Emptying the store in each round keeps the elements of earlier rows out of the next one.
    db.InitialiseStore();
    const std::int32_t a = Line(0, 0, 20, 0);
    const std::int32_t b = Line(c.cross_x, -10, c.cross_x, 10);
    Pick(a, c.pick_x, 0, b, c.cross_x, 3);
    IntersectPicked(context);
    EXPECT_EQ(context.State, Code::kNone) << c.name;
    ExpectLine(a, c.x1, c.y1, c.x2, c.y2);
    ExpectLine(b, c.cross_x, -10, c.cross_x, 10);  // single trim: the other stays
  }
}

// The pick at 2 keeps the old start, which now becomes the end. Its Z of 3 therefore moves from
// D[3] to D[6], the new start takes 5 from the cutting line, and the old end Z of 7 disappears.
TEST_F(TrimTest, TrimmedLineTakesTheZValuesOfTheRule) {
  const std::int32_t a = Line(0, 0, 20, 0, 3, 7);
  const std::int32_t b = Line(10, -10, 10, 10, 5, 5);
  Pick(a, 2, 0, b, 10, 3);
  IntersectPicked(context);
  const CurrentElement e = Load(a);
  EXPECT_EQ(e.D[3], 5);  // the other element's start Z
  EXPECT_EQ(e.D[6], 3);  // the element's own start Z before the trim
}

TEST_F(TrimTest, PathLineKeepsItsHalfWidth) {
  db.AddPathLine(0, 0, 1, 20, 0, 0.25);
  // The element added last sits at index Count, which is how the path line's index is found.
  const std::int32_t a = db.Store.Count;
  const std::int32_t b = Line(10, -10, 10, 10);
  Pick(a, 2, 0, b, 10, 3);
  IntersectPicked(context);
  const CurrentElement e = Load(a);
  EXPECT_EQ(e.Type, ElementType::kPathLine);
  EXPECT_NEAR(e.D[1], 10, 1e-12);
  // On a path line D[6] holds the half width, not an end Z. Moving the start Z into it, as happens
  // for a plain line, would change the width.
  EXPECT_EQ(e.D[6], 0.25);
}

// The circle about (10, 0) of radius 5 cuts the line at x = 5 and x = 15. A second pick at (6, 1)
// selects 5 and one at (14, 1) selects 15, while the first pick at x = 2 keeps the end at 0 both
// times.
TEST_F(TrimTest, LineToArcTakesTheCrossingNearerTheSecondPick) {
  const std::int32_t line = Line(0, 0, 20, 0, 1, 2);
  const std::int32_t circle = Arc(10, 0, 5, 0, 360);
  Pick(line, 2, 0, circle, 6, 1);
  IntersectPicked(context);
  const CurrentElement e = Load(line);
  EXPECT_NEAR(e.D[1], 5, 1e-9);
  EXPECT_NEAR(e.D[4], 0, 1e-9);
  // Although the ends swap places in x and y, the Z values 1 and 2 stay in their slots, unlike in
  // a trim of line to line.
  EXPECT_EQ(e.D[3], 1);  // only x and y are rewritten
  EXPECT_EQ(e.D[6], 2);
  // Picked near the far crossing, the line runs to it.
  db.InitialiseStore();
  const std::int32_t line2 = Line(0, 0, 20, 0);
  const std::int32_t circle2 = Arc(10, 0, 5, 0, 360);
  Pick(line2, 2, 0, circle2, 14, 1);
  IntersectPicked(context);
  ExpectLine(line2, 15, 0, 0, 0);
}

// The line x = 5 meets the circle of radius 10 where the cosine is 0.5, at 60 and 300 degrees. The
// second pick at (5, 9) lies near the upper crossing, and the first pick at 45 degrees keeps the
// piece from 0 to 60.
TEST_F(TrimTest, ArcFirstIsTrimmedAndTheLineLeftAlone) {
  const std::int32_t arc = Arc(0, 0, 10, 0, 90);
  const std::int32_t line = Line(5, -20, 5, 20);
  Pick(arc, 10 * std::cos(M_PI / 4), 10 * std::sin(M_PI / 4), line, 5, 9);
  IntersectPicked(context);
  EXPECT_EQ(context.State, Code::kNone);
  const CurrentElement e = Load(arc);
  EXPECT_NEAR(e.D[5], 0, 1e-9);
  EXPECT_NEAR(e.D[6], 60, 1e-9);
  ExpectLine(line, 5, -20, 5, 20);
  EXPECT_EQ(command_state.FirstPick, arc);  // the picks are as they were
}

// The arc keeps the piece that holds the pick point: beyond the arc the end the shorter way round
// from the pick reaches out to the cut; a cut on the arc itself parts it however far round the
// arc runs, where the shorter way from the pick to the cut may lead off the arc.
TEST_F(TrimTest, ArcRuleExtendsAndKeepsThePickSide) {
  const struct {
    double start, end;  // the arc about (0, 0) of radius 10
    double pick_degrees;
    double cut_x;  // the vertical line x = cut_x, crossing the circle of radius 10
    // Each vertical line crosses the circle twice, at mirrored heights, and the sign of this y for
    // the second pick decides between them.
    double cut_y_hint;
    double expected_start, expected_end;
  } cases[] = {
      {0, 90, 45, -5, 9, 0, 120},    // extended past the end
      {0, 90, 45, 5, -9, 300, 450},  // extended back past the start
      {0, 90, 80, 5, 9, 60, 90},     // pick beyond the cut: the start moves
      {0, 270, 10, 10 * std::cos(250 * M_PI / 180), -9, 0, 250},
      {0, 360, 10, 10 * std::cos(250 * M_PI / 180), -9, 0, 250},
      {300, 600, 310, 10 * std::cos(190 * M_PI / 180), -1, 300, 550},
      {0, 270, 260, 10 * std::cos(250 * M_PI / 180), -9, 250, 270},
      {0, 270, 200, 10 * std::cos(20 * M_PI / 180), 3, 20, 270},
  };
  for (const auto& c : cases) {
    db.InitialiseStore();
    // Arc angles may run past 360: extending 0 to 90 back to 300 is stored as 300 to 450, so that
    // the end stays above the start. Likewise a cut at 190 degrees on the arc from 300 to 600 is
    // stored as 550.
    const std::int32_t arc = Arc(0, 0, 10, c.start, c.end);
    const std::int32_t line = Line(c.cut_x, -20, c.cut_x, 20);
    const double a = c.pick_degrees * M_PI / 180;
    Pick(arc, 10 * std::cos(a), 10 * std::sin(a), line, c.cut_x, c.cut_y_hint);
    IntersectPicked(context);
    const CurrentElement e = Load(arc);
    EXPECT_NEAR(e.D[5], c.expected_start, 1e-9) << c.start << " " << c.pick_degrees;
    EXPECT_NEAR(e.D[6], c.expected_end, 1e-9) << c.start << " " << c.pick_degrees;
  }
}

TEST_F(TrimTest, ArcAndArc) {
  const std::int32_t first = Arc(0, 0, 5, 0, 90);
  const std::int32_t second = Arc(8, 0, 5, 90, 270);
  // The first pick lies at 90 degrees, so the part above the cut survives and the arc's start
  // moves while its end stays.
  Pick(first, 0, 5, second, 4, 2.5);
  IntersectPicked(context);
  EXPECT_EQ(context.State, Code::kNone);
  const CurrentElement e = Load(first);
  // Crossings at (4, +-3); the one near the second pick, at 36.87 degrees, ends the arc.
  EXPECT_NEAR(e.D[5], std::atan2(3, 4) * 180 / M_PI, 1e-9);
  EXPECT_NEAR(e.D[6], 90, 1e-9);
}

// Each line keeps the side of its own pick: the first keeps the end at x = 0, the second, picked
// at y = 5, keeps the end at y = 10. Both now start at (10, 0).
TEST_F(TrimTest, DoubleTrimEndsBothAtOnePoint) {
  context.Command.TrimDouble = true;
  const std::int32_t a = Line(0, 0, 20, 0);
  const std::int32_t b = Line(10, -10, 10, 10);
  Pick(a, 2, 0, b, 10, 5);
  IntersectPicked(context);
  ExpectLine(a, 10, 0, 0, 0);
  ExpectLine(b, 10, 0, 10, 10);
}

// The crossing lies at y = 8.66, just under the line's pick at y = 9, so the line keeps its upper
// end. The last two checks recompute the arc's end from its stored angle to prove that both
// elements meet at one point.
TEST_F(TrimTest, DoubleTrimOfArcAndLineMeetsAtTheArcsEnd) {
  context.Command.TrimDouble = true;
  const std::int32_t arc = Arc(0, 0, 10, 0, 90);
  const std::int32_t line = Line(5, -20, 5, 20);
  Pick(arc, 10 * std::cos(M_PI / 4), 10 * std::sin(M_PI / 4), line, 5, 9);
  IntersectPicked(context);
  const CurrentElement a = Load(arc);
  EXPECT_NEAR(a.D[6], 60, 1e-9);
  const double end_y = 10 * std::sin(M_PI / 3);
  ExpectLine(line, 5, end_y, 5, 20);
  EXPECT_NEAR(10 * std::cos(a.D[6] * M_PI / 180), 5, 1e-9);
  EXPECT_NEAR(10 * std::sin(a.D[6] * M_PI / 180), end_y, 1e-9);
}

// TrimSinglePass overrides TrimDouble: the first element is trimmed and the second stays whole.
TEST_F(TrimTest, SinglePassLimitsADoubleTrim) {
  context.Command.TrimDouble = true;
  context.TrimSinglePass = true;
  const std::int32_t a = Line(0, 0, 20, 0);
  const std::int32_t b = Line(10, -10, 10, 10);
  Pick(a, 2, 0, b, 10, 5);
  IntersectPicked(context);
  ExpectLine(a, 10, 0, 0, 0);
  ExpectLine(b, 10, -10, 10, 10);
}

TEST_F(TrimTest, FirstPassFailureEndsWithoutASecondPass) {
  context.Command.TrimDouble = true;
  context.SavedPrompt = "[Double] Pick First element to Trim";
  const std::int32_t a = Line(0, 0, 20, 0);
  const std::int32_t b = Line(0, 5, 20, 5);
  Pick(a, 2, 0, b, 10, 5);
  IntersectPicked(context);
  EXPECT_EQ(context.State, Code::kParallelLines);
  // Exactly one message is expected, since a second pass over the same parallel lines would have a
  // failure of its own to report.
  ASSERT_EQ(view.Messages.size(), 1u);
  EXPECT_EQ(view.Messages[0].Text, "Parallel Lines");
  ExpectLine(a, 0, 0, 20, 0);
  ExpectLine(b, 0, 5, 20, 5);
  // The failed trim also drops the picks and returns to the first pick step, so the user starts
  // again with a new first element.
  EXPECT_EQ(command_state.FirstPick, 0);
  EXPECT_EQ(context.PickStep, 1);
}

TEST_F(TrimTest, LineMissingTheArcIsReported) {
  const std::int32_t line = Line(0, 20, 20, 20);
  const std::int32_t arc = Arc(10, 0, 5, 0, 360);
  Pick(line, 2, 20, arc, 10, 5);
  IntersectPicked(context);
  EXPECT_EQ(context.State, Code::kLineMissesCircle);
  ExpectLine(line, 0, 20, 20, 20);
}

// Arcs on the same circle have no single crossing, so they are merged instead. The first arc grows
// to 0 to 270, which also closes the gap from 90 to 180. The second keeps its place in the store
// but is marked deleted, and the counters lose one circle and two end points.
TEST_F(TrimTest, ConcentricArcsOfOneRadiusAreJoined) {
  const std::int32_t first = Arc(0, 0, 5, 0, 90);
  const std::int32_t second = Arc(0, 0, 5, 180, 270);
  const ElementCounters before = db.Counters;
  Pick(first, 0, 5, second, -5, 0);
  IntersectPicked(context);
  EXPECT_EQ(context.State, Code::kNone);
  const CurrentElement e = Load(first);
  EXPECT_EQ(e.D[5], 0);
  EXPECT_EQ(e.D[6], 270);
  EXPECT_EQ(StoredType(second), ElementType::kDeletedArc);
  EXPECT_EQ(db.Counters.Circles, before.Circles - 1);
  EXPECT_EQ(db.Counters.EndPoints, before.EndPoints - 2);
  EXPECT_TRUE(view.Messages.empty());
}

// Joining needs both equal radii and the trim command. The first row breaks the radius condition
// with 5 against 6, the second keeps the radii equal but uses another command.
TEST_F(TrimTest, ConcentricArcsReportedOtherwise) {
  const struct {
    int command;
    double second_radius;
  } cases[] = {{CommandCode::kTrimOrExtend, 6}, {5105, 5}};
  for (const auto& c : cases) {
    db.InitialiseStore();
    view.Messages.clear();
    command = c.command;
    const std::int32_t first = Arc(0, 0, 5, 0, 90);
    const std::int32_t second = Arc(0, 0, c.second_radius, 180, 270);
    Pick(first, 0, 5, second, -5, 0);
    IntersectPicked(context);
    EXPECT_EQ(context.State, Code::kConcentric);
    ASSERT_EQ(view.Messages.size(), 1u);
    EXPECT_EQ(view.Messages[0].Text, "Concentric circles");
    EXPECT_EQ(StoredType(second), ElementType::kArc);
  }
}

TEST_F(TrimTest, PlungeLineAgainstAnArcIsRefusedAndKept) {
  // Start and end share x and y and differ only in Z, so the line has no direction in the plane
  // along which a crossing could be found.
  const std::int32_t plunge = Line(3, 1, 3, 1, 0, -5);
  const std::int32_t arc = Arc(0, 0, 5, 0, 360);
  Pick(plunge, 3, 1, arc, 5, 0);
  IntersectPicked(context);
  EXPECT_EQ(context.State, Code::kLineMissesCircle);
  ExpectLine(plunge, 3, 1, 3, 1);
  ASSERT_EQ(view.Messages.size(), 1u);
}

TEST_F(TrimTest, PointsAndAnnotationsChangeNothing) {
  const std::int32_t point = Point(3, 3);
  const std::int32_t line = Line(0, 0, 20, 0);
  Pick(point, 3, 3, line, 5, 0);
  IntersectPicked(context);
  ExpectLine(line, 0, 0, 20, 0);
  EXPECT_EQ(Load(point).D[1], 3);
  EXPECT_TRUE(view.Messages.empty());
  EXPECT_EQ(view.Erased, 0);
}

// The crossing coincides with the line's end at x = 10, and a pick beyond it asks for the piece
// between the two, which is empty.
TEST_F(TrimTest, TrimToZeroLengthIsRefusedAndTheLineKept) {
  // The trimmed line drawn first, and drawn last: as the drawing's last element its refusal
  // must not take it out of the drawing.
  for (const bool trimmed_last : {false, true}) {
    SCOPED_TRACE(trimmed_last ? "trimmed line drawn last" : "trimmed line drawn first");
    db.InitialiseStore();
    shell_messages.Boxes.clear();
    const std::int32_t b_first = trimmed_last ? Line(10, -10, 10, 10) : 0;
    const std::int32_t a = Line(0, 0, 10, 0);
    const std::int32_t b = trimmed_last ? b_first : Line(10, -10, 10, 10);
    const std::int32_t count = db.Store.Count;
    // Picked beyond the crossing at its end: the piece from the crossing to the end has no
    // length.
    Pick(a, 10.5, 0, b, 10, 3);
    // Moves the stored pick to x = 12, clearly past the end at 10, without rebuilding the rest of
    // the pick set.
    command_state.PickSet1[PickSet::kPickX] = 12;
    IntersectPicked(context);
    ExpectLine(a, 0, 0, 10, 0);
    EXPECT_EQ(StoredType(a), ElementType::kLine);
    EXPECT_EQ(db.Store.Count, count);
    ASSERT_EQ(shell_messages.Boxes.size(), 1u);
    EXPECT_EQ(shell_messages.Boxes[0], "Zero Length not allowed | Geometry Error");
  }
}

}  // namespace
}  // namespace marvane::tessmark
