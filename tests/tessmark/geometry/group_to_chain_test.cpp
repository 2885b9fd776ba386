#include "tessmark/geometry/group_to_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/chain_export.h"
#include "tessmark/geometry/chaining.h"
#include "tessmark/geometry/window_selection.h"
#include "tests/tessmark/geometry/chain_test_support.h"

namespace marvane::tessmark {
namespace {

using testing::ChainFixture;
using testing::Golden;
using testing::ReadBytes;
using Kind = ChainPickAnswer::Kind;

void GroupAll(ChainFixture& f) {
  GroupWindowState window;
  f.command_state.nCommand = CommandCode::kGroupAll;
  GroupType(f.chain, window);
  SelectGroup(f.chain, window, {-1, -1}, {40, 20});
}

// A square stored partly against its direction, and a line closed by a half circle.
void TwoContours(ChainFixture& f) {
  f.Line(0, 0, 10, 0);
  f.Line(10, 10, 10, 0);
  f.Line(0, 10, 10, 10);
  f.Line(0, 10, 0, 0);
  f.Line(20, 0, 30, 0);
  f.Arc(25, 0, 5, 0, 180);
}

TEST(GroupToChainTest, TwoContoursAskTwiceAndExport) {
  ChainFixture f;
  TwoContours(f);
  GroupAll(f);
  ASSERT_EQ(f.command_state.GroupCount, 1);
  f.picks.Element(11, 0.1, 0);
  f.picks.Element(15, 20.1, 0);
  GroupToChain(f.chain);

  EXPECT_EQ(f.picks.GroupQuestions, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}}));
  EXPECT_NE(std::find(f.view.Prompts.begin(), f.view.Prompts.end(),
                      "Pick Start position on Group [1] for Chain [2]"),
            f.view.Prompts.end());
  EXPECT_EQ(f.command_state.GroupCount, 0);
  EXPECT_FALSE(f.menus["mnuMWindowToFileChain"]);
  EXPECT_EQ(f.command_state.ChainCount, 2);
  for (std::int32_t i = 11; i <= 14; ++i) EXPECT_EQ(f.db.Store[i].Group, 1);
  for (std::int32_t i = 15; i <= 16; ++i) EXPECT_EQ(f.db.Store[i].Group, 2);
  EXPECT_EQ(f.view.Beeps, 0);

  const std::filesystem::path out = f.chain.TempFolder / "out" / "chains.chn";
  std::filesystem::create_directories(out.parent_path());
  EXPECT_TRUE(ExportChains(f.chain, out));
  EXPECT_TRUE(f.questions.Asked.empty());
  EXPECT_EQ(ReadBytes(out), Golden("two_contours.chn"));

  // The replace question comes first, each time the file exists.
  EXPECT_TRUE(ExportChains(f.chain, out));
  f.questions.Answer = false;
  std::FILE* file = std::fopen(out.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("older", file);
  std::fclose(file);
  EXPECT_FALSE(ExportChains(f.chain, out));
  ASSERT_EQ(f.questions.Asked.size(), 2u);
  EXPECT_EQ(f.questions.Asked[0], "Replace File? | File [" + out.string() + "] Exists");
  EXPECT_EQ(ReadBytes(out), "older");
}

TEST(GroupToChainTest, LaterChainsOfAGroupNeverTakeAnotherChainsSlot) {
  ChainFixture f;
  TwoContours(f);
  GroupAll(f);
  const auto other = f.Line(100, 100, 110, 100);
  f.Line(110, 100, 100, 100.5);
  f.Line(100, 100.5, 100, 100);
  f.ChainContour(other);
  ASSERT_EQ(f.db.Store[other].Group, 2);
  const std::string chain_two = f.ChainFile(2);
  f.picks.Element(11, 0.1, 0);
  f.picks.Element(15, 20.1, 0);
  GroupToChain(f.chain);
  EXPECT_EQ(f.picks.GroupQuestions, (std::vector<std::pair<int, int>>{{1, 1}, {1, 3}}));
  EXPECT_EQ(f.ChainFile(2), chain_two);
  EXPECT_EQ(f.db.Store[other].Group, 2);
  EXPECT_EQ(f.db.Store[15].Group, 3);
  EXPECT_EQ(f.command_state.ChainCount, 3);
}

TEST(GroupToChainTest, PickOutsideTheGroupBeepsAndAsksAgain) {
  ChainFixture f;
  TwoContours(f);
  const auto stranger = f.Line(100, 100, 110, 100);
  GroupAll(f);
  f.picks.Element(stranger, 100, 100);
  f.picks.Add(Kind::kNothing);
  f.picks.Element(11, 0.1, 0);
  f.picks.Add(Kind::kCancel);
  GroupToChain(f.chain);
  EXPECT_EQ(f.view.Beeps, 2);
  EXPECT_EQ(f.db.Store[11].Group, 1);
  EXPECT_EQ(f.db.Store[15].Group, -1);       // cancelled before its start was picked
  EXPECT_EQ(f.command_state.GroupCount, 1);  // a cancel leaves the groups
  EXPECT_FALSE(f.command_state.ChainFileOpen);
}

