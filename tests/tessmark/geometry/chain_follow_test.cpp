#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/chaining.h"
#include "tests/tessmark/geometry/chain_test_support.h"

namespace marvane::tessmark {
namespace {

using testing::ChainFixture;
using testing::Golden;
using Kind = ChainPickAnswer::Kind;

// How a follow ran, for the messages of the tests that run it every way.
std::string FollowModes(bool branch_mode, ChainFollowSearch search) {
  return std::string(branch_mode ? ", branch mode" : "") +
         (search == ChainFollowSearch::kIndexed ? ", indexed" : "");
}

TEST(ChainFollowTest, LineAndHalfCircleClosesSilently) {
  ChainFixture f;
  const auto line = f.Line(0, 0, 10, 0);
  f.Arc(5, 0, 5, 0, 180);
  f.ChainContour(line);
  EXPECT_EQ(f.ChainFile(1), Golden("line_and_half_circle.CM$"));
  EXPECT_EQ(f.view.Beeps, 0);
  EXPECT_EQ(f.command_state.PromptText, "");
  EXPECT_EQ(f.command_state.nCommand, CommandCode::kChain);
  EXPECT_FALSE(f.command_state.ChainFileOpen);
  EXPECT_EQ(f.db.Store[11].Group, 1);
  EXPECT_EQ(f.db.Store[12].Group, 1);
  EXPECT_EQ(f.slots.Field1(1), 0.0);
}

TEST(ChainFollowTest, ArcMetEndFirstIsWrittenClockwise) {
  ChainFixture f;
  const auto line = f.Line(0, 0, 10, 0);
  f.Arc(5, 0, 5, 180, 360);
  f.ChainContour(line);
  EXPECT_EQ(f.ChainFile(1), Golden("reversed_arc.CM$"));
}

TEST(ChainFollowTest, FullCircleMetEndFirstKeepsTheLastArcSense) {
  for (const bool clockwise : {false, true}) {
    ChainFixture f;
    const auto circle = f.Arc(0, 0, 5, 0, 360);
    // A second element so that the follow has something to take: a line to the circle's point.
    const auto line = f.Line(10, 0, 5, 0);
    f.chain.State.ArcRadius = clockwise ? -1 : 1;
    f.ChainContour(line);
    const std::string file = f.ChainFile(1);
    const std::string expected = clockwise ? "2,5.0,0.0,0.0,0.0,0.0,-5.0,360.0,0.0,3,0"
                                           : "2,5.0,0.0,0.0,0.0,0.0,5.0,0.0,360.0,3,0";
    EXPECT_NE(file.find(expected), std::string::npos) << file << "\n" << f.command_state.PromptText;
    (void)circle;
  }
}

TEST(ChainFollowTest, TaperColourWritesTheTaperValueAsZ) {
  ChainFixture f;
  const auto line = f.Coloured(f.Line(0, 0, 10, 0), ColourIndex::kTaper, 2.5);
  f.Coloured(f.Arc(5, 0, 5, 0, 180), ColourIndex::kTaper, 2.5);
  f.ChainContour(line);
  EXPECT_EQ(f.ChainFile(1), Golden("taper_chain.CM$"));
}

TEST(ChainFollowTest, OpenContourEndsWithTheNotClosedText) {
  ChainFixture f;
  const auto first = f.Line(0, 0, 10, 0);
  f.Line(10, 5, 10, 0);  // stored against the chain's direction
  f.ChainContour(first);
  EXPECT_EQ(f.ChainFile(1), Golden("open_contour.CM$"));
  EXPECT_EQ(f.command_state.PromptText, "Chain is not Closed!");
  EXPECT_EQ(f.view.Beeps, 1);
  EXPECT_FALSE(f.command_state.ChainFileOpen);
}

TEST(ChainFollowTest, StartPointSnapsWithinTheConstructionTolerance) {
  ChainFixture f;
  const auto line = f.Line(0, 0, 10, 0);
  f.Line(10, 0, 0.00005, -0.00003);
  f.ChainContour(line);
  EXPECT_EQ(f.ChainFile(1), "9,0.0,0.0,0.0,3,0\r\n1,10.0,0.0,0.0,3,0\r\n1,0.0,0.0,0.0,3,0\r\n");
}

// A square whose last side stops short of the start by a gap, as drawings made elsewhere do. A
// gap within the chaining tolerance closes the chain, and its last record then ends on the start
// exactly; a wider one leaves the chain open, its end where the drawing has it.
TEST(ChainFollowTest, AChainClosedAcrossAGapEndsOnItsStart) {
  struct Case {
    double gap;
    const char* last_record;
    const char* prompt;
  };
  const Case cases[] = {
      {0.00001, "1,0.0,0.0,0.0,3,0\r\n", ""},
      {0.0005, "1,0.0,0.0,0.0,3,0\r\n", ""},
      {0.00099, "1,0.0,0.0,0.0,3,0\r\n", ""},
      {0.002, "1,0.002,0.002,0.0,3,0\r\n", "Chain is not Closed!"},
  };
  for (const Case& c : cases) {
    ChainFixture f;
    f.chain.Settings.ChainingTolerance = 0.001;
    const auto first = f.Line(0, 0, 10, 0);
    f.Line(10, 0, 10, 10);
    f.Line(0, 10, 10, 10);  // stored against the chain's direction
    f.Line(0, 10, c.gap, c.gap);
    f.ChainContour(first);
    const std::string file = f.ChainFile(1);
    ASSERT_GE(file.size(), std::string(c.last_record).size()) << c.gap;
    EXPECT_EQ(file.substr(file.size() - std::string(c.last_record).size()), c.last_record)
        << c.gap << "\n"
        << file;
    EXPECT_EQ(f.command_state.PromptText, c.prompt) << c.gap;
  }
}

// A rectangle 40 by 30 drawn as a polyline whose first side is a chamfer 0.0007 long, shorter than
// the chaining tolerance: the chain starts on the chamfer and runs the way it was picked, whatever
// the selection toggle, the search and the stored direction of the sides. The side behind the
// chamfer meets its far end within the tolerance too, but it joins where the chain came from.
TEST(ChainFollowTest, AChainStartedOnAnElementShorterThanTheToleranceRunsAsPicked) {
  const double c = 0.0007;
  const std::string anticlockwise =
      "9,0.0,0.0007,0.0,3,0\r\n1,0.0007,0.0,0.0,3,0\r\n1,40.0,0.0,0.0,3,0\r\n"
      "1,40.0,30.0,0.0,3,0\r\n1,0.0,30.0,0.0,3,0\r\n1,0.0,0.0007,0.0,3,0\r\n";
  const std::string clockwise =
      "9,0.0007,0.0,0.0,3,0\r\n1,0.0,0.0007,0.0,3,0\r\n1,0.0,30.0,0.0,3,0\r\n"
      "1,40.0,30.0,0.0,3,0\r\n1,40.0,0.0,0.0,3,0\r\n1,0.0007,0.0,0.0,3,0\r\n";
  for (const bool picked_reversed : {false, true}) {
    for (const bool sides_reversed : {false, true}) {
      for (const bool branch_mode : {false, true}) {
        for (const auto search : {ChainFollowSearch::kPlainScan, ChainFollowSearch::kIndexed}) {
          ChainFixture f;
          f.chain.State.BranchMode = branch_mode;
          f.chain.Search = search;
          const auto side = [&f, sides_reversed](double x1, double y1, double x2, double y2) {
            if (sides_reversed) return f.Line(x2, y2, x1, y1);
            return f.Line(x1, y1, x2, y2);
          };
          const auto chamfer = f.Line(0, c, c, 0);
          side(c, 0, 40, 0);
          side(40, 0, 40, 30);
          side(40, 30, 0, 30);
          side(0, 30, 0, c);
          f.ChainContour(chamfer, picked_reversed);
          const std::string at = std::string(picked_reversed ? "picked reversed" : "picked along") +
                                 (sides_reversed ? ", sides reversed" : "") +
                                 FollowModes(branch_mode, search);
          EXPECT_EQ(f.ChainFile(1), picked_reversed ? clockwise : anticlockwise) << at;
          EXPECT_TRUE(f.picks.BranchLists.empty()) << at;
          EXPECT_EQ(f.command_state.PromptText, "") << at;
        }
      }
    }
  }
}

// Drawings from elsewhere hold elements twice, one copy lying on the other, or a side again in
// part. The chain of such a figure is the chain of the figure drawn once: a copy is neither
// offered beside its original nor taken back over the element just taken, whatever the selection
// toggle and the search, and wherever the copy lies in the store.
TEST(ChainFollowTest, ElementsDrawnTwiceChainAsTheFigureDrawnOnce) {
  struct Element {
    bool Arc;
    double A, B, C, D, E;  // a line x1, y1, x2, y2; an arc cx, cy, r, start, end
  };
  struct Case {
    const char* Name;
    std::vector<Element> Figure;
    // The copies, added after the figure's element of the same position.
    std::vector<std::pair<std::size_t, Element>> Copies;
  };
  const std::vector<Element> rectangle = {{false, 0, 0, 40, 0, 0},
                                          {false, 40, 0, 40, 30, 0},
                                          {false, 40, 30, 0, 30, 0},
                                          {false, 0, 30, 0, 0, 0}};
  const std::vector<Element> slot = {{false, 0, 0, 20, 0, 0},
                                     {true, 20, 5, 5, 270, 90},
                                     {false, 20, 10, 0, 10, 0},
                                     {true, 0, 5, 5, 90, 270}};
  const Case cases[] = {
      {"a side drawn twice the same way", rectangle, {{1, {false, 40, 0, 40, 30, 0}}}},
      {"a side drawn twice, the copy the other way", rectangle, {{1, {false, 40, 30, 40, 0, 0}}}},
      {"the first side drawn twice", rectangle, {{0, {false, 40, 0, 0, 0, 0}}}},
      {"the last side drawn twice", rectangle, {{3, {false, 0, 0, 0, 30, 0}}}},
      {"every side drawn twice",
       rectangle,
       {{0, {false, 0, 0, 40, 0, 0}},
        {1, {false, 40, 30, 40, 0, 0}},
        {2, {false, 40, 30, 0, 30, 0}},
        {3, {false, 0, 0, 0, 30, 0}}}},
      {"an end arc of a slot drawn twice", slot, {{1, {true, 20, 5, 5, 270, 90}}}},
      {"part of the first side drawn again", rectangle, {{0, {false, 20, 0, 40, 0, 0}}}},
      {"part of a side drawn again the other way", rectangle, {{1, {false, 40, 30, 40, 10, 0}}}},
  };
  const auto add = [](ChainFixture& f, const Element& e) {
    return e.Arc ? f.Arc(e.A, e.B, e.C, e.D, e.E) : f.Line(e.A, e.B, e.C, e.D);
  };
  for (const Case& c : cases) {
    for (const bool branch_mode : {false, true}) {
      for (const auto search : {ChainFollowSearch::kPlainScan, ChainFollowSearch::kIndexed}) {
        ChainFixture once("once");
        once.chain.State.BranchMode = branch_mode;
        once.chain.Search = search;
        for (const Element& e : c.Figure) add(once, e);
        once.ChainContour(ElementStore::kFirstDrawingIndex);

        ChainFixture twice("twice");
        twice.chain.State.BranchMode = branch_mode;
        twice.chain.Search = search;
        std::int32_t first = -1;
        for (std::size_t i = 0; i < c.Figure.size(); ++i) {
          const std::int32_t added = add(twice, c.Figure[i]);
          if (i == 0) first = added;
          for (const auto& [after, copy] : c.Copies) {
            if (after == i) add(twice, copy);
          }
        }
        twice.ChainContour(first);
        const std::string at = std::string(c.Name) + FollowModes(branch_mode, search);
        EXPECT_EQ(twice.ChainFile(1), once.ChainFile(1)) << at;
        EXPECT_EQ(twice.command_state.PromptText, "") << at;
        EXPECT_TRUE(twice.picks.BranchLists.empty()) << at;
      }
    }
  }
}

// The follow meets the first element again at either of its ends; only its start closes the
// chain. At the far end the chain has doubled back (a loop hung on the first element, a hair
// drawn out and back), and it stays open however the loop behind it was followed.
TEST(ChainFollowTest, AChainClosesOnlyWhereItStarted) {
  struct Case {
    const char* what;
    void (*draw)(ChainFixture&);
    std::int32_t picked;  // the element the chain starts on
    bool reversed;        // picked from its stored end
    std::int32_t branch;  // the element clicked when the follow offers a choice, or 0
    const char* last_record;
    const char* prompt;
  };
  const Case cases[] = {
      {"a neighbour just beyond the tolerance",
       [](ChainFixture& f) {
         f.Line(0, 0, 10, 0);
         f.Line(10.002, 0, 20, 0);
       },
       11, false, 0, "1,10.0,0.0,0.0,3,0\r\n", "Chain is not Closed!"},
      {"a lollipop of lines",
       [](ChainFixture& f) {
         f.Line(0, 0, 10, 0);
         f.Line(10, 0, 20, 5);
         f.Line(20, -5, 20, 5);  // stored against the chain's direction
         f.Line(20, -5, 10, 0);
       },
       11, false, 12, "1,10.0,0.0,0.0,3,0\r\n", "Chain is not Closed!"},
      {"a lollipop picked from its stored end",
       [](ChainFixture& f) {
         f.Line(10, 0, 0, 0);
         f.Line(10, 0, 20, 5);
         f.Line(20, 5, 20, -5);
         f.Line(20, -5, 10, 0);
       },
       11, true, 12, "1,10.0,0.0,0.0,3,0\r\n", "Chain is not Closed!"},
      {"a lollipop of two half circles",
       [](ChainFixture& f) {
         f.Line(0, 0, 10, 0);
         f.Arc(15, 0, 5, 180, 360);
         f.Arc(15, 0, 5, 0, 180);
       },
       11, false, 12, "2,10.0,0.0,15.0,0.0,0.0,5.0,0.0,180.0,3,0\r\n", "Chain is not Closed!"},
      // The hair out and back, then on round the square to where the chain started.
      {"a hair drawn out and back inside a square",
       [](ChainFixture& f) {
         f.Line(500, 0, 510, 0);
         f.Line(510, 0, 510, 8);
         f.Line(510, 8, 510, 0);
         f.Line(510, 0, 520, 0);
         f.Line(520, 0, 520, 20);
         f.Line(520, 20, 500, 20);
         f.Line(500, 20, 500, 0);
       },
       11, false, 12, "1,500.0,0.0,0.0,3,0\r\n", ""},
      // A spur at the start is met in the scan that closes the chain; the chain ends closed.
      {"a square with a spur stored before it at its start",
       [](ChainFixture& f) {
         f.Line(0, 0, -5, -5);
         f.Line(0, 0, 10, 0);
         f.Line(10, 0, 10, 10);
         f.Line(10, 10, 0, 10);
         f.Line(0, 10, 0, 0);
       },
       12, false, 0, "1,0.0,0.0,0.0,3,0\r\n", ""},
  };
  for (const Case& c : cases) {
    ChainFixture f;
    c.draw(f);
    if (c.branch != 0) f.picks.Element(c.branch);
    f.ChainContour(c.picked, c.reversed);
    const std::string file = f.ChainFile(1);
    const std::string last = c.last_record;
    ASSERT_GE(file.size(), last.size()) << c.what;
    EXPECT_EQ(file.substr(file.size() - last.size()), last) << c.what << "\n" << file;
    EXPECT_EQ(f.command_state.PromptText, c.prompt) << c.what << "\n" << file;
  }
}

// A lead line leaving the start of a closed loop is not part of the loop's chain: the chain closes
// as soon as it is back at its start, whatever the selection toggle and the search, and wherever
// the lead line lies in the store. A loop of two elements is back there after one element taken,
// a full circle at once.
TEST(ChainFollowTest, ALoopWithALeadLineAtItsStartClosesWithoutIt) {
  struct Case {
    const char* what;
    void (*draw)(ChainFixture&);
    std::int32_t picked;
    bool reversed;
    std::int32_t lead;  // the lead line
    const char* last_record;
  };
  const Case cases[] = {
      {"a line and a half circle",
       [](ChainFixture& f) {
         f.Line(0, 0, 10, 0);
         f.Arc(5, 0, 5, 0, 180);
         f.Line(0, 0, -5, -5);
       },
       11, false, 13, "2,0.0,0.0,5.0,0.0,0.0,5.0,0.0,180.0,3,0\r\n"},
      {"two half circles, the lead line stored first",
       [](ChainFixture& f) {
         f.Line(5, 0, 15, 0);
         f.Arc(0, 0, 5, 0, 180);
         f.Arc(0, 0, 5, 180, 360);
       },
       12, false, 11, "2,5.0,0.0,0.0,0.0,0.0,5.0,180.0,360.0,3,0\r\n"},
      {"a square, the lead line stored last",
       [](ChainFixture& f) {
         f.Line(0, 0, 10, 0);
         f.Line(10, 0, 10, 10);
         f.Line(10, 10, 0, 10);
         f.Line(0, 10, 0, 0);
         f.Line(0, 0, -5, -5);
       },
       11, false, 15, "1,0.0,0.0,0.0,3,0\r\n"},
      {"a circle",
       [](ChainFixture& f) {
         f.Arc(0, 0, 5, 0, 360);
         f.Line(5, 0, 15, 0);
       },
       11, false, 12, "2,5.0,0.0,0.0,0.0,0.0,5.0,0.0,360.0,3,0\r\n"},
      {"a circle picked against its run",
       [](ChainFixture& f) {
         f.Arc(0, 0, 5, 0, 360);
         f.Line(5, 0, 15, 0);
       },
       11, true, 12, "2,5.0,0.0,0.0,0.0,0.0,-5.0,360.0,0.0,3,0\r\n"},
  };
  for (const Case& c : cases) {
    for (const bool branch_mode : {false, true}) {
      for (const auto search : {ChainFollowSearch::kPlainScan, ChainFollowSearch::kIndexed}) {
        ChainFixture f;
        f.chain.State.BranchMode = branch_mode;
        f.chain.Search = search;
        c.draw(f);
        f.ChainContour(c.picked, c.reversed);
        const std::string at = std::string(c.what) + FollowModes(branch_mode, search);
        const std::string file = f.ChainFile(1);
        const std::string last = c.last_record;
        ASSERT_GE(file.size(), last.size()) << at;
        EXPECT_EQ(file.substr(file.size() - last.size()), last) << at << "\n" << file;
        EXPECT_EQ(f.command_state.PromptText, "") << at;
        EXPECT_EQ(f.db.Store[c.lead].Group, 0) << at;
        EXPECT_TRUE(f.picks.BranchLists.empty()) << at;
      }
    }
  }
}

// A curve exported as a polyline of lines shorter than the chaining tolerance: each line meets the
// chain end at both of its ends, and so do the next few lines. The chain still runs through the
// lines one after the other in the direction picked, each once, and closes only where it started,
// whatever the selection toggle, the search and the order of the lines in the store.
TEST(ChainFollowTest, APolylineOfLinesShorterThanTheToleranceChainsLineByLine) {
  constexpr int kLines = 40;
  constexpr double kStep = 0.0004;
  for (const bool closed : {true, false}) {
    std::vector<ChainPoint> points;
    const double radius = kLines * kStep / (2 * std::numbers::pi);
    for (int i = 0; i <= kLines; ++i) {
      const double a = 2 * std::numbers::pi * i / kLines;
      points.push_back(closed ? ChainPoint{radius * std::cos(a), radius * std::sin(a), 0}
                              : ChainPoint{i * kStep, 0, 0});
    }
    if (closed) points[kLines] = points[0];
    for (const bool reversed : {false, true}) {
      // The chain file the lines make when chained from the first line the way picked.
      // An open polyline picked reversed is picked on its last line.
      const int picked = reversed && !closed ? kLines - 1 : 0;
      std::string expected;
      for (int i = 0; i <= kLines; ++i) {
        const int at = !reversed ? i : closed ? (kLines + 1 - i) % kLines : kLines - i;
        const ChainPoint& p = points[static_cast<std::size_t>(at)];
        expected += ChainPointRecord(i == 0 ? ChainRecordKind::kStart : ChainRecordKind::kLine, p.X,
                                     p.Y, 0, 3, 0) +
                    "\r\n";
      }
      for (const bool shuffled : {false, true}) {
        for (const bool branch_mode : {false, true}) {
          for (const auto search : {ChainFollowSearch::kPlainScan, ChainFollowSearch::kIndexed}) {
            ChainFixture f;
            f.chain.State.BranchMode = branch_mode;
            f.chain.Search = search;
            std::vector<int> order(kLines);
            for (int i = 0; i < kLines; ++i) order[static_cast<std::size_t>(i)] = i;
            if (shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(7));
            std::int32_t first = -1;
            for (const int i : order) {
              const ChainPoint& a = points[static_cast<std::size_t>(i)];
              const ChainPoint& b = points[static_cast<std::size_t>(i + 1)];
              const std::int32_t added = f.Line(a.X, a.Y, b.X, b.Y);
              if (i == picked) first = added;
            }
            f.ChainContour(first, reversed);
            const std::string at =
                std::string(closed ? "closed" : "open") + (reversed ? ", picked reversed" : "") +
                (shuffled ? ", shuffled" : "") + FollowModes(branch_mode, search);
            EXPECT_EQ(f.ChainFile(1), expected) << at;
            EXPECT_TRUE(f.picks.BranchLists.empty()) << at;
            EXPECT_EQ(f.command_state.PromptText, closed ? "" : "Chain is not Closed!") << at;
          }
        }
      }
    }
  }
}

// A rectangle whose corners are rounded by arcs of a radius below the chaining tolerance, as
// drawings from elsewhere round every corner: both ends of each corner arc meet the side before
// it, and so does the side after it. The chain takes every side and every corner arc once, in
// order, asks nothing and closes, whatever the store order, the toggle and the search.
TEST(ChainFollowTest, CornersRoundedFinerThanTheToleranceChainWithTheirArcs) {
  struct Element {
    bool Arc;
    double A, B, C, D, E;  // a line x1, y1, x2, y2; an arc cx, cy, r, start, end
  };
  for (const double r : {0.0003, 0.0008}) {
    const std::vector<Element> outline = {
        {false, r, 0, 40 - r, 0, 0},   {true, 40 - r, r, r, 270, 360},
        {false, 40, r, 40, 30 - r, 0}, {true, 40 - r, 30 - r, r, 0, 90},
        {false, 40 - r, 30, r, 30, 0}, {true, r, 30 - r, r, 90, 180},
        {false, 0, 30 - r, 0, r, 0},   {true, r, r, r, 180, 270}};
    // Stored out of order, some sides against the outline's direction; the bottom side first.
    const std::size_t order[] = {0, 5, 2, 7, 4, 1, 6, 3};
    for (const bool reversed : {false, true}) {
      for (const bool branch_mode : {false, true}) {
        for (const auto search : {ChainFollowSearch::kPlainScan, ChainFollowSearch::kIndexed}) {
          ChainFixture f;
          f.chain.State.BranchMode = branch_mode;
          f.chain.Search = search;
          for (const std::size_t i : order) {
            const Element& e = outline[i];
            if (e.Arc) {
              f.Arc(e.A, e.B, e.C, e.D, e.E);
            } else if (i % 4 == 2) {
              f.Line(e.C, e.D, e.A, e.B);
            } else {
              f.Line(e.A, e.B, e.C, e.D);
            }
          }
          f.ChainContour(ElementStore::kFirstDrawingIndex, reversed);
          const std::string at = "radius " + std::to_string(r) +
                                 (reversed ? ", picked reversed" : "") +
                                 FollowModes(branch_mode, search);
          const std::string file = f.ChainFile(1);
          EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 9) << at << "\n" << file;
          for (std::int32_t e = 11; e <= 18; ++e) EXPECT_EQ(f.db.Store[e].Group, 1) << at << e;
          EXPECT_TRUE(f.picks.BranchLists.empty()) << at;
          EXPECT_EQ(f.command_state.PromptText, "") << at;
          // Round the outline the way it was picked: the record after the bottom side is its
          // corner arc at (40, 0), or the one at (0, 0) when picked the other way.
          const std::string second = file.substr(file.find('\n') + 1);
          const std::string third = second.substr(second.find('\n') + 1);
          EXPECT_EQ(third.substr(0, 2), "2,") << at << "\n" << file;
          EXPECT_EQ(std::stod(third.substr(2)) > 20, !reversed) << at << "\n" << file;
        }
      }
    }
  }
}

// Every closed loop closes on its start, whichever element it is picked on and whichever way,
// also when the first element runs against the way it is stored.
TEST(ChainFollowTest, AClosedLoopClosesOnItsStartFromEveryPick) {
  for (std::int32_t picked = 11; picked <= 14; ++picked) {
    for (const bool reversed : {false, true}) {
      ChainFixture f;
      f.Line(0, 0, 10, 0);
      f.Line(10, 10, 10, 0);  // stored against the loop's direction
      f.Arc(5, 10, 5, 0, 180);
      f.Line(0, 10, 0, 0);
      f.ChainContour(picked, reversed);
      const std::string file = f.ChainFile(1);
      const std::string first = file.substr(2, file.find(',', file.find(',', 2) + 1) - 2);
      const std::size_t last_line = file.rfind('\n', file.size() - 2) + 1;
      const std::size_t comma = file.find(',', last_line);
      const std::string last_point =
          file.substr(comma + 1, file.find(',', file.find(',', comma + 1) + 1) - comma - 1);
      EXPECT_EQ(last_point, first) << picked << " " << reversed << "\n" << file;
      EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 5) << picked << " " << reversed;
      EXPECT_EQ(f.command_state.PromptText, "") << picked << " " << reversed;
      for (std::int32_t e = 11; e <= 14; ++e) EXPECT_EQ(f.db.Store[e].Group, 1) << e;
    }
  }
}

