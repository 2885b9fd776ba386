/*
 * Drives the whole main window as a user would, by menu entries, buttons and keys, and checks
 * widgets, session state and the drawn picture. Tests first change the session that the window
 * owns, such as its settings, database, command state or view, and then call the step that acts on
 * it. A redraw may wait for the redraw timer, so the tests that read pixels after a resize, a zoom
 * or a redraw process the events and wait until that timer has stopped.
 */
#include "tessmark/ui/frame/frm_main.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <cmath>
#include <string>
#include <utility>

#include "tessmark/shell/main_menus.h"

namespace marvane::tessmark::ui {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  // Events are processed before the wait because the resizes that start the timer may still be
  // queued; a wait begun earlier could find the timer idle and end at once. Each test gets a
  // window of its own, so changes to the session do not reach the next one.
  MainWindowTest() {
    window.resize(900, 700);
    window.show();
    QApplication::processEvents();
    // The resizes of showing the window redraw once the redraw timer runs out; the tests start
    // from that picture.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window.RedrawTimer().isActive(); }));
  }
  frmMain window;
};

TEST_F(MainWindowTest, EveryMenuEntryExistsWithItsCaption) {
  const TextTable& texts = window.Session().Texts;
  int entries = 0;
  for (const MenuDefinition& menu : MainMenuDefinitions()) {
    ASSERT_NE(window.TopMenu(menu.name), nullptr) << menu.name;
    for (const MenuEntry& entry : menu.entries) {
      if (entry.name.empty()) continue;
      QAction* action = window.MenuAction(entry.name);
      ASSERT_NE(action, nullptr) << entry.name;
      // A negative text number means the entry has no caption in the table to compare with. The
      // caption of mnuFSave is checked by itself further down.
      if (entry.text >= 0 && entry.name != "mnuFSave") {
        EXPECT_EQ(action->text().toStdString(), texts.Text(entry.text)) << entry.name;
      }
      ++entries;
    }
  }
  // Guards the loops above, which would pass without checking anything if the definitions were
  // empty.
  EXPECT_GT(entries, 140);
  EXPECT_EQ(window.TopMenu("mnuFile")->title().toStdString(), "&File");
  EXPECT_EQ(window.MenuAction("mnuFSave")->text().toStdString(), "&Save");
  // A heading opens its submenu: Lines > Rectangle > by Points and by Values.
  QMenu* rectangle = window.MenuAction("mnuLRectangle")->menu();
  ASSERT_NE(rectangle, nullptr);
  // Comparing the whole list fixes the order of the two entries and rules out a third.
  EXPECT_EQ(rectangle->actions(), (QList<QAction*>{window.MenuAction("mnuLRectPoints"),
                                                   window.MenuAction("mnuLRectValues")}));
  for (const char* name : {"MessageBox", "MouseBox", "ButtonBar", "IconPanel", "ToolPanel",
                           "pnlTool", "tb", "tbShow", "tbFunction", "ColourBar"}) {
    EXPECT_NE(window.Control(name), nullptr) << name;
  }
  for (const char* name : {"tbButton(0)", "tbButton(5)", "tbButton(10)", "tbFunctionButton(3)",
                           "cmdBackplot", "cmdChain", "LayerBox", "barToggle(2).1"}) {
    EXPECT_NE(window.Button(name), nullptr) << name;
  }
}

