// The windows that place elements by typed values, opened from their menu entries in the running
// program and checked in the element store: points, lines from the current point, circles and
// rectangles.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/drawing_view.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/drawing_wiring.h"
#include "tessmark/ui/geometry/value_windows.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::RunningProgram;

// Finds the box by object name and replaces its whole text. A missing name fails the test, but the
// ASSERT returns from this helper only, so the caller's next steps still run.
void Type(QWidget* window, const char* field, const QString& text) {
  auto* box = window->findChild<QLineEdit*>(field);
  ASSERT_NE(box, nullptr) << field;
  box->setText(text);
}

// The lookup is by QAbstractButton, so the same helper presses push buttons such as Ok and picks
// radio buttons such as Option3D2.
void Click(QWidget* window, const char* button) {
  auto* control = window->findChild<QAbstractButton*>(button);
  ASSERT_NE(control, nullptr) << button;
  QTest::mouseClick(control, Qt::LeftButton);
}

// A copy of one stored element. d counts from 0 while the store's D counts from 1, so d[0] is
// D[1]. A line keeps its start in d[0] to d[2] and its end in d[3] to d[5]; an arc keeps its
// radius in d[3] and its two angles in d[4] and d[5].
struct Element {
  int type;
  std::array<double, 6> d;
};

// Reads the drawing back from the store rather than from the screen. Count is itself the last
// index, so the loop includes it, and slots below kFirstDrawingIndex are left out of the result.
std::vector<Element> Elements(frmMain& window) {
  std::vector<Element> elements;
  DrawingDatabase& db = window.Session().Db;
  for (int i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    // LoadElem overwrites the session's shared Current element, so its values are copied out
    // before the next turn. After the call Current no longer holds what it held before.
    db.LoadElem(i);
    elements.push_back({db.Current.Type,
                        {db.Current.D[1], db.Current.D[2], db.Current.D[3], db.Current.D[4],
                         db.Current.D[5], db.Current.D[6]}});
  }
  return elements;
}

// Member order matters here: folder is built first, any AutoFit preparation is done on it inside
// run's initialiser, and only then does the program start on it. Destruction goes the other way,
// so the program ends before its folder goes.
class ValueWindows : public ::testing::Test {
 protected:
  // `autofit` starts the program as a user who never switched AutoFit off.
  explicit ValueWindows(bool autofit = false)
      : folder("value-windows"),
        run((autofit ? testing::StartWithAutoFit(folder.root) : void(), folder)) {}
  // Queue the answers with answers.Then before calling this: the tests check answers.Done() as
  // soon as it returns, so the windows have to be answered while trigger() is still running.
  void Choose(const char* entry) { run.Window().MenuAction(entry)->trigger(); }
  DataFolder folder;
  RunningProgram run;
  WindowAnswerer answers;
};

TEST_F(ValueWindows, PointValuesStaysOpenAndAddsOnePointPerOk) {
  ASSERT_TRUE(run.opened);
  answers.Then([](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmPointValues*>(dialog), nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Point by Values");
    // The fields take expressions. Ok evaluates 2*3 and writes the 6 back into the box, which is
    // checked below while the window is still open.
    Type(dialog, "Text1", "2*3");
    Type(dialog, "Text2", "4");
    Type(dialog, "Text3", "5");
    Click(dialog, "Command3D1");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QLineEdit*>("Text1")->text(), "6");
    // Only the first field changes; the second Ok reuses the 4 and 5 still standing in the others.
    // Command3D2 then closes the window without adding a third point.
    Type(dialog, "Text1", "-1");
    Click(dialog, "Command3D1");
    Click(dialog, "Command3D2");
  });
  Choose("mnuPValues");
  ASSERT_TRUE(answers.Done());
  const auto elements = Elements(run.Window());
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].type, ElementType::kPoint);
  EXPECT_EQ(elements[0].d[0], 6);
  EXPECT_EQ(elements[0].d[1], 4);
  EXPECT_EQ(elements[0].d[2], 5);
  EXPECT_EQ(elements[1].d[0], -1);
}

