// The chain context names a constructor parameter "slots", which Qt's headers define away: the
// chain headers go before any Qt header.
#include "platform/qt/qt_strings.h"
#include "tessmark/commands/delete_commands.h"
#include "tessmark/geometry/chain_block_writer.h"
#include "tessmark/geometry/chain_context.h"
// Qt headers may follow.
#include "tessmark/ui/files/drawing_file_wiring.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/files/thumbnails.h"
#include "tessmark/ui/files/image_thumbnail_picture.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/message_boxes.h"

namespace marvane::tessmark::ui {

namespace {

using platform::ToQString;

// Hands out a reference into the session's render context, so an abort flag written through it is
// the session's own flag and not a copy kept by this host. The chain context in Parts is built
// from the same guards.
GuardFlags& Guards(frmMain& window) {
  return window.Session().Render.Context.guards;
}

}  // namespace

void WindowFileHost::ShowStatus(const std::string& text) {
  // The box pointer is checked because the window may have none; the text is then dropped and the
  // caller carries on.
  if (QLabel* box = window_.MessageBox(); box != nullptr) box->setText(ToQString(text));
}

void WindowFileHost::ShowProgress(std::int32_t value, std::int32_t maximum) {
  window_.ShowProgress(value, maximum);
}

void WindowFileHost::HideProgress() {
  window_.HideProgress();
}

void WindowFileHost::YieldEvents() {
  window_.Session().Yielder.YieldEvents();
}

bool WindowFileHost::AbortRequested() const {
  // Reads the same flag that ClearAbort and SetAbort write. Nothing is latched here, so a caller
  // has to clear it before a run if an earlier abort must not count.
  return Guards(window_).AbortFlag;
}

void WindowFileHost::ClearAbort() {
  Guards(window_).AbortFlag = false;
}

void WindowFileHost::SetAbort() {
  Guards(window_).AbortFlag = true;
}

bool WindowFileHost::AskYesNo(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(text),
                  QMessageBox::Yes | QMessageBox::No, &window_);
  // Only an explicit Yes gives true; any other result of the box counts as a refusal.
  return ExecMessageBox(box) == QMessageBox::Yes;
}

bool WindowFileHost::AllowWriteAccess(const std::string& path) {
  // The path serves as the box's title as well as the start of its question.
  QMessageBox box(QMessageBox::Question, ToQString(path),
                  ToQString(path + " is read-only. Write it anyway?"),
                  QMessageBox::Yes | QMessageBox::No, &window_);
  return ExecMessageBox(box) == QMessageBox::Yes;
}

void WindowFileHost::ErrorBeep() {
  QApplication::beep();
}

void WindowFileHost::SetCaption(const std::string& caption) {
  window_.setWindowTitle(ToQString(caption));
}

void WindowFileHost::EnableCommand(FileMenuCommand command, bool enabled) {
  // Stays null for a command that has no entry in the window's menus, and the call then changes
  // nothing.
  const char* entry = nullptr;
  switch (command) {
    case FileMenuCommand::kHatch:
      entry = "mnuDHatch";
      break;
    case FileMenuCommand::kHatchToLines:
      entry = "mnuDHatchToLines";
      break;
    case FileMenuCommand::kPointUndelete:
      entry = "mnuPUnDelete";
      break;
    case FileMenuCommand::kLineUndelete:
      entry = "mnuLUnDelete";
      break;
    case FileMenuCommand::kCircleUndelete:
      entry = "mnuCUnDelete";
      break;
    // Accepted but without effect: no menu entry is assigned, so the check after the switch skips
    // the call.
    case FileMenuCommand::kGroupToChain:
      break;
  }
  if (entry != nullptr) window_.Menus().Enable(entry, enabled);
}

int WindowFileHost::CommandCode() const {
  return static_cast<int>(window_.Session().Command.nCommand);
}

void WindowFileHost::DrawCurrent(CurrentElement& element, std::int16_t colour) {
  DrawingDatabase& db = window_.Session().Db;
  // The element routines draw the database's current element; a reader's element stands in for it
  // while it is drawn.
  const CurrentElement kept = db.Current;
  // The order matters. The caller's element replaces the current one, is drawn, and is copied back
  // so that whatever the drawing changed in it reaches the caller. Only then is the kept element
  // restored; restoring first would hand the caller the database's own element.
  db.Current = element;
  window_.Session().Render.Elements.DrawCurrent(colour);
  element = db.Current;
  db.Current = kept;
}

