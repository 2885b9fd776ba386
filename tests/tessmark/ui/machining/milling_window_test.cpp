// The milling operation in the running program: a chained rectangle, the machining-mode button,
// the tool chosen in the tool library, the Milling button, the job named, the milling dialog
// filled and accepted, and the toolpath file read back.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "platform/text_helpers.h"
#include "tessmark/geometry/chain_file.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/machining/frm_mill.h"
#include "tessmark/ui/machining/frm_tool.h"
#include "tests/tessmark/machining/toolpath_cuts.h"
#include "tests/tessmark/ui/machining/machining_program_support.h"
#include "tests/tessmark/ui/support/double_click.h"

namespace marvane::tessmark::ui::machining_test {
namespace {

// The Z of every feed move of the toolpath file, in order; none when it cannot be read.
std::vector<double> FeedLevels(const fs::path& pst) {
  const ToolpathReadResult read = ReadToolpathFile(pst);
  EXPECT_TRUE(read.Ok()) << pst << ": " << read.Error;
  std::vector<double> levels;
  for (const ToolpathRecord& record : read.Records) {
    if (record.Code != 1) continue;
    const std::vector<std::string> fields = SplitDataFields(record.Data);
    EXPECT_GE(fields.size(), 4u) << record.Data;
    if (fields.size() >= 4) levels.push_back(FieldNumber(fields[3]));
  }
  return levels;
}

class MillingWindow : public MachiningProgram {
 protected:
  // A rectangle 40 by 30 at the origin drawn as `lines`, picked near the right end of its bottom
  // side and so chained clockwise from (40, 0), and cut inside on the right, 3 deep with sharp
  // corners and a radius entry, by the tool of 6 into job Plate. No move of the cut, the entry and
  // the exit included, comes nearer the wall than the tool radius less `tolerance`, and none stands
  // off further than the radius and `tolerance`.
  void CutRectangleInsideOnTheRight(const std::vector<std::array<double, 4>>& lines,
                                    double tolerance) {
    WriteIni();
    Start();
    ChainLinesIn(window, lines, 38, 0);
    CutChainInsideOnTheRight(tolerance);
  }

  // The chain in slot 1, taken to be the rectangle 40 by 30 at the origin running clockwise, its
  // corners rounded to `rounding`, cut on the right as above.
  void CutChainInsideOnTheRight(double tolerance, double rounding = 0) {
    EXPECT_EQ(window.Session().Command.PromptText, "");
    ASSERT_TRUE(fs::exists(ChainTempFilePath(Data("Temp"), 1))) << Prompt();
    QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
    ChooseToolFour(window);

    WindowAnswerer answers;
    answers.Then([](QWidget* jobs) { NameJob(jobs, "Plate"); });
    answers.Then([](QWidget* mill) {
      ASSERT_NE(dynamic_cast<frmMill*>(mill), nullptr) << mill->windowTitle().toStdString();
      TypeIntoBox(mill, "txtData(0)", "10");
      TypeIntoBox(mill, "txtData(1)", "5");
      TypeIntoBox(mill, "txtData(2)", "-3");
      Child<QRadioButton>(mill, "optComp(2)")->click();
      Child<QRadioButton>(mill, "optCorner(1)")->click();
      Child<QRadioButton>(mill, "optEntry(1)")->click();
      TypeIntoBox(mill, "txtData(8)", "3");
      QTest::mouseClick(Child<QPushButton>(mill, "cmdGO"), Qt::LeftButton);
    });
    answers.Then([](QWidget* accept) { AnswerYes(accept); });
    answers.Then([](QWidget* undo_chains) { AnswerYes(undo_chains); });
    QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();

    const ToolpathReadResult read = ReadToolpathFile(Data("Mill Toolpath/Plate.pst"));
    ASSERT_TRUE(read.Ok()) << read.Error;
    // Inside the rectangle the distance to its wall is the rounding less the distance from the
    // box the rounding's centres span.
    const double r = rounding;
    const double reach = cuts::LeastClearance(read.Records, [r](double x, double y) {
      return r - cuts::BoxDistance(x, y, r, r, 40 - r, 30 - r);
    });
    EXPECT_GE(reach, 3 - tolerance) << cuts::Listing(read.Records);
    EXPECT_LE(reach, 3 + tolerance) << cuts::Listing(read.Records);
  }

  // The chain in slot 1 milled by the tool of 6 into `job`, the milling dialog filled by `fill`
  // before its GO button is clicked; the written file as read back.
  ToolpathReadResult MillWithToolFour(const std::string& job, std::function<void(QWidget*)> fill) {
    EXPECT_TRUE(fs::exists(ChainTempFilePath(Data("Temp"), 1))) << Prompt();
    QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
    ChooseToolFour(window);

    WindowAnswerer answers;
    answers.Then([job](QWidget* window) { NameJob(window, job.c_str()); });
    answers.Then([fill](QWidget* mill) {
      fill(mill);
      QTest::mouseClick(Child<QPushButton>(mill, "cmdGO"), Qt::LeftButton);
    });
    answers.Then([](QWidget* question) { AnswerYes(question); });
    answers.Then([](QWidget* question) { AnswerYes(question); });
    QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
    return ReadToolpathFile(Data("Mill Toolpath/" + job + ".pst"));
  }

  // The chain cut 3 deep on the side `comp` names with a lead radius of 2.
  ToolpathReadResult CutWithLeadRadiusTwo(const char* job, const char* comp) {
    return MillWithToolFour(job, [comp](QWidget* mill) {
      TypeIntoBox(mill, "txtData(0)", "10");
      TypeIntoBox(mill, "txtData(1)", "5");
      TypeIntoBox(mill, "txtData(2)", "-3");
      Child<QRadioButton>(mill, comp)->click();
      Child<QRadioButton>(mill, "optEntry(1)")->click();
      TypeIntoBox(mill, "txtData(8)", "2");
    });
  }
  // The rectangle 40 by 30 chained and milled by the tool of 6 into `job` with clearance 10, rapid
  // height 5 and lead radius 2: Ok with `depth` and `peck` is refused, the box is closed, Ok with
  // one box corrected is accepted. The refusal as title and text.
  std::string RefusedThenCorrected(const char* job, const char* depth, const char* peck,
                                   std::pair<const char*, const char*> corrected) {
    WriteIni();
    Start();
    ChainRectangle(0, 0, 40, 30);
    QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
    ChooseToolFour(window);
    WindowAnswerer answers;
    std::string refusal;
    answers.Then([job](QWidget* window) { NameJob(window, job); });
    answers.Then([depth, peck](QWidget* mill) {
      TypeIntoBox(mill, "txtData(0)", "10");
      TypeIntoBox(mill, "txtData(1)", "5");
      TypeIntoBox(mill, "txtData(2)", depth);
      TypeIntoBox(mill, "txtData(3)", peck);
      TypeIntoBox(mill, "txtData(8)", "2");
      QTest::mouseClick(Child<QPushButton>(mill, "cmdGO"), Qt::LeftButton);
    });
    answers.Then([&refusal](QWidget* box) {
      refusal = box->windowTitle().toStdString() + ": " + MessageOf(box);
      box->close();
    });
    answers.Then([corrected](QWidget* mill) {
      ASSERT_NE(dynamic_cast<frmMill*>(mill), nullptr) << mill->windowTitle().toStdString();
      TypeIntoBox(mill, corrected.first, corrected.second);
      QTest::mouseClick(Child<QPushButton>(mill, "cmdGO"), Qt::LeftButton);
    });
    answers.Then([](QWidget* question) { AnswerYes(question); });
    answers.Then([](QWidget* question) { AnswerYes(question); });
    QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
    return refusal;
  }
};

TEST_F(MillingWindow, AChainedRectangleBecomesAToolpathFileThroughTheMillingDialog) {
  WriteIni();
  Start();
  ChainRectangle(0, 0, 40, 30);
  const fs::path chain = ChainTempFilePath(Data("Temp"), 1);
  ASSERT_TRUE(fs::exists(chain)) << Prompt();

  // Machining mode shows the machining bar and the tool panel.
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  EXPECT_TRUE(window.Control("tbShow")->isVisible());
  EXPECT_EQ(window.Control("tbShow")->property("Tag").toString(), "On");
  EXPECT_FALSE(window.Control("IconPanel")->isVisible());

  // The tool: number 4, diameter 6, feed 300, spindle 2000.
  ChooseToolFour(window);
  EXPECT_EQ(Child<QLabel>(&window, "pnlToolNumber")->text(), "4");
  EXPECT_EQ(Child<QLabel>(&window, "pnlDiameter")->text(), "6.0");

  WindowAnswerer answers;
  answers.Then([](QWidget* window) { NameJob(window, "Plate"); });
  answers.Then([](QWidget* mill) {
    ASSERT_NE(dynamic_cast<frmMill*>(mill), nullptr) << mill->windowTitle().toStdString();
    EXPECT_TRUE(Child<QPushButton>(mill, "cmdGO")->isEnabled()) << "a chain file exists";
    TypeIntoBox(mill, "txtData(0)", "10");
    TypeIntoBox(mill, "txtData(1)", "5");
    TypeIntoBox(mill, "txtData(2)", "-3");
    TypeIntoBox(mill, "txtData(8)", "2");
    QTest::mouseClick(Child<QPushButton>(mill, "cmdGO"), Qt::LeftButton);
  });
  std::string accept_question;
  answers.Then([&accept_question](QWidget* question) {
    accept_question = question->windowTitle().toStdString();
    AnswerYes(question);
  });
  // The chain is machined: it may be released.
  answers.Then([](QWidget* question) {
    EXPECT_EQ(dynamic_cast<frmMessage*>(question)->MessageText().toStdString(), "Undo Chain(s)");
    AnswerYes(question);
  });
  QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();

  const fs::path pst = Data("Mill Toolpath/Plate.pst");
  ASSERT_TRUE(fs::exists(pst)) << accept_question;
  const ToolpathReadResult read = ReadToolpathFile(pst);
  ASSERT_TRUE(read.Ok()) << read.Error;
  EXPECT_GT(read.Records.size(), 6u);
  // The operation line carries the tool and the depth typed.
  bool tool_four = false;
  for (const ToolpathRecord& record : read.Records) {
    if (record.Code == 10 || record.Code == 12) {
      tool_four = tool_four || record.Data.find(" 4 ") != std::string::npos;
    }
  }
  EXPECT_TRUE(tool_four) << ReadWhole(pst);
  // Accepted: the dialog's texts and the home point are remembered.
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "Mill2"), "-3");
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "Mill8"), "2");
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "HomeZ"), "0");
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "MillToolInUse"), "4");
}

// A rectangle chained clockwise from a corner and cut inside on the right with sharp corners:
// the start is a corner of the wall, so the radius entry becomes a straight line in along the
// corner's bisector. No move of the cut, the entry and the exit included, comes nearer the wall
// than the tool radius.
TEST_F(MillingWindow, ARightHandInsideCutStartingAtACornerEntersClearOfTheWall) {
  CutRectangleInsideOnTheRight({{0, 0, 40, 0}, {40, 0, 40, 30}, {40, 30, 0, 30}, {0, 30, 0, 0}},
                               1e-6);
}

// The rectangle with its corners rounded to the tool's radius, as a pocket is often drawn for the
// tool that cuts it: inside, the sides' offsets meet at the roundings' centres and the tool runs
// round the wall touching every rounding; nothing is reported dissolved. The path starts at a
// rounding's centre, where no lead has room: the tool goes down there, clear of both walls.
TEST_F(MillingWindow, ARectangleRoundedToTheToolsRadiusIsCutRoundItsCorners) {
  WriteIni();
  Start();
  DrawingDatabase& db = window.Session().Db;
  const double r = 3;
  db.AddLine(r, 0, 0, 40 - r, 0, 0);
  db.AddArc(40 - r, r, 0, r, 270, 360);
  db.AddLine(40, r, 0, 40, 30 - r, 0);
  db.AddArc(40 - r, 30 - r, 0, r, 0, 90);
  db.AddLine(40 - r, 30, 0, r, 30, 0);
  db.AddArc(r, 30 - r, 0, r, 90, 180);
  db.AddLine(0, 30 - r, 0, 0, r, 0);
  db.AddArc(r, r, 0, r, 180, 270);
  window.Shell().UpdateMenusByCounts();
  window.RedrawDrawing();
  QApplication::processEvents();
  window.Button("cmdChain")->click();
  ClickDrawing(window, 32, 0);
  window.Button("cmdChain")->click();
  CutChainInsideOnTheRight(1e-6, r);
}

