#include "tessmark/ui/toolpath/tool_picture_frames.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace marvane::tessmark::ui {

namespace {

// Pictures are drawn on a 100 x (100 x height / width) grid and stretched to the frame.
void PaintTopView(QPainter& p, int number, int frame) {
  const QColor steel(170, 175, 185);
  const QColor edge(60, 60, 70);
  p.setPen(QPen(edge, 2));
  p.setBrush(steel);
  p.drawEllipse(QPointF(50, 50), 48, 48);
  // Flutes (or the tap's threads and the drill's lips) turning a third of a tooth per frame.
  const int teeth = number == 3 ? 2 : number == 4 ? 3 : number == 1 ? 6 : 4;
  const double turn = (frame - 1) * (360.0 / teeth) / 3.0;
  p.setPen(QPen(edge, 3));
  for (int t = 0; t < teeth; ++t) {
    const double a = (turn + t * 360.0 / teeth) * M_PI / 180.0;
    p.drawLine(QPointF(50, 50), QPointF(50 + 46 * std::cos(a), 50 + 46 * std::sin(a)));
  }
  p.setBrush(edge);
  p.drawEllipse(QPointF(50, 50), 4, 4);
}

void PaintSideView(QPainter& p, int number, int frame, double height) {
  const QColor steel(170, 175, 185);
  const QColor dark(60, 60, 70);
  const QColor gold(200, 160, 60);
  const double shank = number == 13 ? height * 0.35 : height * 0.4;
  const double body_top = shank;
  p.setPen(QPen(dark, 2));
  p.setBrush(steel);
  // Shank, narrower than the cutter except on the face mill.
  if (number == 13)
    p.drawRect(QRectF(30, 0, 40, shank));
  else
    p.drawRect(QRectF(20, 0, 60, shank));
  QPainterPath body;
  const double bottom = height - 2;
  switch (number) {
    case 8:  // ball end
      body.moveTo(2, body_top);
      body.lineTo(98, body_top);
      body.lineTo(98, bottom - 48);
      body.arcTo(QRectF(2, bottom - 96, 96, 96), 0, -180);
      body.closeSubpath();
      break;
    case 9:   // centre drill: a short point on a stepped body
    case 10:  // drill: a long point
      body.moveTo(2, body_top);
      body.lineTo(98, body_top);
      body.lineTo(98, bottom - (number == 10 ? 30 : 15));
      body.lineTo(50, bottom);
      body.lineTo(2, bottom - (number == 10 ? 30 : 15));
      body.closeSubpath();
      break;
    default:  // flat ended cutters, ream, tap and face mill, their corners ground off
      body.moveTo(2, body_top);
      body.lineTo(98, body_top);
      body.lineTo(98, bottom - 6);
      body.lineTo(92, bottom);
      body.lineTo(8, bottom);
      body.lineTo(2, bottom - 6);
      body.closeSubpath();
      break;
  }
  p.setBrush(number == 11 ? gold : steel);
  p.drawPath(body);
  // The flutes (the tap's threads) as slanted lines that move down a third of a pitch per frame.
  p.save();
  p.setClipPath(body);
  p.setPen(QPen(dark, 3));
  const double pitch = number == 11 ? 8 : 24;
  for (double y = body_top - 100 + (frame - 1) * pitch / 3; y < bottom + 100; y += pitch)
    p.drawLine(QPointF(0, y), QPointF(100, y + (number == 11 ? 4 : 30)));
  p.restore();
}

}  // namespace

QImage PaintToolFrame(int number, int frame, const ToolFrame& size) {
  const int w = size.PixelWidth();
  const int h = size.PixelHeight();
  const std::optional<TwipSize> source = ToolPictureSource(number);
  if (w <= 0 || h <= 0 || !source) return {};
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double height = 100.0 * source->Height / source->Width;
  // Frame 3 paints across its aspect-stretched width from the left edge.
  const double paint = size.PaintWidth > 0 ? static_cast<double>(size.PaintWidth) / size.Width : 1;
  p.scale(w * paint / 100.0, h / height);
  if (IsTopViewPicture(number))
    PaintTopView(p, number, frame);
  else
    PaintSideView(p, number, frame, height);
  p.end();
  // Mirrored after painting, so that the reversed tool is exactly the upright one turned over.
  if (size.UpsideDown) return image.mirrored(false, true);
  return image;
}

ToolPictureOverlay::ToolPictureOverlay(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
  turn_.setInterval(120);
  QObject::connect(&turn_, &QTimer::timeout, this, [this]() {
    frame_ = frame_ % 3 + 1;
    update();
  });
}

void ToolPictureOverlay::SetPicture(int number, double diameter, double scale, double aspect,
                                    int signed_tool) {
  number_ = number;
  for (int k = 1; k <= 3; ++k) {
    const ToolFrame size = ToolFrameFor(k, number, diameter, scale, aspect, signed_tool);
    frames_[static_cast<std::size_t>(k - 1)] = PaintToolFrame(number, k, size);
  }
  const QImage& first = frames_[0];
  if (first.isNull()) {
    turn_.stop();
    hide();
    return;
  }
  resize(first.size());
  frame_ = 1;
  show();
  raise();
  turn_.start();
}

void ToolPictureOverlay::MoveTo(int x, int y) {
  const QImage& first = frames_[0];
  if (first.isNull()) return;
  // The side views' tip lies at the foot of the picture however long the tool is drawn.
  const int down = IsTopViewPicture(number_)    ? first.height() / 2
                   : ToolTipFactor(number_) > 0 ? first.height() - 1
                                                : first.height() / 2;
  move(x - first.width() / 2, y - down);
}

void ToolPictureOverlay::ShowFrameAt(int k, int left, int top) {
  if (k < 1 || k > 3 || frames_[0].isNull()) return;
  turn_.stop();
  frame_ = k;
  move(left, top);
  update();
}

void ToolPictureOverlay::paintEvent(QPaintEvent*) {
  const QImage& image = frames_[static_cast<std::size_t>(frame_ - 1)];
  if (image.isNull()) return;
  QPainter p(this);
  p.drawImage(0, 0, image);
}

}  // namespace marvane::tessmark::ui
