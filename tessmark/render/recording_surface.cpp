/*
 * Turns drawing calls into entries of an operation list. Make stamps a new entry with the pen
 * state of the moment, the caller fills in its coordinates, and the entry is appended, so the list
 * keeps the order of the calls and later pen changes leave earlier entries alone.
 */
#include "tessmark/render/recording_surface.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace marvane::tessmark {

RecordedOp RecordingSurface::Make(RecordedKind kind, ColourValue colour) const {
  RecordedOp op;
  op.kind = kind;
  op.colour = colour;
  op.pen_width = pen_width_;
  op.pen_style = pen_style_;
  op.raster_mode = raster_mode_;
  return op;
}

// A clear is appended like the other operations; what was recorded before it stays in the list.
void RecordingSurface::SetBackground(ColourValue colour) {
  background_ = colour;
  ops_.push_back(Make(RecordedKind::kClear, colour));
}

void RecordingSurface::Line(int x1, int y1, int x2, int y2, ColourValue colour) {
  RecordedOp op = Make(RecordedKind::kLine, colour);
  op.x1 = x1;
  op.y1 = y1;
  op.x2 = x2;
  op.y2 = y2;
  ops_.push_back(std::move(op));
}

void RecordingSurface::Pixel(int x, int y, ColourValue colour) {
  RecordedOp op = Make(RecordedKind::kPixel, colour);
  op.x1 = x;
  op.y1 = y;
  ops_.push_back(std::move(op));
}

void RecordingSurface::Circle(int cx, int cy, int radius, ColourValue colour) {
  RecordedOp op = Make(RecordedKind::kCircle, colour);
  op.x1 = cx;
  op.y1 = cy;
  op.x2 = radius;
  ops_.push_back(std::move(op));
}

// The width counts bytes, not characters. A font height of -20 gives cells of 10 × 20, so "abc"
// measures 30 × 20.
TextSize RecordingSurface::MeasureText(std::string_view text) const {
  const int h = font_.height == 0 ? 16 : std::abs(font_.height);
  const int w = font_.height == 0 ? 10 : std::max(1, h / 2);
  return {static_cast<int>(text.size()) * w, h};
}

void RecordingSurface::Text(int x, int y, std::string_view text, ColourValue colour) {
  RecordedOp op = Make(RecordedKind::kText, colour);
  op.x1 = x;
  op.y1 = y;
  op.text = std::string(text);
  op.font = font_;
  ops_.push_back(std::move(op));
}

std::vector<RecordedOp> RecordingSurface::OpsOfKind(RecordedKind kind) const {
  std::vector<RecordedOp> out;
  for (const RecordedOp& op : ops_)
    if (op.kind == kind) out.push_back(op);
  return out;
}

}  // namespace marvane::tessmark