// A smooth outline drawn elsewhere: a wide clockwise arc running into a tight anticlockwise one,
// their tangents 0.21 degrees apart where they meet. Cut with the tool on the inside of the
// tight arc, the two offsets cross at a glancing angle; each arc written starts on its own circle
// where the move before it ends, and no cut comes nearer the outline than the tool's radius.
TEST_F(MillingWindow, ArcsMeetingAtAGlancingCornerAreCutWithEveryArcOnItsCircle) {
  WriteIni();
  Start();
  DrawingDatabase& db = window.Session().Db;
  const double big = 164.637, small = 15.143, corner = 0.21, x0 = 30, y0 = 10;
  const double t = corner * M_PI / 180;
  db.AddArc(x0 - big, y0, 0, big, 0, 6);
  db.AddArc(x0 + small * std::cos(t), y0 + small * std::sin(t), 0, small, 180 + corner, 285);
  window.Shell().UpdateMenusByCounts();
  window.RedrawDrawing();
  QApplication::processEvents();
  window.Button("cmdChain")->click();
  // Picked near the wide arc's top end: chained down it and on round the tight arc.
  ClickDrawing(window, x0 - big + big * std::cos(5.5 * M_PI / 180),
               y0 + big * std::sin(5.5 * M_PI / 180));
  window.Button("cmdChain")->click();
  const ToolpathReadResult read = MillWithToolFour("Glance", [](QWidget* mill) {
    TypeIntoBox(mill, "txtData(0)", "10");
    TypeIntoBox(mill, "txtData(1)", "5");
    TypeIntoBox(mill, "txtData(2)", "-3");
    Child<QRadioButton>(mill, "optComp(1)")->click();
    Child<QRadioButton>(mill, "optEntry(1)")->click();
    TypeIntoBox(mill, "txtData(8)", "2");
  });
  ASSERT_TRUE(read.Ok()) << read.Error;
  int arcs = 0;
  for (const cuts::Span& s : cuts::FeedSpans(read.Records)) {
    if (!s.Arc || s.Ez >= 0) continue;
    ++arcs;
    EXPECT_NEAR(s.Radius(), std::hypot(s.Ex - s.Cx, s.Ey - s.Cy), 1e-6)
        << s.Sx << "," << s.Sy << "\n"
        << cuts::Listing(read.Records);
  }
  EXPECT_GE(arcs, 2) << cuts::Listing(read.Records);
  cuts::Span wide;
  wide.Arc = true;
  wide.Cx = x0 - big;
  wide.Cy = y0;
  wide.Sx = wide.Cx + big * std::cos(6 * M_PI / 180);
  wide.Sy = wide.Cy + big * std::sin(6 * M_PI / 180);
  wide.Ex = x0;
  wide.Ey = y0;
  wide.Sweep = -6 * M_PI / 180;
  cuts::Span tight;
  tight.Arc = true;
  tight.Cx = x0 + small * std::cos(t);
  tight.Cy = y0 + small * std::sin(t);
  tight.Sx = x0;
  tight.Sy = y0;
  tight.Ex = tight.Cx + small * std::cos(285 * M_PI / 180);
  tight.Ey = tight.Cy + small * std::sin(285 * M_PI / 180);
  tight.Sweep = (105 - corner) * M_PI / 180;
  const auto wall = [&](double x, double y) {
    return std::min(wide.Distance(x, y), tight.Distance(x, y));
  };
  EXPECT_GE(cuts::LeastClearance(read.Records, wall), 3 - 1e-6) << cuts::Listing(read.Records);
}

// The same rectangle as drawn elsewhere: its right side starts 0.0005 off the corner where the
// chain starts, a gap within the chaining tolerance. The chain closes across it, so the cut is a
// closed one: no move of it, the entry and the exit included, comes nearer the wall than the tool
// radius, and none stands off further.
TEST_F(MillingWindow, ARectangleClosedAcrossAGapIsCutAsClosed) {
  CutRectangleInsideOnTheRight(
      {{0, 0, 40, 0}, {40.0005, 0.0005, 40, 30}, {40, 30, 0, 30}, {0, 30, 0, 0}}, 1e-3);
}

// The rectangle drawn elsewhere as a polyline from (0.35, 0) anticlockwise whose last side is a
// chamfer 0.35 long at the origin, shorter than the chaining tolerance of 0.5 set for the coarse
// numbers of that program. It is chained with the selection toggle set, by a pick on the chamfer
// near its bottom end, so clockwise, in a view zoomed in until the chamfer shows. The polyline's
// first side meets the chamfer's top end within the tolerance too; the chain runs on clockwise as
// picked, and the cut on the right lies inside.
TEST_F(MillingWindow, AChainPickedOnAChamferShorterThanTheToleranceIsCutOnThePickedSide) {
  WriteIni("ChainingTolerance=0.5\r\n");
  Start();
  const double c = 0.35;
  DrawingDatabase& db = window.Session().Db;
  db.AddLine(c, 0, 0, 40, 0, 0);
  db.AddLine(40, 0, 0, 40, 30, 0);
  db.AddLine(40, 30, 0, 0, 30, 0);
  db.AddLine(0, 30, 0, 0, c, 0);
  db.AddLine(0, c, 0, c, 0, 0);
  const std::int32_t chamfer = db.Store.Count;
  window.Button("barToggle(2).0")->click();
  ASSERT_TRUE(window.Session().Command.BranchMode);
  const float scale = 100.0f;
  // The view zoomed, with the pick aperture of 8 pixels as a zoom leaves it.
  window.Session().View.ViewScale[kMainView] = scale;
  window.Session().View.PickAperture[kMainView] = 8 / scale;
  window.Shell().UpdateMenusByCounts();
  window.RedrawDrawing();
  QApplication::processEvents();
  window.Button("cmdChain")->click();
  DrawingView* draw = window.DrawWindow();
  const QPointF at(300 + scale * 0.3, 300 - scale * 0.05);
  for (QEvent::Type type :
       {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, draw->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(draw, &event);
  }
  ASSERT_EQ(window.Session().Command.Pick.PickedElement, chamfer);
  window.Button("cmdChain")->click();
  SetTestView(window);
  const std::string records = ReadWhole(ChainTempFilePath(Data("Temp"), 1));
  EXPECT_EQ(records.substr(0, records.find("1,0.0,30.0")),
            "9,0.35,0.0,0.0,6,0\r\n1,0.0,0.35,0.0,6,0\r\n");
  CutChainInsideOnTheRight(1e-3);
}

// The rectangle as drawn elsewhere with its right side drawn twice, the copy the other way,
// chained with the selection toggle set: the chain goes on round the rectangle instead of back
// down the copy, closes, and is cut inside on the right.
TEST_F(MillingWindow, ARectangleWithASideDrawnTwiceIsChainedRoundAndCutInside) {
  WriteIni();
  Start();
  window.Button("barToggle(2).0")->click();
  ASSERT_TRUE(window.Session().Command.BranchMode);
  ChainLinesIn(window,
               {{0, 0, 40, 0}, {40, 0, 40, 30}, {40, 30, 40, 0}, {40, 30, 0, 30}, {0, 30, 0, 0}},
               38, 0);
  CutChainInsideOnTheRight(1e-6);
}

// An open U 4 wide, chained from its bottom left, cut on the left (inside the U) with a tool of 6:
// the tool fits nowhere inside, so any offset would run the cutter into the walls. The chain is
// dissolved: the acceptance question says so, and accepted, the file holds no cut at the depth.
TEST_F(MillingWindow, AChainNoOffsetFitsIsReportedDissolvedAndNotCut) {
  WriteIni();
  Start();
  ChainLinesIn(window, {{0, 0, 40, 0}, {40, 0, 40, 4}, {40, 4, 0, 4}}, 2, 0);
  ASSERT_TRUE(fs::exists(ChainTempFilePath(Data("Temp"), 1))) << Prompt();
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  ChooseToolFour(window);

  // Rolled corners, then sharp ones: the second operation continues the job the first named.
  for (const char* corner : {"optCorner(0)", "optCorner(1)"}) {
    WindowAnswerer answers;
    if (!fs::exists(Data("Mill Toolpath/Slot.pst"))) {
      answers.Then([](QWidget* jobs) { NameJob(jobs, "Slot"); });
    }
    answers.Then([corner](QWidget* mill) {
      ASSERT_NE(dynamic_cast<frmMill*>(mill), nullptr) << mill->windowTitle().toStdString();
      TypeIntoBox(mill, "txtData(0)", "10");
      TypeIntoBox(mill, "txtData(1)", "5");
      TypeIntoBox(mill, "txtData(2)", "-3");
      Child<QRadioButton>(mill, "optComp(1)")->click();
      Child<QRadioButton>(mill, corner)->click();
      Child<QRadioButton>(mill, "optEntry(1)")->click();
      TypeIntoBox(mill, "txtData(8)", "1");
      QTest::mouseClick(Child<QPushButton>(mill, "cmdGO"), Qt::LeftButton);
    });
    std::string accept_question;
    answers.Then([&accept_question](QWidget* question) {
      if (auto* message = dynamic_cast<frmMessage*>(question)) {
        accept_question = message->MessageText().toStdString();
      }
      AnswerYes(question);
    });
    answers.Then([](QWidget* undo_chains) { AnswerNo(undo_chains); });
    QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000)) << corner;
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
    EXPECT_EQ(accept_question.rfind("[Path dissolved] ", 0), 0u)
        << corner << ": " << accept_question;

    const ToolpathReadResult read = ReadToolpathFile(Data("Mill Toolpath/Slot.pst"));
    ASSERT_TRUE(read.Ok()) << read.Error;
    for (const cuts::Span& cut : cuts::FeedSpans(read.Records)) {
      EXPECT_FALSE(cut.Sz < 0 || cut.Ez < 0)
          << corner << ": a cut at " << cut.Sx << ", " << cut.Sy << ", " << cut.Sz << "\n"
          << cuts::Listing(read.Records);
    }
  }
}

