/*
 * Connects the arrange and layout windows to the main window, the toolpath files and the backplot.
 * The constructor registers the two buttons and hands out callbacks; the windows themselves are
 * built at first use and then kept, so later openings find them as they were left. Each window
 * reaches the rest of the program only through a set of hooks filled here, which read folders,
 * file names and settings at the moment they are called. The operation rows are shared state:
 * their Include value decides what the backplot leaves out.
 */
#include "tessmark/ui/toolpath/arrange_wiring.h"

#include <QFileDialog>
#include <QMessageBox>
#include <filesystem>

#include "platform/program_names.h"
#include "platform/qt/process_launcher.h"
#include "platform/qt/qt_strings.h"
#include "platform/windows_paths.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/frm_message.h"
#include "tessmark/ui/frame/function_strip.h"
#include "tessmark/ui/frame/window_place.h"
#include "tessmark/ui/toolpath/backplot_wiring.h"
#include "tessmark/ui/toolpath/frm_scroll.h"
#include "tessmark/ui/toolpath/toolpath_file_wiring.h"

namespace marvane::tessmark::ui {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kArrangeSection = "frmScroll";
constexpr std::string_view kLayoutSection = "RidaRevoDuzo";
constexpr std::string_view kLayoutDirectionKey = "LayoutDirection";
// Numbers into the text table; where they are used, an English text stands by for a missing entry.
constexpr int kNotFoundText = 1094;
constexpr int kToolpathFilename = 979;
constexpr int kLayoutName = 981;
constexpr int kLayoutInputTitle = 983;

std::string Native(const std::string& path) {
  return platform::ResolvePath(path).string();
}

}  // namespace

ArrangeWiring::ArrangeWiring(frmMain& window, ToolpathFileWiring& files, BackplotWiring& backplot,
                             settings::RegistrySettings registry)
    : window_(window), files_(files), registry_(std::move(registry)) {
  window_.Dispatch().Register(kArrangeButton, [this]() {
    CloseFunctionStrip(window_);
    // The function strip closes even during a busy spell; only the arrange window is held back.
    if (!window_.Session().Render.Context.guards.BusyFlag) ShowArrange();
  });
  window_.Dispatch().Register(kLayoutButton, [this]() {
    CloseFunctionStrip(window_);
    ShowLayout();
  });
  // The path that comes with the call is not used; the arrange window gets its file name through
  // its own hooks.
  files_.ArrangeWindow = [this](const std::string&) { return ShowArrange(); };
  files_.IncludeAllOperations = [this]() {
    // Include is 0 for an operation that takes part and -1 for one that is left out.
    for (OperationRow& row : rows_) row.Include = 0;
  };
  backplot.OperationExcluded = [this](int operation) {
    // An operation without a row counts as included: with three rows, 0 to 2 are looked up, while
    // -1 and 3 give false without touching the list.
    return operation >= 0 && operation < static_cast<int>(rows_.size()) &&
           rows_[static_cast<std::size_t>(operation)].Include == -1;
  };
}

ArrangeWiring::~ArrangeWiring() = default;

// The table's text is used only for a positive number, with a language file read and a text that
// is not empty; a number of 0 therefore forces the fallback.
QString ArrangeWiring::Text(int number, const char* fallback) const {
  const TextTable& texts = window_.Session().Texts;
  if (number > 0 && texts.LanguageFileRead() && !texts.Text(number).empty()) {
    return platform::ToQString(texts.Text(number));
  }
  return QString::fromUtf8(fallback);
}

