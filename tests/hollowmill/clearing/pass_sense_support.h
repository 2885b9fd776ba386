#pragma once
// Judges the passes of a clearing path against the material they meet. A pass is a level cut
// (in the frame turned by the pass angle) whose middle the caller takes for a pass, for example
// one strictly inside the region. Its material side is the side of the two probes, three quarters
// of a step above and below its middle, that no earlier cut of the path has come within half a
// step of; a pass with both or neither side cut is not judged. With the spindle turning clockwise
// seen from above, a pass with the material on its left is climb, on its right conventional.

#include <cmath>
#include <functional>
#include <vector>

#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill::testing {

struct Cut {
  Point2D from;
  Point2D to;
};

struct PassSenses {
  int leftwards = 0;  // passes running towards -x in the turned frame
  int rightwards = 0;
  int climb = 0;
  int conventional = 0;
};

inline double DistanceToCut(Point2D p, const Cut& cut) {
  const double dx = cut.to.x - cut.from.x;
  const double dy = cut.to.y - cut.from.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - cut.from.x) * dx + (p.y - cut.from.y) * dy) / length2 : 0.0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(p.x - (cut.from.x + t * dx), p.y - (cut.from.y + t * dy));
}

inline PassSenses JudgePasses(const std::vector<Cut>& cuts, double angle, double step,
                              const std::function<bool(Point2D)>& isPass) {
  const double c = std::cos(-angle);
  const double s = std::sin(-angle);
  const auto turned = [&](Point2D p) { return Point2D{c * p.x - s * p.y, s * p.x + c * p.y}; };
  std::vector<Cut> frame;
  frame.reserve(cuts.size());
  for (const Cut& cut : cuts) frame.push_back({turned(cut.from), turned(cut.to)});
  PassSenses senses;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const Cut& pass = frame[i];
    const double dx = pass.to.x - pass.from.x;
    if (std::abs(pass.to.y - pass.from.y) > 1e-6 || std::abs(dx) < step) continue;
    const Point2D middle{(cuts[i].from.x + cuts[i].to.x) / 2, (cuts[i].from.y + cuts[i].to.y) / 2};
    if (!isPass(middle)) continue;
    const Point2D centre{(pass.from.x + pass.to.x) / 2, pass.from.y};
    const auto cutNear = [&](Point2D probe) {
      for (std::size_t j = 0; j < i; ++j) {
        if (DistanceToCut(probe, frame[j]) < 0.5 * step) return true;
      }
      return false;
    };
    (dx < 0 ? senses.leftwards : senses.rightwards)++;
    const bool below = cutNear({centre.x, centre.y - 0.75 * step});
    const bool above = cutNear({centre.x, centre.y + 0.75 * step});
    if (below == above) continue;
    const bool materialLeft = dx > 0 ? below : above;
    (materialLeft ? senses.climb : senses.conventional)++;
  }
  return senses;
}

}  // namespace marvane::hollowmill::testing
