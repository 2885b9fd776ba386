/*
 * Prepares and runs a thread cut on full circles. The chain files are checked, the pitch is fitted
 * to the travel, and the dialog's texts become session parameters before the machining driver
 * works through the chains. The session carries the values from the filling step to the run, so
 * filling has to come first.
 */
#include "tessmark/machining/thread_milling.h"

#include <cmath>

#include "platform/number_forms.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/toolpath/chain_array.h"
#include "tessmark/toolpath/chain_orientation.h"
#include "tessmark/toolpath/machining_driver.h"

namespace marvane::tessmark {

namespace {

bool WholeNumber(double value) {
  return std::fabs(value - std::round(value)) <= 1e-9 * std::max(1.0, std::fabs(value));
}

// The pitch as the box shows it: the dialogs' number form where that reads back as the same
// pitch, else every digit the value carries. A pitch fitted to the travel must come back from the
// box as the same whole divisor at the next Ok, and the record must cut the pitch checked.
std::string PitchText(double value) {
  std::string text = FormatValue(value, false, 1);
  if (EvaluateText(text) == value) return text;
  return platform::GeneralForm(value);
}

}  // namespace

ThreadChainCheck CheckThreadChains(const std::filesystem::path& temp_folder) {
  ThreadChainCheck check;
  const auto files = platform::ListFolder(temp_folder, "*.CM$");
  // Finding no files is not a refusal; it shows in this flag alone, so a caller has to look at
  // both.
  check.ChainsFound = !files.empty();
  ChainReadOptions options;
  options.TempFolder = temp_folder;
  options.Repeating = true;
  for (const auto& file : files) {
    ChainArray chain;
    chain.CurrentChainFile = file.filename().string();
    ReadChain(chain, options);
    // The count is tested first, so element 2 is read only when it exists.
    if (chain.Count != 2 || chain[2].Kind != ChainElementKind::kArc) {
      check.Refusal = ThreadTexts::kNotCircles;
      return check;
    }
    // Rounding to three places lets 359.9998 pass as a full circle, and the sign is ignored so
    // that either direction will do.
    const double sweep = platform::RoundHalfEven(chain[2].D[8] - chain[2].D[7], 3);
    if (std::fabs(sweep) != 360) {
      check.Refusal = ThreadTexts::kNotFullCircles;
      return check;
    }
  }
  return check;
}

ThreadPitch PrepareThreadPitch(const std::string& typed, bool up_down, double rapid, double depth,
                               double safety) {
  ThreadPitch out;
  // The typed sign is dropped and the shown one comes from up_down alone, so a negative pitch read
  // back from the box is treated like a positive one.
  double p = std::fabs(EvaluateText(typed));
  if (p == 0) {
    out.Refusal = std::string(kPitchZero);
    return out;
  }
  if (!up_down) {
    out.Shown = PitchText(p);
    return out;
  }
  const double t = depth - (rapid - std::fabs(safety));
  const double turns = t / p;
  if (WholeNumber(turns)) {
    out.Shown = PitchText(-p);
    return out;
  }
  // Rounding down takes a negative quotient away from zero: a travel of -10 and a pitch of 1.5
  // give -6.67, hence -7 turns and a pitch of 1.4286, finer than typed. Zero arises only when the
  // travel is positive and shorter than one pitch.
  const double whole = std::floor(turns);
  if (whole == 0) {
    out.Refusal = std::string(kPitchTooLarge);
    return out;
  }
  p = std::fabs(t / whole);
  // This path sets Reset where the accepted ones set Shown, which tells an altered pitch from one
  // taken as typed.
  out.Reset = PitchText(p);
  return out;
}

std::string PitchResetMessage(const std::string& reset_start, const std::string& pitch,
                              const std::string& multiple) {
  return reset_start + pitch + "\n" + multiple;
}

ProfileFill FillThreadOperation(const ThreadFields& fields, const FrameInputs& frame,
                                MachiningSession& session) {
  using P = OperationParams;
  OperationParams& p = session.Params;
  MachiningContext& c = session.Context;
  ProfileFill fill;
  c.ClearPerRunValues(false);
  p[P::kCoolant] = frame.CoolantPressed ? CoolantCode::kOff : CoolantCode::kOn;
  c.SafetyDistance = EvaluateText(frame.SafetyText);
  c.ZFeedRate = frame.ZFeedRate;
  const auto value = [&fields](int field) { return EvaluateText(fields.Data[field]); };
  c.EntryLineLength = fields.EntryRadius ? value(ThreadField::kLine) : 0;

  p[P::kProgramNumber] = EvaluateText(frame.ProgramNumber);
  const double tool = EvaluateText(frame.Panel.Number);
  p[P::kToolNumber] = AdjustToolNumber(tool);
  fill.ToolNumberReplaced = tool == 0;
  p[P::kSpindleSpeed] = EvaluateText(frame.Panel.Spindle);
  p[P::kToolDiameter] = EvaluateText(frame.Panel.Diameter);
  p[P::kFeed] = AdjustFeed(EvaluateText(frame.Panel.Feed), frame.ZFeedRate);

  p[P::kClearance] = value(ThreadField::kClearance);
  for (int axis = 0; axis < 3; ++axis) p[P::kHomeX + axis] = EvaluateText(fields.Home[axis]);
  p[P::kLead] = fields.EntryRadius ? value(ThreadField::kRadius) : 0;
  p[P::kRapidHeight] = value(ThreadField::kRapid);
  p[P::kDepth] = DepthSlot(fields.Data[ThreadField::kDepth], value(ThreadField::kDepth));
  p[P::kPeck] = 0;
  p[P::kEdgeAllowance] = 0;
  c.EnteredDepth = p[P::kDepth];
  c.RoughOperation = false;
  c.OperationComment = fields.Data[ThreadField::kComment];
  c.DialogKind = 2;
  p[P::kOperationKind] = OperationKind::kContour;
  c.KindText = std::string(1, '1');
  // An internal thread cut clockwise, like an external one cut anticlockwise, has the tool on the
  // left of its path.
  const bool left = fields.Clockwise ? !fields.Internal : fields.Internal;
  p[P::kCompensation] = left ? CompensationCode::kLeft : CompensationCode::kRight;

  OffsetContext offsets;
  // This copies the parameters as they stand, so diameter and compensation must be set above it;
  // the corner code set after OrientChains does not reach that call.
  offsets.Params = p;
  offsets.ChainingTolerance = session.ChainingTolerance;
  OrientChainsSetup setup;
  setup.TempFolder = session.TempFolder;
  std::int16_t side = fields.Clockwise ? 1 : 0;
  std::int16_t toggle = 0;
  OrientChains(side, toggle, offsets, setup);
  p[P::kCorner] = CornerCode::kSharp;

  session.Dialog.IndexTicked = fields.Index;
  session.Dialog.IndexAngleText = fields.Data[ThreadField::kIndexAngle];
  session.Dialog.SlopeWithFirstMove = false;
  // The check comes last, so after a refusal the session is already filled and OrientChains has
  // already run.
  fill.Refusal = OperationRefusal(p, c);
  return fill;
}

bool RunThreadOperation(const ThreadFields& fields, const std::string& pitch_text,
                        MachiningSession& session) {
  MachiningContext& c = session.Context;
  c.RepeatRequested = false;
  c.RepeatMarkers = {};
  c.MultiLevelRun = false;
  c.MoreLevelsFollow = false;
  c.LevelFileOpen = false;
  c.EntryCheck = true;
  session.Dialog.ThreadPitchText = pitch_text;
  session.Dialog.TaperAngleText = fields.Data[ThreadField::kTaper];
  session.Dialog.ThreadInternal = fields.Internal;
  session.Dialog.ThreadClockwise = fields.Clockwise;
  c.ThreadMillingMode = true;
  MachiningDriver driver(session);
  driver.MachineChains();
  // Cleared straight after the run, or the next operation on this session would still be in thread
  // mode.
  c.ThreadMillingMode = false;
  // The result is the context's settings flag as it stands after the run, not a sign that the cut
  // succeeded.
  return c.SaveDialogSettings;
}

}  // namespace marvane::tessmark
