/*
 * Paints each drawing call at once through the caller's QPainter. Pen width, pen style and font
 * are only recorded by their setters and take effect when something is drawn, so lines and circles
 * build a fresh pen each time, and text works inside a saved painter state.
 */
#include "tessmark/ui/files/painter_surface.h"

#include <QFontMetrics>
#include <algorithm>
#include <cstdlib>

namespace marvane::tessmark::ui {

namespace {

QColor ToQColor(ColourValue colour) {
  return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

}  // namespace

PainterSurface::PainterSurface(QPainter& painter, int width, int height)
    : painter_(painter), width_(width), height_(height) {
  // Builds qfont_ from the default font_, so text can be measured before any later SetFont call.
  SetFont(font_);
}

void PainterSurface::UsePen(ColourValue colour) {
  QPen pen(ToQColor(colour));
  pen.setWidth(std::max(1, pen_width_));
  pen.setCapStyle(Qt::RoundCap);
  switch (pen_style_) {
    case PenStyle::kDotted:
      pen.setStyle(Qt::DotLine);
      break;
    case PenStyle::kDashDot:
      pen.setStyle(Qt::DashDotLine);
      break;
    case PenStyle::kSolid:
      pen.setStyle(Qt::SolidLine);
      break;
  }
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
}

void PainterSurface::Line(int x1, int y1, int x2, int y2, ColourValue colour) {
  UsePen(colour);
  painter_.drawLine(x1, y1, x2, y2);
}

// A filled dot as wide as the pen, to match the line thickness: width 3 gives a radius of 1.5. It
// leaves no pen and a solid brush behind, which UsePen replaces before a circle is drawn.
void PainterSurface::Pixel(int x, int y, ColourValue colour) {
  const int diameter = std::max(1, pen_width_);
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(ToQColor(colour));
  painter_.drawEllipse(QPointF(x, y), diameter / 2.0, diameter / 2.0);
}

void PainterSurface::Circle(int cx, int cy, int radius, ColourValue colour) {
  UsePen(colour);
  painter_.drawEllipse(QPoint(cx, cy), radius, radius);
}

void PainterSurface::SetFont(const FontSpec& font) {
  font_ = font;
  qfont_ = QFont(QString::fromStdString(font.face));
  // The sign of the height is dropped and 0 becomes 13, as setPixelSize needs a positive size.
  qfont_.setPixelSize(std::max(1, std::abs(font.height == 0 ? 13 : font.height)));
  qfont_.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
  qfont_.setItalic(font.italic);
  qfont_.setUnderline(font.underline);
  qfont_.setStrikeOut(font.strike_out);
}

TextSize PainterSurface::MeasureText(std::string_view text) const {
  const QFontMetrics metrics(qfont_, painter_.device());
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return {metrics.horizontalAdvance(s), metrics.height()};
}

void PainterSurface::Text(int x, int y, std::string_view text, ColourValue colour) {
  painter_.save();
  painter_.setFont(qfont_);
  painter_.setPen(ToQColor(colour));
  painter_.translate(x, y);
  // The escapement turns counter-clockwise on a page whose y runs downward.
  if (font_.escapement != 0) painter_.rotate(-font_.escapement / 10.0);
  const QFontMetrics metrics(qfont_, painter_.device());
  // drawText takes the baseline, so adding the ascent puts the text's top at (x, y), measured
  // along the turned axes. An escapement of 900 rotates by -90 degrees and the text reads upward.
  painter_.drawText(0, metrics.ascent(),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  painter_.restore();
}

}  // namespace marvane::tessmark::ui
