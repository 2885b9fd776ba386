/*
 * Fills the session for a pocket cleared inside the program, turns its chains and runs the driver
 * once or level by level. FillRoughOperation must come first, since RunRoughOperation reads depth,
 * peck, rapid height and safety distance back from the session, not from the fields. The run then
 * orients the chains, asks RoughLevelsFor for the levels if they are wanted, and rewrites the
 * record's depth before each pass.
 */
#include "tessmark/machining/old_pocket.h"

#include <cmath>

#include "platform/number_forms.h"
#include "tessmark/toolpath/chain_orientation.h"
#include "tessmark/toolpath/machining_driver.h"

namespace marvane::tessmark {

ProfileFill FillRoughOperation(const RoughFields& fields, const FrameInputs& frame,
                               MachiningSession& session) {
  using P = OperationParams;
  OperationParams& p = session.Params;
  MachiningContext& c = session.Context;
  ProfileFill fill;
  const auto value = [&fields](int field) { return EvaluateText(fields.Data[field]); };

  c.ClearPerRunValues(false);
  p[P::kCoolant] = frame.CoolantPressed ? CoolantCode::kOff : CoolantCode::kOn;
  session.PocketingAngle = value(RoughField::kAngle);
  session.IslandStyle = fields.Island;
  // The field is a percentage: the default "70" becomes 0.7.
  c.StepoverFactor = value(RoughField::kStepover) / 100;
  c.SafetyDistance = EvaluateText(frame.SafetyText);
  c.ZFeedRate = frame.ZFeedRate;
  c.EntryLineLength = fields.Entry == EntryStyle::kNone ? 0 : value(RoughField::kLine);
  p[P::kProgramNumber] = EvaluateText(frame.ProgramNumber);
  const double tool = EvaluateText(frame.Panel.Number);
  p[P::kToolNumber] = AdjustToolNumber(tool);
  fill.ToolNumberReplaced = tool == 0;
  p[P::kSpindleSpeed] = EvaluateText(frame.Panel.Spindle);
  p[P::kToolDiameter] = EvaluateText(frame.Panel.Diameter);
  p[P::kFeed] = AdjustFeed(EvaluateText(frame.Panel.Feed), frame.ZFeedRate);
  p[P::kClearance] = value(RoughField::kClearance);
  for (int axis = 0; axis < 3; ++axis) p[P::kHomeX + axis] = EvaluateText(fields.Home[axis]);
  p[P::kLead] = fields.Entry == EntryStyle::kNone
                    ? 0
                    : LeadSlot(value(RoughField::kRadius), value(RoughField::kLine),
                               fields.Entry == EntryStyle::kLine);
  p[P::kRapidHeight] = value(RoughField::kRapid);
  const double depth = value(RoughField::kDepth);
  // An entered 0 becomes a tiny depth, so the record never holds exactly 0; EnteredDepth below
  // takes over the same value.
  p[P::kDepth] = depth == 0 ? 1e-6 : depth;
  // The sign is dropped because RunRoughOperation tests for a peck above 0: an entry of -2 counts
  // as 2.
  p[P::kPeck] = std::fabs(value(RoughField::kMaxPeck));
  p[P::kEdgeAllowance] = value(RoughField::kEdge);
  c.EnteredDepth = p[P::kDepth];
  c.OperationComment = fields.Data[RoughField::kComment];
  c.ChainZMode = true;
  c.DialogKind = 4;
  p[P::kOperationKind] = OperationKind::kRough;
  c.RoughOperation = true;
  c.KindText = kRoughKindText;

  // Indexed by the value of CutDirection, so the order must follow that enum: off, climb,
  // conventional.
  static constexpr double kDirectionCodes[] = {CompensationCode::kOff, CompensationCode::kLeft,
                                               CompensationCode::kRight};
  p[P::kCompensation] = kDirectionCodes[static_cast<int>(fields.Direction)];
  c.EntryCheck = fields.EntryTicked;
  p[P::kCorner] = fields.Corner == CornerStyle::kRoll ? CornerCode::kRoll : CornerCode::kSharp;

  session.Dialog.IndexTicked = fields.Index;
  session.Dialog.IndexAngleText = fields.Data[RoughField::kIndexAngle];
  session.Dialog.SlopeWithFirstMove = false;
  fill.Refusal = DepthPassesRefusal(p, c);
  return fill;
}

RoughLevels RoughLevelsFor(double rapid, double safety, double depth, double peck) {
  RoughLevels levels;
  levels.Start = rapid - safety;
  const double total = depth - levels.Start;
  // Rapid 2, safety 1, depth -10 and peck 5 give a start of 1 and a total of -11; 11 / 5 = 2.2
  // rounds to 2.
  int n = peck == 0 ? 0 : platform::RoundHalfEvenToInt(std::fabs(total / peck));
  // Reached with a zero peck or a total of at most half the peck. Count keeps its default of 1,
  // and the division by n is avoided.
  if (n == 0) {
    levels.Step = total;
    return levels;
  }
  // Rounding down can make the steps too deep: 11 / 2 = 5.5 exceeds a peck of 5, so 3 levels of
  // about -3.67 result.
  if (std::fabs(total / n) > peck) ++n;
  levels.Count = n;
  levels.Step = total / n;
  return levels;
}

void OrientRoughChains(const RoughFields& fields, MachiningSession& session) {
  if (!fields.AutoSelect) return;
  std::int16_t side = fields.Direction == CutDirection::kConventional ? 1 : 0;
  std::int16_t toggle = 1;
  OrientChainsSetup setup;
  setup.TempFolder = session.TempFolder;
  setup.WriteHooks.CheckWritable = session.Hooks.CheckWritable;
  // The report needs a drawing to go to; without one the hook keeps its default.
  if (session.Drawing != nullptr) {
    setup.WriteHooks.ShowTooManyElements = ReportTooManyElements(*session.Drawing);
  }
  OrientChains(side, toggle, session.Offset, setup);
}

bool RunRoughOperation(const RoughFields& fields, MachiningSession& session,
                       const MachineStep& machine) {
  using P = OperationParams;
  OperationParams& p = session.Params;
  MachiningContext& c = session.Context;
  c.RepeatRequested = false;
  c.RepeatMarkers = {};
  c.MultiLevelRun = false;
  c.MoreLevelsFollow = false;
  c.LevelFileOpen = false;
  // Done once, ahead of the level loop, so that the chains are not turned again for every level.
  OrientRoughChains(fields, session);
  const auto run = [&session, &machine]() {
    if (machine) {
      machine(session);
    } else {
      MachiningDriver(session).MachineChains();
    }
  };
  if (c.DialogKind == 4 && p[P::kPeck] > 0 && fields.ProfileAllDepths && c.ExpandPecking > 0) {
    c.MultiLevelRun = true;
    const RoughLevels levels =
        RoughLevelsFor(p[P::kRapidHeight], c.SafetyDistance, p[P::kDepth], p[P::kPeck]);
    // Saved because the loop overwrites the slot. The peck is zeroed only after RoughLevelsFor has
    // used it, so that each run cuts its level without dividing it again; it stays 0 afterwards.
    const double depth = p[P::kDepth];
    p[P::kPeck] = 0;
    for (int level = 1; level <= levels.Count; ++level) {
      p[P::kOperationKind] = OperationKind::kRough;
      c.RoughOperation = true;
      // The last level takes the saved depth itself, so rounding in the step cannot shift the
      // pocket's floor.
      p[P::kDepth] = level == levels.Count ? depth : PassLevel(levels.Start, levels.Step, level);
      c.MoreLevelsFollow = level < levels.Count;
      run();
      // A stop asked for during one level ends the run there.
      if (session.AbortRequested()) break;
    }
    // Leaving by a stop can leave MoreLevelsFollow true, so the flags are cleared here for both
    // ways out of the loop.
    c.LevelFileOpen = false;
    c.MultiLevelRun = false;
    c.MoreLevelsFollow = false;
  } else {
    run();
  }
  // Ends the mode that FillRoughOperation switched on, so it does not carry over to the next
  // operation.
  c.ChainZMode = false;
  session.Offset.TaperMode = false;
  return c.SaveDialogSettings;
}

}  // namespace marvane::tessmark
