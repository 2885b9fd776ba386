/*
 * Paints the icons of the machining controls in code, so no image files are needed. Each picture
 * function passes a drawing lambda to Painted, which supplies the canvas and the starting pen and
 * returns the icon. Most tool pictures are built from Cutter, which draws shank and body and
 * leaves the end to a tip function. The pictures share no state, and a number without a case gives
 * a fully transparent icon.
 */
#include "tessmark/ui/machining/machining_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace marvane::tessmark::ui {

namespace {

// The drawing code uses literal coordinates on this grid, such as 16 for the centre, so a change
// of this value alone would crop or pad the pictures and not scale them.
constexpr int kSize = 32;

// A picture drawn on a 32 by 32 grid.
QIcon Painted(const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(kSize, kSize);
  // A new QPixmap has undefined content, so it is cleared before anything is painted.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 1.5));
  draw(painter);
  // Painting has to be finished before the pixmap is handed to the icon.
  painter.end();
  return QIcon(pixmap);
}

// A shank with a cutting part below it; `tip` draws the cutting end.
void Cutter(QPainter& p, double width, const std::function<void(QPainter&, double, double)>& tip) {
  // Centres the body on x = 16: a width of 8 runs from 12 to 20. The body ends at y = 24, where
  // the tips begin, and `tip` runs last with the body's brush still set, so filled tips match its
  // colour.
  const double left = 16 - width / 2;
  p.setBrush(QColor(170, 170, 180));
  p.drawRect(QRectF(13, 2, 6, 10));
  p.setBrush(QColor(120, 150, 200));
  p.drawRect(QRectF(left, 12, width, 12));
  tip(p, left, width);
}

void FlatEnd(QPainter& p, double left, double width) {
  p.drawLine(QPointF(left, 24), QPointF(left + width, 24));
}

void Flutes(QPainter& p, double left, double width, int count) {
  for (int i = 1; i <= count; ++i) {
    // Dividing by count + 1 spaces the flutes evenly and keeps them off the edges. Three flutes on
    // a body 10 wide, starting at 11, are centred at 13.5, 16 and 18.5.
    const double x = left + width * i / (count + 1);
    p.drawLine(QPointF(x - 2, 13), QPointF(x + 2, 23));
  }
}

void PointedEnd(QPainter& p, double left, double width, double depth) {
  QPainterPath path;
  path.moveTo(left, 24);
  // The apex is fixed at x = 16, so the point is symmetrical only for a base centred there. The
  // path stays open, which leaves the top edge without a line while the inside is still filled.
  path.lineTo(16, 24 + depth);
  path.lineTo(left + width, 24);
  p.drawPath(path);
}

}  // namespace

QIcon ToolTypePicture(int type) {
  return Painted([type](QPainter& p) {
    switch (type) {
      case 1:  // slot drill: two flutes, square end
        Cutter(p, 8, [](QPainter& q, double l, double w) {
          Flutes(q, l, w, 1);
          FlatEnd(q, l, w);
        });
        break;
      case 2:  // end mill: several flutes
        Cutter(p, 10, [](QPainter& q, double l, double w) {
          Flutes(q, l, w, 3);
          FlatEnd(q, l, w);
        });
        break;
      case 3:  // super mill: wide, many flutes
        Cutter(p, 14, [](QPainter& q, double l, double w) {
          Flutes(q, l, w, 4);
          FlatEnd(q, l, w);
        });
        break;
      case 4:  // ball end
        Cutter(p, 8, [](QPainter& q, double l, double w) {
          Flutes(q, l, w, 1);
          // QPainter takes angles in sixteenths of a degree, counterclockwise from three o'clock.
          // Half a turn from 180 degrees therefore passes through the bottom, here from (12, 24)
          // by (16, 28) to (20, 24).
          q.drawArc(QRectF(l, 20, w, 8), 180 * 16, 180 * 16);
        });
        break;
      case 5:  // centre drill: short stepped point
        Cutter(p, 10, [](QPainter& q, double l, double w) {
          // The step and the point both start at y = 24. The step ends at 27 and the point,
          // painted over it, at 29, so its last 2 units show below.
          q.drawRect(QRectF(l + 3, 24, w - 6, 3));
          PointedEnd(q, l + 3, w - 6, 5);
        });
        break;
      case 6:  // drill: long point
        Cutter(p, 6, [](QPainter& q, double l, double w) {
          Flutes(q, l, w, 1);
          PointedEnd(q, l, w, 5);
        });
        break;
      case 7:  // tap: threads
        Cutter(p, 8, [](QPainter& q, double l, double w) {
          // Gives four slanted lines, at y = 14, 17, 20 and 23, each reaching 1 unit past the body
          // on both sides.
          for (int y = 14; y < 24; y += 3) q.drawLine(QPointF(l - 1, y), QPointF(l + w + 1, y + 1));
          FlatEnd(q, l, w);
        });
        break;
      case 8:  // ream: straight flutes
        Cutter(p, 6, [](QPainter& q, double l, double w) {
          q.drawLine(QPointF(16, 13), QPointF(16, 23));
          PointedEnd(q, l, w, 2);
        });
        break;
      case 9:  // face mill: wide disc with inserts
        // Drawn without Cutter, whose body is always 12 high; this disc is 26 wide and only 8
        // high.
        p.setBrush(QColor(170, 170, 180));
        p.drawRect(QRectF(13, 2, 6, 12));
        p.setBrush(QColor(120, 150, 200));
        p.drawRect(QRectF(3, 14, 26, 8));
        p.setBrush(QColor(220, 180, 60));
        // The inserts start at x = 5, 12, 19 and 26; the last ends at 29, level with the disc's
        // right edge.
        for (int x = 5; x < 28; x += 7) p.drawRect(QRectF(x, 20, 3, 4));
        break;
      default:
        break;
    }
  });
}

