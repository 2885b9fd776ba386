/*
 * Starts the two mouse-driven zooms and carries out their result. The start routines only set the
 * shared window-pick state and the prompt, and do nothing while the busy flag is set; a later call
 * with the picked coordinates changes the view, redraws it and replots the toolpath if that hook
 * is set.
 */
#include "tessmark/commands/zoom_window.h"

#include <algorithm>
#include <cmath>

namespace marvane::tessmark {

namespace {
// Halves round away from zero, so 10.5 becomes 11 and -10.5 becomes -11.
int Pixel(float v) {
  return static_cast<int>(std::lround(v));
}
}  // namespace

void ZoomWindow::DrawCrossHair(DrawingSurface& surface, PixelPoint at) {
  const ColourValue colour = surface.Foreground();
  surface.Line(0, Pixel(at.Y), surface.InnerWidth(), Pixel(at.Y), colour);
  surface.Line(Pixel(at.X), 0, Pixel(at.X), surface.InnerHeight(), colour);
}

void ZoomWindow::DrawBand(DrawingSurface& surface, PixelPoint from, PixelPoint to) {
  const ColourValue colour = surface.Foreground();
  const int x1 = Pixel(from.X), y1 = Pixel(from.Y), x2 = Pixel(to.X), y2 = Pixel(to.Y);
  surface.Line(x1, y1, x2, y1, colour);
  surface.Line(x2, y1, x2, y2, colour);
  surface.Line(x2, y2, x1, y2, colour);
  surface.Line(x1, y2, x1, y1, colour);
}

void ZoomWindow::Start() {
  if (ctx_.guards.BusyFlag) return;
  PickState& pick = state_.Pick;
  if (pick.WindowPickState == WindowPick::kNone) {
    pick.RubberAnchor = pick.LastMousePixel;
    pick.WindowPickState = WindowPick::kCrossHair;
    // An unset hook counts as no group window, so the prompt is kept and replaced.
    if (!(GroupWindowStarting && GroupWindowStarting())) {
      state_.PromptBeforeZoom = state_.PromptText;
      state_.PromptText = ctx_.db.Text(ZoomWindowTexts::kFirstPosition);
      shell_.ShowPrompt();
    }
    ctx_.TakeTargetSize();
    if (DrawingSurface* surface = ctx_.surfaces[kMainView]) {
      // Must precede the cross-hair: with this pen a second identical drawing restores the pixels.
      surface->SetRasterMode(RasterMode::kNotXorPen);
      if (SetZoomPointer) SetZoomPointer(true);
      if (ZoomDotted) surface->SetPenStyle(PenStyle::kDotted);
      DrawCrossHair(*surface, pick.LastMousePixel);
      surface->Refresh();
    }
  }
  // Also reached when a pick is already running.
  ctx_.db.Flags.AutoFitActive = false;
  if (EnableAutoFitMenu) EnableAutoFitMenu(false);
}

void ZoomWindow::StartScreenCentre() {
  if (ctx_.guards.BusyFlag) return;
  state_.Pick.WindowPickState = WindowPick::kScreenCentre;
  // The text is swapped only while it is shown, so the state keeps the earlier prompt.
  const std::string kept = state_.PromptText;
  state_.PromptText = ctx_.db.Text(ZoomWindowTexts::kNewScreenCentre);
  shell_.ShowPrompt();
  state_.PromptText = kept;
}

void ZoomWindow::CentreAt(double x, double y) {
  // Saved before the origin moves, or Zoom Last would return to the new centre.
  zoom_.SaveZoom();
  ViewState& view = ctx_.view;
  const auto v = static_cast<std::size_t>(view.CurrentView);
  view.ViewOriginX[v] = x;
  view.ViewOriginY[v] = y;
  zoom_.Redraw();
  state_.Pick.WindowPickState = WindowPick::kNone;
  if (shell_.Hooks.SetPromptCaption) shell_.Hooks.SetPromptCaption("");
  if (ReplotToolpath) ReplotToolpath();
}

// Corners may come in either order: (50, 10) and (20, 40) give maxima 50, 40 and minima 20, 10.
// The view is not saved here, so call Save first.
void ZoomWindow::ZoomToCorners(double x1, double y1, double x2, double y2) {
  double max_x = std::max(x1, x2);
  double min_x = std::min(x1, x2);
  ctx_.TakeTargetSize();
  zoom_.ZoomToBox(max_x, min_x, std::max(y1, y2), std::min(y1, y2));
  zoom_.Redraw();
  if (ReplotToolpath) ReplotToolpath();
}

}  // namespace marvane::tessmark
