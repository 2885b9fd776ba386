/*
 * Turns the contour milling dialog's texts and option choices into the operation record and
 * context, then runs the machining driver on them. ProfileOptions keeps the fields consistent with
 * the chain files in the temp folder and remembers the entry style across a spell without
 * compensation. When the dialog is accepted, FillProfileOperation evaluates the texts into the
 * session and reports a refusal; RunProfileOperation works on that same session, so it must come
 * after a fill that was not refused. Typed numbers go through EvaluateText, which reads text it
 * cannot evaluate as 0.
 */
#include "tessmark/machining/profile_milling.h"

#include <cmath>

#include "platform/decimal_mark.h"
#include "platform/expression_evaluator.h"
#include "platform/number_forms.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"
#include "tessmark/toolpath/arrange_operations.h"
#include "tessmark/toolpath/chain_array.h"
#include "tessmark/toolpath/machining_driver.h"
#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {

namespace {

// Counting and the slope test share this pattern, so both look at the same set of files.
constexpr const char* kChainPattern = "*.CM$";

// An arc keeps its end point in D[1] and D[2]; other kinds are read as lines, with the end in D[4]
// and D[5].
std::pair<double, double> ElementEnd(const ChainElement& element) {
  if (element.Kind == ChainElementKind::kArc) return {element.D[1], element.D[2]};
  return {element.D[4], element.D[5]};
}

}  // namespace

std::size_t CountChainFiles(const std::filesystem::path& temp_folder) {
  return platform::ListFolder(temp_folder, kChainPattern).size();
}

bool ChainAllowsSlope(const std::filesystem::path& temp_folder) {
  const auto files = platform::ListFolder(temp_folder, kChainPattern);
  if (files.empty()) return false;
  ChainArray chain;
  chain.CurrentChainFile = files.front().filename().string();
  ChainReadOptions options;
  options.TempFolder = temp_folder;
  ReadChain(chain, options);
  if (chain.Count < 2 || chain[2].Kind != ChainElementKind::kLine) return false;
  const auto [end_x, end_y] = ElementEnd(chain[chain.Count]);
  const ChainElement& start = chain[1];
  return platform::RoundHalfEven(end_x - start.D[1], 3) == 0 &&
         platform::RoundHalfEven(end_y - start.D[2], 3) == 0;
}

// several_chains_ has to be settled before ChooseCompensation runs, as its Off branch picks
// between retract and slope by it. With no chain file the method stops early and leaves Ok off.
void ProfileOptions::Activate(const std::filesystem::path& temp_folder) {
  Enabled.Retract = false;
  several_chains_ = false;
  const std::size_t chains = CountChainFiles(temp_folder);
  Enabled.Ok = chains > 0;
  if (chains == 0) return;
  if (chains > 1) {
    several_chains_ = true;
    if (Fields.Comp == Compensation::kOff) Enabled.Retract = true;
  } else if (Fields.Comp == Compensation::kOff) {
    // Repeats the Off rule on a choice already made, because whether a slope is possible depends
    // on the chain file present now.
    ChooseCompensation(Compensation::kOff, temp_folder);
  }
}

