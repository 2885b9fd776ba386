// The setup window's rules without its widgets: the tab it opens on, which dialog a tab docks,
// the order in which panels move between windows, and what a change on its tool side gives the
// main window's tool panel and toggles.

#include "tessmark/machining/toolpath_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marvane::tessmark {
namespace {

// Only 1 to 4 come back as stored. "5" and "6" also open tab 1, although TabFromKey below knows
// six tabs, so those two are lost between runs.
TEST(ToolpathSetupTest, TheWindowOpensOnTheStoredTabUpToTheFourth) {
  const struct {
    const char* stored;
    int tab;
  } cases[] = {{"", 1},  {"1", 1}, {"2", 2},  {"4", 4}, {"5", 1},
               {"6", 1}, {"0", 1}, {"-3", 1}, {"x", 1}, {"3", 3}};
  for (const auto& c : cases) EXPECT_EQ(OpeningTab(c.stored), c.tab) << '"' << c.stored << '"';
}

// "Group" fills five characters, so the digit sits in the sixth. A key with no digit, or with one
// past the last tab, gives 0, which no tab uses.
TEST(ToolpathSetupTest, ATabKeyGivesItsNumberFromItsSixthCharacter) {
  EXPECT_EQ(TabFromKey("Group1"), 1);
  EXPECT_EQ(TabFromKey("Group6"), 6);
  EXPECT_EQ(TabFromKey("Group"), 0);
  EXPECT_EQ(TabFromKey("Group7"), 0);
  // Ties the tab table to the parser: a key renamed without its digit in the sixth place would
  // fail here.
  for (int tab = 1; tab <= kSetupTabs; ++tab) EXPECT_EQ(TabFromKey(SetupTab(tab).Key), tab);
}

// Records what the window is asked to do with the panels, in order.
class RecordingPanels : public SetupPanels {
 public:
  void GiveBack(std::string_view dialog) override {
    Steps.push_back("back " + std::string(dialog));
  }
  void Dock(std::string_view dialog) override { Steps.push_back("dock " + std::string(dialog)); }
  void Activate(std::string_view dialog) override {
    Steps.push_back("activate " + std::string(dialog));
  }
  // The tests compare the whole list, so a call that is missing, extra or out of order fails them.
  std::vector<std::string> Steps;
};

// The first SetTab has nothing to give back and starts with a dock; the second gives frmMill back
// before docking frmHand.
TEST(ToolpathSetupTest, APanelGoesBackToItsDialogBeforeTheNextIsDocked) {
  ToolpathSetup setup;
  RecordingPanels panels;
  EXPECT_EQ(setup.SetTab(2, panels), "frmMill");
  EXPECT_EQ(setup.SetTab(4, panels), "frmHand");
  EXPECT_EQ(setup.DockedTab, 4);
  // Gives the docked panel back without docking another, but leaves the tab number standing.
  setup.LastTabSelected(panels);
  EXPECT_EQ(setup.DockedTab, 4) << "kept for the stored LastTab";
  EXPECT_EQ(panels.Steps,
            (std::vector<std::string>{"dock frmMill", "activate frmMill", "back frmMill",
                                      "dock frmHand", "activate frmHand", "back frmHand"}));
}

TEST(ToolpathSetupTest, ThePocketTabDocksByThePocketingProgramAndGivesBothPanelsBack) {
  ToolpathSetup setup;
  RecordingPanels panels;
  EXPECT_EQ(setup.SetTab(kPocketTab, panels), "frmRough") << "no pocketing program";
  setup.PocketProgram = true;
  EXPECT_EQ(setup.SetTab(kPocketTab, panels), "frmNewPocket");
  // Asks for the old dialog once, even though a pocketing program is set; the flag must be set
  // again before each SetTab that wants it.
  setup.OldPocketRequested = true;
  EXPECT_EQ(setup.SetTab(kPocketTab, panels), "frmRough");
  EXPECT_FALSE(setup.OldPocketRequested) << "cleared by every SetTab";
  // Drops the docking steps so far, leaving just what happens on the way out of the pocket tab.
  panels.Steps.clear();
  // Both pocket panels go back, although frmRough was the last one docked there.
  setup.SetTab(1, panels);
  EXPECT_EQ(panels.Steps, (std::vector<std::string>{"back frmNewPocket", "back frmRough",
                                                    "dock frmDrill", "activate frmDrill"}));
}

TEST(ToolpathSetupTest, AFeedOfZeroTakesTheZFeedInThePanel) {
  SetupToolInputs inputs;
  // By the checks below, the first five are number, feed, Z feed, spindle and diameter. The feed
  // "0" is replaced by the Z feed "30" and shown as "30.0".
  inputs.Fields = {"5", "0", "30", "3000", "6", "roughing"};
  inputs.Type = 0;
  const SetupToolOutcome outcome = SetupToolPanel(inputs);
  EXPECT_EQ(outcome.Panel.Feed, "30.0");
  EXPECT_EQ(outcome.Panel.Number, "5");
  EXPECT_EQ(outcome.Panel.Spindle, "3000");
  EXPECT_EQ(outcome.Panel.Diameter, "6.0");
  EXPECT_EQ(outcome.ZFeedRate, 30);
  EXPECT_EQ(outcome.DrawToolInUse, " 1") << "a type below 1 is stored as 1";
  EXPECT_EQ(outcome.MillToolInUse, "5");
}

TEST(ToolpathSetupTest, BoxesTakenFromTheMainWindowLeaveItsTogglesAsTheyWere) {
  for (const bool coolant : {false, true}) {
    for (const bool spindle : {false, true}) {
      SetupToolInputs inputs;
      // A box holds the opposite of its toggle, and SetupToolPanel turns it over again, so an
      // untouched box must give back the toggle it came from.
      const SetupBoxes boxes = BoxesFromMainWindow(coolant, spindle);
      inputs.CoolantBox = boxes.Coolant;
      inputs.SpindleBox = boxes.Spindle;
      const SetupToolOutcome outcome = SetupToolPanel(inputs);
      EXPECT_EQ(outcome.CoolantPressed, coolant);
      EXPECT_EQ(outcome.SpindlePressed, spindle);
      // A click on a box turns the toggle over; a second click turns it back.
      inputs.CoolantBox = !inputs.CoolantBox;
      EXPECT_EQ(SetupToolPanel(inputs).CoolantPressed, !coolant);
      inputs.CoolantBox = !inputs.CoolantBox;
      EXPECT_EQ(SetupToolPanel(inputs).CoolantPressed, coolant);
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
