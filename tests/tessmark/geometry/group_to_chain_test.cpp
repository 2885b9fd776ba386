#include "tessmark/geometry/group_to_chain.h"

#include <gtest/gtest.h>

#include <numbers>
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

}  // namespace
}  // namespace marvane::tessmark
