/*
 * Runs the construction commands from menu entry to stored geometry: an entry is chosen, clicks
 * pick elements in the drawing window, value dialogs are filled in, and the resulting lines and
 * arcs are read back from the database. Answers to dialogs are queued on the answerer before the
 * click or menu entry that opens them, because the results are checked as soon as that call
 * returns. Each test starts its own program on its own data folder, and ExpectNoStrayWindows
 * closes a round by checking that the queued answers were used and nothing else came up.
 */
#include "tessmark/ui/geometry/construction_wiring.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

#include "common/settings/registry_settings.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/value_windows.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::RunningProgram;

// The running program with its drawing at two pixels per unit and the origin at pixel
// (300, 300); presses go to the drawing window as the platform sends them, and the value dialogs
// are answered by typing into their real fields and pressing their real buttons.
class ConstructionWindowTest : public ::testing::Test {
 protected:
  // The name labels the data folder. It has a default because TEST_F needs a fixture that can be
  // built without arguments, while a derived fixture can pass its own.
  explicit ConstructionWindowTest(const char* name = "construction") : folder(name) {}

  // The program starts here and not in the constructor, because a virtual call from the base
  // constructor would not reach a derived BeforeStart.
  void SetUp() override {
    BeforeStart();
    run = std::make_unique<RunningProgram>(folder);
    ASSERT_TRUE(run->opened);
    ViewState& view = Session().View;
    view.ViewScale[kMainView] = 2.0f;
    view.ViewOriginX[kMainView] = 300;
    view.ViewOriginY[kMainView] = 300;
    view.PickAperture[kMainView] = 4.0f;
  }
  // Place for a derived fixture to put settings into the data folder before the program starts and
  // can read them.
  virtual void BeforeStart() {}

  frmMain& Window() { return run->Window(); }
  TessmarkSession& Session() { return Window().Session(); }
  ConstructionWiring& Wiring() { return *run->program.Construction(); }

  // Rounds to the nearest pixel, so a click can land up to 0.25 units from the position asked for:
  // x = 40.3 gives 380.6, pixel 381, which is 40.5 in the drawing.
  QPoint PixelOf(double x, double y) const {
    return QPoint(static_cast<int>(std::lround(300 + 2 * x)),
                  static_cast<int>(std::lround(300 - 2 * y)));
  }
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    DrawingView* view = Window().DrawWindow();
    QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &event);
  }
  // A click at a drawing position; a value dialog it opens is answered by the answerer's steps.
  void ClickAt(double x, double y) {
    const QPoint at = PixelOf(x, y);
    Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    // The press starts the bounce pause; clearing it lets the next click follow at once.
    Session().Command.Pick.MouseBounceActive = false;
  }
  void Choose(const char* entry) { Window().MenuAction(entry)->trigger(); }

  // An answer that types the texts into the dialog's fields and presses OK.
  static WindowAnswerer::Step Type(std::vector<std::string> texts) {
    // The texts are captured by value, since the step runs later, when the dialog is up. There are
    // two field names, so at most two texts can be given.
    return [texts](QWidget* dialog) {
      const char* names[] = {"Text1", "Text2"};
      for (std::size_t i = 0; i < texts.size(); ++i) {
        auto* field = dialog->findChild<QLineEdit*>(names[i]);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // With the old content selected, the typed text replaces it instead of being added to it.
        field->selectAll();
        QTest::keyClicks(field, QString::fromStdString(texts[i]));
      }
      dialog->findChild<QPushButton*>("Command3D1")->click();
    };
  }

  // Scans the store from the first drawing element to Count inclusive and returns copies in store
  // order.
  std::vector<CurrentElement> OfType(std::int16_t type) {
    std::vector<CurrentElement> found;
    DrawingDatabase& db = Session().Db;
    for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
      if (db.Store.TypeAt(i) != type) continue;
      CurrentElement e;
      db.LoadInto(i, e);
      found.push_back(e);
    }
    return found;
  }
  // Both checks print the windows seen so far, which shows where a sequence of dialogs went wrong.
  void ExpectNoStrayWindows() {
    std::string seen;
    for (const std::string& window : answerer.Seen) seen += "[" + window + "] ";
    EXPECT_TRUE(answerer.Done()) << seen;
    EXPECT_TRUE(answerer.Unexpected.empty()) << seen;
  }

  // The folder is declared before the program, so the program is destroyed first, while its folder
  // object still exists.
  DataFolder folder;
  std::unique_ptr<RunningProgram> run;
  WindowAnswerer answerer;
};

