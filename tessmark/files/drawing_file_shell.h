#pragma once
// What the drawing file reader and writer need of the main window besides the drawing database:
// the status line, the progress bar, the message loop, questions, menus and the few drawing calls.
// Every call does nothing by default, so tests and batch callers fill in only what they watch.

#include <cstdint>
#include <string>

#include "tessmark/drawing/element_record.h"

namespace marvane::tessmark {

// Menu commands the reader and the writer enable or disable.
enum class FileMenuCommand {
  kGroupToChain,    // "Group to Ch&ain"
  kHatch,           // "&Hatch"
  kHatchToLines,    // "Hatch to &Lines"
  kPointUndelete,   // "P-&UnDelete"
  kLineUndelete,    // "L-&UnDelete"
  kCircleUndelete,  // "C-&UnDelete"
};

class DrawingFileHost {
 public:
  virtual ~DrawingFileHost() = default;

  virtual void ShowStatus(const std::string& text) { (void)text; }
  // The progress bar at value of maximum; HideProgress takes it away.
  virtual void ShowProgress(std::int32_t value, std::int32_t maximum) {
    (void)value;
    (void)maximum;
  }
  virtual void HideProgress() {}
  // A turn of the message loop at most every 1.2 seconds.
  virtual void YieldEvents() {}
  // Escape, Cancel or Stop was pressed (the abort flag); ClearAbort clears it, SetAbort sets it.
  virtual bool AbortRequested() const { return false; }
  virtual void ClearAbort() {}
  virtual void SetAbort() {}
  // A Yes/No question with the critical icon; true for Yes.
  virtual bool AskYesNo(const std::string& text, const std::string& title) {
    (void)text;
    (void)title;
    return true;
  }
  // The read-only question before a file is written; true allows the write.
  virtual bool AllowWriteAccess(const std::string& path) {
    (void)path;
    return false;
  }
  virtual void ErrorBeep() {}
  // The main window's caption.
  virtual void SetCaption(const std::string& caption) { (void)caption; }
  virtual void EnableCommand(FileMenuCommand command, bool enabled) {
    (void)command;
    (void)enabled;
  }
  // The command in progress (nCommand).
  virtual int CommandCode() const { return 0; }
  // Writes every chain temp file as chain blocks (the chain-save command).
  virtual void ExportChains(const std::string& path) { (void)path; }
  // Clears the undelete stack and the deleted-chain marker after a save.
  virtual void ClearUndeleteState() {}

  // Drawing: the current element in a colour, the grid and axes of the current view, the text
  // font for a height, the axis check, the view buttons (XY or ISO), the pointer.
  virtual void DrawCurrent(CurrentElement& element, std::int16_t colour) {
    (void)element;
    (void)colour;
  }
  virtual void DrawGridAndAxes() {}
  virtual void SetTextFont(double height) { (void)height; }
  virtual bool AxisVisible() const { return false; }
  virtual void SetAxisVisible(bool visible) { (void)visible; }
  virtual void SelectViewButton(bool iso) { (void)iso; }
  virtual void SetBusyPointer(bool busy) { (void)busy; }
  // The layer window, the layer button and the colour bar show the layer table again.
  virtual void LayersChanged() {}
  // The chain commands follow the chain slots in use.
  virtual void EnableChainMenus() {}
  // Refreshes the main view once while a large file is read.
  virtual void RefreshMainView() {}
  // Width of the hidden thumbnail view over that of the main view.
  virtual double ThumbnailWidthRatio() const { return 1.0; }
};

}  // namespace marvane::tessmark
