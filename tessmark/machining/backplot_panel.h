#pragma once
// The backplot control panel's logic: the Backplot command that asks for a toolpath file and
// plots it, the state of the Backplot button ("Backplot", "Run", "Cancel") and of the Delete
// button's word ("Delete", "Auto", "Single"), the panel's toolbar buttons, its plot-to-end and
// draw-moves boxes, the close of a shown plot, and the stop of a running plot when the panel
// closes or another command starts. Every request reaches the running plot only through the
// `BackplotState` it reads at its pauses; everything the windows do is asked of a
// `BackplotPanelHost`, so the whole course runs in tests against a recording host.
//
// Also the rules of the tool-picture animation: the interval of the animation timer and how a
// plot waits at each traced position for a draw delay, the frame the timer shows next and where,
// and where the panel goes on the screen.

#include <optional>
#include <string>
#include <string_view>

#include "tessmark/render/backplot_state.h"
#include "tessmark/toolpath/backplot.h"
#include "tessmark/toolpath/toolpath_file_selection.h"

namespace marvane::tessmark {

// The requests the panel, the keys and the clicks post to a running plot.
struct BackplotRequest {
  static constexpr int kLeftClick = 1;
  static constexpr int kRightClick = 2;
  static constexpr int kStop = 27;
  static constexpr int kStep = 32;
  static constexpr int kPlotToEnd = 43;
  static constexpr int kMinusStep = 45;
  static constexpr int kAutomatic = 65;
  static constexpr int kNextOperation = 79;
  static constexpr int kSingleStep = 83;
};

// The tags of the panel's toolbar buttons.
struct BackplotToolbarTag {
  static constexpr int kNextMove = 1;
  static constexpr int kNextOperation = 2;
  static constexpr int kAutomatic = 3;
  static constexpr int kStop = 4;
};

// Text numbers of the panel's words.
struct BackplotPanelTexts {
  static constexpr int kAuto = 247;
  static constexpr int kFilename = 252;
  static constexpr int kBackplot = 254;
  static constexpr int kCancel = 287;
  static constexpr int kDelete = 375;
  static constexpr int kPlotToEnd = 755;
  static constexpr int kPlot = 756;
  static constexpr int kSimulateFeedrate = 908;
  static constexpr int kFilter = 1161;
  static constexpr int kDoubleClickCopies = 400;
};

inline constexpr std::string_view kBackplotDialogTitle = "BackPlot Filename";
inline constexpr std::string_view kBackplotFilter =
    "Toolpath Files *.pst|*.pst|Toolpath Files *.cnk|*.cnk|Toolpath Files *.lnk|*.lnk|All files "
    "*.*|*.*";
inline constexpr std::string_view kSingleWord = "Single";
inline constexpr std::string_view kRunWord = "Run";

enum class BackplotButtonState { kBackplot, kRun, kCancel };
enum class DeleteButtonMode { kDelete, kAuto, kSingle };

// How the plot waits at each position it traces: the animation timer's interval, and either a
// wait until the timer has moved the picture, or (a draw delay of 1000 or more, which counts
// empty loop rounds) one turn of the message loop followed by a pause of that many rounds, which
// the window gives as a timed wait rather than a spin.
struct AnimationRule {
  int TimerInterval = 10;  // milliseconds
  bool WaitForTick = true;
  int LoopRounds = 0;
};
// "DrawDelay" below 10 counts as 10.
AnimationRule AnimationRuleFor(double draw_delay);
// The pause that stands for the loop rounds, in microseconds: one a round.
inline constexpr int kMicrosecondsPerLoopRound = 1;

// The tool-picture animation: the frame shown last (0 before the first tick) and the position
// the drawing routines passed last.
class ToolAnimation {
 public:
  // A traced position: the timer moves the picture there at its next tick.
  void Pass(int x, int y) {
    x_ = x;
    y_ = y;
    MovePending = true;
  }
  struct Placement {
    int Hidden = 0;  // the frame to hide (0: none)
    int Shown = 1;   // the frame to show
    int Left = 0;
    int Top = 0;
  };
  // One timer tick: the next frame at the position, offset by the half picture size across and
  // by `vertical_offset` down. Clears the pending move.
  Placement Tick(int half_size, int vertical_offset);
  void Reset() {
    frame_ = 0;
    MovePending = false;
  }
  int Frame() const { return frame_; }
  bool MovePending = false;

