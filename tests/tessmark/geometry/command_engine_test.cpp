#include "tessmark/geometry/command_engine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tessmark/commands/delete_commands.h"
#include "tessmark/drawing/text_table.h"
#include "tessmark/geometry/window_selection.h"
#include "tessmark/shell/main_menus.h"
#include "tests/tessmark/geometry/chain_test_support.h"
#include "tests/tessmark/render/render_fixture.h"

namespace marvane::tessmark {
namespace {

// The engine over a drawing in an 800 x 600 recording window at one pixel per unit, with the
// origin in the middle; the windows' answers are recorded.
class CommandEngineTest : public testing::RenderFixture {
 protected:
  CommandEngineTest()
      : zoom(engine.Context, engine.Elements, engine.Text),
        shell(state, engine.Context.guards, db, backplot, slots, menus),
        zoom_window(engine.Context, zoom, shell, state),
        commands(engine.Context, shell, state, zoom_window),
        deleter(db, engine.Elements, state, menus) {
    db.InitialiseStore();
    db.Texts = [this](int number) { return texts.Text(number); };
    slots.Allocate(99);
    view.PickAperture[kMainView] = 4.0f;
    shell.Hooks.SetPromptCaption = [this](const std::string& caption) { panel = caption; };
    commands.Window.ErrorBeep = [this] { ++beeps; };
    commands.Window.ShowPlainBox = [this](const std::string& text) { boxes.push_back(text); };
    commands.Window.ShowInformation = [this](const std::string& text, const std::string& title) {
      boxes.push_back(title + ": " + text);
    };
    commands.Window.ShowPopupMenu = [this] { ++popups; };
    commands.Window.RestartBounceTimer = [this](int ms) { bounce_ms = ms; };
    commands.Window.SetReadout = [this](const std::string& text) { readout = text; };
    commands.Window.Redraw = [this] { ++redraws; };
    commands.ConnectDeleter(deleter);
    commands.RegisterWith(dispatch);
  }

