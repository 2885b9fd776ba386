#include "tessmark/geometry/analysis_clicks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "platform/helper_routines.h"
#include "tessmark/commands/command_dispatch.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/drawing/text_table.h"
#include "tests/tessmark/geometry/geometry_test_support.h"
#include "tests/tessmark/render/render_fixture.h"

namespace marvane::tessmark {
namespace {

// The click engine over a drawing at one pixel per unit with the origin in the middle of an
// 800 x 600 window, the analysis clicks taking the dimension steps, and a window that records
// every read-out it is asked to show.
class AnalysisClicksTest : public testing::RenderFixture {
 protected:
  struct RecordingWindow : AnalysisHost {
    void ShowAnalysisText(const std::string& text) override { shown.push_back(text); }
    void FocusDrawingWindow() override { ++focused; }
    std::vector<std::string> shown;
    int focused = 0;
  };

  AnalysisClicksTest()
      : zoom(engine.Context, engine.Elements, engine.Text),
        shell(state, engine.Context.guards, db, backplot, slots, menus),
        zoom_window(engine.Context, zoom, shell, state),
        commands(engine.Context, shell, state, zoom_window),
        clicks(commands, db, state, view, variables) {
    db.InitialiseStore();
    db.Texts = [this](int number) { return texts.Text(number); };
    db.Hooks.CommandCode = [this] { return static_cast<int>(state.nCommand); };
    slots.Allocate(99);
    view.PickAperture[kMainView] = 4.0f;
    shell.Hooks.SetPromptCaption = [this](const std::string& caption) { prompt = caption; };
    commands.Window.ErrorBeep = [this] { ++beeps; };
    commands.Options.MouseBounce = 0;
    commands.Steps.EditingAndDimensions = [this](int step) { return clicks.Step(step); };
    commands.RegisterWith(dispatch);
    clicks.Hooks.Window = &window;
    clicks.Hooks.DisplayOptions = []() {
      ShowAnalysisOptions options;
      options.Display.ShowVariables = true;
      return options;
    };
    variables[0] = 3.14159265358979;
  }

  void ClickAt(double x, double y) {
    commands.MouseMove({0, 0, 0, 400 + x, 300 - y});
    commands.MouseDown({0, MouseButton::kLeft, 0, 400 + x, 300 - y});
    commands.BounceTimerFired();
  }
  void Start(const char* control) { dispatch.Dispatch(control); }

  // Each "(vN)=value" row of a read-out, as the number N and the value.
  static std::vector<std::pair<int, double>> TaggedRows(const std::string& text) {
    std::vector<std::pair<int, double>> rows;
    static const std::regex tagged(R"(\(v(\d+)\)=[^:\r\n]*:(-?[0-9.]+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tagged);
         it != std::sregex_iterator(); ++it) {
      rows.emplace_back(std::stoi((*it)[1]), std::stod((*it)[2]));
    }
    return rows;
  }

  TextTable texts;
  ZoomCommands zoom;
  ChainSlotTable slots;
  MenuStateTable menus;
  CommandState state;
  CommandShell shell;
  ZoomWindow zoom_window;
  CommandEngine commands;
  std::array<double, kAnalysisVariableCount> variables{};
  AnalysisClicks clicks;
  CommandDispatch dispatch;
  RecordingWindow window;
  std::string prompt;
  int beeps = 0;
};

// Every value the read-out numbers is the expression variable of that number, whatever the kind
// of element: a typed "v3" means what the user reads beside "(v3)=".
TEST_F(AnalysisClicksTest, AnalyseNamesEachValueByTheVariableThatHoldsIt) {
  db.AddPoint(-40, 30, 2);
  db.AddLine(0, 0, 0, 30, 40, 0);
  db.AddArc(-50, -50, 0, 10, 350, 370);
  db.AddPathLine(-80, 0, -2, -80, 30, 3);
  struct Case {
    const char* kind;
    double x, y;
    std::vector<double> expected;  // variables 1, 2, ...
    const char* heading;
  } cases[] = {
      {"point", -40, 30, {-40, 30, 2}, "Analyse\r\n[Point]\r\nElement:\r\n1\r\n"},
      {"line", 15, 20, {0, 0, 30, 40, 50, 53.1301}, "Analyse\r\n[Line]\r\nElement:\r\n2\r\n"},
      {"arc",
       -40,
       -50,
       {-50, -50, 0, 10, 350, 10, -40.1519, -51.7365, -40.1519, -48.2635, 3.4907},
       "Analyse\r\n[Arc]\r\nElement:\r\n3\r\n"},
      {"tool-path line, its width no end",
       -80,
       15,
       {-80, 0, -2, -80, 30, -2, 30, 90},
       "Analyse\r\n[Line]\r\nElement:\r\n4\r\n"},
  };
  Start("mnuDAnalyse");
  ASSERT_EQ(state.nCommand, CommandCode::kAnalyse);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    window.shown.clear();
    ClickAt(c.x, c.y);
    ASSERT_EQ(window.shown.size(), 1u);
    const std::string& text = window.shown.front();
    EXPECT_NE(text.find(c.heading), std::string::npos) << text;
    EXPECT_TRUE(text.starts_with(db.Layers.LayerName(0) + "\r\n")) << "the layer comes first";
    const auto rows = TaggedRows(text);
    ASSERT_EQ(rows.size(), c.expected.size()) << text;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_EQ(rows[k].first, static_cast<int>(k) + 1);
      EXPECT_NEAR(rows[k].second, c.expected[k], 1e-3) << text;
      EXPECT_NEAR(variables[k + 1], c.expected[k], 1e-3);
    }
    EXPECT_EQ(state.nSelect, 1) << "Analyse waits for the next element";
    EXPECT_EQ(state.nCommand, CommandCode::kAnalyse);
  }
  EXPECT_DOUBLE_EQ(variables[0], 3.14159265358979) << "pi stays";
  EXPECT_EQ(beeps, 0);
  EXPECT_GE(window.focused, 3) << "the drawing keeps the keys";
}