// Off offers retract for several chains or slope for a suitable single one, and takes away entry,
// edge and corner. Left and Right do the reverse and bring back the remembered entry style.
void ProfileOptions::ChooseCompensation(Compensation choice,
                                        const std::filesystem::path& temp_folder) {
  Fields.Comp = choice;
  if (choice == Compensation::kOff) {
    Enabled.Slope = false;
    if (several_chains_) {
      Enabled.Retract = true;
    } else {
      Enabled.Slope = ChainAllowsSlope(temp_folder);
    }
    // A second Off click must not forget the choice made while compensation was on.
    if (Fields.Entry != EntryStyle::kNone) {
      remembered_entry_ =
          Fields.Entry == EntryStyle::kLine ? EntryStyle::kLine : EntryStyle::kRadius;
    }
    Fields.Entry = EntryStyle::kNone;
    Enabled.EntryNone = true;
    Enabled.EntryRadius = false;
    Enabled.EntryLine = false;
    Enabled.EntryFrame = false;
    Enabled.Edge = false;
    Enabled.Corner = false;
    ChooseEntry(EntryStyle::kNone);
    return;
  }
  // Under compensation slope is forced off and retract forced on, and both controls are locked, so
  // a value set while Off was chosen cannot linger out of the user's reach.
  Enabled.Slope = false;
  Fields.Slope = false;
  Enabled.Retract = false;
  Fields.RetractOn = true;
  Fields.Entry = remembered_entry_;
  Enabled.EntryNone = false;
  Enabled.EntryRadius = true;
  Enabled.EntryLine = true;
  Enabled.EntryFrame = true;
  Enabled.Edge = true;
  Enabled.Corner = true;
  ChooseEntry(remembered_entry_);
}

// The line box stays usable for a radius entry too, since that style takes both a line length and
// a radius; None closes both boxes.
void ProfileOptions::ChooseEntry(EntryStyle choice) {
  Fields.Entry = choice;
  Enabled.RadiusBox = choice == EntryStyle::kRadius;
  Enabled.LineBox = choice != EntryStyle::kNone;
}

std::string TypedCommasRead(const std::string& text, platform::DecimalMark mark) {
  using platform::DecimalMark;
  // Take "1,250": under a point mark it becomes "1250", under an unknown mark it comes back
  // unchanged, and under a comma mark it falls through to the decimal repair below.
  if (platform::HasGroupedThousands(text)) {
    if (mark == DecimalMark::kPoint) {
      std::string grouped = text;
      std::erase(grouped, ',');
      return grouped;
    }
    // Without a known mark "1,000" may be a thousand or a one: neither is taken.
    if (mark == DecimalMark::kUnknown) return text;
  }
  // A comma that groups no thousands can only be a keyboard's decimal comma, whatever the
  // session's mark: read as nothing, "2,5" would make a peck of 0, one full-depth plunge.
  return RepairDecimalCommas(text);
}

// The text is tried as typed first, so commas that separate a function's arguments are left alone
// whenever the expression evaluates. A caller cannot tell a typed 0 from an unreadable text.
double EvaluateText(const std::string& text) {
  platform::EvaluationResult result = platform::EvaluateExpression(text);
  if (!result.ok()) {
    // Outside a function's brackets a comma has no place in an expression, so in "2,5" it can only
    // be the session's decimal comma or a thousands separator; read as 0 the depth would be 1e-6
    // and the peck one plunge.
    const std::string pointed = TypedCommasRead(text, platform::SessionDecimalMark());
    // An unchanged text would fail in the same way again, so it is not evaluated twice.
    if (pointed != text) result = platform::EvaluateExpression(pointed);
  }
  return result.ok() ? result.value : 0.0;
}

// The text is kept when its leading number spans all of it: " 12 " is recorded as "12". In "5/2"
// the leading number covers one character of three, so the value 2.5 is recorded instead.
std::string RecordedValue(const std::string& text,
                          const std::function<double(const std::string&)>& evaluate) {
  const std::string_view trimmed = platform::TrimSpaces(text);
  if (!trimmed.empty() && platform::ParseValPrefix(trimmed).length == trimmed.size()) {
    return std::string(trimmed);
  }
  return ShortForm(evaluate(text));
}

