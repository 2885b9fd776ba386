/*
 * Draws one dimension as a linear, leader or angular form, on the screen or the printer.
 * DrawDimension refuses unsuitable views, settles colour, font and letter height, and then either
 * plays back the surface calls kept from an earlier drawing or runs DrawForm, recording it where
 * that is allowed. The kept drawings are matched by their place in the order of drawing, so
 * playback must advance the same counters that real drawing advances. Each form reports a
 * reference point, the only point by which a drawn dimension widens the view's extents.
 */
#include "tessmark/render/dimension_render.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

#include "platform/helper_routines.h"
#include "platform/number_forms.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/render/render_colours.h"

namespace marvane::tessmark {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;

// Zero gives 0, not 1: DrawAngular then gets no quarter turn for two equal angles.
double Sign(double v) {
  return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
}
using platform::RoundHalfEvenToInt;

// A value between its label and its unit.
std::string Labelled(std::string_view before, std::string_view value, std::string_view after) {
  std::string text(before);
  text.append(value);
  text.append(after);
  return text;
}

std::string WithoutBlanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

}  // namespace

// World to surface coordinates, with y flipped because surface y grows downward. With origin 100,
// scale 2 and YSign 1, y = 10 gives 80, and WorldY turns 80 back into 10. WorldY multiplies by
// YSign instead of dividing, which is an inverse only for 1 and -1, and both inverses need a scale
// other than 0.
double DimensionRenderer::ScreenX(double x) const {
  return ctx_.view.OriginX() + x * ctx_.view.Scale();
}
double DimensionRenderer::ScreenY(double y) const {
  return ctx_.view.OriginY() - y * ctx_.view.YSign * ctx_.view.Scale();
}
double DimensionRenderer::WorldX(double sx) const {
  return (sx - ctx_.view.OriginX()) / ctx_.view.Scale();
}
double DimensionRenderer::WorldY(double sy) const {
  return (ctx_.view.OriginY() - sy) / ctx_.view.Scale() * ctx_.view.YSign;
}

double DimensionRenderer::TextReach(TextSize extent) {
  // A text's pixels lie within its advance and its padding of a character height each way of
  // its reference corner, turned any way.
  return extent.width + 4.0 * extent.height + kTextSlack;
}

bool DimensionRenderer::OnView(double x, double y) const {
  const ViewState& v = ctx_.view;
  return x >= 0 && x <= v.TargetWidth && y >= 0 && y <= v.TargetHeight;
}

bool DimensionRenderer::OffTarget(const ScreenBox& box, double reach) const {
  const ViewState& v = ctx_.view;
  // Left out only where nothing but pixels could come of the calls: on the screen in whole
  // pixels, without end markers or backplot steps, in a view with a scale.
  if (!pass_over_off_target || !std::isfinite(box.sum + reach) || v.Printing || v.Aspect != 1.0f ||
      v.ShowEndpoints || ctx_.backplot.BackplotActive || !(v.Scale() > 0))
    return false;
  const DrawingSurface* target = ctx_.Target();
  if (target == nullptr) return false;
  // The margin holds the reach plus the pen, at least one pixel. With a reach of 20 and a pen of 1
  // it is 21: a box ending at x = -30 is off the target, one ending at -15 is not.
  const double far = reach + std::max(1, target->PenWidth());
  if (box.right + far < 0 || box.bottom + far < 0) return true;
  // The lines give up on their own beyond the view's size, which may differ from the surface's.
  return (box.left - far > v.TargetWidth && box.left - far > target->InnerWidth()) ||
         (box.top - far > v.TargetHeight && box.top - far > target->InnerHeight());
}

void DimensionRenderer::Prompt(const std::string& text) {
  ctx_.links->ShowPrompt(text);
}

