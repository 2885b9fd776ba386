#include "hollowmill/app/preview_drawing.h"

#include <cmath>

namespace marvane::hollowmill {

GfxContext::GfxContext() {
  pen_ = GfxPen{kGfxPalette[0], 0, false};
  brush_ = kGfxPalette[0];
}

void GfxContext::Begin(const GfxWindow* window, GfxDevice* device) {
  window_ = window;
  device_ = device;
  client_width_ = window ? window->ClientWidth() : 0;
  client_height_ = window ? window->ClientHeight() : 0;
  if (client_height_ > 0) aspect_ = static_cast<double>(client_width_) / client_height_;
  if (device_) {
    device_->SetPen(pen_);
    device_->SetBrush(brush_);
  }
}

void GfxContext::End() {
  window_ = nullptr;
  device_ = nullptr;
}

void GfxContext::SelectPen() {
  if (device_) {
    device_->SetPen(pen_);
    device_->SetBrush(brush_);
  }
}

void GfxContext::SetColor(int index, double width) {
  pen_.colour = kGfxPalette[static_cast<std::size_t>(index)];
  // Truncated, so anything below two pixels is the thinnest pen.
  pen_.width = width > 0.0 ? static_cast<int>(width) : 0;
  brush_ = pen_.colour;
  colour_ = index;
  SelectPen();
}

void GfxContext::SetLineStyle(int code) {
  if (code == kGfxSolid) pen_.dashed = false;
  if (code == kGfxDashed) pen_.dashed = true;
  line_style_ = code;
  SelectPen();
}

void GfxContext::Clear(int index) {
  const int previous = colour_;
  SetColor(index, 0.0);
  FillRect({0, 0}, {ClientWidth(), ClientHeight()});
  SetColor(previous, 0.0);
}

int GfxContext::ClientWidth() const {
  return window_ ? window_->ClientWidth() : client_width_;
}

int GfxContext::ClientHeight() const {
  return window_ ? window_->ClientHeight() : client_height_;
}

void GfxContext::MoveTo(DevicePoint p) {
  if (device_) device_->MoveTo(p);
}

void GfxContext::LineTo(DevicePoint p) {
  if (device_) device_->LineTo(p);
}

void GfxContext::RectOutline(DevicePoint a, DevicePoint b) {
  MoveTo(a);
  LineTo({a.x, b.y});
  LineTo(b);
  LineTo({b.x, a.y});
  LineTo(a);
}

void GfxContext::FillRect(DevicePoint a, DevicePoint b) {
  if (device_) device_->Rectangle(a, b);
}

void GfxContext::ClipRect(DevicePoint top_left, DevicePoint bottom_right) {
  if (device_) device_->ClipTo(top_left, bottom_right);
}

void GfxContext::ClipEnd() {
  if (device_) device_->ClipEnd();
}

DevicePoint GfxContext::NormToDevice(Point2D n) const {
  return {static_cast<int>(std::trunc((client_width_ - 1) * n.x + 0.5)),
          static_cast<int>(std::trunc((client_height_ - 1) * n.y + 0.5))};
}

Point2D GfxContext::DeviceToNorm(DevicePoint p) const {
  return {static_cast<double>(p.x) / client_width_, static_cast<double>(p.y) / client_height_};
}

void GfxContext::MoveToNorm(Point2D n) {
  MoveTo(NormToDevice(n));
}

void GfxContext::LineToNorm(Point2D n) {
  LineTo(NormToDevice(n));
}

void GfxContext::SegmentNorm(Point2D a, Point2D b) {
  MoveToNorm(a);
  LineToNorm(b);
}

void GfxContext::RectOutlineNorm(Point2D a, Point2D b) {
  RectOutline(NormToDevice(a), NormToDevice(b));
}

void GfxContext::FillRectNorm(Point2D a, Point2D b) {
  FillRect(NormToDevice(a), NormToDevice(b));
}

void GfxContext::ClipRectNorm(Point2D a, Point2D b) {
  const DevicePoint p = NormToDevice(a);
  const DevicePoint q = NormToDevice(b);
  ClipRect({p.x + 1, p.y + 1}, {q.x - 1, q.y - 1});
}

void GfxContext::CrossNorm(Point2D centre, double size) {
  const double across = size / 2.0;
  const double up = aspect_ * size / 2.0;
  SegmentNorm({centre.x - across, centre.y}, {centre.x + across, centre.y});
  SegmentNorm({centre.x, centre.y - up}, {centre.x, centre.y + up});
}

}  // namespace marvane::hollowmill
