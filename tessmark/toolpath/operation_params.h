#pragma once
// The record through which a machining dialog describes one operation to the toolpath engine, the
// context values beside it, and the adjustments every dialog applies while filling them.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace marvane::tessmark {

struct OperationKind {
  static constexpr double kContour = 99995;
  static constexpr double kRough = 99996;
  static constexpr double kSweep = 99997;
  static constexpr double kDrilling = 99998;
  static constexpr double kTrail = 99999;
};

struct CompensationCode {
  static constexpr double kOff = 99990;
  static constexpr double kLeft = 99991;
  static constexpr double kRight = 99992;
  // Records carry the code less this: "41" left, "42" right.
  static constexpr double kRecordBase = 99950;
};

struct CoolantCode {
  static constexpr double kOff = 99993;
  static constexpr double kOn = 99994;
  // Records carry the code less this: "1" on, "0" off.
  static constexpr double kRecordBase = 99993;
};

struct CornerCode {
  static constexpr double kSharp = 100010;
  static constexpr double kRoll = 100011;
};

// 18 reals, slots 1 to 18 (slot 0 is not used).
class OperationParams {
 public:
  static constexpr int kProgramNumber = 1;
  static constexpr int kToolNumber = 2;
  static constexpr int kSpindleSpeed = 3;
  static constexpr int kToolDiameter = 4;
  static constexpr int kFeed = 5;
  static constexpr int kClearance = 6;
  static constexpr int kHomeX = 7;
  static constexpr int kHomeY = 8;
  static constexpr int kHomeZ = 9;
  static constexpr int kLead = 10;
  static constexpr int kRapidHeight = 11;
  static constexpr int kDepth = 12;
  static constexpr int kPeck = 13;
  static constexpr int kEdgeAllowance = 14;
  static constexpr int kOperationKind = 15;
  static constexpr int kCompensation = 16;
  static constexpr int kCoolant = 17;
  static constexpr int kCorner = 18;
  static constexpr int kSlotCount = 18;

  double& operator[](int slot) { return slots_[static_cast<std::size_t>(slot)]; }
  double operator[](int slot) const { return slots_[static_cast<std::size_t>(slot)]; }

  // The compensation and coolant fields as records carry them ("41", "42", "0"; "1", "0").
  int CompensationField() const;
  int CoolantField() const;

 private:
  std::array<double, kSlotCount + 1> slots_{};
};

// The adjustments of the slot table.
// Slot 2: a tool number of 0 is machined as tool 1 (the tool panel then shows "1").
double AdjustToolNumber(double tool_number);
// Slot 5: a feed of 0 is the Z feed rate.
double AdjustFeed(double feed, double z_feed_rate);
// Slot 10: the lead radius, or the entry line length written negative when an entry line is
// chosen; a magnitude below 2e-5 is 0.
double LeadSlot(double lead_radius, double entry_line_length, bool entry_line_chosen);
// Slot 12 from the depth text: "Z" in any case gives 0 (the depth comes from the chain), a typed
// 0 gives 1e-6 so that it is not taken for that. value is the evaluated text.
double DepthSlot(std::string_view text, double value);
// Slot 13: the absolute value of the entry; 0 is one pass.
double PeckSlot(double peck);
// The number of depth passes and the depth of each: one pass for a peck of 0 (or one deeper than
// the depth); never 0 passes, so a loop over passes always ends after a finite count.
struct DepthPasses {
  int Count = 1;
  double PerPass = 0;
};
// The most depth passes the toolpath file's 16-bit passes field holds.
inline constexpr int kMostDepthPasses = 32767;
// A peck so small that the depth needs more than `kMostDepthPasses` passes cannot be machined:
// cutting fewer passes would take more than the peck in each, and a tool breaks on such a plunge.
// Such a peck is refused before anything is written; PassesFor then answers `kMostDepthPasses`
// passes of the depth / `kMostDepthPasses` each, for a caller that did not ask first.
bool TooManyDepthPasses(double depth, double peck);
DepthPasses PassesFor(double depth, double peck);
// The level of depth pass n (counted from 1) of passes that go from start by step: start + n ×
// step, worked out afresh for each pass so that rounding does not build up over many passes, and
// rounded to 10 decimals so that a level meant to be 0 or 0.1 is written as such, not as a binary
// remainder ("-2.4E-15") that a control may read wrongly or refuse.
double PassLevel(double start, double step, int n);

