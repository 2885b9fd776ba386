/*
 * Checks how a dragged window collects drawing elements into a numbered group, and how a later
 * command changes such a group as a whole. GroupType must run first: it reads the command code and
 * arms the window state with the filter to apply. SelectGroup, or EndWindowPick when the mouse is
 * released, then tests the elements against the window and marks members with a negative group
 * number. ApplyGroupAttributes works from the element loaded last and carries its change through
 * that element's group.
 */
#include "tessmark/geometry/window_selection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/chaining.h"
#include "tests/tessmark/geometry/chain_test_support.h"

namespace marvane::tessmark {
namespace {

using testing::ChainFixture;

// Replaces the element at index by one of another type, colour and values.
std::int32_t Reshape(ChainFixture& f, std::int32_t index, std::int16_t type, std::int16_t colour,
                     std::array<double, 6> d, std::int16_t group = 0) {
  // Loading first keeps the fields that are not replaced here, such as the layer. D counts from 1,
  // hence the shift by one in the copy.
  f.db.LoadElem(index);
  f.db.Current.Type = type;
  f.db.Current.Colour = colour;
  f.db.Current.Group = group;
  for (std::size_t k = 0; k < 6; ++k) f.db.Current.D[k + 1] = d[k];
  f.db.SaveElem(index);
  return index;
}

// The element is made by a function because each row runs in a fixture of its own, which does not
// exist yet when the table is built.
struct MembershipCase {
  const char* name;
  std::function<std::int32_t(ChainFixture&)> make;
  int command;
  bool not_colour;
  bool member;
};

// An element must lie wholly inside, and touching the edge is not enough. The arc about (5, 8) has
// both ends inside at y = 8, but its top reaches y = 12, so testing the ends alone would wrongly
// accept it. A dimension coloured 1003 counts as colour 3. Elements already in a chain (positive
// number) or another group (negative number) are skipped, while a hatch line's positive number
// names its hatch group and does not bar it.
TEST(WindowSelectionTest, GroupMembershipTable) {
  const MembershipCase cases[] = {
      {"line inside", [](ChainFixture& f) { return f.Line(1, 1, 9, 9); }, 5509, false, true},
      {"line on the edge", [](ChainFixture& f) { return f.Line(0, 5, 5, 5); }, 5509, false, false},
      {"arc inside", [](ChainFixture& f) { return f.Arc(5, 1, 4, 0, 180); }, 5509, false, true},
      {"arc bulging out", [](ChainFixture& f) { return f.Arc(5, 8, 4, 0, 180); }, 5509, false,
       false},
      {"point inside, points only", [](ChainFixture& f) { return f.Point(5, 5); }, 5510, false,
       true},
      {"line, points only", [](ChainFixture& f) { return f.Line(1, 1, 9, 9); }, 5510, false, false},
      {"arc, lines only", [](ChainFixture& f) { return f.Arc(5, 1, 4, 0, 180); }, 5515, false,
       false},
      {"path line, lines and arcs",
       [](ChainFixture& f) {
         return Reshape(f, f.Line(1, 1, 9, 9), ElementType::kPathLine, 3, {1, 1, 0, 9, 9, 0});
       },
       5518, false, true},
      {"dimension 1003 under colour 3",
       [](ChainFixture& f) {
         return Reshape(f, f.Line(1, 1, 9, 9), ElementType::kDimension, 1003, {2, 2, 8, 2, 5, 4});
       },
       5517, false, true},
      {"dimension 1003 under Not Colour 3",
       [](ChainFixture& f) {
         return Reshape(f, f.Line(1, 1, 9, 9), ElementType::kDimension, 1003, {2, 2, 8, 2, 5, 4});
       },
       5517, true, false},
      {"colour 4 under Not Colour 3",
       [](ChainFixture& f) { return f.Coloured(f.Line(1, 1, 9, 9), 4); }, 5517, true, true},
      {"chain member",
       [](ChainFixture& f) {
         return Reshape(f, f.Line(1, 1, 9, 9), ElementType::kLine, 3, {1, 1, 0, 9, 9, 0}, 5);
       },
       5509, false, false},
      {"member of another group",
       [](ChainFixture& f) {
         return Reshape(f, f.Line(1, 1, 9, 9), ElementType::kLine, 3, {1, 1, 0, 9, 9, 0}, -5);
       },
       5509, false, false},
      {"hatch line of hatch group 7",
       [](ChainFixture& f) {
         return Reshape(f, f.Line(1, 1, 9, 9), ElementType::kHatchLine, 3, {1, 1, 0, 9, 9, 0}, 7);
       },
       5509, false, true},
      {"hatch line, lines only",
       [](ChainFixture& f) {
         return Reshape(f, f.Line(1, 1, 9, 9), ElementType::kHatchLine, 3, {1, 1, 0, 9, 9, 0}, 7);
       },
       5515, false, false},
      {"chain start point",
       [](ChainFixture& f) {
         return Reshape(f, f.Point(5, 5), ElementType::kChainStart, 3, {5, 5, 0, 5, 5, 0});
       },
       5509, false, false},
  };
  for (const MembershipCase& c : cases) {
    ChainFixture f("membership");
    const std::int32_t index = c.make(f);
    const std::int16_t before = f.db.Store[index].Group;
    GroupWindowState window;
    f.command_state.nCommand = static_cast<std::int16_t>(c.command);
    GroupType(f.chain, window);
    // Set after GroupType so that the row's own choice is in force, whatever that call leaves in
    // the state.
    window.GroupNotColour = c.not_colour;
    // The corners are passed with the larger one first, as in a drag down and to the left, so the
    // selection must put them in order itself.
    const std::int32_t members = SelectGroup(f.chain, window, {10, 10}, {0, 0});
    EXPECT_EQ(members, c.member ? 1 : 0) << c.name;
    // An element that is not taken must keep the group number it had, which matters for the rows
    // that start with 5, -5 or 7.
    EXPECT_EQ(f.db.Store[index].Group, c.member ? -1 : before) << c.name;
    EXPECT_EQ(f.command_state.GroupCount, c.member ? 1 : 0) << c.name;
  }
}

// The first line lies outside the window, so the arc is the first member although it is the second
// element drawn. Its start at angle 0 is x = 5 + 4 = 9, y = 1, and this goes into the slot; the
// later line is only counted.
TEST(WindowSelectionTest, FirstMemberGivesTheSlotItsStart) {
  ChainFixture f;
  f.Line(50, 50, 60, 60);
  f.Arc(5, 1, 4, 0, 180);
  f.Line(2, 2, 3, 3);
  GroupWindowState window;
  f.command_state.nCommand = CommandCode::kGroupAll;
  GroupType(f.chain, window);
  EXPECT_EQ(SelectGroup(f.chain, window, {0, 0}, {10, 10}), 2);
  EXPECT_DOUBLE_EQ(f.slots.Field1(1), 9);  // the arc's start point
  EXPECT_NEAR(f.chain.SlotStart(1).Y, 1, 1e-12);
  EXPECT_FALSE(window.GroupWindowActive);
  EXPECT_TRUE(f.menus["mnuMWindowToFileChain"]);
}

// A group number and a slot are claimed for the selection, so finding nothing must undo both.
// Otherwise each empty window would use up a slot.
TEST(WindowSelectionTest, EmptyWindowGivesItsSlotBackWithTheCount) {
  ChainFixture f;
  f.Line(50, 50, 60, 60);
  GroupWindowState window;
  f.command_state.nCommand = CommandCode::kGroupAll;
  GroupType(f.chain, window);
  EXPECT_EQ(SelectGroup(f.chain, window, {0, 0}, {10, 10}), 0);
  EXPECT_EQ(f.command_state.ChainCount, 0);
  EXPECT_EQ(f.slots.Field1(1), ChainSlotTable::kFreeMarker);
  EXPECT_EQ(f.chain.State.CurrentSlot, 0);
}

// Follows one window state through several releases. An armed window stays armed after a drag that
// is too small and is disarmed when abandoned, and a release without an armed window zooms instead
// of grouping.
TEST(WindowSelectionTest, PointsOnlyPromptAndWindowRelease) {
  ChainFixture f;
  const auto line = f.Line(1, 1, 9, 9);
  GroupWindowState window;
  f.command_state.PromptText = f.db.Text(ChainTexts::kWindowFirstPosition);
  f.command_state.nCommand = CommandCode::kGroupPoints;
  GroupType(f.chain, window);
  EXPECT_EQ(f.command_state.PromptText, "Pick first position for Window Group of Points");
  EXPECT_TRUE(window.GroupPointsOnly);

  f.command_state.nCommand = CommandCode::kGroupAll;
  GroupType(f.chain, window);
  // A width of 1.9 is too small to count as a drag, even though the height is 40.
  EXPECT_EQ(EndWindowPick(f.chain, window, {1, 1.9, 40, {0, 0}, {10, 10}}),
            WindowReleaseResult::kKeepDragging);
  EXPECT_TRUE(window.GroupWindowActive);
  EXPECT_EQ(EndWindowPick(f.chain, window, {2, 40, 40, {0, 0}, {10, 10}}),
            WindowReleaseResult::kAbandoned);
  EXPECT_FALSE(window.GroupWindowActive);
  EXPECT_EQ(f.db.Store[line].Group, 0);
  EXPECT_EQ(f.command_state.ChainCount, 0);
  // The next window zooms.
  EXPECT_EQ(EndWindowPick(f.chain, window, {1, 40, 40, {0, 0}, {10, 10}}),
            WindowReleaseResult::kZoom);
  // The window has to be armed again for each grouping. The width of -40 shows that the size is
  // judged by its magnitude, so a drag to the left works as well.
  GroupType(f.chain, window);
  EXPECT_EQ(EndWindowPick(f.chain, window, {1, -40, 40, {0, 0}, {10, 10}}),
            WindowReleaseResult::kGrouped);
  EXPECT_EQ(f.db.Store[line].Group, -1);
}

// All twenty lines lie inside the window, so only the abort limits the result. The hook raises the
// flag the first time the loop lets events through, and the six members found until then stay
// grouped.
TEST(WindowSelectionTest, EscapeKeepsTheMembersFoundSoFar) {
  ChainFixture f;
  for (int k = 0; k < 20; ++k) f.Line(1, 1 + k * 0.1, 2, 1 + k * 0.1);
  f.chain.Hooks.ProcessEventsOnce = [&f] { f.guards.AbortFlag = true; };
  int progress_calls = 0;
  f.chain.Hooks.ShowProgress = [&progress_calls](int, int) { ++progress_calls; };
  GroupWindowState window;
  f.command_state.nCommand = CommandCode::kGroupAll;
  GroupType(f.chain, window);
  EXPECT_EQ(SelectGroup(f.chain, window, {0, 0}, {10, 10}), 6);  // 11 to 16; 17 yields
  // The flag is lowered again on the way out, so that the abort does not carry over into the next
  // command.
  EXPECT_FALSE(f.guards.AbortFlag);
  EXPECT_EQ(progress_calls, 2);
  EXPECT_EQ(f.command_state.GroupCount, 1);
}

// A dimension may hold its colour with 1000 added, and the change must keep that offset: 1000
// becomes 1005 where the plain line goes from 4 to 5. The line in group -3 has the same old colour
// but stays as it is, because the group decides, not the colour.
TEST(WindowSelectionTest, ChangeColourKeepsTheSecondFormOfColourZero) {
  ChainFixture f;
  const auto dimension =
      Reshape(f, f.Line(1, 1, 9, 9), ElementType::kDimension, 1000, {2, 2, 8, 2, 5, 4}, -2);
  const auto line = Reshape(f, f.Line(1, 1, 9, 9), ElementType::kLine, 4, {1, 1, 0, 9, 9, 0}, -2);
  const auto other = Reshape(f, f.Line(1, 1, 9, 9), ElementType::kLine, 4, {1, 1, 0, 9, 9, 0}, -3);
  f.db.Layers.CurrentColour = 5;
  f.command_state.nCommand = CommandCode::kChangeColour;
  // Reshape leaves the element it handled last as the current one, which here belongs to group -3.
  // Without this load the wrong group would be recoloured.
  f.db.LoadElem(line);
  ApplyGroupAttributes(f.chain);
  EXPECT_EQ(f.db.Store[dimension].Colour, 1005);
  EXPECT_EQ(f.db.Store[line].Colour, 5);
  EXPECT_EQ(f.db.Store[other].Colour, 4);
}

TEST(WindowSelectionTest, HatchToLinesTurnsTheWholeHatchGroup) {
  ChainFixture f;
  const auto a = Reshape(f, f.Line(1, 1, 9, 9), ElementType::kHatchLine, 3, {1, 1, 0, 9, 9, 0}, 7);
  const auto b = Reshape(f, f.Line(1, 2, 9, 9), ElementType::kHatchLine, 3, {1, 2, 0, 9, 9, 0}, 7);
  // The lines became hatch lines by reshaping rather than by hatching, so the counter is set by
  // hand to match the two in the store.
  f.db.Counters.HatchLines = 2;
  f.db.Layers.CurrentLayer = 2;
  f.command_state.nCommand = CommandCode::kHatchToLines;
  f.db.LoadElem(a);
  ApplyGroupAttributes(f.chain);
  for (const auto index : {a, b}) {
    EXPECT_EQ(f.db.Store.TypeAt(index), ElementType::kLine);
    EXPECT_EQ(f.db.Store.LayerAt(index), 2);
    // The hatch group number must be cleared, since on a plain line a positive number would mark a
    // chain member.
    EXPECT_EQ(f.db.Store[index].Group, 0);
  }
  EXPECT_EQ(f.db.Counters.HatchLines, 0);
  // With the last hatch line converted there is nothing left for the menu entry to act on, so it
  // is switched off.
  EXPECT_FALSE(f.menus.at("mnuDHatchToLines"));
}

}  // namespace
}  // namespace marvane::tessmark
