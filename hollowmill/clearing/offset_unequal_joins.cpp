/*
 * Bridges neighbouring offset pieces that were made at different distances, then merges the ones
 * whose ends meet. Each bridge is built onto the loops themselves, the arc or its corner lines at
 * the back of the earlier piece and a lead-in line at the front of the later one, so the merge has
 * to come after all the bridging.
 */
#include <array>
#include <cmath>
#include <utility>

#include "hollowmill/clearing/offset_chains.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

void AddCurve(Loop& loop, CurvePtr curve, bool atBack) {
  if (curve != nullptr) LoopAddCurve(&loop, std::move(curve), 1, kCornerNone, atBack);
}

// The bridging arc, or the lines through its corner points when corners are not to be round.
void AddBridge(Loop& a, CurvePtr arc, const OffsetSpec* spec) {
  if (arc == nullptr) return;
  const OffsetCornerMode mode = OffsetSpecCornerMode(spec);
  if (mode == OffsetCornerMode::kRound) {
    AddCurve(a, std::move(arc), true);
    return;
  }
  // The n corner points give n - 1 lines, so fewer than two points add nothing.
  std::array<Point2D, 4> points;
  const int n = CurveArcCornerPoints(*arc, mode == OffsetCornerMode::kSquared, points);
  for (int i = 0; i + 1 < n; ++i) {
    AddCurve(
        a,
        CurveNewLine(points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(i + 1)]),
        true);
  }
}

// Directional: only the end of a against the start of b is tested, and a loop without such a point
// never meets.
bool EndsMeet(const Loop& a, const Loop& b) {
  Point2D end;
  Point2D start;
  if (!LoopEndPoint(&a, end) || !LoopStartPoint(&b, start)) return false;
  const KernelTolerances& tol = Tolerances();
  return tol.SameCoordinate(end.x, start.x) && tol.SameCoordinate(end.y, start.y);
}

}  // namespace

void OffsetJoinEdges(Loop& a, Loop& b, double da, double db, const OffsetSpec* spec) {
  const KernelTolerances& tol = Tolerances();
  if (std::abs(da - db) <= tol.Coincidence() || EndsMeet(a, b)) return;
  Point2D pa;
  Point2D rawA;
  Point2D pb;
  Point2D rawB;
  if (!EdgeEndPointTangent(LoopLastEdge(&a), pa, rawA) ||
      !EdgeStartPointTangent(LoopFirstEdge(&b), pb, rawB)) {
    return;
  }
  const auto ta = VectorNormalize(rawA);
  const auto tb = VectorNormalize(rawB);
  if (!ta || !tb) return;
  const double c = VectorCross(*ta, *tb);
  // Parallel ends have no meeting to bridge through.
  if (std::abs(c) <= tol.Resolution()) return;
  const double p = VectorDot(*ta, *tb);
  const double m = std::min(da, db);
  // u is how far a runs on along its end tangent before the bridge starts. With da = 1, db = 3 and
  // a right-angled left turn, m = 1, p = 0 and c = 1, so u = 2.
  const double u = ((m - da) * p + (db - m)) / c;
  const double w = -((m - da) + (m - db) * p) / c;
  const double res = tol.Resolution();
  // A negative length would start the bridge behind the end of a or finish it past the start of b,
  // so both loops are left untouched.
  if (u < -res || w < -res) return;
  const Point2D qa = pa + u * *ta;
  const Point2D qb = pb - w * *tb;
  if (u > res) AddCurve(a, CurveNewLine(pa, qa), true);
  // The arc is held tangent to the piece with the smaller absolute distance, or to b on a tie.
  AddBridge(a,
            std::abs(db) > std::abs(da) ? CurveNewArcStartTangent(qa, *ta, qb)
                                        : CurveNewArcEndTangent(qa, qb, *tb),
            spec);
  if (w > res) AddCurve(b, CurveNewLine(qb, pb), false);
}

void OffsetJoinUnequalPieces(std::vector<OffsetChain>& pieces, bool sourceClosed,
                             const OffsetSpec* spec) {
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    OffsetJoinEdges(*pieces[i].loop, *pieces[i + 1].loop, pieces[i].distance,
                    pieces[i + 1].distance, spec);
  }
  if (sourceClosed && pieces.size() >= 2) {
    OffsetJoinEdges(*pieces.back().loop, *pieces.front().loop, pieces.back().distance,
                    pieces.front().distance, spec);
  }
  // The index stays put after a join, since the grown piece may also meet the one that moves up
  // behind it.
  for (std::size_t i = 0; i + 1 < pieces.size();) {
    if (!EndsMeet(*pieces[i].loop, *pieces[i + 1].loop)) {
      ++i;
      continue;
    }
    LoopJoin(pieces[i].loop.get(), pieces[i + 1].loop.get());
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  }
}

}  // namespace marvane::hollowmill
