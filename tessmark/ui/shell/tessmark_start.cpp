/*
 * Builds the whole program around one main window and runs it. RunTessmark takes the instance
 * lock, fills the start-up hooks with MachineSeams and hands them to TessmarkProgram, whose steps
 * must run in order: constructor, CheckHelper, Load, window shown, Open. Load creates the wirings
 * one after another, each from references to earlier ones, and ties them together with callbacks
 * that look up their target when called. The destructor takes them down in an order of its own,
 * because many hold plain pointers or references to each other and to the window.
 */
#include "tessmark/ui/shell/tessmark_start.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/settings/registry_settings.h"
#include "platform/fatal_signal_note.h"
#include "platform/helper_routines.h"
#include "platform/program_names.h"
#include "platform/qt/instance_lock.h"
#include "platform/qt/process_launcher.h"
#include "platform/registry.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"
#include "tessmark/commands/command_dispatch.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/files/file_menu_rules.h"
#include "tessmark/geometry/command_codes.h"
#include "tessmark/shell/startup.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/files/exchange_wiring.h"
#include "tessmark/ui/files/file_menu_wiring.h"
#include "tessmark/ui/files/file_windows_wiring.h"
#include "tessmark/ui/files/folder_picker.h"
#include "tessmark/ui/files/print_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/message_boxes.h"
#include "tessmark/ui/geometry/command_engine_wiring.h"
#include "tessmark/ui/geometry/construction_wiring.h"
#include "tessmark/ui/geometry/drawing_wiring.h"
#include "tessmark/ui/geometry/editing_wiring.h"
#include "tessmark/ui/machining/analysis_wiring.h"
#include "tessmark/ui/machining/backplot_panel_wiring.h"
#include "tessmark/ui/machining/drilling_wiring.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/machining/operation_dialogs.h"
#include "tessmark/ui/machining/pocket_wiring.h"
#include "tessmark/ui/shell/edit_and_close_wiring.h"
#include "tessmark/ui/shell/frm_title.h"
#include "tessmark/ui/shell/outside_wiring.h"
#include "tessmark/ui/shell/recovery_wiring.h"
#include "tessmark/ui/shell/shell_dialogs_wiring.h"
#include "tessmark/ui/shell/tessmark_application.h"
#include "tessmark/ui/toolpath/arrange_wiring.h"
#include "tessmark/ui/toolpath/backplot_wiring.h"
#include "tessmark/ui/toolpath/hand_rough_wiring.h"
#include "tessmark/ui/toolpath/toolpath_file_wiring.h"

namespace marvane::tessmark::ui {

namespace {

// The title window stays on top of everything; it goes before any question or message.
class MessageBoxDialogs : public StartupDialogs {
 public:
  // Holds references to the caller's pointers, not copies, because both change during the start:
  // the parent is null until the main window is shown, and the title pointer goes back to null
  // when that window is deleted.
  MessageBoxDialogs(QWidget*& parent, QWidget*& title) : parent_(parent), title_(title) {}
  bool AskYesNo(const std::string& text, const std::string& title, bool error_icon) override {
    HideTitle();
    QMessageBox box(error_icon ? QMessageBox::Critical : QMessageBox::Information,
                    QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    // Any answer but Yes counts as no, closing the box included.
    return ExecMessageBox(box) == QMessageBox::Yes;
  }
  void ShowError(const std::string& text, const std::string& title) override {
    HideTitle();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, parent_);
    ExecMessageBox(box);
  }