// Figures as other programs leave them, drawn side by side, each chained from a pick and cut with
// the tool of 6 through the milling dialog, inside unless said: a circle as two halves whose angles
// were turned and rounded, chained clockwise, with rolled corners; a notched plate drawn clockwise
// whose arm below the notch (4.8 high) the tool cannot enter, with sharp corners chosen before the
// entry, the bottom side cut on to where the tool touches the notch's corner at the arm's mouth,
// and again with rolled corners; and a rectangle whose inside corners are rounded to 2.8,
// less than the tool radius; and a circle drawn as two halves about centres 4e-5 apart, each
// running a little past half a turn about its own centre, drawn with its angles as worked out; and,
// cut outside with rolled corners, a notched plate drawn anticlockwise whose notch (3.2 high) the
// tool cannot enter, chained anticlockwise; and a circle with a tab 3.2 wide, narrower than the
// tool, cut inside with sharp corners, which leaves the whole circle, again with the tab standing
// 13 from the centre, with a tab 5.9 wide standing 20, and a slot 3.2 wide into the circle, cut
// outside; and the tab 5.9 wide picked on its end, so chained from there, cut inside with rolled
// corners round the arc and its feet, which meet in the tab's mouth; and a notched plate drawn
// anticlockwise, picked right of its bottom side's middle and so chained clockwise from the mouth
// of the arm below its notch, cut inside with rolled corners; and a line drawn out and back along
// itself, cut round both its ends; and a rectangle drawn open, cut inside, whose offset's ends run
// into the walls at its gap and are cut back to where they keep the radius; and the line out and
// back again, cut with sharp corners, which have no mitre point at its ends and roll round them
// as well; and, cut inside with sharp corners, a line, a bulge of less than the tool radius and a
// hollow arc, the bulge's end rolled round; and a plate whose half-round notch is tangent to its
// top side, the top side running into the notch's arc and turning straight back, cut inside with
// rolled corners, the top side cut short where the tool touches the notch; and a plate with a tab
// 5 wide and 1 deep in its top side, cut inside with rolled corners, the stretch of the tab's end
// the tool reaches cut between the rolls round the tab's mouth; and a stadium whose end is
// notched 8 wide, cut inside with rolled corners, the cut turning round the end's circle up to the
// rolls round the notch's corners on both sides; with sharp corners, a plate notched 8 wide and 1
// deep cut inside, the cut running each wall on to its mitre point and along the notch's end, the
// same plate with a mouth 5 wide bridged inside and passed round as a tab outside, and a circle
// whose tab 4 wide stands 1.8 into it, the cut along the tab's end between the mitres with the
// circle; and random stars' outlines: with sharp corners, seven arcs, most bulging in, cut
// outside round the tip where the chain starts, and a short bulge between lines, cut inside, the
// hollow corner after the bulge rolled round the short way, and again with rolled corners, the
// line after the bulge cut between the rolls round its ends; with rolled corners, a spike of two
// bulges narrower than the tool, cut inside round the rolls at its feet, which meet below it,
// and a hollow arc beside a spike narrower than the tool, cut inside round the stretch of the
// arc's wall between the rolls either side of the spike, again drawn some 17,000 along X, where
// the chain file gives the arc's angles from 0 up, and chained from its first line; with sharp
// corners, a hollow arc less than the tool across, cut inside round its wall, and one
// between a hollow arc and a line, cut outside, the corner where the line starts rolled round.
// None is reported dissolved; the written cut keeps the tool radius from every wall and passes
// the points one radius off the walls it reaches.
TEST_F(MillingWindow, FiguresOfOtherProgramsAreCutAtTheToolRadius) {
  struct Figure {
    const char* Name;
    std::vector<cuts::Span> Walls;
    double PickX, PickY;
    const char* Compensation;
    const char* Corner;
    std::vector<std::array<double, 2>> OnTheCut;
    // The places the arcs' angles are drawn to; below 0 they are drawn as worked out.
    int AnglePlaces = 1;
    // The farthest any cut may lie from the walls.
    double Reach = 1e300;
    // Where the user clicks, in turn, when the chain meets a branch and asks for the next element.
    std::vector<std::array<double, 2>> Branches = {};
  };
  const auto line = [](double x1, double y1, double x2, double y2) {
    cuts::Span s;
    s.Sx = x1, s.Sy = y1, s.Ex = x2, s.Ey = y2;
    return s;
  };
  const auto arc = [](double cx, double cy, double r, double from, double to) {
    cuts::Span s;
    s.Arc = true;
    s.Cx = cx, s.Cy = cy;
    s.Sx = cx + r * std::cos(from * M_PI / 180), s.Sy = cy + r * std::sin(from * M_PI / 180);
    s.Ex = cx + r * std::cos(to * M_PI / 180), s.Ey = cy + r * std::sin(to * M_PI / 180);
    s.Sweep = std::fmod(to - from + 720, 360) * M_PI / 180;
    return s;
  };
  const double c = std::cos(342.7 * M_PI / 180), d = std::sin(342.7 * M_PI / 180);
  // The second half's centre lies 4e-5 below the first's, so that each half runs a little past
  // half a turn about its own centre.
  const double hair = -4e-5, tilt = std::atan2(hair, 10) * 180 / M_PI;
  // A circle of 10 about (cx, 15) whose tab stands `half` either side of its top up to `top`; the
  // tabs 3.2 and 5.9 wide are narrower than the tool.
  const auto tab_base = [](double half) { return 15 + std::sqrt(100 - half * half); };
  const auto tabbed = [&](double cx, double half, double top) {
    const double base = tab_base(half);
    const double side = std::atan2(base - 15, half) * 180 / M_PI;
    return std::vector<cuts::Span>{
        arc(cx, 15, 10, 180 - side, side), line(cx + half, base, cx + half, top),
        line(cx + half, top, cx - half, top), line(cx - half, top, cx - half, base)};
  };
  // The arm's floor of the notched plate drawn as an arc of 2.8 bulging up into the notch.
  const double floor_cy = 4.8 - std::sqrt(2.8 * 2.8 - 2.4 * 2.4);
  const double floor_from = std::atan2(4.8 - floor_cy, 2.4) * 180 / M_PI;
  // A spike 20 long whose sides meet at its tip with a turn of 179.9 degrees.
  const double spike = std::atan2(16.0, 12.0) + 179.9 * M_PI / 180;
  const double spike_x = 462 + 20 * std::cos(spike), spike_y = 16 + 20 * std::sin(spike);
  // A stadium of 10 whose end about (cx + 30, 15) is notched 8 wide up to cx + 34: the end keeps
  // stretches as tall as the tool above and below the notch.
  const double notch_side = std::atan2(4, std::sqrt(84.0)) * 180 / M_PI;
  const auto notched_stadium = [&](double cx) {
    const double foot = cx + 30 + std::sqrt(84.0);
    return std::vector<cuts::Span>{
        line(cx, 5, cx + 30, 5),     arc(cx + 30, 15, 10, 270, 360 - notch_side),
        line(foot, 11, cx + 34, 11), line(cx + 34, 11, cx + 34, 19),
        line(cx + 34, 19, foot, 19), arc(cx + 30, 15, 10, notch_side, 90),
        line(cx + 30, 25, cx, 25),   arc(cx, 15, 10, 90, 270)};
  };
  // Points of the end's offset circle below and above the notch, and of the notch end's offset.
  const auto round_the_end = [](double cx) {
    return std::vector<std::array<double, 2>>{
        {cx + 30 + 7 * std::cos(280 * M_PI / 180), 15 + 7 * std::sin(280 * M_PI / 180)},
        {cx + 30 + 7 * std::cos(80 * M_PI / 180), 15 + 7 * std::sin(80 * M_PI / 180)},
        {cx + 31, 15},
        {cx + 15, 8}};
  };
  // A plate 40 by 30 whose top side has a mouth 5 wide and 1 deep in its middle: narrower than
  // the tool inside, a tab outside.
  const auto mouthed = [&](double x) {
    return std::vector<cuts::Span>{line(x, 0, x + 40, 0),
                                   line(x + 40, 0, x + 40, 30),
                                   line(x + 40, 30, x + 22.5, 30),
                                   line(x + 22.5, 30, x + 22.5, 31),
                                   line(x + 22.5, 31, x + 17.5, 31),
                                   line(x + 17.5, 31, x + 17.5, 30),
                                   line(x + 17.5, 30, x, 30),
                                   line(x, 30, x, 0)};
  };
  // A random star's outline moved to (x, y): arcs of negative radius run clockwise from `from`
  // to `to` and are drawn anticlockwise the other way.
  struct StarWall {
    bool Arc;
    double A, B, C, D, E;  // line x1 y1 x2 y2 and 0; arc cx cy r from to
  };
  const auto star = [&](double x, double y, const std::vector<StarWall>& walls) {
    std::vector<cuts::Span> spans;
    for (const StarWall& w : walls) {
      if (!w.Arc) {
        spans.push_back(line(x + w.A, y + w.B, x + w.C, y + w.D));
      } else if (w.C > 0) {
        spans.push_back(arc(x + w.A, y + w.B, w.C, w.D, w.E));
      } else {
        spans.push_back(arc(x + w.A, y + w.B, -w.C, w.E, w.D));
      }
    }
    return spans;
  };
  const auto polar = [](double x, double y, double r, double degrees) {
    return std::array<double, 2>{x + r * std::cos(degrees * M_PI / 180),
                                 y + r * std::sin(degrees * M_PI / 180)};
  };
  // A random star's outline with a short bulge between lines.
  const std::vector<StarWall> short_bulge = {
      {true, 3.5809042448839143, -2.0169081859954634, 5.6844191854160817, 48.363422772831932,
       88.73879159047857},
      {false, 3.7060209357241956, 3.6661338945455215, -0.88445958873936459, 8.0642050969400287, 0},
      {false, -0.88445958873936459, 8.0642050969400287, -5.2175045202440957, 6.2134232563637637, 0},
      {false, -5.2175045202440957, 6.2134232563637637, -8.3880507289784489, 1.2816379634346007, 0},
      {false, -8.3880507289784489, 1.2816379634346007, -5.6803551942834236, -2.6359225654929621, 0},
      {false, -5.6803551942834236, -2.6359225654929621, -3.270833378982132, -4.325599019444347, 0},
      {false, -3.270833378982132, -4.325599019444347, 0.87991206797279153, -8.2840081983404019, 0},
      {false, 0.87991206797279153, -8.2840081983404019, 3.01084145742472, -4.5132157794708609, 0},
      {false, 3.01084145742472, -4.5132157794708609, 4.8644382147568725, -1.3073787465363016, 0},
      {false, 4.8644382147568725, -1.3073787465363016, 7.3576520563154268, 2.231479442784861, 0}};
  const Figure figures[] = {
      {"circle as two turned halves",
       {arc(20, 15, 10, 342.7, 162.7), arc(20, 15, 10, 162.7, 342.7)},
       20 + 10 * std::cos(350 * M_PI / 180),
       15 + 10 * std::sin(350 * M_PI / 180),
       "optComp(2)",
       "optCorner(0)",
       {{20 + 7 * c, 15 + 7 * d}, {27, 15}, {20, 22}, {13, 15}, {20, 8}}},
      {"notched plate drawn clockwise",
       {line(40, 0, 40, 12), arc(48, 12, 8, 0, 180), line(56, 12, 56, 8), line(56, 8, 51.2, 8),
        line(51.2, 8, 51.2, 4.8), line(51.2, 4.8, 56, 4.8), line(56, 4.8, 56, 0),
        line(56, 0, 40, 0)},
       40,
       1,
       "optComp(2)",
       "optCorner(1)",
       {{43, 3}, {48.8, 3}, {48.2, 4.8}, {48.2, 11}, {53, 11}, {53, 12}, {43, 12}, {48, 17}}},
      {"the same plate with rolled corners",
       {line(80, 0, 80, 12), arc(88, 12, 8, 0, 180), line(96, 12, 96, 8), line(96, 8, 91.2, 8),
        line(91.2, 8, 91.2, 4.8), line(91.2, 4.8, 96, 4.8), line(96, 4.8, 96, 0),
        line(96, 0, 80, 0)},
       80,
       1,
       "optComp(2)",
       "optCorner(0)",
       {{83, 3}, {88, 3}, {88.2, 6.4}, {92, 11}, {93, 11.5}, {83, 12}, {88, 17}}},
      {"a rectangle whose inside corners are rounded smaller than the tool, rolled",
       {line(122.8, 0, 157.2, 0), arc(157.2, 2.8, 2.8, 270, 360), line(160, 2.8, 160, 17.2),
        arc(157.2, 17.2, 2.8, 0, 90), line(157.2, 20, 122.8, 20), arc(122.8, 17.2, 2.8, 90, 180),
        line(120, 17.2, 120, 2.8), arc(122.8, 2.8, 2.8, 180, 270)},
       130,
       0,
       "optComp(1)",
       "optCorner(0)",
       {{123, 3}, {157, 3}, {157, 17}, {123, 17}}},
      {"circle as two halves about centres a hair apart",
       {arc(185, 15, 10, 0, 180),
        arc(185, 15 + hair, std::hypot(10, hair), 180 + tilt, 360 - tilt)},
       185 + 10 * std::cos(10 * M_PI / 180),
       15 + 10 * std::sin(10 * M_PI / 180),
       "optComp(1)",
       "optCorner(0)",
       {{192, 15}, {185, 22}, {178, 15}, {185, 8}},
       -1},
      {"a notched plate drawn anticlockwise, cut outside with rolled corners",
       {line(200, 0, 216, 0), line(216, 0, 216, 4.8), line(216, 4.8, 211.2, 4.8),
        line(211.2, 4.8, 211.2, 8), line(211.2, 8, 216, 8), line(216, 8, 216, 12),
        arc(208, 12, 8, 0, 180), line(200, 12, 200, 0)},
       201,
       0,
       "optComp(2)",
       "optCorner(0)",
       {{197, 6},
        {208, -3},
        {219, 2},
        {219, 10},
        {216 + std::sqrt(9 - 1.6 * 1.6), 6.4},
        {208, 23}}},
      {"a circle with a tab narrower than the tool, cut inside with sharp corners",
       tabbed(250, 1.6, 26.8),
       250 + 10 * std::cos(200 * M_PI / 180),
       15 + 10 * std::sin(200 * M_PI / 180),
       "optComp(1)",
       "optCorner(1)",
       {{257, 15},
        {250, 8},
        {243, 15},
        {250, 22},
        {250 + 7 * std::cos(1.4), 15 + 7 * std::sin(1.4)}},
       -1},
      {"a circle with a tab narrower than the tool standing 13 from its centre, cut inside sharp",
       tabbed(810, 1.6, 28),
       810 + 10 * std::cos(200 * M_PI / 180),
       15 + 10 * std::sin(200 * M_PI / 180),
       "optComp(1)",
       "optCorner(1)",
       {{817, 15}, {810, 8}, {803, 15}, {810, 22}},
       -1},
      {"a circle with a tab 5.9 wide standing 20 from its centre, cut inside sharp",
       tabbed(840, 2.95, 35),
       840 + 10 * std::cos(200 * M_PI / 180),
       15 + 10 * std::sin(200 * M_PI / 180),
       "optComp(1)",
       "optCorner(1)",
       {{847, 15}, {840, 8}, {833, 15}, {840, 22}},
       -1},
      {"the same tab chained from its end, cut inside with rolled corners",
       tabbed(960, 2.95, 35),
       961,
       35,
       "optComp(2)",
       "optCorner(0)",
       {{967, 15}, {960, 8}, {953, 15}, {960, tab_base(2.95) - std::sqrt(9 - 2.95 * 2.95)}},
       -1},
      {"a plate with a tab 1 wide as tall as the tool radius, cut outside with sharp corners",
       {line(1020, 0, 1060, 0), line(1060, 0, 1060, 30), line(1060, 30, 1040.5, 30),
        line(1040.5, 30, 1040.5, 33), line(1040.5, 33, 1039.5, 33), line(1039.5, 33, 1039.5, 30),
        line(1039.5, 30, 1020, 30), line(1020, 30, 1020, 0)},
       1021,
       0,
       "optComp(2)",
       "optCorner(1)",
       {{1040, -3}, {1063, 15}, {1017, 15}, {1043.5, 34.5}, {1040, 36}, {1036.5, 34.5}},
       -1},
      {"a circle with a slot narrower than the tool, cut outside with sharp corners",
       tabbed(870, 1.6, 23),
       870 + 10 * std::cos(200 * M_PI / 180),
       15 + 10 * std::sin(200 * M_PI / 180),
       "optComp(2)",
       "optCorner(1)",
       {{883, 15}, {870, 2}, {857, 15}, {870, 28}},
       -1},
      {"a notched plate drawn anticlockwise, chained clockwise from right of its bottom's middle",
       {line(280, 0, 296, 0), line(296, 0, 296, 4.8), line(296, 4.8, 291.2, 4.8),
        line(291.2, 4.8, 291.2, 8), line(291.2, 8, 296, 8), line(296, 8, 296, 12),
        arc(288, 12, 8, 0, 180), line(280, 12, 280, 0)},
       289,
       0,
       "optComp(2)",
       "optCorner(0)",
       {{288.8, 3}, {283, 3}, {283, 12}, {288, 17}, {288.2, 6.4}, {293, 11.5}}},
      {"a line drawn out and back along itself, cut on the left with rolled corners",
       {line(320, 0, 332, 16), line(332, 16, 320, 0)},
       321.5,
       2,
       "optComp(1)",
       "optCorner(0)",
       {{332 + 1.8, 16 + 2.4}, {320 - 1.8, 0 - 2.4}, {326 + 2.4, 8 - 1.8}, {326 - 2.4, 8 + 1.8}}},
      {"a rectangle drawn open, its last side stopping 1 short of its start, cut inside",
       {line(350, 0, 390, 0), line(390, 0, 390, 30), line(390, 30, 350, 30), line(350, 30, 350, 1)},
       351,
       0,
       "optComp(1)",
       "optCorner(0)",
       {{353, 3}, {370, 3}, {387, 15}, {370, 27}, {353, 15}, {353, 4}}},
      {"a line drawn out and back along itself, cut on the right with sharp corners",
       {line(420, 0, 432, 16), line(432, 16, 420, 0)},
       421.5,
       2,
       "optComp(2)",
       "optCorner(1)",
       {{432 + 1.8, 16 + 2.4}, {420 - 1.8, 0 - 2.4}, {426 + 2.4, 8 - 1.8}, {426 - 2.4, 8 + 1.8}}},
      {"a notched plate drawn clockwise, its arm's floor an arc, cut inside with sharp corners",
       {line(600, 0, 600, 12), arc(608, 12, 8, 0, 180), line(616, 12, 616, 8),
        line(616, 8, 611.2, 8), line(611.2, 8, 611.2, 4.8),
        arc(613.6, floor_cy, 2.8, floor_from, 180 - floor_from), line(616, 4.8, 616, 0),
        line(616, 0, 600, 0)},
       600,
       1,
       "optComp(2)",
       "optCorner(1)",
       {{603, 3}, {608.8, 3}, {608.2, 4.8}, {608.2, 11}, {613, 11}, {603, 12}, {608, 17}},
       -1},
      {"the same plate drawn anticlockwise, cut inside with sharp corners",
       {line(700, 0, 716, 0), line(716, 0, 716, 4.8),
        arc(713.6, floor_cy, 2.8, floor_from, 180 - floor_from), line(711.2, 4.8, 711.2, 8),
        line(711.2, 8, 716, 8), line(716, 8, 716, 12), arc(708, 12, 8, 0, 180),
        line(700, 12, 700, 0)},
       701,
       0,
       "optComp(1)",
       "optCorner(1)",
       {{703, 3}, {708.8, 3}, {708.2, 4.8}, {708.2, 11}, {713, 11}, {703, 12}, {708, 17}},
       -1},
      {"a line, a small bulge, a hollow arc and a line, cut inside with sharp corners",
       {line(911.133307, 7.340689, 908.235621, 14.713401),
        arc(905.824566, 15.231821, 2.46616, 347.865153, 42.618713),
        arc(914.560544, 20.695933, 7.892978, 160.994789, 208.731801),
        line(907.097821, 23.266314, 905.255952, 26.775541),
        line(905.255952, 26.775541, 885, 26.775541), line(885, 26.775541, 885, 7.340689),
        line(885, 7.340689, 911.133307, 7.340689)},
       887,
       7.340689,
       "optComp(1)",
       "optCorner(1)",
       {{914.560544 + 10.892978 * std::cos(190 * M_PI / 180),
         20.695933 + 10.892978 * std::sin(190 * M_PI / 180)}},
       -1},
      {"a plate with a half-round notch tangent to its top side, cut inside with rolled corners",
       {line(1000, 0, 1040, 0), line(1040, 0, 1040, 20), arc(1040, 30, 10, 90, 270),
        line(1040, 40, 1000, 40), line(1000, 40, 1000, 0)},
       1001,
       0,
       "optComp(1)",
       "optCorner(0)",
       {{1020, 3},
        {1003, 20},
        {1020, 37},
        {1040 - 2 * std::sqrt(30.0), 37},
        {1040 + 13 * std::cos(200 * M_PI / 180), 30 + 13 * std::sin(200 * M_PI / 180)},
        {1037, 8}}},
      {"a plate with a tab 5 wide and 1 deep, cut inside with rolled corners",
       {line(1100, 0, 1140, 0), line(1140, 0, 1140, 30), line(1140, 30, 1122.5, 30),
        line(1122.5, 30, 1122.5, 31), line(1122.5, 31, 1117.5, 31), line(1117.5, 31, 1117.5, 30),
        line(1117.5, 30, 1100, 30), line(1100, 30, 1100, 0)},
       1101,
       0,
       "optComp(1)",
       "optCorner(0)",
       {{1120, 3}, {1137, 15}, {1120, 28}, {1122.5 - std::sqrt(5.0), 28}, {1103, 15}}},
      {"a stadium notched 8 wide at its end, cut inside with rolled corners", notched_stadium(1170),
       1171, 5, "optComp(1)", "optCorner(0)", round_the_end(1170), -1},
      {"a plate with a notch 8 wide and 1 deep, cut inside with sharp corners",
       {line(1200, 0, 1240, 0), line(1240, 0, 1240, 30), line(1240, 30, 1224, 30),
        line(1224, 30, 1224, 31), line(1224, 31, 1216, 31), line(1216, 31, 1216, 30),
        line(1216, 30, 1200, 30), line(1200, 30, 1200, 0)},
       1201,
       0,
       "optComp(1)",
       "optCorner(1)",
       {{1220, 3}, {1237, 15}, {1230, 27}, {1221, 27.5}, {1220, 28}, {1219, 27.5}, {1210, 27}}},
      {"a plate with a mouth 5 wide and 1 deep, cut inside with sharp corners",
       mouthed(1250),
       1251,
       0,
       "optComp(1)",
       "optCorner(1)",
       {{1270, 3}, {1287, 15}, {1270, 27}, {1253, 15}}},
      {"a plate with a tab 5 wide and 1 high, cut outside with sharp corners",
       mouthed(1300),
       1301,
       0,
       "optComp(2)",
       "optCorner(1)",
       {{1320, -3},
        {1343, 15},
        {1330, 33},
        {1325.5, 33.5},
        {1320, 34},
        {1314.5, 33.5},
        {1310, 33}}},
      {"a circle whose tab 4 wide stands 1.8 into it, cut inside with sharp corners",
       tabbed(1370, 2, 23),
       1370,
       5,
       "optComp(1)",
       "optCorner(1)",
       {{1370, 8}, {1370, 20}, {1370 - std::sqrt(24.0), 20}, {1370 + std::sqrt(24.0), 20}},
       -1},
      {"a star's outline of seven arcs, most bulging in, cut outside with sharp corners",
       star(1450, 20,
            {{true, 6.8451340398249272, 50.853735234609786, -41.512927413891269, 283.98624280208207,
              262.82250466986903},
             {true, 1.1338859520756461, -19.399159185319704, 29.070000035294807, 88.966223274521937,
              111.29186087301342},
             {true, 16.425095571503245, -2.7301535856728423, 27.867187796579028, 158.0498275408055,
              177.46251496720853},
             {true, -34.697115811339316, -9.5321016685421185, -24.630071105744079,
              19.041695111170185, -1.6732151084653992},
             {false, -10.077546489924996, -10.251274180589347, 2.9396046273594121,
              -14.82509408090727, 0},
             {true, -1.7670407495483254, 3.460402460752098, 18.881522567817555, 284.43446993746778,
              325.08965857146904},
             {true, 32.190767263106402, -1.3679224685550815, -19.417007923766061,
              197.92948982701117, 142.05567010799547}}),
       polar(1450 + 6.8451340398249272, 20 + 50.853735234609786, 41.512927413891269, 282)[0],
       polar(1450 + 6.8451340398249272, 20 + 50.853735234609786, 41.512927413891269, 282)[1],
       "optComp(2)",
       "optCorner(1)",
       {polar(1450 + 16.8783, 20 + 10.5715, 3, 33),
        polar(1450 + 6.8451340398249272, 20 + 50.853735234609786, 38.512927413891269, 273.3)},
       -1},
      {"a star's outline with a short bulge between lines, cut inside with sharp corners",
       star(1520, 20, short_bulge),
       1520 - 5.2175045202440957 + 0.2 * (-8.3880507289784489 + 5.2175045202440957),
       20 + 6.2134232563637637 + 0.2 * (1.2816379634346007 - 6.2134232563637637),
       "optComp(1)",
       "optCorner(1)",
       {polar(1520 + 3.7060209357241956, 20 + 3.6661338945455215, 3, 238.4),
        polar(1520 + 3.7060209357241956, 20 + 3.6661338945455215, 3, 228)},
       -1},
      {"the same star's outline cut inside with rolled corners",
       star(1760, 20, short_bulge),
       1760 - 5.2175045202440957 + 0.2 * (-8.3880507289784489 + 5.2175045202440957),
       20 + 6.2134232563637637 + 0.2 * (1.2816379634346007 - 6.2134232563637637),
       "optComp(1)",
       "optCorner(0)",
       // The last line's offset a quarter along its wall, and the roll round the bulge's end.
       {{1760 + 2.5559528043267936, 20 + 0.6248208057438116},
        polar(1760 + 3.7060209357241956, 20 + 3.6661338945455215, 3, 240)},
       -1},
      {"a star's outline with a spike of two bulges narrower than the tool, cut inside, rolled",
       star(1600, 20,
            {{true, 7.708641648785953, 5.2174725713979742, 6.8310404102760689, 358.1794897514157,
              416.68670809454881},
             {true, 17.305623694599298, -12.154128610856628, 23.808844583479271, 104.2118538432252,
              133.91527529579611},
             {true, -23.308443627695379, -1.7996936958200198, 25.040440500785976,
              15.749201386664096, 39.058235276619186},
             {true, 11.316464376515004, 8.7549634249752444, 16.054412567673563, 161.01219778079442,
              191.81750195830674},
             {true, -7.7945919711198286, -29.530447578377199, 35.162015517418183,
              84.456144029987144, 104.11447572252021},
             {false, -16.369202524647402, 4.5700419943912616, -7.8013264183417883,
              -1.9883591145094548, 0},
             {true, -21.33266865965135, -1.6807536915094388, -13.534838157425726,
              358.69773026790023, 337.1726886760917},
             {true, -4.9892399338209428, 1.0700037022550113, 8.8878112070376911, 244.19706517497085,
              285.06196124909269},
             {true, -16.912461804961595, -29.933657479232682, -26.557171599429733,
              57.592857309847226, 34.862959249360571},
             {true, 12.255303657098573, -20.085453589308919, -9.1024123303462776,
              144.13973614282179, 101.2445929494896},
             {true, -10.687431351165705, -3.7083194899850396, 22.44035411627436, 340.61179884644474,
              360.6041683529549},
             {false, 11.751675190961034, -3.471696467274354, 14.536234106261753, 5.000460310352171,
              0}}),
       1600 - 16.369202524647402 + 0.2 * (-7.8013264183417883 + 16.369202524647402),
       20 + 4.5700419943912616 + 0.2 * (-1.9883591145094548 - 4.5700419943912616),
       "optComp(1)",
       "optCorner(0)",
       {polar(1600 + 0.79199, 20 + 4.99699, 3, 260), polar(1600 - 4.39768, 20 + 5.46710, 3, 295)},
       -1},
      {"a star's outline with a hollow arc less than the tool across, cut inside, sharp",
       star(1680, 20,
            {{false, 15.499501915016035, 3.4007607737110064, 10.949085242428234, 8.1458540736126466,
              0},
             {true, 1.6038324755125064, 8.2175834204328115, 9.345528041621904, 359.56023574336376,
              412.56041297085187},
             {true, -11.339898225759756, 8.0689205865412248, 20.104323200938296, 22.116085297708022,
              57.256130556465187},
             {false, -0.46578185669674055, 24.978604337571628, -4.5635237389899608,
              8.834972807424446, 0},
             {false, -4.5635237389899608, 8.834972807424446, -6.2097306790460634,
              5.2916882036937016, 0},
             {true, -9.859725221764247, 2.2301396117969317, -4.7639836211323843, 39.98930834315707,
              -16.193938959478487},
             {true, -4.6705057253018847, -31.651428240822419, 32.558737559305669,
              91.081010514438574, 118.66289662581356},
             {false, -20.287479294850844, -3.0825373280874495, -4.017437590152154,
              -3.5246357848171761, 0},
             {false, -4.017437590152154, -3.5246357848171761, -4.3672858649141872,
              -7.731889627215617, 0},
             {false, -4.3672858649141872, -7.731889627215617, -0.97349215762517605,
              -9.0069798455963834, 0},
             {false, -0.97349215762517605, -9.0069798455963834, 3.1592488337831335,
              -6.9345994434955092, 0},
             {false, 3.1592488337831335, -6.9345994434955092, 10.843701001927489,
              -9.6879465213887155, 0},
             {false, 10.843701001927489, -9.6879465213887155, 8.9966040139700407,
              -2.6884728941356371, 0},
             {false, 8.9966040139700407, -2.6884728941356371, 15.499501915016035,
              3.4007607737110064, 0}}),
       1680 + 15.499501915016035 + 0.2 * (10.949085242428234 - 15.499501915016035),
       20 + 3.4007607737110064 + 0.2 * (8.1458540736126466 - 3.4007607737110064),
       "optComp(1)",
       "optCorner(1)",
       {polar(1680 - 9.859725221764247, 20 + 2.2301396117969317, 7.7639836211323843, 0),
        {1680 - 1.69, 20 - 0.587}},
       -1},
      {"a star's outline with a hollow arc less than the tool across between a hollow arc and a "
       "line, cut outside, sharp",
       star(1840, 20,
            {{false, 7.1640551070551277, 1.3582877032994216, 7.4686189415532285, 9.9910505271982597,
              0},
             {true, 7.5056407628970785, -2.4812836004683856, 12.472389073766648, 90.170071444633919,
              120.72306635401614},
             {false, 1.1336338931573178, 8.2405640788918753, -6.0326944122894357,
              10.283571006628225, 0},
             {true, 12.016624714767342, 9.2325990327056822, 18.079891123574512, 176.6675561411858,
              198.25043718006145},
             {true, -19.061111922182114, 16.730201032150006, -19.146575473133883,
              316.58217342261759, 295.28422794167835},
             {false, -10.883437669048973, -0.58213549871881731, -5.4506678490405838,
              -3.2623320284189252, 0},
             {true, -1.7387814947639897, 0.64496415532515172, 5.3893472493954047,
              226.46914771666468, 268.63375583425295},
             {false, -1.8672807756758429, -4.7428509592988597, 1.780786162806516,
              -6.7919479934773808, 0},
             {true, 2.1191195984905389, -13.248099777044885, -6.4650108558426735,
              92.999830587578202, 65.854533391934254},
             {true, 14.570429183269919, -5.2935700365841445, -10.019794606389912,
              191.83584202738803, 152.90831830711338},
             {true, 8.4677944578928876, -1.179849092981339, -2.8533970441488208, 170.93736171670361,
              117.18775243640971}}),
       1840 + 7.1640551070551277 + 0.2 * (7.4686189415532285 - 7.1640551070551277),
       20 + 1.3582877032994216 + 0.2 * (9.9910505271982597 - 1.3582877032994216),
       "optComp(2)",
       "optCorner(1)",
       {polar(1840 + 7.1640551070551277, 20 + 1.3582877032994216, 3, 330),
        polar(1840 + 14.570429183269919, 20 - 5.2935700365841445, 10.019794606389912 - 3, 150)},
       -1},
      {"a star's outline with a hollow arc beside a spike narrower than the tool, cut inside, "
       "rolled",
       star(1920, 20,
            {{true, 6.3441849792708247, 5.9454193453224544, -3.5487163317692714, 259.11636158683694,
              213.16348153133958},
             {false, 3.3735078989975937, 4.0041658100764099, 1.2882414759296124, 12.842495927054157,
              0},
             {false, 1.2882414759296124, 12.842495927054157, -4.0322713923698288,
              8.6877195635212736, 0},
             {true, -10.316585449641906, 9.6531082265780341, -6.3580325920197946,
              351.26656447902474, 303.90981752557764},
             {false, -6.7695196745990218, 4.3764707718436862, -7.0714530231233805,
              1.1561419121026493, 0},
             {true, 5.209219409313441, 6.4535688747785116, 13.37451486289125, 203.33357708295173,
              227.71463828383133},
             {true, -13.72667449201559, -4.4469134470671197, -9.9879949776394721,
              5.7805464657543588, -42.799963489281936},
             {false, -6.3981799659969134, -11.233165111680334, 0.41139458962353131,
              -5.9874555692988869, 0},
             {true, 3.8024786577185989, 2.4742348122863138, 9.1159012319517654, 248.16119574669165,
              280.71394651430285},
             {false, 5.4971774797422324, -6.4827541445747698, 10.078575660905507,
              -2.6344513553871893, 0},
             {true, 21.984524657736117, 12.109072752335855, -18.950544177678445, 231.07782383080627,
              210.60676540301529}}),
       1920 + 5.4971774797422324 + 0.2 * (10.078575660905507 - 5.4971774797422324),
       20 - 6.4827541445747698 + 0.2 * (-2.6344513553871893 + 6.4827541445747698),
       "optComp(1)",
       "optCorner(0)",
       // The stretch of the hollow arc's offset between the rolls either side of the spike.
       {polar(1920 - 13.72667449201559, 20 - 4.4469134470671197, 9.9879949776394721 + 3, 5.55)},
       -1},
      {"the same star's outline far out along X, chained from its first line",
       {arc(16999.9307278633, 25.945419345322, 3.548716331769, 213.16348153134, 259.116361586822),
        line(16996.960050783, 24.004165810076, 16994.87478436, 32.842495927054),
        line(16994.87478436, 32.842495927054, 16989.5542714917, 28.687719563521),
        arc(16983.2699574344, 29.653108226578, 6.358032592021, 303.909817525592, 351.266564479026),
        line(16986.8170232094, 24.376470771844, 16986.5150898609, 21.156141912103),
        arc(16998.7957622933, 26.453568874779, 13.374514862894, 203.333577082946, 227.714638283824),
        arc(16979.859868392, 15.553086552933, 9.987994977638, 317.20003651071, 365.780546465756),
        line(16987.188362918, 8.76683488832, 16993.9979374736, 14.012544430701),
        arc(16997.3890215417, 22.474234812286, 9.115901231952, 248.161195746694, 280.713946514318),
        line(16999.0837203638, 13.517245855426, 17003.6651185449, 17.365548644613),
        arc(17015.5710675418, 32.109072752336, 18.95054417768, 210.606765403012, 231.077823830805)},
       16996.960050783 + 0.3 * (16994.87478436 - 16996.960050783),
       24.004165810076 + 0.3 * (32.842495927054 - 24.004165810076),
       "optComp(1)",
       "optCorner(0)",
       {polar(16979.859868392, 15.553086552933, 9.987994977638 + 3, 5.55)},
       -1},
      {"a star's outline with a bulge less than the tool across between bulges, cut inside, sharp",
       star(2000, 20,
            {{true, 9.3789800471590343, 5.3710730844030072, -4.2636533351453627, 219.17567145367104,
              185.12197185999864},
             {true, 7.8240600557392481, 11.192567126629951, -6.7610499677404921, 246.53930661826493,
              223.02818523766405},
             {true, -8.7791120825879236, -8.8661475400745413, 19.352736973587621, 52.94825292025201,
              74.293523135206527},
             {true, 11.856866039274754, 4.1544742991160852, 16.387024260636302, 159.98208769389302,
              179.43322520485447},
             {true, -2.7648065945916942, -7.8546614348344264, 12.298479434992318,
              98.249099976395854, 125.73671472473572},
             {true, -3.1414789087400337, -5.4953765637670688, 10.219827728826228,
              131.75901617844349, 158.77548728109696},
             {false, -12.668085532574036, -1.7955596707833634, -7.1502287656665784,
              -6.4005873697491671, 0},
             {true, -6.4698234743080354, -16.470701795365933, -10.09307465074561,
              93.865416734248171, 59.595857183249066},
             {true, -2.6700848449925521, -2.0987022745972013, 5.8160199470299565,
              283.00007630557343, 327.47940989786571},
             {true, 3.9767899056165614, -2.8789899862450179, 2.9228576513257223, 233.39667541635674,
              276.50639095739308},
             {true, 7.4653127611100212, 11.209180926116996, 17.283045110562739, 259.47391200481673,
              300.37372086400762},
             {false, 16.204279070633881, -3.7016914874862241, 6.0737414630863951, 2.677722445393361,
              0}}),
       2000 - 12.668085532574036 + 0.2 * (-7.1502287656665784 + 12.668085532574036),
       20 - 1.7955596707833634 + 0.2 * (-6.4005873697491671 + 1.7955596707833634),
       "optComp(1)",
       "optCorner(1)",
       // The roll round the corner where the small bulge starts.
       {polar(polar(2000 + 3.9767899056165614, 20 - 2.8789899862450179, 2.9228576513257223,
                    233.39667541635674)[0],
              polar(2000 + 3.9767899056165614, 20 - 2.8789899862450179, 2.9228576513257223,
                    233.39667541635674)[1],
              3, 100)},
       -1},
      {"a spike whose tip turns by 179.9 degrees, cut outside with sharp corners",
       {line(450, 0, 462, 16), line(462, 16, spike_x, spike_y), line(spike_x, spike_y, 450, 0)},
       451.5,
       2,
       "optComp(2)",
       "optCorner(1)",
       {{462 + 1.8, 16 + 2.4}, {456 + 2.4, 8 - 1.8}},
       1,
       12},
  };
  std::vector<Figure> with_hairs;
  // A hair into a square from its bottom side, drawn out and back as two lines, as files of other
  // programs hold it. Three lines meet at the hair's foot: the chain asks for the next element
  // there, and the click on the hair takes it. Chained from the left side, clockwise, or from the
  // bottom left of the hair, anticlockwise: back at the foot that chain goes on round the square,
  // for it is closed only where it started.
  const struct {
    double X;
    double PickX, PickY;  // from X
    const char* Compensation;
    const char* Corner;
    const char* Name;
  } hairs[] = {{500, 0, 2, "optComp(1)", "optCorner(0)",
                "a hair into a square, cut outside with rolled corners"},
               {550, 0, 2, "optComp(1)", "optCorner(1)",
                "a hair into a square, cut outside with sharp corners"},
               {750, 3, 0, "optComp(2)", "optCorner(1)",
                "a hair into a square chained from its bottom left of the hair, cut outside"}};
  for (const auto& hair_row : hairs) {
    const double x = hair_row.X;
    with_hairs.push_back({hair_row.Name,
                          {line(x, 0, x + 10, 0), line(x + 10, 0, x + 10, 8),
                           line(x + 10, 8, x + 10, 0), line(x + 10, 0, x + 20, 0),
                           line(x + 20, 0, x + 20, 20), line(x + 20, 20, x, 20), line(x, 20, x, 0)},
                          x + hair_row.PickX,
                          hair_row.PickY,
                          hair_row.Compensation,
                          hair_row.Corner,
                          {{x + 10, -3}, {x + 23, 10}, {x + 10, 23}, {x - 3, 10}},
                          1,
                          12,
                          {{x + 10, 4}}});
  }
  std::vector<Figure> all(std::begin(figures), std::end(figures));
  all.insert(all.end(), with_hairs.begin(), with_hairs.end());
  WriteIni();
  Start();
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  ChooseToolFour(window);
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  // The first operation names the job; the next one continues it.
  std::size_t written_before = 0;
  for (const Figure& figure : all) {
    DrawingDatabase& db = window.Session().Db;
    for (const cuts::Span& wall : figure.Walls) {
      if (!wall.Arc) {
        db.AddLine(wall.Sx, wall.Sy, 0, wall.Ex, wall.Ey, 0);
        continue;
      }
      // The drawing keeps arcs anticlockwise: the clockwise top is drawn from its far end.
      const double from = std::atan2(wall.Sy - wall.Cy, wall.Sx - wall.Cx) * 180 / M_PI;
      const double to = std::atan2(wall.Ey - wall.Cy, wall.Ex - wall.Cx) * 180 / M_PI;
      const double unit = figure.AnglePlaces < 0 ? 0 : std::pow(10.0, figure.AnglePlaces);
      const auto place = [unit](double angle) {
        const double turned = std::fmod(angle + 360, 360);
        return unit > 0 ? std::round(turned * unit) / unit : turned;
      };
      const double start = place(from), end = place(to);
      db.AddArc(wall.Cx, wall.Cy, 0, wall.Radius(), start, end);
    }
    window.Shell().UpdateMenusByCounts();
    window.RedrawDrawing();
    QApplication::processEvents();
    window.Button("cmdChain")->click();
    ClickDrawing(window, figure.PickX, figure.PickY);
    // The branch choice waits for a click on one of the elements offered.
    std::size_t answered = 0;
    QTimer branch_answers;
    branch_answers.setInterval(10);
    QObject::connect(&branch_answers, &QTimer::timeout, [&] {
      const CommandState& command = window.Session().Command;
      if (answered < figure.Branches.size() && command.PickWaitActive &&
          command.PickWaitEvent == 0) {
        const auto [x, y] = figure.Branches[answered++];
        ClickDrawing(window, x, y);
      }
    });
    branch_answers.start();
    window.Button("cmdChain")->click();
    branch_answers.stop();
    EXPECT_EQ(answered, figure.Branches.size()) << figure.Name;
    ASSERT_TRUE(fs::exists(ChainTempFilePath(Data("Temp"), 1))) << figure.Name << Prompt();
    QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);

    const fs::path pst = Data("Mill Toolpath/Figures.pst");
    WindowAnswerer answers;
    if (!fs::exists(pst)) answers.Then([](QWidget* jobs) { NameJob(jobs, "Figures"); });
    answers.Then([&figure](QWidget* mill) {
      ASSERT_NE(dynamic_cast<frmMill*>(mill), nullptr) << mill->windowTitle().toStdString();
      TypeIntoBox(mill, "txtData(0)", "10");
      TypeIntoBox(mill, "txtData(1)", "5");
      TypeIntoBox(mill, "txtData(2)", "-3");
      Child<QRadioButton>(mill, figure.Compensation)->click();
      Child<QRadioButton>(mill, figure.Corner)->click();
      Child<QRadioButton>(mill, "optEntry(1)")->click();
      TypeIntoBox(mill, "txtData(8)", "1");
      QTest::mouseClick(Child<QPushButton>(mill, "cmdGO"), Qt::LeftButton);
    });
    std::string accept_question;
    answers.Then([&accept_question](QWidget* question) {
      accept_question = MessageOf(question);
      AnswerYes(question);
    });
    answers.Then([](QWidget* undo_chains) { AnswerYes(undo_chains); });
    QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000)) << figure.Name;
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
    EXPECT_EQ(accept_question.find("[Path dissolved]"), std::string::npos) << figure.Name;

    ToolpathReadResult read = ReadToolpathFile(pst);
    ASSERT_TRUE(read.Ok()) << read.Error;
    ASSERT_GT(read.Records.size(), written_before) << figure.Name;
    read.Records.erase(read.Records.begin(),
                       read.Records.begin() + static_cast<std::ptrdiff_t>(written_before));
    written_before += read.Records.size();
    const auto nearest_wall = [&figure](double x, double y) {
      double least = 1e300;
      for (const cuts::Span& wall : figure.Walls) least = std::min(least, wall.Distance(x, y));
      return least;
    };
    EXPECT_GE(cuts::LeastClearance(read.Records, nearest_wall), 3 - 1e-3)
        << figure.Name << "\n"
        << cuts::Listing(read.Records);
    const double farthest = -cuts::LeastClearance(
        read.Records, [&nearest_wall](double x, double y) { return -nearest_wall(x, y); });
    EXPECT_LE(farthest, figure.Reach) << figure.Name << "\n" << cuts::Listing(read.Records);
    std::vector<cuts::Span> deep;
    for (const cuts::Span& cut : cuts::FeedSpans(read.Records)) {
      if (std::fabs(cut.Sz + 3) < 1e-6 && std::fabs(cut.Ez + 3) < 1e-6) deep.push_back(cut);
    }
    for (const auto& [x, y] : figure.OnTheCut) {
      double least = 1e300;
      for (const cuts::Span& cut : deep) least = std::min(least, cut.Distance(x, y));
      EXPECT_LT(least, 1e-3) << figure.Name << ": " << x << ", " << y << "\n"
                             << cuts::Listing(read.Records);
    }
    QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  }
}

