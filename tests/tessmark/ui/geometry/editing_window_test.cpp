// The editing commands in the running program: clicks in the real drawing window, keys, the
// selection bar and the transform and offset windows, each result checked in the element store.

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tessmark/geometry/chain_file.h"
#include "tessmark/geometry/chaining.h"
#include "tessmark/geometry/dimension_geometry.h"
#include "tessmark/geometry/oops_undelete.h"
#include "tessmark/geometry/value_dialog_focus.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/command_engine_wiring.h"
#include "tessmark/ui/geometry/construction_wiring.h"
#include "tessmark/ui/geometry/editing_wiring.h"
#include "tessmark/ui/geometry/transform_dialogs.h"
#include "tests/tessmark/ui/support/drawing_window_driver.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::RunningProgram;

// The program with a view of known scale, no mouse-bounce pause and a clean drawing.
struct EditingProgram {
  // The program is built from the folder, so the member order below matters. The view is set
  // before a test can click, because clicks are given in drawing units and need a known scale.
  // With MouseBounce at 0 a test can send its picks one straight after another.
  explicit EditingProgram(const std::string& name) : folder(name), run(folder) {
    testing::SetDrivenView(run.Window());
    run.program.CommandEngine()->Engine().Options.MouseBounce = 0;
  }
  TessmarkSession& Session() { return run.Window().Session(); }
  DrawingDatabase& Db() { return Session().Db; }

  // Takes drawing units, not pixels. The pending events are run before returning, so that a test
  // can check the store on its next line.
  void Click(double x, double y) {
    testing::ClickDrawing(run.Window(), x, y);
    QApplication::processEvents();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    testing::PressDrawingKey(run.Window(), key, modifiers, text);
  }
  void Choose(const char* entry) { testing::ChooseEntry(run.Window(), entry); }
  void Press(const char* button) {
    QAbstractButton* control = run.Window().Button(button);
    ASSERT_NE(control, nullptr) << button;
    control->click();
    QApplication::processEvents();
  }
  // A new element goes to the end of the store, so Count read straight after AddLine is the index
  // of the new line. In the record D[1] to D[3] hold x, y, z of the first end and D[4] to D[6]
  // those of the second; D[0] takes no part.
  std::int32_t Line(double x1, double y1, double x2, double y2) {
    Db().AddLine(x1, y1, 0, x2, y2, 0);
    return Db().Store.Count;
  }
  // The element becomes the only member of a new group.
  std::int32_t Grouped(std::int32_t index) {
    // Builds the group directly in the data instead of through picks. The steps depend on each
    // other: the slot must be taken before its number is written, and the element must be loaded
    // into Current before its Group is changed and saved back.
    ChainContext& chains = run.program.DrawingFiles().Chains();
    NewChainSlot(chains);
    Db().LoadElem(index);
    // The sign of the group word tells the kinds apart: a group holds its slot number negated, a
    // chain made with cmdChain a positive number, and 0 means neither. Slot 2, for example, is
    // stored as -2.
    Db().Current.Group = static_cast<std::int16_t>(-chains.State.CurrentSlot);
    Db().SaveElem(index);
    // No command ran to form this group, so the session's count is raised by hand to agree with
    // the store.
    ++Session().Command.GroupCount;
    return index;
  }
  // Xform of the group through its menu entry: `fill` types into the dialog, OK is pressed and
  // `boxes` message boxes after it are closed. The texts of the windows seen come back.
  template <typename Fill>
  std::vector<std::string> Xform(Fill fill, int boxes = 0) {
    // The answers are queued before the menu entry is chosen, because the windows open and must be
    // closed while Choose is still running. That also lets the handler hold `fill` by reference:
    // it is used before this function returns.
    WindowAnswerer answers;
    answers.Then([&fill](QWidget* window) {
      auto* xform = dynamic_cast<frmXform*>(window);
      // A failed ASSERT leaves just this handler, not the test.
      ASSERT_NE(xform, nullptr);
      fill(*xform);
      xform->OkButton()->click();
    });
    for (int i = 0; i < boxes; ++i) answers.Then([](QWidget* box) { box->close(); });
    Choose("mnuMXformChain");
    EXPECT_TRUE(answers.Done());
    // Windows left without an answer count as a failure here only when no message box was
    // expected. A caller that passes `boxes` checks the returned texts itself.
    if (boxes == 0) {
      EXPECT_TRUE(answers.Unexpected.empty());
    }
    return answers.Seen;
  }
  std::vector<std::int32_t> Live(std::int16_t type) {
    std::vector<std::int32_t> found;
    // Deleting an element changes its type and leaves its record in place, so comparing with the
    // plain type passes over deleted ones. The indexes come back in ascending store order.
    for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= Db().Store.Count; ++i) {
      if (Db().Store.TypeAt(i) == type) found.push_back(i);
    }
    return found;
  }

  // Declared before `run`, which is constructed from it. Members are destroyed in reverse, so the
  // program is gone before its folder.
  DataFolder folder;
  RunningProgram run;
};

