/*
 * Joins the command engine to the main window in both directions. The engine's hooks for boxes,
 * menus, read-out, focus and redraw are filled with lambdas that act on the window, while the
 * drawing window's mouse and key records are passed into the engine. The constructor sets up these
 * links, and ConnectChains() later gives the engine its chains, the group window state and the
 * chain menus. Two small adapters serve the chains, one for prompts and drawing and one for
 * waiting on a pick. The destructor takes both out of the chain context again, because that
 * context refers to them by plain pointer.
 */
#include "tessmark/ui/geometry/command_engine_wiring.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <cmath>

#include "platform/qt/qt_strings.h"
#include "tessmark/geometry/chain_context.h"
#include "tessmark/ui/frame/frm_main.h"

namespace marvane::tessmark::ui {

namespace {

using platform::ToQString;

// eventFilter() holds its caller for this long while events go on being handled.
constexpr qint64 kReadoutFlashMilliseconds = 200;

// Constructions and chaining draw and speak through the main window.
class WindowConstructionView : public ConstructionView {
 public:
  explicit WindowConstructionView(frmMain& window) : window_(window) {}
  // The text goes into the session's command state first, because the shell's ShowPrompt() takes
  // no text of its own.
  void ShowPrompt(const std::string& text) override {
    window_.Session().Command.PromptText = text;
    window_.Shell().ShowPrompt();
  }
  void ErrorBeep() override { QApplication::beep(); }
  // The icon asked for is ignored: every message gets the information icon. The call returns only
  // when the user has closed the box.
  void ShowMessage(const std::string& text, const std::string& title, MessageIcon) override {
    QMessageBox::information(&window_, ToQString(title), ToQString(text));
  }
  void EraseElement(const CurrentElement& element) override {
    WithCurrent(element, [this]() { window_.Session().Render.Elements.EraseCurrent(); });
  }
  void HighlightElement(const CurrentElement& element) override {
    WithCurrent(element, [this]() { window_.Session().Render.Elements.HighlightCurrent(); });
  }
  void DrawElement(const CurrentElement& element, std::int16_t colour) override {
    WithCurrent(element, [this, colour]() {
      // A by-value capture is const inside this lambda, so DrawCurrent is given a local variable
      // instead.
      std::int16_t c = colour;
      window_.Session().Render.Elements.DrawCurrent(c);
    });
  }
  void FocusDrawingWindow() override { window_.DrawWindow()->setFocus(); }

 private:
  // The renderer draws the store's current element; another work record takes its place briefly.
  template <typename Draw>
  void WithCurrent(const CurrentElement& element, Draw draw) {
    CurrentElement& current = window_.Session().Db.Current;
    // A full copy, not a reference, because the next line overwrites the record. The restore after
    // drawing matters to a command that is still building its element there.
    const CurrentElement kept = current;
    current = element;
    draw();
    current = kept;
  }
  frmMain& window_;
};

// The chain engine's modal pick waits run the message loop until the drawing window's press.
class WindowChainPicks : public ChainPickSource {
 public:
  explicit WindowChainPicks(CommandEngine& engine) : engine_(engine) {}
  // The engine does the waiting and calls Pump over and over, so this returns only when the engine
  // has an answer.
  ChainPickAnswer PickBranch(const std::vector<std::int32_t>& candidates) override {
    return engine_.WaitForBranchPick(candidates, Pump);
  }
  ChainPickAnswer PickGroupStart(int, int) override { return engine_.WaitForGroupStartPick(Pump); }

 private:
  // WaitForMoreEvents sleeps until something arrives, so a long wait does not spin. Handlers for
  // presses, keys and timers run inside this call, which means session state can change while a
  // chain command is waiting.
  static void Pump() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }
  CommandEngine& engine_;
};

}  // namespace

// The engine is constructed with the zoom window, so zoom_window_ must stay declared before
// engine_ in the class: members are built in declaration order, whatever the order written here.
CommandEngineWiring::CommandEngineWiring(frmMain& window, DeleteCommands& deleter)
    : QObject(&window),
      window_(window),
      zoom_window_(window.Session().Render.Context, window.Session().Zoom, window.Shell(),
                   window.Session().Command),
      engine_(window.Session().Render.Context, window.Shell(), window.Session().Command,
              zoom_window_) {
  TakeOptions();
  engine_.ConnectDeleter(deleter);
  ConnectWindowLinks();
  ConnectDrawingWindow();
  ConnectTopMenus();
  engine_.RegisterWith(window_.Dispatch());
  // The window handles Escape itself; the popup's Escape and Continue come to the engine.
  window_.MouseBox()->installEventFilter(this);
  bounce_timer_.setObjectName("tmrWaitMouse");
  // Nothing starts the timer here; it first runs when the engine calls its RestartBounceTimer
  // hook.
  connect(&bounce_timer_, &QTimer::timeout, this, [this]() { engine_.BounceTimerFired(); });
}