// A lead larger than the room beside the path: inside a rectangle 8 high the tool of 6 leaves 2
// between its path and the far wall, and the entry typed is a radius of 5 after a line of 4,
// from a start in the middle of the bottom side, with either entry style. The lead is made
// smaller until no move of the written cut, the entry and the exit included, comes nearer a
// wall than the tool radius.
TEST_F(MillingWindow, ALeadLargerThanTheRoomBesideThePathKeepsClearOfTheWalls) {
  WriteIni();
  Start();
  ChainLinesIn(window, {{20, 0, 40, 0}, {40, 0, 40, 8}, {40, 8, 0, 8}, {0, 8, 0, 0}, {0, 0, 20, 0}},
               22, 0);
  ASSERT_TRUE(fs::exists(ChainTempFilePath(Data("Temp"), 1))) << Prompt();
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  ChooseToolFour(window);

  std::size_t written_before = 0;
  for (const char* entry : {"optEntry(1)", "optEntry(2)"}) {
    WindowAnswerer answers;
    if (!fs::exists(Data("Mill Toolpath/Room.pst"))) {
      answers.Then([](QWidget* jobs) { NameJob(jobs, "Room"); });
    }
    answers.Then([entry](QWidget* mill) {
      ASSERT_NE(dynamic_cast<frmMill*>(mill), nullptr) << mill->windowTitle().toStdString();
      TypeIntoBox(mill, "txtData(0)", "10");
      TypeIntoBox(mill, "txtData(1)", "5");
      TypeIntoBox(mill, "txtData(2)", "-3");
      Child<QRadioButton>(mill, "optComp(1)")->click();
      Child<QRadioButton>(mill, entry)->click();
      TypeIntoBox(mill, "txtData(7)", "4");
      TypeIntoBox(mill, "txtData(8)", "5");
      QTest::mouseClick(Child<QPushButton>(mill, "cmdGO"), Qt::LeftButton);
    });
    answers.Then([](QWidget* accept) { AnswerYes(accept); });
    answers.Then([](QWidget* undo_chains) { AnswerNo(undo_chains); });
    QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000)) << entry;
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();

    ToolpathReadResult read = ReadToolpathFile(Data("Mill Toolpath/Room.pst"));
    ASSERT_TRUE(read.Ok()) << read.Error;
    ASSERT_GT(read.Records.size(), written_before) << entry;
    read.Records.erase(read.Records.begin(),
                       read.Records.begin() + static_cast<std::ptrdiff_t>(written_before));
    written_before += read.Records.size();
    const double reach = cuts::LeastClearance(
        read.Records, [](double x, double y) { return -cuts::BoxDistance(x, y, 0, 0, 40, 8); });
    EXPECT_GE(reach, 3 - 1e-3) << entry << "\n" << cuts::Listing(read.Records);
    EXPECT_LE(reach, 3 + 1e-3) << entry << "\n" << cuts::Listing(read.Records);
  }
}