  void Press(double x, double y, int button = MouseButton::kLeft, int window = 0) {
    commands.MouseDown({window, button, 0, x, y});
    commands.BounceTimerFired();
  }
  void Move(double x, double y, int button = 0) { commands.MouseMove({0, button, 0, x, y}); }
  void Release(double x, double y, int button = MouseButton::kLeft) {
    commands.MouseUp({0, button, 0, x, y});
  }
  // Moves to and presses at a drawing position.
  void ClickAt(double x, double y) {
    Move(400 + x, 300 - y);
    Press(400 + x, 300 - y);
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
  CommandDispatch dispatch;
  std::string panel;
  std::string readout;
  std::vector<std::string> boxes;
  int beeps = 0;
  int popups = 0;
  int redraws = 0;
  int bounce_ms = 0;
};

TEST_F(CommandEngineTest, EveryMenuEntryStartsItsCodeAtStepOneWithItsPrompt) {
  struct Case {
    const char* control;
    int code;
    const char* prompt;
  } cases[] = {
      {"mnuPSketch", 5102, "Sketch Point"},
      {"mnuPEndPoint", 5103, "Pick End Point"},
      {"mnuPMidPoint", 5104, "Pick Mid Point"},
      {"mnuPCentre", 5105, "Pick Arc"},
      {"mnuPLineLine", 5106, "Pick First Line"},
      {"mnuPLineArc", 5107, "Pick Line"},
      {"mnuPArcArc", 5108, "Pick First Arc"},
      {"mnuPOnPCD", 5109, "Pick Centre Point"},
      {"mnuPOnLine", 5110, "Pick Line"},
      {"mnuPPolarPoint", 5111, "Pick Point"},
      {"mnuPDelete", 5112, "Pick Point"},
      {"mnuPOnCentres", 5114, "Pick Arc"},
      {"mnuLPointPoint", 5201, "Pick First Point"},
      {"mnuLPointAngle", 5202, "Pick Point"},
      {"mnuLPointArc", 5203, "Pick Point"},
      {"mnuLArcAngle", 5204, "Pick Arc"},
      {"mnuLArcArc", 5213, "Pick First Arc"},
      {"mnuLRectPoints", 5205, "Pick First Point"},
      {"mnuLHorizontal", 5206, "Pick First Point"},
      {"mnuLVertical", 5207, "Pick First Point"},
      {"mnuLOffset", 5208, "Pick Line to Offset"},
      {"mnuLChamfer", 5209, "Pick First Line"},
      {"mnuLDelete", 5211, "Pick Line to delete"},
      {"mnuLPerpendicular", 5215, "Pick Line"},
      {"mnuCCorner", 5216, "Pick Corner"},
      {"mnuCCentrePoint", 5302, "Pick Centre Point"},
      {"mnuCTwoPoints", 5303, "Pick First Point"},
      {"mnuCThreePoints", 5304, "Pick First Point"},
      {"mnuCPointArc", 5305, "Pick Point"},
      {"mnuCArcArc", 5306, "Pick First Arc"},
      {"mnuCLineLine", 5307, "Pick First Line"},
      {"mnuCLineArc", 5308, "Pick Line"},
      {"mnuCLinePoint", 5309, "Pick Line"},
      {"mnuCOffset", 5310, "Pick Arc to Offset"},
      {"mnuCDelete", 5311, "Pick Arc to delete"},
      {"mnuMTrimOrExtend", 5401, "[Single] Pick Element to Trim"},
      {"barSelect(1)", 5401, "[Single] Pick Element to Trim"},
      {"mnuMBreakAtPoint", 5402, "Pick Element to Break at Point"},
      {"mnuMBreakAtMiddle", 5403, "Pick Element to Break at Mid Point"},
      {"mnuMRotationCentre", 5405, "Pick Rotation Centre"},
      {"mnuMSetDatum", 5415, "Pick Point"},
      {"mnuMMove", 15201, "[Copy] Pick First Point"},
      {"mnuWChangeColour", 5508, "Select element to change"},
      {"mnuWChangeLayer", 5513, "Select element to change"},
      {"mnuMModifyWindowChain", 5512, "Select element to Add or Remove"},
      {"mnuDPoints", 5601, "Pick First Dimension Point"},
      {"mnuDElement", 5602, "Pick Element to Dimension"},
      {"mnuDAngle", 5603, "Pick First Line"},
      {"mnuDAnalyse", 5605, "Pick Element to Analyse"},
      {"mnuDDistance", 5606, "Pick First position"},
      {"mnuDHatchToLines", 5610, "Select element to change"},
      {"mnuFChain", 6201, "Pick Start of Chain"},
      {"cmdChain", 6201, "Pick Start of Chain"},
      {"mnuMChangeTaper", 7000, "Select element to change"},
      {"mnuMStop", 7001, "Select element to change"},
      {"mnuWLineStyle", 7002, "Select element to Toggle"},
      {"cmdDelete", 10001, "Select Element to Delete"},
      {"barSelect(5)", 10001, "Select Element to Delete"},
  };
  for (const Case& c : cases) {
    shell.CancelCommand();
    ASSERT_TRUE(dispatch.Dispatch(c.control)) << c.control;
    EXPECT_EQ(state.nCommand, c.code) << c.control;
    EXPECT_EQ(state.nSelect, 1) << c.control;
    EXPECT_EQ(state.PromptText, c.prompt) << c.control;
    EXPECT_EQ(panel, std::string(" ") + c.prompt) << c.control;
  }
}

TEST_F(CommandEngineTest, TableNamesOnlyControlsTheWindowHasAndCodesTheTableKnows) {
  std::set<std::string, std::less<>> menu_names;
  for (const MenuDefinition& menu : MainMenuDefinitions()) {
    for (const MenuEntry& entry : menu.entries) menu_names.insert(std::string(entry.name));
  }
  const std::set<std::string, std::less<>> buttons = {"cmdChain", "cmdDelete", "barSelect(1)",
                                                      "barSelect(5)"};
  for (const MenuCommand& entry : MenuCommandTable()) {
    EXPECT_TRUE(menu_names.contains(entry.control) || buttons.contains(entry.control))
        << entry.control;
    EXPECT_NE(FindCommandCode(entry.code), nullptr) << entry.control;
  }
  std::set<int> codes;
  for (const CommandCodeInfo& info : CommandCodeTable()) {
    EXPECT_TRUE(codes.insert(info.code).second) << "twice: " << info.code;
  }
}

TEST_F(CommandEngineTest, DimensionEntriesRefuseARotatedView) {
  for (const char* control : {"mnuDPoints", "mnuDElement", "mnuDAngle"}) {
    shell.CancelCommand();
    boxes.clear();
    state.DimensionDrawn = true;
    view.ViewAngle2 = 0.5;
    dispatch.Dispatch(control);
    EXPECT_EQ(state.nCommand, 0) << control;
    EXPECT_FALSE(state.DimensionDrawn) << control;
    ASSERT_EQ(boxes.size(), 1u) << control;
    EXPECT_EQ(boxes[0], "Dimensioning not allowed: Please select XY view first");
    view.ViewAngle2 = 0;
    dispatch.Dispatch(control);
    EXPECT_EQ(state.nSelect, 1) << control;
  }
}

TEST_F(CommandEngineTest, TogglesChangeTheRunningPromptOnlyWhereItBelongs) {
  dispatch.Dispatch("mnuMMove");
  dispatch.Dispatch("barToggle(2).1");
  EXPECT_FALSE(state.CopyMode);
  EXPECT_EQ(panel, " [Move] Pick First Point");

  dispatch.Dispatch("mnuMTrimOrExtend");
  dispatch.Dispatch("barToggle(1).0");
  EXPECT_EQ(panel, " [Double] Pick First element to Trim");

  dispatch.Dispatch("mnuPSketch");
  dispatch.Dispatch("barToggle(1).0");
  EXPECT_EQ(state.PromptText, "[Single] Pick Element to Trim") << "replaced";
  EXPECT_EQ(panel, " Sketch Point") << "but not shown";

  struct Toggle {
    const char* control;
    bool CommandState::*flag;
  } toggles[] = {{"barToggle(0).0", &CommandState::ArcOver180},
                 {"barToggle(0).1", &CommandState::MidPointSnap},
                 {"barToggle(1).1", &CommandState::AutoTrim},
                 {"barToggle(2).0", &CommandState::BranchMode}};
  for (const Toggle& t : toggles) {
    const bool before = state.*t.flag;
    dispatch.Dispatch(t.control);
    EXPECT_NE(state.*t.flag, before) << t.control;
    dispatch.Dispatch(t.control);
    EXPECT_EQ(state.*t.flag, before) << t.control;
  }
}

TEST_F(CommandEngineTest, SelectBarButtonsRunTheirCommands) {
  std::vector<std::string> ran;
  for (const char* entry : {"mnuWZoomLast", "mnuWZoomFit", "mnuWZoomHalf"}) {
    dispatch.Register(entry, [&ran, entry]() { ran.emplace_back(entry); });
  }
  int oops = 0, undeletes = 0;
  commands.Steps.Oops = [&oops]() { ++oops; };
  commands.Steps.Undelete = [&undeletes]() { ++undeletes; };
  for (int tag = 1; tag <= 8; ++tag) dispatch.Dispatch("barSelect(" + std::to_string(tag) + ")");
  EXPECT_EQ(ran, (std::vector<std::string>{"mnuWZoomLast", "mnuWZoomFit", "mnuWZoomHalf"}));
  EXPECT_EQ(oops, 1);
  EXPECT_EQ(undeletes, 1);
  EXPECT_EQ(state.Pick.WindowPickState, WindowPick::kCrossHair) << "tag 3 starts Zoom Window";
  EXPECT_EQ(state.nCommand, 10001) << "tag 5 after tag 1: the Delete button";
}

TEST_F(CommandEngineTest, DeleteButtonCancelsThenStartsAndCyclesABackplot) {
  std::string word = "Delete";
  int key = 0;
  double pause = 0;
  commands.Window.BackplotModeWord = [&] { return word; };
  commands.Window.SetBackplotModeWord = [&](const std::string& w) { word = w; };
  commands.Window.SetBackplotKey = [&](int k) { key = k; };
  commands.Window.SetBackplotPause = [&](double p) { pause = p; };

  dispatch.Dispatch("mnuLPointPoint");
  commands.DeleteButton();
  EXPECT_EQ(state.nCommand, 10001);
  EXPECT_EQ(state.PromptText, "Select Element to Delete");

  word = "Auto";
  commands.DeleteButton();
  EXPECT_EQ(key, 65);
  EXPECT_EQ(word, "Single");
  EXPECT_EQ(state.nCommand, 0) << "the running command was cancelled first";
  commands.DeleteButton();
  EXPECT_EQ(key, 83);
  EXPECT_DOUBLE_EQ(pause, 0.1);
  EXPECT_EQ(word, "Auto");

  word = "Delete";
  engine.Context.guards.BusyFlag = true;
  commands.DeleteButton();
  EXPECT_EQ(state.nCommand, 0);
}

// Each press goes through the screening in order; the first step that takes it ends it.
TEST_F(CommandEngineTest, PressesAreScreenedInOrder) {
  enum class Outcome {
    kPan,
    kPopup,
    kCancel,
    kIgnored,
    kPickWait,
    kFirstCorner,
    kCentre,
    kDispatched
  };
  struct Case {
    const char* name;
    int button;
    std::int16_t window_pick;
    std::int16_t window_view;
    bool pick_wait;
    bool busy;
    bool redraw;
    bool no_esc_menu;
    Outcome outcome;
  } cases[] = {
      {"middle starts a pan even while busy", 4, 0, 0, false, true, true, false, Outcome::kPan},
      {"both buttons pan", 3, 1, 0, true, false, false, false, Outcome::kPan},
      {"right opens the popup while busy", 2, 0, 0, true, true, false, false, Outcome::kPopup},
      {"right cancels with NoEscMenu", 2, 0, 0, false, false, false, true, Outcome::kCancel},
      {"other window during a window pick", 1, 0, 2, true, false, false, false, Outcome::kIgnored},
      {"pick wait takes the left press", 1, 0, 0, true, true, false, false, Outcome::kPickWait},
      {"busy", 1, 0, 0, false, true, false, false, Outcome::kIgnored},
      {"redrawing", 1, 0, 0, false, false, true, false, Outcome::kIgnored},
      {"first corner before the pick wait", 1, 1, 0, true, false, false, false,
       Outcome::kFirstCorner},
      {"screen centre", 1, 10, 0, false, false, false, false, Outcome::kCentre},
      {"band in progress", 1, 3, 0, false, false, false, false, Outcome::kIgnored},
      {"a command step", 1, 0, 0, false, false, false, false, Outcome::kDispatched},
  };
  for (const Case& c : cases) {
    shell.CancelCommand();
    dispatch.Dispatch("mnuPDelete");
    db.AddPoint(10, 10, 0);
    deleter.LastDeleted = 0;
    state.Pick.CursorX = state.Pick.CursorY = 10;
    state.Pick.WindowPickState = c.window_pick;
    state.WindowView = c.window_view;
    state.PickWaitActive = c.pick_wait;
    state.PickWaitEvent = 0;
    engine.Context.guards.BusyFlag = c.busy;
    engine.Context.guards.RedrawFlag = c.redraw;
    commands.Options.NoEscMenu = c.no_esc_menu;
    popups = 0;
    bounce_ms = 0;
    const double origin = view.ViewOriginX[kMainView];
    commands.MouseDown({0, c.button, 0, 400, 300});
    EXPECT_EQ(bounce_ms, 100) << c.name << ": the bounce timer restarts first";
    EXPECT_TRUE(state.Pick.MouseBounceActive) << c.name;
    commands.BounceTimerFired();
    const bool deleted = deleter.LastDeleted != 0;
    switch (c.outcome) {
      case Outcome::kPan:
        EXPECT_EQ(state.Pick.WindowPickState, WindowPick::kPan) << c.name;
        break;
      case Outcome::kPopup:
        EXPECT_EQ(popups, 1) << c.name;
        EXPECT_EQ(state.nCommand, 5112) << c.name;
        break;
      case Outcome::kCancel:
        EXPECT_EQ(popups, 0) << c.name;
        EXPECT_EQ(state.nCommand, 0) << c.name;
        break;
      case Outcome::kIgnored:
        EXPECT_FALSE(deleted) << c.name;
        EXPECT_EQ(state.PickWaitEvent, 0) << c.name;
        EXPECT_EQ(state.Pick.WindowPickState, c.window_pick) << c.name;
        break;
      case Outcome::kPickWait:
        EXPECT_EQ(state.PickWaitEvent, 1) << c.name;
        EXPECT_FALSE(deleted) << c.name;
        break;
      case Outcome::kFirstCorner:
        EXPECT_EQ(state.Pick.WindowPickState, WindowPick::kFirstCorner) << c.name;
        EXPECT_EQ(state.WindowView, 1) << c.name;
        break;
      case Outcome::kCentre:
        EXPECT_EQ(state.Pick.WindowPickState, 0) << c.name;
        EXPECT_NE(view.ViewOriginX[kMainView], origin - 1) << c.name;
        break;
      case Outcome::kDispatched:
        EXPECT_TRUE(deleted) << c.name;
        break;
    }
    state.Pick.WindowPickState = 0;
    state.PickWaitActive = false;
    engine.Context.guards = GuardFlags{};
  }
}

TEST_F(CommandEngineTest, UnhandledStepsShowTheDiagnosticBox) {
  struct Case {
    int code;
    std::int16_t step;
    const char* text;
  } cases[] = {{5102, 1, "n-select = 1  nCommand = 5102"},
               {5304, 3, "nSelect = 3  nCommand = 5304"},
               {4242, 2, "n-select = 2  nCommand = 4242"}};
  for (const Case& c : cases) {
    boxes.clear();
    state.nCommand = static_cast<std::int16_t>(c.code);
    state.nSelect = c.step;
    Press(400, 300);
    ASSERT_EQ(boxes.size(), 1u) << c.code;
    EXPECT_EQ(boxes[0], c.text);
  }
  boxes.clear();
  state.nSelect = 0;
  Press(400, 300);
  EXPECT_TRUE(boxes.empty()) << "no command: the press is ignored";
}

TEST_F(CommandEngineTest, HatchAndAnnotateOpenTheirDialogAtOnceKeepingThePrompt) {
  std::vector<ValueDialogRequest> shown;
  commands.Steps.ShowDoubleValueDialog = [&](const ValueDialogRequest& r) { shown.push_back(r); };
  commands.Remembered.HatchSpacing = 2.5;
  commands.Remembered.HatchAngle = 45;
  state.PromptText = "Before";
  dispatch.Dispatch("mnuDHatch");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Caption, "Continue");
  EXPECT_EQ(shown[0].FirstValue, "2.5");
  EXPECT_EQ(shown[0].SecondValue, "45");
  EXPECT_TRUE(shown[0].FocusValueBox);
  EXPECT_EQ(state.PromptText, "Before");
  EXPECT_EQ(state.nSelect, 0);