void ArrangeWiring::RunEditor(const std::string& path) {
  const std::string folder = window_.Session().Paths.program_folder;
  const std::vector<std::string> arguments{path, std::string(kEditorSwitch)};
  // A StartEditor that is set replaces the real start completely, the check for a running editor
  // and the error box included.
  if (StartEditor) {
    StartEditor(folder, arguments);
    return;
  }
  // A running editor keeps its place: a second one would fight over the same file.
  if (editor_process_ && platform::IsProgramRunning(*editor_process_)) return;
  const std::optional<fs::path> program = platform::FindProgram(folder, kEditorProgram);
  platform::ProgramStart started;
  if (program) started = platform::StartProgram(*program, arguments);
  // A program that was not found and one that failed to start both leave the process id empty, so
  // they share one message.
  if (!started.process_id) {
    const std::string command =
        std::string(kEditorProgram) + " " + path + " " + std::string(kEditorSwitch);
    const std::string not_found = window_.Session().Texts.Text(kNotFoundText);
    QMessageBox box(QMessageBox::NoIcon, QString(),
                    platform::ToQString(platform::NotFoundMessage(
                        folder, command, not_found.empty() ? "] not found" : not_found)),
                    QMessageBox::Ok, &window_);
    box.setObjectName("msgEditorNotFound");
    box.exec();
    return;
  }
  // Stored only after a successful start, so a failed one can be tried again at once.
  editor_process_ = started.process_id;
}

// Builds the window at the first call and returns the same one afterwards. The hooks capture this
// and the toolpath state by reference, so both must outlive the window.
frmScroll& ArrangeWiring::Arrange() {
  if (arrange_) return *arrange_;
  ArrangeHooks links;
  ToolpathSelectionState& state = files_.State();
  links.ToolpathFolder = [this]() {
    files_.RefreshSettings();
    return Native(files_.Selection().Settings.ToolpathFolder);
  };
  links.SetToolpathFolder = [this](const std::string& folder) {
    files_.Selection().Settings.ToolpathFolder = folder;
  };
  links.TempFolder = [this]() {
    return platform::ResolvePath(window_.Session().Paths.temp_folder);
  };
  links.ToolpathFileName = [&state]() { return state.ToolpathFileName; };
  links.SetToolpathFileName = [&state](const std::string& path) { state.ToolpathFileName = path; };
  // The next accepted operation starts the file anew, the arranged one having been deleted.
  links.StartNewFile = [&state]() { state.ToolpathAppend = 0; };
  // The pointer is null when there is no last tool to keep up to date; the number is then dropped.
  links.LastTool = [this](double tool) {
    if (files_.LastWrittenTool != nullptr) *files_.LastWrittenTool = tool;
  };
  links.StartEditor = [this](const std::string& path) { RunEditor(path); };
  // Asks for a file in one of two ways, chosen by the FileDialogStyle setting. Both leave their
  // answer in the shared ToolpathFileName, and an empty result means nothing was chosen.
  links.ChooseAddFile = [this, &state]() {
    files_.RefreshSettings();
    ToolpathSelection& selection = files_.Selection();
    state.ToolpathDialogTitle = Text(kToolpathFilename, "Toolpath Filename").toStdString();
    state.ToolpathExtension = ".pst";
    const std::string kept = state.ToolpathFileName;
    if (selection.Settings.FileDialogStyle) {
      state.ToolpathFilter = "Toolpath Files *.pst|*.pst";
      const fs::path current(kept);
      // Starts in the current file's own folder: "/jobs/bracket.pst" opens "/jobs/". A bare
      // "bracket.pst" has no parent path, so the toolpath folder is used.
      state.ToolpathInitialFolder =
          (current.has_parent_path() ? current.parent_path().string()
                                     : selection.Settings.ToolpathFolder) +
          "/";
      selection.AskToolPathFile(-1);
      return state.ToolpathFileName;
    }
    selection.BrowseToolPath(-1);
    if (state.ToolpathFileName.empty()) return std::string();
    // Browsing yields a name without folder or extension, so "bracket" with the folder "/jobs"
    // becomes "/jobs/bracket.pst".
    return (fs::path(Native(selection.Settings.ToolpathFolder)) / (state.ToolpathFileName + ".pst"))
        .string();
  };
  links.ChooseFolder = [this](const std::string& start) -> std::optional<std::string> {
    // arrange_ is still null while the hooks are being filled; it is read when the picker opens,
    // by which time the window exists.
    const QString folder =
        QFileDialog::getExistingDirectory(arrange_.get(), QString(), platform::ToQString(start));
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
  };
  links.RestorePlace = [this](QWidget& w) { MoveToStoredPlace(w, registry_, kArrangeSection); };
  links.StorePlace = [this](const QWidget& w) { StorePlace(w, registry_, kArrangeSection); };
  links.Text = [this](int number, const char* fallback) { return Text(number, fallback); };
  arrange_ = std::make_unique<frmScroll>(rows_, std::move(links), &window_);
  return *arrange_;
}