// D[1], D[2] hold one end of a line and D[4], D[5] the other. Either direction matches, since a
// trim or an offset may turn a line round; z is not compared.
bool HasLine(const std::vector<CurrentElement>& lines, double x1, double y1, double x2, double y2) {
  for (const CurrentElement& l : lines) {
    const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
    if (near(l.D[1], x1) && near(l.D[2], y1) && near(l.D[4], x2) && near(l.D[5], y2)) return true;
    if (near(l.D[1], x2) && near(l.D[2], y2) && near(l.D[4], x1) && near(l.D[5], y1)) return true;
  }
  return false;
}

// The entry is chosen once, so the command has to return to its first pick after each side. Values
// may be expressions: 10*2 makes a side of 20. The last side starts at (0, 20) and goes 20 units
// at -90 degrees, which closes the rectangle at (0, 0).
TEST_F(ConstructionWindowTest, RectangleDrawnByTypedLengthsAndAngles) {
  struct Side {
    double x, y;  // where the side starts (a click snaps to the end drawn before)
    const char* length;
    const char* angle;
  } sides[] = {
      {0, 0, "40", "0"}, {40, 0, "10*2", "90"}, {40, 20, "40", "180"}, {0, 20, "20", "-90"}};
  // Gives the first click something to snap to; the later clicks snap to the ends of the sides
  // already drawn.
  Session().Db.AddPoint(0, 0, 0);
  Choose("mnuLPointAngle");
  for (const Side& side : sides) {
    answerer.Then(Type({side.length, side.angle}));
    ClickAt(side.x, side.y);
    ASSERT_EQ(Session().Command.nCommand, 5202);
    ASSERT_EQ(Session().Command.PromptText, "Pick Point");
  }
  ExpectNoStrayWindows();
  const auto lines = OfType(ElementType::kLine);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(HasLine(lines, 0, 0, 40, 0));
  EXPECT_TRUE(HasLine(lines, 40, 0, 40, 20));
  EXPECT_TRUE(HasLine(lines, 40, 20, 0, 20));
  EXPECT_TRUE(HasLine(lines, 0, 20, 0, 0));
  EXPECT_EQ(Session().Command.nCommand, 5202) << "the command repeats";
  EXPECT_EQ(Session().Command.nSelect, 1);
}

TEST_F(ConstructionWindowTest, OnPitchCirclePlacesThePointsRoundThePickedCentre) {
  answerer.Then([](QWidget* window) {
    auto* dialog = dynamic_cast<frmPCD*>(window);
    ASSERT_NE(dialog, nullptr) << window->windowTitle().toStdString();
    // Field 1 acts as the radius and field 2 as the number of points: 10 and 4 must give four
    // points at distance 10 from (20, 10).
    dialog->Field(1)->setText("10");
    dialog->Field(2)->setText("4");
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  });
  // The centre is picked on a point of the drawing: the entry needs one.
  Session().Db.AddPoint(20, 10, 0);
  Choose("mnuPOnPCD");
  ClickAt(20, 10);
  ExpectNoStrayWindows();
  DrawingDatabase& db = Session().Db;
  int on_circle = 0;
  for (int i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    if (!db.LoadElem(i) || db.Current.Type != ElementType::kPoint) continue;
    const double r = std::hypot(db.Current.D[1] - 20, db.Current.D[2] - 10);
    // Leaves out the point at the centre, which was added only so that it could be picked.
    if (r > 1e-9) {
      ++on_circle;
      EXPECT_NEAR(r, 10, 1e-9);
    }
  }
  EXPECT_EQ(on_circle, 4);
  EXPECT_EQ(Session().Command.PromptText, "Pick Centre Point") << "the next centre";
}