TEST(EditingWindowTest, TrimALineToAnotherAndOopsItBack) {
  EditingProgram p("trim");
  ASSERT_TRUE(p.run.opened);
  const auto trimmed = p.Line(0, 0, 40, 0);
  const auto trimming = p.Line(20, -10, 20, 10);

  p.Choose("mnuMTrimOrExtend");
  // The first pick names the line to trim and also the piece to keep. The cut falls at x = 20 and
  // the click at x = 30, so the part from 20 to 40 stays.
  p.Click(30, 0);
  EXPECT_EQ(p.Session().Command.FirstPick, trimmed);
  p.Click(20, 6);
  // A reference into the store, not a copy: the checks after Oops read the restored values through
  // it.
  const ElementRecord& line = p.Db().Store[trimmed];
  // The smaller and larger x are compared because the test does not depend on which end of the
  // record the cut point is written to.
  EXPECT_NEAR(std::min(line.D[1], line.D[4]), 20, 1e-9);
  EXPECT_NEAR(std::max(line.D[1], line.D[4]), 40, 1e-9);
  EXPECT_EQ(p.Db().Store[trimming].D[2], -10);
  EXPECT_EQ(p.Session().Command.nSelect, 1) << "the command repeats";

  // Ctrl+Z is Oops: the trimmed line is whole again.
  p.Key(Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
  EXPECT_NEAR(std::min(line.D[1], line.D[4]), 0, 1e-9);
  EXPECT_NEAR(std::max(line.D[1], line.D[4]), 40, 1e-9);
}

// A three-quarter arc cut by a line on its own sweep keeps the piece that was clicked, even where
// the shorter way round from the click to the cut runs off the arc; Oops makes it whole again.
TEST(EditingWindowTest, TrimAThreeQuarterArcKeepsTheClickedPieceAndOopsItBack) {
  EditingProgram p("trimarc");
  ASSERT_TRUE(p.run.opened);
  // The arguments are centre x, y, z, radius, start angle and end angle in degrees, and they land
  // in D[1] to D[6] in that order. This arc leaves the quarter from 270 to 360 open.
  p.Db().AddArc(0, 0, 0, 20, 0, 270);
  const std::int32_t arc = p.Db().Store.Count;
  // x = 20 cos 250 degrees crosses the circle at 110 and 250 degrees.
  const double cut_x = 20 * std::cos(250 * M_PI / 180);
  p.Line(cut_x, -30, cut_x, 30);

  p.Choose("mnuMTrimOrExtend");
  // The click lies at 10 degrees. Anticlockwise it is 240 degrees to the cut at 250, along the
  // arc; clockwise it is just 120, but that way crosses the open quarter. The piece kept must
  // follow the arc, giving 0 to 250.
  p.Click(20 * std::cos(10 * M_PI / 180), 20 * std::sin(10 * M_PI / 180));
  EXPECT_EQ(p.Session().Command.FirstPick, arc);
  // The line cuts the arc twice, at y of about 18.8 and -18.8. Picking it at y = -22 chooses the
  // lower crossing, at 250 degrees.
  p.Click(cut_x, -22);
  const ElementRecord& trimmed = p.Db().Store[arc];
  EXPECT_NEAR(trimmed.D[5], 0, 1e-9);
  EXPECT_NEAR(trimmed.D[6], 250, 1e-9);

  p.Key(Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
  EXPECT_NEAR(trimmed.D[5], 0, 1e-9);
  EXPECT_NEAR(trimmed.D[6], 270, 1e-9);
}

TEST(EditingWindowTest, BreakAtMiddleAndOopsWithTheInsertKey) {
  EditingProgram p("break");
  ASSERT_TRUE(p.run.opened);
  const auto line = p.Line(0, 0, 40, 0);
  p.Choose("mnuMBreakAtMiddle");
  p.Click(10, 0);
  // The broken line keeps its index and its first half, ending at x = 20, and the second half is a
  // new element. That makes two live lines from one.
  ASSERT_EQ(p.Live(ElementType::kLine).size(), 2u);
  EXPECT_NEAR(p.Db().Store[line].D[4], 20, 1e-9);

  p.Key(Qt::Key_Insert, Qt::NoModifier, QString());
  // Oops has to undo both effects: the added half disappears from the live lines and the original
  // gets its end at 40 back.
  EXPECT_EQ(p.Live(ElementType::kLine), std::vector<std::int32_t>{line});
  EXPECT_NEAR(p.Db().Store[line].D[4], 40, 1e-9);
}

TEST(EditingWindowTest, DeleteAndUndeleteFromTheSelectionBar) {
  EditingProgram p("undelete");
  ASSERT_TRUE(p.run.opened);
  const auto line = p.Line(0, 0, 40, 0);
  p.run.Window().Dispatch().Dispatch("cmdDelete");
  p.Click(10, 0);
  // Deletion swaps the type for its deleted counterpart and keeps the index, which is what lets
  // the undelete below find the same record again.
  EXPECT_EQ(p.Db().Store.TypeAt(line), DeletedTypeOf(ElementType::kLine));
  p.run.Window().Dispatch().Dispatch("barSelect(6)");
  QApplication::processEvents();
  EXPECT_EQ(p.Db().Store.TypeAt(line), ElementType::kLine);
}

TEST(EditingWindowTest, RotateAGroupByATypedAngleWithThreeCopies) {
  EditingProgram p("rotate");
  ASSERT_TRUE(p.run.opened);
  // The far end starts at (20, 0). The typed 45*2 is worked out as 90, so three copies put it at
  // (0, 20), (-20, 0) and (0, -20), and copy mode leaves the original where it was.
  p.Grouped(p.Line(10, 0, 20, 0));
  p.Db().RotationCentre = {0, 0};
  p.Session().Command.CopyMode = true;

  p.Xform([](frmXform& xform) {
    xform.RotationAngle->setText("45*2");
    xform.Repetitions->setText("3");
  });

  std::vector<std::pair<long, long>> ends;
  for (auto i : p.Live(ElementType::kLine)) {
    // Rounded to whole numbers so that the ends can be sorted and compared exactly, without the
    // small errors of sine and cosine.
    ends.emplace_back(std::lround(p.Db().Store[i].D[4]), std::lround(p.Db().Store[i].D[5]));
  }
  std::sort(ends.begin(), ends.end());
  EXPECT_EQ(ends, (std::vector<std::pair<long, long>>{{-20, 0}, {0, -20}, {0, 20}, {20, 0}}));
  // Running the dialog must not change the session's copy mode.
  EXPECT_TRUE(p.Session().Command.CopyMode);
}

// 1e20 degrees lie 280 past whole turns: the arc turns as by 280, its points and its angles
// alike, instead of its angles collapsing into a whole circle.
TEST(EditingWindowTest, AnArcTurnedByAHugeTypedAngleTurnsByWhatLiesPastWholeTurns) {
  std::vector<std::array<double, 7>> turned;
  for (const char* angle : {"1e20", "280"}) {
    // Each angle gets its own program, so the second turn starts from an untouched arc and the two
    // records can be compared field by field.
    EditingProgram p(std::string("rotate-huge-") + angle);
    ASSERT_TRUE(p.run.opened);
    p.Db().AddArc(10, 0, 0, 5, 0, 90);
    const auto arc = p.Grouped(p.Db().Store.Count);
    p.Db().RotationCentre = {0, 0};
    p.Session().Command.CopyMode = false;
    p.Xform([angle](frmXform& xform) { xform.RotationAngle->setText(angle); });
    turned.push_back(p.Db().Store[arc].D);
  }
  ASSERT_EQ(turned.size(), 2u);
  for (std::size_t k = 1; k <= 6; ++k) EXPECT_NEAR(turned[0][k], turned[1][k], 1e-6) << k;
  // Agreement between the two runs would not show a sweep lost in both, so the 90 degrees from
  // start to end are checked separately.
  EXPECT_NEAR(turned[1][6] - turned[1][5], 90, 1e-6);
}

// Copies asked for beyond any count the store can hold: it fills with copies, says it is full,
// and the original stays in the drawing.
TEST(EditingWindowTest, CopiesBeyondTheStoreFillItAndKeepTheOriginal) {
  EditingProgram p("copies-beyond");
  ASSERT_TRUE(p.run.opened);
  // The points added next stop two short of the highest index, which leaves room for exactly two
  // copies. With an offset of 5 they start at x = 15 and 20, beside the original at 10.
  p.Grouped(p.Line(10, 0, 20, 0));
  while (p.Db().Store.Count < ElementStore::kMaximumIndex - 2) p.Db().AddPoint(0, 50, 0);
  p.Session().Command.CopyMode = true;
  const std::vector<std::string> seen = p.Xform(
      [](frmXform& xform) {
        xform.XOffset->setText("5");
        xform.Repetitions->setText("1e308");
      },
      1);
  // The first text is the Xform window itself and the second the message that follows it.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[1].find("Maximum Geometry Items Exceeded"), std::string::npos) << seen[1];
  EXPECT_EQ(p.Db().Store.Count, ElementStore::kMaximumIndex);
  std::vector<double> starts;
  for (auto i : p.Live(ElementType::kLine)) starts.push_back(p.Db().Store[i].D[1]);
  std::sort(starts.begin(), starts.end());
  EXPECT_EQ(starts, (std::vector<double>{10, 15, 20}));
}

TEST(EditingWindowTest, MoveWithRepetitionsIsRefusedAndChangesNothing) {
  EditingProgram p("move-reps");
  ASSERT_TRUE(p.run.opened);
  const auto line = p.Grouped(p.Line(10, 0, 20, 0));
  p.Session().Command.CopyMode = false;

  // The shared Xform helper is not used, because after the message the dialog comes back and has
  // to be cancelled. The three answers are the filled dialog, the error box and the dialog again.
  WindowAnswerer answers;
  answers.Then([](QWidget* window) {
    auto* xform = dynamic_cast<frmXform*>(window);
    ASSERT_NE(xform, nullptr);
    xform->XOffset->setText("5");
    xform->Repetitions->setText("2");
    xform->OkButton()->click();
  });
  answers.Then([](QWidget* box) { box->close(); });
  answers.Then([](QWidget* window) { dynamic_cast<frmXform*>(window)->CancelButton()->click(); });
  p.Choose("mnuMXformChain");
  ASSERT_EQ(answers.Seen.size(), 3u);
  EXPECT_EQ(answers.Seen[1], "Error: Move selected with Multiple Repetitions");
  EXPECT_EQ(p.Db().Store[line].D[1], 10);
  // The grouped line was the last element, so a Count equal to its index means nothing was added.
  EXPECT_EQ(p.Db().Store.Count, line);
}

// A scale along x that leaves the drawing's last line without length is refused, and the line
// stays in the drawing as it was.
TEST(EditingWindowTest, AScaleRefusedAsZeroLengthKeepsTheLastLine) {
  EditingProgram p("scale-last");
  ASSERT_TRUE(p.run.opened);
  // Drawn first so that the grouped line is the last element of the store, the case this test is
  // about.
  p.Line(0, 10, 40, 10);
  const auto line = p.Grouped(p.Line(10, 0, 20, 0));
  p.Db().RotationCentre = {0, 0};
  p.Session().Command.CopyMode = false;

  // The X after the number limits the scale to x. The ends at 10 and 20 would come to 0.00001 and
  // 0.00002, a length of 0.00001, which is refused as zero.
  const std::vector<std::string> seen =
      p.Xform([](frmXform& xform) { xform.Scale->setText("0.000001X"); }, 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], "Geometry Error: Zero Length not allowed");
  EXPECT_EQ(p.Db().Store.Count, line);
  EXPECT_EQ(p.Db().Store.TypeAt(line), ElementType::kLine);
  EXPECT_EQ(p.Db().Store[line].D[1], 10);
  EXPECT_EQ(p.Db().Store[line].D[4], 20);
}

// A small hole in a group scaled along x through the Xform dialog: agreed to become lines, it
// stays in the drawing as chords stretched along x, not a line of no length that is lost.
TEST(EditingWindowTest, ASmallHoleScaledAlongXStaysAsStretchedChords) {
  EditingProgram p("scale-hole");
  ASSERT_TRUE(p.run.opened);
  // A start of 0 and an end of 360 make a full circle. The rotation centre is set on its centre
  // below, so scaling stretches the hole without moving it.
  p.Db().AddArc(10, 10, 0, 0.05, 0, 360);
  p.Grouped(p.Db().Store.Count);
  p.Db().RotationCentre = {10, 10};
  p.Session().Command.CopyMode = false;

  // Answered by hand rather than through the Xform helper, which would close the question; here it
  // has to be accepted with OK for the arc to become lines.
  WindowAnswerer answers;
  answers.Then([](QWidget* window) {
    auto* xform = dynamic_cast<frmXform*>(window);
    ASSERT_NE(xform, nullptr);
    xform->Scale->setText("2X");
    xform->OkButton()->click();
  });
  answers.Then([](QWidget* box) {
    auto* question = qobject_cast<QMessageBox*>(box);
    ASSERT_NE(question, nullptr);
    question->button(QMessageBox::Ok)->click();
  });
  p.Choose("mnuMXformChain");
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty());

  const auto chords = p.Live(ElementType::kLine);
  ASSERT_EQ(chords.size(), 3u);
  double widest = 0;
  for (auto i : chords) {
    // Halving the x distance undoes the stretch, so a chord's start has to land back on the circle
    // of radius 0.05.
    const auto& d = p.Db().Store[i].D;
    // On the ellipse the circle becomes: x stretched twice about the centre.
    EXPECT_NEAR(std::hypot((d[1] - 10) / 2, d[2] - 10), 0.05, 1e-9);
    // The greatest x distance has to reach 2 * 0.05 = 0.1. Without this check, chords that start
    // near the short axis could pass and say nothing of the full stretch.
    widest = std::max(widest, std::fabs(d[1] - 10));
  }
  EXPECT_NEAR(widest, 0.1, 1e-9);
}

