#pragma once
// What the toolpath plotter shares with the drawing code while it plots a toolpath file: the
// plotter sets these flags as it runs, the drawing primitives read them to draw moves step by step
// and to move the animated tool picture along them, and the element renderer reads whether a
// toolpath is on show. The plotter derives from this class to move its tool pictures.

#include <array>
#include <functional>

namespace marvane::tessmark {

class BackplotState {
 public:
  virtual ~BackplotState() = default;

  // A backplot is plotting.
  bool BackplotActive = false;
  // The backplot panel's accelerate choice: moves are drawn whole.
  bool BackplotFast = false;
  // The toolpath is being drawn again (Redraw, or after a stop): no stepping.
  bool ReplotInProgress = false;
  // Feed moves are drawn step by step (the panel's Draw Move box).
  bool FeedStepping = false;
  // Pixels per drawing unit for the step length.
  double ToolStepScale = 0.0;
  // A toolpath file is shown in the main view: hidden layers are drawn and tool-path end dots
  // are left out.
  bool ToolpathShown = false;
  // The machining driver is writing its output: points are single pixels in the Feed colour.
  bool MachiningOutputOpen = false;
  // Read-outs and pauses after moves.
  bool Interactive = false;
  // The rest is plotted without pauses or read-outs.
  bool PlotToEnd = false;
  // Plot without pauses up to the next operation start or tool change.
  bool NextOperationMode = false;
  // Seconds of pause after each move in automatic mode; 0 steps move by move.
  double AutoDelay = 0.0;
  // The last request: 32 step, 43 plot to end, 45 step, 65 automatic, 79 next operation,
  // 83 single step, 27 and 2 stop, 1 step (left click); 0 none.
  int BackplotKey = 0;
  // The request of the backplot key the drawing window took last.
  int KeyRequest = 0;
  // A step was granted and no drawn move has used it yet (1 left, 2 right button).
  int StepLatch = 0;
  // The plot waits for a step.
  bool BackplotWaiting = false;
  // The plot stands at an operation boundary: window commands stay available.
  bool PausedAtOperation = false;
  // Above 0 while a dialog plots records of its own: no summary and no settings write.
  int RecordsReady = 0;
  // The file is turned into drawing elements instead of being plotted.
  bool ImportMode = false;
  // Feed moves and arcs are drawn with the tool's width.
  bool WidthDisplay = false;
  // A roughing tool has been read: odd-Z moves are drawn at Z 0 in the Taper colour.
  bool RoughMarking = false;

  // Widened record by record while a toolpath is shown: maximum x, y, z, then minimum x, y, z.
  std::array<float, 6> ToolpathExtents{-9999999.0f, -9999999.0f, -9999999.0f,
                                       9999999.0f,  9999999.0f,  9999999.0f};

  // Where the window that animates the tool picture takes each traced position; empty: the
  // plot has no tool pictures.
  std::function<void(int sx, int sy)> StepWait;

  // Moves the tool picture to the screen point and waits for the animation.
  virtual void PlotStepWait(int sx, int sy) {
    if (StepWait) StepWait(sx, sy);
  }
};

}  // namespace marvane::tessmark
