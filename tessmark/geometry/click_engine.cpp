// The drawing windows' mouse and keys: screening of a press, dispatch by pick step and command
// code, the cursor and its read-out, the window pick and the pan drag.

#include <cmath>
#include <string>

#include "platform/helper_routines.h"
#include "platform/text_helpers.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/chaining.h"
#include "tessmark/geometry/command_engine.h"
#include "tessmark/geometry/window_selection.h"
#include "tessmark/commands/delete_commands.h"
#include "tessmark/drawing/number_text_helpers.h"

namespace marvane::tessmark {

namespace {

constexpr int kReadoutXText = 13;
constexpr int kReadoutYText = 14;
constexpr int kSecondCornerText = 734;
// The pan marker is drawn with the background's colour index passed as a colour value.
constexpr ColourValue kPanMarkerColour = ColourIndex::kDisplay;
// A window band narrower or lower than this keeps the window pick going.
constexpr double kSmallestBand = 2.0;

// A number as the old Str gives it: a leading blank for values that are not negative.
std::string Str(int value) {
  // So 5 becomes " 5" with a blank, while -5 stays "-5".
  return (value >= 0 ? " " : "") + std::to_string(value);
}

// A pixel position held as a real, to the nearest whole pixel (halves away from zero).
int RoundToPixel(double v) {
  return static_cast<int>(std::lround(v));
}

}  // namespace

// Step 2 of command 5303 gives "n-select = 2  nCommand = 5303". Step 3 uses the other spelling of
// the label, so the text itself tells the two apart.
std::string CommandEngine::UnhandledStepText(int step, int code) {
  return std::string(step == 3 ? "nSelect =" : "n-select =") + Str(step) +
         "  nCommand =" + Str(code);
}

// The hook decides when it is set. Without it just window 0 has a surface, and other windows give
// null, so callers test the result before drawing.
DrawingSurface* CommandEngine::SurfaceOf(int window) const {
  if (Window.WindowSurface) return Window.WindowSurface(window);
  return window == 0 ? ctx_.surfaces[kMainView] : nullptr;
}

// The deleter is not owned, and its hooks hold a pointer to this engine. Neither may be destroyed
// or moved while the other can still call it.
void CommandEngine::ConnectDeleter(DeleteCommands& deleter) {
  Deleter = &deleter;
  deleter.Hooks.PickNearestPoint = [this]() { return Picks.PickNearestPoint(); };
  deleter.Hooks.PickElement = [this]() { return Picks.PickElement(); };
}

// ---------------------------------------------------------------------------------------------
// Presses.

void CommandEngine::MouseDown(const MouseRecord& press) {
  // The screens below run in a fixed order: pan, running hand, right button, window lock, pick
  // wait, busy guards, window pick, and last the command step. Moving one changes which presses
  // reach those after it.
  PickState& pick = state_.Pick;
  // While the flag is set MouseMove ignores every move, so a small jerk during the press does not
  // shift the picked position.
  if (Options.MouseBounce > 0) {
    if (Window.RestartBounceTimer) Window.RestartBounceTimer(Options.MouseBounce);
    pick.MouseBounceActive = true;
  }
  // Panning comes before the guards and the command steps, so it can begin in the middle of a
  // command without using up a pick.
  if (press.Button >= 3) {
    StartPan(press);
    return;
  }
  if (Hand != nullptr && Hand->Running() && press.Window == kMainView) {
    Hand->MousePressed(press.Button, press.X, press.Y);
    return;
  }
  // During a window pick the right button is let through instead, because FirstCornerPress and
  // MouseUp use it to give the window up.
  if (press.Button == MouseButton::kRight && pick.WindowPickState == WindowPick::kNone) {
    if (Options.NoEscMenu) {
      shell_.CancelCommand();
    } else if (Window.ShowPopupMenu) {
      Window.ShowPopupMenu();
    }
    return;
  }
  // WindowView holds the window number plus one, and 0 means no lock. After a first corner in
  // window 0 it is 1, and presses in window 1 are dropped.
  if (state_.WindowView != 0 && state_.WindowView != press.Window + 1) return;
  // The press is just recorded here, and WaitForPress finds it after its next pump. This stands
  // before the busy test, so a command that waits while a guard is up still gets its answer.
  if (state_.PickWaitActive && pick.WindowPickState == WindowPick::kNone) {
    state_.PickWaitEvent = static_cast<std::int16_t>(press.Button);
    return;
  }
  if (ctx_.guards.BusyFlag || ctx_.guards.RedrawFlag) return;
  ctx_.view.CurrentView = static_cast<std::int16_t>(press.Window);
  state_.WindowView = 0;
  if (pick.WindowPickState == WindowPick::kCrossHair) {
    FirstCornerPress(press);
    return;
  }
  if (pick.WindowPickState == WindowPick::kScreenCentre) {
    ScreenCentrePress(press);
    return;
  }
  // nSelect is 0 while no step is awaited, for instance after a value dialog has opened. The
  // second press of a window pick also ends here, as its release does the work.
  if (pick.WindowPickState != WindowPick::kNone || state_.nSelect == 0) return;
  const int step = state_.nSelect;
  // Saved before the step runs, because the step may replace the prompt.
  if (step == 1) state_.SavedPrompt = state_.PromptText;
  if (step < 1 || step > 3 || !DispatchStep(step)) {
    if (Window.ShowPlainBox) Window.ShowPlainBox(UnhandledStepText(step, state_.nCommand));
  }
}

// Looks the command up, runs the point pick if its entry asks for one at this step, then hands
// over to the family. The pick must come first, since the family's steps read their position and
// element from state_.Pick.
bool CommandEngine::DispatchStep(int step) {
  const CommandCodeInfo* info = FindCommandCode(state_.nCommand);
  if (info == nullptr) return false;
  Picks.Inputs.GroupToChainRunning = Chains != nullptr && Chains->State.GroupChaining;
  if (info->PointPickAt(step)) Picks.PickPointStep();
  // The dialog gets the snapped point if the pick found an element, otherwise the bare cursor
  // position with Z 0. If it declines, the step goes on to the command's family.
  if (state_.nCommand == CommandCode::kSelectPoint && step == 1 && Steps.DialogPoint) {
    const PickState& pick = state_.Pick;
    const bool snapped = pick.FoundElement != -1;
    if (Steps.DialogPoint(snapped ? pick.Pen.X : pick.CursorX, snapped ? pick.Pen.Y : pick.CursorY,
                          snapped ? pick.Pen.Z : 0.0)) {
      return true;
    }
  }
  return RunFamily(*info, step);
}

bool CommandEngine::RunFamily(const CommandCodeInfo& info, int step) {
  // A family that was never connected counts as not handling the step, rather than calling an
  // empty function.
  const auto run = [step](const std::function<bool(int)>& family) {
    return family && family(step);
  };
  switch (info.family) {
    case ClickFamily::kDeletion:
      return DeletionStep(step);
    case ClickFamily::kChain:
      return ChainStep(step);
    case ClickFamily::kPointPick:
      // The pick already ran in DispatchStep, so nothing is left to do at step 1.
      return step == 1;
    case ClickFamily::kPointsAndLines:
      return run(Steps.PointsAndLines);
    case ClickFamily::kCirclesAndCorners:
      return run(Steps.CirclesAndCorners);
    case ClickFamily::kEditingAndDimensions:
      // The handlers are tried from left to right and the first to return true ends the search, so
      // the later two see just the steps the others declined.
      return run(Steps.EditingAndDimensions) || DialogStep(step) || ChainReleaseStep(step);
    case ClickFamily::kNone:
      return false;
  }
  return false;
}

// Hatch and Annotate open their dialog at their first step, without a click.
bool CommandEngine::DialogStep(int step) {
  if (step != 1) return false;
  if (state_.nCommand == CommandCode::kHatch) {
    OpenDoubleValueDialog(7);
    return true;
  }
  if (state_.nCommand == CommandCode::kAnnotate) {
    OpenDoubleValueDialog(12);
    return true;
  }
  return false;
}

// The three single-kind commands go straight to their deleter call. The general Delete command
// first sorts the found element by its type.
bool CommandEngine::DeletionStep(int step) {
  if (step != 1 || Deleter == nullptr) return false;
  switch (state_.nCommand) {
    case CommandCode::kPointDelete:
      Deleter->DeletePickedPoint(0);
      return true;
    case CommandCode::kLineDelete:
      Deleter->DeletePickedLine(0);
      return true;
    case CommandCode::kCircleDelete:
      Deleter->DeletePickedCircle(0);
      return true;
    default:
      break;
  }
  // The Delete command: the point pick found the element; each kind goes its own way so that
  // counters, chain checks and undelete treat it as its own command would.
  const std::int32_t found = state_.Pick.FoundElement;
  // A press that hit nothing, or a number beyond the stored elements, beeps and still counts as
  // handled, so no unhandled-step box appears.
  if (found <= 0 || found > ctx_.db.Store.Count) {
    Beep();
    return true;
  }
  Deleter->FoundElement = found;
  switch (ctx_.db.Current.Type) {
    case ElementType::kPoint:
      Deleter->DeletePickedPoint(0);
      break;
    // Path lines and hatch lines take the same way as plain lines.
    case ElementType::kLine:
    case ElementType::kPathLine:
    case ElementType::kHatchLine:
      Deleter->DeletePickedLine(0);
      break;
    case ElementType::kArc:
      Deleter->DeletePickedCircle(0);
      break;
    case ElementType::kText:
      Deleter->DeletePickedText();
      break;
    case ElementType::kDimension:
    case ElementType::kAngleDimension:
      Deleter->DeletePickedElement();
      break;
    default:
      Beep();
      break;
  }
  // Deleting the last element of a kind ends that kind's own command, not this one.
  if (state_.nCommand == CommandCode::kDelete) {
    // The lookup cannot fail here, because DispatchStep has already found the entry for this same
    // command.
    FinishStep(Text(FindCommandCode(CommandCode::kDelete)->prompt));
  }
  return true;
}

// Fixes the first corner of a window pick, or gives the pick up on a right press. The states then
// run from kFirstCorner to kBand on release, to kBandDragged on a move, and to kNone when MouseUp
// accepts the band.
void CommandEngine::FirstCornerPress(const MouseRecord& press) {
  PickState& pick = state_.Pick;
  pick.LastMousePixel = {static_cast<float>(press.X), static_cast<float>(press.Y)};
  // The corner in drawing coordinates comes from the last mouse move, while the rubber band is
  // anchored in pixels. Both are needed: one for the result, one for drawing.
  pick.WindowFirstX = pick.PickPointX;
  pick.WindowFirstY = pick.PickPointY;
  pick.WindowPickState = WindowPick::kFirstCorner;
  pick.RubberAnchor = pick.LastMousePixel;
  DrawingSurface* surface = SurfaceOf(press.Window);
  // Drawn once more over the cross hair that MouseMove left there, which takes it off the screen.
  if (surface != nullptr) ZoomWindow::DrawCrossHair(*surface, pick.LastMousePixel);
  // Giving up has to undo the whole mode: the state, the group flag, the pointer, the pen style
  // and the prompt.
  if (press.Button == MouseButton::kRight) {
    pick.WindowPickState = WindowPick::kNone;
    if (GroupWindow != nullptr) GroupWindow->GroupWindowActive = false;
    if (zoom_window_.SetZoomPointer) zoom_window_.SetZoomPointer(false);
    if (DrawingSurface* main = SurfaceOf(0)) {
      main->SetPenStyle(PenStyle::kSolid);
      main->Refresh();
    }
    if (shell_.Hooks.SetPromptCaption) shell_.Hooks.SetPromptCaption("");
    return;
  }
  std::string prompt = Text(kSecondCornerText);
  // For a group window the prompt also names the filters in force. A GroupColour of -1 means no
  // colour filter, so it adds no word.
  if (GroupWindow != nullptr && GroupWindow->GroupWindowActive) {
    prompt += Text(ChainTexts::kGroupWord);
    if (GroupWindow->GroupPointsOnly) prompt += Text(ChainTexts::kOfPoints);
    if (GroupWindow->GroupLinesOnly) prompt += Text(ChainTexts::kOfLines);
    if (GroupWindow->GroupArcsOnly) prompt += Text(ChainTexts::kOfArcs);
    if (GroupWindow->GroupColour != -1) prompt += Text(ChainTexts::kOfColour);
    if (GroupWindow->GroupLinesAndArcs) prompt += Text(ChainTexts::kOfLinesAndArcs);
  }
  SetPrompt(prompt);
  // Locks the pick to this window, so the second corner cannot be set in another one.
  state_.WindowView = static_cast<std::int16_t>(press.Window + 1);
  if (surface != nullptr) surface->Refresh();
}

void CommandEngine::ScreenCentrePress(const MouseRecord& press) {
  zoom_window_.CentreAt(press.X, press.Y);
}

void CommandEngine::StartPan(const MouseRecord& press) {
  PickState& pick = state_.Pick;
  state_.PanPress = {static_cast<float>(press.X), static_cast<float>(press.Y)};
  pick.LastMousePixel = state_.PanPress;
  DrawingSurface* surface = SurfaceOf(press.Window);
  if (surface != nullptr) {
    // With this raster mode a second identical drawing restores the pixels beneath. TrackPan
    // relies on it to move its line.
    surface->SetRasterMode(RasterMode::kNotXorPen);
    const double g = ctx_.options.GravityField;
    const int x = RoundToPixel(press.X);
    const int y = RoundToPixel(press.Y);
    // The gravity field sets the marker's size in pixels. With g = 9 the circles have radii 9 and
    // 3, and the horizontal stroke runs from x - 8 to x + 9.
    surface->Circle(x, y, RoundToPixel(g), kPanMarkerColour);
    surface->Circle(x, y, RoundToPixel(g / 3), kPanMarkerColour);
    surface->Line(RoundToPixel(press.X - g + 1), y, RoundToPixel(press.X + g), y, kPanMarkerColour);
    surface->Line(x, RoundToPixel(press.Y + g - 1), x, RoundToPixel(press.Y - g), kPanMarkerColour);
    surface->Refresh();
  }
  pick.WindowPickState = WindowPick::kPan;
}

void CommandEngine::TrackPan(const MouseRecord& move) {
  PickState& pick = state_.Pick;
  DrawingSurface* surface = SurfaceOf(move.Window);
  const PixelPoint at{static_cast<float>(move.X), static_cast<float>(move.Y)};
  if (surface != nullptr) {
    const ColourValue colour = surface->Foreground();
    const PixelPoint from = state_.PanPress;
    // The first line goes over the old one and removes it, and the second draws the new one.
    // LastMousePixel must therefore change after both, or the next move would leave a stray line
    // behind.
    surface->Line(RoundToPixel(from.X), RoundToPixel(from.Y), RoundToPixel(pick.LastMousePixel.X),
                  RoundToPixel(pick.LastMousePixel.Y), colour);
    surface->Line(RoundToPixel(from.X), RoundToPixel(from.Y), RoundToPixel(at.X),
                  RoundToPixel(at.Y), colour);
    surface->Refresh();
  }
  pick.LastMousePixel = at;
}

// Moves the view origin by the drag. A press at (100, 80) and a release at (130, 60) add 30 to X
// and take 20 from Y.
void CommandEngine::EndPan(const MouseRecord& release) {
  ViewState& view = ctx_.view;
  // The view that moves is CurrentView. Pan moves return before MouseMove updates it, so it stays
  // the same throughout the drag.
  const auto v = static_cast<std::size_t>(view.CurrentView);
  view.ViewOriginX[v] += release.X - state_.PanPress.X;
  view.ViewOriginY[v] -= state_.PanPress.Y - release.Y;
  if (Window.Redraw) Window.Redraw();
  state_.Pick.WindowPickState = WindowPick::kNone;
}

// ---------------------------------------------------------------------------------------------
// Moves and releases.

void CommandEngine::MouseMove(const MouseRecord& move) {
  PickState& pick = state_.Pick;
  if (pick.MouseBounceActive) return;
  // Handled before the guards, as in MouseDown, so a pan that has begun can be followed.
  if (move.Button >= 3) {
    TrackPan(move);
    return;
  }
  if (ctx_.guards.BusyFlag || ctx_.guards.RedrawFlag) return;
  if (Hand != nullptr && Hand->Running() && move.Window == kMainView) {
    Hand->MouseMoved(move.X, move.Y);
    return;
  }
  ViewState& view = ctx_.view;
  // A band stays in the window it began in. CurrentView is left alone, so stretching resumes when
  // the mouse comes back. The test relies on the numeric order of the states.
  if (pick.WindowPickState >= WindowPick::kBand && move.Window != view.CurrentView) {
    if (zoom_window_.SetZoomPointer) zoom_window_.SetZoomPointer(false);
    return;
  }
  // The cross hair is taken off the old window and put on the new one at the last pixel. The
  // switch below begins by drawing at that same pixel, which removes it again before the new
  // position is drawn.
  if (pick.WindowPickState == WindowPick::kCrossHair && move.Window != view.CurrentView) {
    if (DrawingSurface* old_surface = SurfaceOf(view.CurrentView)) {
      ZoomWindow::DrawCrossHair(*old_surface, pick.LastMousePixel);
      old_surface->Refresh();
    }
    if (DrawingSurface* new_surface = SurfaceOf(move.Window)) {
      ZoomWindow::DrawCrossHair(*new_surface, pick.LastMousePixel);
      new_surface->Refresh();
    }
  }
  view.CurrentView = static_cast<std::int16_t>(move.Window);
  const auto v = static_cast<std::size_t>(view.CurrentView);
  // A scale of zero is replaced before the pixel is converted to a drawing position with it.
  if (view.ViewScale[v] == 0.0f) view.ViewScale[v] = 0.001f;
  const CursorPosition cursor = CursorFromPixel(view, move.X, move.Y);
  pick.PickPointX = cursor.PlaneX;
  pick.PickPointY = cursor.PlaneY;
  pick.CursorX = cursor.CursorX;
  pick.CursorY = cursor.CursorY;

  const PixelPoint at{static_cast<float>(move.X), static_cast<float>(move.Y)};
  DrawingSurface* surface = SurfaceOf(move.Window);
  switch (pick.WindowPickState) {
    case WindowPick::kNone:
      pick.LastMousePixel = at;
      ShowReadout();
      return;
    case WindowPick::kCrossHair:
      if (surface != nullptr) {
        // The first call removes the old cross hair and the second draws the new one.
        ZoomWindow::DrawCrossHair(*surface, pick.LastMousePixel);
        ZoomWindow::DrawCrossHair(*surface, at);
        surface->Refresh();
      }
      pick.LastMousePixel = at;
      if (Window.SetReadout) Window.SetReadout("");
      return;
    default:
      break;
  }
  if (pick.WindowPickState >= WindowPick::kBand && pick.WindowPickState <= 9) {
    if (surface != nullptr) {
      // As with the cross hair, the old band is drawn over before the new one.
      ZoomWindow::DrawBand(*surface, pick.RubberAnchor, pick.LastMousePixel);
      ZoomWindow::DrawBand(*surface, pick.RubberAnchor, at);
    }
    // Without movement the two bands above cancel out, so no refresh is needed. The state also
    // stays as it is, so a click with no drag does not count as a band.
    if (at == pick.LastMousePixel) return;
    pick.LastMousePixel = at;
    if (pick.WindowPickState == WindowPick::kBand) pick.WindowPickState = WindowPick::kBandDragged;
    if (surface != nullptr) surface->Refresh();
    return;
  }
  ShowReadout();
}

// Shows the cursor position, rounded to the grid if there is one. The rounding touches local
// copies, so the pick position itself keeps its full value.
void CommandEngine::ShowReadout() {
  if (!Window.SetReadout) return;
  const PickState& pick = state_.Pick;
  double x = pick.CursorX;
  double y = pick.CursorY;
  // The hook's current spacing wins over the stored option when it is set.
  const double g = Options.GridSpacingNow ? Options.GridSpacingNow() : Options.GridSpacing;
  if (g > 0) {
    // Rounds to the nearest grid line, halves upwards. With g = 5, 12.4 gives floor(2.98) * 5 = 10
    // and 12.5 gives floor(3) * 5 = 15.
    x = std::floor((x + g / 2) / g) * g;
    y = std::floor((y + g / 2) / g) * g;
  }
  const ViewState& view = ctx_.view;
  // The length of the view's first axis label is used for both numbers, so X and Y are formatted
  // alike.
  const std::size_t label = view.AxisLabels[static_cast<std::size_t>(view.CurrentView)][0].size();
  Window.SetReadout(
      std::string(platform::TrimSpaces(Text(kReadoutXText))) + FormatReadout(x, label) + "  " +
      std::string(platform::TrimSpaces(Text(kReadoutYText))) + FormatReadout(y, label));
}

void CommandEngine::MouseUp(const MouseRecord& release) {
  PickState& pick = state_.Pick;
  if (release.Button >= 3) {
    EndPan(release);
    return;
  }
  if (ctx_.guards.BusyFlag || ctx_.guards.RedrawFlag) return;
  if (state_.WindowView != 0 && state_.WindowView != release.Window + 1) return;
  // The release of the first press starts the band. From here on moves stretch it, and a later
  // release can finish it.
  if (pick.WindowPickState == WindowPick::kFirstCorner) pick.WindowPickState = WindowPick::kBand;
  ctx_.view.CurrentView = static_cast<std::int16_t>(release.Window);
  if (pick.WindowPickState != WindowPick::kBandDragged) return;

  const double dx = platform::PBROUND(pick.RubberAnchor.X - pick.LastMousePixel.X, 1);
  const double dy = platform::PBROUND(pick.RubberAnchor.Y - pick.LastMousePixel.Y, 1);
  // Both sides must reach two pixels. A band of 40 by 1 is not accepted: the state remains
  // kBandDragged, so the user can go on stretching it.
  if (std::fabs(dx) < kSmallestBand || std::fabs(dy) < kSmallestBand) return;
  pick.WindowPickState = WindowPick::kNone;
  if (DrawingSurface* surface = SurfaceOf(release.Window)) {
    // One more drawing at the last position removes the band from the screen.
    ZoomWindow::DrawBand(*surface, pick.RubberAnchor, pick.LastMousePixel);
    surface->Refresh();
  }
  if (zoom_window_.SetZoomPointer) zoom_window_.SetZoomPointer(false);
  if (DrawingSurface* main = SurfaceOf(0)) main->SetPenStyle(PenStyle::kSolid);
  // The command's own prompt comes back with the panel, so that a later ShowPrompt keeps it.
  state_.PromptText = state_.PromptBeforeZoom;
  shell_.ShowPrompt();
  state_.PromptBeforeZoom.clear();
  // Finishing with the right button drops the window after the screen has been tidied but before
  // anything is zoomed or chained.
  if (release.Button == MouseButton::kRight) {
    if (GroupWindow != nullptr) GroupWindow->GroupWindowActive = false;
    return;
  }
  // Has to come before ZoomToCorners changes the view.
  zoom_window_.Save();
  const double x2 = pick.PickPointX;
  const double y2 = pick.PickPointY;
  // A group window hands its corners and signed drag to the chaining code instead of zooming. The
  // drag is anchor minus end, so DragX is positive when the band was pulled to the left.
  if (GroupWindow != nullptr && GroupWindow->GroupWindowActive && Chains != nullptr) {
    WindowRelease window;
    window.Button = release.Button;
    window.DragX = dx;
    window.DragY = dy;
    window.First = {pick.WindowFirstX, pick.WindowFirstY};
    window.Second = {x2, y2};
    EndWindowPick(*Chains, *GroupWindow, window);
    return;
  }
  zoom_window_.ZoomToCorners(pick.WindowFirstX, pick.WindowFirstY, x2, y2);
}

// ---------------------------------------------------------------------------------------------
// Modal pick waits.

ChainPickAnswer::Kind CommandEngine::WaitForPress(const std::function<void()>& pump,
                                                  bool group_start) {
  // Remembered so that a group start reacts to branch mode being switched on during the wait, and
  // not to its having been on before.
  const bool branch_mode_before = state_.BranchMode;
  state_.PickWaitActive = true;
  // Cleared so that a press left over from an earlier wait cannot answer this one.
  state_.PickWaitEvent = 0;
  ChainPickAnswer::Kind what = ChainPickAnswer::Kind::kElement;
  while (true) {
    // Tested before the press, so a stop request wins if both arrive in the same pump.
    if (state_.BranchStop) {
      what = ChainPickAnswer::Kind::kStop;
      break;
    }
    if (state_.PickWaitEvent == 2) {
      what = ChainPickAnswer::Kind::kCancel;
      break;
    }
    if (state_.PickWaitEvent != 0) break;
    if (group_start && state_.BranchMode && !branch_mode_before) {
      what = ChainPickAnswer::Kind::kBranchModeSet;
      break;
    }
    if (!pump) {
      // Nothing can answer without a message loop: the wait ends as cancelled.
      what = ChainPickAnswer::Kind::kCancel;
      break;
    }
    // Runs the message handling, through which MouseDown can set PickWaitEvent. Without it the
    // loop would never see an answer.
    pump();
  }
  // The loop is left by break in each case, so this line is reached whatever the answer. If the
  // flag stayed set, MouseDown would go on swallowing presses meant for commands.
  state_.PickWaitActive = false;
  return what;
}

// Waits for a press and then picks among the given candidates. A stop or cancel returns at once,
// with no element or position filled in.
ChainPickAnswer CommandEngine::WaitForBranchPick(const std::vector<std::int32_t>& candidates,
                                                 const std::function<void()>& pump) {
  ChainPickAnswer answer;
  answer.What = WaitForPress(pump, false);
  if (answer.What != ChainPickAnswer::Kind::kElement) return answer;
  Picks.Inputs.BranchCandidates = candidates;
  Picks.Inputs.GroupToChainRunning = Chains != nullptr && Chains->State.GroupChaining;
  answer.Element = Picks.PickElement();
  // Emptied straight after the pick, so that later picks are not limited to these candidates.
  Picks.Inputs.BranchCandidates = {};
  // A press that hit nothing is reported as kNothing, which the caller can tell apart from a
  // cancel.
  answer.What =
      answer.Element > 0 ? ChainPickAnswer::Kind::kElement : ChainPickAnswer::Kind::kNothing;
  answer.X = state_.Pick.PickPointX;
  answer.Y = state_.Pick.PickPointY;
  return answer;
}

// Like WaitForBranchPick, but it uses the point pick, accepts branch mode as an answer and also
// checks the number against the stored count.
ChainPickAnswer CommandEngine::WaitForGroupStartPick(const std::function<void()>& pump) {
  ChainPickAnswer answer;
  answer.What = WaitForPress(pump, true);
  if (answer.What != ChainPickAnswer::Kind::kElement) return answer;
  // Set just around this pick. The other pick paths set the flag from the chaining state each time
  // before they use it.
  Picks.Inputs.GroupToChainRunning = true;
  answer.Element = Picks.PickPointStep();
  Picks.Inputs.GroupToChainRunning = false;
  answer.What = answer.Element > 0 && answer.Element <= ctx_.db.Store.Count
                    ? ChainPickAnswer::Kind::kElement
                    : ChainPickAnswer::Kind::kNothing;
  answer.X = state_.Pick.PickPointX;
  answer.Y = state_.Pick.PickPointY;
  return answer;
}

// ---------------------------------------------------------------------------------------------
// Keys.

void CommandEngine::KeyDown(const KeyRecord& key) {
  // Ctrl and Alt are merely noted for the picks, while Escape cancels the command at once, even if
  // a guard is up.
  switch (key.Code) {
    case KeyCode::kCtrl:
      state_.Pick.CtrlHeld = true;
      break;
    case KeyCode::kAlt:
      state_.Pick.AltHeld = true;
      break;
    case KeyCode::kEscape:
      shell_.CancelCommand();
      break;
    default:
      break;
  }
}

// The record is not looked at: whichever key goes up, both flags drop.
void CommandEngine::KeyUp(const KeyRecord&) {
  state_.Pick.CtrlHeld = false;
  state_.Pick.AltHeld = false;
}

// ---------------------------------------------------------------------------------------------
// Value dialogs and the end of a step.

void CommandEngine::OpenSingleValueDialog(int mode, double step_default) {
  const TextLookup text = [this](int number) { return Text(number); };
  auto request = SingleValueRequest(text, mode, Remembered, step_default);
  // A mode with no request leaves everything as it was, so the current step goes on waiting.
  if (!request) return;
  // Has to be worked out before LastDialogCommand is overwritten on the next line. It is true when
  // the last dialog belonged to another command and false when the same command repeats.
  request->FocusValueBox = state_.nCommand != state_.LastDialogCommand;
  state_.LastDialogCommand = state_.nCommand;
  state_.SingleInputMode = static_cast<std::int16_t>(mode);
  // Stops MouseDown from starting a step while the dialog is waiting for its value.
  state_.nSelect = 0;
  SetPrompt("");
  // Called last, so that code run from the dialog finds the mode, step and prompt already set.
  if (Steps.ShowSingleValueDialog) Steps.ShowSingleValueDialog(*request);
}

// Follows the same order as the single value dialog, with its own mode field and the annotation
// heights passed along.
void CommandEngine::OpenDoubleValueDialog(int mode, const DoubleValueDefaults& step_defaults) {
  const TextLookup text = [this](int number) { return Text(number); };
  auto request = DoubleValueRequest(text, mode, Remembered, step_defaults, Options.AnnotateHeights);
  if (!request) return;
  request->FocusValueBox = state_.nCommand != state_.LastDialogCommand;
  state_.LastDialogCommand = state_.nCommand;
  state_.DoubleInputMode = static_cast<std::int16_t>(mode);
  state_.nSelect = 0;
  // Hatch and Annotate keep their prompt: they open without a click.
  if (state_.nCommand != CommandCode::kHatch && state_.nCommand != CommandCode::kAnnotate) {
    SetPrompt("");
  }
  if (Steps.ShowDoubleValueDialog) Steps.ShowDoubleValueDialog(*request);
}

// Unlike the other two dialogs, this one leaves nSelect and the input modes alone.
void CommandEngine::OpenPointsOnLineDialog() {
  state_.LastDialogCommand = state_.nCommand;
  SetPrompt("");
  if (Steps.ShowPointsOnLineDialog) {
    Steps.ShowPointsOnLineDialog(DialogDefaultText(Remembered.PointsOnLineCount));
  }
}

// Puts the command back to its start, so the next press begins it again without choosing it anew.
void CommandEngine::FinishStep(const std::string& first_prompt) {
  SetPrompt(first_prompt);
  state_.nSelect = CommandState::RepeatCommand;
}

// nSelect is not touched, so the same step waits for another press.
void CommandEngine::RejectPick() {
  Beep();
}

}  // namespace marvane::tessmark
