#include "tessmark/shell/main_window_layout.h"

#include <algorithm>

namespace marvane::tessmark {

namespace {

// Overlaps that hide the borders of the panels against each other.
constexpr int kLeftBarOverlap = 30;
constexpr int kRightBarOverlap = 15;
constexpr int kStripMargin = 15;
constexpr int kNarrowMargin = 105;

}  // namespace

MainLayout ArrangeMainWindow(const MainLayoutInput& in) {
  MainLayout out;
  const int min_height = in.MachiningButtonVisible ? kMinimumHeightWithMachiningButton
                                                   : kMinimumHeightWithoutMachiningButton;
  out.WindowHeight = std::max(in.WindowHeight, min_height);
  out.WindowWidth = std::max(in.WindowWidth, kMinimumWindowWidth);
  const int draw_height = in.InnerHeight - in.MessageHeight;
  out.BarDockedLeft = in.BarLeft;
  if (in.BarLeft) {
    out.DrawWindow = {in.BarWidth - kLeftBarOverlap, 0,
                      in.InnerWidth - in.BarWidth + kLeftBarOverlap, draw_height};
    out.Button0Left = 0;
    out.Button10Left = in.Button0Width;
    out.ShowLeft = in.BarWidth - kStripMargin;
    out.FunctionLeft = out.ShowLeft;
    out.ResetToolBarPanels = out.WindowWidth < in.ShowWidth + in.BarWidth + kNarrowMargin;
  } else {
    const int bar_left = in.InnerWidth - in.BarWidth;
    out.DrawWindow = {0, 0, in.InnerWidth - in.BarWidth + kRightBarOverlap, draw_height};
    out.Button10Left = bar_left + kStripMargin;
    out.Button0Left =
        in.MachiningButtonVisible ? out.Button10Left + in.Button10Width : bar_left + kStripMargin;
    out.ShowLeft = out.Button10Left - in.ShowWidth;
    out.FunctionLeft = out.Button10Left - in.FunctionWidth;
    out.ResetToolBarPanels = out.ShowLeft < -kStripMargin;
  }
  out.MouseBox = {in.InnerWidth - in.MouseBoxWidth, in.MessageTop, in.MouseBoxWidth,
                  in.MessageHeight};
  out.MessageBox = {0, in.MessageTop, out.MouseBox.Left, in.MessageHeight};
  return out;
}

std::vector<int> PackStripButtons(const std::vector<int>& widths, int panel_width, bool bar_left) {
  std::vector<int> lefts;
  lefts.reserve(widths.size());
  if (bar_left) {
    int left = 0;
    for (const int w : widths) {
      lefts.push_back(left);
      left += w;
    }
  } else {
    int end = panel_width;
    for (const int w : widths) {
      end -= w;
      lefts.push_back(end);
    }
  }
  return lefts;
}

ResizeTracker::Action ResizeTracker::OnResize(bool minimised) {
  if (Suppressed) return Action::kNothing;
  if (minimised) {
    minimised_ = true;
    return Action::kNothing;
  }
  if (minimised_) {
    minimised_ = false;
    return Action::kFocusDrawing;
  }
  return Action::kArrangeAndRedraw;
}

}  // namespace marvane::tessmark
