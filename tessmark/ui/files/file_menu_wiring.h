#pragma once
// Connects the File menu's commands to the main window: New, Open, Import, Save, Save As and the
// eight recent entries run them, a file dropped on the drawing window is imported, and the
// window answers their questions with message boxes and the file dialog, reads each file kind
// through its reader (drawings, DXF, IGES, toolpaths, chain exports, traced bitmaps) and keeps
// the recent list in the main INI file.

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "common/settings/registry_settings.h"
#include "tessmark/files/file_menu_commands.h"

namespace marvane::tessmark {
struct ToolpathSelectionState;
}

namespace marvane::tessmark::ui {

class frmMain;
class DrawingFileWiring;
class ExchangeWiring;
class ShownToolpathHost;

// The file dialog the commands use: the program's own open and save dialog. Its Filter is the
// text table's "caption|pattern" list.
std::optional<FileChoice> ShowFileDialog(QWidget* parent, const FileDialogRequest& request);

// Traces the dark areas of a bitmap file into a drawing file of lines at the output path; false
// when the picture cannot be read or tracing is not available.
bool TraceToDrawing(const std::string& bitmap, const std::string& output);

class FileMenuWiring : public QObject, private FileMenuHost {
 public:
  // Registers the File menu's entries in place of any earlier handlers and takes drops on the
  // drawing window. The shown toolpath and the toolpath file choice may be missing (the toolpath
  // kinds then read nothing).
  FileMenuWiring(frmMain& window, DrawingFileWiring& files, ExchangeWiring& exchange,
                 ShownToolpathHost* backplot, ToolpathSelectionState* toolpaths,
                 settings::RegistrySettings& registry);
  ~FileMenuWiring() override;

  FileMenuCommands& Commands() { return commands_; }
  // The dialog in which a file is chosen; the program's file dialog unless replaced.
  std::function<std::optional<FileChoice>(const FileDialogRequest&)> ChooseFileDialog;
  // Turns a bitmap into a drawing file at the output path; false when tracing is not possible.
  std::function<bool(const std::string& bitmap, const std::string& output)> TraceBitmap;
  // Run after File > Save or Save As left the drawing with no unsaved changes.
  std::function<void()> DrawingSaved;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SaveChangesAnswer AskSaveChanges(const std::string& text, const std::string& title) override;
  bool AskYesNo(const std::string& text, const std::string& title) override;
  bool AskOkCancel(const std::string& text, const std::string& title) override;
  std::optional<FileChoice> ChooseFile(const FileDialogRequest& request) override;
  void ShowError(const std::string& text, const std::string& title) override;
  void SaveDrawing(const std::string& path, bool confirm) override;
  void ClearForReplace() override;
  std::int16_t TakeMergeSlot() override;
  void NewDrawing() override;
  void ApplyLayerDefault() override;
  void Read(ImportKind kind, const std::string& path) override;
  void CancelCommand() override;
  void StopBackplot() override;
  void FinishRead() override;
  void ClearStatus() override;
  std::string ReadRegistry(const std::string& section, const std::string& key) override;
  void WriteRegistry(const std::string& section, const std::string& key,
                     const std::string& value) override;
  std::vector<std::string> ShownRecent() override;
  void StoreRecent(const std::string& value) override;
  bool RecentFilesOn() override;
  bool FileExists(const std::string& path) override;

  void Trace(const std::string& bitmap);
  void RefreshFolders();
  void SetCaption(const std::string& name);
  void ZoomFit();

  frmMain& window_;
  DrawingFileWiring& files_;
  ExchangeWiring& exchange_;
  ShownToolpathHost* backplot_;
  ToolpathSelectionState* toolpaths_;
  settings::RegistrySettings& registry_;
  FileMenuCommands commands_;
};

}  // namespace marvane::tessmark::ui
