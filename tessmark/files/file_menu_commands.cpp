/*
 * Runs the File menu commands as sequences of questions, flag changes and window calls over one
 * shared drawing state. Open and ImportFile both end in the same chain: ReplaceOrMerge settles the
 * element group, CurrentPath takes the new name, ReadFile hands the file over, and FinishRead
 * resets the group and settles the flags. Import, ImportDirect and Recent reach that chain through
 * ImportFile. Save turns to SaveAs while DrawingNamed is false, and SaveChangesQuestion calls
 * Save, so these two flags link the commands. The order matters, because FinishRead lists whatever
 * CurrentPath holds by then.
 */
#include "tessmark/files/file_menu_commands.h"

#include "common/settings/recent_files.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"

namespace marvane::tessmark {

namespace {

constexpr const char* kImportSection = "RidaRevoDuzoImport";
constexpr const char* kFilterSection = "RidaRevoDuzoFilter";
constexpr const char* kLastImport = "LastImport";

std::string WithSeparator(std::string folder) {
  // An empty folder stays empty: adding a separator would turn "no folder" into the root "/".
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

// The kind Open reads a file as: toolpaths and exchange files by their extension, anything else
// as a drawing.
ImportKind OpenKindOf(std::string_view path) {
  if (platform::EndsWithIgnoringCase(path, ".pst") || platform::EndsWithIgnoringCase(path, ".cnk"))
    return ImportKind::kToolpath;
  if (platform::EndsWithIgnoringCase(path, ".dxf")) return ImportKind::kDxf;
  if (platform::EndsWithIgnoringCase(path, ".igs") || platform::EndsWithIgnoringCase(path, ".iges"))
    return ImportKind::kIges;
  // Files ending in ".bmp", ".chn", ".lnk" or ".tmb" also land here, though ImportKindOf gives
  // them kinds of their own.
  return ImportKind::kDrawing;
}

}  // namespace

void FileMenuCommands::SetFolders(const std::string& geometry_folder,
                                  const std::string& data_folder) {
  // Kept as given, since RecentEntryPath adds a missing separator itself. The start-up folder
  // below needs its separator, because RecentEntryText compares it with the result of FolderOf,
  // which ends in one.
  geometry_folder_ = geometry_folder;
  data_folder_ = WithSeparator(data_folder);
  startup_folder_ = WithSeparator(geometry_folder);
  browse_folder_ = startup_folder_;
}

bool FileMenuCommands::SaveChangesQuestion() {
  // The flag is tested again after each Yes. Cancelling the Save As dialog leaves it set, so the
  // question returns instead of the caller going on and losing the drawing.
  while (files_.db.Flags.DrawingChanged) {
    switch (window_.AskSaveChanges(Text(FileMenuTexts::kSaveChanges), Text(FileMenuTexts::kNew))) {
      case SaveChangesAnswer::kCancel:
        return false;
      case SaveChangesAnswer::kNo:
        // No leaves DrawingChanged set, so a second call would ask again; Recent clears the flag
        // itself for that reason.
        return true;
      case SaveChangesAnswer::kYes:
        Save();
        break;
    }
  }
  return true;
}

bool FileMenuCommands::ReplaceOrMerge() {
  DrawingDatabase& db = files_.db;
  // The store counts its temporary slots too, so a drawing with no elements of its own still has a
  // count up to kTemporarySlots. Such a drawing is replaced without a question, but it is still
  // cleared.
  const bool empty = db.Store.Count <= ElementStore::kTemporarySlots;
  if (empty ||
      window_.AskYesNo(Text(FileMenuTexts::kDeleteCurrentGeometry), Text(FileMenuTexts::kDelete))) {
    window_.ClearForReplace();
    db.Current.Group = 0;
    return false;
  }
  const std::int16_t slot = window_.TakeMergeSlot();
  // Merged elements are marked by the negative slot number: slot 5 gives group -5. When no slot is
  // free the number is 0, the group stays 0, and the read still counts as merged.
  db.Current.Group = static_cast<std::int16_t>(-slot);
  return true;
}

void FileMenuCommands::FinishRead(bool merged) {
  DrawingDatabase& db = files_.db;
  // Only the reads of this command join the group.
  db.Current.Group = 0;
  // While this is false, Save goes through SaveAs instead of writing straight to the path just
  // read.
  files_.flags.DrawingNamed = false;
  // A merged drawing is in no file: it must not be lost unasked at the next close, New or Open.
  db.Flags.DrawingChanged = merged;
  window_.FinishRead();
  // A read that gave no drawing leaves the drawing unnamed; only a file that is there is listed.
  if (window_.FileExists(CurrentPath())) AddToRecent(CurrentPath());
}

void FileMenuCommands::ReadFile(ImportKind kind, const std::string& path) {
  // The destructor resets reading_ on every way out, an exception from Read included. If the flag
  // stayed set, the commands would all return at once from then on.
  struct Flag {
    explicit Flag(bool& flag) : flag_(flag) { flag_ = true; }
    ~Flag() { flag_ = false; }
    bool& flag_;
  } reading(reading_);
  window_.Read(kind, path);
}

void FileMenuCommands::AddToRecent(const std::string& path) {
  if (!window_.RecentFilesOn() || path.empty()) return;
  const std::string entry = RecentEntryText(path, startup_folder_);
  // An empty result means there is nothing to store, and the list stays as it is.
  if (auto value = settings::RecentWithEntryInFront(window_.ShownRecent(), entry)) {
    window_.StoreRecent(*value);
  }
}

void FileMenuCommands::New() {
  if (reading_) return;
  DrawingDatabase& db = files_.db;
  // With nothing beyond the temporary slots, both questions are skipped, even if DrawingChanged is
  // set.
  if (db.Store.Count > ElementStore::kTemporarySlots) {
    if (!SaveChangesQuestion()) return;
    if (!window_.AskOkCancel(Text(FileMenuTexts::kDeleteAllGeometry),
                             Text(FileMenuTexts::kDelete))) {
      return;
    }
  }
  window_.NewDrawing();
  // Reset after NewDrawing, so that the fresh drawing does not count as unsaved work. With
  // DrawingNamed false, the first Save asks for a name although CurrentPath holds one.
  db.Flags.DrawingChanged = false;
  files_.flags.DrawingNamed = false;
  CurrentPath() = Text(FileMenuTexts::kNewFile) + ".Geo";
  window_.ApplyLayerDefault();
}

void FileMenuCommands::Open() {
  if (reading_) return;
  if (!SaveChangesQuestion()) return;
  window_.CancelCommand();

  FileDialogRequest request;
  request.DrawingFile = true;
  request.Title = Text(FileMenuTexts::kGeometryFiles);
  request.Filter = Text(FileMenuTexts::kOpenFilter) + Text(FileMenuTexts::kAllFiles);
  request.FilterIndex = 1;
  const std::string current = CurrentPath();
  // When the current path is a drawing or chain file, the dialog gets a folder but no name. Any
  // other path, such as "/in/part.dxf", is offered again: folder "/in/", name "part.dxf", default
  // extension ".dxf".
  if (platform::EndsWithIgnoringCase(current, ".geo") ||
      platform::EndsWithIgnoringCase(current, ".mvn") ||
      platform::EndsWithIgnoringCase(current, ".chn")) {
    request.Folder = browse_folder_;
  } else {
    const std::string folder(FolderOf(current));
    if (!folder.empty()) browse_folder_ = folder;
    request.Folder = browse_folder_;
    request.Name = std::string(NameOf(current));
    // The last dot counts, so "part.v2.dxf" gives ".dxf".
    const std::size_t dot = request.Name.rfind('.');
    if (dot != std::string::npos) request.DefaultExtension = request.Name.substr(dot);
  }
  const std::optional<FileChoice> choice = window_.ChooseFile(request);
  if (!choice || choice->Path.empty()) return;

  const std::string path = choice->Path;
  files_.flags.DrawingNamed = false;
  window_.ClearStatus();
  // Holds during the read; FinishRead then sets it to whether the file was merged.
  files_.db.Flags.DrawingChanged = true;
  browse_folder_ = std::string(FolderOf(path));
  const bool merged = ReplaceOrMerge();
  // Set before FinishRead, which takes the path for the recent list from here.
  CurrentPath() = path;
  ReadFile(OpenKindOf(path), path);
  FinishRead(merged);
}

void FileMenuCommands::ImportDirect(const std::string& path) {
  if (reading_) return;
  window_.StopBackplot();
  ImportFile(&path);
}

void FileMenuCommands::Import() {
  if (reading_) return;
  ImportFile(nullptr);
}

// Both import routes meet here; a null `direct` means the dialog chooses the file. The file is
// chosen before the save question, so cancelling the dialog costs no question. The settings,
// import folder and drawing flags change after both have passed.
void FileMenuCommands::ImportFile(const std::string* direct) {
  window_.CancelCommand();
  std::string path;
  // Stays 0 for a direct import. ImportKindOf then reads an unknown extension as a drawing.
  int filter_index = 0;
  std::string folder;
  if (direct != nullptr) {
    path = *direct;
    folder = std::string(FolderOf(path));
  } else {
    // The starting folder is the last one imported from in this session, else the folder of the
    // path in the registry, else the data folder.
    folder = import_folder_;
    if (folder.empty()) {
      folder = std::string(FolderOf(window_.ReadRegistry(kImportSection, kLastImport)));
      if (folder.empty()) folder = data_folder_;
    }
    FileDialogRequest request;
    request.Title = Text(FileMenuTexts::kImport);
    request.Filter = Text(FileMenuTexts::kImportFilters) + "Marvane V5" +
                     Text(FileMenuTexts::kFilesGeo) + Text(FileMenuTexts::kChainFilter);
    request.Folder = folder;
    request.Name = ImportProposal(CurrentPath());
    request.DefaultExtension = ".DXF";
    request.FilterIndex = 1;
    const std::string stored(
        platform::TrimSpaces(window_.ReadRegistry(kFilterSection, kLastImport)));
    // Up to three digits and nothing else, so std::stoi can neither throw nor overflow: "12" gives
    // 12, while "", "-1" or "1000" keep form 1.
    if (!stored.empty() && stored.find_first_not_of("0123456789") == std::string::npos &&
        stored.size() < 4) {
      request.FilterIndex = std::stoi(stored);
    }
    const std::optional<FileChoice> choice = window_.ChooseFile(request);
    if (!choice || choice->Path.empty()) return;
    path = choice->Path;
    filter_index = choice->FilterIndex;
  }

  // The last point where the user can back out: ReplaceOrMerge offers only Yes or No.
  if (!SaveChangesQuestion()) return;
  if (direct == nullptr) {
    window_.WriteRegistry(kFilterSection, kLastImport, std::to_string(filter_index));
    window_.WriteRegistry(kImportSection, kLastImport, path);
  }
  import_folder_ = folder;
  files_.flags.DrawingNamed = false;
  files_.db.Flags.DrawingChanged = true;
  const bool merged = ReplaceOrMerge();

  ImportKind kind = ImportKindOf(path, filter_index);
  std::string read_path = path;
  // The path is swapped before CurrentPath is set, so the drawing's name, the recent list and the
  // import folder all refer to the drawing and not to its thumbnail.
  if (kind == ImportKind::kThumbnail) {
    read_path = ThumbnailDrawingPath(path);
    kind = ImportKind::kDrawing;
  }
  CurrentPath() = read_path;
  ReadFile(kind, read_path);
  FinishRead(merged);
  // Replaces the folder set above. For a thumbnail "/parts/TMB/plate.tmb" the next import starts
  // in "/parts/".
  import_folder_ = std::string(FolderOf(read_path));
}

void FileMenuCommands::Save() {
  if (reading_) return;
  const std::string name = CurrentPath();
  if (!files_.flags.DrawingNamed || name.empty()) {
    SaveAs();
    return;
  }
  // With false the writer replaces the file without asking, as the drawing already has this name.
  window_.SaveDrawing(name, false);
}

void FileMenuCommands::SaveAs() {
  if (reading_) return;
  const SaveAsProposal proposal = ProposeSaveAs(CurrentPath(), browse_folder_, startup_folder_);
  FileDialogRequest request;
  request.SaveForm = true;
  request.DrawingFile = true;
  request.Title = Text(FileMenuTexts::kGeometryFiles);
  request.Filter = Text(FileMenuTexts::kSaveFilter) + Text(FileMenuTexts::kAllFiles);
  request.Folder = proposal.Folder;
  request.Name = proposal.Name;
  request.DefaultExtension = proposal.DefaultExtension;
  request.FilterIndex = proposal.FilterIndex;
  const std::optional<FileChoice> choice = window_.ChooseFile(request);
  if (!choice || choice->Path.empty()) return;

  const std::string path = WithDrawingExtension(choice->Path, choice->FilterIndex);
  browse_folder_ = std::string(FolderOf(path));
  const std::string before = CurrentPath();
  const bool named_before = files_.flags.DrawingNamed;
  // Cleared so that the test after SaveDrawing shows what this write did; a value left from an
  // earlier save would look like success.
  files_.flags.DrawingNamed = false;
  CurrentPath() = path;
  window_.SaveDrawing(path, true);
  if (!files_.flags.DrawingNamed) {
    // Not written (No at "Replace File?", or a failed write): the drawing keeps its old name.
    CurrentPath() = before;
    files_.flags.DrawingNamed = named_before;
    return;
  }
  AddToRecent(path);
}

void FileMenuCommands::Recent(int index) {
  if (reading_) return;
  std::vector<std::string> shown = window_.ShownRecent();
  if (index < 0 || static_cast<std::size_t>(index) >= shown.size()) return;
  const std::string entry = shown[static_cast<std::size_t>(index)];
  if (entry.empty()) return;
  const std::string path = RecentEntryPath(entry, geometry_folder_);
  if (window_.FileExists(path)) {
    // Asked here before ImportFile asks its own save question. After No the flag is cleared, so
    // that ImportFile does not put the same question again.
    if (files_.db.Flags.DrawingChanged) {
      const SaveChangesAnswer answer =
          window_.AskSaveChanges(Text(FileMenuTexts::kSaveChanges), Text(FileMenuTexts::kNew));
      if (answer == SaveChangesAnswer::kCancel) return;
      if (answer == SaveChangesAnswer::kYes) {
        Save();
        // Asks again only if the drawing is still changed after Save, for instance when its dialog
        // was cancelled.
        if (!SaveChangesQuestion()) return;
      } else {
        files_.db.Flags.DrawingChanged = false;
      }
    }
    ImportDirect(path);
    browse_folder_ = std::string(FolderOf(path));
    return;
  }
  // The entry's file is gone, so the entry is dropped from the list and the user is given the Open
  // dialog instead.
  window_.StoreRecent(settings::RecentWithoutEntry(shown, static_cast<std::size_t>(index)));
  window_.StopBackplot();
  Open();
}

}  // namespace marvane::tessmark
