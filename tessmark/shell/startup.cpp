/*
 * Brings a session from nothing to a usable state in separate steps that share one
 * TessmarkSession. Initialise takes the mode flags from the command line, and LoadSettings uses
 * them while it finds the INI file, loads texts, folders and options and prepares an empty
 * drawing. The clean-up steps, the folder check and the recent files list depend on the paths and
 * the INI that LoadSettings sets, so they belong after it. OpenCommandLineDrawing then imports the
 * requested drawing or starts a new one.
 */
#include "tessmark/shell/startup.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/settings/folder_path.h"
#include "common/settings/recent_files.h"
#include "platform/expression_evaluator.h"
#include "platform/file_io.h"
#include "platform/helper_routines.h"
#include "platform/registry.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/number_text_helpers.h"

namespace marvane::tessmark {

namespace {

// A folder of the settings as a native path string, keeping a trailing separator.
std::string Native(std::string_view folder) {
  // An empty setting stays empty, so later tests for "no folder" still work.
  if (folder.empty()) return {};
  return platform::ToNativePath(folder).string();
}

std::string NativeFolder(std::string_view folder) {
  return settings::WithTrailingSeparator(Native(folder));
}

// Construction error entries 1 to 16: text numbers, 0 for the three fixed texts.
constexpr int kConstructionErrorTexts[16] = {681, 569, 311, 768, 945, 329, 670, 1071,
                                             652, 659, 796, 0,   0,   0,   935, 954};
constexpr std::string_view kFixedConstructionErrors[3] = {
    "ILL Function Error", "ILA Function Error", "IAA Function Error"};
constexpr std::string_view kGlyphCharacters = ",;?\":.'&!+-/*=\\";

// The read-only question of a write to the main INI, asked through the load step's dialogs, which
// the window keeps for the program's run.
class IniWriteAsker : public WriteAccessAsker {
 public:
  IniWriteAsker(const TessmarkSession& session, StartupDialogs* dialogs)
      : session_(session), dialogs_(dialogs) {}
  bool AllowWriteAccess(const std::filesystem::path& path) override {
    // With no dialogs there is nobody to ask, which counts as a refusal.
    if (dialogs_ == nullptr) return false;
    const WriteAccessQuestion question = MakeWriteAccessQuestion(
        path.string(), [this](int number) { return session_.Texts.Text(number); });
    return dialogs_->AskYesNo(question.text, question.title, false);
  }

