#pragma once
// The Screen menu's zoom commands and the routines the rest of the program fits views with: the
// drawing extents, fitting a view to a box, re-centring, remembering the last view, and the
// extents of a chain held in memory.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "tessmark/render/drawing_context.h"
#include "tessmark/drawing/unset_hooks.h"
#include "tessmark/render/render_elements.h"
#include "tessmark/render/text_render.h"

namespace marvane::tessmark {

struct ZoomLimits {
  static constexpr float kMaximumScale = 95400.0f;
  static constexpr float kMinimumScale = 0.0001f;
  static constexpr double kHalfFactor = 0.7071;
  static constexpr double kDoubleFactor = 1.412;
  static constexpr double kFitMargin = 0.95;
  static constexpr double kFitMarginWithToolpath = 0.85;
  static constexpr double kSmallestBoxSide = 0.00001;
  static constexpr double kDefaultPrinterScaleModifier = 205.0;
};

struct ZoomTextNumbers {
  static constexpr int kRegenNeeded = 304;
  static constexpr int kZoomAtMaximum = 1077;
  static constexpr int kZoomAtMinimum = 1078;
};

// A box in drawing units, larger values first as the zoom routines take them.
struct ExtentsBox {
  double MaxX = DrawingExtents::kEmptyMax;
  double MaxY = DrawingExtents::kEmptyMax;
  double MinX = DrawingExtents::kEmptyMin;
  double MinY = DrawingExtents::kEmptyMin;
  void Widen(double x, double y);
};

// One chain element (move, line or arc; other kinds pass) widening the box; arcs count their
// quadrant points, without the view rotation.
void WidenWithChainElement(ExtentsBox& box, std::int16_t kind, const std::array<double, 9>& d);

// The extents of the chain held in a chain array (elements 1 to Count).
template <typename Chain>
ExtentsBox GetPathExtents(const Chain& chain) {
  ExtentsBox box;
  for (int i = 1; i <= chain.Count; ++i) WidenWithChainElement(box, chain[i].Kind, chain[i].D);
  return box;
}

// What the zoom commands reach outside the drawing routines. Each is optional.
struct ZoomHooks {
  // The prompt line's text now, so that a passing message can give it back.
  std::function<std::string()> CurrentPrompt;
  // Plots the shown toolpath file again after the view changed.
  std::function<void()> ReplotToolpath;
  // The toolpath plot's maximum and minimum points (x, y, z).
  std::function<void(std::array<double, 3>& max, std::array<double, 3>& min)> ToolpathBounds;
  // Enables or disables the AutoFit menu entry.
  std::function<void(bool)> EnableAutoFitMenu;
  // Gives the drawing window the focus.
  std::function<void()> FocusSurface;
  // The machining or function strip is shown over the bottom of the drawing window; its height.
  std::function<int()> CoveringStripHeight;
  // A backplot is paused: Redraw runs although the busy flag is set.
  std::function<bool()> BackplotPaused;
  // Shows or hides the Dimension entries that only work in the plan view.
  std::function<void(bool)> ShowPlanViewEntries;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("ZoomHooks")
        .Check("CurrentPrompt", CurrentPrompt)
        .Check("ReplotToolpath", ReplotToolpath)
        .Check("ToolpathBounds", ToolpathBounds)
        .Check("EnableAutoFitMenu", EnableAutoFitMenu)
        .Check("FocusSurface", FocusSurface)
        .Check("CoveringStripHeight", CoveringStripHeight)
        .Check("BackplotPaused", BackplotPaused)
        .Check("ShowPlanViewEntries", ShowPlanViewEntries)
        .Names();
  }
};
static_assert(sizeof(ZoomHooks) == HookStructSize(8), "list a new hook in UnsetHooks");

// The two views the XY and ISO buttons choose between, as view angles in degrees.
enum class ViewChoice { kPlan, kIsometric };
struct ViewAngles {
  static constexpr double kIsoTurn = 315.0;
  static constexpr double kIsoTilt = 60.0;
  // The window is fitted with this many pixels less on each side of its size.
  static constexpr int kViewMargin = 4;
};

class ZoomCommands {
 public:
  ZoomCommands(DrawingContext& context, ElementRenderer& renderer, TextRenderer& text)
      : ctx_(context), renderer_(renderer), text_(text) {}

  ZoomHooks Hooks;
  // The start-up scale ("Scale"): an empty drawing fits the window at this scale.
  double StartScale = 2.0;
  double PrinterScaleModifier = ZoomLimits::kDefaultPrinterScaleModifier;
  // Set when a text was measured after the last non-text point that raised the maximum x.
  bool TextExtentFlag = false;

  void GetDrawingExtents();
  // Fits the current view to the box; an empty drawing writes the box it used into max_x, min_x.
  void ZoomToBox(double& max_x, double& min_x, double max_y, double min_y);
  void RecentreView();
  void SaveZoom();
  void RestoreZoom();

  void ZoomFit();
  // The AutoFit growth of the element routines: the current view fitted to the extents they
  // widened, and redrawn.
  void ZoomToGrownExtents();
  void ZoomHalf();
  void ZoomDouble();
  void ZoomLast();
  void ZoomSize();
  void Redraw();

  // View XY or View ISO once its button is selected: the view angles of the choice and the
  // drawing fitted again. False while busy without a paused backplot (only the focus goes back).
  bool ChooseView(ViewChoice choice);
  // Axis Visible and Endpoints Visible: the flag is inverted and the view redrawn; the new state
  // is given back for the menu check. Nothing while busy (the state is given back unchanged).
  bool ToggleAxes(bool& axes_shown);
  bool ToggleEndpoints();
  // The grid spacing the Grid Spacing dialog accepted, kept in single precision. A changed
  // spacing shows the axes and the grid at once; false when it did not change.
  bool SetGridSpacing(double& spacing, double value, bool& axes_shown);

 private:
  bool Busy() const { return ctx_.guards.BusyFlag; }
  void Report(int text_number);
  void TakeSurfaceSize();
  void Widen(double x, double y, double z, bool text_point);
  void AddArcPoints(const CurrentElement& e);
  void AddDimension(const CurrentElement& e, double& last_size);
  void ClearAutoFit();
  void ReplotIfShown();
  // The main view redrawn under the hourglass, as the two toggles do it.
  void RedrawMainView();

  DrawingContext& ctx_;
  ElementRenderer& renderer_;
  TextRenderer& text_;
};

}  // namespace marvane::tessmark
