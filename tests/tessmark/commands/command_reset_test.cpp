#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessmark/commands/command_state.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/drawing/text_table.h"

namespace marvane::tessmark {
namespace {

class CommandResetTest : public ::testing::Test {
 protected:
  CommandResetTest() : shell(state, guards, db, backplot, slots, menus) {
    db.Texts = [this](int number) { return texts.Text(number); };
    db.InitialiseStore();
    slots.Allocate(99);
    shell.Hooks.SetPromptCaption = [this](const std::string& caption) { prompt_line = caption; };
    // Each highlight records the x of the element drawn, which tells the elements apart.
    shell.Hooks.HighlightCurrent = [this]() { highlights.push_back(db.Current.D[1]); };
    shell.Hooks.EndChain = [this]() { ++chains_ended; };
    shell.Hooks.YieldOnce = [this]() { ++yields; };
  }

  // A line whose start x tells which one it is.
  void AddMarkedLine(double x) { db.AddLine(x, 0, 0, x + 10, 5, 0); }

  TextTable texts;
  CommandState state;
  GuardFlags guards;
  DrawingDatabase db;
  BackplotState backplot;
  ChainSlotTable slots;
  MenuStateTable menus;
  CommandShell shell;
  std::string prompt_line = "untouched";
  std::vector<double> highlights;
  int chains_ended = 0;
  int yields = 0;
};

TEST_F(CommandResetTest, EscapeInAThreePickCommandUndoesEverything) {
  AddMarkedLine(100);  // 11
  AddMarkedLine(200);  // 12
  AddMarkedLine(300);  // 13
  ASSERT_EQ(db.Store.Count, 13);

  // A fake three-pick command after its second pick: two elements picked and highlighted, two
  // candidates on offer in the temporary slots with the drawing's count parked.
  state.nCommand = 4321;
  state.nSelect = 3;
  state.PromptText = "Pick the third element";
  state.FirstPick = 11;
  state.SecondPick = 13;
  db.Store.SavedCount = db.Store.Count;
  for (int slot : {2, 3}) {
    db.Current = CurrentElement{};
    db.Current.Type = ElementType::kLine;
    db.Current.D = {0, 1000.0 + slot, 0, 0, 2000, 0, 0};
    ASSERT_TRUE(db.SaveElem(slot));
  }
  db.Store.Count = 3;
  state.CandidatePickMode = true;
  state.CandidateCount = 2;
  guards.BusyFlag = true;

  shell.CancelCommand();

  EXPECT_EQ(state.nCommand, 0);
  EXPECT_EQ(state.nSelect, 0);
  EXPECT_EQ(state.PromptText, "");
  EXPECT_EQ(prompt_line, " ");
  // Candidates first, then both picks: each drawn once more, which takes its highlight away.
  EXPECT_EQ(highlights, (std::vector<double>{1002, 1003, 100, 300}));
  EXPECT_FALSE(state.CandidatePickMode);
  EXPECT_EQ(state.CandidateCount, 0);
  EXPECT_EQ(state.FirstPick, 0);
  EXPECT_EQ(state.SecondPick, 0);
  EXPECT_EQ(db.Store.Count, 13);
  EXPECT_EQ(db.Store.SavedCount, ElementStore::kEmptyCount);
  EXPECT_EQ(state.PickWaitEvent, 2);
  EXPECT_FALSE(guards.BusyFlag);
  EXPECT_TRUE(guards.AbortFlag);
  EXPECT_EQ(chains_ended, 1);
  EXPECT_EQ(yields, 1);
}

TEST_F(CommandResetTest, EscapeWithNothingGoingOnHighlightsNothing) {
  state.Candidates = 2;
  shell.CancelCommand();
  EXPECT_TRUE(highlights.empty());
  EXPECT_TRUE(state.BranchStop);
  EXPECT_EQ(db.Store.Count, ElementStore::kEmptyCount);
}

TEST_F(CommandResetTest, ToggleMoveCopyRewritesTheMovePrompt) {
  EXPECT_TRUE(state.CopyMode);
  state.nCommand = CommandCode::kMoveByPoint;
  state.PromptText = texts.Text(1081) + "Pick point to move from";
  shell.ToggleMoveCopy();
  EXPECT_FALSE(state.CopyMode);
  EXPECT_EQ(state.CopyToggleImage, 11);
  EXPECT_EQ(state.PromptText, texts.Text(1082) + "Pick point to move from");
  EXPECT_EQ(prompt_line, " " + state.PromptText);
  shell.ToggleMoveCopy();
  EXPECT_EQ(state.PromptText, texts.Text(1081) + "Pick point to move from");

  state.PromptText = "NoBlanks";
  prompt_line.clear();
  shell.ToggleMoveCopy();
  EXPECT_EQ(state.PromptText, "NoBlanks");
  EXPECT_EQ(prompt_line, " NoBlanks");

  // Outside Move by Point the prompt is left alone.
  state.nCommand = 0;
  state.PromptText = "[Copy] x";
  prompt_line.clear();
  shell.ToggleMoveCopy();
  EXPECT_EQ(state.PromptText, "[Copy] x");
  EXPECT_TRUE(prompt_line.empty());
}

TEST_F(CommandResetTest, ChainCommandsNeedAChain) {
  state.nCommand = CommandCode::kOffsetChain;
  shell.BeginChainCommand();
  EXPECT_EQ(state.nSelect, 0);
  EXPECT_EQ(state.PromptText, "");

  slots.SetField1(1, 5.0);
  shell.BeginChainCommand();
  EXPECT_EQ(state.nSelect, 1);
  EXPECT_EQ(state.PromptText, texts.Text(698));
  EXPECT_EQ(state.PromptBeforeZoom, state.PromptText);
}

TEST_F(CommandResetTest, DisablingTheChainMenusReleasesGroups) {
  AddMarkedLine(100);
  AddMarkedLine(200);
  db.Store[12].Group = -3;
  state.GroupCount = 1;
  int redrawn = 0;
  shell.Hooks.DrawCurrent = [&redrawn]() { ++redrawn; };
  shell.DisableChainMenus();
  EXPECT_EQ(db.Store[12].Group, 0);
  EXPECT_EQ(state.GroupCount, 0);
  EXPECT_EQ(redrawn, 1);
}

TEST_F(CommandResetTest, TrimPromptFollowsTheToggle) {
  shell.SetTrimPrompt();
  EXPECT_EQ(state.PromptText, texts.Text(1083));
  state.TrimDouble = true;
  shell.SetTrimPrompt();
  EXPECT_EQ(state.PromptText, texts.Text(1084));
}

}  // namespace
}  // namespace marvane::tessmark
