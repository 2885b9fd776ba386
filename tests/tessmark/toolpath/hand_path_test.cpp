// Hand roughing: the snap of a click, the collision of the tool and its swept band with the
// chained and grouped elements, and the drawing as the window's clicks and keys drive it.

#include "tessmark/toolpath/hand_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessmark/drawing/command_code.h"

namespace marvane::tessmark {
namespace {

CurrentElement Line(double x1, double y1, double x2, double y2) {
  CurrentElement e;
  e.Type = ElementType::kLine;
  e.D = {0, x1, y1, 0, x2, y2, 0, 0, 0};
  e.Group = 1;
  return e;
}

CurrentElement Arc(double cx, double cy, double r, double start, double end) {
  CurrentElement e;
  e.Type = ElementType::kArc;
  e.D = {0, cx, cy, 0, r, start, end, 0, 0};
  e.Group = 1;
  return e;
}

TEST(HandSnap, SnapAndOrthoSteps) {
  struct Case {
    HandGridStyle Style;
    HandPoint From, To, Expected;
    bool Moving;
  };
  const Case cases[] = {
      // Snap with step 10: clicks land on multiples of 10.
      {HandGridStyle::kSnap, {}, {13, 27}, {10, 30}, false},
      {HandGridStyle::kSnap, {}, {-14, 4.9}, {-10, 0}, false},
      // Ortho: a move mainly along X that strays less than a step keeps the start's Y...
      {HandGridStyle::kOrtho, {0, 0}, {50, 4}, {50, 0}, true},
      // ...and one that strays a step or more is left as it is.
      {HandGridStyle::kOrtho, {0, 0}, {50, 14}, {50, 14}, true},
      {HandGridStyle::kOrtho, {0, 0}, {3, -40}, {0, -40}, true},
      // Ortho needs a move in progress; None never snaps.
      {HandGridStyle::kOrtho, {}, {50, 4}, {50, 4}, false},
      {HandGridStyle::kNone, {0, 0}, {50, 4}, {50, 4}, true},
  };
  for (const Case& c : cases) {
    const std::optional<HandPoint> from =
        c.Moving ? std::optional<HandPoint>(c.From) : std::nullopt;
    const HandPoint got = SnapHandPoint(c.To, {c.Style, 10}, from);
    EXPECT_EQ(got, c.Expected) << c.To.X << "," << c.To.Y << " -> " << got.X << "," << got.Y;
  }
}

TEST(HandCollision, TheWholeBandAndItsEndCircle) {
  struct Case {
    const char* Why;
    CurrentElement Obstacle;
    bool Moving;
    bool Hit;
  };
  // The tool of radius 3 moves from (0, 0) to (50, 0), or is put down at (50, 0).
  const Case cases[] = {
      {"a line passed at less than r, both end circles clear", Line(20, 2, 30, 2), true, true},
      {"the same line beside a tool only put down", Line(20, 2, 30, 2), false, false},
      {"a short line wholly inside the band", Line(24, 1, 26, 1), true, true},
      {"a small circle wholly inside the band", Arc(25, 0, 1, 0, 360), true, true},
      {"a line crossing the move", Line(25, -10, 25, 10), true, true},
      {"a line clear of the band", Line(0, 3.5, 50, 3.5), true, false},
      {"a line the band's side only touches", Line(10, 3, 40, 3), true, false},
      {"a line the end circle touches", Line(53, -10, 53, 10), false, true},
      {"a line within the end circle", Line(51, -1, 51, 1), false, true},
      {"an arc facing away from the move", Arc(25, 10, 8, 45, 135), true, false},
      {"the same circle's near side", Arc(25, 10, 8, 200, 340), true, true},
      {"an arc passing 360 that reaches the end", Arc(45, 5, 6, 300, 420), false, true},
      {"a line beyond the end", Line(60, -10, 60, 10), true, false},
      {"a line behind the start", Line(-10, -10, -10, 10), true, false},
  };
  for (const Case& c : cases) {
    const std::optional<HandPoint> from =
        c.Moving ? std::optional<HandPoint>(HandPoint{0, 0}) : std::nullopt;
    EXPECT_EQ(HandMoveHits({c.Obstacle}, from, {50, 0}, 3), c.Hit) << c.Why;
  }
}

// A drawing with a chained square 40..60 x 40..60 and a loose line, seen at scale 1 with the
// world origin at pixel (0, 400): a pixel (x, y) is the world point (x, 400 - y).
class HandPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.InitialiseStore();
    const double square[][4] = {
        {40, 40, 60, 40}, {60, 40, 60, 60}, {60, 60, 40, 60}, {40, 60, 40, 40}};
    for (const auto& s : square) {
      db_.AddLine(s[0], s[1], 0, s[2], s[3], 0);
      db_.LoadElem(db_.Store.Count);
      db_.Current.Group = 1;
      db_.SaveElem(db_.Store.Count);
    }
    db_.AddLine(0, 200, 0, 300, 200, 0);  // not in a chain or group
    view_.ViewScale[kMainView] = 1;
    view_.ViewOriginY[kMainView] = 400;
    hand_.WindowHeight = [] { return 400; };
    hand_.Hooks.Beep = [this] { ++beeps_; };
    hand_.Hooks.ShowInformation = [this](const std::string& text, const std::string& title) {
      boxes_.push_back(title + ": " + text);
    };
    hand_.Hooks.ShowPrompt = [this](const std::string& text) { prompt_ = text; };
    hand_.Hooks.MakeChain = [this](std::int32_t first, std::int32_t last) {
      chains_.push_back({first, last});
    };
  }
  void Click(double x, double y, int button = 1) {
    hand_.MouseMoved(x, 400 - y);
    hand_.MousePressed(button, x, 400 - y);
  }

