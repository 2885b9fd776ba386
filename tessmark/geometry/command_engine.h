#pragma once
// The command engine of the drawing windows: menu entries and buttons start commands, the mouse
// moves the cursor and the rubber bands, and each press is screened and handed to the click step
// of the command in progress. All state lives in the shell's CommandState; the windows forward
// their mouse and key events here as plain records, so tests drive the engine without a window.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/command_codes.h"
#include "tessmark/geometry/hand_input.h"
#include "tessmark/geometry/picking.h"
#include "tessmark/geometry/value_dialog_requests.h"
#include "tessmark/commands/command_dispatch.h"
#include "tessmark/commands/command_state.h"
#include "tessmark/render/drawing_context.h"
#include "tessmark/drawing/unset_hooks.h"
#include "tessmark/commands/zoom_window.h"

namespace marvane::tessmark {

class DeleteCommands;
struct GroupWindowState;

// Mouse buttons as the windows report them; several held together add up.
struct MouseButton {
  static constexpr int kLeft = 1;
  static constexpr int kRight = 2;
  static constexpr int kMiddle = 4;
};

// Shift, Ctrl and Alt as a mask.
struct KeyShift {
  static constexpr int kShift = 1;
  static constexpr int kCtrl = 2;
  static constexpr int kAlt = 4;
};

// One mouse event of a drawing window, in window pixels.
struct MouseRecord {
  int Window = 0;
  int Button = 0;
  int Shift = 0;
  double X = 0;
  double Y = 0;
};

// Key codes of the drawing windows (the platform's virtual-key numbers).
struct KeyCode {
  static constexpr int kEscape = 27;
  static constexpr int kCtrl = 17;
  static constexpr int kAlt = 18;
};

struct KeyRecord {
  int Code = 0;
  int Shift = 0;
};

// The options the engine reads.
struct EngineOptions {
  // Milliseconds of mouse rest after a press; 0 or below: none.
  int MouseBounce = 100;
  // A right press cancels instead of showing the popup menu.
  bool NoEscMenu = false;
  // Grid spacing of the read-out (0: no snapping of the read-out); read at every move when
  // GridSpacingNow is set, so that a new grid takes effect at once.
  double GridSpacing = 0;
  std::function<double()> GridSpacingNow;
  // "AnnotateHeights": the annotation dialog offers its height box.
  bool AnnotateHeights = true;
};

// What the engine asks of the windows. Each is optional.
struct EngineWindowHooks {
  std::function<void()> ErrorBeep;
  // A plain box: no title, OK only.
  std::function<void(const std::string& text)> ShowPlainBox;
  // An information box with a title.
  std::function<void(const std::string& text, const std::string& title)> ShowInformation;
  std::function<void()> ShowPopupMenu;
  // Stops the mouse-bounce timer and starts it again with this interval.
  std::function<void(int milliseconds)> RestartBounceTimer;
  // The coordinate read-out panel.
  std::function<void(const std::string& text)> SetReadout;
  // The drawing window's surface (index 0: the main drawing window).
  std::function<DrawingSurface*(int window)> WindowSurface;
  // The drawing window takes the focus.
  std::function<void()> FocusDrawingWindow;
  // The caption of the analysis window, and Analyse mode ended (both for Analyse and Distance).
  std::function<void(const std::string& caption)> OpenAnalysisWindow;
  std::function<void()> EndAnalyseMode;
  bool AnalysisCursor = false;
  std::function<void()> CloseAnalyseWindow;
  std::function<void()> StopBackplot;
  // The backplot's mode word of the Delete button ("Delete", "Auto" or "Single") and setting it.
  std::function<std::string()> BackplotModeWord;
  std::function<void(const std::string& word)> SetBackplotModeWord;
  std::function<void(double pause)> SetBackplotPause;
  double BackplotDelay = 0.1;
  std::function<void(int key)> SetBackplotKey;
  // A toggle button shows the picture of its state.
  std::function<void(int tag, bool set)> ShowToggle;
  // Redraws the view after a pan or a new screen centre; replots a shown toolpath.
  std::function<void()> Redraw;
  std::function<void()> ReplotToolpath;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("EngineWindowHooks")
        .Check("ErrorBeep", ErrorBeep)
        .Check("ShowPlainBox", ShowPlainBox)
        .Check("ShowInformation", ShowInformation)
        .Check("ShowPopupMenu", ShowPopupMenu)
        .Check("RestartBounceTimer", RestartBounceTimer)
        .Check("SetReadout", SetReadout)
        .Check("WindowSurface", WindowSurface)
        .Check("FocusDrawingWindow", FocusDrawingWindow)
        .Check("OpenAnalysisWindow", OpenAnalysisWindow)
        .Check("EndAnalyseMode", EndAnalyseMode)
        .Check("CloseAnalyseWindow", CloseAnalyseWindow)
        .Check("StopBackplot", StopBackplot)
        .Check("BackplotModeWord", BackplotModeWord)
        .Check("SetBackplotModeWord", SetBackplotModeWord)
        .Check("SetBackplotPause", SetBackplotPause)
        .Check("SetBackplotKey", SetBackplotKey)
        .Check("ShowToggle", ShowToggle)
        .Check("Redraw", Redraw)
        .Check("ReplotToolpath", ReplotToolpath)
        .Names();
  }
};
static_assert(sizeof(EngineWindowHooks) == HookStructSize(19, 2), "list a new hook in UnsetHooks");