// A circle of 10 drawn whole and chained as one arc, cut down to 3 deep in passes of 1 from the
// work's top at 3, inside with rolled corners and a lead, outside with sharp corners and a lead,
// and inside with sharp corners and no lead: the home record marks
// the chain closed, the tool goes round pass after pass without lifting and leaves the work once,
// and every pass is the whole circle 7 (or 13) from the centre, the tool's radius off the wall.
TEST_F(MillingWindow, ACircleDrawnWholeIsCutClosedRoundAndRoundAtTheToolRadius) {
  struct Case {
    const char* Compensation;
    const char* Corner;
    const char* Lead;
    double Radius;
  };
  // Picked at its bottom, the circle is chained clockwise: the right is its inside.
  const Case cases[] = {{"optComp(2)", "optCorner(0)", "2", 7},
                        {"optComp(1)", "optCorner(1)", "2", 13},
                        {"optComp(2)", "optCorner(1)", "0", 7}};
  const double cx = 20, cy = 15;
  WriteIni();
  Start();
  window.Session().Db.AddArc(cx, cy, 0, 10, 0, 360);
  window.Shell().UpdateMenusByCounts();
  window.RedrawDrawing();
  QApplication::processEvents();
  window.Button("cmdChain")->click();
  ClickDrawing(window, cx, cy - 10);
  window.Button("cmdChain")->click();
  ASSERT_TRUE(fs::exists(ChainTempFilePath(Data("Temp"), 1))) << Prompt();
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  ChooseToolFour(window);

  std::size_t written_before = 0;
  for (const Case& c : cases) {
    const std::string name = std::string(c.Compensation) + " " + c.Corner + " lead " + c.Lead;
    WindowAnswerer answers;
    if (!fs::exists(Data("Mill Toolpath/Bore.pst"))) {
      answers.Then([](QWidget* jobs) { NameJob(jobs, "Bore"); });
    }
    answers.Then([&c](QWidget* mill) {
      ASSERT_NE(dynamic_cast<frmMill*>(mill), nullptr) << mill->windowTitle().toStdString();
      TypeIntoBox(mill, "txtData(0)", "10");
      TypeIntoBox(mill, "txtData(1)", "5");
      TypeIntoBox(mill, "txtData(2)", "-3");
      TypeIntoBox(mill, "txtData(3)", "1");
      Child<QRadioButton>(mill, c.Compensation)->click();
      Child<QRadioButton>(mill, c.Corner)->click();
      Child<QRadioButton>(mill, "optEntry(1)")->click();
      TypeIntoBox(mill, "txtData(8)", c.Lead);
      QTest::mouseClick(Child<QPushButton>(mill, "cmdGO"), Qt::LeftButton);
    });
    answers.Then([](QWidget* accept) { AnswerYes(accept); });
    answers.Then([](QWidget* undo_chains) { AnswerNo(undo_chains); });
    QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000)) << name;
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();

    ToolpathReadResult read = ReadToolpathFile(Data("Mill Toolpath/Bore.pst"));
    ASSERT_TRUE(read.Ok()) << read.Error;
    ASSERT_GT(read.Records.size(), written_before) << name;
    read.Records.erase(read.Records.begin(),
                       read.Records.begin() + static_cast<std::ptrdiff_t>(written_before));
    written_before += read.Records.size();
    const std::string listing = cuts::Listing(read.Records);
    const bool inside = c.Radius < 10;
    const double reach = cuts::LeastClearance(read.Records, [&](double x, double y) {
      const double from_centre = std::hypot(x - cx, y - cy);
      return inside ? 10 - from_centre : from_centre - 10;
    });
    EXPECT_GE(reach, 3 - 1e-9) << name << "\n" << listing;
    std::string open_flag;
    std::vector<double> circles;
    int rapids_after_cut = 0;
    bool cut = false;
    double x = 0, y = 0;
    for (const ToolpathRecord& r : read.Records) {
      const std::vector<std::string> f = SplitDataFields(r.Data);
      if (r.Code == 5 && f.size() > 1) open_flag = f[1];
      if (r.Code < 0 || r.Code > 3) continue;
      const bool arc = r.Code >= 2;
      ASSERT_GE(f.size(), arc ? 7u : 4u) << r.Data;
      const double ex = FieldNumber(f[arc ? 2 : 1]), ey = FieldNumber(f[arc ? 3 : 2]);
      const double z = FieldNumber(f[arc ? 6 : 3]);
      if (cut && r.Code == 0) ++rapids_after_cut;
      cut = cut || r.Code != 0;
      if (arc && FieldNumber(f[4]) == cx && FieldNumber(f[5]) == cy && ex == x && ey == y) {
        EXPECT_NEAR(std::hypot(ex - cx, ey - cy), c.Radius, 1e-9) << name << ": " << r.Data;
        circles.push_back(z);
      }
      x = ex;
      y = ey;
    }
    EXPECT_EQ(open_flag, "0") << name << "\n" << listing;
    EXPECT_EQ(circles, (std::vector<double>{2, 1, 0, -1, -2, -3})) << name << "\n" << listing;
    EXPECT_EQ(rapids_after_cut, 1) << name << "\n" << listing;
  }
}

