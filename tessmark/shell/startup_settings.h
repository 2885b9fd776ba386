#pragma once
// The options the main program reads once at start-up from the main INI file and the per-user
// registry store, each with its default and conversion, held in one record that the rest of the
// program reads. The load step calls the readers in its own order, because some of them depend on
// what earlier steps settled (the data folder, the current user, development mode).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings/registry_access.h"
#include "tessmark/drawing/settings_access.h"

namespace marvane::tessmark {

// Reads one main INI value: empty when the key is missing or empty.
using IniTextReader = std::function<std::string(std::string_view section, std::string_view key)>;
using IniTextWriter =
    std::function<void(std::string_view section, std::string_view key, std::string_view value)>;

// Conversions shared by the readers and by the login and settings dialogs that read the same keys.
struct SettingConversions {
  // The numeric value of the leading part of the text; 0 for an empty or non-numeric text.
  static double Number(std::string_view text);
  // Number rounded to the nearest whole number (halves to even), held within 32 bits.
  static std::int32_t Integer(std::string_view text);
  // True when the number is above 0.
  static bool FlagAboveZero(std::string_view text);
  // "True"/"False" in any case or a number; nothing for any other text, the empty one included.
  static std::optional<bool> Boolean(std::string_view text);
  // The value of a stored arithmetic expression ("4/3"); `fallback` when the text is empty or does
  // not evaluate. Only arithmetic is evaluated, never a script.
  static double Expression(std::string_view text, double fallback);
  // Whether a folder text names an absolute path: a UNC path, a drive path, or a native one.
  static bool IsAbsoluteFolder(std::string_view folder);
};

// What the readers need to know besides the stores.
struct StartupContext {
  std::string data_folder;  // with a separator at the end
  std::string current_user;
  bool development_mode = false;
  bool nt_family = true;
  std::int32_t speed_figure = 1000;  // the helper routines' timing figure
  // Texts 603 ("Mill Geometry") and 604 ("Mill Toolpath"), the default folder names.
  std::string geometry_folder_name = "Mill Geometry";
  std::string toolpath_folder_name = "Mill Toolpath";
};

// Main INI options ("Options", "RidaRevoDuzo" and their per-user forms, "Login").
struct StartupSettings {
  // Style.
  bool StyleChoice = false;  // "MarvaneV5"
  bool Style = false;        // "MarvaneV5Style"
  double Aspect = 1.0;
  std::string AppPath;  // only an absolute value is kept

  // User and folders.
  std::string CurrentUser;
  bool AllowPathChanges = false;
  std::string GeometryFolder;           // no separator at the end
  std::string MvnFolder;                // no separator at the end
  std::string ToolpathFolder;           // no separator at the end
  std::string ToolpathFolderSeparated;  // the same with one
  bool AllowTools = false;

  // Display and behaviour.
  bool BarLeft = false;
  bool NoEscMenu = false;
  bool ZoomDotted = false;
  bool RecentFiles = false;
  double PrinterScaleModifier = 205;
  std::int32_t MakeRapidsLine = 0;
  std::int32_t WindowPathByLayer = 0;
  std::int32_t AnnotateHeights = 0;
  std::int32_t ForceRapids = 0;
  double BackPlotDelay = 0.1;
  double DrawDelay = 10;
  std::int32_t AnimationInterval = 10;  // milliseconds
  std::int32_t AnalyseHeight = 0;
  std::int32_t ScaleDimensions = 0;
  std::int32_t DiaArrowsAlwaysOutside = 0;
  std::int32_t SelectTools = 0;

  // Drawing database and views.
  bool PointerFinger = false;
  bool AxesDotted = true;
  double ChainingTolerance = 0.001;
  double ConstructionTolerance = 0.0002;
  std::int32_t ExpandPecking = 1;
  std::int32_t MaximumChains = 99;
  double Scale = 2.0;
  std::string TempFolder;  // with a separator at the end
  std::int32_t MaximumElements = 2000;
  double ArcDrawStep = 0.25;
  double ChordalDeviation = 0.1;
  std::int32_t MouseCursor = 2;
  double GravityField = 8.0;
  bool AxesDisplay = true;
  double MaximumRad = 100000;
  bool ShowOutline = false;
  bool OpenTool = false;
  std::string FontName = "Arial";
  std::string MachiningFonts = "Text,Roman,Solid";