TEST_F(ValueWindows, LineValuesIncrementalChainsSegmentsAndAbsoluteRefusesZeroLength) {
  ASSERT_TRUE(run.opened);
  answers.Then([](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmLVal*>(dialog), nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Endpoint Values");
    // Fields show the current point; OK on them adds nothing.
    EXPECT_EQ(dialog->findChild<QLineEdit*>("Text1")->text().toDouble(), 0);
    Click(dialog, "Command3D1");
    // Option3D2 makes the fields distances from the current point. The first Ok draws (0,0) to
    // (10,0) and moves the current point there, so the second Ok, with the same 10 and 0, draws on
    // to (20,0).
    Click(dialog, "Option3D2");
    Type(dialog, "Text1", "10");
    Type(dialog, "Text2", "0");
    Click(dialog, "Command3D1");
    Click(dialog, "Command3D1");
    Click(dialog, "Command3D2");
  });
  Choose("mnuLValues");
  ASSERT_TRUE(answers.Done());
  auto elements = Elements(run.Window());
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].d, (std::array<double, 6>{0, 0, 0, 10, 0, 0}));
  EXPECT_EQ(elements[1].d, (std::array<double, 6>{10, 0, 0, 20, 0, 0}));

  // Reopened, the fields show the new current point; absolute to (20, 5) adds a line up.
  answers.Then([](QWidget* dialog) {
    EXPECT_EQ(dialog->findChild<QLineEdit*>("Text1")->text().toDouble(), 20);
    // Back to absolute coordinates. Text1 keeps the 20 it shows, so typing 5 in Text2 is enough to
    // aim at (20, 5).
    Click(dialog, "Option3D1");
    Type(dialog, "Text2", "5");
    Click(dialog, "Command3D1");
    Click(dialog, "Command3D2");
  });
  Choose("mnuLValues");
  ASSERT_TRUE(answers.Done());
  elements = Elements(run.Window());
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[2].d, (std::array<double, 6>{20, 0, 0, 20, 5, 0}));
}

TEST_F(ValueWindows, CircleValuesEqualAnglesGiveAFullCircleAndZeroRadiusNothing) {
  ASSERT_TRUE(run.opened);
  answers.Then([](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmCircleValues*>(dialog), nullptr);
    Type(dialog, "Text1", "5");
    Type(dialog, "Text2", "6");
    Type(dialog, "Text3", "0");
    // Ok with radius 0 adds nothing, which the single element counted at the end confirms. The
    // window stays open for the next try.
    Click(dialog, "Command3D1");
    // The sign of the radius is dropped: -7 is stored as 7. The equal angles 0 and 0 are taken as
    // a sweep of 360 degrees, not as an empty arc.
    Type(dialog, "Text3", "-7");
    Type(dialog, "Text4", "0");
    Type(dialog, "Text5", "0");
    Click(dialog, "Command3D1");
    Click(dialog, "Command3D2");
  });
  Choose("mnuCValues");
  ASSERT_TRUE(answers.Done());
  const auto elements = Elements(run.Window());
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].type, ElementType::kArc);
  EXPECT_EQ(elements[0].d[0], 5);
  EXPECT_EQ(elements[0].d[3], 7);
  EXPECT_DOUBLE_EQ(elements[0].d[5] - elements[0].d[4], 360);
}