// The click work of the command families that later parts fill in, and the hand-off to their
// value dialogs. A step returns false when it does not handle the command at that step.
struct ClickHooks {
  std::function<bool(int step)> PointsAndLines;
  std::function<bool(int step)> CirclesAndCorners;
  std::function<bool(int step)> EditingAndDimensions;
  std::function<void(const ValueDialogRequest& request)> ShowSingleValueDialog;
  std::function<void(const ValueDialogRequest& request)> ShowDoubleValueDialog;
  std::function<void(const std::string& count)> ShowPointsOnLineDialog;
  // Entries that hand over at once: the points program and the grid spacing dialog.
  std::function<void(int code)> RunWithoutPick;
  // Undelete (barSelect 6), Oops (barSelect 2) and the views of the popup menu.
  std::function<void()> Undelete;
  std::function<void()> Oops;
  std::function<void()> ViewXY;
  std::function<void()> ViewIso;
  std::function<void()> ShowRotationDialog;
  // Continue of the popup menu and a top-level menu end a modal pick wait.
  std::function<void()> EndBranchWait;
  // The pick of a machining dialog's Select Point (x, y, z of the snapped point, or of the cursor
  // at z 0 when nothing snaps); false when no dialog waits for a point.
  std::function<bool(double x, double y, double z)> DialogPoint;
  // Hand rough (5210): the tool panel's diameter, and the hand drawing started with a tool of
  // this diameter.
  std::function<double()> ToolDiameter;
  std::function<void(double diameter)> StartHandRough;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("ClickHooks")
        .Check("PointsAndLines", PointsAndLines)
        .Check("CirclesAndCorners", CirclesAndCorners)
        .Check("EditingAndDimensions", EditingAndDimensions)
        .Check("ShowSingleValueDialog", ShowSingleValueDialog)
        .Check("ShowDoubleValueDialog", ShowDoubleValueDialog)
        .Check("ShowPointsOnLineDialog", ShowPointsOnLineDialog)
        .Check("RunWithoutPick", RunWithoutPick)
        .Check("Undelete", Undelete)
        .Check("Oops", Oops)
        .Check("ViewXY", ViewXY)
        .Check("ViewIso", ViewIso)
        .Check("ShowRotationDialog", ShowRotationDialog)
        .Check("EndBranchWait", EndBranchWait)
        .Check("DialogPoint", DialogPoint)
        .Check("ToolDiameter", ToolDiameter)
        .Check("StartHandRough", StartHandRough)
        .Names();
  }
};
static_assert(sizeof(ClickHooks) == HookStructSize(16, 0), "list a new hook in UnsetHooks");

class CommandEngine {
 public:
  CommandEngine(DrawingContext& context, CommandShell& shell, CommandState& state,
                ZoomWindow& zoom_window);

  EngineOptions Options;
  EngineWindowHooks Window;
  ClickHooks Steps;
  Picker Picks;
  // Optional partners: the delete routines, chaining and the group windows.
  DeleteCommands* Deleter = nullptr;
  ChainContext* Chains = nullptr;
  GroupWindowState* GroupWindow = nullptr;
  // A hand drawing that takes the main window's mouse while it runs.
  HandInput* Hand = nullptr;
  // The group slot Modify Group adds to and removes from; 0 until its first start reserves one.
  std::int16_t ModifyGroupSlot = 0;
  // Remembered values the value dialogs show as defaults.
  RememberedValues Remembered;
  // What the value dialogs leave for the steps that read their fields.
  ValueDialogAnswers Answers;

