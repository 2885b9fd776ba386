/*
 * Paints parsed toolpath plots into a QImage, with a PlotView mapping drawing coordinates to
 * pixels. PaintPlot walks the items in order and draws lines, rapids and points itself, while arcs
 * go to PaintArc, which breaks them into straight chords. Each drawing step opens its own
 * short-lived painter, because an image accepts only one active painter at a time.
 */
#include "tessmark/ui/toolpath/plot_picture.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace marvane::tessmark::ui {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

QPointF Pixel(const PlotView& view, double x, double y) {
  return {view.PixelX(x), view.PixelY(y)};
}

}  // namespace

QColor PaletteColour(int index) {
  static const QColor kPalette[16] = {
      QColor(0, 0, 0),       QColor(0, 0, 128),   QColor(0, 128, 0),   QColor(0, 128, 128),
      QColor(128, 0, 0),     QColor(128, 0, 128), QColor(128, 128, 0), QColor(192, 192, 192),
      QColor(128, 128, 128), QColor(0, 0, 255),   QColor(0, 255, 0),   QColor(0, 255, 255),
      QColor(255, 0, 0),     QColor(255, 0, 255), QColor(255, 255, 0), QColor(255, 255, 255)};
  // The double remainder wraps negative indexes too: -1 gives 15 and 17 gives 1.
  return kPalette[((index % 16) + 16) % 16];
}

void PaintArc(QImage& picture, const PlotView& view, double xc, double yc, double angle1,
              double angle2, double radius, const QColor& colour, double step) {
  if (radius == 0.0 || !std::isfinite(radius) || !std::isfinite(angle1) || !std::isfinite(angle2)) {
    return;
  }
  TurnArcAngles(angle1, angle2, radius);
  const double scale = view.Scale == 0.0 ? 0.001 : view.Scale;
  // The step is divided by the view scale, so a larger scale gives a smaller tolerance and more
  // chords.
  const double t = step / scale;
  const double r = std::fabs(radius);
  int chords = 1;
  if (r >= t) {
    // The angle per chord follows from letting the chord stray from the arc by t. With r 10 and t
    // 1 it is atan2(8.72, 9), about 0.77 radians, so a 90 degree arc gets 3 chords. A radius below
    // t keeps a single chord.
    const double chord_angle = std::atan2(2.0 * std::sqrt(r * r - (r - t) * (r - t)), r - t);
    chords = static_cast<int>(std::lround(std::fabs(angle1 - angle2) * kDegree / chord_angle + 1));
  }
  chords = std::clamp(chords, 1, 720);
  QPainter painter(&picture);
  painter.setPen(QPen(colour, 1));
  QPointF last =
      Pixel(view, xc + r * std::cos(angle1 * kDegree), yc + r * std::sin(angle1 * kDegree));
  for (int i = 1; i <= chords; ++i) {
    // The last chord ends on angle2 itself, so rounding in the division cannot leave a gap at the
    // arc's end.
    const double a = (i == chords ? angle2 : angle1 + (angle2 - angle1) * i / chords) * kDegree;
    const QPointF next = Pixel(view, xc + r * std::cos(a), yc + r * std::sin(a));
    painter.drawLine(last, next);
    last = next;
  }
}

void PaintPlot(QImage& picture, const PlotView& view, const ToolpathPlot& plot, const QColor& feed,
               const QColor& rapid) {
  for (const PlotItem& item : plot.Items) {
    switch (item.What) {
      case PlotItem::Kind::kLine: {
        QPainter painter(&picture);
        painter.setPen(QPen(feed, 1));
        painter.drawLine(Pixel(view, item.X1, item.Y1), Pixel(view, item.X2, item.Y2));
        break;
      }
      case PlotItem::Kind::kRapid: {
        QPainter painter(&picture);
        painter.setPen(QPen(rapid, 1, Qt::DotLine));
        painter.drawLine(Pixel(view, item.X1, item.Y1), Pixel(view, item.X2, item.Y2));
        break;
      }
      case PlotItem::Kind::kArc:
        PaintArc(picture, view, item.CentreX, item.CentreY, item.Angle1, item.Angle2, item.Radius,
                 feed);
        break;
      case PlotItem::Kind::kPoint: {
        QPainter painter(&picture);
        painter.setPen(QPen(feed, 1));
        const QPointF p = Pixel(view, item.X1, item.Y1);
        // A small cross marks the point, its offsets in pixels so that it stays the same size at
        // any scale.
        painter.drawLine(p + QPointF(-1, 0), p + QPointF(2, 0));
        painter.drawLine(p + QPointF(0, 1), p + QPointF(0, -2));
        break;
      }
    }
  }
}

void PaintAxes(QImage& picture, const PlotView& view) {
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
  const double x = view.PixelX(0.0);
  const double y = view.PixelY(0.0);
  painter.drawLine(QPointF(0, y), QPointF(picture.width(), y));
  painter.drawLine(QPointF(x, 0), QPointF(x, picture.height()));
}

}  // namespace marvane::tessmark::ui
