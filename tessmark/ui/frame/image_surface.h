#pragma once
// The drawing surface of a window: a persistent image the window shows when the surface is
// refreshed. Calls are kept in order and written into the image on drawing threads while the
// drawing code goes on to the next elements, each thread writing a horizontal band of the image;
// the image is brought up to date before anyone sees it, so it is the image the calls would have
// made at once. With a single core to run on, a drawing thread would only take turns with the
// drawing code: the calls are then written at once.

#include <QImage>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "tessmark/render/drawing_surface.h"
#include "tessmark/render/render_queue.h"
#include "tessmark/ui/frame/image_surface_raster.h"

namespace marvane::tessmark {

class ImageSurface : public DrawingSurface {
 public:
  // The image written in `bands` horizontal bands, each by a drawing thread of its own; with no
  // bands (0), every call is written at once on the caller's thread.
  ImageSurface(int width, int height, int bands = DefaultBands());
  // As many bands as there are cores this program may run on beside the one working out what to
  // draw, at most three; none when it may run on one core only.
  static int DefaultBands();

  // A new picture of the given size in the background colour.
  void Resize(int width, int height);
  // The picture with everything drawn so far.
  const QImage& Image();
  // The first row of each band, then the picture's height. The rows move between the bands as
  // the pictures drawn show where the work lies.
  const std::vector<int>& BandTops() const { return band_tops_; }

  // Called by Refresh, RefreshLater and pointer changes; the window that shows the surface sets
  // them.
  std::function<void()> OnRefresh;
  std::function<void(SurfacePointer)> OnPointer;

  int InnerWidth() const override;
  int InnerHeight() const override { return height_; }

  void SetPenWidth(int width) override;
  int PenWidth() const override { return pen_width_; }
  void SetPenStyle(PenStyle style) override;
  PenStyle GetPenStyle() const override { return pen_style_; }
  void SetRasterMode(RasterMode mode) override;
  RasterMode GetRasterMode() const override { return raster_mode_; }

  void SetBackground(ColourValue colour) override;
  ColourValue Background() const override { return background_; }
  ColourValue Foreground() const override { return kBlackColour; }
  void SetHorizontalUnit(double pixels_per_unit) override;

  // Queued where the queue's adding can be taken in: the most frequent calls.
  void Line(int x1, int y1, int x2, int y2, ColourValue colour) override {
    Send([&](auto& to) { to.Line(x1, y1, x2, y2, colour); });
  }
  void Lines(std::span<const SurfacePoint> points, ColourValue colour) override;
  void ArcChords(const ArcChordRun& run, ColourValue colour) override;
  void Pixel(int x, int y, ColourValue colour) override {
    Send([&](auto& to) { to.Pixel(x, y, colour); });
  }
  void LineThroughEnd(int x1, int y1, int x2, int y2, ColourValue colour) override {
    if (at_once_) {
      raster_.LineThroughEnd(x1, y1, x2, y2, colour);
      return;
    }
    RenderQueue& queue = Queue();
    queue.Line(x1, y1, x2, y2, colour);
    queue.Pixel(x2, y2, colour);
  }
  void Circle(int cx, int cy, int radius, ColourValue colour) override;

  void SetFont(const FontSpec& font) override;
  const FontSpec& Font() const override { return font_; }
  TextSize MeasureText(std::string_view text) const override;
  void Text(int x, int y, std::string_view text, ColourValue colour) override;
  void TextInFont(const FontSpec& font, int x, int y, std::string_view text,
                  ColourValue colour) override;

  void SetPointer(SurfacePointer pointer) override;
  void Refresh() override;
  // The window repaints when the event loop next runs, and takes the picture up to date then.
  void RefreshLater() override {
    if (OnRefresh) OnRefresh();
  }

 private:
  std::vector<DrawingSurface*> Bands();
  // Gives each band an even share of the image's rows.
  void SplitBands();
  void GiveBandsTheirRows();
  // After a drain: rows move from the bands that took longest to the others, so that the bands of
  // the next picture like it finish together.
  void Rebalance();
  // Seconds of band work taken together before the rows move.
  static constexpr double kRebalanceAfter = 0.002;
  // Points the other bands at the image's pixels.
  void SharePixels();
  // The queue, with every band writing where the pixels are now.
  RenderQueue& Queue() {
    // Nothing is drawing now: the last drain handed the image out, and nothing was queued since.
    if (pixels_handed_out_) SharePixels();
    return queue_;
  }
  // Hands a call to the raster at once or to the queue: call(to) makes it on either.
  template <typename Call>
  void Send(Call&& call) {
    if (at_once_)
      call(raster_);
    else
      call(Queue());
  }

  // Calls go straight to the raster, on the caller's thread.
  const bool at_once_;
  // The image, written by the queue's drawing threads; touched here only after a drain. This
  // raster writes the first band and the calls drawn whole; the others write into its pixels.
  ImageRaster raster_;
  std::vector<std::unique_ptr<ImageRaster>> other_bands_;
  BandMeeting meeting_;
  // The first row of each band, then the height; the time each band has played since its rows
  // last moved.
  std::vector<int> band_tops_;
  std::vector<double> busy_;
  // Texts are measured here, on the caller's thread, while the raster may be drawing.
  mutable ImageRaster measure_{1, 1};
  // Destroyed first, so that it finishes drawing into the rasters before they go.
  RenderQueue queue_;
  // The image has been handed out: a copy of it may share its pixels, so they are looked up
  // afresh (and copied first if shared) before anything is written again.
  bool pixels_handed_out_ = false;

  // The state as the caller set it; the raster takes it on in turn.
  int width_;
  int height_;
  int pen_width_ = 1;
  PenStyle pen_style_ = PenStyle::kSolid;
  RasterMode raster_mode_ = RasterMode::kCopyPen;
  ColourValue background_ = kWhiteColour;
  double horizontal_unit_ = 1.0;
  FontSpec font_;
  // The font the raster writes in once the queue is played.
  FontSpec raster_font_;
};

}  // namespace marvane::tessmark
