// The tool-type bar's arrangement: reading the stored text, what a damaged text gives, writing it
// back, and moving and hiding buttons.

#include "tessmark/machining/tool_bar_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace marvane::tessmark {
namespace {

TEST(ToolBarLayoutTest, TheStandardBarShowsEveryButtonInOrder) {
  const ToolBarLayout layout(10);
  EXPECT_EQ(layout.Text(), "1,2,3,4,5,6,7,8,9,10");
  EXPECT_TRUE(layout.Shown(1));
  EXPECT_TRUE(layout.Shown(10));
  EXPECT_FALSE(layout.Shown(11)) << "not a button of this bar";
}

TEST(ToolBarLayoutTest, AStoredTextGivesWhatCanBeReadOfIt) {
  const struct {
    const char* stored;
    const char* read;
  } cases[] = {
      {"", "1,2,3,4,5"},
      {"5,4,3,2,1", "5,4,3,2,1"},
      {"2,-1,3,4,5", "2,-1,3,4,5"},
      {" 3 , -2 ", "3,-2,1,4,5"},              // blanks round the entries
      {"4", "4,1,2,3,5"},                      // the others follow in their order, shown
      {"3,3,-3,1", "3,1,2,4,5"},               // a repeated button keeps its first place
      {"7,0,-6,2", "2,1,3,4,5"},               // not buttons of this bar
      {"x,2;1,+3,--4,1.5,,-,4", "4,1,2,3,5"},  // unreadable entries
      {"99999999999999999999,1", "1,2,3,4,5"},
      {"-1,-2,-3,-4,-5", "-1,-2,-3,-4,-5"},  // a bar may be emptied
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToolBarLayout::FromText(c.stored, 5).Text(), c.read) << '"' << c.stored << '"';
  }
}

TEST(ToolBarLayoutTest, AnyTextGivesEachButtonExactlyOnce) {
  std::mt19937 random(7);
  const std::string alphabet = "0123456789,- x";
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 30);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    const ToolBarLayout layout = ToolBarLayout::FromText(text, 10);
    std::vector<int> numbers;
    for (const ToolBarButton& b : layout.Buttons()) numbers.push_back(b.Number);
    std::sort(numbers.begin(), numbers.end());
    ASSERT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << text;
    // What is written reads back the same.
    ASSERT_EQ(ToolBarLayout::FromText(layout.Text(), 10), layout) << text;
  }
}

TEST(ToolBarLayoutTest, ButtonsMoveOnePlaceAndStopAtTheEnds) {
  ToolBarLayout layout(4);
  EXPECT_FALSE(layout.Move(0, -1));
  EXPECT_FALSE(layout.Move(3, 1));
  EXPECT_FALSE(layout.Move(4, -1)) << "no such place";
  EXPECT_TRUE(layout.Move(2, -1));
  EXPECT_TRUE(layout.Move(1, -1));
  EXPECT_TRUE(layout.Move(2, 1));
  layout.SetShown(4, false);
  EXPECT_FALSE(layout.Shown(4));
  EXPECT_EQ(layout.Text(), "3,1,-4,2");
}

}  // namespace
}  // namespace marvane::tessmark