void WindowFileHost::SetBusyPointer(bool busy) {
  window_.setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
}

void WindowFileHost::EnableChainMenus() {
  window_.Shell().EnableChainMenus();
}

void WindowFileHost::RefreshMainView() {
  window_.RedrawDrawing();
}

double WindowFileHost::ThumbnailWidthRatio() const {
  const DrawingView* main_view = window_.DrawWindow();
  // Without a main view, or before it has a width, the ratio is 1, which also keeps the division
  // below away from zero.
  if (main_view == nullptr || main_view->width() <= 0) return 1.0;
  // The cast makes this a floating-point division: a thumbnail 150 wide beside a view 1200 wide
  // gives 0.125, where whole numbers would give 0.
  return static_cast<double>(window_.ThumbnailSurface().InnerWidth()) / main_view->width();
}

void WindowFileHost::ClearUndeleteState() {
  // Cleared before the null check, so the deleted chain is forgotten even when no delete commands
  // have been connected.
  chains_.State.LastDeletedChain = 0;
  if (Deletes == nullptr) return;
  Deletes->Deleted.Clear();
  Deletes->LastDeleted = 0;
  Deletes->Oops = OopsData{};
}

void WindowFileHost::DrawGridAndAxes() {
  // The render host is optional; without one no grid or axes are drawn.
  if (RenderHost* links = window_.Session().Render.Context.links; links != nullptr) {
    links->DrawGridAndAxes();
  }
}

void WindowFileHost::SetTextFont(double height) {
  std::int16_t angle = 0;
  window_.Session().Render.Text.SetTextFont(height, angle);
}

bool WindowFileHost::AxisVisible() const {
  return window_.Session().Settings.AxesDisplay;
}

void WindowFileHost::SetAxisVisible(bool visible) {
  window_.Session().Settings.AxesDisplay = visible;
  // Keeps the menu's tick in step with the setting. The setting is already stored by then, so a
  // missing action loses only the tick.
  if (QAction* axis = window_.MenuAction("mnuWAxis")) axis->setChecked(visible);
}

void WindowFileHost::SelectViewButton(bool iso) {
  window_.ShowViewChoice(iso ? ViewChoice::kIsometric : ViewChoice::kPlan);
}

void WindowFileHost::LayersChanged() {
  window_.ShowCurrentLayer();
}

void WindowDrawingLoader::NewDrawing() {
  // Goes first so that the reader starts with current folders and options. The hook may be empty,
  // in which case the reader uses what it already has.
  if (Prepare) Prepare();
  loader_.NewDrawing();
  TessmarkSession& session = window_.Session();
  // Named after the reader has run, and before the caption, which is built from this name.
  session.Db.Flags.CurrentDrawingName = session.Texts.Text(StoreTextNumbers::kNewFile) + ".Geo";
  window_.setWindowTitle(
      ToQString(session.Caption(FileTitle(session.Db.Flags.CurrentDrawingName))));
  window_.RedrawDrawing();
  window_.Shell().UpdateMenusByCounts();
}

void WindowDrawingLoader::ImportDrawing(const std::string& path) {
  TessmarkSession& session = window_.Session();
  if (Prepare) Prepare();
  // The caption names the file before reading starts. It is set again below only if the reader
  // leaves a different current name.
  window_.setWindowTitle(ToQString(session.Caption(FileTitle(path))));
  loader_.ImportDrawing(path);
  // A file that gave no drawing opens unnamed: the caption names no file.
  if (session.Db.Flags.CurrentDrawingName != path) {
    window_.setWindowTitle(
        ToQString(session.Caption(FileTitle(session.Db.Flags.CurrentDrawingName))));
  }
  // The reader itself tells where a damaged file stopped.
  const LoadResult& result = loader_.LastResult();
  // Only the current format takes the plain redraw, which leaves the view alone; every other
  // result goes through the Zoom Fit command.
  if (result.Format == DrawingFormat::kCurrent) {
    window_.RedrawDrawing();
  } else {
    window_.Dispatch().Dispatch("mnuWZoomFit");
  }
  window_.Shell().UpdateMenusByCounts();
}

