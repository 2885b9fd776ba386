#pragma once
// The frames of a drilling cycle's animation: where the tool tip is in each frame, as a fraction
// of the hole's depth (0 at the rapid height above the hole, 1 at its bottom), and how it moves
// there. The drilling dialog plays them on a timer beside the cycle buttons, so the user sees
// what the chosen cycle does: feed in, dwell, peck back out, tap and reverse, feed out.

#include <vector>

namespace marvane::tessmark {

enum class ToolMotion { kRapid, kFeed, kDwell, kReverse };

struct CycleFrame {
  double Depth = 0;
  ToolMotion Motion = ToolMotion::kRapid;
};

// The frames of the cycle with this animation number (1 to 9 for G81 to G89); none for any
// other number, which leaves the picture blank.
std::vector<CycleFrame> DrillCycleFrames(int animation_number);

}  // namespace marvane::tessmark
