/*
 * Joins the backplot panel's logic to its window, the drawing and the engine. Button presses go
 * from the window to panel_, which calls back into this class as its host to plot, swap panels or
 * change captions. While a plot runs, StepWait holds up each traced position until AnimationTick
 * has moved the tool picture, with events still being processed so the buttons work. The panel
 * window is made on first need and afterwards hidden instead of destroyed. ShowPlotPanel and
 * EndBackplotPanels form a pair: the first keeps the state of the side panels and the second puts
 * it back.
 */
#include "tessmark/ui/machining/backplot_panel_wiring.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "platform/qt/qt_strings.h"
#include "tessmark/drawing/screen_units.h"
#include "tessmark/geometry/command_engine.h"
#include "tessmark/geometry/element_analysis.h"
#include "tessmark/machining/saved_tool_panel.h"
#include "tessmark/machining/tool_library.h"
#include "tessmark/toolpath/tool_pictures.h"
#include "tessmark/ui/frame/drawing_view.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/machining/frm_analyse.h"
#include "tessmark/ui/machining/machining_pictures.h"
#include "tessmark/ui/toolpath/backplot_wiring.h"
#include "tessmark/ui/toolpath/tool_picture_frames.h"
#include "tessmark/ui/toolpath/toolpath_file_wiring.h"

