#pragma once
// The Drill Wizard's rules: up to eleven drilling operations on the same holes (centre drill,
// pilot hole, three finish sizes with their countersinks and taps), each with its own tool and
// values. Here live the tree of which operations may be ticked, the holes read from every chain
// file, the entry checks, the depth passes, the record file the wizard writes itself (it does
// not run the machining driver) and the named styles kept in "Wizard.INI". The window only shows
// these values.

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marvane::tessmark {

inline constexpr int kWizardOperations = 11;
// The operations' captions, numbered from 1.
inline constexpr const char* kWizardCaptions[kWizardOperations + 1] = {"",
                                                                       "Centre Drill",
                                                                       "Pilot Hole",
                                                                       "1st Finish Size",
                                                                       "2nd Finish Size",
                                                                       "3rd Finish Size",
                                                                       "1st Countersink",
                                                                       "2nd Countersink",
                                                                       "3rd Countersink",
                                                                       "1st Tap Size",
                                                                       "2nd Tap Size",
                                                                       "3rd Tap Size"};

// The parameters of one operation, as the boxes of the "Machining Data" frame show them.
struct WizardParam {
  static constexpr int kComment = 0;
  static constexpr int kTool = 1;
  static constexpr int kDiameter = 2;
  static constexpr int kSpindle = 3;
  static constexpr int kZFeed = 4;
  static constexpr int kHomeX = 5;
  static constexpr int kHomeY = 6;
  static constexpr int kHomeZ = 7;
  static constexpr int kSafety = 8;
  static constexpr int kClearance = 9;
  static constexpr int kRapid = 10;
  static constexpr int kDepth = 11;
  static constexpr int kPeck = 12;
  static constexpr int kCoolant = 13;
  static constexpr int kCount = 14;
};
using WizardParameters = std::array<std::string, WizardParam::kCount>;
// Parameters by operation, index 0 unused.
using WizardParameterTable = std::array<WizardParameters, kWizardOperations + 1>;

// Which operations are ticked and which may be: the finish sizes build on each other, and each
// finish size opens its countersink and tap. An operation that cannot be ticked is cleared.
class WizardOperations {
 public:
  WizardOperations();
  void Tick(int op, bool ticked);
  bool Ticked(int op) const { return ticked_[static_cast<std::size_t>(op)]; }
  bool Enabled(int op) const { return enabled_[static_cast<std::size_t>(op)]; }
  // The ticked operations in number order.
  std::vector<int> InOrder() const;
  // Operations 9 to 11 are the taps.
  static bool IsTap(int op) { return op >= 9; }
  // Operations 1 to 5 drill and may peck; countersinks and taps do not.
  static bool MayPeck(int op) { return op <= 5; }

 private:
  std::array<bool, kWizardOperations + 1> ticked_{};
  std::array<bool, kWizardOperations + 1> enabled_{};
};

// The holes of every chain file: points and chain starts give a hole; an arc puts its centre in
// place of the hole before it, so a circle chain gives its centre.
inline constexpr std::size_t kMaxWizardHoles = 16382;
inline constexpr const char* kTooManyHolesText = "Max number of elements exceeded: Cannot process.";
struct WizardHoles {
  std::vector<std::pair<double, double>> Points;
  bool HasHoles = false;
  // Reading stopped at kMaxWizardHoles: no hole is kept, so nothing can be written over a
  // truncated list.
  bool Overflow = false;
};
WizardHoles ReadWizardHoles(const std::filesystem::path& temp_folder);
// The holes of one chain file's text added to the list; false, with the list emptied and marked,
// when it passed kMaxWizardHoles.
bool AddWizardHoles(std::string_view text, WizardHoles& holes);
// The window's caption for the holes read.
std::string WizardCaption(const WizardHoles& holes);
inline constexpr const char* kWizardFinishedCaption = "Drill Wizard - Finished";

// The depth passes of one operation: the total from the rapid height less the safety allowance
// down to the depth, in passes no deeper than the peck. A peck that would need more than
// kMaxWizardPasses passes does not fit: no passes, and the entry checks refuse it.
inline constexpr int kMaxWizardPasses = 32767;
struct WizardDepthPasses {
  int Passes = 0;
  double Step = 0;
  bool Fits = true;
};
WizardDepthPasses WizardPassesFor(double rapid, double safety, double depth, double peck);

// The entry checks of Ok, over the ticked operations in number order: the first refusal found.
inline constexpr const char* kEntryErrorTitle = "Entry Error";
struct WizardRefusal {
  int Operation = 0;
  std::string Text;
};
using TextEvaluator = std::function<double(const std::string&)>;
std::optional<WizardRefusal> CheckWizardEntries(const WizardParameterTable& params,
                                                const WizardOperations& ops,
                                                const TextEvaluator& evaluate);

// One record of the file, as the toolpath file holds it.
struct LinkRecord {
  std::string Code;
  std::string Data;
  bool operator==(const LinkRecord&) const = default;
};

// Assembles records: blanks leave every data text but a comment's, "_" separators become single
// blanks, and a record equal to the one assembled last is left out.
class LinkAssembler {
 public:
  void Add(const std::string& code, const std::string& data);
  const std::vector<LinkRecord>& Records() const { return records_; }

 private:
  std::vector<LinkRecord> records_;
};

// What the wizard's Ok hands to the record writer beside the operations' own values.
struct WizardLinkInputs {
  std::vector<std::pair<double, double>> Holes;
  // The program number as trimmed text.
  std::string ProgramNumber = "0";
  // The Index box and the trimmed text of its evaluated angle; only the first operation written
  // carries the index record.
  bool IndexTicked = false;
  std::string IndexAngle = "0";
  // The tool number the toolpath file ended with: the same tool writes record 14, not 10.
  double RunningTool = 0;
};

// The records of every ticked operation over the holes. Empty parameters 1 to 12 become "0" in
// the table. The running tool number and the Index box are left as the records used them.
std::vector<LinkRecord> MakeLink(WizardParameterTable& params, const WizardOperations& ops,
                                 WizardLinkInputs& inputs, const TextEvaluator& evaluate);

// Writes the records to the file, replacing it. Empty on success, else the reason.
std::string WriteLinkFile(const std::filesystem::path& path,
                          const std::vector<LinkRecord>& records);

// The named sets of operations kept in "Wizard.INI", 24 of them.
inline constexpr int kWizardStyles = 24;
class WizardStyles {
 public:
  explicit WizardStyles(std::filesystem::path ini) : ini_(std::move(ini)) {}
  // "Style: 1" for style 1.
  static std::string Section(int style);
  // The list text of a style: its stored name, else "Style  1".
  std::string ListEntry(int style) const;
  // Stores the ticked operations' parameters (the others as empty values) under the name; an
  // empty name stores the section's own name. False when the file could not be written.
  bool Save(int style, const std::string& name, const WizardParameterTable& params,
            const WizardOperations& ops) const;
  // The first style whose stored name is the text.
  std::optional<int> Find(const std::string& name) const;
  // Reads the style: an operation is ticked exactly when its values are stored.
  void Load(int style, WizardParameterTable& params, WizardOperations& ops) const;

 private:
  std::filesystem::path ini_;
};

// The wizard's help: the help viewer started with the help file of the program folder as its one
// argument; nothing when the file is missing.
inline constexpr const char* kWizardHelpFile = "MultiDrillWizard.chm";
inline constexpr const char* kWizardHelpViewer = "hh.exe";
struct WizardHelpStart {
  std::string Program;
  std::vector<std::string> Arguments;
};
std::optional<WizardHelpStart> WizardHelpCommand(const std::filesystem::path& program_folder);
// "The Help file is Missing from [" (text 1057) with the folder and "]".
inline constexpr int kHelpMissingTextNumber = 1057;
std::string WizardHelpMissingText(const std::string& missing_from,
                                  const std::filesystem::path& program_folder);

}  // namespace marvane::tessmark