// Owns everything the wiring connects. Members are built in declaration order and destroyed in
// reverse, and later ones are constructed from earlier ones: chains before chain_sink and shell,
// ctx before writer, loader and thumbnails, loader before window_loader, picture before
// thumbnails. Reordering the declarations would pass on objects that are not yet built.
struct DrawingFileWiring::Parts {
  explicit Parts(frmMain& window)
      : chains(window.Session().Db, window.Session().Command, window.Session().Chains,
               window.Session().Render.Context.guards),
        chain_sink(chains),
        shell(window, chains),
        ctx(window.Session().Db, window.Session().View),
        writer(ctx),
        loader(ctx),
        window_loader(window, loader),
        picture(window.ThumbnailSurface()),
        thumbnails(ctx, window.Session().Render, picture) {}

  ChainContext chains;
  ChainFileBlockWriter chain_sink;
  WindowFileHost shell;
  DrawingFileContext ctx;
  DrawingWriter writer;
  DrawingFileLoader loader;
  WindowDrawingLoader window_loader;
  ImageThumbnailPicture picture;
  ThumbnailMaker thumbnails;
};

// Builds the parts first, then links them to each other, and only at the end hands the writer and
// the loader to the session and window, so neither is reachable half connected.
DrawingFileWiring::DrawingFileWiring(frmMain& window)
    : window_(window), parts_(std::make_unique<Parts>(window)) {
  Parts& p = *parts_;
  p.ctx.shell = &p.shell;
  p.ctx.chains = &p.chain_sink;
  // Capturing p by reference is sound because Parts lives on the heap and keeps its address for
  // the life of the wiring.
  p.ctx.saveThumbnail = [&p](const std::string& path) { p.thumbnails.SaveThumbnail(path); };
  // This hook and the next hold this object's address, which stays valid because the class cannot
  // be copied or, as a result, moved.
  p.loader.ClearChains = [this]() { window_.Shell().ClearChains(); };
  p.window_loader.Prepare = [this]() { RefreshOptions(); };
  window.Session().Db.Hooks.Saver = &p.writer;
  window.SetLoader(&p.window_loader);
}

DrawingFileWiring::~DrawingFileWiring() {
  TessmarkSession& session = window_.Session();
  // The hook is a bare pointer into Parts, which is freed after this body ends. It is reset only
  // while it still points at this writer, so a saver installed later by someone else is left in
  // place.
  if (session.Db.Hooks.Saver == &parts_->writer) session.Db.Hooks.Saver = nullptr;
}

DrawingFileContext& DrawingFileWiring::Context() {
  return parts_->ctx;
}
DrawingWriter& DrawingFileWiring::Writer() {
  return parts_->writer;
}
DrawingFileLoader& DrawingFileWiring::Reader() {
  return parts_->loader;
}
DrawingLoader& DrawingFileWiring::Loader() {
  return parts_->window_loader;
}
// The reference lasts only as long as the wiring. A caller that uses its members needs the chain
// context's header, included before any Qt header.
ChainContext& DrawingFileWiring::Chains() {
  return parts_->chains;
}
ThumbnailMaker& DrawingFileWiring::Thumbnails() {
  return parts_->thumbnails;
}

void DrawingFileWiring::ConnectDeletes(DeleteCommands& deletes) {
  // Stores the address without taking ownership. Until this is called, ClearUndeleteState clears
  // only the chain's part.
  parts_->shell.Deletes = &deletes;
}

void DrawingFileWiring::RefreshOptions() {
  const TessmarkSession& session = window_.Session();
  DrawingFileOptions& options = parts_->ctx.options;
  options.ZeroCircles = session.Settings.ZeroCircles;
  // The setting is compared with 0, so any other value turns the option on.
  options.AnnotateHeights = session.Settings.AnnotateHeights != 0;
  options.GravityField = session.Settings.GravityField;
  options.DataFolder = session.Paths.data_folder;
  options.GeometryFolder = session.Paths.geometry_folder;
  options.ProgramTitle = session.WindowTitlePrefix;
  parts_->chains.TempFolder = session.Paths.temp_folder;
  // With no slots the chain context keeps the limit it already has instead of dropping to 0; with
  // 20 slots the limit becomes 20.
  if (session.Chains.SlotCount() > 0) {
    parts_->chains.Settings.MaxChains = session.Chains.SlotCount();
  }
}

}  // namespace marvane::tessmark::ui