namespace marvane::tessmark::ui {

namespace {

using platform::ToQString;

// The first section holds the panel's "Top" and "Left", the second the tool numbers read when a
// plot's display ends.
constexpr std::string_view kPanelSection = "frmAnalyse";
constexpr std::string_view kToolSettingsSection = "RidaRevoDuzo";

// "AnalyseHeight" is a font size only above 7; below that the read-out keeps the usual size.
constexpr int kSmallestAnalyseHeight = 7;

// Any one of the three ends the wait in StepWait: a stop request, a right click or the abort flag.
bool Stopping(const BackplotState& st, const GuardFlags& guards) {
  return st.BackplotKey == BackplotRequest::kStop ||
         st.BackplotKey == BackplotRequest::kRightClick || guards.AbortFlag;
}

}  // namespace

BackplotPanelWiring::BackplotPanelWiring(frmMain& window, BackplotWiring& backplot,
                                         ToolpathFileWiring& toolpaths, CommandEngine& engine,
                                         settings::RegistrySettings registry)
    : window_(window),
      alive_(&window),
      backplot_(backplot),
      toolpaths_(toolpaths),
      registry_(std::move(registry)),
      panel_(window.Session().Backplot, *this) {
  TessmarkSession& session = window_.Session();
  panel_.BackPlotDelay = session.Settings.BackPlotDelay;
  timer2_.setObjectName("Timer2");
  // The interval comes from the draw delay as read here; StepWait works out the rule again for
  // each position, but does not change the interval.
  SetTimer(AnimationRuleFor(session.Settings.DrawDelay).TimerInterval);
  connect(&timer2_, &QTimer::timeout, this, [this]() { AnimationTick(); });
  session.Backplot.StepWait = [this](int x, int y) { StepWait(x, y); };

  CommandDispatch& dispatch = window_.Dispatch();
  dispatch.Register("cmdBackplot", [this]() { panel_.BackplotCommand(); });
  dispatch.Register("cmdToolpath", [this]() {
    // ToolpathCommand returning false means the panel did not take the press, and the outside
    // handler gets it if one is set.
    if (!panel_.ToolpathCommand() && ToolpathOutsidePlot) ToolpathOutsidePlot();
  });
  // Each move's read-out and the summary are laid out as the analysis commands lay out theirs.
  backplot_.ShowReadOut = [this](const AnalysisLines& lines) {
    AnalysisDisplayOptions options;
    options.Texts = [this](int number) { return Text(number); };
    ShowFittedReadOut(AnalysisDisplayText(lines, options));
  };
  ConnectEngine(engine);
}

BackplotPanelWiring::~BackplotPanelWiring() {
  // With the window gone, neither its session nor the panel made with it may be touched. Otherwise
  // the hooks are cleared first, so that no plot can call back into an object that is going away.
  if (!alive_) return;
  window_.Session().Backplot.StepWait = nullptr;
  backplot_.ShowReadOut = nullptr;
  timer2_.stop();
  delete analyse_;
}

// The engine is used here to install the callbacks and is not kept as a member.
void BackplotPanelWiring::ConnectEngine(CommandEngine& engine) {
  EngineWindowHooks& links = engine.Window;
  links.StopBackplot = [this]() { panel_.StopBackplot(); };
  // The mode travels as the word the user sees. The kSingle word is a constant while the other two
  // come from the text table, and SetBackplotModeWord compares with the same sources, so a word
  // read here leads back to the same mode. A word that matches neither kAuto nor kSingle selects
  // kDelete.
  links.BackplotModeWord = [this]() -> std::string {
    switch (panel_.DeleteMode()) {
      case DeleteButtonMode::kAuto:
        return Text(BackplotPanelTexts::kAuto);
      case DeleteButtonMode::kSingle:
        return std::string(kSingleWord);
      case DeleteButtonMode::kDelete:
        break;
    }
    return Text(BackplotPanelTexts::kDelete);
  };
  links.SetBackplotModeWord = [this](const std::string& word) {
    if (word == Text(BackplotPanelTexts::kAuto))
      panel_.SetDeleteMode(DeleteButtonMode::kAuto);
    else if (word == kSingleWord)
      panel_.SetDeleteMode(DeleteButtonMode::kSingle);
    else
      panel_.SetDeleteMode(DeleteButtonMode::kDelete);
  };
  links.SetBackplotPause = [this](double pause) { window_.Session().Backplot.AutoDelay = pause; };
  links.SetBackplotKey = [this](int key) { window_.Session().Backplot.BackplotKey = key; };
  links.ReplotToolpath = [this]() { backplot_.Replot(); };
}

void BackplotPanelWiring::ShowFittedReadOut(const std::string& text) {
  const StartupSettings& settings = window_.Session().Settings;
  QFont font(ToQString(settings.FontName));
  // A setting of 8 becomes 8 points; 7 leaves the size QFont starts with.
  if (settings.AnalyseHeight > kSmallestAnalyseHeight) font.setPointSize(settings.AnalyseHeight);
  QString shown = ToQString(text);
  // Windows line ends become single newlines before the window is sized to the text.
  shown.replace("\r\n", "\n");
  frmAnalyse& w = PanelWindow();
  w.ShowFittedReadOut(shown, font, settings.AnalyseFrameAllowance);
  // The window stays on the screen however wide the read-out grows.
  w.move(std::max(0, w.x()), std::max(0, w.y()));
  // Shown after sizing and moving, so the window comes up in its final place.
  w.show();
}

std::string BackplotPanelWiring::Text(int number) const {
  return window_.Session().Texts.Text(number);
}

// Makes the window on the first call and returns the same one afterwards. Code that just wants to
// update an existing panel tests analyse_ instead, so as not to create it.
frmAnalyse& BackplotPanelWiring::PanelWindow() {
  if (analyse_ != nullptr) return *analyse_;
  // Stored before the set-up below, so a call back into PanelWindow() meanwhile finds this window
  // and does not make a second one.
  analyse_ = new frmAnalyse(&window_);
  frmAnalyse& w = *analyse_;
  // Without a language file the window keeps the captions it was built with.
  if (window_.Session().Texts.LanguageFileRead()) {
    w.SetTexts(ToQString(Text(BackplotPanelTexts::kPlotToEnd)),
               ToQString(Text(BackplotPanelTexts::kSimulateFeedrate)),
               ToQString(Text(BackplotPanelTexts::kDoubleClickCopies)));
  }
  if (window_.Session().Settings.PointerFinger) w.setCursor(Qt::PointingHandCursor);
  w.OnToolbar = [this](int tag) { panel_.ToolbarButton(tag); };
  w.OnAccelerate = [this]() { panel_.AccelerateDown(); };
  w.OnDrawMove = [this]() { panel_.DrawMoveDown(); };
  // The place is saved before the panel logic hears of the closing, while the window still has its
  // position.
  w.OnClosed = [this]() {
    SavePlace();
    panel_.PanelClosed();
  };
  w.OnFocusBack = [this]() {
    // The focus is moved first and the events are then processed, so the change takes effect
    // before the caller goes on.
    FocusDrawing();
    Yield();
  };

  // The stored place, in twips, kept on the screen; none: the middle of the screen.
  const auto stored = [this](std::string_view key) -> std::optional<std::string> {
    std::string value = registry_.Read(kPanelSection, key);
    // An empty value counts as nothing stored.
    if (value.empty()) return std::nullopt;
    return value;
  };
  // This size is used when the window has no screen to report.
  QRect screen(0, 0, 1024, 768);
  if (QScreen* s = window_.screen()) screen = s->availableGeometry();
  // Screen and window sizes are turned into twips to match the stored values, and the result is
  // turned back into pixels for the move.
  const PanelPlace place = PlaceBackplotPanel(
      stored("Top"), stored("Left"), screen.width() * kTwipsPerPixel,
      screen.height() * kTwipsPerPixel, w.width() * kTwipsPerPixel, w.height() * kTwipsPerPixel);
  w.move(screen.left() + place.Left / kTwipsPerPixel, screen.top() + place.Top / kTwipsPerPixel);

  const std::string aspect_text = window_.Session().ReadIni("Options", "Aspect");
  double aspect = 1.0;
  if (!aspect_text.empty()) {
    try {
      // An empty, unreadable or out-of-range entry leaves the aspect at 1.0. std::stod reads the
      // leading number and ignores what follows, so "1.25 x" gives 1.25.
      aspect = std::stod(aspect_text);
    } catch (...) {
      aspect = 1.0;
    }
  }
  panel_.PanelLoaded(aspect);
  return w;
}

void BackplotPanelWiring::SavePlace() {
  if (analyse_ == nullptr) return;
  const QPoint at = analyse_->pos();
  registry_.Write(kPanelSection, "Top", std::to_string(at.y() * kTwipsPerPixel));
  registry_.Write(kPanelSection, "Left", std::to_string(at.x() * kTwipsPerPixel));
}

// Closing from the program: the same two steps as OnClosed, then the window is hidden. It does
// nothing before the panel has been made.
void BackplotPanelWiring::ClosePanel() {
  if (analyse_ == nullptr) return;
  SavePlace();
  panel_.PanelClosed();
  analyse_->hide();
}

void BackplotPanelWiring::SetTimer(double milliseconds) {
  // QTimer takes whole milliseconds, so the value is rounded and not cut off: 54.9 becomes 55.
  timer2_.setInterval(static_cast<int>(std::lround(milliseconds)));
}

// Each traced position waits for the animation to move the picture there. A draw delay of 1000
// or more is a count of loop rounds, given as a timed wait so the message loop keeps running.
void BackplotPanelWiring::StepWait(int x, int y) {
  ToolPictureOverlay* pictures = backplot_.Pictures();
  // With no tool picture on show there is nothing to animate, and the plot runs on without a wait.
  if (pictures == nullptr || pictures->isHidden() || !alive_) return;
  TessmarkSession& session = window_.Session();
  const BackplotState& st = session.Backplot;
  const GuardFlags& guards = session.Render.Context.guards;
  ++positions_;
  // Pass leaves the position for the next timer tick, which places the picture.
  animation_.Pass(x, y);
  if (!timer2_.isActive()) timer2_.start();
  const AnimationRule rule = AnimationRuleFor(session.Settings.DrawDelay);
  if (rule.WaitForTick) {
    // Events processed in the loop can change all of these. AnimationTick clears MovePending,
    // EndBackplotPanels stops the timer, and a button can ask for a stop. alive_ must be tested
    // before Stopping, because st and guards refer into the window's session.
    while (animation_.MovePending && timer2_.isActive() && alive_ && !Stopping(st, guards)) {
      QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                  timer2_.interval());
    }
    return;
  }
  QApplication::processEvents();
  // Microseconds become milliseconds by whole-number division: 2500 gives 2, while 400 gives 0 and
  // is raised to 1.
  const int wait_ms = std::max(1, rule.LoopRounds * kMicrosecondsPerLoopRound / 1000);
  // The nested loop waits out the time while it goes on handling events; a plain sleep would
  // freeze the window.
  QEventLoop pause;
  QTimer::singleShot(wait_ms, &pause, &QEventLoop::quit);
  pause.exec();
}

