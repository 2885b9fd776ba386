#include "tessmark/toolpath/raster_region.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "tessmark/geometry/intersections.h"

namespace marvane::tessmark {
namespace {

// Elements nearer each other than this meet.
constexpr double kMeet = 1e-7;
// A scan direction off the drawing's grid, so that the places tested seldom meet a vertex end on.
constexpr double kRoleScanAngle = 0.0137;
// Enough element middles to outvote the few that lie on another chain.
constexpr int kRoleSamples = 15;

constexpr double kDegree = std::numbers::pi / 180;

bool Drawable(const ChainElement& e) {
  return e.Kind == ChainElementKind::kLine || e.Kind == ChainElementKind::kArc;
}

// An arc as anticlockwise from `From` through `Sweep` degrees.
struct ArcSpan {
  double Cx = 0, Cy = 0, R = 0, From = 0, Sweep = 0;
};

ArcSpan SpanOf(const ChainElement& arc) {
  const bool anticlockwise = arc.D[6] > 0;
  const double from = anticlockwise ? arc.D[7] : arc.D[8];
  const double to = anticlockwise ? arc.D[8] : arc.D[7];
  double sweep = DegreesWithinTurn(to - from);
  if (sweep == 0) sweep = 360;
  return {arc.D[3], arc.D[4], std::fabs(arc.D[6]), DegreesWithinTurn(from), sweep};
}

bool OnArc(const ArcSpan& a, double x, double y) {
  const double slack = a.R > 0 ? kMeet / a.R / kDegree : 360;
  const double turn = DegreesWithinTurn(std::atan2(y - a.Cy, x - a.Cx) / kDegree - a.From);
  return turn <= a.Sweep + slack || turn >= 360 - slack;
}

std::pair<double, double> MiddleOf(const ChainElement& e) {
  if (e.Kind == ChainElementKind::kArc) {
    const ArcSpan a = SpanOf(e);
    const double m = (a.From + a.Sweep / 2) * kDegree;
    return {a.Cx + a.R * std::cos(m), a.Cy + a.R * std::sin(m)};
  }
  return {(e.D[1] + e.D[4]) / 2, (e.D[2] + e.D[5]) / 2};
}

// Whether the line's infinite carrier meets the arc at a point within the line's ends.
bool LineCrossesArc(const ChainElement& line, const ChainElement& arc) {
  const ArcSpan a = SpanOf(arc);
  const double x1 = line.D[1], y1 = line.D[2];
  const double dx = line.D[4] - x1, dy = line.D[5] - y1;
  const double length = std::hypot(dx, dy);
  if (!(length > 0)) return false;
  const double ux = dx / length, uy = dy / length;
  const double along = (a.Cx - x1) * ux + (a.Cy - y1) * uy;
  const double fx = x1 + along * ux, fy = y1 + along * uy;
  const double off = std::hypot(a.Cx - fx, a.Cy - fy);
  if (off > a.R + kMeet) return false;
  const double half = std::sqrt(std::max(0.0, a.R * a.R - off * off));
  for (const double s : {-half, half}) {
    const double t = along + s;
    if (t < -kMeet || t > length + kMeet) continue;
    if (OnArc(a, x1 + t * ux, y1 + t * uy)) return true;
  }
  return false;
}

bool ArcsCross(const ChainElement& first, const ChainElement& second) {
  const ArcSpan a = SpanOf(first), b = SpanOf(second);
  const double dx = b.Cx - a.Cx, dy = b.Cy - a.Cy;
  const double d = std::hypot(dx, dy);
  // Arcs of one circle: overlapping stretches are taken as meeting.
  if (d < kMeet) return std::fabs(a.R - b.R) < kMeet;
  if (d > a.R + b.R + kMeet || d < std::fabs(a.R - b.R) - kMeet) return false;
  const double along = (d * d + a.R * a.R - b.R * b.R) / (2 * d);
  const double half = std::sqrt(std::max(0.0, a.R * a.R - along * along));
  const double mx = a.Cx + along * dx / d, my = a.Cy + along * dy / d;
  for (const double s : {-half, half}) {
    const double x = mx - s * dy / d, y = my + s * dx / d;
    if (OnArc(a, x, y) && OnArc(b, x, y)) return true;
  }
  return false;
}

bool LinesCross(const ChainElement& p, const ChainElement& q) {
  const double rx = p.D[4] - p.D[1], ry = p.D[5] - p.D[2];
  const double sx = q.D[4] - q.D[1], sy = q.D[5] - q.D[2];
  const double denominator = rx * sy - ry * sx;
  if (denominator == 0) return false;  // parallel: only the ends can meet
  const double qx = q.D[1] - p.D[1], qy = q.D[2] - p.D[2];
  const double t = (qx * sy - qy * sx) / denominator;
  const double u = (qx * ry - qy * rx) / denominator;
  return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

bool ElementsMeet(const ChainElement& a, const ChainElement& b) {
  for (const auto& [x, y] : {ChainElementStart(a), ChainElementEnd(a)})
    if (ElementDistance(b, x, y) < kMeet) return true;
  for (const auto& [x, y] : {ChainElementStart(b), ChainElementEnd(b)})
    if (ElementDistance(a, x, y) < kMeet) return true;
  const bool a_arc = a.Kind == ChainElementKind::kArc, b_arc = b.Kind == ChainElementKind::kArc;
  if (a_arc && b_arc) return ArcsCross(a, b);
  if (a_arc) return LineCrossesArc(b, a);
  if (b_arc) return LineCrossesArc(a, b);
  return LinesCross(a, b);
}

struct Box {
  double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
  int Element = 0;
};

Box BoxOf(const ChainElement& e, int index) {
  if (e.Kind == ChainElementKind::kArc) {
    const double r = std::fabs(e.D[6]);
    return {e.D[3] - r, e.D[3] + r, e.D[4] - r, e.D[4] + r, index};
  }
  return {std::min(e.D[1], e.D[4]), std::max(e.D[1], e.D[4]), std::min(e.D[2], e.D[5]),
          std::max(e.D[2], e.D[5]), index};
}

}  // namespace

std::vector<int> ChainRoles(const ChainArray& drawn, const std::vector<int>& chain_of, int chains) {
  std::vector<int> roles(static_cast<std::size_t>(chains) + 1, 1);
  const ScanLineIndex index(drawn, chain_of, kRoleScanAngle);
  const double c = std::cos(kRoleScanAngle * kDegree), s = std::sin(kRoleScanAngle * kDegree);
  std::vector<std::vector<int>> elements(static_cast<std::size_t>(chains) + 1);
  for (int i = 1; i <= drawn.Count; ++i)
    if (Drawable(drawn[i]))
      elements[static_cast<std::size_t>(chain_of[static_cast<std::size_t>(i)])].push_back(i);
  for (int chain = 1; chain <= chains; ++chain) {
    const std::vector<int>& own = elements[static_cast<std::size_t>(chain)];
    if (own.empty()) continue;
    const std::size_t samples = std::min<std::size_t>(own.size(), kRoleSamples);
    int inside_odd = 0, inside_even = 0;
    for (std::size_t k = 0; k < samples; ++k) {
      const auto [x, y] = MiddleOf(drawn[own[k * own.size() / samples]]);
      const double along = x * c + y * s;
      std::vector<int> before(static_cast<std::size_t>(chains) + 1, 0);
      bool clear = true;
      for (const ScanHit& hit : index.HitsOfEveryElement(x, y)) {
        if (hit.Chain == chain) continue;
        // A middle lying on another chain tells nothing of its side.
        if (std::fabs(hit.Along - along) < kMeet) clear = false;
        if (hit.Along < along) ++before[static_cast<std::size_t>(hit.Chain)];
      }
      if (!clear) continue;
      int around = 0;
      for (const int n : before) around += n % 2;
      ++(around % 2 ? inside_odd : inside_even);
    }
    roles[static_cast<std::size_t>(chain)] = inside_odd > inside_even ? -1 : 1;
  }
  return roles;
}

std::vector<ScanHit> RegionEdges(const std::vector<ScanHit>& hits, const std::vector<int>& roles) {
  std::vector<ScanHit> edges;
  std::vector<bool> inside(roles.size(), false);
  int sum = 0;
  for (const ScanHit& hit : hits) {
    const auto chain = static_cast<std::size_t>(hit.Chain);
    if (chain >= roles.size()) return {};
    const bool was = sum >= 1;
    inside[chain] = !inside[chain];
    sum += inside[chain] ? roles[chain] : -roles[chain];
    if (was != (sum >= 1)) edges.push_back(hit);
  }
  if (sum >= 1 || edges.size() % 2 != 0) return {};
  return edges;
}

std::vector<bool> CrossedElements(const ChainArray& chains, const std::vector<int>& chain_of) {
  std::vector<bool> crossed(static_cast<std::size_t>(chains.Count) + 1, false);
  std::vector<Box> boxes;
  for (int i = 1; i <= chains.Count; ++i)
    if (Drawable(chains[i])) boxes.push_back(BoxOf(chains[i], i));
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.MinX < b.MinX; });
  const auto chain = [&](int element) { return chain_of[static_cast<std::size_t>(element)]; };
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Box& a = boxes[i];
    for (std::size_t j = i + 1; j < boxes.size() && boxes[j].MinX <= a.MaxX + kMeet; ++j) {
      const Box& b = boxes[j];
      if (chain(a.Element) == chain(b.Element)) continue;
      if (b.MinY > a.MaxY + kMeet || a.MinY > b.MaxY + kMeet) continue;
      if (!ElementsMeet(chains[a.Element], chains[b.Element])) continue;
      crossed[static_cast<std::size_t>(a.Element)] = true;
      crossed[static_cast<std::size_t>(b.Element)] = true;
    }
  }
  return crossed;
}

}  // namespace marvane::tessmark
