#include "tessmark/shell/ui/image_surface.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace marvane::tessmark {

ImageSurface::ImageSurface(int width, int height)
    : image_(std::max(1, width), std::max(1, height), QImage::Format_RGB32) {
  image_.fill(ToQColor(background_));
  SetFont(font_spec_);
}

ImageSurface::~ImageSurface() {
  EndPainting();
}

QColor ImageSurface::ToQColor(ColourValue colour) {
  return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

void ImageSurface::Resize(int width, int height) {
  EndPainting();
  image_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  image_.fill(ToQColor(background_));
}

const QImage& ImageSurface::Image() {
  EndPainting();
  return image_;
}

int ImageSurface::InnerWidth() const {
  return static_cast<int>(std::lround(image_.width() / horizontal_unit_));
}

QPainter& ImageSurface::Painter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    if (horizontal_unit_ != 1.0) painter_->scale(horizontal_unit_, 1.0);
  }
  return *painter_;
}

void ImageSurface::EndPainting() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
}

void ImageSurface::SetHorizontalUnit(double pixels_per_unit) {
  if (!(pixels_per_unit > 0)) return;
  EndPainting();
  horizontal_unit_ = pixels_per_unit;
}

void ImageSurface::Prepare(QPainter& painter, ColourValue colour, bool pixel) const {
  switch (raster_mode_) {
    case RasterMode::kNotXorPen:
      painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
      break;
    case RasterMode::kMergePenNot:
      painter.setCompositionMode(QPainter::RasterOp_SourceOrNotDestination);
      break;
    case RasterMode::kBlack:
      colour = kBlackColour;
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      break;
    case RasterMode::kCopyPen:
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      break;
  }
  const int width = std::max(1, pen_width_);
  QPen pen(ToQColor(colour));
  pen.setWidth(width);
  // A one-pixel line leaves out its last pixel; wider pens end round, as the old pens did.
  pen.setCapStyle(width == 1 ? Qt::FlatCap : Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  if (!pixel) {
    switch (pen_style_) {
      case PenStyle::kDotted:
        pen.setDashPattern({1.0, 1.0});
        break;
      case PenStyle::kDashDot:
        pen.setDashPattern({6.0, 2.0, 1.0, 2.0});
        break;
      case PenStyle::kSolid:
        break;
    }
  }
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
}

void ImageSurface::SetBackground(ColourValue colour) {
  EndPainting();
  background_ = colour;
  image_.fill(ToQColor(colour));
}

void ImageSurface::Line(int x1, int y1, int x2, int y2, ColourValue colour) {
  if (x1 == x2 && y1 == y2) return;  // nothing but the last pixel, which a line leaves out
  QPainter& p = Painter();
  Prepare(p, colour, false);
  p.drawLine(x1, y1, x2, y2);
}

void ImageSurface::Pixel(int x, int y, ColourValue colour) {
  QPainter& p = Painter();
  Prepare(p, colour, true);
  const int width = std::max(1, pen_width_);
  p.setPen(Qt::NoPen);
  p.setBrush(ToQColor(raster_mode_ == RasterMode::kBlack ? kBlackColour : colour));
  if (width == 1) {
    p.drawRect(x, y, 1, 1);
    return;
  }
  const double r = width / 2.0;
  p.drawEllipse(QRectF(x + 0.5 - r, y + 0.5 - r, width, width));
}

void ImageSurface::Circle(int cx, int cy, int radius, ColourValue colour) {
  QPainter& p = Painter();
  Prepare(p, colour, false);
  p.drawEllipse(QPoint(cx, cy), radius, radius);
}

void ImageSurface::SetFont(const FontSpec& font) {
  font_spec_ = font;
  QFont f(QString::fromStdString(font.face));
  f.setPixelSize(std::max(1, std::abs(font.height == 0 ? 13 : font.height)));
  f.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setStrikeOut(font.strike_out);
  f.setStyleStrategy(QFont::NoAntialias);
  if (font.width > 0) {
    // The logical font asks for an average character width; Qt stretches to reach it.
    const int natural = QFontMetrics(f).averageCharWidth();
    if (natural > 0) f.setStretch(std::clamp(100 * font.width / natural, 1, 4000));
  }
  font_ = f;
}

TextExtent ImageSurface::MeasureText(std::string_view text) const {
  const QFontMetrics metrics(font_);
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return {metrics.horizontalAdvance(s), metrics.height()};
}

void ImageSurface::Text(int x, int y, std::string_view text, ColourValue colour) {
  QPainter& p = Painter();
  Prepare(p, colour, true);
  p.setFont(font_);
  p.save();
  p.translate(x, y);
  // The escapement turns counter-clockwise on a screen whose y runs downward.
  if (font_spec_.escapement != 0) p.rotate(-font_spec_.escapement / 10.0);
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  p.drawText(0, QFontMetrics(font_).ascent(), s);
  p.restore();
}

void ImageSurface::SetPointer(SurfacePointer pointer) {
  if (OnPointer) OnPointer(pointer);
}

void ImageSurface::Refresh() {
  EndPainting();
  if (OnRefresh) OnRefresh();
}

}  // namespace marvane::tessmark
