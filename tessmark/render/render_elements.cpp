/*
 * Draws elements from the drawing database, singly or as a whole picture. RefreshView runs
 * RedrawAll, which clears the surface, draws plain geometry, then chains and groups, then
 * annotation, then picks and other overlays. The later passes load an element into the current
 * element, and DrawElement resolves its colour, applies the line style and branches on its type.
 * The routines share the current element, WorkZ, LastColour, the Erasing flag and the surface's
 * pen and raster state, so what one leaves set affects the next.
 */
#include "tessmark/render/render_elements.h"

#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cache_ahead.h"
#include "platform/helper_routines.h"
#include "platform/number_forms.h"
#include "tessmark/render/render_colours.h"

namespace marvane::tessmark {

namespace {

constexpr double kDegreeInRadians = std::numbers::pi / 180.0;
// The later passes of a redraw come to their records far apart, long after the first pass read
// them: each is asked for this many candidates ahead of its turn, so that it is at hand by then.
constexpr std::size_t kRecordsAhead = 8;

// Forced inline: a call to it would count as one without effect and be left out.
[[gnu::always_inline]] inline void AskAhead(const ElementStore& store,
                                            std::span<const std::int32_t> list, std::size_t k) {
  if (k + kRecordsAhead >= list.size()) return;
  platform::AskFor(store[list[k + kRecordsAhead]]);
}
// The character that ends the shown part of a text and scales it like a dimension (code 172 of
// the drawing files' code page, held here as UTF-8).
constexpr char kDimensionTextMark[] = "\xc2\xac";

using platform::RoundHalfEvenToInt;

// Restores a value when the scope ends.
template <typename T>
class Restore {
 public:
  explicit Restore(T& target) : target_(target), kept_(target) {}
  ~Restore() { target_ = kept_; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& target_;
  T kept_;
};

}  // namespace

// True while a backplot is active and is neither being replotted nor in fast mode. The tool-path
// routines then draw the centre stroke as a plain line or arc and leave out the outline.
bool ElementRenderer::BackplotStep() const {
  const BackplotState& b = ctx_.backplot;
  return !b.ReplotInProgress && !b.BackplotFast && b.BackplotActive;
}

void ElementRenderer::SetPenWidth(int width) {
  if (DrawingSurface* s = ctx_.Surface()) s->SetPenWidth(width);
}

void ElementRenderer::SetPrinterPenWidth(int width) {
  if (ctx_.view.Printing && ctx_.printer.surface != nullptr)
    ctx_.printer.surface->SetPenWidth(width);
}

// Sets the screen pen and, while printing, the printer pen from the element's line style code.
// Thick means 3 on the screen and three times the normal width on the printer, so a printer width
// of 4 gives 12. Other codes take DefaultPenStyle, which lets RedrawAll dot whole elements by
// changing that one value.
void ElementRenderer::ApplyLineStyle() {
  const double code = ctx_.Current().Attribute.AsNumber();
  const PenStyle fallback = ctx_.render.DefaultPenStyle;
  if (DrawingSurface* s = ctx_.Surface()) {
    if (code == LineStyle::kDotted) {
      s->SetPenStyle(PenStyle::kDotted);
    } else if (code == LineStyle::kDashDot) {
      s->SetPenStyle(PenStyle::kDashDot);
    } else if (code == LineStyle::kThick) {
      s->SetPenWidth(3);
      s->SetPenStyle(PenStyle::kSolid);
    } else {
      // The width is not set here; DrawElement puts it back to 1 once an element is drawn.
      s->SetPenStyle(fallback);
    }
  }
  if (ctx_.view.Printing && ctx_.printer.surface != nullptr) {
    DrawingSurface& p = *ctx_.printer.surface;
    const int width = ctx_.view.PrinterPenWidth;
    if (code == LineStyle::kDotted) {
      p.SetPenWidth(1);
      p.SetPenStyle(PenStyle::kDotted);
    } else if (code == LineStyle::kDashDot) {
      p.SetPenWidth(1);
      p.SetPenStyle(PenStyle::kDashDot);
    } else if (code == LineStyle::kThick) {
      p.SetPenWidth(3 * width);
      p.SetPenStyle(PenStyle::kSolid);
    } else {
      p.SetPenWidth(width);
      p.SetPenStyle(fallback);
    }
  }
}

ColourScene ElementRenderer::Scene() const {
  ColourScene scene;
  scene.specials = &ctx_.db.Colours;
  scene.current_colour = ctx_.db.Layers.CurrentColour;
  scene.thumbnail = ctx_.view.CurrentView == kThumbnailView;
  scene.erasing = ctx_.render.Erasing;
  scene.printing = ctx_.view.Printing;
  scene.last = ctx_.render.LastColour;
  return scene;
}

// The memo serves one redraw under the view, printing state and current colour it was started
// with. A change in one of them, or an erase, which must be allowed the background colour, sends
// the lookup back to ResolveElementColour.
bool ElementRenderer::ColourMemoHolds() const {
  const ColourMemo& memo = colour_memo_;
  return memo.on && !ctx_.render.Erasing && ctx_.view.CurrentView == memo.view &&
         ctx_.view.Printing == memo.printing && ctx_.db.Layers.CurrentColour == memo.current_colour;
}

ColourValue ElementRenderer::ResolveColour(std::int16_t& c) {
  if (!ColourMemoHolds()) return ResolveElementColour(c, Scene());
  return RememberedColour(c);
}

// c comes back as the code finally used, which may have moved off the background colour, and
// dimensions are given that final code. A hidden layer stops the drawing unless it is the path
// layer or the tool path is shown.
void ElementRenderer::DrawElement(std::int16_t& c) {
  CurrentElement& e = ctx_.Current();
  ViewState& v = ctx_.view;
  if (e.Layer != LayerTable::kPathLayer && !ctx_.db.Layers.IsVisible(e.Layer) &&
      !ctx_.backplot.ToolpathShown)
    return;

  ColourValue colour = ResolveColour(c);
  ctx_.render.LastColour = colour;

  // Saved because several branches switch endpoint marks off; the end of the method puts the
  // setting back, so a branch must break rather than return.
  const bool endpoints = v.ShowEndpoints;
  if (ctx_.options.LineStyleDisplay) ApplyLineStyle();

  double& z = ctx_.render.WorkZ;
  switch (e.Type) {
    case ElementType::kPoint:
    case ElementType::kChainStart:
    case ElementType::kLine:
    case ElementType::kArc:
    case ElementType::kHatchLine:
      DrawGeometry(e.Type, e.D.data(), colour);
      break;
    case ElementType::kPathLine:
      v.ShowEndpoints = false;
      DrawPathLine(colour, endpoints);
      break;
    case ElementType::kPathArc:
      v.ShowEndpoints = false;
      DrawPathArc(colour);
      break;
    case ElementType::kDimension:
    case ElementType::kAngleDimension:
      v.ShowEndpoints = false;
      z = e.D[3];
      SetPenWidth(1);
      SetPrinterPenWidth(1);
      dimensions_.DrawDimension(e.D[1], e.D[2], z, e.D[4], e.D[5], e.D[6], c);
      SetPrinterPenWidth(v.PrinterPenWidth);
      break;
    case ElementType::kText:
      v.ShowEndpoints = false;
      DrawText(colour);
      break;
    case ElementType::kSplinePoint:
      DrawSplinePoint();
      break;
    default:
      if (e.Type == ElementType::kFreeSlot || e.Type == ElementType::kZeroRadiusArc ||
          (e.Type <= ElementType::kDeletedPoint && e.Type >= ElementType::kDeletedText))
        break;
      ReportUnknownType(e.Type);
      break;
  }
  v.ShowEndpoints = endpoints;
  SetPenWidth(1);
}

void ElementRenderer::DrawGeometry(std::int16_t type, const double* d, ColourValue& colour) {
  ViewState& v = ctx_.view;
  double& z = ctx_.render.WorkZ;
  switch (type) {
    case ElementType::kPoint:
    case ElementType::kChainStart:
    case ElementType::kLine:
    case ElementType::kArc:
      DrawPointLineOrArc(type, d, colour);
      break;
    case ElementType::kHatchLine: {
      const bool endpoints = v.ShowEndpoints;
      v.ShowEndpoints = false;
      z = d[6];
      SetPrinterPenWidth(1);
      primitives_.DrawLine(d[1], d[2], d[4], d[5], d[3], d[6], colour);
      SetPrinterPenWidth(v.PrinterPenWidth);
      v.ShowEndpoints = endpoints;
      break;
    }
    default:
      break;
  }
}

void ElementRenderer::ReportUnknownType(int type) {
  if (ctx_.db.Messages == nullptr) return;
  ctx_.db.Messages->Beep(0);
  ctx_.db.Messages->ShowMessageBox(
      ctx_.db.Text(kErrorTypeText) + std::to_string(type) + ctx_.db.Text(kUnknownText),
      ctx_.db.Text(kTypeErrorTitle), MessageIcon::kWarning);
}

// Palette colour 8, or black where the background already has that colour. During an erase it is
// the background, so that the outline goes too.
ColourValue ElementRenderer::OutlineColour() const {
  const ColourValue background = ctx_.DisplayColour();
  if (ctx_.render.Erasing) return background;
  return background == PaletteColour(8) ? kBlackColour : PaletteColour(8);
}

// D[6] is half the path width. The outline is a half circle about each end and two lines set off
// by that half width at right angles: for a path from (0, 0) to (10, 0) with half width 2 they run
// at y = -2 and y = 2. With width 0 the caps are left out and both lines fall on the centre line.
void ElementRenderer::PathLineOutline(ColourValue colour) {
  const CurrentElement& e = ctx_.Current();
  const double w = e.D[6];
  const double r = std::abs(w);
  const double a = platform::PBANG(e.D[4] - e.D[1], e.D[5] - e.D[2]) / kDegreeInRadians;
  if (w != 0) {
    primitives_.DrawArc(e.D[1], e.D[2], ctx_.render.WorkZ, a - 90, a + 90, -r, colour);
    primitives_.DrawArc(e.D[4], e.D[5], ctx_.render.WorkZ, a + 90, a - 90, -r, colour);
  }
  for (double side : {-90.0, 90.0}) {
    const double dx = r * std::cos((a + side) * kDegreeInRadians);
    const double dy = r * std::sin((a + side) * kDegreeInRadians);
    primitives_.DrawLine(e.D[1] + dx, e.D[2] + dy, e.D[4] + dx, e.D[5] + dy, ctx_.render.WorkZ,
                         ctx_.render.WorkZ, colour);
  }
}

// Draws a wide stroke along the path, then the outline over it, then the end points. DrawElement
// has already switched ShowEndpoints off, so the setting found on entry comes in as a parameter.
void ElementRenderer::DrawPathLine(ColourValue colour, bool endpoints_on_entry) {
  CurrentElement& e = ctx_.Current();
  ViewState& v = ctx_.view;
  double w = e.D[6];
  // A path in a positive group is stroked even if its width is negative; otherwise a negative
  // width takes the early return below.
  if (e.Group > 0) w = std::abs(w);
  const bool step = BackplotStep();
  // The path's own height goes into the view rotation.
  double& z = ctx_.render.WorkZ;
  z = e.D[3];

  auto centre_line = [&](ColourValue line_colour) {
    if (step) {
      Restore<std::int16_t> keep_type(e.Type);
      e.Type = ElementType::kLine;
      primitives_.DrawLine(e.D[1], e.D[2], e.D[4], e.D[5], z, z, line_colour);
    } else {
      primitives_.DrawLine(e.D[1], e.D[2], e.D[4], e.D[5], z, z, line_colour);
    }
  };

  // A non-zero ViewAngle2, a negative width or the OpenTool option rules out the wide stroke. This
  // return also leaves an erase mark on the current element, which is why RedrawAll looks at
  // OpenTool before it takes the mark off a path it does not draw.
  if (v.ViewAngle2 != 0 || w < 0 || ctx_.options.OpenTool) {
    if (step)
      centre_line(colour);
    else if (ctx_.options.ShowOutline)
      PathLineOutline(colour);
    return;
  }

  // Full width in pixels: half width 0.5 at scale 20 gives 20.
  int width = RoundHalfEvenToInt(std::abs(w) * 2 * v.Scale());
  // A pen is equally wide in both directions, so with an aspect other than 1 the outline shows the
  // width and the stroke shrinks to one pixel.
  if (v.Aspect != 1.0f) {
    if (ctx_.options.ShowOutline) PathLineOutline(colour);
    width = 1;
  }
  SetPenWidth(width == 0 ? 1 : width);
  if (v.Printing) {
    const double mean = (ctx_.printer.twips_per_pixel_x + ctx_.printer.twips_per_pixel_y) / 2;
    SetPrinterPenWidth(RoundHalfEvenToInt((width == 0 ? 1 : width) / mean));
  }
  ColourValue stroke = colour;
  // A path marked for erasure is drawn over in the background colour. The mark comes off the
  // current element, so a second draw without a reload would use the given colour.
  if (!step && e.Group == kEraseMarkGroup) {
    e.Group = 0;
    stroke = ctx_.DisplayColour();
  }
  centre_line(stroke);
  SetPenWidth(1);
  SetPrinterPenWidth(v.PrinterPenWidth);

  if (ctx_.options.ShowOutline && !step) PathLineOutline(OutlineColour());

  // D[6] is tested with its stored sign, so a negative width made positive for a group above gets
  // no end points. The points take the background colour to show against the stroke.
  if (e.D[6] > 0 && !ctx_.backplot.ToolpathShown && !ctx_.backplot.BackplotActive &&
      endpoints_on_entry) {
    ColourValue background = ctx_.DisplayColour();
    primitives_.DrawPoint(e.D[1], e.D[2], z, background);
    background = ctx_.DisplayColour();
    primitives_.DrawPoint(e.D[4], e.D[5], z, background);
  }
}

// D[3] is half the width, D[4] the signed radius, D[5] and D[6] the angles of the two ends. Half
// circles close the ends, centred on the arc itself, and their start and end angles swap with the
// sign of the radius.
void ElementRenderer::PathArcOutline(ColourValue colour) {
  const CurrentElement& e = ctx_.Current();
  const double h = e.D[3];
  const double r = e.D[4];
  const double z = ctx_.render.WorkZ;
  if (h != 0) {
    const double sx = e.D[1] + std::abs(r) * std::cos(e.D[5] * kDegreeInRadians);
    const double sy = e.D[2] + std::abs(r) * std::sin(e.D[5] * kDegreeInRadians);
    const double ex = e.D[1] + std::abs(r) * std::cos(e.D[6] * kDegreeInRadians);
    const double ey = e.D[2] + std::abs(r) * std::sin(e.D[6] * kDegreeInRadians);
    double s0 = e.D[5], s1 = e.D[5] + 180;
    double e0 = e.D[6] + 180, e1 = e.D[6];
    if (r > 0) {
      std::swap(s0, s1);
      std::swap(e0, e1);
    }
    primitives_.DrawArc(sx, sy, z, s0, s1, h, colour);
    primitives_.DrawArc(ex, ey, z, e0, e1, h, colour);
  }
  for (double edge : {r + h, r - h}) {
    // An edge whose radius changes sign has passed the centre and is dropped: radius 3 and half
    // width 5 give 8 and -2, and 8 alone is drawn.
    if ((edge > 0 && r > 0) || (edge < 0 && r < 0))
      primitives_.DrawArc(e.D[1], e.D[2], z, e.D[5], e.D[6], edge, colour);
  }
}

void ElementRenderer::DrawPathArc(ColourValue colour) {
  CurrentElement& e = ctx_.Current();
  ViewState& v = ctx_.view;
  const double h = e.D[3];
  const double r = e.D[4];
  const bool step = BackplotStep();
  // Tool-path arcs store no height of their own.
  double& z = ctx_.render.WorkZ;
  z = 0.0;

  auto arc = [&](ColourValue arc_colour) {
    if (r == 0) return;
    if (step) {
      Restore<std::int16_t> keep_type(e.Type);
      e.Type = ElementType::kArc;
      primitives_.DrawArc(e.D[1], e.D[2], z, e.D[5], e.D[6], r, arc_colour);
    } else {
      primitives_.DrawArc(e.D[1], e.D[2], z, e.D[5], e.D[6], r, arc_colour);
    }
  };

  if (v.ViewAngle2 != 0 || ctx_.options.OpenTool) {
    if (step)
      arc(colour);
    else if (ctx_.options.ShowOutline)
      PathArcOutline(colour);
    return;
  }
  int width = RoundHalfEvenToInt(h * 2 * v.Scale());
  if (v.Aspect != 1.0f) {
    if (ctx_.options.ShowOutline) PathArcOutline(colour);
    width = 1;
  }
  if (width <= 0) width = 1;
  SetPenWidth(width);
  if (v.Printing) {
    const double mean = (ctx_.printer.twips_per_pixel_x + ctx_.printer.twips_per_pixel_y) / 2;
    SetPrinterPenWidth(RoundHalfEvenToInt(width / mean));
  }
  arc(colour);
  SetPenWidth(1);
  SetPrinterPenWidth(v.PrinterPenWidth);
  if (ctx_.options.ShowOutline && !step) PathArcOutline(OutlineColour());
}

// Shows nothing in a rotated view. Text from the mark onwards is cut off, and a marked text is
// drawn with ScaleDimensions at 1; Restore is made before the test so that it lasts to the end of
// the method and then puts the option back.
void ElementRenderer::DrawText(ColourValue colour) {
  const CurrentElement& e = ctx_.Current();
  if (ctx_.view.Rotated()) return;
  std::string_view shown = e.Text;
  const std::size_t mark = shown.find(kDimensionTextMark);
  Restore<int> keep_scaling(ctx_.options.ScaleDimensions);
  if (mark != std::string_view::npos) {
    shown = shown.substr(0, mark);
    ctx_.options.ScaleDimensions = 1;
  }
  text_.DrawTextElement(e.D[1], e.D[2] * ctx_.view.YSign, shown, colour);
}

// Marks the control point with a small circle and gathers it into the shared spline array. D[4] is
// the number of points and D[5] this point's place, counted from 1: place 1 starts a new array and
// the last place draws the curve, so the points must be drawn in order, without another spline
// between them.
void ElementRenderer::DrawSplinePoint() {
  const CurrentElement& e = ctx_.Current();
  const float main_scale = ctx_.view.ViewScale[kMainView];
  ColourValue plate = ctx_.db.Colours.Value(ColourIndex::kPlate);
  if (main_scale != 0)
    primitives_.DrawArc(e.D[1], e.D[2], e.D[3], 0, 360, ctx_.options.GravityField / 4 / main_scale,
                        plate);

  // A spline has at most as many control points as the store has elements.
  const double n_value = e.D[4];
  const double k_value = e.D[5];
  // Written as negated comparisons so that a NaN returns too, before the conversion to an integer.
  if (!(n_value >= 1 && n_value <= ElementStore::kMaximumIndex) || !(k_value >= 1)) return;
  const auto n = static_cast<std::size_t>(n_value);
  const auto k = static_cast<std::size_t>(k_value);
  SplinePointArray& spline = ctx_.render.Spline;
  if (k == 1) spline = SplinePointArray{std::vector<std::array<double, 3>>(n), 0.0};
  if (k <= n && k <= spline.Points.size()) {
    spline.Points[k - 1] = {e.D[1], e.D[2], e.D[3]};
    spline.Value = e.D[6];
  }
  if (k != n || spline.Points.size() != n) return;
  // Six characters are compared, so "BICUBIC" matches "BICUBI".
  const std::string kind = e.Text.substr(0, 6);
  if (kind == "CLOSED")
    ctx_.links->DrawClosedSpline(spline);
  else if (kind == "BICUBI" || kind == "BEZIER")
    ctx_.links->DrawOpenSpline(spline, 0, 0);
  else if (kind == "BSPLIN")
    ctx_.links->DrawOpenSpline(spline, e.SplineParam, 0);
  else if (kind == "TSPLIN")
    ctx_.links->DrawOpenSpline(spline, 0, e.SplineParam);
  ctx_.links->EnableSplineMenus();
}

// Copy mode puts the colour down as it is; not-xor mode is left set afterwards. Text is drawn in
// the main view alone. Unlike in DrawElement, a shown tool path does not override a hidden layer.
void ElementRenderer::DrawCurrent(std::int16_t& c) {
  const CurrentElement& e = ctx_.Current();
  if (e.Layer != LayerTable::kPathLayer && !ctx_.db.Layers.IsVisible(e.Layer)) return;
  ctx_.TakeTargetSize();
  DrawingSurface* surface = ctx_.Surface();
  if (surface != nullptr) surface->SetRasterMode(RasterMode::kCopyPen);
  if (e.Type == ElementType::kText) {
    if (ctx_.view.CurrentView == kMainView) {
      DrawElement(c);
      if (surface != nullptr) surface->Refresh();
    }
  } else {
    DrawElement(c);
  }
  if (surface != nullptr) {
    surface->SetRasterMode(RasterMode::kNotXorPen);
    // An element added by a dialog shows at once, as one added by a click does.
    surface->RefreshLater();
  }
}

// Leaves the raster mode to the caller. In not-xor mode, which DrawCurrent and EraseCurrent leave
// set, drawing the same highlight twice restores the pixels.
void ElementRenderer::HighlightCurrent() {
  ctx_.TakeTargetSize();
  std::int16_t c = ColourIndex::kPick;
  DrawElement(c);
}

// Erases by drawing the element again in the display background colour in copy mode. Erasing must
// be set before DrawElement and cleared after it, since it stops the colour from being moved off
// the background.
void ElementRenderer::EraseCurrent() {
  Restore<std::int16_t> keep_view(ctx_.view.CurrentView);
  ctx_.render.Erasing = true;
  DrawingSurface* surface = ctx_.Surface();
  if (surface != nullptr) surface->SetRasterMode(RasterMode::kCopyPen);
  // A dimension in its second form keeps that form through the offset, so that the same shape is
  // drawn over.
  std::int16_t c = ctx_.Current().Colour >= ColourIndex::kSecondForm
                       ? static_cast<std::int16_t>(ColourIndex::kDisplay + ColourIndex::kSecondForm)
                       : static_cast<std::int16_t>(ColourIndex::kDisplay);
  ctx_.TakeTargetSize();
  DrawElement(c);
  if (surface != nullptr) surface->SetRasterMode(RasterMode::kNotXorPen);
  ctx_.render.Erasing = false;
}

// The order of the passes decides what lies on top. Events get a turn after an element is drawn,
// and AbortFlag is read before the next one is loaded. The current element is not saved:
// afterwards it holds whatever was loaded last, so a caller that still needs it must load it
// again.
void ElementRenderer::RedrawAll() {
  GuardFlags& guards = ctx_.guards;
  DrawingDatabase& db = ctx_.db;
  guards.BusyFlag = true;
  guards.AbortFlag = false;
  ctx_.yielder.ResetLastYield();
  // A redraw mostly draws the arcs of the one before it, in the same order.
  const DrawingPrimitives::RememberedPass remembered(primitives_);
  text_.RestartOrder();
  dimensions_.RestartOrder();
  colour_memo_ = ColourMemo{};
  colour_memo_.on = true;
  colour_memo_.view = ctx_.view.CurrentView;
  colour_memo_.printing = ctx_.view.Printing;
  colour_memo_.current_colour = ctx_.db.Layers.CurrentColour;
  // Switches the memo off on both ways out, the abort return included, so that single draws
  // between redraws resolve their colours afresh.
  struct MemoOff {
    ColourMemo& memo;
    ~MemoOff() { memo.on = false; }
  } memo_off{colour_memo_};

  DrawingSurface* surface = ctx_.Surface();
  if (DrawingSurface* main = ctx_.surfaces[kMainView]) main->SetPenStyle(PenStyle::kSolid);
  if (surface != nullptr) {
    surface->SetRasterMode(ctx_.render.RedrawRasterMode);
    surface->SetPointer(SurfacePointer::kHourglass);
    surface->SetBackground(ctx_.DisplayColour());
  }
  // The target size stays as the caller left it: a zoom may have taken the button panel off it.

  const std::int32_t first = db.Store.FirstDrawnIndex();
  const std::int32_t last = std::min(db.Store.LastDrawnIndex(), db.Store.Allocated());
  auto visible = [&] { return db.Layers.IsVisible(db.Current.Layer); };
  auto draw = [&](std::int16_t c) {
    DrawElement(c);
    ctx_.yielder.YieldEvents();
  };
  auto chain_or_group = [&](bool group) {
    std::int16_t c = group ? ColourIndex::kGroup : ColourIndex::kChain;
    if (db.Current.Colour >= ColourIndex::kSecondForm)
      c = static_cast<std::int16_t>(c + ColourIndex::kSecondForm);
    return c;
  };
  auto clear_hatch_group = [&] {
    if (db.Current.Type == ElementType::kHatchLine && db.Current.Group > 0) db.Current.Group = 0;
  };
  // The later passes read only a few of the elements in their ranges: the others are passed
  // over by their stored type, group and layer, without loading them.
  auto passed_over = [&](std::int32_t i, bool annotation) {
    const ElementRecord& r = db.Store[i];
    const std::int16_t type = TypeOfTypeLayer(r.TypeLayer);
    if (type < 0 || !db.Layers.IsVisible(LayerOfTypeLayer(r.TypeLayer))) return true;
    if (annotation) return type < ElementType::kDimension || type == ElementType::kHatchLine;
    return r.Group == 0 || (type == ElementType::kHatchLine && r.Group > 0);
  };
  // Pass 1: plain geometry. Its records also list the elements each later pass would not pass
  // over, so that those passes walk their lists rather than every index of their ranges; they
  // still ask of every element they come to. The records are noted as they are drawn.
  PlainPassNotes notes;
  bool aborted = false;
  DrawPlainPassInOrder(first, last, notes, aborted);
  // Chains and groups pass over their plain elements off the surface as the first pass does.
  const OffscreenBounds bounds = PlainPassBounds();
  const std::int32_t group_first = notes.group_first, group_last = notes.group_last;
  const std::int32_t note_first = notes.note_first, note_last = notes.note_last;

  // Pass 2: chains and groups.
  const std::span<const std::int32_t> group_candidates = notes.group_candidates;
  for (std::size_t k = 0; k < group_candidates.size(); ++k) {
    AskAhead(db.Store, group_candidates, k);
    const std::int32_t i = group_candidates[k];
    // Stopping here relies on the list being in rising index order.
    if (aborted || i > group_last) break;
    if (i < group_first) continue;
    if (guards.AbortFlag) {
      aborted = true;
      break;
    }
    if (passed_over(i, false)) continue;
    db.LoadElem(i);
    clear_hatch_group();
    if (db.Current.Type < 0 || !visible() || db.Current.Group == 0) continue;
    const std::int16_t g = db.Current.Group;
    // With MaximumChains at 10, groups -1 to -9 take the group colour; -10 and below and positive
    // groups take the chain colour.
    const std::int16_t c = chain_or_group(g <= -1 && g >= -(ctx_.options.MaximumChains - 1));
    if (PlainElementOffscreen(bounds, db.Current)) {
      CurrentElement& e = db.Current;
      // D[3] and D[6] are the heights that drawing a path line or a hatch line would put in WorkZ.
      StandIn(c, e.Type, e.D[3], e.D[6]);
      // Drawing a tool-path line that marks an erasure takes the mark off the current element.
      if (e.Type == ElementType::kPathLine && e.Group == kEraseMarkGroup && !ctx_.options.OpenTool)
        e.Group = 0;
      continue;
    }
    draw(c);
  }
  // Pass 3: dimensions, texts and the other annotation.
  const std::span<const std::int32_t> note_candidates = notes.note_candidates;
  for (std::size_t k = 0; k < note_candidates.size(); ++k) {
    AskAhead(db.Store, note_candidates, k);
    const std::int32_t i = note_candidates[k];
    if (aborted || i > note_last) break;
    if (i < note_first) continue;
    if (guards.AbortFlag) {
      aborted = true;
      break;
    }
    if (passed_over(i, true)) continue;
    db.LoadElem(i);
    clear_hatch_group();
    const std::int16_t type = db.Current.Type;
    if (type < ElementType::kDimension || type == ElementType::kHatchLine || !visible()) continue;
    const std::int16_t g = db.Current.Group;
    // Ungrouped elements keep their own colour; here any negative group takes the group colour.
    draw(g == 0 ? db.Current.Colour : chain_or_group(g < 0));
  }

  // The branches chaining offers, dotted.
  const std::vector<std::int32_t> branches = ctx_.links->ChainBranches();
  if (branches.size() > 1) {
    // ApplyLineStyle goes back to DefaultPenStyle for plain elements, so setting the surface alone
    // would not keep the later branches dotted.
    ctx_.render.DefaultPenStyle = PenStyle::kDotted;
    if (surface != nullptr) surface->SetPenStyle(PenStyle::kDotted);
    for (std::int32_t index : branches) {
      db.LoadElem(index);
      std::int16_t c = ColourIndex::kChain;
      DrawElement(c);
    }
    ctx_.render.DefaultPenStyle = PenStyle::kSolid;
    if (surface != nullptr) surface->SetPenStyle(PenStyle::kSolid);
  }

  const PendingLabel label = ctx_.links->GroupToChainLabel();
  if (!label.Text.empty()) {
    ColourValue colour = PaletteColour(db.Layers.CurrentColour);
    text_.DrawTextElement(label.X, label.Y, label.Text, colour);
    if (surface != nullptr) surface->Refresh();
  }

  // Overlays from here on are drawn in not-xor mode, so drawing them again takes them off.
  if (surface != nullptr) surface->SetRasterMode(RasterMode::kNotXorPen);

  if (ctx_.links->CandidatesOffered()) {
    for (std::int32_t slot = 1; slot <= ElementStore::kTemporarySlots; ++slot) {
      if (db.Store.TypeAt(slot) < 0) continue;
      db.LoadElem(slot);
      HighlightCurrent();
    }
  }
  for (std::int32_t pick : {ctx_.links->FirstPick(), ctx_.links->SecondPick()}) {
    if (pick <= 0) continue;
    db.LoadElem(pick);
    std::int16_t c = ColourIndex::kPick;
    DrawElement(c);
  }

  // An abort ends the element passes, but the overlays above are still drawn. Both flags are
  // cleared so that the next redraw can start.
  if (guards.AbortFlag) {
    guards.BusyFlag = false;
    guards.AbortFlag = false;
    return;
  }

  if (ctx_.links->ZoomWindowWaiting() && surface != nullptr) {
    const ScreenPoint p = ctx_.links->LastMousePixel();
    const int x = RoundHalfEvenToInt(p.x), y = RoundHalfEvenToInt(p.y);
    surface->Line(0, y, ctx_.view.TargetWidth, y, surface->Foreground());
    surface->Line(x, 0, x, ctx_.view.TargetHeight, surface->Foreground());
  }

  // Events handled here still find BusyFlag set.
  ctx_.yielder.YieldEvents();
  guards.BusyFlag = false;
  if (surface != nullptr) {
    surface->Refresh();
    surface->SetPointer(ctx_.links->ProgramPointer());
  }
}

void ElementRenderer::RefreshView() {
  if (ctx_.render.NoRefresh) return;
  if (ctx_.view.Aspect != 1.0f) {
    if (DrawingSurface* surface = ctx_.Surface()) surface->SetHorizontalUnit(ctx_.view.Aspect);
  }
  RedrawAll();
  // Must follow RedrawAll, which clears the surface when it sets the background.
  ctx_.links->DrawGridAndAxes();
}

// Plate does not follow Feed by itself: this overwrites the stored Plate colour and has to be
// called after Feed changes.
void ElementRenderer::DerivePlateColour() {
  ctx_.db.Colours.SetValue(ColourIndex::kPlate,
                           DerivedPlateColour(ctx_.db.Colours.Value(ColourIndex::kFeed)));
}

}  // namespace marvane::tessmark
