/*
 * Converts between stored settings text and the values of the settings dialog, in both directions.
 * LoadSettingsForm builds a plain form from the INI keys and the running StartupSettings, and
 * ApplySettingsForm later takes the edited form, writes the keys and updates the running values
 * through SettingsTargets. The table kFolderRows ties the two together: its row numbers index the
 * form's folders when loading and again when storing. Most keys go through the current user's
 * section, while a few, such as "OSK" and "TagHeight", are read and written in the base section
 * itself.
 */
#include "tessmark/shell/settings_form.h"

#include <algorithm>
#include <cmath>

#include "common/settings/main_ini.h"
#include "common/settings/settings_paths.h"
#include "platform/number_forms.h"
#include "platform/text_helpers.h"

namespace marvane::tessmark {

namespace {

using C = SettingConversions;

constexpr const char* kRida = "RidaRevoDuzo";
constexpr const char* kTurn = "ToolPathTurn";
constexpr const char* kWire = "ToolPathWire";
constexpr const char* kBurn = "ToolPathBurn";
constexpr const char* kOptions = "Options";

const char* Flag(bool on) {
  return on ? "1" : "0";
}

// A box that is unticked only when its key holds false.
bool TickedUnlessFalse(std::string_view stored) {
  return C::Boolean(stored).value_or(true);
}

// Strips repeated separators but keeps a single last character, so "/data/geo//" becomes
// "/data/geo" while "/" stays as it is and does not turn into an empty path.
std::string WithoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

int ProgramIndex(SiblingProgram program) {
  return static_cast<int>(program);
}

}  // namespace

// The row number is the contract here: SettingsForm::folders uses it, and ApplySettingsForm names
// rows by number. The order is irregular, with the wire toolpath in row 4 before the wire geometry
// in row 5, so moving a row means changing the pairs in the folder step too.
const std::array<FolderRow, 8> kFolderRows = {{
    {SiblingProgram::kMilling, kRida, "GeometryDirectory", 56, 603, "Mill Geometry"},
    {SiblingProgram::kTurning, kTurn, "GeometryDirectory", 92, 995, "Turn Geometry"},
    {SiblingProgram::kMilling, kRida, "ToolPathDirectory", 56, 604, "Mill Toolpath"},
    {SiblingProgram::kTurning, kTurn, "ToolPathDirectory", 92, 996, "Turn Toolpath"},
    {SiblingProgram::kWire, kWire, "ToolPathDirectory", 102, 1027, "Wire Toolpath"},
    {SiblingProgram::kWire, kWire, "GeometryDirectory", 102, 1025, "Wire Geometry"},
    {SiblingProgram::kBurn, kBurn, "GeometryDirectory", 24, 269, "Burn Geometry"},
    {SiblingProgram::kBurn, kBurn, "ToolPathDirectory", 24, 270, "Burn Toolpath"},
}};

const char* SiblingProgramFile(SiblingProgram program) {
  switch (program) {
    case SiblingProgram::kMilling:
      return "Tessmark.exe";
    case SiblingProgram::kTurning:
      return "Lathemark.exe";
    case SiblingProgram::kWire:
      return "Sparkmark.exe";
    case SiblingProgram::kBurn:
      return "Flamemark.exe";
  }
  // Reached only by a value outside the enumeration, since the switch returns for all four
  // programs.
  return "";
}

// Applies a floor of 10: "4" gives 10 and "250" gives 250.
double DrawDelayOf(std::string_view text) {
  return std::max(10.0, C::Number(text));
}

// Delays below 1000 are rounded to the nearest whole number with halves going to the even one, so
// 250.5 gives 250. From 1000 upwards the result drops back to 10.
std::int32_t AnimationIntervalOf(double draw_delay) {
  return draw_delay < 1000 ? static_cast<std::int32_t>(platform::RoundHalfEven(draw_delay)) : 10;
}

// Fills the form without writing anything. Values the program already holds come from the settings
// record, and the rest is read from the INI through "in" for the user's section or "read" for the
// base section. A context callback that is not set counts as "not there", so the form can be
// filled without it.
SettingsForm LoadSettingsForm(const IniTextReader& read, const StartupSettings& s,
                              const SettingsContext& context) {
  const std::string& user = s.CurrentUser;
  const auto in = [&](const char* base, std::string_view key) {
    return read(settings::PerUserSection(base, user), key);
  };
  SettingsForm f;
  f.folder_page = C::Boolean(read(kOptions, "AllowPathChanges")).value_or(false);
  for (auto program : {SiblingProgram::kMilling, SiblingProgram::kTurning, SiblingProgram::kWire,
                       SiblingProgram::kBurn}) {
    f.program_present[static_cast<std::size_t>(ProgramIndex(program))] =
        context.program_installed && context.program_installed(SiblingProgramFile(program));
  }

  f.style_box_visible = s.StyleChoice;
  f.old_style = !s.Style;
  f.bar_left = s.BarLeft;
  f.dxf_polyline = s.DxfPolyline;
  const auto header = C::Boolean(read(kOptions, "SuppressHeader"));
  f.header_stored = header.has_value();
  // The key says "suppress" and the box says "output", so the flag is inverted. A stored false
  // ticks the box. A stored true and a missing key both leave it unticked, and header_stored keeps
  // those two cases apart for the time of writing.
  f.output_dxf_header = header.has_value() && !*header;
  f.line_style = s.LineStyle;
  f.picture_dialog = s.PictureDialog;
  f.keyboard = s.Osk >= 1;
  const bool keyboard_found = !s.OskPath.empty() && context.exists && context.exists(s.OskPath);
  f.keyboard_note = keyboard_found
                        ? "Keyboard program: " + s.OskPath
                        : "No keyboard program found: the keyboard command set for this machine "
                          "is started, if there is one";
  f.cross_hair = s.MouseCursor == 2;
  f.graphic_pointer = s.PointerFinger;

  for (std::size_t row = 0; row < kFolderRows.size(); ++row) {
    const FolderRow& r = kFolderRows[row];
    std::string stored(platform::TrimSpaces(in(r.section, r.key)));
    // An empty row shows a default under the data folder, for example the data folder followed by
    // "Mill Geometry". The name is appended directly, so data_folder has to end with a separator.
    // The default goes into the form, and into the INI only if the dialog is applied.
    if (stored.empty()) {
      const std::string name = context.text ? context.text(r.default_name_text) : std::string();
      stored = context.data_folder + (name.empty() ? std::string(r.default_name) : name);
    }
    f.folders[row] = stored;
  }

  // Expand-pecking and the tag height are kept where the toolpath code reads them.
  f.expand_pecking = s.ExpandPecking == 1;
  f.mill_allow_tools = TickedUnlessFalse(in(kRida, "AllowTools"));
  f.mill_delay = in(kRida, "DrawDelay");
  f.tag_height = read(kRida, "TagHeight");
  // An empty text, or one that works out to zero, is shown as "1.0".
  if (f.tag_height.empty() || C::Expression(f.tag_height, 0) == 0) f.tag_height = "1.0";

  f.diameter_input = C::FlagAboveZero(in(kTurn, "DiameterInput"));
  // Zero and negative numbers mean a rear toolpost. This matches the values written on applying:
  // "0" for rear and "1" for front.
  f.rear_toolpost = C::Number(in(kTurn, "AxisDirection")) <= 0;
  f.turn_allow_tools = TickedUnlessFalse(in(kTurn, "AllowTools"));
  f.turn_delay = in(kTurn, "DrawDelay");
  f.pitch_multiplier = in(kTurn, "PitchMultiplier");
  f.wire_layers = TickedUnlessFalse(in(kWire, "AutoLayerSelection"));
  f.wire_delay = in(kWire, "DrawDelay");
  f.burn_layers = TickedUnlessFalse(in(kBurn, "AutoLayerSelection"));
  f.burn_delay = in(kBurn, "DrawDelay");
  return f;
}

// Writes the form in numbered steps and changes the running settings alongside. Refusing to create
// missing folders ends the folder step only: what was written before it stays, and "BarLeft" and
// "PitchMultiplier" are still stored. The result tells the window what to redraw or reload.
SettingsApplied ApplySettingsForm(const SettingsForm& f, const IniTextReader& read,
                                  const IniTextWriter& write, SettingsTargets t,
                                  const SettingsContext& context) {
  StartupSettings& s = t.settings;
  // A copy, so that all sections written here belong to one user even if a callback changes the
  // record.
  const std::string user = s.CurrentUser;
  const auto out = [&](const char* base, std::string_view key, std::string_view value) {
    write(settings::PerUserSection(base, user), key, value);
  };
  const auto exists = [&](const std::string& path) {
    return context.exists && context.exists(path);
  };
  SettingsApplied applied;

  // 1. Keyboard and picture dialog. A keyboard program that is not there gives mode 2.
  if (!f.keyboard) {
    s.Osk = 0;
  } else {
    // A mode of 2 is kept as it is. Mode 1 needs a program path that exists, so a ticked box with
    // an empty or missing path becomes 2.
    s.Osk = (s.Osk == 2 || s.OskPath.empty() || !exists(s.OskPath)) ? 2 : 1;
  }
  write(kOptions, "OSK", std::to_string(s.Osk));
  out(kOptions, "PictureDialog", Flag(f.picture_dialog));
  s.PictureDialog = f.picture_dialog;

  // 2. Style, only where the user could choose it.
  if (f.style_box_visible) {
    const bool style = !f.old_style;
    write(kOptions, "MarvaneV5Style", Flag(style));
    // Compared before s.Style is overwritten on the next line; the other way round no change would
    // ever be reported.
    applied.layout_changed = style != s.Style;
    s.Style = style;
  }

  // 3. Pointers.
  const int pointer = f.cross_hair ? 2 : (f.graphic_pointer ? 99 : 0);
  // The cross-hair wins when both boxes are ticked: the number stored is 2, yet "PointerFinger" is
  // still stored as 1. With neither ticked the number is 0.
  out(kOptions, "MouseCursor", std::to_string(pointer));
  out(kOptions, "PointerFinger", Flag(f.graphic_pointer));
  s.MouseCursor = pointer;
  s.PointerFinger = f.graphic_pointer;
  applied.drawing_pointer = pointer;
  applied.pointer_finger = f.graphic_pointer;

  // 4. Turning axes, DXF, line style, pecking.
  if (!f.rear_toolpost && t.y_sign != -1) {
    // The sign in the running program decides whether "AxisDirection" is written. Front goes with
    // -1 and "1", rear with 1 and "0"; if the sign already fits the box, the key is left alone.
    t.y_sign = -1;
    out(kTurn, "AxisDirection", "1");
  } else if (f.rear_toolpost && t.y_sign != 1) {
    t.y_sign = 1;
    out(kTurn, "AxisDirection", "0");
  }
  out(kTurn, "DiameterInput", Flag(f.diameter_input));
  // Unticked is also what an absent key shows: writing it then would turn the header off unasked.
  if (f.header_stored || f.output_dxf_header) {
    write(kOptions, "SuppressHeader", Flag(!f.output_dxf_header));
  }
  out(kOptions, "DXFPolyline", Flag(f.dxf_polyline));
  s.DxfPolyline = f.dxf_polyline;
  out(kOptions, "LineStyle", Flag(f.line_style));
  s.LineStyle = f.line_style;
  write(kRida, "ExpandPecking", Flag(f.expand_pecking));
  s.ExpandPecking = f.expand_pecking ? 1 : 0;

  // 5. Bar side.
  if (f.bar_left != s.BarLeft && t.move_bar) {
    // The callback switches sides, it does not set one, so it must run only when the wanted side
    // differs from the current one.
    t.move_bar();
    applied.moved_bar = true;
  }

  // 6. Backplot tools and layer selection.
  out(kTurn, "AllowTools", Flag(f.turn_allow_tools));
  out(kRida, "AllowTools", Flag(f.mill_allow_tools));
  s.AllowTools = f.mill_allow_tools;
  out(kWire, "AutoLayerSelection", Flag(f.wire_layers));
  out(kBurn, "AutoLayerSelection", Flag(f.burn_layers));

  // 7. Draw delays and tag height.
  s.DrawDelay = DrawDelayOf(f.mill_delay);
  // The animation interval follows the milling delay. The INI gets the box text unchanged, while
  // the running value has the floor applied: "4" is stored as "4" and runs as 10.
  s.AnimationInterval = AnimationIntervalOf(s.DrawDelay);
  t.tag_height = C::Expression(f.tag_height, 0);
  write(kRida, "TagHeight", f.tag_height);
  out(kRida, "DrawDelay", f.mill_delay);
  out(kTurn, "DrawDelay", f.turn_delay);
  out(kWire, "DrawDelay", f.wire_delay);
  out(kBurn, "DrawDelay", f.burn_delay);

  // 8. Folders.
  bool stopped = false;
  // The permission is read again from the INI; the form's folder_page is not consulted.
  if (C::Boolean(read(kOptions, "AllowPathChanges")).value_or(false)) {
    const std::pair<SiblingProgram, std::array<int, 2>> order[] = {
        {SiblingProgram::kTurning, {1, 3}},
        {SiblingProgram::kMilling, {0, 2}},
        {SiblingProgram::kWire, {5, 4}},
        {SiblingProgram::kBurn, {6, 7}}};
    for (const auto& [program, rows] : order) {
      std::string geometry = f.folders[static_cast<std::size_t>(rows[0])];
      std::string toolpath = f.folders[static_cast<std::size_t>(rows[1])];
      // Trimmed before the existence check, so the check, the folder creation and the stored value
      // use the same spelling.
      if (program == SiblingProgram::kMilling) toolpath = WithoutTrailingSeparator(toolpath);
      const bool present = f.program_present[static_cast<std::size_t>(ProgramIndex(program))];
      if (present && !(exists(geometry) && exists(toolpath))) {
        // The question comes up for one program at a time. After a No, programs earlier in the
        // order have their folders stored, while this one and those after it keep their old keys.
        // An unset callback counts as No.
        if (!t.ask_create_folders || !t.ask_create_folders()) {
          stopped = true;
          break;
        }
        if (t.make_folder) {
          t.make_folder(geometry);
          t.make_folder(toolpath);
        }
      }
      const FolderRow& row = kFolderRows[static_cast<std::size_t>(rows[0])];
      out(row.section, "GeometryDirectory", geometry);
      out(row.section, "ToolPathDirectory", toolpath);
    }
    if (!stopped) {
      // Only the milling rows, 0 and 2, become the running program's working folders.
      s.GeometryFolder = WithoutTrailingSeparator(f.folders[0]);
      s.ToolpathFolder = WithoutTrailingSeparator(f.folders[2]);
      s.ToolpathFolderSeparated = settings::WithTrailingSeparator(s.ToolpathFolder);
      applied.folders_changed = true;
    }
  }
  applied.stopped_at_folders = stopped;
  // Also true when path changes are not allowed, because the folder step was then skipped and not
  // stopped.
  applied.refill_files = !stopped;

  // 10. Last of all.
  out(kOptions, "BarLeft", Flag(f.bar_left));
  out(kTurn, "PitchMultiplier", f.pitch_multiplier);
  return applied;
}

}  // namespace marvane::tessmark
