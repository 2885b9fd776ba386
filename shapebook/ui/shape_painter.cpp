#include "shapebook/ui/shape_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace marvane::shapebook::ui {
namespace {

const QColor kPreviewBackground(192, 192, 192);
const QColor kPreviewOutline(0, 0, 128);
const QColor kMarkColour(255, 0, 0);
const QColor kIconFill(0, 0, 255);
const QColor kIconOutline(160, 200, 255);
const QColor kIconShadow(64, 64, 64);

// Maps drawing units (y up) into a rectangle (y down), keeping the proportions.
QTransform FitTransform(const PictureBounds& b, const QRectF& area, double margin) {
  const double width = std::max(b.max_x - b.min_x, 1e-9);
  const double height = std::max(b.max_y - b.min_y, 1e-9);
  const double scale =
      std::min((area.width() - 2 * margin) / width, (area.height() - 2 * margin) / height);
  const double cx = (b.min_x + b.max_x) / 2;
  const double cy = (b.min_y + b.max_y) / 2;
  QTransform t;
  t.translate(area.center().x(), area.center().y());
  t.scale(scale, -scale);
  t.translate(-cx, -cy);
  return t;
}

QPointF Pt(const PicturePoint& p) {
  return {p.x, p.y};
}

QPainterPath OutlinePath(const ShapePicture& picture) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  for (const auto& loop : picture.loops) {
    if (loop.empty()) continue;
    path.moveTo(Pt(loop.front()));
    for (std::size_t i = 1; i < loop.size(); ++i) path.lineTo(Pt(loop[i]));
    path.closeSubpath();
  }
  return path;
}

void ArrowHead(QPainter& painter, QPointF tip, QPointF from, double size) {
  const QPointF d = tip - from;
  const double length = std::hypot(d.x(), d.y());
  if (length < 1e-9) return;
  const QPointF u = d / length;
  const QPointF n(-u.y(), u.x());
  const QPolygonF head{tip, tip - u * size + n * (size * 0.45), tip - u * size - n * (size * 0.45)};
  painter.drawPolygon(head);
}

void PaintMark(QPainter& painter, const QTransform& t, const DimensionMark& m) {
  const double head = 6;
  switch (m.kind) {
    case MarkKind::kLength: {
      const QPointF a = t.map(Pt(m.from)), b = t.map(Pt(m.to));
      const QPointF a2 = t.map(QPointF(m.from.x + m.offset.x, m.from.y + m.offset.y));
      const QPointF b2 = t.map(QPointF(m.to.x + m.offset.x, m.to.y + m.offset.y));
      if (m.offset.x != 0 || m.offset.y != 0) {
        QPen thin = painter.pen();
        thin.setWidthF(1);
        painter.save();
        painter.setPen(thin);
        painter.drawLine(a, a2);
        painter.drawLine(b, b2);
        painter.restore();
      }
      painter.drawLine(a2, b2);
      ArrowHead(painter, a2, b2, head);
      ArrowHead(painter, b2, a2, head);
      break;
    }
    case MarkKind::kRadius: {
      const QPointF c = t.map(Pt(m.from)), p = t.map(Pt(m.to));
      const QPointF d = p - c;
      const double length = std::hypot(d.x(), d.y());
      painter.drawEllipse(c, 1.5, 1.5);
      if (length >= 3 * head) {
        painter.drawLine(c, p);
        ArrowHead(painter, p, c, head);
      } else {
        // Too small to hold an arrow inside: a leader points at the curve from outside.
        const QPointF u =
            length > 1e-9 ? d / length : QPointF(std::numbers::sqrt2 / 2, -std::numbers::sqrt2 / 2);
        const QPointF tail = p + u * (3 * head);
        painter.drawLine(tail, p);
        ArrowHead(painter, p, tail, head);
      }
      break;
    }
    case MarkKind::kAngle: {
      const QPointF c = t.map(Pt(m.from));
      painter.drawLine(c, t.map(Pt(m.to)));
      QPolygonF arc;
      const int steps = 24;
      for (int i = 0; i <= steps; ++i) {
        const double a = (m.start_deg + m.sweep_deg * i / steps) * std::numbers::pi / 180;
        arc << t.map(QPointF(m.from.x + m.radius * std::cos(a), m.from.y + m.radius * std::sin(a)));
      }
      painter.drawPolyline(arc);
      ArrowHead(painter, arc.front(), arc[1], head);
      ArrowHead(painter, arc.back(), arc[arc.size() - 2], head);
      break;
    }
    case MarkKind::kPoints:
      for (const auto& p : m.points) painter.drawEllipse(t.map(Pt(p)), 2.5, 2.5);
      break;
  }
}

}  // namespace

void PaintPreview(QPainter& painter, const QRectF& area, const ShapePicture& picture,
                  int marked_row) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(area, kPreviewBackground);
  const QTransform t = FitTransform(BoundsOf(picture), area, 12);
  painter.setPen(QPen(kPreviewOutline, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(t.map(OutlinePath(picture)));

  painter.setPen(QPen(kMarkColour, 1.5));
  painter.setBrush(kMarkColour);
  if (marked_row == 0 || marked_row == 1) {
    const QPointF d = t.map(Pt(picture.datum));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(d, 4, 4);
    painter.drawLine(d - QPointF(7, 0), d + QPointF(7, 0));
    painter.drawLine(d - QPointF(0, 7), d + QPointF(0, 7));
  } else if (const DimensionMark* mark = MarkForRow(picture, marked_row)) {
    PaintMark(painter, t, *mark);
  }
  painter.restore();
}

QPixmap ShapeIcon(ShapeCode code, bool drop_mark, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(kPreviewBackground);
  const auto picture = DrawShapePicture(code);
  if (!picture) return pixmap;
  // Marks are not drawn on icons, so only the outline decides the fit.
  ShapePicture outline_only = *picture;
  outline_only.marks.clear();
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QTransform t = FitTransform(BoundsOf(outline_only), QRectF(0, 0, size, size), size / 10.0);
  const QPainterPath path = t.map(OutlinePath(*picture));
  painter.setPen(Qt::NoPen);
  painter.setBrush(kIconShadow);
  painter.drawPath(path.translated(1.5, 1.5));
  painter.setBrush(kIconFill);
  painter.setPen(QPen(kIconOutline, 1));
  painter.drawPath(path);
  if (drop_mark) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const double s = size / 6.0;
    painter.drawPolygon(QPolygonF{QPointF(1, size - 1 - s), QPointF(1 + s, size - 1 - s),
                                  QPointF(1 + s / 2, size - 1)});
  }
  return pixmap;
}

QPixmap FamilyIcon(int family_index, int size) {
  const ShapeFamily& family = FamilyAt(family_index);
  return ShapeIcon(ShapeCodeOf(family_index, family.buttons_top_down[0]), true, size);
}

QPixmap OkPicture(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(QColor(0, 128, 0), size / 7.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(QPolygonF{QPointF(size * 0.18, size * 0.55),
                                 QPointF(size * 0.42, size * 0.78),
                                 QPointF(size * 0.84, size * 0.24)});
  return pixmap;
}

QPixmap CancelPicture(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(QColor(192, 0, 0), size / 7.0, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(size * 0.22, size * 0.22), QPointF(size * 0.78, size * 0.78));
  painter.drawLine(QPointF(size * 0.78, size * 0.22), QPointF(size * 0.22, size * 0.78));
  return pixmap;
}

QIcon WindowIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(ShapeIcon(101, false, size));
  return icon;
}

}  // namespace marvane::shapebook::ui
