#pragma once
// The contour milling operation as its dialog describes it: the texts of its fields and its option
// choices, which options the choices leave usable, and the translation into the operation record
// and machining context the driver reads. The dialog's window only shows these values; every rule
// lives here so that it can be checked without a window.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/decimal_mark.h"
#include "tessmark/toolpath/machining_session.h"

namespace marvane::tessmark {

// The field numbers of the milling dialog (its texts are stored as "Mill" + number).
struct MillField {
  static constexpr int kClearance = 0;
  static constexpr int kRapid = 1;
  static constexpr int kDepth = 2;
  static constexpr int kMaxPeck = 3;
  static constexpr int kComment = 4;
  static constexpr int kIndexAngle = 5;
  static constexpr int kEdge = 6;
  static constexpr int kLine = 7;
  static constexpr int kRadius = 8;
  static constexpr int kCount = 9;
};

enum class Compensation { kOff = 0, kLeft = 1, kRight = 2 };
enum class CornerStyle { kRoll = 0, kSharp = 1 };
enum class EntryStyle { kNone = 0, kRadius = 1, kLine = 2 };

struct ProfileFields {
  std::array<std::string, MillField::kCount> Data{"0", "0", "0", "0", "0", "0", "0", "0", "0"};
  bool EntryTicked = true;
  Compensation Comp = Compensation::kLeft;
  CornerStyle Corner = CornerStyle::kRoll;
  EntryStyle Entry = EntryStyle::kRadius;
  bool RetractOn = true;
  bool Slope = false;
  bool Allow3D = false;
  bool Index = false;
  std::array<std::string, 3> Home{"0", "0", "0"};
};

// Which controls the current choices leave usable.
struct ProfileEnablement {
  bool Ok = false;
  bool Retract = false;
  bool Slope = false;
  bool EntryFrame = true;
  bool EntryNone = false;
  bool EntryRadius = true;
  bool EntryLine = true;
  bool RadiusBox = true;
  bool LineBox = true;
  bool Edge = true;
  bool Corner = true;
};

// The option rules of the dialog. The chain files are looked up in the temp folder each time a
// rule needs them, as the user may chain or release chains between two showings.
class ProfileOptions {
 public:
  ProfileFields Fields;
  ProfileEnablement Enabled;

  // The dialog comes up: Ok follows the chain files, retract and slope are decided again.
  void Activate(const std::filesystem::path& temp_folder);
  // A compensation button clicked.
  void ChooseCompensation(Compensation choice, const std::filesystem::path& temp_folder);
  // An entry button clicked.
  void ChooseEntry(EntryStyle choice);
  bool SeveralChains() const { return several_chains_; }

 private:
  EntryStyle remembered_entry_ = EntryStyle::kRadius;
  bool several_chains_ = false;
};

// The chain temp files of the temp folder, sorted by name.
std::size_t CountChainFiles(const std::filesystem::path& temp_folder);
// The slope entry is possible for a chain whose first move after its start is a line and that
// ends where it starts (to 3 decimals in X and in Y).
bool ChainAllowsSlope(const std::filesystem::path& temp_folder);

// What the main window's tool panel and the frame hand to every operation.
struct ToolPanelTexts {
  std::string Number = "0";
  std::string Diameter = "0";
  std::string Feed = "0";
  std::string Spindle = "0";
};
struct FrameInputs {
  ToolPanelTexts Panel;
  std::string ProgramNumber = "0";
  std::string SafetyText = "2.0";
  bool CoolantPressed = false;
  double ZFeedRate = 0;
};

// What filling the record came to.
struct ProfileFill {
  // The dialog's refusal; the operation is not run and the dialog stays open.
  std::optional<std::string> Refusal;
  // The tool number 0 was machined as tool 1: the panel shows "1".
  bool ToolNumberReplaced = false;
};

// A text that does not evaluate, with its commas read as the session's decimal mark has them:
// commas that group thousands ("1,000") are dropped where the point is the decimal mark, read as
// a decimal comma where the comma is, and leave the text as it is while the mark is unknown;
// any other comma of a plain number is a decimal comma ("2,5" becomes "2.5") under every mark.
std::string TypedCommasRead(const std::string& text, platform::DecimalMark mark);

// A typed value: an expression, or a plain number written with commas as TypedCommasRead reads
// them under the session's decimal mark; any other text counts as 0.
double EvaluateText(const std::string& text);

// A typed value as a record that keeps texts as typed carries it: the text, without blanks round
// it, when a reader, which takes a field's leading number, takes it whole; else the short form of
// its value by `evaluate`, so that "5/2" and "2,5" are not read as 5 and 2.
std::string RecordedValue(const std::string& text,
                          const std::function<double(const std::string&)>& evaluate = EvaluateText);

// Fills the session's record and context from the fields, in the order of every Ok course, and
// checks what the dialog refuses.
ProfileFill FillProfileOperation(const ProfileFields& fields, const FrameInputs& frame,
                                 MachiningSession& session);

// Runs the driver on the filled session: the per-run flags are set, "Allow 3D" holds only while
// the driver runs. True when the operation was accepted into the toolpath file.
bool RunProfileOperation(const ProfileFields& fields, MachiningSession& session);

}  // namespace marvane::tessmark
