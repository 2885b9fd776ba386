// The chain context names a constructor parameter "slots", which Qt's headers define away: the
// chain headers go before any Qt header.
#include "tessmark/geometry/chaining.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
// Qt headers may follow.
#include "tessmark/ui/files/file_menu_wiring.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <filesystem>

#include "common/settings/recent_files.h"
#include "platform/bitmap_trace.h"
#include "platform/file_io.h"
#include "platform/qt/qt_strings.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/files/traced_drawing.h"
#include "tessmark/toolpath/toolpath_file_selection.h"
#include "tessmark/ui/files/exchange_wiring.h"
#include "tessmark/ui/files/shown_toolpath_host.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/message_boxes.h"

namespace marvane::tessmark::ui {

namespace {

using platform::ToQString;

// The entries are "mnuFRecent0" to "mnuFRecent7". The constructor registers this many handlers and
// ShownRecent() reads back at most this many, so the window's menu has to use the same numbering
// from 0.
constexpr int kRecentEntries = 8;
// The trace writes its drawing here, in the data folder.
constexpr const char* kTraceOutput = "Shape.mvn";
// New writes the default layer line into this file of the data folder and reads it back.
constexpr const char* kLayerDefaultFile = "MyTempMVN.Geo";

// The "caption|pattern|caption|pattern" list as dialog forms ("caption (pattern)"), patterns
// joined by ";" becoming blank-separated.
QStringList DialogForms(const std::string& filter) {
  // "Drawing|*.a;*.b|All|*.*" splits into four parts and gives "Drawing (*.a *.b)" and "All
  // (*.*)". Qt takes the patterns from inside the brackets and expects blanks between them.
  const QStringList parts = ToQString(filter).split('|');
  QStringList forms;
  // Parts are taken in pairs, so a last caption with no pattern after it is dropped. An empty
  // filter splits into one empty part and gives an empty list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() && parts[i + 1].isEmpty()) continue;
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(';', ' ');
    forms << parts[i].trimmed() + " (" + patterns + ")";
  }
  return forms;
}

}  // namespace

// Works by threshold: the picture is turned to grey, each pixel becomes dark or light, the
// outlines of the dark areas are found and their drawing text is written to the output. A failed
// write also returns false, so true means that the output file is there to be read.
bool TraceToDrawing(const std::string& bitmap, const std::string& output) {
  if (!platform::BitmapTraceAvailable()) return false;
  const QImage picture(QString::fromStdString(bitmap));
  if (picture.isNull()) return false;
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  platform::TraceBitmap dark;
  dark.width = grey.width();
  dark.height = grey.height();
  // One entry per pixel, row after row. The cast makes the product a std::size_t, so a large
  // picture does not overflow int.
  dark.dark.resize(static_cast<std::size_t>(dark.width) * dark.height);
  for (int y = 0; y < dark.height; ++y) {
    // QImage may pad its rows, so each row is fetched by its own pointer instead of stepping
    // through the picture by width.
    const uchar* row = grey.constScanLine(y);
    for (int x = 0; x < dark.width; ++x) {
      // Format_Grayscale8 holds one byte per pixel: 127 still counts as dark, 128 as light. In a
      // picture 10 wide, the pixel at x 3, y 2 lands at index 23.
      dark.dark[static_cast<std::size_t>(y) * dark.width + x] = row[x] < 128;
    }
  }
  const auto outlines = platform::TraceOutlines(dark);
  if (!outlines) return false;
  const std::string text = TracedDrawingText(*outlines, dark.height);
  // ReplaceFile hands back a value only on failure, hence the negation.
  return !platform::ReplaceFile(output, text).has_value();
}

