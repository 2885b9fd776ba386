/*
 * Turns the texts stored in the INI file and the registry into typed start-up values, putting a
 * default or a limit in place of many entries that are missing or out of range. ReadAll fills one
 * settings object in a fixed sequence of steps, which share the reader's context: ReadUser stores
 * the user name there, and later steps use it to choose per-user sections. The draw delay step may
 * also write a derived value back to the INI. ReadStartupRegistry and SmoothScrollFlag stand apart
 * from the reader and work on the registry entries handed to them, using the same conversions.
 */
#include "tessmark/shell/startup_settings.h"

#include <cmath>
#include <limits>

#include "common/settings/main_ini.h"
#include "common/settings/settings_paths.h"
#include "platform/expression_evaluator.h"
#include "platform/number_forms.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"
#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/construction_tolerance.h"

namespace marvane::tessmark {

namespace {

constexpr std::string_view kOptions = "Options";
constexpr std::string_view kRida = "RidaRevoDuzo";
constexpr std::string_view kLogin = "Login";

// The empty test comes first because back() on an empty string is undefined.
bool EndsWithSeparator(std::string_view text) {
  return !text.empty() && (text.back() == '\\' || text.back() == '/');
}

// Takes off one separator at most, so "D:\Parts\" becomes "D:\Parts" and a folder without one is
// returned unchanged.
std::string WithoutTrailingSeparator(std::string text) {
  if (EndsWithSeparator(text)) text.pop_back();
  return text;
}

// A folder setting: trimmed, a default name when empty, the data folder in front of a relative
// path.
std::string UserFolder(std::string_view stored, const std::string& default_name,
                       const std::string& data_folder) {
  // With the data folder "D:/Data/", a stored " Parts " gives "D:/Data/Parts".
  std::string folder(platform::TrimSpaces(stored));
  if (folder.empty()) folder = default_name;
  // The two parts are joined as they are, so the data folder must already end with a separator.
  if (!SettingConversions::IsAbsoluteFolder(folder)) folder = data_folder + folder;
  return folder;
}

}  // namespace

namespace {
// These short names forward to SettingConversions, so the reader's steps follow the same rules as
// ReadStartupRegistry, which calls the class directly.
double Number(std::string_view text) {
  return SettingConversions::Number(text);
}
std::int32_t Integer(std::string_view text) {
  return SettingConversions::Integer(text);
}
bool FlagAboveZero(std::string_view text) {
  return SettingConversions::FlagAboveZero(text);
}
std::optional<bool> Boolean(std::string_view text) {
  return SettingConversions::Boolean(text);
}
bool IsAbsoluteFolder(std::string_view f) {
  return SettingConversions::IsAbsoluteFolder(f);
}
}  // namespace

double SettingConversions::Number(std::string_view text) {
  const double value = platform::Val(text);
  // An infinite value or NaN becomes 0, so range tests and casts that build on this result need
  // not handle them.
  return std::isfinite(value) ? value : 0.0;
}

// Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
std::int32_t SettingConversions::Integer(std::string_view text) {
  const double value = platform::RoundHalfEven(Number(text));
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  // The limits are tested before the cast, because casting a double that does not fit into an
  // int32 is undefined. "3000000000" therefore gives 2147483647.
  if (value >= kMax) return std::numeric_limits<std::int32_t>::max();
  if (value <= kMin) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// Fractions count and negative numbers do not: "0.5" is true, "-1" is false.
bool SettingConversions::FlagAboveZero(std::string_view text) {
  return Number(text) > 0;
}

// An empty result means that no flag could be read, which lets each caller choose its own default
// for that case.
std::optional<bool> SettingConversions::Boolean(std::string_view text) {
  return settings::ParseIniFlag(text);
}

// The text may be a formula, with pi as its one variable; "1/2" gives 0.5. An empty text or a
// failed evaluation gives the fallback, but a successful result is not range checked here, so the
// caller must do that.
double SettingConversions::Expression(std::string_view text, double fallback) {
  if (text.empty()) return fallback;
  const double variables[] = {platform::kSystemPi};
  const platform::EvaluationResult result = platform::EvaluateExpression(text, variables);
  return result.ok() ? result.value : fallback;
}

bool SettingConversions::IsAbsoluteFolder(std::string_view folder) {
  if (folder.starts_with("\\\\")) return true;
  // The size test protects the look at the second character, where a drive path has its colon.
  if (folder.size() >= 2 && folder[1] == ':') return true;
  // Native paths of this platform.
  return folder.starts_with('/');
}

// The result depends on the context's current user, so calls made before ReadUser would use
// whatever name the context was built with.
std::string StartupSettingsReader::User(std::string_view base) const {
  return settings::PerUserSection(base, context_.current_user);
}

void StartupSettingsReader::ReadStyle(StartupSettings& s) const {
  const std::string choice = Read(kOptions, "MarvaneV5");
  // Without a stored choice both style values follow development mode, and "MarvaneV5Style" is not
  // read.
  if (choice.empty()) {
    s.StyleChoice = context_.development_mode;
    s.Style = context_.development_mode;
  } else {
    // An entry that is present but cannot be read as a flag counts as yes. The style entry matters
    // only while the choice is on; if it is missing, Style keeps its initial value.
    s.StyleChoice = Boolean(choice).value_or(true);
    if (s.StyleChoice) {
      const std::string style = Read(kOptions, "MarvaneV5Style");
      if (!style.empty()) s.Style = Boolean(style).value_or(true);
    }
  }

  // A factor of 0 or below would fold the drawing onto a line or mirror it.
  s.Aspect = SettingConversions::Expression(Read(kOptions, "Aspect"), 1.0);
  if (s.Aspect <= 0) s.Aspect = 1.0;

  const std::string app_path = Read(kOptions, "AppPath");
  // A path that is not absolute is dropped and leaves AppPath empty, rather than being placed
  // under the data folder.
  s.AppPath = IsAbsoluteFolder(app_path) ? app_path : "";
}

void StartupSettingsReader::ReadUser(StartupSettings& s) {
  s.CurrentUser = Read(kLogin, "CurrentUser");
  // The name goes into the context as well as the settings, which is why this step is not const:
  // User() builds later section names from it.
  context_.current_user = s.CurrentUser;
  s.AllowPathChanges = Boolean(Read(kOptions, "AllowPathChanges")).value_or(false);
}

void StartupSettingsReader::ReadFolders(StartupSettings& s) const {
  const std::string section = User(kRida);
  s.GeometryFolder = WithoutTrailingSeparator(UserFolder(
      Read(section, "GeometryDirectory"), context_.geometry_folder_name, context_.data_folder));

  // Unlike the other two folders, a relative path stored here is kept as written; the data folder
  // is used only when the entry is empty.
  std::string mvn(platform::TrimSpaces(Read(section, "MVNDirectory")));
  if (mvn.empty()) mvn = context_.data_folder + "MVN";
  s.MvnFolder = WithoutTrailingSeparator(mvn);

  s.ToolpathFolder = WithoutTrailingSeparator(UserFolder(
      Read(section, "ToolPathDirectory"), context_.toolpath_folder_name, context_.data_folder));
  // Both forms are kept: the plain folder and one to which a file name can be added directly.
  s.ToolpathFolderSeparated = settings::WithTrailingSeparator(s.ToolpathFolder);

  s.AllowTools = Boolean(Read(section, "AllowTools")).value_or(false);
}

void StartupSettingsReader::ReadDisplayOptions(StartupSettings& s) const {
  s.BarLeft = Boolean(Read(User(kOptions), "BarLeft")).value_or(false);
  s.NoEscMenu = FlagAboveZero(Read(kOptions, "NoEscMenu"));
  s.ZoomDotted = FlagAboveZero(Read(kOptions, "ZoomDotted"));
  s.RecentFiles = FlagAboveZero(Read(kOptions, "RecentFiles"));
  const std::string printer = Read(kOptions, "PrinterScaleModifier");
  // The default covers an empty entry only; a stored 0 stays 0.
  s.PrinterScaleModifier = printer.empty() ? 205 : Number(printer);
  s.MakeRapidsLine = Integer(Read(kOptions, "MakeRapidsLine"));
  s.WindowPathByLayer = Integer(Read(kOptions, "WindowPathByLayer"));
  s.AnnotateHeights = Integer(Read(kRida, "AnnotateHeights"));
  s.ForceRapids = Integer(Read(kRida, "ForceRapids"));
  const double backplot = Number(Read(kRida, "BackPlotDelay"));
  // Missing, zero and negative delays all become 0.1.
  s.BackPlotDelay = backplot > 0 ? backplot : 0.1;

  // The draw delay starts at 10; a stored value of 0 or above replaces it, and a missing or zero
  // one is derived from the speed figure and stored so the settings dialog shows it.
  const std::string user_rida = User(kRida);
  const std::string delay_text = Read(user_rida, "DrawDelay");
  s.DrawDelay = 10;
  const double stored = Number(delay_text);
  // A missing entry converts to 0 and so passes this test, which leads to the derived value below.
  // A negative one, such as -5, leaves the 10 in place and nothing is written.
  if (stored >= 0) s.DrawDelay = stored;
  if (delay_text.empty() || s.DrawDelay == 0) {
    // A speed figure of 1000 gives 25 on the NT family and 250 otherwise.
    const double divisor = context_.nt_family ? 40.0 : 4.0;
    s.DrawDelay = platform::RoundHalfEven(context_.speed_figure / divisor);
    // The write hook may be unset; the derived delay then still applies to this run.
    if (ini_write_) {
      ini_write_(user_rida, "DrawDelay", platform::TrimSpaces(platform::StrForm(s.DrawDelay)));
    }
  }
  // The lower limit comes after the write, so the stored figure can be smaller than the one used:
  // a speed figure of 200 on the NT family stores 5 and runs with 10.
  if (s.DrawDelay < 10) s.DrawDelay = 10;
  // A delay of 25 gives an interval of 25, while 1000 or more falls back to 10. The upper bound
  // also keeps the cast within int32 range.
  s.AnimationInterval =
      s.DrawDelay < 1000 ? static_cast<std::int32_t>(platform::RoundHalfEven(s.DrawDelay)) : 10;

  s.AnalyseHeight = Integer(Read(kOptions, "AnalyseHeight"));
  s.ScaleDimensions = Integer(Read(kRida, "ScaleDimensions"));
  s.DiaArrowsAlwaysOutside = Integer(Read(kRida, "DiaArrowsAlwaysOutside"));
  s.SelectTools = Integer(Read(kOptions, "SelectTools"));
}

void StartupSettingsReader::ReadStoreOptions(StartupSettings& s) const {
  s.PointerFinger = FlagAboveZero(Read(User(kOptions), "PointerFinger"));
  const std::string axes_dotted = Read(kOptions, "AxesDotted");
  // A missing entry means dotted axes, so turning them off takes a stored value such as 0.
  s.AxesDotted = axes_dotted.empty() ? true : FlagAboveZero(axes_dotted);

  // Read here once for picking, constructions and the chain follow alike, through the chain
  // settings' own guard, so that no two readers can disagree on an odd value.
  s.ChainingTolerance = ChainingToleranceFromOption(Read(kRida, "ChainingTolerance"));
  s.ConstructionTolerance = ConstructionTolerance(s.ChainingTolerance).Value();

  const std::string pecking = Read(kRida, "ExpandPecking");
  // Only an empty entry gives 1; a stored 0 is kept.
  s.ExpandPecking = pecking.empty() ? 1 : Integer(pecking);

  // Sizes and scales of 0 or below would leave an unusable table or view: they take the default.
  const double chains = Number(Read(kRida, "MaximumChains"));
  // The range is tested on the unrounded number, so 8192 is accepted and 8193 gives 99.
  s.MaximumChains = (chains <= 0 || chains > 8192) ? 99 : Integer(Read(kRida, "MaximumChains"));
  // Catches fractions that pass the first test but round to nothing: "0.4" is above 0, yet Integer
  // makes it 0.
  if (s.MaximumChains <= 0) s.MaximumChains = 99;

  const double scale = Number(Read(kRida, "Scale"));
  s.Scale = scale <= 0 ? 2.0 : scale;

  const std::string temp = Read(kRida, "TempDirectory");
  s.TempFolder = temp.empty() ? context_.data_folder : temp;
  // Scratch file names are appended to the folder directly.
  if (!EndsWithSeparator(s.TempFolder)) s.TempFolder += '/';

  const std::string elements_text = Read(kOptions, "MaximumElements");
  const double elements = Number(elements_text);
  // Works like the chain limit: 32765 is accepted, 32766 gives 2000, and the next line catches a
  // fraction that rounds to 0.
  s.MaximumElements = (elements <= 0 || elements > 32765) ? 2000 : Integer(elements_text);
  if (s.MaximumElements <= 0) s.MaximumElements = 2000;

  const double arc_step = Number(Read(kOptions, "ArcDrawStep"));
  s.ArcDrawStep = arc_step <= 0 ? 0.25 : arc_step;
  const double chordal = Number(Read(kOptions, "ChordalDeviation"));
  s.ChordalDeviation = chordal == 0 ? 0.1 : chordal;
  const std::string cursor = Read(User(kOptions), "MouseCursor");
  s.MouseCursor = cursor.empty() ? 2 : Integer(cursor);
  const double gravity = Number(Read(kOptions, "GravityField"));
  s.GravityField = gravity <= 0 ? 8.0 : gravity;
  const std::string axes = Read(kOptions, "AxesDisplay");
  // Any number other than zero shows the axes, so "-1" counts as yes here, though FlagAboveZero
  // would call it no.
  s.AxesDisplay = axes.empty() ? true : Number(axes) != 0;
  const double max_rad = Number(Read(kOptions, "MaximumRad"));
  s.MaximumRad = max_rad == 0 ? 100000 : max_rad;

  s.ShowOutline = Boolean(Read(kOptions, "ShowOutline")).value_or(false);
  s.OpenTool = Boolean(Read(kOptions, "OpenTool")).value_or(false);
  const std::string font = Read(kOptions, "FontName");
  s.FontName = font.empty() ? "Arial" : font;
  const std::string machining_fonts = Read(kOptions, "MachiningFonts");
  s.MachiningFonts = machining_fonts.empty() ? "Text,Roman,Solid" : machining_fonts;
}

void StartupSettingsReader::ReadLateOptions(StartupSettings& s) const {
  s.LineStyle = Boolean(Read(User(kOptions), "LineStyle")).value_or(false);
  const std::string sound = Read(kOptions, "ErrorSound");
  // Rounds down to a multiple of 16: 50 / 16 is 3.125, which becomes 3 and then 48. An entry from
  // 0 to 15 gives 0, and an empty one gives 32.
  s.ErrorSound =
      sound.empty() ? 32 : static_cast<std::int32_t>(std::floor(Number(sound) / 16.0) * 16.0);
  s.FlatDxf = Boolean(Read(kOptions, "FlatDXF")).value_or(false);
  s.DxfPolyline = Boolean(Read(User(kOptions), "DXFPolyline")).value_or(false);
  s.DxfText = Boolean(Read(kRida, "DXFText")).value_or(false);
  // Must follow the reading of DXFPolyline, since DXF text switches polylines on whatever the
  // user's own entry says.
  if (s.DxfText) s.DxfPolyline = true;
  s.GeometryRequired = Boolean(Read(kRida, "GeometryRequired")).value_or(true);
  s.HideMenus = Boolean(Read(kOptions, "HideMenus")).value_or(false);
}

void StartupSettingsReader::ReadFinalOptions(
    StartupSettings& s, const settings::RegistryKeyLister& machine,
    const std::function<std::string(std::string_view)>& environment) const {
  s.ColourLayer = Boolean(Read(kRida, "ColourLayer")).value_or(false);
  s.AutoAnalyse = Boolean(Read(kRida, "AutoAnalyse")).value_or(false);
  s.LayerDefault = Read(kRida, "LayerDefault");
  s.Macro = Boolean(Read(kOptions, "Macro")).value_or(false);
  s.TextFocus = Boolean(Read(kOptions, "TextFocus")).value_or(false);
  s.ChangeDirectory = Boolean(Read(kOptions, "ChangeDirectory")).value_or(true);
  s.AllowCheckEntry = Boolean(Read(kRida, "AllowCheckEntry")).value_or(false);
  // Only an entry that reads as false turns this off; a missing or unreadable one leaves it on.
  // AllowSpline below works the same way.
  s.AllowStop = Boolean(Read(kRida, "AllowStop")) != std::optional<bool>(false);
  s.AllowElementCount = Boolean(Read(kRida, "AllowElementCount")).value_or(true);
  s.ForceToolchange = Boolean(Read(kRida, "ForceToolchange")).value_or(false);
  s.StopBeforeMove = Integer(Read(kRida, "StopBeforeMove"));
  const std::string bounce = Read(kOptions, "MouseBounce");
  s.MouseBounce = bounce.empty() ? 100 : Integer(bounce);
  // A negative timer interval cannot be set: the default stands.
  if (s.MouseBounce < 0) s.MouseBounce = 100;
  s.BigScreen = Boolean(Read(kOptions, "BigScreen")).value_or(false);
  s.AllowSpline = Boolean(Read(kOptions, "AllowSpline")) != std::optional<bool>(false);
  s.PictureDialog = Boolean(Read(User(kOptions), "PictureDialog")).value_or(true);
  s.ShowVariables = Boolean(Read(kOptions, "ShowVariables")).value_or(false);
  s.ZeroCircles = Boolean(Read(kOptions, "ZeroCircles")).value_or(false);
  s.AllowCtrl = Boolean(Read(kRida, "AllowCTRL")).value_or(true);

  std::string version;
  // The registry lister may be unset. The version then stays empty and converts to 0.
  if (machine) {
    version = settings::GetRegistryValue(machine, "VersionNumber",
                                         "Software\\Microsoft\\Windows\\CurrentVersion");
    // The second key is asked only when the first gives nothing.
    if (version.empty()) {
      version = settings::GetRegistryValue(machine, "CurrentVersion",
                                           "Software\\Microsoft\\Windows NT\\CurrentVersion");
    }
  }
  const double windows_version = Number(version);
  // A version of "6.1" gives 180 and "6.3" gives 250. An unknown version is 0, which the first
  // test keeps out of the older group, so it gets 250 too.
  s.AnalyseFrameAllowance = (windows_version > 0 && windows_version < 6.2) ? 180 : 250;

  const std::string osk = Read(kOptions, "OSK");
  s.Osk = osk.empty() ? 0 : Integer(osk);

  s.OskPath = Read(kOptions, "OSKPath");
  // A path set in the INI wins, and neither the registry nor the environment is consulted for it.
  if (s.OskPath.empty()) {
    std::string path;
    if (machine) {
      path = settings::GetRegistryValue(
          machine, "", "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\TabTip.exe");
      if (path.empty()) {
        path = settings::GetRegistryValue(
            machine, "", "Software\\Microsoft\\Windows NT\\CurrentVersion\\App Paths\\TabTip.exe");
      }
    }
    const std::string common = environment ? environment("CommonProgramFiles") : "";
    // Looks for the end of a leading variable, as in "%CommonProgramFiles%\microsoft
    // shared\ink\TabTip.exe". Everything up to and including that percent sign is replaced by the
    // folder from the environment; the backslash is kept as the joint.
    const std::size_t marker = path.find("%\\");
    if (marker != std::string::npos) {
      s.OskPath = common + path.substr(marker + 1);
    } else {
      // Used when no path was found and also when the one found holds no such variable.
      s.OskPath = common + "\\microsoft shared\\ink\\TabTip.exe";
    }
  }
}

StartupSettings StartupSettingsReader::ReadAll(
    const settings::RegistryKeyLister& machine,
    const std::function<std::string(std::string_view)>& environment) {
  StartupSettings s;
  ReadStyle(s);
  // Must run before the steps that call User(). ReadStyle can go ahead of it because it reads the
  // shared "Options" section only.
  ReadUser(s);
  ReadFolders(s);
  ReadDisplayOptions(s);
  ReadStoreOptions(s);
  ReadLateOptions(s);
  ReadFinalOptions(s, machine, environment);
  return s;
}

StartupRegistryValues ReadStartupRegistry(const SettingsReader& read) {
  StartupRegistryValues v;
  auto text = [&](std::string_view section, std::string_view key) -> std::optional<std::string> {
    // An unset reader acts like an empty registry, so the defaults of the result stand.
    return read ? read(section, key) : std::nullopt;
  };
  // A window value that holds no number keeps its default rather than becoming 0.
  auto integer = [&](std::string_view section, std::string_view key, std::int32_t& into) {
    const auto t = text(section, key);
    if (t && platform::ParseValPrefix(*t).length > 0) into = SettingConversions::Integer(*t);
  };
  integer("Display", "Top", v.Top);
  integer("Display", "Left", v.Left);
  integer("Display", "Width", v.Width);
  integer("Display", "Height", v.Height);
  // Unlike the window values, a Grid entry without a number becomes 0; only a missing one keeps
  // the default.
  if (auto t = text(kRida, "Grid")) v.Grid = SettingConversions::Number(*t);

  // Hatch values: missing, not a number and 0 each keep the default.
  auto positive_number = [&](std::string_view key, double& into) {
    if (auto t = text(kOptions, key)) {
      const double value = SettingConversions::Number(*t);
      // Negative values are accepted, so an angle of -45 is kept.
      if (value != 0) into = value;
    }
  };
  positive_number("HatchSpacing", v.HatchSpacing);
  positive_number("HatchAngle", v.HatchAngle);

  if (auto t = text(kRida, "DrawToolInUse")) v.DrawToolInUse = SettingConversions::Integer(*t);
  // Applies to the default as well as to a stored value: the tool number is at least 1 from here
  // on.
  if (v.DrawToolInUse < 1) v.DrawToolInUse = 1;
  if (auto t = text(kRida, "Feedrate")) v.Feedrate = *t;
  if (auto t = text(kRida, "ZFeedrate")) {
    v.ZFeedrate = SettingConversions::Number(*t);
    // A stored 0 means half the feed rate: with Feedrate "300" the result is 150. Feedrate must
    // therefore be read first. When the ZFeedrate entry is missing, this step is skipped and the
    // default stays.
    if (v.ZFeedrate == 0) v.ZFeedrate = SettingConversions::Number(v.Feedrate) / 2;
  }
  if (auto t = text(kRida, "Spindle")) v.Spindle = *t;
  if (auto t = text(kRida, "Diameter")) v.Diameter = *t;
  if (auto t = text(kRida, "MillToolInUse")) v.MillToolInUse = *t;
  // The tool is held as text, so it is converted just for this test; a stored "3" stays exactly as
  // written.
  if (SettingConversions::Number(v.MillToolInUse) < 1) v.MillToolInUse = "1";
  // Exactly 1 sets the flag, and any other stored number clears it.
  if (auto t = text("Display", "AutoFit")) v.AutoFitOff = SettingConversions::Number(*t) == 1;
  integer("Display", "Size", v.WindowSize);
  return v;
}

bool SmoothScrollFlag(const std::optional<std::vector<std::string>>& desktop_values) {
  bool flag = false;
  // No list at all gives false, the same as a list without the entry.
  if (!desktop_values) return flag;
  constexpr std::string_view kName = "SmoothScroll";
  for (const std::string& entry : *desktop_values) {
    // Entries read "name   data".
    const std::size_t gap = entry.find("   ");
    // An entry without the three-blank gap has no separate data and is passed over.
    if (gap == std::string::npos) continue;
    // The whole name before the first gap must match, ignoring case, so a longer name that merely
    // starts the same way is not taken.
    if (!platform::EqualIgnoringCase(entry.substr(0, gap), kName)) continue;
    // The gap is three characters wide, so "SmoothScroll   1" leaves "1" and gives true. The loop
    // goes on after a match, so the last matching entry decides.
    flag = SettingConversions::Number(std::string_view(entry).substr(gap + 3)) != 0;
  }
  return flag;
}

}  // namespace marvane::tessmark
