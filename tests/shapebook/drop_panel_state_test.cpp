#include <gtest/gtest.h>

#include "shapebook/drop_panel_state.h"

namespace marvane::shapebook {
namespace {

int ShownCount(const DropPanelState& state) {
  int count = 0;
  for (int k = 0; k < kFamilyCount; ++k) count += state.IsShown(k) ? 1 : 0;
  return count;
}

TEST(DropPanelState, HoveringFamiliesShowsOnePanelAtATime) {
  DropPanelState state;
  EXPECT_EQ(state.open_panel(), DropPanelState::kNone);
  EXPECT_EQ(ShownCount(state), 0);
  for (int k : {0, 3, 8, 2}) {
    state.HoverFamilyButton(k);
    EXPECT_TRUE(state.IsShown(k));
    EXPECT_EQ(ShownCount(state), 1);
    EXPECT_EQ(state.open_panel(), k);
    EXPECT_EQ(state.bar_caption_family(), k);
  }
  state.CloseShapePanel();
  EXPECT_EQ(ShownCount(state), 0);
  EXPECT_EQ(state.open_panel(), DropPanelState::kNone);
  EXPECT_EQ(state.bar_caption_family(), DropPanelState::kSelectorCaption);
  state.CloseShapePanel();  // nothing open: nothing changes
  EXPECT_EQ(ShownCount(state), 0);
}

TEST(DropPanelState, HiddenByAClickThePanelStaysHiddenOnItsButton) {
  DropPanelState state;
  state.HoverFamilyButton(4);
  state.ClickPanelBackground(4);
  EXPECT_FALSE(state.IsShown(4));
  EXPECT_EQ(state.open_panel(), 4);
  state.HoverFamilyButton(4);
  state.HoverFamilyButton(4);
  EXPECT_FALSE(state.IsShown(4));
  EXPECT_EQ(state.bar_caption_family(), 4);

  // Closing with the panel already hidden keeps the family caption.
  state.CloseShapePanel();
  EXPECT_EQ(state.bar_caption_family(), 4);
  EXPECT_EQ(state.open_panel(), DropPanelState::kNone);
  // Once the pointer has passed over a frame, the button opens it again.
  state.HoverFamilyButton(4);
  EXPECT_TRUE(state.IsShown(4));
}

TEST(DropPanelState, ASecondMoveOnTheOpenButtonHidesThePanel) {
  // The panel covers its button once shown, so this only happens when the pointer reaches the
  // button again without crossing a frame.
  DropPanelState state;
  state.HoverFamilyButton(1);
  state.HoverFamilyButton(1);
  EXPECT_FALSE(state.IsShown(1));
  state.HoverFamilyButton(2);
  EXPECT_TRUE(state.IsShown(2));
  EXPECT_EQ(ShownCount(state), 1);
}

TEST(DropPanelState, OutOfRangeFamiliesAreIgnored) {
  DropPanelState state;
  state.HoverFamilyButton(9);
  state.HoverFamilyButton(-1);
  state.ClickPanelBackground(42);
  EXPECT_EQ(state.open_panel(), DropPanelState::kNone);
  EXPECT_EQ(ShownCount(state), 0);
}

}  // namespace
}  // namespace marvane::shapebook
