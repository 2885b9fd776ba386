#include <cmath>
#include <cstdint>
#include <variant>

#include "hollowmill/kernel/arc_window_kernels.h"
#include "hollowmill/kernel/bulge_arc.h"
#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

double EdgeAreaTerm(const Edge* edge, const Point2D* centre) {
  if (edge == nullptr || edge->curve == nullptr) return 0.0;
  const double term = CurveAreaTerm(*edge->curve, centre);
  return edge->direction < 0 ? -term : term;
}

namespace {

// A line edge's term about the centre, as every area sum takes it.
inline double LineEdgeAreaTerm(const Edge* edge, const LineSegment& line, Point2D centre) {
  const double term = (edge->curve->end.t - edge->curve->start.t) / 2.0 *
                      VectorCross(line.start - centre, line.end - centre);
  return edge->direction < 0 ? -term : term;
}

// Any other edge's term about the centre: an arc over a range within its own window (every corner
// arc of an offset) takes the window's term here, without the calls through the kind dispatch,
// which would hand it straight there.
inline double OtherEdgeAreaTerm(const Edge* edge, const Point2D& centre, double res) {
  const BulgeArc* arc =
      edge->curve != nullptr ? std::get_if<BulgeArc>(&edge->curve->geometry) : nullptr;
  if (arc != nullptr && !arc->degenerate && edge->curve->end.t <= 1.0 + res) {
    const double a = edge->curve->start.t;
    const double b = edge->curve->end.t;
    const double term = a == 0.0 && b == 1.0 ? ArcWindowWholeAreaTerm(*arc, centre)
                                             : ArcWindowRangeAreaTerm(*arc, a, b, centre);
    return edge->direction < 0 ? -term : term;
  }
  return EdgeAreaTerm(edge, &centre);
}

// The unit roundoff of a double.
constexpr double kAreaRoundoff = 0x1p-53;
// An arc term strays from its exact value by a few dozen roundoffs of the largest value its formula
// passes through; this many leave room to spare.
constexpr double kArcTermRoundoffs = 4096.0;

}  // namespace

double LoopArea(const Loop* loop) {
  if (loop == nullptr) return 0.0;
  const Point2D centre = BoxCentre(loop->box);
  double area = 0.0;
  const double res = Tolerances().Resolution();
  for (const Edge* edge : loop->edges) {
    // Lines, most edges of most loops, take the segment's own term here, without the calls
    // through the kind dispatch.
    const LineSegment* line =
        edge->curve != nullptr ? std::get_if<LineSegment>(&edge->curve->geometry) : nullptr;
    if (line == nullptr) {
      area += OtherEdgeAreaTerm(edge, centre, res);
      continue;
    }
    area += LineEdgeAreaTerm(edge, *line, centre);
  }
  return area;
}

double LoopAreaNoting(Loop* loop) {
  if (loop == nullptr) return 0.0;
  // The terms wait here to be summed the other way; a longer loop is measured as LoopArea does.
  constexpr std::int32_t kNotedTerms = 64;
  if (loop->edges.count() > kNotedTerms) return LoopArea(loop);
  double terms[kNotedTerms];
  const Point2D centre = BoxCentre(loop->box);
  double area = 0.0;
  const double res = Tolerances().Resolution();
  std::int32_t count = 0;
  // Term by term and in the order of LoopArea, so the sum is its own to the bit.
  for (const Edge* edge : loop->edges) {
    const LineSegment* line =
        edge->curve != nullptr ? std::get_if<LineSegment>(&edge->curve->geometry) : nullptr;
    const double term = line == nullptr ? OtherEdgeAreaTerm(edge, centre, res)
                                        : LineEdgeAreaTerm(edge, *line, centre);
    terms[count++] = term;
    area += term;
  }
  // The loop turned round takes each term negated, as its edges run the other way, last first;
  // taking a term away rounds as adding it negated does.
  double turned = 0.0;
  for (std::int32_t i = count; i-- > 0;) turned -= terms[i];
  loop->areaNote.area = area;
  loop->areaNote.turned = turned;
  loop->areaNote.centreX = centre.x;
  loop->areaNote.centreY = centre.y;
  loop->flags |= kLoopAreaNoted;
  return area;
}

double LoopAreaNotedOrMeasured(const Loop* loop) {
  // Summed about another centre, the terms round otherwise.
  const Point2D centre = BoxCentre(loop->box);
  if (!SameBits(centre.x, loop->areaNote.centreX) || !SameBits(centre.y, loop->areaNote.centreY)) {
    return LoopArea(loop);
  }
  return loop->areaNote.area;
}

