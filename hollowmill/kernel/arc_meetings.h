#pragma once
// Where lines and arcs meet, in closed form: a line with a whole circle, two whole circles, and two
// bulge segments (arc windows, straight or not) or a bulge segment with a line. Every solver works
// on whole geometry: a line over its supporting line (parameters unlimited), an arc over its whole
// circle (parameters in [0, 2]) or a bulge segment over [0, 1]; ranges are the caller's business.

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "hollowmill/kernel/bulge_arc.h"
#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/solvers.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

// Multiplicity of a tangent contact: one point standing for a double root.
inline constexpr std::int32_t kMeetTangent = 2;

struct ArcMeeting {
  double t1 = 0.0;
  double t2 = 0.0;
  Point2D point;
  // kMeetCrossing, kMeetTangent, or for two curves on one line or circle kMeetTouching (an end of
  // one meets the other) and kMeetOverlapEnd (an end of a shared stretch).
  std::int32_t multiplicity = 0;
  // Set on both of two distinct crossings found in a nearly tangent configuration, whose tangent
  // directions are not to be trusted.
  bool near_tangent = false;
};

// count: the meetings in `at`, or kOneSupport when the two lie on one line or circle.
struct ArcMeetings {
  int count = 0;
  std::array<ArcMeeting, 4> at{};

  void Add(const ArcMeeting& meeting) {
    if (count >= 0 && count < static_cast<int>(at.size()))
      at[static_cast<std::size_t>(count++)] = meeting;
  }
};
inline constexpr int kOneSupport = -1;

// Exchanges the first and second parameters of every meeting. Inline, as the crossing search
// asks for it per pair.
inline void ArcMeetingsSwapSides(ArcMeetings& meetings) {
  for (int i = 0; i < meetings.count; ++i) {
    ArcMeeting& m = meetings.at[static_cast<std::size_t>(i)];
    std::swap(m.t1, m.t2);
  }
}

// Keeps, in order, the meetings whose first parameter lies in [a, b] and second in [c, d], each
// widened by the resolution. Inline for the same reason.
inline void ArcMeetingsKeepWithin(ArcMeetings& meetings, double a, double b, double c, double d) {
  const double r = Tolerances().Resolution();
  int kept = 0;
  for (int i = 0; i < meetings.count; ++i) {
    const ArcMeeting& m = meetings.at[static_cast<std::size_t>(i)];
    if (m.t1 < a - r || m.t1 > b + r || m.t2 < c - r || m.t2 > d + r) continue;
    // Meetings ahead of every dropped one stay where they are.
    if (kept != i) meetings.at[static_cast<std::size_t>(kept)] = m;
    ++kept;
  }
  meetings.count = kept;
}

// Appends the meetings of two line segments, in their order. Inline, as the line-line pairs of the
// crossing search come through it.
inline void ArcMeetingsAddSegmentMeetings(ArcMeetings& meetings, const SegmentMeetings& found) {
  for (int k = 0; k < found.count; ++k) {
    const SegmentMeeting& at = found.at[static_cast<std::size_t>(k)];
    meetings.Add({at.t1, at.t2, at.point, at.multiplicity, false});
  }
}

// Sorts by the first parameter, equal values keeping their order.
void ArcMeetingsSortByFirst(ArcMeetings& meetings);

// The line through p0 and p1 (first) against the arc's whole circle (second, parameters in [0, 2]);
// an arc without a circle is solved as a bulge segment.
ArcMeetings LineCircleIntersect(const LineSegment& line, const BulgeArc& arc);
// Two whole circles (parameters in [0, 2]); kOneSupport for one circle. Degenerate arcs and arcs
// without a circle are solved as bulge segments and their complements.
ArcMeetings CircleCircleIntersect(const BulgeArc& first, const BulgeArc& second);

// While one is open on the calling thread, CircleCircleIntersect keeps, for each pair of arcs,
// where it placed its candidate points on the two circles, and reads a placement back when the pair
// is solved again, in either order, and comes to a candidate with the same bits. Cutting two
// regions at each other solves every pair of arcs once from each side, and the two orders often
// come to the very same candidate points. An answer read back is the one worked out, to the bit: it
// is kept by every bit of the arcs and the point, and only under the tolerances it was made with;
// the arcs' places only help to find it. Opening one while another is open hides the outer one
// until it closes.
class CirclePlacementSharing {
 public:
  CirclePlacementSharing();
  ~CirclePlacementSharing();
  CirclePlacementSharing(const CirclePlacementSharing&) = delete;
  CirclePlacementSharing& operator=(const CirclePlacementSharing&) = delete;

  struct Table;

 private:
  std::unique_ptr<Table> table_;
  Table* outer_ = nullptr;
};
// Two bulge segments over [0, 1]; kOneSupport when they lie on one circle or line.
ArcMeetings BulgeSegmentsIntersect(const ArcWindow& first, const ArcWindow& second);
// A bulge segment (first, [0, 1]) and a line (second); a segment lying on the line gives the
// overlap of its chord with the line.
ArcMeetings BulgeSegmentLineIntersect(const ArcWindow& segment, const LineSegment& line);
// The same meetings written over `meetings`, of which only the first `count` are set.
void BulgeSegmentLineIntersect(const ArcWindow& segment, const LineSegment& line,
                               ArcMeetings& meetings);
// The Bernstein coefficients of the line's equation along the bulge segment, the line's direction
// taken by its L1 length; false, nothing written, for a line of no extent.
inline bool BulgeSegmentLineCoefficients(const ArcWindow& segment, const LineSegment& line,
                                         double& b0, double& b1, double& b2) {
  const Point2D raw = line.end - line.start;
  const double norm = std::abs(raw.x) + std::abs(raw.y);
  if (norm == 0.0) return false;
  const Point2D n = (1.0 / norm) * raw;
  const double b = segment.bulge;
  const double s = 2.0 * b / (1.0 + b * b);
  const double c = 1.0 - b * s;
  b0 = VectorCross(segment.start - line.start, n);
  b2 = VectorCross(segment.end - line.start, n);
  const double m = (b0 + b2) * c + VectorDot(n, segment.end - segment.start) * s;
  b1 = m / 2.0;
  return true;
}
// The window parameters where the segment's circle meets the line, as BulgeSegmentLineIntersect
// solves for them before keeping those in [0, 1] within the resolution: a negative count where the
// segment lies along the line, none for a line of no extent. Out of line, so every caller gets the
// very same values.
[[gnu::noinline]] Roots BulgeSegmentLineRoots(const ArcWindow& segment, const LineSegment& line);

}  // namespace marvane::hollowmill