  // Late options.
  bool LineStyle = false;
  std::int32_t ErrorSound = 32;
  bool FlatDxf = false;
  bool DxfPolyline = false;
  bool DxfText = false;
  bool GeometryRequired = true;
  bool HideMenus = false;
  bool ColourLayer = false;
  bool AutoAnalyse = false;
  std::string LayerDefault;
  bool Macro = false;
  bool TextFocus = false;
  bool ChangeDirectory = true;
  bool AllowCheckEntry = false;
  bool AllowStop = true;  // the Set Stop item is shown
  bool AllowElementCount = true;
  bool ForceToolchange = false;
  std::int32_t StopBeforeMove = 0;
  std::int32_t MouseBounce = 100;
  bool BigScreen = false;
  bool AllowSpline = true;  // the Spline item is shown
  bool PictureDialog = true;
  bool ShowVariables = false;
  bool ZeroCircles = false;
  bool AllowCtrl = true;
  std::int32_t Osk = 0;
  std::string OskPath;
  std::int32_t AnalyseFrameAllowance = 250;
};

// Values of the per-user registry store read at start-up besides colours, layers and text style,
// which their own classes read.
struct StartupRegistryValues {
  std::int32_t Top = 795, Left = 840, Width = 11670, Height = 8355;  // twips
  double Grid = 0;
  double HatchSpacing = 5.0;
  double HatchAngle = 45.0;
  std::int32_t DrawToolInUse = 1;
  std::string Feedrate = "200";
  double ZFeedrate = 100;
  std::string Spindle = "1200";
  std::string Diameter;
  std::string MillToolInUse = "10";
  bool AutoFitOff = false;     // "AutoFit" of "Display" is 1
  std::int32_t WindowSize = 0;  // 0 normal, 1 minimised, 2 maximised
  bool SmoothScroll = false;
};

// The readers in the order the load step calls them.
class StartupSettingsReader {
 public:
  StartupSettingsReader(IniTextReader ini, IniTextWriter ini_write, StartupContext context)
      : ini_(std::move(ini)), ini_write_(std::move(ini_write)), context_(std::move(context)) {}

  StartupContext& Context() { return context_; }

  // "MarvaneV5", "MarvaneV5Style", "Aspect", "AppPath".
  void ReadStyle(StartupSettings& s) const;
  // "CurrentUser" and "AllowPathChanges"; the context takes the user.
  void ReadUser(StartupSettings& s);
  // The user's geometry, MVN and toolpath folders, and "AllowTools".
  void ReadFolders(StartupSettings& s) const;
  // "BarLeft" to "SelectTools"; may write "DrawDelay" back.
  void ReadDisplayOptions(StartupSettings& s) const;
  // "PointerFinger" to "MaximumChains", "Scale", "TempDirectory", "MaximumElements",
  // "ArcDrawStep" to "MaximumRad", "ShowOutline", "OpenTool", "FontName", "MachiningFonts".
  void ReadStoreOptions(StartupSettings& s) const;
  // "LineStyle" to "GeometryRequired", "HideMenus".
  void ReadLateOptions(StartupSettings& s) const;
  // "ColourLayer" to "OSKPath" and the analysis frame allowance.
  void ReadFinalOptions(StartupSettings& s, const settings::RegistryKeyLister& machine,
                        const std::function<std::string(std::string_view)>& environment) const;

  // Every reader in order (tests and the login of another user).
  StartupSettings ReadAll(const settings::RegistryKeyLister& machine,
                          const std::function<std::string(std::string_view)>& environment);

 private:
  std::string Read(std::string_view section, std::string_view key) const {
    return ini_ ? ini_(section, key) : std::string();
  }
  std::string User(std::string_view base) const;

  IniTextReader ini_;
  IniTextWriter ini_write_;
  StartupContext context_;
};

// The per-user registry values of the window, grid, hatch and tool panel; `read` gives nothing for
// a missing value. `smooth_scroll_values` lists the current user's "Control Panel\Desktop" key as
// "name   data" texts.
StartupRegistryValues ReadStartupRegistry(const SettingsReader& read);
bool SmoothScrollFlag(const std::optional<std::vector<std::string>>& desktop_values);

}  // namespace marvane::tessmark
