#pragma once
// A drawing surface over a QPainter that is already painting on a device (a printer page): the
// calls become vector lines, dots, circles and texts on the device as they come. The page is the
// background, so setting a background records it and paints nothing; every pen draws its own
// colour (a page has no screen pixels to combine with).

#include <QFont>
#include <QPainter>

#include "tessmark/render/drawing_surface.h"

namespace marvane::tessmark::ui {

class PainterSurface : public DrawingSurface {
 public:
  // The painter stays the caller's; the surface's size is the drawable size in device units.
  PainterSurface(QPainter& painter, int width, int height);

  int InnerWidth() const override { return width_; }
  int InnerHeight() const override { return height_; }
  void SetPenWidth(int width) override { pen_width_ = width; }
  int PenWidth() const override { return pen_width_; }
  void SetPenStyle(PenStyle style) override { pen_style_ = style; }
  PenStyle GetPenStyle() const override { return pen_style_; }
  void SetRasterMode(RasterMode mode) override { raster_mode_ = mode; }
  RasterMode GetRasterMode() const override { return raster_mode_; }
  void SetBackground(ColourValue colour) override { background_ = colour; }
  ColourValue Background() const override { return background_; }
  ColourValue Foreground() const override { return kBlackColour; }
  void SetHorizontalUnit(double) override {}
  void Line(int x1, int y1, int x2, int y2, ColourValue colour) override;
  void Pixel(int x, int y, ColourValue colour) override;
  void Circle(int cx, int cy, int radius, ColourValue colour) override;
  void SetFont(const FontSpec& font) override;
  const FontSpec& Font() const override { return font_; }
  TextSize MeasureText(std::string_view text) const override;
  void Text(int x, int y, std::string_view text, ColourValue colour) override;
  void SetPointer(SurfacePointer) override {}
  void Refresh() override {}

 private:
  void UsePen(ColourValue colour);

  QPainter& painter_;
  int width_;
  int height_;
  int pen_width_ = 1;
  PenStyle pen_style_ = PenStyle::kSolid;
  RasterMode raster_mode_ = RasterMode::kCopyPen;
  ColourValue background_ = kWhiteColour;
  FontSpec font_;
  QFont qfont_;
};

}  // namespace marvane::tessmark::ui
