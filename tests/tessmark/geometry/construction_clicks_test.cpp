/*
 * Drives the construction clicks of the drawing program end to end: a test starts a command,
 * clicks at drawing positions, and checks the elements that land in the store. The clicks go
 * through the real command engine, while beeps, message boxes and value dialogs are replaced by
 * recorders and queues in the fixture. state.nSelect is the thread through most tests: it counts
 * the picks of a command, reaches 3 where candidates wait for a choice, and returns to 1 when the
 * construction is finished or refused. A dialog opens inside the click that completes the picks,
 * so its typed answer has to be queued before that click. The last test checks the focus rule of
 * the value dialogs alone, without the fixture.
 */
#include "tessmark/geometry/construction_clicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "tessmark/commands/delete_commands.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/drawing/text_table.h"
#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/value_dialog_focus.h"
#include "tests/tessmark/geometry/geometry_test_support.h"
#include "tests/tessmark/render/render_fixture.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

// The click engine over a drawing at one pixel per unit with the origin in the middle of an
// 800 x 600 window, the construction clicks connected to it and the value dialogs answered from
// queues of typed texts, as a user would type them.
class ConstructionClicksTest : public testing::RenderFixture {
 protected:
  // The members are built in the order of their declaration below, not of this list. Since shell,
  // commands, chains and clicks take references to the others, a member has to stay declared after
  // those it is given.
  ConstructionClicksTest()
      : zoom(engine.Context, engine.Elements, engine.Text),
        shell(state, engine.Context.guards, db, backplot, slots, menus),
        zoom_window(engine.Context, zoom, shell, state),
        commands(engine.Context, shell, state, zoom_window),
        deleter(db, engine.Elements, state, menus),
        chains(db, state, slots, engine.Context.guards, &view_record),
        clicks(commands, db, state, shell, view_record) {
    db.InitialiseStore();
    db.Texts = [this](int number) { return texts.Text(number); };
    db.Hooks.CommandCode = [this] { return static_cast<int>(state.nCommand); };
    slots.Allocate(99);
    // The process number in the name keeps test programs that run at the same time from sharing
    // chain files such as 00001.CM$. Tests of one process reuse the folder name, which works
    // because each fixture removes the folder when it ends.
    temp = fs::temp_directory_path() / ("construction-clicks-" + std::to_string(::getpid()));
    fs::create_directories(temp);
    chains.TempFolder = temp;
    // At one pixel per unit the aperture is the same figure in pixels and in drawing units, so the
    // click positions in the tests can be read directly against it.
    view.PickAperture[kMainView] = 4.0f;
    shell.Hooks.SetPromptCaption = [this](const std::string& caption) { panel = caption; };
    // Beeps of the command window go into the same counter that the recording view keeps, so a
    // test reads one total from view_record.Beeps.
    commands.Window.ErrorBeep = [this] { ++view_record.Beeps; };
    commands.Window.ShowPlainBox = [this](const std::string& text) { boxes.push_back(text); };
    commands.ConnectDeleter(deleter);
    commands.Chains = &chains;
    commands.RegisterWith(dispatch);
    clicks.ConnectTo(commands);
    // Stands in for the dialog window: the request is recorded first, then answered within the
    // same call. With an empty queue the call just returns, which leaves the dialog open and lets
    // a test look at the state in between.
    commands.Steps.ShowSingleValueDialog = [this](const ValueDialogRequest& request) {
      singles.push_back(request);
      if (single_answers.empty()) return;
      // The answer is copied and taken off the queue before it is handed on, so a dialog opened
      // while SingleOk runs would get the next answer and not this one again.
      std::string typed = single_answers.front();
      single_answers.pop_front();
      // A marker rather than a typed value: it ends the dialog through SingleClosed, as closing
      // the window would, so a test can mix closes and values in one queue.
      if (typed == "<close>") {
        clicks.SingleClosed();
      } else {
        clicks.SingleOk(typed);
      }
    };
    // Works like the single dialog, with a pair of texts for each answer but no marker for
    // closing.
    commands.Steps.ShowDoubleValueDialog = [this](const ValueDialogRequest& request) {
      doubles.push_back(request);
      if (double_answers.empty()) return;
      auto [first, second] = double_answers.front();
      double_answers.pop_front();
      clicks.DoubleOk(first, second);
    };
  }
  ~ConstructionClicksTest() override {
    // The error_code form of remove_all reports a failure through its argument instead of throwing
    // file system errors, so a folder that can't be removed doesn't end the test program from
    // inside a destructor.
    std::error_code ignored;
    fs::remove_all(temp, ignored);
  }