TEST_F(AnalysisClicksTest, AnalyseOnEmptySpaceOrATextBeepsAndShowsNothing) {
  db.AddLine(0, 0, 0, 30, 0, 0);
  Store(ElementType::kText, {-60, 60, 5, 0, 0, 0}, 12, 0, 0, "NOTE");
  Start("mnuDAnalyse");
  ClickAt(100, 100);
  ClickAt(-58, 62);
  EXPECT_EQ(beeps, 2);
  EXPECT_TRUE(window.shown.empty());
  EXPECT_EQ(state.nSelect, 1);
  EXPECT_EQ(prompt, " Pick Element to Analyse");
}

// Distance measures between snapped points when the presses land on elements and between the
// cursor positions when they do not, and then starts over.
TEST_F(AnalysisClicksTest, DistanceBetweenTwoPositionsThenStartsOver) {
  db.AddPoint(0, 0, 0);
  db.AddPoint(30, 40, 0);
  struct Case {
    const char* what;
    std::array<double, 4> presses;
    std::vector<double> expected;  // distance, dx, dy, direction
  } cases[] = {
      {"two points, pressed beside them", {1, 1, 31, 39}, {50, 30, 40, 53.1301}},
      {"open space, back to the left", {100, 0, 80, 0}, {20, -20, 0, 180}},
      {"straight down", {-100, 100, -100, 60}, {40, 0, -40, 270}},
  };
  Start("mnuDDistance");
  ASSERT_EQ(state.nCommand, CommandCode::kDistance);
  EXPECT_EQ(prompt, " Pick First position");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window.shown.clear();
    ClickAt(c.presses[0], c.presses[1]);
    EXPECT_EQ(state.nSelect, 2);
    EXPECT_EQ(prompt, " Pick Second position");
    EXPECT_TRUE(window.shown.empty());
    ClickAt(c.presses[2], c.presses[3]);
    ASSERT_EQ(window.shown.size(), 1u);
    const std::string& text = window.shown.front();
    EXPECT_TRUE(text.starts_with("(v1)=Distance:")) << text;
    const auto rows = TaggedRows(text);
    ASSERT_EQ(rows.size(), c.expected.size()) << text;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_NEAR(rows[k].second, c.expected[k], 1e-3) << text;
      EXPECT_NEAR(variables[k + 1], c.expected[k], 1e-3);
    }
    EXPECT_EQ(state.nSelect, 1);
    EXPECT_EQ(prompt, " Pick First position");
  }
}

TEST_F(AnalysisClicksTest, AnnotationGoesWhereThePressWasWithTheDialogsHeightAndAngle) {
  commands.Answers.FirstText = "HOLE A";
  commands.Answers.AnnotationHeight = 2.5;
  commands.Answers.AnnotationAngle = -30;
  db.Layers.CurrentLayer = 3;
  state.nCommand = CommandCode::kAnnotate;
  state.nSelect = 2;
  const std::int32_t before = db.Store.Count;
  ClickAt(10, 20);
  ASSERT_EQ(db.Store.Count, before + 1);
  CurrentElement text;
  db.LoadInto(db.Store.Count, text);
  EXPECT_EQ(text.Type, ElementType::kText);
  EXPECT_EQ(text.D[1], 10);
  EXPECT_EQ(text.D[2], 20);
  EXPECT_EQ(text.D[3], 2.5);
  EXPECT_EQ(text.D[6], -30);
  EXPECT_EQ(text.Text, "HOLE A");
  EXPECT_EQ(text.Layer, 3);
  EXPECT_EQ(db.Counters.Annotations, 1);
  EXPECT_EQ(state.nSelect, 0) << "one text per dialog";
  EXPECT_EQ(state.nCommand, 0);

  // An empty text places nothing.
  commands.Answers.FirstText.clear();
  state.nCommand = CommandCode::kAnnotate;
  state.nSelect = 2;
  ClickAt(30, 20);
  EXPECT_EQ(db.Store.Count, before + 1);
  EXPECT_EQ(beeps, 1);
}

}  // namespace
}  // namespace marvane::tessmark