TEST(ChainFollowTest, ScriptedBranchChoiceContinuesInTheChosenDirection) {
  ChainFixture f;
  const auto start = f.Line(0, 0, 10, 0);
  const auto straight = f.Line(10, 0, 20, 0);
  const auto up = f.Line(10, 10, 10, 0);
  f.picks.Element(up);
  f.ChainContour(start);
  ASSERT_EQ(f.picks.BranchLists.size(), 1u);
  EXPECT_EQ(f.picks.BranchLists[0], (std::vector<std::int32_t>{straight, up}));
  EXPECT_EQ(f.ChainFile(1), Golden("branch_choice.CM$"));
  EXPECT_NE(std::find(f.view.Prompts.begin(), f.view.Prompts.end(), "Select next element"),
            f.view.Prompts.end());
  EXPECT_EQ(f.db.Store[straight].Group, 0);
}

TEST(ChainFollowTest, TenCandidatesOfferOnlyTheFirstNine) {
  ChainFixture f;
  const auto start = f.Line(0, 0, 10, 0);
  std::vector<std::int32_t> spokes;
  for (int k = 0; k < 10; ++k) spokes.push_back(f.Line(10, 0, 20, k + 1.0));
  f.picks.Element(spokes[9]);  // the tenth is not offered: a beep and the wait goes on
  f.picks.Element(spokes[8]);
  f.ChainContour(start);
  ASSERT_EQ(f.picks.BranchLists.size(), 2u);
  EXPECT_EQ(f.picks.BranchLists[0], std::vector<std::int32_t>(spokes.begin(), spokes.begin() + 9));
  EXPECT_EQ(f.command_state.Candidates, 0);
  EXPECT_EQ(f.db.Store[spokes[8]].Group, 1);
  EXPECT_EQ(f.db.Store[spokes[9]].Group, 0);
}