// Scale 0.5 with three copies shrinks through the rotation centre (0.5, 0, -0.5): the copy at 0
// is left out, the one beyond turns its arc half a turn with a positive radius, and the
// original stays once.
TEST(EditingWindowTest, ShrinkingCopiesThroughTheCentreKeepPositiveRadii) {
  EditingProgram p("shrink-copies");
  ASSERT_TRUE(p.run.opened);
  // The factors 0.5, 0 and -0.5 applied to the centre (20, 20) give (10, 10), the rotation centre
  // and (-10, -10). At -0.5 the radius 10 becomes 5 rather than -5, and 180 is added to the
  // angles: 10 to 100 turns into 190 to 280.
  p.Db().AddArc(20, 20, 0, 10, 10, 100);
  const auto arc = p.Db().Store.Count;
  p.Grouped(arc);
  p.Db().RotationCentre = {0, 0};
  p.Session().Command.CopyMode = true;

  p.Xform([](frmXform& xform) {
    xform.Scale->setText("0.5");
    xform.Repetitions->setText("3");
  });

  std::vector<std::array<double, 5>> arcs;
  for (auto i : p.Live(ElementType::kArc)) {
    const auto& d = p.Db().Store[i].D;
    // Centre x and y, radius and the two angles. D[3], the height, is left out, and sorting by
    // centre x first gives the order of the expected list.
    arcs.push_back({d[1], d[2], d[4], d[5], d[6]});
  }
  std::sort(arcs.begin(), arcs.end());
  const std::vector<std::array<double, 5>> expected = {
      {-10, -10, 5, 190, 280}, {10, 10, 5, 10, 100}, {20, 20, 10, 10, 100}};
  // The sizes are asserted before the loop, which indexes both lists by the same number.
  ASSERT_EQ(arcs.size(), expected.size());
  for (std::size_t k = 0; k < arcs.size(); ++k) {
    for (std::size_t j = 0; j < 5; ++j) EXPECT_NEAR(arcs[k][j], expected[k][j], 1e-9) << k;
  }
}