// Printer sizes come back in twips, since the device's pixels are multiplied by the twips per
// pixel; WriteText divides by the same factors. The device's font is put back after measuring. The
// escapement is in tenths of a degree, 900 for upright text.
TextSize DimensionRenderer::Measure(const std::string& text, int escapement) const {
  if (ctx_.view.Printing) {
    DrawingSurface* device = ctx_.printer.TextDevice();
    if (device == nullptr) return {};
    const FontSpec previous = device->Font();
    FontSpec font = text_.PrinterFont();
    font.escapement = escapement;
    device->SetFont(font);
    TextSize e = device->MeasureText(text);
    device->SetFont(previous);
    e.width = RoundHalfEvenToInt(e.width * ctx_.printer.twips_per_pixel_x);
    e.height = RoundHalfEvenToInt(e.height * ctx_.printer.twips_per_pixel_y);
    return e;
  }
  // Measured on the surface itself while a tape stands in for it.
  struct Untaped {
    DrawingSurface** place;
    DrawingSurface* tape;
    Untaped(DrawingSurface** at, DrawingSurface* surface) : place(at), tape(at ? *at : nullptr) {
      if (place != nullptr) *place = surface;
    }
    // Puts the tape back on each way out, including the early return below. With no tape in use
    // the place is null and neither swap happens.
    ~Untaped() {
      if (place != nullptr) *place = tape;
    }
    Untaped(const Untaped&) = delete;
    Untaped& operator=(const Untaped&) = delete;
  } untaped(taped_place_, taped_surface_);
  const FontSpec& screen = text_.ScreenFont();
  if (screen.escapement == escapement) return text_.MeasureInFont(screen, text);
  FontSpec font = screen;
  font.escapement = escapement;
  return text_.MeasureInFont(font, text);
}

// Keeps the last height and measures again only when the measuring surface or the font differs.
// The dimension font must be made before the call, or the height belongs to the font used earlier.
double DimensionRenderer::ScreenLetterHeight() {
  const DrawingSurface* surface = text_.MeasuringSurface();
  const FontSpec& font = text_.ScreenFont();
  if (letter_.known && letter_.surface == surface && SameFont(letter_.font, font))
    return letter_.height;
  const double height = Measure("R", 0).height;
  letter_ = {true, surface, font, height};
  return height;
}

// Looks first in the slot for this place in the drawing order, then in the map, and formats only
// when both fail. Keys compare the value's bits, so 0.0 and -0.0 are kept apart. The slot holds
// its own copy because a full map is emptied; without a slot the result points into the map, so
// callers must copy it before asking for another value, as Labelled does.
const std::string& DimensionRenderer::ValueText(const Metrics& m, double value) {
  const WrittenValue key{std::bit_cast<std::uint64_t>(value), m.places};
  WrittenInOrder* slot = written_order_.Next();
  if (slot != nullptr && slot->known && slot->value == key) return slot->text;
  auto found = value_texts_.find(key);
  if (found == value_texts_.end()) {
    if (value_texts_.size() >= kKeptValueTexts) value_texts_.clear();
    found = value_texts_.emplace(key, FormatTrimmed(DimensionPattern(m.places), value)).first;
  }
  if (slot == nullptr) return found->second;
  slot->known = true;
  slot->value = key;
  slot->text = found->second;
  return slot->text;
}

// Writes nothing in the thumbnail view, nor beyond the far limit unless BigScreen is set. On the
// screen x is multiplied by the aspect here, so callers pass it unscaled; on the printer x and y
// arrive in twips and become device pixels.
void DimensionRenderer::WriteText(double x, double y, const std::string& text, int escapement,
                                  ColourValue colour) {
  ViewState& v = ctx_.view;
  if (v.CurrentView == kThumbnailView) return;
  if (!v.Printing) {
    if (!v.BigScreen && (std::abs(x) > kFarScreenLimit || std::abs(y) > kFarScreenLimit)) return;
    DrawingSurface* surface = ctx_.Surface();
    if (surface == nullptr) return;
    const int sx = RoundHalfEvenToInt(x * v.Aspect);
    const int sy = RoundHalfEvenToInt(y);
    const FontSpec& screen = text_.ScreenFont();
    if (screen.escapement == escapement) {
      surface->TextInFont(screen, sx, sy, text, colour);
      return;
    }
    FontSpec font = screen;
    font.escapement = escapement;
    surface->TextInFont(font, sx, sy, text, colour);
    return;
  }
  DrawingSurface* device = ctx_.printer.TextDevice();
  if (device == nullptr) return;
  if (ctx_.printer.monochrome) colour = kBlackColour;
  FontSpec font = text_.PrinterFont();
  font.escapement = escapement;
  device->TextInFont(font, RoundHalfEvenToInt(x / ctx_.printer.twips_per_pixel_x),
                     RoundHalfEvenToInt(y / ctx_.printer.twips_per_pixel_y), text, colour);
}

