#pragma once
// The passes and cuts of a zig-zag cell, all level in the turned frame, kept by height, so that
// whether a tool on them reaches a point measures only those at a height within reach of the
// point's. A segment reaches a point within the reach of some point of it, decided as the distance
// itself decides it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

// Whether the point lies within the reach of the segment. The squared distance settles it when it
// lies clear of the reach's square by a part in 10^9, far beyond the rounding of either (for a
// reach whose square is a normal number); the distance itself decides the rest.
inline bool LevelSegmentWithin(Point2D p, Point2D a, Point2D b, double reach) {
  const Point2D ab = b - a;
  const double length2 = VectorLengthSquared(ab);
  const double t = length2 > 0.0 ? std::clamp(VectorDot(p - a, ab) / length2, 0.0, 1.0) : 0.0;
  const Point2D foot = a + t * ab;
  const double squared = PointDistanceSquared(p, foot);
  const double limit = reach * reach;
  if (limit > 1e-290) {
    if (squared < limit * (1.0 - 1e-9)) return true;
    if (squared > limit * (1.0 + 1e-9)) return false;
  }
  return PointDistance(p, foot) <= reach;
}

class LevelSegments {
 public:
  // Sort once all are added, before the first question.
  void Add(Point2D a, Point2D b) { segments_.push_back({0.5 * (a.y + b.y), a, b}); }
  void Sort() {
    std::sort(segments_.begin(), segments_.end(),
              [](const Segment& x, const Segment& y) { return x.height < y.height; });
  }
  // Whether some segment at a height within the reach of the point's comes within its reach.
  // `last` names the segment that answered the question before (one past the last segment at
  // first): the points asked about in turn lie close together, so mostly one segment answers a run
  // of them and is tried first. The answer is the same whatever `last` holds.
  bool Reaches(Point2D q, double reach, std::size_t& last) const {
    const double low = q.y - reach;
    const double high = q.y + reach;
    if (last < segments_.size()) {
      const Segment& s = segments_[last];
      if (s.height >= low && s.height <= high && LevelSegmentWithin(q, s.a, s.b, reach))
        return true;
    }
    auto it = std::lower_bound(segments_.begin(), segments_.end(), low,
                               [](const Segment& s, double h) { return s.height < h; });
    for (; it != segments_.end() && it->height <= high; ++it) {
      if (LevelSegmentWithin(q, it->a, it->b, reach)) {
        last = static_cast<std::size_t>(it - segments_.begin());
        return true;
      }
    }
    return false;
  }

  // Whether segment s reaches both ends of the straight move from a to b with room to spare, so
  // that Reaches answers yes for every point of the move as worked out by interpolating between
  // them. A point's distance from a segment, like its height, varies convexly along a straight
  // line, so the ends bound every point between; the room, a millionth of the reach and far more
  // than the rounding of coordinates of this size, covers where a worked-out point and its
  // distance lie off the exact ones. False says nothing of the points.
  bool ReachesWholly(std::size_t s, Point2D a, Point2D b, double reach) const {
    if (s >= segments_.size() || !(reach > 1e-100 && reach < 1e100)) return false;
    const Segment& segment = segments_[s];
    const double scale = std::abs(a.x) + std::abs(a.y) + std::abs(b.x) + std::abs(b.y) +
                         std::abs(segment.a.x) + std::abs(segment.a.y) + std::abs(segment.b.x) +
                         std::abs(segment.b.y);
    const double inner = reach - (1e-6 * reach + 1e-12 * scale);
    if (!(inner > 0.0)) return false;
    const Point2D ab = segment.b - segment.a;
    const double length2 = VectorLengthSquared(ab);
    for (const Point2D q : {a, b}) {
      if (!(std::abs(segment.height - q.y) <= inner)) return false;
      const double t =
          length2 > 0.0 ? std::clamp(VectorDot(q - segment.a, ab) / length2, 0.0, 1.0) : 0.0;
      if (!(PointDistanceSquared(q, segment.a + t * ab) <= inner * inner)) return false;
    }
    return true;
  }

 private:
  struct Segment {
    double height;
    Point2D a;
    Point2D b;
  };
  std::vector<Segment> segments_;
};

}  // namespace marvane::hollowmill
