#pragma once
// The two zooms that wait for the mouse: Zoom Window (a box dragged with the mouse) and Screen
// Centre (one click). Their start sets the window-pick state and draws the cross-hair; the
// drawing window's mouse handlers finish them through the routines here.

#include <functional>

#include "tessmark/commands/command_state.h"
#include "tessmark/render/drawing_context.h"
#include "tessmark/commands/zoom_commands.h"

namespace marvane::tessmark {

struct ZoomWindowTexts {
  static constexpr int kFirstPosition = 715;
  static constexpr int kSecondPosition = 734;
  static constexpr int kNewScreenCentre = 724;
};

class ZoomWindow {
 public:
  ZoomWindow(DrawingContext& context, ZoomCommands& zoom, CommandShell& shell, CommandState& state)
      : ctx_(context), zoom_(zoom), shell_(shell), state_(state) {}

  // "ZoomDotted": the cross-hair and band are drawn dotted.
  bool ZoomDotted = false;
  // A Create Group window is starting: the prompt stays as the group set it.
  std::function<bool()> GroupWindowStarting;
  std::function<void(bool enabled)> EnableAutoFitMenu;
  // The drawing window's pointer: the zoom pointer while a window pick runs, else the program's.
  std::function<void(bool zooming)> SetZoomPointer;
  // Plots the shown toolpath again after the view changed.
  std::function<void()> ReplotToolpath;

  // Zoom Window: waits for the first corner with a cross-hair through the last mouse pixel.
  void Start();
  // Screen Centre: waits for the click that becomes the view's centre.
  void StartScreenCentre();
  // The click of Screen Centre: the drawing origin moves to the clicked window pixel.
  void CentreAt(double x, double y);
  // Remembers the view for Zoom Last before a window changes it.
  void Save() { zoom_.SaveZoom(); }
  // The released box in drawing coordinates: the current view shows it.
  void ZoomToCorners(double x1, double y1, double x2, double y2);

  // The cross-hair through a pixel across the whole surface (drawn twice it is gone again).
  static void DrawCrossHair(DrawingSurface& surface, PixelPoint at);
  // The box between two pixels in the surface's foreground colour.
  static void DrawBand(DrawingSurface& surface, PixelPoint from, PixelPoint to);

 private:
  DrawingContext& ctx_;
  ZoomCommands& zoom_;
  CommandShell& shell_;
  CommandState& state_;
};

}  // namespace marvane::tessmark