TEST_F(MainWindowTest, EntriesAndButtonsGoToTheDispatch) {
  // The handlers keep a reference to this list, so they must not run after the test body ends.
  // tbButton(3) gets a handler but is not pressed, which shows that the other two controls do not
  // set it off.
  std::vector<std::string> calls;
  for (const char* name : {"mnuPValues", "tbButton(3)", "cmdChain"}) {
    window.Dispatch().Register(name, [&calls, name]() { calls.push_back(name); });
  }
  window.MenuAction("mnuPValues")->trigger();
  QTest::mouseClick(window.Button("cmdChain"), Qt::LeftButton);
  EXPECT_EQ(calls, (std::vector<std::string>{"mnuPValues", "cmdChain"}));
  // An entry with no command behind it does nothing.
  window.MenuAction("mnuLChamfer")->setEnabled(true);
  // The entry had to be enabled first: trigger() on a disabled action emits nothing, and the test
  // would pass without reaching the dispatch.
  window.MenuAction("mnuLChamfer")->trigger();
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(MainWindowTest, EscapeInTheDrawingWindowCancelsAThreePickCommand) {
  TessmarkSession& session = window.Session();
  session.Db.AddLine(0, 0, 0, 50, 0, 0);
  session.Db.AddLine(0, 0, 0, 0, 50, 0);
  const QImage before = window.DrawWindow()->Surface().Image().copy();
  CommandState& state = session.Command;
  state.nCommand = 4321;
  state.nSelect = 3;
  state.FirstPick = 11;
  state.SecondPick = 12;
  // Both picks must really be highlighted here. Escape draws the highlights of the picked elements
  // again, and on a picture without them that would put them on instead of taking them off.
  for (std::int32_t pick : {11, 12}) {
    ASSERT_TRUE(session.Db.LoadElem(pick));
    session.Render.Elements.HighlightCurrent();
  }
  state.PromptText = "Pick third element";
  window.Shell().ShowPrompt();
  EXPECT_NE(window.DrawWindow()->Surface().Image(), before);

  window.DrawWindow()->setFocus();
  QTest::keyClick(window.DrawWindow(), Qt::Key_Escape);
  EXPECT_EQ(state.nCommand, 0);
  EXPECT_EQ(state.nSelect, 0);
  EXPECT_EQ(window.MessageBox()->text().toStdString(), " ");
  // The highlights are drawn once more, which takes them off the picture.
  EXPECT_EQ(window.DrawWindow()->Surface().Image(), before);
  EXPECT_TRUE(session.Render.Context.guards.AbortFlag);
}

TEST_F(MainWindowTest, MenusFollowTheElementCounters) {
  TessmarkSession& session = window.Session();
  // The entries are brought up to date by this call, so it is repeated after the line is added.
  window.Shell().UpdateMenusByCounts();
  EXPECT_FALSE(window.MenuAction("mnuPEndPoint")->isEnabled());
  EXPECT_FALSE(window.MenuAction("mnuFSave")->isEnabled());
  session.Db.AddLine(0, 0, 0, 10, 10, 0);
  window.Shell().UpdateMenusByCounts();
  EXPECT_TRUE(window.MenuAction("mnuPEndPoint")->isEnabled());
  EXPECT_TRUE(window.MenuAction("mnuLOffset")->isEnabled());
  // One line is enough for an end point or an offset, but not for trimming.
  EXPECT_FALSE(window.MenuAction("mnuMTrimOrExtend")->isEnabled());
  EXPECT_TRUE(window.MenuAction("mnuFSaveAs")->isEnabled());
}

TEST_F(MainWindowTest, StartupLayoutByStyleAndOptions) {
  TessmarkSession& session = window.Session();
  session.Settings.Style = false;
  session.Settings.Macro = true;
  session.Settings.AllowStop = false;
  session.Settings.HideMenus = true;
  // The layout is worked out from the settings as they stand at this call, so they are changed
  // before it.
  window.ApplyStartup(false);
  EXPECT_FALSE(window.MenuAction("mnuFSave")->isVisible());
  // isHidden() tells whether the button itself was hidden, whereas isVisible() would also be false
  // for a button whose parent is not showing.
  EXPECT_TRUE(window.Button("cmdToolpath")->isHidden());
  EXPECT_FALSE(window.Button("tbButton(10)")->isHidden());
  EXPECT_TRUE(window.MenuAction("mnuFMacro")->isVisible());
  EXPECT_FALSE(window.MenuAction("mnuMStop")->isVisible());
  EXPECT_FALSE(window.MenuAction("mnuPAlongChain")->isVisible());
  EXPECT_FALSE(window.MenuAction("mnuUser")->isVisible());
  EXPECT_TRUE(window.MenuAction("mnuWRotate")->isVisible());

  window.MenuAction("mnuHSettings")->setText("");
  window.HideEmptyMenuEntries();
  EXPECT_FALSE(window.MenuAction("mnuHSettings")->isVisible());
  EXPECT_TRUE(window.MenuAction("mnuHContents")->isVisible());
}

TEST_F(MainWindowTest, StoredPositionBeyondTheScreenGoesToTheTopLeft) {
  StartupRegistryValues& stored = window.Session().Stored;
  // Stored places are in twips, 15 to a pixel. The top of 1500 is row 100 and would fit, but the
  // left edge at column 100000 does not, and then both go to 0.
  stored.Top = 1500;
  stored.Left = 15 * 100000;
  window.ApplyStartup(false);
  EXPECT_EQ(window.geometry().topLeft(), QPoint(0, 0));
  stored.Left = 150;
  stored.Width = 15 * 400;
  stored.Height = 15 * 500;
  window.ApplyStartup(false);
  // 150 / 15 = 10 across and the earlier 1500 / 15 = 100 down.
  EXPECT_EQ(window.geometry().topLeft(), QPoint(10, 100));
  EXPECT_EQ(window.geometry().width(), 400);
}

TEST_F(MainWindowTest, TheEmptyDrawingShowsItsAxes) {
  window.Session().Settings.AxesDisplay = true;
  window.Session().Settings.AxesDotted = false;
  window.resize(800, 600);
  // The drawing comes back when the redraw timer after the resize runs out.
  QApplication::processEvents();
  EXPECT_TRUE(QTest::qWaitFor([this] { return !window.RedrawTimer().isActive(); }));
  DrawingView* view = window.DrawWindow();
  const QImage& image = view->Surface().Image();
  // The middle worked out below is the picture's middle only if the surface has taken the view's
  // new size.
  ASSERT_EQ(image.width(), view->width());
  const int cx = view->width() / 2;
  const int cy = view->height() / 2;
  // A quarter of the way in from the left and the top, this pixel lies off both axes. The axes are
  // solid here, since a dotted one could have a gap just where it is sampled.
  const QColor background = image.pixelColor(cx / 2, cy / 2);
  // The axes cross at the origin, in the middle of the window of an empty drawing.
  EXPECT_NE(image.pixelColor(cx, cy / 2), background);
  EXPECT_NE(image.pixelColor(cx / 2, cy), background);
  EXPECT_EQ(image.pixelColor(cx / 2, cy / 2 + 7), background);
}

TEST_F(MainWindowTest, ZoomFitShowsAClockwiseArcOfManyTurnsWhole) {
  // The top half of a circle of radius 50 about the origin, drawn clockwise from 180 to 0 degrees
  // of a turn many turns on, as a drawing from elsewhere may hold it.
  DrawingDatabase& db = window.Session().Db;
  db.Current = CurrentElement{};
  db.Current.Type = ElementType::kArc;
  db.Current.Colour = 12;
  // 899999640 is 2499999 whole turns, so the two angles come down to 180 and 0 degrees. The radius
  // is stored as -50 for the clockwise arc.
  db.Current.D = {0, 0, 0, 0, -50, 899999820, 899999640, 0, 0};
  ASSERT_TRUE(db.NextElementIndex());
  ASSERT_TRUE(db.SaveElem(db.Store.Count));
  db.Counters.EndPoints = 2;
  window.MenuAction("mnuWZoomFit")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(QTest::qWaitFor([this] { return !window.RedrawTimer().isActive(); }));
  DrawingView* view = window.DrawWindow();
  const QImage& image = view->Surface().Image();
  const QColor background = image.pixelColor(2, image.height() - 3);
  // The arc's top and both its ends lie inside the window and show there.
  const ViewState& shown = window.Session().View;
  // The top tells the halves apart: a fit to the lower half of the circle could leave (0, 50)
  // outside the window.
  for (const auto& [x, y] : {std::pair{0.0, 50.0}, std::pair{-50.0, 0.0}, std::pair{50.0, 0.0}}) {
    const ScreenPoint p = shown.Project(x, y, 0);
    ASSERT_GE(p.x, 1) << x << ", " << y;
    ASSERT_LT(p.x, image.width() - 1) << x << ", " << y;
    ASSERT_GE(p.y, 1) << x << ", " << y;
    ASSERT_LT(p.y, image.height() - 1) << x << ", " << y;
    // Rounding may put the line a pixel beside the projected point, so its eight neighbours count
    // too.
    bool marked = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        marked = marked || image.pixelColor(static_cast<int>(std::lround(p.x)) + dx,
                                            static_cast<int>(std::lround(p.y)) + dy) != background;
    EXPECT_TRUE(marked) << x << ", " << y;
  }
}

TEST_F(MainWindowTest, RedrawAtTheDeepestZoomShowsAnArcWhoseChordsReachBeyondTheScreenRange) {
  // A circle of radius 10 million units, its top at the origin, seen at the largest scale: its
  // chords run millions of pixels past the window, which shows the top across its whole width.
  window.Session().Settings.AxesDisplay = false;
  DrawingDatabase& db = window.Session().Db;
  db.Current = CurrentElement{};
  db.Current.Type = ElementType::kArc;
  db.Current.Colour = 12;
  // The centre lies 1e7 below the origin. At 95400 pixels a unit the arc's ends are about 9.5e11
  // pixels away, far beyond a 32-bit integer, while across the window the arc is flat to well
  // under a pixel.
  db.Current.D = {0, 0, -1e7, 0, 1e7, 0, 180, 0, 0};
  ASSERT_TRUE(db.NextElementIndex());
  ASSERT_TRUE(db.SaveElem(db.Store.Count));
  DrawingView* view = window.DrawWindow();
  ViewState& shown = window.Session().View;
  shown.ViewScale[kMainView] = 95400.0f;
  shown.ViewOriginX[kMainView] = view->width() / 2;
  shown.ViewOriginY[kMainView] = view->height() / 2;
  // A plain redraw keeps the scale and origin set by hand above.
  window.MenuAction("mnuWRedraw")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(QTest::qWaitFor([this] { return !window.RedrawTimer().isActive(); }));
  const QImage& image = view->Surface().Image();
  const QColor background = image.pixelColor(2, image.height() - 3);
  // The top of the arc runs along this row. The axes are switched off because one of them would
  // lie on the same row and mark every column without the arc.
  const int row = view->height() / 2;
  int columns_shown = 0;
  for (int x = 0; x < image.width(); ++x) {
    bool shown_here = false;
    for (int y = row - 2; y <= row + 2; ++y)
      shown_here = shown_here || image.pixelColor(x, y) != background;
    columns_shown += shown_here ? 1 : 0;
  }
  EXPECT_EQ(columns_shown, image.width());
}

}  // namespace
}  // namespace marvane::tessmark::ui
