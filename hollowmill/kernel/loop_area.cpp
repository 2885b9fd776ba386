#include <cmath>
#include <cstdint>
#include <variant>

#include "hollowmill/kernel/arc_window_kernels.h"
#include "hollowmill/kernel/bulge_arc.h"
#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/loop_area_bound.h"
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

namespace {

// An edge's term in the bound, as LoopArea takes it but for a whole arc of at most half a turn,
// which is taken as the triangle on its chord; how far that arc's own term may lie from the
// triangle is added to `apart`. Inline, as the walk over a long loop is the whole of the bound.
[[gnu::always_inline]] inline double BoundTerm(const Edge* edge, const Point2D& centre, double res,
                                               double& apart) {
  const Curve* curve = edge->curve.get();
  const LineSegment* line = curve != nullptr ? std::get_if<LineSegment>(&curve->geometry) : nullptr;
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
  return term;
}

// The sums the bound is taken from, over the loop's edges about the centre.
struct BoundSums {
  double sum = 0.0;
  double magnitudes = 0.0;
  double apart = 0.0;
  double count = 0.0;
};

inline BoundSums BoundSumsOf(const Loop* loop, Point2D centre, double res) {
  double sum = 0.0;
  double magnitudes = 0.0;
  double apart = 0.0;
  double count = 0.0;
  for (const Edge* edge : loop->edges) {
    count += 1.0;
    const double term = BoundTerm(edge, centre, res, apart);
    sum += term;
    magnitudes += std::abs(term);
  }
  return {sum, magnitudes, apart, count};
}

// The bound's answer from its sums.
int SignOfSums(const BoundSums& sums, double bound) {
  // Each sum of n terms strays from the exact one by at most n roundoffs of its magnitudes, which
  // for LoopArea's are at most these and the arcs' distances; twice the whole covers the rounding
  // of these sums themselves.
  const double summing = 1.01 * sums.count * kAreaRoundoff * (2.0 * sums.magnitudes + sums.apart);
  // LoopArea lies within twice those of the sum, so past the bound it has the sum's sign.
  if (!(std::abs(sums.sum) - 2.0 * (sums.apart + summing) > bound)) return 0;
  return sums.sum > 0.0 ? 1 : -1;
}

// Loops of more edges than this are not noted: n roundoffs must stay far below 1 for the
// bounds below.
constexpr double kMostNotedEdges = 1e9;
// A relative margin far above the few roundoffs each bound below is worked out with.
constexpr double kNoteSlack = 1e-12;

// How far a sum of n terms may stray, in magnitudes of its terms, with room for the roundoffs.
double StrayOf(double count) {
  return 1.01 * count * kAreaRoundoff;
}

bool NoteStands(const Loop& loop, Point2D centre, double res) {
  return (loop.flags & kLoopAreaBounded) != 0 && SameBits(centre.x, loop.boundNote.centreX) &&
         SameBits(centre.y, loop.boundNote.centreY) && SameBits(res, loop.boundNote.resolution);
}

// The full test's answer where the note shows it, else 0. The full test sums the same terms in
// the loop's order: its sum lies within stray * magnitudes of their exact sum, which lies within
// `off` of the noted sum; its magnitudes and arcs' distances lie within stray of their exact sums,
// at most those noted. Where the noted sum, less all of that, still clears twice the largest
// distances and rounding the full test could take off and the bound, the full test's sum clears
// them too, with the noted sum's sign.
int SignFromNote(const Loop& loop, double bound) {
  const LoopAreaBoundNote& note = loop.boundNote;
  const double count = static_cast<double>(loop.edges.count());
  if (!(count <= kMostNotedEdges) || !(bound >= 0.0)) return 0;
  const double stray = StrayOf(count);
  const double up = 1.0 + kNoteSlack;
  const double magnitudes = note.magnitudes * (1.0 + stray) * up;
  const double apart = note.apart * (1.0 + stray) * up;
  const double summing = StrayOf(count) * (2.0 * magnitudes + apart) * up * up;
  const double takenOff = 2.0 * (apart + summing) * up;
  const double least = (std::abs(note.sum) - note.off - stray * note.magnitudes * up) / up;
  if (!(least > 0.0) || !((least - takenOff) / up > bound * up)) return 0;
  return note.sum > 0.0 ? 1 : -1;
}

void WriteNote(Loop& loop, const BoundSums& sums, Point2D centre, double res) {
  if (!(sums.count <= kMostNotedEdges)) return;
  const double stray = StrayOf(sums.count);
  const double up = 1.0 + kNoteSlack;
  LoopAreaBoundNote& note = loop.boundNote;
  note.sum = sums.sum;
  // The exact magnitudes are within stray of their sum, and the sum of the terms within stray of
  // those.
  note.magnitudes = sums.magnitudes * (1.0 + stray) * up;
  note.off = stray * note.magnitudes * up;
  note.apart = sums.apart * (1.0 + stray) * up;
  note.centreX = centre.x;
  note.centreY = centre.y;
  note.resolution = res;
  loop.flags |= kLoopAreaBounded;
}

}  // namespace

int LoopAreaSignShownBeyond(const Loop* loop, double bound) {
  if (loop == nullptr) return 0;
  return SignOfSums(BoundSumsOf(loop, BoxCentre(loop->box), Tolerances().Resolution()), bound);
}

int LoopAreaSignNoting(Loop* loop, double bound) {
  if (loop == nullptr) return 0;
  const Point2D centre = BoxCentre(loop->box);
  const double res = Tolerances().Resolution();
  if (NoteStands(*loop, centre, res)) {
    if (const int sign = SignFromNote(*loop, bound); sign != 0) return sign;
  }
  const BoundSums sums = BoundSumsOf(loop, centre, res);
  WriteNote(*loop, sums, centre, res);
  return SignOfSums(sums, bound);
}

AreaBoundEdits::AreaBoundEdits(const Loop& loop) {
  const Point2D centre = BoxCentre(loop.box);
  const double res = Tolerances().Resolution();
  if (!NoteStands(loop, centre, res)) return;
  active_ = true;
  centre_ = centre;
  resolution_ = res;
}

void AreaBoundEdits::Leaving(const Edge* edge) {
  if (!active_) return;
  double apart = 0.0;
  left_ += std::abs(BoundTerm(edge, centre_, resolution_, apart));
  leaving_ += 1.0;
}

void AreaBoundEdits::Widen(Loop& loop) const {
  if (!active_ || !(static_cast<double>(loop.edges.count()) <= kMostNotedEdges)) return;
  // The exact sum of the terms moves by the moved and dropped edges' terms before the pass less
  // the moved edges' terms after it: by no more than the magnitudes of both. The loop's edges but
  // the moved ones keep their terms, so the magnitudes and arcs' distances grow by at most the
  // moved edges' own.
  double arrived = 0.0;
  double apart = 0.0;
  for (const Edge* edge : moved_) arrived += std::abs(BoundTerm(edge, centre_, resolution_, apart));
  // Each of these sums takes at most as many terms as were told, all of them not negative.
  const double told = static_cast<double>(moved_.size()) + leaving_ + 1.0;
  const double grown = (1.0 + StrayOf(2.0 * told)) * (1.0 + kNoteSlack);
  LoopAreaBoundNote& note = loop.boundNote;
  note.off = (note.off + (left_ + arrived) * grown) * (1.0 + kNoteSlack);
  note.magnitudes = (note.magnitudes + arrived * grown) * (1.0 + kNoteSlack);
  note.apart = (note.apart + apart * grown) * (1.0 + kNoteSlack);
  loop.flags |= kLoopAreaBounded;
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
