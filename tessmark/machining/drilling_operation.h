#pragma once
// The drilling operation as its dialog describes it: the texts of its fields, the canned cycle
// chosen (G81 to G89, kept as the index of its button), which fields each cycle leaves usable,
// and the translation into the operation record and machining context the driver reads. Unlike
// the other operations, a drilling run keeps the repeat request and its markers, so that
// "Repeat with the same Points" carries over into the next run on the same holes.

#include <array>
#include <string>

#include "tessmark/machining/profile_milling.h"
#include "tessmark/toolpath/machining_session.h"

namespace marvane::tessmark {

// The field numbers of the drilling dialog (its texts are stored as "Drill" + number).
struct DrillField {
  static constexpr int kClearance = 0;
  static constexpr int kRapid = 1;
  static constexpr int kDepth = 2;
  static constexpr int kPeck = 3;
  static constexpr int kComment = 4;
  static constexpr int kIndexAngle = 5;
  static constexpr int kDwell = 6;
  static constexpr int kCount = 7;
};

// The cycle buttons are numbered 0 to 8 for G81 to G89; there is no button 7 (G88).
inline constexpr int kCycleButtons[] = {0, 1, 2, 3, 4, 5, 6, 8};
inline constexpr int kTappingCycle = 3;
inline constexpr const char* kDrillPrefix = "Drill";
// The registry value of the chosen cycle.
inline constexpr const char* kCycleValue = "Avi";

// The dialog's look for one cycle: which boxes are usable, the peck box's label, the frame's
// caption and the number of the cycle's animation.
struct DrillCycleControls {
  bool Peck = false;
  bool Dwell = false;
  std::string PeckLabel;
  std::string FrameCaption;
  int AnimationNumber = 1;
};
DrillCycleControls ControlsForCycle(int cycle);
// A stored cycle value as the dialog takes it: the whole-number part of the text; a number that
// names no button gives G81.
int CycleFromText(const std::string& text);

struct DrillFields {
  std::array<std::string, DrillField::kCount> Data{"0", "0", "0", "0", "0", "0", "0"};
  int Cycle = 0;
  bool Index = false;
  std::array<std::string, 3> Home{"0", "0", "0"};
};

// Fills the session's record and context for a drilling run; the peck and dwell slots come only
// from the boxes the cycle leaves usable. What it cannot drill is refused (OperationRefusal),
// and so is tapping with a pitch of 0.
ProfileFill FillDrillOperation(const DrillFields& fields, const FrameInputs& frame,
                               MachiningSession& session);

// Runs the driver on the filled session. True when the operation was accepted.
bool RunDrillOperation(MachiningSession& session);

}  // namespace marvane::tessmark
