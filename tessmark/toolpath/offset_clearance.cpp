#include "tessmark/toolpath/offset_clearance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace marvane::tessmark {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A line, or an arc turning by Sweep radians (anticlockwise positive) about (Cx, Cy), from
// (Sx, Sy) to (Ex, Ey).
struct ClearanceSpan {
  bool Arc = false;
  double Sx = 0, Sy = 0, Ex = 0, Ey = 0, Cx = 0, Cy = 0, R = 0, From = 0, Sweep = 0;

  double Length() const { return Arc ? R * std::fabs(Sweep) : std::hypot(Ex - Sx, Ey - Sy); }
  // The unit direction of travel at the fraction t of the way.
  void Direction(double t, double& dx, double& dy) const {
    if (!Arc) {
      const double length = Length();
      dx = (Ex - Sx) / length;
      dy = (Ey - Sy) / length;
      return;
    }
    const double a = From + Sweep * t, turn = Sweep >= 0 ? 1 : -1;
    dx = -std::sin(a) * turn;
    dy = std::cos(a) * turn;
  }
  void At(double t, double& x, double& y) const {
    if (!Arc) {
      x = Sx + (Ex - Sx) * t;
      y = Sy + (Ey - Sy) * t;
      return;
    }
    const double a = From + Sweep * t;
    x = Cx + R * std::cos(a);
    y = Cy + R * std::sin(a);
  }
  double Distance(double x, double y) const {
    if (!Arc) {
      const double lx = Ex - Sx, ly = Ey - Sy, l2 = lx * lx + ly * ly;
      const double t = l2 > 0 ? std::clamp(((x - Sx) * lx + (y - Sy) * ly) / l2, 0.0, 1.0) : 0;
      return std::hypot(x - Sx - lx * t, y - Sy - ly * t);
    }
    double turn = std::atan2(y - Cy, x - Cx) - From;
    if (Sweep < 0) turn = -turn;
    turn = std::fmod(turn, 2 * kPi);
    if (turn < 0) turn += 2 * kPi;
    if (turn <= std::fabs(Sweep)) return std::fabs(std::hypot(x - Cx, y - Cy) - R);
    return std::min(std::hypot(x - Sx, y - Sy), std::hypot(x - Ex, y - Ey));
  }
};

std::vector<ClearanceSpan> SpansOf(const ChainArray& chain) {
  std::vector<ClearanceSpan> spans;
  for (int i = 1; i <= chain.Count; ++i) {
    const ChainElement& e = chain[i];
    ClearanceSpan s;
    if (e.Kind == ChainElementKind::kLine) {
      s.Sx = e.D[1];
      s.Sy = e.D[2];
      s.Ex = e.D[4];
      s.Ey = e.D[5];
      if (s.Length() <= 0) continue;
    } else if (e.Kind == ChainElementKind::kArc) {
      s.Arc = true;
      s.Cx = e.D[3];
      s.Cy = e.D[4];
      s.R = std::fabs(e.D[6]);
      const auto [sx, sy] = ArcStartPoint(e);
      const auto [ex, ey] = ArcEndPoint(e);
      s.Sx = sx;
      s.Sy = sy;
      s.Ex = ex;
      s.Ey = ey;
      s.From = e.D[7] * kPi / 180;
      // The chain's angles run the arc's way; a difference of a whole turn is a full circle.
      double sweep = std::fmod((e.D[8] - e.D[7]) * (e.D[6] < 0 ? -1 : 1), 360.0);
      if (sweep <= 0) sweep += 360;
      s.Sweep = sweep * kPi / 180 * (e.D[6] < 0 ? -1 : 1);
      if (s.R <= 0) continue;
    } else {
      continue;
    }
    spans.push_back(s);
  }
  return spans;
}