// A slot of two half circles of 5 joined by lines 20 long, chained from its left end's top and cut
// inside with sharp corners, the entry check ticked and a lead of 3 typed: the left end's offset
// circle of 2 is too tight for the lead's arc, so the lead comes in straight from the middle of
// the slot, 3 long, and the exit goes back there; no move comes nearer the wall than the tool.
TEST_F(MillingWindow, AStraightLeadOntoAFirstArcComesFromInsideTheSlot) {
  WriteIni();
  Start();
  DrawingDatabase& db = window.Session().Db;
  db.AddArc(0, 0, 0, 5, 90, 270);
  db.AddLine(0, -5, 0, 20, -5, 0);
  db.AddArc(20, 0, 0, 5, 270, 90);
  db.AddLine(20, 5, 0, 0, 5, 0);
  window.Shell().UpdateMenusByCounts();
  window.RedrawDrawing();
  QApplication::processEvents();
  window.Button("cmdChain")->click();
  ClickDrawing(window, -5 * std::cos(M_PI / 3), 5 * std::sin(M_PI / 3));
  window.Button("cmdChain")->click();
  ASSERT_TRUE(fs::exists(ChainTempFilePath(Data("Temp"), 1))) << Prompt();
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  ChooseToolFour(window);

  WindowAnswerer answers;
  answers.Then([](QWidget* jobs) { NameJob(jobs, "Slot"); });
  answers.Then([](QWidget* mill) {
    ASSERT_NE(dynamic_cast<frmMill*>(mill), nullptr) << mill->windowTitle().toStdString();
    TypeIntoBox(mill, "txtData(0)", "10");
    TypeIntoBox(mill, "txtData(1)", "5");
    TypeIntoBox(mill, "txtData(2)", "-3");
    Child<QRadioButton>(mill, "optComp(1)")->click();
    Child<QRadioButton>(mill, "optCorner(1)")->click();
    Child<QRadioButton>(mill, "optEntry(1)")->click();
    Child<QCheckBox>(mill, "chkEntry")->setChecked(true);
    TypeIntoBox(mill, "txtData(8)", "3");
    QTest::mouseClick(Child<QPushButton>(mill, "cmdGO"), Qt::LeftButton);
  });
  answers.Then([](QWidget* accept) { AnswerYes(accept); });
  answers.Then([](QWidget* undo_chains) { AnswerYes(undo_chains); });
  QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();

  const ToolpathReadResult read = ReadToolpathFile(Data("Mill Toolpath/Slot.pst"));
  ASSERT_TRUE(read.Ok()) << read.Error;
  const std::string listing = cuts::Listing(read.Records);
  // Inside the slot the room is its radius less the distance from the segment between the ends'
  // centres.
  const double reach = cuts::LeastClearance(read.Records, [](double x, double y) {
    return 5 - std::hypot(x - std::clamp(x, 0.0, 20.0), y);
  });
  EXPECT_GE(reach, 3 - 1e-9) << listing;
  // The plunge to the depth, the entry to the cut's start, and at the end the exit back.
  std::vector<std::array<double, 2>> deep;
  for (const ToolpathRecord& r : read.Records) {
    const std::vector<std::string> f = SplitDataFields(r.Data);
    if (r.Code != 1 || f.size() < 4 || FieldNumber(f[3]) != -3) continue;
    deep.push_back({FieldNumber(f[1]), FieldNumber(f[2])});
  }
  ASSERT_GE(deep.size(), 3u) << listing;
  EXPECT_NEAR(std::hypot(deep[1][0] - deep[0][0], deep[1][1] - deep[0][1]), 3, 1e-9) << listing;
  EXPECT_NEAR(deep.back()[0], deep[0][0], 1e-9) << listing;
  EXPECT_NEAR(deep.back()[1], deep[0][1], 1e-9) << listing;
}

