// What the tool panel shows when a backplot's display ends: the kept texts of the current tool,
// the stored tool number and the stored tool type, whatever the plot showed in between.

#include "tessmark/machining/saved_tool_panel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace marvane::tessmark {
namespace {

TEST(SavedToolPanelTest, KeepTakesTheThreeTextsAndLeavesTheNumberToTheSettings) {
  KeptToolTexts saved;
  saved.Keep({"7", "6.0", "250.0", "3000"});
  EXPECT_EQ(saved, (KeptToolTexts{"6.0", "250.0", "3000"}));
  // A later tool replaces the earlier one whole.
  saved.Keep({"2", "12.5", "0", ""});
  EXPECT_EQ(saved, (KeptToolTexts{"12.5", "0", ""}));
}

TEST(SavedToolPanelTest, TheStoredNumberAndTypeComeBackWithTheKeptTexts) {
  const KeptToolTexts saved{"6.0", "250.0", "3000"};
  const std::optional<std::string> none;
  const struct {
    std::optional<std::string> number, type;
    const char* shown_number;
    int shown_type;
  } cases[] = {
      {"5", " 6", "5", 6},  {"  12 ", "9", "12", 9}, {none, none, "10", 1},
      {"3", "0", "3", 1},   {"3", "10", "3", 1},     {"3", "-2", "3", 1},
      {"3", "abc", "3", 1}, {"3", "4.7", "3", 4},    {"", " 2", "", 2},
  };
  for (const auto& c : cases) {
    const ToolPanelAfterPlot after = PanelAfterBackplot(saved, c.number, c.type);
    const std::string label = c.number.value_or("(none)") + "/" + c.type.value_or("(none)");
    EXPECT_EQ(after.Panel.Number, c.shown_number) << label;
    EXPECT_EQ(after.Type, c.shown_type) << label;
    EXPECT_EQ(after.Panel.Diameter, "6.0") << label;
    EXPECT_EQ(after.Panel.Feed, "250.0") << label;
    EXPECT_EQ(after.Panel.Spindle, "3000") << label;
  }
}

}  // namespace
}  // namespace marvane::tessmark