  void Press(double x, double y) {
    // The bounce timer is fired by hand after the press, so that the next press doesn't depend on
    // real time passing.
    commands.MouseDown({0, MouseButton::kLeft, 0, x, y});
    commands.BounceTimerFired();
  }
  void Move(double x, double y) { commands.MouseMove({0, 0, 0, x, y}); }
  // Moves to and presses at a drawing position.
  void ClickAt(double x, double y) {
    // Turns drawing units into window pixels: the origin is at pixel (400, 300) and y runs upwards
    // in the drawing but downwards in the window. Drawing position (30, 20) becomes pixel (430,
    // 280).
    Move(400 + x, 300 - y);
    Press(400 + x, 300 - y);
  }
  void Start(const char* control) { dispatch.Dispatch(control); }
  // Enters a command by its code without the dispatcher, at its first pick. What a menu control
  // would do on the way is left out, so only the click handling is under test.
  void Start(std::int16_t code) {
    state.nCommand = code;
    state.nSelect = 1;
  }
  std::int32_t Line(double x1, double y1, double x2, double y2) {
    // The store appends, so its count after the add is the index of the new element. Tests keep
    // this index to find the element again after a construction has changed it.
    db.AddLine(x1, y1, 0, x2, y2, 0);
    return db.Store.Count;
  }
  std::int32_t Arc(double cx, double cy, double r, double start = 0, double end = 360) {
    db.AddArc(cx, cy, 0, r, start, end);
    return db.Store.Count;
  }
  CurrentElement At(std::int32_t index) {
    CurrentElement e;
    // Fills a separate element, so the result is a snapshot: reading it again after a construction
    // needs a new call.
    db.LoadInto(index, e);
    return e;
  }
  // The live elements of the drawing of a type, in store order.
  std::vector<CurrentElement> OfType(std::int16_t type) {
    std::vector<CurrentElement> found;
    // Starts at the first drawing index, so elements held in the slots before it are not counted.
    // The candidate loops below read their elements from slot 2 onwards with At instead.
    for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
      if (db.Store.TypeAt(i) == type) found.push_back(At(i));
    }
    return found;
  }

  TextTable texts;
  ZoomCommands zoom;
  ChainSlotTable slots;
  MenuStateTable menus;
  CommandState state;
  CommandShell shell;
  ZoomWindow zoom_window;
  CommandEngine commands;
  DeleteCommands deleter;
  testing::RecordingView view_record;
  ChainContext chains;
  ConstructionClicks clicks;
  CommandDispatch dispatch;
  fs::path temp;
  std::string panel;
  std::vector<std::string> boxes;
  std::vector<ValueDialogRequest> singles;
  std::vector<ValueDialogRequest> doubles;
  std::deque<std::string> single_answers;
  std::deque<std::pair<std::string, std::string>> double_answers;
};

// Distance from a point to the endless line through both ends, as the cross product divided by the
// length. For a line from (-50, 20) to (50, 20) and the origin this is |50 * 0 - (-20) * 100| /
// 100 = 20. The ends must differ, or the division has no meaning; and since the line is taken as
// endless, the ends need a check of their own where they matter.
double DistanceToLine(const CurrentElement& line, double x, double y) {
  const auto& d = line.D;
  const double dx = d[4] - d[1], dy = d[5] - d[2];
  return std::fabs((x - d[1]) * dy - (y - d[2]) * dx) / std::hypot(dx, dy);
}

// ---------------------------------------------------------------------------------------------
// Points.

TEST_F(ConstructionClicksTest, LineArcAddsATouchAtOnceAndOffersASecantsTwoCrossings) {
  const auto touching = Line(-50, 20, 50, 20);
  (void)touching;
  // With radius 20 the circle meets the line y = 20 in the single point (0, 20), which is the
  // touching case.
  Arc(0, 0, 20);
  Start(CommandCode::kLineArcPoint);
  ClickAt(30, 20);
  ASSERT_EQ(state.nSelect, 2);
  ClickAt(20, 0);
  ASSERT_EQ(OfType(ElementType::kPoint).size(), 1u) << "a touching line gives its point at once";
  EXPECT_NEAR(OfType(ElementType::kPoint)[0].D[1], 0, 1e-6);
  EXPECT_NEAR(OfType(ElementType::kPoint)[0].D[2], 20, 1e-6);
  EXPECT_EQ(state.nSelect, 1);

  Line(-50, 0, 50, 0);
  // No new Start: the finished construction has gone back to its first pick, and the same command
  // takes the next pair. The circle is picked at (0, -20), well away from both lines, so the pick
  // is not ambiguous.
  ClickAt(40, 0);
  ClickAt(0, -20);
  EXPECT_EQ(state.nSelect, 3) << "a secant offers two candidate points";
  EXPECT_EQ(state.CandidateCount, 2);
  EXPECT_EQ(OfType(ElementType::kPoint).size(), 1u) << "candidates stay out of the drawing";
  // The candidates are at (-20, 0) and (20, 0). This click is about 1.4 units from the first and
  // about 39 from the second.
  ClickAt(-19, 1);
  const auto points = OfType(ElementType::kPoint);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[1].D[1], -20, 1e-6) << "the candidate nearer the click";
  EXPECT_NEAR(points[1].D[2], 0, 1e-6);
  EXPECT_FALSE(state.CandidatePickMode);
}

TEST_F(ConstructionClicksTest, OnCentresAddsAPointAtEveryArcOfExactlyThePickedRadius) {
  Arc(0, 0, 10);
  Arc(100, 50, 10);
  // Differs from the picked radius by only 0.0001, so any tolerance in the comparison of that size
  // would add a fourth point and fail the count.
  Arc(-100, 50, 10.0001);
  // A quarter arc: its centre counts as well, although the element is not a full circle.
  Arc(50, -80, 10, 0, 90);
  Start(5114);
  ClickAt(10, 0);
  const auto points = OfType(ElementType::kPoint);
  ASSERT_EQ(points.size(), 3u) << "the picked arc itself, and no tolerance on the radius";
  EXPECT_EQ(points[1].D[1], 100);
  EXPECT_EQ(points[2].D[1], 50);
}

TEST_F(ConstructionClicksTest, OnCentresChainsThePointsWhenThePatternDialogsAskedForAChain) {
  Arc(0, 0, 10);
  Arc(100, 50, 10);
  Arc(50, -80, 10);
  state.ChainPoints = true;
  Start(5114);
  ClickAt(10, 0);
  const auto points = OfType(ElementType::kPoint);
  ASSERT_EQ(points.size(), 3u);
  // The points are tied together by their group number, 1, which matches the number in the chain
  // file's name. Both open flags must be down afterwards, so that the chain is complete and not
  // still waiting for more points.
  for (const CurrentElement& point : points) EXPECT_EQ(point.Group, 1);
  EXPECT_TRUE(fs::exists(temp / "00001.CM$"));
  EXPECT_FALSE(state.ChainFileOpen);
  EXPECT_FALSE(state.PointChainOpen);
}

