#include "tessmark/shell/ui/image_surface_stretch.h"

#include <cmath>

namespace marvane::tessmark {

ImageSurfaceStretch::ImageSurfaceStretch(RenderQueue::Segment& segment, int width, int height,
                                         const State& start)
    : segment_(segment), width_(width), height_(height), state_(start) {}

void ImageSurfaceStretch::Assume(int pen_width, PenStyle style) {
  state_.pen_width = pen_width;
  state_.pen_style = style;
}

int ImageSurfaceStretch::InnerWidth() const {
  return static_cast<int>(std::lround(width_ / state_.horizontal_unit));
}

void ImageSurfaceStretch::SetPenWidth(int width) {
  state_.pen_width = width;
  if (sent_.pen_width == width) return;
  sent_.pen_width = width;
  segment_.SetPenWidth(width);
}

void ImageSurfaceStretch::SetPenStyle(PenStyle style) {
  state_.pen_style = style;
  if (sent_.pen_style == style) return;
  sent_.pen_style = style;
  segment_.SetPenStyle(style);
}

void ImageSurfaceStretch::SetRasterMode(RasterMode mode) {
  state_.raster_mode = mode;
  if (sent_.raster_mode == mode) return;
  sent_.raster_mode = mode;
  segment_.SetRasterMode(mode);
}

void ImageSurfaceStretch::SetBackground(ColourValue colour) {
  state_.background = colour;
  sent_.background = colour;
  segment_.SetBackground(colour);
}

void ImageSurfaceStretch::SetHorizontalUnit(double pixels_per_unit) {
  if (!(pixels_per_unit > 0)) return;
  state_.horizontal_unit = pixels_per_unit;
  if (sent_.horizontal_unit == pixels_per_unit) return;
  sent_.horizontal_unit = pixels_per_unit;
  segment_.SetHorizontalUnit(pixels_per_unit);
}

void ImageSurfaceStretch::Line(int x1, int y1, int x2, int y2, ColourValue colour) {
  segment_.Line(x1, y1, x2, y2, colour);
}

void ImageSurfaceStretch::Lines(std::span<const SurfacePoint> points, ColourValue colour) {
  segment_.Lines(points, colour);
}

void ImageSurfaceStretch::ArcChords(const ArcChordRun& run, ColourValue colour) {
  segment_.ArcChords(run, colour);
}

void ImageSurfaceStretch::Pixel(int x, int y, ColourValue colour) {
  segment_.Pixel(x, y, colour);
}

void ImageSurfaceStretch::Circle(int cx, int cy, int radius, ColourValue colour) {
  segment_.Circle(cx, cy, radius, colour);
}

void ImageSurfaceStretch::SetFont(const FontSpec& font) {
  state_.font = font;
  sent_.selected_font = font;
}

TextSize ImageSurfaceStretch::MeasureText(std::string_view text) const {
  if (!(measure_.Font() == state_.font)) measure_.SetFont(state_.font);
  return measure_.MeasureText(text);
}

void ImageSurfaceStretch::Text(int x, int y, std::string_view text, ColourValue colour) {
  if (sent_.font != state_.font) {
    segment_.SetFont(state_.font);
    sent_.font = state_.font;
  }
  segment_.Text(x, y, text, colour);
}

}  // namespace marvane::tessmark
