/*
 * Stands in for a real surface by holding its state in plain fields and its drawing calls in a
 * list. Setters for pen, font and pointer store a value and add nothing to the list; drawing calls
 * and SetBackground add an entry that carries the pen state then in force. A test runs drawing
 * code against the surface, then reads the entries and the refresh count.
 */
#pragma once
// A drawing surface that keeps a list of what was drawn, with the pen state of each operation,
// so that tests can check the primitives and rendering without comparing pixels.

#include <string>
#include <vector>

#include "tessmark/render/drawing_surface.h"

namespace marvane::tessmark {

enum class RecordedKind { kLine, kPixel, kCircle, kText, kClear };

struct RecordedOp {
  RecordedKind kind = RecordedKind::kLine;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // circle: centre and (radius, 0); text and pixel: x1, y1
  ColourValue colour = 0;
  int pen_width = 1;
  PenStyle pen_style = PenStyle::kSolid;
  RasterMode raster_mode = RasterMode::kCopyPen;
  std::string text;
  FontSpec font;  // text only

  // Compares every field, pen state and font included, so two entries are equal only when drawn
  // alike in all respects; fields an operation leaves unset compare by their defaults.
  bool operator==(const RecordedOp&) const = default;
};

class RecordingSurface : public DrawingSurface {
 public:
  RecordingSurface(int width = 800, int height = 600) : width_(width), height_(height) {}

  int InnerWidth() const override { return width_; }
  int InnerHeight() const override { return height_; }
  // Changes the reported size and nothing else: recorded entries stay, and no clear is added.
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  void SetPenWidth(int width) override { pen_width_ = width; }
  int PenWidth() const override { return pen_width_; }
  void SetPenStyle(PenStyle style) override { pen_style_ = style; }
  PenStyle GetPenStyle() const override { return pen_style_; }
  void SetRasterMode(RasterMode mode) override { raster_mode_ = mode; }
  RasterMode GetRasterMode() const override { return raster_mode_; }

  void SetBackground(ColourValue colour) override;
  ColourValue Background() const override { return background_; }
  ColourValue Foreground() const override { return kBlackColour; }
  // Kept for reading back; recorded coordinates are not scaled by it.
  void SetHorizontalUnit(double pixels_per_unit) override { horizontal_unit_ = pixels_per_unit; }
  double HorizontalUnit() const { return horizontal_unit_; }

  void Line(int x1, int y1, int x2, int y2, ColourValue colour) override;
  void Pixel(int x, int y, ColourValue colour) override;
  void Circle(int cx, int cy, int radius, ColourValue colour) override;

  void SetFont(const FontSpec& font) override { font_ = font; }
  const FontSpec& Font() const override { return font_; }
  // Every character is |height| × 0.5 wide and the cell is |height| high (10 × 16 without a font).
  TextSize MeasureText(std::string_view text) const override;
  void Text(int x, int y, std::string_view text, ColourValue colour) override;

  void SetPointer(SurfacePointer pointer) override { pointer_ = pointer; }
  SurfacePointer Pointer() const { return pointer_; }
  void Refresh() override { ++refreshes_; }
  int Refreshes() const { return refreshes_; }

  // The live list, not a copy: further drawing or ClearOps may invalidate references into it.
  const std::vector<RecordedOp>& Ops() const { return ops_; }
  std::vector<RecordedOp> OpsOfKind(RecordedKind kind) const;
  // Pen state, font, background and refresh count stay as they are.
  void ClearOps() { ops_.clear(); }

 private:
  RecordedOp Make(RecordedKind kind, ColourValue colour) const;

  int width_;
  int height_;
  int pen_width_ = 1;
  PenStyle pen_style_ = PenStyle::kSolid;
  RasterMode raster_mode_ = RasterMode::kCopyPen;
  ColourValue background_ = kWhiteColour;
  double horizontal_unit_ = 1.0;
  FontSpec font_;
  SurfacePointer pointer_ = SurfacePointer::kDefault;
  int refreshes_ = 0;
  std::vector<RecordedOp> ops_;
};

}  // namespace marvane::tessmark