TEST(ChainFollowTest, CancelDuringTheBranchChoiceKeepsWhatWasWritten) {
  ChainFixture f;
  const auto start = f.Line(0, 0, 10, 0);
  f.Line(10, 0, 20, 0);
  f.Line(10, 0, 10, 10);
  f.picks.Add(Kind::kStop);
  f.ChainContour(start);
  EXPECT_FALSE(f.command_state.BranchStop);
  EXPECT_TRUE(f.command_state.ChainFileOpen);  // the cancel of the command ends the chain
  EndChain(f.chain);
  EXPECT_EQ(f.ChainFile(1), "9,0.0,0.0,0.0,3,0\r\n1,10.0,0.0,0.0,3,0\r\n");
}

TEST(ChainFollowTest, BranchModeTakesTheFirstJoiningElement) {
  ChainFixture f;
  f.chain.State.BranchMode = true;
  const auto start = f.Line(0, 0, 10, 0);
  const auto straight = f.Line(10, 0, 20, 0);
  f.Line(10, 0, 10, 10);
  f.ChainContour(start);
  EXPECT_TRUE(f.picks.BranchLists.empty());
  EXPECT_EQ(f.db.Store[straight].Group, 1);
}

TEST(ChainFollowTest, ElementAlreadyInAChainIsRefused) {
  ChainFixture f;
  const auto line = f.Line(0, 0, 10, 0);
  f.Arc(5, 0, 5, 0, 180);
  f.ChainContour(line);
  f.PickAt(line);
  StartChain(f.chain);
  EXPECT_EQ(f.command_state.PromptText, "Element already in Chain");
  EXPECT_EQ(f.command_state.ChainCount, 1);
  EXPECT_FALSE(std::filesystem::exists(ChainTempFilePath(f.chain.TempFolder, 2)));
}