void BackplotPanelWiring::AnimationTick() {
  ToolPictureOverlay* pictures = backplot_.Pictures();
  if (pictures == nullptr || pictures->isHidden()) {
    // A hidden picture cannot be moved, so the pending move is dropped; otherwise StepWait would
    // go on waiting for it.
    animation_.MovePending = false;
    return;
  }
  const bool plan = !window_.Session().View.Rotated();
  const double half = pictures->width() / 2.0;
  // Only the rotated view uses the tool's tip factor; in plan it is 0. The offset is reckoned from
  // the exact half width, whereas Tick gets it rounded: a picture 25 pixels wide gives 12.5 and
  // 13.
  const int offset = ToolFrameOffset(plan, half, plan ? 0.0 : ToolTipFactor(pictures->Number()));
  const ToolAnimation::Placement place =
      animation_.Tick(static_cast<int>(std::lround(half)), offset);
  pictures->ShowFrameAt(place.Shown, place.Left, place.Top);
}

std::string BackplotPanelWiring::ChooseFile() {
  // Refreshed first, so the file choice starts from the current selection.
  toolpaths_.RefreshSettings();
  return ChooseBackplotFile(toolpaths_.Selection(), Text(BackplotPanelTexts::kFilename),
                            Text(BackplotPanelTexts::kFilter));
}