  commands.Options.AnnotateHeights = false;
  dispatch.Dispatch("mnuDAnnotate");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].Mode, 12);
  EXPECT_FALSE(shown[1].SecondBoxEnabled);
}

TEST_F(CommandEngineTest, ValueDialogModesGiveTheirCaptionsLabelsAndDefaults) {
  RememberedValues remembered;
  remembered.Radius = 12.5;
  remembered.OffsetDistance = 3;
  remembered.TextHeight = 0;
  remembered.DefaultTextHeight = 5;
  const TextLookup text = [this](int n) { return texts.Text(n); };
  struct Single {
    int mode;
    const char* label;
    const char* caption;
    const char* value;
  } singles[] = {{3, " Offset Distance", "Line Offset", "3"},
                 {4, " Offset Distance", "Arc Offset", "3"},
                 {5, " Radius", "Arc", "12.5"},
                 {6, " Y Position", "Line Horizontal", "7.25"},
                 {7, " X Position", "Line Vertical", "7.25"}};
  for (const Single& s : singles) {
    const auto request = SingleValueRequest(text, s.mode, remembered, 7.25);
    ASSERT_TRUE(request.has_value()) << s.mode;
    EXPECT_EQ(request->FirstLabel, s.label) << s.mode;
    EXPECT_EQ(request->Caption, s.caption) << s.mode;
    EXPECT_EQ(request->FirstValue, s.value) << s.mode;
  }
  EXPECT_FALSE(SingleValueRequest(text, 2, remembered, 0).has_value());

  DoubleValueDefaults annotation;
  annotation.Text =
      "Part A\xC2\xAC"
      "rest";
  const auto fresh = DoubleValueRequest(text, 12, remembered, annotation, true);
  ASSERT_TRUE(fresh.has_value());
  EXPECT_EQ(fresh->FirstValue, "Part A");
  EXPECT_EQ(fresh->SecondValue, "5") << "the default height when none was used";
  annotation.SecondBoxNow = "1:2";
  EXPECT_FALSE(DoubleValueRequest(text, 12, remembered, annotation, true)->SecondValue);

  DoubleValueDefaults end_point{1.5, -2, {}, {}};
  const auto values = DoubleValueRequest(text, 10, remembered, end_point, true);
  EXPECT_EQ(values->FirstLabel, " X Position");
  EXPECT_EQ(values->SecondLabel, " Y Position");
  EXPECT_EQ(values->FirstValue, "1.5");
  EXPECT_EQ(values->SecondValue, "-2");
  EXPECT_EQ(DialogDefaultText(0), "0");
  EXPECT_EQ(DialogDefaultText(100), "100");
}