// An arc typed to sweep past a whole turn draws the whole circle, and Zoom Fit then shows all of
// it: each of its four quadrant points lies inside the drawing window.
TEST_F(ValueWindows, ZoomFitShowsTheWholeCircleOfAnArcTypedPastATurn) {
  ASSERT_TRUE(run.opened);
  answers.Then([](QWidget* dialog) {
    Type(dialog, "Text1", "0");
    Type(dialog, "Text2", "0");
    Type(dialog, "Text3", "50");
    Type(dialog, "Text4", "0");
    Type(dialog, "Text5", "450");
    Click(dialog, "Command3D1");
    Click(dialog, "Command3D2");
  });
  Choose("mnuCValues");
  ASSERT_TRUE(answers.Done());
  frmMain& window = run.Window();
  const auto elements = Elements(window);
  ASSERT_EQ(elements.size(), 1u);
  // The stored sweep has to stay above 360 (here 0 to 450), or the zoom check below would no
  // longer exercise an arc that passes a whole turn.
  ASSERT_GT(elements[0].d[5] - elements[0].d[4], 360);
  Choose("mnuWZoomFit");
  const ViewState& view = window.Session().View;
  const double width = window.DrawWindow()->width(), height = window.DrawWindow()->height();
  for (const auto& [x, y] :
       {std::pair{50.0, 0.0}, std::pair{0.0, 50.0}, std::pair{-50.0, 0.0}, std::pair{0.0, -50.0}}) {
    const ScreenPoint p = view.Project(x, y, 0);
    EXPECT_TRUE(p.x >= 0 && p.x <= width && p.y >= 0 && p.y <= height)
        << "(" << x << ", " << y << ") at pixel (" << p.x << ", " << p.y << ")";
  }
}

TEST_F(ValueWindows, RectangleComesBackAfterEachOkAndRefusesATooLargeRadius) {
  ASSERT_TRUE(run.opened);
  // The window closes on each Ok and opens again, so every showing uses up one queued answer, in
  // order: Ok with the values it opens with, Ok with a radius, the error box, and the final
  // cancel.
  answers.Then([](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmRect*>(dialog), nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Rectangle by Values");
    Click(dialog, "Option3D1(0)");
    Click(dialog, "Command3D1");
  });
  answers.Then([](QWidget* dialog) {
    // A corner radius of 60 cannot fit: two of them need 120 along a side that is 100 long.
    Type(dialog, "Text5", "60");
    Click(dialog, "Command3D1");
  });
  answers.Then([](QWidget* box) {
    EXPECT_EQ(box->windowTitle(), "Geometry Error");
    box->close();
  });
  answers.Then([](QWidget* dialog) { Click(dialog, "Command3D2"); });
  Choose("mnuLRectValues");
  ASSERT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty());
  const auto elements = Elements(run.Window());
  // Four sides from the first Ok only; the refused one leaves nothing behind. Each side starts
  // where the one before ended, and the last returns to (0,0).
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_EQ(elements[0].d, (std::array<double, 6>{0, 0, 0, 150, 0, 0}));
  EXPECT_EQ(elements[1].d, (std::array<double, 6>{150, 0, 0, 150, 100, 0}));
  EXPECT_EQ(elements[2].d, (std::array<double, 6>{150, 100, 0, 0, 100, 0}));
  EXPECT_EQ(elements[3].d, (std::array<double, 6>{0, 100, 0, 0, 0, 0}));
}

// With AutoFit on, the view grows as the rectangle's sides are added until it shows all of them, as
// Zoom Fit would: every corner lies inside the drawing window.
class ValueWindowsWithAutoFit : public ValueWindows {
 protected:
  // The setting must be in the data folder before the program starts, so it goes through the base
  // constructor instead of being switched on in the test body.
  ValueWindowsWithAutoFit() : ValueWindows(true) {}
};

