#pragma once
// The menus of the main window as data: each top-level menu and its entries by control name, with
// the number of the text that gives each caption. The window builds its menu bar from this table;
// every entry reaches the program through one dispatch point by its name.

#include <string>
#include <string_view>
#include <vector>

namespace marvane::tessmark {

class TextTable;

struct MenuEntry {
  std::string_view name;  // the control name, e.g. "mnuFNew"; empty for a separator
  int text = -1;          // caption text number; -1: `fixed_caption`
  std::string_view fixed_caption;
  bool hidden = false;  // hidden until the load step shows it
  bool checkable = false;
  // A heading: the next `children` entries form its submenu, and it runs no command itself.
  int children = 0;
};

struct MenuDefinition {
  std::string_view name;  // e.g. "mnuFile"
  int text = -1;
  std::string_view fixed_caption;
  std::vector<MenuEntry> entries;
  bool hidden = false;
};

// The menu bar in order, and the pop-up menu of the drawing window ("mnuPopup") last.
const std::vector<MenuDefinition>& MainMenuDefinitions();

// The caption of an entry from the table: its text, or its fixed caption. The File menu's Save
// takes "&" and the first word of text 176.
std::string MenuCaption(const TextTable& texts, std::string_view name, int text,
                        std::string_view fixed_caption);

// The control names of the tool bars and panels, with the text numbers of their tooltips.
struct ControlTip {
  std::string_view name;
  int text = -1;
  std::string_view fixed_tip;
};
const std::vector<ControlTip>& MainWindowTooltips();

}  // namespace marvane::tessmark