// Blocks until the window is closed, then passes on its last tool number, which the toolpath files
// receive through the ArrangeWindow hook.
std::optional<double> ArrangeWiring::ShowArrange() {
  frmScroll& window = Arrange();
  window.RunModal();
  return window.LastToolNumber();
}

frmLayout& ArrangeWiring::Layout() {
  if (layout_) return *layout_;
  LayoutHooks links;
  ToolpathSelectionState& state = files_.State();
  links.ToolpathFolder = [this]() {
    files_.RefreshSettings();
    return Native(files_.Selection().Settings.ToolpathFolder);
  };
  links.GeometryFolder = [this]() { return Native(window_.Session().Paths.geometry_folder); };
  links.ChooseOutput = [this, &state]() {
    files_.RefreshSettings();
    ToolpathSelection& selection = files_.Selection();
    state.ToolpathDialogTitle = Text(kLayoutName, "Toolpath Name to Receive Layout").toStdString();
    // Set only around this one call, so that NewToolPath treats the choice as a layout output and
    // later calls behave as usual.
    selection.Settings.LayoutOutputChoice = true;
    selection.NewToolPath();
    selection.Settings.LayoutOutputChoice = false;
    // Copied after the choice, because NewToolPath may change the append setting; the copy keeps
    // the value that belongs to this file.
    state.AppendAtChoice = state.ToolpathAppend;
    return !state.ToolpathFileName.empty();
  };
  links.ChooseInput = [this](const std::string& folder, const std::string& extension) {
    const QString title = Text(kLayoutInputTitle, "Toolpath to Layout");
    const QString filter =
        "Toolpath Files *.pst (*.pst);;V3 Toolpath Files *.cnk (*.cnk);;DOS Toolpath Files *.lnk "
        "(*.lnk)";
    QFileDialog dialog(layout_.get(), title, platform::ToQString(folder), filter);
    dialog.setObjectName("dlgLayoutInput");
    // Qt's own dialog is used so that it is an ordinary widget that can be found by its object
    // name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Drops the leading dot, so ".pst" becomes "pst". The extension must not be empty, as
    // substr(1) throws on an empty string.
    dialog.setDefaultSuffix(platform::ToQString(extension.substr(1)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return std::string();
    }
    return dialog.selectedFiles().front().toStdString();
  };
  links.AskAccept = [this](const std::string& text, const std::string& title) {
    const std::string yes = window_.Session().Texts.Text(1055);
    // Passes the first letter of the table's text, so "Yes" gives "Y"; an empty text gives an
    // empty string.
    frmMessage message(registry_, yes.substr(0, 1), layout_.get());
    return message.ShowMessage(text, MessageStyles::kYesNo, title) == MessageAnswers::kYes;
  };
  links.ReadDirection = [this]() -> std::optional<std::string> {
    const std::string value = registry_.Read(kLayoutSection, kLayoutDirectionKey);
    // A direction that was never stored and one stored as empty text are both reported as missing.
    if (value.empty()) return std::nullopt;
    return value;
  };
  links.StoreDirection = [this](const std::string& value) {
    registry_.Write(kLayoutSection, kLayoutDirectionKey, value);
  };
  links.Text = [this](int number, const char* fallback) { return Text(number, fallback); };
  layout_ = std::make_unique<frmLayout>(state, layout_state_, std::move(links), &window_);
  return *layout_;
}

void ArrangeWiring::ShowLayout() {
  frmLayout& window = Layout();
  // Proposes the current toolpath's name only while no title is set: "/jobs/bracket.pst" gives
  // "bracket". A title already in layout_state_ is kept from one opening to the next.
  if (layout_state_.InputTitle.empty() && !files_.State().ToolpathFileName.empty()) {
    layout_state_.InputTitle = fs::path(files_.State().ToolpathFileName).stem().string();
  }
  window.SetInputTitle(layout_state_.InputTitle);
  window.exec();
  // Redraws however the window was closed, since its result is not looked at.
  window_.RedrawDrawing();
}

}  // namespace marvane::tessmark::ui
