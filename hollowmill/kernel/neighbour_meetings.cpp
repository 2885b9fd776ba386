#include "hollowmill/kernel/neighbour_meetings.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "hollowmill/kernel/arc_meetings.h"
#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/tolerances.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {
namespace {

// The unit roundoff of a double.
constexpr double kRoundoff = 0x1p-53;
// Every rounded point, difference, foot and quotient of the line solver strays from its exact value
// by a few roundoffs of the largest coordinate (over the coincidence tolerance for a quotient);
// this many keep every bound below on its side with room to spare.
constexpr double kRoundoffs = 64.0;
// Coordinates beyond this leave the bounds to products that could overflow.
constexpr double kLargestCoordinate = 1e150;

// A bound on every coordinate of two curves with points `near` and `near + gap`, each curve
// reaching no farther from its point than its L1 reach along either axis.
double CoordinateBound(Point2D near, Point2D gap, double reach1, double reach2) {
  return std::max(std::abs(near.x), std::abs(near.y)) + (std::abs(gap.x) + std::abs(gap.y)) +
         (reach1 + reach2);
}

// The part of a line an edge runs over: its curve's range [lo, hi], and which end of it the edge
// meets its neighbour at.
struct LineRun {
  const LineSegment& line;
  double lo;
  double hi;
  bool nearHi;

