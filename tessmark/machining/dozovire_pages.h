#pragma once
// The DozoVire dialog without its window: five pages of form-cutting operations on chains (a
// sweep of a profile along a path, a revolved profile, a trailed taper, elements offset by the
// taper they carry, and milling wrapped round a cylinder). Each page has its caption, tool tip,
// dialog kind, labels and stored field defaults; the option rules decide what the page and the
// compensation choice leave usable; the Ok course fills the operation record and context for the
// driver, or the values of the rotary output on the C-Axis page. The window only shows these.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tessmark/machining/machining_captions.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/machining/rotary_output.h"
#include "tessmark/toolpath/machining_session.h"

namespace marvane::tessmark {

// The tabs, numbered from 1 as the tab strip counts them.
enum class DozoVirePage { kSweep = 1, kRevolve = 2, kTrail = 3, kTaper = 4, kCAxis = 5 };
inline constexpr int kDozoVirePageCount = 5;

// The field numbers (txtData(i)).
struct DozoField {
  static constexpr int kClearance = 0;
  static constexpr int kRapid = 1;
  static constexpr int kSecond = 2;  // trimming plane, chordal deviation or depth
  static constexpr int kThird = 3;   // peck, taper angle or step distance
  static constexpr int kComment = 4;
  static constexpr int kIndexAngle = 5;
  static constexpr int kSixth = 6;  // edge allowance or minimum angle
  static constexpr int kLine = 7;
  static constexpr int kRadius = 8;
  static constexpr int kRevolveStart = 9;
  static constexpr int kRevolveEnd = 10;
  static constexpr int kAxisDepth = 11;
  static constexpr int kArcStep = 12;
  static constexpr int kAxisRapid = 13;
  static constexpr int kOutsideDiameter = 14;
  static constexpr int kAxisClearance = 15;
  static constexpr int kCount = 16;
};

// A caption with the text table number that replaces it when the language file was read.
struct NumberedText {
  std::string_view Text;
  int Number = 0;
};

struct DozoVirePageInfo {
  std::string_view Caption;
  std::string_view ToolTip;
  int DialogKind = 0;
};
const DozoVirePageInfo& PageInfo(DozoVirePage page);

// The labels of fields 2, 3 and 6 and the compensation frame's caption, pages Sweep to Taper.
struct DozoVireLabels {
  NumberedText Second, Third, Sixth, Compensation;
};
DozoVireLabels PageLabels(DozoVirePage page);

// The text table entries of the dialog's own labels, frames and options (the frame's buttons and
// panels are the shared ones); the labels that change with the page are in PageLabels.
std::span<const CaptionEntry> DozoVireCaptions();
// The frame "Y Axis as": text 1030 ("X Axis as") with its first character made "Y".
inline constexpr int kAxisFrameText = 1030;
std::string AxisFrameCaption(std::string_view x_axis_text);

// A field the page set-up loads, with its text when nothing is stored.
struct LoadedField {
  int Field = 0;
  std::string_view Default;
};
std::vector<LoadedField> FieldsLoaded(DozoVirePage page);

// The stored key of field `field` of the page of dialog kind `kind`: "DozoVire" + kind + field.
std::string DozoVireKey(int kind, int field);
inline constexpr std::string_view kDozoVireSection = "RidaRevoDuzo";

// Ctrl+Tab: the next page, from the last back to the first.
DozoVirePage NextPage(DozoVirePage page);

// A trimming plane typed as "None" (any text starting with "N" or "n", or nothing) trims nothing.
bool TrimmingPlaneNone(std::string_view text);

struct DozoVireFields {
  std::array<std::string, DozoField::kCount> Data;
  std::array<std::string, 3> Home{"0", "0", "0"};
  Compensation Profile = Compensation::kLeft;
  CornerStyle Corner = CornerStyle::kRoll;
  EntryStyle Entry = EntryStyle::kNone;
  bool EntryTicked = false;
  bool Index = false;
  // Sweep page: "Right" of the profile compensation, "Swap", "Allow 3D".
  bool SweepRight = false;
  bool SweepSwap = false;
  bool Allow3D = false;
  // Revolve page: "Swap" of the end angle.
  bool RevolveSwap = false;
  // Taper page: "Constant Radius".
  bool ConstantRadius = false;
  // C-Axis page.
  RotaryCompensation AxisCompensation = RotaryCompensation::kOff;
  RotaryYMode YMode = RotaryYMode::kLength;

  DozoVireFields() { Data.fill("0"); }
};

// What the page and the choices leave usable or shown.
struct DozoVireEnablement {
  bool Ok = false;
  bool EntryFrame = true;
  bool EntryRadius = true;
  bool EntryLine = true;
  bool Corner = true;
  bool Sixth = true;
  bool ConstantShown = false;
  bool ConstantEnabled = false;
  bool ArcStepShown = false;
};

// Stored texts by key; an empty text is a missing key.
using StoredText = std::function<std::string(const std::string& key)>;

class DozoVireOptions {
 public:
  DozoVirePage Page = DozoVirePage::kSweep;
  DozoVireFields Fields;
  DozoVireEnablement Enabled;

  int DialogKind() const { return PageInfo(Page).DialogKind; }
  // The page set-up: the page's fields loaded, the chain files looked at for Ok, "Constant
  // Radius" and the arc step.
  void ChoosePage(DozoVirePage page, const std::filesystem::path& temp_folder,
                  const StoredText& stored);
  // A compensation option clicked (nothing happens on the Revolve page).
  void ChooseCompensation(Compensation choice);

 private:
  EntryStyle remembered_entry_ = EntryStyle::kNone;
};

// The chain files of the temp folder read one after the other into one chain array; with
// own_z, elements of attribute 23 keep their own Z (their taper angle).
ChainArray ReadAllChains(const std::filesystem::path& temp_folder, int count_limit = 0,
                         bool own_z = false);
// Two arcs follow each other somewhere from the chain's second element on.
bool AdjacentArcs(const ChainArray& chain);
// Some tapered element of a chain read with own Z leans at a right angle or more, where its
// wall's offset has no bound.
bool TaperAtRightAngle(const ChainArray& chain);

// What the Ok course came to.
struct DozoVireFill {
  // A refusal shown in a message box; the dialog stays open.
  std::optional<std::string> Refusal;
  // The field to give the focus to after a beep (a peck of 0 on Sweep or Revolve); the dialog
  // stays open.
  std::optional<int> BeepAtField;
  bool ToolNumberReplaced = false;
};

// What Ok on pages Sweep to Taper hands the driver: the record and its context.
DozoVireFill FillDozoVireOperation(DozoVirePage page, const DozoVireFields& fields,
                                   const FrameInputs& frame, MachiningSession& session);

// The C-Axis page's values for the rotary output.
RotaryValues RotaryValuesOf(const DozoVireFields& fields);

// The texts stored after Ok, all sixteen fields under the page's kind.
std::vector<std::pair<std::string, std::string>> StoredFields(DozoVirePage page,
                                                              const DozoVireFields& fields);

}  // namespace marvane::tessmark
