#include "tessmark/shell/ui/image_surface.h"

#include <algorithm>
#include <cmath>

namespace marvane::tessmark {

ImageSurface::ImageSurface(int width, int height)
    : raster_(width, height), width_(std::max(1, width)), height_(std::max(1, height)) {}

void ImageSurface::Resize(int width, int height) {
  queue_.Drain();
  raster_.Resize(width, height);
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

const QImage& ImageSurface::Image() {
  queue_.Drain();
  return raster_.Image();
}

int ImageSurface::InnerWidth() const {
  return static_cast<int>(std::lround(width_ / horizontal_unit_));
}

// A state the raster already has is not sent again: setting it changes nothing there, and the
// drawing code sets the pen for nearly every element.
void ImageSurface::SetPenWidth(int width) {
  if (width == pen_width_) return;
  pen_width_ = width;
  queue_.SetPenWidth(width);
}

void ImageSurface::SetPenStyle(PenStyle style) {
  if (style == pen_style_) return;
  pen_style_ = style;
  queue_.SetPenStyle(style);
}

void ImageSurface::SetRasterMode(RasterMode mode) {
  if (mode == raster_mode_) return;
  raster_mode_ = mode;
  queue_.SetRasterMode(mode);
}

void ImageSurface::SetBackground(ColourValue colour) {
  background_ = colour;
  queue_.SetBackground(colour);
}

void ImageSurface::SetHorizontalUnit(double pixels_per_unit) {
  if (!(pixels_per_unit > 0) || pixels_per_unit == horizontal_unit_) return;
  horizontal_unit_ = pixels_per_unit;
  queue_.SetHorizontalUnit(pixels_per_unit);
}

void ImageSurface::Line(int x1, int y1, int x2, int y2, ColourValue colour) {
  queue_.Line(x1, y1, x2, y2, colour);
}

void ImageSurface::Lines(std::span<const SurfacePoint> points, ColourValue colour) {
  queue_.Lines(points, colour);
}

void ImageSurface::Pixel(int x, int y, ColourValue colour) {
  queue_.Pixel(x, y, colour);
}

void ImageSurface::Circle(int cx, int cy, int radius, ColourValue colour) {
  queue_.Circle(cx, cy, radius, colour);
}

void ImageSurface::SetFont(const FontSpec& font) {
  if (font == font_) return;
  font_ = font;
}

TextSize ImageSurface::MeasureText(std::string_view text) const {
  // A text is measured between selecting a font and selecting the one before again, so the font
  // changes at nearly every measure; the measuring raster keeps its made font while it is the same.
  if (!(measure_.Font() == font_)) measure_.SetFont(font_);
  return measure_.MeasureText(text);
}

void ImageSurface::Text(int x, int y, std::string_view text, ColourValue colour) {
  // The raster's font matters only to what it writes: dimensions switch fonts to measure their
  // texts far more often than they write one.
  if (!(raster_font_ == font_)) {
    queue_.SetFont(font_);
    raster_font_ = font_;
  }
  queue_.Text(x, y, text, colour);
}

void ImageSurface::SetPointer(SurfacePointer pointer) {
  if (OnPointer) OnPointer(pointer);
}

void ImageSurface::Refresh() {
  queue_.Drain();
  raster_.Refresh();
  if (OnRefresh) OnRefresh();
}

}  // namespace marvane::tessmark