// ---------------------------------------------------------------------------------------------
// Lines.

struct OffsetCase {
  const char* name;
  double x1, y1, x2, y2;  // the line
  double pick_x, pick_y;  // where it is picked
  double side_x, side_y;  // the side indicated
  double dx, dy;          // where the copy lands, relative to the line
};

TEST_F(ConstructionClicksTest, LineOffsetGoesToTheIndicatedSide) {
  // The rows vary the pick position and the direction of the line as well as the side, because the
  // result must follow the indicated side alone. The downward vertical has its left and right
  // swapped as seen along the line, yet a click at x = -40 still moves the copy to x = -5. The
  // sloping line moves 5 / sqrt(2) = 3.5355339 along each axis.
  const OffsetCase cases[] = {
      {"horizontal, above", -50, 0, 50, 0, 30, 0, 0, 40, 0, 5},
      {"horizontal, below", -50, 0, 50, 0, 30, 0, 0, -40, 0, -5},
      {"picked at its start, above", -50, 0, 50, 0, -30, 0, 0, 40, 0, 5},
      {"vertical, right", 0, -50, 0, 50, 0, 30, 40, 0, 5, 0},
      {"vertical, left", 0, -50, 0, 50, 0, -30, -40, 0, -5, 0},
      {"vertical downwards, left", 0, 50, 0, -50, 0, 30, -40, 10, -5, 0},
      {"sloping, above", -50, -50, 50, 50, 20, 20, -20, 30, -3.5355339, 3.5355339},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the store for each row, so that no line or copy from an earlier row can be picked.
    db.InitialiseStore();
    const auto line = Line(c.x1, c.y1, c.x2, c.y2);
    Start(CommandCode::kLineOffset);
    ClickAt(c.pick_x, c.pick_y);
    ASSERT_EQ(state.nSelect, 2);
    // Queued between the two clicks: the click on the side opens the dialog and consumes the
    // answer before ClickAt returns.
    single_answers.push_back("5");
    ClickAt(c.side_x, c.side_y);
    ASSERT_EQ(db.Store.Count, line + 1);
    const CurrentElement copy = At(line + 1);
    EXPECT_NEAR(copy.D[1], c.x1 + c.dx, 1e-6);
    EXPECT_NEAR(copy.D[2], c.y1 + c.dy, 1e-6);
    EXPECT_NEAR(copy.D[4], c.x2 + c.dx, 1e-6);
    EXPECT_NEAR(copy.D[5], c.y2 + c.dy, 1e-6);
    EXPECT_EQ(state.nSelect, 1);
    EXPECT_EQ(commands.Remembered.OffsetDistance, 5);
  }
}

TEST_F(ConstructionClicksTest, ZeroOffsetIsRefusedWithItsBox) {
  const auto line = Line(-50, 0, 50, 0);
  Start(CommandCode::kLineOffset);
  ClickAt(30, 0);
  single_answers.push_back("0");
  ClickAt(0, 30);
  EXPECT_EQ(db.Store.Count, line);
  ASSERT_EQ(view_record.Messages.size(), 1u);
  EXPECT_EQ(view_record.Messages[0].Text, "Zero Length not allowed");
}

TEST_F(ConstructionClicksTest, LinePointAngleTakesTypedExpressions) {
  Start("mnuLPointAngle");
  // The first field is the length and the second the angle in degrees. The expression 10*2 gives
  // 20, and at 90 degrees from (0, 0) the line ends at (0, 20).
  double_answers.push_back({"10*2", "90"});
  ClickAt(0, 0);
  ASSERT_EQ(doubles.size(), 1u);
  EXPECT_EQ(doubles[0].Caption, "Line Point Angle");
  const auto lines = OfType(ElementType::kLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].D[4], 0, 1e-9);
  EXPECT_NEAR(lines[0].D[5], 20, 1e-9);
  EXPECT_EQ(commands.Answers.FirstText, "20") << "the field shows the evaluated value";
}

TEST_F(ConstructionClicksTest, RectangleByPointsDrawsFourSidesSquareToTheAxes) {
  Start("mnuLRectPoints");
  ClickAt(-20, -10);
  ClickAt(-20, 30);
  EXPECT_TRUE(OfType(ElementType::kLine).empty()) << "corners in line make no rectangle";
  // The refused second corner leaves the first one standing, so this click completes the rectangle
  // from (-20, -10) to (40, 30). That is 60 wide and 40 high, with a perimeter of 200.
  ClickAt(40, 30);
  const auto lines = OfType(ElementType::kLine);
  ASSERT_EQ(lines.size(), 4u);
  double perimeter = 0;
  for (const CurrentElement& l : lines) {
    EXPECT_TRUE(l.D[1] == l.D[4] || l.D[2] == l.D[5]);
    perimeter += std::hypot(l.D[4] - l.D[1], l.D[5] - l.D[2]);
  }
  EXPECT_NEAR(perimeter, 2 * (60 + 40), 1e-9);
  EXPECT_EQ(state.nSelect, 1);
}

