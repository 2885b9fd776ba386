/*
 * Copies three texts out of a panel and later builds a whole panel from them, taking the number
 * and type from the settings strings passed in.
 */
#include "tessmark/machining/saved_tool_panel.h"

#include "platform/number_forms.h"
#include "platform/text_helpers.h"

namespace marvane::tessmark {

namespace {

constexpr std::string_view kDefaultToolNumber = "10";

}  // namespace

void KeptToolTexts::Keep(const ToolPanelTexts& panel) {
  Diameter = panel.Diameter;
  Feed = panel.Feed;
  Spindle = panel.Spindle;
}

ToolPanelAfterPlot PanelAfterBackplot(const KeptToolTexts& saved,
                                      const std::optional<std::string>& mill_tool_in_use,
                                      const std::optional<std::string>& draw_tool_in_use) {
  ToolPanelAfterPlot after;
  after.Panel.Number =
      std::string(platform::TrimSpaces(mill_tool_in_use ? *mill_tool_in_use : kDefaultToolNumber));
  after.Panel.Diameter = saved.Diameter;
  after.Panel.Feed = saved.Feed;
  after.Panel.Spindle = saved.Spindle;
  const double type = draw_tool_in_use ? platform::Val(*draw_tool_in_use) : 0;
  // The range is tested on the double before the cast, so "3.7" gives type 3, while 9.5 fails the
  // test and gives 1.
  after.Type = type >= 1 && type <= 9 ? static_cast<int>(type) : 1;
  return after;
}

}  // namespace marvane::tessmark
