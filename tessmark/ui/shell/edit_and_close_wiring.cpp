/*
 * Ties the delete commands to the main window's dispatch and turns its close event into a shutdown
 * run. The constructor fills the hooks, registers the handlers and installs this object as an
 * event filter on the window. When a close arrives, the filter gathers Steps and CurrentValues and
 * passes them to RunShutdown, which gets this object as the drawing to ask about and save. A false
 * result cancels the close, and closing_ marks the one that went through.
 */
#include "tessmark/ui/shell/edit_and_close_wiring.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>

#include "platform/number_forms.h"
#include "platform/qt/process_launcher.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/shell/drawing_keys.h"
#include "tessmark/ui/frame/frm_main.h"

namespace marvane::tessmark::ui {

namespace {

constexpr int kYesLetterText = 1055;

// Pending events are handled once even for zero or negative seconds. A wait of 0.5 goes on until
// 500 ms have passed, in passes capped at 20 ms so that the clock is checked between them.
void LetEventsRun(double seconds) {
  QCoreApplication::processEvents();
  if (seconds <= 0) return;
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < static_cast<qint64>(seconds * 1000)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

}  // namespace

// A slot outside 0 to kSlots - 1 reads as 0, the same as a slot in which no id was stored.
std::int64_t ProcessSlotTable::StartedProcess(int slot) const {
  if (slot < 0 || slot >= kSlots) return 0;
  return ids_[static_cast<std::size_t>(slot)];
}

bool ProcessSlotTable::IsRunning(std::int64_t process_id) const {
  return platform::IsProgramRunning(process_id);
}

bool ProcessSlotTable::AskToClose(std::int64_t process_id) {
  return platform::AskProgramToClose(process_id);
}

void ProcessSlotTable::SetStarted(int slot, std::int64_t process_id) {
  if (slot >= 0 && slot < kSlots) ids_[static_cast<std::size_t>(slot)] = process_id;
}

// Built without a Qt parent, so the window does not delete it along with its children. The hooks
// hold the session by reference and must not be called once it is gone.
EditAndCloseWiring::EditAndCloseWiring(frmMain& window, settings::RegistrySettings registry)
    : QObject(nullptr),
      window_(window),
      registry_(std::move(registry)),
      deletes_(window.Session().Db, window.Session().Render.Elements, window.Session().Command,
               window.Menus()) {
  TessmarkSession& session = window.Session();
  message_ = std::make_unique<frmMessage>(registry_, session.Texts.Text(kYesLetterText), &window);
  message_->FocusMainWindow = [this] {
    if (window_.DrawWindow() != nullptr) window_.DrawWindow()->setFocus();
  };
  deletes_.Hooks.UpdateMenusByCounts = [this] { window_.Shell().UpdateMenusByCounts(); };
  deletes_.Hooks.ShowPrompt = [this] { window_.Shell().ShowPrompt(); };
  deletes_.Hooks.RefreshMainView = [this] { window_.RedrawDrawing(); };
  deletes_.Hooks.EndpointsShown = [&session] { return session.View.ShowEndpoints; };
  deletes_.Hooks.ShowEndpoints = [&session](bool shown) { session.View.ShowEndpoints = shown; };
  // The AutoFit check is stored at each toggle: "0" when it is on.
  window.StoreAutoFit = [this](bool checked) {
    registry_.Write("Display", "AutoFit", checked ? "0" : "1");
  };
  CommandDispatch& dispatch = window.Dispatch();
  // Makes one handler per element kind. The kind is captured by value because the handler runs
  // long after this constructor has returned, and the draw window is looked up at each run since
  // there may be none.
  const auto undelete = [this](std::int16_t kind) {
    return [this, kind] {
      deletes_.UnDeleteKind(kind);
      if (window_.DrawWindow() != nullptr) window_.DrawWindow()->update();
    };
  };
  dispatch.Register("mnuPUnDelete", undelete(ElementType::kPoint));
  dispatch.Register("mnuLUnDelete", undelete(ElementType::kLine));
  dispatch.Register("mnuCUnDelete", undelete(ElementType::kArc));
  // Ctrl+A: every point or every tool-path line at once while P-Delete or L-Delete waits.
  dispatch.Register(DrawingKeyControls::kDeleteAll, [this] {
    switch (window_.Session().Command.nCommand) {
      case CommandCode::kPointDelete:
        deletes_.DeleteAllOfKind(ElementType::kPoint);
        break;
      case CommandCode::kLineDelete:
        deletes_.DeleteAllOfKind(ElementType::kPathLine);
        break;
      // In the two chain commands the key deletes nothing here; it is passed on to the
      // kReleaseAllChains control.
      case CommandCode::kUndoChain:
      case CommandCode::kDeleteChain:
        window_.RunControl(DrawingKeyControls::kReleaseAllChains, "Ctrl+A");
        break;
      default:
        // With another command active the key does nothing, and leaving here also skips the
        // repaint below.
        return;
    }
    if (window_.DrawWindow() != nullptr) window_.DrawWindow()->update();
  });
  window.installEventFilter(this);
}

// The window must still exist at this point, so this object has to be destroyed before it.
EditAndCloseWiring::~EditAndCloseWiring() {
  window_.removeEventFilter(this);
}

bool EditAndCloseWiring::Changed() const {
  return window_.Session().Db.Flags.DrawingChanged;
}

// AskOverride wins over the message box when it is set. In the box, Yes is the default button, and
// an answer other than Yes or No, such as Escape, counts as Cancel.
SaveAnswer EditAndCloseWiring::Ask(const std::string& text, const std::string& title) {
  if (AskOverride) return AskOverride(text, title);
  const auto answer = QMessageBox::question(
      &window_, QString::fromStdString(title), QString::fromStdString(text),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::Yes) return SaveAnswer::kYes;
  if (answer == QMessageBox::No) return SaveAnswer::kNo;
  return SaveAnswer::kCancel;
}

void EditAndCloseWiring::Save() {
  if (SaveDrawing) SaveDrawing();
}

// Collects what the shutdown stores from three places: the tool type from the registry, the tool
// texts from the labels on show, and the grid and Z feed from the start-up copy. It is called anew
// for each close request, so a retry after a cancelled close picks up later changes.
ShutdownValues EditAndCloseWiring::CurrentValues() const {
  const TessmarkSession& session = window_.Session();
  const StartupRegistryValues& stored = session.Stored;
  ShutdownValues values;
  // The tool window keeps the type it chose in the settings at once; the start-up copy may be
  // older.
  const std::string type = registry_.Read("RidaRevoDuzo", "DrawToolInUse");
  values.DrawToolInUse =
      type.empty() ? stored.DrawToolInUse : static_cast<int>(platform::Val(type));
  // The panel's texts as shown: a tool chosen since the start, or the tool of a plot on show.
  const auto shown = [this](const char* name, const std::string& otherwise) {
    // A control that is missing or is not a QLabel falls back to the start-up text, so the value
    // is not lost.
    const auto* label = qobject_cast<const QLabel*>(window_.Control(name));
    return label != nullptr ? label->text().toStdString() : otherwise;
  };
  values.MillToolInUse = shown("pnlToolNumber", stored.MillToolInUse);
  values.Feedrate = shown("pnlFeedrate", stored.Feedrate);
  values.Spindle = shown("pnlSpindle", stored.Spindle);
  values.Diameter = shown("pnlDiameter", stored.Diameter);
  // The cast drops any fraction: 12.7 would go out as "12".
  values.ZFeedrate = std::to_string(static_cast<long long>(stored.ZFeedrate));
  values.Grid = stored.Grid;
  // Minimised is tested first, so a maximised window that was then minimised gives 1, not 2.
  values.WindowState = window_.isMinimized() ? 1 : window_.isMaximized() ? 2 : 0;
  // geometry() leaves out the title bar and borders, so these are the position and size of the
  // inner area, turned from pixels into twips.
  const QRect frame = window_.geometry();
  values.Top = frame.y() * kTwipsPerPixel;
  values.Left = frame.x() * kTwipsPerPixel;
  values.Width = frame.width() * kTwipsPerPixel;
  values.Height = frame.height() * kTwipsPerPixel;
  return values;
}

// The result points at members of this object and its text hook refers to the session, so it must
// not outlive either.
ShutdownHooks EditAndCloseWiring::Steps() {
  TessmarkSession& session = window_.Session();
  RecordChainScratchFiles(scratch_, session.Paths.temp_folder);
  ShutdownHooks steps;
  steps.Drawing = this;
  steps.Registry = SettingsLoaded ? &registry_ : nullptr;
  steps.Programs = &programs_;
  steps.Scratch = &scratch_;
  steps.TempFolder = session.Paths.temp_folder;
  steps.YieldEvents = LetEventsRun;
  steps.Text = [&session](int n) { return session.Texts.Text(n); };
  steps.DevelopmentMode = session.DevelopmentMode;
  return steps;
}

bool EditAndCloseWiring::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_ || event->type() != QEvent::Close || closing_) {
    return QObject::eventFilter(watched, event);
  }
  // This test comes before the shutdown starts, so a refused close has asked nothing and stored
  // nothing.
  if (window_.HoldingCommands && window_.HoldingCommands()) {
    event->ignore();
    return true;
  }
  ShutdownHooks steps = Steps();
  if (!RunShutdown(steps, CurrentValues())) {
    // Ignoring the event keeps the window open, and returning true keeps it from the window's own
    // close handler.
    event->ignore();
    return true;
  }
  // Set only after the shutdown has gone through: a cancelled close can be tried again, while a
  // further close event passes straight on without a second shutdown.
  closing_ = true;
  message_->hide();
  return QObject::eventFilter(watched, event);
}

}  // namespace marvane::tessmark::ui