 private:
  void HideTitle() {
    if (title_ != nullptr) title_->hide();
  }
  QWidget*& parent_;
  QWidget*& title_;
};

// A fault of the program's assembly found at start-up, on the terminal and on the screen.
void ReportBrokenBuild(const std::string& fault) {
  const std::string text = "Tessmark cannot start: " + fault + ".";
  std::fprintf(stderr, "%s\n", text.c_str());
  // Has no parent, because such a fault ends the start before the main window is shown.
  QMessageBox::critical(nullptr, "Tessmark", QString::fromStdString(text));
}

// The temp folder, else the data folder, else the user's own settings folder.
std::filesystem::path TempFolderOf(const TessmarkSession& session) {
  if (!session.Paths.temp_folder.empty()) return session.Paths.temp_folder;
  if (!session.Paths.data_folder.empty()) return session.Paths.data_folder;
  return platform::UserSettingsStore::ForCurrentUser().file().parent_path();
}

std::string JoinArguments(const QStringList& arguments) {
  std::string line;
  // Starts at 1 to leave out the program's own name; a start without arguments gives an empty
  // line.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (!line.empty()) line += ' ';
    line += arguments[i].toStdString();
  }
  return line;
}

}  // namespace

// A drawing named on the command line opens as the user's own drawing, named, so that Save writes
// it back where it came from. Every other kind of file (toolpath files among them) goes through the
// File menu's Import once the menu is wired, and opens as the user's Import opens it; before that,
// and for New, the window's drawing loader as it stands at the call.
class TessmarkProgram::CommandLineLoader : public DrawingLoader {
 public:
  explicit CommandLineLoader(TessmarkProgram& program) : program_(program) {}
  void NewDrawing() override { program_.window_->Loader().NewDrawing(); }
  void ImportDrawing(const std::string& path) override {
    // file_menu_ is null until late in Load, so a call before that point falls through to the
    // window's loader even for a toolpath file.
    if (program_.file_menu_ && ImportKindOf(path, 0) != ImportKind::kDrawing) {
      program_.file_menu_->Commands().ImportDirect(path);
    } else {
      program_.window_->Loader().ImportDrawing(path);
    }
  }

 private:
  TessmarkProgram& program_;
};

// Binds the start-up's hooks to the real registry, processes and environment. Two members stay
// unset for the callers to fill: RunTessmark sets the dialogs and the TessmarkProgram constructor
// sets the loader.
StartupHooks MachineSeams(const std::string& program_folder, const std::string& command_line) {
  StartupHooks seams;
  seams.program_folder = program_folder;
  seams.command_line = command_line;
  seams.machine_registry = settings::ListerFor(platform::RegistryBranch::Machine());
  seams.user_registry = settings::ListerFor(platform::RegistryBranch::CurrentUser());
  // Shared by the read and write hooks, so the store lives as long as either of them, well after
  // this function has returned.
  auto store =
      std::make_shared<settings::RegistrySettings>(settings::RegistrySettings::ForCurrentUser());
  // A marker no stored value holds tells a missing value from an empty one.
  static constexpr std::string_view kMissing = "\x01missing";
  seams.registry_read = [store](std::string_view section,
                                std::string_view key) -> std::optional<std::string> {
    // A key stored as an empty string comes back as an empty string; a key that does not exist
    // comes back as the marker and turns into nullopt.
    std::string value = store->Read(section, key, kMissing);
    if (value == kMissing) return std::nullopt;
    return value;
  };
  seams.registry_write = [store](std::string_view section, std::string_view key,
                                 std::string_view value) { store->Write(section, key, value); };
  seams.helper_version = []() -> std::optional<double> { return platform::PBABOUT(0); };
  // Taken once here and kept in the hooks, from which Load passes it on to the dialogs wiring.
  seams.speed_figure = platform::PBTIMER();
  // False both when the program is not found in the folder and when it is found but does not
  // start.
  seams.start_browser = [](const std::string& folder, const std::string& argument) {
    const auto program = platform::FindProgram(folder, "Browser.exe");
    if (!program) return false;
    return platform::StartProgram(*program, {argument}, folder).process_id.has_value();
  };
  // A variable that is not set reads as empty text, so callers cannot tell the two apart.
  seams.environment = [](std::string_view name) {
    return platform::EnvValue(std::string(name)).value_or(std::string());
  };
  // The error_code form reports a missing folder as false instead of throwing. The current folder
  // belongs to the whole process, so relative paths resolve against the new one from here on.
  seams.enter_folder = [](const std::string& folder) {
    std::error_code error;
    std::filesystem::current_path(folder, error);
    return !error;
  };
  // Looks for the program anew on each call; the folder is captured by value because the hook
  // outlives the parameter.
  seams.points_program_present = [program_folder]() {
    return platform::FindProgram(program_folder, "dotwell32.exe").has_value();
  };
  return seams;
}

