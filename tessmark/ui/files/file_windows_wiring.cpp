// The drawing file wiring brings in the chain context, whose header goes before any Qt header.
#include "tessmark/ui/files/drawing_file_wiring.h"
// Qt headers may follow.
#include "tessmark/ui/files/file_windows_wiring.h"

#include <algorithm>

#include "common/settings/main_ini.h"
#include "platform/number_forms.h"
#include "platform/qt/qt_strings.h"
#include "platform/windows_paths.h"
#include "tessmark/ui/files/frm_browse.h"
#include "tessmark/ui/files/image_thumbnail_picture.h"
#include "tessmark/ui/frame/frm_main.h"

namespace marvane::tessmark::ui {

namespace {

// "/jobs" becomes "/jobs/", while a folder already ending in either kind of slash is left alone.
// An empty folder stays empty; a slash added to it would name the root.
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

}  // namespace

// Sets the hooks that stay the same for the life of this object; Services() fills in the values
// that follow the settings. The lambdas hold this, which is why the class cannot be copied.
FileWindowsWiring::FileWindowsWiring(frmMain& window, DrawingFileWiring& files,
                                     settings::RegistrySettings& registry)
    : window_(window), files_(files), registry_(registry) {
  services_.Registry = &registry_;
  services_.MakeThumbnail = [this](const std::string& drawing, const std::string& thumbnail) {
    files_.RefreshOptions();
    files_.Thumbnails().MakeThumbnail(drawing, thumbnail);
  };
  services_.DrawLarge = [this](const std::string& drawing, QSize size) {
    return DrawLarge(drawing, size);
  };
  services_.FoldersChanged = [this](const std::string& geometry, const std::string& toolpath) {
    TessmarkSession& session = window_.Session();
    session.Settings.GeometryFolder = geometry;
    session.Settings.ToolpathFolder = toolpath;
    // The toolpath folder is kept in two forms, as given and with a closing slash, and both must
    // change together.
    session.Settings.ToolpathFolderSeparated = WithSlash(toolpath);
    if (session.Ini) {
      // The session changes even without an INI file; the folders are then just not kept for the
      // next run. The section depends on the current user, so each user has their own folders.
      const std::string section =
          settings::PerUserSection("RidaRevoDuzo", session.Settings.CurrentUser);
      session.Ini->Write(section, "GeometryDirectory", geometry);
      session.Ini->Write(section, "ToolPathDirectory", toolpath);
    }
  };
  window_.Dispatch().Register("mnuFBrowse", [this]() { Browse(); });
}

// Returns the one shared object, not a copy: each call refreshes it in place, also for a window
// that still holds the reference. Text keeps a reference to the session, which must outlive its
// use.
FileWindowHooks& FileWindowsWiring::Services() {
  const TessmarkSession& session = window_.Session();
  services_.Text = [&session](int number) { return session.Texts.Text(number); };
  services_.Folders.GeometryFolder = session.Settings.GeometryFolder;
  services_.Folders.MvnFolder = session.Settings.MvnFolder;
  services_.ToolpathFolder = session.Settings.ToolpathFolder;
  if (DrawingView* view = window_.DrawWindow()) {
    const ColourValue background = view->Surface().Background();
    // Red sits in the lowest byte of the colour: 0x102030 gives red 48, green 32 and blue 16.
    services_.Background =
        QColor(static_cast<int>(background & 0xFF), static_cast<int>((background >> 8) & 0xFF),
               static_cast<int>((background >> 16) & 0xFF));
  }
  return services_;
}

// Borrows the window's thumbnail surface at another size, has the drawing made into a temporary
// picture file and reads that back as the image.
QImage FileWindowsWiring::DrawLarge(const std::string& drawing, QSize size) {
  ImageSurface& surface = window_.ThumbnailSurface();
  // The surface is shared with ordinary thumbnails, so its size is noted here and set back as soon
  // as the picture is made.
  const QSize kept = surface.Image().size();
  // The name is appended directly, so TempFolder has to end with a separator.
  const std::string picture = window_.Session().Settings.TempFolder + "$$$MVN$$$.tmb";
  surface.Resize(size.width(), size.height());
  services_.MakeThumbnail(drawing, picture);
  surface.Resize(kept.width(), kept.height());
  const std::filesystem::path path = platform::ResolvePath(picture);
  QImage image = ReadThumbnail(path);
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return image;
}

std::optional<DrawingFileAnswer> FileWindowsWiring::AskDrawingFile(
    const DrawingFileRequest& request) {
  return ui::AskDrawingFile(Services(), &window_, request,
                            window_.Session().Settings.PictureDialog);
}

std::string FileWindowsWiring::AskJob(JobWindowMode mode) {
  TessmarkSession& session = window_.Session();
  frmFiles jobs(Services(), mode, session.Db.Flags.CurrentDrawingName,
                session.Settings.ChangeDirectory, &window_);
  jobs.exec();
  // exec() returns once the window is closed, but the object still exists, so its answer can be
  // read.
  return jobs.FileName();
}

std::optional<FileChoice> FileWindowsWiring::ChooseFile(const FileDialogRequest& request) {
  TessmarkSession& session = window_.Session();
  // Only the drawing's own Open and Save As, with Style off, go to the job window. Its answer is a
  // job name, which is turned into a path in the geometry folder; the form number is returned as
  // it came.
  if (request.DrawingFile && !session.Settings.Style) {
    const std::string job = AskJob(request.SaveForm ? JobWindowMode::kSave : JobWindowMode::kOpen);
    if (job.empty()) return std::nullopt;
    return FileChoice{
        JobDrawingPath(platform::ResolvePath(session.Settings.GeometryFolder), job).string(),
        request.FilterIndex};
  }
  DrawingFileRequest asked;
  asked.OpenForm = !request.SaveForm;
  asked.Title = request.Title;
  asked.Filter = request.Filter;
  asked.FilterIndex = request.FilterIndex;
  asked.InitialFolder = request.Folder;
  asked.FileName = request.Name;
  // With several forms the File menu gives a bare name the chosen form's extension itself.
  const bool one_form = std::count(request.Filter.begin(), request.Filter.end(), '|') <= 1;
  if (one_form) {
    // The extension goes on without its dot: ".mvn" and "mvn" both give "mvn".
    asked.DefaultExtension = request.DefaultExtension.starts_with('.')
                                 ? request.DefaultExtension.substr(1)
                                 : request.DefaultExtension;
  }
  const std::optional<DrawingFileAnswer> answer = AskDrawingFile(asked);
  if (!answer) return std::nullopt;
  // The drawing's folder is where the next Open and Browse start.
  if (request.DrawingFile && !request.SaveForm) {
    const std::size_t slash = answer->Path.find_last_of('/');
    // The closing slash is kept: "/jobs/a.mvn" gives "/jobs/". A path without a slash leaves the
    // folder as it was.
    if (slash != std::string::npos) session.DrawingFolder = answer->Path.substr(0, slash + 1);
  }
  return FileChoice{answer->Path, answer->FilterIndex};
}

void FileWindowsWiring::Browse() {
  TessmarkSession& session = window_.Session();
  const BrowseGrid grid = BrowseGridFromIni(session.ReadIni("Options", "BrowseIconsX"),
                                            session.ReadIni("Options", "BrowseIconsY"));
  const bool sorted = platform::Val(session.ReadIni("Options", "BrowseSorted")) > 0;
  std::string folder = session.DrawingFolder;
  if (folder.empty()) folder = WithSlash(session.Settings.GeometryFolder);
  frmBrowse browser(Services(), folder, grid, sorted, &window_);
  browser.exec();
  // The folder is remembered even when nothing was chosen, so the next Browse starts where this
  // one ended.
  session.DrawingFolder = browser.Folder();
  const std::string chosen = browser.Selection();
  if (DrawingView* view = window_.DrawWindow()) view->setFocus();
  if (chosen.empty()) return;
  if (ImportChosen) {
    // Folder and name are joined without a separator, so Folder() has to end with one.
    ImportChosen(browser.Folder() + chosen);
  } else {
    window_.Loader().ImportDrawing(browser.Folder() + chosen);
  }
}

}  // namespace marvane::tessmark::ui
