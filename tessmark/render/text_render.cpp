/*
 * Turns text heights and angles into fonts, measures texts and writes them on the screen or the
 * printer. The screen font is shared state: writing a text element makes the element's font and
 * then the dimension font again, so ScreenFont afterwards serves dimensions. Because making a font
 * can leave the previous one in place, the result depends on what came before, and the kept steps
 * record that earlier state as well. Printed text uses a font of its own and leaves the screen
 * font alone.
 */
#include "tessmark/render/text_render.h"

#include <cmath>
#include <numbers>

#include "platform/number_forms.h"

namespace marvane::tessmark {

using platform::RoundHalfEvenToInt;

namespace {
// An angle in degrees within a whole turn, which its tenths of a degree hold: a text turned by any
// number of turns more is the same text. Not a number and infinities are no turn.
[[gnu::noinline]] double TurnWithinWhole(double degrees) {
  // The sign is kept: 725 becomes 5 and -450 becomes -90.
  return std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0.0;
}
}  // namespace

DrawingSurface* TextRenderer::MeasuringSurface() const {
  if (DrawingSurface* main = ctx_.surfaces[kMainView]) return main;
  return ctx_.Surface();
}

double TextRenderer::FontPixels(double height) const {
  // With scaling on, a height of 10 at zoom 2 gives -16; with it off, -10 at any zoom.
  return ctx_.options.ScaleDimensions != 0 ? -height * ctx_.view.Scale() * 0.8 : -height;
}

void TextRenderer::SetTextFont(double& height, std::int16_t& angle) {
  const int scaling = ctx_.options.ScaleDimensions;
  const float scale = ctx_.view.Scale();
  // A drawing read with another font name keeps its height: the name is part of the key too.
  const std::string& face = ctx_.db.Style.FontName;
  const FontKey key{height, angle, scaling, scale};
  if (cached_ && key == cached_key_ && face == screen_font_.face) return;
  // The key is remembered before the checks below, even if they keep the old font, so the same
  // request returns at once next time.
  cached_ = true;
  cached_key_ = key;

  const double font_height = FontPixels(height);
  const double font_width = scaling != 0 ? height * 0.44 * scale * 0.8 : height * 0.44;
  const int escapement = -angle;
  // Written as a negated comparison so that a height that is not a number is turned away too.
  if (!(std::abs(font_height) <= kTallestFont)) return;
  const int rounded_height = RoundHalfEvenToInt(font_height);
  // Different heights can round to the same pixel height: -15.8 and -16.2 both give -16, and the
  // font made first goes on serving.
  if (screen_font_.height == rounded_height && screen_font_.escapement == escapement &&
      screen_font_.face == face)
    return;
  FontSpec font;
  font.face = face;
  font.height = rounded_height;
  font.width = RoundHalfEvenToInt(font_width);
  font.escapement = escapement;
  font.weight = 400;
  font.char_set = 1;
  screen_font_ = font;
}

const FontSpec& TextRenderer::TextElementFont(double height, std::int16_t angle) {
  const FontKey text{height, angle, ctx_.options.ScaleDimensions, ctx_.view.Scale()};
  const double dimension_height = ctx_.db.Style.TextHeight;
  const std::string& face = ctx_.db.Style.FontName;
  for (const TextFontStep& step : text_steps_) {
    // A step serves again only if everything SetTextFont reads is equal, including the font and
    // key in place before it. Then both fonts are known without making either.
    if (step.known && text == step.text && cached_ && cached_key_ == step.before &&
        dimension_height == step.dimension_height && SameFont(screen_font_, step.before_font) &&
        face == step.face) {
      cached_key_ = step.after;
      if (!SameFont(screen_font_, step.after_font)) screen_font_ = step.after_font;
      return step.text_font;
    }
  }
  TextFontStep& step = text_steps_[next_text_step_];
  // The steps form a ring: after slot 3 comes slot 0.
  next_text_step_ = (next_text_step_ + 1) % kKeptFontSteps;
  // Before any font has been made the key means nothing, so a step that starts there is never
  // matched.
  step.known = cached_;
  step.before = cached_key_;
  step.before_font = screen_font_;
  step.text = text;
  step.dimension_height = dimension_height;
  step.face = face;
  SetTextFont(height, angle);
  // The text's font must be copied here, before MakeDimensionFont replaces the screen font.
  step.text_font = screen_font_;
  MakeDimensionFont();
  step.after = cached_key_;
  step.after_font = screen_font_;
  // The reference points into the ring and holds until this slot is used again, so the caller
  // should use it at once.
  return step.text_font;
}

void TextRenderer::MakeDimensionFont() {
  double height = ctx_.db.Style.TextHeight;
  std::int16_t angle = 0;
  SetTextFont(height, angle);
}

TextSize TextRenderer::MeasureInFont(const FontSpec& font, std::string_view text) const {
  DrawingSurface* surface = MeasuringSurface();
  // Without a surface the size is empty and is not kept, so a later call can still measure.
  if (surface == nullptr) return {};
  if (const auto kept = measured_.Find(surface, font, text)) return *kept;
  // A copy, not a reference: Font() returns a reference, and the next line changes the surface's
  // font.
  const FontSpec previous = surface->Font();
  surface->SetFont(font);
  const TextSize extent = surface->MeasureText(text);
  surface->SetFont(previous);
  measured_.Keep(surface, font, text, extent);
  return extent;
}

double TextRenderer::PrinterTextFactorX() const {
  const int modifier = ctx_.options.PrinterTextModifier;
  // A modifier other than 0 replaces the printer's own factor, on both axes alike.
  return modifier != 0 ? modifier : ctx_.printer.twips_per_pixel_x;
}

double TextRenderer::PrinterTextFactorY() const {
  const int modifier = ctx_.options.PrinterTextModifier;
  return modifier != 0 ? modifier : ctx_.printer.twips_per_pixel_y;
}

void TextRenderer::MakePrinterFont(double height, int escapement) {
  const double tx = PrinterTextFactorX();
  const double ty = PrinterTextFactorY();
  const float scale = ctx_.view.Scale();
  double v = 0.0;
  double w = 0.0;
  if (ctx_.options.ScaleDimensions != 0) {
    v = height * scale * 0.8 / tx;
    w = height * 0.44 * scale * 0.8 / ty;
  } else {
    v = height * tx;
    w = height * ty * 0.44;
  }
  FontSpec font;
  font.face = ctx_.db.Style.FontName;
  // The height is made negative whatever its sign, to ask for a character height as the screen
  // font does.
  font.height = -std::abs(RoundHalfEvenToInt(v));
  font.width = RoundHalfEvenToInt(w);
  font.escapement = escapement;
  font.weight = 400;
  font.char_set = 1;
  printer_font_ = font;
}

void TextRenderer::DrawTextElement(double x, double y, std::string_view text, ColourValue& colour) {
  ViewState& v = ctx_.view;
  if (v.CurrentView == kThumbnailView) return;
  const bool printing = v.Printing;
  const double margin = printing ? 32.0 : 4.0;
  const CurrentElement& e = ctx_.Current();
  double h = e.D[3];
  // A height of 0.001 or more cannot round to 0 at four places: only smaller ones (and not a
  // number) are rounded.
  if (!(std::abs(h) >= 0.001) && (std::isnan(h) || platform::RoundHalfEven(h, 4) == 0.0))
    h = ctx_.db.Style.TextHeight;
  double degrees = e.D[6];
  // The negated test also catches an angle that is not a number, which becomes 0.
  if (!(std::abs(degrees) < 360.0)) degrees = TurnWithinWhole(degrees);

  // World y grows upwards and pixel y downwards, hence the minus for y.
  const double sx = v.ClampCoord(v.OriginX() + x * v.Scale());
  const double sy = v.ClampCoord(v.OriginY() - y * v.Scale());
  // Only the text's anchor point is tested, not its extent.
  if (sx < -margin || sx > v.TargetWidth + margin || sy < -margin || sy > v.TargetHeight + margin)
    return;

  if (!printing) {
    DrawingSurface* surface = ctx_.Surface();
    if (surface == nullptr) return;
    // SetTextFont would leave the previous font in place for such a height, so the text is dropped
    // before a font is asked for.
    if (!(std::abs(FontPixels(h)) <= kTallestFont)) return;
    // Below 360 degrees the tenths reach 3600 at most, which fits 16 bits.
    const auto angle = static_cast<std::int16_t>(RoundHalfEvenToInt(degrees * 10.0));
    const FontSpec& font = TextElementFont(h, angle);
    const double big_h = std::abs(font.height);
    const double theta = degrees * std::numbers::pi / 180.0;
    // Moves from the lower left corner to the upper one, by the font height along the turned
    // text's upright. For a height of 16 at (100, 200), 0 degrees gives (100, 184) and 90 degrees
    // gives (116, 200).
    surface->TextInFont(font, RoundHalfEvenToInt(sx + big_h * std::sin(theta)),
                        RoundHalfEvenToInt(sy - big_h * std::cos(theta)), text, colour);
    return;
  }

  DrawingSurface* device = ctx_.printer.TextDevice();
  if (device == nullptr) return;
  // The colour is a reference, so the caller's variable turns black as well.
  if (ctx_.printer.monochrome) colour = kBlackColour;
  MakePrinterFont(h, -RoundHalfEvenToInt(degrees * 10.0));
  const double tx = PrinterTextFactorX();
  const double ty = PrinterTextFactorY();
  const FontSpec previous = device->Font();
  device->SetFont(printer_font_);
  device->Text(RoundHalfEvenToInt(sx / tx),
               RoundHalfEvenToInt(sy / ty - printer_font_.width / 0.44), text, colour);
  device->SetFont(previous);
}

void TextRenderer::DimLine(double x1, double y1, double x2, double y2, ColourValue& colour) {
  ViewState& v = ctx_.view;
  if (!v.Unlimited()) {
    // One end beyond the limit drops the whole line, unless the view is unlimited.
    for (double value : {x1, y1, x2, y2})
      if (std::abs(value) > kFarScreenLimit) return;
  }
  DrawingSurface* target = ctx_.Target();
  if (target == nullptr) return;
  if (v.Printing && ctx_.printer.monochrome) colour = kBlackColour;
  // The pen is left at width 1 and solid; it is not put back afterwards.
  target->SetPenWidth(1);
  target->SetPenStyle(PenStyle::kSolid);
  target->Line(v.ClampCoord(x1), v.ClampCoord(y1), v.ClampCoord(x2), v.ClampCoord(y2), colour);
}

}  // namespace marvane::tessmark
