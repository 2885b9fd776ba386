#include "tessmark/ui/frame/image_surface_raster.h"

#include <QFontMetrics>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "platform/cache_ahead.h"
#include "platform/large_pages.h"
#include "tessmark/render/arc_chord_walk.h"
#include "tessmark/ui/frame/pen_stroke.h"

namespace marvane::tessmark {

namespace {

// The largest picture put on large pages: far beyond any screen, and well within what QImage
// takes from memory it is handed.
constexpr std::size_t kMostLargePageBytes = std::size_t{1} << 30;

// The pixels of a picture, unfilled. One of a large page or more lies on large pages: drawing
// writes rows far apart, and on small pages nearly every write would miss the processor's cache of
// page translations.
QImage NewPicture(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  const std::size_t bytes =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(quint32);
  if (bytes >= platform::kLargePageBytes && bytes <= kMostLargePageBytes) {
    if (void* const block = platform::TakeLargePages(bytes))
      return QImage(static_cast<uchar*>(block), width, height,
                    static_cast<qsizetype>(width) * static_cast<qsizetype>(sizeof(quint32)),
                    QImage::Format_RGB32, platform::GiveBackLargePages, block);
  }
  return QImage(width, height, QImage::Format_RGB32);
}

}  // namespace

ImageRaster::ImageRaster(int width, int height) : image_(NewPicture(width, height)) {
  image_.fill(ToQColor(background_));
  Invalidate();
}

ImageRaster::~ImageRaster() {
  EndPainting();
}

QColor ImageRaster::ToQColor(ColourValue colour) {
  return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

void ImageRaster::Resize(int width, int height) {
  EndPainting();
  image_ = NewPicture(width, height);
  image_.fill(ToQColor(background_));
  Invalidate();
}

const QImage& ImageRaster::Image() {
  EndPainting();
  Invalidate();
  return image_;
}

int ImageRaster::InnerWidth() const {
  return static_cast<int>(std::lround(image_.width() / horizontal_unit_));
}

QPainter& ImageRaster::Painter() {
  if (!painter_) {
    pen_set_ = false;
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    if (horizontal_unit_ != 1.0) painter_->scale(horizontal_unit_, 1.0);
  }
  return *painter_;
}

void ImageRaster::EndPainting() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
}

void ImageRaster::SetHorizontalUnit(double pixels_per_unit) {
  if (!(pixels_per_unit > 0)) return;
  EndPainting();
  horizontal_unit_ = pixels_per_unit;
}

void ImageRaster::Prepare(QPainter& painter, ColourValue colour, bool pixel) {
  const PenKey key{colour, std::max(1, pen_width_), pixel ? PenStyle::kSolid : pen_style_,
                   raster_mode_, pixel};
  if (pen_set_ && key == pen_key_) return;
  pen_set_ = true;
  pen_key_ = key;
  switch (raster_mode_) {
    case RasterMode::kNotXorPen:
      painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
      break;
    case RasterMode::kMergePenNot:
      painter.setCompositionMode(QPainter::RasterOp_SourceOrNotDestination);
      break;
    case RasterMode::kBlack:
      colour = kBlackColour;
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      break;
    case RasterMode::kCopyPen:
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      break;
  }
  const int width = std::max(1, pen_width_);
  QPen pen(ToQColor(colour));
  pen.setWidth(width);
  // A one-pixel line leaves out its last pixel; wider pens end round, as the old pens did.
  pen.setCapStyle(width == 1 ? Qt::FlatCap : Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  if (!pixel) {
    switch (pen_style_) {
      case PenStyle::kDotted:
        pen.setDashPattern({1.0, 1.0});
        break;
      case PenStyle::kDashDot:
        pen.setDashPattern({6.0, 2.0, 1.0, 2.0});
        break;
      case PenStyle::kSolid:
        break;
    }
  }
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
}

void ImageRaster::SetBackground(ColourValue colour) {
  EndPainting();
  background_ = colour;
  // A new picture: its arc runs are compared with those of the last from the first on.
  kept_next_ = 0;
  kept_strokes_.Restart();
  written_masks_.Restart();
  // Each band clears its own rows.
  const Raster r = Target();
  if (r.height <= 0) return;
  // The first row pixel by pixel, the others copied from it in whole blocks.
  std::fill(r.bits, r.bits + r.width, SourceOf(colour));
  const std::size_t bytes = static_cast<std::size_t>(r.width) * sizeof(quint32);
  for (int y = 1; y < r.height; ++y)
    std::memcpy(r.bits + static_cast<qsizetype>(y) * r.stride, r.bits, bytes);
}

namespace {

// The raster operations on one 0xffRRGGBB pixel.
template <RasterMode mode>
inline void Combine(quint32& d, quint32 source) {
  if constexpr (mode == RasterMode::kCopyPen) {
    d = source;
  } else if constexpr (mode == RasterMode::kNotXorPen) {
    d = 0xff000000u | (~(source ^ d) & 0xffffffu);
  } else if constexpr (mode == RasterMode::kBlack) {
    d = 0xff000000u;
  } else {
    d = 0xff000000u | ((source | ~d) & 0xffffffu);
  }
}

using Raster = ImageRaster::Raster;

// Calls f with the raster mode as a compile-time constant, so that each pixel loop is made once
// per mode with its combination inlined.
template <typename F>
void WithMode(RasterMode mode, F&& f) {
  switch (mode) {
    case RasterMode::kCopyPen:
      f(std::integral_constant<RasterMode, RasterMode::kCopyPen>{});
      break;
    case RasterMode::kNotXorPen:
      f(std::integral_constant<RasterMode, RasterMode::kNotXorPen>{});
      break;
    case RasterMode::kBlack:
      f(std::integral_constant<RasterMode, RasterMode::kBlack>{});
      break;
    case RasterMode::kMergePenNot:
      f(std::integral_constant<RasterMode, RasterMode::kMergePenNot>{});
      break;
  }
}

// Steps k_from..k_to (excluded) of a midpoint line along its major axis, every one of them on
// the raster.
template <RasterMode mode, bool x_major>
void Steps(const Raster& r, std::int64_t major_start, int major_step, std::int64_t minor_start,
           int minor_step, std::int64_t major, std::int64_t minor, std::int64_t k_from,
           std::int64_t k_to, quint32 source) {
  if (k_from >= k_to) return;
  // The minor offset of step k is floor((2 k minor + major) / (2 major)); kept as a quotient and
  // remainder from the first step on. A line drawn from its start needs no division.
  const std::int64_t two_major = 2 * major;
  std::int64_t along = major_start + major_step * k_from;
  std::int64_t across = minor_start;
  std::int64_t rest = major;
  if (k_from != 0) {
    const std::int64_t numerator = 2 * k_from * minor + major;
    across += minor_step * (numerator / two_major);
    rest = numerator % two_major;
  }
  const std::int64_t stride = r.stride;
  std::int64_t at = x_major ? across * stride + along : along * stride + across;
  const std::int64_t along_step = x_major ? major_step : major_step * stride;
  const std::int64_t across_step = x_major ? minor_step * stride : minor_step;
  const std::int64_t two_minor = 2 * minor;
  for (std::int64_t k = k_from; k < k_to; ++k) {
    Combine<mode>(r.bits[at], source);
    at += along_step;
    rest += two_minor;
    if (rest >= two_major) {
      rest -= two_major;
      at += across_step;
    }
  }
}

// Lines up to this long step their minor coordinate as a 32.32 fixed-point sum whose slope is
// rounded up: over such a line the sum runs ahead of the exact k × minor / major + 1/2 by less
// than the 1 / (2 major) that always separates that value from the next whole step, so every
// step lands where the midpoint rule puts it, and no step waits for the one before.
constexpr int kLongestFixedSlope = 46340;  // 2 × 46340² < 2³²
// How far ahead of its step a line asks for the cache line of a pixel.
constexpr int kLineStepsAhead = 8;

// All steps of a line whose every pixel lies on the image: the same pixels as Steps, walked by
// pointer without bounds checks. With `asked`, the cache lines of its pixels are asked for ahead
// of their writes: for a line drawn on its own, whose rows are seldom in the cache.
template <RasterMode mode, bool asked = false>
inline void StepsInside(const Raster& r, int x1, int y1, int x2, int y2, quint32 source) {
  const int dx = x2 - x1, dy = y2 - y1;
  const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  const qsizetype step_x = dx < 0 ? -1 : 1;
  const qsizetype step_y = dy < 0 ? -r.stride : r.stride;
  const bool x_major = ax >= ay;
  const int major = x_major ? ax : ay;
  const int minor = x_major ? ay : ax;
  const qsizetype along = x_major ? step_x : step_y;
  const qsizetype across = x_major ? step_y : step_x;
  quint32* p = r.bits + static_cast<qsizetype>(y1) * r.stride + x1;
  if (major == 0) return;
  // Each row of a steep line lies in another cache line, far from the last in a large picture:
  // written one after another, each pixel would wait for its line on its own. When asked, the
  // lines of the first steps are asked for before any is written, and each step of a longer line
  // asks for the line of the step kLineStepsAhead on, so that they come in together.
  const bool ask_ahead = asked && major > kLineStepsAhead;
  if (minor == 0 || minor == major) {
    // Along an axis or a diagonal every step moves the same way.
    const qsizetype step = minor == 0 ? along : along + across;
    const quint32* const end = p + static_cast<qsizetype>(major) * step;
    if constexpr (asked) {
      const qsizetype asked_end = (ask_ahead ? kLineStepsAhead : major) * step;
      for (qsizetype k = 0; k != asked_end; k += step) platform::AskToWriteAt(p, k);
    }
    if (ask_ahead) {
      const qsizetype lead = kLineStepsAhead * step;
      do {
        platform::AskToWriteAt(p, lead);
        Combine<mode>(*p, source);
        p += step;
      } while (p != end);
      return;
    }
    do {
      Combine<mode>(*p, source);
      p += step;
    } while (p != end);
    return;
  }
  if (major <= kLongestFixedSlope) {
    const auto long_major = static_cast<std::uint64_t>(major);
    const std::uint64_t slope =
        ((static_cast<std::uint64_t>(minor) << 32) + long_major - 1) / long_major;
    std::uint64_t sum = std::uint64_t{1} << 31;
    const quint32* const end = p + static_cast<qsizetype>(major) * along;
    if constexpr (asked) {
      const quint32* const asked_end = ask_ahead ? p + kLineStepsAhead * along : end;
      std::uint64_t s = sum;
      for (const quint32* q = p; q != asked_end; q += along, s += slope)
        platform::AskToWriteAt(q, static_cast<qsizetype>(s >> 32) * across);
    }
    if (ask_ahead) {
      // Within a pixel across of the step kLineStepsAhead on.
      const qsizetype lead = kLineStepsAhead * along +
                             static_cast<qsizetype>((kLineStepsAhead * slope) >> 32) * across;
      do {
        quint32* const q = p + static_cast<qsizetype>(sum >> 32) * across;
        platform::AskToWriteAt(q, lead);
        Combine<mode>(*q, source);
        p += along;
        sum += slope;
      } while (p != end);
      return;
    }
    do {
      Combine<mode>(p[static_cast<qsizetype>(sum >> 32) * across], source);
      p += along;
      sum += slope;
    } while (p != end);
    return;
  }
  // Longer lines carry the midpoint rule's remainder from step to step.
  const int two_major = 2 * major;
  const int two_minor = 2 * minor;
  int rest = major;
  for (int k = 0; k < major; ++k) {
    Combine<mode>(*p, source);
    p += along;
    rest += two_minor;
    const bool carry = rest >= two_major;
    rest -= carry ? two_major : 0;
    p += carry ? across : 0;
  }
}

template <RasterMode mode>
void Steps(const Raster& r, bool x_major, std::int64_t major_start, int major_step,
           std::int64_t minor_start, int minor_step, std::int64_t major, std::int64_t minor,
           std::int64_t k_from, std::int64_t k_to, quint32 source) {
  if (x_major)
    Steps<mode, true>(r, major_start, major_step, minor_start, minor_step, major, minor, k_from,
                      k_to, source);
  else
    Steps<mode, false>(r, major_start, major_step, minor_start, minor_step, major, minor, k_from,
                       k_to, source);
}

// The pixels whose centre lies within a pen's circle about the centre of pixel (0, 0), for each
// pen width a dot is written straight in: in row j, those from -half to half, half being
// kDotHalves[width][j + width / 2 + 1], or none where that is negative. A row of a dot is one
// span, so a dot is written span by span without testing its pixels one by one.
constexpr int kWidestDotReach = ImageRaster::kLargestDirectDot / 2 + 1;
constexpr auto kDotHalves = [] {
  std::array<std::array<std::int8_t, 2 * kWidestDotReach + 1>, ImageRaster::kLargestDirectDot + 1>
      halves{};
  for (int width = 0; width <= ImageRaster::kLargestDirectDot; ++width) {
    const int reach = width / 2 + 1;
    for (int j = -reach; j <= reach; ++j) {
      // (2 d)² ≤ width²
      int half = -1;
      while (half < reach && 4 * ((half + 1) * (half + 1) + j * j) <= width * width) ++half;
      halves[static_cast<std::size_t>(width)][static_cast<std::size_t>(j + reach)] =
          static_cast<std::int8_t>(half);
    }
  }
  return halves;
}();

template <RasterMode mode>
void Dot(const Raster& r, int x, int y, int width, quint32 source) {
  if (width <= 1) {
    if (x >= 0 && y >= 0 && x < r.width && y < r.height)
      Combine<mode>(r.bits[y * r.stride + x], source);
    return;
  }
  const int reach = width / 2 + 1;
  const auto& halves = kDotHalves[static_cast<std::size_t>(width)];
  for (int j = -reach; j <= reach; ++j) {
    const int py = y + j;
    const int half = halves[static_cast<std::size_t>(j + reach)];
    if (py < 0 || py >= r.height || half < 0) continue;
    const auto from = static_cast<int>(std::max<std::int64_t>(0, std::int64_t{x} - half));
    const auto to = static_cast<int>(std::min<std::int64_t>(r.width - 1, std::int64_t{x} + half));
    quint32* const row = r.bits + static_cast<qsizetype>(py) * r.stride;
    for (int px = from; px <= to; ++px) Combine<mode>(row[px], source);
  }
}

// The first step k whose minor offset floor((2 k minor + major) / (2 major)) reaches `offset`:
// the offset is reached where 2 k minor >= (2 offset - 1) major. Minor must be positive.
std::int64_t FirstStepReaching(std::int64_t offset, std::int64_t major, std::int64_t minor) {
  const std::int64_t numerator = (2 * offset - 1) * major;
  const std::int64_t denominator = 2 * minor;
  return numerator >= 0 ? (numerator + denominator - 1) / denominator : -(-numerator / denominator);
}

// Narrows steps k_from..k_to (excluded) of a line to exactly those on the image; false when none.
// The major coordinate moves a step at a time and the minor offset never goes back, so the steps
// with either coordinate on the image are one stretch, and those with both are where they meet.
bool StepsOnImage(std::int64_t major_start, int major_step, std::int64_t major_limit,
                  std::int64_t minor_start, int minor_step, std::int64_t minor_limit,
                  std::int64_t major, std::int64_t minor, std::int64_t& k_from,
                  std::int64_t& k_to) {
  if (major_step > 0) {
    k_from = std::max(k_from, -major_start);
    k_to = std::min(k_to, major_limit - major_start);
  } else {
    k_from = std::max(k_from, major_start - (major_limit - 1));
    k_to = std::min(k_to, major_start + 1);
  }
  // The minor offsets that put the minor coordinate on the image, low to high, both included.
  const std::int64_t low = minor_step > 0 ? -minor_start : minor_start - (minor_limit - 1);
  const std::int64_t high = minor_step > 0 ? minor_limit - 1 - minor_start : minor_start;
  if (minor == 0) return low <= 0 && 0 <= high && k_from < k_to;
  k_from = std::max(k_from, FirstStepReaching(low, major, minor));
  k_to = std::min(k_to, FirstStepReaching(high + 1, major, minor));
  return k_from < k_to;
}

// Whether a row lies in the raster's rows.
bool RowIn(const Raster& r, std::int64_t y) {
  return static_cast<std::uint64_t>(y - r.top) < static_cast<std::uint64_t>(r.height);
}

// Whether no pixel in rows low to high (both included) can be one of the raster's rows.
bool RowsMiss(const Raster& r, std::int64_t low, std::int64_t high) {
  return high < r.top || low >= std::int64_t{r.top} + r.height;
}

enum class RunPlace { kInside, kAcross, kOutside };

// Where the points of a run lie: all on the raster, wholly above, below, left or right of it
// (none of their lines can touch it), or across its edges.
RunPlace PlaceOf(const Raster& r, std::span<const SurfacePoint> points) {
  // One pass for the bounds: every point lies on the raster exactly when they do.
  int low_x = points.front().x, high_x = low_x, low_y = points.front().y, high_y = low_y;
  for (const SurfacePoint& p : points) {
    low_x = std::min(low_x, p.x);
    high_x = std::max(high_x, p.x);
    low_y = std::min(low_y, p.y);
    high_y = std::max(high_y, p.y);
  }
  if (low_x >= 0 && high_x < r.width && RowIn(r, low_y) && RowIn(r, high_y))
    return RunPlace::kInside;
  // A chord too long to step is painted, whole, which every band must meet at.
  const bool long_chord = std::int64_t{high_x} - low_x > ImageRaster::kLongestDirect ||
                          std::int64_t{high_y} - low_y > ImageRaster::kLongestDirect;
  if (!long_chord && (RowsMiss(r, low_y, high_y) || high_x < 0 || low_x >= r.width))
    return RunPlace::kOutside;
  return RunPlace::kAcross;
}

}  // namespace

void ImageRaster::Lookup() {
  // bits() copies a shared image first, so the pixels written are the surface's own.
  full_ = {reinterpret_cast<quint32*>(image_.bits()), image_.bytesPerLine() / 4, image_.width(),
           image_.height(), 0};
  MakeBandView();
  raster_valid_ = true;
}

void ImageRaster::MakeBandView() {
  const int top = std::clamp(band_top_, 0, full_.height);
  const int bottom = std::clamp(band_bottom_, top, full_.height);
  band_view_ = {full_.bits + static_cast<qsizetype>(top) * full_.stride, full_.stride, full_.width,
                bottom - top, top};
}

void ImageRaster::SetBand(int band, int top, int bottom, BandMeeting* meeting) {
  band_ = band;
  band_top_ = top;
  band_bottom_ = bottom;
  meeting_ = meeting;
  if (raster_valid_) MakeBandView();
}

void ImageRaster::DrawInto(ImageRaster& owner) {
  full_ = owner.Pixels();
  MakeBandView();
  raster_valid_ = true;
}

SurfaceRows ImageRaster::RowsReached() {
  // Lines, runs, arc runs and dots of points within the screen range are all written straight
  // (never drawn whole) with a small solid pen at one pixel a unit: a wide pen reaches no further
  // from the points than a wide line's stroke does.
  const int width = std::max(1, pen_width_);
  if (horizontal_unit_ != 1.0 || pen_style_ != PenStyle::kSolid || width > kLargestDirectDot)
    return {};
  return RowsWritten(Target());
}

SurfaceRows ImageRaster::RowsWritten(const Raster& r) const {
  const int reach = pen_width_ > 1 ? pen_width_ / 2 + 2 : 0;
  return {r.top - reach, r.top + r.height - 1 + reach};
}

template <typename Draw>
void ImageRaster::DrawWhole(Draw&& draw) {
  if (meeting_ == nullptr || whole_) {
    draw();
    return;
  }
  meeting_->Whole(band_, [&] {
    whole_ = true;
    try {
      draw();
    } catch (...) {
      whole_ = false;
      throw;
    }
    whole_ = false;
  });
}

template <bool with_end>
bool ImageRaster::ThinLineInside(int x1, int y1, int x2, int y2, ColourValue colour) {
  if (pen_width_ > 1 || horizontal_unit_ != 1.0 || pen_style_ != PenStyle::kSolid) return false;
  const Raster r = Target();
  const std::int64_t row1 = std::int64_t{y1} - r.top, row2 = std::int64_t{y2} - r.top;
  if (static_cast<unsigned>(x1) >= static_cast<unsigned>(r.width) ||
      static_cast<unsigned>(x2) >= static_cast<unsigned>(r.width) ||
      static_cast<std::uint64_t>(row1) >= static_cast<std::uint64_t>(r.height) ||
      static_cast<std::uint64_t>(row2) >= static_cast<std::uint64_t>(r.height))
    return false;
  const quint32 source = SourceOf(colour);
  WithMode(raster_mode_, [&](auto mode) {
    StepsInside<decltype(mode)::value, true>(r, x1, static_cast<int>(row1), x2,
                                             static_cast<int>(row2), source);
    if constexpr (with_end) Combine<decltype(mode)::value>(r.bits[row2 * r.stride + x2], source);
  });
  return true;
}

void ImageRaster::Line(int x1, int y1, int x2, int y2, ColourValue colour) {
  if (x1 == x2 && y1 == y2) return;  // nothing but the last pixel, which a line leaves out
  // Most lines are thin, solid and wholly on the raster: stepped straight away.
  if (ThinLineInside<false>(x1, y1, x2, y2, colour)) return;
  LineBeyond(x1, y1, x2, y2, colour);
}

void ImageRaster::LineThroughEnd(int x1, int y1, int x2, int y2, ColourValue colour) {
  // The end pixel of a line stepped straight away is written with it.
  if (ThinLineInside<true>(x1, y1, x2, y2, colour)) return;
  Line(x1, y1, x2, y2, colour);
  Pixel(x2, y2, colour);
}

void ImageRaster::LineBeyond(int x1, int y1, int x2, int y2, ColourValue colour) {
  const bool direct_length = std::abs(std::int64_t{x2} - x1) <= kLongestDirect &&
                             std::abs(std::int64_t{y2} - y1) <= kLongestDirect;
  if (horizontal_unit_ != 1.0 || pen_style_ != PenStyle::kSolid || !direct_length) {
    DrawWhole([&] {
      QPainter& p = Painter();
      Prepare(p, colour, false);
      p.drawLine(x1, y1, x2, y2);
    });
    return;
  }
  if (pen_width_ > 1) {
    // The rows a stroke can reach, before working it out.
    const std::int64_t reach = pen_width_ / 2 + 2;
    if (RowsMiss(Target(), std::int64_t{std::min(y1, y2)} - reach,
                 std::int64_t{std::max(y1, y2)} + reach))
      return;
    WideLine(x1, y1, x2, y2, pen_width_, colour);
    return;
  }
  const Raster r = Target();
  if (RowsMiss(r, std::min(y1, y2), std::max(y1, y2))) return;
  ThinLine(r, SourceOf(colour), x1, y1, x2, y2);
}

void ImageRaster::Lines(std::span<const SurfacePoint> points, ColourValue colour) {
  if (points.size() < 2) return;
  if (horizontal_unit_ != 1.0 || pen_style_ != PenStyle::kSolid) {
    // Every chord is painted: drawn whole at once rather than meeting for each.
    DrawWhole([&] { DrawingSurface::Lines(points, colour); });
    return;
  }
  if (pen_width_ > 1) {
    DrawingSurface::Lines(points, colour);
    return;
  }
  const Raster r = Target();
  const quint32 source = SourceOf(colour);
  // The chords of an arc on the image all lie on it: one test for the run, then every chord is
  // stepped without bounds checks. In a band, most runs lie wholly outside it.
  const RunPlace place = PlaceOf(r, points);
  if (place == RunPlace::kOutside) return;
  if (place == RunPlace::kInside) {
    WithMode(raster_mode_, [&](auto mode) {
      for (std::size_t i = 1; i < points.size(); ++i) {
        const SurfacePoint a = points[i - 1], b = points[i];
        StepsInside<decltype(mode)::value>(r, a.x, a.y - r.top, b.x, b.y - r.top, source);
      }
    });
    return;
  }
  for (std::size_t i = 1; i < points.size(); ++i) {
    const SurfacePoint a = points[i - 1], b = points[i];
    if (a.x == b.x && a.y == b.y) continue;
    if (std::abs(std::int64_t{b.x} - a.x) > kLongestDirect ||
        std::abs(std::int64_t{b.y} - a.y) > kLongestDirect) {
      Line(a.x, a.y, b.x, b.y, colour);
      continue;
    }
    ThinLine(r, source, a.x, a.y, b.x, b.y);
  }
}

void ImageRaster::ArcChords(const ArcChordRun& run, ColourValue colour) {
  // Where everything of the run is written straight (a solid line, the run's points inside the
  // screen range so that no chord is too long to step, a small end dot), a band or an image the
  // run does not come near has nothing of it to draw; else every band goes through the run, to
  // meet the others where it is painted.
  auto reach = [](SurfacePoint p) {
    return std::max(std::abs(std::int64_t{p.x}), std::abs(std::int64_t{p.y}));
  };
  if (horizontal_unit_ == 1.0 && pen_style_ == PenStyle::kSolid &&
      pen_width_ <= kLargestDirectDot && reach(run.first) <= 32767 &&
      (!run.closes || reach(run.end) <= 32767)) {
    const Raster r = Target();
    const KeptRun* const next = NextKept(run);
    const ArcChordWalk::Box box = next != nullptr ? next->box : ArcChordWalk::Bounds(run);
    const double pen = pen_width_ / 2 + 2;
    if (box.bottom + pen < r.top || box.top - pen >= r.top + r.height || box.right + pen < 0 ||
        box.left - pen >= r.width)
      return;
    // A thin run wholly on the band, as most are: its chords are stepped as they are worked out,
    // with none of the tests a run of points goes through.
    if (pen_width_ <= 1 && box.left >= 0 && box.right < r.width && box.top >= r.top &&
        box.bottom < r.top + r.height) {
      ThinRunInside(r, run, SourceOf(colour), box, next);
      return;
    }
    // Runs across the raster's edges (in a band above all) lose only the pixels off it.
    if (pen_width_ <= 1 && box.left >= -kFarthestKeptBeyond &&
        box.right < r.width + kFarthestKeptBeyond && box.top >= r.top - kFarthestKeptBeyond &&
        box.bottom < r.top + r.height + kFarthestKeptBeyond && box.left > -kScreenLimit &&
        box.right < kScreenLimit && box.top > -kScreenLimit && box.bottom < kScreenLimit) {
      ThinRunAcross(r, run, colour, box, next);
      return;
    }
    // Across the band's edges, or in a wide pen: chord by chord as Line draws each, those wholly
    // beyond the band's rows passed over as they are worked out.
    RunChords(r, run, colour);
    return;
  }
  DrawingSurface::ArcChords(run, colour);
}

void ImageRaster::RunChords(const Raster& r, const ArcChordRun& run, ColourValue colour) {
  const quint32 source = SourceOf(colour);
  const int width = pen_width_;
  const SurfaceRows written = RowsWritten(r);
  SurfacePoint last = run.first;
  auto chord_to = [&](SurfacePoint p) {
    const SurfaceRows chord{std::min(last.y, p.y), std::max(last.y, p.y)};
    if (chord.Meets(written) && (p.x != last.x || p.y != last.y)) {
      if (width > 1)
        WideLine(last.x, last.y, p.x, p.y, width, colour);
      else
        ThinLine(r, source, last.x, last.y, p.x, p.y);
    }
    last = p;
  };
  ArcChordWalk(run).Each(0, run.count,
                         [&](long, const ArcVertex& v) { chord_to(ArcChordWalk::Round(v)); });
  if (run.closes) {
    chord_to(run.end);
    Pixel(run.end.x, run.end.y, colour);
  }
}

namespace {

// The chords through points[0] to points[n - 1], every one wholly on the raster. With a table of
// short chords for the raster's stride, those take their steps from it.
template <RasterMode mode, bool tabled>
void ChordsThrough(const Raster& r, const ShortChordSteps& chords,
                   const ImageRaster::RunVertex* points, std::size_t n, quint32 source) {
  for (std::size_t i = 1; i < n; ++i) {
    const ImageRaster::RunVertex a = points[i - 1], b = points[i];
    const int dx = b.x - a.x, dy = b.y - a.y;
    if (!tabled || !ShortChordSteps::Holds(dx, dy)) {
      StepsInside<mode>(r, a.x, a.y, b.x, b.y, source);
      continue;
    }
    quint32* const p = r.bits + static_cast<qsizetype>(a.y) * r.stride + a.x;
    const ShortChordSteps::Steps& steps = chords.Of(dx, dy);
    for (int k = 0; k < steps.count; ++k)
      Combine<mode>(p[steps.offsets[static_cast<std::size_t>(k)]], source);
  }
}

// The six pixels two triples of moves take from p, each handed to `pixel`; the last of them.
template <typename Pixel>
[[gnu::always_inline]] inline quint32* FollowPair(quint32* p, const std::uint8_t* codes,
                                                  const ChordMoves::TripleOffsets& offsets,
                                                  Pixel&& pixel) {
  std::uint16_t c[2];
  std::memcpy(c, codes, sizeof c);
  quint32* const a = p + offsets.first[c[0]];
  quint32* const b = p + offsets.second[c[0]];
  quint32* const d = p + offsets.all[c[0]];
  quint32* const e = d + offsets.first[c[1]];
  quint32* const f = d + offsets.second[c[1]];
  quint32* const g = d + offsets.all[c[1]];
  pixel(a);
  pixel(b);
  pixel(d);
  pixel(e);
  pixel(f);
  pixel(g);
  return g;
}

// The pixels a run's moves take from its first, the first one too: the moves packed in triples,
// the one or two last alone. Three moves at a time, their pixels found before any is written.
template <RasterMode mode>
void FollowTriples(quint32* p, const std::uint8_t* codes, std::size_t pixels,
                   const ChordMoves::TripleOffsets& offsets, const std::ptrdiff_t* single,
                   quint32 source) {
  if (pixels == 0) return;
  Combine<mode>(*p, source);
  const std::size_t moves = pixels - 1;
  std::size_t triples = moves / 3;
  // The pixels of a run lie far apart in a large picture, each row of it in another cache line:
  // written one after another, each would wait for its line on its own, as a write waiting for
  // its line holds up those after it. The lines of a stretch of pixels are all asked for before
  // any of them is written, so that they come in together; a stretch's lines stay in the first
  // cache until they are written.
  constexpr std::size_t kAskedPairs = 32;
  const auto ask = [](auto q) __attribute__((always_inline)) {
    platform::AskToWriteAt(q, 0);
  };
  const auto write = [source](auto q) __attribute__((always_inline)) {
    Combine<mode>(*q, source);
  };
  while (triples >= 2) {
    const std::size_t n = std::min(triples / 2, kAskedPairs);
    const std::uint8_t* const stop = codes + 4 * n;
    quint32* ahead = p;
    for (const std::uint8_t* at = codes; at != stop; at += 4)
      ahead = FollowPair(ahead, at, offsets, ask);
    for (; codes != stop; codes += 4) p = FollowPair(p, codes, offsets, write);
    triples -= 2 * n;
  }
  if (triples != 0) {
    std::uint16_t c;
    std::memcpy(&c, codes, sizeof c);
    quint32* const a = p + offsets.first[c];
    quint32* const b = p + offsets.second[c];
    p += offsets.all[c];
    Combine<mode>(*a, source);
    Combine<mode>(*b, source);
    Combine<mode>(*p, source);
    codes += 2;
  }
  for (std::size_t k = moves % 3; k > 0; --k) {
    p += single[*codes++];
    Combine<mode>(*p, source);
  }
}

// The same for a run reaching beyond the raster, starting at column x and row y of it: each pixel
// off the raster is left out. A stretch of triples moves no more than three pixels a triple either
// way, so one that starts that far inside the raster writes every pixel without a test, and one
// that starts that far outside writes none.
template <RasterMode mode>
void FollowTriplesClipped(const Raster& r, int x, int y, const std::uint8_t* codes,
                          std::size_t pixels, const ChordMoves::TripleOffsets& offsets,
                          const std::ptrdiff_t* single, quint32 source) {
  if (pixels == 0) return;
  const auto width = static_cast<unsigned>(r.width);
  const auto height = static_cast<unsigned>(r.height);
  std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * r.stride + x;
  auto put = [&](int px, int py, std::ptrdiff_t index) {
    if (static_cast<unsigned>(px) < width && static_cast<unsigned>(py) < height)
      Combine<mode>(r.bits[index], source);
  };
  put(x, y, at);
  const std::size_t moves = pixels - 1;
  const auto& steps = ChordMoves::Steps();
  constexpr std::size_t kStretch = 8;
  constexpr int kReach = 3 * static_cast<int>(kStretch);
  for (std::size_t triples = moves / 3; triples > 0;) {
    const std::size_t n = std::min(triples, kStretch);
    triples -= n;
    const std::uint8_t* const stop = codes + 2 * n;
    if (x >= kReach && y >= kReach && x < r.width - kReach && y < r.height - kReach) {
      for (; codes != stop; codes += 2) {
        std::uint16_t c;
        std::memcpy(&c, codes, sizeof c);
        const ChordMoves::TripleSteps& s = steps[c];
        const std::ptrdiff_t a = at + offsets.first[c];
        const std::ptrdiff_t b = at + offsets.second[c];
        at += offsets.all[c];
        x += s.all_x;
        y += s.all_y;
        Combine<mode>(r.bits[a], source);
        Combine<mode>(r.bits[b], source);
        Combine<mode>(r.bits[at], source);
      }
      continue;
    }
    if (x < -kReach || y < -kReach || x >= r.width + kReach || y >= r.height + kReach) {
      for (; codes != stop; codes += 2) {
        std::uint16_t c;
        std::memcpy(&c, codes, sizeof c);
        const ChordMoves::TripleSteps& s = steps[c];
        at += offsets.all[c];
        x += s.all_x;
        y += s.all_y;
      }
      continue;
    }
    for (; codes != stop; codes += 2) {
      std::uint16_t c;
      std::memcpy(&c, codes, sizeof c);
      const ChordMoves::TripleSteps& s = steps[c];
      put(x + s.first_x, y + s.first_y, at + offsets.first[c]);
      put(x + s.second_x, y + s.second_y, at + offsets.second[c]);
      x += s.all_x;
      y += s.all_y;
      at += offsets.all[c];
      put(x, y, at);
    }
  }
  for (std::size_t k = moves % 3; k > 0; --k) {
    const std::uint8_t code = *codes++;
    x += ChordMoves::StepX(code);
    y += ChordMoves::StepY(code);
    at += single[code];
    put(x, y, at);
  }
}

// The chords of a run lying wholly on the raster. The vertices are worked out a stretch at a time
// before any of their chords is stepped, so that carrying the turn from vertex to vertex never
// waits for a chord's pixels. A raster within the screen range holds every vertex within it too,
// so none needs the test of it.
template <RasterMode mode, bool within_screen, bool tabled>
void RunInside(const Raster& r, const ShortChordSteps& chords, const ArcChordRun& run,
               quint32 source) {
  constexpr long kStretch = 256;  // a multiple of the walk's fresh start
  // Left as it comes: nothing is read before it is written.
  std::array<ImageRaster::RunVertex, kStretch + 1> points;
  points[0] = {run.first.x, run.first.y - r.top};
  const ArcChordWalk walk(run);
  for (long from = 0; from < run.count; from += kStretch) {
    std::size_t n = 1;
    walk.Each(from, std::min(run.count, from + kStretch), [&](long, const ArcVertex& v) {
      if constexpr (within_screen)
        points[n++] = {RoundWithinScreen(v.x), RoundWithinScreen(v.y) - r.top};
      else
        points[n++] = {ArcChordWalk::Round(v.x), ArcChordWalk::Round(v.y) - r.top};
    });
    ChordsThrough<mode, tabled>(r, chords, points.data(), n, source);
    points[0] = points[n - 1];
  }
  if (run.closes)
    StepsInside<mode>(r, points[0].x, points[0].y, run.end.x, run.end.y - r.top, source);
}

}  // namespace

const ImageRaster::KeptRun* ImageRaster::NextKept(const ArcChordRun& run) const {
  if (kept_next_ >= kept_runs_.size()) return nullptr;
  // The runs and their moves are read in order between the pixels written since, which push them
  // out of the cache: a run is asked for a few runs ahead of its turn, its moves one run later.
  if (kept_next_ + kRunsAhead < kept_runs_.size()) {
    platform::AskFor(kept_runs_[kept_next_ + kRunsAhead]);
    const KeptRun& sooner = kept_runs_[kept_next_ + kRunsAhead - 1];
    // Two bytes for every three moves, and a byte for each of the last one or two.
    platform::AskForBytes(kept_moves_.Data() + sooner.first, sooner.pixels / 3 * 2 + 2);
  }
  const KeptRun& kept = kept_runs_[kept_next_];
  if (kept.run.first.x == run.first.x && kept.run.first.y == run.first.y &&
      kept.run.closes == run.closes &&
      (!run.closes || (kept.run.end.x == run.end.x && kept.run.end.y == run.end.y)) &&
      ArcChordWalk::SameVertices(kept.run, run))
    return &kept;
  return nullptr;
}

const ImageRaster::KeptRun* ImageRaster::KeptMoves(const ArcChordRun& run,
                                                   const ArcChordWalk::Box& box,
                                                   const KeptRun* next) {
  if (next != nullptr) {
    ++kept_next_;
    return next;
  }
  const std::size_t at = kept_next_;
  if (at < kept_runs_.size()) {
    // Unlike the run drawn here last time: from here on the runs are kept anew.
    kept_moves_.Resize(kept_runs_[at].first);
    kept_runs_.resize(at);
  }
  if (kept_runs_.size() >= kMostKeptRuns) return nullptr;
  const std::size_t first = kept_moves_.Size();
  SurfacePoint last = run.first;
  ArcChordWalk(run).Each(0, run.count, [&](long, const ArcVertex& v) {
    const SurfacePoint p{RoundWithinScreen(v.x), RoundWithinScreen(v.y)};
    kept_moves_.AppendLine(p.x - last.x, p.y - last.y);
    last = p;
  });
  if (run.closes) kept_moves_.AppendLine(run.end.x - last.x, run.end.y - last.y);
  const std::size_t moves = kept_moves_.Size() - first;
  if (kept_moves_.Size() > kMostKeptMoves) {
    kept_moves_.Resize(first);
    return nullptr;
  }
  // Each chord writes a pixel a step, and its last move lands where the next one starts: on the
  // end pixel when the run closes, else on the last vertex, which no chord writes.
  const std::size_t pixels = run.closes ? moves + 1 : moves;
  kept_moves_.PackTriples(first, pixels == 0 ? 0 : pixels - 1);
  kept_runs_.push_back({run, first, pixels, box});
  ++kept_next_;
  return &kept_runs_.back();
}

void ImageRaster::MakeMoveOffsets(qsizetype stride) {
  move_offsets_ = ChordMoves::Offsets(stride);
  move_triples_ = ChordMoves::Triples(stride);
  move_stride_ = stride;
}

void ImageRaster::ThinRunAcross(const Raster& r, const ArcChordRun& run, ColourValue colour,
                                const ArcChordWalk::Box& box, const KeptRun* next) {
  const bool within_screen =
      r.width <= kScreenLimit && std::int64_t{r.top} + r.height <= kScreenLimit;
  const KeptRun* const kept = within_screen ? KeptMoves(run, box, next) : nullptr;
  if (kept == nullptr) {
    RunChords(r, run, colour);
    return;
  }
  MovesOn(r);
  const quint32 source = SourceOf(colour);
  const std::uint8_t* const moves = kept_moves_.Data() + kept->first;
  WithMode(raster_mode_, [&](auto mode) {
    FollowTriplesClipped<decltype(mode)::value>(r, run.first.x, run.first.y - r.top, moves,
                                                kept->pixels, move_triples_, move_offsets_.data(),
                                                source);
  });
}

void ImageRaster::ThinRunInside(const Raster& r, const ArcChordRun& run, quint32 source,
                                const ArcChordWalk::Box& box, const KeptRun* next) {
  const bool within_screen =
      r.width <= kScreenLimit && std::int64_t{r.top} + r.height <= kScreenLimit;
  if (within_screen) {
    if (const KeptRun* kept = KeptMoves(run, box, next)) {
      MovesOn(r);
      quint32* const p =
          r.bits + static_cast<qsizetype>(run.first.y - r.top) * r.stride + run.first.x;
      const std::uint8_t* const moves = kept_moves_.Data() + kept->first;
      WithMode(raster_mode_, [&](auto mode) {
        FollowTriples<decltype(mode)::value>(p, moves, kept->pixels, move_triples_,
                                             move_offsets_.data(), source);
      });
      return;
    }
  }
  const bool tabled = within_screen && r.stride <= ShortChordSteps::kWidestStride;
  if (tabled && short_chords_.Stride() != r.stride) short_chords_ = ShortChordSteps(r.stride);
  WithMode(raster_mode_, [&](auto mode) {
    if (tabled)
      RunInside<decltype(mode)::value, true, true>(r, short_chords_, run, source);
    else if (within_screen)
      RunInside<decltype(mode)::value, true, false>(r, short_chords_, run, source);
    else
      RunInside<decltype(mode)::value, false, false>(r, short_chords_, run, source);
    if (run.closes)
      Combine<decltype(mode)::value>(
          r.bits[static_cast<qsizetype>(run.end.y - r.top) * r.stride + run.end.x], source);
  });
}

void ImageRaster::ThinLine(const Raster& r, quint32 source, int x1, int y1_on_image, int x2,
                           int y2_on_image) {
  // Rows counted from the raster's first: the steps are the same, moved by whole rows.
  const std::int64_t y1 = std::int64_t{y1_on_image} - r.top;
  const std::int64_t y2 = std::int64_t{y2_on_image} - r.top;
  // Most lines (the chords of arcs above all) lie wholly on the image: every step is drawn.
  if (static_cast<unsigned>(x1) < static_cast<unsigned>(r.width) &&
      static_cast<unsigned>(x2) < static_cast<unsigned>(r.width) &&
      static_cast<std::uint64_t>(y1) < static_cast<std::uint64_t>(r.height) &&
      static_cast<std::uint64_t>(y2) < static_cast<std::uint64_t>(r.height)) {
    WithMode(raster_mode_, [&](auto mode) {
      StepsInside<decltype(mode)::value>(r, x1, static_cast<int>(y1), x2, static_cast<int>(y2),
                                         source);
    });
    return;
  }
  if ((y1 < 0 && y2 < 0) || (y1 >= r.height && y2 >= r.height)) return;
  // Midpoint steps along the longer axis, from the first point up to, not including, the last;
  // the minor coordinate of step k is worked out directly, so the steps off the image are skipped
  // however long the line is.
  const std::int64_t dx = std::int64_t{x2} - x1, dy = y2 - y1;
  const bool x_major = std::abs(dx) >= std::abs(dy);
  const std::int64_t major = x_major ? std::abs(dx) : std::abs(dy);
  const std::int64_t minor = x_major ? std::abs(dy) : std::abs(dx);
  const int major_step = (x_major ? dx : dy) < 0 ? -1 : 1;
  const int minor_step = (x_major ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t major_start = x_major ? x1 : y1;
  const std::int64_t minor_start = x_major ? y1 : x1;
  const std::int64_t major_limit = x_major ? r.width : r.height;
  const std::int64_t minor_limit = x_major ? r.height : r.width;
  std::int64_t k_from = 0, k_to = major;  // k_to excluded
  if (!StepsOnImage(major_start, major_step, major_limit, minor_start, minor_step, minor_limit,
                    major, minor, k_from, k_to))
    return;
  k_from = std::max<std::int64_t>(k_from, 0);
  WithMode(raster_mode_, [&](auto mode) {
    Steps<decltype(mode)::value>(r, x_major, major_start, major_step, minor_start, minor_step,
                                 major, minor, k_from, k_to, source);
  });
}

namespace {

// Writes the runs of rows first_row on, each clipped to the raster.
template <RasterMode mode, typename RunOf>
void StrokeRows(const Raster& r, int first_row, int last_row, RunOf&& run_of, quint32 source) {
  const int first = std::max(r.top, first_row);
  const int last = std::min(r.top + r.height - 1, last_row);
  for (int y = first; y <= last; ++y) {
    int from = 0, to = -1;
    if (!run_of(y, from, to)) continue;
    from = std::max(0, from);
    to = std::min(r.width - 1, to);
    quint32* row = r.bits + static_cast<qsizetype>(y - r.top) * r.stride;
    for (int x = from; x <= to; ++x) Combine<mode>(row[x], source);
  }
}

}  // namespace

void ImageRaster::WideLine(int x1, int y1, int x2, int y2, int width, ColourValue colour) {
  const quint32 source = SourceOf(colour);
  const Raster r = Target();
  const KeptStrokes::Rows kept = kept_strokes_.Of(x1, y1, x2, y2, width);
  if (!kept.runs.empty()) {
    const int last_row = kept.first_row + static_cast<int>(kept.runs.size()) - 1;
    // Most strokes lie wholly on the raster: their runs are written as they stand.
    if (kept.first_row >= r.top && last_row < r.top + r.height && kept.left >= 0 &&
        kept.right < r.width) {
      WithMode(raster_mode_, [&](auto mode) {
        quint32* row = r.bits + static_cast<qsizetype>(kept.first_row - r.top) * r.stride;
        for (const KeptStrokes::Run& run : kept.runs) {
          for (int x = run.from; x <= run.to; ++x) Combine<decltype(mode)::value>(row[x], source);
          row += r.stride;
        }
      });
      return;
    }
    auto run_of = [&](int y, int& from, int& to) {
      const KeptStrokes::Run& run = kept.runs[static_cast<std::size_t>(y - kept.first_row)];
      from = run.from;
      to = run.to;
      return from <= to;
    };
    WithMode(raster_mode_, [&](auto mode) {
      StrokeRows<decltype(mode)::value>(r, kept.first_row, last_row, run_of, source);
    });
    return;
  }
  const PenStroke stroke(x1, y1, x2, y2, width);
  auto run_of = [&](int y, int& from, int& to) { return stroke.Row(y, from, to); };
  WithMode(raster_mode_, [&](auto mode) {
    StrokeRows<decltype(mode)::value>(r, stroke.FirstRow(), stroke.LastRow(), run_of, source);
  });
}

void ImageRaster::Pixel(int x, int y, ColourValue colour) {
  // Single pixels (the last pixel of every line above all) in the one-pixel pen.
  if (pen_width_ <= 1 && horizontal_unit_ == 1.0) {
    const Raster r = Target();
    const std::int64_t row = std::int64_t{y} - r.top;
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(r.width) ||
        static_cast<std::uint64_t>(row) >= static_cast<std::uint64_t>(r.height))
      return;
    const quint32 source = SourceOf(colour);
    quint32& pixel = r.bits[row * r.stride + x];
    WithMode(raster_mode_, [&](auto mode) { Combine<decltype(mode)::value>(pixel, source); });
    return;
  }
  DotOrPaint(x, y, colour);
}

void ImageRaster::DotOrPaint(int x, int y, ColourValue colour) {
  const int width = std::max(1, pen_width_);
  if (horizontal_unit_ == 1.0 && width <= kLargestDirectDot) {
    const Raster r = Target();
    const std::int64_t row = std::int64_t{y} - r.top;
    if (row < -kLargestDirectDot || row > r.height + kLargestDirectDot) return;
    const quint32 source = SourceOf(colour);
    WithMode(raster_mode_, [&](auto mode) {
      Dot<decltype(mode)::value>(r, x, static_cast<int>(row), width, source);
    });
    return;
  }
  DrawWhole([&] {
    QPainter& p = Painter();
    Prepare(p, colour, true);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(raster_mode_ == RasterMode::kBlack ? kBlackColour : colour));
    pen_set_ = false;
    if (width == 1) {
      p.drawRect(x, y, 1, 1);
      return;
    }
    const double r = width / 2.0;
    p.drawEllipse(QRectF(x + 0.5 - r, y + 0.5 - r, width, width));
  });
}

void ImageRaster::Circle(int cx, int cy, int radius, ColourValue colour) {
  DrawWhole([&] {
    QPainter& p = Painter();
    Prepare(p, colour, false);
    p.drawEllipse(QPoint(cx, cy), radius, radius);
  });
}

const ImageRaster::MadeFont& ImageRaster::MakeFont(const FontSpec& spec) const {
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    if (SameFont(fonts_[i]->spec, spec)) {
      // Most recent first.
      if (i > 0)
        std::rotate(fonts_.begin(), fonts_.begin() + static_cast<std::ptrdiff_t>(i),
                    fonts_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return *fonts_.front();
    }
  }
  QFont f(QString::fromStdString(spec.face));
  f.setPixelSize(std::max(1, std::abs(spec.height == 0 ? 13 : spec.height)));
  f.setWeight(spec.weight >= 600 ? QFont::Bold : QFont::Normal);
  f.setItalic(spec.italic);
  f.setUnderline(spec.underline);
  f.setStrikeOut(spec.strike_out);
  f.setStyleStrategy(QFont::NoAntialias);
  if (spec.width > 0) {
    // The logical font asks for an average character width; Qt stretches to reach it.
    const int natural = QFontMetrics(f).averageCharWidth();
    if (natural > 0) f.setStretch(std::clamp(100 * spec.width / natural, 1, 4000));
  }
  constexpr std::size_t kKeptFonts = 12;
  if (fonts_.size() >= kKeptFonts) fonts_.pop_back();
  fonts_.insert(fonts_.begin(),
                std::make_unique<MadeFont>(MadeFont{spec, f, QFontMetrics(f), {}, {}}));
  return *fonts_.front();
}

void ImageRaster::SetFont(const FontSpec& font) {
  // Dimensions select the same font again and again: the made font stays.
  if (font_ != nullptr && SameFont(font, font_spec_)) return;
  font_spec_ = font;
  font_ = nullptr;
}

namespace {
// Bounds on what a font keeps of its texts; beyond them it starts afresh.
constexpr std::size_t kKeptTexts = 4096;

// Whether no pixel of a painted row was written at all, not even its alpha byte. Most rows of a
// text's box are the room left above and below it, and most of a written row the room beside its
// letters: eight pixels are taken together rather than looked at one by one.
bool BlankRow(const quint32* line, int width) {
  std::uint64_t any = 0;
  int col = 0;
  for (; col + 8 <= width; col += 8) {
    std::uint64_t eight[4];
    std::memcpy(eight, line + col, sizeof eight);
    any |= eight[0] | eight[1] | eight[2] | eight[3];
  }
  for (; col < width; ++col) any |= line[col];
  return any == 0;
}

// The first pixel from `col` on with a colour, or `width`.
int NextWritten(const quint32* line, int col, int width) {
  while (col + 4 <= width &&
         ((line[col] | line[col + 1] | line[col + 2] | line[col + 3]) & 0xffffffu) == 0)
    col += 4;
  while (col < width && (line[col] & 0xffffffu) == 0) ++col;
  return col;
}

// Texts covering a larger box than this (a few, zoomed far in) are drawn each time.
constexpr qint64 kLargestMaskArea = 1 << 22;
}  // namespace

TextSize ImageRaster::MeasureText(std::string_view text) const {
  const MadeFont& made = CurrentFont();
  if (auto it = made.widths.find(text); it != made.widths.end())
    return {it->second, made.metrics.height()};
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const int width = made.metrics.horizontalAdvance(s);
  if (made.widths.size() >= kKeptTexts) made.widths.clear();
  made.widths.emplace(std::string(text), width);
  return {width, made.metrics.height()};
}

int ImageRaster::WidthIn(const FontSpec& font, std::string_view text) {
  SetFont(font);
  return MeasureText(text).width;
}

void ImageRaster::PaintText(QPainter& painter, int x, int y, std::string_view text) {
  const MadeFont& made = CurrentFont();
  painter.setFont(made.font);
  painter.save();
  painter.translate(x, y);
  // The escapement turns counter-clockwise on a screen whose y runs downward.
  if (font_spec_.escapement != 0) painter.rotate(-font_spec_.escapement / 10.0);
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  painter.drawText(0, made.metrics.ascent(), s);
  painter.restore();
}

void ImageRaster::AskForLaterMasks() const {
  // The slots, masks and pixel offsets are read in order between the pixels written since, which
  // push them out of the cache. Each is asked for a text before it is read: the slot three texts
  // ahead, the mask of the one two ahead, the offsets of the next one.
  if (const WrittenMask* later = written_masks_.Ahead(2)) platform::AskFor(*later);
  if (const WrittenMask* later = written_masks_.Ahead(1);
      later != nullptr && later->mask != nullptr)
    platform::AskFor(*later->mask);
  if (const WrittenMask* next = written_masks_.Ahead(0); next != nullptr && next->mask != nullptr) {
    const std::vector<qsizetype>& offsets = next->mask->offsets;
    platform::AskForBytes(offsets.data(), offsets.size() * sizeof(qsizetype));
  }
}

// Its rows lie above any raster's: it is passed over at once.
const ImageRaster::TextMask ImageRaster::kNoPixels = [] {
  TextMask none;
  none.low_dy = none.high_dy = std::numeric_limits<int>::min();
  return none;
}();

inline const ImageRaster::TextMask* ImageRaster::MaskOf(std::string_view text, int x, int y) {
  WrittenMask* slot = written_masks_.Next();
  AskForLaterMasks();
  if (slot != nullptr && slot->mask != nullptr && slot->text == text &&
      SameFont(slot->font, font_spec_))
    return slot->mask.get();
  return NewMaskOf(slot, text, x, y);
}

const ImageRaster::TextMask* ImageRaster::NewMaskOf(WrittenMask* slot, std::string_view text, int x,
                                                    int y) {
  // A text that missed the raster in the last picture mostly misses it again: its box is kept in
  // place of a mask, and it is not measured again.
  if (slot != nullptr && slot->missed.rows > 0 && slot->text == text &&
      SameFont(slot->font, font_spec_) && Misses(slot->missed, x, y))
    return &kNoPixels;
  MaskBox missed;
  std::shared_ptr<const TextMask> mask = FontMaskOf(text, x, y, missed);
  if (slot != nullptr) {
    slot->font = font_spec_;
    slot->text.assign(text);
    slot->mask = mask;
    slot->missed = missed;
  }
  return missed.rows > 0 ? &kNoPixels : mask.get();
}

bool ImageRaster::Misses(const MaskBox& box, int x, int y) {
  const Raster r = Target();
  const std::int64_t left = std::int64_t{x} + box.left;
  const std::int64_t top = std::int64_t{y} + box.top;
  return RowsMiss(r, top, top + box.rows - 1) || left + box.width <= 0 || left >= r.width;
}

std::shared_ptr<const ImageRaster::TextMask> ImageRaster::FontMaskOf(std::string_view text, int x,
                                                                     int y, MaskBox& missed) {
  const MadeFont& made = CurrentFont();
  if (auto it = made.masks.find(text); it != made.masks.end()) return it->second;

  // The text's box with a character height of room on every side for overhangs, turned.
  const double advance = mask_measure_ != nullptr
                             ? mask_measure_->WidthIn(font_spec_, text)
                             : made.metrics.horizontalAdvance(QString::fromUtf8(
                                   text.data(), static_cast<qsizetype>(text.size())));
  const double height = made.metrics.height();
  const double pad = height + 2.0;
  QTransform turn;
  if (font_spec_.escapement != 0) turn.rotate(-font_spec_.escapement / 10.0);
  const QRectF box = turn.mapRect(QRectF(-pad, -pad, advance + 2 * pad, height + 2 * pad));
  const int left = static_cast<int>(std::floor(box.left()));
  const int top = static_cast<int>(std::floor(box.top()));
  const int width = static_cast<int>(std::ceil(box.right())) - left + 1;
  const int rows = static_cast<int>(std::ceil(box.bottom())) - top + 1;
  if (static_cast<qint64>(width) * rows > kLargestMaskArea) return nullptr;
  // The bands write every text into their rows, and a text lies in one or two of them: the others
  // make no mask of it. Only after the test above, which every band must pass alike to meet at
  // the texts drawn whole.
  if (const MaskBox painted{left, top, width, rows}; meeting_ != nullptr && Misses(painted, x, y)) {
    missed = painted;
    return nullptr;
  }

  // The canvas lies on the scratch pixels, which are all 0 between masks: a text's box is mostly
  // room that it leaves blank, so it is not filled afresh for every text, and only the rows
  // written are cleared afterwards. A box larger than the scratch keeps (zoomed far in) has
  // pixels of its own.
  const qsizetype area = static_cast<qsizetype>(width) * rows;
  std::vector<quint32> own;
  std::vector<quint32>& pixels = area <= kMaskScratchArea ? mask_scratch_ : own;
  if (static_cast<qsizetype>(pixels.size()) < area) pixels.resize(static_cast<std::size_t>(area));
  {
    QImage canvas(reinterpret_cast<uchar*>(pixels.data()), width, rows,
                  static_cast<qsizetype>(width) * 4, QImage::Format_RGB32);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setPen(QPen(QColor(255, 255, 255)));
    PaintText(painter, -left, -top, text);
  }
  auto mask = std::make_shared<TextMask>();
  for (int row = 0; row < rows; ++row) {
    quint32* line = pixels.data() + static_cast<qsizetype>(row) * width;
    if (BlankRow(line, width)) continue;
    int col = 0;
    while (col < width) {
      col = NextWritten(line, col, width);
      const int from = col;
      while (col < width && (line[col] & 0xffffffu) != 0) ++col;
      if (col > from) mask->runs.push_back({row + top, from + left, col + left});
    }
    std::fill_n(line, width, 0u);
  }
  if (!mask->runs.empty()) {
    mask->low_dy = mask->runs.front().dy;
    mask->high_dy = mask->runs.back().dy;
    mask->low_dx = mask->runs.front().dx_from;
    mask->high_dx = mask->runs.front().dx_to;
    for (const TextRun& run : mask->runs) {
      mask->low_dx = std::min(mask->low_dx, run.dx_from);
      mask->high_dx = std::max(mask->high_dx, run.dx_to);
    }
  }
  if (made.masks.size() >= kKeptTexts) made.masks.clear();
  return made.masks.emplace(std::string(text), std::move(mask)).first->second;
}

namespace {

template <RasterMode mode>
void Runs(const Raster& r, const ImageRaster::TextMask& mask, int x, int y, quint32 source) {
  if (RowsMiss(r, std::int64_t{y} + mask.low_dy, std::int64_t{y} + mask.high_dy)) return;
  // Most texts lie wholly on the raster: their runs are written as they stand.
  const std::int64_t corner_row = std::int64_t{y} - r.top;
  if (corner_row + mask.low_dy >= 0 && corner_row + mask.high_dy < r.height &&
      std::int64_t{x} + mask.low_dx >= 0 && std::int64_t{x} + mask.high_dx <= r.width) {
    if (mask.offsets_stride != r.stride) {
      mask.offsets.clear();
      for (const ImageRaster::TextRun& run : mask.runs)
        for (int dx = run.dx_from; dx < run.dx_to; ++dx)
          mask.offsets.push_back(static_cast<qsizetype>(run.dy) * r.stride + dx);
      mask.offsets_stride = r.stride;
    }
    // An index, not a pointer: the corner itself may lie off the image.
    const qsizetype corner = static_cast<qsizetype>(corner_row) * r.stride + x;
    for (const qsizetype offset : mask.offsets) Combine<mode>(r.bits[corner + offset], source);
    return;
  }
  for (const ImageRaster::TextRun& run : mask.runs) {
    const std::int64_t py = std::int64_t{y} + run.dy - r.top;
    if (py < 0 || py >= r.height) continue;
    const int from = std::max(0, x + run.dx_from);
    const int to = std::min(r.width, x + run.dx_to);
    quint32* row = r.bits + static_cast<qsizetype>(py) * r.stride;
    for (int px = from; px < to; ++px) Combine<mode>(row[px], source);
  }
}

}  // namespace

void ImageRaster::DrawMask(const TextMask& mask, int x, int y, ColourValue colour) {
  const quint32 source = SourceOf(colour);
  const Raster r = Target();
  WithMode(raster_mode_, [&](auto mode) { Runs<decltype(mode)::value>(r, mask, x, y, source); });
}

void ImageRaster::Text(int x, int y, std::string_view text, ColourValue colour) {
  if (horizontal_unit_ == 1.0) {
    if (const TextMask* mask = MaskOf(text, x, y)) {
      DrawMask(*mask, x, y, colour);
      return;
    }
  }
  DrawWhole([&] {
    QPainter& p = Painter();
    Prepare(p, colour, true);
    PaintText(p, x, y, text);
    pen_set_ = false;
  });
}

void ImageRaster::SetPointer(SurfacePointer pointer) {
  (void)pointer;  // the window's surface shows the pointer
}

void ImageRaster::Refresh() {
  EndPainting();
}

}  // namespace marvane::tessmark

namespace marvane::tessmark {

const ImageRaster::MadeFont& ImageRaster::CurrentFont() const {
  if (font_ == nullptr) font_ = &MakeFont(font_spec_);
  return *font_;
}

}  // namespace marvane::tessmark
