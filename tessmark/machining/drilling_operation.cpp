/*
 * Turns the texts of the drilling dialog into the record and context that the machining driver
 * reads, then runs the driver. ControlsForCycle decides which of the peck and dwell boxes a cycle
 * uses, and FillDrillOperation asks it again, so a box the cycle leaves unusable has no effect on
 * the run. A caller fills first, stops if the result carries a refusal, and only then calls
 * RunDrillOperation, which does not look at refusals itself.
 */
#include "tessmark/machining/drilling_operation.h"

#include <algorithm>
#include <cmath>

#include "platform/number_forms.h"
#include "tessmark/machining/thread_milling.h"
#include "tessmark/toolpath/machining_driver.h"

namespace marvane::tessmark {

DrillCycleControls ControlsForCycle(int cycle) {
  DrillCycleControls controls;
  controls.Dwell = cycle == 1 || cycle == 8;
  controls.Peck = cycle == 2 || cycle == 6 || cycle == kTappingCycle;
  controls.PeckLabel = cycle == kTappingCycle ? "Pitch" : "Maximum Peck";
  controls.FrameCaption = "G8" + std::to_string(cycle + 1);
  controls.AnimationNumber = cycle + 1;
  return controls;
}

int CycleFromText(const std::string& text) {
  const double value = platform::Fix(platform::Val(text));
  const auto* end = std::end(kCycleButtons);
  const auto* found = std::find(std::begin(kCycleButtons), end, static_cast<int>(value));
  // "6.9" is cut to 6 and found; "7" has no button and gives 0. The test against end must come
  // before found is read.
  return found == end || value != static_cast<int>(value) ? 0 : *found;
}

ProfileFill FillDrillOperation(const DrillFields& fields, const FrameInputs& frame,
                               MachiningSession& session) {
  using P = OperationParams;
  OperationParams& p = session.Params;
  MachiningContext& c = session.Context;
  ProfileFill fill;
  const DrillCycleControls controls = ControlsForCycle(fields.Cycle);
  const auto value = [&fields](int field) { return EvaluateText(fields.Data[field]); };

  c.ClearPerRunValues(true);
  p[P::kCompensation] = CompensationCode::kOff;
  p[P::kCorner] = CornerCode::kSharp;
  p[P::kCoolant] = frame.CoolantPressed ? CoolantCode::kOff : CoolantCode::kOn;
  c.EntryLineLength = 0;
  c.SafetyDistance = EvaluateText(frame.SafetyText);
  c.ZFeedRate = frame.ZFeedRate;
  p[P::kProgramNumber] = EvaluateText(frame.ProgramNumber);
  const double tool = EvaluateText(frame.Panel.Number);
  p[P::kToolNumber] = AdjustToolNumber(tool);
  fill.ToolNumberReplaced = tool == 0;
  p[P::kSpindleSpeed] = EvaluateText(frame.Panel.Spindle);
  p[P::kToolDiameter] = EvaluateText(frame.Panel.Diameter);
  p[P::kFeed] = AdjustFeed(EvaluateText(frame.Panel.Feed), frame.ZFeedRate);
  p[P::kClearance] = value(DrillField::kClearance);
  for (int axis = 0; axis < 3; ++axis) p[P::kHomeX + axis] = EvaluateText(fields.Home[axis]);
  p[P::kLead] = 0;
  p[P::kRapidHeight] = value(DrillField::kRapid);
  const double depth = value(DrillField::kDepth);
  // A depth of 0 is replaced by a tiny one, and EnteredDepth below takes the replaced value.
  p[P::kDepth] = depth == 0 ? 1e-6 : depth;
  // For tapping this slot carries the pitch, typed in the same box. The sign is dropped, so "-2"
  // counts as 2.
  p[P::kPeck] = controls.Peck ? std::fabs(value(DrillField::kPeck)) : 0;
  p[P::kEdgeAllowance] = controls.Dwell ? std::fabs(value(DrillField::kDwell)) : 0;
  c.EnteredDepth = p[P::kDepth];
  c.RoughOperation = false;
  c.OperationComment = fields.Data[DrillField::kComment];
  const bool tapping = fields.Cycle == kTappingCycle;
  c.DialogKind = tapping ? 1 : 0;
  p[P::kOperationKind] = OperationKind::kDrilling;
  c.TappingCycle = tapping;
  c.KindText = tapping ? "3" : "2";
  c.DrillCycle = fields.Cycle;

  session.Dialog.IndexTicked = fields.Index;
  session.Dialog.IndexAngleText = fields.Data[DrillField::kIndexAngle];
  session.Dialog.SlopeWithFirstMove = false;
  // Asked only now because it judges the filled record and context; the session stays filled even
  // when the operation is refused.
  fill.Refusal = OperationRefusal(p, c);
  // The tap feeds one pitch per turn of the spindle: without a pitch there is no feed to tap at.
  if (!fill.Refusal && tapping && p[P::kPeck] == 0) fill.Refusal = std::string(kPitchZero);
  return fill;
}

bool RunDrillOperation(MachiningSession& session) {
  MachiningContext& c = session.Context;
  c.MultiLevelRun = false;
  c.MoreLevelsFollow = false;
  c.LevelFileOpen = false;
  c.EntryCheck = true;
  MachiningDriver driver(session);
  driver.MachineChains();
  c.ClearAfterRun();
  // Read after ClearAfterRun, which therefore has to leave this flag alone.
  return c.SaveDialogSettings;
}

}  // namespace marvane::tessmark
