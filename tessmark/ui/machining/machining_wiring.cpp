/*
 * Ties the main window's machining buttons, tool panel and setup window to the dialogs and
 * calculations behind them. The constructor fills the session's hooks and registers the button
 * handlers; a press then finds its route, records it in active_dialog_ and opens the dialog. A run
 * works on session_, which PrepareSession must first fill from the window's paths, toolpath state
 * and colour. A dialog that steps aside for a tool change or a point pick comes back through
 * ReopenTick or HomePicked, which can end in ReshowActive. There DialogsDocked chooses between the
 * setup window and the single dialog.
 */
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/frame/function_strip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTabBar>
#include <filesystem>

#include "platform/number_forms.h"
#include "platform/qt/qt_strings.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/geometry/command_engine.h"
#include "tessmark/machining/toolpath_setup.h"
#include "tessmark/toolpath/machining_acceptance.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/write_question.h"
#include "tessmark/ui/machining/dozovire_wiring.h"
#include "tessmark/ui/machining/drilling_wiring.h"
#include "tessmark/ui/machining/frm_dozo_vire.h"
#include "tessmark/ui/machining/frm_mill.h"
#include "tessmark/ui/machining/frm_new_pocket.h"
#include "tessmark/ui/machining/frm_tool.h"
#include "tessmark/ui/machining/frm_tool_path.h"
#include "tessmark/ui/machining/hand_dialog_wiring.h"
#include "tessmark/ui/machining/machining_pictures.h"
#include "tessmark/ui/machining/ok_course.h"
#include "tessmark/ui/machining/operation_dialogs.h"
#include "tessmark/ui/machining/pocket_wiring.h"
#include "tessmark/ui/machining/standard_pocket_wiring.h"
#include "tessmark/ui/machining/thread_dialog_wiring.h"
#include "tessmark/ui/machining/tool_editor.h"
#include "tessmark/ui/machining/window_captions.h"
#include "tessmark/ui/toolpath/toolpath_file_wiring.h"