// The window is built first because the two file wirings take a reference to it. The start-up
// object comes last, since it takes over the hooks, and they must be complete by then.
TessmarkProgram::TessmarkProgram(StartupHooks seams, settings::RegistrySettings registry)
    : registry_(std::move(registry)),
      window_(std::make_unique<frmMain>()),
      drawing_files_(std::make_unique<DrawingFileWiring>(*window_)),
      exchange_(std::make_unique<ExchangeWiring>(*window_, *drawing_files_)) {
  // Copied out before seams is moved into the start-up object below; after that move seams must
  // not be read.
  drawing_files_->Context().registry = seams.registry_write;
  command_line_loader_ = std::make_unique<CommandLineLoader>(*this);
  // A plain pointer: command_line_loader_ keeps the ownership and is declared before startup_, so
  // it is destroyed after it.
  seams.loader = command_line_loader_.get();
  startup_ = std::make_unique<TessmarkStartup>(window_->Session(), std::move(seams));
  startup_->Initialise();
}

// Releases the wirings by hand, since their order matters. What is not named here follows in
// reverse order of declaration: the start-up object, the command-line loader, the window and last
// the registry settings.
TessmarkProgram::~TessmarkProgram() {
  // The wirings hold on to the window; they go first.
  recovery_.reset();
  shell_dialogs_.reset();
  print_.reset();
  file_menu_.reset();
  arrange_.reset();
  outside_.reset();
  file_windows_.reset();
  analysis_.reset();
  editing_.reset();
  drawing_.reset();
  backplot_panel_.reset();
  construction_.reset();
  // The hand-rough dialog of the machining wiring holds on to the hand drawing, which goes first.
  if (machining_) machining_->Operations().SetHandDrawing(nullptr);
  hand_rough_.reset();
  machining_.reset();
  backplot_.reset();
  toolpath_files_.reset();
  command_engine_.reset();
  edit_and_close_.reset();
  exchange_.reset();
  drawing_files_.reset();
}

// Only a helper that is too old closes the window here. Load has not run at that point, so the
// shutdown has to be connected first for the close to go through it.
HelperCheck TessmarkProgram::CheckHelper() {
  const HelperCheck check = CheckHelperVersion(startup_->Hooks(), window_->Session().DebugBoxes);
  if (check == HelperCheck::kTooOld) {
    ConnectEditAndClose();
    // Tells the shutdown that no settings were loaded in this run; Load sets the flag to true once
    // they are.
    edit_and_close_->SettingsLoaded = false;
    window_->close();
  }
  return check;
}

// Called from both CheckHelper and Load; the early return keeps the first wiring, so that its
// commands are not registered a second time.
void TessmarkProgram::ConnectEditAndClose() {
  if (edit_and_close_) return;
  edit_and_close_ = std::make_unique<EditAndCloseWiring>(*window_, registry_);
  frmMain& window = *window_;
  // Saves through the dispatcher under the menu entry's name, so the shutdown runs whatever
  // handler is registered for Save when it asks.
  edit_and_close_->SaveDrawing = [&window]() { window.Dispatch().Dispatch("mnuFSave"); };
}

