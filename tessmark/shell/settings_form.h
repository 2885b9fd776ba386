#pragma once
// The Settings dialog's values apart from its window: what each box shows for the current user,
// and what Ok writes to the main INI file and changes in the running program, in a fixed order
// with "BarLeft" and "PitchMultiplier" last. The DXF header box is written only when its key was
// stored or the user ticked it, so opening and confirming the dialog never switches the header
// off by itself. Expand-pecking and the tag height are kept in the shared "RidaRevoDuzo" section,
// where start-up and the toolpath options read them.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "tessmark/shell/startup_settings.h"

namespace marvane::tessmark {

// The four programs whose pages the dialog has, in the order of their tabs.
enum class SiblingProgram { kMilling, kTurning, kWire, kBurn };

struct FolderRow {
  SiblingProgram program;
  const char* section;  // base section; the user's own copy is used
  const char* key;
  int caption_text;       // text number of the row caption
  int default_name_text;  // text number of the default folder name
  const char* default_name;
};
// Rows 0..7 of the Folder page, by row number.
extern const std::array<FolderRow, 8> kFolderRows;

// The program file each page needs in the program folder.
const char* SiblingProgramFile(SiblingProgram program);

struct SettingsForm {
  // Which pages are there: Folder only with path changes allowed, the others with their program.
  bool folder_page = false;
  std::array<bool, 4> program_present{};  // by SiblingProgram

  // General.
  bool style_box_visible = false;
  bool old_style = false;  // "Marvane 2000 Style"
  bool bar_left = false;
  bool dxf_polyline = false;
  bool output_dxf_header = false;
  bool header_stored = false;  // "SuppressHeader" held a flag when the dialog opened
  bool line_style = false;
  bool picture_dialog = false;
  bool keyboard = false;
  std::string keyboard_note;  // what ticking the keyboard box starts on this machine
  bool cross_hair = false;
  bool graphic_pointer = false;

  // Folder rows 0..7.
  std::array<std::string, 8> folders;

  // Milling.
  bool expand_pecking = false;
  bool mill_allow_tools = true;
  std::string mill_delay;
  std::string tag_height;
  // Turning.
  bool diameter_input = false;
  bool rear_toolpost = false;
  bool turn_allow_tools = true;
  std::string turn_delay;
  std::string pitch_multiplier;
  // Wire and burn.
  bool wire_layers = true;
  std::string wire_delay;
  bool burn_layers = true;
  std::string burn_delay;
};

// What the dialog needs of the machine and of the running program besides the main INI file.
struct SettingsContext {
  std::string program_folder;
  std::string data_folder;  // with a separator at the end
  std::function<bool(const std::string& path)> exists;
  // A program file ("Lathemark.exe") is installed in the program folder.
  std::function<bool(const char* file)> program_installed;
  // Texts of the default folder names, by text number; built-in names when not set.
  std::function<std::string(int text)> text;
};

// The dialog filled for the current user from the main INI file and the running settings.
SettingsForm LoadSettingsForm(const IniTextReader& read, const StartupSettings& s,
                              const SettingsContext& context);

// What Ok changed that the window must show; the settings record and the values below already
// hold the new state.
struct SettingsApplied {
  bool layout_changed = false;   // the style flag changed: the window is arranged again
  bool moved_bar = false;        // the button bar went to the other side
  int drawing_pointer = 0;       // 0 default, 2 cross-hair, 99 the graphic pointer
  bool pointer_finger = false;   // the main controls take the graphic pointer
  bool folders_changed = false;  // the working folders took the milling rows
  bool refill_files = false;     // the geometry file list is read again
  bool stopped_at_folders = false;
};

struct SettingsTargets {
  StartupSettings& settings;
  std::int16_t& y_sign;
  double& tag_height;
  // The missing-folder question; true for Yes.
  std::function<bool()> ask_create_folders;
  std::function<void(const std::string& folder)> make_folder;
  // Moves the button bar to the other side (which stores the new side itself).
  std::function<void()> move_bar;
};

// Ok: writes and applies every setting in the dialog's order.
SettingsApplied ApplySettingsForm(const SettingsForm& form, const IniTextReader& read,
                                  const IniTextWriter& write, SettingsTargets targets,
                                  const SettingsContext& context);

// The draw delay a box text gives (at least 10) and the animation interval it sets.
double DrawDelayOf(std::string_view text);
std::int32_t AnimationIntervalOf(double draw_delay);

}  // namespace marvane::tessmark