TEST(ChainFollowTest, FullTableShowsTheChainError) {
  ChainFixture f("full", 1);
  const auto a = f.Line(0, 0, 10, 0);
  const auto b = f.Line(0, 5, 10, 5);
  f.ChainContour(a);
  f.PickAt(b);
  StartChain(f.chain);
  ASSERT_EQ(f.view.Messages.size(), 1u);
  EXPECT_EQ(f.view.Messages[0].Text, "Maximum number of elements exceeded");
  EXPECT_EQ(f.view.Messages[0].Title, "Chain Error");
  EXPECT_EQ(f.db.Store[b].Group, 0);
}

TEST(ChainFollowTest, DeleteChainKeepsTheCopyForOopsAndFreesTheSlot) {
  ChainFixture f;
  const auto line = f.Line(0, 0, 10, 0);
  f.Arc(5, 0, 5, 0, 180);
  f.ChainContour(line);
  const std::string file = f.ChainFile(1);
  f.command_state.nCommand = CommandCode::kDeleteChain;
  ReleaseChain(f.chain, 1);
  EXPECT_EQ(testing::ReadBytes(LastChainFilePath(f.chain.TempFolder)), file);
  EXPECT_FALSE(std::filesystem::exists(ChainTempFilePath(f.chain.TempFolder, 1)));
  EXPECT_EQ(f.chain.State.LastDeletedChain, 1);
  EXPECT_EQ(f.command_state.ChainCount, 0);
  EXPECT_EQ(f.slots.Field1(1), ChainSlotTable::kFreeMarker);
  EXPECT_EQ(f.db.Store.TypeAt(line), DeletedTypeOf(ElementType::kLine));
}

