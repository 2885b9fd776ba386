#include <gtest/gtest.h>

#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/candidate_arcs.h"
#include "tessmark/geometry/construction_errors.h"
#include "tests/tessmark/geometry/geometry_test_support.h"

namespace marvane::tessmark {
namespace {

using testing::GeometryFixture;

TEST(ConstructionErrorTextTest, SixteenTexts) {
  DrawingDatabase db;
  const auto texts = [&](int n) { return db.Text(n); };
  const char* expected[] = {"",
                            "Parallel Lines",
                            "Line and Circle not intersecting",
                            "Circles not intersecting",
                            "Points make a Line",
                            "Tangency not possible",
                            "Concentric circles",
                            "Operation not possible",
                            "Zero Length not allowed",
                            "Number outside Range",
                            "Offset Greater than Radius",
                            "Radius Greater than Maximum Rad",
                            "ILL Function Error",
                            "ILA Function Error",
                            "IAA Function Error",
                            "Sub unavaliable, slip not set!",
                            "Text box structure incorrect!"};
  for (int state = 0; state <= 16; ++state) {
    EXPECT_EQ(ConstructionErrorText(static_cast<ConstructionState>(state), texts), expected[state])
        << state;
  }
  EXPECT_EQ(ConstructionErrorText(17, texts), "");
  EXPECT_EQ(ConstructionErrorText(-1, texts), "");
  // A language file's text replaces the built-in one.
  EXPECT_EQ(ConstructionErrorText(1, [](int n) { return n == 681 ? "Parallele" : "?"; }),
            "Parallele");
}

struct ErrorReportTest : GeometryFixture, ::testing::Test {};

TEST_F(ErrorReportTest, ShowsTheErrorAndRestartsTheCommand) {
  const std::int32_t first = Line(0, 0, 10, 0);
  const std::int32_t second = Line(0, 5, 10, 5);
  command_state.FirstPick = first;
  command_state.SecondPick = second;
  context.SavedPrompt = "Pick First Line";
  context.Command.CandidatePickMode = true;
  ParkForCandidates(context);
  context.CandidateCount = 2;
  context.State = ConstructionErrorCode::kParallelLines;

  ReportConstructionError(context);

  ASSERT_EQ(view.Messages.size(), 1u);
  EXPECT_EQ(view.Messages[0].Text, "Parallel Lines");
  EXPECT_EQ(view.Messages[0].Title, "Geometry Error");
  EXPECT_EQ(view.Beeps, 1);
  EXPECT_EQ(view.Highlighted, 2);  // both picks lose their highlight
  EXPECT_EQ(command_state.FirstPick, 0);
  EXPECT_EQ(command_state.SecondPick, 0);
  EXPECT_EQ(context.CandidateCount, 0);
  EXPECT_FALSE(context.Command.CandidatePickMode);
  EXPECT_EQ(db.Store.Count, second);  // the parked count is back
  EXPECT_EQ(context.PickStep, 1);
  ASSERT_FALSE(view.Prompts.empty());
  EXPECT_EQ(view.Prompts.front(), "");
  EXPECT_EQ(view.Prompts.back(), "Pick First Line");
  EXPECT_EQ(context.State, ConstructionErrorCode::kParallelLines);  // kept
}

TEST_F(ErrorReportTest, ParkingTwiceKeepsTheDrawingsCount) {
  Line(0, 0, 10, 0);
  const std::int32_t count = db.Store.Count;
  ParkForCandidates(context);
  ParkForCandidates(context);
  RestoreElementCount(db.Store);
  EXPECT_EQ(db.Store.Count, count);
  RestoreElementCount(db.Store);  // nothing parked: unchanged
  EXPECT_EQ(db.Store.Count, count);
}

struct CandidateArcTest : GeometryFixture, ::testing::Test {
  CandidateArcTest() {
    drawing_line = Line(0, 0, 100, 0);
    ParkForCandidates(context);
  }
  CurrentElement Slot(int slot) { return Load(slot); }
  std::int32_t drawing_line = 0;
};

TEST_F(CandidateArcTest, TakesTheArcShorterThanAHalfTurn) {
  const struct {
    double start, end, expected_start, expected_end;
    bool over180;
  } cases[] = {
      {0, 90, 0, 90, false},      {90, 0, 0, 90, false},  // exchanged
      {10, 300, 300, 370, false},                         // 290 apart: the other way round
      {10, 300, 10, 300, true},                           // ArcOver180: the complementary arc
      {0, 90, 90, 360, true},
  };
  double cx = 0;
  for (const auto& c : cases) {
    context.Command.ArcOver180 = c.over180;
    cx += 10;  // a centre of its own, so that no candidate is left out
    ASSERT_TRUE(AddCandidateArc(context, cx, 0, -3, c.start, c.end));
    const CurrentElement arc = Slot(context.CandidateCount + 1);
    EXPECT_EQ(arc.Type, ElementType::kArc);
    EXPECT_EQ(arc.Layer, 10);
    EXPECT_EQ(arc.D[4], 3);
    EXPECT_DOUBLE_EQ(arc.D[5], c.expected_start) << c.start << " " << c.end;
    EXPECT_DOUBLE_EQ(arc.D[6], c.expected_end) << c.start << " " << c.end;
  }
  EXPECT_EQ(view.Highlighted, 5);
}

TEST_F(CandidateArcTest, SameCentreToFiveDecimalsIsPlacedOnce) {
  EXPECT_TRUE(AddCandidateArc(context, 1, 1, 5, 0, 90));
  EXPECT_FALSE(AddCandidateArc(context, 1.000004, 0.999996, 7, 0, 90));
  EXPECT_TRUE(AddCandidateArc(context, 1.00001, 1, 7, 0, 90));
  EXPECT_EQ(context.CandidateCount, 2);
  // Circles through two points may place both halves about one centre.
  command = CommandCode::kCircleTwoPoints;
  EXPECT_TRUE(AddCandidateArc(context, 1, 1, 5, 180, 270));
  EXPECT_EQ(context.CandidateCount, 3);
}

TEST_F(CandidateArcTest, NeverMoreThanNineWhileTheCountIsParked) {
  for (int n = 0; n < 12; ++n) AddCandidateArc(context, n * 10.0, 0, 1, 0, 90);
  EXPECT_EQ(context.CandidateCount, 9);
  EXPECT_EQ(db.Store.Count, 10);
  RestoreElementCount(db.Store);
  // The drawing's first element is untouched.
  EXPECT_EQ(Load(drawing_line).Type, ElementType::kLine);
  EXPECT_EQ(Load(drawing_line).D[4], 100);
}

TEST_F(CandidateArcTest, ThreePointsAddsTheFinalArc) {
  RestoreElementCount(db.Store);
  command = CommandCode::kCircleThreePoints;
  db.Layers.CurrentLayer = 4;
  const ElementCounters before = db.Counters;
  ASSERT_TRUE(AddCandidateArc(context, 5, 5, 2, 0, 360));
  const CurrentElement arc = Load(db.Store.Count);
  EXPECT_EQ(db.Store.Count, drawing_line + 1);
  EXPECT_EQ(arc.Layer, 4);
  EXPECT_EQ(db.Counters.Circles, before.Circles + 1);
  EXPECT_EQ(db.Counters.EndPoints, before.EndPoints + 2);
}

TEST_F(CandidateArcTest, CandidatesTakeTheCurrentZLevel) {
  context.Pen.Z = 4;
  AddCandidateArc(context, 0, 0, 1, 0, 90);
  EXPECT_EQ(Slot(2).D[3], 4);
  context.CurrentZLevel = -2;
  AddCandidateArc(context, 5, 0, 1, 0, 90);
  EXPECT_EQ(Slot(3).D[3], -2);
}

TEST_F(CandidateArcTest, AcceptingACandidateAddsItToTheDrawing) {
  AddCandidateArc(context, 1, 2, 3, 0, 90);
  AddCandidateArc(context, 4, 5, 6, 0, 45);
  context.Command.CandidatePickMode = true;
  EXPECT_FALSE(AcceptCandidate(context, 11));  // not a candidate: beep
  EXPECT_EQ(view.Beeps, 1);
  ASSERT_TRUE(AcceptCandidate(context, 3));
  EXPECT_EQ(db.Store.Count, drawing_line + 1);
  const CurrentElement arc = Load(db.Store.Count);
  EXPECT_EQ(arc.D[1], 4);
  EXPECT_EQ(arc.D[4], 6);
  EXPECT_EQ(arc.D[6], 45);
  EXPECT_EQ(arc.Layer, db.Layers.CurrentLayer);
  EXPECT_EQ(StoredType(2), ElementType::kFreeSlot);
  EXPECT_EQ(StoredType(3), ElementType::kFreeSlot);
  EXPECT_FALSE(context.Command.CandidatePickMode);
}

}  // namespace
}  // namespace marvane::tessmark