// Draws two legs from the tip at phi plus and minus beta, in radians and drawing units. A negative
// v makes the leg length negative and so turns both legs to the other side of the tip; DrawLeader
// relies on this to move arrowheads inside or outside a circle.
void DimensionRenderer::Arrowhead(double tip_x, double tip_y, double phi, double beta, double v,
                                  ColourValue& colour) {
  const double leg = v / 0.93;
  for (double side : {1.0, -1.0}) {
    const DrawingPrimitives::CosSin turn = primitives_.PassCosSin(phi + side * beta);
    primitives_.DrawLine(tip_x, tip_y, tip_x + leg * turn.cos, tip_y + leg * turn.sin, 0, 0,
                         colour);
  }
}

// Returns false when nothing valid could be drawn. The caller's values may change: c loses its
// second-form offset, and a linear dimension moves tx or ty to the middle of its span.
bool DimensionRenderer::DrawDimension(double& x1, double& y1, double& a, double& b, double& tx,
                                      double& ty, std::int16_t& c) {
  ViewState& v = ctx_.view;
  if (v.Rotated() || (v.CurrentView >= 1 && v.CurrentView <= 3)) return false;
  if (!v.Printing && v.ViewScale[kMainView] > kLargestDimensionScale) {
    if (ctx_.links->PickStep() >= 2)
      Prompt(ctx_.db.Text(kPositionNotValidText) + kScaleOutOfRangeSuffix);
    return false;
  }
  // The lines and arcs of the form may widen the extents as they are drawn. They are put back
  // afterwards, so that only the reference point counts.
  const DrawingExtents kept = v.Extents;

  bool second_form = false;
  if (c > 999) {
    second_form = true;
    c = static_cast<std::int16_t>(c - ColourIndex::kSecondForm);
  }
  ColourScene scene;
  scene.specials = &ctx_.db.Colours;
  scene.current_colour = ctx_.db.Layers.CurrentColour;
  ColourValue colour = PlainColour(c, scene, ctx_.render.LastColour);
  ctx_.render.LastColour = colour;
  // Comes after LastColour is stored, so the printer's black does not become the last colour for
  // later elements.
  if (v.Printing && c == 15) colour = kBlackColour;
  // For an angular dimension ty holds only this mark, and tx carries the signed radius instead of
  // a position.
  const bool angular = ty == kAngularDimensionMark;

  DrawingSurface* target = ctx_.Target();
  if (target != nullptr) target->SetRasterMode(RasterMode::kCopyPen);

  Metrics m;
  if (v.Printing) {
    text_.MakePrinterFont(ctx_.db.Style.TextHeight, 0);
    m.th = Measure("R", 0).height / ctx_.printer.twips_per_pixel_y * ctx_.printer.twips_per_pixel_x;
  } else {
    text_.MakeDimensionFont();
    m.th = ScreenLetterHeight();
  }
  // Angles get one decimal less than lengths, but never fewer than none: a style of 3 places gives
  // 2, and 0 stays 0.
  int places = ctx_.db.Style.DecimalPlaces - (angular ? 1 : 0);
  if (places < 0) places = 0;
  m.places = places;
  m.hh = platform::RoundHalfEven(m.th / 2.0);

  bool drawn = true;
  Anchor reference;
  // A slot is taken only where playback is allowed; otherwise the form is drawn directly and the
  // order of kept drawings does not advance.
  DrawnDimension* slot = DrawnAgainHere(target) ? drawn_order_.Next() : nullptr;
  if (slot == nullptr) {
    drawn = DrawForm(x1, y1, a, b, tx, ty, second_form, m, colour, reference);
  } else {
    const DrawnValues values{
        .d = {std::bit_cast<std::uint64_t>(x1), std::bit_cast<std::uint64_t>(y1),
              std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b),
              std::bit_cast<std::uint64_t>(tx), std::bit_cast<std::uint64_t>(ty)},
        .code = c,
        .second_form = second_form,
        .colour = colour,
        .type = ctx_.Current().Type};
    const DrawnView view = ViewNow(*target, m);
    const FontSpec& font = text_.ScreenFont();
    // Playback has to leave behind what drawing would have left: the moved text point, the
    // reference, the cleared attribute and the three counters. Without the skips, the next
    // dimension would look in the wrong slots. drawn stays true, because DrawKept marks a slot as
    // known only after a successful drawing.
    if (slot->known && slot->values == values && slot->view == view && SameFont(slot->font, font)) {
      slot->calls.PlayOnto(*target);
      tx = slot->tx;
      ty = slot->ty;
      reference = {slot->reference_x, slot->reference_y};
      ctx_.Current().Attribute = 0.0;
      primitives_.Skip(slot->primitives);
      written_order_.Skip(slot->written);
      text_.SkipMeasured(slot->measured);
    } else {
      slot->values = values;
      slot->view = view;
      slot->font = font;
      drawn = DrawKept(*slot, *target, x1, y1, a, b, tx, ty, second_form, m, colour, reference);
    }
  }

  v.Extents = kept;
  if (drawn) v.Extents.Widen(reference.x, reference.y);
  if (target != nullptr) target->SetRasterMode(RasterMode::kNotXorPen);
  if (v.Printing && target != nullptr) target->SetPenWidth(v.PrinterPenWidth);
  if (!drawn && !ctx_.guards.BusyFlag) Prompt(ctx_.db.Text(kPositionNotValidText));
  return drawn;
}