  double Near() const { return nearHi ? hi : lo; }
  double Far() const { return nearHi ? lo : hi; }
};

// Whether both runs are clearly longer than the coincidence tolerance, so that neither is taken
// for a point.
bool RunsLong(Point2D into, Point2D outOf, double c0) {
  const double least = 4.0 * c0 * c0;
  return VectorLengthSquared(into) >= least && VectorLengthSquared(outOf) >= least;
}

// Whether a run into the joint and a run out of it head on within 26 degrees of each other.
bool RunsHeadOn(Point2D into, Point2D outOf) {
  const double along = VectorDot(into, outOf);
  return along > 0.0 &&
         along * along >= 0.81 * VectorLengthSquared(into) * VectorLengthSquared(outOf);
}

// Whether two lines lie so clearly across each other that the solver meets them as crossing lines,
// whatever their lengths and turn.
bool ClearlyAcross(const LineSegment& p, const LineSegment& q, double c0) {
  const Point2D d1 = p.end - p.start;
  const Point2D d2 = q.end - q.start;
  return std::abs(VectorCross(d1, d2)) >= 2.0 * c0 * std::max(VectorL1Norm(d1), VectorL1Norm(d2));
}

// Two lines, p running on into q, as the solver meets them: either as crossing lines or, where they
// run nearly along each other, by the feet of each range's ends on the other.
// - Crossing: the lines' crossing X is found only where sin(angle) |d1| |d2| exceeds the
//   coincidence tolerance times each length, so X lies within (gap + rounding) / coincidence of
//   the joint along each line, in the lines' parameters.
// - Feet: the foot of each joint end on the other line lies within (gap + rounding) / length of
//   the joint; the far end of each range lies a whole range length back from the joint along the
//   other line (the two head within 26 degrees of each other), so its foot falls outside the other
//   range; a second foot at the joint is merged with the first.
// With the gap and rounding well within half the resolution times that tolerance, every meeting
// lies within the resolution of the joint: for lines clearly across each other at once, for others
// where both ranges are clearly longer than the coincidence tolerance (so neither is taken for a
// point) and head on.
bool LinesMeetOnlyAtJoint(const LineRun& p, const LineRun& q) {
  if (!(0.0 <= p.lo && p.lo < p.hi && p.hi <= 1.0 && 0.0 <= q.lo && q.lo < q.hi && q.hi <= 1.0)) {
    return false;
  }
  const Point2D pNear = SegmentPointAt(p.line, p.Near());
  const Point2D qNear = SegmentPointAt(q.line, q.Near());
  const Point2D gap = qNear - pNear;
  // Each line lies within its L1 length of its point at the joint.
  const double largest = CoordinateBound(pNear, gap, VectorL1Norm(p.line.end - p.line.start),
                                         VectorL1Norm(q.line.end - q.line.start));
  if (!(largest <= kLargestCoordinate)) return false;
  const KernelTolerances& tol = Tolerances();
  const double c0 = tol.Coincidence();
  const double slack = kRoundoffs * kRoundoff * largest;
  if (!(slack <= 0.1 * c0)) return false;
  if (!(std::abs(gap.x) + std::abs(gap.y) + 2.0 * slack <= 0.5 * tol.Resolution() * c0)) {
    return false;
  }
  const Point2D pRun = pNear - SegmentPointAt(p.line, p.Far());
  const Point2D qRun = SegmentPointAt(q.line, q.Far()) - qNear;
  if ((!RunsLong(pRun, qRun, c0) || !RunsHeadOn(pRun, qRun)) &&
      !ClearlyAcross(p.line, q.line, c0)) {
    return false;
  }
  // The solver takes two segments within the coincidence tolerance of each other end for end as
  // one, whatever their ranges.
  return !SegmentsCoincide(p.line, q.line);
}

// Whether the sum of the magnitudes of the coefficients BulgeSegmentLineRoots solves for lies
// within the bound, however the formulas round here; with the bound below the coincidence tolerance
// by more than twice their rounding, the solver's own sum is within the tolerance and it meets the
// chord, without the roots being worked out.
bool LiesAlong(const ArcWindow& segment, const LineSegment& line, double bound) {
  double b0 = 0.0;
  double b1 = 0.0;
  double b2 = 0.0;
  return BulgeSegmentLineCoefficients(segment, line, b0, b1, b2) &&
         std::abs(b0) + std::abs(b1) + std::abs(b2) <= bound;
}

// The circle's part of the test below, for an arc that does not lie along the line: out of line,
// so the test of the arcs that do, nearly every corner arc of a fine offset, keeps its values in
// registers rather than saving them for the solver.
[[gnu::noinline]] bool RootsOnlyAtJoint(const LineSegment& line, const BulgeArc& arc,
                                        bool arcJointAtEnd, Point2D lineRun, Point2D chordRun,
                                        double r) {
  const Roots roots = BulgeSegmentLineRoots(arc, line);
  if (roots.count < 0) return RunsHeadOn(lineRun, chordRun);
  const double joint = arcJointAtEnd ? 1.0 : 0.0;
  for (int i = 0; i < roots.count; ++i) {
    const double t = roots.t[static_cast<std::size_t>(i)];
    if (t < -r || t > 1.0 + r) continue;
    if (t != joint) return false;
  }
  return true;
}

// A line and a whole arc record meeting at an end of each, the line's at an end of its segment, so
// that the whole line the solver meets stops at the joint. The solver meets the arc's circle with
// the line; where the arc lies within the coincidence tolerance of the line it meets the arc's
// chord with the line by the feet of their ends instead.
// - Circle: the roots are taken as the solver finds them, and must all be the arc's joint end
//   itself (as where the line touches the circle there), however the arc turns; the foot of that
//   end on the line lies within (gap + rounding) / length of the line's joint end.
// - Chord: the joint ends' feet lie within (gap + rounding) / length of each other's joint end; the
//   far end of the chord lies beyond the line's end and the line's far end before the chord's
//   start where the two head within 26 degrees of each other, so their feet fall outside.
// The line's run is handed over part by part, in registers, so the dispatch below passes a pair
// on without setting up a frame of its own.
bool LineArcMeetOnlyAtJoint(const LineSegment& segment, double lo, double hi, bool nearHi,
                            const BulgeArc& arc, bool arcJointAtEnd) {
  const LineRun line{segment, lo, hi, nearHi};
  if (arc.degenerate || !(0.0 <= line.lo && line.lo < line.hi && line.hi <= 1.0)) return false;
  if (line.Near() != (line.nearHi ? 1.0 : 0.0)) return false;
  const Point2D lineJoint = line.nearHi ? line.line.end : line.line.start;
  const Point2D arcJoint = arcJointAtEnd ? arc.end : arc.start;
  const Point2D gap = arcJoint - lineJoint;
  const Point2D chordRun = (arcJointAtEnd ? arc.start : arc.end) - arcJoint;
  // The line lies within its L1 length of its joint end, the chord's ends within the chord's.
  const double largest = CoordinateBound(
      lineJoint, gap, VectorL1Norm(line.line.end - line.line.start), VectorL1Norm(chordRun));
  if (!(largest <= kLargestCoordinate)) return false;
  const KernelTolerances& tol = Tolerances();
  const double c0 = tol.Coincidence();
  const double r = tol.Resolution();
  const double slack = kRoundoffs * kRoundoff * largest;
  if (!(slack <= 0.1 * c0)) return false;
  // Both the line and the chord are longer than twice the coincidence tolerance (below).
  if (!(std::abs(gap.x) + std::abs(gap.y) + 2.0 * slack <= r * c0)) return false;
  // The line's run towards the joint and the chord's away from it; an arc before the line runs
  // the other way along both, which turns neither angle nor lengths.
  const Point2D lineRun = lineJoint - SegmentPointAt(line.line, line.Far());
  if (!RunsLong(lineRun, chordRun, c0)) return false;
  if (LiesAlong(arc, line.line, c0 - 4.0 * slack)) return RunsHeadOn(lineRun, chordRun);
  return RootsOnlyAtJoint(line.line, arc, arcJointAtEnd, lineRun, chordRun, r);
}

}  // namespace