 private:
  const TessmarkSession& session_;
  StartupDialogs* dialogs_;
};

}  // namespace

// Separates a helper that cannot be used from one that is merely old. A missing version, missing
// dialogs or a browser that does not start give kFailed. An old helper gives kTooOld, whether the
// user declined the download or the browser was started for it.
HelperCheck CheckHelperVersion(const StartupHooks& seams, bool debug_boxes) {
  const std::string title(kProgramTitle);
  auto fail = [&](const std::string& text) {
    if (seams.dialogs) {
      seams.dialogs->ShowError(text, title);
      if (debug_boxes) seams.dialogs->ShowError("LookDLL", title);
    }
    return HelperCheck::kFailed;
  };
  const std::optional<double> version =
      seams.helper_version ? seams.helper_version() : std::optional<double>();
  if (!version) return fail("Program Access Error in DLL1");
  // Rounded to two places before comparing, so a version held as 1.2099999 counts as 1.21 and is
  // not rejected for a binary fraction.
  if (platform::PBROUND(*version, 2) >= kRequiredHelperVersion) return HelperCheck::kPassed;

  if (seams.dialogs == nullptr) return fail("Program Access Error in DLL2");
  const bool fetch = seams.dialogs->AskYesNo(
      "DLL Update to 1.21 required\nGet this from the Web now?\n", title, false);
  if (fetch) {
    // An unset start_browser hook is treated like a browser that did not start.
    const bool started =
        seams.start_browser &&
        seams.start_browser(seams.program_folder, std::string(kHelperDownloadPage) + "|1.21");
    if (!started) return fail("Browser.exe is missing from " + seams.program_folder + "  ");
  }
  return HelperCheck::kTooOld;
}

void TessmarkStartup::Initialise() {
  // This has to run before LoadSettings, which reads DevelopmentMode to choose the folders.
  const CommandLineRequest request = ParseCommandLine(hooks_.command_line);
  session_.DevelopmentMode = request.development_mode;
  session_.DebugBoxes = request.debug_boxes;
}

// The order matters throughout: the INI must be open before options are read, the language file
// must be read before texts are used as names, and the user must be known before the user's
// folders. What the caller has to report comes back in LoadedStartup; the rest goes into the
// session.
LoadedStartup TessmarkStartup::LoadSettings() {
  LoadedStartup loaded;
  TessmarkSession& s = session_;
  settings::SettingsPaths& paths = s.Paths;

  // Program and data folder, the deleted-element stack and the fixed start values.
  paths.program_folder = hooks_.program_folder;
  // First of several candidates for the data folder. The INI folder replaces it if there is one,
  // then the development folder in development mode, and finally a non-empty AppPath from the
  // settings.
  paths.data_folder = settings::WithTrailingSeparator(paths.program_folder);
  s.DeletedStackCapacity = 1000;
  s.View.ViewAngle1 = 0;
  s.View.ViewAngle2 = 0;
  s.View.YSign = 1;
  s.AutoFitAllowed = true;
  s.Command.CopyMode = true;
  s.NtFamily = true;

  settings::LocateIniFiles(paths, hooks_.machine_registry);
  if (!paths.ini_folder.empty()) paths.data_folder = paths.ini_folder;
  if (s.DevelopmentMode) {
    paths.data_folder = NativeFolder(kDevelopmentFolder);
    paths.program_folder = Native(kDevelopmentFolder);
    // The program folder is kept without a closing slash, unlike the data folder; a lone "/" is
    // left whole.
    if (paths.program_folder.size() > 1 && paths.program_folder.back() == '/') {
      paths.program_folder.pop_back();
    }
  }
  // A write the file refuses (it is marked read only) offers to make it writable and is tried
  // once more; No raises the abort flag and leaves the value unstored.
  s.Ini.emplace(paths.ini_path, [&s, dialogs = hooks_.dialogs](const std::filesystem::path& path) {
    // This runs at the time of a refused write, which may be long after this method has returned.
    // It therefore refers to the session, and holds its own copy of the dialogs pointer, which
    // must still be valid then.
    IniWriteAsker asker(s, dialogs);
    if (CheckWritable(path, asker) == WriteCheck::kGiveUp) {
      s.Render.Context.guards.AbortFlag = true;
    }
  });

  StartupContext context;
  context.development_mode = s.DevelopmentMode;
  context.nt_family = s.NtFamily;
  context.speed_figure = hooks_.speed_figure;
  StartupSettingsReader reader(
      [&s](std::string_view section, std::string_view key) { return s.ReadIni(section, key); },
      [&s](std::string_view section, std::string_view key, std::string_view value) {
        if (s.Ini) s.Ini->Write(section, key, value);
      },
      context);

  StartupSettings& options = s.Settings;
  reader.ReadStyle(options);
  // Has to follow ReadStyle, since AppPath is tested here straight after it, and come before the
  // folder is entered and used for the language file.
  if (!options.AppPath.empty()) paths.data_folder = NativeFolder(options.AppPath);
  if (hooks_.enter_folder) hooks_.enter_folder(paths.data_folder);
  s.RoundingPlaces = 5;

  // Texts: built-in, then the language file over them.
  const auto ini_reader = [&s](std::string_view section, std::string_view key) {
    return s.ReadIni(section, key);
  };
  // No language folder means the current folder, which is the data folder by now; naming it keeps
  // the file found even when the folder could not be entered.
  const std::string language_folder =
      paths.language_folder.empty() ? paths.data_folder : paths.language_folder;
  const settings::LanguageFileOutcome language =
      s.Texts.ReadLanguageFile(language_folder, ini_reader);
  loaded.language_file_read = s.Texts.LanguageFileRead();
  if (language.status == settings::LanguageFileStatus::kUnreadable) {
    loaded.language_message = language.message;
  }

  for (int entry = 1; entry <= 16; ++entry) {
    const int number = kConstructionErrorTexts[entry - 1];
    // Zeros stand at entries 12 to 14, so subtracting 12 gives the indexes 0 to 2 of the fixed
    // texts. A zero anywhere else in the table would index outside that array.
    s.ConstructionErrors[entry] =
        number != 0 ? Text(number) : std::string(kFixedConstructionErrors[entry - 12]);
  }
  for (std::size_t i = 0; i < kGlyphCharacters.size(); ++i) {
    // Follows on from the 16 entries above: the 15 characters fill entries 17 to 31.
    s.ConstructionErrors[i + 17] = std::string(GlyphName(kGlyphCharacters[i]));
  }

  // The user and the user's folders.
  reader.Context().data_folder = paths.data_folder;
  // The default folder names are texts, so they are handed to the reader only now, after the
  // language file had its chance to replace them.
  reader.Context().geometry_folder_name = Text(603);
  reader.Context().toolpath_folder_name = Text(604);
  reader.ReadUser(options);
  paths.current_user = options.CurrentUser;
  reader.ReadFolders(options);
  // The folders are converted once, here, and then copied to the session paths, so that both
  // places hold the same spelling.
  options.GeometryFolder = Native(options.GeometryFolder);
  options.MvnFolder = Native(options.MvnFolder);
  options.ToolpathFolder = Native(options.ToolpathFolder);
  options.ToolpathFolderSeparated = settings::WithTrailingSeparator(options.ToolpathFolder);
  paths.geometry_folder = options.GeometryFolder;
  paths.mvn_folder = options.MvnFolder;
  paths.toolpath_folder = options.ToolpathFolder;

  const std::string title(kProgramTitle);
  // Takes the title up to its first space, or all of it if it has none, adds text 54 and ends in "
  // V5.165 - ".
  s.WindowTitlePrefix = title.substr(0, title.find(' ')) + Text(54) + " V5." + "16" + "5" + " - ";
  loaded.points_program_present = hooks_.points_program_present && hooks_.points_program_present();

  reader.ReadDisplayOptions(options);

  s.Db.Layers.MarkUsed(LayerTable::kPathLayer);
  s.Db.Layers.SetVisible(LayerTable::kPathLayer, true);
  s.ExpressionVariables.fill(0);
  s.ExpressionVariables[0] = platform::kSystemPi;

  s.Db.Store = ElementStore();
  s.Db.Flags.DrawingChanged = false;
  s.DrawingFolder = settings::WithTrailingSeparator(options.GeometryFolder);

  reader.ReadStoreOptions(options);
  // Allocate uses MaximumChains as it stands after the store options are read, so this cannot move
  // above that call.
  s.Chains.Allocate(options.MaximumChains);
  s.Chains.FreeAll();
  options.TempFolder = NativeFolder(options.TempFolder);
  paths.temp_folder = options.TempFolder;

  // View 0 and the drawing options.
  s.View.CurrentView = kMainView;
  s.View.ViewScale[kMainView] = static_cast<float>(options.Scale);
  // Dividing by the scale turns the gravity field into a distance in the drawing: a field of 10 at
  // scale 4 gives 2.5, and zooming in makes the aperture smaller.
  s.View.PickAperture[kMainView] = static_cast<float>(options.GravityField / options.Scale);
  s.View.Aspect = static_cast<float>(options.Aspect);
  s.Zoom.StartScale = options.Scale;
  s.Zoom.PrinterScaleModifier = options.PrinterScaleModifier;
  DrawingOptions& drawing = s.Render.Context.options;
  drawing.ArcDrawStep = options.ArcDrawStep;
  drawing.ConstructionTolerance = options.ConstructionTolerance;
  drawing.ShowOutline = options.ShowOutline;
  drawing.OpenTool = options.OpenTool;
  drawing.GravityField = options.GravityField;
  drawing.ScaleDimensions = options.ScaleDimensions;
  drawing.DiaArrowsAlwaysOutside = options.DiaArrowsAlwaysOutside;
  drawing.MaximumChains = options.MaximumChains;
  s.Db.Options.MaximumRad = options.MaximumRad;
  s.Db.Options.DevelopmentMode = s.DevelopmentMode;

  // Colours, grid, hatch and dimension values, layers from the per-user store.
  const SettingsReader registry = hooks_.registry_read;
  // Without a registry reader the colours, style and layers are not loaded and keep what they were
  // given before.
  if (registry) s.Db.Colours.Load(registry);
  s.Stored = ReadStartupRegistry(registry);
  const SettingsReader ini_optional = [&s](std::string_view section, std::string_view key) {
    std::string value = s.ReadIni(section, key);
    // ReadIni gives an empty string for a key with no value, and the style loader expects "no
    // value" as an empty optional. An INI key that is present but blank therefore counts as
    // absent.
    return value.empty() ? std::optional<std::string>() : std::optional<std::string>(value);
  };
  if (registry) s.Db.Style.Load(registry, ini_optional);
  s.Db.Layers = LayerTable(Text(542));
  // The assignment above replaced the whole table and with it the earlier marking, so the path
  // layer is marked again before stored layers are loaded.
  s.Db.Layers.MarkUsed(LayerTable::kPathLayer);
  if (registry) s.Db.Layers.Load(registry);

  s.View.AxisLabels[0] = {"", ""};
  const std::string x(platform::TrimSpaces(Text(13)));
  const std::string y(platform::TrimSpaces(Text(14)));
  // View 1 takes its labels from the texts, trimmed of spaces, while views 2 and 3 have fixed
  // letters and view 0 has none.
  s.View.AxisLabels[1] = {x, y};
  s.View.AxisLabels[2] = {"X", "Z"};
  s.View.AxisLabels[3] = {"Z", "Y"};

  // The face name field of a logical font holds 31 bytes and the closing zero.
  s.Db.Style.FontName = options.FontName.substr(0, 31);

  s.Db.InitialiseStore();
  // Cleared again after the store is set up, so that a fresh start does not count as a changed
  // drawing.
  s.Db.Flags.DrawingChanged = false;
  s.Db.Flags.CurrentDrawingName = Text(StoreTextNumbers::kNewFile) + ".Geo";

  reader.ReadLateOptions(options);
  reader.ReadFinalOptions(options, hooks_.machine_registry, hooks_.environment);
  // Copied after the late and final options are read, so the drawing context gets the value as
  // they leave it.
  s.Render.Context.options.LineStyleDisplay = options.LineStyle;
  s.View.BigScreen = options.BigScreen;
  if (hooks_.user_registry) {
    s.Stored.SmoothScroll = SmoothScrollFlag(
        settings::ListRegistryValues(hooks_.user_registry, "Control Panel\\Desktop"));
  }
  return loaded;
}

// Deletes all matching files in the temp folder without asking whose they are, so it must run
// before this run writes chain files of its own. A file that cannot be removed is skipped.
void TessmarkStartup::DeleteLeftoverChainFiles() const {
  const std::string& temp = session_.Paths.temp_folder;
  if (temp.empty()) return;
  // The scratch files of chains a crash left unfinished go with them.
  for (const char* pattern : {"*.CM$", "*.CM$.part"}) {
    for (const std::filesystem::path& file : platform::ListFolder(temp, pattern)) {
      std::error_code ignored;
      std::filesystem::remove(file, ignored);
    }
  }
}

void TessmarkStartup::DeleteScratchLeftovers() const {
  const settings::SettingsPaths& paths = session_.Paths;
  std::vector<std::filesystem::path> folders = {
      paths.data_folder, paths.ini_folder,      paths.geometry_folder,
      paths.mvn_folder,  paths.toolpath_folder, paths.temp_folder,
      platform::UserSettingsStore::ForCurrentUser().file().parent_path()};
  // Several of these settings often name the same folder. Sorting puts equal paths side by side,
  // which unique needs, and each distinct path is then visited once.
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::filesystem::path& folder : folders) {
    if (!folder.empty()) platform::RemoveScratchLeftovers(folder);
  }
}

