#pragma once
// The points that bound an arc element as it is drawn, for whatever keeps the box of a drawing
// (Zoom Fit over the whole drawing, AutoFit as each element is added). An arc is drawn
// counter-clockwise from its start angle to its end angle in degrees, a turn or more drawing the
// whole circle; a negative radius draws it clockwise, which is counter-clockwise from its end;
// angles below 0 or of many turns are taken within their turn, and an end at or before the start
// reaches round to the next turn, so equal angles draw the whole circle. The points given are
// the arc's two ends and its points at each multiple of a step of degrees strictly between them:
// with a step of 90 their box is the arc's, and a finer step bounds it closely once turned in a
// rotated view.

#include <cmath>

#include "tessmark/drawing/element_record.h"

namespace marvane::tessmark {

// An arc's sweep as it is drawn, in degrees: start within [0, 360) and end above it by at most
// one turn. Angles that are not finite draw nothing and are handed back as they are.
struct DrawnSweep {
  double start = 0;
  double end = 0;
};
DrawnSweep DrawnSweepOf(double radius, double start, double end);

// A point of an arc's circle at `degrees`.
struct ArcReachPoint {
  double x = 0;
  double y = 0;
};
ArcReachPoint ArcPointAt(const ConstArcView& arc, double degrees);

// Gives `at` each point that bounds the arc as drawn: its ends, then its points at the multiples
// of `step_degrees` (a whole fraction of a turn) strictly between them; none for an arc whose
// angles are not finite.
template <class At>
void ForEachDrawnArcReach(const ConstArcView& arc, double step_degrees, At&& at) {
  const DrawnSweep sweep = DrawnSweepOf(arc.r, arc.start, arc.end);
  if (!std::isfinite(sweep.start) || !std::isfinite(sweep.end)) return;
  at(ArcPointAt(arc, sweep.start));
  at(ArcPointAt(arc, sweep.end));
  const double last = sweep.end > 360.01 ? 720.0 : 360.0;
  for (double k = 0; k <= last + 1e-9; k += step_degrees) {
    if (k > sweep.start && k < sweep.end) at(ArcPointAt(arc, k));
  }
}

}  // namespace marvane::tessmark
