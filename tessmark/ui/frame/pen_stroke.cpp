#include "tessmark/ui/frame/pen_stroke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace marvane::tessmark {

namespace {

// Where a x + b lies within [low, high], narrowed into [from, to]; false when nowhere.
bool Narrow(double a, double b, double low, double high, double& from, double& to) {
  if (a == 0) return b >= low && b <= high;
  double p = (low - b) / a;
  double q = (high - b) / a;
  if (p > q) std::swap(p, q);
  from = std::max(from, p);
  to = std::min(to, q);
  return from <= to;
}

// Floor and ceiling of a value within the int range.
int FloorOf(double v) {
  const int i = static_cast<int>(v);
  return v < i ? i - 1 : i;
}
int CeilingOf(double v) {
  const int i = static_cast<int>(v);
  return v > i ? i + 1 : i;
}

}  // namespace

PenStroke::PenStroke(int x1, int y1, int x2, int y2, int pen_width)
    : x1_(x1),
      y1_(y1),
      x2_(x2),
      y2_(y2),
      dx_(static_cast<double>(x2) - x1),
      dy_(static_cast<double>(y2) - y1),
      length2_(dx_ * dx_ + dy_ * dy_),
      inverse_length2_(length2_ > 0 ? 1.0 / length2_ : 0.0),
      length_(std::sqrt(length2_)),
      ux_(length_ > 0 ? dx_ / length_ : 0.0),
      uy_(length_ > 0 ? dy_ / length_ : 0.0),
      radius_(pen_width / 2.0),
      radius2_(radius_ * radius_),
      slanted_(ux_ != 0 && uy_ != 0) {
  const double reach = std::ceil(radius_) + 1;
  first_row_ = static_cast<int>(std::floor(std::min(y1_, y2_) - reach));
  last_row_ = static_cast<int>(std::ceil(std::max(y1_, y2_) + reach));
  if (slanted_) {
    // With ry the row's offset from y1: across the segment, x (ux, uy) rotated lies within the
    // radius where x = x1 + ry ux / uy -+ radius / uy; along it, where x = x1 - ry uy / ux, up to
    // length / ux further on.
    across_slope_ = ux_ / uy_;
    along_slope_ = -uy_ / ux_;
    across_low_ = -radius_ / uy_;
    across_high_ = radius_ / uy_;
    along_low_ = 0.0;
    along_high_ = length_ / ux_;
    if (across_low_ > across_high_) std::swap(across_low_, across_high_);
    if (along_low_ > along_high_) std::swap(along_low_, along_high_);
  }
}

bool PenStroke::Covers(int x, int y) const {
  const double px = x + 0.5, py = y + 0.5;
  const double t = std::clamp(((px - x1_) * dx_ + (py - y1_) * dy_) * inverse_length2_, 0.0, 1.0);
  const double qx = x1_ + t * dx_ - px;
  const double qy = y1_ + t * dy_ - py;
  const double d2 = qx * qx + qy * qy;
  // A centre exactly on the border counts below and right of the stroke only, so that an odd pen
  // along a row is as wide as the pen and covers the rows QPainter fills.
  return d2 < radius2_ || (d2 == radius2_ && (qy < 0 || (qy == 0 && qx < 0)));
}

