/*
 * Plays a drilling cycle as a looping picture. Open loads the frames of an animation number and
 * rewinds to the first, a timer steps the frame index round, and each repaint draws the part and
 * the tool from the frames up to the current one. The show and hide events start and stop the
 * timer.
 */
#include "tessmark/ui/machining/drill_animation.h"

#include <QPainter>
#include <QPainterPath>

namespace marvane::tessmark::ui {

namespace {

constexpr int kFrameMilliseconds = 70;

}  // namespace

DrillAnimation::DrillAnimation(QWidget* parent) : QWidget(parent) {
  setObjectName("AniDrill");
  setMinimumSize(120, 150);
  timer_.setInterval(kFrameMilliseconds);
  QObject::connect(&timer_, &QTimer::timeout, this, [this]() {
    if (frames_.empty()) return;
    // The modulo wraps the last frame to the first; the check above keeps it from dividing by
    // zero.
    frame_ = (frame_ + 1) % frames_.size();
    update();
  });
}

void DrillAnimation::Open(int animation_number) {
  timer_.stop();
  number_ = animation_number;
  frames_ = DrillCycleFrames(animation_number);
  frame_ = 0;
  // A hidden picture waits for showEvent to start its clip.
  if (!frames_.empty() && isVisible()) timer_.start();
  update();
}

void DrillAnimation::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!frames_.empty()) timer_.start();
}

void DrillAnimation::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

void DrillAnimation::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  if (frames_.empty()) return;
  const CycleFrame& frame = frames_[frame_];
  const int w = width(), h = height();
  const int surface = h * 2 / 5;
  const int bottom = h - h / 10;
  const int hole = w / 5;
  const int centre = w / 2;
  // The part in section, with the hole drilled as deep as the tool has been.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(170, 170, 180));
  painter.drawRect(0, surface, w, h - surface);
  // With h = 180 the surface is 72, the bottom 162 and the travel 120, so Depth 0 puts the tip at
  // 42 and Depth 1 at 162.
  const int tip_travel = bottom - surface + h / 6;
  const int tip = surface - h / 6 + static_cast<int>(frame.Depth * tip_travel);
  double deepest = 0;
  // The deepest frame so far sets the hole, so a retracting tool leaves it open.
  for (std::size_t i = 0; i <= frame_; ++i) deepest = std::max(deepest, frames_[i].Depth);
  const int cut = surface - h / 6 + static_cast<int>(deepest * tip_travel);
  if (cut > surface) {
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRect(centre - hole / 2, surface, hole, cut - surface);
  }
  // The tool: its colour tells the motion.
  QColor colour(40, 90, 200);
  if (frame.Motion == ToolMotion::kRapid) colour = QColor(200, 60, 40);
  if (frame.Motion == ToolMotion::kDwell) colour = QColor(220, 160, 20);
  if (frame.Motion == ToolMotion::kReverse) colour = QColor(40, 150, 60);
  painter.setBrush(colour);
  QPainterPath tool;
  tool.moveTo(centre - hole / 2, 0);
  tool.lineTo(centre + hole / 2, 0);
  tool.lineTo(centre + hole / 2, tip - hole / 3);
  tool.lineTo(centre, tip);
  tool.lineTo(centre - hole / 2, tip - hole / 3);
  tool.closeSubpath();
  painter.drawPath(tool);
}

}  // namespace marvane::tessmark::ui
