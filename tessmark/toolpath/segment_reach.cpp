#include "tessmark/toolpath/segment_reach.h"

#include <algorithm>
#include <cmath>

namespace marvane::tessmark {
namespace {

// Parameters where the segment's line meets the circle about (cx, cy) of radius r; measured from
// the foot of the perpendicular from the centre, which keeps them exact for a far-off segment.
void AddCircleCrossings(const ReachSegment& s, double cx, double cy, double r,
                        std::vector<double>& at) {
  const double vx = s.x2 - s.x1, vy = s.y2 - s.y1;
  const double vv = vx * vx + vy * vy;
  if (!(vv > 0)) return;
  const double wx = s.x1 - cx, wy = s.y1 - cy;
  const double foot = -(vx * wx + vy * wy) / vv;
  const double h = std::hypot(wx + foot * vx, wy + foot * vy);
  if (!(h <= r)) return;
  const double half = std::sqrt((r - h) * (r + h) / vv);
  at.push_back(foot - half);
  at.push_back(foot + half);
}

// The parameter where the segment's line meets the line through (qx, qy) along (ux, uy) shifted
// `side` to its left (in units of the direction's length).
void AddLineCrossing(const ReachSegment& s, double qx, double qy, double ux, double uy, double side,
                     std::vector<double>& at) {
  const double vx = s.x2 - s.x1, vy = s.y2 - s.y1;
  const double across = ux * vy - uy * vx;
  if (across == 0) return;
  at.push_back((side - (ux * (s.y1 - qy) - uy * (s.x1 - qx))) / across);
}

}  // namespace

void AppendStretchesWithin(const ChainElement& e, const ReachSegment& s, double reach,
                           std::vector<std::pair<double, double>>& stretches) {
  // The distance to an element is continuous, so between two neighbouring parameters of `at` the
  // nearness cannot change: they hold every place where the segment's line meets the circles and
  // lines of which the edge of the element's reach is made.
  std::vector<double> at{0, 1};
  if (e.Kind == ChainElementKind::kArc) {
    const double r = std::fabs(e.D[6]);
    const auto [sx, sy] = ArcStartPoint(e);
    const auto [ex, ey] = ArcEndPoint(e);
    AddCircleCrossings(s, e.D[3], e.D[4], r + reach, at);
    AddCircleCrossings(s, e.D[3], e.D[4], std::fabs(r - reach), at);
    AddCircleCrossings(s, sx, sy, reach, at);
    AddCircleCrossings(s, ex, ey, reach, at);
  } else {
    const double ux = e.D[4] - e.D[1], uy = e.D[5] - e.D[2];
    const double length = std::hypot(ux, uy);
    AddCircleCrossings(s, e.D[1], e.D[2], reach, at);
    AddCircleCrossings(s, e.D[4], e.D[5], reach, at);
    if (length > 0) {
      AddLineCrossing(s, e.D[1], e.D[2], ux, uy, reach * length, at);
      AddLineCrossing(s, e.D[1], e.D[2], ux, uy, -reach * length, at);
    }
  }
  std::erase_if(at, [](double t) { return !(t >= 0 && t <= 1); });
  std::sort(at.begin(), at.end());
  bool open = false;
  for (std::size_t k = 0; k + 1 < at.size(); ++k) {
    if (at[k + 1] <= at[k]) continue;
    const double middle = (at[k] + at[k + 1]) / 2;
    const bool near =
        ElementDistance(e, s.x1 + (s.x2 - s.x1) * middle, s.y1 + (s.y2 - s.y1) * middle) < reach;
    if (near && open) {
      stretches.back().second = at[k + 1];
    } else if (near) {
      stretches.emplace_back(at[k], at[k + 1]);
    }
    open = near;
  }
}

bool StretchesCover(std::vector<std::pair<double, double>>& stretches, double length, double gap) {
  std::sort(stretches.begin(), stretches.end());
  double covered = 0;
  for (const auto& [from, to] : stretches) {
    if (!((from - covered) * length < gap)) return false;
    covered = std::max(covered, to);
  }
  return (1 - covered) * length < gap;
}

}  // namespace marvane::tessmark
