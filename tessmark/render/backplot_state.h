#pragma once
// What the toolpath plotter shares with the drawing code while it plots a toolpath file: the
// plotter sets these flags as it runs, the drawing primitives read them to draw moves step by step
// and to move the animated tool picture along them, and the element renderer reads whether a
// toolpath is on show. The plotter derives from this class to move its tool pictures.

#include <array>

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
  // Widened record by record while a toolpath is shown: maximum x, y, z, then minimum x, y, z.
  std::array<float, 6> ToolpathExtents{-9999999.0f, -9999999.0f, -9999999.0f,
                                       9999999.0f,  9999999.0f,  9999999.0f};

  // Moves the tool picture to the screen point and waits for the animation. Nothing happens
  // until a plotter with tool pictures fills this in.
  virtual void PlotStepWait(int sx, int sy) {
    (void)sx;
    (void)sy;
  }
};

}  // namespace marvane::tessmark