// With radius 5 the corner at (40, 0) gets an arc centred at (35, 5), touching the lines at (35,
// 0) and (40, 5), and each line is cut back to its touching point. For an arc, D[1] and D[2] are
// the centre and D[4] the radius.
TEST_F(ConstructionWindowTest, CornerOfARectangleIsFilletedThroughTheChainOffset) {
  DrawingDatabase& db = Session().Db;
  db.AddLine(0, 0, 0, 40, 0, 0);
  db.AddLine(40, 0, 0, 40, 20, 0);
  Choose("mnuCCorner");
  answerer.Then(Type({"5"}));
  // One click just outside the corner picks both lines at once.
  ClickAt(40.5, 0.5);
  ExpectNoStrayWindows();
  const auto arcs = OfType(ElementType::kArc);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_NEAR(arcs[0].D[1], 35, 1e-6);
  EXPECT_NEAR(arcs[0].D[2], 5, 1e-6);
  EXPECT_NEAR(arcs[0].D[4], 5, 1e-6);
  const auto lines = OfType(ElementType::kLine);
  ASSERT_EQ(lines.size(), 2u) << "the rounded copy takes the two lines' place";
  EXPECT_TRUE(HasLine(lines, 0, 0, 35, 0));
  EXPECT_TRUE(HasLine(lines, 40, 5, 40, 20));
  // The new lines must not stay grouped, and the chain used for the offset must be empty again,
  // while the command stays active for the next corner.
  for (const CurrentElement& line : lines) EXPECT_EQ(line.Group, 0);
  EXPECT_EQ(Session().Command.ChainCount, 0);
  EXPECT_EQ(Session().Command.nCommand, 5216);
}

// A corner radius too small for the offset to keep its arc is reported, and the two lines stay
// as they were: a corner left sharp never passes for a rounded one.
TEST_F(ConstructionWindowTest, ACornerRadiusTooSmallToKeepIsReportedAndTheLinesStay) {
  DrawingDatabase& db = Session().Db;
  db.AddLine(0, 0, 0, 40, 0, 0);
  db.AddLine(40, 0, 0, 40, 20, 0);
  Choose("mnuCCorner");
  answerer.Then(Type({"0.0005"}));
  std::string report;
  // Two answers are queued because this click brings up two windows, first the radius dialog and
  // then the report. The cast gives null for any other kind of window, and the report then says
  // so.
  answerer.Then([&report](QWidget* box) {
    const auto* message = qobject_cast<QMessageBox*>(box);
    report = box->windowTitle().toStdString() + ": " +
             (message ? message->text().toStdString() : std::string("not a message box"));
    box->close();
  });
  ClickAt(40.5, 0.5);
  ExpectNoStrayWindows();
  EXPECT_EQ(report, "Geometry Error: Tangency not possible");
  EXPECT_TRUE(OfType(ElementType::kArc).empty());
  const auto lines = OfType(ElementType::kLine);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(HasLine(lines, 0, 0, 40, 0));
  EXPECT_TRUE(HasLine(lines, 40, 0, 40, 20));
}

