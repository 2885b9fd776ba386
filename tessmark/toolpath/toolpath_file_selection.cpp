/*
 * Chooses the toolpath file for the next machining operation and whether that operation replaces
 * or extends it, keeping the result in a state object shared by reference. A name comes from a
 * file dialog or from the job list, is turned into a full path, and is then checked against the
 * disk. A missing file starts new, while an existing one leads to a replace, append or cancel
 * question. The append branch also reads the file backwards for its last tool, so the engine's
 * tool memory matches what is already written. Every window is reached through the host, and the
 * settings must be current before a command runs.
 */
#include "tessmark/toolpath/toolpath_file_selection.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <utility>

#include "platform/number_forms.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/drawing/text_table.h"
#include "tessmark/toolpath/toolpath_reader.h"

namespace marvane::tessmark {

namespace {


// The name after the last folder separator of either kind.
std::string_view AfterLastSeparator(std::string_view path) {
  const auto cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string WithSeparator(const std::string& folder) {
  // An empty folder stays empty: adding "/" would turn a relative name into one at the root.
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
  return folder + "/";
}

// Strips repeated separators, so "D:/jobs//" gives "D:/jobs"; the size test keeps a lone "/" from
// becoming empty.
std::string WithoutSeparator(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

bool EndsWithPst(std::string_view name) {
  // The length test comes first because size() - 4 would wrap around on a shorter name.
  return name.size() >= 4 && platform::AsciiLowerCopy(name.substr(name.size() - 4)) == ".pst";
}

bool FileExists(const std::string& path) {
  std::error_code error;
  // The error_code overload makes an unreachable path count as absent instead of throwing; a
  // folder of that name is not a regular file either.
  return std::filesystem::is_regular_file(platform::ResolvePath(path), error);
}

}  // namespace

std::optional<double> LastToolOfFile(const std::string& path) {
  const ToolpathReadResult read = ReadToolpathFile(platform::ResolvePath(path));
  // Walks from the end so the first usable operation line met is the latest one. Lines with other
  // codes, or with too few fields to hold a tool number, are passed over and the search goes on
  // towards the start.
  for (auto it = read.Records.rbegin(); it != read.Records.rend(); ++it) {
    if (it->Code != ToolpathCode::kOperationEnd && it->Code != ToolpathCode::kToolChangeStart &&
        it->Code != ToolpathCode::kSameToolStart) {
      continue;
    }
    const std::vector<std::string> fields = SplitDataFields(it->Data);
    if (fields.size() < static_cast<std::size_t>(OperationLine::kToolNumber)) continue;
    // kToolNumber counts fields from one, hence the - 1 for the index.
    return std::fabs(FieldNumber(fields[OperationLine::kToolNumber - 1]));
  }
  return std::nullopt;
}

std::string ProposedToolpathName(std::string_view toolpath_name, std::string_view drawing_path,
                                 bool look_for_mvn, std::string_view new_file_text) {
  // A name of five or more characters counts as a chosen toolpath and wins over the drawing:
  // "D:/tp/Plate.pst" gives "Plate". A shorter one falls through to the drawing's path.
  if (toolpath_name.size() >= 5) {
    std::string name(AfterLastSeparator(toolpath_name));
    const auto cut = platform::AsciiLowerCopy(name).find(".pst");
    if (cut != std::string::npos) name.erase(cut);
    return name;
  }
  if (drawing_path.empty()) return std::string(new_file_text);
  // Lowering ASCII letters keeps every position, so an index found in the lowered copy also cuts
  // the original, whose own case is kept in the proposal.
  const std::string lower = platform::AsciiLowerCopy(drawing_path);
  auto cut = lower.find(".geo");
  if (cut == std::string::npos && look_for_mvn) cut = lower.find(".mvn");
  if (cut == std::string::npos && drawing_path.size() >= 2) {
    // The last "." short of the final character.
    cut = drawing_path.substr(0, drawing_path.size() - 1).rfind('.');
  }
  if (cut == std::string::npos) return {};
  return std::string(AfterLastSeparator(drawing_path.substr(0, cut)));
}

std::string PathCaption(bool append, std::string_view name, std::string_view start_word,
                        std::string_view continue_word) {
  std::string caption(append ? continue_word : start_word);
  caption += " [";
  caption += name;
  caption += "]";
  return caption;
}

std::string ToolpathSelection::Text(int number) const {
  if (texts_) return texts_(number);
  return std::string(BuiltinText(number));
}

double ToolpathSelection::ProgramNumber() const {
  return platform::Val(state_.ProgramNumberText);
}

void ToolpathSelection::ShowPathCaption() {
  shell_.SetPathCaption(PathCaption(state_.ToolpathAppend != 0, state_.ToolpathFileName,
                                    Text(SelectionTextNumbers::kStart),
                                    Text(SelectionTextNumbers::kContinue)));
}

bool ToolpathSelection::EnsureToolpathFile() {
  // Only a file already in append mode is reused silently. With ToolpathAppend at 0 the user is
  // asked again, even when a path is set.
  if (!state_.CurrentToolpathFile.empty() && state_.ToolpathAppend == 1) {
    ShowPathCaption();
    return true;
  }
  state_.ToolpathDialogTitle = Text(SelectionTextNumbers::kToolpathFilename);
  NewToolPath();
  if (state_.ToolpathFileName.empty()) return false;
  // Copied only after a choice went through, so a cancelled dialog leaves the earlier value
  // standing.
  state_.AppendAtChoice = state_.ToolpathAppend;
  ShowPathCaption();
  return true;
}

void ToolpathSelection::AskToolPathFile(int open_mode) {
  state_.NumberForm = ProgramNumberForm::kFileDialog;
  // Any non-zero mode is the open form here, whereas BrowseToolPath takes only -1 as open.
  const bool open_form = open_mode != 0;
  const std::string proposal = ProposedToolpathName(state_.ToolpathFileName, Settings.DrawingPath,
                                                    true, Text(SelectionTextNumbers::kNewFile));

  ToolpathFileDialogRequest request;
  request.OpenForm = open_form;
  request.Title = state_.ToolpathDialogTitle;
  request.Filter = state_.ToolpathFilter;
  request.InitialFolder = state_.ToolpathInitialFolder;
  // With folder "D:/tp/", proposal "Plate" and extension ".pst" this is "D:/tp/Plate.pst". The
  // folder must already end in a separator, because none is added here.
  request.FileName = state_.ToolpathInitialFolder + proposal + state_.ToolpathExtension;
  request.DefaultExtension = state_.ToolpathExtension.starts_with('.')
                                 ? state_.ToolpathExtension.substr(1)
                                 : state_.ToolpathExtension;
  request.ProgramNumberEnabled = !open_form;
  request.ProgramNumber = state_.ProgramNumberText;

  if (Settings.PictureDialog && !state_.PictureDialogMissing) {
    if (shell_.PictureDialogAvailable()) {
      request.PictureDialog = true;
      const bool disable_setup = !open_form && !Settings.LayoutOutputChoice;
      // The setup window is switched off only around the modal call, and the same flag switches it
      // back on, so the two calls stay paired.
      if (disable_setup) shell_.EnableSetupWindow(false);
      const ToolpathFileDialogAnswer answer = shell_.AskFileName(request);
      if (disable_setup) shell_.EnableSetupWindow(true);
      state_.ToolpathFileName = answer.FileName;
      // A cancelled dialog or an open form must not overwrite the job's program number.
      if (!answer.FileName.empty() && !open_form) state_.ProgramNumberText = answer.ProgramNumber;
      return;
    }
    shell_.ShowMessageBox(std::string(kPictureDialogMissingText),
                          std::string(kPictureDialogMissingTitle), MessageIcon::kWarning);
    // Remembered so the warning appears once and later calls go straight to the common dialog
    // below.
    state_.PictureDialogMissing = true;
  }

  request.PictureDialog = false;
  const ToolpathFileDialogAnswer answer = shell_.AskFileName(request);
  if (answer.FileName.empty()) {
    // An empty name alone is a plain cancel and stays silent; a description marks a real dialog
    // failure, which is shown with its number.
    if (!answer.ErrorDescription.empty()) {
      shell_.ShowMessageBox(
          answer.ErrorDescription,
          Text(SelectionTextNumbers::kError) + " " + std::to_string(answer.ErrorNumber),
          MessageIcon::kInformation);
    }
    state_.ToolpathFileName.clear();
    return;
  }
  // The common dialog path takes no program number from its answer, so it is settled here: a
  // number from the INI file wins and is stored, otherwise the user is asked. Cancelling that
  // question keeps the old number and the chosen file name still stands.
  if (!open_form) {
    const std::string installed = shell_.IniProgramNumber();
    if (!installed.empty()) {
      shell_.StoreProgramNumber(installed);
      state_.ProgramNumberText = installed;
    } else if (auto typed = shell_.AskValue(" " + Text(SelectionTextNumbers::kProgramNumber),
                                            " " + Text(SelectionTextNumbers::kNumber),
                                            state_.ProgramNumberText)) {
      state_.ProgramNumberText = *typed;
    }
  }
  state_.ToolpathFileName = answer.FileName;
}

void ToolpathSelection::BrowseToolPath(int open_mode) {
  state_.NumberForm = ProgramNumberForm::kJobList;
  JobListRequest request;
  request.OpenForm = open_mode == -1;
  // Without the ".mvn" search, "Plate.mvn" still becomes "Plate" through the last-dot rule, but
  // "Plate.mvn.bak" becomes "Plate.mvn".
  request.ProposedName = ProposedToolpathName(state_.ToolpathFileName, Settings.DrawingPath, false,
                                              Text(SelectionTextNumbers::kNewFile));
  request.GeometryFolder = Settings.GeometryFolder;
  request.ToolpathFolder = Settings.ToolpathFolder;
  request.ShowProgramNumber = !request.OpenForm;
  request.ProgramNumber = state_.ProgramNumberText;
  const JobListAnswer answer = shell_.AskJobName(request);
  if (!answer.JobName.empty() && request.ShowProgramNumber) {
    state_.ProgramNumberText = answer.ProgramNumber;
  }
  if (!request.OpenForm && Settings.DrawingPath.empty() && !answer.JobName.empty()) {
    // A job named before any drawing was: the drawing is saved under the job's name.
    const std::string drawing = WithSeparator(Settings.GeometryFolder) + answer.JobName + ".Geo";
    shell_.SaveDrawingCopy(drawing, true);
    shell_.SetDrawingPath(drawing);
    // The local setting is updated along with the host, so later proposals and this same test see
    // the drawing as named.
    Settings.DrawingPath = drawing;
  }
  state_.ToolpathFileName = answer.JobName;
  if (!answer.JobName.empty()) {
    // NewToolPath joins folder, bare job name and extension without adding anything, so both parts
    // are set here in the form it needs.
    state_.ToolpathInitialFolder = WithSeparator(Settings.ToolpathFolder);
    state_.ToolpathExtension = ".pst";
  }
}

void ToolpathSelection::SaveCompanion(const std::string& job_title, bool ask_replace) {
  // An empty drawing writes no ".Geo", only a thumbnail with the title in capitals: "Plate" gives
  // "tmb/PLATE.TMB" under the geometry folder.
  if (Settings.DrawingEmpty) {
    const std::string upper = platform::AsciiUpperCopy(job_title);
    shell_.SavePlaceholderThumbnail(WithSeparator(Settings.GeometryFolder) + "tmb/" + upper +
                                    ".TMB");
    return;
  }
  shell_.SaveDrawingCopy(WithSeparator(Settings.GeometryFolder) + job_title + ".Geo", ask_replace);
}

void ToolpathSelection::NewToolPath() {
  // Everything a Cancel at the replace question gives back.
  const std::string kept_name = state_.ToolpathFileName;
  const std::string kept_file = state_.CurrentToolpathFile;
  const std::int16_t kept_append = state_.ToolpathAppend;
  shell_.ShowKeyboard();

  if (Settings.DrawingEmpty && Settings.GeometryRequired) {
    shell_.ShowMessageBox(Text(SelectionTextNumbers::kNeedGeometry),
                          Text(SelectionTextNumbers::kGeometrySaveError),
                          MessageIcon::kInformation);
    state_.ToolpathFileName = kept_name;
    return;
  }
  state_.ToolpathExtension = ".pst";

  if (Settings.FileDialogStyle) {
    state_.ToolpathDialogTitle = Text(SelectionTextNumbers::kSaveJob);
    state_.ToolpathFilter = Text(SelectionTextNumbers::kToolpathFilter);
    state_.ToolpathInitialFolder = WithSeparator(Settings.ToolpathFolder);
    AskToolPathFile(0);
    if (EndsWithPst(state_.ToolpathFileName)) {
      const std::string folder = GetFolder(state_.ToolpathFileName);
      // The folder of a chosen ".pst" file becomes the start folder of the next dialog. The
      // setting is held without a closing separator, so it is stripped here and put back on use.
      if (!folder.empty()) Settings.ToolpathFolder = WithoutSeparator(folder);
    }
  } else {
    BrowseToolPath(0);
  }

  shell_.YieldEvents();
  // On a cancel only the name is empty; the current file and the append flag have not been touched
  // yet.
  if (state_.ToolpathFileName.empty()) return;
  if (state_.ToolpathExtension.find('.') == std::string::npos) state_.ToolpathExtension = ".pst";

  // The file dialog answers with a full path, the job list with a bare name that still needs
  // folder and extension, as in "D:/tp/" + "Plate" + ".pst".
  state_.CurrentToolpathFile =
      Settings.FileDialogStyle
          ? state_.ToolpathFileName
          : state_.ToolpathInitialFolder + state_.ToolpathFileName + state_.ToolpathExtension;
  // From here the name holds the full path in both styles, which is what the caption shows and
  // what the next proposal is cut from.
  state_.ToolpathFileName = state_.CurrentToolpathFile;
  const std::string job_title = FileTitle(state_.CurrentToolpathFile);

  if (!FileExists(state_.CurrentToolpathFile)) {
    // The tool pointers are optional, so each is tested before it is written.
    if (PreviousToolNumber != nullptr) *PreviousToolNumber = 0;
    SaveCompanion(job_title, true);
    state_.ToolpathAppend = 0;
    return;
  }

  const std::string title =
      Text(SelectionTextNumbers::kMachining) + " [" + state_.CurrentToolpathFile + "]";
  // The state already points at the new file while this question is up, which is why Cancel has to
  // put three values back.
  switch (shell_.AskDestroy(Text(SelectionTextNumbers::kDestroyExistingFile), title)) {
    case DestroyAnswer::kYes:
      state_.ToolpathAppend = 0;
      // The user has just agreed to replace the job, so the drawing beside it is replaced without
      // a second question.
      SaveCompanion(job_title, false);
      shell_.IncludeAllOperations();
      break;
    case DestroyAnswer::kNo: {
      state_.ToolpathAppend = 1;
      // The arrange window gets the file before its last tool is taken, since that window reports
      // the tool itself when it is available.
      std::optional<double> last_tool = shell_.ShowArrangeWindow(state_.CurrentToolpathFile);
      // Without the window the file itself tells its last tool, so the next operation with
      // that tool still goes on without a tool change.
      if (!last_tool) last_tool = LastToolOfFile(state_.CurrentToolpathFile);
      // With no tool found, both memories keep their values instead of being set to 0.
      if (last_tool) {
        if (LastWrittenTool != nullptr) *LastWrittenTool = *last_tool;
        if (PreviousToolNumber != nullptr) *PreviousToolNumber = *last_tool;
      }
      break;
    }
    case DestroyAnswer::kCancel:
      // The selection stays whole as it was: a cleared file under a kept name would send the
      // next accepted operation nowhere while the caption still named a file.
      state_.CurrentToolpathFile = kept_file;
      state_.ToolpathFileName = kept_name;
      state_.ToolpathAppend = kept_append;
      break;
  }
}

}  // namespace marvane::tessmark
