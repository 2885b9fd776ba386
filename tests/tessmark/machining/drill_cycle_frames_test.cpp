// The drilling cycles' animation frames: every cycle starts and ends above the hole and reaches
// its bottom; the pecking cycles come back up between pecks in their own ways.

#include "tessmark/machining/drill_cycle_frames.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace marvane::tessmark {
namespace {

int TimesAtTop(const std::vector<CycleFrame>& frames) {
  return static_cast<int>(std::count_if(frames.begin() + 1, frames.end() - 1,
                                        [](const CycleFrame& f) { return f.Depth == 0; }));
}

TEST(DrillCycleFrames, EveryCycleStartsAboveTheHoleReachesItsBottomAndComesBack) {
  const struct {
    int number;
    bool dwell, reverse;
    int returns;  // times at the top between the first and the last frame
  } cases[] = {{1, false, false, 0}, {2, true, false, 0},  {3, false, false, 2},
               {4, false, true, 0},  {5, false, false, 0}, {6, true, false, 0},
               {7, false, false, 0}, {9, true, false, 0}};
  for (const auto& c : cases) {
    const std::vector<CycleFrame> frames = DrillCycleFrames(c.number);
    ASSERT_GT(frames.size(), 2u) << c.number;
    EXPECT_EQ(frames.front().Depth, 0) << c.number;
    EXPECT_EQ(frames.back().Depth, 0) << c.number;
    const auto deepest = std::max_element(frames.begin(), frames.end(),
                                          [](auto& a, auto& b) { return a.Depth < b.Depth; });
    EXPECT_DOUBLE_EQ(deepest->Depth, 1) << c.number;
    const auto has = [&frames](ToolMotion motion) {
      return std::any_of(frames.begin(), frames.end(),
                         [motion](const CycleFrame& f) { return f.Motion == motion; });
    };
    EXPECT_EQ(has(ToolMotion::kDwell), c.dwell) << c.number;
    EXPECT_EQ(has(ToolMotion::kReverse), c.reverse) << c.number;
    EXPECT_EQ(TimesAtTop(frames), c.returns) << c.number;
  }
}

TEST(DrillCycleFrames, ANumberWithoutACycleLeavesThePictureBlank) {
  for (const int number : {0, 10, -1}) EXPECT_TRUE(DrillCycleFrames(number).empty()) << number;
}

}  // namespace
}  // namespace marvane::tessmark