  DrawingDatabase db_;
  ViewState view_;
  CommandState command_;
  HandPath hand_{db_, view_, command_};
  int beeps_ = 0;
  std::vector<std::string> boxes_;
  std::string prompt_;
  std::vector<std::pair<std::int32_t, std::int32_t>> chains_;
};

TEST_F(HandPathTest, ATooLargeToolIsRefusedAtOnce) {
  view_.ViewScale[kMainView] = 25;  // 20 units are 500 pixels, more than the window's 400
  EXPECT_FALSE(hand_.Start(20, {}));
  EXPECT_FALSE(hand_.Running());
  EXPECT_EQ(boxes_, std::vector<std::string>{"Hand Error: Maximum display size for Tool exceeded"});
  EXPECT_EQ(beeps_, 1);
}

TEST_F(HandPathTest, ClicksDrawLinesAroundTheChainedSquareAndBecomeAChain) {
  ASSERT_TRUE(hand_.Start(10, {}));
  EXPECT_EQ(prompt_, "Hit 'Esc' or right Mouse Button when finished");
  EXPECT_EQ(command_.nCommand, CommandCode::kHandRough);
  // Only the chained square is in the way; the loose line is not.
  EXPECT_EQ(hand_.Obstacles().size(), 4u);
  const std::int32_t before = db_.Store.Count;

  Click(10, 10);
  EXPECT_EQ(hand_.LinesAdded(), 0);
  Click(100, 10);  // along y 10: the band reaches y 15, clear of the square at 40
  Click(100, 64);
  ASSERT_EQ(hand_.LinesAdded(), 2);
  EXPECT_EQ(beeps_, 0);
  // Across the square's side: refused, nothing added, the move still starts at (100, 64).
  Click(20, 50);
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(hand_.LinesAdded(), 2);
  EXPECT_EQ(hand_.SegmentStart(), (HandPoint{100, 64}));
  // Along the square's top side 4 above it: both end circles are clear, the band is not.
  Click(0, 64);
  EXPECT_EQ(beeps_, 2);
  EXPECT_EQ(hand_.LinesAdded(), 2);
  Click(100, 100);
  Click(10, 100);
  ASSERT_EQ(hand_.LinesAdded(), 4);

  CurrentElement line;
  db_.LoadInto(before + 1, line);
  EXPECT_EQ(line.Type, ElementType::kPathLine);
  EXPECT_EQ(line.D[1], 10);
  EXPECT_EQ(line.D[2], 10);
  EXPECT_EQ(line.D[4], 100);
  EXPECT_EQ(line.D[6], -5);
  EXPECT_EQ(line.Layer, kHandRoughLayer);

  Click(0, 0, 2);  // the right button ends the drawing
  EXPECT_FALSE(hand_.Running());
  EXPECT_EQ(command_.nCommand, 0);
  EXPECT_EQ(chains_,
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{before + 1, before + 4}}));
}

TEST_F(HandPathTest, KeyBTakesLinesBackUntilNoMoveIsInProgress) {
  ASSERT_TRUE(hand_.Start(10, {}));
  const std::int32_t before = db_.Store.Count;
  Click(10, 10);
  Click(100, 10);
  Click(100, 100);
  ASSERT_EQ(db_.Store.Count, before + 2);
  hand_.TakeBackLine();
  EXPECT_EQ(db_.Store.Count, before + 1);
  EXPECT_EQ(hand_.SegmentStart(), (HandPoint{100, 10}));
  hand_.TakeBackLine();
  hand_.TakeBackLine();
  EXPECT_EQ(db_.Store.Count, before);
  EXPECT_EQ(hand_.LinesAdded(), 0);
  EXPECT_FALSE(hand_.SegmentStart());
  hand_.Finish();
  EXPECT_TRUE(chains_.empty());
}

TEST_F(HandPathTest, TheDrawingEndsWhenTheCommandIsCancelled) {
  ASSERT_TRUE(hand_.Start(10, {}));
  Click(10, 10);
  Click(100, 10);
  command_.nCommand = 0;  // Escape in the drawing window
  hand_.CheckCommand();
  EXPECT_FALSE(hand_.Running());
  EXPECT_EQ(chains_.size(), 1u);
}

}  // namespace
}  // namespace marvane::tessmark
