#pragma once
// One stretch of a window surface's calls, made on a thread of its own into a segment of the
// surface's queue. It keeps the state its calls set as the surface does, so that it sends the
// segment no state the raster already has; but the first setting of each state is always sent,
// since what the stretches before leave on the raster is not known while they are still made.

#include <optional>
#include <string_view>

#include "tessmark/render/drawing_surface.h"
#include "tessmark/render/render_queue.h"
#include "tessmark/shell/ui/image_surface_raster.h"

namespace marvane::tessmark {

class ImageSurfaceStretch : public DrawingSurface {
 public:
  // What the surface reports and draws with.
  struct State {
    int pen_width = 1;
    PenStyle pen_style = PenStyle::kSolid;
    RasterMode raster_mode = RasterMode::kCopyPen;
    ColourValue background = kWhiteColour;
    double horizontal_unit = 1.0;
    FontSpec font;
  };
  // What the stretch's calls left on the raster; unset for a state they never set.
  struct Sent {
    std::optional<int> pen_width;
    std::optional<PenStyle> pen_style;
    std::optional<RasterMode> raster_mode;
    std::optional<ColourValue> background;
    std::optional<double> horizontal_unit;
    std::optional<FontSpec> font;
    // The font last selected, sent or not.
    std::optional<FontSpec> selected_font;
  };

  ImageSurfaceStretch(RenderQueue::Segment& segment, int width, int height, const State& start);

  RenderQueue::Segment& Segment() { return segment_; }
  const Sent& SentState() const { return sent_; }
  void Assume(int pen_width, PenStyle style);

  int InnerWidth() const override;
  int InnerHeight() const override { return height_; }

  void SetPenWidth(int width) override;
  int PenWidth() const override { return state_.pen_width; }
  void SetPenStyle(PenStyle style) override;
  PenStyle GetPenStyle() const override { return state_.pen_style; }
  void SetRasterMode(RasterMode mode) override;
  RasterMode GetRasterMode() const override { return state_.raster_mode; }

  void SetBackground(ColourValue colour) override;
  ColourValue Background() const override { return state_.background; }
  ColourValue Foreground() const override { return kBlackColour; }
  void SetHorizontalUnit(double pixels_per_unit) override;

  void Line(int x1, int y1, int x2, int y2, ColourValue colour) override;
  void Lines(std::span<const SurfacePoint> points, ColourValue colour) override;
  void ArcChords(const ArcChordRun& run, ColourValue colour) override;
  void Pixel(int x, int y, ColourValue colour) override;
  void Circle(int cx, int cy, int radius, ColourValue colour) override;

  void SetFont(const FontSpec& font) override;
  const FontSpec& Font() const override { return state_.font; }
  TextSize MeasureText(std::string_view text) const override;
  void Text(int x, int y, std::string_view text, ColourValue colour) override;

  // The window is told by the surface once every stretch is drawn.
  void SetPointer(SurfacePointer pointer) override { (void)pointer; }
  void Refresh() override {}

 private:
  RenderQueue::Segment& segment_;
  int width_;
  int height_;
  State state_;
  Sent sent_;
  // Texts are measured on the stretch's own thread.
  mutable ImageRaster measure_{1, 1};
};

}  // namespace marvane::tessmark