bool PenStroke::Row(int y, int& from, int& to) const {
  const double centre_y = y + 0.5;
  constexpr double kNone = std::numeric_limits<double>::infinity();
  double low = kNone, high = -kNone;
  // The two round ends.
  const double across1 = centre_y - y1_;
  if (across1 * across1 <= radius2_) {
    const double half = std::sqrt(radius2_ - across1 * across1);
    low = x1_ - half;
    high = x1_ + half;
  }
  const double across2 = centre_y - y2_;
  if (across2 * across2 <= radius2_) {
    const double half = std::sqrt(radius2_ - across2 * across2);
    low = std::min(low, x2_ - half);
    high = std::max(high, x2_ + half);
  }
  // The band between them: 0 <= along <= length and |beside| <= radius, both linear in x. A
  // slanted band is the overlap of two spans of x that move along the rows with their slopes; a
  // band along a row or a column holds a row whole or not at all, which is settled exactly.
  if (slanted_) {
    const double ry = centre_y - y1_;
    const double across_at = x1_ + ry * across_slope_;
    const double along_at = x1_ + ry * along_slope_;
    const double band_from = std::max(across_at + across_low_, along_at + along_low_);
    const double band_to = std::min(across_at + across_high_, along_at + along_high_);
    if (band_from <= band_to) {
      low = std::min(low, band_from);
      high = std::max(high, band_to);
    }
  } else if (length2_ > 0) {
    const double ry = centre_y - y1_;
    double band_from = -kNone, band_to = kNone;
    if (Narrow(ux_, -x1_ * ux_ + ry * uy_, 0.0, length_, band_from, band_to) &&
        Narrow(-uy_, x1_ * uy_ + ry * ux_, -radius_, radius_, band_from, band_to)) {
      low = std::min(low, band_from);
      high = std::max(high, band_to);
    }
  }
  if (!(low <= high)) return false;
  // Pixel x is covered when x + 0.5 lies within [low, high]. An end that falls on or next to a
  // pixel centre is settled by the exact test, so rounding in the sums above cannot add or drop
  // a pixel; elsewhere the rounding cannot matter.
  const auto close_call = [](double v) {
    const double fraction = v - FloorOf(v);
    return fraction < 1e-7 || fraction > 1 - 1e-7;
  };
  from = CeilingOf(low - 0.5);
  to = FloorOf(high - 0.5);
  const bool low_close = close_call(low - 0.5);
  const bool high_close = close_call(high - 0.5);
  if (low_close) {
    for (int k = 0; k < 2 && Covers(from - 1, y); ++k) --from;
    for (int k = 0; k < 2 && from <= to && !Covers(from, y); ++k) ++from;
  }
  if (high_close) {
    for (int k = 0; k < 2 && Covers(to + 1, y); ++k) ++to;
    for (int k = 0; k < 2 && to >= from && !Covers(to, y); ++k) --to;
  }
  // A row lying exactly on the border along a row of pixels is wholly in or wholly out. Only a
  // band along a row has such a row; elsewhere a run whose ends are no close calls holds pixel
  // centres well inside the pen.
  if (slanted_ && !low_close && !high_close) return from <= to;
  return from <= to && Covers(from, y);
}

std::size_t KeptStrokes::KeyHash::operator()(const Key& k) const noexcept {
  const auto word = [](int a, int b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
           static_cast<std::uint32_t>(b);
  };
  std::uint64_t h = word(k.x1, k.y1) * 0x9e3779b97f4a7c15ull;
  h = (h ^ (h >> 29) ^ word(k.x2, k.y2)) * 0xbf58476d1ce4e5b9ull;
  h = (h ^ (h >> 32) ^ static_cast<std::uint32_t>(k.width)) * 0x94d049bb133111ebull;
  return static_cast<std::size_t>(h ^ (h >> 31));
}

KeptStrokes::Rows KeptStrokes::Of(int x1, int y1, int x2, int y2, int pen_width) {
  // The rows a stroke may touch, as PenStroke counts them, before looking it up.
  const std::int64_t reach = (std::int64_t{pen_width} + 1) / 2 + 1;
  if (std::abs(std::int64_t{y2} - y1) + 2 * reach + 1 > kTallestKept) return {};
  const Key key{x1, y1, x2, y2, pen_width};
  const auto rows_at = [this](const Place& p) {
    return Rows{p.first_row, {runs_.data() + p.offset, p.count}, p.left, p.right};
  };
  Asked* const asked = asked_.Next();
  if (asked != nullptr && asked->fill == fill_ && asked->key == key) return rows_at(asked->place);
  if (const auto found = places_.find(key); found != places_.end()) {
    if (asked != nullptr) *asked = {key, found->second, fill_};
    return rows_at(found->second);
  }
  const PenStroke stroke(x1, y1, x2, y2, pen_width);
  const std::int64_t rows = std::int64_t{stroke.LastRow()} - stroke.FirstRow() + 1;
  if (rows > kTallestKept) return {};
  if (runs_.size() + static_cast<std::size_t>(rows) > kKeptRuns) {
    places_.clear();
    runs_.clear();
    ++fill_;
  }
  const auto offset = static_cast<std::uint32_t>(runs_.size());
  int left = 0, right = -1;
  for (int y = stroke.FirstRow(); y <= stroke.LastRow(); ++y) {
    Run run{0, -1};
    if (!stroke.Row(y, run.from, run.to)) run = {0, -1};
    if (run.from <= run.to) {
      left = left <= right ? std::min(left, run.from) : run.from;
      right = std::max(right, run.to);
    }
    runs_.push_back(run);
  }
  const Place place{stroke.FirstRow(), offset, static_cast<std::uint32_t>(rows), left, right};
  places_.emplace(key, place);
  if (asked != nullptr) *asked = {key, place, fill_};
  return rows_at(place);
}

}  // namespace marvane::tessmark
