/*
 * Fits, scales and turns the drawing in its views. A fit runs in three steps: GetDrawingExtents
 * gathers the visible elements into view.Extents, ZoomToBox turns that box into the scale, origin
 * and pick aperture of the current view, and the renderer redraws. ZoomHalf and ZoomDouble change
 * only the scale and let RecentreView centre the box that ZoomToBox last stored. SaveZoom keeps
 * one earlier zoom for each view, which ZoomLast swaps back in. A shown toolpath is replotted
 * after the redraw.
 */
#include "tessmark/commands/zoom_commands.h"

#include <algorithm>
#include <cmath>

#include "platform/expression_evaluator.h"
#include "tessmark/drawing/drawn_arc_reach.h"
#include "tessmark/drawing/number_text_helpers.h"

namespace marvane::tessmark {

namespace {

constexpr double kDegree = platform::kSystemPi / 180.0;
// Kinds of the elements of a chain held in memory.
constexpr std::int16_t kChainMove = 0;
constexpr std::int16_t kChainLine = 1;
constexpr std::int16_t kChainArc = 2;

// The ends are left out because WidenWithChainElement adds them on its own.
bool StrictlyBetween(double k, double start, double end) {
  return k > start && k < end;
}

}  // namespace

void ExtentsBox::Widen(double x, double y) {
  MaxX = std::max(MaxX, x);
  MinX = std::min(MinX, x);
  MaxY = std::max(MaxY, y);
  MinY = std::min(MinY, y);
}

// An arc reaches furthest at its two ends or where it crosses a multiple of 90 degrees, so only
// those points are added. Its centre is in d[3] and d[4], its radius in d[6] and its angles in
// d[7] and d[8].
void WidenWithChainElement(ExtentsBox& box, std::int16_t kind, const std::array<double, 9>& d) {
  if (kind == kChainMove) {
    box.Widen(d[1], d[2]);
  } else if (kind == kChainLine) {
    box.Widen(d[1], d[2]);
    box.Widen(d[4], d[5]);
  } else if (kind == kChainArc) {
    double radius = d[6];
    double start = d[7];
    double end = d[8];
    // A negative radius means that the two angles are stored in reverse order.
    if (radius < 0) {
      radius = -radius;
      std::swap(start, end);
    }
    // Keeps the sweep rising through 0 degrees: from 270 to 90 becomes 270 to 450. The loop below
    // then runs to 720 and finds 360, the rightmost point of the circle.
    if (end < start) end += 360.0;
    const auto at = [&](double degrees) {
      box.Widen(d[3] + radius * std::cos(degrees * kDegree),
                d[4] + radius * std::sin(degrees * kDegree));
    };
    at(start);
    at(end);
    const double last = end > 360.01 ? 720.0 : 360.0;
    for (double k = 0; k <= last; k += 90.0) {
      if (StrictlyBetween(k, start, end)) at(k);
    }
  }
}

// Adds one point, turned into the view first when the view is rotated. An ordinary point that
// moves the right edge outwards clears TextExtentFlag, since the text met so far no longer sets
// that edge.
void ZoomCommands::Widen(double x, double y, double z, bool text_point) {
  ViewState& view = ctx_.view;
  if (view.Rotated()) RotateIntoView(x, y, z, view.ViewAngle1, view.ViewAngle2);
  const double old_max_x = view.Extents.MaxX;
  view.Extents.Widen(x, y);
  if (!text_point && view.Extents.MaxX > old_max_x) TextExtentFlag = false;
}

void ZoomCommands::AddArcPoints(const CurrentElement& e) {
  const auto arc = ArcOf(e);
  // In plan view an arc's extremes lie at its ends or at multiples of 90 degrees. In a rotated
  // view they can fall anywhere between, hence the finer step.
  ForEachDrawnArcReach(arc, ctx_.view.Rotated() ? 15.0 : 90.0,
                       [&](ArcReachPoint p) { Widen(p.x, p.y, arc.z, false); });
}

// last_size carries the text size from one dimension to the next, because a dimension with a
// colour of 1000 or more isn't measured and uses the size found before it.
void ZoomCommands::AddDimension(const CurrentElement& e, double& last_size) {
  double x = e.D[5];
  double y = e.D[6];
  // With this mark D[6] holds no coordinate. The text then sits at distance D[5] from the centre,
  // halfway between the two angles: a distance of 20 and angles 0 and 90 put it at 45 degrees,
  // about 14.1 along each axis.
  if (e.D[6] == kAngularDimensionMark) {
    const double halfway = (e.D[3] + e.D[4]) / 2.0 * kDegree;
    x = e.D[1] + std::fabs(e.D[5]) * std::cos(halfway);
    y = e.D[2] + std::fabs(e.D[5]) * std::sin(halfway);
  }
  if (e.Colour < 1000) {
    // Text placed between the two points in X shows their horizontal distance, otherwise the
    // vertical one. For points (0,0) and (30,10), text at X 12 measures 30 and text at X 40
    // measures 10.
    const bool across =
        (e.D[5] >= e.D[1] && e.D[5] <= e.D[3]) || (e.D[5] > e.D[3] && e.D[5] < e.D[1]);
    const double value = across ? std::fabs(e.D[3] - e.D[1]) : std::fabs(e.D[4] - e.D[2]);
    // Two decimal places give "#######.##". A negative setting counts as 0, since converted to
    // size_t it would ask for an enormous string.
    const std::string pattern =
        "#######." +
        std::string(static_cast<std::size_t>(std::max<int>(0, ctx_.db.Style.DecimalPlaces)), '#');
    const std::string shown = " " + FormatTrimmed(pattern, value) + " ";
    text_.MakeDimensionFont();
    const TextSize size = text_.MeasureInFont(text_.ScreenFont(), shown);
    // The text is measured in pixels and divided by the scale to get drawing units: 45 pixels at
    // scale 3 are 15 units.
    const double scale = ctx_.view.ViewScale[kMainView];
    last_size = scale != 0 ? std::round(std::max(size.width, size.height) / scale) : 0.0;
  }
  const double b = last_size;
  DrawingExtents& ext = ctx_.view.Extents;
  // Written straight to the extents rather than through Widen, so TextExtentFlag keeps its state.
  // The size is added only when the text position itself lies outside the box.
  if (x > ext.MaxX) ext.MaxX = x + b;
  if (x < ext.MinX) ext.MinX = x - b / 2;
  if (y > ext.MaxY) ext.MaxY = y + b / 2;
  if (y < ext.MinY) ext.MinY = y - b / 2;
}

void ZoomCommands::GetDrawingExtents() {
  DrawingDatabase& db = ctx_.db;
  ViewState& view = ctx_.view;
  view.Extents.Clear();
  double dimension_size = 0;
  const int last = db.Store.LastDrawnIndex();
  for (int i = db.Store.PreviewBase + 1; i <= last; ++i) {
    if (!db.LoadElem(i)) break;
    const CurrentElement& e = db.Current;
    // Deleted elements have a negative type; they and hidden layers don't affect the fit.
    if (e.Type < 0 || !db.Layers.IsVisible(e.Layer)) continue;
    switch (e.Type) {
      case ElementType::kPoint: {
        const auto point = PointOf(e);
        Widen(point.x, point.y, point.z, false);
        break;
      }
      case ElementType::kLine: {
        const auto line = LineOf(e);
        Widen(line.x1, line.y1, line.z1, false);
        Widen(line.x2, line.y2, line.z2, false);
        break;
      }
      case ElementType::kText: {
        Widen(e.D[1], e.D[2], e.D[3], false);
        double height = e.D[3];
        std::int16_t angle = 0;
        const std::string text = e.Text;
        text_.SetTextFont(height, angle);
        const TextSize size = text_.MeasureInFont(text_.ScreenFont(), text);
        text_.MakeDimensionFont();
        // This is still the scale from before the fit, so the text's size in drawing units is
        // provisional. TextExtentFlag tells ZoomFit to measure once more.
        const double scale = view.ViewScale[kMainView];
        if (scale != 0) Widen(e.D[1] + size.width / scale, e.D[2] + size.height / scale, 0, true);
        TextExtentFlag = true;
        break;
      }
      case ElementType::kArc:
        AddArcPoints(e);
        break;
      case ElementType::kPathLine: {
        // Each end is widened by the half width on all sides: an end at (10,5) with a half width
        // of 2 covers X 8 to 12 and Y 3 to 7.
        const double half = std::fabs(e.D[6]);
        for (const auto& [px, py] : {std::pair{e.D[1], e.D[2]}, std::pair{e.D[4], e.D[5]}}) {
          Widen(px + half, py + half, e.D[3], false);
          Widen(px - half, py - half, e.D[3], false);
        }
        break;
      }
      case ElementType::kDimension:
      case ElementType::kAngleDimension:
        // Dimensions count only in the unrotated view.
        if (!view.Rotated()) AddDimension(e, dimension_size);
        break;
      default:
        break;
    }
  }
  if (ctx_.backplot.ToolpathShown && Hooks.ToolpathBounds) {
    std::array<double, 3> max{};
    std::array<double, 3> min{};
    Hooks.ToolpathBounds(max, min);
    // Every corner of the toolpath's box: turned into a rotated view, its highest and lowest
    // corners alone leave parts of the toolpath outside the fitted window.
    for (const double x : {max[0], min[0]}) {
      for (const double y : {max[1], min[1]}) {
        for (const double z : {max[2], min[2]}) Widen(x, y, z, false);
      }
    }
  }
}

void ZoomCommands::Report(int text_number) {
  // Nothing pops up while a preview is being drawn, that is when PreviewBase isn't 0.
  if (ctx_.db.Store.PreviewBase != 0 || ctx_.db.Messages == nullptr) return;
  ctx_.db.Messages->ShowMessageBox(ctx_.db.Text(text_number), "", MessageIcon::kInformation);
}

// Sets scale, origin and pick aperture so that the box sits centred in the target. max_x and min_x
// are references and are overwritten when the drawing is empty, so callers pass a copy of the
// extents.
void ZoomCommands::ZoomToBox(double& max_x, double& min_x, double max_y, double min_y) {
  ViewState& view = ctx_.view;
  const DrawingDatabase& db = ctx_.db;
  const bool toolpath = ctx_.backplot.ToolpathShown;
  max_y *= view.YSign;
  min_y *= view.YSign;
  if (view.CurrentView != kThumbnailView && Hooks.CoveringStripHeight) {
    // Taken off the shared TargetHeight itself, so the surface size must be read afresh before
    // each call or the strip is subtracted again.
    view.TargetHeight -= Hooks.CoveringStripHeight();
  }
  const double target_w = view.TargetWidth;
  const double target_h = view.TargetHeight;
  const bool empty = db.Store.Count == ElementStore::kEmptyCount || db.Counters.EndPoints == 0;
  // With nothing to fit, the box becomes the area that StartScale shows around the origin: a
  // target 800 wide at scale 4 gives X from -100 to 100.
  if (empty && !toolpath && StartScale != 0) {
    max_x = target_w / StartScale / 2;
    min_x = -max_x;
    max_y = target_h / StartScale / 2;
    min_y = -max_y;
  }
  // Kept for RecentreView, with the Y values already multiplied by YSign.
  view.Box = ViewBox{max_x, min_x, max_y, min_y};
  double w = max_x - min_x;
  double h = max_y - min_y;
  // A single point or an upright line has no width, and a level line no height; a small side
  // avoids dividing by zero.
  if (w == 0) w = ZoomLimits::kSmallestBoxSide;
  if (h == 0) h = ZoomLimits::kSmallestBoxSide;
  // A YSign of -1 makes h negative, hence fabs. The smaller factor lets both sides fit: a 200 by
  // 50 box in 800 by 600 gives 4 and 12, so 4 is used before the margin.
  const float by_height = std::fabs(static_cast<float>(target_h / h));
  const float by_width = std::fabs(static_cast<float>(target_w / w));
  float scale =
      static_cast<float>(std::min(by_height, by_width) *
                         (toolpath ? ZoomLimits::kFitMarginWithToolpath : ZoomLimits::kFitMargin));
  // The thumbnail takes whatever scale fits, without limits or messages.
  if (view.CurrentView != kThumbnailView) {
    if (scale > ZoomLimits::kMaximumScale) {
      scale = ZoomLimits::kMaximumScale;
      Report(ZoomTextNumbers::kZoomAtMaximum);
    } else if (scale < ZoomLimits::kMinimumScale) {
      scale = ZoomLimits::kMinimumScale;
      Report(ZoomTextNumbers::kZoomAtMinimum);
    }
  }
  const int v = view.CurrentView;
  view.ViewScale[v] = scale;
  // The aperture is in drawing units, so dividing by the scale keeps its reach on screen the same
  // at each zoom.
  view.PickAperture[v] = static_cast<float>(ctx_.options.GravityField / scale);
  // Leaves equal space on both sides: for a target of 800, X from 0 to 100 and scale 4, the origin
  // is 800 - 200 - 400 = 200, and the box covers pixels 200 to 600.
  view.ViewOriginX[v] = target_w - (target_w - w * scale) / 2 - max_x * scale;
  view.ViewOriginY[v] = target_h - (target_h - h * scale) / 2 + min_y * scale;
}

// Centres the box stored by the last ZoomToBox at the view's present scale, with the same
// formulas. It is called after the scale has been changed.
void ZoomCommands::RecentreView() {
  ViewState& view = ctx_.view;
  const int v = view.CurrentView;
  // A scale of 0 would make the aperture division below fail.
  if (view.ViewScale[v] == 0) view.ViewScale[v] = 0.001f;
  const double scale = view.ViewScale[v];
  const double w = (view.Box.BoxMaxX - view.Box.BoxMinX) * scale;
  const double h = (view.Box.BoxMaxY - view.Box.BoxMinY) * scale;
  view.ViewOriginX[v] = view.TargetWidth - (view.TargetWidth - w) / 2 - view.Box.BoxMaxX * scale;
  view.ViewOriginY[v] = view.TargetHeight - (view.TargetHeight - h) / 2 + view.Box.BoxMinY * scale;
  view.PickAperture[v] = static_cast<float>(ctx_.options.GravityField / scale);
}

void ZoomCommands::SaveZoom() {
  ViewState& view = ctx_.view;
  const int v = view.CurrentView;
  view.LastScale[v] = view.ViewScale[v];
  view.LastOriginX[v] = view.ViewOriginX[v];
  view.LastOriginY[v] = view.ViewOriginY[v];
}

void ZoomCommands::RestoreZoom() {
  ViewState& view = ctx_.view;
  const int v = view.CurrentView;
  view.ViewScale[v] = static_cast<float>(view.LastScale[v]);
  view.ViewOriginX[v] = view.LastOriginX[v];
  view.ViewOriginY[v] = view.LastOriginY[v];
}

void ZoomCommands::TakeSurfaceSize() {
  if (ctx_.Surface() != nullptr) ctx_.TakeTargetSize();
}

void ZoomCommands::ClearAutoFit() {
  ctx_.db.Flags.AutoFitActive = false;
  if (Hooks.EnableAutoFitMenu) Hooks.EnableAutoFitMenu(false);
}

// Not in a preview; callers run it after RefreshView so that the toolpath is drawn over the fresh
// view.
void ZoomCommands::ReplotIfShown() {
  if (ctx_.db.Store.PreviewBase == 0 && ctx_.backplot.ToolpathShown && Hooks.ReplotToolpath) {
    Hooks.ReplotToolpath();
  }
}

void ZoomCommands::ZoomFit() {
  if (Busy()) return;
  ctx_.yielder.ResetLastYield();
  // Stays set until the view is drawn, and is cleared before the toolpath is replotted.
  ctx_.guards.BusyFlag = true;
  DrawingSurface* surface = ctx_.Surface();
  if (surface != nullptr) surface->SetPointer(SurfacePointer::kHourglass);
  const auto fit = [this] {
    GetDrawingExtents();
    TakeSurfaceSize();
    // A copy, because ZoomToBox may overwrite the X limits and the measured extents should stay as
    // they are.
    DrawingExtents box = ctx_.view.Extents;
    ZoomToBox(box.MaxX, box.MinX, box.MaxY, box.MinY);
  };
  TextExtentFlag = false;
  fit();
  if (TextExtentFlag) {
    // Text extents were measured at the old scale: fit again at the new one.
    const std::string kept = Hooks.CurrentPrompt ? Hooks.CurrentPrompt() : std::string();
    ctx_.links->ShowPrompt(ctx_.db.Text(ZoomTextNumbers::kRegenNeeded));
    // There is one more pass and no loop: each new scale changes the text size a little, so
    // repeating until it settled might not end.
    TextExtentFlag = false;
    fit();
    ctx_.links->ShowPrompt(kept);
  }
  renderer_.RefreshView();
  // Saved after the fit, so the remembered zoom is the fitted one until another command replaces
  // it.
  SaveZoom();
  if (surface != nullptr) surface->SetPointer(ctx_.links->ProgramPointer());
  if (Hooks.FocusSurface) Hooks.FocusSurface();
  ctx_.guards.BusyFlag = false;
  ctx_.db.Flags.AutoFitActive = true;
  if (Hooks.EnableAutoFitMenu) Hooks.EnableAutoFitMenu(true);
  ReplotIfShown();
}

// Fits to the extents as they stand, without scanning the elements again, so the caller must have
// widened them already.
void ZoomCommands::ZoomToGrownExtents() {
  TakeSurfaceSize();
  DrawingExtents box = ctx_.view.Extents;
  ZoomToBox(box.MaxX, box.MinX, box.MaxY, box.MinY);
  renderer_.RefreshView();
}

void ZoomCommands::ZoomHalf() {
  if (Busy()) return;
  ctx_.yielder.ResetLastYield();
  // Saved before the scale changes, so that ZoomLast can come back to it.
  SaveZoom();
  TakeSurfaceSize();
  ViewState& view = ctx_.view;
  float& scale = view.ViewScale[view.CurrentView];
  scale = static_cast<float>(scale * ZoomLimits::kHalfFactor);
  if (scale < ZoomLimits::kMinimumScale) {
    scale = ZoomLimits::kMinimumScale;
    Report(ZoomTextNumbers::kZoomAtMinimum);
  }
  RecentreView();
  renderer_.RefreshView();
  ReplotIfShown();
}

void ZoomCommands::ZoomDouble() {
  if (Busy()) return;
  ctx_.yielder.ResetLastYield();
  SaveZoom();
  TakeSurfaceSize();
  ViewState& view = ctx_.view;
  float& scale = view.ViewScale[view.CurrentView];
  scale = static_cast<float>(scale * ZoomLimits::kDoubleFactor);
  if (scale > ZoomLimits::kMaximumScale) {
    // Clamped before RecentreView, which derives the origin and aperture from the final scale.
    scale = ZoomLimits::kMaximumScale;
    Report(ZoomTextNumbers::kZoomAtMaximum);
  }
  RecentreView();
  renderer_.RefreshView();
  ClearAutoFit();
  ReplotIfShown();
}

void ZoomCommands::ZoomLast() {
  if (Busy()) return;
  ctx_.yielder.ResetLastYield();
  ViewState& view = ctx_.view;
  const int v = view.CurrentView;
  // Held here while RestoreZoom overwrites the view, then stored as the last zoom. The two change
  // places, so calling ZoomLast twice returns to the start.
  const double scale = view.ViewScale[v];
  const double x = view.ViewOriginX[v];
  const double y = view.ViewOriginY[v];
  RestoreZoom();
  renderer_.RefreshView();
  ClearAutoFit();
  view.LastScale[v] = scale;
  view.LastOriginX[v] = x;
  view.LastOriginY[v] = y;
  ReplotIfShown();
}

void ZoomCommands::ZoomSize() {
  if (Busy()) return;
  // Avoids a division by zero in the scale below.
  if (PrinterScaleModifier == 0) PrinterScaleModifier = ZoomLimits::kDefaultPrinterScaleModifier;
  ctx_.yielder.ResetLastYield();
  ViewState& view = ctx_.view;
  view.ViewScale[kMainView] = static_cast<float>(view.TargetWidth / PrinterScaleModifier);
  view.CurrentView = kMainView;
  renderer_.RefreshView();
  ClearAutoFit();
  ReplotIfShown();
}

void ZoomCommands::Redraw() {
  // A paused backplot still counts as busy but may be redrawn.
  if (Busy() && !(Hooks.BackplotPaused && Hooks.BackplotPaused())) return;
  ctx_.backplot.ReplotInProgress = true;
  ctx_.yielder.ResetLastYield();
  ctx_.guards.RedrawFlag = true;
  ctx_.view.CurrentView = kMainView;
  TakeSurfaceSize();
  renderer_.RefreshView();
  ReplotIfShown();
  if (Hooks.FocusSurface) Hooks.FocusSurface();
  ctx_.guards.RedrawFlag = false;
}

bool ZoomCommands::ChooseView(ViewChoice choice) {
  if (Busy() && !(Hooks.BackplotPaused && Hooks.BackplotPaused())) {
    if (Hooks.FocusSurface) Hooks.FocusSurface();
    return false;
  }
  ViewState& view = ctx_.view;
  if (ctx_.db.Store.PreviewBase == 0) view.CurrentView = kMainView;
  TakeSurfaceSize();
  view.TargetWidth -= ViewAngles::kViewMargin;
  view.TargetHeight -= ViewAngles::kViewMargin;
  const bool iso = choice == ViewChoice::kIsometric;
  // The angles are stored in radians and must be set before ZoomFit, because Widen turns each
  // point by them while the extents are gathered.
  view.ViewAngle1 = iso ? ViewAngles::kIsoTurn * kDegree : 0.0;
  view.ViewAngle2 = iso ? ViewAngles::kIsoTilt * kDegree : 0.0;
  ZoomFit();
  if (Hooks.FocusSurface) Hooks.FocusSurface();
  if (Hooks.ShowPlanViewEntries) Hooks.ShowPlanViewEntries(!iso);
  return true;
}

void ZoomCommands::RedrawMainView() {
  DrawingSurface* main = ctx_.surfaces[kMainView];
  if (main != nullptr) main->SetPointer(SurfacePointer::kHourglass);
  ctx_.view.CurrentView = kMainView;
  renderer_.RefreshView();
  if (main != nullptr) main->SetPointer(ctx_.links->ProgramPointer());
}

bool ZoomCommands::ToggleAxes(bool& axes_shown) {
  // Returns the unchanged state while busy, so that the caller can set its menu mark from the
  // result either way.
  if (Busy()) return axes_shown;
  axes_shown = !axes_shown;
  RedrawMainView();
  return axes_shown;
}

bool ZoomCommands::ToggleEndpoints() {
  bool& shown = ctx_.view.ShowEndpoints;
  if (Busy()) return shown;
  shown = !shown;
  RedrawMainView();
  return shown;
}

bool ZoomCommands::SetGridSpacing(double& spacing, double value, bool& axes_shown) {
  // Rounded to float before comparing, because that is what gets stored: 0.1 is kept as about
  // 0.10000000149, and entering 0.1 again must count as no change.
  const double kept = static_cast<float>(value);
  if (kept == spacing) return false;
  spacing = kept;
  // A new spacing also switches the axes on.
  axes_shown = true;
  ctx_.view.CurrentView = kMainView;
  renderer_.RefreshView();
  return true;
}

}  // namespace marvane::tessmark