PlotEnd BackplotPanelWiring::Plot(const std::string& path) {
  return backplot_.Plot(path);
}

void BackplotPanelWiring::EndAnalyseMode() {
  // The callback runs even when the panel is hidden or not yet made, so the analysis side can
  // reset its flag and pointer in either case. The steps after the next test need a panel on show.
  if (AnalyseModeEnded) AnalyseModeEnded();
  if (analyse_ == nullptr || analyse_->isHidden()) return;
  TessmarkSession& session = window_.Session();
  session.Command.nCommand = 0;
  session.Command.nSelect = 0;
  // Read before CloseShown, which may change it; the redraw below depends on whether a plot was on
  // show at the start.
  const bool shown = session.Backplot.ToolpathShown;
  backplot_.CloseShown();
  EnableAnalyseMenus(true);
  analyse_->hide();
  // The plot on show leaves the drawing with it.
  if (shown) window_.RedrawDrawing();
}

void BackplotPanelWiring::ClearCommand() {
  CommandState& command = window_.Session().Command;
  // The text is emptied before ShowPrompt, which puts the empty prompt on the screen.
  command.PromptText.clear();
  window_.Shell().ShowPrompt();
  command.nCommand = 0;
  command.nSelect = 0;
}

void BackplotPanelWiring::CancelCommand() {
  window_.Shell().CancelCommand();
}

void BackplotPanelWiring::SetAbort() {
  // This is the flag Stopping tests, so a wait in StepWait ends at its next check.
  window_.Session().Render.Context.guards.AbortFlag = true;
}

void BackplotPanelWiring::SetBusy(bool busy) {
  window_.Session().Render.Context.guards.BusyFlag = busy;
}

// Both entries use the same panel, so they are switched together.
void BackplotPanelWiring::EnableAnalyseMenus(bool enabled) {
  window_.Menus().Enable("mnuDAnalyse", enabled);
  window_.Menus().Enable("mnuDDistance", enabled);
}

namespace {

QLabel* PanelLabel(const frmMain& window, const char* name) {
  // Gives null when there is no such control or it is not a label, so callers have to test the
  // result.
  return qobject_cast<QLabel*>(window.Control(name));
}

}  // namespace

void BackplotPanelWiring::ShowPlotPanel() {
  // The tool panel takes the icon panel's place while the plot shows its tools.
  kept_.Kept = true;
  // The texts are kept before the plot can overwrite them with the tools of its file. A missing
  // label is kept as an empty text. EndBackplotPanels has to run before this method is called
  // again, since a second call would keep the swapped panels as the state to restore.
  ToolPanelTexts shown;
  const auto text = [this](const char* name) {
    QLabel* label = PanelLabel(window_, name);
    return label != nullptr ? label->text().toStdString() : std::string();
  };
  shown.Diameter = text("pnlDiameter");
  shown.Feed = text("pnlFeedrate");
  shown.Spindle = text("pnlSpindle");
  window_.Session().SavedToolPanel.Keep(shown);
  if (QWidget* icons = window_.findChild<QWidget*>("IconPanel")) {
    // isHidden tells whether the panel itself was hidden, whereas isVisible would also be false
    // while the main window is not on screen.
    kept_.IconPanelShown = !icons->isHidden();
    icons->hide();
  }
  if (QWidget* tools = window_.Control("ToolPanel")) {
    kept_.ToolPanelShown = !tools->isHidden();
    tools->show();
  }
  frmAnalyse& w = PanelWindow();
  w.setWindowTitle(ToQString(Text(BackplotPanelTexts::kPlot)));
  w.SetReadOut(QString());
  w.ShowPlotArea(true);
  w.show();
  w.raise();
}