// The order below is one of dependency: a wiring is built only after those it takes by reference,
// and callbacks that need a later one read the member through this when they run. A DispatchFault
// thrown on the way is left to RunTessmark.
LoadedStartup TessmarkProgram::Load() {
  frmMain& window = *window_;
  const LoadedStartup loaded = startup_->LoadSettings();
  window.ApplyStartup(loaded.points_program_present);
  ConnectEditAndClose();
  edit_and_close_->SettingsLoaded = true;
  // The delete commands belong to the edit and close wiring; the drawing files, the command
  // engine, editing and the dialogs all share that one object.
  drawing_files_->ConnectDeletes(edit_and_close_->Deletes());
  command_engine_ = std::make_unique<CommandEngineWiring>(window, edit_and_close_->Deletes());
  command_engine_->ConnectChains(drawing_files_->Chains(), &drawing_files_->Context());
  ExchangeWiring& exchange = *exchange_;
  // The captured reference stands for the object that exchange_ owns, not for this function's
  // local name, so the callback still works after Load returns.
  command_engine_->Chains()->ExportDxf = [&exchange](const std::string& path) {
    exchange.ExportDxf(path);
  };
  toolpath_files_ = std::make_unique<ToolpathFileWiring>(window, *drawing_files_, registry_);
  backplot_ = std::make_unique<BackplotWiring>(window);
  arrange_ = std::make_unique<ArrangeWiring>(window, *toolpath_files_, *backplot_, registry_);
  machining_ = std::make_unique<MachiningWiring>(window, *toolpath_files_, registry_);
  // A plain pointer, valid because the destructor releases the machining wiring before the drawing
  // files.
  machining_->Pocket().DrawingFiles = drawing_files_.get();
  machining_->PlotToolPath = [this](const std::string& path) { backplot_->PlotRecords(path); };
  machining_->Drilling().AskStyleName = [this](const std::string& proposed) {
    return AskStoreName(window_.get(), &registry_, proposed);
  };
  hand_rough_ = std::make_unique<HandRoughWiring>(window, command_engine_->Engine(),
                                                  drawing_files_->Chains());
  // The machining wiring exists before the hand drawing does, so the link is set afterwards, and
  // the destructor takes it back before the hand drawing is released.
  machining_->Operations().SetHandDrawing(hand_rough_.get());
  construction_ = std::make_unique<ConstructionWiring>(window, *command_engine_, registry_);
  backplot_panel_ = std::make_unique<BackplotPanelWiring>(window, *backplot_, *toolpath_files_,
                                                          command_engine_->Engine(), registry_);
  backplot_panel_->ToolpathOutsidePlot = [this]() { machining_->OpenSetup(); };
  drawing_ = std::make_unique<DrawingWiring>(window, *drawing_files_, registry_);
  drawing_->ConnectEngine(command_engine_->Engine());
  // The click hooks belong to the construction wiring, but their targets are in the drawing
  // wiring, so they can be filled only now that both exist.
  construction_->Clicks().Hooks.ShowPitchCircle = [this](double x, double y, double z) {
    drawing_->ShowPitchCircleAt(x, y, z);
  };
  drawing_->ConnectTextRoundArc(construction_->Clicks().Hooks);
  machining_->ConnectPicks(command_engine_->Engine());
  editing_ = std::make_unique<EditingWiring>(window, *command_engine_, edit_and_close_->Deletes(),
                                             drawing_files_->Chains(), registry_);
  // Points into the construction wiring, so editing_ has to be released first, as the destructor
  // does.
  editing_->SharedDialogs = &construction_->Shared();
  analysis_ = std::make_unique<AnalysisWiring>(window, *backplot_panel_, command_engine_->Engine());
  file_windows_ = std::make_unique<FileWindowsWiring>(window, *drawing_files_, registry_);
  outside_ = std::make_unique<OutsideWiring>(window, *edit_and_close_, *drawing_files_);
  // Points > Along Chain hands over to the points program at once.
  auto run_without_pick = command_engine_->Engine().Steps.RunWithoutPick;
  command_engine_->Engine().Steps.RunWithoutPick = [this, run_without_pick](int code) {
    if (code == CommandCode::kPointsProgram) {
      outside_->Programs().RunExternal(PointsProgramCommand(), ProgramSlots::kPointsProgram);
      return;
    }
    if (run_without_pick) run_without_pick(code);
  };
  file_menu_ = std::make_unique<FileMenuWiring>(
      window, *drawing_files_, *exchange_, backplot_.get(), &toolpath_files_->State(), registry_);
  // The null test counts while the program is taken down, when the file menu is released before
  // the outside wiring and the window that keep this callback.
  outside_->ReadingFile = [this]() { return file_menu_ && file_menu_->Commands().Reading(); };
  window.HoldingCommands = outside_->ReadingFile;
  print_ = std::make_unique<PrintWiring>(window, backplot_.get(), registry_);
  // The file menu and the file windows call each other, so both links are made once the two exist:
  // the menu asks the windows for a file, and a file chosen there is imported by the menu.
  file_menu_->ChooseFileDialog = [this](const FileDialogRequest& request) {
    return file_windows_->ChooseFile(request);
  };
  file_windows_->ImportChosen = [this](const std::string& path) {
    file_menu_->Commands().ImportDirect(path);
  };
  // Last, so that the bar buttons the other wirings gave pictures keep them.
  shell_dialogs_ = std::make_unique<ShellDialogsWiring>(
      window, registry_, edit_and_close_->Deletes(), startup_->Hooks().speed_figure);
  shell_dialogs_->SetTimer = [this](double ms) { backplot_panel_->SetTimer(ms); };
  shell_dialogs_->SetTagHeight = [this](double h) { machining_->Session().Options.TagHeight = h; };
  // The recovery folder hangs on the session's paths, so this comes after LoadSettings; with
  // neither a temp nor a data folder set it falls back to the user's settings folder.
  recovery_ = std::make_unique<RecoveryWiring>(window, *drawing_files_,
                                               RecoveryFolderIn(TempFolderOf(window.Session())));
  file_menu_->DrawingSaved = [this]() { recovery_->DrawingSaved(); };
  window.setWindowTitle(QString::fromStdString(
      window.Session().Caption(FileTitle(window.Session().Db.Flags.CurrentDrawingName))));
  return loaded;
}