// Returns the new window caption if a drawing was requested and found. In the other cases, an
// empty command line, no drawing named in it or a missing file, it starts a new drawing and
// returns nothing, so the caption can stay.
std::optional<std::string> TessmarkStartup::OpenCommandLineDrawing(
    const std::function<bool(const std::string& native_path)>& file_exists) {
  DrawingLoader* loader = hooks_.loader;
  auto start_new = [loader]() -> std::optional<std::string> {
    if (loader) loader->NewDrawing();
    return std::nullopt;
  };
  if (platform::TrimSpaces(hooks_.command_line).empty()) return start_new();

  const CommandLineRequest request = ParseCommandLine(hooks_.command_line);
  if (request.drawing.empty()) return start_new();
  // Set before the file is looked for, so the folder from the command line is kept even if the
  // drawing turns out to be missing.
  if (!request.thumbnail_drawing_folder.empty()) {
    session_.DrawingFolder = request.thumbnail_drawing_folder;
  }
  const std::string path = platform::ResolvePath(request.drawing).string();
  // A supplied test receives the resolved native path, while the built-in one receives the path as
  // it was given on the command line.
  if (!(file_exists ? file_exists(path) : platform::PathExists(request.drawing))) {
    return start_new();
  }

  session_.View.LastOriginX[kMainView] = -9999999;
  session_.View.LastOriginY[kMainView] = -9999999;
  session_.Backplot.BackplotActive = false;
  if (loader) loader->ImportDrawing(path);
  // Opening a drawing is not an edit, so whatever the import did to the flag is undone here.
  session_.Db.Flags.DrawingChanged = false;
  // The caption names the drawing the import left: a file that gave no drawing, or only part of
  // one, leaves the new drawing's name, and the caption must not name the file.
  return session_.Caption(FileTitle(session_.Db.Flags.CurrentDrawingName));
}

// True when both folders exist already, or after the user agreed to create them. Having no dialogs
// counts as a No.
bool TessmarkStartup::CheckWorkingFolders() {
  namespace fs = std::filesystem;
  const std::string& geometry = session_.Settings.GeometryFolder;
  const std::string& toolpath = session_.Settings.ToolpathFolder;
  std::error_code error;
  // With the error code form, a path that cannot be examined counts as missing and does not throw
  // during start-up.
  const bool geometry_exists = fs::is_directory(geometry, error);
  const bool toolpath_exists = fs::is_directory(toolpath, error);
  if (geometry_exists && toolpath_exists) return true;
  const bool create =
      hooks_.dialogs != nullptr && hooks_.dialogs->AskYesNo(Text(350), Text(824), true);
  if (!create) return false;
  settings::MakeFolderPath(geometry);
  settings::MakeFolderPath(toolpath);
  return true;
}

std::vector<std::string> TessmarkStartup::RecentFiles() const {
  // The INI is opened in LoadSettings; before that the list is simply empty.
  if (!session_.Ini) return {};
  return settings::LoadRecentFiles(*session_.Ini);
}

}  // namespace marvane::tessmark
