/*
 * Decides which dialog panel belongs to each setup tab, moves panels through the SetupPanels
 * interface, and converts the tool fields into values for the main window. SetTab is the centre of
 * the docking: it returns the old panel, picks the new dialog and records the tab. The tool
 * functions are separate from that state and work on their arguments alone.
 */
#include "tessmark/machining/toolpath_setup.h"

#include <system_error>

#include "platform/number_forms.h"
#include "tessmark/drawing/number_text_helpers.h"

namespace marvane::tessmark {

namespace {

constexpr std::string_view kNewPocketDialog = "frmNewPocket";
constexpr std::string_view kOldPocketDialog = "frmRough";

// Entries stand in tab order, since SetupTab indexes with the tab number less one. The pocket
// entry's dialog is not used for docking, because DialogOf chooses that one at run time.
constexpr std::array<SetupTabInfo, kSetupTabs> kTabs = {{
    {406, "Drilling", "Group1", "frmDrill"},
    {605, "Milling", "Group2", "frmMill"},
    {762, "Pocket", "Group3", kNewPocketDialog},
    {501, "Hand Rough", "Group4", "frmHand"},
    {963, "Thread Milling", "Group5", "frmThreadMill"},
    {0, "Auto Form", "Group6", "frmDozoVire"},
}};

// The tabs the window may open on; the later ones are reached by a click only.
constexpr int kLastOpeningTab = 4;

std::string ShownToOneDecimal(double value) {
  return FormatValue(value, false, 1);
}

}  // namespace

const SetupTabInfo& SetupTab(int tab) {
  // A number outside 1 to 6 falls back to the first tab, so the reference returned is valid for
  // any input.
  const int index = tab >= 1 && tab <= kSetupTabs ? tab - 1 : 0;
  return kTabs[static_cast<std::size_t>(index)];
}

int TabFromKey(std::string_view key) {
  if (key.size() <= 5) return 0;
  // Skips the five letters of "Group". The range is tested before the fraction is cut, so 3.7
  // gives 3 but 6.5 gives 0.
  const double value = platform::Val(key.substr(5));
  return value >= 1 && value <= kSetupTabs ? static_cast<int>(value) : 0;
}

int OpeningTab(const std::string& stored) {
  if (stored.empty()) return 1;
  const double value = platform::Val(stored);
  if (value < 1 || value > kLastOpeningTab) return 1;
  return static_cast<int>(value);
}

std::string_view PocketDialog(bool program_present, bool old_pocket_requested) {
  return program_present && !old_pocket_requested ? kNewPocketDialog : kOldPocketDialog;
}

std::string_view ToolpathSetup::DialogOf(int tab) const {
  if (tab == kPocketTab) return PocketDialog(PocketProgram, OldPocketRequested);
  return SetupTab(tab).Dialog;
}

std::string_view ToolpathSetup::SetTab(int tab, SetupPanels& panels) {
  // Must come before DockedTab changes, as it uses the old value to find the panel to return. The
  // dialog is likewise chosen before the old-style request is cleared.
  LastTabSelected(panels);
  const std::string_view dialog = DialogOf(tab);
  DockedTab = tab;
  panels.Dock(dialog);
  panels.Activate(dialog);
  OldPocketRequested = false;
  return dialog;
}

void ToolpathSetup::LastTabSelected(SetupPanels& panels) const {
  if (DockedTab <= 0) return;
  // The request flag was already cleared when the tab was docked, so it can't tell which pocket
  // dialog is in place; both are given back.
  if (DockedTab == kPocketTab) {
    panels.GiveBack(kNewPocketDialog);
    panels.GiveBack(kOldPocketDialog);
    return;
  }
  panels.GiveBack(SetupTab(DockedTab).Dialog);
}

ToolPanelTexts ToolPanelFor(const ToolFields& fields) {
  ToolPanelTexts panel;
  panel.Number = platform::GeneralForm(EvaluateText(fields.Tool));
  // A feed of "0" with a Z feed of "120" therefore shows 120.
  const double feed = EvaluateText(fields.Feed);
  panel.Feed = ShownToOneDecimal(feed != 0 ? feed : EvaluateText(fields.ZFeed));
  panel.Spindle = FormatTrimmed("#####.#", EvaluateText(fields.Spindle));
  panel.Diameter = ShownToOneDecimal(EvaluateText(fields.Diameter));
  return panel;
}

SetupToolOutcome SetupToolPanel(const SetupToolInputs& inputs) {
  SetupToolOutcome outcome;
  outcome.CoolantPressed = !inputs.CoolantBox;
  outcome.SpindlePressed = !inputs.SpindleBox;
  outcome.Panel = ToolPanelFor(inputs.Fields);
  // Types below 1 become 1, so 0 gives " 1"; there is no upper limit here.
  outcome.DrawToolInUse = " " + std::to_string(inputs.Type < 1 ? 1 : inputs.Type);
  outcome.MillToolInUse = outcome.Panel.Number;
  outcome.ZFeedRate = EvaluateText(inputs.Fields.ZFeed);
  return outcome;
}

SetupBoxes BoxesFromMainWindow(bool coolant_pressed, bool spindle_pressed) {
  // Undone by SetupToolPanel: a pressed coolant toggle gives an unticked box, which gives a
  // pressed toggle again.
  return {!coolant_pressed, !spindle_pressed};
}

}  // namespace marvane::tessmark