// The moves are drawn as they are written, so the user sees the path before accepting it: at
// "Accept Toolpath" the drawing window shows the feeds round the rectangle at the tool radius and
// the dotted rapids in their own colour.
// A fine peck over many passes: every pass is cut at a plain decimal level, none below the depth
// typed, and the last at that depth.
TEST_F(MillingWindow, ManyFinePassesEndExactlyAtTheDepthTyped) {
  WriteIni();
  Start();
  ChainRectangle(0, 0, 40, 30);
  const ToolpathReadResult read = MillWithToolFour("Fine", [](QWidget* mill) {
    TypeIntoBox(mill, "txtData(0)", "10");
    TypeIntoBox(mill, "txtData(1)", "5");
    TypeIntoBox(mill, "txtData(2)", "-2.3");
    TypeIntoBox(mill, "txtData(3)", ".1");
    TypeIntoBox(mill, "txtData(8)", "2");
  });
  const fs::path pst = Data("Mill Toolpath/Fine.pst");
  ASSERT_TRUE(read.Ok()) << read.Error;
  int passes = 0;
  std::string last;
  for (const ToolpathRecord& record : read.Records) {
    passes += record.Code == 15 ? 1 : 0;
    if (record.Code != 1) continue;
    const std::vector<std::string> fields = SplitDataFields(record.Data);
    ASSERT_GE(fields.size(), 4u) << record.Data;
    EXPECT_EQ(fields[3].find_first_of("Ee"), std::string::npos) << record.Data;
    EXPECT_GE(FieldNumber(fields[3]), -2.3) << record.Data;
    last = fields[3];
  }
  EXPECT_GT(passes, 23);
  EXPECT_EQ(last, "-2.3") << ReadWhole(pst);
}

// A closed contour cut in passes with a clearance height typed below the rapid height: the tool
// stays down from pass to pass, and after the last it leaves the work at the rapid height, the
// higher of the two, not at the clearance, from which the next rapid would cross the work.
TEST_F(MillingWindow, AClosedContourCutInPassesIsLeftAtTheRapidHeight) {
  WriteIni();
  Start();
  ChainRectangle(0, 0, 40, 30);
  const ToolpathReadResult read = MillWithToolFour("Low", [](QWidget* mill) {
    TypeIntoBox(mill, "txtData(0)", "1");
    TypeIntoBox(mill, "txtData(1)", "5");
    TypeIntoBox(mill, "txtData(2)", "-2");
    TypeIntoBox(mill, "txtData(3)", "1");
    TypeIntoBox(mill, "txtData(8)", "2");
  });
  const fs::path pst = Data("Mill Toolpath/Low.pst");
  ASSERT_TRUE(read.Ok()) << read.Error;
  int passes = 0;
  bool cut = false;
  double last_rapid = 0;
  for (const ToolpathRecord& record : read.Records) {
    passes += record.Code == 15 ? 1 : 0;
    if (record.Code != 0 && record.Code != 1) continue;
    const std::vector<std::string> fields = SplitDataFields(record.Data);
    ASSERT_GE(fields.size(), 4u) << record.Data;
    const double z = FieldNumber(fields[3]);
    cut = cut || record.Code == 1;
    if (record.Code == 0 && cut) {
      EXPECT_GE(z, 5) << record.Data << "\n" << ReadWhole(pst);
      last_rapid = z;
    }
  }
  EXPECT_GT(passes, 1);
  EXPECT_EQ(last_rapid, 5) << ReadWhole(pst);
}

// A part drawn about the origin, cut on the right with a lead radius: the lead arcs' centres
// and ends that lie on an axis are written as plain numbers, none as a remainder ("-2.4E-16")
// that a control would read wrongly or refuse.
TEST_F(MillingWindow, LeadsBesideTheAxesAreWrittenAsPlainNumbers) {
  WriteIni();
  Start();
  ChainRectangle(0, 0, 40, 30);
  const ToolpathReadResult read = CutWithLeadRadiusTwo("Axes", "optComp(2)");
  ASSERT_TRUE(read.Ok()) << read.Error;
  const fs::path pst = Data("Mill Toolpath/Axes.pst");
  int arcs = 0;
  for (const ToolpathRecord& record : read.Records) {
    if (record.Code < 0 || record.Code > 3) continue;
    arcs += record.Code >= 2 ? 1 : 0;
    EXPECT_EQ(record.Data.find_first_of("Ee"), std::string::npos) << record.Data;
  }
  EXPECT_GE(arcs, 2) << "the lead in and the lead out\n" << ReadWhole(pst);
}

// One open line along the X axis, cut on its left with a lead radius: the lead arcs' centres
// on the axis are written as plain numbers, and each arc ends at the radius typed from its centre.
TEST_F(MillingWindow, LeadsOfAnOpenLineOnTheAxisAreWrittenAsPlainNumbers) {
  WriteIni();
  Start();
  ChainLinesIn(window, {{0, 0, 40, 0}}, 38, 0);
  const ToolpathReadResult read = CutWithLeadRadiusTwo("Edge", "optComp(1)");
  ASSERT_TRUE(read.Ok()) << read.Error;
  const fs::path pst = Data("Mill Toolpath/Edge.pst");
  int arcs = 0;
  for (const ToolpathRecord& record : read.Records) {
    if (record.Code < 0 || record.Code > 3) continue;
    EXPECT_EQ(record.Data.find_first_of("Ee"), std::string::npos) << record.Data;
    if (record.Code < 2) continue;
    ++arcs;
    const std::vector<std::string> f = SplitDataFields(record.Data);
    ASSERT_GE(f.size(), 6u) << record.Data;
    EXPECT_EQ(
        std::hypot(FieldNumber(f[2]) - FieldNumber(f[4]), FieldNumber(f[3]) - FieldNumber(f[5])), 2)
        << record.Data;
  }
  EXPECT_EQ(arcs, 2) << "the lead in and the lead out\n" << ReadWhole(pst);
}

// A line drawn at Z -3, cut with the depth typed as "Z" and a peck of 1: the tool goes down a
// peck at a time from the work's top to the line's own Z, never more in one pass, its plunges
// included, and the last pass runs at -3.
TEST_F(MillingWindow, ADepthTakenFromTheChainIsCutAPeckAtATime) {
  WriteIni();
  Start();
  DrawingDatabase& db = window.Session().Db;
  db.AddLine(0, 0, -3, 40, 0, -3);
  window.Shell().UpdateMenusByCounts();
  window.RedrawDrawing();
  QApplication::processEvents();
  window.Button("cmdChain")->click();
  ClickDrawing(window, 38, 0);
  window.Button("cmdChain")->click();
  ASSERT_TRUE(fs::exists(ChainTempFilePath(Data("Temp"), 1))) << Prompt();
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  ChooseToolFour(window);

  WindowAnswerer answers;
  answers.Then([](QWidget* window) { NameJob(window, "Own"); });
  answers.Then([](QWidget* mill) {
    TypeIntoBox(mill, "txtData(0)", "10");
    TypeIntoBox(mill, "txtData(1)", "5");
    TypeIntoBox(mill, "txtData(2)", "z");
    TypeIntoBox(mill, "txtData(3)", "1");
    Child<QRadioButton>(mill, "optComp(0)")->click();
    QTest::mouseClick(Child<QPushButton>(mill, "cmdGO"), Qt::LeftButton);
  });
  answers.Then([](QWidget* question) { AnswerYes(question); });
  answers.Then([](QWidget* question) { AnswerYes(question); });
  QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();

  const fs::path pst = Data("Mill Toolpath/Own.pst");
  ASSERT_TRUE(fs::exists(pst));
  const ToolpathReadResult read = ReadToolpathFile(pst);
  ASSERT_TRUE(read.Ok()) << read.Error;
  // The work's top: the rapid height less the safety distance of the operation line.
  double above = 0;
  double deepest = 0;
  int passes = 0;
  for (const ToolpathRecord& record : read.Records) {
    const std::vector<std::string> f = SplitDataFields(record.Data);
    if (record.Code == 10 && f.size() >= 13) {
      above = FieldNumber(f[12]) - FieldNumber(f[2]);
      deepest = above;
    }
    if (record.Code == 15) {
      above = deepest;
      ++passes;
    }
    if (record.Code != 1 || f.size() < 4) continue;
    const double z = FieldNumber(f[3]);
    EXPECT_GE(z, above - 1 - 1e-9) << record.Data << "\n" << ReadWhole(pst);
    EXPECT_GE(z, -3) << record.Data;
    deepest = std::min(deepest, z);
  }
  EXPECT_GT(passes, 3) << ReadWhole(pst);
  EXPECT_EQ(deepest, -3) << ReadWhole(pst);
}

TEST_F(MillingWindow, TheWrittenMovesAreOnTheScreenWhenAcceptToolpathIsAsked) {
  WriteIni();
  Start();
  DrawChainedPlate(window, Data("Temp"));
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  ChooseToolFour(window);
  ASSERT_EQ(ShownPixels(window, ColourIndex::kFeed), 0);
  ASSERT_EQ(ShownPixels(window, ColourIndex::kRapid), 0);

  WindowAnswerer answers;
  answers.Then([](QWidget* window) { NameJob(window, "Shown"); });
  answers.Then([](QWidget* mill) {
    TypeIntoBox(mill, "txtData(0)", "10");
    TypeIntoBox(mill, "txtData(1)", "5");
    TypeIntoBox(mill, "txtData(2)", "-3");
    TypeIntoBox(mill, "txtData(8)", "2");
    QTest::mouseClick(Child<QPushButton>(mill, "cmdGO"), Qt::LeftButton);
  });
  int feed = 0, rapid = 0;
  // The path runs 3 outside or inside each side; one of the two shows the feed colour.
  std::vector<int> sides;
  answers.Then([&](QWidget* question) {
    feed = ShownPixels(window, ColourIndex::kFeed);
    rapid = ShownPixels(window, ColourIndex::kRapid);
    for (const auto& [x, y, dx, dy] :
         {std::array<double, 4>{20, 0, 0, 3}, std::array<double, 4>{20, 30, 0, 3},
          std::array<double, 4>{0, 15, 3, 0}, std::array<double, 4>{40, 15, 3, 0}}) {
      sides.push_back(ShownPixels(window, ColourIndex::kFeed, x - dx, y - dy, 1) +
                      ShownPixels(window, ColourIndex::kFeed, x + dx, y + dy, 1));
    }
    AnswerNo(question);
  });
  QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  // Four sides of 40 and 30 drawing units at 2 pixels a unit, less what the rapids cover.
  EXPECT_GT(feed, 200);
  EXPECT_GT(rapid, 0);
  for (std::size_t i = 0; i < sides.size(); ++i) EXPECT_GT(sides[i], 0) << "side " << i;
}

TEST_F(MillingWindow, ARejectedOperationLeavesTheDialogTextsUnstored) {
  WriteIni();
  Start();
  ChainRectangle(0, 0, 40, 30);
  WindowAnswerer answers;
  answers.Then([](QWidget* window) { NameJob(window, "Plate"); });
  answers.Then([](QWidget* mill) {
    TypeIntoBox(mill, "txtData(2)", "-7");
    Child<QCheckBox>(mill, "chkIndex")->setChecked(true);
    TypeIntoBox(mill, "txtData(5)", "90");
    TypeIntoBox(mill, "txtData(7)", "4");
    TypeIntoBox(mill, "txtData(8)", "2");
    QTest::mouseClick(Child<QPushButton>(mill, "cmdGO"), Qt::LeftButton);
  });
  answers.Then([](QWidget* question) { AnswerNo(question); });
  QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "Mill2"), "");
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "HomeX"), "");
  EXPECT_FALSE(fs::exists(Data("Mill Toolpath/Plate.pst")));
  // The index record was written once: the option is cleared for the next operation.
  EXPECT_FALSE(Child<QCheckBox>(&machining->MillDialog(), "chkIndex")->isChecked());
}