// The spans by grid cell: a span is listed in every cell that holds a point within `reach` of
// it, so a point whose cell lists nothing is farther than reach from every span.
class SpanGrid {
 public:
  SpanGrid(const std::vector<ClearanceSpan>& spans, double reach) : spans_(spans) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300, length = 0;
    for (const ClearanceSpan& s : spans) {
      length += s.Length();
      for (const double t : {0.0, 0.5, 1.0}) {
        double x, y;
        s.At(t, x, y);
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
    // Cells about a span long keep a few spans in each whatever the outline's size: cells sized
    // by the extent alone fill with hundreds of spans on a long thin outline round a large area.
    const double mean = spans.empty() ? 0 : length / static_cast<double>(spans.size());
    cell_ = std::max({reach, mean, (x1 - x0) / 65536, (y1 - y0) / 65536, 1e-9});
    for (std::size_t i = 0; i < spans.size(); ++i) {
      const ClearanceSpan& s = spans[i];
      const int steps = static_cast<int>(std::ceil(s.Length() / (cell_ / 2))) + 1;
      for (int k = 0; k <= steps; ++k) {
        double x, y;
        s.At(static_cast<double>(k) / steps, x, y);
        const std::int64_t cx = Cell(x), cy = Cell(y);
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
          for (std::int64_t dy = -1; dy <= 1; ++dy) {
            std::vector<int>& listed = cells_[Key(cx + dx, cy + dy)];
            if (listed.empty() || listed.back() != static_cast<int>(i)) {
              listed.push_back(static_cast<int>(i));
            }
          }
        }
      }
    }
  }

  // The least distance from (x, y) to the spans near it; a large number when none is near.
  double Nearest(double x, double y) const {
    const auto found = cells_.find(Key(Cell(x), Cell(y)));
    if (found == cells_.end()) return 1e300;
    double least = 1e300;
    for (const int i : found->second) least = std::min(least, spans_[i].Distance(x, y));
    return least;
  }

 private:
  std::int64_t Cell(double v) const { return static_cast<std::int64_t>(std::floor(v / cell_)); }
  static std::int64_t Key(std::int64_t cx, std::int64_t cy) {
    return cx * 73856093 ^ (cy + 0x40000000) * 19349663;
  }

  const std::vector<ClearanceSpan>& spans_;
  double cell_ = 1;
  std::unordered_map<std::int64_t, std::vector<int>> cells_;
};

}  // namespace

bool OffsetComesNearer(const ChainArray& offset, const ChainArray& chain, double distance,
                       double tolerance) {
  const double least = std::fabs(distance) - tolerance;
  if (least <= 0) return false;
  const std::vector<ClearanceSpan> path = SpansOf(offset);
  const std::vector<ClearanceSpan> wall = SpansOf(chain);
  if (path.empty() || wall.empty()) return false;
  const SpanGrid walls(wall, least);
  // Sample steps of a quarter of the distance find any cut deeper than about a hundredth of it
  // between two samples; the corners below find the shallow ones at corners.
  for (const ClearanceSpan& s : path) {
    const int steps = std::min(static_cast<int>(std::ceil(s.Length() / (least / 4))) + 1, 100000);
    for (int k = 0; k <= steps; ++k) {
      double x, y;
      s.At(static_cast<double>(k) / steps, x, y);
      if (walls.Nearest(x, y) < least) return true;
    }
  }
  const SpanGrid cuts(path, least);
  for (const ClearanceSpan& s : wall) {
    if (cuts.Nearest(s.Sx, s.Sy) < least || cuts.Nearest(s.Ex, s.Ey) < least) return true;
  }
  return false;
}

bool OffsetLeavesWallUncut(const ChainArray& offset, const ChainArray& chain, double distance,
                           double allowance) {
  const double reach = std::fabs(distance);
  if (reach <= 0) return false;
  const std::vector<ClearanceSpan> path = SpansOf(offset);
  const std::vector<ClearanceSpan> wall = SpansOf(chain);
  if (wall.empty()) return false;
  if (path.empty()) return true;
  const SpanGrid walls(wall, reach);
  const SpanGrid cuts(path, allowance);
  const double side = distance > 0 ? 1 : -1;
  for (const ClearanceSpan& s : wall) {
    const int steps = std::min(static_cast<int>(std::ceil(s.Length() / (reach / 2))) + 1, 100000);
    for (int k = 0; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      double x, y, dx, dy;
      s.At(t, x, y);
      s.Direction(t, dx, dy);
      const double qx = x - side * dy * reach, qy = y + side * dx * reach;
      if (walls.Nearest(qx, qy) < reach * (1 - 1e-9)) continue;
      if (cuts.Nearest(qx, qy) > allowance) return true;
    }
  }
  return false;
}

}  // namespace marvane::tessmark
