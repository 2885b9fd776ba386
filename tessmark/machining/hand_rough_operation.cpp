/*
 * Translates the hand-rough dialog's texts into the session's record and context, then runs the
 * driver on them. The two halves meet only in the session: FillHandOperation must come before
 * RunHandOperation, which takes no fields and sets only run flags. The refusal is worked out last,
 * from values already written, so a refused fill has still changed the session.
 */
#include "tessmark/machining/hand_rough_operation.h"

#include <cmath>

#include "platform/number_forms.h"
#include "tessmark/toolpath/machining_driver.h"

namespace marvane::tessmark {

HandEnablement HandActivation(const std::filesystem::path& temp_folder) {
  const std::size_t chains = CountChainFiles(temp_folder);
  return {chains > 0, chains > 1};
}

HandGridStyle GridStyleFromStored(std::string_view stored) {
  // The cast cuts off a fraction, so a value read as 2.7 still chooses kSnap.
  switch (static_cast<int>(platform::Val(std::string(stored)))) {
    case 1:
      return HandGridStyle::kOrtho;
    case 2:
      return HandGridStyle::kSnap;
    default:
      return HandGridStyle::kNone;
  }
}

std::string StoredGridStyle(HandGridStyle style) {
  // Reading back works only while the enum's integer values match the case labels in
  // GridStyleFromStored.
  return " " + std::to_string(static_cast<int>(style));
}

HandGrid HandGridOf(const HandFields& fields) {
  return {fields.Grid, std::fabs(EvaluateText(fields.GridText))};
}

ProfileFill FillHandOperation(const HandFields& fields, const FrameInputs& frame,
                              MachiningSession& session) {
  using P = OperationParams;
  OperationParams& p = session.Params;
  MachiningContext& c = session.Context;
  // Comes before the assignments, so that whatever it resets cannot undo them.
  c.ClearPerRunValues(false);
  p[P::kCompensation] = CompensationCode::kOff;
  p[P::kCorner] = CornerCode::kSharp;
  // A pressed button means coolant off, not on.
  p[P::kCoolant] = frame.CoolantPressed ? CoolantCode::kOff : CoolantCode::kOn;
  c.RetractMode = fields.RetractOn ? 4 : 0;
  c.EntryLineLength = 0;
  c.StepoverFactor = 0.7;
  c.SafetyDistance = EvaluateText(frame.SafetyText);
  c.ZFeedRate = frame.ZFeedRate;

  p[P::kProgramNumber] = EvaluateText(frame.ProgramNumber);
  // Kept as typed, because the record gets the adjusted number and ToolNumberReplaced must still
  // see a 0.
  const double tool = EvaluateText(frame.Panel.Number);
  p[P::kToolNumber] = AdjustToolNumber(tool);
  p[P::kSpindleSpeed] = EvaluateText(frame.Panel.Spindle);
  p[P::kToolDiameter] = EvaluateText(frame.Panel.Diameter);
  p[P::kFeed] = AdjustFeed(EvaluateText(frame.Panel.Feed), frame.ZFeedRate);

  const auto value = [&fields](int field) { return EvaluateText(fields.Data[field]); };
  p[P::kClearance] = value(HandField::kClearance);
  // Relies on the three home slots being consecutive, starting at kHomeX.
  for (int axis = 0; axis < 3; ++axis) p[P::kHomeX + axis] = EvaluateText(fields.Home[axis]);
  p[P::kLead] = 0;
  p[P::kRapidHeight] = value(HandField::kRapid);
  p[P::kDepth] = DepthSlot(fields.Data[HandField::kDepth], value(HandField::kDepth));
  p[P::kPeck] = PeckSlot(value(HandField::kMaxPeck));
  p[P::kEdgeAllowance] = 0;
  // Copied from the slot, so it holds what DepthSlot made of the entry, not the bare typed value.
  c.EnteredDepth = p[P::kDepth];
  c.RoughOperation = false;
  c.OperationComment = fields.Data[HandField::kComment];
  c.DialogKind = 2;
  p[P::kOperationKind] = OperationKind::kContour;
  c.KindText = std::string(1, '1');

  session.Dialog.IndexTicked = fields.Index;
  session.Dialog.IndexAngleText = fields.Data[HandField::kIndexAngle];
  session.Dialog.SlopeWithFirstMove = false;
  ProfileFill fill;
  fill.ToolNumberReplaced = tool == 0;
  fill.Refusal = OperationRefusal(p, c);
  return fill;
}

bool RunHandOperation(MachiningSession& session) {
  MachiningContext& c = session.Context;
  c.RepeatRequested = false;
  c.RepeatMarkers = {};
  c.MultiLevelRun = false;
  c.MoreLevelsFollow = false;
  c.LevelFileOpen = false;
  c.EntryCheck = true;
  c.HandRoughRun = true;
  MachiningDriver driver(session);
  driver.MachineChains();
  // Lowered once the driver returns, so that a later operation on the same session is not run as a
  // hand-rough one.
  c.HandRoughRun = false;
  return c.SaveDialogSettings;
}

}  // namespace marvane::tessmark