QIcon ClipboardPicture() {
  return Painted([](QPainter& p) {
    p.setBrush(QColor(200, 160, 100));
    p.drawRoundedRect(QRectF(6, 5, 20, 24), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 9, 14, 17));
    p.setBrush(QColor(150, 150, 150));
    p.drawRect(QRectF(12, 3, 8, 4));
    for (int y = 13; y <= 22; y += 3) p.drawLine(QPointF(11, y), QPointF(21, y));
  });
}

QIcon OperationPicture(int button) {
  return Painted([button](QPainter& p) {
    p.setBrush(Qt::NoBrush);
    switch (button) {
      case 1:  // drilling: holes
        p.setBrush(QColor(60, 60, 60));
        for (const QPointF& c : {QPointF(9, 9), QPointF(23, 9), QPointF(9, 23), QPointF(23, 23)}) {
          p.drawEllipse(c, 3, 3);
        }
        break;
      case 2:  // thread milling: a helix seen from the side
        // Five lines start at y = 6, 11, 16, 21 and 26, each falling 3 units on its way across to
        // suggest the helix.
        for (int y = 6; y < 27; y += 5) p.drawLine(QPointF(8, y), QPointF(24, y + 3));
        p.drawLine(QPointF(8, 5), QPointF(8, 28));
        p.drawLine(QPointF(24, 5), QPointF(24, 28));
        break;
      case 3:  // milling: a contour with the path beside it
        p.drawRect(QRectF(9, 9, 14, 14));
        // The pen is changed after the contour is drawn, so only the path beside it is red and
        // dashed.
        p.setPen(QPen(QColor(200, 40, 40), 1.5, Qt::DashLine));
        p.drawRoundedRect(QRectF(5, 5, 22, 22), 4, 4);
        break;
      case 4:  // pocketing: a spiral inside a boundary
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
        p.setPen(QPen(QColor(200, 40, 40), 1.5));
        // Insets of 8, 11 and 14 give squares with sides of 16, 10 and 4, all centred on the grid.
        for (int inset = 8; inset <= 14; inset += 3) {
          p.drawRect(QRectF(inset, inset, 32 - 2 * inset, 32 - 2 * inset));
        }
        break;
      case 5:  // standard pockets: a circle and a rectangle
        p.drawEllipse(QPointF(11, 11), 7, 7);
        p.drawRect(QRectF(15, 17, 13, 10));
        break;
      case 6:  // hand rough: a free path
        p.setPen(QPen(QColor(200, 40, 40), 1.5));
        p.drawPolyline(QPolygonF(
            {QPointF(4, 26), QPointF(10, 12), QPointF(16, 22), QPointF(22, 6), QPointF(28, 18)}));
        break;
      case 7:  // sweeps: a swept profile
        p.drawEllipse(QPointF(8, 16), 4, 10);
        p.drawLine(QPointF(8, 6), QPointF(26, 6));
        p.drawLine(QPointF(8, 26), QPointF(26, 26));
        p.drawEllipse(QPointF(26, 16), 4, 10);
        break;
      default:
        break;
    }
  });
}

QIcon MachiningModePicture(bool machining) {
  // Machining mode borrows the end mill picture, so a change to tool type 2 shows here too.
  if (machining) return ToolTypePicture(2);
  return Painted([](QPainter& p) {
    p.setBrush(QColor(240, 200, 80));
    QPainterPath pencil;
    pencil.moveTo(6, 26);
    pencil.lineTo(8, 20);
    pencil.lineTo(22, 6);
    pencil.lineTo(26, 10);
    pencil.lineTo(12, 24);
    pencil.closeSubpath();
    p.drawPath(pencil);
  });
}

QIcon CoolantPicture() {
  return Painted([](QPainter& p) {
    p.setBrush(QColor(70, 140, 230));
    QPainterPath drop;
    drop.moveTo(16, 4);
    drop.cubicTo(22, 14, 26, 18, 26, 21);
    // Unlike drawArc, arcTo takes whole degrees, and a negative sweep runs clockwise. The arc goes
    // from (26, 20) through the bottom at (16, 29) to (6, 20), where the last curve climbs back to
    // the top of the drop.
    drop.arcTo(QRectF(6, 11, 20, 18), 0, -180);
    drop.cubicTo(6, 18, 10, 14, 16, 4);
    p.drawPath(drop);
  });
}

QIcon SpindlePicture() {
  return Painted([](QPainter& p) {
    // Starts at 30 degrees and runs 300 counterclockwise, leaving a gap of 60 degrees on the
    // right. The arrow head below covers the end at 30 degrees, near (24.7, 11).
    p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 300 * 16);
    p.setBrush(QColor(40, 40, 40));
    p.drawPolygon(QPolygonF({QPointF(26, 9), QPointF(27, 17), QPointF(20, 14)}));
  });
}

}  // namespace marvane::tessmark::ui