TEST(ChainFollowTest, UndoChainSetsTheMembersFree) {
  ChainFixture f;
  const auto line = f.Line(0, 0, 10, 0);
  const auto arc = f.Arc(5, 0, 5, 0, 180);
  f.ChainContour(line);
  f.command_state.nCommand = CommandCode::kUndoChain;
  ReleaseChain(f.chain, 1);
  EXPECT_EQ(f.db.Store[line].Group, 0);
  EXPECT_EQ(f.db.Store[arc].Group, 0);
  EXPECT_FALSE(std::filesystem::exists(LastChainFilePath(f.chain.TempFolder)));
  EXPECT_EQ(f.command_state.ChainCount, 0);
}

TEST(ChainFollowTest, BranchModeGoesOnFromTheElementTakenLast) {
  ChainFixture f;
  f.chain.State.BranchMode = true;
  const auto start = f.Line(0, 0, 10, 0);
  const auto spur = f.Line(20, 0, 20, 5);  // joins at (20, 0) but lies before the element taken
  f.Line(10, 0, 20, 0);
  const auto next = f.Line(20, 0, 30, 0);
  f.ChainContour(start);
  EXPECT_EQ(f.db.Store[spur].Group, 0);
  EXPECT_EQ(f.db.Store[next].Group, 1);
  EXPECT_EQ(f.command_state.PromptText, "Chain is not Closed!");
}