bool TessmarkProgram::Open() {
  frmMain& window = *window_;
  startup_->DeleteLeftoverChainFiles();
  startup_->DeleteScratchLeftovers();
  // Without a caption the title set at the end of Load stays as it is.
  if (auto caption = startup_->OpenCommandLineDrawing({})) {
    window.setWindowTitle(QString::fromStdString(*caption));
    window.RedrawDrawing();
    window.Shell().UpdateMenusByCounts();
  }
  window.Shell().DisableChainMenus();
  // Needed again even when a drawing was opened above, because the chain menus have been switched
  // off since; without a drawing this is the first update in Open.
  window.Shell().UpdateMenusByCounts();
  window.setCursor(Qt::ArrowCursor);
  window.ApplyRecentFiles(startup_->RecentFiles());
  // Ending here leaves earlier recovery copies unoffered and the periodic copy unstarted.
  if (!startup_->CheckWorkingFolders()) return false;
  if (window.Session().Settings.HideMenus) window.HideEmptyMenuEntries();
  // Copies left by earlier sessions are offered before the timer begins to write new ones.
  // recovery_ is null if Load has not run.
  if (recovery_) {
    recovery_->OfferLeftCopies();
    recovery_->Start();
  }
  return true;
}

int RunTessmark(TessmarkApplication& app) {
  // One instance at a time: a second one ends at once without a word.
  const auto instance_lock = platform::TakeInstanceLock("Tessmark");
  if (!instance_lock) return 0;

  const std::string program_folder = QCoreApplication::applicationDirPath().toStdString();
  const std::string command_line = JoinArguments(QCoreApplication::arguments());

  // These two pointers, the dialogs object and the title window are declared before the program,
  // so they are destroyed after it; the program's hooks refer to them to the end.
  QWidget* dialog_parent = nullptr;
  QWidget* title_window = nullptr;
  MessageBoxDialogs dialogs(dialog_parent, title_window);
  StartupHooks seams = MachineSeams(program_folder, command_line);
  seams.dialogs = &dialogs;

  // The title window reads nothing itself: the stored geometry is applied by the load step.
  auto title = std::make_unique<frmTitle>();
  title_window = title.get();
  std::unique_ptr<TessmarkProgram> assembled;
  LoadedStartup loaded;
  try {
    assembled = std::make_unique<TessmarkProgram>(std::move(seams),
                                                  settings::RegistrySettings::ForCurrentUser());
    if (!assembled->Window().Session().DevelopmentMode) title->ShowCentred();
    // Every result but a pass ends the start with exit code 0. For a helper that is too old, the
    // window has already been closed inside the check.
    if (assembled->CheckHelper() != HelperCheck::kPassed) return 0;
    loaded = assembled->Load();
  } catch (const DispatchFault& fault) {
    // Two parts of the program answer one command, or one takes over a command nobody answers:
    // this build is broken, and a window whose buttons might do the wrong thing is worse than none.
    title_window = nullptr;
    title.reset();
    ReportBrokenBuild(fault.what());
    return 1;
  }
  TessmarkProgram& program = *assembled;
  // The text is put together now because a signal handler cannot safely build strings. It names
  // the recovery folder, so it has to wait for Load.
  platform::ShowNoteOnFatalSignal(
      "Tessmark keeps a recovery copy of a drawing with unsaved changes every " +
      std::to_string(kRecoveryInterval.count()) + " minutes in " +
      program.Recovery()->Folder().string() + "; the next start offers it.");
  // Declared after the program, so the hook is cleared before the program it refers to is
  // destroyed. Faults caught before this line reach the terminal only.
  const RescueScope rescue(app,
                           [&program](const std::string& fault) { RescueDrawing(program, fault); });
  frmMain& window = program.Window();
  if (!loaded.language_message.empty()) {
    std::fprintf(stderr, "Tessmark: %s\n", loaded.language_message.c_str());
  }
  window.show();
  // From here on questions and errors get the main window as their parent; Open may already ask
  // some.
  dialog_parent = &window;
  title->TimerHide().start();
  if (!program.Open()) return 0;
  title_window = nullptr;
  title.reset();
  // Lets the events queued by showing the window run first, so that the redraw finds it at its
  // real size.
  QCoreApplication::processEvents();
  window.RedrawDrawing();

  // Test runs ask for a picture of the window once it is up, after the commands they name (control
  // names separated by ",", as the menus and buttons send them).
  if (const char* shot = std::getenv("MARVANE_TESSMARK_SCREENSHOT"); shot != nullptr) {
    const QString path = QString::fromLocal8Bit(shot);
    const char* commands = std::getenv("MARVANE_TESSMARK_COMMANDS");
    // Empty names are dropped and the spaces around a name are trimmed later: "mnuFSave,,
    // mnuFSave" gives two commands. An unset variable gives none.
    const QStringList names =
        QString::fromLocal8Bit(commands != nullptr ? commands : "").split(',', Qt::SkipEmptyParts);
    // Path and names are captured by value because this block has ended when the timer fires. The
    // window as context object drops the call if the window is destroyed first.
    QTimer::singleShot(1500, &window, [&window, path, names]() {
      for (const QString& name : names) window.Dispatch().Dispatch(name.trimmed().toStdString());
      // Carries out pending repaints, so that the picture shows what the commands did.
      QCoreApplication::processEvents();
      window.grab().save(path);
      window.close();
    });
  }
  return app.exec();
}

}  // namespace marvane::tessmark::ui
