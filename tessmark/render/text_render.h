#pragma once
// Texts of the drawing written with the platform's fonts: the screen font for a text height and
// angle (made again only when they or the zoom change), text elements at their world point, and
// the plain pixel lines that dimensions are drawn with.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tessmark/render/drawing_context.h"
#include "tessmark/render/text_measure_cache.h"

namespace marvane::tessmark {

class TextRenderer {
 public:
  // A font taller than this many pixels is not made: the previous one stays in use, and a text
  // element that would be written in it is not written (the window shows a piece of one of its
  // letters at most). The platform's fonts draw up to this height at every angle.
  static constexpr double kTallestFont = 8192.0;

  explicit TextRenderer(DrawingContext& context) : ctx_(context) {}

  // Makes the screen font for a height (drawing units with "ScaleDimensions", else pixels) and an
  // angle in tenths of a degree, unless the font made last fits.
  void SetTextFont(double& height, std::int16_t& angle);
  // The screen font made last.
  const FontSpec& ScreenFont() const { return screen_font_; }
  const FontSpec& PrinterFont() const { return printer_font_; }

  // Writes a text at the world point (x, y) (the caller has applied the Y sign) so that the point
  // is the text's lower left corner; height and angle come from the current element's D(3) and
  // D(6). Nothing in the thumbnail view.
  void DrawTextElement(double x, double y, std::string_view text, ColourValue& colour);

  // A solid one-pixel line between two pixel points, on the current surface or the printer.
  void DimLine(double x1, double y1, double x2, double y2, ColourValue& colour);

  // The screen font for the dimension text height at angle 0.
  void MakeDimensionFont();
  // Measures a text in a font on the main surface (the current one when there is no main one),
  // putting the surface's own font back afterwards. A text measured before in the same font on the
  // same surface is not measured again.
  TextSize MeasureInFont(const FontSpec& font, std::string_view text) const;
  // A full redraw begins: the texts it measures are looked for in the order the last one
  // measured them.
  void RestartOrder() const { measured_.RestartOrder(); }
  // How many texts this redraw has measured in order, and passing over the places of texts it
  // leaves unmeasured (see TextMeasureCache).
  std::size_t MeasuredPlace() const { return measured_.OrderPlace(); }
  void SkipMeasured(std::size_t count) const { measured_.SkipOrder(count); }
  // The surface texts are measured on: the main one, else the current one.
  DrawingSurface* MeasuringSurface() const;
  // Makes the printer font for a height at an escapement, in the printer's text units.
  void MakePrinterFont(double height, int escapement);
  // The twips per pixel factors for printed text.
  double PrinterTextFactorX() const;
  double PrinterTextFactorY() const;

 private:
  DrawingContext& ctx_;
  FontSpec screen_font_;
  FontSpec printer_font_;
  mutable TextMeasureCache measured_;
  // What the screen font was made for: a height, an angle, "ScaleDimensions" and the zoom.
  struct FontKey {
    double height = 0.0;
    std::int16_t angle = 0;
    int scaling = 0;
    float scale = 0.0f;
    bool operator==(const FontKey&) const = default;
  };
  // A text element makes its own font and then the dimension font again. Both fonts follow from
  // the screen font and key before it, the text's key, the dimension height and the face alone,
  // and a drawing's texts share a few heights and angles, so the last few such steps are kept
  // whole.
  struct TextFontStep {
    bool known = false;
    FontKey before;
    FontSpec before_font;
    FontKey text;
    double dimension_height = 0.0;
    std::string face;
    FontSpec text_font;
    FontKey after;
    FontSpec after_font;
  };

  // The screen font's height in pixels for a text height, negative as a character height.
  double FontPixels(double height) const;
  // The font a text element of this height and angle is written in; the screen font is the
  // dimension font afterwards.
  const FontSpec& TextElementFont(double height, std::int16_t angle);

  bool cached_ = false;
  FontKey cached_key_;
  // Steps kept; a new one takes the place of the one kept longest.
  static constexpr std::size_t kKeptFontSteps = 4;
  std::array<TextFontStep, kKeptFontSteps> text_steps_;
  std::size_t next_text_step_ = 0;
};

}  // namespace marvane::tessmark
