#include "tessmark/machining/backplot_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/text_helpers.h"

namespace marvane::tessmark {

AnimationRule AnimationRuleFor(double draw_delay) {
  if (!(draw_delay >= 10)) draw_delay = 10;
  AnimationRule rule;
  if (draw_delay < 1000) {
    rule.TimerInterval = static_cast<int>(std::lround(draw_delay));
    rule.WaitForTick = true;
  } else {
    rule.TimerInterval = 10;
    rule.WaitForTick = false;
    rule.LoopRounds = static_cast<int>(std::lround(draw_delay));
  }
  return rule;
}

ToolAnimation::Placement ToolAnimation::Tick(int half_size, int vertical_offset) {
  Placement place;
  place.Hidden = frame_;
  frame_ = frame_ % 3 + 1;
  place.Shown = frame_;
  place.Left = x_ - half_size;
  place.Top = y_ - vertical_offset;
  MovePending = false;
  return place;
}

int ToolFrameOffset(bool plan_view, double half_size, double tip_factor) {
  const double offset = plan_view ? half_size : half_size * 7.66 * tip_factor;
  return static_cast<int>(std::lround(offset));
}

namespace {

// A stored coordinate: 0 when it is not a number or negative.
int StoredCoordinate(const std::string& text) {
  const std::string trimmed(platform::TrimSpaces(text));
  if (trimmed.empty()) return 0;
  char* end = nullptr;
  const double value = std::strtod(trimmed.c_str(), &end);
  if (end == trimmed.c_str() || *end != '\0' || !std::isfinite(value) || value < 0) return 0;
  return static_cast<int>(std::lround(std::min(value, 1e9)));
}

}  // namespace

PanelPlace PlaceBackplotPanel(const std::optional<std::string>& top,
                              const std::optional<std::string>& left, int screen_width,
                              int screen_height, int width, int height) {
  PanelPlace place;
  if (!top && !left) {
    place.Left = std::max(0, (screen_width - width) / 2);
    place.Top = std::max(0, (screen_height - height) / 2);
    return place;
  }
  place.Top = std::min(StoredCoordinate(top.value_or("")), std::max(0, screen_height - height));
  place.Left = std::min(StoredCoordinate(left.value_or("")), std::max(0, screen_width - width));
  return place;
}

void BackplotPanel::SetButton(BackplotButtonState state) {
  button_ = state;
  host_.ShowButtonState(state);
}

void BackplotPanel::SetDeleteMode(DeleteButtonMode mode) {
  delete_ = mode;
  host_.ShowDeleteMode(mode);
}

void BackplotPanel::SetAccelerate(bool enabled) {
  accelerate_enabled_ = enabled;
  host_.SetAccelerateEnabled(enabled);
}

void BackplotPanel::BackplotCommand() {
  host_.FocusDrawing();
  if (state_.BackplotActive) {
    Post(BackplotRequest::kNextOperation);
    return;
  }
  if (button_ == BackplotButtonState::kCancel) {
    CloseDisplay();
    SetButton(BackplotButtonState::kBackplot);
    host_.EndBackplotPanels();
    return;
  }
  host_.EndAnalyseMode();
  const std::string path = host_.ChooseFile();
  if (!path.empty()) {
    state_.ToolpathExtents = BackplotState{}.ToolpathExtents;
    state_.ToolpathShown = false;
    current_file_ = path;
    SetButton(BackplotButtonState::kRun);
    SetDeleteMode(DeleteButtonMode::kAuto);
    state_.WidthDisplay = true;
    state_.BackplotActive = true;
    state_.FeedStepping = !draw_move_pressed_;
    host_.EnableAnalyseMenus(false);
    host_.SetBusy(true);
    host_.ShowPlotPanel();
    SetAccelerate(true);
    last_end_ = host_.Plot(current_file_);
    host_.SetBusy(false);
    state_.BackplotActive = false;
    SetButton(state_.ToolpathShown ? BackplotButtonState::kCancel : BackplotButtonState::kBackplot);
    host_.EndBackplotPanels();
    SetDeleteMode(DeleteButtonMode::kDelete);
  }
  host_.FocusDrawing();
}

void BackplotPanel::CloseDisplay() {
  host_.EndAnalyseMode();
  host_.ClearCommand();
  if (state_.BackplotActive) {
    host_.SetAbort();
    Post(BackplotRequest::kStop);
    host_.EnableAnalyseMenus(true);
  }
  if (button_ == BackplotButtonState::kCancel) {
    SetButton(BackplotButtonState::kBackplot);
    host_.EndBackplotPanels();
  }
  host_.FocusDrawing();
}

void BackplotPanel::PanelClosed() {
  state_.FeedStepping = false;
  CloseDisplay();
}

void BackplotPanel::ToolbarButton(int tag) {
  SetAccelerate(false);
  switch (tag) {
    case BackplotToolbarTag::kNextMove:
      state_.Interactive = true;
      ToolpathCommand();
      break;
    case BackplotToolbarTag::kNextOperation:
      BackplotCommand();
      break;
    case BackplotToolbarTag::kAutomatic:
      SetAccelerate(true);
      DeleteCommand();
      break;
    case BackplotToolbarTag::kStop:
      host_.CancelCommand();
      state_.StepLatch = 2;
      Post(BackplotRequest::kStop);
      break;
    default:
      break;
  }
  host_.Yield();
}

void BackplotPanel::AccelerateDown() {
  Post(BackplotRequest::kPlotToEnd);
  state_.PlotToEnd = true;
  state_.BackplotFast = true;
  SetAccelerate(false);
  state_.FeedStepping = false;
  host_.Yield();
}

void BackplotPanel::DrawMoveDown() {
  host_.Yield();
  draw_move_pressed_ = !draw_move_pressed_;
  host_.ShowDrawMove(draw_move_pressed_);
  state_.FeedStepping = !draw_move_pressed_;
}

void BackplotPanel::PanelLoaded(double aspect) {
  if (aspect != 1.0) {
    draw_move_pressed_ = true;
    host_.ShowDrawMove(true);
  }
}

bool BackplotPanel::ToolpathCommand() {
  if (!state_.BackplotActive) return false;
  SetDeleteMode(DeleteButtonMode::kAuto);
  Post(BackplotRequest::kSingleStep);
  return true;
}

bool BackplotPanel::DeleteCommand() {
  if (delete_ == DeleteButtonMode::kAuto) {
    SetDeleteMode(DeleteButtonMode::kSingle);
    Post(BackplotRequest::kAutomatic);
    return true;
  }
  if (delete_ == DeleteButtonMode::kSingle) {
    SetDeleteMode(DeleteButtonMode::kAuto);
    state_.AutoDelay = BackPlotDelay;
    Post(BackplotRequest::kSingleStep);
    return true;
  }
  return false;
}

void BackplotPanel::StopBackplot() {
  if (!state_.BackplotActive) return;
  Post(BackplotRequest::kStop);
  host_.Yield();
  host_.UnloadPanel();
  PanelClosed();
  state_.ReplotInProgress = true;
}

void BackplotPanel::Key(int request) {
  if (request == BackplotRequest::kStep) state_.StepLatch = 1;
  Post(request);
}

void BackplotPanel::Click(bool left) {
  if (!state_.BackplotWaiting) return;
  state_.StepLatch = left ? 1 : 2;
  Post(left ? BackplotRequest::kLeftClick : BackplotRequest::kRightClick);
}

namespace {

bool EndsWithPst(const std::string& name) {
  return name.size() >= 4 && platform::AsciiUpperCopy(name.substr(name.size() - 4)) == ".PST";
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string WithSeparatorAtEnd(const std::string& folder) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
  return folder + "/";
}

}  // namespace

std::string ChooseBackplotFile(ToolpathSelection& selection, std::string_view title,
                               std::string_view filter) {
  ToolpathSelectionState& st = selection.State();
  st.ToolpathDialogTitle = std::string(title);
  st.ToolpathFilter = std::string(filter);
  st.ToolpathExtension = ".pst";
  const std::string remembered = st.ToolpathFileName;
  const std::string toolpath_folder = WithSeparatorAtEnd(selection.Settings.ToolpathFolder);
  std::string chosen;
  if (!selection.Settings.FileDialogStyle) {
    if (platform::AsciiUpperCopy(st.ToolpathInitialFolder)
            .find(platform::AsciiUpperCopy(toolpath_folder)) == std::string::npos) {
      st.ToolpathInitialFolder = toolpath_folder;
    }
    selection.BrowseToolPath(-1);
    if (!st.ToolpathFileName.empty())
      chosen = st.ToolpathInitialFolder + st.ToolpathFileName + st.ToolpathExtension;
  } else {
    const std::string folder = FolderOf(st.ToolpathFileName);
    st.ToolpathInitialFolder =
        EndsWithPst(st.ToolpathFileName) && !folder.empty() ? folder : toolpath_folder;
    selection.AskToolPathFile(-1);
    chosen = st.ToolpathFileName;
    const std::size_t slash = chosen.find_last_of("/\\");
    const std::size_t dot = chosen.rfind('.');
    if (!chosen.empty() &&
        (dot == std::string::npos || (slash != std::string::npos && dot < slash)))
      chosen += ".pst";
  }
  st.ToolpathFileName = remembered;
  return chosen;
}

}  // namespace marvane::tessmark