TEST_F(ValueWindowsWithAutoFit, AutoFitGrowsTheViewUntilTheRectangleIsWhole) {
  ASSERT_TRUE(run.opened);
  frmMain& window = run.Window();
  ASSERT_TRUE(window.MenuAction("mnuWAutoFit")->isChecked());
  answers.Then([](QWidget* dialog) {
    // Option3D1(4) places the rectangle by its centre, so 150 by 100 at (0,0) has its corners at x
    // of -75 and 75 and y of -50 and 50, the points checked below.
    Click(dialog, "Option3D1(4)");
    Type(dialog, "Text1", "0");
    Type(dialog, "Text2", "0");
    Type(dialog, "Text3", "150");
    Type(dialog, "Text4", "100");
    Click(dialog, "Command3D1");
  });
  answers.Then([](QWidget* dialog) { Click(dialog, "Command3D2"); });
  Choose("mnuLRectValues");
  ASSERT_TRUE(answers.Done());
  ASSERT_EQ(Elements(window).size(), 4u);
  const ViewState& view = window.Session().View;
  const double width = window.DrawWindow()->width(), height = window.DrawWindow()->height();
  for (const double x : {-75.0, 75.0}) {
    for (const double y : {-50.0, 50.0}) {
      const double px = view.ViewOriginX[kMainView] + x * view.ViewScale[kMainView];
      // Y is subtracted because pixel rows count downwards. With YSign 1, an origin at row 200 and
      // a scale of 2, y = 50 lands on row 100.
      const double py = view.ViewOriginY[kMainView] - y * view.YSign * view.ViewScale[kMainView];
      EXPECT_TRUE(px >= 0 && px <= width && py >= 0 && py <= height)
          << "corner (" << x << ", " << y << ") at pixel (" << px << ", " << py << ")";
    }
  }
}

// Counts the paints of the window it watches.
class PaintWatch : public QObject {
 public:
  // Returning false lets the event go on to the watched window; true would swallow the paint, and
  // the view would never draw what the test looks for.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

// What a value dialog adds shows at once, with no redraw and AutoFit off: the drawing view paints
// again after the dialog's Ok, and what it paints holds the new element.
TEST_F(ValueWindows, WhatEachValueDialogAddsIsShownAtOnce) {
  ASSERT_TRUE(run.opened);
  struct Case {
    const char* entry;
    std::vector<std::pair<const char*, const char*>> fields;
  };
  // The cases share one drawing, so elements pile up from case to case; that is why the image and
  // the element count are taken afresh in each turn. Fields not listed keep the values the window
  // opens with.
  const Case cases[] = {
      {"mnuPValues", {{"Text1", "40"}, {"Text2", "30"}, {"Text3", "0"}}},
      {"mnuLValues", {{"Text1", "35"}, {"Text2", "-20"}}},
      {"mnuCValues", {{"Text1", "-30"}, {"Text2", "10"}, {"Text3", "12"}}},
      {"mnuLRectValues", {{"Text1", "-45"}, {"Text2", "-35"}, {"Text3", "30"}, {"Text4", "20"}}},
  };
  frmMain& window = run.Window();
  DrawingView* view = window.DrawWindow();
  // AutoFit off: the view stays as it is, so only the drawing of each element shows it.
  ASSERT_FALSE(window.MenuAction("mnuWAutoFit")->isChecked());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Handles the paints still pending from the start or the previous case, so that they are
    // neither counted by the watch nor missing from the image taken before.
    QApplication::processEvents();
    const QImage before = window.DrawWindow()->Surface().Image().copy();
    PaintWatch watch;
    view->installEventFilter(&watch);
    const std::int32_t count = window.Session().Db.Store.Count;
    answers.Then([&](QWidget* dialog) {
      for (const auto& [field, text] : c.fields) Type(dialog, field, text);
      Click(dialog, "Command3D1");
      // Runs the event loop for a moment, since a requested repaint is delivered as an event and
      // would not have arrived straight after the click.
      QTest::qWait(50);
      EXPECT_GT(window.Session().Db.Store.Count, count);
      EXPECT_GT(watch.paints, 0);
      EXPECT_NE(view->Surface().Image(), before);
      // The rectangle window has already closed on its Ok, while the others stay open and need
      // closing here.
      if (dialog->isVisible()) Click(dialog, "Command3D2");
    });
    // The rectangle window opens a second time after its Ok, and that showing needs an answer of
    // its own. The std::string makes this a comparison of text, not of pointers.
    if (std::string(c.entry) == "mnuLRectValues") {
      answers.Then([](QWidget* dialog) { Click(dialog, "Command3D2"); });
    }
    Choose(c.entry);
    ASSERT_TRUE(answers.Done());
    view->removeEventFilter(&watch);
  }
}

}  // namespace
}  // namespace marvane::tessmark::ui
