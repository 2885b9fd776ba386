/*
 * Holds the page rules of a form-cutting dialog and turns its typed texts into an operation
 * record. ChoosePage comes first: it sets the page, loads that page's texts by key and looks at
 * the chain files to decide what stays usable. ChooseCompensation then adjusts the entry and the
 * enabled controls. FillDozoVireOperation evaluates the texts into the session, or reports why it
 * stopped, and StoredFields gives the texts back under the keys that ChoosePage reads.
 */
#include "tessmark/machining/dozovire_pages.h"

#include <cmath>

#include "platform/windows_paths.h"
#include "tessmark/toolpath/chain_array.h"

namespace marvane::tessmark {

namespace {

constexpr const char* kChainPattern = "*.CM$";

// The rows stand in the order of the page enum, because Index turns a page into a position here.
// The number is the dialog kind, which is part of the stored keys, so changing one cuts a page off
// from its stored texts.
constexpr DozoVirePageInfo kPages[] = {
    {"Sweep", "Sweep", 5},         {"Revolve", "Revolve", 6},          {"Trail", "Trail", 7},
    {"Taper", "Taper Milling", 2}, {"C-Axis", "Diameter Milling", 20},
};

constexpr NumberedText kEdgeAllowance{"Edge Allowance", 418};
constexpr NumberedText kMaximumPeck{"Maximum Peck", 600};
constexpr NumberedText kMachiningDepth{"Machining Depth", 589};
constexpr NumberedText kCompensation{"Compensation", 326};

// Recorded in place of a second field that evaluates to exactly 0.
constexpr double kTinyDepth = 1e-6;
constexpr double kRightAngle = 90;
constexpr std::string_view kRightAngleRefusal = "Taper Angle must be below 90";

int Index(DozoVirePage page) {
  return static_cast<int>(page) - 1;
}

using enum CaptionPart;
constexpr CaptionEntry kCaptions[] = {
    {"lblData(0)", 314},           {"lblData(1)", 801},           {"fraEntry", 432},
    {"optEntry(0)", 644, kBoth},   {"optEntry(1)", 798, kBoth},   {"optEntry(2)", 577, kBoth},
    {"lblData(8)", 798},           {"lblData(7)", 577},           {"optProfile(0)", 656, kBoth},
    {"optProfile(1)", 564, kBoth}, {"optProfile(2)", 836, kBoth}, {"fraCorner", 343},
    {"optCorner(0)", 839, kBoth},  {"optCorner(1)", 900, kBoth},  {"optComp(1)", 564, kBoth},
    {"optComp(2)", 836, kBoth},    {"fraRevolve", 829},           {"lblData(9)", 922},
    {"lblData(11)", 589},          {"lblData(13)", 801},          {"lblData(15)", 314},
    {"lblData(14)", 237},          {"optLength(0)", 566, kBoth},  {"optLength(1)", 367, kBoth},
};

}  // namespace

std::span<const CaptionEntry> DozoVireCaptions() {
  return kCaptions;
}

std::string AxisFrameCaption(std::string_view x_axis_text) {
  std::string caption(x_axis_text);
  // The guard matters because front() on an empty string is undefined.
  if (!caption.empty()) caption.front() = 'Y';
  return caption;
}

const DozoVirePageInfo& PageInfo(DozoVirePage page) {
  return kPages[Index(page)];
}

DozoVireLabels PageLabels(DozoVirePage page) {
  switch (page) {
    case DozoVirePage::kSweep:
      return {{"Trimming Plane", 994},
              kMaximumPeck,
              kEdgeAllowance,
              {"Cross Section Compensation", 354}};
    case DozoVirePage::kRevolve:
      return {{"Chordal Deviation", 308}, kMaximumPeck, kEdgeAllowance, kCompensation};
    case DozoVirePage::kTrail:
      return {kMachiningDepth, {"Taper Angle", 947}, {"Minimum Angle", 606}, kCompensation};
    case DozoVirePage::kTaper:
    case DozoVirePage::kCAxis:
      break;
  }
  // Taper and C-Axis leave the switch by break and share these labels.
  return {kMachiningDepth, {"Step Distance", 926}, kEdgeAllowance, kCompensation};
}

std::vector<LoadedField> FieldsLoaded(DozoVirePage page) {
  std::vector<LoadedField> fields;
  // Appends consecutive field numbers, both ends included, each with the default "0".
  const auto range = [&fields](int from, int to) {
    for (int i = from; i <= to; ++i) fields.push_back({i, "0"});
  };
  switch (page) {
    case DozoVirePage::kRevolve:
      range(0, 10);
      // Indexing by field number works only because this range starts at 0, so position and number
      // agree. On the C-Axis page the range starts at 11, and position 0 holds field 11.
      fields[DozoField::kSecond].Default = "0.05";
      fields[DozoField::kRevolveStart].Default = "180.0";
      fields[DozoField::kRevolveEnd].Default = "360.0";
      break;
    case DozoVirePage::kTrail:
      range(0, 8);
      fields[DozoField::kThird].Default = "45.0";
      fields[DozoField::kSixth].Default = "90.0";
      break;
    case DozoVirePage::kCAxis:
      range(DozoField::kAxisDepth, DozoField::kAxisClearance);
      break;
    case DozoVirePage::kSweep:
    case DozoVirePage::kTaper:
      range(0, 8);
      break;
  }
  return fields;
}

// There is no separator, yet kinds 2 and 20 stay apart because field numbers carry no leading
// zero: field 0 gives "DozoVire20" for kind 2 and "DozoVire200" for kind 20. A new kind must be
// checked for such overlaps.
std::string DozoVireKey(int kind, int field) {
  return "DozoVire" + std::to_string(kind) + std::to_string(field);
}

DozoVirePage NextPage(DozoVirePage page) {
  // Pages count from 1, so the remainder is taken before adding 1: page 2 gives 3, and page 5
  // gives 0 + 1 = 1.
  return static_cast<DozoVirePage>(static_cast<int>(page) % kDozoVirePageCount + 1);
}

bool TrimmingPlaneNone(std::string_view text) {
  return text.empty() || text.front() == 'N' || text.front() == 'n';
}

ChainArray ReadAllChains(const std::filesystem::path& temp_folder, int count_limit, bool own_z) {
  ChainArray chain;
  ChainReadOptions options;
  options.TempFolder = temp_folder;
  options.ChainZMode = own_z;
  int read = 0;
  for (const std::filesystem::path& file : platform::ListFolder(temp_folder, kChainPattern)) {
    // A limit of 0 reads every file. With a limit of 1 the first file passes (0 >= 1 is false) and
    // the second ends the loop.
    if (count_limit > 0 && read++ >= count_limit) break;
    // The name goes in without its folder, which the options carry, and must be set before each
    // read.
    chain.CurrentChainFile = file.filename().string();
    ReadChain(chain, options);
  }
  return chain;
}

bool AdjacentArcs(const ChainArray& chain) {
  // Elements count from 1 and the loop stops one short of Count, so that i + 1 stays inside the
  // chain. With four elements the pairs tested are 2-3 and 3-4; fewer than three elements give
  // false.
  for (int i = 2; i < chain.Count; ++i) {
    if (chain[i].Kind == ChainElementKind::kArc && chain[i + 1].Kind == ChainElementKind::kArc) {
      return true;
    }
  }
  return false;
}

bool TaperAtRightAngle(const ChainArray& chain) {
  for (int i = 1; i <= chain.Count; ++i) {
    const ChainElement& e = chain[i];
    if (e.Attribute != ChainAttribute::kOwnZ || e.Kind == ChainElementKind::kStart) continue;
    // The angle sits in a different slot for an arc than for the other kinds.
    const double angle = e.Kind == ChainElementKind::kArc ? e.D[5] : e.D[3];
    // Written as a negated "less than" so that a value that is not a number also counts as too
    // steep. Both signs are bounded: -90 is caught, 89.9 is not.
    if (!(std::abs(angle) < kRightAngle)) return true;
  }
  return false;
}

void DozoVireOptions::ChoosePage(DozoVirePage page, const std::filesystem::path& temp_folder,
                                 const StoredText& stored) {
  // Must precede the loop, since DialogKind() reads Page to build the keys.
  Page = page;
  // Only the fields this page lists are overwritten; the others keep the text they had. A missing
  // lookup function and an empty stored text both lead to the default.
  for (const LoadedField& field : FieldsLoaded(page)) {
    std::string text = stored ? stored(DozoVireKey(DialogKind(), field.Field)) : std::string();
    Fields.Data[static_cast<std::size_t>(field.Field)] =
        text.empty() ? std::string(field.Default) : std::move(text);
  }
  const std::size_t chains = CountChainFiles(temp_folder);
  Enabled.ConstantShown = page == DozoVirePage::kTaper;
  Enabled.ArcStepShown = false;
  switch (page) {
    case DozoVirePage::kSweep:
    case DozoVirePage::kRevolve:
      // The profile and the path (or the axis) are two chains.
      Enabled.Ok = chains >= 2;
      break;
    case DozoVirePage::kTrail:
      Enabled.Ok = chains >= 1;
      break;
    case DozoVirePage::kTaper:
      Enabled.Ok = chains >= 1;
      // Only the first chain file is examined, and none is read when the count is 0.
      Enabled.ConstantEnabled = chains >= 1 && !AdjacentArcs(ReadAllChains(temp_folder, 1));
      // Unticks the option along with disabling it, since the fill would otherwise still turn the
      // tick into a negative tool diameter.
      if (!Enabled.ConstantEnabled) Fields.ConstantRadius = false;
      break;
    case DozoVirePage::kCAxis: {
      Enabled.Ok = chains >= 1;
      const ChainArray all = ReadAllChains(temp_folder);
      // A single arc from the second element on, in any of the chains, is enough to show the arc
      // step.
      for (int i = 2; i <= all.Count; ++i) {
        if (all[i].Kind == ChainElementKind::kArc) Enabled.ArcStepShown = true;
      }
      break;
    }
  }
  // A revolve takes no entry, so the choice is cleared as well as its frame disabled; the fill
  // then records a lead and entry line length of 0.
  if (page == DozoVirePage::kRevolve) {
    Enabled.EntryFrame = false;
    Fields.Entry = EntryStyle::kNone;
  } else {
    Enabled.EntryFrame = true;
  }
}

// Switching off clears the entry but keeps it in remembered_entry_, and switching on restores it.
// With Line chosen, Off leaves None and remembers Line; a following Left brings Line back.
void DozoVireOptions::ChooseCompensation(Compensation choice) {
  if (Page == DozoVirePage::kRevolve) return;
  // A second Off must not forget the entry chosen while compensation was on.
  if (Fields.Entry != EntryStyle::kNone) remembered_entry_ = Fields.Entry;
  Fields.Profile = choice;
  const bool on = choice != Compensation::kOff;
  Fields.Entry = on ? remembered_entry_ : EntryStyle::kNone;
  Enabled.EntryRadius = on;
  Enabled.EntryLine = on;
  Enabled.EntryFrame = on;
  Enabled.Corner = on;
  // The sixth field is disabled only by Off on the Sweep page; on the other pages it stays usable
  // whatever the choice.
  Enabled.Sixth = on || Page != DozoVirePage::kSweep;
}

// Fills the values common to the pages first, then lets the page's case check and override them. A
// stop leaves the session already partly written, so the caller must look at Refusal and
// BeepAtField before running anything from it.
DozoVireFill FillDozoVireOperation(DozoVirePage page, const DozoVireFields& fields,
                                   const FrameInputs& frame, MachiningSession& session) {
  using P = OperationParams;
  OperationParams& p = session.Params;
  MachiningContext& c = session.Context;
  DozoVireFill fill;
  const auto value = [&fields](int field) {
    return EvaluateText(fields.Data[static_cast<std::size_t>(field)]);
  };

  // Runs before the context values below are set, so that it cannot wipe them.
  c.ClearPerRunValues(false);
  c.SlopeLevel.clear();
  session.Offset.KeepVanishingArcs = false;
  // Indexed by the numeric value of the compensation choice, so the order must follow that enum.
  static constexpr double kCompensationCodes[] = {CompensationCode::kOff, CompensationCode::kLeft,
                                                  CompensationCode::kRight};
  p[P::kCompensation] = kCompensationCodes[static_cast<int>(fields.Profile)];
  p[P::kCoolant] = frame.CoolantPressed ? CoolantCode::kOff : CoolantCode::kOn;
  p[P::kCorner] = fields.Corner == CornerStyle::kRoll ? CornerCode::kRoll : CornerCode::kSharp;
  p[P::kProgramNumber] = EvaluateText(frame.ProgramNumber);
  const double tool = EvaluateText(frame.Panel.Number);
  p[P::kToolNumber] = AdjustToolNumber(tool);
  fill.ToolNumberReplaced = tool == 0;
  p[P::kSpindleSpeed] = EvaluateText(frame.Panel.Spindle);
  const double diameter = EvaluateText(frame.Panel.Diameter);
  // The sign carries the side: a diameter of 10 with "Right" on the Sweep page is recorded as -10.
  p[P::kToolDiameter] = page == DozoVirePage::kSweep && fields.SweepRight ? -diameter : diameter;
  p[P::kFeed] = AdjustFeed(EvaluateText(frame.Panel.Feed), frame.ZFeedRate);
  p[P::kClearance] = value(DozoField::kClearance);
  // Relies on the three home slots being consecutive, X first.
  for (int axis = 0; axis < 3; ++axis) p[P::kHomeX + axis] = EvaluateText(fields.Home[axis]);
  p[P::kLead] = fields.Entry == EntryStyle::kNone
                    ? 0
                    : LeadSlot(value(DozoField::kRadius), value(DozoField::kLine),
                               fields.Entry == EntryStyle::kLine);
  p[P::kRapidHeight] = value(DozoField::kRapid);
  const double second = value(DozoField::kSecond);
  // This slot also feeds the trimming plane and the chordal deviation below, so a 0 typed for
  // either arrives there as 0.000001.
  p[P::kDepth] = second == 0 ? kTinyDepth : second;
  // The sign is dropped, so a Trail angle of -45 is recorded as 45 and its check below needs only
  // an upper bound.
  p[P::kPeck] = std::abs(value(DozoField::kThird));
  p[P::kEdgeAllowance] = value(DozoField::kSixth);

  c.EntryCheck = fields.EntryTicked;
  c.RetractMode = 4;
  session.PocketingAngle = 0;
  c.StepoverFactor = 0.7;
  c.SafetyDistance = EvaluateText(frame.SafetyText);
  c.ZFeedRate = frame.ZFeedRate;
  c.EntryLineLength = fields.Entry == EntryStyle::kNone ? 0 : value(DozoField::kLine);
  c.EnteredDepth = p[P::kDepth];
  c.DialogKind = PageInfo(page).DialogKind;
  c.RoughOperation = false;
  c.SweepMode = false;
  c.OperationComment = fields.Data[DozoField::kComment];
  session.Dialog.IndexTicked = fields.Index;
  session.Dialog.IndexAngleText = fields.Data[DozoField::kIndexAngle];

  switch (page) {
    case DozoVirePage::kSweep:
    case DozoVirePage::kRevolve:
      if (p[P::kPeck] == 0) {
        fill.BeepAtField = DozoField::kThird;
        return fill;
      }
      p[P::kOperationKind] = OperationKind::kSweep;
      session.SweepPage.SwapSides = fields.SweepSwap;
      session.SweepPage.SwapRevolveSide = fields.RevolveSwap;
      if (page == DozoVirePage::kSweep) {
        c.Allow3D = fields.Allow3D;
        // The text decides, not the number: a typed "0" is still a plane, while "None" or an empty
        // field is not.
        session.SweepPage.TrimmingPlane =
            TrimmingPlaneNone(fields.Data[DozoField::kSecond]) ? kNoTrimmingPlane : p[P::kDepth];
        c.KindText = "6";
      } else {
        session.SweepPage.RevolveStartAngle = value(DozoField::kRevolveStart);
        session.SweepPage.RevolveEndAngle = value(DozoField::kRevolveEnd);
        session.SweepPage.RevolveChordalDeviation = p[P::kDepth];
        c.SweepMode = true;
        c.KindText = "7";
      }
      break;
    case DozoVirePage::kTrail:
      // Needs the depth and rapid height already in the record.
      if (auto refusal = DepthAboveRapidRefusal(p)) {
        fill.Refusal = std::move(refusal);
        return fill;
      }
      // The wall's offset grows with the tangent of the angle, without bound at a right angle.
      if (!(p[P::kPeck] < kRightAngle)) {
        fill.Refusal = std::string(kRightAngleRefusal);
        return fill;
      }
      p[P::kOperationKind] = OperationKind::kTrail;
      c.KindText = "9";
      break;
    case DozoVirePage::kTaper:
      if (auto refusal = DepthAboveRapidRefusal(p)) {
        fill.Refusal = std::move(refusal);
        return fill;
      }
      // Each tapered element carries its own angle, with the same bound as the Trail page's.
      if (!session.TempFolder.empty() &&
          TaperAtRightAngle(ReadAllChains(session.TempFolder, 0, true))) {
        fill.Refusal = std::string(kRightAngleRefusal);
        return fill;
      }
      c.ChainZMode = true;
      // Replaces the common diameter; here a negative sign stands for constant radius, whatever
      // sign was typed.
      p[P::kToolDiameter] = fields.ConstantRadius ? -std::abs(diameter) : std::abs(diameter);
      p[P::kOperationKind] = OperationKind::kContour;
      c.KindText = "1";
      break;
    case DozoVirePage::kCAxis:
      // This page sets no operation kind or kind text; its values are taken through
      // RotaryValuesOf.
      if (auto refusal = RotaryRefusal(RotaryValuesOf(fields))) fill.Refusal = std::move(refusal);
      break;
  }
  return fill;
}

RotaryValues RotaryValuesOf(const DozoVireFields& fields) {
  const auto value = [&fields](int field) {
    return EvaluateText(fields.Data[static_cast<std::size_t>(field)]);
  };
  RotaryValues values;
  values.OutsideDiameter = value(DozoField::kOutsideDiameter);
  values.Clearance = value(DozoField::kAxisClearance);
  values.RapidHeight = value(DozoField::kAxisRapid);
  values.Depth = value(DozoField::kAxisDepth);
  values.ArcStep = value(DozoField::kArcStep);
  values.YMode = fields.YMode;
  return values;
}

std::vector<std::pair<std::string, std::string>> StoredFields(DozoVirePage page,
                                                              const DozoVireFields& fields) {
  std::vector<std::pair<std::string, std::string>> stored;
  const int kind = PageInfo(page).DialogKind;
  // Fields the page never loads are stored too, under its own kind.
  for (int i = 0; i < DozoField::kCount; ++i) {
    stored.emplace_back(DozoVireKey(kind, i), fields.Data[static_cast<std::size_t>(i)]);
  }
  for (std::size_t i = 0; i < 3; ++i) {
    // These keys carry no kind, so the pages share one home position: "HomeX", "HomeY" and
    // "HomeZ".
    stored.emplace_back(std::string("Home") + "XYZ"[i], fields.Home[i]);
  }
  return stored;
}

}  // namespace marvane::tessmark