CommandEngineWiring::~CommandEngineWiring() {
  // The chain wiring was built on the engine and the chains, so it goes while both are still as it
  // knew them.
  chain_wiring_.reset();
  // The chains outlive this wiring; they go back to a view that shows nothing.
  static ConstructionView quiet_view;
  // The pointer is compared first so that a view set by someone else stays in place. The quiet
  // view is static because the chains keep its address after this object is gone.
  if (engine_.Chains != nullptr && engine_.Chains->View == construction_view_.get()) {
    engine_.Chains->View = &quiet_view;
  }
  // ConnectChains() keeps a pick source that was already there, so only this wiring's own one is
  // taken out.
  if (engine_.Chains != nullptr && engine_.Chains->Picks == chain_picks_.get()) {
    engine_.Chains->Picks = nullptr;
  }
}

// Built on first request, since constructions may ask for the view before any chains are
// connected. Later calls return the same object, and the destructor relies on that when it
// compares addresses.
ConstructionView& CommandEngineWiring::View() {
  if (!construction_view_) construction_view_ = std::make_unique<WindowConstructionView>(window_);
  return *construction_view_;
}

void CommandEngineWiring::ConnectChains(ChainContext& chains, DrawingFileContext* files) {
  chains.View = &View();
  chain_picks_ = std::make_unique<WindowChainPicks>(engine_);
  if (chains.Picks == nullptr) chains.Picks = chain_picks_.get();
  // Chains drawn before any drawing is opened or saved still belong in this session's temp
  // folder, never in whatever folder the program was started from.
  if (chains.TempFolder.empty()) chains.TempFolder = window_.Session().Paths.temp_folder;
  // The engine keeps a plain pointer, so the chains must live as long as the engine may use them.
  engine_.Chains = &chains;
  engine_.GroupWindow = &group_window_;
  zoom_window_.GroupWindowStarting = [this]() { return group_window_.GroupWindowActive; };
  // The old wiring is destroyed before the new one is built. With the assignment alone the new
  // constructor would run first, and the old destructor could then undo hooks the new one had just
  // set.
  chain_wiring_.reset();
  chain_wiring_ = std::make_unique<ChainWiring>(window_, engine_, chains, files);
}

// Returns true for the double click, so the label never sees it; other events take the normal
// path. The command is cancelled only after the flash has ended.
bool CommandEngineWiring::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_.MouseBox() && event->type() == QEvent::MouseButtonDblClick) {
    QLabel* box = window_.MouseBox();
    const QPalette kept = box->palette();
    QPalette flash = kept;
    flash.setColor(QPalette::Window, kept.color(QPalette::Highlight));
    // A child widget does not paint its Window colour unless auto-fill is on, so without this the
    // flash would not show.
    box->setAutoFillBackground(true);
    box->setPalette(flash);
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < kReadoutFlashMilliseconds) QCoreApplication::processEvents();
    box->setPalette(kept);
    window_.Shell().CancelCommand();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

// Most settings are copied once, so a later change to them does not reach the engine by itself.
// The grid spacing is a function instead and is read afresh at each call.
void CommandEngineWiring::TakeOptions() {
  const StartupSettings& settings = window_.Session().Settings;
  engine_.Options.MouseBounce = settings.MouseBounce;
  engine_.Options.NoEscMenu = settings.NoEscMenu;
  engine_.Options.GridSpacingNow = [this]() { return window_.Session().Stored.Grid; };
  engine_.Options.AnnotateHeights = settings.AnnotateHeights != 0;
  engine_.Window.BackplotDelay = settings.BackPlotDelay;
  zoom_window_.ZoomDotted = settings.ZoomDotted;
  // Texts are hit inside the box their screen font gives them at the current zoom.
  engine_.Picks.Inputs.MeasureText = [this](const std::string& text, double height) {
    TessmarkSession& session = window_.Session();
    FontSpec font;
    font.face = session.Db.Style.FontName;
    // The height is scaled to the current zoom, rounded and made negative: height 2.5 at scale 4
    // gives -10. The measured size is returned at that scale, not converted back to drawing units.
    font.height = -static_cast<int>(std::lround(height * session.View.Scale()));
    const TextSize size = session.Render.Text.MeasureInFont(font, text);
    return TextExtent{static_cast<double>(size.width), static_cast<double>(size.height)};
  };
  engine_.Picks.Inputs.ConstructionTolerance =
      window_.Session().Render.Context.options.ConstructionTolerance;
}