void BackplotPanelWiring::EndBackplotPanels() {
  if (analyse_ != nullptr) analyse_->ShowPlotArea(false);
  // Stopping the timer also releases a StepWait that is still waiting for a tick.
  timer2_.stop();
  animation_.Reset();
  if (ToolPictureOverlay* pictures = backplot_.Pictures()) pictures->hide();
  ShowCurrentTool();
  // The side panels are put back once for each ShowPlotPanel. A later call still resets the
  // picture and the tool display but leaves the panels as they are now.
  if (!kept_.Kept) return;
  kept_.Kept = false;
  if (QWidget* icons = window_.findChild<QWidget*>("IconPanel"))
    icons->setVisible(kept_.IconPanelShown);
  if (QWidget* tools = window_.Control("ToolPanel")) tools->setVisible(kept_.ToolPanelShown);
}

// The plot showed the tools of its file, and a view command may have plotted it again since: the
// panel shows the current tool whenever the plot's display ends.
void BackplotPanelWiring::ShowCurrentTool() {
  const auto stored = [this](std::string_view key) -> std::optional<std::string> {
    std::string value = registry_.Read(kToolSettingsSection, key);
    if (value.empty()) return std::nullopt;
    return value;
  };
  // The texts kept by ShowPlotPanel and the stored tool numbers together decide what the panel
  // shows. The array below points into this result, so it must live until the loop is done.
  const ToolPanelAfterPlot after = PanelAfterBackplot(
      window_.Session().SavedToolPanel, stored("MillToolInUse"), stored("DrawToolInUse"));
  const std::pair<const char*, const std::string*> panels[] = {
      {"pnlToolNumber", &after.Panel.Number},
      {"pnlDiameter", &after.Panel.Diameter},
      {"pnlFeedrate", &after.Panel.Feed},
      {"pnlSpindle", &after.Panel.Spindle}};
  for (const auto& [name, text] : panels) {
    // A label the window does not have is passed over, and the others are still filled.
    if (QLabel* label = PanelLabel(window_, name)) label->setText(ToQString(*text));
  }
  if (QAbstractButton* tool = window_.Button("imgTool")) {
    tool->setIcon(ToolTypePicture(after.Type));
    tool->setToolTip(ToQString(std::string(ToolTypeName(after.Type))));
  }
  if (QWidget* tools = window_.Control("ToolPanel")) tools->setEnabled(true);
}

void BackplotPanelWiring::SetAccelerateEnabled(bool enabled) {
  // The panel is tested and not made, so a change of state cannot bring up a window nobody has
  // opened.
  if (analyse_ != nullptr) analyse_->Accelerate()->setEnabled(enabled);
}

void BackplotPanelWiring::ShowDrawMove(bool pressed) {
  if (analyse_ != nullptr) analyse_->DrawMove()->setChecked(pressed);
}

void BackplotPanelWiring::ShowButtonState(BackplotButtonState state) {
  QAbstractButton* button = window_.Button("cmdBackplot");
  if (button == nullptr) return;
  switch (state) {
    case BackplotButtonState::kBackplot:
      button->setText(ToQString(Text(BackplotPanelTexts::kBackplot)));
      break;
    case BackplotButtonState::kRun:
      // The kRun caption is a fixed word; the other two come from the text table.
      button->setText(ToQString(std::string(kRunWord)));
      break;
    case BackplotButtonState::kCancel:
      button->setText(ToQString(Text(BackplotPanelTexts::kCancel)));
      break;
  }
}

// Unlike ClosePanel, this does not call PanelClosed; it saves the place and hides the window.
void BackplotPanelWiring::UnloadPanel() {
  if (analyse_ == nullptr) return;
  SavePlace();
  analyse_->hide();
}

void BackplotPanelWiring::FocusDrawing() {
  if (alive_) window_.DrawWindow()->setFocus();
}

void BackplotPanelWiring::Yield() {
  // Any waiting event may run here, including a button press or a close, so callers must expect
  // the state to have changed on return.
  QApplication::processEvents();
}

}  // namespace marvane::tessmark::ui