// The angular mark is tested first, so it wins over the second form. Only the linear form can
// refuse a position; the other two report success.
bool DimensionRenderer::DrawForm(double x1, double y1, double a, double b, double& tx, double& ty,
                                 bool second_form, const Metrics& m, ColourValue& colour,
                                 Anchor& reference) {
  if (ty == kAngularDimensionMark) {
    DrawAngular(x1, y1, a, b, tx, m, colour, reference);
    return true;
  }
  if (second_form) {
    DrawLeader(x1, y1, a, b, tx, ty, m, colour);
    reference = {tx, ty};
    return true;
  }
  return DrawLinear(x1, y1, a, b, tx, ty, m, colour, reference);
}

bool DimensionRenderer::DrawnAgainHere(const DrawingSurface* target) const {
  const ViewState& v = ctx_.view;
  return draw_again_as_before && target != nullptr && target == ctx_.Surface() && !v.Printing &&
         primitives_.Remembering() && !v.ShowEndpoints && !ctx_.backplot.BackplotActive &&
         !ctx_.options.LineStyleDisplay && v.Scale() > 0;
}

// Holds the settings a kept drawing depends on; a difference in any of them makes DrawDimension
// draw afresh. A new option that changes what a form draws must be added here, as the diameter
// arrow option read by DrawLeader is, or old calls would be played back under the new setting.
DimensionRenderer::DrawnView DimensionRenderer::ViewNow(DrawingSurface& target,
                                                        const Metrics& m) const {
  const ViewState& v = ctx_.view;
  return {.target = &target,
          .measuring = text_.MeasuringSurface(),
          .inner_width = target.InnerWidth(),
          .inner_height = target.InnerHeight(),
          .pen_width = target.PenWidth(),
          .pen_style = target.GetPenStyle(),
          .view = v.CurrentView,
          .y_sign = v.YSign,
          .width = v.TargetWidth,
          .height = v.TargetHeight,
          .scale = std::bit_cast<std::uint32_t>(v.Scale()),
          .aspect = std::bit_cast<std::uint32_t>(v.Aspect),
          .origin_x = std::bit_cast<std::uint64_t>(v.OriginX()),
          .origin_y = std::bit_cast<std::uint64_t>(v.OriginY()),
          .chord_step = std::bit_cast<std::uint64_t>(ctx_.options.ArcDrawStep),
          .tolerance = std::bit_cast<std::uint64_t>(ctx_.options.ConstructionTolerance),
          .big_screen = v.BigScreen,
          .cull = ctx_.options.CullOffscreenChords,
          .pass_over = pass_over_off_target,
          .diameter_arrows = ctx_.options.DiaArrowsAlwaysOutside,
          .letter = std::bit_cast<std::uint64_t>(m.th),
          .places = m.places};
}