TEST(ChainFollowTest, FollowUpToATargetStopsThere) {
  ChainFixture f;
  const auto a = f.Line(0, 0, 10, 0);
  f.Line(10, 0, 20, 0);
  const auto c = f.Line(20, 0, 30, 0);
  const auto d = f.Line(30, 0, 40, 0);
  f.PickAt(a);
  StartChain(f.chain);
  f.chain.Pick.FoundElement = c;
  ChainFrom(f.chain, 0);
  EXPECT_EQ(f.db.Store[c].Group, 1);
  EXPECT_EQ(f.db.Store[d].Group, 0);
  EXPECT_EQ(f.command_state.PromptText, "");
  EXPECT_FALSE(f.command_state.ChainFileOpen);
}

TEST(ChainFollowTest, ReleasingASplineGroupTurnsControlPointsIntoPoints) {
  ChainFixture f;
  int refreshed = 0;
  f.chain.Hooks.RefreshView = [&refreshed] { ++refreshed; };
  const auto p = f.Point(1, 1);
  f.db.LoadElem(p);
  f.db.Current.Type = ElementType::kSplinePoint;
  f.db.Current.Group = -1;
  f.db.SaveElem(p);
  NewChainSlot(f.chain);
  f.command_state.GroupCount = 1;
  f.command_state.nCommand = CommandCode::kUndoChain;
  ReleaseChain(f.chain, -1);
  EXPECT_EQ(f.db.Store.TypeAt(p), ElementType::kPoint);
  EXPECT_EQ(f.db.Store[p].Group, 0);
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(f.command_state.GroupCount, 0);
  EXPECT_EQ(f.command_state.ChainCount, 0);
}

