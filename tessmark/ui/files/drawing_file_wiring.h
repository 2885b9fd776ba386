#pragma once
// Connects the drawing files to the main window: the drawing reader behind File > New and the
// drawing named on the command line, the writer behind File > Save and the store's spill saves,
// the chain blocks of a drawing written back as chain temp files through the window's chain
// slots, and the thumbnail saved beside every drawing from the hidden thumbnail view.

#include <functional>
#include <memory>
#include <string>

#include "tessmark/files/drawing_file_context.h"
#include "tessmark/files/drawing_file_loader.h"
#include "tessmark/files/drawing_file_shell.h"
#include "tessmark/files/drawing_writer.h"
#include "tessmark/files/thumbnails.h"

namespace marvane::tessmark {
// Kept out of this header: the chain context's header does not compile after Qt's headers.
struct ChainContext;
class DeleteCommands;
}  // namespace marvane::tessmark

namespace marvane::tessmark::ui {

class frmMain;

// The main window as the drawing reader and writer see it.
class WindowFileHost : public DrawingFileHost {
 public:
  WindowFileHost(frmMain& window, ChainContext& chains) : window_(window), chains_(chains) {}

  // The delete commands whose undelete stack a save clears.
  DeleteCommands* Deletes = nullptr;

  void ShowStatus(const std::string& text) override;
  void ShowProgress(std::int32_t value, std::int32_t maximum) override;
  void HideProgress() override;
  void YieldEvents() override;
  bool AbortRequested() const override;
  void ClearAbort() override;
  void SetAbort() override;
  bool AskYesNo(const std::string& text, const std::string& title) override;
  bool AllowWriteAccess(const std::string& path) override;
  void ErrorBeep() override;
  void SetCaption(const std::string& caption) override;
  void EnableCommand(FileMenuCommand command, bool enabled) override;
  int CommandCode() const override;
  void DrawCurrent(CurrentElement& element, std::int16_t colour) override;
  void SetBusyPointer(bool busy) override;
  void EnableChainMenus() override;
  void RefreshMainView() override;
  double ThumbnailWidthRatio() const override;
  void ClearUndeleteState() override;
  void DrawGridAndAxes() override;
  void SetTextFont(double height) override;
  bool AxisVisible() const override;
  void SetAxisVisible(bool visible) override;
  void SelectViewButton(bool iso) override;
  void LayersChanged() override;

 private:
  frmMain& window_;
  ChainContext& chains_;
};

// File > Import and File > New as the window runs them: the reader's work, then the caption, the
// menus and the view.
class WindowDrawingLoader : public DrawingLoader {
 public:
  WindowDrawingLoader(frmMain& window, DrawingFileLoader& loader)
      : window_(window), loader_(loader) {}

  // Runs before every read: the folders and options the load step settled.
  std::function<void()> Prepare;

  void NewDrawing() override;
  // A drawing file keeps the view it was saved with; a file without one is fitted to the window.
  void ImportDrawing(const std::string& path) override;

 private:
  frmMain& window_;
  DrawingFileLoader& loader_;
};

class DrawingFileWiring {
 public:
  // Becomes the window's loader and the store's saver.
  explicit DrawingFileWiring(frmMain& window);
  DrawingFileWiring(const DrawingFileWiring&) = delete;
  DrawingFileWiring& operator=(const DrawingFileWiring&) = delete;
  ~DrawingFileWiring();

  // A save compacts the store, which moves the elements the undelete stack and Oops point at:
  // they are cleared with it.
  void ConnectDeletes(DeleteCommands& deletes);

  // Takes the folders and options the load step settled; every read and write calls it first.
  void RefreshOptions();

  DrawingFileContext& Context();
  DrawingWriter& Writer();
  DrawingFileLoader& Reader();
  DrawingLoader& Loader();
  ChainContext& Chains();
  ThumbnailMaker& Thumbnails();

 private:
  frmMain& window_;
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace marvane::tessmark::ui