std::optional<FileChoice> ShowFileDialog(QWidget* parent, const FileDialogRequest& request) {
  QFileDialog dialog(parent, ToQString(request.Title), ToQString(request.Folder));
  dialog.setObjectName("dlgFile");
  dialog.setAcceptMode(request.SaveForm ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A save may name a file that does not exist yet; an open may not.
  dialog.setFileMode(request.SaveForm ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The drawing writer asks before it replaces a file; the dialog does not ask a second time.
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
  const QStringList forms = DialogForms(request.Filter);
  dialog.setNameFilters(forms);
  // FilterIndex counts from 1, as the dialog forms do here. With three forms, 0 or 4 falls back to
  // the first.
  const int index =
      request.FilterIndex >= 1 && request.FilterIndex <= forms.size() ? request.FilterIndex : 1;
  // The test also protects the index: with no forms at all, forms[0] would be out of range.
  if (!forms.isEmpty()) dialog.selectNameFilter(forms[index - 1]);
  // With several forms the caller gives a bare name the chosen form's extension.
  if (!request.DefaultExtension.empty() && forms.size() <= 1) {
    // Qt wants the suffix without its dot, so mid(1) turns ".mvn" into "mvn". The extension has to
    // arrive with the dot, or its first letter is lost.
    dialog.setDefaultSuffix(ToQString(request.DefaultExtension).mid(1));
  }
  if (!request.Name.empty()) dialog.selectFile(ToQString(request.Name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  FileChoice choice;
  choice.Path = dialog.selectedFiles().front().toStdString();
  // indexOf gives -1 for a form that is not in the list, which becomes 0 here. The next line then
  // answers with the form that was selected at the start.
  choice.FilterIndex = static_cast<int>(forms.indexOf(dialog.selectedNameFilter())) + 1;
  if (choice.FilterIndex < 1) choice.FilterIndex = index;
  return choice;
}

// commands_ receives this object as its host and calls back into the private overrides below. It
// is declared last in the class, so the references and pointers those overrides use are set before
// it is built. None of them is owned: the window, the wirings and the registry must outlive this
// object.
FileMenuWiring::FileMenuWiring(frmMain& window, DrawingFileWiring& files, ExchangeWiring& exchange,
                               ShownToolpathHost* backplot, ToolpathSelectionState* toolpaths,
                               settings::RegistrySettings& registry)
    : window_(window),
      files_(files),
      exchange_(exchange),
      backplot_(backplot),
      toolpaths_(toolpaths),
      registry_(registry),
      commands_(files.Context(), *this) {
  // Both hooks get their defaults here and are looked up at each use, so an owner can replace them
  // after construction.
  ChooseFileDialog = [this](const FileDialogRequest& request) {
    return ShowFileDialog(&window_, request);
  };
  TraceBitmap = TraceToDrawing;
  RefreshFolders();
  CommandDispatch& dispatch = window_.Dispatch();
  dispatch.Register("mnuFNew", [this]() { commands_.New(); });
  dispatch.Register("mnuFOpen", [this]() { commands_.Open(); });
  dispatch.Register("mnuFImport", [this]() { commands_.Import(); });
  // DrawingChanged still being set after the command means the drawing was not saved, for instance
  // because the question was cancelled, so DrawingSaved stays silent. The handlers hold copies of
  // this lambda because the local one ends with the constructor.
  const auto saved = [this]() {
    if (DrawingSaved && !window_.Session().Db.Flags.DrawingChanged) DrawingSaved();
  };
  dispatch.Register("mnuFSave", [this, saved]() {
    commands_.Save();
    saved();
  });
  dispatch.Register("mnuFSaveAs", [this, saved]() {
    commands_.SaveAs();
    saved();
  });
  for (int i = 0; i < kRecentEntries; ++i) {
    // The number is captured by value: a reference to i would dangle once the loop is done.
    dispatch.Register("mnuFRecent" + std::to_string(i), [this, i]() {
      commands_.Recent(i);
      if (DrawingView* view = window_.DrawWindow()) view->setFocus();
    });
  }
  if (DrawingView* view = window_.DrawWindow()) {
    view->setAcceptDrops(true);
    // Drops reach this object as events of the drawing window, through eventFilter().
    view->installEventFilter(this);
  }
}

FileMenuWiring::~FileMenuWiring() {
  if (DrawingView* view = window_.DrawWindow()) view->removeEventFilter(this);
}

// commands_ is handed the folders instead of reading the session itself. This runs at construction
// and again in ChooseFile(), since the session's folders can change in between.
void FileMenuWiring::RefreshFolders() {
  const TessmarkSession& session = window_.Session();
  commands_.SetFolders(session.Paths.geometry_folder, session.Paths.data_folder);
}

bool FileMenuWiring::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_.DrawWindow()) {
    if (event->type() == QEvent::DragEnter) {
      auto* enter = static_cast<QDragEnterEvent*>(event);
      // Any URL is welcomed at this stage; whether it is a local file is tested at the drop.
      if (enter->mimeData()->hasUrls()) enter->acceptProposedAction();
      // Returning true ends the event here, so the drawing window's own handler does not see it.
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      const QList<QUrl> urls = drop->mimeData()->urls();
      // Only the first URL counts: of three files dropped together, one is imported. A first URL
      // that is not a local file is swallowed without an import.
      if (!urls.isEmpty() && urls.front().isLocalFile()) {
        drop->acceptProposedAction();
        commands_.ImportDirect(urls.front().toLocalFile().toStdString());
      }
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

SaveChangesAnswer FileMenuWiring::AskSaveChanges(const std::string& text,
                                                 const std::string& title) {
  QMessageBox box(QMessageBox::Question, ToQString(title), ToQString(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &window_);
  const int answer = ExecMessageBox(box);
  if (answer == QMessageBox::Yes) return SaveChangesAnswer::kYes;
  if (answer == QMessageBox::No) return SaveChangesAnswer::kNo;
  // Any answer but Yes and No counts as Cancel, so closing the box never passes for a decision
  // about the changes.
  return SaveChangesAnswer::kCancel;
}

bool FileMenuWiring::AskYesNo(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(text),
                  QMessageBox::Yes | QMessageBox::No, &window_);
  return ExecMessageBox(box) == QMessageBox::Yes;
}

bool FileMenuWiring::AskOkCancel(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(text),
                  QMessageBox::Ok | QMessageBox::Cancel, &window_);
  return ExecMessageBox(box) == QMessageBox::Ok;
}

std::optional<FileChoice> FileMenuWiring::ChooseFile(const FileDialogRequest& request) {
  RefreshFolders();
  // With no dialog set, the answer is the same as for a cancelled one.
  return ChooseFileDialog ? ChooseFileDialog(request) : std::nullopt;
}

void FileMenuWiring::ShowError(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::Information, ToQString(title), ToQString(text), QMessageBox::Ok,
                  &window_);
  ExecMessageBox(box);
}

// Hands the write to the drawing writer with its question about replacing a file switched on or
// off by confirm. AbortFlag is cleared first so that an abort left from earlier work is not taken
// for one of this save.
void FileMenuWiring::SaveDrawing(const std::string& path, bool confirm) {
  files_.RefreshOptions();
  DrawingFileFlags& flags = files_.Context().flags;
  window_.Session().Render.Context.guards.AbortFlag = false;
  flags.NoConfirm = !confirm;
  files_.Writer().SaveDrawing(path);
  // NoConfirm holds for this one write; left set, it would silence the question for later saves.
  flags.NoConfirm = false;
  // The caption changes only when the drawing has a name after the write.
  if (flags.DrawingNamed) SetCaption(FileTitle(path));
  window_.RedrawDrawing();
}

void FileMenuWiring::ClearForReplace() {
  TessmarkSession& session = window_.Session();
  window_.Menus().Enable("mnuLSplineLines", false);
  DrawingDatabase& db = session.Db;
  // A copy, not a reference: the name has to survive ClearForNewDrawing() so that it can be put
  // back afterwards.
  const std::string name = db.Flags.CurrentDrawingName;
  db.ClearForNewDrawing(db.Flags.AutoFitActive);
  db.Flags.CurrentDrawingName = name;
  window_.Shell().ClearChains();
  window_.ShowCurrentLayer();
  window_.RedrawDrawing();
}

// Opens a new chain slot for the drawing about to be merged and returns its number. CurrentSlot is
// read after NewChainSlot() because the new number is found there.
std::int16_t FileMenuWiring::TakeMergeSlot() {
  files_.RefreshOptions();
  ChainContext& chains = files_.Chains();
  NewChainSlot(chains);
  window_.Menus().Enable("mnuMWindowToFileChain", true);
  return chains.State.CurrentSlot;
}

// Running work is ended before the data goes: first the command, then the toolpath choice and the
// shown toolpath, and only then the drawing. The view is reset last, on the empty drawing. Either
// toolpath pointer may be null, and its step is then skipped.
void FileMenuWiring::NewDrawing() {
  TessmarkSession& session = window_.Session();
  window_.Shell().CancelCommand();
  if (toolpaths_ != nullptr) {
    ToolpathSelectionState& toolpath = *toolpaths_;
    toolpath.ToolpathFileName.clear();
    toolpath.ToolpathAppend = 0;
  }
  if (backplot_ != nullptr) backplot_->CloseShown();
  files_.Loader().NewDrawing();
  ViewState& view = session.View;
  // The main view returns to the start scale with its origin in the middle of the target: 800 by
  // 600 gives 400 and 300. ZoomFit() then works from these values.
  view.ViewScale[kMainView] = static_cast<float>(session.Zoom.StartScale);
  view.ViewOriginX[kMainView] = view.TargetWidth / 2;
  view.ViewOriginY[kMainView] = view.TargetHeight / 2;
  ZoomFit();
  window_.Menus().Enable("mnuWAutoFit", true);
}

// The layer setting is applied by the drawing reader itself: it is written as a one-line file,
// loaded quietly and the file removed. Nothing happens when the setting is empty or AutoLayer is
// 0.
void FileMenuWiring::ApplyLayerDefault() {
  TessmarkSession& session = window_.Session();
  const std::string& layers = session.Settings.LayerDefault;
  if (layers.empty() || session.Db.Layers.AutoLayer == 0) return;
  const std::filesystem::path file =
      std::filesystem::path(session.Paths.data_folder) / kLayerDefaultFile;
  // A value from ReplaceFile means the write failed; returning here keeps a leftover file from
  // being loaded in its place.
  if (platform::ReplaceFile(file, "LAYER    " + layers + "\r\n")) return;
  files_.RefreshOptions();
  LoadMode mode;
  mode.Quiet = true;
  files_.Reader().Reader().Load(file.string(), mode);
  std::error_code ignored;
  // The error_code form does not throw, so a file that cannot be deleted does not stop the
  // command.
  std::filesystem::remove(file, ignored);
  // Loading the default line is not an edit by the user. With the flag left set, a new drawing
  // would count as having unsaved changes.
  session.Db.Flags.DrawingChanged = false;
  ClearStatus();
  window_.ShowCurrentLayer();
  window_.RedrawDrawing();
}

void FileMenuWiring::SetCaption(const std::string& name) {
  window_.setWindowTitle(ToQString(window_.Session().Caption(name)));
}

void FileMenuWiring::ZoomFit() {
  // Goes through the menu's command name, so a fit asked for here runs the same handler as the
  // menu entry.
  window_.Dispatch().Dispatch("mnuWZoomFit");
}

// Sends each kind to its reader. The window's own wait cursor set here stays until FinishRead(),
// while the application's override cursor ends with this call.
void FileMenuWiring::Read(ImportKind kind, const std::string& path) {
  window_.setCursor(Qt::WaitCursor);
  // The drawing window keeps a pointer of its own: only the application's pointer shows the read
  // over every window of the program.
  struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
  } busy;
  // The busy object restores the pointer on every way out of the switch, also when a reader
  // throws. Override cursors are stacked in Qt, so each set needs its restore.
  switch (kind) {
    case ImportKind::kDxf:
      // The flag picks the format: true reads DXF, false IGES.
      exchange_.ImportAs(path, true);
      break;
    case ImportKind::kIges:
      exchange_.ImportAs(path, false);
      break;
    case ImportKind::kDrawing:
    case ImportKind::kThumbnail:
      files_.Loader().ImportDrawing(path);
      break;
    case ImportKind::kChainExport:
      files_.Loader().ImportDrawing(path);
      ZoomFit();
      SetCaption(path);
      break;
    case ImportKind::kToolpath: {
      // Only a file read to its end becomes the one the machining commands add to: one stopped
      // part way, or not found, leaves the current toolpath file as it was.
      const bool whole = backplot_ != nullptr && backplot_->Import(path) == PlotEnd::kCompleted;
      if (whole && toolpaths_ != nullptr) toolpaths_->CurrentToolpathFile = path;
      // Caption and zoom follow the path even when the read stopped early or there is no backplot.
      SetCaption(path);
      ZoomFit();
      break;
    }
    case ImportKind::kTrace:
      Trace(path);
      break;
    case ImportKind::kNothing:
      break;
  }
}

void FileMenuWiring::Trace(const std::string& bitmap) {
  TessmarkSession& session = window_.Session();
  const std::string output =
      (std::filesystem::path(session.Paths.data_folder) / kTraceOutput).string();
  // An unset hook and a failed trace end alike: the message is shown and the drawing is not
  // touched.
  if (!TraceBitmap || !TraceBitmap(bitmap, output)) {
    ShowError(session.Texts.Text(FileMenuTexts::kTraceNotAvailable),
              session.Texts.Text(FileMenuTexts::kError));
    return;
  }
  files_.RefreshOptions();
  DrawingFileFlags& flags = files_.Context().flags;
  // The earlier value is kept and put back, not simply cleared, so a caller that already runs
  // quietly stays quiet.
  const bool quiet = flags.Quiet;
  flags.Quiet = true;
  files_.Reader().ImportDrawing(output);
  flags.Quiet = quiet;
  window_.RedrawDrawing();
  // The caption shows the bitmap the user chose, not the intermediate file that was read.
  SetCaption(bitmap);
}

void FileMenuWiring::CancelCommand() {
  window_.Shell().CancelCommand();
}

// Asks a running backplot to stop by leaving a key code in the session, then handles the waiting
// events once. Other handlers may run inside processEvents(), so callers should not rely on state
// read before this call.
void FileMenuWiring::StopBackplot() {
  if (backplot_ == nullptr || !backplot_->Running()) return;
  window_.Session().Backplot.BackplotKey = 27;
  QApplication::processEvents();
}

// The counterpart of Read(): it takes back the window's wait cursor and brings the menus in line
// with what was read.
void FileMenuWiring::FinishRead() {
  window_.setCursor(Qt::ArrowCursor);
  window_.Shell().UpdateMenusByCounts();
}

void FileMenuWiring::ClearStatus() {
  window_.Session().Command.PromptText.clear();
  window_.Shell().ShowPrompt();
}

std::string FileMenuWiring::ReadRegistry(const std::string& section, const std::string& key) {
  return registry_.Read(section, key);
}

void FileMenuWiring::WriteRegistry(const std::string& section, const std::string& key,
                                   const std::string& value) {
  registry_.Write(section, key, value);
}

std::vector<std::string> FileMenuWiring::ShownRecent() {
  std::vector<std::string> shown;
  for (int i = 0; i < kRecentEntries; ++i) {
    QAction* action = window_.MenuAction("mnuFRecent" + std::to_string(i));
    // The list ends at the first entry that is missing or hidden. With entries 0 to 2 visible and
    // 3 hidden, three texts come back, whatever follows.
    if (action == nullptr || !action->isVisible()) break;
    shown.push_back(action->text().toStdString());
  }
  return shown;
}

void FileMenuWiring::StoreRecent(const std::string& value) {
  TessmarkSession& session = window_.Session();
  if (!session.Ini) return;
  session.Ini->Write(settings::kRecentFilesSection, settings::kRecentFilesKey, value);
  // The menu is filled from the INI file just written, so it shows what the next start would load.
  // Without an INI file the function has already returned and the menu stays as it is.
  window_.ApplyRecentFiles(settings::LoadRecentFiles(*session.Ini));
}

bool FileMenuWiring::RecentFilesOn() {
  return window_.Session().Settings.RecentFiles;
}

bool FileMenuWiring::FileExists(const std::string& path) {
  return platform::PathExists(path);
}

}  // namespace marvane::tessmark::ui