void CommandEngineWiring::ConnectWindowLinks() {
  EngineWindowHooks& links = engine_.Window;
  links.ErrorBeep = []() { QApplication::beep(); };
  links.ShowPlainBox = [this](const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString(), ToQString(text), QMessageBox::Ok, &window_);
    box.exec();
  };
  links.ShowInformation = [this](const std::string& text, const std::string& title) {
    QMessageBox::information(&window_, ToQString(title), ToQString(text));
  };
  links.ShowPopupMenu = [this]() {
    // popup() returns at once and does not wait for a choice, so the engine carries on while the
    // menu is open.
    if (QMenu* popup = window_.PopupMenu()) popup->popup(QCursor::pos());
  };
  links.RestartBounceTimer = [this](int milliseconds) {
    // Each call starts the full interval again, so repeated calls push the timeout back.
    bounce_timer_.stop();
    bounce_timer_.setInterval(milliseconds);
    bounce_timer_.start();
  };
  links.SetReadout = [this](const std::string& text) {
    window_.MouseBox()->setText(ToQString(text));
  };
  links.WindowSurface = [this](int index) -> DrawingSurface* {
    // Only index 0 has a surface here; callers must expect null for any other index.
    return index == 0 ? &window_.DrawWindow()->Surface() : nullptr;
  };
  links.FocusDrawingWindow = [this]() { window_.DrawWindow()->setFocus(); };
  links.Redraw = [this]() { window_.Session().Zoom.Redraw(); };
  links.ShowToggle = [this](int tag, bool set) {
    static const char* const kToggles[] = {"barToggle(0).0", "barToggle(0).1", "barToggle(1).0",
                                           "barToggle(1).1", "barToggle(2).1", "barToggle(2).0"};
    // Tags run from 1 to 6 and the table from 0. Its last pair is in reverse order: tag 5 gives
    // "barToggle(2).1" and tag 6 gives "barToggle(2).0". setChecked() does not emit clicked, so
    // showing a state does not act as a press.
    if (tag < 1 || tag > 6) return;
    if (QAbstractButton* button = window_.Button(kToggles[tag - 1])) button->setChecked(set);
  };
  // The popup's view entries do what the window's own view buttons and menu entry do.
  ClickHooks& steps = engine_.Steps;
  steps.ViewXY = [this]() { window_.Dispatch().Dispatch("optXY"); };
  steps.ViewIso = [this]() { window_.Dispatch().Dispatch("optISO"); };
  steps.ShowRotationDialog = [this]() { window_.Dispatch().Dispatch("mnuWRotate"); };
  zoom_window_.EnableAutoFitMenu = [this](bool enabled) {
    window_.Menus().Enable("mnuWAutoFit", enabled);
  };
  zoom_window_.SetZoomPointer = [this](bool zooming) {
    window_.DrawWindow()->setCursor(zooming ? Qt::CrossCursor : Qt::ArrowCursor);
  };
}

// Presses, releases and keys ask for a repaint after the engine has handled them; update() only
// schedules it, so the paint sees the finished picture. Moves and key releases ask for none.
void CommandEngineWiring::ConnectDrawingWindow() {
  DrawingView* view = window_.DrawWindow();
  // A press or a key may draw into the window's picture (a chain start, a deleted element): the
  // window shows the picture again at once.
  view->OnEngineMouseDown = [this, view](const MouseRecord& press) {
    engine_.MouseDown(press);
    view->update();
  };
  view->OnEngineMouseMove = [this](const MouseRecord& move) { engine_.MouseMove(move); };
  view->OnEngineMouseUp = [this, view](const MouseRecord& release) {
    engine_.MouseUp(release);
    view->update();
  };
  view->OnEngineKeyDown = [this, view](const KeyRecord& key) {
    // Escape reaches the window's own key handler, which cancels the command.
    if (key.Code == KeyCode::kEscape) return;
    engine_.KeyDown(key);
    view->update();
  };
  view->OnEngineKeyUp = [this](const KeyRecord& key) { engine_.KeyUp(key); };
}

void CommandEngineWiring::ConnectTopMenus() {
  for (const char* name : {"mnuFile", "mnuPoints", "mnuLines", "mnuCircles", "mnuDimension",
                           "mnuTransform", "mnuModify"}) {
    // A menu the window does not have is passed over. aboutToShow comes before the menu appears,
    // so the engine hears of it before an entry can be chosen.
    if (QMenu* menu = window_.TopMenu(name)) {
      connect(menu, &QMenu::aboutToShow, this, [this]() { engine_.TopMenuOpened(); });
    }
  }
}

}  // namespace marvane::tessmark::ui