TEST_F(ConstructionClicksTest, HorizontalAndVerticalLinesTakeTheTypedPosition) {
  struct Case {
    std::int16_t code;
    const char* typed;
    double x1, y1, x2, y2;
  } cases[] = {{5206, "15", -20, 15, 30, 15}, {5207, "-5", -5, -10, -5, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    db.InitialiseStore();
    Start(c.code);
    ClickAt(-20, -10);
    single_answers.push_back(c.typed);
    ClickAt(30, 25);
    const auto lines = OfType(ElementType::kLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].D[1], c.x1);
    EXPECT_EQ(lines[0].D[2], c.y1);
    EXPECT_EQ(lines[0].D[4], c.x2);
    EXPECT_EQ(lines[0].D[5], c.y2);
    EXPECT_EQ(state.nSelect, 1);
  }
}

TEST_F(ConstructionClicksTest, PerpendicularRunsFromThePointSquareToTheLine) {
  Line(-50, 0, 50, 0);
  db.AddPoint(20, 30, 0);
  Start(5215);
  ClickAt(40, 0);
  ClickAt(20, 30);
  const auto lines = OfType(ElementType::kLine);
  ASSERT_EQ(lines.size(), 2u);
  // The picked line is first in store order, so the new one is at index 1. It starts at the point
  // and ends at the foot of the perpendicular, (20, 0).
  EXPECT_EQ(lines[1].D[1], 20);
  EXPECT_EQ(lines[1].D[2], 30);
  EXPECT_NEAR(lines[1].D[4], 20, 1e-9);
  EXPECT_NEAR(lines[1].D[5], 0, 1e-9);
}

struct TangentCase {
  const char* name;
  // The second circle, centred at (x2, 0). The first is the same in each row: radius 20 about the
  // origin.
  double x2, r2;
  std::size_t candidates;
};

TEST_F(ConstructionClicksTest, ArcArcTangentsTouchBothCircles) {
  // Circles that lie apart have two outer tangents and two that cross between them. With centres
  // 30 apart and radii adding up to 40 the circles overlap, which leaves only the outer two. A
  // circle inside another with the same centre has none.
  const TangentCase cases[] = {
      {"equal circles apart", 100, 20, 4},
      {"equal circles overlapping", 30, 20, 2},
      {"concentric", 0, 10, 0},
  };
  for (const TangentCase& c : cases) {
    SCOPED_TRACE(c.name);
    db.InitialiseStore();
    Arc(0, 0, 20);
    Arc(c.x2, 0, c.r2);
    Start(5213);
    ClickAt(-20, 0);
    ASSERT_EQ(state.nSelect, 2);
    // The top of the second circle. In the overlapping row this is (30, 20), about 36 units from
    // the origin and so clear of the first circle's radius of 20.
    ClickAt(c.x2, c.r2);
    if (c.candidates == 0) {
      EXPECT_EQ(state.nSelect, 1);
      EXPECT_FALSE(view_record.Messages.empty()) << "no tangent is a construction error";
      continue;
    }
    ASSERT_EQ(state.nSelect, 3);
    ASSERT_EQ(static_cast<std::size_t>(state.CandidateCount), c.candidates);
    // Candidates lie in consecutive slots from 2 while they wait for the choice, so they are read
    // by slot and not through OfType.
    for (std::int32_t slot = 2; slot < 2 + state.CandidateCount; ++slot) {
      const CurrentElement line = At(slot);
      EXPECT_NEAR(DistanceToLine(line, 0, 0), 20, 1e-6);
      EXPECT_NEAR(DistanceToLine(line, c.x2, 0), c.r2, 1e-6);
      // Each end lies on one of the circles.
      for (int end : {1, 4}) {
        const double x = line.D[static_cast<std::size_t>(end)];
        const double y = line.D[static_cast<std::size_t>(end + 1)];
        EXPECT_NEAR(
            std::min(std::fabs(std::hypot(x, y) - 20), std::fabs(std::hypot(x - c.x2, y) - c.r2)),
            0, 1e-6);
      }
    }
    // The upper outer tangent is chosen and becomes a line of the drawing.
    ClickAt(c.x2 / 2, 20);
    const auto lines = OfType(ElementType::kLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].D[2], 20, 1e-6);
    EXPECT_NEAR(lines[0].D[5], 20, 1e-6);
    EXPECT_EQ(state.nSelect, 1);
  }
}

TEST_F(ConstructionClicksTest, PointArcGivesTheTwoTangentsFromThePoint) {
  Arc(0, 0, 10);
  db.AddPoint(50, 0, 0);
  Start(5203);
  ClickAt(50, 0);
  ClickAt(0, 10);
  ASSERT_EQ(state.CandidateCount, 2);
  for (std::int32_t slot = 2; slot <= 3; ++slot) {
    const CurrentElement line = At(slot);
    // The two distances together fix a tangent from the point: 10 from the centre means it touches
    // the circle, and 0 from (50, 0) means it runs through the point.
    EXPECT_NEAR(DistanceToLine(line, 0, 0), 10, 1e-6);
    EXPECT_NEAR(DistanceToLine(line, 50, 0), 0, 1e-6);
  }
}

