#pragma once
// The File menu's commands: New, Open, Import (with Browse, drag and drop and the recent list
// going through it), Save, Save As and a recent entry. Each asks its questions in a fixed order
// (save changes, replace or merge, the file), decides what happens to the drawing in memory and
// hands the file to the reader of its kind; the window answers the questions and does the
// drawing's work through FileMenuHost.
//
// Cancel at any question or dialog leaves the drawing, its name and flags, the remembered folders
// and the stored settings as they were. A merged drawing (No at "Delete Current Geometry") is in
// no file, so it stays marked changed after the read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessmark/files/drawing_file_context.h"
#include "tessmark/files/file_menu_rules.h"

namespace marvane::tessmark {

enum class SaveChangesAnswer { kYes, kNo, kCancel };

// A file dialog as the commands ask for it. Filter is the "caption|pattern|caption|pattern" list
// of the text table; FilterIndex counts its forms from 1.
struct FileDialogRequest {
  bool SaveForm = false;
  std::string Title;
  std::string Filter;
  std::string Folder;
  std::string Name;
  std::string DefaultExtension;  // with its dot; empty for none
  int FilterIndex = 1;
  // Open or Save As of the drawing itself, which the geometry file manager may answer instead.
  bool DrawingFile = false;
};

struct FileChoice {
  std::string Path;
  int FilterIndex = 1;
};

// Text numbers of the File menu.
struct FileMenuTexts {
  static constexpr int kFilesGeo = 35;
  static constexpr int kDeleteAllGeometry = 368;
  static constexpr int kDeleteCurrentGeometry = 369;
  static constexpr int kDelete = 375;
  static constexpr int kImportFilters = 412;
  static constexpr int kError = 437;
  static constexpr int kImport = 512;
  static constexpr int kNew = 635;
  static constexpr int kNewFile = 633;
  static constexpr int kSaveChanges = 857;
  static constexpr int kTraceNotAvailable = 988;
  static constexpr int kChainFilter = 1162;
  static constexpr int kGeometryFiles = 1163;
  static constexpr int kOpenFilter = 1164;
  static constexpr int kAllFiles = 1165;
  static constexpr int kSaveFilter = 1166;
};

// The main window as the commands use it.
class FileMenuHost {
 public:
  virtual ~FileMenuHost() = default;

  // "Save Changes" with Yes, No and Cancel.
  virtual SaveChangesAnswer AskSaveChanges(const std::string& text, const std::string& title) = 0;
  // A Yes/No question with the critical icon; true for Yes.
  virtual bool AskYesNo(const std::string& text, const std::string& title) = 0;
  // An OK/Cancel question with the critical icon; true for OK.
  virtual bool AskOkCancel(const std::string& text, const std::string& title) = 0;
  // Nothing when the dialog was cancelled.
  virtual std::optional<FileChoice> ChooseFile(const FileDialogRequest& request) = 0;
  virtual void ShowError(const std::string& text, const std::string& title) = 0;

  // Writes the drawing; with confirm the writer asks before it replaces a file.
  virtual void SaveDrawing(const std::string& path, bool confirm) = 0;
  // The Yes of "Delete Current Geometry": an empty drawing, chains cleared, layers visible.
  virtual void ClearForReplace() = 0;
  // The No: a free chain slot for the file's elements; its number, 0 when none is free.
  virtual std::int16_t TakeMergeSlot() = 0;
  // File > New after its questions: the command ended, chains and toolpath choice cleared, an
  // empty drawing named "New File.Geo" in a view at the default scale, fitted.
  virtual void NewDrawing() = 0;
  // Reads the layer line of the "LayerDefault" option (only while the AutoLayer box is checked).
  virtual void ApplyLayerDefault() = 0;
  // Reads the file as its kind; the reader sets the caption and the view.
  virtual void Read(ImportKind kind, const std::string& path) = 0;
  virtual void CancelCommand() = 0;
  virtual void StopBackplot() = 0;
  // After a read: the pointer, the zoom box made the extents, the menus by the counters.
  virtual void FinishRead() = 0;
  virtual void ClearStatus() = 0;

  // The registry store of the program ("Marvane V5").
  virtual std::string ReadRegistry(const std::string& section, const std::string& key) = 0;
  virtual void WriteRegistry(const std::string& section, const std::string& key,
                             const std::string& value) = 0;
  // The recent list as the menu shows it, and a new value stored in the main INI file with the
  // menu filled again from it.
  virtual std::vector<std::string> ShownRecent() = 0;
  virtual void StoreRecent(const std::string& value) = 0;
  // The "RecentFiles" option.
  virtual bool RecentFilesOn() = 0;
  virtual bool FileExists(const std::string& path) = 0;
};

class FileMenuCommands {
 public:
  FileMenuCommands(DrawingFileContext& files, FileMenuHost& window)
      : files_(files), window_(window) {}

  // Folders settled at start-up: the browse folder starts as the geometry folder.
  void SetFolders(const std::string& geometry_folder, const std::string& data_folder);

  void New();
  void Open();
  // The Import entry: the file chosen in the import dialog.
  void Import();
  void Save();
  void SaveAs();
  // The recent entry at index 0 to 7.
  void Recent(int index);
  // Import of a file dropped on the drawing window, chosen in the browser or in the recent list:
  // no dialog.
  void ImportDirect(const std::string& path);

  const std::string& BrowseFolder() const { return browse_folder_; }
  const std::string& ImportFolder() const { return import_folder_; }
  // A file is being read into the drawing. The read gives the message loop turns (progress,
  // Escape), in which the user may choose a File command, drop a file or pick a recent entry:
  // every command here returns at once until the read ends, so that nothing clears, replaces or
  // saves the drawing under the reader.
  bool Reading() const { return reading_; }

 private:
  // False when the user cancelled; Yes saves and asks again while the drawing stays changed.
  bool SaveChangesQuestion();
  // Import of the chosen file, or of `direct` without a dialog.
  void ImportFile(const std::string* direct);
  // True when the file's elements join the drawing as a group.
  bool ReplaceOrMerge();
  void FinishRead(bool merged);
  // The window's read of the file, with Reading() set while it runs.
  void ReadFile(ImportKind kind, const std::string& path);
  void AddToRecent(const std::string& path);
  std::string Text(int number) const { return files_.db.Text(number); }
  std::string& CurrentPath() { return files_.db.Flags.CurrentDrawingName; }

  DrawingFileContext& files_;
  FileMenuHost& window_;
  std::string geometry_folder_;
  std::string data_folder_;
  std::string startup_folder_;
  std::string browse_folder_;
  std::string import_folder_;
  bool reading_ = false;
};

}  // namespace marvane::tessmark