TEST_F(CommandEngineTest, DialogOpensWithFocusOnlyWhenTheCommandChanged) {
  std::vector<bool> focus;
  commands.Steps.ShowSingleValueDialog = [&](const ValueDialogRequest& r) {
    focus.push_back(r.FocusValueBox);
  };
  state.nCommand = 5302;
  commands.OpenSingleValueDialog(5);
  commands.OpenSingleValueDialog(5);
  state.nCommand = 5208;
  commands.OpenSingleValueDialog(3);
  EXPECT_EQ(focus, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(state.SingleInputMode, 3);
  EXPECT_EQ(state.nSelect, 0);
}

TEST_F(CommandEngineTest, PointDeleteRunsFromAClickAndTheCommandRepeats) {
  db.AddPoint(20, 10, 0);
  const auto point = db.Store.Count;
  db.AddPoint(-20, 10, 0);
  db.AddLine(-100, -50, 0, 100, -50, 0);
  const auto line = db.Store.Count;
  dispatch.Dispatch("mnuPDelete");
  ClickAt(20, 10);
  EXPECT_LT(db.Store.TypeAt(point), 0);
  EXPECT_EQ(state.nCommand, 5112);
  EXPECT_EQ(state.nSelect, 1);

  dispatch.Dispatch("mnuLDelete");
  ClickAt(0, -51);
  EXPECT_LT(db.Store.TypeAt(line), 0);
}

TEST_F(CommandEngineTest, DeleteCommandDeletesWhatThePointPickFound) {
  db.AddArc(0, 0, 0, 30, 0, 180);
  const auto arc = db.Store.Count;
  dispatch.Dispatch("cmdDelete");
  ClickAt(0, 31);
  EXPECT_LT(db.Store.TypeAt(arc), 0);
  ClickAt(200, 200);
  EXPECT_EQ(beeps, 1) << "nothing there";
}

TEST_F(CommandEngineTest, MouseMoveKeepsTheCursorAndTheReadOut) {
  Move(450, 280);
  EXPECT_DOUBLE_EQ(state.Pick.CursorX, 50);
  EXPECT_DOUBLE_EQ(state.Pick.CursorY, 20);
  EXPECT_EQ(readout, "X50.0000  Y20.0000");
  commands.Options.GridSpacing = 15;
  Move(451, 281);
  EXPECT_EQ(readout, "X45.0000  Y15.0000");
  EXPECT_DOUBLE_EQ(state.Pick.CursorX, 51) << "the cursor itself stays unsnapped";

  state.Pick.MouseBounceActive = true;
  Move(10, 10);
  EXPECT_DOUBLE_EQ(state.Pick.CursorX, 51) << "moves wait for the bounce timer";
}

TEST_F(CommandEngineTest, ZoomWindowByMouseZoomsToTheBox) {
  db.AddLine(-300, -200, 0, 300, 200, 0);
  dispatch.Dispatch("mnuLPointPoint");
  Move(100, 100);
  dispatch.Dispatch("mnuWZoomWindow");
  EXPECT_EQ(state.Pick.WindowPickState, WindowPick::kCrossHair);
  EXPECT_EQ(panel, " Pick first position for Window");
  Move(300, 200);  // drawing (-100, 100)
  Press(300, 200);
  EXPECT_EQ(state.Pick.WindowPickState, WindowPick::kFirstCorner);
  EXPECT_EQ(panel, " Pick second position for Window");
  Release(300, 200);
  EXPECT_EQ(state.Pick.WindowPickState, WindowPick::kBand);
  Move(500, 400);  // drawing (100, -100)
  EXPECT_EQ(state.Pick.WindowPickState, WindowPick::kBandDragged);
  Press(500, 400);
  Release(500, 400);
  EXPECT_EQ(state.Pick.WindowPickState, WindowPick::kNone);
  EXPECT_EQ(state.PromptText, "Pick First Point") << "the command's prompt is back";
  EXPECT_EQ(state.nCommand, 5201);
  // The 200 x 200 box now fills the window's height.
  EXPECT_GT(view.ViewScale[kMainView], 2.0f);
  const ScreenPoint centre = view.Project(0, 0, 0);
  EXPECT_NEAR(centre.x, 400, 2);
  EXPECT_NEAR(centre.y, 300, 2);
}

TEST_F(CommandEngineTest, RightPressAbandonsAWindowWaitingForItsFirstCorner) {
  Move(100, 100);
  dispatch.Dispatch("mnuWZoomWindow");
  const float scale = view.ViewScale[kMainView];
  Press(300, 200, MouseButton::kRight);
  EXPECT_EQ(state.Pick.WindowPickState, WindowPick::kNone);
  EXPECT_EQ(popups, 0);
  EXPECT_EQ(view.ViewScale[kMainView], scale);
}

TEST_F(CommandEngineTest, MiddleDragPansTheView) {
  Press(200, 200, MouseButton::kMiddle);
  EXPECT_EQ(state.Pick.WindowPickState, WindowPick::kPan);
  Move(230, 180, MouseButton::kMiddle);
  Move(260, 150, MouseButton::kMiddle);
  Release(260, 150, MouseButton::kMiddle);
  EXPECT_EQ(state.Pick.WindowPickState, WindowPick::kNone);
  EXPECT_DOUBLE_EQ(view.ViewOriginX[kMainView], 460);
  EXPECT_DOUBLE_EQ(view.ViewOriginY[kMainView], 250);
  EXPECT_EQ(redraws, 1);
}

TEST_F(CommandEngineTest, ScreenCentreMovesTheOriginToTheClick) {
  dispatch.Dispatch("mnuWScreenCentre");
  EXPECT_EQ(panel, " Pick New Screen Centre");
  Press(120, 80);
  EXPECT_DOUBLE_EQ(view.ViewOriginX[kMainView], 120);
  EXPECT_DOUBLE_EQ(view.ViewOriginY[kMainView], 80);
  EXPECT_EQ(state.Pick.WindowPickState, WindowPick::kNone);
}

TEST_F(CommandEngineTest, CtrlAndAltKeysSetTheirFlagsUntilAnyKeyIsReleased) {
  commands.KeyDown({KeyCode::kCtrl, KeyShift::kCtrl});
  commands.KeyDown({KeyCode::kAlt, KeyShift::kCtrl | KeyShift::kAlt});
  EXPECT_TRUE(state.Pick.CtrlHeld);
  EXPECT_TRUE(state.Pick.AltHeld);
  commands.KeyUp({65, 0});
  EXPECT_FALSE(state.Pick.CtrlHeld);
  EXPECT_FALSE(state.Pick.AltHeld);
  dispatch.Dispatch("mnuCCentrePoint");
  commands.KeyDown({KeyCode::kEscape, 0});
  EXPECT_EQ(state.nCommand, 0);
  EXPECT_EQ(state.nSelect, 0);
}

TEST_F(CommandEngineTest, FinishedStepRepeatsTheCommandAtItsFirstPrompt) {
  dispatch.Dispatch("mnuLPointPoint");
  state.nSelect = 2;
  commands.FinishStep("Pick First Point");
  EXPECT_EQ(state.nSelect, 1);
  EXPECT_EQ(panel, " Pick First Point");
}

}  // namespace
}  // namespace marvane::tessmark