bool DimensionRenderer::DrawKept(DrawnDimension& slot, DrawingSurface& target, double x1, double y1,
                                 double a, double b, double& tx, double& ty, bool second_form,
                                 const Metrics& m, ColourValue& colour, Anchor& reference) {
  // Cleared first, because the caller has already stored the new values in the slot. A refused
  // form or an incomplete tape then leaves a slot that cannot match next time.
  slot.known = false;
  const DrawingPrimitives::PassPlace primitives = primitives_.Place();
  const std::size_t written = written_order_.Place();
  const std::size_t measured = text_.MeasuredPlace();
  SurfaceTape tape(target, slot.calls);
  // The tape stands in for the surface while the form draws; texts are still measured on the
  // surface itself (see Measure), where their sizes are kept.
  DrawingSurface*& place = ctx_.surfaces[static_cast<std::size_t>(ctx_.view.CurrentView)];
  // Declared after the tape and therefore destroyed before it, so the surface table never points
  // to a tape that is gone, even if the form throws.
  struct PutBack {
    DimensionRenderer& self;
    DrawingSurface*& place;
    DrawingSurface* surface;
    ~PutBack() {
      place = surface;
      self.taped_place_ = nullptr;
      self.taped_surface_ = nullptr;
    }
  } put_back{*this, place, place};
  taped_place_ = &place;
  taped_surface_ = place;
  place = &tape;
  const bool drawn = DrawForm(x1, y1, a, b, tx, ty, second_form, m, colour, reference);
  if (!drawn || !tape.Whole()) return drawn;
  const DrawingPrimitives::PassPlace after = primitives_.Place();
  slot.known = true;
  slot.tx = tx;
  slot.ty = ty;
  slot.reference_x = reference.x;
  slot.reference_y = reference.y;
  // Stored as differences, so they hold wherever the next redraw stands in its order: 12 arcs
  // before and 14 after give a skip of 2.
  slot.primitives = {after.arcs - primitives.arcs, after.turns - primitives.turns};
  slot.written = written_order_.Place() - written;
  slot.measured = text_.MeasuredPlace() - measured;
  return drawn;
}

