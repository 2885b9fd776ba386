#pragma once
// What the element routines need of the rest of the program: the user's messages, drawing of
// added elements, the fitted view, the command state and the menus. Each is optional; a routine
// whose hook is missing skips that step, and UnsetHooks names the ones left unset.

#include <cstdint>
#include <functional>
#include <string>

#include "tessmark/drawing/drawing_saver.h"
#include "tessmark/drawing/machining_bar_buttons.h"
#include "tessmark/drawing/element_record.h"
#include "tessmark/drawing/unset_hooks.h"

namespace marvane::tessmark {

enum class MessageIcon { kInformation, kWarning, kError, kQuestion };

// Messages to the user. The window side shows them; tests record them.
class ShellMessages {
 public:
  virtual ~ShellMessages() = default;
  virtual void ShowMessageBox(const std::string& text, const std::string& title,
                              MessageIcon icon) = 0;
  // The platform's message beep of the given type.
  virtual void Beep(int type) = 0;
  // Empties the prompt line.
  virtual void ClearPrompt() = 0;
};

// A numbered user-interface text.
using ShellTextLookup = std::function<std::string(int number)>;

// Draws the current element, just stored, in the given colour (copy-pen mode, visible layers).
using ElementDrawHook = std::function<void(CurrentElement& element, std::int16_t colour)>;

// The extents of the drawing shown in the current view, widened while the view follows the
// drawing.
class DrawingExtentsHook {
 public:
  virtual ~DrawingExtentsHook() = default;
  // Either view rotation angle is not 0.
  virtual bool ViewRotated() const = 0;
  // Widens the extents with a drawing point (rotated into view coordinates when the view is
  // rotated); true when they changed.
  virtual bool Widen(double x, double y, double z) = 0;
  // Zooms the current view to the extents and redraws it.
  virtual void ZoomToExtents() = 0;
};

// The rest of the program as the element routines reach it.
struct ElementStoreHooks {
  ElementDrawHook DrawElement;
  DrawingExtentsHook* Extents = nullptr;
  // The command in progress (nCommand); 0 when none.
  std::function<int()> CommandCode;
  // The AutoFit item of the Window menu is checked.
  std::function<bool()> AutoFitChecked;
  // The Zoom Fit command.
  std::function<void()> ZoomFit;
  // Sets the program's abort flag.
  std::function<void()> SetAbortFlag;
  // Gives the current view's drawing window the current drawing cursor back.
  std::function<void()> RestoreDrawingCursor;
  // Enables the menu items of points once the drawing holds one (P-Delete, Points Only).
  std::function<void()> EnablePointMenus;
  // Enables and disables the element menus from the counters.
  std::function<void()> UpdateMenusByCounts;
  // Reports a numbered construction error (11: radius greater than the maximum).
  std::function<void(int code)> ReportConstructionError;
  // The machining bar, whose Hand Rough button the first stored element enables.
  MachiningBarButtons* MachiningBar = nullptr;
  // The drawing writer, which saves a full store in development mode.
  DrawingSaver* Saver = nullptr;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("ElementStoreHooks")
        .Check("DrawElement", DrawElement)
        .Check("Extents", Extents)
        .Check("CommandCode", CommandCode)
        .Check("AutoFitChecked", AutoFitChecked)
        .Check("ZoomFit", ZoomFit)
        .Check("SetAbortFlag", SetAbortFlag)
        .Check("RestoreDrawingCursor", RestoreDrawingCursor)
        .Check("EnablePointMenus", EnablePointMenus)
        .Check("UpdateMenusByCounts", UpdateMenusByCounts)
        .Check("ReportConstructionError", ReportConstructionError)
        .Check("MachiningBar", MachiningBar)
        .Check("Saver", Saver)
        .Names();
  }
};
static_assert(sizeof(ElementStoreHooks) == HookStructSize(9, 3), "list a new hook in UnsetHooks");

struct StoreOptions {
  double MaximumRad = 100000;  // "MaximumRad" of section "Options"
  bool DevelopmentMode = false;
};

}  // namespace marvane::tessmark
