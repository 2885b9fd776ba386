#pragma once
// A drawing surface for benchmarks that draws nothing and counts what it is asked to draw, so a
// figure is the cost of the work before the pixels: projecting, clipping, chords and records.

#include <string_view>

#include "tessmark/render/drawing_surface.h"

namespace marvane::tessmark::bench {

class CountingSurface : public DrawingSurface {
 public:
  CountingSurface(int width, int height) : width_(width), height_(height) {}

  int InnerWidth() const override { return width_; }
  int InnerHeight() const override { return height_; }
  void SetPenWidth(int width) override { pen_width_ = width; }
  int PenWidth() const override { return pen_width_; }
  void SetPenStyle(PenStyle style) override { style_ = style; }
  PenStyle GetPenStyle() const override { return style_; }
  void SetRasterMode(RasterMode mode) override { mode_ = mode; }
  RasterMode GetRasterMode() const override { return mode_; }
  void SetBackground(ColourValue colour) override { background_ = colour; }
  ColourValue Background() const override { return background_; }
  ColourValue Foreground() const override { return kBlackColour; }
  void SetHorizontalUnit(double) override {}
  void Line(int, int, int, int, ColourValue) override {
    ++lines;
    ++operations;
  }
  void Pixel(int, int, ColourValue) override { ++operations; }
  void Circle(int, int, int, ColourValue) override { ++operations; }
  void SetFont(const FontSpec& font) override { font_ = font; }
  const FontSpec& Font() const override { return font_; }
  TextSize MeasureText(std::string_view text) const override {
    return {static_cast<int>(text.size()) * 6, 12};
  }
  void Text(int, int, std::string_view, ColourValue) override { ++operations; }
  void SetPointer(SurfacePointer) override {}
  void Refresh() override {}

  long lines = 0;       // lines drawn
  long operations = 0;  // lines, pixels, circles and texts drawn

 private:
  int width_;
  int height_;
  int pen_width_ = 1;
  PenStyle style_ = PenStyle::kSolid;
  RasterMode mode_ = RasterMode::kCopyPen;
  ColourValue background_ = kWhiteColour;
  FontSpec font_;
};

}  // namespace marvane::tessmark::bench