int LoopAreaSignShownBeyond(const Loop* loop, double bound) {
  if (loop == nullptr) return 0;
  const Point2D centre = BoxCentre(loop->box);
  const double res = Tolerances().Resolution();
  // The sum as LoopArea takes it but for each arc's segment; the sum of the magnitudes of its
  // terms; and how far the arcs' own terms may lie from the triangles taken for them.
  double sum = 0.0;
  double magnitudes = 0.0;
  double apart = 0.0;
  double count = 0.0;
  for (const Edge* edge : loop->edges) {
    count += 1.0;
    const Curve* curve = edge->curve.get();
    const LineSegment* line =
        curve != nullptr ? std::get_if<LineSegment>(&curve->geometry) : nullptr;
    const BulgeArc* arc = curve != nullptr ? std::get_if<BulgeArc>(&curve->geometry) : nullptr;
    double term = 0.0;
    if (line != nullptr) {
      term = LineEdgeAreaTerm(edge, *line, centre);
    } else if (arc == nullptr || arc->degenerate || curve->start.t != 0.0 || curve->end.t != 1.0 ||
               !(std::abs(arc->bulge) <= 1.0)) {
      // Taken as LoopArea takes it.
      term = OtherEdgeAreaTerm(edge, centre, res);
    } else {
      // A whole arc of at most half a turn: its segment lies within the rectangle on the chord as
      // high as the sagitta, |bulge| / 2 of the chord.
      const Point2D p0 = arc->start - centre;
      const Point2D p1 = arc->end - centre;
      // The triangle on the chord, which is the whole term of an arc flat within the resolution.
      term = VectorCross(p0, p1) / 2.0;
      if (edge->direction < 0) term = -term;
      const double beta = std::abs(arc->bulge);
      if (beta > res) {
        // Every value the arc's formula passes through is within a few times reach^2 / bulge:
        // the ends' distances from the centre and the chord are within the reach, and the
        // formula divides by the sine of half the turn, no smaller than the bulge.
        const double reach = VectorL1Norm(p0) + VectorL1Norm(p1);
        const double chord = VectorLengthSquared(p1 - p0);
        apart += 0.5 * chord * beta + kArcTermRoundoffs * kAreaRoundoff * (reach * reach / beta);
      }
    }
    sum += term;
    magnitudes += std::abs(term);
  }
  // Each sum of n terms strays from the exact one by at most n roundoffs of its magnitudes, which
  // for LoopArea's are at most these and the arcs' distances; twice the whole covers the rounding
  // of these sums themselves.
  const double summing = 1.01 * count * kAreaRoundoff * (2.0 * magnitudes + apart);
  // LoopArea lies within twice those of the sum, so past the bound it has the sum's sign.
  if (!(std::abs(sum) - 2.0 * (apart + summing) > bound)) return 0;
  return sum > 0.0 ? 1 : -1;
}

bool LoopAreaShownBeyond(const Loop* loop, double bound) {
  return LoopAreaSignShownBeyond(loop, bound) != 0;
}

double LoopsArea(const List<Loop>& loops) {
  double area = 0.0;
  for (const Loop* loop : loops) area += LoopArea(loop);
  return area;
}

double RegionArea(const Region* region) {
  return region != nullptr ? LoopsArea(region->loops) : 0.0;
}

double RegionsArea(const List<Region>& regions) {
  double area = 0.0;
  for (const Region* region : regions) area += RegionArea(region);
  return area;
}

int LoopOrientation(const Loop* loop) {
  if (loop == nullptr || !loop->closed) return kLoopNoOrientation;
  return LoopOrientationOfArea(loop, LoopAreaCarried(loop));
}

int LoopOrientationOfArea(const Loop* loop, double area) {
  if (loop == nullptr || !loop->closed || Tolerances().WithinCoincidence(area)) {
    return kLoopNoOrientation;
  }
  return area > 0.0 ? kLoopCounterClockwise : kLoopClockwise;
}

void LoopOrient(Loop* loop, bool ccw) {
  LoopOrientArea(loop, ccw);
}

double LoopOrientArea(Loop* loop, bool ccw) {
  if (loop == nullptr || !loop->closed) return std::nan("");
  // LoopOrientation's answer from the one area.
  const double area = LoopArea(loop);
  if ((!Tolerances().WithinCoincidence(area) && area > 0.0) == ccw) return area;
  LoopReverse(loop);
  return std::nan("");
}

}  // namespace marvane::hollowmill