TEST(ChainFollowTest, FilletReleaseKeepsTheChainFile) {
  ChainFixture f;
  const auto line = f.Line(0, 0, 10, 0);
  f.Arc(5, 0, 5, 0, 180);
  f.ChainContour(line);
  f.chain.State.FilletFlag = true;
  f.command_state.nCommand = CommandCode::kDeleteChain;
  ReleaseChain(f.chain, 1);
  EXPECT_TRUE(std::filesystem::exists(ChainTempFilePath(f.chain.TempFolder, 1)));
  EXPECT_EQ(f.db.Store[line].Group, 1 - 2000);
  EXPECT_EQ(f.command_state.ChainCount, 0);
  EXPECT_EQ(f.slots.Field1(1), ChainSlotTable::kFreeMarker);
}

// A random drawing of contours stored out of order, half of them reversed, with branches, arcs,
// gaps and elements on a hidden layer.
void RandomDrawing(ChainFixture& f, std::mt19937& random) {
  std::uniform_int_distribution<int> coin(0, 1);
  std::uniform_int_distribution<int> step(-3, 3);
  struct Piece {
    double x1, y1, x2, y2;
    bool arc;
  };
  std::vector<Piece> pieces;
  double x = 0, y = 0;
  for (int k = 0; k < 60; ++k) {
    double nx = x + step(random);
    double ny = y + step(random);
    if (nx == x && ny == y) nx += 1;
    pieces.push_back({x, y, nx, ny, k % 7 == 3});
    if (k % 11 == 5) pieces.push_back({x, y, x + 0.5, y - 4, false});  // a branch
    x = nx;
    y = ny;
    if (k % 19 == 18) x += 0.3;  // a gap
  }
  std::shuffle(pieces.begin(), pieces.end(), random);
  for (const Piece& p : pieces) {
    if (p.arc) {
      const double cx = (p.x1 + p.x2) / 2, cy = (p.y1 + p.y2) / 2;
      const double r = std::hypot(p.x2 - p.x1, p.y2 - p.y1) / 2;
      const double a = std::atan2(p.y1 - cy, p.x1 - cx) * 180 / 3.14159265358979323846;
      f.Arc(cx, cy, r, a, a + 180);
    } else if (coin(random) != 0) {
      f.Line(p.x2, p.y2, p.x1, p.y1);
    } else {
      f.Line(p.x1, p.y1, p.x2, p.y2);
    }
  }
}