bool DimensionRenderer::DrawLinear(double x1, double y1, double a, double b, double& tx, double& ty,
                                   const Metrics& m, ColourValue& colour, Anchor& reference) {
  ViewState& v = ctx_.view;
  // The text point picks the direction by lying strictly between the ends on one axis only. For
  // ends (0,0) and (10,5), text at (4,8) is between them in x alone and measures 10 across; (4,3)
  // is between them on both axes and (12,8) on neither, so both are refused.
  const bool horizontal = tx > std::min(x1, a) && tx < std::max(x1, a);
  const bool vertical = ty > std::min(y1, b) && ty < std::max(y1, b);
  if (horizontal == vertical) return false;
  const double scale = v.Scale();

  // Extension lines, stopping a little past the dimension line.
  const double w = platform::RoundHalfEven(m.hh / scale * Sign(horizontal ? ty - y1 : tx - x1));
  if (horizontal) {
    primitives_.DrawLine(x1, y1 + w / 2, x1, ty + w, 0, 0, colour);
    primitives_.DrawLine(a, b + w / 2, a, ty + w, 0, 0, colour);
  } else {
    primitives_.DrawLine(x1 + w / 2, y1, tx + w, y1, 0, 0, colour);
    primitives_.DrawLine(a + w / 2, b, tx + w, b, 0, 0, colour);
  }

  double value = 0.0;
  if (horizontal) {
    tx = x1 + (a - x1) / 2;
    value = std::abs(a - x1);
  } else {
    ty = y1 + (b - y1) / 2;
    value = std::abs(b - y1);
  }
  std::string text = Labelled(" ", ValueText(m, value), " ");

  const double raw_x = ScreenX(tx) + (horizontal ? 1.0 : 0.0);
  const double raw_y = ScreenY(ty);
  ctx_.Current().Attribute = 0.0;
  // Too far out for screen coordinates: the rest is left out, yet the dimension counts as drawn
  // and its middle still widens the extents.
  if (!v.Unlimited() && (std::abs(raw_x) > kFarScreenLimit || std::abs(raw_y) > kFarScreenLimit)) {
    reference = {tx, ty};
    return true;
  }
  const double sx = v.ClampCoord(raw_x);
  const double sy = v.ClampCoord(raw_y);
  const double half_span = value * scale / 2.0;
  double al = m.th / 2.0;
  const double aw = m.th / 8.0;
  // WriteText multiplies x by the aspect, so pixel widths are divided by it first: a width of 40
  // at aspect 2 counts as 20 and covers 40 again on the surface.
  const double aspect = v.Printing ? 1.0 : v.Aspect;

  // The lines along the dimension line and the arrowheads, in the order they are drawn, then the
  // text; all wholly off the target are left out.
  std::array<Segment, 6> lines;
  if (horizontal) {
    double left = sx - half_span + 1;
    double right = sx + half_span - 2;
    TextSize extent = Measure(text, 0);
    double tw = extent.width / aspect;
    const double tht = extent.height;
    double text_x = sx - tw / 2;
    double text_y = sy - tht / 2;
    double reference_sx = left;
    TextSize written = extent;
    // The text stays between the arrowheads when the span is at least one and a half times its
    // width. At 40 pixels wide and scale 4 that takes 15 units, or 60 pixels.
    if (value >= 1.5 * tw / scale) {
      lines[0] = {left, sy, text_x, sy};
      lines[1] = {right, sy, text_x + tw, sy};
    } else {
      // With al negative the arrowhead legs lie outside the span and point inward. The text,
      // stripped of its blanks and measured again, moves past the right end, and the reference
      // moves to its far edge so that the extents take it in.
      al = -al;
      left -= 2;
      right += 2;
      text = WithoutBlanks(text);
      written = Measure(text, 0);
      tw = written.width / aspect;
      text_x = right + std::abs(al) + 2;
      text_y = w < 1 ? sy + 1 : sy - tht - 1;
      reference_sx = right + tw + std::abs(al) + 2;
      lines[0] = {right, sy, reference_sx, sy};
      lines[1] = {left, sy, left - m.th, sy};
    }
    lines[2] = {left, sy, left + al, sy + aw};
    lines[3] = {right, sy, right - al, sy + aw};
    lines[4] = {left, sy, left + al, sy - aw};
    lines[5] = {right, sy, right - al, sy - aw};
    DrawLinearRest(lines, text_x, text_y, text, 0, written, colour);
    reference = {WorldX(reference_sx), ty};
    return true;
  }

  double up = sy - half_span;
  const double down = sy + half_span;
  TextSize extent = Measure(text, 900);
  double tw = extent.width;
  const double tht = extent.height;
  // Text at 90 degrees reads upward: its height runs across x, its width up the y axis from its
  // reference corner.
  double text_x = sx - tht / 2;
  double text_y = sy + tw / 2;
  double reference_sy = down;
  TextSize written = extent;
  if (value >= 1.5 * tw / scale) {
    lines[0] = {sx, down, sx, sy + tw / 2};
    lines[1] = {sx, up, sx, sy - tw / 2};
  } else {
    // As in the horizontal case, but the text moves above the upper end. With m.th 16 and up at
    // 100, up becomes 99 and text_y 89; a text 30 wide then ends at 59, which becomes the
    // reference.
    al = -al;
    up -= 1;
    text = WithoutBlanks(text);
    written = Measure(text, 900);
    tw = written.width;
    text_y = up - std::abs(al) - 2;
    text_x = w < 1 ? sx - tht - 2 : sx + 2;
    reference_sy = text_y - tw;
    lines[0] = {sx, up, sx, reference_sy};
    lines[1] = {sx, down, sx, down + m.th};
  }
  lines[2] = {sx, up, sx + aw, up + al};
  lines[3] = {sx, down, sx + aw, down - al};
  lines[4] = {sx, up, sx - aw, up + al};
  lines[5] = {sx, down, sx - aw, down - al};
  DrawLinearRest(lines, text_x, text_y, text, 900, written, colour);
  reference = {tx, WorldY(reference_sy)};
  return true;
}

void DimensionRenderer::DrawLinearRest(const std::array<Segment, 6>& lines, double text_x,
                                       double text_y, const std::string& text, int escapement,
                                       TextSize extent, ColourValue& colour) {
  // The lines set the one-pixel solid pen, which only a target already in it may go without.
  // A box holding the text's corner cannot be off the target where the corner is on the view.
  bool off = false;
  if (const DrawingSurface* target = ctx_.Target(); !OnView(text_x, text_y) && target != nullptr &&
                                                    target->PenWidth() == 1 &&
                                                    target->GetPenStyle() == PenStyle::kSolid) {
    ScreenBox box(text_x, text_y);
    for (const Segment& s : lines) {
      box.Add(s.x1, s.y1);
      box.Add(s.x2, s.y2);
    }
    // Only the text's corner is in the box; the reach passed along covers the rest of the text on
    // each side.
    off = OffTarget(box, TextReach(extent));
  }
  if (off) return;
  for (const Segment& s : lines) text_.DimLine(s.x1, s.y1, s.x2, s.y2, colour);
  WriteText(text_x, text_y, text, escapement, colour);
}