// Writes straight into the session, even when the result carries a refusal, so the caller has to
// look at Refusal before running anything.
ProfileFill FillProfileOperation(const ProfileFields& fields, const FrameInputs& frame,
                                 MachiningSession& session) {
  using P = OperationParams;
  OperationParams& p = session.Params;
  MachiningContext& c = session.Context;
  ProfileFill fill;

  c.ClearPerRunValues(false);
  // Indexed by the numeric value of Compensation, so the order Off, Left, Right must match that
  // enum.
  static constexpr double kCompensationCodes[] = {CompensationCode::kOff, CompensationCode::kLeft,
                                                  CompensationCode::kRight};
  p[P::kCompensation] = kCompensationCodes[static_cast<int>(fields.Comp)];
  c.EntryCheck = fields.EntryTicked;
  // A pressed coolant button means coolant off.
  p[P::kCoolant] = frame.CoolantPressed ? CoolantCode::kOff : CoolantCode::kOn;
  p[P::kCorner] = fields.Corner == CornerStyle::kRoll ? CornerCode::kRoll : CornerCode::kSharp;
  c.RetractMode = fields.RetractOn ? 4 : 0;
  c.StepoverFactor = 0.7;
  c.SafetyDistance = EvaluateText(frame.SafetyText);
  c.ZFeedRate = frame.ZFeedRate;

  p[P::kProgramNumber] = EvaluateText(frame.ProgramNumber);
  const double tool = EvaluateText(frame.Panel.Number);
  p[P::kToolNumber] = AdjustToolNumber(tool);
  // Tested on the value before adjustment, since the adjusted number no longer shows that 0 was
  // entered. An unreadable tool number also evaluates to 0 and sets the flag.
  fill.ToolNumberReplaced = tool == 0;
  p[P::kSpindleSpeed] = EvaluateText(frame.Panel.Spindle);
  p[P::kToolDiameter] = EvaluateText(frame.Panel.Diameter);
  p[P::kFeed] = AdjustFeed(EvaluateText(frame.Panel.Feed), frame.ZFeedRate);

  const auto value = [&fields](int field) { return EvaluateText(fields.Data[field]); };
  const bool entry_line = fields.Entry == EntryStyle::kLine;
  // With no entry the length is 0 whatever text the closed box still holds.
  c.EntryLineLength = fields.Entry == EntryStyle::kNone ? 0 : value(MillField::kLine);
  p[P::kClearance] = value(MillField::kClearance);
  // Relies on the three home slots lying next to each other in the order X, Y, Z.
  for (int axis = 0; axis < 3; ++axis) p[P::kHomeX + axis] = EvaluateText(fields.Home[axis]);
  p[P::kLead] = LeadSlot(value(MillField::kRadius), value(MillField::kLine), entry_line);
  p[P::kRapidHeight] = value(MillField::kRapid);
  p[P::kDepth] = DepthSlot(fields.Data[MillField::kDepth], value(MillField::kDepth));
  p[P::kPeck] = PeckSlot(value(MillField::kMaxPeck));
  p[P::kEdgeAllowance] = value(MillField::kEdge);
  // Copied from the record slot, not from the dialog text, so it must follow the DepthSlot line
  // and holds the depth as that call adjusted it.
  c.EnteredDepth = p[P::kDepth];
  c.RoughOperation = false;
  c.OperationComment = fields.Data[MillField::kComment];
  c.DialogKind = 2;
  p[P::kOperationKind] = OperationKind::kContour;
  c.KindText = std::string(1, '1');

  session.Dialog.IndexTicked = fields.Index;
  session.Dialog.IndexAngleText = fields.Data[MillField::kIndexAngle];
  session.Dialog.SlopeWithFirstMove = fields.Slope;

  // Comes last because it judges the finished record and context, not the typed texts.
  fill.Refusal = OperationRefusal(p, c);
  return fill;
}

// Resets the repeat and level flags so that nothing from an earlier run steers this one. The
// result is read from the context after the driver has finished.
bool RunProfileOperation(const ProfileFields& fields, MachiningSession& session) {
  MachiningContext& c = session.Context;
  c.RepeatRequested = false;
  c.RepeatMarkers = {};
  c.MultiLevelRun = false;
  c.MoreLevelsFollow = false;
  c.LevelFileOpen = false;
  c.EntryCheck = fields.EntryTicked;
  c.Allow3D = fields.Allow3D;
  MachiningDriver driver(session);
  driver.MachineChains();
  c.Allow3D = false;
  return c.SaveDialogSettings;
}

}  // namespace marvane::tessmark