// Picks the last candidate offered, so that both searches meet the same choices.
class LastCandidate : public testing::ScriptedPicks {
 public:
  ChainPickAnswer PickBranch(const std::vector<std::int32_t>& candidates) override {
    BranchLists.push_back(candidates);
    return {Kind::kElement, candidates.back(), 0, 0};
  }
};

TEST(ChainFollowTest, IndexedSearchMakesTheSameChainsAsThePlainScan) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    for (const bool branch_mode : {false, true}) {
      std::string files[2];
      std::vector<std::int16_t> words[2];
      std::vector<std::vector<std::int32_t>> offered[2];
      std::string prompts[2];
      for (int mode = 0; mode < 2; ++mode) {
        ChainFixture f("random" + std::to_string(mode));
        LastCandidate picks;
        f.chain.Picks = &picks;
        f.chain.Search = mode == 0 ? ChainFollowSearch::kPlainScan : ChainFollowSearch::kIndexed;
        f.chain.State.BranchMode = branch_mode;
        std::mt19937 random(seed);
        RandomDrawing(f, random);
        f.Coloured(f.Line(100, 100, 101, 100), 3);
        f.db.LoadElem(f.db.Store.Count);
        f.db.Current.Layer = 4;
        f.db.SaveElem(f.db.Store.Count);
        f.db.Layers.SetVisible(4, false);
        for (std::int32_t start = 11; start < 11 + 40; start += 7) {
          if (f.db.Store[start].Group != 0) continue;
          f.ChainContour(start, start % 2 == 0);
          files[mode] += f.ChainFile(f.chain.State.CurrentSlot) + "|";
          prompts[mode] += f.command_state.PromptText + "|";
        }
        for (std::int32_t i = 11; i <= f.db.Store.Count; ++i)
          words[mode].push_back(f.db.Store[i].Group);
        offered[mode] = picks.BranchLists;
      }
      EXPECT_EQ(files[0], files[1]) << "seed " << seed;
      EXPECT_EQ(words[0], words[1]) << "seed " << seed;
      EXPECT_EQ(offered[0], offered[1]) << "seed " << seed;
      EXPECT_EQ(prompts[0], prompts[1]) << "seed " << seed;
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