TEST(EditingWindowTest, OffsetAChainedSquareByATypedDistance) {
  EditingProgram p("offset");
  ASSERT_TRUE(p.run.opened);
  const auto first = p.Line(0, 0, 20, 0);
  p.Line(20, 0, 20, 20);
  p.Line(20, 20, 0, 20);
  p.Line(0, 20, 0, 0);
  // The first cmdChain starts chaining, the click picks the side to follow, and the second
  // cmdChain ends it. The positive group word checked below shows that the square became a chain.
  p.run.Window().Dispatch().Dispatch("cmdChain");
  p.Click(5, 0);
  p.run.Window().Dispatch().Dispatch("cmdChain");
  ASSERT_GT(p.Db().Store[first].Group, 0);
  // A finished chain also has a temporary file, named by its number, here 1.
  EXPECT_TRUE(std::filesystem::exists(ChainTempFilePath(p.Session().Paths.temp_folder, 1)));
  EXPECT_TRUE(p.run.Window().MenuAction("mnuMOffsetChain")->isEnabled());
  EXPECT_EQ(p.Session().Command.ChainStarted, false);
  // Taken before the offset, so that elements with a higher index are the ones the command added.
  const std::int32_t count = p.Db().Store.Count;

  // Queued before both the menu entry and the pick, so the answer is ready whenever the window
  // opens.
  WindowAnswerer answers;
  answers.Then([](QWidget* window) {
    auto* offset = dynamic_cast<frmOffset*>(window);
    ASSERT_NE(offset, nullptr);
    offset->Distance->setText("-2");
    offset->Repetitions->setText("1");
    offset->Left->setChecked(true);
    offset->OkButton()->click();
  });
  p.Choose("mnuMOffsetChain");
  // Choosing the entry leaves the command waiting for its first pick, and the click that follows
  // names the chain by one of its sides.
  EXPECT_EQ(p.Session().Command.nCommand, 5412);
  EXPECT_EQ(p.Session().Command.nSelect, 1);
  p.Click(5, 0);
  EXPECT_EQ(p.Session().Command.Pick.FoundElement, first);
  EXPECT_TRUE(answers.Done());
  ASSERT_GT(p.Db().Store.Count, count) << "the offset copy was added";
  // Starting values far outside the drawing, so the first x read replaces both.
  double min_x = 1e9, max_x = -1e9;
  for (std::int32_t i = count + 1; i <= p.Db().Store.Count; ++i) {
    // A deleted element has a negative type and is not part of the result.
    if (p.Db().Store.TypeAt(i) < 0) continue;
    for (double x : {p.Db().Store[i].D[1], p.Db().Store[i].D[4]}) {
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
    }
    // The copies carry a negative word, so they form a group and not another chain.
    EXPECT_LT(p.Db().Store[i].Group, 0) << "the copies form a group";
  }
  // The chain runs anticlockwise, so left of it is inside: the copy is the 16 x 16 square.
  EXPECT_NEAR(max_x - min_x, 16, 1e-6);
}

TEST(EditingWindowTest, FilletChainRoundsTheCornersAndTheRoundedSquareIsANewGroup) {
  EditingProgram p("fillet-chain");
  ASSERT_TRUE(p.run.opened);
  const auto first = p.Line(0, 0, 20, 0);
  p.Line(20, 0, 20, 20);
  p.Line(20, 20, 0, 20);
  p.Line(0, 20, 0, 0);
  p.run.Window().Dispatch().Dispatch("cmdChain");
  p.Click(5, 0);
  p.run.Window().Dispatch().Dispatch("cmdChain");
  ASSERT_GT(p.Db().Store[first].Group, 0);
  // The element and group counts are taken after chaining, so the checks at the end see just what
  // the fillet adds.
  const std::int32_t count = p.Db().Store.Count;
  const int groups = p.Session().Command.GroupCount;

  WindowAnswerer answers;
  answers.Then([](QWidget* window) {
    auto* offset = dynamic_cast<frmOffset*>(window);
    ASSERT_NE(offset, nullptr);
    // The entry opens the offset window with its fillet options already set. The test checks them
    // and does not set them, so a lost preset shows up here.
    EXPECT_TRUE(offset->FilletChain->isChecked());
    EXPECT_TRUE(offset->RollCorners->isChecked());
    // In this mode the distance field gives the corner radius.
    offset->Distance->setText("3");
    offset->Repetitions->setText("1");
    offset->OkButton()->click();
  });
  p.Choose("mnuMFilletChain");
  EXPECT_EQ(p.Session().Command.nCommand, 15412);
  p.Click(5, 0);
  EXPECT_TRUE(answers.Done());
  // Four sides and four corner arcs of radius 3, all members of one new group.
  int lines = 0, arcs = 0;
  std::set<std::int16_t> words;
  for (std::int32_t i = count + 1; i <= p.Db().Store.Count; ++i) {
    if (p.Db().Store.TypeAt(i) < 0) continue;
    const auto& e = p.Db().Store[i];
    // The comparison adds 1 for a line and 0 otherwise.
    lines += p.Db().Store.TypeAt(i) == ElementType::kLine;
    if (p.Db().Store.TypeAt(i) == ElementType::kArc) {
      ++arcs;
      EXPECT_NEAR(e.D[4], 3, 1e-6);
    }
    words.insert(e.Group);
  }
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(arcs, 4);
  // A single distinct word among the new elements shows that they share one group; its negative
  // sign, checked next, shows that it is a group and not a chain.
  ASSERT_EQ(words.size(), 1u);
  EXPECT_LT(*words.begin(), 0);
  EXPECT_EQ(p.Session().Command.GroupCount, groups + 1);
}

