#include "hollowmill/clearing/offset_vanishing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <variant>

#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/kernel/bulge_arc.h"
#include "hollowmill/kernel/curve_intersection.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// Beyond this many edges the pairwise check costs more than the offset it would spare.
constexpr std::size_t kVanishingMostEdges = 8;

// How many times the validity test's margin the box must fall short of the distance by: room for
// the boxes' rounding and the distances' on top of the margin itself.
constexpr double kVanishingMarginFactor = 4.0;

// A loop whose box is wider along its shorter side than twice this many times the reach is seldom
// thin across a slant: it is left to the offset without being measured across its chords.
constexpr double kSlantWidthFactor = 1.5;

// Room for the rounding of an arc's sagitta as worked out from its chord and radius.
constexpr double kSagittaRoom = 1e-9;

bool IsLineOrArcEdge(const Edge& edge) {
  return edge.curve != nullptr && (std::holds_alternative<LineSegment>(edge.curve->geometry) ||
                                   std::holds_alternative<BulgeArc>(edge.curve->geometry));
}

// Whether every meeting of the two edges lies at a junction where one runs into the other.
bool MeetOnlyAtJunctions(const Edge& a, const Edge& b, bool aIntoB, bool bIntoA, double reach) {
  ArcMeetings meetings;
  if (!IntersectLinesAndArcs(*a.curve, *b.curve, 0, meetings) || meetings.count < 0) return false;
  Point2D aEnd;
  Point2D bStart;
  Point2D bEnd;
  Point2D aStart;
  if (!EdgeEndPoint(&a, aEnd) || !EdgeStartPoint(&b, bStart) || !EdgeEndPoint(&b, bEnd) ||
      !EdgeStartPoint(&a, aStart)) {
    return false;
  }
  for (int i = 0; i < meetings.count; ++i) {
    const Point2D at = meetings.at[static_cast<std::size_t>(i)].point;
    const bool atAIntoB =
        aIntoB && PointDistanceWithin(at, aEnd, reach) && PointDistanceWithin(at, bStart, reach);
    const bool atBIntoA =
        bIntoA && PointDistanceWithin(at, bEnd, reach) && PointDistanceWithin(at, aStart, reach);
    if (!atAIntoB && !atBIntoA) return false;
  }
  return true;
}

// Whether no two edges of the closed loop meet but where one runs into the next. Every edge is a
// line or an arc.
bool CrossesNowhere(const Loop& loop) {
  std::array<const Edge*, kVanishingMostEdges> edges{};
  std::size_t n = 0;
  for (const Edge* edge : loop.edges) {
    if (n == edges.size() || !IsLineOrArcEdge(*edge)) return false;
    edges[n++] = edge;
  }
  const double reach = OffsetCleaningGap();
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const bool iIntoJ = j == i + 1;
      const bool jIntoI = i == 0 && j + 1 == n;
      if (!MeetOnlyAtJunctions(*edges[i], *edges[j], iIntoJ, jIntoI, reach)) return false;
    }
  }
  return true;
}

// Whether the loop, every edge a line or an arc of at most half a turn within its own window, is
// narrower than twice `reach` across the chord of one of its edges. A point inside the loop has
// the loop on both sides of it along the chord's normal, as along the axes, so the width across any
// direction bounds the offset as the box does: it serves the loops thin across a slant, the
// corners an island's arc cuts off at a slant first among them. An arc's edge, a part of its window
// and so no more than half a turn, keeps between the normals to its chord at its ends and bows out
// of the chord, towards its middle, by its sagitta, r - sqrt(r^2 - (chord / 2)^2), taken here as
// (chord / 2)^2 / r, which is more.
bool ThinAcrossAChord(const Loop& loop, double reach, double slack) {
  struct Stretch {
    Point2D start;
    Point2D end;
    // Where the edge bows out of its chord (zero for a line).
    Point2D bow;
  };
  std::array<Stretch, kVanishingMostEdges> stretches{};
  std::size_t n = 0;
  for (const Edge* edge : loop.edges) {
    if (n == stretches.size()) return false;
    if (!IsLineOrArcEdge(*edge)) return false;
    Stretch& s = stretches[n++];
    if (!EdgeStartPoint(edge, s.start) || !EdgeEndPoint(edge, s.end)) return false;
    const auto* arc = std::get_if<BulgeArc>(&edge->curve->geometry);
    if (arc == nullptr) continue;
    if (arc->degenerate || !(std::abs(arc->bulge) <= 1.0) || edge->curve->start.t < 0.0 ||
        edge->curve->end.t > 1.0) {
      return false;
    }
    Point2D middle;
    const double radius = ArcRadiusFromChord(*arc);
    if (!(radius > slack) || !EdgeMidPoint(edge, middle)) return false;
    const Point2D chord = s.end - s.start;
    const double length = VectorLength(chord);
    // Too short a chord does not tell the side the edge bows to.
    if (!(length > slack)) return false;
    const double height = (1.0 + kSagittaRoom) * (0.25 * length * length / radius) + slack;
    const Point2D normal = (1.0 / length) * VectorPerpRight(chord);
    const double side = VectorCross(chord, middle - s.start);
    s.bow = (side > 0.0 ? -height : height) * normal;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Point2D chord = stretches[i].end - stretches[i].start;
    const double length = VectorLength(chord);
    if (!(length > slack)) continue;
    const Point2D across = (1.0 / length) * VectorPerpRight(chord);
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    const auto take = [&](Point2D p) {
      const double v = VectorDot(across, p);
      low = std::min(low, v);
      high = std::max(high, v);
    };
    for (std::size_t j = 0; j < n; ++j) {
      const Stretch& s = stretches[j];
      take(s.start);
      take(s.end);
      if (s.bow == Point2D{}) continue;
      take(s.start + s.bow);
      take(s.end + s.bow);
    }
    if (0.5 * (high - low) + slack < reach) return true;
  }
  return false;
}

}  // namespace

bool OffsetVanishesInside(const Loop& loop, double distance, const OffsetSpec* spec) {
  if (!loop.closed || OffsetSpecHasEntries(spec) || loop.edges.empty() ||
      static_cast<std::size_t>(loop.edges.count()) > kVanishingMostEdges) {
    return false;
  }
  const KernelTolerances& tol = Tolerances();
  const double margin = 3.0 * std::max(tol.Coincidence(), tol.Resolution());
  // The box of the edges as they stand, whatever the loop's own box was last made from.
  Box2D box =
      ListFirstData(loop.edges)->curve != nullptr ? ListFirstData(loop.edges)->curve->box : Box2D{};
  for (const Edge* edge : loop.edges) {
    if (edge->curve == nullptr) return false;
    BoxAddBox(box, edge->curve->box);
  }
  const double shorter = std::min(box.xmax - box.xmin, box.ymax - box.ymin);
  const double reach = std::abs(distance) - kVanishingMarginFactor * margin;
  const bool thinAlongAnAxis = 0.5 * shorter < reach;
  if (!thinAlongAnAxis && !(0.5 * shorter < kSlantWidthFactor * reach)) return false;
  // The inside lies to the left of a counter-clockwise loop, to the right of a clockwise one.
  const double area = LoopAreaCarried(&loop);
  if (!(std::abs(area) > tol.Coincidence()) || (area > 0.0) != (distance < 0.0)) return false;
  if (!thinAlongAnAxis && !ThinAcrossAChord(loop, reach, margin)) return false;
  return CrossesNowhere(loop);
}

}  // namespace marvane::hollowmill