// Draws three leaders. For the element type tested below, b is a length and a the direction of the
// measured line in radians; otherwise b is a radius, written with R when zero or positive, and
// with D and doubled when negative, so -5 reads D10.
void DimensionRenderer::DrawLeader(double x1, double y1, double a, double b, double tx, double ty,
                                   const Metrics& m, ColourValue& colour) {
  const double scale = ctx_.view.Scale();
  const bool length_form = ctx_.Current().Type == ElementType::kAngleDimension;
  double qx = 0.0, qy = 0.0, phi = 0.0, d = 0.0;
  const double r = b;
  if (!length_form) {
    phi = platform::PBANG(tx - x1, ty - y1);
    d = std::hypot(tx - x1, ty - y1);
    // A negative radius puts this point on the far side of the centre: with centre (0,0), r = -5
    // and text at (10,0) it is (-5,0), while near_x and near_y below give (5,0).
    qx = x1 + r * std::cos(phi);
    qy = y1 + r * std::sin(phi);
  } else {
    // The foot of the perpendicular from the text point onto the measured line, worked out in
    // locals: the current element is the dimension being drawn and must come out unchanged.
    const double ux = std::cos(a);
    const double uy = std::sin(a);
    const double along = (tx - x1) * ux + (ty - y1) * uy;
    qx = x1 + along * ux;
    qy = y1 + along * uy;
    phi = platform::PBANG(tx - qx, ty - qy);
  }

  double v = m.th / scale / 2.0;
  double beta = std::atan2(v / 4.0, v);
  // Text inside the circle: half a turn on beta reverses both legs, so the arrowhead meets the
  // circle from within.
  if (!length_form && r > 0 && d < std::abs(r)) beta += kPi;

  const bool diameter = !length_form && r < 0;
  if (diameter) {
    const double near_x = x1 - r * std::cos(phi);
    const double near_y = y1 - r * std::sin(phi);
    if (v > std::abs(r)) {
      primitives_.DrawLine(near_x, near_y, tx, ty, 0, 0, colour);
    } else {
      primitives_.DrawLine(qx, qy, tx, ty, 0, 0, colour);
      // Decides the side for both arrowheads. With r = -5 and v = 1, option 0 makes v -1, so the
      // short line below starts at -4, inside the circle; otherwise v stays 1 and it starts at -6,
      // outside. The later change of sign makes both arrowheads follow. A circle smaller than v
      // keeps them outside whatever the option.
      if (ctx_.options.DiaArrowsAlwaysOutside == 0) v = -v;
    }
    primitives_.DrawLine(x1 + (r - v) * std::cos(phi), y1 + (r - v) * std::sin(phi), qx, qy, 0, 0,
                         colour);
    v = -v;
    Arrowhead(near_x, near_y, phi + kPi, beta, v, colour);
  } else {
    primitives_.DrawLine(qx, qy, tx, ty, 0, 0, colour);
  }
  Arrowhead(qx, qy, phi, beta, v, colour);

  std::string text;
  if (length_form)
    text = Labelled("L", ValueText(m, std::abs(b)), "");
  else if (diameter)
    text = Labelled("D", ValueText(m, 2 * std::abs(r)), "");
  else
    text = Labelled("R", ValueText(m, std::abs(r)), "");
  ctx_.Current().Attribute = 0.0;

  // Pixel shifts that move the text off the end of the leader: sideways to the left for directions
  // in the left half, and reversed when the text is nearer the centre than a positive radius. With
  // m.th 16 the sideways shift is 7, and the upright one 9 down or 8 up before YSign is applied.
  double offset = (m.th - 2) / 2;
  const double degrees = phi / kDegree;
  if (degrees > 90 && degrees <= 270) offset = -offset;
  if (!length_form && d < r) offset = -offset;
  double shift = ty < qy ? (m.th + 2) / 2 : -m.th / 2;
  if (ctx_.view.YSign < 0) shift = -shift;
  const double px = ScreenX(tx) + offset;
  const double py = ScreenY(ty) + shift;
  const TextSize extent = Measure(text, 0);
  const double aspect = ctx_.view.Printing ? 1.0 : ctx_.view.Aspect;
  WriteText(px - extent.width / aspect / 2, py - extent.height / 2.0, text, 0, colour);
}

