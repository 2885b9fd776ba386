#include "tessmark/ui/frame/image_surface.h"

#include <QThread>

#include <algorithm>
#include <cmath>

namespace marvane::tessmark {

namespace {

std::vector<std::unique_ptr<ImageRaster>> MakeRasters(int count) {
  std::vector<std::unique_ptr<ImageRaster>> rasters;
  for (int i = 0; i < count; ++i) rasters.push_back(std::make_unique<ImageRaster>(1, 1));
  return rasters;
}

}  // namespace

ImageSurface::ImageSurface(int width, int height, int bands)
    : at_once_(bands <= 0),
      raster_(width, height),
      other_bands_(MakeRasters(std::max(1, bands) - 1)),
      meeting_(std::max(1, bands)),
      queue_(Bands(), &meeting_),
      width_(std::max(1, width)),
      height_(std::max(1, height)) {
  SplitBands();
  SharePixels();
  // Written on the caller's thread, the masks of texts take the widths measured there.
  if (at_once_) raster_.MeasureMasksWith(&measure_);
}

int ImageSurface::DefaultBands() {
  // The cores this program may run on, not the machine's: a program held to one core by its
  // affinity gains nothing from drawing threads.
  const int cores = QThread::idealThreadCount();
  return cores <= 1 ? 0 : std::clamp(cores - 1, 1, 3);
}

std::vector<DrawingSurface*> ImageSurface::Bands() {
  std::vector<DrawingSurface*> bands{&raster_};
  for (const auto& band : other_bands_) bands.push_back(band.get());
  return bands;
}

void ImageSurface::SplitBands() {
  const int count = meeting_.Bands();
  band_tops_.clear();
  for (int band = 0; band <= count; ++band) band_tops_.push_back(height_ * band / count);
  busy_.assign(static_cast<std::size_t>(count), 0.0);
  queue_.TakeBusySeconds();
  GiveBandsTheirRows();
}

void ImageSurface::GiveBandsTheirRows() {
  const int count = meeting_.Bands();
  BandMeeting* meeting = count > 1 ? &meeting_ : nullptr;
  for (int band = 0; band < count; ++band) {
    ImageRaster& raster = band == 0 ? raster_ : *other_bands_[static_cast<std::size_t>(band - 1)];
    const auto at = static_cast<std::size_t>(band);
    raster.SetBand(band, band_tops_[at], band_tops_[at + 1], meeting);
  }
}

void ImageSurface::Rebalance() {
  const std::vector<double> taken = queue_.TakeBusySeconds();
  const std::size_t count = taken.size();
  // Too few rows to move, or too little work to go by yet.
  if (count < 2 || height_ < 8 * static_cast<int>(count)) return;
  for (std::size_t band = 0; band < count; ++band) busy_[band] += taken[band];
  double total = 0.0;
  for (double seconds : busy_) total += seconds;
  if (!(total >= kRebalanceAfter)) return;
  // The work taken as spread evenly over each band's rows: each boundary goes to the row where the
  // work above it makes its share of the whole, halfway at a time, as one picture's timing is
  // rough. No band shrinks below a quarter of an even share of the rows.
  const int least = height_ / (4 * static_cast<int>(count));
  std::vector<int> tops = band_tops_;
  std::size_t band = 0;
  double above = 0.0;  // the work of the bands before `band`
  for (std::size_t k = 1; k < count; ++k) {
    const double share = total * static_cast<double>(k) / static_cast<double>(count);
    while (band + 1 < count && above + busy_[band] < share) above += busy_[band++];
    const double within =
        busy_[band] > 0.0 ? std::clamp((share - above) / busy_[band], 0.0, 1.0) : 0.5;
    const double row = band_tops_[band] + within * (band_tops_[band + 1] - band_tops_[band]);
    const auto target = static_cast<int>(std::lround((band_tops_[k] + row) / 2.0));
    tops[k] =
        std::clamp(target, tops[k - 1] + least, height_ - least * static_cast<int>(count - k));
  }
  busy_.assign(count, 0.0);
  if (tops == band_tops_) return;
  band_tops_ = std::move(tops);
  GiveBandsTheirRows();
}

void ImageSurface::SharePixels() {
  for (const auto& band : other_bands_) band->DrawInto(raster_);
  pixels_handed_out_ = false;
}

void ImageSurface::Resize(int width, int height) {
  queue_.Drain();
  raster_.Resize(width, height);
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  SplitBands();
  SharePixels();
}

const QImage& ImageSurface::Image() {
  queue_.Drain();
  Rebalance();
  pixels_handed_out_ = true;
  return raster_.Image();
}

int ImageSurface::InnerWidth() const {
  // Whole, so no rounding is needed at the unit nearly every surface draws in.
  if (horizontal_unit_ == 1.0) return width_;
  return static_cast<int>(std::lround(width_ / horizontal_unit_));
}

// A state the raster already has is not sent again: setting it changes nothing there, and the
// drawing code sets the pen for nearly every element.
void ImageSurface::SetPenWidth(int width) {
  if (width == pen_width_) return;
  pen_width_ = width;
  Send([&](auto& to) { to.SetPenWidth(width); });
}

void ImageSurface::SetPenStyle(PenStyle style) {
  if (style == pen_style_) return;
  pen_style_ = style;
  Send([&](auto& to) { to.SetPenStyle(style); });
}

void ImageSurface::SetRasterMode(RasterMode mode) {
  if (mode == raster_mode_) return;
  raster_mode_ = mode;
  Send([&](auto& to) { to.SetRasterMode(mode); });
}

void ImageSurface::SetBackground(ColourValue colour) {
  background_ = colour;
  Send([&](auto& to) { to.SetBackground(colour); });
}

void ImageSurface::SetHorizontalUnit(double pixels_per_unit) {
  if (!(pixels_per_unit > 0) || pixels_per_unit == horizontal_unit_) return;
  horizontal_unit_ = pixels_per_unit;
  Send([&](auto& to) { to.SetHorizontalUnit(pixels_per_unit); });
}

void ImageSurface::Lines(std::span<const SurfacePoint> points, ColourValue colour) {
  Send([&](auto& to) { to.Lines(points, colour); });
}

void ImageSurface::ArcChords(const ArcChordRun& run, ColourValue colour) {
  Send([&](auto& to) { to.ArcChords(run, colour); });
}

void ImageSurface::Circle(int cx, int cy, int radius, ColourValue colour) {
  Send([&](auto& to) { to.Circle(cx, cy, radius, colour); });
}

void ImageSurface::SetFont(const FontSpec& font) {
  if (SameFont(font, font_)) return;
  font_ = font;
}

TextSize ImageSurface::MeasureText(std::string_view text) const {
  // A text is measured between selecting a font and selecting the one before again, so the font
  // changes at nearly every measure; the measuring raster keeps its made font while it is the same.
  if (!SameFont(measure_.Font(), font_)) measure_.SetFont(font_);
  return measure_.MeasureText(text);
}

void ImageSurface::Text(int x, int y, std::string_view text, ColourValue colour) {
  // The raster's font matters only to what it writes: dimensions switch fonts to measure their
  // texts far more often than they write one.
  TextInFont(font_, x, y, text, colour);
}

void ImageSurface::TextInFont(const FontSpec& font, int x, int y, std::string_view text,
                              ColourValue colour) {
  // Only the raster hears of the font: the caller's font would be put back straight after.
  if (!SameFont(raster_font_, font)) {
    Send([&](auto& to) { to.SetFont(font); });
    raster_font_ = font;
  }
  Send([&](auto& to) { to.Text(x, y, text, colour); });
}

void ImageSurface::SetPointer(SurfacePointer pointer) {
  if (OnPointer) OnPointer(pointer);
}

void ImageSurface::Refresh() {
  queue_.Drain();
  Rebalance();
  raster_.Refresh();
  if (OnRefresh) OnRefresh();
}

}  // namespace marvane::tessmark