 private:
  int frame_ = 0;
  int x_ = 0;
  int y_ = 0;
};

// The vertical offset of a frame: the half picture size in the plan view, else the half size
// times 7.66 times the picture's tip factor; both rounded to whole pixels.
int ToolFrameOffset(bool plan_view, double half_size, double tip_factor);

// Where the panel goes: a stored top or left that is not a number or negative becomes 0 and is
// kept inside the screen; without either stored value the panel is centred.
struct PanelPlace {
  int Left = 0;
  int Top = 0;
};
PanelPlace PlaceBackplotPanel(const std::optional<std::string>& top,
                              const std::optional<std::string>& left, int screen_width,
                              int screen_height, int width, int height);

// What the panel asks of the windows.
class BackplotPanelHost {
 public:
  virtual ~BackplotPanelHost() = default;
  // The toolpath file to plot, asked through the toolpath file selection; empty: none.
  virtual std::string ChooseFile() = 0;
  // Plots the file through the backplot, giving the message loop turns until it ends.
  virtual PlotEnd Plot(const std::string& path) = 0;
  // Analyse mode ends: the panel is hidden and a shown toolpath is taken off the drawing.
  virtual void EndAnalyseMode() {}
  // The prompt line cleared, no command in progress.
  virtual void ClearCommand() {}
  // The Escape action of the main window (it sets the abort flag).
  virtual void CancelCommand() {}
  virtual void SetAbort() {}
  virtual void SetBusy(bool busy) { (void)busy; }
  virtual void EnableAnalyseMenus(bool enabled) { (void)enabled; }
  // The panel shown for a plot: caption "Plot", the button area shown, plot-to-end enabled,
  // the tool panel of the main window shown.
  virtual void ShowPlotPanel() {}
  // The button area hidden, the animation stopped, the main window's panels restored.
  virtual void EndBackplotPanels() {}
  virtual void SetAccelerateEnabled(bool enabled) { (void)enabled; }
  virtual void ShowDrawMove(bool pressed) { (void)pressed; }
  virtual void ShowButtonState(BackplotButtonState state) { (void)state; }
  virtual void ShowDeleteMode(DeleteButtonMode mode) { (void)mode; }
  // The panel closed (its position kept) without running its close handler again.
  virtual void UnloadPanel() {}
  virtual void FocusDrawing() {}
  virtual void Yield() {}
};

class BackplotPanel {
 public:
  BackplotPanel(BackplotState& state, BackplotPanelHost& host) : state_(state), host_(host) {}

  // "BackPlotDelay" in seconds: the pause of automatic steps.
  double BackPlotDelay = 0.1;

  // The Backplot button and File > Backplot: during a plot, on to the next operation; with a
  // plot shown, the plot is closed; otherwise a file is asked for and plotted.
  void BackplotCommand();
  // The main window's close of the display (cmdClose_Click).
  void CloseDisplay();
  // The panel closes: draw-moves tracing ends and the display closes.
  void PanelClosed();
  // A toolbar button by its tag.
  void ToolbarButton(int tag);
  // "Plot to end".
  void AccelerateDown();
  // The draw-moves box: pressed stops tracing moves piece by piece.
  void DrawMoveDown();
  // The box starts pressed when the display's aspect factor is not 1.
  void PanelLoaded(double aspect);
  // The Tool Path command during a plot: one step. False outside a plot.
  bool ToolpathCommand();
  // The Delete button during a plot: toggles automatic and single steps. False outside a plot.
  bool DeleteCommand();
  // Another command starts: a running plot stops and the panel closes.
  void StopBackplot();
  // A key of the drawing window (its request) or a click while the plot waits.
  void Key(int request);
  void Click(bool left);

  BackplotButtonState ButtonState() const { return button_; }
  DeleteButtonMode DeleteMode() const { return delete_; }
  void SetDeleteMode(DeleteButtonMode mode);
  bool DrawMovePressed() const { return draw_move_pressed_; }
  bool AccelerateEnabled() const { return accelerate_enabled_; }
  const std::string& CurrentFile() const { return current_file_; }
  PlotEnd LastEnd() const { return last_end_; }

 private:
  void SetButton(BackplotButtonState state);
  void SetAccelerate(bool enabled);
  void Post(int request) { state_.BackplotKey = request; }

  BackplotState& state_;
  BackplotPanelHost& host_;
  BackplotButtonState button_ = BackplotButtonState::kBackplot;
  DeleteButtonMode delete_ = DeleteButtonMode::kDelete;
  bool draw_move_pressed_ = false;
  bool accelerate_enabled_ = true;
  std::string current_file_;
  PlotEnd last_end_ = PlotEnd::kNotFound;
};

// The file choice of the Backplot command through the toolpath file selection: its title,
// filter and extension, the folder rules of the two dialog styles, and the chosen full path
// (empty when nothing was chosen). The selection's remembered name comes back afterwards.
std::string ChooseBackplotFile(ToolpathSelection& selection, std::string_view title,
                               std::string_view filter);

}  // namespace marvane::tessmark