namespace marvane::tessmark {
namespace {

TEST_F(CommandEngineTest, BranchWaitTakesThePressThatEndsItAndPicksOnlyAmongTheCandidates) {
  db.AddLine(0, 0, 0, 100, 0, 0);
  const auto first = db.Store.Count;
  db.AddLine(0, 2, 0, 100, 2, 0);
  const auto second = db.Store.Count;
  dispatch.Dispatch("mnuFChain");
  int turns = 0;
  const auto press_at = [&](double x, double y) {
    return [&, x, y]() {
      ++turns;
      Move(400 + x, 300 - y);
      Press(400 + x, 300 - y);
    };
  };
  const ChainPickAnswer near_second = commands.WaitForBranchPick({first}, press_at(50, 1.8));
  EXPECT_EQ(near_second.What, ChainPickAnswer::Kind::kElement);
  EXPECT_EQ(near_second.Element, first) << "only the offered element is searched";
  EXPECT_FALSE(state.PickWaitActive);
  EXPECT_EQ(state.nCommand, 6201) << "the press started no command work";

  const ChainPickAnswer away = commands.WaitForBranchPick({first, second}, press_at(50, 40));
  EXPECT_EQ(away.What, ChainPickAnswer::Kind::kNothing);

  const ChainPickAnswer cancelled =
      commands.WaitForBranchPick({first}, [this]() { shell.CancelCommand(); });
  EXPECT_EQ(cancelled.What, ChainPickAnswer::Kind::kCancel);

  state.Candidates = 2;
  const ChainPickAnswer stopped =
      commands.WaitForBranchPick({first}, [this]() { commands.TopMenuOpened(); });
  EXPECT_EQ(stopped.What, ChainPickAnswer::Kind::kStop);
  state.BranchStop = false;
  state.Candidates = 0;

  const ChainPickAnswer no_loop = commands.WaitForBranchPick({first}, {});
  EXPECT_EQ(no_loop.What, ChainPickAnswer::Kind::kCancel);
  EXPECT_EQ(turns, 2);
}

}  // namespace
}  // namespace marvane::tessmark

