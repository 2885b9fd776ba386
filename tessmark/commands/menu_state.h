#pragma once
// Which menu entries of the main window are enabled, derived from the element counters and the
// chain slots. The rules are plain functions over a set of switches, so they are tested without a
// window; the window applies the switches to its menu entries.

#include <map>
#include <string>
#include <string_view>

#include "tessmark/drawing/chain_slots.h"
#include "tessmark/drawing/element_store.h"

namespace marvane::tessmark {

// The enabled state of menu entries by control name.
class MenuSwitches {
 public:
  virtual ~MenuSwitches() = default;
  virtual void Enable(std::string_view entry, bool enabled) = 0;
  // Whether a printer is installed; the print entries follow the file menus only then.
  virtual bool PrinterInstalled() const { return false; }
};

// The switches as a table: what the rules decided, for tests and for a window applying them.
class MenuStateTable : public MenuSwitches {
 public:
  void Enable(std::string_view entry, bool enabled) override {
    state_[std::string(entry)] = enabled;
  }
  bool PrinterInstalled() const override { return printer_; }
  void SetPrinterInstalled(bool installed) { printer_ = installed; }
  // Nothing when the rules never touched the entry.
  const bool* Find(std::string_view entry) const {
    const auto it = state_.find(std::string(entry));
    return it == state_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, bool>& Entries() const { return state_; }

 private:
  std::map<std::string, bool> state_;
  bool printer_ = false;
};

// The construction, chain and file menus from the counters. Negative counters count as 0 (and are
// set to 0).
void UpdateMenusByCounts(ElementCounters& counters, MenuSwitches& menus);

// The file and drawing-wide entries together; the print entries only when a printer exists.
void EnableFileMenus(bool enabled, MenuSwitches& menus);

// What the chain menus look at besides the slots.
struct ChainMenuFacts {
  bool chain_file_exists = false;  // a ".CM$" file lies in the temp folder
  bool chain_started = false;
};

// Sets ChainInUse from the slots; when a slot is in use, enables the chain entries (and the ones
// that need a chain file when one exists or a chain is being built).
void EnableChainMenus(ChainSlotTable& chain_slots, const ChainMenuFacts& facts,
                      MenuSwitches& menus);

// Sets ChainInUse from the slots; when none is in use, disables the chain entries. Returns true
// when it disabled them, so the caller can release the groups and chains of the drawing.
bool DisableChainMenus(ChainSlotTable& chain_slots, MenuSwitches& menus);

}  // namespace marvane::tessmark
