#pragma once
// The drawing surface of a window: a persistent QImage painted with QPainter. The window shows the
// image when the surface is refreshed. The raster modes of the drawing code map onto QPainter's
// raster operations on the image, so the not-xor pen takes a mark away when it is drawn twice.

#include <QFont>
#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>

#include "tessmark/shell/drawing_surface.h"

namespace marvane::tessmark {

class ImageSurface : public DrawingSurface {
 public:
  ImageSurface(int width, int height);
  ~ImageSurface() override;

  // A new picture of the given size in the background colour.
  void Resize(int width, int height);
  // The picture as drawn so far.
  const QImage& Image();

  // Called by Refresh and by pointer changes; the window that shows the surface sets them.
  std::function<void()> OnRefresh;
  std::function<void(SurfacePointer)> OnPointer;

  int InnerWidth() const override;
  int InnerHeight() const override { return image_.height(); }

  void SetPenWidth(int width) override { pen_width_ = width; }
  int PenWidth() const override { return pen_width_; }
  void SetPenStyle(PenStyle style) override { pen_style_ = style; }
  PenStyle GetPenStyle() const override { return pen_style_; }
  void SetRasterMode(RasterMode mode) override { raster_mode_ = mode; }
  RasterMode GetRasterMode() const override { return raster_mode_; }

  void SetBackground(ColourValue colour) override;
  ColourValue Background() const override { return background_; }
  ColourValue Foreground() const override { return kBlackColour; }
  void SetHorizontalUnit(double pixels_per_unit) override;

  void Line(int x1, int y1, int x2, int y2, ColourValue colour) override;
  void Pixel(int x, int y, ColourValue colour) override;
  void Circle(int cx, int cy, int radius, ColourValue colour) override;

  void SetFont(const FontSpec& font) override;
  const FontSpec& Font() const override { return font_spec_; }
  TextExtent MeasureText(std::string_view text) const override;
  void Text(int x, int y, std::string_view text, ColourValue colour) override;

  void SetPointer(SurfacePointer pointer) override;
  void Refresh() override;

 private:
  QPainter& Painter();
  void EndPainting();
  // Pen and composition for one operation.
  void Prepare(QPainter& painter, ColourValue colour, bool pixel) const;
  static QColor ToQColor(ColourValue colour);

  QImage image_;
  std::unique_ptr<QPainter> painter_;
  int pen_width_ = 1;
  PenStyle pen_style_ = PenStyle::kSolid;
  RasterMode raster_mode_ = RasterMode::kCopyPen;
  ColourValue background_ = kWhiteColour;
  double horizontal_unit_ = 1.0;
  FontSpec font_spec_;
  QFont font_;
};

}  // namespace marvane::tessmark