namespace marvane::tessmark {
namespace {

// The chain command on a triangle, picked by a click near a corner.
class ChainClickTest : public CommandEngineTest {
 protected:
  ChainClickTest() : chains(db, state, slots, engine.Context.guards) {
    chains.TempFolder = testing::FreshTempFolder("engine-chain");
    std::filesystem::create_directories(chains.TempFolder);
    chains.Allocate(ChainSettings{});
    commands.Chains = &chains;
  }
  ~ChainClickTest() override { std::filesystem::remove_all(chains.TempFolder); }
  ChainContext chains;
};

TEST_F(ChainClickTest, CreateGroupWindowCollectsTheElementsInsideTheDraggedBox) {
  GroupWindowState group_window;
  commands.GroupWindow = &group_window;
  zoom_window.GroupWindowStarting = [&group_window]() { return group_window.GroupWindowActive; };
  db.AddPoint(5, 5, 0);
  const auto inside = db.Store.Count;
  db.AddPoint(50, 50, 0);
  const auto outside = db.Store.Count;
  db.AddLine(1, 1, 0, 8, 8, 0);
  const auto line = db.Store.Count;
  Move(400, 300);
  dispatch.Dispatch("mnuMChainPointsOnly");
  EXPECT_EQ(panel, " Pick first position for Window Group of Points");
  EXPECT_EQ(state.Pick.WindowPickState, WindowPick::kCrossHair);
  Move(400 - 10, 300 - 10);  // drawing (-10, 10)
  Press(390, 290);
  EXPECT_EQ(panel, " Pick second position for Window Group of Points");
  Release(390, 290);
  Move(400 + 10, 300 + 10);  // drawing (10, -10)
  Move(400 + 20, 300 + 20);  // drawing (20, -20)
  Press(420, 320);
  Release(420, 320);
  EXPECT_EQ(state.Pick.WindowPickState, WindowPick::kNone);
  EXPECT_LT(db.Store[inside].Group, 0) << "a member of the new group";
  EXPECT_EQ(db.Store[outside].Group, 0);
  EXPECT_EQ(db.Store[line].Group, 0) << "points only";
  EXPECT_FALSE(group_window.GroupWindowActive);
  EXPECT_EQ(state.nSelect, 0);
}

TEST_F(ChainClickTest, ModifyGroupReservesItsSlotOnce) {
  dispatch.Dispatch("mnuMModifyWindowChain");
  EXPECT_EQ(commands.ModifyGroupSlot, 1);
  EXPECT_EQ(state.PromptText, "Select element to Add or Remove");
  dispatch.Dispatch("mnuMModifyWindowChain");
  EXPECT_EQ(commands.ModifyGroupSlot, 1);
  EXPECT_EQ(state.ChainCount, 1);
}

TEST_F(ChainClickTest, ChainCommandStartsAChainAtTheClickedCorner) {
  db.AddLine(0, 0, 0, 10, 0, 0);
  const auto first = db.Store.Count;
  db.AddLine(10, 0, 0, 10, 10, 0);
  db.AddLine(10, 10, 0, 0, 0, 0);
  dispatch.Dispatch("cmdChain");
  EXPECT_EQ(state.PromptText, "Pick Start of Chain");
  ClickAt(0.5, 0.2);
  EXPECT_EQ(state.Pick.PickedElement, first);
  EXPECT_EQ(state.Pick.Pen, (PickPoint3{0, 0, 0}));
  EXPECT_NE(db.Store[first].Group, 0) << "the clicked element starts the chain";
  EXPECT_EQ(state.ChainCount, 1);
  EXPECT_TRUE(state.ChainFileOpen);
}

// A Ctrl+Alt click on a side starts the chain at the click on the side's longer piece; the Chain
// button then follows the outline round to the click.
TEST_F(ChainClickTest, CtrlAltClickStartsTheChainAtTheClickOnTheLongerPiece) {
  struct Case {
    double x, y;  // the click, on a side of a rectangle 40 by 30
    const char* expected;
  };
  const Case cases[] = {
      {10, 0,
       "9,10.0,0.0,0.0,6,0\r\n1,40.0,0.0,0.0,6,0\r\n1,40.0,30.0,0.0,6,0\r\n"
       "1,0.0,30.0,0.0,6,0\r\n1,0.0,0.0,0.0,6,0\r\n1,10.0,0.0,0.0,6,0\r\n"},
      {30, 0,
       "9,30.0,0.0,0.0,6,0\r\n1,0.0,0.0,0.0,6,0\r\n1,0.0,30.0,0.0,6,0\r\n"
       "1,40.0,30.0,0.0,6,0\r\n1,40.0,0.0,0.0,6,0\r\n1,30.0,0.0,0.0,6,0\r\n"},
  };
  // As the drawing window wires it.
  chains.Hooks.AdjustChainStart = [this]() { commands.AdjustChainStart(); };
  for (const Case& c : cases) {
    db.InitialiseStore();
    db.AddLine(0, 0, 0, 40, 0, 0);
    db.AddLine(40, 0, 0, 40, 30, 0);
    db.AddLine(40, 30, 0, 0, 30, 0);
    db.AddLine(0, 30, 0, 0, 0, 0);
    dispatch.Dispatch("cmdChain");
    commands.KeyDown({KeyCode::kCtrl, KeyShift::kCtrl});
    commands.KeyDown({KeyCode::kAlt, KeyShift::kCtrl | KeyShift::kAlt});
    ClickAt(c.x, c.y);
    commands.KeyUp({KeyCode::kAlt, 0});
    dispatch.Dispatch("cmdChain");
    EXPECT_EQ(testing::ReadBytes(ChainTempFilePath(chains.TempFolder, chains.State.CurrentSlot)),
              c.expected)
        << c.x;
    EXPECT_EQ(state.PromptText, "") << c.x;
    EXPECT_EQ(db.Store.Count, 15) << "one side broken in two";
    ReleaseChain(chains, chains.State.CurrentSlot);
  }
}

}  // namespace
}  // namespace marvane::tessmark
