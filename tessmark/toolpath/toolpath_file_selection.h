#pragma once
// The current toolpath file and how the next accepted operation treats it (start it anew or
// append to it), kept for the program's lifetime; the New Tool Path command that chooses it
// through a file dialog or the job list, decides between replacing and appending, and saves the
// drawing beside it in the geometry folder; and the "Start [name]" / "Continue [name]" caption of
// the machining dialogs.
//
// The windows are reached through ToolpathSelectionHost, so the whole choice runs in tests with
// scripted answers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tessmark/drawing/element_store_hooks.h"

namespace marvane::tessmark {

// Text numbers of the selection's captions and messages.
struct SelectionTextNumbers {
  static constexpr int kProgramNumber = 71;  // " Program Number"
  static constexpr int kContinue = 331;
  static constexpr int kDestroyExistingFile = 380;
  static constexpr int kError = 437;
  static constexpr int kGeometrySaveError = 484;
  static constexpr int kMachining = 594;
  static constexpr int kMillGeometry = 603;
  static constexpr int kMillToolpath = 604;
  static constexpr int kNeedGeometry = 628;
  static constexpr int kNewFile = 633;
  static constexpr int kNumber = 653;
  static constexpr int kSaveJob = 858;
  static constexpr int kStart = 922;
  static constexpr int kToolpathFilename = 979;
  static constexpr int kLayoutName = 981;
  static constexpr int kToolpathFilter = 1167;
};

inline constexpr std::string_view kPictureDialogMissingText = "Picture dialog not available";
inline constexpr std::string_view kPictureDialogMissingTitle = "Missing - CMDLGD6.DLL";

// Which window's program-number box holds the job's program number.
enum class ProgramNumberForm { kNone, kFileDialog, kJobList };

// The selection values; one instance lives as long as the program.
struct ToolpathSelectionState {
  // Full path of the current toolpath file; empty: none.
  std::string CurrentToolpathFile;
  // The name the last dialog gave; empty after a dialog: cancelled. Source of the next proposal.
  std::string ToolpathFileName;
  // 0: the next accepted operation replaces the file's content; 1: it is appended.
  std::int16_t ToolpathAppend = 0;
  // ToolpathAppend as the callers took it right after a successful choice.
  std::int16_t AppendAtChoice = 0;
  // The next name dialog's title, filter, initial folder (with a closing separator) and extension.
  std::string ToolpathDialogTitle;
  std::string ToolpathFilter;
  std::string ToolpathInitialFolder;
  std::string ToolpathExtension;
  ProgramNumberForm NumberForm = ProgramNumberForm::kNone;
  // The text of that form's program-number box.
  std::string ProgramNumberText = "0";
  // The picture dialog was found missing: the common dialog serves until the program ends.
  bool PictureDialogMissing = false;
};

// Settings and program state the selection reads; the caller refreshes them before each command.
struct ToolpathSelectionSettings {
  // Native folders without a closing separator.
  std::string ToolpathFolder;
  std::string GeometryFolder;
  bool GeometryRequired = true;  // "GeometryRequired" of section "RidaRevoDuzo"
  bool PictureDialog = true;     // "PictureDialog" of the per-user "Options"
  // On: names come from a file dialog; off: from the job list.
  bool FileDialogStyle = false;
  // The current drawing's path ("New File.Geo" for a new drawing) and whether it holds elements.
  std::string DrawingPath;
  bool DrawingEmpty = false;
  // The window that chooses the output of a layout is up: the setup window is not disabled.
  bool LayoutOutputChoice = false;
};

// What a file dialog is asked.
struct ToolpathFileDialogRequest {
  bool OpenForm = false;       // an existing file must be chosen
  bool PictureDialog = false;  // the dialog with the thumbnail preview and program-number box
  std::string Title;
  std::string Filter;  // "Text|pattern|Text|pattern"
  std::string InitialFolder;
  std::string FileName;          // initial folder, proposal and extension
  std::string DefaultExtension;  // without its dot
  bool ProgramNumberEnabled = false;
  std::string ProgramNumber;  // the box's starting text
};

struct ToolpathFileDialogAnswer {
  std::string FileName;  // full path; empty: cancelled
  std::string ProgramNumber;
  // A dialog failure other than Cancel: its description and number.
  std::string ErrorDescription;
  int ErrorNumber = 0;
};

// What the job list is asked.
struct JobListRequest {
  bool OpenForm = false;
  std::string ProposedName;
  std::string GeometryFolder;
  std::string ToolpathFolder;
  bool ShowProgramNumber = false;
  std::string ProgramNumber;
};

struct JobListAnswer {
  std::string JobName;  // bare name; empty: cancelled
  std::string ProgramNumber;
};

enum class DestroyAnswer { kYes, kNo, kCancel };

class ToolpathSelectionHost {
 public:
  virtual ~ToolpathSelectionHost() = default;
  virtual void ShowKeyboard() {}
  virtual void ShowMessageBox(const std::string& text, const std::string& title,
                              MessageIcon icon) = 0;
  // Yes, No or Cancel with the question icon.
  virtual DestroyAnswer AskDestroy(const std::string& text, const std::string& title) = 0;
  // False when the picture dialog cannot be made.
  virtual bool PictureDialogAvailable() { return true; }
  virtual ToolpathFileDialogAnswer AskFileName(const ToolpathFileDialogRequest& request) = 0;
  virtual JobListAnswer AskJobName(const JobListRequest& request) = 0;
  // The single-value window: nothing when cancelled.
  virtual std::optional<std::string> AskValue(const std::string& caption, const std::string& label,
                                              const std::string& start) = 0;
  // "ProgNo" of section "RidaRevoDuzo" of the main INI file; empty when not set.
  virtual std::string IniProgramNumber() { return {}; }
  // Stores the registry value "ProgNo".
  virtual void StoreProgramNumber(const std::string& value) { (void)value; }
  virtual void YieldEvents() {}
  // The setup window is disabled while a save form is up.
  virtual void EnableSetupWindow(bool enabled) { (void)enabled; }
  // The drawing written under path (".Geo") with its thumbnail, without a completion status or
  // an empty-drawing message; ask_replace asks before an existing drawing is replaced.
  virtual void SaveDrawingCopy(const std::string& path, bool ask_replace) = 0;
  // The placeholder picture saved as the thumbnail of an empty drawing.
  virtual void SavePlaceholderThumbnail(const std::string& path) = 0;
  // The current drawing's path becomes path.
  virtual void SetDrawingPath(const std::string& path) { (void)path; }
  // Every operation of the arrange list is included again.
  virtual void IncludeAllOperations() {}
  // The Modify/Arrange window over the file, shown modally; the tool number of the file's last
  // operation as it reports it, or nothing when the window is not available.
  virtual std::optional<double> ShowArrangeWindow(const std::string& path) {
    (void)path;
    return std::nullopt;
  }
  // The machining dialogs' caption.
  virtual void SetPathCaption(const std::string& caption) { (void)caption; }
};

// The tool number of the last operation in a toolpath file (field 4 of its last operation line,
// sign dropped); nothing when the file holds no operation line.
std::optional<double> LastToolOfFile(const std::string& path);

// The name a toolpath dialog proposes. With no toolpath chosen yet (a name shorter than five
// characters) it comes from the drawing's path: the part before ".geo", else (when look_for_mvn)
// before ".mvn", else before the last "." short of the final character, after the last folder
// separator; an empty path proposes new_file_text and a path without "." proposes nothing.
// Otherwise it is the toolpath name without folders, cut at its first ".pst".
std::string ProposedToolpathName(std::string_view toolpath_name, std::string_view drawing_path,
                                 bool look_for_mvn, std::string_view new_file_text);

// "Start [name]" or "Continue [name]".
std::string PathCaption(bool append, std::string_view name, std::string_view start_word,
                        std::string_view continue_word);

class ToolpathSelection {
 public:
  ToolpathSelection(ToolpathSelectionState& state, ToolpathSelectionHost& shell,
                    ShellTextLookup texts = {})
      : state_(state), shell_(shell), texts_(std::move(texts)) {}

  ToolpathSelectionSettings Settings;
  // The engine's tool memory, which a choice resets (new file) or takes from the file (append).
  double* LastWrittenTool = nullptr;
  double* PreviousToolNumber = nullptr;

  // Asks for the toolpath file and leaves the choice in the state; an empty ToolpathFileName
  // afterwards means nothing was chosen.
  void NewToolPath();
  // The file dialog; open_mode 0 save form, -1 open form. The full path in ToolpathFileName.
  void AskToolPathFile(int open_mode);
  // The job list; open_mode -1 open form, else save form. The bare job name in ToolpathFileName.
  void BrowseToolPath(int open_mode);
  void ShowPathCaption();
  // What the machining-mode bar and the setup window run before a machining dialog opens: true
  // when a toolpath file is ready for it.
  bool EnsureToolpathFile();

  // The program number of the job (OperationParams slot 1).
  double ProgramNumber() const;

  ToolpathSelectionState& State() { return state_; }

 private:
  std::string Text(int number) const;
  void SaveCompanion(const std::string& job_title, bool ask_replace);

  ToolpathSelectionState& state_;
  ToolpathSelectionHost& shell_;
  ShellTextLookup texts_;
};

}  // namespace marvane::tessmark
