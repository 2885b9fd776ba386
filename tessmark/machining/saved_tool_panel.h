#pragma once
// The current tool's diameter, feed and spindle texts, kept apart from the main window's tool
// panel. A backplot shows the tools of its file in that panel; when the plot's display ends the
// panel gets the current tool back: these texts, with the tool number and type from the
// current-tool settings. The texts are taken when a plot starts and again whenever a tool dialog
// sets the panel, so a tool chosen while a finished plot is still on show is the one that comes
// back, and a view command that plots the shown file again cannot leave the plot's tool behind.

#include <optional>
#include <string>
#include <string_view>

#include "tessmark/machining/profile_milling.h"

namespace marvane::tessmark {

struct KeptToolTexts {
  std::string Diameter = "0";
  std::string Feed = "0";
  std::string Spindle = "0";

  // Takes the texts of a panel a tool dialog or the start of a plot hands over.
  void Keep(const ToolPanelTexts& panel);
  bool operator==(const KeptToolTexts&) const = default;
};

// What the tool panel shows when a backplot's display ends.
struct ToolPanelAfterPlot {
  ToolPanelTexts Panel;
  // The tool type whose picture and name the tool button shows, 1 to 9.
  int Type = 1;
};
// `mill_tool_in_use` and `draw_tool_in_use` are the stored current-tool settings ("MillToolInUse"
// and "DrawToolInUse"), each nothing when not stored: the number is shown trimmed, 10 when
// missing; a type that is missing or not 1 to 9 shows as type 1, as the tool button does at start.
ToolPanelAfterPlot PanelAfterBackplot(const KeptToolTexts& saved,
                                      const std::optional<std::string>& mill_tool_in_use,
                                      const std::optional<std::string>& draw_tool_in_use);

}  // namespace marvane::tessmark