  // The interactive P-, L- and C-Delete and the Delete command pick through this engine.
  void ConnectDeleter(DeleteCommands& deleter);

  // Registers every menu entry, button and popup entry the engine starts with the dispatch.
  void RegisterWith(CommandDispatch& dispatch);

  // Command entry.
  // Starts the command of a menu entry or button; false when the control starts no command.
  bool StartFromControl(std::string_view control);
  // barToggle tags 1 to 6 and barSelect tags 1 to 8; other tags do nothing.
  void ToggleButton(int tag);
  void SelectButton(int tag);
  void DeleteButton();
  void ChainButton();
  // A top-level menu is about to open (File, Points, Lines, Circles, Dimension, Xform, Modify).
  void TopMenuOpened();
  // An entry of the drawing window's popup menu, by its control name.
  bool PopupEntry(std::string_view control);
  // The "Select Point" buttons of the value and machining dialogs. Each start counts in
  // DialogPointRequests, so that the pick goes to the window that asked last; the command state's
  // MachiningSelectPending flag says that the wait is still on (a cancel clears it).
  void SelectPointForDialog();
  int DialogPointRequests = 0;

  // Drawing windows.
  void MouseDown(const MouseRecord& press);
  void MouseMove(const MouseRecord& move);
  void MouseUp(const MouseRecord& release);
  void KeyDown(const KeyRecord& key);
  void KeyUp(const KeyRecord& key);
  void BounceTimerFired() { state_.Pick.MouseBounceActive = false; }

  // A modal pick wait of chaining: presses only set PickWaitEvent while pump runs the message
  // loop, until a press, a cancel or a top-level menu ends the wait. A branch choice picks among
  // the candidates; the start of a group's chain snaps to points and ends.
  ChainPickAnswer WaitForBranchPick(const std::vector<std::int32_t>& candidates,
                                    const std::function<void()>& pump);
  ChainPickAnswer WaitForGroupStartPick(const std::function<void()>& pump);

  // The Ctrl+Alt start of a chain: the picked element is broken at the cursor and the chain
  // starts on the longer piece, at the break. Chaining calls it through its hooks.
  void AdjustChainStart();

  // Value dialogs: prepare and show the dialog of a mode (see value_dialog_requests.h).
  void OpenSingleValueDialog(int mode, double step_default = 0);
  void OpenDoubleValueDialog(int mode, const DoubleValueDefaults& step_defaults = {});
  void OpenPointsOnLineDialog();

  // A step that has done its work: the command's first prompt again, ready to repeat.
  void FinishStep(const std::string& first_prompt);
  // A pick that does not fit: a beep; step and prompt stay.
  void RejectPick();

  // The busy, redraw and abort flags the constructions test and clear.
  GuardFlags& Guards() { return ctx_.guards; }

  // The text of the unhandled-step box.
  static std::string UnhandledStepText(int step, int code);

 private:
  std::string Text(int number) const { return ctx_.db.Text(number); }
  void SetPrompt(const std::string& text);
  void Beep();
  void Start(const MenuCommand& entry);
  void StartPlain(std::int16_t code, const std::string& prompt);
  bool DispatchStep(int step);
  bool RunFamily(const CommandCodeInfo& info, int step);
  bool DeletionStep(int step);
  bool DialogStep(int step);
  bool ChainStep(int step);
  // Undo Chain/Group and Delete Chain/Group: the chain or group of the picked member goes.
  bool ChainReleaseStep(int step);
  // The engine's pick as chaining reads it.
  void CopyPickToChains();
  void FirstCornerPress(const MouseRecord& press);
  void ScreenCentrePress(const MouseRecord& press);
  void StartPan(const MouseRecord& press);
  void TrackPan(const MouseRecord& move);
  void EndPan(const MouseRecord& release);
  void ShowReadout();
  // Waits for the event; kElement when it was a left press (the pick is left to the caller).
  ChainPickAnswer::Kind WaitForPress(const std::function<void()>& pump, bool group_start);
  DrawingSurface* SurfaceOf(int window) const;

  DrawingContext& ctx_;
  CommandShell& shell_;
  CommandState& state_;
  ZoomWindow& zoom_window_;
};

}  // namespace marvane::tessmark