TEST_F(MillingWindow, CompensationWithoutAToolDiameterIsRefusedAndTheDialogStays) {
  WriteIni();
  Start();
  ChainRectangle(0, 0, 40, 30);
  WindowAnswerer answers;
  std::string refusal;
  answers.Then([](QWidget* window) { NameJob(window, "Plate"); });
  answers.Then([](QWidget* mill) {
    TypeIntoBox(mill, "txtData(8)", "0");
    QTest::mouseClick(Child<QPushButton>(mill, "cmdGO"), Qt::LeftButton);
  });
  answers.Then([&refusal](QWidget* box) {
    refusal = box->windowTitle().toStdString() + ": " +
              qobject_cast<QMessageBox*>(box)->text().toStdString();
    qobject_cast<QMessageBox*>(box)->accept();
  });
  answers.Then([](QWidget* mill) {
    // Still the milling dialog: the user may correct the entry and leave.
    ASSERT_NE(dynamic_cast<frmMill*>(mill), nullptr) << mill->windowTitle().toStdString();
    QTest::mouseClick(Child<QPushButton>(mill, "cmdStop"), Qt::LeftButton);
  });
  QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_EQ(refusal, "Machining Error: Need Entry/Exit value for this Operation");
  EXPECT_FALSE(fs::exists(Data("Mill Toolpath/Plate.pst")));
}

// A peck so fine that the depth would need more passes than a file holds is refused before
// anything is cut: one pass to the whole depth would break the tool. Corrected, the same dialog
// cuts the depth in passes no deeper than the peck.
TEST_F(MillingWindow, APeckNeedingMorePassesThanAFileHoldsIsRefused) {
  EXPECT_EQ(RefusedThenCorrected("Deep", "-100", "0.001", {"txtData(3)", "7"}),
            "Machining Error: Number outside Range");

  const fs::path pst = Data("Mill Toolpath/Deep.pst");
  double level = 1e9;
  int plunges = 0;
  for (const double z : FeedLevels(pst)) {
    if (z >= level) continue;
    if (level < 1e9) {
      EXPECT_LE(level - z, 7 + 1e-9) << z;
    }
    level = z;
    ++plunges;
  }
  EXPECT_EQ(level, -100) << ReadWhole(pst);
  EXPECT_GT(plunges, 14);
}

// A depth typed without its sign lies above the rapid height and is refused; corrected to a depth
// typed with a decimal comma, the same dialog cuts the rectangle at that depth.
TEST_F(MillingWindow, ADepthAboveTheRapidHeightIsRefusedAndACommaDepthIsCut) {
  EXPECT_EQ(RefusedThenCorrected("Signless", "6", "0", {"txtData(2)", "-6,5"}),
            "Machining Error: Machining Depth above Rapid Height");

  const fs::path pst = Data("Mill Toolpath/Signless.pst");
  const std::vector<double> levels = FeedLevels(pst);
  ASSERT_FALSE(levels.empty()) << ReadWhole(pst);
  for (const double z : levels) EXPECT_EQ(z, -6.5) << ReadWhole(pst);
}

TEST_F(MillingWindow, OkWaitsForAChainAndTheMachiningButtonToggles) {
  WriteIni();
  Start();
  window.Session().Db.AddLine(0, 0, 0, 50, 0, 0);
  QAbstractButton* mode = window.Button("tbButton(10)");
  const auto picture = [mode]() { return mode->icon().pixmap(32, 32).toImage(); };
  const QImage first_picture = picture();
  EXPECT_FALSE(first_picture.isNull());
  QTest::mouseClick(mode, Qt::LeftButton);
  EXPECT_EQ(mode->toolTip().toStdString(), "Goto Drawing Mode");
  EXPECT_NE(picture(), first_picture);
  QTest::mouseClick(mode, Qt::LeftButton);
  EXPECT_EQ(mode->toolTip().toStdString(), "Goto Machining Mode");
  EXPECT_EQ(picture(), first_picture);
  for (int i = 1; i <= 7; ++i) {
    EXPECT_FALSE(window.Button("tbButton(" + std::to_string(i) + ")")->icon().isNull()) << i;
  }
  EXPECT_FALSE(window.Control("tbShow")->isVisible());
  EXPECT_TRUE(window.Control("IconPanel")->isVisible());

  WindowAnswerer answers;
  bool ok_enabled = true;
  answers.Then([](QWidget* window) { NameJob(window, "Plate"); });
  answers.Then([&ok_enabled](QWidget* mill) {
    ok_enabled = Child<QPushButton>(mill, "cmdGO")->isEnabled();
    QTest::mouseClick(Child<QPushButton>(mill, "cmdStop"), Qt::LeftButton);
  });
  QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_FALSE(ok_enabled) << "no chain file: nothing to machine";
}

TEST_F(MillingWindow, ChangeToolOpensTheToolWindowAndThenTheDialogAgain) {
  WriteIni();
  Start();
  ChainRectangle(0, 0, 40, 30);
  WindowAnswerer answers;
  answers.Then([](QWidget* window) { NameJob(window, "Plate"); });
  answers.Then([](QWidget* mill) {
    ASSERT_NE(dynamic_cast<frmMill*>(mill), nullptr);
    TypeIntoBox(mill, "txtData(2)", "-4");
    QTest::mouseClick(Child<QPushButton>(mill, "cmdChangeTool"), Qt::LeftButton);
  });
  answers.Then([](QWidget* tool) {
    ASSERT_NE(dynamic_cast<frmTool*>(tool), nullptr) << tool->windowTitle().toStdString();
    TypeIntoBox(tool, "Text1(0)", "9");
    TypeIntoBox(tool, "Text1(3)", "12");
    QTest::mouseClick(Child<QPushButton>(tool, "Command3D1"), Qt::LeftButton);
  });
  std::string depth_kept;
  answers.Then([&depth_kept](QWidget* mill) {
    ASSERT_NE(dynamic_cast<frmMill*>(mill), nullptr) << mill->windowTitle().toStdString();
    depth_kept = Child<QLineEdit>(mill, "txtData(2)")->text().toStdString();
    QTest::mouseClick(Child<QPushButton>(mill, "cmdStop"), Qt::LeftButton);
  });
  QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(depth_kept, "-4") << "the dialog is hidden, not remade";
  EXPECT_EQ(Child<QLabel>(&window, "pnlToolNumber")->text(), "9");
  EXPECT_EQ(Child<QLabel>(&window, "pnlDiameter")->text(), "12.0");
  EXPECT_FALSE(machining->ReopenTimer().isActive());
}

TEST_F(MillingWindow, ADoubleClickOnTheToolPanelOpensTheToolWindow) {
  WriteIni();
  Start();
  WindowAnswerer answers;
  bool tool_window = false;
  answers.Then([&tool_window](QWidget* tool) {
    tool_window = dynamic_cast<frmTool*>(tool) != nullptr;
    QTest::mouseClick(Child<QPushButton>(tool, "Command3D2"), Qt::LeftButton);
  });
  testing::DoubleClick(window.Control("pnlFeedrate"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(tool_window);
  QTest::qWait(100);
  EXPECT_TRUE(answers.Unexpected.empty()) << "one double-click, one window";

  // A click on the panel around the values opens it too.
  tool_window = false;
  answers.Then([&tool_window](QWidget* tool) {
    tool_window = dynamic_cast<frmTool*>(tool) != nullptr;
    QTest::mouseClick(Child<QPushButton>(tool, "Command3D2"), Qt::LeftButton);
  });
  QTest::mouseClick(window.Control("pnlTool"), Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(tool_window);
}

TEST_F(MillingWindow, ExtraFunctionsTakeTheBottomBarAndGiveTheMachiningBarBack) {
  WriteIni();
  Start();
  QWidget* functions = window.Control("tbFunction");
  QWidget* machining_bar = window.Control("tbShow");
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  QTest::mouseClick(window.Button("tbButton(0)"), Qt::LeftButton);
  EXPECT_TRUE(functions->isVisible());
  EXPECT_FALSE(machining_bar->isVisible());
  EXPECT_EQ(functions->property("Tag").toString(), "On");
  QTest::mouseClick(window.Button("tbButton(0)"), Qt::LeftButton);
  EXPECT_FALSE(functions->isVisible());
  EXPECT_TRUE(machining_bar->isVisible()) << "machining mode is still on";
  // Machining mode closes the function bar.
  QTest::mouseClick(window.Button("tbButton(0)"), Qt::LeftButton);
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  EXPECT_FALSE(functions->isVisible());
  EXPECT_FALSE(machining_bar->isVisible());
  EXPECT_EQ(functions->property("Tag").toString(), "Off");
}

}  // namespace
}  // namespace marvane::tessmark::ui::machining_test

namespace marvane::tessmark::ui::machining_test {
namespace {

TEST_F(MillingWindow, SelectPointTakesTheHomePointFromAPickAndStoresItOnlyWhenAccepted) {
  WriteIni();
  Start();
  ChainRectangle(0, 0, 40, 30);
  WindowAnswerer answers;
  std::string prompt_while_picking;
  std::vector<std::string> home_shown;
  answers.Then([](QWidget* window) { NameJob(window, "Plate"); });
  answers.Then([](QWidget* mill) {
    QTest::mouseClick(Child<QPushButton>(mill, "cmdSelect"), Qt::LeftButton);
  });
  QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_FALSE(machining->MillDialog().isVisible());
  EXPECT_TRUE(machining->HomePickPending);
  prompt_while_picking = Prompt();

  // A pick near the rectangle's far corner snaps to it; the dialog comes back with the point.
  answers.Then([&home_shown](QWidget* mill) {
    ASSERT_NE(dynamic_cast<frmMill*>(mill), nullptr) << mill->windowTitle().toStdString();
    for (const char* name : {"HomeX", "HomeY", "HomeZ"}) {
      home_shown.push_back(Child<QLineEdit>(mill, name)->text().toStdString());
    }
    QTest::mouseClick(Child<QPushButton>(mill, "cmdStop"), Qt::LeftButton);
  });
  Click(39, 29);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(std::string(platform::TrimSpaces(prompt_while_picking)), "Pick Point");
  EXPECT_EQ(home_shown, (std::vector<std::string>{"40.0", "30.0", "0.0"}));
  EXPECT_FALSE(machining->HomePickPending);
  EXPECT_EQ(window.Session().Command.nCommand, 0);
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "HomeX"), "") << "stored only after an accepted run";

  // Accepted, the picked point is stored.
  answers.Then([](QWidget* window) { NameJob(window, "Plate"); });
  answers.Then([](QWidget* question) { AnswerYes(question); });  // the drawing copy exists
  answers.Then([](QWidget* mill) {
    ASSERT_NE(dynamic_cast<frmMill*>(mill), nullptr) << mill->windowTitle().toStdString();
    TypeIntoBox(mill, "txtData(7)", "4");
    TypeIntoBox(mill, "txtData(8)", "2");
    TypeIntoBox(mill, "txtData(2)", "-1");
    QTest::mouseClick(Child<QPushButton>(mill, "cmdGO"), Qt::LeftButton);
  });
  answers.Then([](QWidget* question) { AnswerYes(question); });
  answers.Then([](QWidget* question) { AnswerYes(question); });
  QTest::mouseClick(window.Button("tbButton(3)"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "HomeX"), "40.0");
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "HomeY"), "30.0");
}

}  // namespace
}  // namespace marvane::tessmark::ui::machining_test

namespace marvane::tessmark::ui::machining_test {
namespace {

TEST_F(MillingWindow, TheDialogsTakeTheirCaptionsFromTheLanguageFile) {
  WriteIni();
  WriteWhole(Data("Marvane V5.rc"),
             "84 \"Werkzeug\"\r\n314 \"Sicherheitsabstand\"\r\n564 \"Links\"\r\n"
             "596 \"Werkzeugdaten\"\r\n660 \"Gut\"\r\n877 \"Punkt waehlen\"\r\n"
             "879 \"Werkzeug waehlen\"\r\n");
  Start();
  frmMill& mill = machining->MillDialog();
  EXPECT_EQ(Child<QPushButton>(&mill, "cmdSelect")->text(), "Punkt waehlen");
  EXPECT_EQ(Child<QPushButton>(&mill, "cmdGO")->text(), "Gut");
  EXPECT_EQ(Child<QLabel>(&mill, "lblClear")->text(), "Sicherheitsabstand");
  EXPECT_EQ(Child<QRadioButton>(&mill, "optComp(1)")->toolTip(), "Links");
  // Entries the file does not hold keep their built-in texts.
  EXPECT_EQ(Child<QPushButton>(&mill, "cmdStop")->text(), "Cancel");
  frmTool& tool = machining->ToolDialog();
  EXPECT_EQ(tool.windowTitle(), "Werkzeug waehlen");
  EXPECT_EQ(Child<QLabel>(&tool, "box(0)")->text(), "Werkzeug");
  EXPECT_EQ(Child<QPushButton>(&tool, "Command3D1")->toolTip(), "Gut");
}

TEST_F(MillingWindow, WithoutALanguageFileTheDialogsKeepTheirOwnCaptions) {
  WriteIni();
  Start();
  frmTool& tool = machining->ToolDialog();
  EXPECT_EQ(tool.windowTitle(), "Select Tool type and Number");
  EXPECT_EQ(Child<QLabel>(&tool, "box(0)")->text(), " Tool No.");
  EXPECT_EQ(Child<QWidget>(&tool, "barTools(10)")->toolTip(),
            "Place the Tool Data on the Clipboard");
  EXPECT_EQ(Child<QPushButton>(&machining->MillDialog(), "cmdSelect")->text(), "Select Point");
}

}  // namespace
}  // namespace marvane::tessmark::ui::machining_test