bool LineNeighboursMeetOnlyAtJoint(const Edge& e, const Edge& f) {
  if (e.curve == f.curve) return false;
  const Curve& first = *e.curve;
  const Curve& second = *f.curve;
  const auto* p = std::get_if<LineSegment>(&first.geometry);
  const auto* q = std::get_if<LineSegment>(&second.geometry);
  if (p != nullptr && q != nullptr) {
    // The edges meet where e's running end and f's running start lie.
    return LinesMeetOnlyAtJoint({*p, first.start.t, first.end.t, e.direction >= 0},
                                {*q, second.start.t, second.end.t, f.direction < 0});
  }
  // Only a whole arc record is met: a range reaching round its circle is solved otherwise.
  const auto wholeArc = [](const Curve& curve) {
    const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
    return arc != nullptr && curve.start.t == 0.0 && curve.end.t == 1.0 ? arc : nullptr;
  };
  if (p != nullptr) {
    const BulgeArc* arc = wholeArc(second);
    return arc != nullptr && LineArcMeetOnlyAtJoint(*p, first.start.t, first.end.t,
                                                    e.direction >= 0, *arc, f.direction < 0);
  }
  if (q != nullptr) {
    const BulgeArc* arc = wholeArc(first);
    return arc != nullptr && LineArcMeetOnlyAtJoint(*q, second.start.t, second.end.t,
                                                    f.direction < 0, *arc, e.direction >= 0);
  }
  return false;
}

namespace {

bool SamePoint(Point2D a, Point2D b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y);
}

}  // namespace

// With |bulge| = 1 the half-angle terms are exact (s = bulge, w = 0), and the two windows are
// S -> E and E -> S. The window solver then finds the circles one: its coefficients cancel to
// nothing, since S - S vanishes and E - S is scaled alike on both sides, and the centres (the
// midpoint either way round) and radii agree. The overlap of the two takes each arc's ends on the
// other: an end that is the other's end comes to the ratio (1, 0) or (0, 0) on the other's chord,
// whose projection answers 1 or 0 (through the fallback of a vanishing denominator, sure of it
// while the resolution stays below a quarter and the end lies clear of the centre). That gives the
// two touches (0, 1) and (1, 0), each found twice; the middle of the first lies opposite the
// middle of the second, where the projection's denominator vanishes with its numerator at a half,
// so the two are not taken for one arc. Each touch lies at a joint: one where the first runs into
// the second, the other where the loop closes, which the joint test reads as closed because the
// ends meet to the bit. Rounding, fused or not, moves none of these answers: every test it could
// touch compares against a tolerance with room to spare.
bool LoopIsCircleInHalves(const Loop& loop) {
  if (loop.edges.count() != 2 || !loop.closed) return false;
  const Edge& e = *loop.edges.first()->data;
  const Edge& f = *loop.edges.last()->data;
  if (e.owner != &loop || f.owner != &loop || e.direction != f.direction) return false;
  const BulgeArc* a = WholeArcOf(e);
  const BulgeArc* b = WholeArcOf(f);
  if (a == nullptr || b == nullptr || std::abs(a->bulge) != 1.0 || !SameBits(a->bulge, b->bulge) ||
      !SamePoint(a->end, b->start) || !SamePoint(a->start, b->end)) {
    return false;
  }
  const KernelTolerances& tol = Tolerances();
  const double r = tol.Resolution();
  const double c0 = tol.Coincidence();
  if (!(r >= 1e-15 && r <= 1e-2 && c0 >= 1e-15 && c0 <= 1e-2)) return false;
  const double largest = std::max(
      {std::abs(a->start.x), std::abs(a->start.y), std::abs(a->end.x), std::abs(a->end.y)});
  if (!(largest <= kLargestCoordinate)) return false;
  // Each end stands half the chord from the centre along the chord's longer axis: well beyond the
  // coincidence tolerance, and beyond the rounding of the centre.
  const Point2D chord = a->end - a->start;
  return std::max(std::abs(chord.x), std::abs(chord.y)) >
         4.0 * c0 + kRoundoffs * kRoundoff * largest;
}

}  // namespace marvane::hollowmill