namespace marvane::tessmark::ui {

namespace {

// The backplot's mode word and the key that makes it step on by itself.
constexpr int kAutoWord = 247;
constexpr int kAutoStepKey = 83;
// The tool tip of the tool dialog's clipboard button, taken at every load.
constexpr int kClipboardTip = 1116;

// Runs `open` on a click (a release of the button) or a double-click of any watched widget.
class ClickOpener : public QObject {
 public:
  // The trigger must be a mouse event type, because eventFilter casts the event to QMouseEvent on
  // the strength of it.
  ClickOpener(QEvent::Type trigger, std::function<void()> open)
      : trigger_(trigger), open_(std::move(open)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == trigger_) {
      // A click on one of the panel's own boxes reaches the panel too; only the panel's bare
      // area counts as a click on it.
      auto* widget = qobject_cast<QWidget*>(watched);
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The position is relative to the watched widget, which is what childAt expects. Only the
      // release trigger makes this test; a double-click opens wherever it lands in the watched
      // box.
      if (trigger_ == QEvent::MouseButtonRelease && widget != nullptr &&
          widget->childAt(mouse->position().toPoint()) != nullptr) {
        // False lets the release travel on to the panel as if no filter were there.
        return false;
      }
      open_();
      // True swallows the event, so the watched widget does not handle the same click again after
      // the dialog has closed.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QEvent::Type trigger_;
  std::function<void()> open_;
};

}  // namespace

// The window and the toolpath wiring are held by reference and must outlive this object. The
// handlers below capture this, so the object must also stay at one address.
MachiningWiring::MachiningWiring(frmMain& window, ToolpathFileWiring& toolpath_files,
                                 settings::RegistrySettings registry)
    : window_(window), toolpath_files_(toolpath_files), registry_(std::move(registry)) {
  ConnectAcceptance(session_, toolpath_files_.Link());
  // The toolpath wiring gets pointers into session_, not copies, so both sides see the same last
  // written and previous tool numbers.
  toolpath_files_.LastWrittenTool = &session_.Context.LastWrittenTool;
  toolpath_files_.PreviousToolNumber = &session_.Context.PreviousToolNumber;
  session_.Drawing = &window_.Session().Db;
  // The helpers take the member registry_; the parameter registry has already been moved from.
  // They also receive this object before its constructor has finished, when routes_ and the hooks
  // are still unset.
  pocket_ = std::make_unique<PocketWiring>(window_, *this, toolpath_files_, registry_);
  drilling_ = std::make_unique<DrillingWiring>(window_, *this, toolpath_files_, registry_);
  operations_ = std::make_unique<OperationDialogs>(window_, *this, toolpath_files_, registry_);
  drilling_->OpenStandardPockets = [this]() { operations_->ShowStandardPockets(); };
  routes_ = OperationRoutes();
  MachiningHooks& hooks = session_.Hooks;
  // The icon argument is ignored: each message is shown as a warning.
  hooks.ShowMessageBox = [this](const std::string& text, const std::string& title, MessageIcon) {
    QMessageBox::warning(&window_, platform::ToQString(title), platform::ToQString(text));
  };
  // Whatever ends the question other than Yes counts as a no, closing the box included.
  hooks.AskYesNo = [this](const std::string& text, const std::string& title) {
    return QMessageBox::question(&window_, platform::ToQString(title), platform::ToQString(text)) ==
           QMessageBox::Yes;
  };
  hooks.ShowStatus = [this](const std::string& text) { ShowPrompt(text); };
  hooks.Beep = []() { QApplication::beep(); };
  // The writer asks after every element; a turn of the message loop repaints the window the
  // elements were drawn into, which costs far more than writing one, so the session's yielder
  // lets events run only every so often.
  hooks.YieldEvents = [this]() { window_.Session().Yielder.YieldEvents(); };
  // Escape in the drawing window raises the program's abort flag while a calculation yields; a
  // fault raises it too, so that the run stops there.
  hooks.AbortRequested = [this]() { return window_.Session().Render.Context.guards.AbortFlag; };
  hooks.SetAbortFlag = [this]() { window_.Session().Render.Context.guards.AbortFlag = true; };
  hooks.Evaluate = [](const std::string& text) { return EvaluateText(text); };
  hooks.CheckWritable = WindowWriteCheck(window_);
  hooks.RestoreDrawingColour = [this]() { RestoreDrawingColour(); };
  hooks.TakeShownToolpathEnd = [this]() { return TakeShownToolpathEnd(); };

  // The toolpath file's caption: the active dialog and the setup window show it, and so does
  // the prompt line, where the user sees it between operations.
  toolpath_files_.CaptionChanged = [this](const std::string& caption) {
    if (active_dialog_ == kMillButton) MillDialog().setWindowTitle(platform::ToQString(caption));
    if (setup_) setup_->setWindowTitle(platform::ToQString(caption));
    ShowPrompt(caption);
  };
  // The tag of tbShow holds whether machining mode is on, that of tbFunction whether the function
  // strip is open. A tag that is already there is kept; only a missing one starts as off.
  for (QWidget* panel : {window_.Control("tbShow"), window_.Control("tbFunction")}) {
    if (panel != nullptr && !panel->property(kTagProperty).isValid()) SetTag(panel, false);
  }
  // Single shot gives one ReopenTick for each start, and starting again while it waits just begins
  // the wait anew, so two requests close together give one tick.
  timer3_.setSingleShot(true);
  timer3_.setInterval(kReopenMilliseconds);
  QObject::connect(&timer3_, &QTimer::timeout, [this]() { ReopenTick(); });

  CommandDispatch& dispatch = window_.Dispatch();
  dispatch.Register("tbButton(0)", [this]() { ToggleExtraFunctions(); });
  dispatch.Register("tbButton(10)", [this]() { ToggleMachiningMode(); });
  // The number is captured by value, so each handler keeps its own button rather than the loop's
  // last one.
  for (int i = 1; i <= 9; ++i) {
    dispatch.Register("tbButton(" + std::to_string(i) + ")", [this, i]() { OperationButton(i); });
  }
  ShowPictures();
  // The panel as start-up restored it is the current tool until a tool dialog sets another.
  window_.Session().SavedToolPanel.Keep(ReadPanel());
  dispatch.Register("imgTool", [this]() { ShowToolDialog(); });
  // A press on these toggles only hands the keyboard back to the drawing. Their state stays in the
  // check boxes, where the setup window's hooks read it.
  for (const char* toggle : {"chkCool", "chkSpindle"}) {
    dispatch.Register(toggle, [this]() { FocusDrawing(); });
  }
  // installEventFilter takes no ownership, so the filter is kept in a member for as long as the
  // boxes use it.
  panel_clicks_ =
      std::make_unique<ClickOpener>(QEvent::MouseButtonDblClick, [this]() { ShowToolDialog(); });
  for (const char* name :
       {"boxTool", "pnlToolNumber", "boxFeed", "pnlFeedrate", "boxSpindle", "pnlSpindle"}) {
    if (QWidget* box = window_.Control(name)) box->installEventFilter(panel_clicks_.get());
  }
  // In the setup style the tool is edited in the setup window; the panel itself opens nothing.
  panel_frame_click_ = std::make_unique<ClickOpener>(QEvent::MouseButtonRelease, [this]() {
    // The style is read at the click, so a change of that setting counts at once without wiring
    // the panel again.
    if (!window_.Session().Settings.Style) ShowToolDialog();
  });
  if (QWidget* frame = window_.Control("pnlTool")) {
    frame->installEventFilter(panel_frame_click_.get());
  }
}

// Puts back the layer colour that PrepareSession noted. It does nothing if no session has been
// prepared or the colour is unchanged: with colour 3 noted and 5 now current, 3 returns and the
// layer display is refreshed.
void MachiningWiring::RestoreDrawingColour() {
  LayerTable& layers = window_.Session().Db.Layers;
  if (!run_colour_ || layers.CurrentColour == *run_colour_) return;
  layers.CurrentColour = *run_colour_;
  window_.ShowCurrentLayer();
}

// Gives the end of the drawing's current element once after a toolpath was shown. The flag is
// cleared as it is taken, so a second call gives nothing until another toolpath is shown; the two
// measuring menu entries become usable again at the same time.
std::optional<std::array<double, 3>> MachiningWiring::TakeShownToolpathEnd() {
  TessmarkSession& session = window_.Session();
  if (!session.Backplot.ToolpathShown) return std::nullopt;
  session.Backplot.ToolpathShown = false;
  for (const char* entry : {"mnuDAnalyse", "mnuDDistance"}) window_.Menus().Enable(entry, true);
  return ElementEnd(session.Db.Current);
}

MachiningWiring::~MachiningWiring() {
  // The setup window gives its docked panel back to the panel's dialog as it goes: it goes while
  // every dialog is still there.
  setup_.reset();
}

// Builds the dialog on first use and returns the same one afterwards, so its entries last from one
// opening to the next.
frmMill& MachiningWiring::MillDialog() {
  if (!mill_) {
    // A flag that is absent or cannot be parsed counts as off.
    const std::optional<bool> allow =
        settings::ParseIniFlag(window_.Session().ReadIni("RidaRevoDuzo", "AllowCheckEntry"));
    mill_ = std::make_unique<frmMill>(registry_, allow.value_or(false), &window_);
    ApplyCaptions(*mill_, FrameCaptions(), window_.Session().Texts);
    ApplyCaptions(*mill_, MillCaptions(), window_.Session().Texts);
    mill_->OnOk = [this]() { MillOk(); };
    mill_->OnCancel = [this]() { CancelDialog(); };
    // The tool dialog is not opened from inside this dialog's own handler: the flag and the timer
    // leave that to ReopenTick.
    mill_->OnChangeTool = [this]() {
      HideActive();
      ChangeToolRequested = true;
      timer3_.start(kReopenMilliseconds);
    };
    mill_->OnNewToolpath = [this]() { toolpath_files_.ChangeToolpath(); };
    // While a setup window exists its comment counts, even if it is hidden; otherwise the tool
    // dialog is asked, and built if need be.
    mill_->ToolComment = [this]() { return setup_ ? setup_->Comment() : ToolDialog().Comment(); };
    mill_->OnSelectPoint = [this]() { SelectPoint(kMillButton); };
  }
  return *mill_;
}

frmTool& MachiningWiring::ToolDialog() {
  if (!tool_) {
    // Static, so that a reference to it stays valid after this function has returned. It stands in
    // when the window has no ini loaded.
    static const settings::MainIni kNoIni{std::filesystem::path()};
    const settings::MainIni& ini = window_.Session().Ini ? *window_.Session().Ini : kNoIni;
    tool_ = std::make_unique<frmTool>(
        ini, registry_, [this]() { return ReadPanel(); },
        [this](const ToolPanelTexts& panel, int type) { SetPanel(panel, type); },
        session_.Context.ZFeedRate, &window_);
    ApplyCaptions(*tool_, ToolCaptions(), window_.Session().Texts);
    if (QWidget* clip = tool_->findChild<QWidget*>("barTools(10)")) {
      clip->setToolTip(platform::ToQString(window_.Session().Texts.Text(kClipboardTip)));
    }
    // Carries the safety text from the tool dialog to the setup window. OpenSetup connects the
    // opposite direction, so both show the same text.
    tool_->Editor().SafetyLeft = [this](const std::string& text) {
      if (setup_) setup_->SetSafetyText(text);
    };
  }
  return *tool_;
}

// The tag on tbFunction decides the direction. If one of the three bars is missing, nothing
// changes and the focus stays where it is.
void MachiningWiring::ToggleExtraFunctions() {
  QWidget* functions = window_.Control("tbFunction");
  QWidget* show = window_.Control("tbShow");
  QWidget* bar = window_.Control("tb");
  if (functions == nullptr || show == nullptr || bar == nullptr) return;
  if (TagOn(functions)) {
    CloseFunctionStrip(window_);
  } else {
    OpenFunctionStrip(window_);
  }
  FocusDrawing();
}

void MachiningWiring::ToggleMachiningMode() {
  QWidget* functions = window_.Control("tbFunction");
  QWidget* show = window_.Control("tbShow");
  QWidget* bar = window_.Control("tb");
  QWidget* icons = window_.Control("IconPanel");
  QWidget* tools = window_.Control("ToolPanel");
  if (functions == nullptr || show == nullptr || bar == nullptr) return;
  // The function strip closes on both entering and leaving. Its tag is cleared with it, so that
  // the next press of button 0 opens the strip instead of closing a hidden one.
  functions->hide();
  SetTag(functions, false);
  // The old tag must be read before SetTag overwrites it.
  const bool entering = !TagOn(show);
  SetTag(show, entering);
  show->setVisible(entering);
  if (entering) {
    // The order matters: tbShow is raised last and so lies above tb.
    bar->raise();
    show->raise();
  } else {
    bar->lower();
  }
  if (icons != nullptr) icons->setVisible(!entering);
  if (tools != nullptr) tools->setVisible(entering);
  if (QAbstractButton* button = window_.Button("tbButton(10)")) {
    button->setToolTip(platform::ToQString(window_.Session().Texts.Text(entering ? 486 : 487)));
    button->setDown(false);
    // Qt ignores setChecked on a button that is not checkable, so this has to come first.
    button->setCheckable(true);
    button->setChecked(entering);
    // The picture shows where the next press leads: on entering, the argument is false and the
    // pencil for going back to drawing appears.
    button->setIcon(MachiningModePicture(!entering));
  }
  FocusDrawing();
}

// Each row holds a button, how to open its dialog, how to show it again and how to hand it a
// picked point. A null reshow means that ReshowActive leaves the dialog alone; a null pick makes
// HomePicked fall back to ReshowActive.
std::vector<MachiningWiring::OperationRoute> MachiningWiring::OperationRoutes() {
  using Home = std::array<std::string, 3>;
  // The dialog comes back once the drawing window's click has been handled.
  const auto back_after_click = [this]() {
    // The timer serves as context object: if this wiring is destroyed first, Qt drops the pending
    // call instead of running it on a dead object.
    QTimer::singleShot(0, &timer3_, [this]() { ReshowActive(); });
  };
  return {
      // The drilling wiring shows its dialogs again and takes their picks itself.
      {kDrillButton, [this]() { drilling_->OpenDrill(); }, nullptr, nullptr},
      {kThreadButton, [this]() { operations_->Thread().Open(); },
       [this]() { operations_->Thread().Show(); },
       [this, back_after_click](const Home& home) {
         operations_->Thread().SetPickedHome(home);
         back_after_click();
       }},
      {kMillButton, [this]() { OpenMill(); },
       [this]() {
         // The session is prepared again because the toolpath file or paths may have changed while
         // the dialog was away.
         PrepareSession();
         MillDialog().TempFolder = session_.TempFolder;
         MillDialog().exec();
       },
       [this, back_after_click](const Home& home) {
         MillDialog().SetPickedHome(home, !DialogsDocked);
         back_after_click();
       }},
      // The pocket dialog, or the old-style one without the pocketing program. Timer3 shows
      // the pocket dialog again only when the pocket wiring has asked for it (ReopenTick), and
      // the old-style one through the drilling wiring.
      {kPocketButton,
       [this]() {
         if (pocket_->ProgramAvailable()) {
           pocket_->Open();
         } else {
           drilling_->OpenOldPocket();
         }
       },
       nullptr,
       [this](const Home& home) {
         pocket_->Dialog().SetPickedHome(home);
         // Undocked, ReshowActive finds no reshow step for the pocket button and does nothing, so
         // the dialog is not shown twice. Docked, it brings the setup window back around the
         // pocket panel.
         QTimer::singleShot(0, &timer3_, [this]() {
           pocket_->Show();
           ReshowActive();
         });
       }},
      {kStandardPocketButton, [this]() { operations_->StandardPockets().Open(); },
       [this]() { operations_->StandardPockets().Show(); },
       [this, back_after_click](const Home& home) {
         operations_->StandardPockets().SetPickedHome(home);
         back_after_click();
       }},
      {kHandButton, [this]() { operations_->Hand().Open(); },
       [this]() { operations_->Hand().Show(); },
       [this, back_after_click](const Home& home) {
         operations_->Hand().SetPickedHome(home);
         back_after_click();
       }},
      // The DozoVire wiring shows its pages again on its own timer.
      {kDozoVireButton, [this]() { DozoVire().Open(); }, nullptr,
       [this](const Home& home) { DozoVire().HomePicked(home); }},
  };
}

// The result points into routes_, which the constructor fills once; refilling that table would
// leave the pointer dangling. Null means the number has no operation.
const MachiningWiring::OperationRoute* MachiningWiring::RouteOf(int button) const {
  for (const OperationRoute& route : routes_) {
    if (route.Button == button) return &route;
  }
  return nullptr;
}

void MachiningWiring::OperationButton(int number) {
  const OperationRoute* route = RouteOf(number);
  // Buttons 8 and 9 are hidden and open nothing.
  if (route == nullptr) {
    FocusDrawing();
    return;
  }
  DialogsDocked = false;
  // A dialog opened from the bar shows its own panel: a setup window left hidden gives it back.
  if (setup_) {
    // Unload comes before the reset, while the window and the dialogs it borrowed panels from all
    // still exist.
    setup_->Unload();
    setup_.reset();
  }
  // Set before opening, because caption changes and point picks during Open are directed by this
  // number.
  active_dialog_ = number;
  route->Open();
}

DozoVireWiring& MachiningWiring::DozoVire() {
  if (!dozovire_) {
    dozovire_ = std::make_unique<DozoVireWiring>(window_, *this, toolpath_files_, registry_);
  }
  return *dozovire_;
}

// Brings session_ up to date with the window. It must run before a calculation, and it runs again
// for each dialog because the paths, the toolpath file and the colour can change in between.
void MachiningWiring::PrepareSession() {
  TessmarkSession& session = window_.Session();
  // Every dialog's Ok comes through here before its run: an Escape pressed before it, for another
  // command, does not stop the run.
  session.Render.Context.guards.AbortFlag = false;
  // Noted before the run can change the layer colour; RestoreDrawingColour goes back to this
  // value.
  run_colour_ = session.Db.Layers.CurrentColour;
  session_.TempFolder = platform::ResolvePath(session.Paths.temp_folder);
  session_.ToolpathFile = platform::ResolvePath(toolpath_files_.State().CurrentToolpathFile);
  session_.ToolpathAppend = toolpath_files_.State().ToolpathAppend != 0;
  // The options are read once. Without an ini the flag stays false, so a later call tries again.
  if (!PathOptionsLoaded && session.Ini) {
    const settings::MainIni& ini = *session.Ini;
    const SettingsReader reader = [&ini](std::string_view section,
                                         std::string_view key) -> std::optional<std::string> {
      std::string value = ini.Read(section, key);
      // An empty value is passed on as a missing key, so the loader cannot take it for a setting.
      if (value.empty()) return std::nullopt;
      return value;
    };
    LoadPathOptions(session_, reader);
    PathOptionsLoaded = true;
  }
}

// True means that there is a toolpath file and the caller may show its dialog. On false the caller
// must stop; the focus is already back in the drawing. The button is recorded first so that a
// caption change during the check reaches the right dialog.
bool MachiningWiring::OpenDialogFor(int button) {
  active_dialog_ = button;
  if (toolpath_files_.EnsureToolpathFile()) return true;
  FocusDrawing();
  return false;
}

// Only asks for the tool dialog: ReopenTick opens it one timer interval later and then brings the
// calling dialog back.
void MachiningWiring::RequestToolChange() {
  HideActive();
  ChangeToolRequested = true;
  timer3_.start();
}

// Clearing both command numbers leaves the drawing window without a selection or command still
// waiting on behalf of the dialog.
void MachiningWiring::CancelDialog() {
  HideActive();
  window_.Session().Command.nSelect = 0;
  window_.Session().Command.nCommand = 0;
}

// With the setup style on, the tool is edited in the setup window, so the dialogs need no button
// of their own for it.
bool MachiningWiring::ChangeToolShown() const {
  return !window_.Session().Settings.Style;
}

void MachiningWiring::OpenMill() {
  if (!OpenDialogFor(kMillButton)) return;
  PrepareSession();
  ShowModal(MillDialog());
}

void MachiningWiring::MillOk() {
  frmMill& mill = MillDialog();
  // One snapshot of the entries serves both steps below, so the run uses exactly what the fill was
  // given. The lambdas hold it by reference: the course must not be kept beyond this function.
  const ProfileFields fields = mill.Fields();
  OkCourse course = OkCourseOf(mill);
  course.Fill = [this, &fields](const FrameInputs& frame) {
    return OkFillOf(FillProfileOperation(fields, frame, session_));
  };
  course.Run = [this, &fields]() { return RunProfileOperation(fields, session_); };
  RunOk(course);
}

// Runs after a dialog has stepped aside: first the tool dialog if it is wanted, then the drilling
// dialogs, then the pocket or the active dialog. A tool change asked for takes precedence over a
// repeat, so the tool dialog opens at most once in a tick.
void MachiningWiring::ReopenTick() {
  if (ChangeToolRequested) {
    // Cleared before exec, whose own event loop can run another tick; a flag still set would open
    // the dialog a second time.
    ChangeToolRequested = false;
    ToolDialog().exec();
    QCoreApplication::processEvents();
  } else if (session_.Context.DialogKind < 5 && session_.Context.RepeatRequested &&
             !DialogsDocked) {
    ToolDialog().exec();
    QCoreApplication::processEvents();
  }
  // True means that the drilling wiring has taken this tick, so no other dialog may be shown.
  if (drilling_->TakeReopen()) return;
  if (active_dialog_ == kPocketButton && pocket_->ReopenPending) {
    // Cleared before Show for the same reason as the tool flag: a tick during the dialog must not
    // find it still pending.
    pocket_->ReopenPending = false;
    pocket_->Show();
  }
  ReshowActive();
}

void MachiningWiring::ShowToolDialog() {
  ToolDialog().exec();
  FocusDrawing();
}

// A missing label or an empty text reads as "0", so callers never get an empty field. The result
// is filled by position: number, diameter, feed and spindle must keep the order of the fields in
// ToolPanelTexts.
ToolPanelTexts MachiningWiring::ReadPanel() const {
  const auto text = [this](const char* name) {
    auto* label = qobject_cast<QLabel*>(window_.Control(name));
    const std::string value = label != nullptr ? label->text().toStdString() : std::string();
    return value.empty() ? std::string("0") : value;
  };
  return {text("pnlToolNumber"), text("pnlDiameter"), text("pnlFeedrate"), text("pnlSpindle")};
}

// ShowPanel plus the return of the focus to the drawing. The setup window's hook calls ShowPanel
// directly, so an edit there does not pull the focus away.
void MachiningWiring::SetPanel(const ToolPanelTexts& panel, int type) {
  ShowPanel(panel, type);
  FocusDrawing();
}

void MachiningWiring::ShowPanel(const ToolPanelTexts& panel, int type) {
  const std::pair<const char*, const std::string*> values[] = {{"pnlToolNumber", &panel.Number},
                                                               {"pnlDiameter", &panel.Diameter},
                                                               {"pnlFeedrate", &panel.Feed},
                                                               {"pnlSpindle", &panel.Spindle}};
  for (const auto& [name, value] : values) {
    if (auto* label = qobject_cast<QLabel*>(window_.Control(name)))
      label->setText(platform::ToQString(*value));
  }
  if (QAbstractButton* tool = window_.Button("imgTool")) {
    tool->setToolTip(platform::ToQString(std::string(ToolTypeName(type))));
    tool->setIcon(ToolTypePicture(type));
  }
  // The type and the texts are kept even if some of the labels do not exist, so the stored tool
  // does not depend on the window's layout.
  session_.ToolPanel.ToolType = type;
  window_.Session().SavedToolPanel.Keep(panel);
}

// Changes the label only; the saved panel and the tool type stay as ShowPanel last left them.
void MachiningWiring::SetPanelNumber(const std::string& number) {
  if (auto* label = qobject_cast<QLabel*>(window_.Control("pnlToolNumber"))) {
    label->setText(platform::ToQString(number));
  }
}

void MachiningWiring::ShowPrompt(const std::string& text) {
  // The text goes into the command state first, since the shell's call carries no text of its own.
  window_.Session().Command.PromptText = text;
  window_.Shell().ShowPrompt();
}

void MachiningWiring::FocusDrawing() {
  if (DrawingView* view = window_.DrawWindow()) view->setFocus();
}

}  // namespace marvane::tessmark::ui

namespace marvane::tessmark::ui {

// Puts this wiring in front of the point handler already set. The earlier handler is copied into
// the lambda before the assignment replaces it, and it is asked only when HomePicked declines. The
// engine is kept as a plain pointer and must stay alive while picks are possible.
void MachiningWiring::ConnectPicks(CommandEngine& engine) {
  engine_ = &engine;
  // The value windows wait for the same pick: whichever window asked takes it.
  engine.Steps.DialogPoint = [this, earlier = engine.Steps.DialogPoint](double x, double y,
                                                                        double z) {
    return HomePicked(x, y, z) || (earlier && earlier(x, y, z));
  };
}

// Only a docked setup window has to be hidden here. It is not unloaded, so its entries are still
// there when ShowSetup runs again.
void MachiningWiring::HideActive() {
  if (DialogsDocked && setup_) setup_->hide();
}

void MachiningWiring::SelectPoint(int dialog) {
  active_dialog_ = dialog;
  HideActive();
  HomePickPending = true;
  if (engine_ != nullptr) {
    engine_->SelectPointForDialog();
    // Read after the request is made, so that the number stands for this very wait; HomePicked
    // compares against it.
    home_request_ = engine_->DialogPointRequests;
  } else {
    CommandState& command = window_.Session().Command;
    ShowPrompt(window_.Session().Texts.Text(728));
    command.nSelect = 1;
    command.nCommand = CommandCode::kSelectPoint;
  }
  FocusDrawing();
}

// Returns true if a dialog of this wiring was waiting for the point, false to let the next handler
// have it. The wait is ended before the point is handed on, since the receiving dialog may open at
// once and ask for another.
bool MachiningWiring::HomePicked(double x, double y, double z) {
  CommandState& command = window_.Session().Command;
  // A cancel, or a later Select Point of another window, ended this wait.
  const bool latest = engine_ == nullptr || (command.MachiningSelectPending &&
                                             engine_->DialogPointRequests == home_request_);
  if (!HomePickPending || !latest) {
    // A declined wait is dropped as well; otherwise it could claim a later pick meant for
    // something else.
    HomePickPending = false;
    return false;
  }
  HomePickPending = false;
  command.MachiningSelectPending = false;
  command.nSelect = 0;
  command.nCommand = 0;
  ShowPrompt("");
  const auto shown = [](double value) { return FormatValue(value, false, 1); };
  // A docked panel comes back with the setup window, which activates it again only after a
  // change of tab.
  const std::array<std::string, 3> home{shown(x), shown(y), shown(z)};
  // The drilling wiring is asked first, because its route has no pick step of its own.
  if (drilling_->HomePicked(home)) return true;
  const OperationRoute* route = RouteOf(active_dialog_);
  if (route != nullptr && route->Pick) {
    route->Pick(home);
  } else {
    QTimer::singleShot(0, &timer3_, [this]() { ReshowActive(); });
  }
  return true;
}

// Docked, the setup window stands for whichever dialog is active. Undocked, only a route with a
// reshow step is shown; the others are brought back by their own wiring.
void MachiningWiring::ReshowActive() {
  if (DialogsDocked) {
    ShowSetup();
    return;
  }
  const OperationRoute* route = RouteOf(active_dialog_);
  if (route != nullptr && route->Reshow) route->Reshow();
}

// Opens the setup window with the dialogs docked in it, or shows the one still loaded. The hooks
// built here are its only link to the tool panel, the toggles and the dialogs whose panels it
// borrows.
void MachiningWiring::OpenSetup() {
  FocusDrawing();
  BackplotState& backplot = window_.Session().Backplot;
  if (backplot.BackplotActive) {
    // During a backplot the button switches it to automatic stepping.
    if (engine_ != nullptr && engine_->Window.SetBackplotModeWord) {
      engine_->Window.SetBackplotModeWord(window_.Session().Texts.Text(kAutoWord));
    }
    backplot.BackplotKey = kAutoStepKey;
    return;
  }
  DialogsDocked = true;
  // Hidden by a docked dialog's Ok or Select Point, the window is still loaded: it comes back as
  // the user left it.
  if (setup_) {
    ShowSetup();
    return;
  }
  static const settings::MainIni kNoIni{std::filesystem::path()};
  const settings::MainIni& ini = window_.Session().Ini ? *window_.Session().Ini : kNoIni;
  SetupHooks partners;
  partners.ReadPanel = [this]() { return ReadPanel(); };
  partners.SetPanel = [this](const SetupToolOutcome& outcome, int type) {
    ShowPanel(outcome.Panel, type);
    for (const auto& [name, pressed] :
         {std::pair{"chkCool", outcome.CoolantPressed}, {"chkSpindle", outcome.SpindlePressed}}) {
      if (auto* toggle = qobject_cast<QCheckBox*>(window_.Button(name)))
        toggle->setChecked(pressed);
    }
  };
  partners.SetToggles = [this](bool coolant, bool spindle) {
    for (const auto& [name, pressed] : {std::pair{"chkCool", coolant}, {"chkSpindle", spindle}}) {
      if (auto* toggle = qobject_cast<QCheckBox*>(window_.Button(name)))
        toggle->setChecked(pressed);
    }
  };
  // Copied by value into the two hooks below, which outlive this function. A toggle that does not
  // exist reads as not pressed.
  const auto pressed = [this](const char* name) {
    auto* toggle = qobject_cast<QCheckBox*>(window_.Button(name));
    return toggle != nullptr && toggle->isChecked();
  };
  partners.CoolantPressed = [pressed]() { return pressed("chkCool"); };
  partners.SpindlePressed = [pressed]() { return pressed("chkSpindle"); };
  partners.PanelOf = [this](std::string_view dialog) -> QWidget* {
    if (dialog == kDozoVireWindow) return DozoVire().Dialog().Panel();
    if (dialog == kPocketSection) return pocket_->Dialog().Panel();
    return DockablePanel(dialog);
  };
  partners.WindowOf = [this](std::string_view dialog) -> QWidget* {
    if (dialog == kDozoVireWindow) return &DozoVire().Dialog();
    if (dialog == kPocketSection) return &pocket_->Dialog();
    return DockableWindow(dialog);
  };
  // Each branch that takes a dialog over here sets active_dialog_ first, so that captions and
  // picked points go to the panel on show. A name nobody knows is ignored.
  partners.ActivateDialog = [this](std::string_view dialog) {
    if (dialog == kDozoVireWindow) {
      active_dialog_ = kDozoVireButton;
      DozoVire().ActivateDocked();
      return;
    }
    if (dialog == kPocketSection) {
      active_dialog_ = kPocketButton;
      pocket_->Show();
      return;
    }
    if (ActivateDocked(dialog)) return;
    if (dialog != kMillSection) return;
    active_dialog_ = kMillButton;
    PrepareSession();
    frmMill& mill = MillDialog();
    mill.TempFolder = session_.TempFolder;
    // The setup window has the tool on a tab of its own, so the docked panel does not offer the
    // change.
    mill.ShowChangeTool(false);
    mill.Activate();
  };
  partners.EnsureToolpath = [this]() { return toolpath_files_.EnsureToolpathFile(); };
  partners.LoadPathOptions = [this]() { PrepareSession(); };
  partners.SafetyLeft = [this](const std::string& text) { ToolDialog().SetSafetyText(text); };
  partners.FocusDrawing = [this]() { FocusDrawing(); };
  // The pocket tab docks the dialog the machining bar would open.
  partners.PocketProgramAvailable = [this]() { return pocket_->ProgramAvailable(); };
  setup_ = std::make_unique<frmToolPath>(ini, registry_, session_.Context.ZFeedRate,
                                         std::move(partners), &window_);
  const TextTable& texts = window_.Session().Texts;
  ApplyCaptions(*setup_, SetupToolCaptions(), texts);
  if (auto* tabs = setup_->findChild<QTabBar*>("tabMach");
      tabs != nullptr && texts.LanguageFileRead()) {
    // Tabs are numbered from 1 here but from 0 in QTabBar, so tab 1 is set at index 0. A text
    // number of 0 or less leaves the caption as it is.
    for (int tab = 1; tab <= kSetupTabs; ++tab) {
      const int number = SetupTab(tab).TextNumber;
      if (number > 0) tabs->setTabText(tab - 1, platform::ToQString(texts.Text(number)));
    }
  }
  // On failure the window goes and docking is switched off again; otherwise later reshows would
  // look for a setup window that does not exist.
  if (!setup_->Open()) {
    setup_.reset();
    DialogsDocked = false;
    return;
  }
  ShowSetup();
}

void MachiningWiring::ShowSetup() {
  if (!setup_) return;
  setup_->exec();
  // exec also returns when the window was merely hidden, for an Ok or a point pick; then it is
  // kept and the dialogs stay docked. Only an unloaded window is dropped. The pointer is tested
  // again because handlers running during exec can reset it.
  if (setup_ && setup_->Unloaded()) {
    setup_.reset();
    DialogsDocked = false;
  }
  FocusDrawing();
}

}  // namespace marvane::tessmark::ui

namespace marvane::tessmark::ui {

void MachiningWiring::ShowPictures() {
  for (int i = 1; i <= 7; ++i) {
    if (QAbstractButton* button = window_.Button("tbButton(" + std::to_string(i) + ")")) {
      button->setIcon(OperationPicture(i));
    }
  }
  if (QAbstractButton* mode = window_.Button("tbButton(10)")) {
    // The program starts in drawing mode, so the first picture is the milling cutter that leads to
    // machining.
    mode->setIcon(MachiningModePicture(true));
  }
  if (QAbstractButton* coolant = window_.Button("chkCool")) coolant->setIcon(CoolantPicture());
  if (QAbstractButton* spindle = window_.Button("chkSpindle")) spindle->setIcon(SpindlePicture());
  if (QAbstractButton* tool = window_.Button("imgTool")) {
    const int stored =
        static_cast<int>(platform::Val(registry_.Read("RidaRevoDuzo", "DrawToolInUse")));
    // ToolTypePicture gives an empty picture outside 1 to 9, so other stored values fall back to
    // type 1: a stored 3 shows type 3, while 0 or 12 shows type 1.
    tool->setIcon(ToolTypePicture(stored >= 1 && stored <= 9 ? stored : 1));
  }
}

}  // namespace marvane::tessmark::ui