TEST(GroupToChainTest, GroupsInSlotsAboveTheChainCountAreChained) {
  ChainFixture f;
  f.chain.State.BranchMode = true;
  f.Line(0, 0, 10, 0);
  f.Line(10, 0, 5, 5);
  f.Line(5, 5, 0, 0);
  NewChainSlot(f.chain);
  NewChainSlot(f.chain);
  NewChainSlot(f.chain);
  FreeChainSlot(f.chain, 1);
  FreeChainSlot(f.chain, 2);
  for (std::int32_t i = 11; i <= 13; ++i) {
    f.db.LoadElem(i);
    f.db.Current.Group = -3;
    f.db.SaveElem(i);
  }
  f.command_state.GroupCount = 1;
  ASSERT_EQ(f.command_state.ChainCount, 1);
  GroupToChain(f.chain);
  for (std::int32_t i = 11; i <= 13; ++i) EXPECT_GT(f.db.Store[i].Group, 0) << i;
  EXPECT_EQ(f.command_state.ChainCount, 1);
  EXPECT_EQ(f.command_state.GroupCount, 0);
  EXPECT_EQ(f.ChainFile(f.db.Store[11].Group),
            "9,0.0,0.0,0.0,3,0\r\n1,10.0,0.0,0.0,3,0\r\n1,5.0,5.0,0.0,3,0\r\n"
            "1,0.0,0.0,0.0,3,0\r\n");
}

TEST(GroupToChainTest, PointsBecomeOnePointChainNearestFirst) {
  ChainFixture f;
  const auto first = f.Point(1, 1);
  f.Point(5, 1);
  f.Point(3, 4);
  GroupAll(f);
  f.picks.Element(first, 1, 1);
  GroupToChain(f.chain);
  EXPECT_EQ(f.ChainFile(1), Golden("point_chain.CM$"));
  EXPECT_EQ(f.picks.GroupQuestions.size(), 1u);
  EXPECT_FALSE(f.command_state.ChainFileOpen);
}

TEST(GroupToChainTest, SettingBranchModeDuringTheQuestionStartsAgainWithoutQuestions) {
  ChainFixture f;
  TwoContours(f);
  GroupAll(f);
  f.picks.Add(Kind::kBranchModeSet);
  GroupToChain(f.chain);
  EXPECT_EQ(f.picks.GroupQuestions.size(), 1u);
  for (std::int32_t i = 11; i <= 16; ++i) EXPECT_GT(f.db.Store[i].Group, 0) << i;
  EXPECT_EQ(f.command_state.GroupCount, 0);
}

// A round hole exported as 40 lines, each shorter than the chaining tolerance: the chain is back
// within the tolerance of its start after every one of the first and last few lines. The group
// still becomes one closed chain of all 40 lines in order, asked for once, whatever the selection
// toggle.
TEST(GroupToChainTest, ALoopOfLinesShorterThanTheToleranceBecomesOneChain) {
  constexpr int kLines = 40;
  constexpr double kStep = 0.0004;
  const double radius = kLines * kStep / (2 * std::numbers::pi);
  std::vector<ChainPoint> points;
  for (int i = 0; i < kLines; ++i) {
    const double a = 2 * std::numbers::pi * i / kLines;
    points.push_back({10 + radius * std::cos(a), 10 + radius * std::sin(a), 0});
  }
  points.push_back(points.front());
  std::string expected;
  for (int i = 0; i <= kLines; ++i) {
    const ChainPoint& p = points[static_cast<std::size_t>(i)];
    expected += ChainPointRecord(i == 0 ? ChainRecordKind::kStart : ChainRecordKind::kLine, p.X,
                                 p.Y, 0, 3, 0) +
                "\r\n";
  }
  for (const bool branch_mode : {false, true}) {
    ChainFixture f;
    f.chain.State.BranchMode = branch_mode;
    for (int i = 0; i < kLines; ++i) {
      const ChainPoint& a = points[static_cast<std::size_t>(i)];
      const ChainPoint& b = points[static_cast<std::size_t>(i + 1)];
      f.Line(a.X, a.Y, b.X, b.Y);
    }
    GroupAll(f);
    f.picks.Element(11, points[0].X, points[0].Y);
    GroupToChain(f.chain);
    const char* at = branch_mode ? "branch mode" : "asked";
    EXPECT_EQ(f.ChainFile(1), expected) << at;
    EXPECT_EQ(f.picks.GroupQuestions.size(), branch_mode ? 0u : 1u) << at;
    for (std::int32_t i = 11; i < 11 + kLines; ++i) EXPECT_EQ(f.db.Store[i].Group, 1) << at << i;
  }
}

