#include "tessmark/toolpath/raster_scan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tessmark/geometry/intersections.h"

namespace marvane::tessmark {
namespace {

// Below this half chord a line only touches a circle.
constexpr double kTouch = 1e-12;
// Angles this close to an arc's end (degrees) are its end.
constexpr double kAngleEnd = 1e-10;

}  // namespace

ScanLineIndex::ScanLineIndex(const ChainArray& chains, std::vector<int> chain_of,
                             double angle_degrees)
    : chains_(chains), chain_of_(std::move(chain_of)) {
  cos_ = std::cos(angle_degrees * std::numbers::pi / 180);
  sin_ = std::sin(angle_degrees * std::numbers::pi / 180);
  chain_of_.resize(static_cast<std::size_t>(chains.Count) + 1, 0);
  for (int i = 1; i <= chains.Count; ++i) {
    const ChainElement& e = chains[i];
    Span span{0, 0, i};
    // Positions across the scan direction: u = p . n with n = (-sin, cos).
    if (e.Kind == ChainElementKind::kLine) {
      const double ua = -e.D[1] * sin_ + e.D[2] * cos_;
      const double ub = -e.D[4] * sin_ + e.D[5] * cos_;
      span.Low = std::min(ua, ub);
      span.High = std::max(ua, ub);
    } else if (e.Kind == ChainElementKind::kArc) {
      const double uc = -e.D[3] * sin_ + e.D[4] * cos_;
      const double r = std::fabs(e.D[6]);
      span.Low = uc - r;
      span.High = uc + r;
    } else {
      continue;
    }
    // An element too far out to place across the scan lines is met by none of them.
    if (!std::isfinite(span.Low) || !std::isfinite(span.High)) continue;
    by_low_.push_back(span);
  }
  by_high_ = by_low_;
  std::sort(by_low_.begin(), by_low_.end(),
            [](const Span& a, const Span& b) { return a.Low < b.Low; });
  std::sort(by_high_.begin(), by_high_.end(),
            [](const Span& a, const Span& b) { return a.High > b.High; });
}

void ScanLineIndex::Cross(int index, double u, std::vector<ScanHit>& out) const {
  const ChainElement& e = chains_[index];
  const int chain = chain_of_[static_cast<std::size_t>(index)];
  if (e.Kind == ChainElementKind::kLine) {
    const double x1 = e.D[1], y1 = e.D[2], x2 = e.D[4], y2 = e.D[5];
    if (std::round(std::hypot(x2 - x1, y2 - y1) * 1e4) == 0) return;
    const double ua = -x1 * sin_ + y1 * cos_;
    const double ub = -x2 * sin_ + y2 * cos_;
    // Half open along the line: its start position belongs to it, its end does not.
    const bool inside = ua < ub ? (u >= ua && u < ub) : ua > ub ? (u <= ua && u > ub) : false;
    if (!inside) return;
    const double t = (u - ua) / (ub - ua);
    const double x = x1 + t * (x2 - x1), y = y1 + t * (y2 - y1);
    const double along = x * cos_ + y * sin_;
    if (std::isfinite(along)) out.push_back({x, y, index, chain, along});
    return;
  }
  if (e.Kind != ChainElementKind::kArc) return;
  const double cx = e.D[3], cy = e.D[4], r = std::fabs(e.D[6]);
  const double h = u - (-cx * sin_ + cy * cos_);
  if (std::fabs(h) >= r) return;
  const double w = std::sqrt(r * r - h * h);
  if (w < kTouch) return;
  const bool anticlockwise = e.D[6] > 0;
  double sweep =
      anticlockwise ? DegreesWithinTurn(e.D[8] - e.D[7]) : DegreesWithinTurn(e.D[7] - e.D[8]);
  if (sweep == 0) sweep = 360;
  const double fx = cx - h * sin_, fy = cy + h * cos_;
  for (const double sign : {-1.0, 1.0}) {
    const double x = fx + sign * w * cos_, y = fy + sign * w * sin_;
    const double angle = std::atan2(y - cy, x - cx) * 180 / std::numbers::pi;
    double from_start =
        anticlockwise ? DegreesWithinTurn(angle - e.D[7]) : DegreesWithinTurn(e.D[7] - angle);
    if (from_start > 360 - kAngleEnd) from_start = 0;
    const double along = x * cos_ + y * sin_;
    if (from_start < sweep - kAngleEnd && std::isfinite(along))
      out.push_back({x, y, index, chain, along});
  }
}

void ScanLineIndex::Order(std::vector<ScanHit>& hits) {
  std::sort(hits.begin(), hits.end(), [](const ScanHit& a, const ScanHit& b) {
    return a.Along < b.Along || (a.Along == b.Along && a.Element < b.Element);
  });
}

std::vector<ScanHit> ScanLineIndex::HitsOfEveryElement(double x, double y) const {
  const double u = -x * sin_ + y * cos_;
  std::vector<ScanHit> hits;
  for (const Span& s : by_low_) Cross(s.Element, u, hits);
  Order(hits);
  return hits;
}

std::vector<ScanHit> ScanLineIndex::Hits(double x, double y) {
  const double u = -x * sin_ + y * cos_;
  const int direction = direction_ == 0 ? 1 : (u >= last_u_ ? 1 : -1);
  if (direction != direction_) {
    direction_ = direction;
    active_.clear();
    cursor_ = 0;
  }
  last_u_ = u;
  if (direction_ > 0) {
    while (cursor_ < by_low_.size() && by_low_[cursor_].Low <= u)
      active_.push_back(by_low_[cursor_++]);
    std::erase_if(active_, [u](const Span& s) { return s.High < u; });
  } else {
    while (cursor_ < by_high_.size() && by_high_[cursor_].High >= u)
      active_.push_back(by_high_[cursor_++]);
    std::erase_if(active_, [u](const Span& s) { return s.Low > u; });
  }
  std::vector<ScanHit> hits;
  for (const Span& s : active_) Cross(s.Element, u, hits);
  Order(hits);
  return hits;
}

}  // namespace marvane::tessmark