// A spike 2 wide at the open end of a chain cannot keep a fillet of radius 1: the picked chain
// stays as it was, with nothing added, rather than being swapped for what little comes back.
TEST(EditingWindowTest, FilletChainThatWouldLoseTheChainsEndKeepsTheChain) {
  EditingProgram p("fillet-spike");
  ASSERT_TRUE(p.run.opened);
  const auto first = p.Line(0, 0, 10, 0);
  // The sides meet at (10, 0) at an angle whose tangent is 2 / 10, about 11.3 degrees. A fillet of
  // radius 1 would touch them 1 / tan(5.65 degrees), about 10.1, from the corner, but the first
  // side is just 10 long.
  const auto second = p.Line(10, 0, 0, 2);
  p.run.Window().Dispatch().Dispatch("cmdChain");
  p.Click(2, 0);
  p.run.Window().Dispatch().Dispatch("cmdChain");
  ASSERT_GT(p.Db().Store[first].Group, 0);
  const std::int32_t count = p.Db().Store.Count;

  WindowAnswerer answers;
  answers.Then([](QWidget* window) {
    auto* offset = dynamic_cast<frmOffset*>(window);
    ASSERT_NE(offset, nullptr);
    offset->Distance->setText("1");
    offset->Repetitions->setText("1");
    offset->OkButton()->click();
  });
  p.Choose("mnuMFilletChain");
  p.Click(2, 0);
  EXPECT_TRUE(answers.Done());
  // The types are tested instead of Count, because elements that were added and then deleted again
  // may still take up places in the store.
  for (std::int32_t i = count + 1; i <= p.Db().Store.Count; ++i)
    EXPECT_LT(p.Db().Store.TypeAt(i), 0) << "element " << i << " was added";
  for (const auto index : {first, second}) {
    EXPECT_GT(p.Db().Store.TypeAt(index), 0) << "element " << index << " was deleted";
  }
  EXPECT_EQ(p.Db().Store[second].D[4], 0);
  EXPECT_EQ(p.Db().Store[second].D[5], 2);
}

TEST(EditingWindowTest, TrimRefusesTheSameElementPickedTwice) {
  EditingProgram p("trim-twice");
  ASSERT_TRUE(p.run.opened);
  const auto line = p.Line(0, 0, 40, 0);
  p.Line(20, -10, 20, 10);
  p.Choose("mnuMTrimOrExtend");
  p.Click(30, 0);
  // A click elsewhere on the line already picked is no second element. The command stays at its
  // second pick and keeps the first one; a completed trim would have gone back to 1.
  p.Click(10, 0);
  EXPECT_EQ(p.Session().Command.nSelect, 2) << "the second pick is asked for again";
  EXPECT_EQ(p.Session().Command.FirstPick, line);
  EXPECT_EQ(p.Db().Store[line].D[4], 40);
}

TEST(EditingWindowTest, DimensionTwoPointsAndTheDiameterOfAnArc) {
  EditingProgram p("dimensions");
  ASSERT_TRUE(p.run.opened);
  // Without a grid the clicked points are taken where the mouse is, which is why the positions
  // below are compared within half a unit.
  p.Session().Stored.Grid = 0;
  p.Line(0, -40, 40, -40);
  p.Choose("mnuDPoints");
  p.Click(0, 0);
  p.Click(40, 0);
  p.Click(20, 20);
  const std::int32_t linear = p.Db().Store.Count;
  ASSERT_EQ(p.Db().Store.TypeAt(linear), ElementType::kDimension);
  const ElementRecord& d = p.Db().Store[linear];
  // The linear dimension keeps the x of its two points in D[1] and D[3] and the height of its line
  // in D[6], here 0, 40 and 20.
  EXPECT_NEAR(d.D[1], 0, 0.5);
  EXPECT_NEAR(d.D[3], 40, 0.5);
  EXPECT_NEAR(d.D[6], 20, 0.5);
  EXPECT_LT(d.Colour, 1000);
  EXPECT_EQ(p.Db().Counters.Annotations, 1);

  p.Db().AddArc(0, 60, 0, 10, 0, 270);
  const std::int32_t arc = p.Db().Store.Count;
  // The switch is set and confirmed before the arc is picked, so the dimension is made in that
  // state.
  p.run.Window().Dispatch().Dispatch("barToggle(0).0");
  ASSERT_TRUE(p.Session().Command.ArcOver180);
  p.Choose("mnuDElement");
  p.Click(10, 60);
  EXPECT_EQ(p.Session().Command.FirstPick, arc);
  p.Click(30, 80);
  const std::int32_t diameter = p.Db().Store.Count;
  ASSERT_EQ(p.Db().Store.TypeAt(diameter), ElementType::kDimension);
  // The arc's radius 10 comes back negated, and Colour reaches 1000 or more where the linear
  // dimension stayed below it. Code that reads these two fields must expect more than a plain
  // radius and colour.
  EXPECT_EQ(p.Db().Store[diameter].D[4], -10);
  EXPECT_GE(p.Db().Store[diameter].Colour, 1000);
}

// A dimension line placed level with the first point but between the heights is drawn upright;
// a press on it picks it there.
TEST(EditingWindowTest, AnUprightDimensionLevelWithItsFirstPointIsPickedOnItsLine) {
  EditingProgram p("upright-dimension");
  ASSERT_TRUE(p.run.opened);
  p.Session().Stored.Grid = 0;
  p.Line(100, -40, 140, -40);
  p.Choose("mnuDPoints");
  p.Click(0, 0);
  p.Click(40, 80);
  // Level with the first point in x, and between the heights 0 and 80 of the two points.
  p.Click(0, 40);
  const std::int32_t dimension = p.Db().Store.Count;
  ASSERT_EQ(p.Db().Store.TypeAt(dimension), ElementType::kDimension);
  ASSERT_NEAR(p.Db().Store[dimension].D[5], 0, 0.5);
  p.run.Window().Dispatch().Dispatch("cmdDelete");
  // At (0, 70) the click is on the upright line at x = 0 but 30 above the spot where the dimension
  // was placed. A dimension lying flat at y = 40 would not be hit there.
  p.Click(0, 70);
  EXPECT_EQ(p.Db().Store.TypeAt(dimension), DeletedTypeOf(ElementType::kDimension));
}

// Two lines picked clockwise, the dimension placed between them: the small angle is measured,
// and the dimension is picked and shown on the side where it was placed.
TEST(EditingWindowTest, AnAngleDimensionPickedClockwiseMeasuresTheSmallAngle) {
  EditingProgram p("angle-dimension");
  ASSERT_TRUE(p.run.opened);
  p.Session().Stored.Grid = 0;
  p.Line(0, 0, 40, 0);
  p.Line(0, 0, 0, 40);
  // With the switch for arcs over 180 degrees on, the small angle could not be expected, so its
  // state is made sure of first.
  ASSERT_FALSE(p.Session().Command.ArcOver180);
  p.Choose("mnuDAngle");
  // The upright line is picked first and the level one second, which runs clockwise from 90
  // degrees to 0. Placing at (15, 15) points to 45 degrees, between them.
  p.Click(0, 30);
  p.Click(30, 0);
  p.Click(15, 15);
  const std::int32_t angle = p.Db().Store.Count;
  ASSERT_EQ(p.Db().Store.TypeAt(angle), ElementType::kAngleDimension);
  ASSERT_TRUE(p.Db().LoadElem(angle));
  // A copy, because the layout function may write to the element it is given. The angles and the
  // radius are read from this copy afterwards.
  CurrentElement laid_out = p.Db().Current;
  const DimensionMeasure measure = DimensionGeometry(laid_out, {});
  EXPECT_NEAR(measure.Value, 90, 1);
  EXPECT_EQ(measure.Text, " A90\u00B0 ");
  const double middle = (laid_out.D[5] + laid_out.D[6]) / 2;
  // The laid-out angles may lie past a whole turn. A sweep from 360 to 450, for example, has its
  // middle at 405, which is 45 after the remainder.
  EXPECT_NEAR(std::fmod(middle, 360), 45, 1) << "the arc lies between the lines' picked sides";
  // The radius is the distance from the corner to the place clicked, about 21.2.
  EXPECT_NEAR(laid_out.D[4], std::hypot(15, 15), 1);
}