// Shapes of a nest stored in shuffled order, some lines against their contour's direction, with
// free lines between them: squares, and a slot of two lines closed by two half circles.
struct Nest {
  std::vector<int> shape_of;  // per element from 11: the shape it belongs to, -1 a free line
  int shapes = 0;
};

Nest ShuffledNest(ChainFixture& f, unsigned seed) {
  struct Piece {
    int shape;
    double x1, y1, x2, y2;
    double arc_start;  // an arc's start angle; NaN for a line
  };
  std::vector<Piece> pieces;
  const double kLine = std::numeric_limits<double>::quiet_NaN();
  int shape = 0;
  for (int k = 0; k < 9; ++k, ++shape) {
    const double x = 20.0 * (k % 3), y = 20.0 * (k / 3);
    pieces.push_back({shape, x, y, x + 8, y, kLine});
    pieces.push_back({shape, x + 8, y, x + 8, y + 8, kLine});
    pieces.push_back({shape, x + 8, y + 8, x, y + 8, kLine});
    pieces.push_back({shape, x, y + 8, x, y, kLine});
  }
  pieces.push_back({shape, 70, 0, 80, 0, kLine});
  pieces.push_back({shape, 80, 4, 70, 4, kLine});
  pieces.push_back({shape, 80, 2, 2, 0, -90});  // centre, radius, from -90 to 90
  pieces.push_back({shape, 70, 2, 2, 0, 90});   // from 90 to 270
  ++shape;
  for (int k = 0; k < 6; ++k) pieces.push_back({-1, 100.0 + 5 * k, 50, 102.0 + 5 * k, 55, kLine});
  std::mt19937 random(seed);
  std::shuffle(pieces.begin(), pieces.end(), random);
  Nest nest;
  nest.shapes = shape;
  for (const Piece& p : pieces) {
    if (!std::isnan(p.arc_start)) {
      f.Arc(p.x1, p.y1, p.x2, p.arc_start, p.arc_start + 180);
    } else if (random() % 2 == 0) {
      f.Line(p.x2, p.y2, p.x1, p.y1);
    } else {
      f.Line(p.x1, p.y1, p.x2, p.y2);
    }
    nest.shape_of.push_back(p.shape);
  }
  return nest;
}

// With the selection toggle set, a grouped nest becomes one closed chain per shape whatever order
// its elements are stored in, shape by shape in the order the store first holds them, the free
// lines between them left alone; and the end-point index the run shares among its chains gives
// the same chain files as the plain scan.
TEST(GroupToChainTest, ABranchModeNestBecomesOneChainPerShapeAsThePlainScanMakesIt) {
  for (const unsigned seed : {1u, 7u, 42u}) {
    std::string files[2];
    std::vector<std::int16_t> words[2];
    for (int mode = 0; mode < 2; ++mode) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (mode == 0 ? " plain" : " indexed"));
      ChainFixture f("nest" + std::to_string(mode));
      f.chain.Search = mode == 0 ? ChainFollowSearch::kPlainScan : ChainFollowSearch::kIndexed;
      f.chain.State.BranchMode = true;
      const Nest nest = ShuffledNest(f, seed);
      GroupWindowState window;
      f.command_state.nCommand = CommandCode::kGroupAll;
      GroupType(f.chain, window);
      ASSERT_GT(SelectGroup(f.chain, window, {-1, -1}, {90, 60}), 0);
      // The free lines lie outside the window.
      GroupToChain(f.chain);
      EXPECT_EQ(f.command_state.ChainCount, nest.shapes);
      // The chains take slots 1, 2, ... in the order the shapes first appear in the store.
      std::map<int, std::int16_t> word_of_shape;
      std::set<std::int16_t> used;
      std::int16_t next_word = 1;
      for (std::size_t k = 0; k < nest.shape_of.size(); ++k) {
        const std::int16_t word = f.db.Store[11 + static_cast<std::int32_t>(k)].Group;
        words[mode].push_back(word);
        const int shape = nest.shape_of[k];
        if (shape < 0) {
          EXPECT_EQ(word, 0) << "free line " << k;
          continue;
        }
        EXPECT_GT(word, 0) << "element " << k;
        const auto [at, fresh] = word_of_shape.emplace(shape, word);
        EXPECT_EQ(at->second, word) << "element " << k << " of shape " << shape;
        if (fresh) {
          EXPECT_TRUE(used.insert(word).second) << "shape " << shape;
          EXPECT_EQ(word, next_word++) << "shape " << shape;
        }
      }
      for (const auto& [shape, word] : word_of_shape) {
        const std::string file = f.ChainFile(word);
        EXPECT_NE(file.find("\r\n"), std::string::npos) << "shape " << shape;
        files[mode] += file + "|";
      }
      EXPECT_TRUE(f.command_state.PromptText.empty()) << f.command_state.PromptText;
    }
    EXPECT_EQ(files[0], files[1]) << "seed " << seed;
    EXPECT_EQ(words[0], words[1]) << "seed " << seed;
  }
}

}  // namespace
}  // namespace marvane::tessmark