TEST_F(ConstructionWindowTest, CornerOfALineAndAnArcMeetingWithinFourPlacesIsRounded) {
  DrawingDatabase& db = Session().Db;
  db.AddLine(0, 0, 0, 40, 0, 0);
  // The arc ends at 180 degrees, at (40.00001, 0), so it misses the line's end by 0.00001, a gap
  // that vanishes when rounded to four decimal places.
  db.AddArc(50.00001, 0, 0, 10, 90, 180);
  Choose("mnuCCorner");
  answerer.Then(Type({"2"}));
  ClickAt(40.5, 0.5);
  ExpectNoStrayWindows();
  std::vector<CurrentElement> fillets;
  for (const CurrentElement& arc : OfType(ElementType::kArc)) {
    // The trimmed original arc is still in the drawing, so the fillet is told apart by its radius
    // of 2.
    if (std::fabs(arc.D[4] - 2) < 1e-6) fillets.push_back(arc);
  }
  ASSERT_EQ(fillets.size(), 1u);
  EXPECT_NEAR(fillets[0].D[2], 2, 1e-6) << "touches the line";
  // Two circles touching from outside have their centres the sum of their radii apart, here 10 + 2
  // = 12.
  EXPECT_NEAR(std::hypot(fillets[0].D[1] - 50.00001, fillets[0].D[2]), 12, 1e-6)
      << "touches the arc from outside";
}