void DimensionRenderer::DrawAngular(double x1, double y1, double first, double second,
                                    double signed_radius, const Metrics& m, ColourValue& colour,
                                    Anchor& reference) {
  // Drawn anticlockwise on the side the radius's sign chooses, so the value is the angle drawn.
  const AngleSide side = AngleDimensionSide(first, second, signed_radius);
  const double a = side.From, b = side.To, rho = std::abs(signed_radius);
  const double scale = ctx_.view.Scale();
  const double v = m.th / scale / 2.0;
  // Every angle dimension of a redraw has the same arrowhead.
  if (std::bit_cast<std::uint64_t>(v) != std::bit_cast<std::uint64_t>(arrow_.v)) {
    arrow_.v = v;
    arrow_.beta = std::atan2(v / 4.0, v);
  }
  const double beta = arrow_.beta;
  // Turns the legs along the circle toward the inside of the angle: from 0 to 60 degrees turn is
  // -90, so the legs point to 90 at the start and to -30 at the end.
  const double turn = Sign(a - b) * 90.0;
  const double radius = std::abs(rho);
  const std::string text = Labelled(" A", ValueText(m, std::abs(b - a)), "\u00b0 ");
  const TextSize extent = Measure(text, 0);
  // The arrowheads, the arcs and the text's middle lie on the circle, the arrowheads' legs within
  // the letter height of it; all of them wholly off the target write nothing.
  const double centre_x = ScreenX(x1), centre_y = ScreenY(y1), reach = radius * scale;
  bool off = false;
  if (!OnView(centre_x, centre_y)) {
    // The box takes in the whole circle and not just the arc, so it can only err toward drawing.
    ScreenBox box(centre_x - reach, centre_y - reach);
    box.Add(centre_x + reach, centre_y + reach);
    off = OffTarget(box, std::abs(m.th) + TextReach(extent));
  }
  if (!off) {
    const DrawingPrimitives::CosSin at_a = primitives_.PassCosSin(a * kDegree);
    Arrowhead(x1 + radius * at_a.cos, y1 + radius * at_a.sin, (a - turn) * kDegree, beta, v,
              colour);
    const DrawingPrimitives::CosSin at_b = primitives_.PassCosSin(b * kDegree);
    Arrowhead(x1 + radius * at_b.cos, y1 + radius * at_b.sin, (b + turn) * kDegree, beta, v,
              colour);
  }

  const double mid = a + (b - a) / 2;
  const double aspect = ctx_.view.Printing ? 1.0 : ctx_.view.Aspect;
  if (!off) {
    const double half_width = extent.width / aspect / 2.0 / scale;
    // The angle that half the text's width takes up at this radius. With radius 10 and half width
    // 2 it is about 11.3 degrees, so a dimension from 0 to 60 is drawn as arcs from 0 to 18.7 and
    // from 41.3 to 60. When the text needs the whole sweep, no arc is drawn.
    const double gap = platform::PBANG(rho, half_width) / kDegree;
    if (std::abs(b - a) > 2 * gap) {
      primitives_.DrawArc(x1, y1, 0, a, mid - gap, rho, colour);
      primitives_.DrawArc(x1, y1, 0, mid + gap, b, rho, colour);
    }
  }
  // Worked out even when the drawing is left out, because the middle of the arc is the reference
  // for the extents.
  const DrawingPrimitives::CosSin at_mid = primitives_.PassCosSin(mid * kDegree);
  const double cx = x1 + radius * at_mid.cos;
  const double cy = y1 + radius * at_mid.sin;
  ctx_.Current().Attribute = 0.0;
  if (!off)
    WriteText(ScreenX(cx) - extent.width / aspect / 2, ScreenY(cy) - extent.height / 2.0, text, 0,
              colour);
  reference = {cx, cy};
}

}  // namespace marvane::tessmark
