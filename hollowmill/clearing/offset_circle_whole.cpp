#include "hollowmill/clearing/offset_circle_whole.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <variant>

#include "hollowmill/kernel/bulge_arc.h"
#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// How many times the coincidence tolerance the square of a circle's radius must pass for the
// circle to be taken as enclosing far more than the tolerance without its area being measured.
constexpr double kEnclosesMuchFactor = 1e3;

// The circle a loop's arcs run round, and the way they turn along the loop.
struct LoopCircle {
  Point2D centre;
  double radius = 0.0;
  int sense = 0;
};

// The circle every edge of the loop lies on, each centre and radius within `slack` of the first
// edge's, all turning one way and together sweeping one full turn; none otherwise. Arcs that turn
// one way round one centre and close up sweep whole turns, and an arc sweeps at most four times
// its bulge: under two turns of that bound, the loop goes round once.
bool CircleOf(const Loop& loop, double slack, LoopCircle& circle) {
  if (!loop.closed || loop.edges.count() < 2) return false;
  double bound = 0.0;
  int sense = 0;
  for (const Edge* edge : loop.edges) {
    const BulgeArc* arc = WholeArcOf(*edge);
    if (arc == nullptr || !ArcHasCircle(*arc)) return false;
    const int own = ArcSenseOf(*arc) * edge->direction;
    if (sense != 0 && own != sense) return false;
    sense = own;
    bound += 4.0 * std::abs(arc->bulge);
  }
  if (!(bound < 4.0 * std::numbers::pi)) return false;
  bool first = true;
  for (const Edge* edge : loop.edges) {
    const BulgeArc& arc = std::get<BulgeArc>(edge->curve->geometry);
    const std::optional<Point2D> centre = ArcCentre(arc);
    if (!centre) return false;
    const double radius = ArcRadiusFromChord(arc);
    if (first) {
      circle = {*centre, radius, sense};
      first = false;
    } else if (std::abs(centre->x - circle.centre.x) > slack ||
               std::abs(centre->y - circle.centre.y) > slack ||
               std::abs(radius - circle.radius) > slack) {
      return false;
    }
  }
  return true;
}

bool HasCap(const Loop& loop) {
  for (const Edge* edge : loop.edges) {
    if ((edge->flags & kEdgeCap) != 0) return true;
  }
  return false;
}

}  // namespace

bool OffsetCircleTakenWhole(const Loop& source, double distance, std::vector<OffsetChain>& pieces,
                            JudgedEnds* judged, bool* enclosesMuch) {
  if (pieces.size() != 1) return false;
  Loop& piece = *pieces.front().loop;
  if (!piece.crossings.empty() || HasCap(piece)) return false;
  // Far inside the tolerances the validity and the crossing search work to, so that nothing they
  // could see tells the piece from the circle at the distance.
  const double slack = 1e-2 * Tolerances().Coincidence();
  LoopCircle from;
  LoopCircle to;
  // Only the offset to the outside, to the right of a counter-clockwise circle: inside, the
  // circle's other side comes near and the full validation has its own say about small remnants.
  if (!CircleOf(source, slack, from) || from.sense < 0 || !CircleOf(piece, slack, to)) {
    return false;
  }
  const double radius = from.radius + distance;
  if (to.sense != from.sense || std::abs(to.centre.x - from.centre.x) > slack ||
      std::abs(to.centre.y - from.centre.y) > slack || std::abs(to.radius - radius) > slack) {
    return false;
  }
  Edge* first = LoopFirstEdge(&piece);
  Point2D start;
  if (!EdgePointAt(first, EdgeStartParam(first), start)) return false;
  pieces.front().keptWhole = true;
  // The loop's area comes within rounding of pi r^2, so past this many times the tolerance it
  // encloses far more than the tolerance.
  if (enclosesMuch != nullptr) {
    *enclosesMuch = radius * radius > kEnclosesMuchFactor * Tolerances().Coincidence();
  }
  if (judged != nullptr) judged->push_back({start, true});
  return true;
}

}  // namespace marvane::hollowmill
