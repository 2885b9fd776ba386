#pragma once
// The toolpath setup window's state without its widgets: which machining dialog each tab docks,
// the tab the window opens on, the one docked panel and how it moves between windows, and what
// a change of the tool on the window's tool side gives the main window's tool panel.
//
// A dialog's content panel is in exactly one place at a time: SetTab gives the docked panel back
// to its own dialog before it docks the next one, and the window gives it back when it closes.

#include <array>
#include <string>
#include <string_view>

#include "tessmark/machining/profile_milling.h"
#include "tessmark/machining/tool_library.h"

namespace marvane::tessmark {

inline constexpr std::string_view kSetupSection = "frmToolPath";
inline constexpr std::string_view kLastTabKey = "LastTab";
inline constexpr int kSetupTabs = 6;
inline constexpr int kPocketTab = 3;

struct SetupTabInfo {
  int TextNumber;  // the caption's text table entry; 0 keeps the built-in caption
  std::string_view Caption;
  std::string_view Key;  // "Group" followed by the tab number
  std::string_view Dialog;
};

// Tab 1 to 6; tab 3's dialog is chosen by PocketDialog.
const SetupTabInfo& SetupTab(int tab);
// The tab number of a tab key: its text from the sixth character on ("Group3" gives 3); 0 when
// that is not a number.
int TabFromKey(std::string_view key);
// The stored "LastTab" as the tab the window opens on: 1 when missing, unreadable, below 1 or
// above 4.
int OpeningTab(const std::string& stored);
// The pocket tab's dialog: the new pocket dialog when the pocketing program is there and the old
// one was not asked for, else the old-style pocket dialog.
std::string_view PocketDialog(bool program_present, bool old_pocket_requested);

// What the window does with the panels of the dialogs, by dialog name.
class SetupPanels {
 public:
  virtual ~SetupPanels() = default;
  // Puts the dialog's panel back into the dialog's own window.
  virtual void GiveBack(std::string_view dialog) = 0;
  // Moves the dialog's panel into the setup window's docking area.
  virtual void Dock(std::string_view dialog) = 0;
  // Runs the dialog's activation on the docked panel.
  virtual void Activate(std::string_view dialog) = 0;
};

class ToolpathSetup {
 public:
  // The tab whose panel is docked; 0 for none.
  int DockedTab = 0;
  // Set by the pocket dialogs' switch to the old-style dialog just before they dock tab 3 again;
  // cleared at the end of every SetTab.
  bool OldPocketRequested = false;
  // Whether Hollowmill can be started, as it was when a tab was last docked.
  bool PocketProgram = false;
  // The tab seen at the last activation of the window.
  int ActivatedTab = 0;
  // "AllowMultiPocket" of the shared section, read when the window loads; the pocket dialog asks.
  bool AllowMultiPocket = false;

  // The dialog that tab `tab` docks now.
  std::string_view DialogOf(int tab) const;
  // Gives the docked panel back, docks tab `tab`'s and activates it; the dialog docked now.
  std::string_view SetTab(int tab, SetupPanels& panels);
  // Gives the docked panel back to its dialog (both pocket dialogs for tab 3); DockedTab keeps
  // its value, so that the window can store it.
  void LastTabSelected(SetupPanels& panels) const;
};

// The tool side's fields as the user sees them, and its two boxes.
struct SetupToolInputs {
  ToolFields Fields;
  std::string Safety;
  int Type = 1;
  bool CoolantBox = false;
  bool SpindleBox = false;
};

// What SaveTool gives the main window: its tool panel, its coolant and spindle toggles (always the
// opposite of the window's boxes), the current Z feed and the current-tool settings.
struct SetupToolOutcome {
  ToolPanelTexts Panel;
  bool CoolantPressed = false;
  bool SpindlePressed = false;
  double ZFeedRate = 0;
  std::string DrawToolInUse;
  std::string MillToolInUse;
};
SetupToolOutcome SetupToolPanel(const SetupToolInputs& inputs);
// The tool panel a tool's fields give: the number as evaluated, the feed (the Z feed when the feed
// is 0), the spindle speed and the diameter.
ToolPanelTexts ToolPanelFor(const ToolFields& fields);

// The window's boxes when it opens: the opposite of the main window's toggles, so that the first
// SaveTool leaves the toggles as they were.
struct SetupBoxes {
  bool Coolant = false;
  bool Spindle = false;
};
SetupBoxes BoxesFromMainWindow(bool coolant_pressed, bool spindle_pressed);

}  // namespace marvane::tessmark