TEST(EditingWindowTest, CtrlADeletesEveryChainAndOopsLeavesThemDeleted) {
  EditingProgram p("delete-all-chains");
  ASSERT_TRUE(p.run.opened);
  const auto first = p.Line(0, 0, 20, 0);
  p.Line(20, 0, 20, 20);
  p.Line(20, 20, 0, 0);
  // Left out of the chain, to show that the command deletes chains and not loose lines.
  const auto free_line = p.Line(50, 50, 60, 50);
  p.run.Window().Dispatch().Dispatch("cmdChain");
  p.Click(5, 0);
  p.run.Window().Dispatch().Dispatch("cmdChain");
  ASSERT_GT(p.Db().Store[first].Group, 0);

  p.Choose("mnuMDeleteChain");
  p.Key(Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
  EXPECT_EQ(p.Db().Store.TypeAt(first), DeletedTypeOf(ElementType::kLine));
  EXPECT_EQ(p.Db().Store.TypeAt(free_line), ElementType::kLine);
  EXPECT_EQ(p.Session().Command.PromptText, kAllChainsDeletedPrompt);
  // The chain's temporary file has to go together with its elements.
  EXPECT_FALSE(std::filesystem::exists(ChainTempFilePath(p.Session().Paths.temp_folder, 1)));
  // Oops does not bring these lines back, so the type must still be the deleted one.
  p.Key(Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
  EXPECT_EQ(p.Db().Store.TypeAt(first), DeletedTypeOf(ElementType::kLine));
}

TEST(EditingWindowTest, CtrlOOpensAndClosesTheAnalysisLog) {
  EditingProgram p("analysis-log");
  ASSERT_TRUE(p.run.opened);
  const std::filesystem::path log = std::filesystem::current_path() / "ANALYSE.TXT";
  // The log is written to the current folder, not the test's own. A file left from before would
  // make the check for its existence pass without the key having done anything.
  std::filesystem::remove(log);
  p.Key(Qt::Key_O, Qt::ControlModifier, QString(QChar(15)));
  EXPECT_TRUE(p.Session().Command.AnalysisLog);
  EXPECT_EQ(p.Session().Command.PromptText, "ANALYSE.TXT file OPENED");
  EXPECT_TRUE(std::filesystem::exists(log));
  // The same key switches the log off again, and the prompt tells which of the two happened.
  p.Key(Qt::Key_O, Qt::ControlModifier, QString(QChar(15)));
  EXPECT_FALSE(p.Session().Command.AnalysisLog);
  EXPECT_EQ(p.Session().Command.PromptText, "ANALYSE.TXT file CLOSED");
  std::filesystem::remove(log);
}

TEST(EditingWindowTest, BreakAtAPickedPoint) {
  EditingProgram p("break-point");
  ASSERT_TRUE(p.run.opened);
  const auto line = p.Line(0, 0, 40, 0);
  p.Line(0, 10, 40, 10);
  p.Choose("mnuMBreakAtPoint");
  p.Click(10, 0);
  EXPECT_EQ(p.Session().Command.nSelect, 2);
  p.Click(25, 0);
  // The break point comes from the mouse position, so it is compared loosely. The join is held to
  // 1e-12 below, because both pieces must end at the same point wherever the click fell.
  EXPECT_NEAR(p.Db().Store[line].D[4], 25, 0.5);
  const ElementRecord& piece = p.Db().Store[p.Db().Store.Count];
  EXPECT_NEAR(piece.D[1], p.Db().Store[line].D[4], 1e-12);
  EXPECT_EQ(piece.D[4], 40);
}

// Break @ Point at a point snapped to off the picked element: a point on the arc's circle beyond
// its end, and the end of a line lying on the other line's run past its end. Nothing of either
// element lies there: the break is refused and both keep their records.
TEST(EditingWindowTest, BreakAtAPointOffTheElementIsRefused) {
  EditingProgram p("break-off");
  ASSERT_TRUE(p.run.opened);
  // This arc covers 0 to 90 degrees. The point at (-20, 0) is on its circle at 180 degrees, well
  // off the arc itself.
  p.Db().AddArc(0, 0, 0, 20, 0, 90);
  const auto arc = p.Db().Store.Count;
  p.Db().AddPoint(-20, 0, 0);
  const auto line = p.Line(30, 0, 50, 0);
  // Its lower end gives the second case a point to snap to at (60, 0), in line with the other line
  // but 10 past its end.
  p.Line(60, 0, 60, 10);
  const struct {
    const char* name;
    std::int32_t element;
    double pick_x, pick_y, at_x, at_y;
  } cases[] = {
      {"arc, a point on its circle", arc, 0, 20, -20, 0},
      {"line, an end on its run", line, 40, 0, 60, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, so that later changes in the store cannot alter what the records are compared with.
    const ElementRecord before = p.Db().Store[c.element];
    const auto count = p.Db().Store.Count;
    WindowAnswerer answers;
    answers.Then([](QWidget* box) {
      EXPECT_EQ(box->windowTitle(), "Geometry Error");
      box->close();
    });
    p.Choose("mnuMBreakAtPoint");
    p.Click(c.pick_x, c.pick_y);
    EXPECT_EQ(p.Session().Command.nSelect, 2);
    p.Click(c.at_x, c.at_y);
    EXPECT_TRUE(answers.Done());
    EXPECT_TRUE(answers.Unexpected.empty());
    ASSERT_FALSE(answers.Seen.empty());
    EXPECT_NE(answers.Seen[0].find("Zero Length not allowed"), std::string::npos)
        << answers.Seen[0];
    EXPECT_EQ(p.Db().Store.Count, count);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(p.Db().Store[c.element].D[k], before.D[k]) << k;
    // The refused command may still be waiting for a point, so it is ended before the next case
    // chooses the entry again.
    p.Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
  }
}

TEST(EditingWindowTest, RotationCentreDatumAndMoveByTwoPoints) {
  EditingProgram p("centre-datum-move");
  ASSERT_TRUE(p.run.opened);
  // Gives the clicks at (10, 10) an element to snap to, so the rotation centre can be compared
  // exactly.
  p.Db().AddPoint(10, 10, 0);
  const auto line = p.Grouped(p.Line(20, 0, 30, 0));
  const auto free_line = p.Line(0, 30, 10, 30);

  p.Choose("mnuMRotationCentre");
  p.Click(10, 10);
  EXPECT_EQ(p.Db().RotationCentre.X, 10);
  EXPECT_EQ(p.Db().RotationCentre.Y, 10);

  // Move by two points: only the group moves.
  p.Session().Command.CopyMode = false;
  p.Choose("mnuMMove");
  // From (10, 10) to (20, 30) is a shift of 10 and 20, so the start of the grouped line goes from
  // (20, 0) to (30, 20). The ungrouped line must stay at 0.
  p.Click(10, 10);
  p.Click(20, 30);
  EXPECT_NEAR(p.Db().Store[line].D[1], 30, 1e-9);
  EXPECT_NEAR(p.Db().Store[line].D[2], 20, 1e-9);
  EXPECT_EQ(p.Db().Store[free_line].D[1], 0);

  // The datum: the picked point becomes the origin of the whole drawing.
  p.Choose("mnuMSetDatum");
  // Both lines lose 10 in x and y: the free line's start goes from (0, 30) to (-10, 20), and the
  // moved line's x from 30 to 20. Membership of a group makes no difference here.
  p.Click(10, 10);
  EXPECT_NEAR(p.Db().Store[free_line].D[1], -10, 1e-9);
  EXPECT_NEAR(p.Db().Store[free_line].D[2], 20, 1e-9);
  EXPECT_NEAR(p.Db().Store[line].D[1], 20, 1e-9);
}

TEST(EditingWindowTest, StopMarkAndColourOfOneElementOrAWholeGroup) {
  EditingProgram p("attributes");
  ASSERT_TRUE(p.run.opened);
  const auto single = p.Line(0, 0, 40, 0);
  const auto member = p.Grouped(p.Line(0, 20, 40, 20));
  p.Db().LoadElem(member);
  const std::int16_t group = p.Db().Current.Group;
  const auto other_member = p.Line(0, 40, 40, 40);
  p.Db().LoadElem(other_member);
  // Grouped would take a new slot, so the second line is given the first one's word by hand to
  // make the two members of one group.
  p.Db().Current.Group = group;
  p.Db().SaveElem(other_member);

  p.run.Window().Dispatch().Dispatch("mnuMStop");
  p.Click(10, 0);
  EXPECT_EQ(p.Db().Store[single].Colour, ColourIndex::kFixedCyan);
  // Stop mark is a toggle: the first click gives the line the fixed cyan, the second puts it back
  // to the layer's current colour.
  p.Click(10, 0);
  EXPECT_EQ(p.Db().Store[single].Colour, p.Db().Layers.CurrentColour);

  p.Db().Layers.CurrentColour = 4;
  p.Choose("mnuWChangeColour");
  // One member is clicked and both change, while the ungrouped line keeps its colour.
  p.Click(10, 20);
  EXPECT_EQ(p.Db().Store[member].Colour, 4);
  EXPECT_EQ(p.Db().Store[other_member].Colour, 4);
  EXPECT_NE(p.Db().Store[single].Colour, 4);
}

TEST(EditingWindowTest, HatchToLinesEndsWithTheLastHatch) {
  EditingProgram p("hatch-to-lines");
  ASSERT_TRUE(p.run.opened);
  std::vector<std::int32_t> hatch;
  for (double y : {0.0, 5.0, 10.0}) {
    // Current is cleared first, so nothing left from the element before goes into this one.
    p.Db().Current = CurrentElement{};
    p.Db().Current.Type = ElementType::kHatchLine;
    // D[0] is not used, so the ends (0, y) and (40, y) begin at D[1] and D[4].
    p.Db().Current.D = {0, 0, y, 0, 40, y, 0, 0, 0};
    p.Db().Current.Group = 3;
    // The index must be reserved before saving, since SaveElem writes to the place Count now
    // points at. CountElement then raises the hatch counter, which the conversion has to bring
    // back to 0.
    ASSERT_TRUE(p.Db().NextElementIndex());
    ASSERT_TRUE(p.Db().SaveElem(p.Db().Store.Count));
    p.Db().CountElement();
    hatch.push_back(p.Db().Store.Count);
  }
  p.run.Window().Dispatch().Dispatch("mnuDHatchToLines");
  // The click hits just the middle line. The other two are converted because they share its group
  // word.
  p.Click(20, 5);
  for (auto i : hatch) EXPECT_EQ(p.Db().Store.TypeAt(i), ElementType::kLine) << i;
  EXPECT_EQ(p.Db().Counters.HatchLines, 0);
  EXPECT_EQ(p.Session().Command.nSelect, 0) << "the last hatch ends the command";
}

TEST(EditingWindowTest, ModifyGroupAddsAndRemovesMembers) {
  EditingProgram p("modify-group");
  ASSERT_TRUE(p.run.opened);
  const auto line = p.Line(0, 0, 40, 0);
  p.Line(0, 20, 40, 20);
  p.Choose("mnuMModifyWindowChain");
  // The entry takes a slot for the group being edited. A picked line receives this number negated,
  // and a second pick of the same line sets its word back to 0.
  const std::int16_t slot = p.run.program.CommandEngine()->Engine().ModifyGroupSlot;
  ASSERT_GT(slot, 0);
  p.Click(10, 0);
  EXPECT_EQ(p.Db().Store[line].Group, -slot);
  p.Click(10, 0);
  EXPECT_EQ(p.Db().Store[line].Group, 0);
}

// Modify > Mirror through its entry: each option reflects the group about the rotation centre,
// in Move mode in place, in Copy mode beside the original.
TEST(EditingWindowTest, MirrorThroughItsMenuEntry) {
  // The line from (10, 5) to (30, 15) shows which signs each option changes: optMirror0 both x and
  // y, optMirror1 just x, optMirror2 just y.
  struct Case {
    const char* option;
    bool copy;
    std::vector<std::array<long, 4>> lines;  // x1 y1 x2 y2, sorted
  } cases[] = {
      {"optMirror0", false, {{-10, -5, -30, -15}}},
      {"optMirror1", false, {{-10, 5, -30, 15}}},
      {"optMirror2", false, {{10, -5, 30, -15}}},
      {"optMirror2", true, {{10, -5, 30, -15}, {10, 5, 30, 15}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + (c.copy ? " copy" : " move"));
    EditingProgram p("mirror");
    ASSERT_TRUE(p.run.opened);
    p.Grouped(p.Line(10, 5, 30, 15));
    p.Db().RotationCentre = {0, 0};
    p.Session().Command.CopyMode = c.copy;
    WindowAnswerer answers;
    answers.Then([&c](QWidget* window) {
      auto* mirror = dynamic_cast<frmMirror*>(window);
      ASSERT_NE(mirror, nullptr);
      EXPECT_EQ(mirror->CopyOption->isChecked(), c.copy) << "the window shows the copy mode";
      // Found by object name and clicked, so the button's own signals run as they would for a
      // user.
      mirror->findChild<QRadioButton*>(c.option)->click();
      mirror->OkButton()->click();
    });
    p.Choose("mnuMMirrorChain");
    EXPECT_TRUE(answers.Done());
    EXPECT_TRUE(answers.Unexpected.empty());
    std::vector<std::array<long, 4>> lines;
    for (auto i : p.Live(ElementType::kLine)) {
      const auto& d = p.Db().Store[i].D;
      lines.push_back({std::lround(d[1]), std::lround(d[2]), std::lround(d[4]), std::lround(d[5])});
    }
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, c.lines);
    // The choice made in the window must leave the session's copy mode as it was.
    EXPECT_EQ(p.Session().Command.CopyMode, c.copy) << "the copy mode is the toolbar's";
  }
}

// Modify > Rotate Z through its entry: after the confirmation the angle is typed into a selected
// field that started the on-screen keyboard, and the group turns about the chosen axis.
TEST(EditingWindowTest, RotateZThroughItsMenuEntry) {
  // A quarter turn carries x into z with optRotate0 and y into z with optRotate1, while the
  // coordinate held at 3 stays. With -90 the same ends go to negative z.
  struct Case {
    const char* plane;
    const char* angle;
    std::array<double, 6> from, to;  // x1 y1 z1 x2 y2 z2
  } cases[] = {
      {"optRotate0", "90", {10, 3, 0, 20, 3, 0}, {0, 3, 10, 0, 3, 20}},
      {"optRotate1", "45*2", {3, 10, 0, 3, 20, 0}, {3, 0, 10, 3, 0, 20}},
      {"optRotate0", "-90", {10, 3, 0, 20, 3, 0}, {0, 3, -10, 0, 3, -20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.plane) + " " + c.angle);
    EditingProgram p("rotate-z");
    ASSERT_TRUE(p.run.opened);
    int keyboards = 0;
    // Replaced by a counter, so the test can see that the keyboard was asked for without opening
    // one.
    p.run.program.Construction()->Shared().ShowKeyboard = [&keyboards]() { ++keyboards; };
    p.Db().AddLine(c.from[0], c.from[1], c.from[2], c.from[3], c.from[4], c.from[5]);
    const auto line = p.Grouped(p.Db().Store.Count);
    bool selected = false;
    std::string focused;
    WindowAnswerer answers;
    answers.Then([](QWidget* box) {
      auto* question = qobject_cast<QMessageBox*>(box);
      ASSERT_NE(question, nullptr);
      question->button(QMessageBox::Ok)->click();
    });
    answers.Then([&](QWidget* window) {
      auto* rotate = dynamic_cast<frmRotate*>(window);
      ASSERT_NE(rotate, nullptr);
      // Read before the angle is set, because setText would lose the selection that the window
      // made on opening.
      selected = rotate->Angle->selectedText() == rotate->Angle->text();
      focused =
          rotate->focusWidget() != nullptr ? rotate->focusWidget()->objectName().toStdString() : "";
      rotate->findChild<QRadioButton*>(c.plane)->click();
      rotate->Angle->setText(c.angle);
      rotate->OkButton()->click();
    });
    p.Choose("mnuMSwapZandY");
    EXPECT_TRUE(answers.Done());
    EXPECT_TRUE(answers.Unexpected.empty());
    ASSERT_EQ(answers.Seen.size(), 2u);
    EXPECT_EQ(answers.Seen[0], "Confirm: Rotate Z in ALL Chains");
    EXPECT_TRUE(selected);
    EXPECT_EQ(focused, "txtAngle");
    EXPECT_GE(keyboards, 1);
    const auto& d = p.Db().Store[line].D;
    // The expected values start at 0 but the coordinates at D[1], hence the shift by one.
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(d[k + 1], c.to[k], 1e-9) << k;
    EXPECT_LT(p.Db().Store[line].Group, 0) << "still a group member";
  }
}

// The Xform window behaves as every value dialog: the X offset takes the focus and starts the
// on-screen keyboard, and a field marked with "?" gets its focus back after a switch of windows.
TEST(EditingWindowTest, XformFieldsShareTheValueDialogKeys) {
  EditingProgram p("xform-keys");
  ASSERT_TRUE(p.run.opened);
  ValueDialogShared& shared = p.run.program.Construction()->Shared();
  int keyboards = 0;
  shared.ShowKeyboard = [&keyboards]() { ++keyboards; };
  p.Grouped(p.Line(10, 0, 20, 0));
  std::string first_focus, focus_after_switch;
  int keyboards_on_show = 0;
  WindowAnswerer answers;
  answers.Then([&](QWidget* window) {
    auto* xform = dynamic_cast<frmXform*>(window);
    ASSERT_NE(xform, nullptr);
    // The focus and the keyboard count are noted before the test moves the focus itself, since
    // that could start the keyboard again.
    first_focus = xform->focusWidget() ? xform->focusWidget()->objectName().toStdString() : "";
    keyboards_on_show = keyboards;
    xform->Scale->setFocus();
    xform->Scale->selectAll();
    QTest::keyClicks(xform->Scale, "?");
    EXPECT_EQ(xform->Scale->text(), "?") << "the character is still typed";
    // The focus is moved away from the marked field first; otherwise finding it on Scale
    // afterwards would prove nothing.
    xform->XOffset->setFocus();
    QEvent activate(QEvent::WindowActivate);
    // Stands for coming back from another window. sendEvent delivers the event before it returns,
    // so the focus can be read on the next line.
    QApplication::sendEvent(xform, &activate);
    focus_after_switch =
        xform->focusWidget() ? xform->focusWidget()->objectName().toStdString() : "";
    // Cancelled rather than accepted, so the "?" is not taken as a scale.
    xform->CancelButton()->click();
  });
  p.Choose("mnuMXformChain");
  EXPECT_TRUE(answers.Done());
  EXPECT_EQ(first_focus, "txtXOffset");
  EXPECT_GE(keyboards_on_show, 1);
  EXPECT_EQ(focus_after_switch, "txtScale");
  EXPECT_TRUE(shared.RememberedField.isNull()) << "used once";
  EXPECT_EQ(shared.LastValueDialog, ValueDialogNumber::kTransform);
}

}  // namespace
}  // namespace marvane::tessmark::ui