// Context values set by a dialog's Ok handler beside the record.
struct MachiningContext {
  double SafetyDistance = 0;
  double EntryLineLength = 0;
  bool EntryCheck = false;
  int RetractMode = 4;
  double StepoverFactor = 0.7;
  double EnteredDepth = 0;
  std::string OperationComment;
  std::string KindText = "0";
  int DialogKind = 2;
  int DrillCycle = 0;
  bool TappingCycle = false;
  bool ThreadMillingMode = false;
  bool HandRoughRun = false;
  bool Allow3D = false;
  bool ChainZMode = false;
  bool RoughOperation = false;
  bool SweepMode = false;
  int RecordsReady = 0;
  // With RecordsReady above 0: the tool of the last operation header in those records, which
  // the acceptance takes as the last tool written.
  double ReadyRecordsLastTool = 0;
  bool MultiLevelRun = false;
  bool MoreLevelsFollow = false;
  bool LevelFileOpen = false;
  bool RepeatRequested = false;
  std::array<std::string, 3> RepeatMarkers{};
  bool SaveDialogSettings = false;
  std::string SlopeLevel;

  // Settings of section "RidaRevoDuzo".
  int ExpandPecking = 1;
  bool AllowElementCount = true;
  double ZFeedRate = 0;

  // Engine state kept across operations.
  double LastWrittenTool = 0;
  double PreviousToolNumber = 0;

  // What every Ok handler does first: the per-run values cleared; the repeat request and markers
  // are kept for the drilling dialog.
  void ClearPerRunValues(bool drilling);
  // What every Ok handler does last: what the run leaves behind cleared.
  void ClearAfterRun();
};

// The retract option text as the dialogs store it: 4 for "On", 0 for "Off", 4 for anything else.
int RetractModeFromText(std::string_view text);

// The title of the machining operations' error boxes.
inline constexpr std::string_view kMachiningErrorTitle = "Machining Error";

// The message numbers and texts of the refusals.
struct MachiningRefusal {
  static constexpr int kTitleNumber = 590;
  static constexpr std::string_view kTitle = kMachiningErrorTitle;
  static constexpr std::string_view kNeedEntryExit = "Need Entry/Exit value for this Operation";
  static constexpr std::string_view kNeedLineLength = "Need Line Length value for this Operation";
  static constexpr std::string_view kPeckOutOfRange = "Number outside Range";
  static constexpr std::string_view kDepthAboveRapid = "Machining Depth above Rapid Height";
};

// The refusal of a typed depth above the rapid height: the tool would be fed upward to it, or
// sent at rapid into the work when the rapid height lies below it. A depth taken from the chain
// (slot 12 = 0) and a typed 0 at the rapid height pass.
std::optional<std::string> DepthAboveRapidRefusal(const OperationParams& params);

// The depth refusal above, then that of a peck that needs more depth passes than a file holds.
std::optional<std::string> DepthPassesRefusal(const OperationParams& params,
                                              const MachiningContext& context);

// The refusal of what the profile milling, thread milling, drilling and hand-rough dialogs
// cannot machine: the depth and pass refusals above and, with compensation on, a tool of
// diameter 0 without a lead, or with a lead radius but no entry line. Nothing when the operation
// can run.
std::optional<std::string> OperationRefusal(const OperationParams& params,
                                            const MachiningContext& context);

}  // namespace marvane::tessmark