TEST_F(ConstructionClicksTest, ChamferCutsBothLinesAndJoinsThemKeepingTheOriginalsForOops) {
  const auto one = Line(0, 0, 50, 0);
  const auto two = Line(0, 0, 0, 40);
  Start(5209);
  ClickAt(30, 0);
  // No answer is queued yet, so the dialog stays open after this click. That makes the waiting
  // state, nSelect 0, visible before the values are given.
  ClickAt(0, 30);
  ASSERT_EQ(doubles.size(), 1u);
  EXPECT_EQ(doubles[0].Caption, "Chamfer");
  EXPECT_EQ(state.nSelect, 0);
  double_answers.push_back({"5", "5"});
  commands.Steps.ShowDoubleValueDialog(doubles[0]);
  const CurrentElement a = At(one);
  const CurrentElement b = At(two);
  // Each line loses 5 units at the corner and keeps its far end: line one now runs from (5, 0) to
  // (50, 0) and line two from (0, 5) to (0, 40). The chamfer joins the two new ends.
  EXPECT_NEAR(a.D[1], 5, 1e-9);
  EXPECT_NEAR(a.D[4], 50, 1e-9);
  EXPECT_NEAR(b.D[2], 5, 1e-9);
  EXPECT_NEAR(b.D[5], 40, 1e-9);
  const CurrentElement chamfer = At(db.Store.Count);
  EXPECT_EQ(chamfer.Type, ElementType::kLine);
  EXPECT_NEAR(chamfer.D[1], 5, 1e-9);
  EXPECT_NEAR(chamfer.D[2], 0, 1e-9);
  EXPECT_NEAR(chamfer.D[4], 0, 1e-9);
  EXPECT_NEAR(chamfer.D[5], 5, 1e-9);
  // What Oops puts back: both lines as they were.
  EXPECT_EQ(deleter.Oops.OopsPicks[0], one);
  EXPECT_EQ(deleter.Oops.OopsPicks[1], two);
  // The first index is the pick and the second the field in D. The start x of line one is 5 in the
  // drawing by now, so the 0 here shows that the copy was taken before the cut.
  EXPECT_EQ(deleter.Oops.PickedD[0][1], 0);
  EXPECT_EQ(deleter.Oops.PickedD[1][5], 40);
  EXPECT_EQ(state.nSelect, 1);
  EXPECT_EQ(state.FirstPick, 0);
}