// A line meeting an arc whose end lies at 0 or 360 degrees, the corner clicked just outside the
// arc's end as it comes: rounded as the same corner turned to any other angle is.
TEST_F(ConstructionWindowTest, CornerOfALineAndAnArcEndingAtTheZeroDirectionIsRounded) {
  // Each corner at its own height dy of the drawing.
  const struct {
    const char* name;
    // The click lies on the other side of the line from the arc: the arc from 300 to 360 degrees
    // runs below the line, so it is clicked above and its fillet centre is 2 below.
    double start, end, dy, click_y, centre_y;
  } cases[] = {
      {"arc from 300 to 360 degrees", 300, 360, 0, 0.3, -2},
      {"arc from 0 to 60 degrees", 0, 60, 100, -0.3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingDatabase& db = Session().Db;
    db.AddLine(0, c.dy, 0, 40, c.dy, 0);
    db.AddArc(30, c.dy, 0, 10, c.start, c.end);
    Choose("mnuCCorner");
    answerer.Then(Type({"2"}));
    ClickAt(40.3, c.dy + c.click_y);
    ExpectNoStrayWindows();
    std::vector<CurrentElement> fillets;
    for (const CurrentElement& arc : OfType(ElementType::kArc)) {
      // The first corner stays in the drawing during the second case, so the height check drops
      // its fillet: its centre at -2 is 102 away from dy = 100.
      if (std::fabs(arc.D[4] - 2) < 1e-6 && std::fabs(arc.D[2] - c.dy) < 10) fillets.push_back(arc);
    }
    ASSERT_EQ(fillets.size(), 1u);
    // The fillet lies inside the arc, so the centres are 10 - 2 = 8 apart. With the fillet's
    // centre 2 off the line, the distance along it is sqrt(64 - 4) = sqrt(60), and the line ends
    // there, at about x = 37.746.
    const double tangent_x = 30 + std::sqrt(60.0);
    EXPECT_NEAR(fillets[0].D[1], tangent_x, 1e-6);
    EXPECT_NEAR(fillets[0].D[2], c.dy + c.centre_y, 1e-6) << "touches the line";
    EXPECT_TRUE(HasLine(OfType(ElementType::kLine), 0, c.dy, tangent_x, c.dy));
  }
}

// A line turning into an arc that bends the other way, its centre outside the corner: the fillet
// is one arc touching both, whichever way the corner turns.
TEST_F(ConstructionWindowTest, CornerOfALineAndAnArcBendingAwayIsOneTouchingArc) {
  const struct {
    const char* name;
    double line_x;  // the line runs from (line_x, 20) to the corner at (0, 0)
    double arc_start, arc_end;
  } cases[] = {
      {"turning right", 30, 90, 150},
      {"turning left", -30, 30, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingDatabase& db = Session().Db;
    // Both cases put their corner at (0, 0), so the store is emptied before each one.
    db.InitialiseStore();
    db.AddLine(c.line_x, 20, 0, 0, 0, 0);
    // The arc's centre is 20 below the corner and its radius is 20, so its 90 degree end is the
    // corner itself. The second case mirrors the first about the y axis.
    db.AddArc(0, -20, 0, 20, c.arc_start, c.arc_end);
    Choose("mnuCCorner");
    answerer.Then(Type({"4"}));
    // Rounding puts the click one pixel to the side of the corner: (0.3, 0.15) becomes pixel (301,
    // 300), which is (0.5, 0) in the drawing.
    ClickAt(c.line_x > 0 ? 0.3 : -0.3, 0.15);
    ExpectNoStrayWindows();
    std::vector<CurrentElement> fillets;
    for (const CurrentElement& arc : OfType(ElementType::kArc)) {
      if (std::fabs(arc.D[4] - 4) < 1e-6) fillets.push_back(arc);
    }
    ASSERT_EQ(fillets.size(), 1u);
    const double cx = fillets[0].D[1], cy = fillets[0].D[2];
    // Distance from the fillet's centre to the line through (0, 0) and (line_x, 20), taken as the
    // cross product over the line's length; it must equal the radius, 4.
    EXPECT_NEAR(std::fabs(20 * cx - c.line_x * cy) / std::hypot(c.line_x, 20), 4, 1e-6)
        << "touches the line";
    EXPECT_NEAR(std::hypot(cx, cy + 20), 24, 1e-6) << "touches the arc from outside";
    EXPECT_EQ(OfType(ElementType::kLine).size(), 1u) << "no piece of line between two arcs";
  }
}

// The first click only picks a line; the second opens the radius dialog, so its answer is queued
// in between. Step 3 then waits for a click on the circle wanted.
TEST_F(ConstructionWindowTest, CircleTangentToTwoLinesIsChosenAndTrimsThemWithAutoTrim) {
  DrawingDatabase& db = Session().Db;
  db.AddLine(0, 0, 0, 50, 0, 0);
  db.AddLine(0, 0, 0, 0, 40, 0);
  Session().Command.AutoTrim = true;
  Choose("mnuCLineLine");
  ClickAt(30, 0);
  answerer.Then(Type({"10"}));
  ClickAt(0, 30);
  ExpectNoStrayWindows();
  ASSERT_EQ(Session().Command.nSelect, 3);
  // The circle's point nearest the origin: its centre is (10, 10) and its radius 10, so each
  // coordinate is 10 - 7.07 = 2.93. The click there lies on the circle to be kept.
  const double in = 10 - 10 / std::sqrt(2.0);
  ClickAt(in, in);
  const auto arcs = OfType(ElementType::kArc);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_NEAR(arcs[0].D[1], 10, 1e-6);
  EXPECT_NEAR(arcs[0].D[2], 10, 1e-6);
  EXPECT_NEAR(arcs[0].D[4], 10, 1e-6);
  const auto lines = OfType(ElementType::kLine);
  // Auto trim cuts each line at its touching point, (10, 0) and (0, 10), and drops the piece
  // towards the corner.
  EXPECT_TRUE(HasLine(lines, 10, 0, 50, 0));
  EXPECT_TRUE(HasLine(lines, 0, 10, 0, 40));
}

TEST_F(ConstructionWindowTest, RepeatedOffsetPutsTheFocusOnOkSoEnterAcceptsTheSameDistance) {
  Session().Db.AddLine(-50, 0, 0, 50, 0, 0);
  Choose("mnuLOffset");
  ClickAt(30, 0);
  answerer.Then(Type({"5"}));
  ClickAt(0, 20);
  ASSERT_EQ(OfType(ElementType::kLine).size(), 2u);
  QWidget* focused = nullptr;
  // Nothing is typed this time: Return goes to whichever widget has the focus, and the 5 from the
  // first round must be taken again.
  answerer.Then([&focused](QWidget* dialog) {
    focused = dialog->focusWidget();
    if (focused != nullptr) QTest::keyClick(focused, Qt::Key_Return);
  });
  ClickAt(30, 0);
  ClickAt(0, 20);
  ExpectNoStrayWindows();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->objectName().toStdString(), "Command3D1");
  EXPECT_TRUE(HasLine(OfType(ElementType::kLine), -50, 5, 50, 5));
  // The second copy lies exactly on the first at y = 5, where HasLine cannot tell one from two, so
  // the count shows that it was made.
  EXPECT_EQ(OfType(ElementType::kLine).size(), 3u);
}

// Three ways out of the same two-value dialog are compared. Escape hides it and keeps the picks,
// the close box destroys it, and Cancel is used at the end only to leave the newly loaded one.
TEST_F(ConstructionWindowTest, EnterMovesOnEscapeHidesAndTheCloseBoxUnloads) {
  Session().Db.AddLine(0, 0, 0, 50, 0, 0);
  const std::int32_t first_line = Session().Db.Store.Count;
  Session().Db.AddLine(0, 0, 0, 0, 40, 0);
  Choose("mnuLChamfer");
  ClickAt(30, 0);
  std::string second_after_enter;
  QWidget* focus_after_two_enters = nullptr;
  answerer.Then([&](QWidget* dialog) {
    auto* first = dialog->findChild<QLineEdit*>("Text1");
    first->setFocus();
    first->selectAll();
    QTest::keyClicks(first, "3");
    QTest::keyClick(first, Qt::Key_Return);
    second_after_enter = dialog->findChild<QLineEdit*>("Text2")->text().toStdString();
    // The key goes to the widget that has the focus now, since the Return before it should have
    // moved the focus on from the first field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    focus_after_two_enters = QApplication::focusWidget();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  });
  ClickAt(0, 30);
  ExpectNoStrayWindows();
  EXPECT_EQ(second_after_enter, "3") << "the second chamfer follows the first";
  ASSERT_NE(focus_after_two_enters, nullptr);
  EXPECT_EQ(focus_after_two_enters->objectName().toStdString(), "Command3D1");
  EXPECT_EQ(OfType(ElementType::kLine).size(), 2u) << "Escape builds nothing";
  ASSERT_NE(Wiring().Double(), nullptr);
  EXPECT_FALSE(Wiring().Double()->isVisible());
  EXPECT_EQ(Session().Command.FirstPick, first_line) << "Escape skips Cancel's clean-up";

  Choose("mnuLPointAngle");
  answerer.Then([](QWidget* dialog) { dialog->close(); });
  ClickAt(0, 0);
  ExpectNoStrayWindows();
  EXPECT_EQ(Wiring().Double(), nullptr) << "the close box unloads the dialog";
  EXPECT_EQ(OfType(ElementType::kLine).size(), 2u);
  std::string shown;
  answerer.Then([&shown](QWidget* dialog) {
    // The 3 typed for the chamfer would still be here if the old dialog had been reused.
    shown = dialog->findChild<QLineEdit*>("Text1")->text().toStdString();
    dialog->findChild<QPushButton*>("Command3D2")->click();
  });
  Choose("mnuLPointAngle");
  ClickAt(0, 0);
  ExpectNoStrayWindows();
  EXPECT_EQ(shown, "0") << "loaded afresh";
}

// Contrast to the repeated offset, where the second opening puts the focus on OK: with TextFocus
// set, the field gets it on both openings, with its text selected for overtyping.
TEST_F(ConstructionWindowTest, WithTextFocusTheFieldTakesTheFocusEveryTimeAndStartsTheKeyboard) {
  Wiring().Shared().TextFocus = true;
  int keyboards = 0;
  Wiring().Shared().ShowKeyboard = [&keyboards]() { ++keyboards; };
  Session().Db.AddLine(-50, 0, 0, 50, 0, 0);
  Choose("mnuLOffset");
  for (int time = 0; time < 2; ++time) {
    SCOPED_TRACE(time);
    std::string focused;
    bool selected = false;
    answerer.Then([&](QWidget* dialog) {
      QWidget* field = dialog->focusWidget();
      focused = field != nullptr ? field->objectName().toStdString() : "";
      selected = dialog->findChild<QLineEdit*>("Text1")->hasSelectedText();
      dialog->findChild<QPushButton*>("Command3D2")->click();
    });
    ClickAt(30, 0);
    ClickAt(0, 20);
    ExpectNoStrayWindows();
    EXPECT_EQ(focused, "Text1");
    EXPECT_TRUE(selected);
    // The round was cancelled, so the entry is chosen again to start the next one at the line
    // pick.
    Choose("mnuLOffset");
  }
  // A lower bound, since the field may gain the focus more than once while a dialog is up.
  EXPECT_GE(keyboards, 2) << "the field's focus starts the on-screen keyboard";
}

// Two lines that cross and run on past their corner: a chamfer longer than the piece from the
// corner to the end that stays, or negative, is refused with its box; one that fits is made.
TEST_F(ConstructionWindowTest, ChamferOfCrossingLinesFitsThePieceThatStays) {
  // The lines cross at (0, 0). The click at (30, 0) keeps the part from 0 to 50, so the first
  // chamfer has 50 units to fit in: 55 is refused and 45 is accepted.
  Session().Db.AddLine(-20, 0, 0, 50, 0, 0);
  Session().Db.AddLine(0, -20, 0, 0, 40, 0);
  Choose("mnuLChamfer");
  const struct {
    std::vector<std::string> lengths;
    const char* box;
  } refusals[] = {{{"55", "5"}, "Chamfer one is longer than line one"},
                  {{"5", "-5"}, "Negative Chamfer is not supported"}};
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.box);
    ClickAt(30, 0);
    answerer.Then(Type(refusal.lengths));
    std::string box;
    answerer.Then([&](QWidget* window) {
      // The newest entry describes the box that is up now, its message included, because the value
      // dialog was seen before it.
      box = answerer.Seen.back();
      window->close();
    });
    ClickAt(0, 30);
    ExpectNoStrayWindows();
    EXPECT_NE(box.find(refusal.box), std::string::npos) << box;
    EXPECT_TRUE(HasLine(OfType(ElementType::kLine), -20, 0, 50, 0));
    EXPECT_TRUE(HasLine(OfType(ElementType::kLine), 0, -20, 0, 40));
    EXPECT_EQ(OfType(ElementType::kLine).size(), 2u);
  }

  ClickAt(30, 0);
  // Cuts line one at (45, 0) and line two at (0, 5) and joins the two points. The tails beyond the
  // crossing go as well, which leaves three lines.
  answerer.Then(Type({"45", "5"}));
  ClickAt(0, 30);
  ExpectNoStrayWindows();
  const auto lines = OfType(ElementType::kLine);
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_TRUE(HasLine(lines, 45, 0, 50, 0));
  EXPECT_TRUE(HasLine(lines, 0, 5, 0, 40));
  EXPECT_TRUE(HasLine(lines, 45, 0, 0, 5));
}

TEST_F(ConstructionWindowTest, AQuestionMarkRemembersTheFieldAcrossASwitchOfWindows) {
  Session().Db.AddLine(0, 0, 0, 50, 0, 0);
  Session().Db.AddLine(0, 0, 0, 0, 40, 0);
  Choose("mnuLChamfer");
  ClickAt(30, 0);
  std::string typed;
  std::string focused_after;
  answerer.Then([&](QWidget* dialog) {
    auto* second = dialog->findChild<QLineEdit*>("Text2");
    second->setFocus();
    second->selectAll();
    QTest::keyClicks(second, "?");
    typed = second->text().toStdString();
    // Another window comes up and goes; the dialog is activated again.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(dialog, &activate);
    QWidget* field = dialog->focusWidget();
    focused_after = field != nullptr ? field->objectName().toStdString() : "";
    dialog->findChild<QPushButton*>("Command3D2")->click();
  });
  ClickAt(0, 30);
  ExpectNoStrayWindows();
  EXPECT_EQ(typed, "?") << "the character is still typed";
  EXPECT_EQ(focused_after, "Text2");
  EXPECT_TRUE(Wiring().Shared().RememberedField.isNull()) << "used once";
  // Here Cancel clears the first pick, unlike Escape, which leaves it in place.
  EXPECT_EQ(Session().Command.FirstPick, 0) << "Cancel lets the picks go";
}

TEST_F(ConstructionWindowTest, GridSpacingIsTypedIntoTheOneValueDialog) {
  std::string caption;
  std::string label;
  answerer.Then([&](QWidget* dialog) {
    caption = dialog->windowTitle().toStdString();
    label = dialog->findChild<QLabel*>("pnlSingle")->text().toStdString();
    // Type returns a step, which is called here on the spot, after the caption and label have been
    // read from the open dialog.
    Type({"2.5*4"})(dialog);
  });
  // This entry opens its dialog by itself without a pick, and no command is left active
  // afterwards.
  Choose("mnuWGridValue");
  ExpectNoStrayWindows();
  EXPECT_EQ(caption, "Grid Snap");
  EXPECT_EQ(label, " Grid Value");
  EXPECT_FLOAT_EQ(static_cast<float>(Session().Stored.Grid), 10.0f);
  EXPECT_EQ(Session().Command.nCommand, 0);
}

class PlacedDialogTest : public ConstructionWindowTest {
 protected:
  PlacedDialogTest() : ConstructionWindowTest("placed") {}
  void BeforeStart() override {
    // The values go into the store that the program will use, so they have to be written before it
    // starts.
    settings::RegistrySettings registry(platform::UserSettingsStore(folder.Store()));
    // Both values lie off the screen, one above the top edge and one far beyond the right edge, so
    // each is brought back by a different limit.
    registry.Write("frmSingle", "Top", "-300");
    registry.Write("frmSingle", "Left", "99999999");
  }
};

TEST_F(PlacedDialogTest, StoredPositionIsKeptOnTheScreenAndWrittenBackInTwips) {
  Session().Db.AddLine(-50, 0, 0, 50, 0, 0);
  Choose("mnuLOffset");
  ClickAt(30, 0);
  QPoint placed;
  answerer.Then([&placed](QWidget* dialog) {
    placed = dialog->pos();
    dialog->findChild<QPushButton*>("Command3D2")->click();
  });
  ClickAt(0, 20);
  ExpectNoStrayWindows();
  const QRect screen = QApplication::primaryScreen()->geometry();
  EXPECT_EQ(placed.y(), screen.top()) << "a negative top becomes 0";
  // The frame's width is subtracted, so the right border touches the screen's edge. The dialog can
  // still be measured here because Cancel hides it without destroying it.
  EXPECT_EQ(placed.x(), screen.left() + screen.width() - Wiring().Single()->frameGeometry().width())
      << "a left past the edge keeps the window, its frame counted, on the screen";
  settings::RegistrySettings registry(platform::UserSettingsStore(folder.Store()));
  // The store holds twips, 15 to a pixel, and gets the corrected position instead of the 99999999
  // it started with.
  EXPECT_EQ(registry.Read("frmSingle", "Left"), std::to_string(placed.x() * 15));
}

TEST_F(ConstructionWindowTest, ADialogWithNoStoredPositionIsCentred) {
  Session().Db.AddLine(-50, 0, 0, 50, 0, 0);
  Choose("mnuLOffset");
  ClickAt(30, 0);
  QPoint placed;
  QSize size;
  answerer.Then([&](QWidget* dialog) {
    placed = dialog->pos();
    // Read while the dialog is up. Centring goes by the size without the frame, unlike the limit
    // at the screen's edge, and the integer division rounds down an odd pixel.
    size = dialog->size();
    dialog->findChild<QPushButton*>("Command3D2")->click();
  });
  ClickAt(0, 20);
  ExpectNoStrayWindows();
  const QRect screen = QApplication::primaryScreen()->geometry();
  EXPECT_EQ(placed.x(), screen.left() + (screen.width() - size.width()) / 2);
  EXPECT_EQ(placed.y(), screen.top() + (screen.height() - size.height()) / 2);
}

}  // namespace
}  // namespace marvane::tessmark::ui