TEST_F(ConstructionClicksTest, ChamferNotShorterThanItsLineOrNegativeIsRefusedWithItsBox) {
  struct Case {
    const char* first;
    const char* second;
    const char* box;
  } cases[] = {{"50", "5", "Chamfer one is longer than line one"},
               {"5", "45", "Chamfer two is longer than line two"},
               {"-5", "5", "Negative Chamfer is not supported"},
               {"5", "-0.5", "Negative Chamfer is not supported"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    db.InitialiseStore();
    view_record.Messages.clear();
    const auto one = Line(0, 0, 50, 0);
    const auto two = Line(0, 0, 0, 40);
    Start(5209);
    ClickAt(30, 0);
    double_answers.push_back({c.first, c.second});
    ClickAt(0, 30);
    ASSERT_EQ(view_record.Messages.size(), 1u);
    EXPECT_EQ(view_record.Messages[0].Text, c.box);
    // A refusal must come before any change: both lines keep their corner ends and far ends, and
    // no chamfer is appended.
    EXPECT_EQ(At(one).D[1], 0);
    EXPECT_EQ(At(two).D[5], 40);
    EXPECT_EQ(db.Store.Count, two);
    EXPECT_EQ(state.nSelect, 1);
  }
}

// Lines that cross and run on past their corner: the chamfer is measured against the piece
// from the corner to the end that stays, not against the whole line, so a chamfer longer than
// that piece is refused rather than turning the line back past its end.
TEST_F(ConstructionClicksTest, ChamferOfLinesRunningPastTheCornerFitsThePieceThatStays) {
  struct Case {
    const char* first;
    const char* box;     // empty: the chamfer is made
    double one_start_x;  // line one afterwards: from (one_start_x, 0) to (50, 0)
    double two_start_y;  // line two afterwards: from (0, two_start_y) to (0, 40)
  } cases[] = {{"45", "", 45, 5},
               {"55", "Chamfer one is longer than line one", -20, -20},
               {"50", "Chamfer one is longer than line one", -20, -20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    db.InitialiseStore();
    view_record.Messages.clear();
    const auto one = Line(-20, 0, 50, 0);
    const auto two = Line(0, -20, 0, 40);
    Start(5209);
    ClickAt(30, 0);
    double_answers.push_back({c.first, "5"});
    ClickAt(0, 30);
    if (*c.box != '\0') {
      ASSERT_EQ(view_record.Messages.size(), 1u);
      EXPECT_EQ(view_record.Messages[0].Text, c.box);
      EXPECT_EQ(db.Store.Count, two);
    } else {
      EXPECT_TRUE(view_record.Messages.empty());
      const CurrentElement chamfer = At(db.Store.Count);
      EXPECT_NEAR(chamfer.D[1], c.one_start_x, 1e-9);
      EXPECT_NEAR(chamfer.D[5], c.two_start_y, 1e-9);
    }
    // Checked for both outcomes: after a refusal the line still starts at -20, and after a chamfer
    // the part beyond the corner is gone together with the cut.
    EXPECT_NEAR(At(one).D[1], c.one_start_x, 1e-9);
    EXPECT_NEAR(At(one).D[4], 50, 1e-9);
    EXPECT_NEAR(At(two).D[2], c.two_start_y, 1e-9);
    EXPECT_NEAR(At(two).D[5], 40, 1e-9);
  }
}

// ---------------------------------------------------------------------------------------------
// Circles.

TEST_F(ConstructionClicksTest, CircleOnTwoLinesIsTangentToBothAndAutoTrimEndsThemAtIt) {
  for (bool auto_trim : {false, true}) {
    SCOPED_TRACE(auto_trim ? "AutoTrim on" : "AutoTrim off");
    db.InitialiseStore();
    state.AutoTrim = auto_trim;
    const auto one = Line(0, 0, 50, 0);
    const auto two = Line(0, 0, 0, 40);
    Start(5307);
    ClickAt(30, 0);
    single_answers.push_back("10");
    ClickAt(0, 30);
    ASSERT_EQ(state.nSelect, 3);
    ASSERT_GE(state.CandidateCount, 1);
    // The candidate in the corner between the two picks.
    ClickAt(10 - 10 / std::sqrt(2.0), 10 - 10 / std::sqrt(2.0));
    const auto arcs = OfType(ElementType::kArc);
    ASSERT_EQ(arcs.size(), 1u);
    const CurrentElement& arc = arcs[0];
    EXPECT_NEAR(arc.D[1], 10, 1e-6);
    EXPECT_NEAR(arc.D[2], 10, 1e-6);
    EXPECT_NEAR(arc.D[4], 10, 1e-6);
    EXPECT_EQ(clicks.ChosenArc, db.Store.Count);
    const CurrentElement a = At(one);
    const CurrentElement b = At(two);
    // Trimming moves only the end at the corner, from 0 to the touching point at 10. The far ends
    // are compared after this branch, because they must hold with the option on or off.
    if (auto_trim) {
      EXPECT_NEAR(a.D[1], 10, 1e-6) << "the line ends at the arc";
      EXPECT_NEAR(b.D[2], 10, 1e-6);
    } else {
      EXPECT_EQ(a.D[1], 0);
      EXPECT_EQ(b.D[2], 0);
    }
    EXPECT_NEAR(a.D[4], 50, 1e-9) << "the picked piece stays";
    EXPECT_NEAR(b.D[5], 40, 1e-9);
    EXPECT_EQ(state.nSelect, 1);
  }
}

TEST_F(ConstructionClicksTest, LinePointCirclesTouchTheLineAndPassThroughThePoint) {
  Line(-50, 0, 50, 0);
  db.AddPoint(0, 10, 0);
  Start(5309);
  ClickAt(30, 0);
  ASSERT_EQ(state.nSelect, 2);
  single_answers.push_back("10");
  ClickAt(0, 10);
  ASSERT_EQ(state.nSelect, 3);
  ASSERT_GE(state.CandidateCount, 1);
  // With radius 10 the centre has to be 10 from the line y = 0 and 10 from the point (0, 10). A
  // centre at (10, 10) meets both conditions.
  for (std::int32_t slot = 2; slot < 2 + state.CandidateCount; ++slot) {
    const CurrentElement arc = At(slot);
    EXPECT_NEAR(std::fabs(arc.D[2]), 10, 1e-6) << "touches the line";
    EXPECT_NEAR(std::hypot(arc.D[1], arc.D[2] - 10), 10, 1e-6) << "passes through the point";
  }
}

TEST_F(ConstructionClicksTest, ArcArcCirclesTouchBothArcs) {
  Arc(0, 0, 10);
  Arc(50, 0, 10);
  Start(5306);
  ClickAt(10, 0);
  single_answers.push_back("20");
  ClickAt(40, 0);
  ASSERT_EQ(state.nSelect, 3);
  ASSERT_GE(state.CandidateCount, 1);
  for (std::int32_t slot = 2; slot < 2 + state.CandidateCount; ++slot) {
    const CurrentElement arc = At(slot);
    const double d1 = std::hypot(arc.D[1], arc.D[2]);
    const double d2 = std::hypot(arc.D[1] - 50, arc.D[2]);
    // A circle of radius 20 touches one of radius 10 from outside when the centres are 30 apart,
    // and encloses it when they are 10 apart. Either is accepted for each arc. A centre at (25,
    // 16.58), for example, is 30 from both.
    EXPECT_TRUE(std::fabs(d1 - 30) < 1e-6 || std::fabs(d1 - 10) < 1e-6) << d1;
    EXPECT_TRUE(std::fabs(d2 - 30) < 1e-6 || std::fabs(d2 - 10) < 1e-6) << d2;
  }
}

TEST_F(ConstructionClicksTest, CandidateOutsideTheCandidateSlotsBeeps) {
  Line(0, 0, 50, 0);
  Line(0, 0, 0, 40);
  // An arc far from the corner, present before the command starts, which gives the later click
  // something to hit that is not a candidate.
  const auto other = Arc(200, 100, 5);
  Start(5307);
  ClickAt(30, 0);
  single_answers.push_back("10");
  ClickAt(0, 30);
  ASSERT_EQ(state.nSelect, 3);
  const int beeps = view_record.Beeps;
  state.CandidatePickMode = false;  // a pick reaching the drawing's own arcs
  ClickAt(205, 100);
  EXPECT_EQ(view_record.Beeps, beeps + 1);
  EXPECT_EQ(state.nSelect, 3) << "the candidates still wait for a choice";
  // The count has to be restored before it can be compared, because the candidates are still
  // waiting at this point.
  RestoreElementCount(db.Store);
  EXPECT_EQ(db.Store.Count, other) << "no arc was added";
}

TEST_F(ConstructionClicksTest, CentrePointCircleAsksTheLastRadiusAndRefusesZero) {
  commands.Remembered.Radius = 7.5;
  Start("mnuCCentrePoint");
  single_answers.push_back("0");
  ClickAt(10, 10);
  ASSERT_EQ(singles.size(), 1u);
  // The remembered radius is offered as the default, and the refused 0 must not replace it with a
  // circle. The next click works without another Start, so the refusal leaves the command ready
  // for a new centre.
  EXPECT_EQ(singles[0].FirstValue, "7.5");
  EXPECT_TRUE(OfType(ElementType::kArc).empty());
  single_answers.push_back("12");
  ClickAt(10, 10);
  const auto arcs = OfType(ElementType::kArc);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(arcs[0].D[1], 10);
  EXPECT_EQ(arcs[0].D[4], 12);
  EXPECT_EQ(commands.Remembered.Radius, 12);
}

TEST_F(ConstructionClicksTest, ThreePointCircleGoesThroughAllThree) {
  Start(5304);
  // The drawing holds no points, so the clicks themselves serve as the three positions.
  ClickAt(10, 0);
  ClickAt(0, 10);
  ClickAt(-10, 0);
  const auto arcs = OfType(ElementType::kArc);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_NEAR(arcs[0].D[1], 0, 1e-9);
  EXPECT_NEAR(arcs[0].D[2], 0, 1e-9);
  EXPECT_NEAR(arcs[0].D[4], 10, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// On Corner.

class CornerTest : public ConstructionClicksTest {
 protected:
  CornerTest() {
    // Takes the place of the rounding and only records its arguments, so these tests cover what
    // happens before and after it. The file check has to sit in here, because the temporary chain
    // is removed again before the click returns.
    clicks.Hooks.RoundChainCorners = [this](int slot, double radius, bool corner,
                                            double inside_side) {
      rounded.push_back({slot, radius, corner, inside_side});
      EXPECT_TRUE(fs::exists(temp / "00001.CM$")) << "the temporary chain is on file";
      return round_answer;
    };
  }
  struct Round {
    int slot;
    double radius;
    bool corner;
    double inside_side;
  };
  std::vector<Round> rounded;
  bool round_answer = true;
};

TEST_F(CornerTest, CornerOfTwoLinesIsRoundedOnATemporaryChainThatGoesAfterwards) {
  Line(0, 0, 50, 0);
  Line(0, 0, 0, 40);
  Start("mnuCCorner");
  single_answers.push_back("5");
  // One click near the shared end selects both lines, since (1, 1) is about 1.4 units from the
  // corner.
  ClickAt(1, 1);
  ASSERT_EQ(singles.size(), 1u);
  EXPECT_EQ(singles[0].Mode, 115);
  EXPECT_EQ(singles[0].Caption, "Corner");
  EXPECT_EQ(singles[0].FirstLabel, " Radius");
  ASSERT_EQ(rounded.size(), 1u);
  EXPECT_EQ(rounded[0].slot, 1);
  EXPECT_EQ(rounded[0].radius, 5);
  EXPECT_TRUE(rounded[0].corner);
  EXPECT_FALSE(fs::exists(temp / "00001.CM$"));
  EXPECT_EQ(state.ChainCount, 0) << "the freed slot is counted off";
  EXPECT_TRUE(slots.Field1(1) == ChainSlotTable::kFreeMarker);
  EXPECT_EQ(state.nCommand, 5216);
  EXPECT_EQ(state.nSelect, 1);
  EXPECT_EQ(state.SingleInputMode, 0);
}

// The rounding starts on the side inside the corner, seen along the temporary chain, which runs
// along the line first and leaves the corner along the arc's tangent.
TEST_F(CornerTest, TheRoundingIsToldWhichSideLiesInsideTheCorner) {
  const struct {
    const char* name;
    double line_x;                // the line from (line_x, 20) to the corner at (0, 0)
    double centre_y, start, end;  // the arc of radius 20 about (0, centre_y) through the corner
    double click_x;
    // 1 for the left and -1 for the right, as seen along the chain. In the first row the line
    // arrives in direction (-30, -20) and the arc leaves towards (-1, 0). The cross product is -30
    // * 0 - (-20) * (-1) = -20, so the turn is to the right and the value is -1. The rows pair
    // both turns with both bends, so a sign taken from the arc's bend instead of the turn would
    // fail.
    double inside_side;
  } cases[] = {
      {"right turn into an arc bending left", 30, -20, 90, 150, 0.3, -1},
      {"left turn into an arc bending right", -30, -20, 30, 90, -0.3, 1},
      {"right turn into an arc bending right", 30, 20, 210, 270, 0.3, -1},
      {"left turn into an arc bending left", -30, 20, 270, 330, -0.3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db.InitialiseStore();
    rounded.clear();
    Line(c.line_x, 20, 0, 0);
    Arc(0, c.centre_y, 20, c.start, c.end);
    Start("mnuCCorner");
    single_answers.push_back("4");
    // A third of a unit from the corner, with y on the side away from the arc's centre: 0.15 when
    // the centre is below and -0.15 when it is above.
    ClickAt(c.click_x, 0.15 * (c.centre_y < 0 ? 1 : -1));
    ASSERT_EQ(rounded.size(), 1u);
    EXPECT_EQ(rounded[0].inside_side, c.inside_side);
  }
}

TEST_F(CornerTest, ZeroRadiusAndEveryCloseLeaveTheElementsFreeAndTheSlotCounted) {
  const auto one = Line(0, 0, 50, 0);
  const auto two = Line(0, 0, 0, 40);
  // The three rounds use the same two lines without emptying the store. Elements that are still in
  // a group are refused at a corner, so each round also depends on the one before having set its
  // lines free. The text -0 counts as zero too.
  for (const char* typed : {"0", "<close>", "-0"}) {
    SCOPED_TRACE(typed);
    Start("mnuCCorner");
    single_answers.push_back(typed);
    ClickAt(1, 1);
    EXPECT_TRUE(rounded.empty()) << "nothing is rounded";
    EXPECT_EQ(At(one).Group, 0);
    EXPECT_EQ(At(two).Group, 0);
    EXPECT_EQ(state.ChainCount, 0);
    EXPECT_FALSE(fs::exists(temp / "00001.CM$"));
  }
}

TEST_F(CornerTest, AnAbortedRoundingCancelsAndReportsTangencyNotPossible) {
  const auto one = Line(0, 0, 50, 0);
  round_answer = false;
  Line(0, 0, 0, 40);
  Start("mnuCCorner");
  single_answers.push_back("100");
  ClickAt(1, 1);
  ASSERT_EQ(rounded.size(), 1u);
  EXPECT_EQ(At(one).Group, 0);
  ASSERT_FALSE(view_record.Messages.empty());
  EXPECT_EQ(view_record.Messages.back().Text, "Tangency not possible");
}

TEST_F(CornerTest, GroupedElementsAndThreeElementCornersAreRefused) {
  const auto one = Line(0, 0, 50, 0);
  Line(0, 0, 0, 40);
  // Elements are changed through the current element: load, edit, save. Any group other than 0
  // marks a line as taken, and one such line is enough to refuse the corner before a dialog opens.
  db.LoadElem(one);
  db.Current.Group = -3;
  db.SaveElem(one);
  Start("mnuCCorner");
  ClickAt(1, 1);
  EXPECT_TRUE(singles.empty());
  EXPECT_EQ(view_record.Beeps, 1);

  db.InitialiseStore();
  Line(0, 0, 50, 0);
  Line(0, 0, 0, 40);
  Line(0, 0, -30, -30);
  // The corner command is still active from the first half, so no Start is needed. Three lines now
  // end at (0, 0), which leaves the choice of two open. Beeps are not reset in between, hence the
  // total of 2.
  ClickAt(1, 1);
  EXPECT_TRUE(singles.empty());
  EXPECT_EQ(view_record.Beeps, 2);
  EXPECT_EQ(panel, " Mulltiple choice corner, remove excess Geometry and try again");
}

// ---------------------------------------------------------------------------------------------
// The two-value dialog's own work.

TEST_F(ConstructionClicksTest, AnnotationHeightTextGivesHeightAndAngle) {
  struct Case {
    bool heights;
    const char* typed;
    double height, angle;
  } cases[] = {{true, "2.5:30", 2.5, -30}, {true, "2.5", 2.5, 0}, {false, "2.5:30", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    commands.Options.AnnotateHeights = c.heights;
    // The mode tells DoubleOk which command the two values belong to. Setting it by hand allows
    // the call without any clicks or dialog request before it.
    state.DoubleInputMode = 12;
    std::string text = "HOLE A";
    std::string height = c.typed;
    clicks.DoubleOk(text, height);
    EXPECT_EQ(commands.Answers.AnnotationHeight, c.height);
    EXPECT_EQ(commands.Answers.AnnotationAngle, c.angle);
    EXPECT_EQ(state.nCommand, 5609);
    EXPECT_EQ(state.nSelect, 2);
    EXPECT_TRUE(view_record.Messages.empty()) << "a text is no expression to refuse";
  }
}

TEST_F(ConstructionClicksTest, HatchWithZeroSpacingRunsNothingAndIsTheNextDefault) {
  std::vector<std::string> written;
  int hatched = 0;
  clicks.Hooks.WriteOption = [&](const std::string& key, const std::string&) {
    written.push_back(key);
  };
  // Counts the runs and reports success each time, since the counter is raised before it is
  // compared.
  clicks.Hooks.HatchChains = [&](double, double) { return ++hatched > 0; };
  state.DoubleInputMode = 7;
  std::string spacing = "0";
  std::string angle = "30";
  clicks.DoubleOk(spacing, angle);
  EXPECT_EQ(hatched, 0);
  EXPECT_TRUE(written.empty());
  // The zero is remembered although nothing was hatched, which is why the next dialog offers 0 as
  // its first value.
  EXPECT_EQ(commands.Remembered.HatchSpacing, 0);
  Start(CommandCode::kHatch);
  ClickAt(0, 0);
  ASSERT_FALSE(doubles.empty());
  EXPECT_EQ(doubles.back().FirstValue, "0");

  spacing = "2";
  // Answers the dialog that the click left open, as no double answer was queued. A spacing above
  // zero runs the hatching once and writes both options, spacing before angle.
  clicks.DoubleOk(spacing, angle);
  EXPECT_EQ(hatched, 1);
  EXPECT_EQ(written, (std::vector<std::string>{"HatchSpacing", "HatchAngle"}));
}

TEST(ValueDialogFocusTest, FocusOnActivationFollowsTheSharedRule) {
  struct Case {
    int last;
    bool text_focus;
    bool remembered;
    bool offers_ok;
    ActivationFocus focus;
  } cases[] = {
      {ValueDialogNumber::kSingle, false, false, true, ActivationFocus::kOkButton},
      {ValueDialogNumber::kSingle, false, true, true, ActivationFocus::kOkButton},
      {ValueDialogNumber::kSingle, true, false, true, ActivationFocus::kFirstField},
      {ValueDialogNumber::kDouble, false, false, true, ActivationFocus::kFirstField},
      {ValueDialogNumber::kModeChanged, false, false, true, ActivationFocus::kFirstField},
      {ValueDialogNumber::kNone, false, true, true, ActivationFocus::kStay},
      {ValueDialogNumber::kSingle, false, false, false, ActivationFocus::kFirstField},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FocusOnActivation(c.last, ValueDialogNumber::kSingle, c.text_focus, c.remembered,
                                c.offers_ok),
              c.focus)
        << c.last << " " << c.text_focus << " " << c.remembered << " " << c.offers_ok;
  }
}

}  // namespace
}  // namespace marvane::tessmark
